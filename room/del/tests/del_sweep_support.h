// The DEL model's damped system assembled and solved in double precision by the tests' own
// route: each wedge's exact prism integrals (the linear triangle times the linear segment),
// half lumped as the model lumps its mass, summed over the mesh that the wedge build left, then
// LAPACK's zgesv. This is the system the sweep must solve, written from its closed form:
//   (K - k^2 M) + j (a K + (b / omega) M + a_i^2 on the diagonal), or in "My Enclosure"
//   (K - k^2 M) + j (beta K + 0.00001 M),
// with K and M the true integrals (the model's matrices are 2/9 of them, hence its 4.5).
#pragma once

#include <complex>
#define lapack_complex_float std::complex<float>
#define lapack_complex_double std::complex<double>
#include <lapacke.h>

#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "numerics/constants.h"
#include "records/room_store.h"
#include "room/fem/room_sweep.h"
#include "room/fem/tests/room_sweep_test_support.h"

namespace kv::del_sweep_support {

struct Matrices {
  int32_t n = 0;
  std::vector<double> k, m;  // row-major n x n
};

// K and M of the first `elements` wedges of the element tables, for n nodes.
inline Matrices AssembleExact(int32_t n, int32_t elements) {
  Matrices out;
  out.n = n;
  out.k.assign(size_t(n) * n, 0.0);
  out.m.assign(size_t(n) * n, 0.0);
  for (int32_t e = 0; e < elements; ++e) {
    const float* c = RoomMatrices.elementCorners[e];
    const int32_t* nodes = RoomMatrices.elementNodes[e];
    const double x[3] = {c[0], c[3], c[6]}, y[3] = {c[1], c[4], c[7]};
    const double h = std::fabs(double(c[11]) - double(c[2]));  // corner 3 above corner 0
    const double area2 = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    const double area = std::fabs(area2) / 2.0;
    double gx[3], gy[3];  // gradients of the area coordinates
    for (int a = 0; a < 3; ++a) {
      gx[a] = (y[(a + 1) % 3] - y[(a + 2) % 3]) / area2;
      gy[a] = (x[(a + 2) % 3] - x[(a + 1) % 3]) / area2;
    }
    double ke[6][6], me[6][6];
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j) {
        const int a = i % 3, b = i / 3, cc = j % 3, d = j / 3;
        const double kt = area * (gx[a] * gx[cc] + gy[a] * gy[cc]);
        const double mt = area / 12.0 * (a == cc ? 2.0 : 1.0);
        const double m1 = h / 6.0 * (b == d ? 2.0 : 1.0);
        const double k1 = (b == d ? 1.0 : -1.0) / h;
        ke[i][j] = kt * m1 + mt * k1;
        me[i][j] = mt * m1;
      }
    // Half lumping: the diagonal scaled to keep the sum, averaged with the consistent matrix.
    double s = 0.0, diagonal = 0.0;
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j) {
        s += me[i][j];
        if (i == j) diagonal += me[i][j];
      }
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j)
        me[i][j] = i == j ? (me[i][j] * s / diagonal + me[i][j]) / 2.0 : me[i][j] / 2.0;
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j) {
        out.k[size_t(nodes[i]) * n + nodes[j]] += ke[i][j];
        out.m[size_t(nodes[i]) * n + nodes[j]] += me[i][j];
      }
  }
  return out;
}

// The damping of one solve: imaginary part a K + b M (b already over omega), plus absorption^2
// on the diagonal when given.
struct Damping {
  double a = 0.0;
  double b = 0.0;
  const std::vector<double>* absorption = nullptr;
};

// The pressures at every node for the drives `source` at frequency f (Hz), omega = 2 pi f and
// k = omega x 0.0029036. Empty when LAPACK refuses.
inline std::vector<std::complex<double>> SolveExact(const Matrices& mat, double f,
                                                    const Damping& damping,
                                                    std::vector<std::complex<double>> source) {
  const int32_t n = mat.n;
  const double omega = kv::kExactTwoPi * f, k = omega * 0.0029036;
  std::vector<std::complex<double>> a(size_t(n) * n);
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) {
      const double kk = mat.k[size_t(i) * n + j], mm = mat.m[size_t(i) * n + j];
      double im = damping.a * kk + damping.b * mm;
      if (i == j && damping.absorption != nullptr)
        im += (*damping.absorption)[size_t(i)] * (*damping.absorption)[size_t(i)];
      a[size_t(j) * n + i] = {kk - k * k * mm, im};  // column-major
    }
  std::vector<lapack_int> pivots(size_t(n), 0);
  if (LAPACKE_zgesv(LAPACK_COL_MAJOR, n, 1, a.data(), n, pivots.data(), source.data(), n) != 0)
    return {};
  return source;
}

using room_sweep_test::HeldSweep;

}  // namespace kv::del_sweep_support
