// The diffraction calculator "DiffractionCalculator": a modeless dialog that
// edits `BaffleRecord` with the mouse and `DiffractionOptions` with its
// controls, opens the node entry dialog, loads the examples and starts the
// three runs. Its caption doubles as the editor's status line.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "platform/window.h"

namespace kv {

constexpr int32_t kCalculatorGeometryEntry = 50;
constexpr int32_t kCalculatorWidth = 926;
constexpr int32_t kCalculatorHeight = 850;

// Creates the calculator (owned by the frame) unless it is open, moves it to
// its remembered position with 926 x 850 pixels and shows it.
plat::Hwnd OpenDiffractionCalculator();

// The drawing area's client origin in the dialog's client pixels.
plat::Point BaffleAreaOriginOf(plat::Hwnd dialog);

plat::LResult DiffractionCalculatorProc(plat::Hwnd dialog, plat::Message message,
                                        plat::WParam wParam, plat::LParam lParam);

}  // namespace kv
