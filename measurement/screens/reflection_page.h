// The measurement container's "Calculator" page "TAB_REFLECTION": how much
// longer the path of the first floor (or nearest surface) reflection is than
// the direct path, with loudspeaker and microphone at the same height, and a
// sketch of the set-up. Its two texts outlive the page.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window.h"

namespace kv {

struct ReflectionTextSet {
  char distance[10] = "1.000";  // microphone to loudspeaker, m
  char height[10] = "1.200";    // above the reflecting surface, m
};
inline ReflectionTextSet ReflectionTexts;

// "Refl. Free Path = %f[m] / %f[ms]" (344 m/s), or "Reflection Path = ERROR"
// unless both distances are above 0.
std::string ReflectionResultText(double distance, double height);

// The sketch at the coordinates of the page's table, into `dc` over `client`.
void DrawReflectionSketch(plat::Dc& dc, const plat::Rect& client);

// The sketch's window while the page exists, else null.
plat::Hwnd ReflectionSketchWindow();

plat::LResult TAB_REFLECTION(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                             plat::LParam lParam);

}  // namespace kv
