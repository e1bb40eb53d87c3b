// The measurement container's "Post Processing" page "TAB_MLS_Process": the
// five saved responses and the master buffer with their commands and
// thumbnails, the minimum-phase ("HB Transform ") group with its step
// response, and the port-level group with its vented-box sketch. Its texts
// and flags outlive the page.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"
#include "platform/window.h"

namespace kv {

struct ProcessPageTextSet {
  char mergeA[5] = "4";
  char mergeB[5] = "5";
  char mergeHz[10] = "500.0";
  char delayMs[10] = "0.00";
  char delayDest[5] = "5";
  char levelDb[10] = "0.00";
  char levelDest[5] = "5";
  char diffDest[5] = "5";
  char copyDest[5] = "5";
  char phase1[5] = "1";
  char phase2[5] = "2";
  int32_t plus[5] = {};
  int32_t minus[5] = {};
};
inline ProcessPageTextSet ProcessPageTexts;

inline constexpr const char* kNoHbtDataText = "No Data Available To Perform Hilber Transform";
inline constexpr const char* kRunHbtFirstText = "Please Run HBT First, Followed by Step Response";

plat::LResult TAB_MLS_Process(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                              plat::LParam lParam);

// Paints buffer n (1..5) into a thumbnail window: a frame over the client
// rectangle, then the level at 2 dB per pixel (90 dB 15 pixels below the
// top, limited to 0..45, rounded to the pixel), 750 points over 120 pixels
// from x = 2.
int32_t PaintProcessBufferThumbnail(int32_t n, plat::Hwnd window);
// The same drawing into `dc` over the rectangle `client`.
void DrawProcessBufferThumbnail(plat::Dc& dc, const plat::Rect& client, int32_t n);

// The window of thumbnail n (1..5) while the page exists, else null.
plat::Hwnd ProcessThumbnailWindow(int32_t n);

// "Required Port SPL Reduction [dB] = ": the message of a refused diameter,
// or the result "%.1f" of 20 log10(cone / port) (empty refusal).
struct PortReduction {
  const char* refusal;
  std::string text;
};
PortReduction PortSplReduction(double coneCm, double portCm);

}  // namespace kv
