/*
 * Works out how much longer a reflected sound path is than the direct one between microphone and
 * speaker, and draws the geometry. Both distances are typed in edits: each notification runs
 * ReadText, which stores an accepted text in the global set and has ShowResult compute the line
 * again. Leaving an edit with a refused text shows a message and restores the last one kept. The
 * sketch is a separate window, made at InitDialog and forgotten at Destroy.
 */
#include "measurement/screens/reflection_page.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/screen_copy.h"
#include "shell/shared_gdi.h"
#include "store/preferences.h"

namespace kv {

namespace {

using plat::Hwnd;
using plat::LParam;
using plat::LResult;
using plat::WParam;
namespace Msg = plat::Msg;

enum : int32_t {
  kReflectionPageIdSketch = 10138,
  kIdDistance = 10200,
  kIdHeight = 10147,
  kIdResult = 102,
  kReflectionPageIdPrint = 1825,
};

// Null while the page is closed, which PaintSketch tests.
Hwnd g_reflectionSketch = nullptr;

// The two distances, 0.01 to 1,000 m: from a small driver measured close up to the farthest
// reflection a room or an open-air site gives. "" and the distance in `metres`, or the refusal.
std::string DistanceTextFault(int32_t id, const char* text, double* metres = nullptr) {
  const char* name =
      id == kIdDistance ? "Mike - Speaker Distance" : "Driver - Reflection Distance";
  double value = 0.0;
  std::string fault = ValueTextFault(name, text, 0.01, 1000.0, "m", &value);
  // A text longer than its field keeps is refused whole, never stored cut.
  if (fault.empty()) fault = TextLengthFault(name, text, sizeof ReflectionTextSet::distance - 1);
  // Written only when both checks pass, so a caller's value stays untouched after a refusal.
  if (fault.empty() && metres != nullptr) *metres = value;
  return fault;
}

// The texts each edit was last left with (or shown with), put back when it is left with a
// refused one.
std::string g_keptDistance, g_keptHeight;

// The result of the two edits' whole texts as they stand: "ERROR" while either is refused.
void ShowResult(Hwnd page) {
  // Reads the edits, not the stored fields. While a refused text stands in an edit, the field
  // still has the last accepted one, and a result from that would not match what is on screen.
  double distance = 0.0, height = 0.0;
  const bool taken =
      DistanceTextFault(kIdDistance, plat::GetDlgItemText(page, kIdDistance).c_str(), &distance)
          .empty() &&
      DistanceTextFault(kIdHeight, plat::GetDlgItemText(page, kIdHeight).c_str(), &height).empty();
  plat::SetDlgItemText(page, kIdResult,
                       taken ? ReflectionResultText(distance, height) : "Reflection Path = ERROR");
}

// Runs for every notification code. An accepted text is stored each time, but it becomes the kept
// one only when the edit is left, so half-typed numbers are never restored.
void ReadText(Hwnd page, int32_t id, char (&field)[10], uint32_t code) {
  plat::EnableWindow(plat::GetDlgItem(page, id), true);
  const std::string text = plat::GetDlgItemText(page, id);
  const std::string fault = DistanceTextFault(id, text.c_str());
  std::string& kept = id == kIdDistance ? g_keptDistance : g_keptHeight;
  if (fault.empty()) CopyFieldText(field, text);
  if (code == plat::Notification::KillFocus && fault.empty()) kept = text;
  if (code == plat::Notification::KillFocus && !fault.empty()) {
    plat::MessageBox(page, fault, "Kelvanora Message", plat::MbIcon::Warning);
    // Setting the text sends a change notification, which runs ReadText again for the same edit
    // and stores the kept text in the field. That is why the field is not written here.
    plat::SetDlgItemText(page, id, kept);
  }
  ShowResult(page);
}

void PaintSketch() {
  if (g_reflectionSketch == nullptr || !plat::IsWindow(g_reflectionSketch)) return;
  plat::Dc* dc = plat::GetDc(g_reflectionSketch);
  if (dc == nullptr) return;
  DrawReflectionSketch(*dc, plat::GetClientRect(g_reflectionSketch));
  plat::ReleaseDc(g_reflectionSketch, dc);
}

// The sketch is a window of its own over the static frame.
LResult SketchProcReflectionPage(Hwnd w, plat::Message m, WParam wp, LParam lp) {
  if (m == Msg::Paint) {
    // As in Win32, this pair marks the window as painted, so that Paint is not sent again without
    // end; PaintSketch then draws through its own device context.
    plat::BeginPaint(w);
    plat::EndPaint(w);
    PaintSketch();
    return 0;
  }
  if (m == Msg::RButtonDown) {
    CopyScreenToClipboard(FrameWindow);
    return 0;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

Hwnd CreateSketch(Hwnd page) {
  // Static, so that opening the page again does not register the class twice; a failed attempt is
  // repeated next time.
  static bool registered = false;
  if (!registered) {
    plat::WindowClass wc;
    wc.name = "KvReflectionSketch";
    wc.proc = SketchProcReflectionPage;
    registered = plat::RegisterClass(wc);
  }
  const plat::Rect r = plat::GetWindowRect(plat::GetDlgItem(page, kReflectionPageIdSketch));
  return plat::CreateWindow("KvReflectionSketch", "", plat::kStyleVisible, r.left, r.top,
                            r.right - r.left, r.bottom - r.top, page);
}

void Line(plat::Dc& dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
}

}  // namespace

plat::Hwnd ReflectionSketchWindow() {
  return g_reflectionSketch;
}

std::string ReflectionResultText(double distance, double height) {
  const double half = distance * 0.5;
  // Written as a negated test so that a value that is not a number also ends in the error text.
  if (!(half > 0 && height > 0)) return "Reflection Path = ERROR";
  // The reflection point lies midway, so the reflected path is twice the slanted side of a
  // triangle with half the distance and the height as its legs. For a distance of 6 and a height
  // of 4 that is 2 * 5 - 6 = 4 m, shown as about 11.63 ms.
  const float x = float(2.0 * std::sqrt(half * half + height * height) - distance);
  char text[96];
  std::snprintf(text, sizeof text, "Refl. Free Path = %f[m] / %f[ms]", double(x),
                double(x) * 2.906976744186047);
  return text;
}

// The drawing uses fixed pixel positions; `client` serves only for the background and for the
// caption's width test.
void DrawReflectionSketch(plat::Dc& dc, const plat::Rect& client) {
  const PenEntry& bg = PenColourTable[0];
  dc.FillRect(client, plat::SolidBrush(plat::Rgb(uint32_t(bg.red), uint32_t(bg.green),
                                                 uint32_t(bg.blue))));
  // The pen and brush found here are kept, because parts of the sketch are drawn with them again
  // further down.
  const plat::Pen pen0 = dc.SelectPen(plat::SolidPen(2, plat::Rgb(0, 0, 164)));
  const plat::Brush brush0 = dc.SelectBrush(plat::SolidBrush(plat::Rgb(255, 220, 0)));
  dc.RoundRect(20, 42, 50, 90, 2, 2);
  dc.SelectPen(plat::SolidPen(1, plat::Rgb(0, 0, 0)));
  dc.SelectBrush(plat::SolidBrush(plat::Rgb(0, 0, 196)));
  dc.RoundRect(35, 48, 42, 63, 2, 2);
  dc.SelectBrush(plat::SolidBrush(plat::Rgb(128, 128, 128)));
  const plat::Point cone1[] = {{41, 50}, {48, 44}, {48, 55}, {41, 55}};
  const plat::Point cone2[] = {{41, 55}, {48, 55}, {48, 65}, {41, 59}};
  dc.Polygon(cone1, 4);
  dc.Polygon(cone2, 4);
  // Keeps the captions from painting boxes of background colour over the drawing.
  dc.SetBkMode(plat::BkMode::Transparent);
  const plat::Font font0 = dc.SelectFont(SharedGdiObjects.FontHelv);
  dc.TextOut(23, 75, "Rear");
  dc.SelectFont(font0);
  dc.TextOut(75, 38, "Mike-Speaker");
  dc.TextOut(75, 53, "Distance");
  dc.SelectPen(plat::SolidPen(1, plat::Rgb(192, 0, 0)));
  Line(dc, 50, 55, 190, 55);
  Line(dc, 50, 55, 50, 255);
  dc.TextOut(5, 205, "Driver-Reflection");
  dc.TextOut(5, 220, "Distance");
  dc.SelectPen(pen0);
  Line(dc, 190, 45, 190, 65);
  dc.SelectPen(plat::SolidPen(2, plat::Rgb(0, 0, 164)));
  dc.SelectBrush(plat::SolidBrush(plat::Rgb(255, 220, 0)));
  dc.Ellipse(190, 45, 210, 65);
  // From here on the caller's own pen and brush are used, for the rays, the surface and the
  // arrowheads.
  dc.SelectPen(pen0);
  dc.SelectBrush(brush0);
  // The surface's caption stands right of the reflected ray; on a sketch narrower than the
  // caption needs there, it is written in the small font of "Rear".
  const plat::Font captionFont = dc.CurrentFont();
  // The caption starts at 145, so with a text 120 wide it needs a client at least 265 wide to stay
  // in the larger font.
  if (145 + dc.TextExtent("Nearest reflective").cx > client.right)
    dc.SelectFont(SharedGdiObjects.FontHelv);
  dc.TextOut(145, 210, "Nearest reflective");
  dc.TextOut(145, 225, "Surface");
  dc.SelectFont(captionFont);
  dc.MoveTo(50, 55);
  dc.LineTo(125, 255);
  dc.LineTo(190, 55);
  Line(dc, 5, 255, 255, 255);
  // Thirteen short slanted strokes, from x = 10 to 250, hatch the underside of the surface line at
  // y = 255.
  for (int32_t x = 10; x <= 250; x += 20) Line(dc, x, 255, x - 5, 265);
  // Two strokes each make an arrowhead: the first pair points up the reflected ray at (160, 148),
  // the second down the incoming ray at (89, 160).
  Line(dc, 160, 148, 160, 160);
  Line(dc, 159, 148, 152, 159);
  Line(dc, 89, 148, 89, 160);
  Line(dc, 81, 151, 89, 160);
  dc.SetBkMode(plat::BkMode::Opaque);
}

LResult TAB_REFLECTION(Hwnd page, plat::Message message, WParam wParam, LParam lParam) {
  (void)lParam;
  switch (message) {
    case Msg::InitDialog: {
      g_reflectionSketch = CreateSketch(page);
      // The texts are copied first because filling an edit sends a notification that writes to
      // ReflectionTexts while it is being read.
      const ReflectionTextSet copy = ReflectionTexts;
      plat::SetDlgItemText(page, kIdDistance, copy.distance);
      plat::SetDlgItemText(page, kIdHeight, copy.height);
      // Set after the edits are filled, so a refused text has something to go back to from the
      // start.
      g_keptDistance = copy.distance;
      g_keptHeight = copy.height;
      ShowResult(page);
      return 1;
    }
    case Msg::Paint: PaintSketch(); return 0;
    case Msg::Command:
      switch (int32_t(plat::LowWord(wParam))) {
        case kIdDistance:
          ReadText(page, kIdDistance, ReflectionTexts.distance, plat::HighWord(wParam));
          break;
        case kIdHeight:
          ReadText(page, kIdHeight, ReflectionTexts.height, plat::HighWord(wParam));
          break;
        case kReflectionPageIdPrint:
          if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, page);
          break;
        default: break;
      }
      return 0;
    case Msg::RButtonDown: CopyScreenToClipboard(FrameWindow); return 0;
    case Msg::Destroy:
      g_reflectionSketch = nullptr;
      return 0;
    default: return 0;
  }
}

}  // namespace kv
