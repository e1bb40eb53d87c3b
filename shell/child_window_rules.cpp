// The shared rules of the child window procedures: geometry and title on move
// and size, painting, right clicks, the selected-area copy, tab hosting, size
// limits and the frequency read-out bin.
#include "shell/child_window_rules.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdio>

#include "numerics/frequency_ranges.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "shell/frame.h"
#include "shell/screen_copy.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

ClientSize ChildClientSize[kChildWindowCount] = {};
ClientSize TabPlotArea[kChildWindowCount] = {};
SelectionDrag SelectionDragState[kChildWindowCount] = {};
plat::Hwnd TabHostControl[kChildWindowCount] = {};
plat::Hwnd TabHostPage[kChildWindowCount] = {};
int32_t TabWindowMaximized = 0;
int32_t SelectedTabIndex = 0;
int32_t EnclosureSelectedTabIndex = 0;
int32_t CadScrollOffsets[2] = {0, 0};
int32_t CadClickGuard = 1;
int32_t SystemPolarShowFlags[3] = {1, 0, 0};  // the horizontal view is wanted from the start
float FrequencyGrid[kGridPoints] = {};
int32_t FrequencyGridColumns[kGridPoints] = {};

namespace {

const ChildClassRow* ChildRows = nullptr;
RightClickDialog ScalesDialog = nullptr;
RightClickDialog VerticalResolutionDialog = nullptr;

void RunDialog(RightClickDialog dialog, plat::Hwnd owner) {
  if (dialog != nullptr) dialog(owner);
}

constexpr int32_t kTabControlId = 1;
constexpr int32_t kDefaultPlotWidth = 830;  // grid columns before any window sized one

// Frame, caption and scroll-bar sizes; they do not change while the program runs.
const plat::ScreenMetrics& Metrics() {
  static const plat::ScreenMetrics m = plat::GetScreenMetrics();
  return m;
}

int32_t MetricValue(SlotMetric metric) {
  switch (metric) {
    case SlotMetric::VScrollWidth:
      return Metrics().vScrollWidth;
    case SlotMetric::HScrollHeight:
      return Metrics().hScrollHeight;
    case SlotMetric::None:
      break;
  }
  return 0;
}

WindowRect* Slot(int32_t id) {
  const int32_t slot = ChildRow(id).slot;
  return slot >= 0 && slot < kWindowGeometryCount ? &WindowGeometryTable[slot] : nullptr;
}

// Rule of every resize: origin inside 0..usable, size at most the usable extents.
void ClampSlot(WindowRect& r) {
  if (r.x < 0 || r.x > UsableWidth) r.x = 0;
  if (r.y < 0 || r.y > UsableHeight) r.y = 0;
  if (r.width > UsableWidth) r.width = UsableWidth;
  if (r.height > UsableHeight) r.height = UsableHeight;
}

// The border and title bar around an MDI child's client area: `side` on the
// left, right and bottom, `top` above (title bar and any top border). The
// remembered rectangle is the outer one, so it must be taken off exactly as
// the MDI client puts it on, or a window would creep at every opening. It is
// read once from a child in its normal state; before that the system metrics
// stand in (frame on every side, caption above).
struct Decoration {
  int32_t side;
  int32_t top;
};

Decoration ChildDecoration(plat::Hwnd window) {
  static Decoration measured = {-1, -1};
  if (measured.side < 0 && window != nullptr && plat::IsWindow(window)) {
    const plat::Rect outer = plat::GetWindowRect(window);
    const plat::Point origin =
        plat::ScreenToClient(plat::GetParent(window), plat::ClientToScreen(window, {0, 0}));
    const int32_t side = origin.x - outer.left;
    const int32_t top = origin.y - outer.top;
    if (side > 0 && top > side) measured = {side, top};  // a maximised child shows neither
  }
  if (measured.side >= 0) return measured;
  const plat::ScreenMetrics& m = Metrics();
  return {m.frameWidth, m.captionHeight + m.frameHeight};
}

// The outer size for a client size, with the class's extra metrics; `sides`
// is the number of side borders counted in the width (2, or 4 for a maximised
// tab host).
void SlotSizeFromClient(int32_t id, plat::Hwnd window, WindowRect& r, int32_t cx, int32_t cy,
                        int32_t sides) {
  const ChildClassRow& row = ChildRow(id);
  const Decoration d = ChildDecoration(window);
  r.width = cx + sides * d.side + MetricValue(row.addWidth);
  r.height = cy + d.top + d.side + MetricValue(row.addHeight);
}

void OnMove(int32_t id, plat::Hwnd window, plat::LParam lParam) {
  if (WindowRect* r = Slot(id)) {
    const Decoration d = ChildDecoration(window);
    // Unsigned halves: a position left of or above the client arrives near 65535.
    r->x = int32_t(plat::LowWord(uintptr_t(lParam))) - d.side;
    r->y = int32_t(plat::HighWord(uintptr_t(lParam))) - d.top;
    if (r->x > UsableWidth) r->x = 0;
    if (r->y > UsableHeight) r->y = 0;
  }
  SetChildTitle(id, window);
}

void PlaceTabPage(int32_t id) {
  const WindowRect* r = Slot(id);
  plat::Hwnd page = TabHostPage[id];
  if (r == nullptr || page == nullptr || !plat::IsWindow(page)) return;
  const bool enclosure = ChildRow(id).tabs->enclosure;
  const bool maximized = TabWindowMaximized == 1;
  const int32_t top = enclosure ? 40 : 30;
  const int32_t dw = enclosure ? (maximized ? -4 : -10) : (maximized ? -8 : -13);
  const int32_t dh = enclosure ? (maximized ? -43 : -70) : (maximized ? -33 : -60);
  plat::MoveWindow(page, 0, top, r->width + dw, r->height + dh, true);
  plat::ShowWindow(page, plat::kShowNormal);
}

void OnTabHostSize(int32_t id, plat::Hwnd window, plat::WParam wParam, plat::LParam lParam) {
  const bool enclosure = ChildRow(id).tabs->enclosure;
  const int32_t cx = int32_t(plat::LowWord(uintptr_t(lParam)));
  const int32_t cy = int32_t(plat::HighWord(uintptr_t(lParam)));
  WindowRect* r = Slot(id);
  const bool maximized = wParam == plat::kSizeMaximized;
  TabWindowMaximized = maximized ? 1 : 0;
  if (maximized)
    TabPlotArea[id] = {cx - 15, cy - (enclosure ? 45 : 40)};
  else
    TabPlotArea[id] = {cx - 5, cy - (enclosure ? 45 : 33)};
  if (r == nullptr) return;
  SlotSizeFromClient(id, window, *r, cx, cy, maximized ? 4 : 2);
  SetChildTitle(id, window);
  ClampSlot(*r);
  if (plat::Hwnd tab = TabHostControl[id]) {
    const Decoration d = ChildDecoration(window);
    if (maximized)
      plat::MoveWindow(tab, 0, 0, r->width, r->height, true);
    else
      plat::MoveWindow(tab, 0, 0, r->width - 2 * d.side, r->height - d.top - d.side, true);
    plat::ShowWindow(tab, plat::kShowNormal);
  }
  PlaceTabPage(id);
}

void OnSize(int32_t id, plat::Hwnd window, plat::WParam wParam, plat::LParam lParam) {
  const ChildClassRow& row = ChildRow(id);
  if (row.tabs != nullptr) {
    OnTabHostSize(id, window, wParam, lParam);
    return;
  }
  const int32_t cx = int32_t(plat::LowWord(uintptr_t(lParam)));
  const int32_t cy = int32_t(plat::HighWord(uintptr_t(lParam)));
  if (row.keepsClientSize) ChildClientSize[id] = {cx, cy};
  WindowRect* r = Slot(id);
  if (r == nullptr) return;
  SlotSizeFromClient(id, window, *r, cx, cy, 2);
  if (const SizeBounds* b = row.bounds) {
    if (b->maxWidth > 0) r->width = std::min(r->width, b->maxWidth);
    if (b->minHeight > 0) r->height = std::max(r->height, b->minHeight);
    if (b->maxHeight > 0) r->height = std::min(r->height, b->maxHeight);
    if (b->clientFromSlot) ChildClientSize[id] = {r->width - 13, r->height - 40};
  }
  SetChildTitle(id, window);
  ClampSlot(*r);
}

void OnPaint(int32_t id, plat::Hwnd window) {
  const ChildClassRow& row = ChildRow(id);
  if (row.bounds != nullptr) {
    // A size beyond the bounds springs back here, to the remembered rectangle. Only a window
    // that is elsewhere moves, and without asking for another paint: this one draws it whole,
    // and a paint that asked for the next would repaint without end.
    if (const WindowRect* r = Slot(id)) {
      const plat::Rect now = plat::GetWindowRect(window);
      if (now.left != r->x || now.top != r->y || now.Width() != r->width ||
          now.Height() != r->height)
        plat::MoveWindow(window, r->x, r->y, r->width, r->height, false);
    }
  }
  plat::Dc* dc = plat::BeginPaint(window);
  if (dc != nullptr) {
    // Every paint redraws the whole client area from the stores.
    if (row.bounds == nullptr)
      dc->FillRect(plat::GetClientRect(window),
                   plat::Brush{plat::BrushStyle::Solid, ChildBackground(id)});
    if (row.painter != nullptr) row.painter(window, *dc);
  }
  plat::EndPaint(window);
}

plat::LResult OnRightClick(int32_t id, plat::Hwnd window, plat::Message message,
                           plat::WParam wParam, plat::LParam lParam) {
  switch (ChildRow(id).rightClick) {
    case RightClick::ScreenCopy:
      CopyScreenToClipboard(FrameWindow);
      break;
    case RightClick::CadScales:
      RunDialog(ScalesDialog, window);
      RepaintChild(id);
      return 1;
    case RightClick::VerticalResolution:
      RunDialog(VerticalResolutionDialog, window);
      RepaintChild(id);
      return 1;
    case RightClick::CadScalesThenDefault:
      RunDialog(ScalesDialog, window);
      RepaintChild(id);
      break;
    case RightClick::FloatingMenu:
      ShowFloatingMenu(window, lParam);
      break;
    case RightClick::None:
      break;
  }
  return plat::DefWindowProc(window, message, wParam, lParam);
}

void CreateTabPage(int32_t id, int32_t index) {
  const TabHostRow& tabs = *ChildRow(id).tabs;
  plat::Hwnd control = TabHostControl[id];
  if (control == nullptr || index < 0 || index >= tabs.tabCount) return;
  TabHostPage[id] = plat::CreateDialog(*tabs.page, control, tabs.pageProcs[index]);
}

void OnTabHostCreate(int32_t id, plat::Hwnd window) {
  const TabHostRow& tabs = *ChildRow(id).tabs;
  const uint32_t style = tabs.enclosure ? uint32_t(plat::kCtlMultiline) : 0u;
  plat::Hwnd control = plat::CreateControl(window, plat::ControlKind::TabControl, kTabControlId, "",
                                           plat::GetClientRect(window), style);
  TabHostControl[id] = control;
  if (control == nullptr) return;
  if (tabs.enclosure) plat::SetControlFont(control, SharedGdiObjects.FontArial);
  for (int32_t i = 0; i < tabs.tabCount; ++i)
    plat::TabInsertItem(window, kTabControlId, i, tabs.tabs[i]);
  CreateTabPage(id, 0);
}

// A page chosen by the user or asked for by another screen.
plat::LResult OnTabHostNotify(int32_t id, plat::Hwnd window, plat::Message message,
                              plat::WParam wParam, plat::LParam lParam) {
  const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
  if (header == nullptr || header->code != plat::NotifyCode::TabSelChange)
    return plat::DefWindowProc(window, message, wParam, lParam);
  int32_t index;
  if (id == kWinSystemFrequencyDomain) {
    // This window always asks the sender for its selection.
    plat::Hwnd from = header->from;
    index = plat::TabGetCurSel(plat::GetParent(from), plat::GetDlgCtrlId(from));
  } else if (header->from == TabHostControl[id]) {
    index = plat::TabGetCurSel(window, kTabControlId);
  } else {
    index = int32_t(plat::LowWord(wParam));
  }
  if (ChildRow(id).tabs->enclosure)
    EnclosureSelectedTabIndex = index;
  else
    SelectedTabIndex = index;
  if (TabHostPage[id] != nullptr) plat::DestroyWindow(TabHostPage[id]);
  TabHostPage[id] = nullptr;
  CreateTabPage(id, index);
  PlaceTabPage(id);
  return 0;
}

void OnDestroy(int32_t id, plat::Hwnd window) {
  // Only this window's own entry: a newer window of the class keeps its handle.
  if (WindowHandleTable[id] == window) WindowHandleTable[id] = nullptr;
  if (ChildRow(id).tabs != nullptr) {
    if (TabHostControl[id] != nullptr) plat::DestroyWindow(TabHostControl[id]);
    TabHostControl[id] = nullptr;
    TabHostPage[id] = nullptr;
  }
  SelectionDrag& s = SelectionDragState[id];
  if (s.armed && plat::GetCapture() == window) plat::ReleaseCapture();
  s = SelectionDrag{};
}

bool IsAreaMouseMessage(plat::Message message) {
  return message == plat::Msg::LButtonDown || message == plat::Msg::MouseMove ||
         message == plat::Msg::LButtonUp;
}

constexpr std::array<plat::MenuItemDef, 9> kJumpToItems = {{
    {"Driver Editor", 201},
    {"Enclosure Design ", 203},
    {"CAD Schematic Editor", 801},
    {"Front Panel Layout", 901},
    {"System Polar Plots", 904},
    {"Digital - MLS", 1102},
    {"Copy Screen", 9999},
    {"Save MLS/ESS Settings", 10000},
    {"Load MLS/ESS Settings", 10001},
}};
constexpr std::array<plat::MenuItemDef, 1> kFloatingMenuItems = {{
    {"Jump To", 0, 0, kJumpToItems},
}};
constexpr plat::MenuDef kFloatingMenu = {"KelvanoraFloatingMenu", kFloatingMenuItems};

constexpr int32_t kCopyScreenId = 9999;

}  // namespace

void InstallChildClassRows(const ChildClassRow* rows) {
  ChildRows = rows;
}

const ChildClassRow& ChildRow(int32_t id) {
  assert(ChildRows != nullptr && IsChildWindowId(id));
  return ChildRows[size_t(id)];
}

plat::Colour ChildBackground(int32_t id) {
  const plat::Colour c = ChildRow(id).background;
  return c == kSharedBackground ? BackgroundBrush.colour : c;
}

void InstallRightClickDialogs(RightClickDialog scales, RightClickDialog verticalResolution) {
  ScalesDialog = scales;
  VerticalResolutionDialog = verticalResolution;
}

plat::LResult ChildWindowDefault(int32_t id, plat::Hwnd window, plat::Message message,
                                 plat::WParam wParam, plat::LParam lParam) {
  const ChildClassRow& row = ChildRow(id);
  switch (message) {
    case plat::Msg::Create:
      if (row.tabs != nullptr) OnTabHostCreate(id, window);
      break;
    case plat::Msg::Move:
      OnMove(id, window, lParam);
      break;
    case plat::Msg::Size:
      OnSize(id, window, wParam, lParam);
      break;
    case plat::Msg::Paint:
      if (row.tabs == nullptr)
        OnPaint(id, window);
      else if (TabHostPage[id] != nullptr && plat::IsWindow(TabHostPage[id]))
        plat::InvalidateWindow(TabHostPage[id], true);  // the page shown draws the picture
      break;
    case plat::Msg::RButtonDown:
      return OnRightClick(id, window, message, wParam, lParam);
    case plat::Msg::Notify:
      if (row.tabs != nullptr) return OnTabHostNotify(id, window, message, wParam, lParam);
      break;
    case plat::Msg::Destroy:
      OnDestroy(id, window);
      break;
    default:
      if (row.areaCopy && IsAreaMouseMessage(message)) {
        plat::LResult result = 0;
        if (HandleAreaCopy(id, window, message, wParam, lParam, &result)) return result;
        return 0;
      }
      break;
  }
  return plat::DefWindowProc(window, message, wParam, lParam);
}

bool HandleAreaCopy(int32_t id, plat::Hwnd window, plat::Message message, plat::WParam wParam,
                    plat::LParam lParam, plat::LResult* result) {
  if (!ChildRow(id).areaCopy || SelectedAreaArmed == 0 || !IsAreaMouseMessage(message))
    return false;
  SelectionDrag& s = SelectionDragState[id];
  const int32_t x = plat::LowSigned(uintptr_t(lParam));
  const int32_t y = plat::HighSigned(uintptr_t(lParam));
  *result = 0;
  if (message == plat::Msg::LButtonDown) {
    if (!s.armed) {
      // The first press only takes the mouse.
      s.armed = 1;
      plat::SetCapture(window);
      plat::SetCursor(window, plat::Cursor::Cross);
    } else if (!s.dragging) {
      s.dragging = 1;
      s.x0 = x;
      s.y0 = y;
      s.dx = 0;
      s.dy = 0;
    }
    return true;
  }
  if (message == plat::Msg::MouseMove) {
    if (s.armed) plat::SetCursor(window, plat::Cursor::Cross);
    if (s.dragging) {
      s.dx = x - s.x0;
      s.dy = y - s.y0;
      // Drawn and undrawn at once: the pixels that are copied stay the real ones.
      DrawSelectionRectangle(window, s.x0, s.y0, s.dx, s.dy);
      DrawSelectionRectangle(window, s.x0, s.y0, s.dx, s.dy);
    }
    return true;
  }
  if (!s.dragging) {
    *result = plat::DefWindowProc(window, message, wParam, lParam);
    return true;
  }
  s.dragging = 0;
  s.armed = 0;
  plat::SetCursor(window, plat::Cursor::Arrow);
  plat::ReleaseCapture();
  if (s.dx != 0 && s.dy != 0) {
    CopyClientAreaToClipboard(window, s.x0, s.y0, s.dx, s.dy);  // beeps when it fails
    SelectedAreaArmed = 0;
  }
  return true;
}

void SetChildTitle(int32_t id, plat::Hwnd window) {
  const ChildClassRow& row = ChildRow(id);
  if (row.formatTitle == nullptr) {
    plat::SetWindowText(window, row.title);
    return;
  }
  char text[512];
  row.formatTitle(text, sizeof text);
  plat::SetWindowText(window, text);
}

float GridPointColumn(int32_t i, int32_t width) {
  return float(60.0 + double(i + 1) * double(width - 80) / 750.0);
}

int32_t GridBinAtColumn(int32_t x, int32_t width) {
  // A plot no wider than its margins has no bins.
  if (width <= 80) return -1;
  const int32_t bin = int32_t(std::ceil(double(x - 60) * 750.0 / double(width - 80))) - 1;
  return x >= 60 ? std::max(bin, 0) : -1;
}

int32_t FrequencyReadoutBin(int32_t id, int32_t x, int32_t y) {
  const ClientSize& c = ChildClientSize[id];
  const int32_t bin = GridBinAtColumn(x, c.width);
  if (bin < 0 || bin > 749) return -1;
  if (y < 20 || y >= c.height - 20) return -1;
  return bin;
}

int32_t FrequencyReadoutBin(int32_t id, plat::LParam lParam) {
  return FrequencyReadoutBin(id, plat::LowSigned(uintptr_t(lParam)),
                             plat::HighSigned(uintptr_t(lParam)));
}

bool HandleCursorPlot(int32_t id, const CursorPlot& plot, plat::Hwnd window, plat::Message message,
                      plat::WParam wParam, plat::LParam lParam, plat::LResult* result) {
  switch (message) {
    case plat::Msg::KeyDown: {
      const int32_t bin = plot.moveByKey(plat::LowWord(wParam));
      if (bin >= 0 && bin <= 749)
        plot.setReadout(window, plot.title, bin);
      else
        plat::SetWindowText(window, plot.title);
      *result = plat::DefWindowProc(window, message, wParam, lParam);
      return true;
    }
    case plat::Msg::MouseMove:
    case plat::Msg::LButtonDown:
    case plat::Msg::LButtonUp: {
      *result = 0;
      if (HandleAreaCopy(id, window, message, wParam, lParam, result)) return true;
      plot.moveByPointer(message, lParam);
      if (message == plat::Msg::MouseMove) {
        const int32_t bin = FrequencyReadoutBin(id, lParam);
        if (bin >= 0)
          plot.setReadout(window, plot.title, bin);
        else
          plat::SetWindowText(window, plot.title);
      }
      *result = 0;
      return true;
    }
    default:
      return false;
  }
}

int32_t ScrollTarget(int32_t current, plat::WParam wParam, int32_t line, int32_t page,
                     int32_t thumbUnit) {
  switch (plat::LowWord(wParam)) {
    case plat::kScrollLineUp:
      return current - line;
    case plat::kScrollLineDown:
      return current + line;
    case plat::kScrollPageUp:
      return current - page;
    case plat::kScrollPageDown:
      return current + page;
    case plat::kScrollThumbPosition:
    case plat::kScrollThumbTrack:
      return int32_t(plat::HighWord(wParam)) / thumbUnit * thumbUnit;
    default:
      return current;
  }
}

int32_t ScrollTargetWithin(int32_t current, plat::WParam wParam, int32_t line, int32_t page,
                           int32_t minimum, int32_t maximum) {
  int32_t target = current;
  switch (plat::LowWord(wParam)) {
    case plat::kScrollTop:
      target = minimum;
      break;
    case plat::kScrollBottom:
      target = maximum;
      break;
    default:
      target = ScrollTarget(current, wParam, line, page);
      break;
  }
  return std::clamp(target, minimum, maximum);
}

void SetAmplitudeReadoutTitle(plat::Hwnd window, const char* title, const char* quantity,
                              float value, const char* unit, int32_t bin) {
  char text[256];
  std::snprintf(text, sizeof text, "%s  %s = %.2f %s, Freq = %.1f Hz, Bin = %d", title, quantity,
                double(value), unit, double(FrequencyGrid[bin]), bin);
  plat::SetWindowText(window, text);
}

void ComputeSystemFrequencyGrid(int32_t startCode, int32_t stopCode, int32_t width) {
  const float start = float(RangeStartHz(startCode));
  const float stop = float(RangeStopHz(stopCode));
  const float w = float(width - 80);
  const float k = w / std::log10(stop / start);
  float x = 60.0f;
  for (int32_t i = 0; i < kGridPoints; ++i) {
    x = x + w / 750.0f;
    // The closed form in double: the running sum of the columns would carry its rounding into
    // every frequency.
    FrequencyGrid[i] =
        float(double(start) * std::pow(double(stop) / double(start), double(i + 1) / 750.0));
    FrequencyGridColumns[i] = k != 0.0f ? int32_t(x) : 60;
  }
}

void ComputeDefaultSystemFrequencyGrid() {
  ComputeSystemFrequencyGrid(FrequencyRangeCodes[0], FrequencyRangeCodes[1], kDefaultPlotWidth);
}

void RepaintChild(int32_t id) {
  if (plat::Hwnd w = WindowHandle(id)) plat::InvalidateWindow(w, true);
}

const plat::MenuDef& FloatingMenuDef() {
  return kFloatingMenu;
}

void ShowFloatingMenu(plat::Hwnd window, plat::LParam lParam) {
  plat::Hmenu menu = plat::LoadMenu(kFloatingMenu);
  if (menu == nullptr) return;
  const plat::Point client{plat::LowSigned(uintptr_t(lParam)), plat::HighSigned(uintptr_t(lParam))};
  plat::TrackPopupMenu(plat::GetSubMenu(menu, 0), plat::ClientToScreen(window, client), window);
  plat::DestroyMenu(menu);
}

void ForwardFloatingMenuCommand(plat::WParam wParam) {
  const int32_t id = int32_t(plat::LowWord(wParam));
  switch (id) {
    case 201:
    case 203:
    case 801:
    case 901:
    case 904:
    case 1102:
      if (FrameWindow != nullptr)
        plat::SendMessage(FrameWindow, plat::Msg::Command, plat::MakeWParam(uint32_t(id), 0), 0);
      break;
    case kCopyScreenId:
      CopyScreenToClipboard(FrameWindow);
      break;
    default:
      break;  // 10000 and 10001 belong to the measurement pages
  }
}

void ResetChildWindowState() {
  for (int32_t id = 0; id < kChildWindowCount; ++id) {
    ChildClientSize[id] = {};
    TabPlotArea[id] = {};
    SelectionDragState[id] = {};
    TabHostControl[id] = nullptr;
    TabHostPage[id] = nullptr;
  }
  TabWindowMaximized = 0;
  SelectedTabIndex = 0;
  EnclosureSelectedTabIndex = 0;
  CadScrollOffsets[0] = CadScrollOffsets[1] = 0;
  CadClickGuard = 1;
  SystemPolarShowFlags[0] = 1;
  SystemPolarShowFlags[1] = SystemPolarShowFlags[2] = 0;
  SelectedAreaArmed = 0;
  ComputeDefaultSystemFrequencyGrid();
}

}  // namespace kv
