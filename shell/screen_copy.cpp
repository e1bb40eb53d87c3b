// Clipboard copies of the frame and of a dragged rectangle. A copy counts
// only when the clipboard really holds the picture afterwards.
#include "shell/screen_copy.h"

#include <cstdlib>

#include "platform/clipboard.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "store/global_store.h"

namespace kv {

int32_t SelectedAreaArmed = 0;

namespace {

ClipboardImageWriter g_writer = nullptr;

bool PutOnClipboard(const plat::Image& image) {
  if (image.IsNull()) return false;
  return g_writer != nullptr ? g_writer(image) : plat::CopyImageToClipboard(image);
}

}  // namespace

void SetClipboardWriterForTest(ClipboardImageWriter writer) {
  g_writer = writer;
}

int32_t CopyScreenToClipboard(plat::Hwnd window) {
  const plat::Rect area{0, 0, UsableWidth, UsableHeight};
  if (PutOnClipboard(plat::CaptureScreenArea(window, area)))
    plat::MessageBox(window, "Screen Copied", kFrameMessageTitle, plat::MbIcon::Information,
                     plat::MbButtons::Ok);
  else
    plat::Beep(plat::BeepKind::Default);
  return 0;
}

bool CopyClientAreaToClipboard(plat::Hwnd window, int32_t x0, int32_t y0, int32_t dx, int32_t dy) {
  const int32_t left = dx < 0 ? x0 + dx : x0;
  const int32_t top = dy < 0 ? y0 + dy : y0;
  const plat::Rect area{left, top, left + std::abs(dx), top + std::abs(dy)};
  if (PutOnClipboard(plat::CaptureClientArea(window, area))) return true;
  plat::Beep(plat::BeepKind::Default);
  return false;
}

void DrawSelectionRectangle(plat::Hwnd window, int32_t x, int32_t y, int32_t width,
                            int32_t height) {
  plat::Dc* dc = plat::GetDc(window);
  if (dc == nullptr) return;
  dc->PatBlt(x, y, width, height, plat::Rop3::DstInvert);
  plat::ReleaseDc(window, dc);
}

}  // namespace kv
