// The brick model's finite-element matrices and the rules every solver of the model shares:
// the element stiffness and half-lumped mass of one brick, the assembly of the global K and M
// from the mesh, the system matrix at one frequency with each solver's damping, and the
// reading of the nine speaker slots into the right-hand sides.
//
// K and M are purely geometric (no air density, no speed of sound); all arithmetic is float.
#pragma once

#include <cstddef>
#include <cstdint>

#include "numerics/constants.h"

namespace kv {

// Constants of the solvers, as the model has always used them.
constexpr float kFemTwoPi = kExactTwoPiF;   // omega = 2 pi f
constexpr float kFemSoundSpeed = 344.4f;    // k = omega / 344.4
constexpr float kFemAirDensity = 1.18f;     // kg/m^3
constexpr float kFemHalfLumping = 0.5f;     // share of the diagonally scaled mass
constexpr int32_t kFemSpeakerSlots = 9;
constexpr int32_t kFemNoSpeaker = 9999;

// Which window owns a refusal box: the frame, or the "FEM 3D Solid Model" window (the frame
// when that window is not open).
enum class FemMessageOwner : int32_t { Frame, SolidModel };

// Element stiffness (integral of grad Ni . grad Nj) and half-lumped mass (integral of Ni Nj,
// the mean of the consistent matrix and its diagonally scaled form) of one brick.
struct BrickElementMatrices {
  float ke[8][8];
  float me[8][8];
};

// Element e from its corners in `elementCorners` (local corner order): 2 x 2 x 2 Gauss points
// of weight 1, |det J| by the cofactor expansion along J's first column. 0; 1 when a Jacobian
// has an exactly zero pivot (no message: the caller owns it).
int32_t ComputeBrickElement(int32_t e, BrickElementMatrices& out);

// True when the model is beyond what the solvers take: more than 1000 elements, more than
// 1350 nodes, or more nodes than the node limit of the Preferences.
bool FemModelOverLimits();

// Clears K and M over 0 .. n-1 (n = nodeCount), parses the size texts into RoomElementSize,
// writes the node coordinates and the element node table, and scatters every element into K
// and M. 0; 1 after "Invert_J returned error" (warning icon, no caption, owned by `owner`): K
// and M are then partly assembled and must not be used. The source vector is not touched.
int32_t AssembleFemMatrices(FemMessageOwner owner);

// The matrices for the frequency sweep: the limits (1, no message), the source vector
// cleared, then AssembleFemMatrices with the solid-model window as owner. 0 or 1.
int32_t AssembleFemGlobalMatrices();

// "Interior Finish" of the Mesh page, the damping of the sweeps: a K + (b / omega) M. Row 4
// ("Future Use") has no terms of its own: only the absorption term enters the imaginary part.
struct FemInteriorFinishRow {
  const char* text;
  float a;
  float b;
};
constexpr FemInteriorFinishRow kFemInteriorFinishes[5] = {{"Soft, Comfortable", 0.06f, 0.05f},
                                                         {"Medium absorption", 0.03f, 0.005f},
                                                         {"Hard finish", 0.01f, 0.0025f},
                                                         {"Steel panels", 0.003f, 0.0025f},
                                                         {"Future Use", 0.0f, 0.0f}};
extern int32_t FemInteriorFinish;  // 0..4

// The system matrix of a solver at frequency f (omega = 2 pi f, k = omega / 344.4), over
// 0 .. n-1 from K and M:
//   Real:      mMatrix = K - k^2 M (in place of M; the pressure solve at one frequency);
//   Interior:  complexMatrix = (K - k^2 M) + j (a K + (b / omega) M + a_i^2 on the diagonal),
//              a, b of FemInteriorFinish, a_i the absorption coefficient of node i;
//   Enclosure: complexMatrix = (K - k^2 M) + j (beta K + 0.00001 M).
enum class FemDamping : int32_t { Real, Interior, Enclosure };
void FormFemSystemMatrix(FemDamping damping, float frequency, float beta, int32_t n);
// complexMatrix = s (K - k^2 M) + j s (a K + b M), and on the diagonal absorption[i]^2 (not
// scaled) when `absorption` is given (one coefficient per node). s = `scale`: 1 for the bricks,
// 4.5 for the wedges, whose element matrices are 2/9 of the integrals. Reads K and M only.
void FormFemComplexSystem(float frequency, float a, float b, const float* absorption, int32_t n,
                          float scale = 1.0f);

// The nine speaker slots as read: node and sign of each present slot, kFemNoSpeaker and 0
// for an absent one ("*"), and the number present.
struct FemSpeakerSlots {
  int32_t node[kFemSpeakerSlots];
  float sign[kFemSpeakerSlots];
  int32_t count;
};

// The refusal texts of a solver: slot 1's own text (the others are "Node k Assigned
// Incorrectly"), the owner of slots 1-8 and the owner of slot 9. Caption "Kelvanora Message".
struct FemSpeakerMessages {
  const char* slotOneText;
  FemMessageOwner owner;
  FemMessageOwner ninthOwner;
  int32_t slotsRead = kFemSpeakerSlots;  // the first slots read; the others count as absent
};

// A complex drive (the sweep): cos(omega tau) - j sin(omega tau) in phase, its negative in
// antiphase, tau = the slot's delay in ms x 0.001.
struct FemComplexDrive {
  float omega;
  const float* delaysMs;  // nine entries
};

// complexSource over 0 .. n-1: 0, and at each present slot's node its complex drive.
void SetFemComplexDrive(const FemSpeakerSlots& slots, const FemComplexDrive& drive, int32_t n);

// Reads the slot texts (the first `messages.slotsRead` of `texts`, fields of `fieldBytes`) for a model
// of n nodes: '*' = absent; else v = the decimal integer, v >= 0 drives node v with +1,
// v < 0 node -v with -1. The source vector is cleared over 0 .. n-1 and the drives set; with
// `drive` the complex source likewise. 0; 1 after the slot's message when |v| > n - 1 (the
// sources are then partly written).
int32_t ReadFemSpeakerSlots(const char* texts, size_t fieldBytes, int32_t n,
                            const FemSpeakerMessages& messages, FemSpeakerSlots& out,
                            const FemComplexDrive* drive = nullptr);

// The slots of the box ("My Enclosure"): the present slots are the first four or all nine.
bool FemBoxSlotsInPlace(const FemSpeakerSlots& slots);

// Shows `text` as a warning owned by `owner`; with `caption` null the box has no caption.
void ShowFemMessage(FemMessageOwner owner, const char* caption, const char* text);

}  // namespace kv
