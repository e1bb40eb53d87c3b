// The calculator's procedure: initialisation from the records, the scroll
// bars, the command table, the mouse editor and the paint of its three
// drawings. The drawing area is put at client pixel (301, 5) with a fixed
// pixel size, so that the editor's mouse map holds whatever the dialog units.
#include "baffle/diffraction_calculator_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "baffle/baffle_edges.h"
#include "baffle/baffle_examples.h"
#include "baffle/baffle_mouse_map.h"
#include "baffle/baffle_sketch_painter.h"
#include "baffle/dialog_position.h"
#include "baffle/diffraction_options.h"
#include "baffle/diffraction_runs.h"
#include "baffle/node_entry_dialog.h"
#include "baffle/outline_editor.h"
#include "data/project_file.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "resources/dialog_diffraction.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/kept_edit_texts.h"
#include "shell/print_capture.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

struct ScrollBarDef {
  int32_t bar;
  int32_t label;
  int32_t maximum;
  int32_t projectWord;  // index of the project's speaker position words, -1 for the microphone
};
constexpr ScrollBarDef kScrollBars[4] = {{kDcMicBar, kDcMicLabel, 2000, -1},
                                         {kDcSpeakerXBar, kDcSpeakerXLabel, 500, 0},
                                         {kDcSpeakerYBar, kDcSpeakerYLabel, 400, 1},
                                         {kDcSpeakerZBar, kDcSpeakerZLabel, 300, 2}};

constexpr const char* kElementLengthRows[5] = {"2 cm", "4 cm", "8 cm", "16cm", "32cm"};
constexpr const char* kConfigurationRows[4] = {"Single Driver", "2 Drivers-Parallel",
                                               "2 Drivers-Series", "4 Parallel/Series"};
struct RasterButton {
  int32_t id;
  float scale;
};
constexpr RasterButton kRasterButtons[4] = {
    {kDcRaster1mm, 10.0f}, {kDcRaster2mm, 5.0f}, {kDcRaster5mm, 2.0f}, {kDcRaster10mm, 1.0f}};
constexpr int32_t kProfileRadios[3] = {kDcSquare, kDcBevel, kDcRound};

ProjectRecord* Project() {
  return ProjectSlotRecord(ActiveProjectSlot);
}

template <typename... Args>
std::string FormatText(const char* format, Args... args) {
  char text[96];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

template <typename... Args>
void SetText(plat::Hwnd dialog, int32_t id, const char* format, Args... args) {
  plat::SetDlgItemText(dialog, id, FormatText(format, args...));
}

// The edge profile's widths (cm, up to the 5 cm the runs take), the node after which a corner
// is inserted (a whole number no further from 0 than the outline's corners; the insert names a
// negative one or one past the last corner itself) and the walls' reflection factor: each typed
// text is taken whole while its range accepts it; leaving an edit with a refused text says so
// and puts the last accepted text back.
constexpr double kEdgeProfileHighCm = 5.0;
constexpr double kNodeTextLimit = double(kBaffleMaxCorners);
static_assert(kBaffleMaxCorners == 63, "the node refusal names the limit");
// The texts (and node) the edits held when last shown or left accepted.
std::string AcceptedBevelText, AcceptedRadiusText, AcceptedReflectionText;
int32_t AcceptedNode = 1;

std::string EdgeWidthFault(bool bevel, const std::string& text, double* value = nullptr) {
  return ValueTextFault(bevel ? "Bevel Width" : "Round Radius", text.c_str(), 0.0,
                        kEdgeProfileHighCm, "cm", value);
}

// Each edit's handler: true when the edit was left with a text it refused.
bool OnEdgeWidth(plat::Hwnd dialog, int32_t id, uint32_t code) {
  const bool bevel = id == kDcBevelEdit;
  std::string& accepted = bevel ? AcceptedBevelText : AcceptedRadiusText;
  float& width = bevel ? DiffractionOptions.bevelWidth : DiffractionOptions.roundRadius;
  const EditTextCheck check = [bevel](const std::string& text) {
    return EdgeWidthFault(bevel, text);
  };
  double value = 0.0;
  if (TakeEditText(dialog, id, code, check)) {
    EdgeWidthFault(bevel, WholeEditText(dialog, id), &value);
    width = float(value);
  } else if (code == plat::Notification::KillFocus && RefuseEditText(dialog, id, check, accepted)) {
    width = float(std::strtod(accepted.c_str(), nullptr));  // a text the range took before
    return true;
  }
  return false;
}

std::string NodeTextFault(const std::string& text, double* value = nullptr) {
  double read = 0.0;
  std::string fault = ValueTextFault("Insert After Node", text.c_str(), -kNodeTextLimit,
                                     kNodeTextLimit, "", &read);
  if (fault.empty() && read != std::floor(read))
    fault = "Insert After Node " + text + " Out Of Range (-63-63)";
  if (fault.empty() && value != nullptr) *value = read;
  return fault;
}

bool OnNodeText(plat::Hwnd dialog, uint32_t code) {
  BaffleImage& b = *BaffleRecord;
  const EditTextCheck check = [](const std::string& text) { return NodeTextFault(text); };
  double value = 0.0;
  if (TakeEditText(dialog, kDcNodeEdit, code, check)) {
    NodeTextFault(WholeEditText(dialog, kDcNodeEdit), &value);
    b.selected_node = int32_t(value);
  } else if (code == plat::Notification::KillFocus) {
    // The node comes back as the number it was taken as.
    std::string accepted = std::to_string(AcceptedNode);
    if (RefuseEditText(dialog, kDcNodeEdit, check, accepted)) {
      b.selected_node = AcceptedNode;
      return true;
    }
    AcceptedNode = b.selected_node;
  }
  return false;
}

// Before an insert: a node text the range refuses, still in its edit, is said and put back, and
// nothing is inserted.
bool NodeTextTaken(plat::Hwnd dialog) {
  if (NodeTextFault(WholeEditText(dialog, kDcNodeEdit)).empty()) return true;
  OnNodeText(dialog, plat::Notification::KillFocus);
  return false;
}

bool OnReflectionText(plat::Hwnd dialog, uint32_t code) {
  ProjectRecord* p = Project();
  if (p == nullptr) return false;
  const EditTextCheck check = [](const std::string& text) {
    const std::string fault = ProjectNumberTextFault(project_numbers::kWallReflection, text.c_str());
    if (fault.empty() && text.size() >= sizeof ProjectRecord::wall_reflection_text)
      return "Wall Reflection " + text + " Too Long (At Most 10 Characters)";
    return fault;
  };
  if (TakeEditText(dialog, kDcReflectionEdit, code, check)) {
    CopyFieldText(p->wall_reflection_text, WholeEditText(dialog, kDcReflectionEdit).c_str());
  } else if (code == plat::Notification::EditChange &&
             WholeEditText(dialog, kDcReflectionEdit).size() >=
                 sizeof ProjectRecord::wall_reflection_text) {
    // Never the part of a text too long that a key stored on the way: the text before the keys.
    CopyFieldText(p->wall_reflection_text, AcceptedReflectionText.c_str());
  } else if (code == plat::Notification::KillFocus &&
             RefuseEditText(dialog, kDcReflectionEdit, check, AcceptedReflectionText)) {
    CopyFieldText(p->wall_reflection_text, AcceptedReflectionText.c_str());
    return true;
  }
  return false;
}

float* SpeakerCoordinate(int32_t word) {
  return word == 0 ? &RoomGainSpeaker.xs : word == 1 ? &RoomGainSpeaker.ys : &RoomGainSpeaker.zs;
}

// The microphone bar's position 1..2000 of a distance in cm; a distance the bar
// cannot show (non-finite or beyond the int range) takes the nearest end.
int32_t MicBarPosition(float cm) {
  if (std::isnan(cm)) return 1;
  return int32_t(std::clamp(cm, 1.0f, 2000.0f));
}

void WriteScrollLabel(plat::Hwnd dialog, const ScrollBarDef& s) {
  if (s.projectWord < 0) {
    if (CurrentDriverRecord != nullptr)
      SetText(dialog, s.label, "%.2fm", double(CurrentDriverRecord->mic_distance) * 0.01);
    return;
  }
  const char* formats[3] = {"Speaker X = %.2f m", "Speaker Y = %.2f m", "Speaker Z = %.2f m"};
  SetText(dialog, s.label, formats[s.projectWord], double(*SpeakerCoordinate(s.projectWord)));
}

void CheckOnly(plat::Hwnd dialog, const int32_t* ids, int32_t count, int32_t id) {
  for (int32_t k = 0; k < count; ++k) plat::CheckDlgButton(dialog, ids[k], ids[k] == id);
}

void SelectRaster(plat::Hwnd dialog, float scale) {
  for (const RasterButton& r : kRasterButtons) plat::CheckDlgButton(dialog, r.id, r.scale == scale);
}

// `placed` flags of DR1..DR4 for a driver configuration.
void PlaceDriversFor(int32_t configuration) {
  const int32_t placed = configuration == 3 ? 4 : configuration >= 1 ? 2 : 1;
  for (int32_t k = 0; k < kBaffleDriverPoints; ++k)
    BaffleRecord->points[k].placed = k < placed ? 1 : 0;
}

void Initialise(plat::Hwnd dialog) {
  BaffleImage& b = *BaffleRecord;
  DriverRecord& driver = *CurrentDriverRecord;
  const DiffractionOptionValues& o = DiffractionOptions;
  b.edit_mode = kEditMove;
  if (plat::Hwnd area = plat::GetDlgItem(dialog, kDcBaffleArea))
    plat::MoveWindow(area, kBaffleAreaOrigin.x, kBaffleAreaOrigin.y, kBaffleAreaWidth,
                     kBaffleAreaHeight, false);

  plat::ScrollBarSetRange(dialog, kDcMicBar, 1, 2000);
  plat::ScrollBarSetPos(dialog, kDcMicBar, MicBarPosition(driver.mic_distance));
  WriteScrollLabel(dialog, kScrollBars[0]);
  plat::CheckDlgButton(dialog, kDcDirectivity, o.directivity == 1);
  plat::CheckDlgButton(dialog, kDcShowPhase, o.showPhase == 1);
  plat::CheckDlgButton(dialog, kDcDipole, o.dipole == 1);
  plat::CheckDlgButton(dialog, kDcIncludeRoomGain, o.roomGainOn == 1);
  SelectRaster(dialog, o.drawScale);
  CheckOnly(dialog, kProfileRadios, 3, kProfileRadios[std::clamp(o.edgeProfile, 0, 2)]);
  const float bevel = o.bevelWidth, radius = o.roundRadius;
  AcceptedBevelText = FormatText("%.1f", double(bevel));
  AcceptedRadiusText = FormatText("%.1f", double(radius));
  plat::SetDlgItemText(dialog, kDcBevelEdit, AcceptedBevelText);
  plat::SetDlgItemText(dialog, kDcRadiusEdit, AcceptedRadiusText);

  plat::ListResetContent(dialog, kDcPistonList);
  for (int32_t k = 1; k <= 13; ++k) plat::ListAddString(dialog, kDcPistonList, std::to_string(k));
  plat::ListSetCurSel(dialog, kDcPistonList, PistonSegments());
  plat::ListResetContent(dialog, kDcConfigurationList);
  for (const char* row : kConfigurationRows) plat::ListAddString(dialog, kDcConfigurationList, row);
  plat::ListSetCurSel(dialog, kDcConfigurationList, std::clamp(driver.driver_configuration, 0, 3));
  plat::ListResetContent(dialog, kDcElementLengthList);
  for (const char* row : kElementLengthRows) plat::ListAddString(dialog, kDcElementLengthList, row);
  plat::ListSetCurSel(dialog, kDcElementLengthList, o.elementLengthChoice);

  if (ProjectRecord* p = Project()) {
    for (int32_t k = 0; k < 3; ++k) *SpeakerCoordinate(k) = float(p->room_switches[k]) * 0.01f;
  }
  for (int32_t k = 1; k < 4; ++k) {
    const ScrollBarDef& s = kScrollBars[k];
    plat::ScrollBarSetRange(dialog, s.bar, 1, s.maximum);
    plat::ScrollBarSetPos(dialog, s.bar,
                          Project() != nullptr ? Project()->room_switches[s.projectWord] : 1);
    WriteScrollLabel(dialog, s);
  }
  WriteMicrophoneLabel(dialog);
  PlaceDriversFor(driver.driver_configuration);
  WriteDriverLabels(dialog);
  if (ProjectRecord* p = Project()) {
    AcceptedReflectionText = std::string(FieldText(p->wall_reflection_text));
    plat::SetDlgItemText(dialog, kDcReflectionEdit, AcceptedReflectionText);
  }
  SelectEditMode(dialog, kEditMove);
  AcceptedNode = b.selected_node;
  SetText(dialog, kDcNodeEdit, "%d", int(b.selected_node));
}

void Scroll(plat::Hwnd dialog, plat::WParam wParam, plat::LParam lParam) {
  const int32_t id = plat::GetDlgCtrlId(reinterpret_cast<plat::Hwnd>(lParam));
  const ScrollBarDef* s = nullptr;
  for (const ScrollBarDef& d : kScrollBars)
    if (d.bar == id) s = &d;
  if (s == nullptr) return;
  const int32_t pos =
      ScrollTargetWithin(plat::ScrollBarGetPos(dialog, id), wParam, 1, 10, 1, s->maximum);
  plat::ScrollBarSetPos(dialog, id, pos);
  if (s->projectWord < 0) {
    if (CurrentDriverRecord != nullptr) CurrentDriverRecord->mic_distance = float(pos);
  } else {
    *SpeakerCoordinate(s->projectWord) = float(pos) * 0.01f;
    if (ProjectRecord* p = Project()) p->room_switches[s->projectWord] = pos;
  }
  WriteScrollLabel(dialog, *s);
  RedrawRoomSketch(dialog);
}

void Configure(plat::Hwnd dialog) {
  const int32_t row = plat::ListGetCurSel(dialog, kDcConfigurationList);
  if (row < 0 || row > 3 || CurrentDriverRecord == nullptr) return;
  CurrentDriverRecord->driver_configuration = row;
  BaffleImage& b = *BaffleRecord;
  PlaceDriversFor(row);
  const float positions[4][2] = {{30, 35}, {25, 30}, {20, 25}, {15, 20}};
  const int32_t placed = row == 3 ? 4 : row >= 1 ? 2 : 1;
  for (int32_t k = 0; k < placed; ++k) {
    b.points[k].x = positions[k][0];
    b.points[k].y = positions[k][1];
  }
  const char* captions[4] = {"PLACING DRIVER 1", "PLACING DRIVER 1 and 2", "PLACING DRIVER 1 and 2",
                             "PLACING DRIVER 1, 2, 3 and 4"};
  plat::SetWindowText(dialog, captions[row]);
  WriteDriverLabels(dialog);
  SelectEditMode(dialog, kEditMove);
  RedrawBaffleArea(dialog, false);
}

int32_t ListIndex(plat::Hwnd dialog, int32_t id) {
  const int32_t caret = plat::ListGetCaretIndex(dialog, id);
  return caret >= 0 ? caret : plat::ListGetCurSel(dialog, id);
}

// "Done" (Escape too): an edit still holding a typed text is left first, so a refused text is
// named and put back rather than dropped without a word (or kept as the part a key stored on the
// way), and the dialog stays open on it.
void Done(plat::Hwnd dialog) {
  constexpr uint32_t kLeft = plat::Notification::KillFocus;
  if (OnReflectionText(dialog, kLeft) || OnEdgeWidth(dialog, kDcBevelEdit, kLeft) ||
      OnEdgeWidth(dialog, kDcRadiusEdit, kLeft) || OnNodeText(dialog, kLeft))
    return;
  CloseNodeEntryDialog();
  if (WindowHandleTable[kWinDiffractionCalculator] == dialog)
    WindowHandleTable[kWinDiffractionCalculator] = nullptr;
  plat::DestroyWindow(dialog);
}

void ClearCurves(plat::Hwnd) {
  if (DiffractionCurveStore != nullptr)
    for (int32_t k = 0; k < 17; ++k)
      std::fill(DiffractionCurveStore[k], DiffractionCurveStore[k] + 758, 0.0f);
  for (int32_t& slot : DiffractionNextSlots) slot = 0;
  plat::Hwnd plot = WindowHandle(kWinEnclosureDiffraction);
  if (plot != nullptr && plat::IsWindow(plot)) plat::InvalidateWindow(plot);
}

int32_t Command(plat::Hwnd dialog, int32_t id, uint32_t code) {
  DiffractionOptionValues& o = DiffractionOptions;
  switch (id) {
    case kDcDone:
      Done(dialog);
      return 1;
    case kDcPrint:
      PrintWindowCapture(dialog, nullptr);
      return 1;
    case kDcReflectionEdit:
      OnReflectionText(dialog, code);
      return 1;
    case kDcIncludeRoomGain:
      o.roomGainOn = o.roomGainOn == 1 ? 0 : 1;
      plat::CheckDlgButton(dialog, id, o.roomGainOn == 1);
      return 1;
    case kDcExample1:
    case kDcExample2:
    case kDcExample3:
    case kDcExample4:
      CloseNodeEntryDialog();
      if (id == kDcExample1) LoadBaffleExample1(dialog);
      if (id == kDcExample2) LoadBaffleExample2(dialog);
      if (id == kDcExample3) LoadBaffleExample3(dialog);
      if (id == kDcExample4) LoadBaffleExample4(dialog);
      RedrawBaffleArea(dialog, false);
      return 1;
    case kDcShowPhase: {
      o.showPhase = o.showPhase == 1 ? 0 : 1;
      plat::CheckDlgButton(dialog, id, o.showPhase == 1);
      plat::Hwnd plot = WindowHandle(kWinEnclosureDiffraction);
      if (plot != nullptr && plat::IsWindow(plot)) plat::InvalidateWindow(plot);
      return 1;
    }
    case kDcDipole:
      o.dipole = o.dipole == 1 ? 0 : 1;
      plat::CheckDlgButton(dialog, id, o.dipole == 1);
      return 1;
    case kDcPistonList:
      if (ListIndex(dialog, id) >= 0) SetPistonSegments(ListIndex(dialog, id));
      RedrawBaffleArea(dialog, false);
      return 1;
    case kDcMove:
      SelectEditMode(dialog, kEditMove);
      plat::SetWindowText(dialog, "MOVING NODE");
      return 1;
    case kDcClear:
      ClearCurves(dialog);
      return 1;
    case kDcNodeEdit:
      OnNodeText(dialog, code);
      return 1;
    case kDcDirectivity:
      o.directivity = o.directivity == 1 ? 0 : 1;
      plat::CheckDlgButton(dialog, id, o.directivity == 1);
      RedrawBaffleArea(dialog, false);
      return 1;
    case kDcSquare:
    case kDcBevel:
    case kDcRound:
      o.edgeProfile = id == kDcSquare ? kEdgeSquare : id == kDcBevel ? kEdgeBevel : kEdgeRound;
      CheckOnly(dialog, kProfileRadios, 3, id);
      RedrawEdgeProfileSketch(dialog);
      return 1;
    case kDcBevelEdit:
    case kDcRadiusEdit:
      plat::EnableDlgItem(dialog, id, true);
      OnEdgeWidth(dialog, id, code);
      return 1;
    case kDcAdd:
    case kDcInsert:
    case kDcDelete: {
      const int32_t mode = id == kDcAdd ? kEditAdd : id == kDcInsert ? kEditInsert : kEditDelete;
      SelectEditMode(dialog, mode);
      plat::SetWindowText(dialog, mode == kEditAdd      ? "ADDING NODE"
                                  : mode == kEditInsert ? "INSERTING NODE"
                                                        : "DELETING NODE");
      return 1;
    }
    case kDcPlot:
      return RunDiffractionPlot(dialog);
    case kDcPolarX:
      return RunDiffractionPolar(dialog, true);
    case kDcPolarY:
      return RunDiffractionPolar(dialog, false);
    case kDcConfigurationList:
      if (code == plat::Notification::DblClk) Configure(dialog);
      return 1;
    case kDcRaster1mm:
    case kDcRaster2mm:
    case kDcRaster5mm:
    case kDcRaster10mm:
      for (const RasterButton& r : kRasterButtons)
        if (r.id == id) o.drawScale = r.scale;
      SelectRaster(dialog, o.drawScale);
      RedrawBaffleArea(dialog, false);
      return 1;
    case kDcElementLengthList:
      if (ListIndex(dialog, id) >= 0) o.elementLengthChoice = ListIndex(dialog, id);
      return 1;
    case kDcDeleteAll:
      CloseNodeEntryDialog();
      ClearBaffle(dialog);
      RedrawBaffleArea(dialog, false);
      return 1;
    default:
      return 0;
  }
}

double DriverDiameterCm() {
  return CurrentDriverRecord != nullptr ? DriverTextNumber(CurrentDriverRecord->parameters,
                                                           offsetof(DriverParameterTexts, diameter))
                                        : 0.0;
}

int32_t Mouse(plat::Hwnd dialog, plat::Message message, plat::LParam lParam) {
  const int32_t px = plat::LowSigned(uintptr_t(lParam)), py = plat::HighSigned(uintptr_t(lParam));
  const plat::Point origin = BaffleAreaOriginOf(dialog);
  const bool inside = InBaffleEditArea(px, py, origin);
  const BaffleCm at = BaffleFromDialogPixel(px, py, origin, DiffractionOptions.drawScale);
  const int32_t mode = BaffleRecord->edit_mode;
  switch (message) {
    case plat::Msg::LButtonDown:
      CloseNodeEntryDialog();
      if (DriverDiameterCm() < 1.0) {
        plat::MessageBox(FrameWindow, kDiameterError, kFrameMessageTitle, plat::MbIcon::Warning);
        return 1;
      }
      if (!inside) return 1;
      if (mode == kEditAdd) OutlineAddNode(dialog, at.x, at.y);
      if (mode == kEditInsert && NodeTextTaken(dialog)) OutlineInsertNode(dialog, at.x, at.y);
      if (mode == kEditDelete || mode == kEditMove) OutlineSnap(dialog, at.x, at.y, origin);
      return 1;
    case plat::Msg::LButtonUp:
      if (inside && mode == kEditDelete) OutlineDeleteAt(dialog, at.x, at.y);
      if (inside && mode == kEditMove) OutlineRelease(dialog, at.x, at.y);
      GrabbedObject = GrabbedObjectState{};  // a release outside the area lets go as well
      return 1;
    case plat::Msg::MouseMove:
      if (inside) OutlineMouseMove(dialog, at.x, at.y);
      return 1;
    case plat::Msg::RButtonDown:
      if (InBaffleRightClickArea(px, origin) && WindowHandle(kWinManualDiffractionEntry) == nullptr)
        OpenNodeEntryDialog(dialog);
      return 1;
    default:
      return 0;
  }
}

}  // namespace

plat::Point BaffleAreaOriginOf(plat::Hwnd dialog) {
  const plat::Rect r = DialogControlRect(dialog, kDcBaffleArea);
  return r.Width() > 0 ? plat::Point{r.left, r.top} : kBaffleAreaOrigin;
}

plat::LResult DiffractionCalculatorProc(plat::Hwnd dialog, plat::Message message,
                                        plat::WParam wParam, plat::LParam lParam) {
  if (BaffleRecord == nullptr || CurrentDriverRecord == nullptr) return 0;
  switch (message) {
    case plat::Msg::InitDialog:
      Initialise(dialog);
      return 1;
    case plat::Msg::Move:
      RememberDialogPosition(kCalculatorGeometryEntry, lParam);
      return 0;
    case plat::Msg::Paint: {
      plat::Dc* dc = plat::BeginPaint(dialog);
      if (dc != nullptr) PaintCalculatorSketches(dialog, *dc);
      plat::EndPaint(dialog);
      return 0;
    }
    case plat::Msg::HScroll:
      Scroll(dialog, wParam, lParam);
      return 1;
    case plat::Msg::Command:
      return Command(dialog, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam));
    case plat::Msg::LButtonDown:
    case plat::Msg::LButtonUp:
    case plat::Msg::MouseMove:
    case plat::Msg::RButtonDown:
      return Mouse(dialog, message, lParam);
    case plat::Msg::Destroy:
      if (WindowHandleTable[kWinDiffractionCalculator] == dialog)
        WindowHandleTable[kWinDiffractionCalculator] = nullptr;
      return 0;
    default:
      return 0;
  }
}

plat::Hwnd OpenDiffractionCalculator() {
  // Read first: a new dialog reports its first position while it is made.
  const WindowRect at = WindowGeometryTable[kCalculatorGeometryEntry];
  plat::Hwnd open = WindowHandle(kWinDiffractionCalculator);
  if (open == nullptr || !plat::IsWindow(open)) {
    open =
        plat::CreateDialog(DiffractionCalculatorTemplate(), FrameWindow, DiffractionCalculatorProc);
    WindowHandleTable[kWinDiffractionCalculator] = open;
    if (open == nullptr) return nullptr;
  }
  // Beside the diffraction plot where the screen has room: the calculator draws into it.
  ShowWindowBeside(open, at.x, at.y, kCalculatorWidth, kCalculatorHeight, kWinEnclosureDiffraction);
  return open;
}

}  // namespace kv
