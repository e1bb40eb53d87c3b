// The rectangular box calculator: the dialog, the front face taken from the baffle outline,
// and the drawing of the cabinet. The drawing runs on every paint from the stored inputs and
// raises nothing; the two-port warning and the enclosure depth belong to "Calculate" and
// " Example ", so that a repaint (the warning's own included) never raises it again.
#include "enclosure/screens/rectangular_box_calculator.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "baffle/front_panel_state.h"
#include "baffle/front_scene.h"
#include "crossover/schematic/calculator_sketches.h"
#include "data/driver_file.h"
#include "data/project_file.h"
#include "records/record_text.h"
#include "enclosure/screens/calculator_pictures.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/screens/tab_enclosure_design_page.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/dialog_enclosure_calculators.h"
#include "shell/frame.h"
#include "shell/pixel_coordinate.h"
#include "shell/print_capture.h"
#include "shell/screen_copy.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"

namespace kv {

namespace {

constexpr int32_t kFrontWidthText = 27959;  // cm
constexpr int32_t kFrontHeightText = 27970;
constexpr int32_t kBarMinimum = 100;
constexpr int32_t kBarMaximum = 2000;

constexpr const char* kMoreCorners =
    "Baffle Edge Has More Than Four Corners\nThe Rectangular Enclosure Will Enclose This Baffle";
constexpr const char* kTwoPortMissing =
    "Enter Two-Port Configuration Port Diameter from Vent/PR Dimensions Dialogue";

const plat::Colour kGreen = plat::Rgb(0, 128, 0);
const plat::Colour kGrey = plat::Rgb(128, 128, 128);

// The settings fields in the order of RectangularBoxSetting.
constexpr int32_t kSettingFields[] = {kBoxBraceX,       kBoxBraceY,       kBoxWall,
                                      kBoxDriverVolume, kBoxCutoutRadius, kBoxPort1X,
                                      kBoxPort1Y,       kBoxPort2X,       kBoxPort2Y};

plat::Hwnd Picture = nullptr;

// The settings' ranges, in the order of RectangularBoxSetting. The front face is at most
// 200 cm a side (its scroll bars' end, the largest inside face the layout draws).
const DriverTextRange kSettingRanges[9] = {
    // The braces are the 3-D front view's: BraceTextFault checks them.
    {"Brace X", 0, 0.0, kBraceLargestCm, "cm"},
    {"Brace Y", 0, 0.0, kBraceLargestCm, "cm"},
    // The layout takes no wall above 10 cm, so a thicker one would shrink only the face; it
    // lays out no cabinet without a wall, and one thinner than it draws ("%.2f" cm) is none.
    {"Wall Thickness", 0, 0.0, 10.0, "cm", 0.01},
    // No more than the largest net volume the layout takes.
    {"Driver+Extra Volume", 0, 0.0, 700.0, "lt"},
    // A cut-out at most as wide as the largest face.
    {"Driver Cut-out Radius", 0, 0.0, 100.0, "cm"},
    // Positions on the inside face; "*" (or 0) places no port.
    {"Port 1 X", 0, 0.0, 200.0, "cm"},
    {"Port 1 Y", 0, 0.0, 200.0, "cm"},
    {"Port 2 X", 0, 0.0, 200.0, "cm"},
    {"Port 2 Y", 0, 0.0, 200.0, "cm"},
};

bool IsPortSetting(int32_t k) {
  return k >= kBoxPort1XText;
}

// The check of a settings text: the whole text one number inside its range, a blank text 0;
// a port position may also be "*", no port. "" and the value stored when accepted.
std::string SettingTextFault(int32_t k, std::string_view text, double* value = nullptr) {
  const std::string_view whole = text.substr(0, text.find('\0'));
  const size_t first = whole.find_first_not_of(" \t");
  if (IsPortSetting(k) && first != std::string_view::npos && whole[first] == '*' &&
      whole.find_first_not_of(" \t", first + 1) == std::string_view::npos) {
    if (value != nullptr) *value = 0.0;
    return {};
  }
  if (k == kBoxBraceXText || k == kBoxBraceYText)
    return BraceTextFault(kSettingRanges[k].name, whole, value);
  return DriverTextFault(kSettingRanges[k], whole, value);
}

char* Setting(int32_t k) {
  return WorkingDesign.rectangular_box_texts[k];
}
// The stored setting for the layout; NaN for a text its range refuses (a driver file's).
double SettingValue(int32_t k) {
  double value = 0.0;
  return SettingTextFault(k, FieldText(Setting(k), 11), &value).empty() ? value : std::nan("");
}
// The first stored setting its range refuses, or "".
std::string StoredSettingsFault() {
  for (int32_t k = 0; k < 9; ++k)
    if (std::string fault = SettingTextFault(k, FieldText(Setting(k), 11)); !fault.empty())
      return fault;
  return {};
}

// Reads a settings edit whole into its text when the range accepts it; else the text stays.
std::string StoreSetting(plat::Hwnd dialog, int32_t k) {
  const std::string typed = plat::GetDlgItemText(dialog, kSettingFields[k]);
  std::string fault = SettingTextFault(k, typed);
  if (fault.empty()) CopyFieldText(Setting(k), 11, typed);
  return fault;
}

void ShowSetting(plat::Hwnd dialog, int32_t k) {
  const std::string text(FieldText(Setting(k), 11));
  KeptEditText(dialog, kSettingFields[k]) = text;
  plat::SetDlgItemText(dialog, kSettingFields[k], text);
}

// StoreSetting for an edit being left or a value about to be used: a refusal is said, and the
// last text accepted whole comes back into the edit and the settings.
bool StoreSettingOrRefuse(plat::Hwnd dialog, int32_t k) {
  const std::string fault = StoreSetting(dialog, k);
  if (fault.empty()) {
    KeptEditText(dialog, kSettingFields[k]) = std::string(FieldText(Setting(k), 11));
    return true;
  }
  plat::MessageBox(dialog, fault, kFrameMessageTitle, plat::MbIcon::Warning);
  CopyFieldText(Setting(k), 11, KeptEditText(dialog, kSettingFields[k]));
  ShowSetting(dialog, k);
  return false;
}

// The layout of the stored inputs; nothing drawn (and no depth) while a setting is refused.
RectangularBoxLayout LayOutStoredBox(const RectangularBoxInputs& in) {
  return StoredSettingsFault().empty() ? LayOutRectangularBox(in) : RectangularBoxLayout{};
}

constexpr std::pair<int32_t, int32_t> kRecordEdits[] = {
    {kBoxVolume, kFieldRearVb}, {kBoxWidth, kFrontWidthText}, {kBoxHeight, kFrontHeightText}};

// The twelve fields into their storage. With `refuse`, the first field that its range refuses
// is said and put back, and false returned; without, a refused one keeps its stored text.
bool StoreFields(plat::Hwnd dialog, bool refuse) {
  for (const auto& [id, offset] : kRecordEdits) {
    if (!refuse)
      StoreEdit(dialog, id, offset);
    else if (!StoreEditOrRefuse(dialog, id, offset))
      return false;
  }
  for (int32_t k = 0; k < 9; ++k) {
    if (!refuse)
      StoreSetting(dialog, k);
    else if (!StoreSettingOrRefuse(dialog, k))
      return false;
  }
  if (!refuse) return true;
  // A stored text that no edit has replaced (a driver file's) is refused as well.
  if (const std::string fault = StoredSettingsFault(); !fault.empty()) {
    plat::MessageBox(dialog, fault, kFrameMessageTitle, plat::MbIcon::Warning);
    return false;
  }
  return true;
}

void SetBar(plat::Hwnd dialog, int32_t bar, int32_t offset) {
  plat::ScrollBarSetPos(dialog, bar, int32_t(RecordValue(offset) * 10.0));
}

void ShowFields(plat::Hwnd dialog) {
  ShowText(dialog, kBoxVolume, kFieldRearVb);
  ShowText(dialog, kBoxWidth, kFrontWidthText);
  ShowText(dialog, kBoxHeight, kFrontHeightText);
  for (int32_t k = 0; k < 9; ++k) ShowSetting(dialog, k);
  SetBar(dialog, kBoxWidthBar, kFrontWidthText);
  SetBar(dialog, kBoxHeightBar, kFrontHeightText);
}

// The outer front face from the bounding box of the baffle outline, each side written "%.2f"
// where its range takes it; a side the range refuses (a sliver of an outline) is said and the
// face left as it was, and so is the face without an outline. True with more than four
// corners.
bool FaceFromBaffle(plat::Hwnd dialog) {
  const int32_t count = std::clamp(BaffleRecord->node_count, 0, 64);
  if (count > 0) {
    double max_x = BaffleRecord->nodes[0].x, max_y = BaffleRecord->nodes[0].y;
    double min_x = max_x, min_y = max_y;
    for (int32_t n = 1; n < count; ++n) {
      const BaffleNode& node = BaffleRecord->nodes[n];
      max_x = std::max(max_x, double(node.x));
      max_y = std::max(max_y, double(node.y));
      min_x = std::min(min_x, double(node.x));
      min_y = std::min(min_y, double(node.y));
    }
    const std::string width_before(FieldText(RecordText(kFrontWidthText), kDriverTextBytes));
    if (WriteDerivedOrRefuse(dialog, kFrontWidthText, "%.2f", max_x - min_x) &&
        !WriteDerivedOrRefuse(dialog, kFrontHeightText, "%.2f", max_y - min_y))
      CopyFieldText(RecordText(kFrontWidthText), kDriverTextBytes, width_before);
  }
  return BaffleRecord->node_count > 4;
}

// The depth the layout derived into the front panel's enclosure depth, where its range takes
// it; else the refusal is said and the depth left as it was.
void StoreDerivedDepth(double depth_cm) {
  float* depth = EnclosureDepthCm();
  if (depth == nullptr) return;
  const std::string fault = EnclosureDepthTextFault(DerivedValueText("%.9g", depth_cm).c_str());
  if (!fault.empty()) {
    plat::MessageBox(FrameWindow, fault, kFrameMessageTitle, plat::MbIcon::Warning);
    return;
  }
  *depth = float(depth_cm);
}

// "Calculate" and " Example ": the warning for a second port without its diameter, the
// enclosure depth, then the drawing.
void Calculate() {
  const RectangularBoxLayout box = LayOutStoredBox(ReadRectangularBoxInputs());
  if (box.two_port_missing)
    plat::MessageBox(FrameWindow, kTwoPortMissing, kFrameMessageTitle, plat::MbIcon::Warning,
                     plat::MbButtons::Ok);
  if (box.status == kBoxDrawn || box.status == kBoxDepthTooLarge) StoreDerivedDepth(box.depth);
  ComputeRectangularBox(Picture);
}

void Example(plat::Hwnd dialog) {
  for (const auto& [offset, text] : {std::pair<int32_t, const char*>{kFieldRearVb, "300.0"},
                                     {kFrontWidthText, "50.00"},
                                     {kFrontHeightText, "80.00"},
                                     {kFieldRearFb, "25.0"},
                                     {kFieldPortDiameter, "120.0"}})
    SetDriverText(*CurrentDriverRecord, offset, text);
  const char* settings[] = {"3.0", "3.0", "2.0", "6.0", "13.0", "14.0", "10.0", "*", "*"};
  for (int32_t k = 0; k < 9; ++k) CopyFieldText(Setting(k), 11, settings[k]);
  SetDriverInt(*CurrentDriverRecord, kFieldConfiguration, 1);
  const BafflePointBlock drivers[4] = {
      {25, 30, 0, 1}, {25, 60, 0, 1}, {70, 35, 0, 0}, {70, 70, 0, 0}};
  for (int32_t k = 0; k < 4; ++k) {
    BaffleRecord->points[k].x = drivers[k].x;
    BaffleRecord->points[k].y = drivers[k].y;
    BaffleRecord->points[k].placed = drivers[k].placed;
  }
  ShowFields(dialog);
  StoreFields(dialog, false);
  Calculate();
}

void OnScroll(plat::Hwnd dialog, plat::WParam wParam, plat::LParam lParam) {
  const int32_t bar = plat::GetDlgCtrlId(reinterpret_cast<plat::Hwnd>(lParam));
  if (bar != kBoxWidthBar && bar != kBoxHeightBar) return;
  const int32_t offset = bar == kBoxWidthBar ? kFrontWidthText : kFrontHeightText;
  const int32_t field = bar == kBoxWidthBar ? kBoxWidth : kBoxHeight;
  int32_t pos = plat::ScrollBarGetPos(dialog, bar);
  switch (plat::LowWord(wParam)) {
    case plat::kScrollLineUp:
      pos -= 1;
      break;
    case plat::kScrollLineDown:
      pos += 1;
      break;
    case plat::kScrollPageUp:
      pos -= 10;
      break;
    case plat::kScrollPageDown:
      pos += 10;
      break;
    case plat::kScrollThumbPosition:
    case plat::kScrollThumbTrack:
      pos = int32_t(plat::HighWord(wParam));
      break;
    case plat::kScrollTop:
      pos = kBarMinimum;
      break;
    case plat::kScrollBottom:
      pos = kBarMaximum;
      break;
    default:
      break;
  }
  pos = std::clamp(pos, kBarMinimum, kBarMaximum);
  FormatFieldText(RecordText(offset), kDriverTextBytes, "%.3f", pos * 0.1);
  ShowText(dialog, field, offset);
  plat::ScrollBarSetPos(dialog, bar, pos);
  ComputeRectangularBox(Picture);
}

void OnInitRectangularBoxCalculator(plat::Hwnd dialog) {
  ResetCalculatorAreaCopy();
  ShowText(dialog, kBoxVolume, kFieldRearVb);
  const bool corners = FaceFromBaffle(dialog);
  for (const int32_t bar : {kBoxWidthBar, kBoxHeightBar})
    plat::ScrollBarSetRange(dialog, bar, kBarMinimum, kBarMaximum);
  ShowFields(dialog);
  Picture = MakeSketchFrame(dialog, kBoxPicture, ComputeRectangularBox);
  plat::SetFocus(plat::GetDlgItem(dialog, kBoxVolume));
  if (corners)
    plat::MessageBox(dialog, kMoreCorners, kFrameMessageTitle, plat::MbIcon::Warning,
                     plat::MbButtons::Ok);
}

void OnCommandRectangularBoxCalculator(plat::Hwnd dialog, int32_t id, uint32_t code) {
  // Leaving a field with a text its range refuses says so and puts the last accepted text
  // back.
  if (code == plat::Notification::KillFocus) {
    for (const auto& [edit, offset] : kRecordEdits)
      if (edit == id) StoreEditOrRefuse(dialog, id, offset);
    for (int32_t k = 0; k < 9; ++k)
      if (kSettingFields[k] == id) StoreSettingOrRefuse(dialog, k);
    return;
  }
  switch (id) {
    case plat::kIdOk:
      if (StoreFields(dialog, true)) Calculate();
      return;
    case kBoxExample:
      Example(dialog);
      return;
    case plat::kIdCancel:
      StoreFields(dialog, false);
      plat::EndDialog(dialog, plat::kIdCancel);
      return;
    case kBoxPrint:
      if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, dialog);
      return;
    case kBoxWidth:
      StoreEdit(dialog, kBoxWidth, kFrontWidthText);
      SetBar(dialog, kBoxWidthBar, kFrontWidthText);
      return;
    case kBoxHeight:
      StoreEdit(dialog, kBoxHeight, kFrontHeightText);
      SetBar(dialog, kBoxHeightBar, kFrontHeightText);
      return;
    default:
      return;
  }
}

// ---- Drawing ------------------------------------------------------------------------------

void Put(plat::Dc& dc, int32_t x, int32_t y, const char* format, ...) {
  char text[200];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  dc.TextOut(x, y, text);
}

void Line(plat::Dc& dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
}

int32_t Px(double v) {
  return PixelCoordinate(v);
}

void Circle(plat::Dc& dc, double cx, double cy, double r) {
  dc.Ellipse(Px(cx - r), Px(cy - r), Px(cx + r), Px(cy + r));
}

void DrawDepthTooLarge(plat::Dc& dc, plat::Rect client, const RectangularBoxInputs& in,
                       const RectangularBoxLayout& b) {
  dc.FillRect({client.left + 1, 190, client.right - 1, client.bottom - 1},
              plat::SolidBrush(plat::Rgb(255, 255, 255)));
  dc.SelectFont(SharedGdiObjects.FontSystem);
  dc.TextOut(300, 470, "BOX DEPTH IS TOO LARGE");
  dc.TextOut(280, 490, "PLEASE INCREASE FRONT FACE SIZE");
  dc.TextOut(250, 510, "OR REDUCE BOX VOLUME AND PRESS CALCULATE");
  Put(dc, 300, 605, "Box Depth = %.2f cm", 2.0 * b.t + b.depth);
  Put(dc, 300, 620, "Brace_X = %.2f cm", in.bx);
  Put(dc, 300, 635, "Brace_Y = %.2f cm", in.by);
  Put(dc, 300, 650, "Vb = %.2f Lt", in.vb);
  Put(dc, 300, 665, "Dr_Volume = %.2f Lt", b.vd);
  Put(dc, 300, 680, "Port_V = %.2f Lt", b.vp);
  Put(dc, 300, 695, "Port_L = %.2f cm", b.lp / 10.0);
  Put(dc, 300, 710, "Braces_V = %.2f Lt", b.braces);
}

int32_t DriversDrawn(int32_t configuration) {
  return configuration == 3 ? 4 : (configuration == 1 || configuration == 2 ? 2 : 1);
}

void DrawLists(plat::Dc& dc, const RectangularBoxInputs& in, const RectangularBoxLayout& b) {
  const double t2 = 2.0 * b.t;
  const double hx = b.hi + t2, wx = b.wi + t2, dx = b.depth + t2;
  dc.TextOut(380, 560, "BOX EXTERNAL DIMENSIONS");
  Put(dc, 380, 575, "Box Height = %.2f cm", hx);
  Put(dc, 380, 590, "Box Width = %.2f cm", wx);
  Put(dc, 380, 605, "Box Depth = %.2f cm", dx);
  Put(dc, 380, 620, "Box Volume = %.2f lt", hx * wx * dx / 1000.0);
  dc.TextOut(620, 560, "BOX INTERNAL DIMENSIONS");
  Put(dc, 620, 575, "Box Height = %.2f cm", b.hi);
  Put(dc, 620, 590, "Box Width = %.2f cm", b.wi);
  Put(dc, 620, 605, "Box Depth = %.2f cm", b.depth);
  Put(dc, 620, 620, "Box Volume = %.2f lt", b.hi * b.wi * b.depth / 1000.0);
  dc.TextOut(380, 645, "PANEL COMPONENTS");
  Put(dc, 380, 660, "Front+Back Panel = %.2f cm X %.2f cm", b.wi, b.hi);
  Put(dc, 380, 675, "Left+Right Sides = %.2f cm X %.2f cm", b.hi, dx);
  Put(dc, 380, 690, "Top+Bottom = %.2f cm X %.2f cm", wx, dx);
  dc.TextOut(380, 715, "BRACES COMPONENTS");
  Put(dc, 380, 730, "4 Vertical Braces 1 = %.2f cm X %.2f cm X %.2f cm", in.bx, in.by,
      b.hi - 2.0 * in.by);
  Put(dc, 380, 745, "4 Horizontal Braces 2 = %.2f cm X %.2f cm X %.2f cm", in.bx, in.by,
      b.wi - 2.0 * in.bx);
  Put(dc, 380, 760, "4 Horizontal Braces 3 = %.2f cm X %.2f cm X %.2f cm", in.bx, in.by, b.depth);
  dc.TextOut(380, 785, "PARASITIC COMPONENTS");
  Put(dc, 380, 800, "Driver Volume = %.2f lt", b.vd);
  const double port_d_cm = b.port2 ? 0.0707 * b.d2 : in.d / 10.0;
  if (b.port1) {
    if (b.port2)
      Put(dc, 380, 815, "Port Volume = %.2f lt (L=%.2f cm, D=%.2f cm)", 2.0 * b.v2, b.l2 / 10.0,
          port_d_cm);
    else
      Put(dc, 380, 815, "Port Volume = %.2f lt (L=%.2f cm, D=%.2f cm)", b.vp, b.lp / 10.0,
          port_d_cm);
  }
  Put(dc, 380, 830, "Braces Volume = %.2f lt", b.braces);
  dc.TextOut(620, 645, "DRIVER CUTOUT LOCATION");
  for (int32_t k = 0; k < DriversDrawn(in.configuration); ++k) {
    const BafflePointBlock& p = BaffleRecord->points[k];
    Put(dc, 620, 660 + 15 * k, "D%d: X=%.2f cm Y = %.2f cm", k + 1, p.x - b.t, p.y - b.t);
  }
  if (!(b.vp > 0.0)) return;
  dc.TextOut(620, 785, "PORT CUTOUT LOCATION");
  Put(dc, 620, 800, "Port 1: X=%.2f cm Y = %.2f cm", in.p1x, in.p1y);
  Put(dc, 620, 815, "Port Tuning: Fb=%.2f Hz", in.fb);
  Put(dc, 620, 830, "Port Diameter: D=%.2f cm", port_d_cm);
  if (!b.port2) return;
  Put(dc, 620, 845, "Port 2: X=%.2f cm Y = %.2f cm", in.p2x, in.p2y);
  Put(dc, 620, 860, "Port Tuning: Fb=%.2f Hz", in.fb);
  Put(dc, 620, 875, "Port Diameter: D=%.2f cm", 0.0707 * b.d2);
}

// One port: the cut-out in the front view, the tube in the side view, its callouts.
void DrawPort(plat::Dc& dc, const RectangularBoxInputs& in, const RectangularBoxLayout& b,
              double px, double py, double length_mm) {
  const double cx = 30.0 + 3.0 * px;
  const double cy = 30.0 + 3.0 * (b.hi - py);
  const double r = 3.0 * b.rp;
  const plat::Pen old = dc.SelectPen(plat::SolidPen(1, plat::Rgb(0, 0, 164)));
  Circle(dc, cx, cy, r);
  dc.Rectangle(420, Px(cy - r), Px(421.0 + 0.3 * length_mm), Px(cy + r));
  const int32_t right = Px(30.0 + 3.0 * b.wi + 3.0 * b.t);
  Line(dc, Px(cx + r), Px(cy), right + 12, Px(cy));
  dc.SelectPen(old);
  Put(dc, right + 14, Px(cy) - 16, "Port Cutout");
  Put(dc, right + 14, Px(cy) - 4, "Dia=%.2f cm + tube", b.port2 ? 0.0707 * b.d2 : in.d / 10.0);
  Put(dc, right + 14, Px(cy) + 8, "thickness");
  DottedLine(dc, 30, Px(cy), Px(cx), Px(cy), kGrey);
  DottedLine(dc, Px(cx), Px(cy), Px(cx), Px(30.0 + 3.0 * b.hi), kGrey);
  dc.TextOut(Px((30.0 + cx) / 2.0), Px(cy) - 12, "X");
  dc.TextOut(Px(cx) + 3, Px((cy + 30.0 + 3.0 * b.hi) / 2.0), "Y");
  Put(dc, 580, 2, "Port L = %.2f cm", length_mm / 10.0);
  Line(dc, 600, 14, Px(421.0 + 0.3 * length_mm), Px(cy - r));
}

void DrawViews(plat::Dc& dc, const RectangularBoxInputs& in, const RectangularBoxLayout& b) {
  const double t3 = 3.0 * b.t;
  const double wi3 = 3.0 * b.wi, hi3 = 3.0 * b.hi, d3 = 3.0 * b.depth;
  const double bx3 = 3.0 * in.bx, by3 = 3.0 * in.by;
  // Front view: outline, inside face, the braces in its corners and the frame joining them.
  dc.Rectangle(Px(31 - t3), Px(31 - t3), Px(30 + wi3 + t3), Px(30 + hi3 + t3));
  dc.Rectangle(30, 30, Px(30 + wi3), Px(30 + hi3));
  for (const double x : {30.0, 30.0 + wi3 - bx3})
    for (const double y : {30.0, 30.0 + hi3 - by3})
      dc.Rectangle(Px(x), Px(y), Px(x + bx3), Px(y + by3));
  dc.Rectangle(Px(30 + bx3), Px(30 + by3), Px(30 + wi3 - bx3), Px(30 + hi3 - by3));
  const int32_t right = Px(30 + wi3 + t3);
  Line(dc, Px(30 + wi3 - bx3 / 2), Px(30 + hi3 / 2), right + 12, Px(30 + hi3 / 2));
  dc.TextOut(right + 14, Px(30 + hi3 / 2) - 6, "Brace 1");
  Line(dc, Px(30 + wi3 / 2), Px(30 + by3 / 2), right + 12, 64);
  dc.TextOut(right + 14, 58, "Brace 2");
  Line(dc, Px(30 + wi3 - bx3 / 2), Px(30 + by3 / 2), right + 12, 18);
  dc.TextOut(right + 14, 12, "Brace 3");
  // Side view with the inner faces of the front and back panels.
  dc.Rectangle(420, 30, Px(420 + d3 + 2 * t3), Px(30 + hi3));
  DottedLine(dc, Px(420 + t3), 30, Px(420 + t3), Px(30 + hi3), kGreen);
  DottedLine(dc, Px(420 + t3 + d3), 30, Px(420 + t3 + d3), Px(30 + hi3), kGreen);
  dc.TextOut(500, 2, "Front Panel");
  Line(dc, 505, 14, Px(420 + t3), 40);
  dc.TextOut(680, 2, "Back Panel");
  Line(dc, 685, 14, Px(420 + t3 + d3), 40);
  // Top view and the projection lines.
  dc.Rectangle(Px(31 - t3), 580, Px(30 + wi3 + t3), Px(581 + d3 + 2 * t3));
  for (const double x : {31 - t3, 30 + wi3 + t3})
    DottedLine(dc, Px(x), Px(30 + hi3 + t3), Px(x), 580, kGreen);
  for (const double y : {31 - t3, 30 + hi3 + t3})
    DottedLine(dc, Px(30 + wi3 + t3), Px(y), 420, Px(y), kGreen);
  // Ports.
  if (b.vp > 0.0) {
    DrawPort(dc, in, b, in.p1x, in.p1y, b.lp);
    if (b.port2) DrawPort(dc, in, b, in.p2x, in.p2y, b.l2);
  }
  // Driver cut-outs.
  const plat::Pen old = dc.SelectPen(plat::SolidPen(1, plat::Rgb(192, 0, 0)));
  for (int32_t k = 0; k < DriversDrawn(in.configuration); ++k) {
    const BafflePointBlock& p = BaffleRecord->points[k];
    Circle(dc, 30.0 + 3.0 * (p.x - b.t), 30.0 + 3.0 * (b.hi - (p.y - b.t)), 3.0 * in.cr);
    Put(dc, Px(34 + 3.0 * p.x), Px(30 + 3.0 * (b.hi - p.y)), "D%d", k + 1);
  }
  const BafflePointBlock& d1 = BaffleRecord->points[0];
  const double cx = 30.0 + 3.0 * (d1.x - b.t), cy = 30.0 + 3.0 * (b.hi - (d1.y - b.t));
  Line(dc, Px(cx + 3.0 * in.cr), Px(cy), right + 12, Px(cy) - 20);
  dc.SelectPen(old);
  dc.TextOut(right + 14, Px(cy) - 26, "Driver Cutout");
  Put(dc, right + 14, Px(cy) - 14, "Dia=%.2f cm", 2.0 * in.cr);
  DottedLine(dc, 30, Px(cy), Px(cx), Px(cy), kGrey);
  DottedLine(dc, Px(cx), Px(cy), Px(cx), Px(30 + hi3), kGrey);
  dc.TextOut(Px((30.0 + cx) / 2.0), Px(cy) - 12, "X");
  dc.TextOut(Px(cx) + 3, Px((cy + 30.0 + hi3) / 2.0), "Y");
  // Dimensions.
  Put(dc, Px(420 + (d3 + 2 * t3) / 2) - 20, Px(30 + hi3) + 6, "%.2f", b.depth + 2.0 * b.t);
  Put(dc, 390, Px(30 + hi3 / 2), "%.2f", b.hi);
  Put(dc, Px(30 + wi3 / 2) - 20, Px(30 + hi3 + t3) + 6, "%.2f", b.wi);
  Put(dc, Px(30 + wi3 + t3) + 6, Px(580 + (d3 + 2 * t3) / 2), "%.2f", b.depth + 2.0 * b.t);
  Put(dc, Px(30 + wi3 + t3) + 6, 562, "%.2f", b.wi + 2.0 * b.t);
}

}  // namespace

RectangularBoxInputs ReadRectangularBoxInputs() {
  RectangularBoxInputs in{};
  in.vb = RecordValue(kFieldRearVb);
  in.w = RecordValue(kFrontWidthText);
  in.h = RecordValue(kFrontHeightText);
  in.t = SettingValue(kBoxWallText);
  in.bx = SettingValue(kBoxBraceXText);
  in.by = SettingValue(kBoxBraceYText);
  in.vd = SettingValue(kBoxDriverVolumeText);
  in.cr = SettingValue(kBoxCutoutText);
  in.p1x = SettingValue(kBoxPort1XText);
  in.p1y = SettingValue(kBoxPort1YText);
  in.p2x = SettingValue(kBoxPort2XText);
  in.p2y = SettingValue(kBoxPort2YText);
  in.fb = RecordValue(kFieldRearFb);
  in.d = RecordValue(kFieldPortDiameter);
  in.d_two = RecordValue(kFieldDualPortDiameter);
  in.configuration = DriverInt(*CurrentDriverRecord, kFieldConfiguration);
  return in;
}

int32_t ComputeRectangularBox(plat::Hwnd picture) {
  if (picture == nullptr || !plat::IsWindow(picture)) return 0;
  const RectangularBoxInputs in = ReadRectangularBoxInputs();
  const RectangularBoxLayout b = LayOutStoredBox(in);
  plat::Dc* dc = plat::GetDc(picture);
  if (dc == nullptr) return 0;
  const plat::Rect client = plat::GetClientRect(picture);
  const plat::Pen oldPen = dc->SelectPen(SharedGdiObjects.PenBlack1);
  const plat::Brush oldBrush = dc->SelectBrush(plat::SolidBrush(plat::Rgb(255, 255, 255)));
  const plat::Font oldFont = dc->SelectFont(SharedGdiObjects.FontSystem);
  const plat::BkMode oldMode = dc->SetBkMode(plat::BkMode::Transparent);
  dc->Rectangle(client.left, client.top, client.right, client.bottom);
  dc->SelectBrush(plat::HollowBrush());
  int32_t result = 0;
  if (b.status == kBoxBaffleTooLarge) {
    dc->TextOut(250, 300, "BOX BAFFLE IS TOO LARGE");
    result = 1;
  } else if (b.status != kBoxNotDrawn) {
    dc->TextOut(40, 5, "FRONT VIEW");
    dc->TextOut(420, 5, "SIDE VIEW");
    dc->TextOut(40, 555, "TOP VIEW");
    if (b.status == kBoxDepthTooLarge) {
      DrawDepthTooLarge(*dc, client, in, b);
      result = 1;
    } else {
      dc->SelectFont(SharedGdiObjects.FontHelv);
      DrawLists(*dc, in, b);
      DrawViews(*dc, in, b);
    }
  }
  dc->SetBkMode(oldMode);
  dc->SelectFont(oldFont);
  dc->SelectBrush(oldBrush);
  dc->SelectPen(oldPen);
  plat::ReleaseDc(picture, dc);
  return result;
}

int32_t OpenRectangularBoxCalculator(plat::Hwnd owner) {
  plat::DialogBox(RectangularBoxCalculatorTemplate(), owner, RectangularBoxCalculator);
  // The design page shows the box volume, tuning, port diameter and configuration the
  // calculator left in the record.
  RefreshEnclosureDesignPage();
  return 0;
}

plat::LResult RectangularBoxCalculator(plat::Hwnd dialog, plat::Message message,
                                       plat::WParam wParam, plat::LParam lParam) {
  if (TrackCalculatorAreaCopy(dialog, message, lParam)) return 1;
  switch (message) {
    case plat::Msg::InitDialog:
      OnInitRectangularBoxCalculator(dialog);
      return 0;
    case plat::Msg::Paint:
      ComputeRectangularBox(Picture);
      return plat::DefWindowProc(dialog, message, wParam, lParam);
    case plat::Msg::HScroll:
      OnScroll(dialog, wParam, lParam);
      return 1;
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 1;
    case plat::Msg::Command:
      OnCommandRectangularBoxCalculator(dialog, int32_t(plat::LowWord(wParam)),
                                        plat::HighWord(wParam));
      return 1;
    case plat::Msg::Destroy:
      Picture = nullptr;
      return 0;
    default:
      return 0;
  }
}

}  // namespace kv
