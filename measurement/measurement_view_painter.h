// Seam of the measurement screens' views that are not built yet: one
// painter and the cepstrum editor's handlers and state. Until those screens
// are built they draw and do nothing. The impulse window and the MLS
// frequency-domain pages are built (measurement/screens/).
#pragma once

#include <cstdint>

#include "measurement/processing/mls_settings.h"
#include "platform/draw.h"
#include "platform/window.h"
#include "shell/window_handles.h"

namespace kv {

// The cepstrum editor: origin in blocks of 750 samples (0..700), tool (0 copy
// from cursor, 1 line draw, 2 smooth), zoom index (1..5 for x2..x32, other
// values x1), last cursor offset and the samples (null while none exist).
struct CepstrumEdit {
  int32_t scrollOrigin = 0;
  int32_t tool = 0;
  int32_t zoom = 0;
  int32_t cursor = 0;
  const float* samples = nullptr;
  int32_t sampleCount = 0;
};
inline CepstrumEdit CepstrumEditState;

// Painter of the measurement view windows. Draws nothing yet.
inline void PaintPendingMeasurementView(plat::Hwnd, plat::Dc&) {}

// Cepstrum editing tools; each returns the cursor offset within the shown
// block (unchanged while the editor is not built).
inline int32_t CepstrumEditCopyFromCursor(plat::Message, plat::LParam) {
  return CepstrumEditState.cursor;
}
inline int32_t CepstrumEditLineDraw(plat::Message, plat::LParam) {
  return CepstrumEditState.cursor;
}
inline int32_t CepstrumEditSmoothFromCursor(plat::Message, plat::LParam) {
  return CepstrumEditState.cursor;
}

}  // namespace kv
