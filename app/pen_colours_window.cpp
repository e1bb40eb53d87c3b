// The "Pen Colours" window: its procedure, creator, controls and painter. The
// editing rules are the shared ones of app/pen_rules.
#include "app/pen_colours_window.h"

#include "app/pen_rules.h"
#include "app/preferences_window.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "resources/dialog_pen_colours.h"
#include "shell/frame.h"
#include "shell/program_placement.h"
#include "shell/screen_copy.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"

namespace kv {

// Runs the small pen editor as an MDI child: the creator makes the window, fills in its controls
// and then shifts it if the driver editor covers it. Commands and scrolls pass through one handler
// to the shared pen rules, and painting redraws captions, values and swatches from the same state.
// That state (WorkingPen, PenColourTable, PenSelection) outlives the window, so closing it loses
// no edit. The handle below is set by the creator and cleared on Destroy, and the menu command
// tests it to avoid a second window.
plat::Hwnd PenColoursWindow = nullptr;

namespace {

// Both ranges are inclusive, 15 + 6 = 21 ids; a command from any other id is dropped before a
// device context is fetched.
bool IsPenControl(int32_t id) {
  return (id >= 10008 && id <= 10022) || (id >= 10036 && id <= 10041);
}

// These messages arrive outside painting, so a context is borrowed to redraw at once. With a null
// one the edit still applies and only the drawing is left out.
void Handle(plat::Hwnd window, plat::Message message, plat::WParam wParam, plat::LParam lParam) {
  plat::Dc* dc = plat::GetDc(window);
  HandlePenColourScroll(window, dc, message, wParam, lParam);
  if (dc) plat::ReleaseDc(window, dc);
}

// The window stands in the frame's client area, under every top-level window: where the driver
// parameter editor is open over its fixed rectangle (its pages open it), it moves to the nearest
// place clear of the editor, or over the least of it where the client area has no such place.
void KeepClearOfTheDriverEditor(plat::Hwnd window) {
  const plat::Hwnd editor = WindowHandle(kWinTabEditorControl);
  if (editor == nullptr || !plat::IsWindow(editor) || !plat::IsWindowVisible(editor) ||
      MdiClientWindow == nullptr)
    return;
  const plat::Rect at = plat::GetWindowRect(window);
  // The child's corner is relative to the MDI client while the editor's rectangle is used as it
  // comes, so the corner goes to screen coordinates before the two are compared.
  const plat::Point origin = plat::ClientToScreen(MdiClientWindow, {at.left, at.top});
  const plat::Rect wanted{origin.x, origin.y, origin.x + at.Width(), origin.y + at.Height()};
  const plat::Rect keep = plat::GetWindowRect(editor);
  if (plat::OverlapArea(wanted, keep) == 0) return;
  const plat::Point clear = PlaceClearOfAxis(wanted, FrameClientOnScreen(), {}, keep);
  // Back to client coordinates, which moving a child window needs; the size stays as it was.
  const plat::Point local = plat::ScreenToClient(MdiClientWindow, clear);
  plat::MoveWindow(window, local.x, local.y, at.Width(), at.Height());
}

}  // namespace

plat::LResult PenColoursWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                   plat::LParam lParam) {
  switch (message) {
    case plat::Msg::Destroy:
      // The test keeps the destruction of some other window of this class from wiping the handle
      // on record.
      if (PenColoursWindow == window) PenColoursWindow = nullptr;
      return 0;
    case plat::Msg::Paint: {
      plat::Dc* dc = plat::BeginPaint(window);
      if (dc) {
        const plat::Rect client = plat::GetClientRect(window);
        dc->FillRect(client, plat::SolidBrush(kButtonFaceColour));
        PaintPenColours(window, *dc);
      }
      // Stands outside the test so that BeginPaint is paired even when it gave no context.
      plat::EndPaint(window);
      return 0;
    }
    case plat::Msg::Command:
      if (IsPenControl(int32_t(plat::LowWord(wParam)))) Handle(window, message, wParam, lParam);
      return 0;
    case plat::Msg::HScroll:
      Handle(window, message, wParam, lParam);
      return 0;
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 0;
    default:
      return plat::DefWindowProc(window, message, wParam, lParam);
  }
}

void CreatePenColourControls(plat::Hwnd window) {
  // Must come before ShowWorkingPen reads WorkingPen; with no entry selected, the pen keeps its
  // former value and the controls show that.
  const int32_t k = SelectedPenEntry(kPenColoursGeometry.firstEntry);
  if (k >= 0) WorkingPen = PenColourTable[k];
  for (const plat::ControlDef& c : PenColoursControls()) {
    plat::CreateControl(window, c.kind, c.id, c.text,
                        plat::Rect{c.x, c.y, c.x + c.width, c.y + c.height}, c.style);
  }
  // The same 0..255 limits that ScrolledColourValue applies, set before the bars get their
  // positions.
  for (int32_t id : {kIdRedBar, kIdGreenBar, kIdBlueBar}) {
    plat::ScrollBarSetRange(window, id, 0, 255);
  }
  // The list rows have to exist before ShowWorkingPen can select one of them.
  FillPenLists(window);
  ShowWorkingPen(window);
}

void PaintPenColours(plat::Hwnd window, plat::Dc& dc) {
  dc.SelectFont(plat::SystemFont());
  dc.SelectPen(plat::SolidPen(1, plat::Rgb(0, 0, 0)));
  dc.SetBkMode(plat::BkMode::Opaque);
  dc.SetBkColour(kButtonFaceColour);
  dc.TextOut(10, 10, "Colour Scheme [click on X to exit]");
  dc.TextOut(10, 35, "Red");
  dc.TextOut(10, 60, "Green");
  dc.TextOut(10, 85, "Blue");
  DrawWorkingValues(dc, kPenColoursGeometry);
  dc.TextOut(10, 110, "Thickness");
  dc.TextOut(185, 110, "Type");
  dc.TextOut(315, 130, "Thick / Type");
  plat::ListSetCurSel(window, kIdThicknessList, WorkingPen.thickness - 1);
  plat::ListSetCurSel(window, kIdStyleList, WorkingPen.style - 1);
  const int32_t k = SelectedPenEntry(kPenColoursGeometry.firstEntry);
  // Only sets the tick of the selected entry; clearing the others is left to ShowPenSelection.
  if (k >= 0) plat::CheckDlgButton(window, kPenCheckBoxIds[k], true);
  // Entry 0 holds the dialog background colour, not a curve, so the swatches begin at 1.
  for (int32_t e = 1; e < kPenCount; ++e) DrawPenSwatch(dc, kPenColoursGeometry, e);
  // Replaces the provisional title given at creation.
  plat::SetWindowText(window, kPenColoursTitle);
}

void HandlePenColourScroll(plat::Hwnd window, plat::Dc* dc, plat::Message message,
                           plat::WParam wParam, plat::LParam lParam) {
  ApplyPenEditorMessage(window, dc, kPenColoursGeometry, message, wParam, lParam);
}

int32_t CreatePenColoursWindow() {
  PenColoursWindow =
      plat::CreateMdiChild(MdiClientWindow, kPenColoursClass, "Setting Internal Fields....",
                           kPenColoursX, kPenColoursY, kPenColoursWidth, kPenColoursHeight);
  if (PenColoursWindow) {
    CreatePenColourControls(PenColoursWindow);
    KeepClearOfTheDriverEditor(PenColoursWindow);
  }
  // A failed creation also returns 0; it shows only in a null PenColoursWindow.
  return 0;
}

void RunPenColoursCommand() {
  if (plat::IsWindow(SystemPreferencesWindow) || plat::IsWindow(PenColoursWindow)) return;
  CreatePenColoursWindow();
  if (FrameWindow) plat::UpdateWindow(FrameWindow);
}

}  // namespace kv
