// Windows, window classes and messages: the procedures of the program react to
// these messages; the layer turns Qt's events into them. Everything here runs on
// the user-interface thread, except PostMessage and PostQuit, which any thread
// may call (worker threads and the audio layer reach the interface that way),
// and InvalidateWindow and SetWindowText, which another thread may call and the
// interface thread carries out after the messages already queued. Any other
// call on a handle from another thread does nothing (and GetDc returns null).
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

namespace plat {

class Dc;  // platform/draw.h

// A window handle. Handles are never reused, so a handle kept after its window
// was destroyed is simply no longer a window (IsWindow is false, messages to it
// are dropped).
struct WindowTag;
using Hwnd = WindowTag*;

using Message = uint32_t;
using WParam = uintptr_t;
using LParam = intptr_t;
using LResult = intptr_t;

// A window or dialog procedure. A dialog procedure returns nonzero when it
// handled the message.
using WndProc = LResult (*)(Hwnd window, Message message, WParam wParam, LParam lParam);

// The messages. Parameters, where not stated: 0.
namespace Msg {
inline constexpr Message Create = 0x0001;   // lParam: creation parameter; return -1 to refuse
inline constexpr Message Destroy = 0x0002;  // window about to go; its children follow
inline constexpr Message Close = 0x0003;    // user closed it; default: DestroyWindow
inline constexpr Message Command = 0x0004;  // wParam: MakeWParam(id, notification code);
                                            // lParam: the control (Hwnd) or 0 for menus
inline constexpr Message Paint = 0x0005;    // BeginPaint/EndPaint draw the backing image
inline constexpr Message Size = 0x0006;     // wParam: SizeKind; lParam: MakeLParam(client w, h)
// Move: lParam: MakeLParam(client origin x, y) in the parent's client
// coordinates; for a top-level window its outer position on the screen plus
// (edge + 1, caption + edge + 1) of ScreenMetrics, whatever the desktop's own
// decorations, so that a position remembered from it comes back exactly.
inline constexpr Message Move = 0x0007;
inline constexpr Message Timer = 0x0008;            // wParam: timer id
inline constexpr Message EraseBackground = 0x0009;  // wParam: Dc* on the backing image; return
                                                    // nonzero when the procedure erased it
inline constexpr Message LButtonDown = 0x0010;      // mouse: wParam: MouseKeys flags,
inline constexpr Message LButtonUp = 0x0011;        // lParam: MakeLParam(client x, y)
inline constexpr Message LButtonDblClk = 0x0012;    // only for classes with kClassDblClks
inline constexpr Message RButtonDown = 0x0013;
inline constexpr Message RButtonUp = 0x0014;
inline constexpr Message RButtonDblClk = 0x0015;
inline constexpr Message MouseMove = 0x0016;
inline constexpr Message MouseWheel = 0x0017;   // wParam: MakeWParam(MouseKeys, signed delta,
                                                // 120 per notch, forward > 0); lParam: screen x, y
inline constexpr Message KeyDown = 0x0020;      // wParam: Key code
inline constexpr Message KeyUp = 0x0021;        // wParam: Key code
inline constexpr Message Char = 0x0022;         // wParam: the character (Latin-1)
inline constexpr Message HScroll = 0x0030;      // wParam: MakeWParam(ScrollCode, position);
inline constexpr Message VScroll = 0x0031;      // lParam: scroll-bar or trackbar control, or 0
inline constexpr Message InitDialog = 0x0040;   // lParam: creation parameter
inline constexpr Message Notify = 0x0041;       // wParam: control id; lParam: const NotifyHeader*
inline constexpr Message WaveInData = 0x0050;   // a capture buffer came back (audio layer)
inline constexpr Message WaveOutDone = 0x0051;  // a playback buffer was played (audio layer)
inline constexpr Message User = 0x0400;         // User + n: the program's own messages
}  // namespace Msg

// Command notification codes (high half of wParam of Msg::Command).
namespace Notification {
inline constexpr uint32_t Clicked = 0;          // menu item, button, check box, radio button
inline constexpr uint32_t EditChange = 1;       // edit text changed, typed or set by code
inline constexpr uint32_t SelChange = 2;        // list or combo selection changed by the user
inline constexpr uint32_t DblClk = 3;           // list row double-clicked
inline constexpr uint32_t ComboEditChange = 4;  // editable combo text typed
inline constexpr uint32_t KillFocus = 5;        // edit lost the focus
}  // namespace Notification

// Msg::Notify codes.
namespace NotifyCode {
inline constexpr uint32_t TabSelChange = 1;  // tab control: selection changed
inline constexpr uint32_t ItemChanged = 2;   // list view: selected row changed
inline constexpr uint32_t Click = 3;         // list view: row clicked
inline constexpr uint32_t DblClk = 4;        // list view: row double-clicked
}  // namespace NotifyCode

struct NotifyHeader {
  Hwnd from = nullptr;  // the sending control (or any window, for page requests)
  uintptr_t id = 0;     // its id
  uint32_t code = 0;    // NotifyCode
};

enum SizeKind : uint32_t { kSizeRestored = 0, kSizeMinimized = 1, kSizeMaximized = 2 };

// Mouse message wParam flags.
enum MouseKeys : uint32_t {
  kMouseLeft = 1,
  kMouseRight = 2,
  kMouseShift = 4,
  kMouseControl = 8,
  kMouseMiddle = 16
};

// Scroll codes (low half of wParam of HScroll and VScroll).
enum ScrollCode : uint32_t {
  kScrollLineUp = 0,  // also line left
  kScrollLineDown = 1,
  kScrollPageUp = 2,
  kScrollPageDown = 3,
  kScrollThumbPosition = 4,  // thumb released at position
  kScrollThumbTrack = 5,     // thumb being dragged, at position
  kScrollTop = 6,
  kScrollBottom = 7,
  kScrollEnd = 8
};

// Whether Key::Shift or Key::Control is held down now.
bool IsKeyDown(uint32_t key);

// Key codes of KeyDown/KeyUp: letters and digits are their upper-case ASCII codes.
namespace Key {
inline constexpr uint32_t Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11,
                          Escape = 0x1B, Space = 0x20, PageUp = 0x21, PageDown = 0x22, End = 0x23,
                          Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28,
                          Insert = 0x2D, Delete = 0x2E, F1 = 0x70;  // F1 + n - 1
}  // namespace Key

constexpr WParam MakeWParam(uint32_t low, uint32_t high) {
  return WParam((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}
// Packs two 16-bit halves; negative values arrive as their 16-bit unsigned form.
constexpr LParam MakeLParam(int32_t low, int32_t high) {
  return LParam(uint32_t(low & 0xFFFF) | (uint32_t(high & 0xFFFF) << 16));
}
constexpr uint32_t LowWord(uintptr_t v) {
  return uint32_t(v & 0xFFFFu);
}
constexpr uint32_t HighWord(uintptr_t v) {
  return uint32_t((v >> 16) & 0xFFFFu);
}
// Mouse positions are signed (a captured pointer may lie left of the window).
constexpr int32_t LowSigned(uintptr_t v) {
  return int16_t(uint16_t(v & 0xFFFFu));
}
constexpr int32_t HighSigned(uintptr_t v) {
  return int16_t(uint16_t((v >> 16) & 0xFFFFu));
}

// ---- Window classes -------------------------------------------------------

enum ClassStyle : uint32_t {
  kClassDblClks = 1,      // double clicks arrive as LButtonDblClk/RButtonDblClk
  kClassRedrawOnSize = 2  // a shrinking resize repaints too (growing always does)
};

struct WindowClass {
  const char* name = nullptr;
  WndProc proc = nullptr;
  uint32_t style = 0;                      // ClassStyle flags
  int32_t extraWords = 0;                  // per-window words read with GetWindowWord
  Colour background = Rgb(255, 255, 255);  // erases the backing image
};

// Registers (or re-registers) a class by name. Returns false for a missing name
// or procedure.
bool RegisterClass(const WindowClass& windowClass);
bool IsClassRegistered(const char* name);

// ---- Creating and destroying ---------------------------------------------

enum WindowStyle : uint32_t {
  kStyleVisible = 1,
  kStyleHScroll = 2,  // window scroll bars (SetScrollRange etc. with kBarHorizontal)
  kStyleVScroll = 4,
  kStyleFrame = 8  // top-level MDI frame: a main window with a menu bar and an MDI client
};

// Creates a window of a registered class: a top-level window when parent is
// null, the MDI frame with kStyleFrame, otherwise a child at x, y of the
// parent's client area. Create is sent before the call returns, then Size and
// Move. Returns null when the class is unknown or Create answered -1.
Hwnd CreateWindow(const char* className, const char* title, uint32_t style, int32_t x, int32_t y,
                  int32_t width, int32_t height, Hwnd parent, LParam createParam = 0);

// Creates an MDI child of a frame's MDI client; x, y, width and height are the
// outer rectangle (title bar and border included) in MDI-client coordinates.
Hwnd CreateMdiChild(Hwnd mdiClient, const char* className, const char* title, int32_t x, int32_t y,
                    int32_t width, int32_t height, uint32_t style = 0, LParam createParam = 0);

// The MDI client of a frame (a window handle of its own, the parent of every
// MDI child), or null when the window is no frame.
Hwnd GetMdiClient(Hwnd frame);

// Destroy is sent to the window, then to its children and owned windows; the
// handle and every handle below it stop being windows. Timers are killed and
// messages still queued for them are dropped.
void DestroyWindow(Hwnd window);
bool IsWindow(Hwnd window);

// The default handling of every message a procedure does not handle: Close
// destroys the window; a Command from the frame's window list activates that
// MDI child; dialogs answer Close with a Command kIdCancel; all else returns 0.
LResult DefWindowProc(Hwnd window, Message message, WParam wParam, LParam lParam);

// ---- Messages ------------------------------------------------------------

// Calls the window's procedure now and returns its answer (0 for no window).
// User-interface thread only.
LResult SendMessage(Hwnd window, Message message, WParam wParam = 0, LParam lParam = 0);

// Queues the message; it arrives after the message being handled, in the order
// posted, also when posted from another thread. Returns false when the layer is
// not started. A message for a window destroyed meanwhile is dropped.
bool PostMessage(Hwnd window, Message message, WParam wParam = 0, LParam lParam = 0);

// Runs the message loop until PostQuit; returns its code.
int RunMessageLoop();
// Ends the message loop after the messages already queued (any thread).
void PostQuit(int code);
// Handles the pending input, posted messages, timers and paints, then returns;
// a long computation calls it once per step so that an "Abort" button works.
// Returns true when PostQuit was asked for, or when the running computations
// were asked to stop (below): the computation then ends at once.
bool PumpMessages();

// ---- Computations that pump the queue ------------------------------------

// A computation on the user-interface thread that pumps the queue while it
// works (PumpMessages between its steps, or while it waits on its workers)
// holds a ComputationScope from before its first pump until it has joined its
// workers. A message that would free what a running computation works on (the
// program's close) is not acted on inside the computation: its handler calls
// StopComputationsThenPost instead, which asks every running computation to
// stop (PumpMessages reports true in each) and posts the message again once
// the last scope has ended, so that the handler runs on a quiet program.
// User-interface thread only; scopes may nest.
class ComputationScope {
 public:
  ComputationScope();
  ~ComputationScope();
  ComputationScope(const ComputationScope&) = delete;
  ComputationScope& operator=(const ComputationScope&) = delete;
};
bool ComputationRunning();
// With no computation running the message is posted at once.
void StopComputationsThenPost(Hwnd window, Message message, WParam wParam = 0, LParam lParam = 0);
// True from StopComputationsThenPost until the last running scope has ended.
bool ComputationStopRequested();

// ---- Timers --------------------------------------------------------------

// Starts (or restarts) timer id of the window: Msg::Timer every intervalMs,
// never before intervalMs have passed.
bool SetTimer(Hwnd window, uintptr_t id, uint32_t intervalMs);
bool KillTimer(Hwnd window, uintptr_t id);
// The interval of the window's running timer id, in milliseconds; 0 when none runs.
uint32_t TimerIntervalMs(Hwnd window, uintptr_t id);

// ---- Painting ------------------------------------------------------------

// Marks the window for one Paint message, sent once no posted message is
// waiting; several invalidations before it make one paint. With erase, the
// backing image is filled with the class background before the Paint.
void InvalidateWindow(Hwnd window, bool erase = true);
// Sends the pending Paint now, if any.
void UpdateWindow(Hwnd window);
// Whether a Paint is pending for the window (a paint that asks for another one
// keeps the program busy without end).
bool PaintPending(Hwnd window);

// Inside Paint: a device context drawing into the backing image; EndPaint shows
// the image. Null for windows without an image (controls, the frame).
Dc* BeginPaint(Hwnd window);
void EndPaint(Hwnd window);
// Outside Paint: a device context on the same image; what it draws is shown at
// once. Every GetDc is paired with ReleaseDc.
Dc* GetDc(Hwnd window);
void ReleaseDc(Hwnd window, Dc* dc);
// True while a Paint message is being handled on this thread.
bool InsidePaint();

// ---- Geometry, visibility and titles -------------------------------------

enum ShowCommand : uint32_t { kShowHide, kShowNormal, kShowMaximized, kShowMinimized };
// A frame shown normal for the first time waits (at most half a second) for the window
// manager's decorations and then keeps its outer rectangle, decorations included, inside the
// work area of its screen; it does so again whenever the manager's decorations change.
void ShowWindow(Hwnd window, ShowCommand command);
// The window manager's decorations around a top-level window (title bar and borders) as
// {left, top, right, bottom} widths: those the manager reports, its allowance before it has
// framed the window; zero where there is no manager (offscreen, unless given one).
Rect WindowFrameExtents(Hwnd window);
// The frame {left, top, right, bottom} a window manager puts round a top-level window, for a
// platform that has no manager (the offscreen one): from then on every top-level window is
// placed, sized and measured with that frame round its client, as under a manager that reports
// it, and a shown frame window fits the work area again, as when a manager starts after the
// program. Under a manager, its own frame stands instead.
void SetFrameAllowance(Rect extents);
bool IsWindowVisible(Hwnd window);
// Outer rectangle in the parent's client coordinates (MDI-client coordinates
// for MDI children, screen coordinates for top-level windows).
void MoveWindow(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height,
                bool repaint = true);
Rect GetWindowRect(Hwnd window);  // outer rectangle, parent client coordinates
Rect GetClientRect(Hwnd window);  // {0, 0, client width, client height}
// The screen area a top-level window of the program keeps to, in screen
// coordinates: the work area of the screen it is on, below the menu bar of
// the frame it belongs to. MoveWindow keeps the outer rectangle of a top-level
// window of the frame (a dialog it or its children own) inside it, and an MDI
// child's inside the client area of its frame
// while the frame is shown: a rectangle that fits is kept exactly, one that
// does not is moved no more than it must, and one larger than the room is
// moved no more than brings its title bar into the room.
Rect VisibleArea(Hwnd window);
// Where a window of the size of `wanted` goes when asked for at `wanted` but
// not to cover `keepClear` (all in one coordinate space): at `wanted` moved
// inside `area` (as MoveWindow keeps it) when that leaves keepClear free; else
// right of, left of, below or above keepClear, inside `area`, whichever lies
// nearest to `wanted` and shows as much of the window as `wanted` would; at
// `wanted` inside `area` when no side has room.
Point PlaceBeside(Rect wanted, Rect keepClear, Rect area);
Point ClientToScreen(Hwnd window, Point p);
Point ScreenToClient(Hwnd window, Point p);
void BringWindowToTop(Hwnd window);

// The title of a window, or the text of a control (which, for an edit, notifies
// its dialog like typing does). Texts are Latin-1.
void SetWindowText(Hwnd window, const std::string& text);
std::string GetWindowText(Hwnd window);

// For a child window of the frame: the pixels its current title needs in the title bar's font
// (`needed`) and the room its title bar gives the text between the icon and the buttons
// (`room`). False for any other window.
bool TitleTextRoom(Hwnd window, int32_t* needed, int32_t* room);
// A top-level window whose title its title bar would cut (the title in the desktop's bold face,
// beside the window menu and the buttons) made as wide as its title takes, its corner where it
// is as far as the screen allows. Nothing for a child window or a title that fits.
void WidenToShowTitle(Hwnd window);

void EnableWindow(Hwnd window, bool enable);
bool IsWindowEnabled(Hwnd window);
void SetFocus(Hwnd window);

Hwnd GetParent(Hwnd window);  // the parent, or the owner of a top-level window
// The first live window of a class (and title, when one is given).
Hwnd FindWindow(const char* className, const char* title = nullptr);
std::string GetClassName(Hwnd window);

// Per-window words: index 0 .. extraWords - 1 of the class; out of range reads 0
// and writes nothing. User data is one more word every window has.
intptr_t GetWindowWord(Hwnd window, int32_t index);
intptr_t SetWindowWord(Hwnd window, int32_t index, intptr_t value);  // returns the old value
intptr_t GetUserData(Hwnd window);
void SetUserData(Hwnd window, intptr_t value);

// ---- Window scroll bars (kStyleHScroll / kStyleVScroll) -------------------

enum ScrollBar : uint32_t { kBarHorizontal = 0, kBarVertical = 1 };
void SetScrollRange(Hwnd window, ScrollBar bar, int32_t minimum, int32_t maximum);
void SetScrollPos(Hwnd window, ScrollBar bar, int32_t position);
int32_t GetScrollPos(Hwnd window, ScrollBar bar);
// Where the thumb is while it is dragged, or was released: the whole position, which the scroll
// messages carry in 16 bits only (a bar whose range passes 65535 reads its thumb here).
int32_t GetScrollTrackPos(Hwnd window, ScrollBar bar);
// The user's hand on a window's scroll bar (for tests): the thumb dragged to `position` (the
// bar's range bounds it) and released, notifying kScrollThumbTrack and then
// kScrollThumbPosition as a drag does; or a click on an arrow or the track, or the Home and End
// keys, as StepSlider does for a control. False when the window has no such bar (or, for the
// step, for another code).
bool DragScrollBar(Hwnd window, ScrollBar bar, int32_t position);
bool StepScrollBar(Hwnd window, ScrollBar bar, ScrollCode code);

// ---- Mouse and cursor ----------------------------------------------------

// While captured, every mouse message goes to the window, wherever the pointer is.
Hwnd SetCapture(Hwnd window);  // returns the previous capture
void ReleaseCapture();
Hwnd GetCapture();

enum class Cursor { Arrow, Cross, Wait, IBeam, SizeAll, Hand };
// The cursor shown over the window.
void SetCursor(Hwnd window, Cursor cursor);
// A wait cursor over the whole program while a long computation runs.
void SetWaitCursor(bool on);
// Puts the mouse pointer at a screen position (an editor snapping the pointer
// onto the object it picked). Tests read back the last position asked for
// and how many were asked since start.
void SetCursorPos(Point screen);
Point LastCursorWarp();
int32_t CursorWarpCount();

}  // namespace plat
