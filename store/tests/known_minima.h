// Test functions whose minima are known in closed form, and the starts a search is tried from:
// the 2-D Rosenbrock valley from (-1.2, 1), the 5-D one from the origin, Beale's function from
// (1, 1) and a 6-D ellipsoid of condition 1e4 turned by two Householder reflections, each with
// further starts near, far and in every sign pattern. The search tests and the search's
// benchmark (beside a plain Nelder-Mead simplex) use the same table. (Beale's function falls
// towards a finite level as x -> -infinity along y -> 1, which is no minimum: its start with
// x < 0 < y lies well below that line.)
#pragma once

#include <cmath>
#include <string>
#include <vector>

namespace kv::known_minima {

// sum_i 100 (x_(i+1) - x_i^2)^2 + (1 - x_i)^2: 0 at (1, ..., 1).
inline double Rosenbrock(const double* x, int n) {
  double f = 0.0;
  for (int i = 0; i + 1 < n; ++i) {
    const double a = x[i + 1] - x[i] * x[i];
    f += 100.0 * a * a + (1.0 - x[i]) * (1.0 - x[i]);
  }
  return f;
}

// (1.5 - x + xy)^2 + (2.25 - x + xy^2)^2 + (2.625 - x + xy^3)^2: 0 at (3, 0.5).
inline double Beale(const double* v) {
  const double x = v[0], y = v[1];
  const double a = 1.5 - x + x * y;
  const double b = 2.25 - x + x * y * y;
  const double c = 2.625 - x + x * y * y * y;
  return a * a + b * b + c * c;
}

// The ellipsoid's centre, axes and axis weights 10^(4k/5), k = 0..5 (condition 1e4).
constexpr int kEllipsoidSize = 6;
constexpr double kEllipsoidCentre[kEllipsoidSize] = {1.0, -2.0, 0.5, 3.0, -1.0, 2.0};

// sum_k w_k (q_k . (x - c))^2 with the rows q_k of Q = (I - 2uu'/u'u)(I - 2vv'/v'v): 0 at c.
inline double RotatedEllipsoid(const double* x) {
  const double u[kEllipsoidSize] = {1.0, 2.0, -1.0, 0.5, 1.5, -2.0};
  const double v[kEllipsoidSize] = {-0.5, 1.0, 2.0, -1.5, 1.0, 0.7};
  double d[kEllipsoidSize];
  for (int i = 0; i < kEllipsoidSize; ++i) d[i] = x[i] - kEllipsoidCentre[i];
  // Q d = H_u (H_v d).
  const auto reflect = [&](const double* w) {
    double dot = 0.0, norm = 0.0;
    for (int i = 0; i < kEllipsoidSize; ++i) dot += w[i] * d[i], norm += w[i] * w[i];
    for (int i = 0; i < kEllipsoidSize; ++i) d[i] -= 2.0 * dot / norm * w[i];
  };
  reflect(v);
  reflect(u);
  double f = 0.0;
  for (int k = 0; k < kEllipsoidSize; ++k) f += std::pow(10.0, 0.8 * k) * d[k] * d[k];
  return f;
}

struct Problem {
  std::string name;
  int n;
  double (*f)(const double*);
  std::vector<double> minimum;
  std::vector<std::vector<double>> starts;  // the first is the standard one
};

inline double Rosenbrock2(const double* x) { return Rosenbrock(x, 2); }
inline double Rosenbrock5(const double* x) { return Rosenbrock(x, 5); }

inline std::vector<Problem> Problems() {
  return {
      {"Rosenbrock 2-D",
       2,
       Rosenbrock2,
       {1.0, 1.0},
       {{-1.2, 1.0}, {1.1, 1.1}, {2.0, 2.0}, {-2.0, 2.0}, {2.0, -2.0}, {-2.0, -2.0}, {0.0, 0.0}}},
      {"Rosenbrock 5-D",
       5,
       Rosenbrock5,
       {1.0, 1.0, 1.0, 1.0, 1.0},
       {{0.0, 0.0, 0.0, 0.0, 0.0},
        {1.1, 0.9, 1.1, 0.9, 1.1},
        {2.0, 2.0, 2.0, 2.0, 2.0},
        {0.5, -0.5, 0.5, -0.5, 0.5},
        {1.5, 1.5, -1.5, 1.5, 1.5}}},
      {"Beale",
       2,
       Beale,
       {3.0, 0.5},
       {{1.0, 1.0}, {3.3, 0.6}, {4.0, 1.0}, {-1.0, 0.5}, {1.0, -1.0}, {-1.0, -1.0}, {0.0, 0.0}}},
      {"rotated ellipsoid",
       kEllipsoidSize,
       RotatedEllipsoid,
       {kEllipsoidCentre, kEllipsoidCentre + kEllipsoidSize},
       {{0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
        {1.1, -1.8, 0.6, 2.7, -1.1, 2.2},
        {10.0, 10.0, 10.0, 10.0, 10.0, 10.0},
        {-5.0, 5.0, -5.0, 5.0, -5.0, 5.0},
        {5.0, -5.0, 5.0, -5.0, 5.0, -5.0}}},
  };
}

}  // namespace kv::known_minima
