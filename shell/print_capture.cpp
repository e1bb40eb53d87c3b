// Printing by screen capture: the layout dialog, the capture of what the
// window shows on the screen, the print set-up dialog and one page with the
// image stretched onto the rectangle the layout gives.
#include "shell/print_capture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "records/record_text.h"
#include "platform/app.h"
#include "platform/clipboard.h"
#include "platform/msgbox.h"
#include "shell/enter_scales.h"
#include "shell/frame.h"

namespace kv {

PrintoutSettingsRecord PrintoutSettings = kDefaultPrintoutSettings;
char PrinterModel[kPrinterTextSize] = "";
char PrinterType[kPrinterTextSize] = "";
char PrinterPort[kPrinterTextSize] = "";

namespace {

constexpr const char* kPrintDocumentName = "Kelvanora";
// Captures are RGB images of 24 bits per pixel whatever the display, so the
// colours offered are those of one plane of 24 bits.
constexpr int32_t kCapturePlanes = 1;
constexpr int32_t kCaptureBitsPerPixel = 24;
constexpr int32_t kLandscapeShift = 100;  // printer pixels added to X in "Landscape"

void ShowPrintWarning(plat::Hwnd owner, const char* text) {
  plat::MessageBox(owner, text, kFrameMessageTitle, plat::MbIcon::Warning, plat::MbButtons::Ok);
}

int32_t ClampToInt32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

void RepaintNow(plat::Hwnd window) {
  if (window == nullptr || !plat::IsWindow(window)) return;
  plat::InvalidateWindow(window, true);
  plat::UpdateWindow(window);
}

}  // namespace

void SetDefaultPrintoutSettings() {
  PrintoutSettings = kDefaultPrintoutSettings;
}

void SplitPrinterDescription(const char* description) {
  if (description == nullptr) return;
  char value[kPrinterTextSize] = {};
  std::snprintf(value, sizeof value, "%s", description);

  // Each part is taken when the comma that ends the part before it is found.
  const char* model = value;
  const char* firstComma = std::strchr(value, ',');
  if (firstComma == nullptr) return;
  CopyFieldText(PrinterModel, std::string_view(model, size_t(firstComma - model)));
  const char* type = firstComma + 1;
  while (*type == ' ') ++type;
  const char* secondComma = std::strchr(type, ',');
  if (secondComma == nullptr) return;
  CopyFieldText(PrinterType, std::string_view(type, size_t(secondComma - type)));
  const char* port = secondComma + 1;
  while (*port == ' ') ++port;
  CopyFieldText(PrinterPort, std::string_view(port));
}

void ReadPrinterTexts() {
  SplitPrinterDescription(plat::DefaultPrinterDescription().c_str());
}

std::string ScreenColoursText(int32_t planes, int32_t bitsPerPixel) {
  const uint32_t exponent = uint32_t(planes) * uint32_t(bitsPerPixel) % 32u;
  return std::to_string(uint32_t(1) << exponent);
}

std::string PrintOffsetTextFault(int32_t which, std::string_view text, int32_t* pixels) {
  const char* name = which == 0 ? "X Offset" : "Y Offset";
  const int32_t highest = which == 0 ? kPrintOffsetHighestX : kPrintOffsetHighestY;
  const std::string whole(text);
  double value = 0.0;
  std::string fault = ValueTextFault(name, whole.c_str(), 0.0, double(highest), "pixels", &value);
  // A pixel is whole, and a text longer than the field would be kept in part.
  if (fault.empty() && (value != std::floor(value) || whole.size() >= size_t(kPrintoutTextSize)))
    fault = std::string(name) + " " + whole + " Out Of Range (0-" + std::to_string(highest) +
            " pixels)";
  if (fault.empty() && pixels != nullptr) *pixels = int32_t(value);
  return fault;
}

int32_t PrintOffsetValue(int32_t which, const char (&field)[kPrintoutTextSize]) {
  int32_t pixels = 0;
  return PrintOffsetTextFault(which, FieldText(field), &pixels).empty() ? pixels : 0;
}

plat::Rect CapturedImagePlacement(int32_t horzRes, int32_t vertRes,
                                  const PrintoutSettingsRecord& settings) {
  int64_t x = PrintOffsetValue(0, settings.xOffset);
  const int64_t y = PrintOffsetValue(1, settings.yOffset);
  if (settings.orientation == kLandscape) x += kLandscapeShift;
  // Tenths of the page for every orientation but "Portrait", which uses
  // twentieths of its height.
  const int64_t heightDivisor = settings.orientation == kPortrait ? 20 : 10;
  const int64_t right = x + int64_t(horzRes) * (int64_t(settings.horizontalScale) + 1) / 10;
  const int64_t bottom =
      y + int64_t(vertRes) * (int64_t(settings.verticalScale) + 1) / heightDivisor;
  return plat::Rect{ClampToInt32(x), ClampToInt32(y), ClampToInt32(right), ClampToInt32(bottom)};
}

void DrawCapturedImage(plat::Dc& page, int32_t horzRes, int32_t vertRes, const plat::Image& image,
                       const PrintoutSettingsRecord& settings) {
  const plat::Rect to = CapturedImagePlacement(horzRes, vertRes, settings);
  // An empty rectangle (a scale box left without a row) leaves the page empty.
  if (image.IsNull() || to.Width() <= 0 || to.Height() <= 0) return;
  page.StretchBlt(to.left, to.top, to.Width(), to.Height(), image, 0, 0, image.Width(),
                  image.Height(), plat::Rop3::SrcCopy);
}

int32_t PrintCapturedPage(plat::Printer& printer, const plat::Image& image) {
  if (image.IsNull()) return kPrintPageNoImage;
  if (!printer.StartDoc(kPrintDocumentName)) return kPrintPageNotStarted;
  if (!printer.StartPage()) {
    printer.AbortDoc();
    return kPrintPageNotStarted;
  }
  DrawCapturedImage(printer.PageDc(), printer.PageWidth(), printer.PageHeight(), image,
                    PrintoutSettings);
  if (!printer.EndPage()) {
    printer.AbortDoc();
    return kPrintPageNotClosed;
  }
  // A document that cannot be finished never reaches the paper: reported
  // like a page that cannot be ended.
  if (!printer.EndDoc()) {
    printer.AbortDoc();
    return kPrintPageNotClosed;
  }
  return kPrintPageDone;
}

plat::Image CaptureWindowOnScreen(plat::Hwnd window) {
  if (window == nullptr || !plat::IsWindow(window)) return plat::Image();
  const plat::Rect client = plat::GetClientRect(window);
  const plat::Point topLeft = plat::ClientToScreen(window, plat::Point{client.left, client.top});
  const plat::Point bottomRight =
      plat::ClientToScreen(window, plat::Point{client.right, client.bottom});
  if (bottomRight.x <= topLeft.x || bottomRight.y <= topLeft.y) return plat::Image();

  const plat::ScreenMetrics m = plat::GetScreenMetrics();
  const int32_t left = std::max(topLeft.x, 0);
  const int32_t top = std::max(topLeft.y, 0);
  const int32_t right = std::min(bottomRight.x, m.screenWidth);
  const int32_t bottom = std::min(bottomRight.y, m.screenHeight);
  if (right <= left || bottom <= top) return plat::Image();

  // Back to client coordinates: the part of the client area on the screen.
  const plat::Rect area{left - topLeft.x, top - topLeft.y, right - topLeft.x, bottom - topLeft.y};
  return plat::CaptureScreenArea(window, area);
}

void PreparePrintoutDialog() {
  ReadPrinterTexts();
  CopyFieldText(PrintoutSettings.screenColours,
                ScreenColoursText(kCapturePlanes, kCaptureBitsPerPixel));
}

int32_t PrintWindowCapture(plat::Hwnd window, plat::Hwnd companion) {
  if (!plat::ApplicationStarted()) return 0;  // no screen to capture
  PreparePrintoutDialog();

  if (RunEnterScales(window) != kEnterScalesDone) return 1;

  // Nothing of the dialog may remain in the picture.
  RepaintNow(window);
  RepaintNow(companion);

  const plat::Image image = CaptureWindowOnScreen(window);
  if (image.IsNull()) {
    ShowPrintWarning(window, "Screen NOT captured");
    return 1;
  }

  std::unique_ptr<plat::Printer> printer = plat::PrintSetup(window);
  if (!printer) return 1;

  RepaintNow(window);
  RepaintNow(companion);

  const int32_t result = PrintCapturedPage(*printer, image);
  if (result == kPrintPageNotStarted) ShowPrintWarning(window, "Unable To Start Print Job");
  if (result == kPrintPageNotClosed) ShowPrintWarning(window, "Error Closing Print Job");
  return 0;
}

}  // namespace kv
