#include "room/del/del_wedge_element.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "numerics/vector_clones.h"
#include "records/room_store.h"
#include "room/del/del_mesher.h"
#include "room/fem/fem_assembly.h"
#include "room/fem/room_element_size.h"
#include "shell/program_messages.h"
#include "store/preferences.h"

namespace kv {

DelWedgeWorkStore DelWedgeWork = {};

namespace del_wedge_element {

constexpr double kPivotFloor = 1e-12;

// The natural derivatives of N0..N5 at (xi, eta, zeta). The derivatives that are zero in theory
// hold small constants.
void NaturalDerivatives(float xi, float eta, float zeta, float d[3][6]) {
  const float lo = (1.0f - zeta) / 2, hi = (1.0f + zeta) / 2, rest = 1.0f - xi - eta;
  const float table[3][6] = {
      {lo, 1e-8f, -lo, hi, 1e-8f, -hi},
      {1e-8f, lo, -lo, 1e-9f, hi, -hi},
      {-xi / 2, -eta / 2, -rest / 2, xi / 2, eta / 2, rest / 2},
  };
  std::copy(&table[0][0], &table[0][0] + 18, &d[0][0]);
}

// N0..N5 at (xi, eta, zeta).
void ShapeFunctions(float xi, float eta, float zeta, float n[6]) {
  const float lo = (1.0f - zeta) / 2, hi = (1.0f + zeta) / 2, rest = 1.0f - xi - eta;
  const float values[6] = {xi * lo, eta * lo, rest * lo, xi * hi, eta * hi, rest * hi};
  std::copy(values, values + 6, n);
}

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
  del_wedge_element::NaturalDerivatives(w.points[0][p], w.points[1][p], w.points[2][p],
                                        w.derivatives);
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

namespace del_wedge_element {

// The elements are computed side by side, eight at a time: every lane of a block does the same
// arithmetic on its own element.
constexpr int32_t kLanes = 8;
// The upper triangle of a symmetric 6 x 6, row by row.
constexpr int32_t kPacked = 21;
// A Jacobian whose determinant is not above this is singular to float: that element is taken
// through the pivoted inversion with its floor.
constexpr float kSingularDeterminant = 1e-30f;

using Lane = float __attribute__((vector_size(4 * kLanes)));

// The integration rule as the element routine reads it, from the work store's point table: per
// point the natural derivatives, the weight, and the weighted shape products.
struct WedgeRule {
  float table[6][3][6];
  float weight[6];
  float shapeProducts[6][kPacked];  // weight x N_l x N_v, l <= v
};

// The element matrices of one block, lanes innermost: Ke and Me (consistent, then half-lumped
// in place), and |det J| at the last point.
struct WedgeLanes {
  float ke[kPacked][kLanes];
  float me[kPacked][kLanes];
  float lastDeterminant[kLanes];
};

constexpr std::array<std::array<int8_t, 6>, 6> PackedIndex() {
  std::array<std::array<int8_t, 6>, 6> index{};
  int8_t next = 0;
  for (int32_t l = 0; l < 6; ++l)
    for (int32_t v = l; v < 6; ++v)
      index[size_t(l)][size_t(v)] = index[size_t(v)][size_t(l)] = next++;
  return index;
}
constexpr std::array<std::array<int8_t, 6>, 6> kPackedIndex = PackedIndex();

WedgeRule CurrentRule() {
  const DelWedgeWorkStore& w = DelWedgeWork;
  WedgeRule rule;
  for (int32_t p = 0; p < 6; ++p) {
    const float xi = w.points[0][p], eta = w.points[1][p], zeta = w.points[2][p];
    NaturalDerivatives(xi, eta, zeta, rule.table[p]);
    rule.weight[p] = w.points[3][p] * w.points[4][p] * w.points[5][p];
    float n[6];
    ShapeFunctions(xi, eta, zeta, n);
    for (int32_t l = 0; l < 6; ++l)
      for (int32_t v = l; v < 6; ++v)
        rule.shapeProducts[p][kPackedIndex[size_t(l)][size_t(v)]] = rule.weight[p] * n[l] * n[v];
  }
  return rule;
}

// The consistent Ke and Me of the eight wedges whose corner rows are given. At each point:
// J = dN . corners, its cofactors C and determinant; B = J^-1 dN = C^T dN / det, so
// |det| w B^T B = (w / |det|) G^T G with G = C^T dN, and Me gains |det| w N N^T. Both clones do
// the same operations per lane (no fused multiply-add), so they give the same values.
KV_AVX2_CLONES void ComputeWedgeLanes(const float* const (&corners)[kLanes], const WedgeRule& rule,
                                       WedgeLanes& out) {
  Lane c[6][3];
  for (int32_t v = 0; v < 6; ++v)
    for (int32_t i = 0; i < 3; ++i)
      for (int32_t l = 0; l < kLanes; ++l) c[v][i][l] = corners[l][3 * v + i];
  Lane k[kPacked] = {}, m[kPacked] = {}, magnitude = {};
  for (int32_t p = 0; p < 6; ++p) {
    const float(&t)[3][6] = rule.table[p];
    Lane j[3][3];
    for (int32_t r = 0; r < 3; ++r)
      for (int32_t i = 0; i < 3; ++i)
        j[r][i] = t[r][0] * c[0][i] + t[r][1] * c[1][i] + t[r][2] * c[2][i] + t[r][3] * c[3][i] +
                  t[r][4] * c[4][i] + t[r][5] * c[5][i];
    // a[r][k]: entry (k, r) of the cofactor matrix, so that J^-1 = a / det.
    Lane a[3][3];
    a[0][0] = j[1][1] * j[2][2] - j[1][2] * j[2][1];
    a[0][1] = j[0][2] * j[2][1] - j[0][1] * j[2][2];
    a[0][2] = j[0][1] * j[1][2] - j[0][2] * j[1][1];
    a[1][0] = j[1][2] * j[2][0] - j[1][0] * j[2][2];
    a[1][1] = j[0][0] * j[2][2] - j[0][2] * j[2][0];
    a[1][2] = j[0][2] * j[1][0] - j[0][0] * j[1][2];
    a[2][0] = j[1][0] * j[2][1] - j[1][1] * j[2][0];
    a[2][1] = j[0][1] * j[2][0] - j[0][0] * j[2][1];
    a[2][2] = j[0][0] * j[1][1] - j[0][1] * j[1][0];
    const Lane det = j[0][0] * a[0][0] + j[1][0] * a[0][1] + j[2][0] * a[0][2];
    magnitude = det < 0.0f ? -det : det;
    Lane scale = rule.weight[p] / magnitude;
    for (int32_t l = 0; l < kLanes; ++l) {
      if (magnitude[l] > kSingularDeterminant) continue;
      // Singular to float: the pivoted inversion with its floor keeps the element finite, and
      // the stiffness takes |det| w B^T B as it stands.
      float jl[3][3];
      for (int32_t r = 0; r < 3; ++r)
        for (int32_t i = 0; i < 3; ++i) jl[r][i] = j[r][i][l];
      InvertJacobianInPlace(jl, 3);
      for (int32_t r = 0; r < 3; ++r)
        for (int32_t i = 0; i < 3; ++i) a[r][i][l] = jl[r][i];
      scale[l] = rule.weight[p] * magnitude[l];
    }
    Lane g[3][6];
    for (int32_t r = 0; r < 3; ++r)
      for (int32_t v = 0; v < 6; ++v)
        g[r][v] = a[r][0] * t[0][v] + a[r][1] * t[1][v] + a[r][2] * t[2][v];
    const float(&nn)[kPacked] = rule.shapeProducts[p];
    for (int32_t l = 0, x = 0; l < 6; ++l)
      for (int32_t v = l; v < 6; ++v, ++x) {
        k[x] += scale * (g[0][l] * g[0][v] + g[1][l] * g[1][v] + g[2][l] * g[2][v]);
        m[x] += nn[x] * magnitude;
      }
  }
  for (int32_t x = 0; x < kPacked; ++x)
    for (int32_t l = 0; l < kLanes; ++l) {
      out.ke[x][l] = k[x][l];
      out.me[x][l] = m[x][l];
    }
  for (int32_t l = 0; l < kLanes; ++l) out.lastDeterminant[l] = magnitude[l];
}

// Half lumping of a block in place: each diagonal entry becomes (Me_ll S / D + Me_ll) / 2 and each
// off-diagonal entry half of itself (S the sum of all 36 entries, D of the diagonal).
void HalfLumpLanes(WedgeLanes& block) {
  float diagonal[kLanes] = {}, coupling[kLanes] = {};
  for (int32_t l = 0; l < 6; ++l)
    for (int32_t v = l; v < 6; ++v) {
      const float* row = block.me[kPackedIndex[size_t(l)][size_t(v)]];
      float* total = l == v ? diagonal : coupling;
      for (int32_t lane = 0; lane < kLanes; ++lane) total[lane] += row[lane];
    }
  float factor[kLanes];
  for (int32_t lane = 0; lane < kLanes; ++lane)
    factor[lane] = diagonal[lane] != 0.0f
                       ? 0.5f * (diagonal[lane] + 2.0f * coupling[lane]) / diagonal[lane] + 0.5f
                       : 0.5f;
  for (int32_t l = 0; l < 6; ++l)
    for (int32_t v = l; v < 6; ++v) {
      float* row = block.me[kPackedIndex[size_t(l)][size_t(v)]];
      for (int32_t lane = 0; lane < kLanes; ++lane) row[lane] *= l == v ? factor[lane] : 0.5f;
    }
}

// The half-lumped element matrices of the wedges last computed, block by block, and how many.
WedgeLanes g_blocks[kDelMaxAssembledElements / kLanes];
static_assert(kDelMaxAssembledElements % kLanes == 0);
int32_t g_keptElements = 0;

// Adds the kept matrices of element e, as entry(x) gives them for packed index x, to the rows
// of `rows` at the element's nodes below n.
template <class Row, class Entry>
void ScatterKeptElement(int32_t e, int32_t n, Row* const* rows, Entry entry) {
  const int32_t* nodes = RoomMatrices.elementNodes[e];
  for (int32_t l = 0; l < 6; ++l) {
    const int32_t a = nodes[l];
    if (a < 0 || a >= n) continue;
    Row* row = rows[a];
    for (int32_t v = 0; v < 6; ++v) {
      const int32_t b = nodes[v];
      if (b >= 0 && b < n) entry(row[b], kPackedIndex[size_t(l)][size_t(v)]);
    }
  }
}

// Runs add(e) for every kept element e in order, each row at the element's nodes below n
// cleared by clearRow first when no earlier element reached it, so that the scatter finds the
// row in the cache; the rows no element reaches are cleared at the end.
template <class ClearRow, class Add>
void ScatterKeptElements(int32_t n, ClearRow clearRow, Add add) {
  std::array<bool, kDelMaxNodes> cleared;
  std::fill(cleared.begin(), cleared.begin() + n, false);
  for (int32_t e = 0; e < g_keptElements; ++e) {
    for (int32_t l = 0; l < 6; ++l) {
      const int32_t a = RoomMatrices.elementNodes[e][l];
      if (a < 0 || a >= n || cleared[size_t(a)]) continue;
      clearRow(a);
      cleared[size_t(a)] = true;
    }
    add(e);
  }
  for (int32_t i = 0; i < n; ++i)
    if (!cleared[size_t(i)]) clearRow(i);
}

}  // namespace del_wedge_element

void ComputeWedgeElement(const float* corners, float ke[6][6], float me[6][6]) {
  using namespace del_wedge_element;
  const float* lanes[kLanes];
  std::fill(lanes, lanes + kLanes, corners);
  WedgeLanes block;
  ComputeWedgeLanes(lanes, CurrentRule(), block);
  for (int32_t l = 0; l < 6; ++l)
    for (int32_t v = 0; v < 6; ++v) {
      ke[l][v] = block.ke[kPackedIndex[size_t(l)][size_t(v)]][0];
      me[l][v] = block.me[kPackedIndex[size_t(l)][size_t(v)]][0];
    }
  // The work store as the last point leaves it.
  DelWedgeWorkStore& w = DelWedgeWork;
  for (int32_t v = 0; v < 6; ++v)
    for (int32_t i = 0; i < 3; ++i) w.corners[v][i] = corners[3 * v + i];
  for (auto& row : w.jacobian) std::fill(row, row + 3, 0.0f);
  ComputeWedgeShapeDerivatives(5);
  InvertWedgeJacobian(3);
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t v = 0; v < 6; ++v)
      w.globalDerivatives[r][v] = w.jacobian[r][0] * w.derivatives[0][v] +
                                  w.jacobian[r][1] * w.derivatives[1][v] +
                                  w.jacobian[r][2] * w.derivatives[2][v];
  ShapeFunctions(w.points[0][5], w.points[1][5], w.points[2][5], w.shape);
  w.detJ = block.lastDeterminant[0];
}

void HalfLumpWedgeMass(float me[6][6]) {
  using namespace del_wedge_element;
  // The assembly's own lumping, on one lane: the upper triangle read, the result symmetric.
  WedgeLanes block{};
  for (int32_t l = 0; l < 6; ++l)
    for (int32_t v = l; v < 6; ++v) block.me[kPackedIndex[size_t(l)][size_t(v)]][0] = me[l][v];
  HalfLumpLanes(block);
  for (int32_t l = 0; l < 6; ++l)
    for (int32_t v = 0; v < 6; ++v) me[l][v] = block.me[kPackedIndex[size_t(l)][size_t(v)]][0];
}

void ComputeWedgeElements(int32_t elements) {
  using namespace del_wedge_element;
  elements = std::clamp(elements, 0, kDelMaxAssembledElements);
  SetWedgeIntegrationPoints();
  const WedgeRule rule = CurrentRule();
  float* const* rows = RoomMatrices.elementCorners;
  for (int32_t first = 0; first < elements; first += kLanes) {
    // The last block's spare lanes repeat its last element.
    const float* corners[kLanes];
    for (int32_t lane = 0; lane < kLanes; ++lane)
      corners[lane] = rows[std::min(first + lane, elements - 1)];
    WedgeLanes& block = g_blocks[first / kLanes];
    ComputeWedgeLanes(corners, rule, block);
    HalfLumpLanes(block);
  }
  g_keptElements = elements;
}

void ScatterWedgeElements(int32_t n) {
  using namespace del_wedge_element;
  const RoomMatrixStore& s = RoomMatrices;
  n = std::clamp(n, 0, std::min(kDelMaxNodes, s.rows));
  ScatterKeptElements(
      n,
      [&](int32_t i) {
        std::fill(s.kMatrix[i], s.kMatrix[i] + n, 0.0f);
        std::fill(s.mMatrix[i], s.mMatrix[i] + n, 0.0f);
      },
      [&](int32_t e) {
        const WedgeLanes& block = g_blocks[e / kLanes];
        const int32_t lane = e % kLanes;
        ScatterKeptElement(e, n, s.kMatrix, [&](float& to, int32_t x) { to += block.ke[x][lane]; });
        ScatterKeptElement(e, n, s.mMatrix, [&](float& to, int32_t x) { to += block.me[x][lane]; });
      });
}

void FormWedgeComplexSystem(float frequency, float a, float b, const float* absorption, int32_t n,
                            float scale) {
  using namespace del_wedge_element;
  const RoomMatrixStore& s = RoomMatrices;
  if (s.complexMatrix == nullptr) return;
  n = std::clamp(n, 0, std::min(kDelMaxNodes, s.rows));
  const float k = kFemTwoPi * frequency / kFemSoundSpeed;
  const float k2 = k * k;
  // Each block's shares of the system, formed when its first element comes.
  float re[kPacked][kLanes], im[kPacked][kLanes];
  ScatterKeptElements(
      n,
      [&](int32_t i) {
        std::fill(s.complexMatrix[i], s.complexMatrix[i] + n, ComplexPair{0.0f, 0.0f});
      },
      [&](int32_t e) {
        const int32_t lane = e % kLanes;
        if (lane == 0) {
          const WedgeLanes& block = g_blocks[e / kLanes];
          for (int32_t x = 0; x < kPacked; ++x)
            for (int32_t l = 0; l < kLanes; ++l) {
              re[x][l] = scale * (block.ke[x][l] - k2 * block.me[x][l]);
              im[x][l] = scale * (a * block.ke[x][l] + b * block.me[x][l]);
            }
        }
        ScatterKeptElement(e, n, s.complexMatrix, [&](ComplexPair& to, int32_t x) {
          to.re += re[x][lane];
          to.im += im[x][lane];
        });
      });
  if (absorption != nullptr)
    for (int32_t i = 0; i < n; ++i) s.complexMatrix[i][i].im += absorption[i] * absorption[i];
}

bool DelGridSizesValid() {
  if (DelModel == nullptr) return false;
  const DelModelRecord& d = *DelModel;
  ParseRoomElementSize(d.gridSizeXText, d.gridSizeYText, d.gridSizeZText, sizeof d.gridSizeXText);
  return RoomElementSize[0] > 0.0f && RoomElementSize[1] > 0.0f && RoomElementSize[2] > 0.0f;
}

int32_t AssembleDelElementMatrices() {
  if (DelModel == nullptr) return 1;
  const DelModelRecord& d = *DelModel;
  const RoomMatrixStore& s = RoomMatrices;
  const int32_t n = d.nodeCount, elements = d.elementCount;
  if (elements > kDelMaxAssembledElements || elements > s.elements || elements < 0) return 1;
  if (n > kDelMaxNodes || n > RoomNodeLimit || n < 0 || n > s.rows) return 1;
  if (s.kMatrix == nullptr || s.mMatrix == nullptr || s.sourceVector == nullptr) return 1;
  if (!DelGridSizesValid()) return WarnFromFrame(kDelGridInvalid);
  std::fill(s.sourceVector, s.sourceVector + n, 0.0f);
  ComputeWedgeElements(elements);
  return 0;
}

int32_t AssembleDelGlobalMatrices() {
  if (AssembleDelElementMatrices() != 0) return 1;
  ScatterWedgeElements(DelModel->nodeCount);
  return 0;
}

}  // namespace kv
