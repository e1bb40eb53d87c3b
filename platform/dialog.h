// Dialogs built from templates declared as tables: a caption, a size in dialog
// units and one row per control. Modal dialogs return their EndDialog result;
// modeless ones and tab pages (child dialogs) live until destroyed. Controls
// notify the dialog procedure with Msg::Command (id, code) and Msg::Notify.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "platform/types.h"
#include "platform/window.h"

namespace plat {

enum class ControlKind : uint8_t {
  Static,           // text label
  Edit,             // single or multi-line (kCtlMultiline), read-only with kCtlReadOnly
  Button,           // push button
  DefButton,        // the default push button (Return presses it)
  CheckBox,         // the procedure sets the tick itself
  AutoCheckBox,     // ticks itself when clicked
  RadioButton,      // the procedure sets the dot itself
  AutoRadioButton,  // sets itself and clears the others of its group
  GroupBox,         // frame with a caption
  ComboBox,         // drop-down list
  ComboEdit,        // editable combo box
  ListBox,
  ListView,  // report view: columns and rows
  TabControl,
  ProgressBar,
  Trackbar,  // horizontal, or vertical with kCtlVertical
  ScrollBar  // horizontal, or vertical with kCtlVertical
};

enum ControlStyle : uint32_t {
  kCtlGroup = 1,  // first control of a radio group (a group runs to the next kCtlGroup)
  kCtlDisabled = 2,
  kCtlHidden = 4,
  kCtlMultiline = 8,
  kCtlReadOnly = 16,
  kCtlVertical = 32,
  kCtlSort = 64,       // list and combo rows kept sorted
  kCtlCenter = 128,    // static text centred
  kCtlRight = 256,     // static or edit text right-aligned
  kCtlBorder = 512,    // static text with a sunken frame
  kCtlVScroll = 1024,  // multi-line edit or list with a vertical scroll bar
  kCtlNoNotify = 2048,    // list box that does not notify its dialog
  kCtlMultiSelect = 4096  // list box whose rows are highlighted each on its own, by the
                          // procedure (ListSetSel); a click moves the caret and notifies
};

// One control of a template; x, y, width, height in dialog units.
struct ControlDef {
  ControlKind kind = ControlKind::Static;
  int32_t id = 0;
  const char* text = "";
  int16_t x = 0, y = 0, width = 0, height = 0;
  uint32_t style = 0;
};

enum DialogStyle : uint32_t {
  kDlgChild = 1,    // a page: created inside its parent window, without a frame
  kDlgSysMenu = 2,  // a close button in the caption
  kDlgVisible = 4   // a modeless dialog shown as soon as it is created
};

struct DialogTemplate {
  const char* name = "";
  const char* caption = "";
  int16_t x = 0, y = 0, width = 0, height = 0;  // dialog units
  const char* fontFace = "";                    // empty: the program's dialog font
  int16_t fontPoints = 8;
  uint32_t style = kDlgSysMenu;
  std::span<const ControlDef> controls = {};
};

// Command ids of the standard buttons and of the modal results.
inline constexpr int32_t kIdOk = 1;
inline constexpr int32_t kIdCancel = 2;

// Dialog units to pixels for a template's font: x * baseX / 4 and y * baseY / 8,
// each rounded to the nearest pixel, with the base units measured from the font
// the dialog is drawn in (the average width of the letters A-Z a-z and the line
// height; 6 x 13 for the default 8-point dialog font). Templates place a dialog
// or control by converting its position and its size each this way.
Rect DialogUnitsToPixels(const DialogTemplate& tmpl, Rect dialogUnits);
// The same for a live dialog (its template's font).
Rect MapDialogRect(Hwnd dialog, Rect dialogUnits);

// The next top-level dialog (modal or modeless) opens near a rectangle of the
// screen instead of at its template position: below it on its left edge, or
// right of, left of or above it, whichever place nearest to that lies on the
// screen (see PlaceBeside), so that the dialog does not cover what it edits.
void OpenNextDialogNear(Rect screen);

// Runs a modal dialog: InitDialog with `param`, then the procedure's messages
// until it calls EndDialog; returns that result, or -1 when the template has
// no controls and no size or when asked inside a paint or off the
// user-interface thread.
intptr_t DialogBox(const DialogTemplate& tmpl, Hwnd owner, WndProc proc, LParam param = 0);
// Ends a modal dialog with its result (after the current message).
void EndDialog(Hwnd dialog, intptr_t result);

// Creates a modeless dialog (or, with kDlgChild, a page inside `parent`) and
// sends InitDialog before returning. A page is shown at once; a top-level
// dialog stays hidden until ShowWindow (so that it can first be moved to its
// place) unless its template has kDlgVisible. A dialog gets Move and Size only
// for later changes, not for the place it was created at. Destroy it with
// DestroyWindow.
Hwnd CreateDialog(const DialogTemplate& tmpl, Hwnd parent, WndProc proc, LParam param = 0);

// A control created at run time (tab controls of the containers), in pixels of
// the parent's client area. Its notifications go to the parent.
Hwnd CreateControl(Hwnd parent, ControlKind kind, int32_t id, const char* text, Rect pixels,
                   uint32_t style = 0);

Hwnd GetDlgItem(Hwnd dialog, int32_t id);
int32_t GetDlgCtrlId(Hwnd control);

// For tests: what a modal dialog's user does. The next DialogBox runs the
// action once the dialog stands (InitDialog done); when the action (or no
// action, in test mode) leaves the dialog open, the layer presses Escape: the
// procedure gets Command kIdCancel, and if it still does not end the dialog,
// DialogBox returns kIdCancel.
void QueueDialogAction(std::function<void(Hwnd dialog)> action);
// For tests: drops the actions queued for dialogs that never opened (a command refused before
// its dialog), so that none runs in a later dialog with what its caller left behind.
void DropQueuedDialogActions();

}  // namespace plat
