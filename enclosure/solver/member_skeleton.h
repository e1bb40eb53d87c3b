// The frame every enclosure family member runs: read and check the driver and box texts,
// prepare the options, ramp the drive up in 100 passes per grid point while BL and the
// suspension compliance follow the excursion, and write the curve, its pens and its legend.
// A member is a stage table (which stages run, how the configuration scales the box and the
// power), an output stage (response, vent, cone or impedance) and the family's box model;
// the engine itself (member_engine.h) is one for all families.
#pragma once

#include <cstdint>

#include "enclosure/solver/enclosure_curve_store.h"
#include "numerics/constants.h"

namespace kv {

// Constants of the frame: the air's are rounded values, pi and 2 pi the exact ones.
constexpr float kAirDensity = 1.18f;
constexpr float kSoundSpeed = 344.0f;
constexpr float kAirViscosity = 1.56e-5f;
constexpr float kPi = kExactPiF;
constexpr float kTwoPi = kExactTwoPiF;
constexpr double kInverseTwoPi = 1.0 / kExactTwoPi;
constexpr float kDegreesPerRadian = 57.288f;
constexpr double kRadiansPerDegree = 0.01745566261695294;
constexpr int32_t kDrivePasses = 100;

// The level of a radiated volume velocity U at r = 1 m into half space: |p| = rho w |U| /
// (2 pi r) = rho f |U|, in units of the 20 uPa reference, per unit f |U|. One scale for every
// family, so that the same drive reads the same level in every box where the physics says so.
constexpr float kReferencePressure = 2e-5f;
constexpr float kHalfSpaceLevel = kAirDensity / kReferencePressure;

// What a member produces from its passes.
enum MemberOutput : int32_t {
  kOutputResponse = 0,  // the pressure of the passes (system or driver alone)
  kOutputVent,          // the port volume velocity of the passes
  kOutputCone,          // the accumulated excursion only
  kOutputImpedance,     // two pass loops, the input impedance (double precision)
};

// The stages a member runs besides the common ones.
struct MemberStages {
  bool readLe = false;    // Le parsed and checked
  bool readZmin = false;  // Zmin parsed and checked (drive of the power demand)
  bool femBox = false;    // finite-element volume, progress and box solves
  bool semiInductanceEntry = false;
  bool placementChecks = false;  // driver positions, baffle edges, cone radius, distances
  bool diffractionSums = false;  // cone-disc diffraction means in the output
  bool voiceCoil = false;        // the voice coil by "Include Le"
  bool transferBuffer = false;   // leaves the complex pressure in EnclosureTransferBuffer
  bool ratAfterUpdate = false;   // the response's driver resistance from the updated BL, Cas
  bool lateLimitTest = false;    // the box's limit test after the semi-inductance entry

  // Each bin's passes start from the BL the bin before ended on.
  bool carryBl = false;
  // Impedance: a bin whose first loop ends in its first pass refuses the whole curve.
  bool refuseStalledBin = false;

  float pinFactor[4] = {1.0f, 1.0f, 0.25f, 0.25f};    // by configuration 0..3
  float volumeFactor[4] = {1.0f, 0.5f, 0.5f, 0.25f};  // by configuration 0..3
  float outputFactor[4] = {1.0f, 2.0f, 2.0f, 4.0f};   // drivers summed, without diffraction
};

// One member: its group, output stage, stages, pens, legends and the type it marks.
struct MemberTable {
  EnclosureMemberGroup group = kGroupResponse;
  MemberOutput output = kOutputResponse;
  MemberStages stages;
  EnclosureType type = kTypeSealed;
  int32_t codeCount = 0;                            // codes 0 .. codeCount - 1
  int32_t fixedPens[kEnclosureCodesPerGroup] = {};  // "Cycle Colour" off, by code
  int32_t cyclePens[kEnclosureCodesPerGroup][kEnclosureSlotsPerKind] = {};  // on, by code, slot
  const char* legends[kEnclosureCodesPerGroup] = {};  // printf formats, by code
  double impedanceFloor = 0.0;  // added to |Z|^2 before the root of the stored magnitude
  // Vent output: each pass's port (or terminus) volume velocity per unit area, turned back by
  // a quarter turn (a port) or taken as it is (a line's terminus); the code of the pressure
  // behind the cone (the box's).
  bool ventQuarterTurn = true;
  int32_t ventPressureCode = 4;
};

// Pens of a member's codes: the fixed group of each code's kind with "Cycle Colour" off; with
// it on the group of the slot by the store's rule, or by the member's own table `cycle`
// (rows by code) where it has one.
void SetMemberPens(MemberTable& member, const int32_t (*cycle)[kEnclosureSlotsPerKind] = nullptr);

// Messages of the frame (titled "Kelvanora Message", warning icon, owned by the enclosure
// control window).
inline constexpr const char* kSemiInductanceIncomplete = "Semi-Inductance Model Is Incomplete";
inline constexpr const char* kDriverDiameterError = "Driver's Dia Data Error";
inline constexpr const char* kDriverDistanceError = "Driver's Distance Data Error";
inline constexpr const char* kFemEnclosureError = "FEM Enclosure Error";
inline constexpr const char* kFemProcessAborted = "Process Aborted";
void ShowEnclosureMessage(const char* text);

}  // namespace kv
