// The image method's control screen. The runs are synchronous and pump the queue once per
// frequency, so the screen's own messages arrive while a run is under way: every control but
// "Abort" is disabled for the run, and the procedure then answers only "Abort", its close and
// its destruction (both stop the run; a close box pressed meanwhile closes the screen once the
// run has ended).
#include "room/screens/image_method_control.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "baffle/baffle_edges.h"
#include "baffle/baffle_sketch_painter.h"
#include "baffle/dialog_position.h"
#include "baffle/diffraction_runs.h"
#include "data/import_resample.h"
#include "data/project_file.h"
#include "measurement/processing/mls_settings.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/msgbox.h"
#include "records/project_record.h"
#include "records/record_text.h"
#include "resources/dialog_corner_location.h"
#include "room/image/image_curves.h"
#include "room/image/image_plot_painter.h"
#include "room/image/room_check.h"
#include "room/image/room_image_model.h"
#include "room/image/room_only_run.h"
#include "room/image/system_run.h"
#include "shell/child_creators.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/screen_copy.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

static_assert(kClModeList == kRoomModeList && kClDistanceText == kRoomDistanceText &&
              kClVolumeText == kRoomVolumeText && kClAbort == kImageAbortButton &&
              kClModeCaption == kRoomModeCaption);

int32_t ImageRoomSlotIndex = 0;
int32_t ImageSystemSlotIndex = 0;

namespace {

// The six position bars: the project word (Xs, Ys, Zs, Xm, Ym, Zm), the bar's maximum in
// centimetres, its label and the label's format.
struct PositionBar {
  int32_t bar;
  int32_t word;
  int32_t maximum;
  int32_t label;
  const char* format;
};
constexpr PositionBar kBars[] = {
    {kClSpeakerXBar, 0, 500, kClSpeakerXLabel, "Speaker X = %.1f"},
    {kClSpeakerYBar, 1, 400, kClSpeakerYLabel, "Speaker Y = %.1f"},
    {kClSpeakerZBar, 2, 300, kClSpeakerZLabel, "Speaker Z = %.1f"},
    {kClMikeXBar, 3, 1000, kClMikeXLabel, "Mike X = %.1f"},
    {kClMikeYBar, 4, 1200, kClMikeYLabel, "Mike Y = %.1f"},
    {kClMikeZBar, 5, 400, kClMikeZLabel, "Mike Z = %.1f"},
};

constexpr const char* kSpeedRows[] = {"Fast - Low Accuracy", "Mid - Mid Accuracy",
                                      "Slow - High Accuracy"};
constexpr int32_t kFieldChars = 9;  // characters an edit gives the project's texts
constexpr const char* kSpeedNames[] = {"Fast", "Mid", "Slow"};

// Set by a close box pressed during a run: the screen closes once the run has ended.
bool g_closeAfterRun = false;

// The last accepted texts of the room's length, width, height and wall reflection edits.
std::string g_keptRoomTexts[4];

float& WorkingPosition(int32_t word) {
  return word < 3 ? RoomImage.speaker[word] : RoomImage.microphone[word - 3];
}

void WriteBarLabel(plat::Hwnd dialog, const PositionBar& b) {
  char text[40];
  std::snprintf(text, sizeof text, b.format, double(WorkingPosition(b.word)));
  plat::SetDlgItemText(dialog, b.label, text);
}

// The sketch, composed in an image the size DrawRoomViews fills and copied to the dialog's
// surface at the origin control.
void DrawSketch(plat::Hwnd dialog, plat::Dc& dialogDc) {
  const plat::Rect origin = DialogControlRect(dialog, kClSketchOrigin);
  plat::Image image(291, 234, plat::Rgb(255, 255, 255));
  {
    std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(image);
    DrawRoomViews(*dc);
    dc->Flush();
  }
  dialogDc.BitBlt(origin.left, origin.top, image.Width(), image.Height(), image, 0, 0,
                  plat::Rop3::SrcCopy);
}

void RedrawSketch(plat::Hwnd dialog) {
  plat::Dc* dc = plat::GetDc(dialog);
  if (dc == nullptr) return;
  DrawSketch(dialog, *dc);
  plat::ReleaseDc(dialog, dc);
}

void ResetModeList(plat::Hwnd dialog) {
  ClearRoomModeTexts();
  plat::ListResetContent(dialog, kClModeList);
  for (const std::string& text : RoomImage.modeTexts)
    plat::ListAddString(dialog, kClModeList, text);
  plat::SetDlgItemText(dialog, kRoomModeCaption, kRoomModeCaptionText);
}

void Initialise(plat::Hwnd dialog) {
  ProjectRecord* p = ProjectSlotRecord(0);
  // The method's own grid into the shared one, with its pixel columns.
  const auto& grid = ImageGridFrequencies();
  for (int32_t j = 0; j < kGridPoints; ++j) {
    FrequencyGrid[j] = grid[size_t(j)];
    FrequencyGridColumns[j] = 80 + j;
  }
  const FrequencyGridArray system = SystemFrequencyGrid();
  std::copy(system.begin(), system.end(), LogDisplayFrequencyTable);
  RefreshRoomPositions();
  for (const PositionBar& b : kBars) {
    plat::ScrollBarSetRange(dialog, b.bar, 1, b.maximum);
    plat::ScrollBarSetPos(dialog, b.bar, p != nullptr ? p->room_switches[b.word] : 1);
  }
  if (p != nullptr) {
    // Read before the first is set: each edit writes its text back as it is set.
    const std::string texts[4] = {std::string(FieldText(p->room_dimension_texts[0])),
                                  std::string(FieldText(p->room_dimension_texts[1])),
                                  std::string(FieldText(p->room_dimension_texts[2])),
                                  std::string(FieldText(p->wall_reflection_text))};
    constexpr int32_t kEdits[4] = {kClLengthEdit, kClWidthEdit, kClHeightEdit, kClReflectionEdit};
    for (int32_t k = 0; k < 4; ++k) {
      plat::SetDlgItemText(dialog, kEdits[k], texts[k]);
      g_keptRoomTexts[k] = texts[k];
    }
  }
  for (const PositionBar& b : kBars) WriteBarLabel(dialog, b);
  plat::ListResetContent(dialog, kClSpeedList);
  for (const char* row : kSpeedRows) plat::ListAddString(dialog, kClSpeedList, row);
  plat::ListSetCurSel(dialog, kClSpeedList, RoomImage.speed);
  ResetModeList(dialog);
  ShowRoomDistances(dialog);
  PrepareBaffleEdges();  // a refusal shows its own warning; nothing here depends on it
  // The drivers' curves that the system run divides live on the system grid.
  FillDiffractionFrequencyTable();
}

// Every control but "Abort" off for a run, and back on after it.
void EnableForRun(plat::Hwnd dialog, bool running) {
  for (const plat::ControlDef& c : CornerLocationTemplate().controls) {
    if (c.id == kClAbort) continue;
    plat::EnableDlgItem(dialog, c.id, !running);
  }
}

void CloseScreen(plat::Hwnd dialog) {
  AbortImageMethodRun();
  CloseWindows({kWinImageMethodAnalyser});
  if (WindowHandleTable[kWinCornerLocation] == dialog)
    WindowHandleTable[kWinCornerLocation] = nullptr;
  plat::DestroyWindow(dialog);
}

// The legend of both runs: the microphone and speaker positions in metres.
void PositionLegend(char (&legend)[kImageLegendBytes]) {
  RefreshRoomPositions();
  const float* m = RoomImage.microphone;
  const float* s = RoomImage.speaker;
  std::snprintf(legend, sizeof legend,
                "Mike X = %.1f, Y = %.1f, Z = %.1fm, Speaker X = %.1f, Y = %.1f, Z = %.1fm",
                double(m[0]), double(m[1]), double(m[2]), double(s[0]), double(s[1]), double(s[2]));
}

// What the images the speed leaves out can at most put the last run's curve off, and what to do
// about it: a live room needs more images than "Fast" (or "Mid") sums before its curve
// converges. Where they may outweigh the curve at a dip, no figure bounds the dip.
void ShowTruncation(plat::Hwnd dialog) {
  const double db = RoomImage.truncationDb;
  const int32_t speed = std::clamp(RoomImage.speed, 0, 2);
  char advice[32] = "";
  if (speed < 2) std::snprintf(advice, sizeof advice, "; choose %s", kSpeedNames[2]);
  char text[200];
  if (db < kImageTruncationShownDb)
    std::snprintf(text, sizeof text, "%s: the images left out change the curve by under %.1f dB",
                  kSpeedNames[speed], kImageTruncationShownDb);
  else if (std::isinf(db))
    std::snprintf(text, sizeof text,
                  "%s cannot converge for these walls: at a dip the curve may be off without "
                  "limit%s",
                  kSpeedNames[speed], advice);
  else
    std::snprintf(text, sizeof text,
                  "%s cannot converge for these walls: the curve may be up to %.1f dB off%s",
                  kSpeedNames[speed], db, advice);
  plat::SetDlgItemText(dialog, kClTruncationText, text);
}

// "Your Room" (system false) or "Your System" into the next slot of its group; a refused run
// changed nothing, an aborted one holds its curve up to the abort and moves the slot on.
void RunIntoNextSlot(plat::Hwnd dialog, bool system) {
  int32_t& index = system ? ImageSystemSlotIndex : ImageRoomSlotIndex;
  const int32_t slot = std::clamp(index, 0, kImageRoomSlots - 1);
  float pen[kImagePenWords];
  ImageMethodPenWords(slot, pen);
  char legend[kImageLegendBytes];
  PositionLegend(legend);
  g_closeAfterRun = false;
  EnableForRun(dialog, true);
  const int32_t result =
      system ? RunImageMethodAnalyser(dialog, kImageRoomSlots + slot, pen, legend)
             : RunImageMethodRoomOnly(dialog, slot, pen, legend);
  if (result != kImageRunRefused) index = (slot + 1) % kImageRoomSlots;
  if (!plat::IsWindow(dialog)) return;
  EnableForRun(dialog, false);
  if (result == kImageRunDone) ShowTruncation(dialog);
  if (g_closeAfterRun) {
    g_closeAfterRun = false;
    CloseScreen(dialog);
  }
}

void Clear(plat::Hwnd dialog) {
  ImageRoomSlotIndex = 0;
  ImageSystemSlotIndex = 0;
  if (ImageMethodCurveStore != nullptr)
    for (int32_t k = 0; k < kImageCurveBuffers; ++k)
      std::fill_n(ImageMethodCurveStore[k], kImageUsedWord + 1, 0.0f);
  InvalidateIfOpen(kWinImageMethodAnalyser);
  ResetModeList(dialog);
}

// The room's four edits: the project text each fills, its range and its last accepted text.
struct RoomEdit {
  int32_t id;
  const ProjectNumberRange& range;
};
constexpr RoomEdit kRoomEdits[4] = {{kClLengthEdit, project_numbers::kRoomLength},
                                    {kClWidthEdit, project_numbers::kRoomWidth},
                                    {kClHeightEdit, project_numbers::kRoomHeight},
                                    {kClReflectionEdit, project_numbers::kWallReflection}};
char (&RoomEditField(ProjectRecord& p, int32_t k))[11] {
  return k < 3 ? p.room_dimension_texts[k] : p.wall_reflection_text;
}

// Room edit `k`'s range, then the characters it keeps: a longer text is refused whole.
std::string RoomEditFault(int32_t k, const std::string& text) {
  const std::string fault = ProjectNumberTextFault(kRoomEdits[k].range, text.c_str());
  return fault.empty() ? TextLengthFault(kRoomEdits[k].range.name, text, size_t(kFieldChars))
                       : fault;
}

// An edit left (or read before a run): a text in its range is kept as the last accepted one;
// another is refused with its message, and the last accepted text goes back whole into the
// edit and the project. True when refused.
bool RefuseRoomEdit(plat::Hwnd dialog, int32_t k) {
  ProjectRecord* p = ProjectSlotRecord(0);
  if (p == nullptr) return false;
  const std::string text = plat::GetDlgItemText(dialog, kRoomEdits[k].id);
  const std::string fault = RoomEditFault(k, text);
  if (fault.empty()) {
    g_keptRoomTexts[k] = text;
    return false;
  }
  plat::MessageBox(dialog, fault, kFrameMessageTitle, plat::MbIcon::Warning);
  const std::string kept = g_keptRoomTexts[k];  // the edit's echo writes the project text
  plat::SetDlgItemText(dialog, kRoomEdits[k].id, kept);
  CopyFieldText(RoomEditField(*p, k), kept);
  ShowRoomDistances(dialog);
  return true;
}

// A keystroke into room edit `k`: its whole text into the project only when its check passes,
// so the project never holds a text its reader would refuse, nor one cut short.
void TakeRoomEdit(plat::Hwnd dialog, int32_t k) {
  ProjectRecord* p = ProjectSlotRecord(0);
  if (p == nullptr) return;
  const std::string text = plat::GetDlgItemText(dialog, kRoomEdits[k].id);
  if (RoomEditFault(k, text).empty())
    CopyFieldText(RoomEditField(*p, k), text);
  else if (text.size() > size_t(kFieldChars))  // never a part of a text too long
    CopyFieldText(RoomEditField(*p, k), g_keptRoomTexts[k]);
}

bool RefuseRoomEdits(plat::Hwnd dialog) {
  for (int32_t k = 0; k < 4; ++k)
    if (RefuseRoomEdit(dialog, k)) return true;
  return false;
}

void Command(plat::Hwnd dialog, int32_t id, uint32_t code) {
  for (int32_t k = 0; k < 4; ++k)
    if (id == kRoomEdits[k].id && code == plat::Notification::KillFocus) {
      RefuseRoomEdit(dialog, k);
      return;
    }
  switch (id) {
    case kClLengthEdit:
    case kClWidthEdit:
    case kClHeightEdit:
      TakeRoomEdit(dialog, id - kClLengthEdit);
      ShowRoomDistances(dialog);
      return;
    case kClReflectionEdit:
      TakeRoomEdit(dialog, 3);
      return;
    case kClSpeedList: {
      const int32_t row = plat::ListGetCaretIndex(dialog, kClSpeedList);
      if (row >= 0) RoomImage.speed = row;
      return;
    }
    case kClYourRoom:
      if (!RefuseRoomEdits(dialog)) RunIntoNextSlot(dialog, false);
      return;
    case kClYourSystem:
      if (!RefuseRoomEdits(dialog)) RunIntoNextSlot(dialog, true);
      return;
    case kClClear:
      Clear(dialog);
      return;
    case kClAbort:
      AbortImageMethodRun();
      return;
    case kClPrint:
      if (FrameWindow != nullptr && plat::IsWindow(FrameWindow))
        PrintWindowCapture(FrameWindow, dialog);
      return;
    case kClDone:
      CloseScreen(dialog);
      return;
    default:
      return;
  }
}

void Scroll(plat::Hwnd dialog, plat::WParam wParam, plat::LParam lParam) {
  const plat::Hwnd control = reinterpret_cast<plat::Hwnd>(lParam);
  ProjectRecord* p = ProjectSlotRecord(0);
  for (const PositionBar& b : kBars) {
    if (plat::GetDlgItem(dialog, b.bar) != control) continue;
    const int32_t pos =
        ScrollTargetWithin(plat::ScrollBarGetPos(dialog, b.bar), wParam, 1, 10, 1, b.maximum);
    WorkingPosition(b.word) = float(pos) * 0.01f;
    if (p != nullptr) p->room_switches[b.word] = pos;
    plat::ScrollBarSetPos(dialog, b.bar, pos);
    WriteBarLabel(dialog, b);
  }
  RedrawSketch(dialog);
  ShowRoomDistances(dialog);
}

}  // namespace

plat::LResult ImageMethodControlProc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                     plat::LParam lParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      Initialise(dialog);
      return 1;
    case plat::Msg::Destroy:
      // Closed with its workspace: a run under way stops at its next frequency.
      AbortImageMethodRun();
      if (WindowHandleTable[kWinCornerLocation] == dialog)
        WindowHandleTable[kWinCornerLocation] = nullptr;
      return 0;
    case plat::Msg::Move:
      RememberDialogPosition(kImageControlGeometryEntry, lParam);
      return 0;
    case plat::Msg::Paint: {
      plat::Dc* dc = plat::BeginPaint(dialog);
      if (dc != nullptr) DrawSketch(dialog, *dc);
      plat::EndPaint(dialog);
      return 0;
    }
    default:
      break;
  }
  if (ImageMethodRunning()) {
    if (message == plat::Msg::Command && int32_t(plat::LowWord(wParam)) == kClAbort)
      AbortImageMethodRun();
    if (message == plat::Msg::Close) {
      AbortImageMethodRun();
      g_closeAfterRun = true;
    }
    return message == plat::Msg::Close ? 1 : 0;
  }
  switch (message) {
    case plat::Msg::Command:
      Command(dialog, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam));
      return 0;
    case plat::Msg::Close:
      CloseScreen(dialog);
      return 1;
    case plat::Msg::HScroll:
      Scroll(dialog, wParam, lParam);
      return 1;
    case plat::Msg::RButtonDown:
      if (FrameWindow != nullptr) CopyScreenToClipboard(FrameWindow);
      return 0;
    default:
      return 0;
  }
}

namespace {

// Where the frame has room for the control neither right of the analyser's plot nor below it,
// the plot is made shorter (down to kImagePlotMinHeight) so that the control fits below it.
void MakeRoomBelowThePlot(plat::Hwnd control, int32_t controlWidth, int32_t controlHeight) {
  // The frame's client area as far as the control can stand on the screen.
  plat::Rect frame = FrameClientOnScreen();
  const plat::Rect visible = plat::VisibleArea(control);
  frame = {std::max(frame.left, visible.left), std::max(frame.top, visible.top),
           std::min(frame.right, visible.right), std::min(frame.bottom, visible.bottom)};
  const plat::Rect plot = ChildScreenRect(kWinImageMethodAnalyser);
  if (frame.Width() <= 0 || plot.Width() <= 0) return;
  if (frame.right - plot.right >= controlWidth || plot.left - frame.left >= controlWidth ||
      frame.bottom - plot.bottom >= controlHeight)
    return;
  const int32_t height = frame.bottom - controlHeight - plot.top;
  if (height < kImagePlotMinHeight) return;
  WindowRect& slot = WindowGeometryTable[ChildRow(kWinImageMethodAnalyser).slot];
  slot.height = height;
  if (IsOpen(kWinImageMethodAnalyser)) {
    const plat::Hwnd window = WindowHandle(kWinImageMethodAnalyser);
    const plat::Rect r = plat::GetWindowRect(window);
    plat::MoveWindow(window, r.left, r.top, r.Width(), height);
  }
}

}  // namespace

plat::Hwnd OpenImageMethodControl() {
  plat::Hwnd dialog = WindowHandle(kWinCornerLocation);
  if (dialog != nullptr && plat::IsWindow(dialog)) return dialog;
  // Read first: a new dialog reports its first position while it is made.
  WindowRect at = WindowGeometryTable[kImageControlGeometryEntry];
  if (at.x < 0 || at.x > UsableWidth) at.x = 0;
  if (at.y < 0 || at.y > UsableHeight) at.y = 0;
  dialog = plat::CreateDialog(CornerLocationTemplate(), FrameWindow, ImageMethodControlProc);
  WindowHandleTable[kWinCornerLocation] = dialog;
  if (dialog == nullptr) return nullptr;
  // The template's size in the dialog font, with its frame; beside the analyser's plot, which
  // it serves, where the remembered place would cover it.
  const plat::DialogTemplate& t = CornerLocationTemplate();
  const plat::Rect client = plat::MapDialogRect(dialog, {0, 0, t.width, t.height});
  const int32_t width = client.right + kImageControlFrameWidth;
  const int32_t height = client.bottom + kImageControlFrameHeight;
  MakeRoomBelowThePlot(dialog, width, height);
  ShowWindowBeside(dialog, at.x, at.y, width, height, kWinImageMethodAnalyser);
  return dialog;
}

}  // namespace kv
