#include "enclosure/solver/dipole_geometry.h"

#include "baffle/diffraction_options.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "numerics/constants.h"
#include "store/global_store.h"

namespace kv {

namespace {

// Ring radii as fractions of the cone radius, and the 16 points of a ring in units of its
// radius; with the centre 81 points.
constexpr double kRingRadii[5] = {0.3037, 0.5951, 0.6691, 0.8904, 0.9134};
constexpr double kRingPoints[16][2] = {
    {-1, 0},       {1, 0},         {0, -1},      {0, 1},        {0.92, 0.38},  {-0.92, 0.38},
    {0.92, -0.38}, {-0.92, -0.38}, {0.38, 0.92}, {-0.38, 0.92}, {0.38, -0.92}, {-0.38, -0.92},
    {0.7, 0.7},    {-0.7, 0.7},    {0.7, -0.7},  {-0.7, -0.7},
};
constexpr double kRingWeight = 1.0 / 81.0;
constexpr double kRingTwoPi = kExactTwoPi;
constexpr double kInverseSoundSpeed = 0.0029069767441860465;  // 1 / 344 s/m
constexpr double kRingFloor = 1e-19;

}  // namespace

ComplexPair SumDipoleRingPaths(float out[2], float f, float x1, float y1, float x2, float y2) {
  ComplexPair result{1.0f, 0.0f};
  if (DiffractionOptions.directivity == 1 && CurrentDriverRecord != nullptr) {
    const DriverRecord& r = *CurrentDriverRecord;
    const double a = DriverTextValue(r, kFieldDiameter) * 0.5;  // cm
    const double g = DriverTextValue(r, kFieldAcousticOffset) * 0.1 + double(r.mic_distance);
    const double dx = double(x1) - double(x2), dy = double(y1) - double(y2);
    const double g2 = g * g;
    const double rho0 = std::sqrt(dx * dx + dy * dy + kRingFloor);
    const double weight = 100.0 / std::sqrt(rho0 * rho0 + g2 + kRingFloor);
    const double k = kRingTwoPi * double(f) * kInverseSoundSpeed;  // per m of path
    // Path in m of a point at in-plane distance rho (cm) from the listening foot.
    auto phasor = [&](double rho, double& re, double& im) {
      const double phi = k * std::sqrt(rho * rho + g2) * 0.01;
      re += std::cos(phi) * kRingWeight;
      im += std::sin(phi) * kRingWeight;
    };
    double re = 0.0, im = 0.0;
    phasor(rho0, re, im);
    for (double ring : kRingRadii)
      for (const auto& p : kRingPoints) {
        const double ex = dx - p[0] * ring * a, ey = dy - p[1] * ring * a;
        phasor(std::sqrt(ex * ex + ey * ey), re, im);
      }
    result = {float(weight * re), float(weight * im)};
  }
  out[0] = result.re;
  out[1] = result.im;
  return result;
}

}  // namespace kv
