// What the user-interface layer keeps per window: the live-window table that
// turns handles into records, and the Qt widgets behind each record. Only the
// files of platform/ui include this; everything here is used on the
// user-interface thread alone.
#pragma once

#include <QImage>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/window.h"

class QEventLoop;
class QMessageBox;
class QScrollBar;
class QTimer;

namespace plat::ui {

enum class Kind : uint8_t {
  TopLevel,     // a plain top-level window of a class
  Frame,        // the MDI frame (main window)
  MdiClient,    // the frame's MDI area
  MdiChild,     // a class window inside the MDI area
  Child,        // a class window inside another window
  Dialog,       // a modal or modeless dialog
  ChildDialog,  // a dialog page inside another window
  Control       // a control of a dialog or window
};

// The state of a running DialogBox; it lives on DialogBox's stack, so it
// outlasts the window's record when the dialog is destroyed meanwhile.
struct ModalState {
  bool ended = false;
  intptr_t result = 0;
  QEventLoop* loop = nullptr;
};

struct WindowData {
  WindowData();
  ~WindowData();  // defined where Dc is complete

  uintptr_t id = 0;
  uint64_t order = 0;  // creation order
  Kind kind = Kind::TopLevel;
  std::string className;
  WndProc proc = nullptr;  // window or dialog procedure; null for controls
  uint32_t classStyle = 0;
  uint32_t style = 0;
  Colour background = 0xFFFFFFu;
  Hwnd parent = nullptr;  // parent, or owner of a top-level window

  QPointer<QWidget> outer;    // what moves, sizes and shows (sub-window, dialog, control)
  QPointer<QWidget> surface;  // the client area showing the backing image (null: none)
  QImage image;
  bool dirty = false;
  bool erase = false;
  int32_t openDcs = 0;
  int32_t drawCount = 0;  // Paint messages sent, window DCs released outside a paint
  bool resizePending = false;
  std::unique_ptr<Dc> paintDc;
  std::vector<std::unique_ptr<Dc>> windowDcs;

  std::vector<intptr_t> words;
  intptr_t userData = 0;
  std::map<uintptr_t, QTimer*> timers;  // owned; deleted with the window

  // Last client size and origin reported, so that Size and Move go out once per change.
  int32_t lastWidth = -1, lastHeight = -1;
  int32_t lastX = INT32_MIN, lastY = INT32_MIN;
  uint32_t lastSizeKind = 0xFFFFFFFFu;
  // The outer rectangle a top-level window was moved to before the desktop had framed it,
  // where its frame was a guess: made exactly once the frame is known (PlaceOnceFramed).
  std::optional<QRect> outerOnceFramed;
  // The frame a frame window had when it was last fitted to the work area.
  std::optional<QMargins> fittedFrame;

  // Dialogs.
  int32_t baseX = 6, baseY = 13;       // dialog base units: 4 x-units, 8 y-units in pixels
  struct ModalState* modal = nullptr;  // set while DialogBox runs the dialog

  // Controls.
  ControlKind controlKind = ControlKind::Static;
  int32_t controlId = 0;
  uint32_t controlStyle = 0;
  int32_t radioGroup = 0;          // group number among the dialog's radio buttons
  bool settingFromCode = false;    // suppresses the widget's own change signal
  WndProc subclassProc = nullptr;  // sees the control's input first (SubclassControl)
  bool passToDefault = false;      // the subclass procedure passed the input on

  // Frame.
  Hwnd mdiClient = nullptr;
  Hmenu menu = nullptr;
  Hmenu windowListPopup = nullptr;
  int32_t windowListFirstId = 0;
  QPointer<QWidget> windowListMenu;  // the bar's popup showing the window list (a QMenu)

  // Window scroll bars.
  QScrollBar* hBar = nullptr;
  QScrollBar* vBar = nullptr;

  bool created = false;      // Create (InitDialog) went out: input and geometry messages may follow
  bool destroySent = false;  // Destroy is on its way: a second DestroyWindow does nothing
  bool destroying = false;   // gone from every list; IsWindow is false
};

// The live-window table.
WindowData* Lookup(Hwnd window);
inline Hwnd HandleOf(const WindowData* data) {
  return reinterpret_cast<Hwnd>(data->id);
}
WindowData* AddWindow(std::unique_ptr<WindowData> data);  // gives it an id and order
std::vector<WindowData*> AllWindows();                    // in creation order
std::vector<WindowData*> ChildrenOf(Hwnd window);         // children and owned windows, in order
WindowData* FindControl(Hwnd dialog, int32_t id);         // a control below a dialog by id
// Stable id of a widget's record (set on the widget as a property), 0 for none.
Hwnd HandleOfWidget(const QObject* widget);
void TagWidget(QObject* widget, Hwnd window);

// The wake watch's count of the program's paint and timer messages (nothing
// while no watch runs).
void CountWakeMessage(Message message);

// A control's own handling of a message (Notify goes on to its parent).
LResult ControlProc(WindowData* data, Message message, WParam wParam, LParam lParam);

// Frees the records of destroyed windows once no procedure is running.
void BuryDestroyedWindows();
// The widget that is a window's client area (the MDI area's viewport for the
// frame), or null.
QWidget* ClientWidget(Hwnd window);
// One axis of the placement rule: where a span of `size` asked for at `at`
// starts inside [low, high): where asked when it fits there, else moved no more
// than it must. A span longer than the room cannot fit: it starts where asked
// as long as its first `reach` pixels (a window's title bar) lie inside,
// else it is moved no more than brings them in.
int KeepSpanInside(int at, int size, int low, int high, int reach);
// Both axes for a window's outer rectangle: the reach is the title bar's
// height down and four times that across.
QPoint KeepRectInside(QRect wanted, QRect area);
// The work area of the screen at a point (the primary screen's when none is
// there); empty without a screen.
QRect ScreenAreaAt(QPoint at);
// Where a top-level window of the program may lie, in screen coordinates: the
// screen's work area, below the menu bar of the frame it belongs to while that
// frame is shown.
QRect VisibleAreaOf(Hwnd window, QPoint at);
// The frame a window manager puts round the top-level widget `w` (title bar and borders): the
// extents the platform reports once the window is framed (a manager's under X11, the offscreen
// platform's thin border); before that, or where none are reported, the allowance
// (FrameAllowance). On a platform without a manager the allowance a test gave
// (SetFrameAllowance) stands for a manager's frame.
QMargins DesktopFrameOf(const QWidget* w);
// The frame taken for a window not framed yet: the extents a manager last reported for a window
// of the program, else the style's title bar and a thin border.
QMargins FrameAllowance();
// The outer rectangle of a top-level widget on the screen: its client with its frame round it.
QRect OuterRectOf(const QWidget* w);
// Puts a top-level widget's outer corner at `corner`: its client where its frame leaves it (so
// that a manager that keeps the client where it is asked frames it exactly there).
void MoveOuterTo(QWidget* w, QPoint corner);
// A frame window fitted to the work area whose frame has changed since (a manager started after
// it, or framed it anew) is fitted again.
void RefitFrameOnNewExtents(WindowData* data);
// The outer size of a top-level window of the client size given, before the
// desktop has framed it: the style's title bar and a thin border stand for the
// frame (a test's allowance where one was given).
QSize FramedSize(QSize client);
// A top-level window moved before the desktop framed it (MoveWindow) is put at the outer
// rectangle asked for as soon as its frame is known, where the frame guessed differs;
// called on the window's move, resize and show.
void PlaceOnceFramed(WindowData* data);
// Gives a top-level dialog its client size, fixed: the user moves a dialog but does not
// size it, and the desktop draws no sizing border for it. A dialog scrolled inside a frame
// (a modal dialog larger than its room) keeps that client size inside a frame no larger than
// the room, with scroll bars where the client is larger.
void SetDialogClientSize(QWidget* dialog, QSize client);
// The object name of such a frame's scroll area, and the property holding its room.
inline constexpr char kScrolledDialogArea[] = "kvScrolledDialog";
inline constexpr char kScrolledDialogRoom[] = "kvScrolledDialogRoom";
// Where a top-level window of the client size given, asked for at `at` on the
// screen, is put before it has a frame: moved, no more than it must, so that
// its frame lies inside `area` (the rule of KeepSpanInside on each axis).
QPoint KeepOnScreen(QPoint at, QSize client, QRect area);

// The desktop's message box of MessageBox, built and not yet shown: at least
// as wide as MessageBoxTitleWidth says its title needs.
std::unique_ptr<QMessageBox> MakeMessageBox(Hwnd owner, const std::string& text,
                                            const std::string& title, MbIcon icon,
                                            MbButtons buttons);
int MessageBoxTitleWidth(const QString& title);

// Controls: text as the dialog procedures see it.
// The step of a hand on a slider or scroll bar `widget` (a QAbstractSlider): a click on an arrow
// (line) or the track (page), or the Home and End keys (top, bottom), the bar's own step,
// notifying the code. False for another code or another widget.
bool TriggerScrollStep(QWidget* widget, ScrollCode code);

void SetControlText(WindowData* data, const std::string& text);
std::string GetControlText(WindowData* data);

// Sends the message to the procedure of the record (dialogs: their dialog
// procedure, with the default dialog handling when it returns 0).
LResult Dispatch(WindowData* data, Message message, WParam wParam, LParam lParam);
bool IsUiThread();

// The surface widget of class windows and dialogs: shows the backing image and
// turns Qt's input events into messages.
QWidget* MakeSurface(QWidget* parent, Hwnd window);
// Sets up a widget (a QDialog, a sub-window, a top-level surface) so that its
// close, move and resize events become messages of the window.
void WatchOuter(QWidget* outer, Hwnd window);
// Sends Size and Move when the client size or origin changed since last time;
// without send, only notes the geometry (a dialog's own creation is no move).
void ReportGeometry(WindowData* data);
void ReportGeometry(WindowData* data, bool send);
// Reallocates the backing image to the surface size, keeping what it shows.
void ResizeImage(WindowData* data);

// Paint state.
void SchedulePaint();
void PaintNow(WindowData* data);
int PaintDepth();
void DropDcs(WindowData* data);
// Before a Paint that erases: EraseBackground to the procedure, and the class
// background where the procedure did not erase.
void EraseForPaint(WindowData* data);
void SuspendImageDcs(WindowData* data);

// The frame's window list changed (child added, removed, retitled, activated).
void WindowListChanged(Hwnd frame);
Hwnd FrameOf(Hwnd window);  // the frame a window lives in, or null

// Runs a task on the user-interface thread from the message loop, after the
// messages already queued (any thread).
void PostTask(std::function<void()> task);

}  // namespace plat::ui
