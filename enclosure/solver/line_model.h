// The stuffed line: a duct of air slowed and damped by fibre, as one lossy transmission line
// whose speed of sound, characteristic impedance and propagation follow from the stuffing
// density alone, terminated by the low-frequency radiation impedance of a baffled opening.
// Pure functions, in float (the members' passes) and double (impedance members); every duct
// of the enclosure types (lines, dipole ducts) goes through them, and the horn's flared
// sections take their air's constants and mouth load from them. A user forms
// the stuffing constants once per run and the line constants once per frequency.
//
// A negative stuffing density has no model (porosity above 1, a negative flow resistivity
// raised to fractional powers): callers refuse it before they get here.
#pragma once

#include <complex>

namespace kv {

// The line's defaults: free-air speed of sound (m/s) and the stuffing density (kg/m^3) that
// takes the whole porosity; users that depart from them pass their own.
constexpr double kLineBaseSoundSpeed = 344.0;
constexpr double kLinePorosityDivisor = 2000.0;

// What the stuffing density D (kg/m^3) sets for a whole run.
template <typename T>
struct LineStuffing {
  T c{};         // speed of sound in the stuffed duct, c0 - 2.4 D (m/s)
  T porosity{};  // 1 - D / divisor
  T sigma{};     // flow resistivity of the fibre (Pa s/m^2); 0 for an empty duct
};

template <typename T>
LineStuffing<T> StuffingConstants(T density, T c0 = T(kLineBaseSoundSpeed),
                                  T porosityDivisor = T(kLinePorosityDivisor));

// The line at one frequency f (Hz), w = 2 pi f.
template <typename T>
struct LineConstants {
  T f{};
  T k{};               // wave number w / c (1/m)
  T q{};               // relative flow resistance sigma / f
  std::complex<T> zc;  // characteristic (specific) impedance, Pa s/m
  T alpha{};           // attenuation, 1/m
  T beta{};            // phase constant, 1/m
};

template <typename T>
LineConstants<T> LineAtFrequency(const LineStuffing<T>& stuffing, T f);

// cosh and sinh of (alpha + j beta) l. They grow as e^(alpha l): a long, heavily stuffed
// line overflows them in float at high frequencies, so the duct functions below work with
// the decaying exponential instead.
template <typename T>
struct LineCoshSinh {
  std::complex<T> ch, sh;
};

template <typename T>
LineCoshSinh<T> LineFunctions(const LineConstants<T>& line, T length);

// A duct of length l and cross-section S (m^2) at one frequency: its characteristic acoustic
// impedance Zs = Zc / S and e = exp(-(alpha + j beta) l), |e| <= 1.
template <typename T>
struct DuctSpan {
  std::complex<T> zs;
  std::complex<T> e;
};

template <typename T>
DuctSpan<T> Duct(const LineConstants<T>& line, T length, T area);

// Acoustic radiation impedance (Pa s/m^3) of a baffled opening of radius a (m), at the
// stuffed speed of sound c and wave number k: the rigid piston's (rho c / (pi a^2)) (1 -
// 2 J1(2ka) / (2ka) + j 2 H1(2ka) / (2ka)) at every ka, which is rho c k^2 / (2 pi) +
// j rho c (8/3) k / (pi^2 a) at low ka and rho c / (pi a^2) at high ka.
template <typename T>
std::complex<T> OpeningRadiationImpedance(T c, T k, T radius);

// Input impedance of the duct terminated by zload:
// Zs (zload ch + Zs sh) / (zload sh + Zs ch) = Zs (1 + G e^2) / (1 - G e^2),
// G = (zload - Zs) / (zload + Zs).
template <typename T>
std::complex<T> DuctInputImpedance(const DuctSpan<T>& duct, std::complex<T> zload);

// The far end of the duct driven with the volume velocity uin at the input impedance zin
// (its own, from DuctInputImpedance with the same load): the pressure
// pend = zin uin ch - Zs uin sh and the volume velocity zload receives, pend / zload.
template <typename T>
struct DuctEnd {
  std::complex<T> pressure;
  std::complex<T> volumeVelocity;
};

template <typename T>
DuctEnd<T> DuctFarEnd(const DuctSpan<T>& duct, std::complex<T> zload, std::complex<T> zin,
                      std::complex<T> uin);

// The radius (m) of the circle of area S (m^2): the radius an open end of
// that cross-section radiates with (a square duct, a tapered line, a horn's mouth).
template <typename T>
T OpeningRadius(T area);

// A duct of length l and area S open at its far end into the load zload, driven with unit
// volume velocity: its input impedance and the volume velocity leaving its open end.
template <typename T>
struct OpenDuct {
  std::complex<T> zin;
  std::complex<T> end;
};

template <typename T>
OpenDuct<T> OpenDuctAt(const LineConstants<T>& line, std::complex<T> zload, T length, T area);

// The input impedance of a duct of length l and area S open into the radiation load of its
// own opening (radius OpeningRadius(S)), at the stuffed speed of sound c of `line`.
template <typename T>
std::complex<T> OpenDuctInputImpedance(const LineConstants<T>& line, T c, T length, T area);

// The delay of a path d (m) at f (Hz) and speed c: cos(2 pi f d / c) - j sin(2 pi f d / c).
template <typename T>
std::complex<T> PathDelay(T c, T f, T distance);

}  // namespace kv
