// Page "TransferFunction" (tab "Hilbert-Bode Transform" of the driver editor
// container): the current driver's measured SPL and impedance beside their
// minimum-phase counterparts, the phase difference, the listening distance
// and its options, and the minimum-phase guiding filter with its fit. The
// curves are the work curves of the store (TransferFunctionCurves), drawn in
// the "Driver Transfer Function" window; the page shows a curve before its
// computation runs, so a refused computation leaves it shown as it was.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/window.h"

namespace kv {

// The geometry entry the page keeps its position in.
constexpr int32_t kTransferFunctionPageGeometryEntry = 87;

// The dialog procedure: 1 for InitDialog, HScroll and the commands it
// handles, 0 otherwise.
plat::LResult TransferFunction(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                               plat::LParam lParam);

// "New" on the current driver: the three complex-curve markers cleared; the
// complex SPL (impedance view: the complex impedance) set to 1 + 0j; the five
// SPL-side texts "40.00", "12.0", "2000.0", "12.0" and "1.00" written and shown
// (page may be null); curve 0 loaded. The impedance tails keep their texts.
void SetTransferFunctionDefaults(plat::Hwnd page);

// The reference curves from the current driver: 0 its SPL (dB), 1 minus its
// SPL phase, 4 its impedance modulus, 5 minus its impedance phase wrapped to
// -180..180 degrees.
void LoadSplReferenceAmplitude();
void LoadSplReferencePhase();
void LoadImpedanceReferenceModulus();
void LoadImpedanceReferencePhase();

// "Phase Difference": curves 3 and 1 unwrapped in place (a step of more than
// 260 degrees between neighbours taken as the step less a turn; point 0 takes
// point 1's value), then curve 8 = curve 1 - curve 3.
void UnwrapPhaseCurve();

// "HILBERT.CHM" of the base directory in the help viewer, or the plain box
// "Unable To Locate HILBERT.CHM File" over the frame.
void OpenHilbertHelp();

// "Dist = %.5f[m], Delay = %.5f[ms]" of a distance in metres at 344 m/s.
void FormatTransferFunctionDistance(char* text, size_t size, double metres);

}  // namespace kv
