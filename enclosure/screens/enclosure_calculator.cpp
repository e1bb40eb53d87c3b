// The shape and horn calculator. Each shape reads its texts again after the proposals of the
// shapes before it have been written, so a proposal is what the next step works with; a step
// whose inputs are not all > 0 is skipped and leaves its fields as they were.
#include "enclosure/screens/enclosure_calculator.h"

#include <cmath>
#include <string>
#include <tuple>
#include <utility>

#include "crossover/schematic/calculator_sketches.h"
#include "enclosure/screens/calculator_pictures.h"
#include "enclosure/screens/vent_formulas.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "numerics/constants.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "resources/dialog_enclosure_calculators.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/screen_copy.h"
#include "store/global_store.h"

namespace kv {

namespace {

// Driver-record texts (byte offsets).
constexpr int32_t kVb2 = 27527;
constexpr int32_t kS1W = 27820, kS1H = 27831;
constexpr int32_t kS2W1 = 27842, kS2H = 27853, kS2D = 27864;
constexpr int32_t kS3W = 27875, kS3H = 27886, kS3D1 = 27897, kS3D2 = 27908;
constexpr int32_t kS4H = 27919;
constexpr int32_t kS5D = 27930;
constexpr int32_t kHornLengthText = 27626;
constexpr int32_t kFlareText = 27659;
constexpr int32_t kRatioText = 27670;
constexpr int32_t kFlareType = 27684;  // int
constexpr int32_t kCutoffText = 28080;

constexpr double kPi = kExactPi;

constexpr std::pair<int32_t, int32_t> kFields[] = {
    {kShapeVb1, kFieldRearVb}, {kShapeVb2, kVb2},  {kShape1W, kS1W},   {kShape1H, kS1H},
    {kShape2W1, kS2W1},        {kShape2H, kS2H},   {kShape2D, kS2D},   {kShape3W, kS3W},
    {kShape3H, kS3H},          {kShape3D1, kS3D1}, {kShape3D2, kS3D2}, {kShape4H, kS4H},
    {kShape5D, kS5D}};

constexpr const char* kFlareNames[] = {"Conical", "Exponential", "Tractrix", "Hyperbolic"};

plat::Hwnd SketchPanel = nullptr;

double V(int32_t offset) {
  return RecordValue(offset);
}
// Writes a proposal "%.2f" into its text; false, after saying so, where its range refuses it.
bool Propose(plat::Hwnd dialog, int32_t offset, double value) {
  return WriteDerivedOrRefuse(dialog, offset, "%.2f", value);
}
void ShowAll(plat::Hwnd dialog) {
  for (const auto& [id, offset] : kFields) ShowText(dialog, id, offset);
}
// "<prefix><value cut to five characters> cm".
void Result(plat::Hwnd dialog, int32_t id, const char* prefix, const std::string& value) {
  plat::SetDlgItemText(dialog, id, std::string(prefix) + value.substr(0, 5) + " cm");
}
std::string Two(double value) {
  return FormatValue("%.2f", value);
}
double Height(double v1, double w) {
  return 1000.0 * v1 / (0.62 * w * w);
}

// The horn texts when L, m, k and the driver radius are all > 0.
void ShowHorn(plat::Hwnd dialog) {
  const double length = V(kHornLengthText);
  const double m = V(kFlareText);
  const double k = V(kRatioText);
  const double r = 0.005 * V(kFieldDiameter);
  if (!CalculatorInputsPositive({length, m, k, r})) return;
  const double st = kPi * r * r * k;
  ShowText(dialog, kHornLength, kHornLengthText);
  plat::SetDlgItemText(dialog, kHornThroat, FormatValue("%.4f", st));
  const int32_t flare = DriverInt(*CurrentDriverRecord, kFlareType);
  double sm = 0.0;
  plat::SetDlgItemText(dialog, kHornMouth,
                       HornArea(flare, st, m, V(kCutoffText), 39 * 0.025 * length, &sm)
                           ? FormatValue("%.2f", sm)
                           : std::string("n/a"));
  ShowText(dialog, kHornFlare, kFlareText);
  ShowText(dialog, kHornRatio, kRatioText);
  if (flare >= 0 && flare < 4) plat::SetDlgItemText(dialog, kHornExpansion, kFlareNames[flare]);
}

// Every edit is stored before the run; the first one its range refuses is said, put back, and
// nothing is calculated.
void Calculate(plat::Hwnd dialog) {
  for (const auto& [id, offset] : kFields)
    if (!StoreEditOrRefuse(dialog, id, offset)) return;
  const double v1 = V(kFieldRearVb);
  // 1: rectangular box; a typed height is kept.
  if (V(kS1H) == 0.0 && CalculatorInputsPositive({V(kS1W), v1})) {
    if (!Propose(dialog, kS1H, Height(v1, V(kS1W)))) return;
    ShowText(dialog, kShape1H, kS1H);
  }
  if (CalculatorInputsPositive({V(kS1W), V(kS1H), v1}))
    Result(dialog, kShape1Result, "d = ", CutValue(1000.0 * v1 / (V(kS1H) * V(kS1W))));
  // 2: two chambers of common height and depth.
  if (CalculatorInputsPositive({V(kS2W1), v1})) {
    if (!Propose(dialog, kS2H, Height(v1, V(kS2W1)))) return;
    ShowText(dialog, kShape2H, kS2H);
  }
  if (CalculatorInputsPositive({V(kS2D), V(kS2H), V(kVb2)}))
    Result(dialog, kShape2Result, "w2= ", Two(1000.0 * V(kVb2) / (V(kS2H) * V(kS2D))));
  // 3: slanted face.
  if (CalculatorInputsPositive({V(kS3W), v1})) {
    if (!Propose(dialog, kS3H, Height(v1, V(kS3W))) || !Propose(dialog, kS3D1, 0.3 * V(kS3W)))
      return;
    if (CalculatorInputsPositive({V(kS3W), V(kS3H), V(kS3D1), v1}) &&
        !Propose(dialog, kS3D2, 2000.0 * v1 / (V(kS3H) * V(kS3W)) - V(kS3D1)))
      return;
    for (const auto& [id, offset] :
         {std::pair{kShape3H, kS3H}, {kShape3D1, kS3D1}, {kShape3D2, kS3D2}})
      ShowText(dialog, id, offset);
  }
  if (CalculatorInputsPositive({V(kS3W), V(kS3H), V(kS3D1), v1})) {
    const double slant = std::hypot(V(kS3D2) - V(kS3D1), V(kS3H));
    Result(dialog, kShape3Result, "x = ", Two(slant));
  }
  // 4: square pyramid.
  if (CalculatorInputsPositive({V(kS4H), v1})) {
    const double w = std::sqrt(3000.0 * v1 / V(kS4H));
    Result(dialog, kShape4ResultW, "w = ", Two(w));
    Result(dialog, kShape4ResultX, "x = ", Two(std::sqrt(w * w / 2.0 + V(kS4H) * V(kS4H))));
  }
  // 5: cylinder.
  if (CalculatorInputsPositive({V(kS5D), v1}))
    Result(dialog, kShape5Result, "h = ", Two(1000.0 * v1 / (kExactPi / 4.0 * V(kS5D) * V(kS5D))));
  ShowHorn(dialog);
  DrawHornShape(SketchPanel);
}

void Example(plat::Hwnd dialog) {
  for (const auto& [offset, text] : {std::pair<int32_t, const char*>{kFieldRearVb, "170.0"},
                                     {kVb2, "100.0"},
                                     {kS1W, "50.0"},
                                     {kS2W1, "45.0"},
                                     {kS3W, "45.0"},
                                     {kS4H, "100.0"},
                                     {kS5D, "45.0"}})
    SetDriverText(*CurrentDriverRecord, offset, text);
  const double v1 = 170.0;
  // The example's figures are all well inside their ranges.
  Propose(dialog, kS2H, Height(v1, V(kS2W1)));
  Propose(dialog, kS2D, 1000.0 * v1 / (V(kS2H) * V(kS2W1)));
  Propose(dialog, kS1H, Height(v1, V(kS1W)));
  Propose(dialog, kS3H, Height(v1, V(kS3W)));
  Propose(dialog, kS3D1, 0.3 * V(kS3W));
  Propose(dialog, kS3D2, 2000.0 * v1 / (V(kS3H) * V(kS3W)) - V(kS3D1));
  ShowAll(dialog);
  SetDriverInt(*CurrentDriverRecord, kFlareType, kFlareExponential);
  SetDriverText(*CurrentDriverRecord, kFlareText, "1.0");
  SetDriverText(*CurrentDriverRecord, kRatioText, "2.0");
  SetDriverText(*CurrentDriverRecord, kHornLengthText, "5.00");
  SetDriverText(*CurrentDriverRecord, kFieldDiameter, "25.0");
  Calculate(dialog);
}

// ---- Sketch --------------------------------------------------------------------------------

void Lines(plat::Dc& dc, std::initializer_list<plat::Point> points) {
  bool first = true;
  for (const plat::Point& p : points) {
    if (first)
      dc.MoveTo(p.x, p.y);
    else
      dc.LineTo(p.x, p.y);
    first = false;
  }
}

void DrawPanel(plat::Dc& dc) {
  const plat::Colour hidden1 = plat::Rgb(225, 0, 0);
  const plat::Colour hidden = plat::Rgb(255, 0, 0);
  // 1: rectangular box.
  dc.Rectangle(20, 20, 70, 80);
  Lines(dc, {{20, 20}, {40, 10}, {90, 10}, {90, 60}, {70, 80}});
  Lines(dc, {{70, 20}, {90, 10}});
  DottedLine(dc, 40, 10, 40, 60, hidden1);
  DottedLine(dc, 40, 60, 90, 60, hidden1);
  // 2: two chambers.
  dc.Rectangle(145, 30, 190, 80);
  dc.Rectangle(193, 30, 220, 80);
  Lines(dc, {{145, 30}, {165, 20}, {240, 20}, {240, 70}, {220, 80}});
  Lines(dc, {{220, 30}, {240, 20}});
  DottedLine(dc, 165, 20, 165, 70, hidden);
  DottedLine(dc, 165, 70, 240, 70, hidden);
  // 3: slanted face.
  Lines(dc, {{290, 20}, {272, 85}, {323, 85}, {340, 20}, {290, 20}});
  Lines(dc, {{290, 20}, {310, 10}, {360, 10}, {340, 20}});
  Lines(dc, {{360, 10}, {360, 55}, {323, 85}});
  DottedLine(dc, 310, 10, 310, 55, hidden);
  DottedLine(dc, 310, 55, 360, 55, hidden);
  // 4: pyramid.
  Lines(dc, {{410, 80}, {470, 80}, {450, 20}, {410, 80}});
  Lines(dc, {{470, 80}, {490, 60}, {450, 20}});
  Lines(dc, {{450, 20}, {450, 67}});
  Lines(dc, {{446, 67}, {454, 67}});
  DottedLine(dc, 430, 60, 490, 60, hidden);
  // 5: cylinder.
  Lines(dc, {{530, 20}, {530, 80}});
  Lines(dc, {{590, 20}, {590, 80}});
  dc.Ellipse(530, 10, 591, 30);
  dc.Ellipse(530, 70, 591, 90);
  for (const auto& [text, x, y] :
       {std::tuple{"h", 9, 48}, {"w", 40, 82},    {"d", 82, 68},    {"Vb1", 47, 40},
        {"h", 135, 48},         {"w1", 160, 82},  {"w2", 200, 82},  {"d", 232, 68},
        {"Vb1", 167, 45},       {"Vb2", 198, 45}, {"x", 267, 48},   {"w", 295, 85},
        {"d2", 345, 70},        {"d1", 276, 10},  {"Vb1", 300, 40}, {"h", 365, 35},
        {"h", 440, 48},         {"w", 438, 82},   {"w", 482, 68},   {"Vb1", 426, 67},
        {"x", 420, 43},         {"h", 520, 48},   {"d", 555, 68},   {"Vb1", 550, 40}})
    dc.TextOut(x, y, text);
  // The horn frame: axes, 2 m radius guides, 10 m and 20 m marks.
  dc.TextOut(650, 4, "Horn Shape");
  Lines(dc, {{620, 2}, {620, 108}});
  Lines(dc, {{620, 55}, {790, 55}});
  const plat::Colour guide = plat::Rgb(0, 0, 0);
  for (const int32_t y : {25, 85}) {
    DottedLine(dc, 620, y, 790, y, guide);
    Lines(dc, {{615, y}, {620, y}});
  }
  dc.TextOut(622, 10, "2m");
  dc.TextOut(622, 85, "2m");
  for (const int32_t x : {698, 776}) DottedLine(dc, x, 25, x, 95, guide);
  dc.TextOut(685, 94, "10m");
  dc.TextOut(775, 94, "20m");
  // The profile.
  const double length = V(kHornLengthText);
  const double m = V(kFlareText);
  const double k = V(kRatioText);
  const int32_t flare = DriverInt(*CurrentDriverRecord, kFlareType);
  if (!CalculatorInputsPositive({length, m, k}) || flare == kFlareTractrix) return;
  const double r = 0.005 * V(kFieldDiameter);
  const double st = kPi * r * r * k;
  for (int32_t i = 0; i < 128; ++i) {
    const double u = i * length / 128.0;
    double s = 1.0;
    if (!HornArea(flare, st, m, V(kCutoffText), u, &s)) s = 1.0;
    s = std::min(s, 42.0);
    const double radius = std::sqrt(std::max(s, 0.0) / kPi);
    const int32_t x = int32_t(i * length / 16.0);
    dc.Ellipse(615 + x, int32_t(55 - 15 * radius), 625 + x, int32_t(55 + 15 * radius));
  }
}

}  // namespace

bool HornArea(int32_t flare, double st, double m, double fc, double x, double* area) {
  switch (flare) {
    case kFlareConical:
      *area = st * (1.0 + x) * (1.0 + x);
      return true;
    case kFlareExponential:
      *area = st * std::exp(m * x);
      return true;
    case kFlareHyperbolic: {
      if (!(fc > 0.0)) return false;
      const double x0 = 344.4 / (kExactTwoPi * fc);
      const double g = std::cosh(x / x0) + m * std::sinh(x / x0);
      *area = st * g * g;
      return true;
    }
    default:
      return false;
  }
}

int32_t DrawHornShape(plat::Hwnd panel) {
  return PaintCalculatorPicture(panel, plat::Rgb(216, 216, 216), DrawPanel);
}

int32_t ShowEnclosureCalculator(plat::Hwnd owner) {
  plat::DialogBox(EnclosureCalculatorTemplate(), owner, EnclosureCalculator);
  return 0;
}

plat::LResult EnclosureCalculator(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                  plat::LParam lParam) {
  if (TrackCalculatorAreaCopy(dialog, message, lParam)) return 1;
  switch (message) {
    case plat::Msg::InitDialog:
      ResetCalculatorAreaCopy();
      ShowAll(dialog);
      ShowHorn(dialog);
      SketchPanel = MakeSketchFrame(dialog, kShapeSketch, DrawHornShape);
      plat::SetFocus(plat::GetDlgItem(dialog, kShapeVb1));
      return 1;
    case plat::Msg::Paint:
      DrawHornShape(SketchPanel);
      return plat::DefWindowProc(dialog, message, wParam, lParam);
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 1;
    case plat::Msg::Destroy:
      SketchPanel = nullptr;
      return 0;
    case plat::Msg::Command:
      // Leaving an edit with a text its range refuses says so and puts the last accepted text
      // back; the edits are stored by "Calculate".
      if (plat::HighWord(wParam) == plat::Notification::KillFocus) {
        for (const auto& [id, offset] : kFields) {
          if (id != int32_t(plat::LowWord(wParam))) continue;
          if (const std::string fault = EditTextFault(dialog, id, offset); !fault.empty()) {
            plat::MessageBox(dialog, fault, kFrameMessageTitle, plat::MbIcon::Warning);
            ShowText(dialog, id, offset);
          }
        }
        return 1;
      }
      switch (int32_t(plat::LowWord(wParam))) {
        case plat::kIdOk:
          Calculate(dialog);
          break;
        case kShapeExample:
          Example(dialog);
          break;
        case plat::kIdCancel:
          plat::EndDialog(dialog, plat::kIdCancel);
          break;
        case kShapePrint:
          if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, dialog);
          break;
        case kShapeCopy:
          SelectedAreaArmed = 1;
          break;
        default:
          break;
      }
      return 1;
    default:
      return 0;
  }
}

}  // namespace kv
