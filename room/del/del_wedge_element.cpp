#include "room/del/del_wedge_element.h"

#include <algorithm>
#include <cmath>

#include "records/room_store.h"
#include "room/del/del_mesher.h"
#include "room/fem/room_element_size.h"
#include "shell/program_messages.h"
#include "store/preferences.h"

namespace kv {

DelWedgeWorkStore DelWedgeWork = {};

namespace del_wedge_element {

constexpr double kPivotFloor = 1e-12;

}  // namespace del_wedge_element

int32_t SetWedgeIntegrationPoints() {
  const float g = float(1.0 / std::sqrt(3.0));
  const float a = 2.0f / 3.0f, b = 1.0f / 6.0f;
  const float xi[6] = {a, b, b, a, b, b};
  const float eta[6] = {b, a, b, b, a, b};
  const float zeta[6] = {-g, -g, -g, g, g, g};
  for (int32_t p = 0; p < 6; ++p) {
    DelWedgeWork.points[0][p] = xi[p];
    DelWedgeWork.points[1][p] = eta[p];
    DelWedgeWork.points[2][p] = zeta[p];
    for (int32_t r = 3; r < 6; ++r) DelWedgeWork.points[r][p] = 1.0f / 3.0f;
  }
  return 0;
}

int32_t ComputeWedgeShapeDerivatives(int32_t p) {
  DelWedgeWorkStore& w = DelWedgeWork;
  const float xi = w.points[0][p], eta = w.points[1][p], zeta = w.points[2][p];
  const float lo = (1.0f - zeta) / 2, hi = (1.0f + zeta) / 2, rest = 1.0f - xi - eta;
  // The derivatives that are zero in theory hold small constants.
  const float d[3][6] = {
      {lo, 1e-8f, -lo, hi, 1e-8f, -hi},
      {1e-8f, lo, -lo, 1e-9f, hi, -hi},
      {-xi / 2, -eta / 2, -rest / 2, xi / 2, eta / 2, rest / 2},
  };
  for (int32_t k = 0; k < 3; ++k)
    for (int32_t j = 0; j < 6; ++j) w.derivatives[k][j] = d[k][j];
  for (int32_t k = 0; k < 3; ++k)
    for (int32_t i = 0; i < 3; ++i)
      for (int32_t j = 0; j < 6; ++j) w.jacobian[k][i] += w.derivatives[k][j] * w.corners[j][i];
  return 0;
}

namespace del_wedge_element {

void InvertJacobianInPlace(float (&jac)[3][3], int32_t order) {
  order = std::clamp(order, 0, 3);
  // Gauss-Jordan in place, in double. The pivot of each column is its largest entry on or
  // below the diagonal: a triangle whose corners 0 and 2 share an x has a zero (1e-8) on the
  // diagonal, and eliminating on it would leave nothing of the inverse in single precision.
  double j[3][3];
  for (int32_t r = 0; r < order; ++r)
    for (int32_t k = 0; k < order; ++k) j[r][k] = jac[r][k];
  int32_t swapped[3] = {0, 1, 2};
  for (int32_t i = 0; i < order; ++i) {
    int32_t best = i;
    for (int32_t r = i + 1; r < order; ++r)
      if (std::fabs(j[r][i]) > std::fabs(j[best][i])) best = r;
    swapped[i] = best;
    if (best != i)
      for (int32_t k = 0; k < order; ++k) std::swap(j[i][k], j[best][k]);
    double p = j[i][i];
    if (std::fabs(p) <= del_wedge_element::kPivotFloor)
      p = p > 0.0 ? del_wedge_element::kPivotFloor : -del_wedge_element::kPivotFloor;
    j[i][i] = -1.0 / p;
    for (int32_t r = 0; r < order; ++r)
      if (r != i) j[r][i] *= j[i][i];
    for (int32_t r = 0; r < order; ++r)
      for (int32_t k = 0; k < order; ++k)
        if (r != i && k != i) j[r][k] += j[r][i] * j[i][k];
    for (int32_t k = 0; k < order; ++k)
      if (k != i) j[i][k] *= j[i][i];
  }
  // The row exchanges come back as column exchanges, last first.
  for (int32_t i = order - 1; i >= 0; --i)
    if (swapped[i] != i)
      for (int32_t r = 0; r < order; ++r) std::swap(j[r][i], j[r][swapped[i]]);
  for (int32_t r = 0; r < order; ++r)
    for (int32_t k = 0; k < order; ++k) jac[r][k] = float(-j[r][k]);
}

}  // namespace del_wedge_element

int32_t InvertWedgeJacobian(int32_t order) {
  del_wedge_element::InvertJacobianInPlace(DelWedgeWork.jacobian, order);
  return 0;
}

void ComputeWedgeElement(const float* corners, float ke[6][6], float me[6][6]) {
  DelWedgeWorkStore& w = DelWedgeWork;
  // The sums run in local arrays (the work store's would be read again after every store
  // through ke and me), each in the order of its terms as the integration rule gives them. Ke
  // is symmetric to the bit (its terms are), so its upper triangle is summed and mirrored.
  float k[6][6] = {}, m[6][6] = {};
  float c[6][3];
  for (int32_t v = 0; v < 6; ++v)
    for (int32_t i = 0; i < 3; ++i) c[v][i] = w.corners[v][i] = corners[3 * v + i];
  float detJ = 0.0f, J[3][3], d[3][6], b[3][6], n[6];
  for (int32_t p = 0; p < 6; ++p) {
    const float xi = w.points[0][p], eta = w.points[1][p], zeta = w.points[2][p];
    const float lo = (1.0f - zeta) / 2, hi = (1.0f + zeta) / 2, rest = 1.0f - xi - eta;
    // ComputeWedgeShapeDerivatives and InvertWedgeJacobian on local copies.
    const float table[3][6] = {
        {lo, 1e-8f, -lo, hi, 1e-8f, -hi},
        {1e-8f, lo, -lo, 1e-9f, hi, -hi},
        {-xi / 2, -eta / 2, -rest / 2, xi / 2, eta / 2, rest / 2},
    };
    for (int32_t r = 0; r < 3; ++r)
      for (int32_t i = 0; i < 3; ++i) {
        float sum = 0.0f;
        for (int32_t v = 0; v < 6; ++v) sum += table[r][v] * c[v][i];
        J[r][i] = sum;
      }
    detJ = std::fabs(J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) -
                     J[1][0] * (J[0][1] * J[2][2] - J[0][2] * J[2][1]) +
                     J[2][0] * (J[0][1] * J[1][2] - J[0][2] * J[1][1]));
    del_wedge_element::InvertJacobianInPlace(J, 3);
    for (int32_t r = 0; r < 3; ++r)
      for (int32_t v = 0; v < 6; ++v) {
        d[r][v] = table[r][v];
        b[r][v] = J[r][0] * table[0][v] + J[r][1] * table[1][v] + J[r][2] * table[2][v];
      }
    const float weight = w.points[3][p] * w.points[4][p] * w.points[5][p];
    n[0] = xi * lo;
    n[1] = eta * lo;
    n[2] = rest * lo;
    n[3] = xi * hi;
    n[4] = eta * hi;
    n[5] = rest * hi;
    for (int32_t l = 0; l < 6; ++l) {
      for (int32_t v = l; v < 6; ++v) {
        const float term = weight * (b[0][l] * b[0][v] + b[1][l] * b[1][v] + b[2][l] * b[2][v]) * detJ;
        k[l][v] += term;
        if (v != l) k[v][l] += term;
      }
      const float wn = weight * n[l];
      for (int32_t v = 0; v < 6; ++v) m[l][v] += wn * n[v] * detJ;
    }
  }
  for (int32_t l = 0; l < 6; ++l)
    for (int32_t v = 0; v < 6; ++v) {
      ke[l][v] = k[l][v];
      me[l][v] = m[l][v];
    }
  // The work store as the last point left it.
  w.detJ = detJ;
  std::copy(&J[0][0], &J[0][0] + 9, &w.jacobian[0][0]);
  std::copy(&d[0][0], &d[0][0] + 18, &w.derivatives[0][0]);
  std::copy(&b[0][0], &b[0][0] + 18, &w.globalDerivatives[0][0]);
  std::copy(n, n + 6, w.shape);
}

void HalfLumpWedgeMass(float me[6][6]) {
  float sum = 0.0f, diagonal = 0.0f;
  for (int32_t l = 0; l < 6; ++l) {
    diagonal += me[l][l];
    for (int32_t m = 0; m < 6; ++m) sum += me[l][m];
  }
  const float alpha = 0.5f;
  for (int32_t l = 0; l < 6; ++l)
    for (int32_t m = 0; m < 6; ++m)
      me[l][m] = l == m && diagonal != 0.0f ? alpha * me[l][l] * sum / diagonal + (1 - alpha) * me[l][l]
                                            : (1 - alpha) * me[l][m];
}

void AssembleWedgeMatrices(int32_t elements, int32_t n) {
  const RoomMatrixStore& s = RoomMatrices;
  elements = std::clamp(elements, 0, kDelMaxAssembledElements);
  n = std::clamp(n, 0, kDelMaxNodes);
  for (int32_t i = 0; i < n; ++i) {
    std::fill(s.kMatrix[i], s.kMatrix[i] + n, 0.0f);
    std::fill(s.mMatrix[i], s.mMatrix[i] + n, 0.0f);
  }
  SetWedgeIntegrationPoints();
  for (int32_t e = 0; e < elements; ++e) {
    float ke[6][6], me[6][6];
    ComputeWedgeElement(s.elementCorners[e], ke, me);
    HalfLumpWedgeMass(me);
    const int32_t* nodes = s.elementNodes[e];
    for (int32_t l = 0; l < 6; ++l) {
      const int32_t a = nodes[l];
      if (a < 0 || a >= n) continue;
      for (int32_t m = 0; m < 6; ++m) {
        const int32_t b = nodes[m];
        if (b < 0 || b >= n) continue;
        s.kMatrix[a][b] += ke[l][m];
        s.mMatrix[a][b] += me[l][m];
      }
    }
  }
}

bool DelGridSizesValid() {
  if (DelModel == nullptr) return false;
  const DelModelRecord& d = *DelModel;
  ParseRoomElementSize(d.gridSizeXText, d.gridSizeYText, d.gridSizeZText, sizeof d.gridSizeXText);
  return RoomElementSize[0] > 0.0f && RoomElementSize[1] > 0.0f && RoomElementSize[2] > 0.0f;
}

int32_t AssembleDelGlobalMatrices() {
  if (DelModel == nullptr) return 1;
  const DelModelRecord& d = *DelModel;
  const RoomMatrixStore& s = RoomMatrices;
  const int32_t n = d.nodeCount, elements = d.elementCount;
  if (elements > kDelMaxAssembledElements || elements > s.elements || elements < 0) return 1;
  if (n > kDelMaxNodes || n > RoomNodeLimit || n < 0 || n > s.rows) return 1;
  if (s.kMatrix == nullptr || s.mMatrix == nullptr || s.sourceVector == nullptr) return 1;
  if (!DelGridSizesValid()) return WarnFromFrame(kDelGridInvalid);
  std::fill(s.sourceVector, s.sourceVector + n, 0.0f);
  AssembleWedgeMatrices(elements, n);
  return 0;
}

}  // namespace kv
