// The "Impedance Model" page: every field notification stores the field in the
// current driver record; "Plot" dispatches on the type row clicked last to the
// enclosure impedance model of that type and shows the result on the driver
// editor plot. The page owns two picture windows that draw the models'
// circuits, and a selected-area copy state of its own.
#include "data/impedance_model_page.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>

#include "data/checked_edits.h"
#include "data/driver_editor_page.h"
#include "data/driver_file.h"
#include "data/driver_plot_curves.h"
#include "records/driver_record_texts.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/dialog_impedancemodel.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/screen_copy.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

int32_t ImpedanceModelTypeIndex = 0;
plat::Hwnd ImpedanceModelPreviewFrame = nullptr;
plat::Hwnd ImpedanceModelCurvesFrame = nullptr;

const char* const kImpedanceModelDataError =
    "----------------------- Detected Data Error --------------------------\n"
    "Please Check Driver, Driver Location, Enclosure, Port, T-line, Horn, Pin, Rg\n"
    "And Impedance Model Parameters For Completness And Accuracy\n"
    "---------------------------- IMPORTANT ------------------------------\n"
    "Enclosure Geometry Data Accessed From: Enclosure Tools -> Rectangular Box\n"
    "Driver's Mounting Geometry Accessed From: Enclosure Tools -> Diffraction";

namespace {

constexpr const char* kPictureClass = "ImpedanceModelPicture";
constexpr int32_t kLrTextCount = 11;     // texts 0..10: controls 4201..4211
constexpr int32_t kMotorTextFirst = 11;  // texts 11..14: controls 4213..4216
constexpr int32_t kPicturePreview = 0;   // user data of the picture windows
constexpr int32_t kPictureCurves = 1;
constexpr plat::Colour kPictureFill = plat::Rgb(142, 184, 210);

// The enclosure impedance models, installed at start-up (tests put their own in).
ImpedanceModelRoutine kRoutines[kImpedanceModelTypeCount] = {};

SelectionDrag PageDrag{};
// True while the opening fills the value fields: their "%.3f" / "%.1f" texts
// are rounded, and storing them back would lose the stored precision.
bool FillingValues = false;

DriverRecord& Record() {
  return *CurrentDriverRecord;
}

// Index into VoiceCoilModelValues of a value control, or -1.
int32_t ValueSlot(int32_t id) {
  switch (id) {
    case kImpLebValue:
      return 0;
    case kImpKeValue:
      return 1;
    case kImpLeValue:
      return 2;
    case kImpRssValue:
      return 3;
    default:
      return -1;
  }
}

// The fifteen model texts: each edit holds whatever is typed; its range, and the 7 characters its
// text takes, decide what is stored (a longer text is refused whole, never cut).
constexpr size_t kModelTextChars = 7;
const DriverTextRange* ModelRange(int32_t k) {
  return FindDriverRecordTextRange(offsetof(DriverRecord, impedance_model_texts) +
                                   size_t(k) * kDriverParameterTextSize);
}

template <size_t... K>
std::array<CheckedEdit, sizeof...(K)> MakeModelEdits(std::index_sequence<K...>) {
  return {CheckedEdit{int32_t(K < kLrTextCount ? kImpLeText + int32_t(K)
                                               : kImpKrText + int32_t(K) - kMotorTextFirst),
                      ModelRange(int32_t(K)),
                      [] { return CurrentDriverRecord->impedance_model_texts[K]; },
                      {},
                      kModelTextChars}...};
}
std::array<CheckedEdit, 15> ModelEdits = MakeModelEdits(std::make_index_sequence<15>());

// The semi-inductance values by their slot in VoiceCoilModelValues (Leb, Ke, Le, Rss), each
// within its range (records/driver_record_texts.h). A text is read whole, taken when its range
// accepts it, and leaving the edit with another puts back the last accepted text and value.
struct ValueEdit {
  std::string kept;
  float kept_value;
};
ValueEdit ValueEdits[kVoiceCoilCoefficientCount] = {};

void KeepValue(plat::Hwnd page, int32_t id) {
  ValueEdit& e = ValueEdits[ValueSlot(id)];
  e.kept = plat::GetDlgItemText(page, id);
  e.kept_value = Record().voice_coil_model_values[ValueSlot(id)];
}

void StoreValue(plat::Hwnd page, int32_t id, uint32_t code) {
  if (FillingValues) return;
  const int32_t slot = ValueSlot(id);
  ValueEdit& e = ValueEdits[slot];
  const std::string text = plat::GetDlgItemText(page, id);
  double value = 0.0;
  const std::string fault = VoiceCoilCoefficientTextFault(slot, text.c_str(), &value);
  if (fault.empty()) {
    Record().voice_coil_model_values[slot] = float(value);
    if (code == plat::Notification::KillFocus) KeepValue(page, id);
    return;
  }
  if (code != plat::Notification::KillFocus) return;
  plat::MessageBox(page, fault, kFrameMessageTitle, plat::MbIcon::Warning);
  Record().voice_coil_model_values[slot] = e.kept_value;
  FillingValues = true;
  plat::SetDlgItemText(page, id, e.kept);
  FillingValues = false;
}

void TickModel(plat::Hwnd page, int32_t model) {
  plat::CheckDlgButton(page, kImpLrRadio, model == 0);
  plat::CheckDlgButton(page, kImpMotorRadio, model == 1);
  plat::CheckDlgButton(page, kImpSemiRadio, model == 2);
}

// ---- Circuit symbols: first pin at (x, y), 40 pixels long ------------------
void Pin(plat::Dc& dc, int32_t x, int32_t y) {
  dc.Ellipse(x - 2, y - 2, x + 3, y + 3);
}

void Line(plat::Dc& dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
}

// A horizontal coil of four turns from x0 to x1 on row y.
void CoilH(plat::Dc& dc, int32_t x0, int32_t x1, int32_t y) {
  const int32_t w = (x1 - x0) / 4;
  for (int32_t k = 0; k < 4; ++k) {
    const int32_t l = x0 + k * w;
    dc.Arc(l, y - w / 2 - 1, l + w + 1, y + w / 2 + 1, l + w, y, l, y);
  }
}

void ResistorBox(plat::Dc& dc, int32_t x0, int32_t x1, int32_t y) {
  dc.Rectangle(x0, y - 3, x1, y + 4);
}

void DrawInputPort(plat::Dc& dc, int32_t x, int32_t y) {
  Pin(dc, x, y);
  Pin(dc, x - 14, y);
  dc.TextOut(x - 12, y + 3, "In");
}

void DrawResistorH(plat::Dc& dc, int32_t x, int32_t y) {
  Pin(dc, x, y);
  Pin(dc, x + 40, y);
  Line(dc, x + 2, y, x + 10, y);
  ResistorBox(dc, x + 10, x + 31, y);
  Line(dc, x + 31, y, x + 39, y);
}

void DrawSeriesLRH(plat::Dc& dc, int32_t x, int32_t y) {
  Pin(dc, x, y);
  Pin(dc, x + 40, y);
  Line(dc, x + 2, y, x + 4, y);
  CoilH(dc, x + 4, x + 20, y);
  Line(dc, x + 20, y, x + 23, y);
  ResistorBox(dc, x + 23, x + 35, y);
  Line(dc, x + 35, y, x + 39, y);
}

void DrawParallelRLH(plat::Dc& dc, int32_t x, int32_t y) {
  Pin(dc, x, y);
  Pin(dc, x + 40, y);
  Line(dc, x + 2, y, x + 6, y);
  Line(dc, x + 34, y, x + 39, y);
  Line(dc, x + 6, y - 6, x + 6, y + 7);
  Line(dc, x + 34, y - 6, x + 34, y + 7);
  Line(dc, x + 6, y - 6, x + 12, y - 6);
  ResistorBox(dc, x + 12, x + 29, y - 6);
  Line(dc, x + 29, y - 6, x + 34, y - 6);
  Line(dc, x + 6, y + 6, x + 12, y + 6);
  CoilH(dc, x + 12, x + 28, y + 6);
  Line(dc, x + 28, y + 6, x + 34, y + 6);
}

void DrawVariableInductorH(plat::Dc& dc, int32_t x, int32_t y) {
  Pin(dc, x, y);
  Pin(dc, x + 40, y);
  Line(dc, x + 2, y, x + 8, y);
  CoilH(dc, x + 8, x + 32, y);
  Line(dc, x + 32, y, x + 39, y);
  Line(dc, x + 10, y + 6, x + 31, y - 7);
  Line(dc, x + 31, y - 7, x + 26, y - 6);
  Line(dc, x + 31, y - 7, x + 29, y - 2);
}

// C, R and L in parallel, vertical from y to y + 40.
void DrawParallelRLCV(plat::Dc& dc, int32_t x, int32_t y) {
  Pin(dc, x, y);
  Pin(dc, x, y + 40);
  Line(dc, x, y + 2, x, y + 6);
  Line(dc, x, y + 34, x, y + 39);
  Line(dc, x - 10, y + 6, x + 11, y + 6);
  Line(dc, x - 10, y + 34, x + 11, y + 34);
  // Capacitor.
  Line(dc, x - 10, y + 6, x - 10, y + 18);
  Line(dc, x - 14, y + 18, x - 5, y + 18);
  Line(dc, x - 14, y + 22, x - 5, y + 22);
  Line(dc, x - 10, y + 22, x - 10, y + 34);
  // Resistor.
  Line(dc, x, y + 6, x, y + 12);
  dc.Rectangle(x - 3, y + 12, x + 4, y + 29);
  Line(dc, x, y + 29, x, y + 34);
  // Inductor.
  const plat::Point coil[] = {{x + 10, y + 6},  {x + 10, y + 12}, {x + 14, y + 15},
                              {x + 10, y + 18}, {x + 14, y + 21}, {x + 10, y + 24},
                              {x + 14, y + 27}, {x + 10, y + 30}, {x + 10, y + 34}};
  dc.Polyline(coil, int32_t(std::size(coil)));
}

void DrawGround(plat::Dc& dc, int32_t x, int32_t y) {
  Line(dc, x, y, x, y + 13);
  Line(dc, x - 8, y + 13, x + 9, y + 13);
  Line(dc, x - 5, y + 16, x + 6, y + 16);
  Line(dc, x - 2, y + 19, x + 3, y + 19);
}

struct Label {
  const char* text;
  int32_t x, y;
};

// Fills the picture's client area, frames it and selects the pen, font and
// background of the circuit drawing; then `draw` and the labels.
template <typename Draw>
void PaintPicture(plat::Hwnd picture, Draw draw, std::initializer_list<Label> labels) {
  if (picture == nullptr || !plat::IsWindow(picture)) return;
  plat::Dc* dc = plat::GetDc(picture);
  if (dc == nullptr) return;
  const plat::Rect r = plat::GetClientRect(picture);
  const plat::Pen black = plat::SolidPen(1, plat::Rgb(0, 0, 0));
  const plat::Pen oldPen = dc->SelectPen(black);
  const plat::Brush oldBrush = dc->SelectBrush(plat::SolidBrush(kPictureFill));
  dc->Rectangle(r.left, r.top, r.right, r.bottom);
  dc->SelectBrush(plat::HollowBrush());
  const plat::Font oldFont = dc->SelectFont(SharedGdiObjects.FontHelv);
  const plat::BkMode oldMode = dc->SetBkMode(plat::BkMode::Transparent);
  dc->SetTextColour(plat::Rgb(0, 0, 0));
  draw(*dc);
  for (const Label& l : labels) dc->TextOut(l.x, l.y, l.text);
  dc->SetBkMode(oldMode);
  dc->SelectFont(oldFont);
  dc->SelectBrush(oldBrush);
  dc->SelectPen(oldPen);
  plat::ReleaseDc(picture, dc);
}

plat::LResult PictureProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                          plat::LParam lParam) {
  if (message == plat::Msg::Paint) {
    plat::BeginPaint(window);
    plat::EndPaint(window);
    if (plat::GetUserData(window) == kPictureCurves)
      PaintImpedanceModelCurves(window);
    else
      PaintImpedanceModelPreview(window);
    return 0;
  }
  return plat::DefWindowProc(window, message, wParam, lParam);
}

plat::Hwnd MakePicture(plat::Hwnd page, const plat::Rect& units, int32_t which) {
  if (!plat::IsClassRegistered(kPictureClass)) {
    plat::WindowClass c;
    c.name = kPictureClass;
    c.proc = PictureProc;
    c.background = kPictureFill;
    plat::RegisterClass(c);
  }
  const plat::Rect px = plat::MapDialogRect(page, units);
  plat::Hwnd w = plat::CreateWindow(kPictureClass, "", plat::kStyleVisible, px.left, px.top,
                                    px.Width(), px.Height(), page);
  if (w != nullptr) plat::SetUserData(w, which);
  return w;
}

void OnInitDialog(plat::Hwnd page) {
  DriverRecord& r = Record();
  // Le and Ze not given (0, blank or refused) come from the driver's own texts.
  if (DriverRecordTextNumber(r, offsetof(DriverRecord, impedance_model_texts)) == 0.0)
    CopyFieldText(r.impedance_model_texts[0], FieldText(r.parameters.le));
  if (DriverRecordTextNumber(r, offsetof(DriverRecord, impedance_model_texts[1])) == 0.0)
    CopyFieldText(r.impedance_model_texts[1], FieldText(r.parameters.eddy_r));
  if (r.voice_coil_model >= 0 && r.voice_coil_model <= 2) TickModel(page, r.voice_coil_model);
  for (const char* name : kImpedanceModelTypeNames) plat::ListAddString(page, kImpTypeList, name);
  plat::ListSetCurSel(page, kImpTypeList, r.impedance_model_type);
  FillCheckedEdits(page, ModelEdits);
  char text[48];
  const float* v = r.voice_coil_model_values;
  FillingValues = true;
  std::snprintf(text, sizeof text, "%.3f", double(v[2]));
  plat::SetDlgItemText(page, kImpLeValue, text);
  std::snprintf(text, sizeof text, "%.3f", double(v[0]));
  plat::SetDlgItemText(page, kImpLebValue, text);
  std::snprintf(text, sizeof text, "%.3f", double(v[1]));
  plat::SetDlgItemText(page, kImpKeValue, text);
  std::snprintf(text, sizeof text, "%.1f", double(v[3]));
  plat::SetDlgItemText(page, kImpRssValue, text);
  FillingValues = false;
  for (const int32_t id : {kImpLebValue, kImpKeValue, kImpLeValue, kImpRssValue}) {
    KeepValue(page, id);
  }
  ImpedanceModelPreviewFrame = MakePicture(page, kImpPreviewFrameUnits, kPicturePreview);
  ImpedanceModelCurvesFrame = MakePicture(page, kImpCurvesFrameUnits, kPictureCurves);
  plat::SetFocus(plat::GetDlgItem(page, kImpLeText));
}

void OnPlot(plat::Hwnd page) {
  const int32_t type = ImpedanceModelTypeIndex;
  // Start-up installs a model for every type.
  const bool known = type >= 0 && type < kImpedanceModelTypeCount && kRoutines[type] != nullptr;
  plat::Hwnd plot = WindowHandle(kWinDriverEditor);
  const bool plotOpen = plot != nullptr && plat::IsWindow(plot);
  // The texts are stored as they are typed; one its range refuses (from another road) stops
  // the plot before a model reads it.
  if (!CheckedEditsAccepted(page, ModelEdits)) return;
  DriverRecord& r = Record();
  const int32_t eq = r.eq_switch;
  r.eq_switch = 0;
  plat::Dc* dc = plotOpen ? plat::GetDc(plot) : nullptr;
  int32_t result = 0;
  if (dc != nullptr && known) result = kRoutines[type](*dc);
  r.eq_switch = eq;
  if (result != 0)
    plat::MessageBox(FrameWindow, kImpedanceModelDataError, kFrameMessageTitle,
                     plat::MbIcon::Warning);
  else if (dc != nullptr)
    PaintDriverImpedanceCurve(*dc);
  if (dc != nullptr) plat::ReleaseDc(plot, dc);
}

void OnCommand(plat::Hwnd page, int32_t id, uint32_t code) {
  if (HandleCheckedEdit(page, ModelEdits, id, code)) return;
  if (ValueSlot(id) >= 0) {
    StoreValue(page, id, code);
    return;
  }
  switch (id) {
    case kImpLrRadio:
    case kImpMotorRadio:
    case kImpSemiRadio: {
      const int32_t model = id == kImpLrRadio ? 0 : id == kImpMotorRadio ? 1 : 2;
      Record().voice_coil_model = model;
      TickModel(page, model);
      break;
    }
    case kImpTypeList: {
      const int32_t row = plat::ListGetCaretIndex(page, kImpTypeList);
      if (row >= 0) ImpedanceModelTypeIndex = row;
      break;
    }
    case kImpPrint:
      if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, page);
      break;
    case kImpCopy:
      SelectedAreaArmed = 1;
      break;
    case kImpPlot:
      OnPlot(page);
      break;
    default:
      break;
  }
}

// The selected-area copy of the page: the first press takes the mouse, the
// second starts the drag, the release copies the spanned rectangle.
void OnAreaMouse(plat::Hwnd page, plat::Message message, plat::LParam lParam) {
  if (SelectedAreaArmed == 0) return;
  TrackPageAreaCopy(PageDrag, page, message, lParam);
}

}  // namespace

ImpedanceModelRoutine ImpedanceModelRoutineOf(int32_t type) {
  return type >= 0 && type < kImpedanceModelTypeCount ? kRoutines[type] : nullptr;
}

void SetImpedanceModelRoutine(int32_t type, ImpedanceModelRoutine routine) {
  if (type >= 0 && type < kImpedanceModelTypeCount) kRoutines[type] = routine;
}

void SetImpedanceModelRoutineForTest(int32_t type, ImpedanceModelRoutine routine) {
  SetImpedanceModelRoutine(type, routine);
}

void ResetImpedanceModelState() {
  ImpedanceModelTypeIndex = 0;
  ImpedanceModelPreviewFrame = nullptr;
  ImpedanceModelCurvesFrame = nullptr;
  PageDrag = SelectionDrag{};
}

int32_t PaintImpedanceModelPreview(plat::Hwnd picture) {
  PaintPicture(picture,
               [](plat::Dc& dc) {
                 DrawInputPort(dc, 28, 20);
                 DrawResistorH(dc, 28, 20);
                 for (int32_t k = 0; k < 4; ++k) DrawParallelRLH(dc, 68 + 40 * k, 20);
                 DrawParallelRLCV(dc, 228, 34);
                 DrawGround(dc, 228, 74);
                 Line(dc, 228, 20, 228, 34);
               },
               {{"R5", 40, 2},
                {"R1", 78, 2},
                {"R2", 112, 2},
                {"R3", 150, 2},
                {"R4", 198, 2},
                {"L1", 78, 30},
                {"L2", 112, 30},
                {"L3", 150, 30},
                {"L4", 198, 30},
                {"Res", 250, 32},
                {"Lces", 250, 44},
                {"Cmes", 250, 56},
                {"Expanded L-R Model", 70, 50}});
  return 0;
}

int32_t PaintImpedanceModelCurves(plat::Hwnd picture) {
  PaintPicture(picture,
               [](plat::Dc& dc) {
                 DrawInputPort(dc, 20, 20);
                 DrawResistorH(dc, 20, 20);
                 DrawSeriesLRH(dc, 60, 20);
                 DrawParallelRLCV(dc, 100, 34);
                 DrawGround(dc, 100, 74);
                 Line(dc, 100, 20, 100, 34);
                 DrawInputPort(dc, 150, 20);
                 DrawResistorH(dc, 150, 20);
                 DrawParallelRLH(dc, 190, 20);
                 DrawVariableInductorH(dc, 190, 10);
                 DrawParallelRLCV(dc, 230, 34);
                 DrawGround(dc, 230, 74);
                 Line(dc, 190, 10, 190, 20);
                 Line(dc, 229, 10, 229, 20);
                 Line(dc, 230, 20, 230, 34);
               },
               {{"Re", 32, 2},
                {"Lem", 67, 2},
                {"Rem", 67, 22},
                {"Res", 118, 31},
                {"Lces", 118, 45},
                {"Cmes", 118, 56},
                {"Motor", 32, 31},
                {"Model", 32, 41},
                {"Re", 162, 2},
                {"Le", 192, 40},
                {"Rss", 192, 30},
                {"Ke", 235, 2},
                {"Res", 248, 31},
                {"Lces", 248, 45},
                {"Cmes", 248, 56},
                {"Semi-Inductance", 145, 70},
                {"Model", 170, 80}});
  return 0;
}

plat::LResult ImpedanceModel(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                             plat::LParam lParam) {
  // What a message writes into the current driver (a result, a fit, a typed driver value) is the
  // user's unsaved work from then on.
  if (CurrentDriverRecord == nullptr) return 0;
  switch (message) {
    case plat::Msg::InitDialog:
      OnInitDialog(page);
      return 1;
    case plat::Msg::Command:
      OnCommand(page, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam));
      return 1;
    case plat::Msg::Paint:
      PaintImpedanceModelPreview(ImpedanceModelPreviewFrame);
      PaintImpedanceModelCurves(ImpedanceModelCurvesFrame);
      return 0;
    case plat::Msg::LButtonDown:
    case plat::Msg::MouseMove:
    case plat::Msg::LButtonUp:
      OnAreaMouse(page, message, lParam);
      return 1;
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 1;
    case plat::Msg::Destroy:
      ImpedanceModelPreviewFrame = nullptr;
      ImpedanceModelCurvesFrame = nullptr;
      PageDrag = SelectionDrag{};
      return 0;
    default:
      return 0;
  }
}

}  // namespace kv
