// The BL(x) and Cas(x) estimation dialog and its plot. The curves are the members' motor laws
// (motor_nonlinearity.h) evaluated at the excursion of each pixel column.
#include "enclosure/screens/motor_nonlinearity_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "records/record_text.h"
#include "enclosure/screens/calculator_pictures.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/motor_nonlinearity.h"
#include "records/volterra_parameter_ranges.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/msgbox.h"
#include "resources/dialog_motor_tools.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/screen_copy.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

constexpr plat::Colour kLegendFill = plat::Rgb(255, 255, 64);
constexpr plat::Pen kBlPen = plat::SolidPen(2, plat::Rgb(0, 0, 164));
constexpr plat::Pen kCasPen = plat::SolidPen(2, plat::Rgb(164, 0, 0));
constexpr plat::Pen kXmaxPen = plat::SolidPen(1, plat::Rgb(192, 0, 0));

constexpr int32_t kVolterraTextBytes = 21;

// The lists: control, driver-record int, entries.
struct ChoiceList {
  int32_t id;
  int32_t offset;
  const char* entries[4];
};
constexpr ChoiceList kLists[] = {
    {kMotorBlSlope, kFieldBlSlope, {"Flat", "Medium", "Steep", "Future Use"}},
    {kMotorCasSlope, kFieldCasSlope, {"Flat", "Medium", "Steep", "Future Use"}},
    {kMotorCasType, kFieldCasType, {"Progressive", "Linear", "Regressive", "Default"}},
};

struct Switch {
  int32_t id;
  int32_t offset;
};
constexpr Switch kIncludes[] = {{kMotorIncludeBl, kFieldIncludeBl},
                                {kMotorIncludeCas, kFieldIncludeCas},
                                {kMotorIncludePortZ, kFieldIncludePortZ},
                                {kMotorIncludeTemperature, kFieldIncludeTemperature}};
constexpr int32_t kModelButtons[3] = {kMotorUseMechanical, kMotorUseVolterra, kMotorUseDiffEq};

// The Volterra fields and their slots of the preferences' Volterra texts.
enum VolterraSlot : int32_t { kSlotBl = 0, kSlotB1, kSlotB2, kSlotVas, kSlotK1, kSlotK2 };
constexpr int32_t kSlotVb = 13;
constexpr int32_t kSlotDia = 14;
constexpr Switch kVolterraFields[] = {{kMotorVolterraBl, kSlotBl}, {kMotorVolterraB1, kSlotB1},
                                      {kMotorVolterraB2, kSlotB2}, {kMotorVolterraVas, kSlotVas},
                                      {kMotorVolterraK1, kSlotK1}, {kMotorVolterraK2, kSlotK2},
                                      {kMotorVolterraVb, kSlotVb}, {kMotorVolterraDia, kSlotDia}};

// The differential equation fields and their words of the preferences' BlCasModel.
constexpr Switch kDiffEqFields[] = {{kMotorA1, 3},  {kMotorA2, 5},  {kMotorA4, 9},  {kMotorAS, 11},
                                    {kMotorB1, 14}, {kMotorB2, 16}, {kMotorB4, 20}, {kMotorBS, 22}};
constexpr int32_t kFieldCount = 8;

struct FieldRange {
  const char* name;
  double low;
  double high;
  const char* unit;
};
// The exponents of a factor that changes e^10-fold within the first millimetre are past any
// motor or suspension; the shifts stay on the plot's +-30 mm.
constexpr FieldRange kDiffEqRanges[kFieldCount] = {
    {"A1", -10.0, 10.0, "1/mm"},   {"A2", -10.0, 10.0, "1/mm^2"}, {"A4", -10.0, 10.0, "1/mm^4"},
    {"AS", -30.0, 30.0, "mm"},     {"B1", -10.0, 10.0, "1/mm"},   {"B2", -10.0, 10.0, "1/mm^2"},
    {"B4", -10.0, 10.0, "1/mm^4"}, {"BS", -30.0, 30.0, "mm"}};

// The refusal of a Volterra text (whole, in its range, a blank one "not given") or of a
// differential equation text (whole, in its range), or "".
std::string VolterraTextFault(int32_t i, const std::string& text, double* value = nullptr) {
  if (text.find_first_not_of(" \t") == std::string::npos) {
    if (value != nullptr) *value = 0.0;
    return {};
  }
  const VolterraParameterRange& r = kVolterraParameterRanges[kVolterraFields[i].offset];
  std::string fault = VolterraRangeTextFault(r, text.c_str(), value);
  if (fault.empty() && text.size() >= size_t(kVolterraTextBytes))
    fault = std::string(r.name) + " " + text + " Too Long (At Most " +
            std::to_string(kVolterraTextBytes - 1) + " Characters)";
  return fault;
}
std::string DiffEqTextFault(int32_t i, const std::string& text, double* value = nullptr) {
  const FieldRange& r = kDiffEqRanges[i];
  return ValueTextFault(r.name, text.c_str(), r.low, r.high, r.unit, value);
}

// What each Volterra and differential equation field showed last: a notification whose text
// is unchanged (the field filled, focused or left) stores nothing, so a value the field cannot
// show in full keeps its stored bits.
std::string ShownVolterra[kFieldCount];
std::string ShownDiffEq[kFieldCount];
// What each field held when shown or last left with an accepted text, and the float it stood
// for: what a refusal puts back (the keys of a refused "7 7" passed through "7").
std::string KeptVolterra[kFieldCount];
std::string KeptDiffEq[kFieldCount];
float KeptDiffEqValue[kFieldCount];

plat::Hwnd PlotFrame = nullptr;

DriverRecord& Record() {
  return *CurrentDriverRecord;
}

char* VolterraText(int32_t slot) {
  return PreferencesRecordPtr->volterraTexts[slot];
}
// The value of a Volterra text; NaN for one its range refuses (as read from the preferences).
double VolterraValue(int32_t slot) {
  for (int32_t i = 0; i < kFieldCount; ++i) {
    if (kVolterraFields[i].offset != slot) continue;
    double value = 0.0;
    if (!VolterraTextFault(i, std::string(FieldText(VolterraText(slot), kVolterraTextBytes)),
                           &value)
             .empty())
      return std::numeric_limits<double>::quiet_NaN();
    return value;
  }
  return std::numeric_limits<double>::quiet_NaN();  // no field of the dialog
}
float ModelFloat(int32_t word) {
  float v;
  std::memcpy(&v, &PreferencesRecordPtr->blCasModelWords[word], sizeof v);
  return v;
}
void SetModelFloat(int32_t word, float v) {
  std::memcpy(&PreferencesRecordPtr->blCasModelWords[word], &v, sizeof v);
}

void Warn(const char* text) {
  plat::MessageBox(FrameWindow, text, kFrameMessageTitle, plat::MbIcon::Warning,
                   plat::MbButtons::Ok);
}

// The row of a relative value (1.0 is 100 %), truncated; values far off the picture are kept
// inside the integer range.
int32_t Row(double relative) {
  return int32_t(411.0 - 400.0 * std::clamp(relative, -1.0e6, 1.0e6));
}

void Curve(plat::Dc& dc, const plat::Pen& pen, const std::vector<plat::Point>& points) {
  const plat::Pen old = dc.SelectPen(pen);
  dc.Polyline(points.data(), int32_t(points.size()));
  dc.SelectPen(old);
}

// A curve over i = -300..299 (x = 0.1 i mm) with negative values drawn at 0.
template <typename Law>
void FullCurve(plat::Dc& dc, const plat::Pen& pen, Law law) {
  std::vector<plat::Point> points;
  for (int32_t i = -300; i < 300; ++i)
    points.push_back({300 + i, Row(std::max(0.0, law(0.1 * i)))});
  Curve(dc, pen, points);
}

// The mechanical model's curve from 0 to 29.9 mm and its mirror, not clamped.
template <typename Law>
void MirroredCurve(plat::Dc& dc, const plat::Pen& pen, Law law) {
  std::vector<plat::Point> right, left;
  for (int32_t i = 0; i < 300; ++i) {
    const int32_t row = Row(law(0.1 * i));
    right.push_back({300 + i, row});
    left.push_back({300 - i, row});
  }
  Curve(dc, pen, right);
  Curve(dc, pen, left);
}

// Stores b1', b2', k1', k2' from the Volterra texts; false (nothing stored) with its message
// when BL, Vas or Vb is not above 0.
bool StoreVolterraCoefficients() {
  // A text the preferences file held that its range refuses is said; nothing is stored.
  for (int32_t i = 0; i < kFieldCount; ++i) {
    const std::string fault = VolterraTextFault(
        i, std::string(FieldText(VolterraText(kVolterraFields[i].offset), kVolterraTextBytes)));
    if (fault.empty()) continue;
    Warn(fault.c_str());
    return false;
  }
  const double bl = VolterraValue(kSlotBl);
  if (!(bl > 0.0)) {
    Warn("BL Factor Missing or Negative");
    return false;
  }
  const double r = VolterraValue(kSlotDia) * 0.005;
  const double sd = 3.141592653589793 * r * r;
  const double vas = VolterraValue(kSlotVas) * 0.001;
  const double vb = VolterraValue(kSlotVb) * 0.001;
  // No diameter, no area: the stiffness of the enclosed air would be 0 and the relative k1, k2
  // infinite.
  if (!(vas > 0.0) || !(vb > 0.0) || !(sd > 0.0)) {
    Warn("Unable To Calculate Stiffness Ks(x) and Compliance Cas(x)");
    return false;
  }
  const double g = sd * sd * 139961.4048;
  const double kt = g / vas + g / vb;
  float* c = PreferencesRecordPtr->volterraFitted;
  c[0] = float(VolterraValue(kSlotB1) / (bl * 1000.0));
  c[1] = float(VolterraValue(kSlotB2) / (bl * 1000000.0));
  c[2] = float(VolterraValue(kSlotK1) / (kt * 1000.0));
  c[3] = float(VolterraValue(kSlotK2) / (kt * 1000000.0));
  return true;
}

void InfoBox(plat::Dc& dc, double gap, double coil, double& xmax) {
  dc.SelectBrush(plat::SolidBrush(kLegendFill));
  dc.RoundRect(3, 3, 140, 95, 10, 10);
  if (coil > gap) {
    xmax = (coil - gap) * 0.5;
    dc.TextOut(10, 2, "VC Overhung");
  } else {
    xmax = coil * 0.15 + (gap - coil) * 0.5;
    dc.TextOut(10, 2, "VC Underhung");
  }
  dc.TextOut(10, 17, FormatValue("Xmax = %.1f", xmax).c_str());
  dc.TextOut(10, 32, FormatValue("Coil = %.1fmm", coil).c_str());
  dc.TextOut(10, 47, FormatValue("Gap = %.1fmm", gap).c_str());
  const std::string spider(FieldText(DriverField(Record(), kFieldXmax), kDriverTextBytes));
  dc.TextOut(10, 62, ("Spider = " + spider + "mm").c_str());
  if (xmax > 0.0) dc.TextOut(10, 77, FormatValue("Gap/Xmax = %.1f", gap / xmax).c_str());
}

void PlotModel(plat::Dc& dc) {
  const float gap = float(DriverTextValue(Record(), kFieldGapHeight));
  const float coil = float(DriverTextValue(Record(), kFieldCoilHeight));
  MotorNonlinearityCoefficients[0] = gap;
  MotorNonlinearityCoefficients[1] = coil;
  double xmax = 0.0;
  InfoBox(dc, gap, coil, xmax);
  const int32_t model = DriverInt(Record(), kFieldMotorModel);
  if (model == 0) {
    ComputeMotorNonlinearity();
    const float* m = MotorNonlinearityCoefficients;
    if (m[4] > 0 && m[5] > 0 && m[2] > 0 && m[3] > 0)
      MirroredCurve(dc, kBlPen, [m](double x) {
        return (std::pow(x, m[2]) * m[4] + 1.0) / (std::pow(x, m[3]) * m[5] + 1.0);
      });
    if (m[8] > 0 && m[9] > 0 && m[6] > 0 && m[7] > 0)
      MirroredCurve(dc, kCasPen, [m](double x) {
        return (1.0 - std::pow(x, m[6]) * m[8]) / (std::pow(x, m[7]) * m[9] + 1.0);
      });
  } else if (model == 1) {
    if (!StoreVolterraCoefficients()) return;
    const VolterraTerms v = VolterraMotorCoefficients();
    FullCurve(dc, kBlPen, [v](double x) { return 1.0 + v.b1 * x + v.b2 * x * x; });
    FullCurve(dc, kCasPen, [v](double x) { return 1.0 - v.k1 * x - v.k2 * x * x; });
  } else if (model == 2) {
    const BlCasModelTerms t = BlCasModel();
    FullCurve(dc, kBlPen, [&](double x) { return double(BlCasLawFactor(float(x - t.as), t.a1, t.a2, t.a4)); });
    FullCurve(dc, kCasPen, [&](double x) { return double(BlCasLawFactor(float(x - t.bs), t.b1, t.b2, t.b4)); });
  }
  if (xmax < 30.0) {
    const plat::Pen old = dc.SelectPen(kXmaxPen);
    for (const double x : {300.0 - 10.0 * xmax, 300.0 + 10.0 * xmax}) {
      dc.MoveTo(int32_t(x), 411);
      dc.LineTo(int32_t(x), 10);
    }
    dc.SelectPen(old);
  }
}

void DrawAxes(plat::Dc& dc, plat::Rect client) {
  dc.SelectPen(SharedGdiObjects.PenBlack1);
  dc.SelectBrush(plat::SolidBrush(plat::Rgb(255, 255, 255)));
  dc.Rectangle(client.left, client.top, client.right, client.bottom);
  dc.MoveTo(0, 410);
  dc.LineTo(600, 410);
  dc.MoveTo(300, 410);
  dc.LineTo(300, 10);
  for (int32_t y = 10; y <= 410; y += 20) DottedLine(dc, 0, y, 598, y, kPlotGridGreen);
  for (int32_t x = 15; x <= 585; x += 15) DottedLine(dc, x, 10, x, 408, kPlotGridGreen);
  dc.SelectFont(SharedGdiObjects.FontHelv);
  dc.SetBkMode(plat::BkMode::Transparent);
  dc.SetTextColour(plat::Rgb(0, 0, 0));
  char text[8];
  for (int32_t i = 0; i <= 20; ++i) {
    std::snprintf(text, sizeof text, "%3d", 5 * i);
    dc.TextOut(281, 411 - 20 * i, text);
  }
  for (int32_t i = 0; i < 9; ++i) {
    std::snprintf(text, sizeof text, "%3d", -27 + 3 * i);
    dc.TextOut(21 + 30 * i, 411, text);
    std::snprintf(text, sizeof text, "%+3d", 3 + 3 * i);
    dc.TextOut(321 + 30 * i, 411, text);
  }
  dc.SelectFont(plat::SystemFont());
  dc.SelectBrush(plat::SolidBrush(kLegendFill));
  dc.RoundRect(495, 3, 595, 36, 10, 10);
  dc.TextOut(254, 420, "<---- x[mm] ---->");
  dc.TextOut(500, 2, "BL(x) [%]");
  dc.TextOut(500, 17, "Cas(x) [%]");
  for (const auto& [pen, y] : {std::pair{kBlPen, 10}, {kCasPen, 25}}) {
    dc.SelectPen(pen);
    dc.MoveTo(570, y);
    dc.LineTo(590, y);
  }
}

// Runs `draw` on the plot window's context with its state restored afterwards.
template <typename Draw>
void OnPlot(plat::Hwnd plot, Draw draw) {
  if (plot == nullptr || !plat::IsWindow(plot)) return;
  plat::Dc* dc = plat::GetDc(plot);
  if (dc == nullptr) return;
  const plat::Pen oldPen = dc->CurrentPen();
  const plat::Brush oldBrush = dc->CurrentBrush();
  const plat::Font oldFont = dc->CurrentFont();
  draw(*dc, plat::GetClientRect(plot));
  dc->SetBkMode(plat::BkMode::Opaque);
  dc->SelectFont(oldFont);
  dc->SelectBrush(oldBrush);
  dc->SelectPen(oldPen);
  plat::ReleaseDc(plot, dc);
}

int32_t PaintPlot(plat::Hwnd plot) {
  DrawNonLinearityAxes(plot);
  return PlotMotorNonLinearity(plot);
}

// The plot window over the static 1902: it paints the axes and the model's curves, and passes
// the mouse to the dialog in the dialog's coordinates, so that a right click or an area copy
// works on the plot as on the rest of the dialog.
constexpr const char* kPlotClass = "NonLinearityPlot";

plat::LResult PlotProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                       plat::LParam lParam) {
  if (message == plat::Msg::Paint) {
    plat::BeginPaint(window);
    plat::EndPaint(window);
    PaintPlot(window);
    return 0;
  }
  if (message == plat::Msg::RButtonDown || message == plat::Msg::LButtonDown ||
      message == plat::Msg::MouseMove || message == plat::Msg::LButtonUp) {
    const plat::Rect r = plat::GetWindowRect(window);
    return plat::SendMessage(
        plat::GetParent(window), message, wParam,
        plat::MakeLParam(plat::LowSigned(lParam) + r.left, plat::HighSigned(lParam) + r.top));
  }
  return plat::DefWindowProc(window, message, wParam, lParam);
}

plat::Hwnd MakePlotWindow(plat::Hwnd dialog) {
  const plat::Hwnd place = plat::GetDlgItem(dialog, kMotorPlotArea);
  if (place == nullptr) return nullptr;
  if (!plat::IsClassRegistered(kPlotClass)) {
    plat::WindowClass c;
    c.name = kPlotClass;
    c.proc = PlotProc;
    c.background = plat::Rgb(255, 255, 255);
    plat::RegisterClass(c);
  }
  const plat::Rect r = plat::GetWindowRect(place);
  return plat::CreateWindow(kPlotClass, "", plat::kStyleVisible, r.left, r.top, r.Width(),
                            r.Height(), dialog);
}

void ShowField(plat::Hwnd dialog, int32_t id, std::string& shown, std::string text) {
  shown = text;
  plat::SetDlgItemText(dialog, id, text);
}

void OnInit(plat::Hwnd dialog) {
  ResetCalculatorAreaCopy();
  for (const ChoiceList& l : kLists) {
    for (const char* entry : l.entries) plat::ListAddString(dialog, l.id, entry);
    plat::ListSetCurSel(dialog, l.id, DriverInt(Record(), l.offset));
  }
  if (PreferencesRecordPtr != nullptr) {
    for (int32_t i = 0; i < kFieldCount; ++i) {
      const Switch& f = kVolterraFields[i];
      ShowField(dialog, f.id, ShownVolterra[i],
                std::string(FieldText(VolterraText(f.offset), kVolterraTextBytes)));
      KeptVolterra[i] = ShownVolterra[i];
    }
    for (int32_t i = 0; i < kFieldCount; ++i) {
      ShowField(dialog, kDiffEqFields[i].id, ShownDiffEq[i],
                FormatValue("%.8f", ModelFloat(kDiffEqFields[i].offset)));
      KeptDiffEq[i] = ShownDiffEq[i];
      KeptDiffEqValue[i] = ModelFloat(kDiffEqFields[i].offset);
    }
  }
  for (const Switch& s : kIncludes)
    plat::CheckDlgButton(dialog, s.id, DriverInt(Record(), s.offset) == 1);
  const int32_t model = DriverInt(Record(), kFieldMotorModel);
  for (int32_t i = 0; i < 3; ++i) plat::CheckDlgButton(dialog, kModelButtons[i], model == i);
  PlotFrame = MakePlotWindow(dialog);
}

// A Volterra or differential equation field's notification. A keystroke stores the field's
// whole text when its range takes it; leaving the field with a text its range refuses says so
// and puts back the text it held when shown or last left, into the preferences too. A
// notification whose text is unchanged stores nothing.
void StoreVolterraField(plat::Hwnd dialog, int32_t i, uint32_t code) {
  const int32_t id = kVolterraFields[i].id;
  char* stored = VolterraText(kVolterraFields[i].offset);
  const std::string typed = plat::GetDlgItemText(dialog, id);
  const std::string fault = VolterraTextFault(i, typed);
  if (fault.empty()) {
    if (typed != ShownVolterra[i]) CopyFieldText(stored, kVolterraTextBytes, typed);
    ShownVolterra[i] = typed;
    if (code == plat::Notification::KillFocus) KeptVolterra[i] = typed;
    return;
  }
  if (code != plat::Notification::KillFocus) return;
  plat::MessageBox(dialog, fault, kFrameMessageTitle, plat::MbIcon::Warning);
  CopyFieldText(stored, kVolterraTextBytes, KeptVolterra[i]);
  ShowField(dialog, id, ShownVolterra[i], KeptVolterra[i]);
}

void StoreDiffEqField(plat::Hwnd dialog, int32_t i, uint32_t code) {
  const int32_t id = kDiffEqFields[i].id;
  const std::string typed = plat::GetDlgItemText(dialog, id);
  double value = 0.0;
  const std::string fault = DiffEqTextFault(i, typed, &value);
  if (fault.empty()) {
    if (typed != ShownDiffEq[i]) SetModelFloat(kDiffEqFields[i].offset, float(value));
    ShownDiffEq[i] = typed;
    if (code == plat::Notification::KillFocus) {
      KeptDiffEq[i] = typed;
      KeptDiffEqValue[i] = ModelFloat(kDiffEqFields[i].offset);
    }
    return;
  }
  if (code != plat::Notification::KillFocus) return;
  plat::MessageBox(dialog, fault, kFrameMessageTitle, plat::MbIcon::Warning);
  SetModelFloat(kDiffEqFields[i].offset, KeptDiffEqValue[i]);
  ShowField(dialog, id, ShownDiffEq[i], KeptDiffEq[i]);
}

bool OnField(plat::Hwnd dialog, int32_t id, uint32_t code) {
  if (PreferencesRecordPtr == nullptr) return false;
  for (int32_t i = 0; i < kFieldCount; ++i) {
    if (kVolterraFields[i].id == id) {
      StoreVolterraField(dialog, i, code);
      return true;
    }
    if (kDiffEqFields[i].id == id) {
      StoreDiffEqField(dialog, i, code);
      return true;
    }
  }
  return false;
}

// Before "Plot" or "Done": a field still holding a text its range refuses is treated as left
// (said, the kept text put back); false then.
bool FieldsAccepted(plat::Hwnd dialog) {
  if (PreferencesRecordPtr == nullptr) return true;
  for (int32_t i = 0; i < kFieldCount; ++i) {
    if (VolterraTextFault(i, plat::GetDlgItemText(dialog, kVolterraFields[i].id)).empty())
      continue;
    StoreVolterraField(dialog, i, plat::Notification::KillFocus);
    return false;
  }
  for (int32_t i = 0; i < kFieldCount; ++i) {
    if (DiffEqTextFault(i, plat::GetDlgItemText(dialog, kDiffEqFields[i].id)).empty()) continue;
    StoreDiffEqField(dialog, i, plat::Notification::KillFocus);
    return false;
  }
  return true;
}

void MotorCommand(plat::Hwnd dialog, int32_t id, uint32_t code) {
  for (const ChoiceList& l : kLists)
    if (l.id == id) {
      SetDriverInt(Record(), l.offset, plat::ListGetCaretIndex(dialog, id));
      return;
    }
  for (const Switch& s : kIncludes)
    if (s.id == id) {
      const bool ticked = plat::IsDlgButtonChecked(dialog, id);
      plat::CheckDlgButton(dialog, id, !ticked);
      SetDriverInt(Record(), s.offset, ticked ? 0 : 1);
      return;
    }
  for (int32_t i = 0; i < 3; ++i)
    if (kModelButtons[i] == id) {
      SetDriverInt(Record(), kFieldMotorModel, i);
      for (int32_t k = 0; k < 3; ++k) plat::CheckDlgButton(dialog, kModelButtons[k], k == i);
      return;
    }
  if (OnField(dialog, id, code)) return;
  switch (id) {
    case kMotorPlot:
      if (FieldsAccepted(dialog)) PlotMotorNonLinearity(PlotFrame);
      return;
    case kMotorClear:
      DrawNonLinearityAxes(PlotFrame);
      return;
    case kMotorDone:
      if (FieldsAccepted(dialog)) plat::EndDialog(dialog, kMotorDone);
      return;
    case kMotorPrint:
      if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, dialog);
      return;
    default:
      return;
  }
}

}  // namespace

int32_t DrawNonLinearityAxes(plat::Hwnd plot) {
  OnPlot(plot, DrawAxes);
  return 0;
}

int32_t PlotMotorNonLinearity(plat::Hwnd plot) {
  if (CurrentDriverRecord == nullptr || PreferencesRecordPtr == nullptr) return 0;
  OnPlot(plot, [](plat::Dc& dc, plat::Rect) {
    dc.SelectPen(SharedGdiObjects.PenBlack1);
    dc.SelectFont(plat::SystemFont());
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SetTextColour(plat::Rgb(0, 0, 0));
    PlotModel(dc);
  });
  return 0;
}

int32_t ShowNonLinearityData(plat::Hwnd owner) {
  plat::DialogBox(NonLinearityDataTemplate(), owner, NonLinearityData);
  return 0;
}

plat::LResult NonLinearityData(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                               plat::LParam lParam) {
  if (TrackCalculatorAreaCopy(dialog, message, lParam)) return 1;
  switch (message) {
    case plat::Msg::InitDialog:
      OnInit(dialog);
      return 1;
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 1;
    case plat::Msg::Command:
      MotorCommand(dialog, int32_t(plat::LowWord(wParam)), uint32_t(plat::HighWord(wParam)));
      return 1;
    case plat::Msg::Destroy:
      PlotFrame = nullptr;
      return 0;
    default:
      return 0;
  }
}

}  // namespace kv
