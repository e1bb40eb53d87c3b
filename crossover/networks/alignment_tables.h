// The coefficient tables of the built-in alignments, one per alignment, and the Bullock root
// scans. The filter generators (values into the paste buffer) and the reference generators
// (values into the reference network) both read them; they differ in the inductors' series
// resistance and in the precision they compute with, not in the coefficients.
//
// Ladder tables list the elements from the source to the load. A low-pass ladder starts with a
// series inductor, a high-pass ladder with a series capacitor; with the cut-off f in Hz (or the
// angular frequency w where a table says so) and the load R:
//   inductor  L = k R / f (mH),     capacitor C = k / (R f) (uF).
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace kv::alignment {

using Coeffs = std::span<const double>;

// ---- Butterworth ----------------------------------------------------------------------------
// Ladders with the cut-off frequency in Hz, by order 1 to 6 (6 to 36 dB/oct).
inline constexpr std::array<double, 1> kButterworthLowPass1 = {159.1};
inline constexpr std::array<double, 2> kButterworthLowPass2 = {225.1, 1.125e5};
inline constexpr std::array<double, 3> kButterworthLowPass3 = {238.7, 2.122e5, 79.6};
inline constexpr std::array<double, 4> kButterworthLowPass4 = {243.7, 2.509e5, 172.3, 6.09e4};
inline constexpr std::array<double, 5> kButterworthLowPass5 = {245.9, 2.699e5, 219.9, 1.423e5,
                                                               49.0};
inline constexpr std::array<double, 6> kButterworthLowPass6 = {247.2,   2.779e5, 247.2,
                                                               1.913e5, 120.6,   4.21e4};
inline constexpr std::array<double, 1> kButterworthHighPass1 = {1.591e5};
inline constexpr std::array<double, 2> kButterworthHighPass2 = {1.125e5, 225.1};
inline constexpr std::array<double, 3> kButterworthHighPass3 = {1.061e5, 119.4, 3.183e5};
inline constexpr std::array<double, 4> kButterworthHighPass4 = {1.04e5, 100.9, 1.47e5, 415.9};
inline constexpr std::array<double, 5> kButterworthHighPass5 = {1.029e5, 93.9, 1.151e5, 177.9,
                                                                5.15e5};
inline constexpr std::array<double, 6> kButterworthHighPass6 = {1.038e5, 90.5,    1.025e5,
                                                                132.4,   2.099e5, 614.8};
// The 42 dB/oct ladders: the low-pass element k is g / (2 pi) for an inductor and
// 1000 g / (2 pi) for a capacitor; the high-pass is its dual, 1e9 / (2 pi g) for a capacitor
// and 1e6 / (2 pi g) for an inductor.
inline constexpr std::array<double, 7> kButterworth42 = {1558, 1799, 1659, 1397, 1055, 656, 223};
// The 48 and 96 dB/oct ladders, normalised: inductors k x 125 R / f, capacitors
// k x 8000 / (R f). The 96 dB/oct ladders are two sections of eight (rows 1..8, 15..22).
inline constexpr double kScale48L = 125, kScale48C = 8000;
inline constexpr std::array<double, 8> kButterworthLowPass8 = {1.987, 36.3,  2.201,  30.41,
                                                               1.603, 18.64, 0.7354, 3.881};
inline constexpr std::array<double, 8> kButterworthHighPass8 = {12.75, 0.6978, 11.51, 0.8331,
                                                                15.8,  1.359,  34.45, 6.526};
inline constexpr std::array<double, 16> kButterworthLowPass16 = {
    1.997, 37.57, 2.424, 37.08, 2.287,  33.98, 2.039,  29.4,
    1.706, 23.66, 1.307, 16.99, 0.8567, 9.656, 0.3732, 1.95};
inline constexpr std::array<double, 16> kButterworthHighPass16 = {
    12.69, 0.6742, 10.45, 0.683, 11.07, 0.7455, 12.43, 0.8615,
    14.84, 1.071,  19.38, 1.491, 29.57, 2.623,  67.88, 12.99};
// Coupled-resonator band-passes of 12 to 36 dB/oct (order 2 to 6): the g of each resonator,
// series first. The asymmetric band-passes take their sides from the same g.
inline constexpr std::array<double, 2> kButterworthCoupled2 = {1.414, 0.707};
inline constexpr std::array<double, 3> kButterworthCoupled3 = {1.5, 1.333, 0.5};
inline constexpr std::array<double, 4> kButterworthCoupled4 = {1.531, 1.557, 1.082, 0.383};
inline constexpr std::array<double, 5> kButterworthCoupled5 = {1.545, 1.694, 1.382, 0.894, 0.309};
inline constexpr std::array<double, 6> kButterworthCoupled6 = {1.553, 1.759, 1.553,
                                                               1.202, 0.758, 0.259};
// Unity-gain active sections: the 12 dB/oct section's k and the 24 dB/oct pair's.
inline constexpr double kButterworthActive12 = 0.7071;
inline constexpr double kButterworthActive24a = 0.92388;
inline constexpr double kButterworthActive24b = 0.38268;
// The 18 dB/oct single-amplifier section: the roots z, k1, k2 of the cubic whose m is
// |2 cos(pi / 3)| + 1.
struct Butterworth18Factors {
  long double z, k1, k2;
};
Butterworth18Factors Butterworth18();

Coeffs ButterworthLowPass(int32_t order);   // 1..6
Coeffs ButterworthHighPass(int32_t order);  // 1..6
Coeffs ButterworthCoupled(int32_t order);   // 2..6

// ---- Bessel ---------------------------------------------------------------------------------
// The 12 to 24 dB/oct prototypes (order 2 to 4) as 1000 g. The ladders compute with the angular
// cut-off w: low-pass inductors g1000 R / w, capacitors 1000 g1000 / (R w); high-pass
// capacitors 1e9 / (g1000 R w), inductors 1e6 R / (g1000 w). The coupled band-passes take
// g = g1000 / 1000.
inline constexpr std::array<double, 2> kBessel2 = {1362, 454};
inline constexpr std::array<double, 3> kBessel3 = {1463, 843, 293};
inline constexpr std::array<double, 4> kBessel4 = {1501, 978, 613, 211};
// Ladders with the cut-off frequency in Hz (30 and 36 dB/oct).
inline constexpr std::array<double, 5> kBesselLowPass5 = {240.7, 1.62794e5, 119.8, 7.53e4, 25.7};
inline constexpr std::array<double, 6> kBesselLowPass6 = {240.6,     164385.7, 129.4,
                                                          9.65945e4, 60.3,     2.052e4};
inline constexpr std::array<double, 5> kBesselHighPass5 = {105177.9, 155.6, 211333.7, 336.4,
                                                           982310.5};
inline constexpr std::array<double, 6> kBesselHighPass6 = {105247.5, 154.1,    195737.1,
                                                           262.2,    419879.4, 1233.6};
// The 42 dB/oct ladders, in the form of kButterworth42.
inline constexpr std::array<double, 7> kBessel42 = {1509, 1029, 835, 675, 503, 311, 105};
// The 30 and 36 dB/oct coupled band-passes.
inline constexpr std::array<double, 5> kBesselCoupled5 = {1.513, 1.023, 0.753, 0.473, 0.162};
inline constexpr std::array<double, 6> kBesselCoupled6 = {1.512, 1.033, 0.813, 0.607, 0.379, 0.129};
// Unity-gain active sections, as 1e6 k: low-pass capacitors k / (w Ro), high-pass resistors
// k / (w Co), in the order the sections' rows take them.
inline constexpr std::array<double, 2> kBesselActiveLowPass12 = {6.809e5, 9.076e5};
inline constexpr std::array<double, 3> kBesselActiveLowPass18 = {4.998e5, 9.548e5, 7.56e5};
inline constexpr std::array<double, 4> kBesselActiveLowPass24 = {7.298e5, 6.699e5, 3.872e5,
                                                                 1.0046e6};
inline constexpr std::array<double, 2> kBesselActiveHighPass12 = {1.4688e6, 1.1017e6};
inline constexpr std::array<double, 3> kBesselActiveHighPass18 = {2.0008e6, 1.0474e6, 1.3228e6};
inline constexpr std::array<double, 4> kBesselActiveHighPass24 = {1.3701e6, 1.4929e6, 2.583e6,
                                                                  9.952e5};

Coeffs Bessel(int32_t order);         // 2..4
Coeffs BesselCoupled(int32_t order);  // 5, 6 (2..4 from Bessel(order))

// ---- Butterworth-Type -----------------------------------------------------------------------
// The filter generator's 18 and 24 dB/oct band-passes around the centre fc (Hz): inductors
// k R / fc, capacitors k / (R fc); the 18 dB/oct one starts with an inductor, the 24 dB/oct one
// lists its elements in row order with `kButterworthTypeBand4IsL` telling the inductors.
inline constexpr std::array<double, 6> kButterworthTypeBand3 = {63.4,    8.84e4, 28.4,
                                                                3.112e5, 339.5,  9.667e5};
inline constexpr std::array<double, 8> kButterworthTypeBand4 = {3.774e5, 222.4,  5.332e5, 1273,
                                                                104,     7.99e4, 49,      1.78e4};
inline constexpr std::array<bool, 8> kButterworthTypeBand4IsL = {false, true,  false, true,
                                                                 true,  false, true,  false};

// ---- Linkwitz -------------------------------------------------------------------------------
// Passive ladders with the cut-off in Hz: 12, 24 and 36 dB/oct.
inline constexpr std::array<double, 2> kLinkwitzLowPass2 = {318.3, 7.96e4};
inline constexpr std::array<double, 4> kLinkwitzLowPass4 = {300, 2.533e5, 150, 5.63e4};
inline constexpr std::array<double, 6> kLinkwitzLowPass6 = {286.5,   2.947e5, 234.4,
                                                            1.783e5, 115.7,   3.97e4};
inline constexpr std::array<double, 2> kLinkwitzHighPass2 = {7.96e4, 318.3};
inline constexpr std::array<double, 4> kLinkwitzHighPass4 = {8.44e4, 100, 1.688e5, 450};
inline constexpr std::array<double, 6> kLinkwitzHighPass6 = {8.841e4, 85.94,   1.081e5,
                                                             142,     2.188e5, 636.6};
// The series resistance of the 24 dB/oct high-pass's last inductor in the filter generator.
inline constexpr double kLinkwitzHighPass4LastSeriesR = 0.1;
// Coupled band-passes: per resonator, series first, g and the factors of its inductor (kl)
// and capacitor (kc). Series: L = g kl R / (2 pi B), C = kc B / (2 pi fc^2 g R); parallel:
// L = kl B R / (2 pi fc^2 g), C = kc / (2 pi R B).
struct LinkwitzResonator {
  double g, kl, kc;
};
inline constexpr std::array<LinkwitzResonator, 2> kLinkwitzCoupled2 = {{
    {1.414, 1420, 708000.9477924336},
    {0.707, 1416.5844027640674, 499505.95161909633},
}};
inline constexpr std::array<LinkwitzResonator, 4> kLinkwitzCoupled4 = {{
    {1.531, 1237.5323236054674, 812424.1024851627},
    {1.557, 978.2608695652174, 1590345.2183767762},
    {1.082, 862.5196027182436, 1142383.4097285217},
    {0.383, 1084.3695681240806, 353816.8930891908},
}};
inline constexpr std::array<LinkwitzResonator, 6> kLinkwitzCoupled6 = {{
    {1.553, 1165.3313911143482, 856309.878050878},
    {1.759, 952.0884520884522, 1850078.7097769885},
    {1.553, 946.8317552804077, 1055708.808272177},
    {1.202, 1074.2761225346203, 1163119.6464192122},
    {0.758, 969.787392763894, 1043432.6070572694},
    {0.259, 1037.0705244122967, 249769.39203354297},
}};
// Active sections: the 24 dB/oct pair's k (the 12 dB/oct sections have k = 1).
inline constexpr double kLinkwitzActive24 = 0.7071;

// ---- All-Pass -------------------------------------------------------------------------------
// Ladders with the cut-off in Hz (12 and 24 dB/oct); band-passes around the centre fc in row
// order, `IsL` telling the inductors.
inline constexpr std::array<double, 2> kAllPassLowPass2 = {320.2, 7.91e4};
// 298.7: with the other three coefficients the pair sums flat within 0.1 dB (398.7 left the
// low-pass 9 dB down at its cut-off and the sum 2 dB low).
inline constexpr std::array<double, 4> kAllPassLowPass4 = {298.7, 2.509e5, 150.2, 5.67e4};
inline constexpr std::array<double, 2> kAllPassHighPass2 = {7.91e4, 320.2};
inline constexpr std::array<double, 4> kAllPassHighPass4 = {8.48e4, 100.4, 1.686e5, 446.9};
inline constexpr std::array<double, 2> kAllPassBand1 = {5.54e5, 45.8};
inline constexpr std::array<bool, 2> kAllPassBand1IsL = {false, true};
inline constexpr std::array<double, 4> kAllPassBand2 = {3.236e5, 1029.1, 83.7, 2.27e4};
inline constexpr std::array<bool, 4> kAllPassBand2IsL = {false, true, true, false};
// The 18 dB/oct band-pass as the high-pass half (capacitor first) then the low-pass half; the
// filter generator's template lists the low-pass half first.
inline constexpr std::array<double, 6> kAllPassBand3 = {3.128e5, 428.5,  1.148e6,
                                                        66.5,    6.83e4, 23.3};
inline constexpr std::array<bool, 6> kAllPassBand3IsL = {false, true, false, true, false, true};
inline constexpr std::array<double, 8> kAllPassBand4 = {3.843e5, 261.7,  5.834e5, 1423,
                                                        93.9,    7.28e4, 44.5,    1.62e4};
inline constexpr std::array<bool, 8> kAllPassBand4IsL = {false, true,  false, true,
                                                         true,  false, true,  false};

// ---- Bullock root scans -----------------------------------------------------------------------
// For s = sqrt(fL / fH): the third-order scan steps x from 1.6 by 0.0001 (single precision)
// while x < 3 and stops at the first x with P3(x) above 0; the fourth-order scan steps x from
// 2.6 while x < 3.8 and stops at the first x with P4(x, t(x)) above 0, t being the positive
// root of the scan's quadratic. x (and t) held as 32-bit floats; the polynomials in extended
// precision.
struct BullockRoot3 {
  float x;
};
struct BullockRoot4 {
  float x, t;
};
BullockRoot3 ScanBullock3(float s);
BullockRoot4 ScanBullock4(float s);

}  // namespace kv::alignment
