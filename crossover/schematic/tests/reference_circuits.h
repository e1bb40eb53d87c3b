// Circuits described once as a list of parts, placed into the schematic and turned into the
// independent reference network by closed-form impedances (R + jwL, 1/(jwC), parallel and
// series combinations) and ideal controlled sources.
#pragma once

#include <utility>
#include <vector>

#include "crossover/schematic/tests/solver_test_support.h"

namespace kv::solver_test {

struct CircuitPart {
  int32_t type;
  int32_t n1;
  int32_t n2;
  std::vector<std::pair<int32_t, float>> params = {};
  int32_t n3 = -1;
};

inline float Param(const CircuitPart& p, int32_t index, float fallback = 0.0f) {
  for (const auto& [i, v] : p.params)
    if (i == index) return v;
  return fallback;
}

// A driver model used by the tests: Re in series with Le (ohm, mH).
struct DriverModel {
  double re = 6.0;
  double le_mh = 0.5;
  Cd Z(double f) const { return re + ZL(f, le_mh); }
};

inline void FillDriverCurves(DriverRecord& record, const DriverModel& model) {
  for (int32_t i = 0; i < kGridPoints; i++) {
    const Cd z = model.Z(FrequencyGrid[i]);
    record.curves.impedance_real[i] = static_cast<float>(z.real());
    record.curves.impedance_imag[i] = static_cast<float>(z.imag());
  }
}

inline Cd Parallel(Cd a, Cd b) {
  return a * b / (a + b);
}

// The impedance of a passive part at f by its kind's circuit.
inline Cd PartImpedance(const CircuitPart& p, double f, const DriverModel& driver) {
  const double r = Param(p, 0), l = Param(p, 1), c = Param(p, 2);
  switch (p.type) {
    case 1:
    case 2:
      return r;
    case 3:
    case 4:
      return ZC(f, c);
    case 5:
    case 6:
      return r + ZL(f, l);
    case 7:
    case 22:
      return r + ZC(f, c);
    case 8:
    case 24:
      return Parallel(r, ZL(f, l));
    case 9:
    case 11:
      return r + ZL(f, l) + ZC(f, c);
    case 10:
    case 23:
      return Parallel(r, ZC(f, c));
    case 12:
    case 13:
      return Parallel(Parallel(r, ZL(f, l)), ZC(f, c));
    case 14:
      return driver.Z(f);
    default:
      return 1e12;
  }
}

// Places the parts into the schematic.
inline void PlaceParts(const std::vector<CircuitPart>& parts) {
  for (const CircuitPart& p : parts) {
    std::initializer_list<std::pair<int32_t, float>> none{};
    const int32_t e = AddElement(p.type, p.n1, p.n2, none, p.n3);
    for (const auto& [i, v] : p.params) CadValueRecords[e]->parameters[i] = v;
  }
}

// The complex gain of super-components (a flat table, as a "Delay Element": gain and delay) and filter modules
// (Butterworth low-pass of order 2: 1 / (1 + sqrt(2) s + s^2), delay, element gain and
// polarity), written from their analog definitions.
inline Cd FlatBlockGain(const CircuitPart& p, int, double f) {
  if (p.type == kCadSuperComponent)
    return double(Param(p, 0)) * std::exp(Cd(0.0, -2.0 * kPi * f * Param(p, 11) * 1e-3));
  const Cd s(0.0, f / Param(p, 6));
  const Cd section = 1.0 / (1.0 + std::sqrt(2.0) * s + s * s);
  const double polarity = Param(p, 12) == 1.0f ? 1.0 : -1.0;
  return section * std::exp(Cd(0.0, -2.0 * kPi * f * Param(p, 11) * 1e-3)) * polarity *
         std::pow(10.0, Param(p, 13) / 20.0);
}

// The reference network of the parts at f. `controlled` gives the complex gain of a source
// part's input k (the caller's closed form for super-components and filter modules).
inline Reference ReferenceOf(
    const std::vector<CircuitPart>& parts, double f, const DriverModel& driver, double rs,
    const std::function<Cd(const CircuitPart&, int, double)>& controlled = {}) {
  Reference ref;
  ref.rs = rs;
  ref.grounds.clear();
  for (const CircuitPart& p : parts) {
    ref.nets = std::max({ref.nets, p.n1 + 1, p.n2 + 1, p.n3 + 1});
    if (p.type == 18 || p.type == 25 || p.type == 26) ref.grounds.push_back(p.n1);
    if (p.type == 15) ref.input = p.n2;
  }
  for (const CircuitPart& p : parts) {
    const double g = Param(p, 0), rin = Param(p, 1) * 1e6, rout = Param(p, 2);
    switch (p.type) {
      case 15:
      case 16:
      case 17:
      case 18:
      case 19:
      case 25:
      case 26:
        break;
      case 20:
        ref.Amplifier(p.n2, {{p.n1, -g}}, rin, rout);
        break;
      case 21:
        ref.Amplifier(p.n2, {{p.n1, g}}, rin, rout);
        break;
      case 30:
        ref.Amplifier(p.n1, {{p.n2, -g}}, rin, rout);
        break;
      case 31:
        ref.Amplifier(p.n1, {{p.n2, g}}, rin, rout);
        break;
      case 28:
        ref.Amplifier(p.n2, {{p.n1, g}, {p.n3, -g}}, rin, rout);
        break;
      case 32:
        ref.Amplifier(p.n1, {{p.n2, g}, {p.n3, -g}}, rin, rout);
        break;
      case 27:
      case 29:
        ref.Amplifier(p.n2, {{p.n1, controlled(p, 0, f)}}, rin, rout);
        break;
      default:
        ref.Impedance(p.n1, p.n2, PartImpedance(p, f, driver));
        break;
    }
  }
  // Ground nets are merged into net 0 of the reference by listing them as grounds.
  return ref;
}

}  // namespace kv::solver_test
