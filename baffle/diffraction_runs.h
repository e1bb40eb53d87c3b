// The diffraction calculator's three runs into `DiffractionCurveStore`: "Plot"
// (on-axis level and phase of one, two or four drivers, optionally with room
// gain, and the two-driver interference curve) and the polar sweeps "Diff
// Polar X" and "Diff Polar Y" of DR1 over 37 angles. Each returns 1 when the
// command is handled and 0 when PrepareBaffleEdges refused; every refusal of
// the preparation comes before anything is written to the store.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

// Buffers of the store by kind, and the next-slot index of each kind.
enum DiffractionCurveKind : int32_t { kDiffLevel = 0, kDiffPhase = 1, kDiffInterference = 2 };
constexpr int32_t kDiffractionBufferBase[3] = {0, 5, 10};
constexpr int32_t kDiffractionUsedWord = 750;

// `dialog`: the calculator (owner of the messages, its label 9998 and its
// drawing area), or null for a run without one (the messages are then owned
// by nobody).
int32_t RunDiffractionPlot(plat::Hwnd dialog);
int32_t RunDiffractionPolar(plat::Hwnd dialog, bool horizontal);

// 750 frequencies, start x (stop/start)^((i+1)/750), for the system range codes.
void FillDiffractionFrequencyTable();

// `RoomGainTerm` G = 1 + beta^2 sum of sin(x)/x, x = 4 pi d / lambda, over the
// seven distances of the speaker position (m) to the room's three surfaces,
// their edges and the corner. Every distance must be above 0.
double RoomGainTerm(double beta, double lambdaM, double xs, double ys, double zs);

// `InterferenceCurve` value 10 log10(1 + sin(q)/q), q = 2 pi f d / 344 (d in m, above 0).
double InterferenceLevel(double hz, double distanceM);

// Level (dB) and phase (degrees) of a complex mean, as the runs store them.
float DiffractionLevelDb(double re, double im);
float DiffractionPhaseDeg(double re, double im);

// The text "Enclosure Diffraction Modeling" of the plot window's captions.
inline constexpr const char* kDiffractionWindowTitle = "Enclosure Diffraction Modeling";

// Messages of the preparation.
inline constexpr const char* kDiameterError = "Driver's Dia Data Error (< 1cm)";
inline constexpr const char* kMicDistanceError = "Microphone Distance Data Error";
inline constexpr const char* kBevelTooWide = "Bevel Edge Exceeds 5 cm";
inline constexpr const char* kRadiusTooLarge = "Radius Edge Exceeds 5 cm";
inline constexpr const char* kStartAtZeroQuestion =
    "Baffle Edge Is Expected To Start At 0.0cm\n\nDO YOU WISH TO PROCEED ?";
inline constexpr const char* kGeometryError = "Enclosure Geometry Data Error";
inline constexpr const char* kDriverDistanceError = "Driver's Distance Data Error";
inline constexpr const char* kRoomGainPositionError =
    "Room Gain Speaker Position Data Error\nX, Y And Z Must Be Above 0 m";

}  // namespace kv
