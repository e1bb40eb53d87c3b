// The controls of a dialog, reached by the dialog and the control's id. Setting
// a value from code does what the screens expect of the controls: an edit text set
// here notifies the dialog (EditChange) before the call returns, as typing does;
// selections and positions set here do not notify. Texts are Latin-1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/window.h"

namespace plat {

// ---- Text and numbers (any control; edits notify EditChange) -------------
void SetDlgItemText(Hwnd dialog, int32_t id, const std::string& text);
std::string GetDlgItemText(Hwnd dialog, int32_t id);
// Copies at most size - 1 characters and a NUL; returns the count copied.
int32_t GetDlgItemText(Hwnd dialog, int32_t id, char* buffer, int32_t size);
void SetDlgItemInt(Hwnd dialog, int32_t id, int32_t value);
// The leading integer of the text (blanks, a sign and digits); ok is false
// when there are no digits.
int32_t GetDlgItemInt(Hwnd dialog, int32_t id, bool* ok = nullptr);

// ---- Buttons -------------------------------------------------------------
enum CheckState : int32_t { kUnchecked = 0, kChecked = 1 };
void CheckDlgButton(Hwnd dialog, int32_t id, bool checked);
bool IsDlgButtonChecked(Hwnd dialog, int32_t id);
// Checks `check` and clears the other buttons of ids first..last.
void CheckRadioButton(Hwnd dialog, int32_t first, int32_t last, int32_t check);

void EnableDlgItem(Hwnd dialog, int32_t id, bool enable);
void ShowDlgItem(Hwnd dialog, int32_t id, bool show);

// ---- List box and combo box rows ------------------------------------------
// Indices from 0; -1 is "none". Add appends (or inserts sorted with kCtlSort)
// and returns the row's index; Insert at -1 appends.
int32_t ListAddString(Hwnd dialog, int32_t id, const std::string& text);
int32_t ListInsertString(Hwnd dialog, int32_t id, int32_t index, const std::string& text);
bool ListDeleteString(Hwnd dialog, int32_t id, int32_t index);
void ListResetContent(Hwnd dialog, int32_t id);
int32_t ListGetCount(Hwnd dialog, int32_t id);
std::string ListGetText(Hwnd dialog, int32_t id, int32_t index);
void ListSetCurSel(Hwnd dialog, int32_t id, int32_t index);
int32_t ListGetCurSel(Hwnd dialog, int32_t id);
void ListSetTopIndex(Hwnd dialog, int32_t id, int32_t index);
// The row with the focus rectangle (the last one clicked), -1 when none.
int32_t ListGetCaretIndex(Hwnd dialog, int32_t id);
// The row `index` of a list on the screen, as far as the list shows it; empty when it shows none
// of it.
Rect ListItemScreenRect(Hwnd dialog, int32_t id, int32_t index);
// Highlights of a multiple-selection list (kCtlMultiSelect), each row on its own; index -1 is
// every row. Set from code they do not notify; the user's clicks leave them to the procedure.
void ListSetSel(Hwnd dialog, int32_t id, int32_t index, bool highlighted);
bool ListGetSel(Hwnd dialog, int32_t id, int32_t index);
int32_t ListGetSelCount(Hwnd dialog, int32_t id);

int32_t ComboAddString(Hwnd dialog, int32_t id, const std::string& text);
int32_t ComboInsertString(Hwnd dialog, int32_t id, int32_t index, const std::string& text);
bool ComboDeleteString(Hwnd dialog, int32_t id, int32_t index);
void ComboResetContent(Hwnd dialog, int32_t id);
int32_t ComboGetCount(Hwnd dialog, int32_t id);
std::string ComboGetText(Hwnd dialog, int32_t id, int32_t index);
void ComboSetCurSel(Hwnd dialog, int32_t id, int32_t index);
int32_t ComboGetCurSel(Hwnd dialog, int32_t id);

// ---- List view (report rows and columns) ----------------------------------
void ListViewInsertColumn(Hwnd dialog, int32_t id, int32_t column, const std::string& title,
                          int32_t widthPixels);
// Inserts a row (at -1 or past the end: appended) with its first cell; returns its index.
int32_t ListViewInsertRow(Hwnd dialog, int32_t id, int32_t row, const std::string& text);
void ListViewSetCell(Hwnd dialog, int32_t id, int32_t row, int32_t column, const std::string& text);
std::string ListViewGetCell(Hwnd dialog, int32_t id, int32_t row, int32_t column);
int32_t ListViewRowCount(Hwnd dialog, int32_t id);
bool ListViewDeleteRow(Hwnd dialog, int32_t id, int32_t row);
void ListViewDeleteAll(Hwnd dialog, int32_t id);
void ListViewSetSelected(Hwnd dialog, int32_t id, int32_t row);
int32_t ListViewGetSelected(Hwnd dialog, int32_t id);

// ---- Tab control ------------------------------------------------------------
// Selecting from code does not notify; the user's selection sends the parent
// Msg::Notify with NotifyCode::TabSelChange. A Msg::Notify sent to the tab
// control itself is passed on to its parent (how a page is requested from outside).
int32_t TabInsertItem(Hwnd dialog, int32_t id, int32_t index, const std::string& text);
int32_t TabGetCount(Hwnd dialog, int32_t id);
std::string TabGetItemText(Hwnd dialog, int32_t id, int32_t index);
void TabDeleteAll(Hwnd dialog, int32_t id);
void TabSetCurSel(Hwnd dialog, int32_t id, int32_t index);
int32_t TabGetCurSel(Hwnd dialog, int32_t id);

// ---- Progress bar, trackbar, scroll bar ------------------------------------
// Trackbars and scroll bars moved by the user send HScroll or VScroll to their
// parent with the control as lParam; from code they do not.
// A progress bar starts at range 0..100, position 0 and step 10. A position set
// is held inside the range. Stepping adds the step; a position that passes the
// maximum (or, with a negative step, the minimum) starts over from the other end
// of the range, carrying what it passed by. StepIt returns the position before
// the step.
void ProgressSetRange(Hwnd dialog, int32_t id, int32_t minimum, int32_t maximum);
void ProgressSetPos(Hwnd dialog, int32_t id, int32_t position);
int32_t ProgressGetPos(Hwnd dialog, int32_t id);
void ProgressSetStep(Hwnd dialog, int32_t id, int32_t step);
int32_t ProgressGetStep(Hwnd dialog, int32_t id);
int32_t ProgressStepIt(Hwnd dialog, int32_t id);
void TrackbarSetRange(Hwnd dialog, int32_t id, int32_t minimum, int32_t maximum);
void TrackbarSetPos(Hwnd dialog, int32_t id, int32_t position);
int32_t TrackbarGetPos(Hwnd dialog, int32_t id);
void ScrollBarSetRange(Hwnd dialog, int32_t id, int32_t minimum, int32_t maximum);
void ScrollBarSetPos(Hwnd dialog, int32_t id, int32_t position);
int32_t ScrollBarGetPos(Hwnd dialog, int32_t id);

// A font for a control's text, as the painters describe fonts (the containers'
// shared small font, for example); faces map as they do for drawing.
void SetControlFont(Hwnd control, const Font& font);

// ---- Subclassing ------------------------------------------------------------
// Gives a control a procedure of its own: it sees the control's key presses
// (KeyDown), wheel turns (MouseWheel) and left presses (LButtonDown, control
// client coordinates) before the control does, and every message sent to the
// control. Input it hands to CallControlDefault gets the control's own
// handling; input it does not is swallowed. A null procedure ends it.
bool SubclassControl(Hwnd control, WndProc proc);
LResult CallControlDefault(Hwnd control, Message message, WParam wParam, LParam lParam);

// ---- Text that does not fit -------------------------------------------------
// A control of a window whose text, in the control's font, is wider than the
// room the control gives it as the layer lays it out: a static's width (each
// word, and the lines a wrapping static needs, its height); a button's face
// inside its frame; a check box's or radio button's width right of its box; a
// group box's width between its caption insets; a single-line edit's text area
// (its current text must show whole, without scrolling); each row of a list box
// in the row's text room (one entry per row cut); each item of a combo box in
// the closed box's text area beside its arrow (one entry per item cut, and an
// editable box's own text when it is no item).
struct ClippedText {
  int32_t id = 0;
  ControlKind kind = ControlKind::Static;
  std::string text;
  int32_t needed = 0;  // pixels: the text's width (or, for a wrapping static, height)
  int32_t room = 0;    // pixels the control gives it
};
std::vector<ClippedText> FindClippedTexts(Hwnd window);

// The controls and child windows of `window` (a dialog's tab control and page among them) that
// its client area cuts: a part of their outer rectangle (in the client's coordinates) lies past
// an edge of the client; those a group box frames (their centre inside the box, the box the
// larger) that reach over its frame, out of the area inside its frame lines; and
// those of each page (a child dialog) its own client or a group box of the page cuts. Hidden
// ones aside.
struct CutControl {
  int32_t id = 0;  // the control's id; 0 for a child window
  std::string text;
  Rect rect;    // the control's outer rectangle
  Rect client;  // the area that cuts it: the client, or the inside of the group box's frame
  std::string group;  // the caption of the group box that cuts it; "" for the client's edge
};
std::vector<CutControl> FindCutControls(Hwnd window);
// The client size `window` needs to hold every shown control and child window whole: the right
// and bottom edges of the farthest of them (0 x 0 for none).
Size ContentsExtent(Hwnd window);

// ---- For tests: acting as the user ------------------------------------------
// Each returns false when the control is missing, hidden or disabled.
// Types the text into an edit (or editable combo) over its whole contents, one
// character at a time: one EditChange per character, as at the keyboard.
bool TypeText(Hwnd dialog, int32_t id, const std::string& text);
// Clicks into the edit and presses Ctrl+A (the edit's own key handling selects its text), then
// types `text` as TypeText does: what a user does to replace a value in the edit that already
// has the focus.
bool ReplaceText(Hwnd dialog, int32_t id, const std::string& text);
// Presses and releases a key (a Key:: code, a letter or a digit) in the control that has the
// keyboard focus, as the keyboard delivers it (a digit or letter with its character, a letter
// in lower case), then handles what the press posted. False when nothing has the focus or the
// code has no key.
bool PressKey(uint32_t key);
// Clicks a button, check box or radio button (auto kinds change their state first).
bool PressButton(Hwnd dialog, int32_t id);
// Selects a list, combo or list-view row, or a tab, as a click would (notifying).
bool SelectRow(Hwnd dialog, int32_t id, int32_t row);
bool DoubleClickRow(Hwnd dialog, int32_t id, int32_t row);
// Moves a trackbar or scroll bar as the user would, notifying kScrollThumbPosition.
bool DragSlider(Hwnd dialog, int32_t id, int32_t position);
// Moves a trackbar or scroll bar as a click on its arrow (line) or its track (page), or the Home
// and End keys (top, bottom) do: the bar's own step, notifying the code. False for another code.
bool StepSlider(Hwnd dialog, int32_t id, ScrollCode code);

}  // namespace plat
