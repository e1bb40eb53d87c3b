// The six-node wedge of the DEL model (a floor triangle extruded through one layer), the
// element matrices of the whole wedge mesh, kept, and what is formed from them: the dense
// stiffness and mass matrices, or a solver's complex system directly.
//
// Natural coordinates: xi and eta are the area coordinates of corners 0 and 1 of the triangle
// (corner 2 has 1 - xi - eta), zeta runs from -1 (lower plane, corners 0-2) to +1 (upper plane,
// corners 3-5). Six integration points, each weighted (1/3)^3 = 1/27: every element matrix is
// 2/9 of the exact integral, the same factor for stiffness and mass, so the solvers that need
// absolute values multiply by 4.5.
#pragma once

#include <cstdint>

namespace kv {

constexpr int32_t kDelMaxAssembledElements = 8 * 312;  // every mesh the mesher stores
constexpr const char* kDelGridInvalid = "One Of The Grid Dimensions (X/Y/Z) Is Invalid";

// The integration points, which every element routine reads, and the step functions' work:
// ComputeWedgeElement leaves its element's last point here.
struct DelWedgeWorkStore {
  float points[6][6];  // rows xi, eta, zeta, then three weight rows; columns the six points
  float derivatives[3][6];  // d/dxi, d/deta, d/dzeta of N0..N5 at the point
  float jacobian[3][3];     // J[k][i] = d x_i / d xi_k; inverted in place
  float corners[6][3];      // x, y, z of the element's corners, metres
  float shape[6];           // N0..N5 at the point
  float globalDerivatives[3][6];
  float detJ;
};
extern DelWedgeWorkStore DelWedgeWork;

// The integration point table. 0.
int32_t SetWedgeIntegrationPoints();
// The natural derivatives at point p (0-5) and J accumulated over the six corners (J cleared
// by the caller). 0.
int32_t ComputeWedgeShapeDerivatives(int32_t p);
// Gauss-Jordan on J in place, each column's pivot its largest entry on or below the diagonal;
// a pivot at most 1e-12 in size (a singular J) is floored to +-1e-12 (an exact 0 to -1e-12), so
// the result stays finite. Always 0.
int32_t InvertWedgeJacobian(int32_t order);

// The consistent element matrices (6 x 6) of the wedge whose 18 corner coordinates are given
// (corner k at 3k .. 3k + 2), with the integration points set.
void ComputeWedgeElement(const float* corners, float ke[6][6], float me[6][6]);
// Half lumping: each diagonal entry becomes (Me_ll S / D + Me_ll) / 2 and each off-diagonal
// entry half of itself (S the sum of all 36 entries, D of the diagonal): S is kept. `me` is
// symmetric, as the element's is: its upper triangle is read.
void HalfLumpWedgeMass(float me[6][6]);
// Ke and the half-lumped Me of the first `elements` rows of `elementCorners` (at most 2,496),
// the integration points set first; kept, for the scatter into K and M and for the system former
// below. The element routine of ComputeWedgeElement, eight elements side by side.
void ComputeWedgeElements(int32_t elements);
// K and M over n x n cleared, and the kept element matrices added at the nodes of their rows of
// `elementNodes` (nodes outside 0 .. n-1 are skipped). The source is not touched.
void ScatterWedgeElements(int32_t n);
// The system matrix of a wedge solve at `frequency` from the kept element matrices, without K
// and M: complexMatrix over n x n = s (K - k^2 M) + j s (a K + b M), k = 2 pi f / 344.4, s =
// `scale`, each element's share added at its nodes; absorption[i]^2 (not scaled) on the diagonal
// when `absorption` is given. The twin of FormFemComplexSystem, which reads K and M.
void FormWedgeComplexSystem(float frequency, float a, float b, const float* absorption, int32_t n,
                            float scale);

// Whether the three grid texts of the DEL record read as sizes above 0.
bool DelGridSizesValid();
// The limits (2,496 elements, 1,350 nodes, the Preferences node limit: 1, no message) and the
// grid texts (a size not above 0: 1, kDelGridInvalid on the frame), `RoomElementSize` from them,
// the source cleared over n = `nodeCount` and ComputeWedgeElements: what the wedge box and the
// DEL sweep form their systems from. K and M are not touched. 0 or 1.
int32_t AssembleDelElementMatrices();
// AssembleDelElementMatrices, then ScatterWedgeElements: K, M and the source cleared over n and
// every element added (the mode solve's dense K and M). 0 or 1 as that.
int32_t AssembleDelGlobalMatrices();

}  // namespace kv
