// The cepstrum editor window's mouse handlers, which hand its messages to
// the editor's tools.
#pragma once

#include <cstdint>

#include "measurement/processing/mls_settings.h"
#include "measurement/screens/cepstrum_plots.h"
#include "platform/draw.h"
#include "platform/window.h"
#include "shell/window_handles.h"

namespace kv {

// Cepstrum editing tools (measurement/screens/cepstrum_plots.h); each
// returns the cursor offset within the shown block.
inline int32_t CepstrumEditCopyFromCursor(plat::Message message, plat::LParam lParam) {
  return CepstrumToolCopyFromCursor(message, lParam);
}
inline int32_t CepstrumEditLineDraw(plat::Message message, plat::LParam lParam) {
  return CepstrumToolLineDraw(message, lParam);
}
inline int32_t CepstrumEditSmoothFromCursor(plat::Message message, plat::LParam lParam) {
  return CepstrumToolSmoothFromCursor(message, lParam);
}

}  // namespace kv
