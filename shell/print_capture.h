// Printing what a window shows: the print layout (`PrintoutSettings`), the
// detected printer texts, the capture of a window's client area as far as it
// lies on the screen, its placement on one page and the print itself
// (`PrintWindowCapture`). User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/draw.h"
#include "platform/print.h"
#include "platform/window.h"

namespace kv {

constexpr int32_t kPrintoutTextSize = 11;
constexpr int32_t kPrinterTextSize = 80;  // 79 characters and the NUL
constexpr int32_t kLandscape = 1;
constexpr int32_t kPortrait = 0;

// The print layout. Loading a driver or project file replaces it; it is not
// part of the preferences file.
struct PrintoutSettingsRecord {
  int32_t orientation;                      // 1 "Landscape", 0 "Portrait"
  char xOffset[kPrintoutTextSize];          // left edge, printer pixels, decimal
  char yOffset[kPrintoutTextSize];          // top edge, printer pixels, decimal
  int32_t horizontalScale;                  // row of the scale list, 0..12 (-1: none)
  int32_t verticalScale;                    // row of the scale list, 0..12 (-1: none)
  int32_t reportScale;                      // percent, size of the report plots
  char reportScaleText[kPrintoutTextSize];  // kept and stored; nothing reads it
  char screenColours[kPrintoutTextSize];    // recomputed before every dialog
};

// The values at start: orientation 0, offsets "200" and "200", scale rows 1
// ("40 %") and 2 ("50 %"), report scale 80 and "80 %", screen colours "65536".
inline constexpr PrintoutSettingsRecord kDefaultPrintoutSettings{kPortrait, "200", "200",  1,
                                                                 2,         80,    "80 %", "65536"};

extern PrintoutSettingsRecord PrintoutSettings;

// Puts the values at start back.
void SetDefaultPrintoutSettings();

// The detected printer: model, type (driver name) and port, refreshed at
// every print from the default printer's description.
extern char PrinterModel[kPrinterTextSize];
extern char PrinterType[kPrinterTextSize];
extern char PrinterPort[kPrinterTextSize];

// Splits a description "model,type, port": the model ends at the first
// comma, the type (after the blanks that follow it) at the second, and the
// port (after its leading blanks) is the rest. A part whose comma is missing
// leaves its text as it was: without a second comma the type and the port
// keep theirs, without any comma all three. At most 79 characters of the
// description are read.
void SplitPrinterDescription(const char* description);
// Reads the default printer's description into the three texts.
void ReadPrinterTexts();
// What every "Printout Control" dialog starts from: the printer texts read
// afresh and the screen colours text recomputed for the capture.
void PreparePrintoutDialog();

// The screen colours text: 2 to the power planes x bits per pixel, in 32-bit
// arithmetic with the exponent taken modulo 32 ("65536" for 16 bits,
// "16777216" for 24, "1" for 32).
std::string ScreenColoursText(int32_t planes, int32_t bitsPerPixel);

// The corner of the printed image, the "X Offset" and "Y Offset" of the
// dialog, in printer pixels: a whole number on the upright printable area of an
// A4 or Letter page (7 x 10 inches at plat::kPrintDotsPerInch), so that the
// image starts on the page.
constexpr int32_t kPrintOffsetHighestX = 7 * plat::kPrintDotsPerInch;
constexpr int32_t kPrintOffsetHighestY = 10 * plat::kPrintDotsPerInch;
// The check of an offset text (0 for X, 1 for Y), read whole: "" and the value
// in `pixels` when it is one whole number within the range that fits its field;
// else "X Offset <text> Out Of Range (0-4200 pixels)" and `pixels` untouched.
std::string PrintOffsetTextFault(int32_t which, std::string_view text, int32_t* pixels = nullptr);
// The offset a stored text gives: its value when the check takes it, else 0
// (the page's corner; the dialog stores no other text).
int32_t PrintOffsetValue(int32_t which, const char (&field)[kPrintoutTextSize]);

// Where the captured image goes on a page of horzRes x vertRes printer
// pixels: left = X, top = Y (the offset texts as PrintOffsetValue reads them,
// X + 100 with orientation 1), right = X + horzRes (h + 1) / 10, bottom = Y + vertRes
// (v + 1) / 10, or / 20 with orientation 0 ("Portrait"); integer divisions.
plat::Rect CapturedImagePlacement(int32_t horzRes, int32_t vertRes,
                                  const PrintoutSettingsRecord& settings);

// Stretches the whole image onto that rectangle of a page device context of
// horzRes x vertRes pixels.
void DrawCapturedImage(plat::Dc& page, int32_t horzRes, int32_t vertRes, const plat::Image& image,
                       const PrintoutSettingsRecord& settings);

// Results of PrintCapturedPage.
enum PrintPageResult : int32_t {
  kPrintPageDone = 0,
  kPrintPageNoImage = 1,     // the image cannot be used
  kPrintPageNotStarted = 2,  // the document or its page cannot be started
  kPrintPageNotClosed = 3,   // the page or the document cannot be ended
};

// Prints the image as one document "Kelvanora" of one page with the
// current PrintoutSettings. A failed document is discarded.
int32_t PrintCapturedPage(plat::Printer& printer, const plat::Image& image);

// What the screen shows over the window's client area as far as it lies on the
// screen, the dialogs it owns included (as the screen copy takes it); a null
// image when no part of it does.
plat::Image CaptureWindowOnScreen(plat::Hwnd window);

// Prints the client area of `window` (the frame or a screen) after the
// "Printout Control" dialog and the print set-up dialog; `companion` (the
// calling dialog, or null) is repainted with it. Returns 0 after a print
// attempt (and, silently, when there is no screen), 1 when a dialog was
// cancelled or the capture failed ("Screen NOT captured").
int32_t PrintWindowCapture(plat::Hwnd window, plat::Hwnd companion);

}  // namespace kv
