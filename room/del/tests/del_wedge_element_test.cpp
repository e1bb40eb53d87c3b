// The wedge element against the exact integrals of a linear triangle times a linear segment,
// its Jacobian and inversion, the half lumping, the assembly's limits and refusals, and the
// assembled matrices' eigenfrequencies against the rigid rectangular room.
#include "room/del/del_wedge_element.h"

#include <gtest/gtest.h>
#include <lapacke.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "numerics/constants.h"
#include "numerics/solver_kernel.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "room/del/tests/del_test_support.h"
#include "store/preferences.h"

namespace kv {
namespace {

using del_test::Shown;

struct Wedge {
  double x[3], y[3];  // the triangle, counter-clockwise
  double z0, h;       // lower plane and layer height
};

void Corners(const Wedge& w, float out[18]) {
  for (int32_t k = 0; k < 6; ++k) {
    out[3 * k] = float(w.x[k % 3]);
    out[3 * k + 1] = float(w.y[k % 3]);
    out[3 * k + 2] = float(w.z0 + (k < 3 ? 0.0 : w.h));
  }
}

// Exact consistent matrices of the prism: triangle (P1) times segment (P1).
void ExactMatrices(const Wedge& w, double k[6][6], double m[6][6]) {
  const double area = 0.5 * ((w.x[1] - w.x[0]) * (w.y[2] - w.y[0]) - (w.x[2] - w.x[0]) * (w.y[1] - w.y[0]));
  double b[3], c[3];
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3, l = (i + 2) % 3;
    b[i] = w.y[j] - w.y[l];
    c[i] = w.x[l] - w.x[j];
  }
  double mt[3][3], kt[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      mt[i][j] = area / 12.0 * (i == j ? 2.0 : 1.0);
      kt[i][j] = (b[i] * b[j] + c[i] * c[j]) / (4.0 * area);
    }
  const double ms[2][2] = {{w.h / 3, w.h / 6}, {w.h / 6, w.h / 3}};
  const double ks[2][2] = {{1 / w.h, -1 / w.h}, {-1 / w.h, 1 / w.h}};
  for (int l = 0; l < 6; ++l)
    for (int n = 0; n < 6; ++n) {
      const int v = l % 3, u = n % 3, p = l / 3, q = n / 3;
      m[l][n] = mt[v][u] * ms[p][q];
      k[l][n] = kt[v][u] * ms[p][q] + mt[v][u] * ks[p][q];
    }
}

TEST(DelWedgeElement, ConsistentMatricesAreTwoNinthsOfTheExactIntegrals) {
  const Wedge wedges[] = {
      {{0, 1, 0}, {0, 0, 1}, 0.0, 1.0},
      {{0.3, 1.7, 0.8}, {0.1, 0.4, 1.9}, 0.5, 0.25},
  };
  SetWedgeIntegrationPoints();
  for (const Wedge& w : wedges) {
    float corners[18], ke[6][6], me[6][6];
    Corners(w, corners);
    ComputeWedgeElement(corners, ke, me);
    double k[6][6], m[6][6], kMax = 0, mMax = 0;
    ExactMatrices(w, k, m);
    for (int l = 0; l < 6; ++l)
      for (int n = 0; n < 6; ++n) {
        kMax = std::max(kMax, std::fabs(k[l][n]));
        mMax = std::max(mMax, std::fabs(m[l][n]));
      }
    for (int l = 0; l < 6; ++l)
      for (int n = 0; n < 6; ++n) {
        EXPECT_NEAR(ke[l][n], 2.0 / 9.0 * k[l][n], 1e-5 * 2.0 / 9.0 * kMax) << l << "," << n;
        EXPECT_NEAR(me[l][n], 2.0 / 9.0 * m[l][n], 1e-5 * 2.0 / 9.0 * mMax) << l << "," << n;
      }
  }
}

TEST(DelWedgeElement, UnitWedgeJacobianMassTotalAndRowSums) {
  const Wedge unit{{0, 1, 0}, {0, 0, 1}, 0.0, 1.0};
  float corners[18];
  Corners(unit, corners);
  SetWedgeIntegrationPoints();
  for (int32_t k = 0; k < 6; ++k)
    for (int32_t i = 0; i < 3; ++i) DelWedgeWork.corners[k][i] = corners[3 * k + i];
  // xi belongs to corner 0 at (0, 0) and eta to corner 1 at (1, 0): x = eta, y = 1 - xi - eta,
  // z = (zeta + 1) / 2. J has a zero on its diagonal (within the 1e-8 constants), |J| = 0.5.
  const double expected[3][3] = {{0, -1, 0}, {1, -1, 0}, {0, 0, 0.5}};
  for (int32_t p = 0; p < 6; ++p) {
    for (auto& row : DelWedgeWork.jacobian) std::fill(row, row + 3, 0.0f);
    ComputeWedgeShapeDerivatives(p);
    for (int32_t r = 0; r < 3; ++r)
      for (int32_t c = 0; c < 3; ++c) EXPECT_NEAR(DelWedgeWork.jacobian[r][c], expected[r][c], 1e-6) << p;
  }
  float ke[6][6], me[6][6];
  ComputeWedgeElement(corners, ke, me);
  EXPECT_NEAR(DelWedgeWork.detJ, 0.5, 1e-6);
  double consistent = 0.0;
  for (auto& row : me)
    for (float v : row) consistent += v;
  HalfLumpWedgeMass(me);
  double lumped = 0.0;
  for (auto& row : me)
    for (float v : row) lumped += v;
  // 6 points x 1/27 x |J| 0.5 = 1/9: 2/9 of the volume 0.5.
  EXPECT_NEAR(consistent, 1.0 / 9.0, 1e-6);
  EXPECT_NEAR(lumped, 1.0 / 9.0, 1e-6);
  for (int l = 0; l < 6; ++l) {
    double sum = 0.0;
    for (int n = 0; n < 6; ++n) sum += ke[l][n];
    EXPECT_NEAR(sum, 0.0, 1e-6) << "row " << l;
  }
}

TEST(DelWedgeElement, HalfLumpingKeepsTheTotalAndHalvesTheCoupling) {
  const Wedge skewed{{0.3, 1.7, 0.8}, {0.1, 0.4, 1.9}, 0.5, 0.25};
  float corners[18], ke[6][6], me[6][6], before[6][6];
  Corners(skewed, corners);
  SetWedgeIntegrationPoints();
  ComputeWedgeElement(corners, ke, me);
  std::copy(&me[0][0], &me[0][0] + 36, &before[0][0]);
  double s = 0.0, d = 0.0;
  for (int l = 0; l < 6; ++l) {
    d += before[l][l];
    for (int n = 0; n < 6; ++n) s += before[l][n];
  }
  HalfLumpWedgeMass(me);
  double after = 0.0;
  for (int l = 0; l < 6; ++l)
    for (int n = 0; n < 6; ++n) {
      after += me[l][n];
      const double expected = l == n ? 0.5 * before[l][l] * s / d + 0.5 * before[l][l] : 0.5 * before[l][n];
      EXPECT_NEAR(me[l][n], expected, 1e-7) << l << "," << n;
    }
  EXPECT_NEAR(after, s, 1e-6 * s);
}

TEST(DelWedgeElement, JacobianInversionByTheDiagonal) {
  struct Case {
    const char* name;
    double a[3][3];
  };
  const Case cases[] = {
      {"diagonal", {{2, 0, 0}, {0, 0.5, 0}, {0, 0, -4}}},
      {"symmetric", {{4, 1, 0.5}, {1, 3, 1}, {0.5, 1, 2}}},
      {"skewed prism", {{1.4, 0.3, 0}, {0.5, 1.8, 0}, {1e-8, 1e-8, 0.125}}},
      {"unsymmetric, negative pivots", {{-2, 1, 3}, {0.5, -3, 1}, {1, 2, -5}}},
      // Corners 0 and 2 of the triangle on one x: the diagonal starts with the 1e-8 constants.
      {"zero on the diagonal", {{2e-8, -1, 0}, {1, -1, 0}, {0, 0, 0.5}}},
      {"permuted", {{0, 0, 3}, {0, 2, 1}, {1, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) DelWedgeWork.jacobian[r][k] = float(c.a[r][k]);
    EXPECT_EQ(InvertWedgeJacobian(3), 0);
    // A A^-1 = I.
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) {
        double v = 0.0;
        for (int j = 0; j < 3; ++j) v += c.a[r][j] * DelWedgeWork.jacobian[j][k];
        EXPECT_NEAR(v, r == k ? 1.0 : 0.0, 1e-5) << r << "," << k;
      }
  }
  // A singular J: an exact zero pivot is taken as -1e-12, a tiny positive one as +1e-12:
  // finite, and 0.
  for (float pivot : {0.0f, 5e-13f}) {
    const float a[3][3] = {{pivot, 0, 0}, {0, 2, 0}, {0, 0, 1}};
    std::copy(&a[0][0], &a[0][0] + 9, &DelWedgeWork.jacobian[0][0]);
    EXPECT_EQ(InvertWedgeJacobian(3), 0);
    EXPECT_FLOAT_EQ(DelWedgeWork.jacobian[0][0], pivot == 0.0f ? -1e12f : 1e12f);
    EXPECT_FLOAT_EQ(DelWedgeWork.jacobian[1][1], 0.5f);
    for (auto& row : DelWedgeWork.jacobian)
      for (float v : row) EXPECT_TRUE(std::isfinite(v));
  }
}

// ---- Assembly --------------------------------------------------------------------------------

using DelAssembly = del_test::DelMeshedModelTest;

// `elements` copies of the unit wedge on nodes 0-5.
void FillUnitWedges(int32_t elements) {
  const Wedge unit{{0, 1, 0}, {0, 0, 1}, 0.0, 1.0};
  float corners[18];
  Corners(unit, corners);
  for (int32_t e = 0; e < elements; ++e) {
    std::copy(corners, corners + 18, RoomMatrices.elementCorners[e]);
    for (int32_t v = 0; v < 6; ++v) RoomMatrices.elementNodes[e][v] = v;
  }
}

TEST_F(DelAssembly, LimitsAndInvalidGridSizes) {
  FillUnitWedges(2497);
  CopyFieldText(D().gridSizeXText, "0.2");
  CopyFieldText(D().gridSizeYText, "0.2");
  CopyFieldText(D().gridSizeZText, "0.1");
  struct Case {
    const char* name;
    int32_t elements, nodes, preferences;
    const char* zText;
    int32_t result;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"every mesh the mesher stores", 2496, 6, 1350, "0.1", 0, {}},
      {"one element more", 2497, 6, 1350, "0.1", 1, {}},
      {"1,350 nodes", 1, 1350, 1350, "0.1", 0, {}},
      {"1,351 nodes", 1, 1351, 1351, "0.1", 1, {}},
      {"at the Preferences limit", 1, 200, 200, "0.1", 0, {}},
      {"over the Preferences limit", 1, 201, 200, "0.1", 1, {}},
      {"layer height 0", 1, 6, 1350, "0", 1, {kDelGridInvalid}},
      {"layer height unreadable", 1, 6, 1350, "thick", 1, {kDelGridInvalid}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::ClearMessageBoxRecord();
    D().elementCount = c.elements;
    D().nodeCount = c.nodes;
    RoomNodeLimit = c.preferences;
    CopyFieldText(D().gridSizeZText, c.zText);
    RoomMatrices.kMatrix[0][0] = -1.0f;
    EXPECT_EQ(AssembleDelGlobalMatrices(), c.result);
    EXPECT_EQ(Shown(), c.shown);
    if (c.result != 0) {
      EXPECT_EQ(RoomMatrices.kMatrix[0][0], -1.0f) << "refused before anything is cleared";
      continue;
    }
    // Each unit wedge adds 1/9 of mass.
    double mass = 0.0;
    for (int32_t i = 0; i < 6; ++i)
      for (int32_t j = 0; j < 6; ++j) mass += RoomMatrices.mMatrix[i][j];
    EXPECT_NEAR(mass, c.elements / 9.0, 1e-4 * c.elements);
  }
}

// Eleven wedges side by side, none sharing a node: wedge e on nodes 6e .. 6e + 5, its corners
// taken in the order 0, 5, 4, 3, 2, 1; three more nodes that no wedge reaches. Wedge 0 is the
// unit wedge (corners 0 and 2 on one x); wedge 4 collapses to a point (a singular Jacobian at
// every integration point); the others are skewed prisms at heights up to 3 m.
constexpr int32_t kSideBySide = 11, kCollapsed = 4, kSideBySideNodes = 6 * kSideBySide + 3;

Wedge SideBySideWedge(int32_t e) {
  if (e == 0) return {{0, 1, 0}, {0, 0, 1}, 0.0, 1.0};
  const double i = e;
  return {{0.1 * i, 0.8 + 0.15 * i, 0.1 * i + 0.2},
          {0.05 * i, 0.1 + 0.03 * i, 0.9 - 0.02 * i},
          0.3 * i,
          0.15 + 0.02 * i};
}

int32_t SideBySideNode(int32_t e, int32_t v) {
  return 6 * e + (5 * v) % 6;
}

void FillSideBySideWedges() {
  for (int32_t e = 0; e < kSideBySide; ++e) {
    float corners[18];
    Corners(SideBySideWedge(e), corners);
    if (e == kCollapsed) std::fill(corners, corners + 18, 0.5f);
    std::copy(corners, corners + 18, RoomMatrices.elementCorners[e]);
    for (int32_t v = 0; v < 6; ++v) RoomMatrices.elementNodes[e][v] = SideBySideNode(e, v);
  }
  DelModel->elementCount = kSideBySide;
  DelModel->nodeCount = kSideBySideNodes;
  CopyFieldText(DelModel->gridSizeXText, "0.1");
  CopyFieldText(DelModel->gridSizeYText, "0.1");
  CopyFieldText(DelModel->gridSizeZText, "0.1");
}

// The exact K and half-lumped M of a wedge, global rows and columns of wedge e: entry (r, c)
// is (-1, ...) when r and c are not both nodes of e.
struct ExactBlock {
  int32_t e = -1;
  double k[6][6], m[6][6], kMax = 0.0, mMax = 0.0;
  int32_t local[kSideBySideNodes];
};

ExactBlock ExactSideBySide(int32_t e) {
  ExactBlock b;
  b.e = e;
  ExactMatrices(SideBySideWedge(e), b.k, b.m);
  double s = 0.0, d = 0.0;
  for (int l = 0; l < 6; ++l) {
    d += b.m[l][l];
    for (int v = 0; v < 6; ++v) s += b.m[l][v];
  }
  for (int l = 0; l < 6; ++l)
    for (int v = 0; v < 6; ++v) {
      b.m[l][v] = l == v ? (b.m[l][l] * s / d + b.m[l][l]) / 2.0 : b.m[l][v] / 2.0;
      b.kMax = std::max(b.kMax, std::fabs(b.k[l][v]));
      b.mMax = std::max(b.mMax, std::fabs(b.m[l][v]));
    }
  std::fill(b.local, b.local + kSideBySideNodes, -1);
  for (int32_t v = 0; v < 6; ++v) b.local[SideBySideNode(e, v)] = v;
  return b;
}

// Every wedge of a block of eight, and of the partial block after it, lands on its own nodes
// with its own matrices: K and M 2/9 of the exact integrals (M half lumped), zero wherever no
// wedge adds, whatever the rows held before (the three rows no wedge reaches included). The
// collapsed wedge stays finite and leaves its neighbours in the block as they are.
TEST_F(DelAssembly, EachWedgeOfABlockLandsOnItsOwnNodes) {
  FillSideBySideWedges();
  const int32_t n = kSideBySideNodes;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) RoomMatrices.kMatrix[i][j] = RoomMatrices.mMatrix[i][j] = 3.0f;
  ASSERT_EQ(AssembleDelGlobalMatrices(), 0);
  for (int32_t e = 0; e < kSideBySide; ++e) {
    SCOPED_TRACE(::testing::Message() << "wedge " << e);
    const ExactBlock b = ExactSideBySide(e);
    for (int32_t l = 0; l < 6; ++l)
      for (int32_t v = 0; v < 6; ++v) {
        const float k = RoomMatrices.kMatrix[SideBySideNode(e, l)][SideBySideNode(e, v)];
        const float m = RoomMatrices.mMatrix[SideBySideNode(e, l)][SideBySideNode(e, v)];
        if (e == kCollapsed) {
          EXPECT_TRUE(std::isfinite(k) && std::isfinite(m)) << l << "," << v;
          continue;
        }
        EXPECT_NEAR(k, 2.0 / 9.0 * b.k[l][v], 1e-5 * 2.0 / 9.0 * b.kMax) << l << "," << v;
        EXPECT_NEAR(m, 2.0 / 9.0 * b.m[l][v], 1e-5 * 2.0 / 9.0 * b.mMax) << l << "," << v;
      }
  }
  int32_t strays = 0;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j)
      if ((i / 6 != j / 6 || i >= 6 * kSideBySide) &&
          (RoomMatrices.kMatrix[i][j] != 0.0f || RoomMatrices.mMatrix[i][j] != 0.0f))
        ++strays;
  EXPECT_EQ(strays, 0);
}

// The system a wedge solve forms from the kept element matrices: with the solvers' 4.5 it is
// the exact (K - k^2 M) + j (a K + b M) of every wedge at its nodes, a_i^2 on the diagonal, 0
// elsewhere. K and M are neither read nor written.
TEST_F(DelAssembly, SystemFormedFromTheKeptElementsIsTheExactOne) {
  FillSideBySideWedges();
  const int32_t n = kSideBySideNodes;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) {
      RoomMatrices.kMatrix[i][j] = RoomMatrices.mMatrix[i][j] = 3.0f;
      RoomMatrices.complexMatrix[i][j] = {5.0f, -5.0f};
    }
  std::vector<float> absorption(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) absorption[size_t(i)] = 0.01f * float(i);
  ASSERT_EQ(AssembleDelElementMatrices(), 0);
  const double f = 50.0, k = kv::kExactTwoPi * f / 344.4, a = 0.03,
               bOverOmega = 0.005 / (kv::kExactTwoPi * f);
  FormWedgeComplexSystem(float(f), float(a), float(bOverOmega), absorption.data(), n, 4.5f);
  int32_t strays = 0, touched = 0;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) {
      if (RoomMatrices.kMatrix[i][j] != 3.0f || RoomMatrices.mMatrix[i][j] != 3.0f) ++touched;
      const ComplexPair z = RoomMatrices.complexMatrix[i][j];
      const double onDiagonal =
          i == j ? double(absorption[size_t(i)]) * absorption[size_t(i)] : 0.0;
      const int32_t e = i / 6;
      if (e != j / 6 || e >= kSideBySide) {
        if (z.re != 0.0f || std::fabs(z.im - onDiagonal) > 1e-7) ++strays;
        continue;
      }
      if (e == kCollapsed) {
        EXPECT_TRUE(std::isfinite(z.re) && std::isfinite(z.im)) << i << "," << j;
        continue;
      }
      const ExactBlock b = ExactSideBySide(e);
      const int32_t l = b.local[i], v = b.local[j];
      const double scale = b.kMax + k * k * b.mMax;
      EXPECT_NEAR(z.re, b.k[l][v] - k * k * b.m[l][v], 1e-5 * scale) << i << "," << j;
      EXPECT_NEAR(z.im, a * b.k[l][v] + bOverOmega * b.m[l][v] + onDiagonal, 1e-5 * scale)
          << i << "," << j;
    }
  EXPECT_EQ(strays, 0);
  EXPECT_EQ(touched, 0);
}

// The room 3.0 x 1.8 x 2.0 m as 6 x 4 squares split into two triangles each, through eight
// layers: 35 nodes per plane, 315 in all.
void BuildStructuredRoom() {
  constexpr int32_t nx = 6, ny = 4, perPlane = (nx + 1) * (ny + 1);
  const double dx = 3.0 / nx, dy = 1.8 / ny, dz = 2.0 / 8;
  auto node = [&](int32_t i, int32_t j) { return j * (nx + 1) + i; };
  std::vector<std::array<int32_t, 3>> triangles;
  for (int32_t j = 0; j < ny; ++j)
    for (int32_t i = 0; i < nx; ++i) {
      triangles.push_back({node(i, j), node(i + 1, j), node(i + 1, j + 1)});
      triangles.push_back({node(i, j), node(i + 1, j + 1), node(i, j + 1)});
    }
  const int32_t t = int32_t(triangles.size());
  for (int32_t l = 0; l < 8; ++l)
    for (int32_t k = 0; k < t; ++k) {
      const int32_t e = l * t + k;
      for (int32_t v = 0; v < 6; ++v) {
        const int32_t n = triangles[size_t(k)][size_t(v % 3)];
        const int32_t plane = l + v / 3;
        RoomMatrices.elementNodes[e][v] = plane * perPlane + n;
        RoomMatrices.elementCorners[e][3 * v] = float((n % (nx + 1)) * dx);
        RoomMatrices.elementCorners[e][3 * v + 1] = float((n / (nx + 1)) * dy);
        RoomMatrices.elementCorners[e][3 * v + 2] = float(plane * dz);
      }
    }
  DelModel->elementCount = 8 * t;
  DelModel->nodeCount = 9 * perPlane;
  CopyFieldText(DelModel->gridSizeXText, "0.5");
  CopyFieldText(DelModel->gridSizeYText, "0.45");
  CopyFieldText(DelModel->gridSizeZText, "0.25");
}

TEST_F(DelAssembly, EigenfrequenciesMatchTheRigidRoom) {
  BuildStructuredRoom();
  ASSERT_EQ(AssembleDelGlobalMatrices(), 0);
  const int32_t n = DelModel->nodeCount;
  ASSERT_EQ(n, 315);
  std::vector<double> k(size_t(n) * n), m(size_t(n) * n), w(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) {
      k[size_t(i) * n + j] = RoomMatrices.kMatrix[i][j];
      m[size_t(i) * n + j] = RoomMatrices.mMatrix[i][j];
    }
  ASSERT_EQ(LAPACKE_dsygv(LAPACK_ROW_MAJOR, 1, 'N', 'U', n, k.data(), n, m.data(), n, w.data()), 0);
  // K x = k^2 M x with k = omega / 344.4 (the solvers' 0.0029036).
  const double c = 344.4;
  auto hz = [&](double lambda) { return c * std::sqrt(std::max(lambda, 0.0)) / (2 * M_PI); };
  EXPECT_LT(hz(w[0]), 1.0);  // the uniform pressure
  struct Mode {
    int l, m, n;
    double tolerance;
  };
  // (1,0,0) 57.4 Hz, (0,0,1) 86.1 Hz, (0,1,0) 95.7 Hz, (1,0,1) 103.5 Hz.
  const Mode modes[] = {{1, 0, 0, 0.003}, {0, 0, 1, 0.003}, {0, 1, 0, 0.003}, {1, 0, 1, 0.02}};
  for (int i = 0; i < 4; ++i) {
    const Mode& mode = modes[i];
    const double exact = c / 2 * std::sqrt(std::pow(mode.l / 3.0, 2) + std::pow(mode.m / 1.8, 2) +
                                           std::pow(mode.n / 2.0, 2));
    EXPECT_NEAR(hz(w[size_t(i) + 1]) / exact, 1.0, mode.tolerance)
        << mode.l << mode.m << mode.n << ": " << hz(w[size_t(i) + 1]) << " Hz against " << exact;
  }
}

}  // namespace
}  // namespace kv
