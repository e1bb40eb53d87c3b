// "TAB_MLS_Control", the measurement laboratory: its own page slots, the
// method its pages work with, and per tab the plot windows it closes and
// opens and the page of the MLS frequency-domain window it shows. On its end
// the driver editor is left in the view of the last acquisition.
#include <array>

#include "app/tab_containers.h"
#include "measurement/processing/last_measurement_flags.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "shell/child_window_rules.h"
#include "shell/tab_pages.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "shell/window_tiling.h"
#include "store/global_store.h"

namespace kv {

namespace {

constexpr int32_t kKindKept = -1;  // MeasurementPageKind left as it is
constexpr int32_t kNoPage = -1;
constexpr int32_t kMaxWindows = 14;
constexpr int32_t kCsdTab = 4;

// One tab: the method it sets, whether its page is an acquisition page, the
// windows closed and opened (class numbers of "Child_N", in order) and the
// page of the MLS frequency-domain window it selects.
using WindowList = std::array<int8_t, kMaxWindows>;  // 0 entries are unused

struct MlsTabWindows {
  int32_t kind;
  bool acquisition;
  WindowList close;
  WindowList open;
  int32_t frequencyPage;
};

// Closed by every tab that works with the MLS frequency-domain window.
constexpr WindowList kClosedWithMls = {64, 67, 29, 46, 65, 66, 31, 58, 62, 63, 69, 70, 71, 72};

// Tabs in order: "MLS", "ESS", "T/S", "Post Processing", "CSD", "RLC",
// "Calculator", "RT60", "Cepstrum", "MLS Turntable".
constexpr std::array<MlsTabWindows, 10> kMlsTabs{{
    {0, true, kClosedWithMls, {25, 26}, 0},
    {1, true, kClosedWithMls, {25, 26}, 0},
    {2, false, {64, 67, 29, 46, 65, 66, 25, 58, 62, 63, 69, 70, 71, 72}, {31, 26}, kNoPage},
    {kKindKept, false, kClosedWithMls, {25, 26}, 6},
    {kKindKept, false, {25, 31, 58, 62, 63, 69, 70, 71, 72}, {29, 46, 65, 66}, kNoPage},
    {5, true, kClosedWithMls, {25, 26}, 4},
    {kKindKept, false, kClosedWithMls, {25, 26}, 0},
    {kKindKept, false, {64, 67, 29, 46, 65, 66, 25, 31, 62, 63, 69, 70, 71, 72}, {26, 58}, kNoPage},
    {kKindKept, false, {64, 67, 26, 29, 46, 65, 66, 25, 31, 58, 69, 70, 71, 72}, {62, 63}, kNoPage},
    {0, true, {64, 67, 29, 46, 65, 66, 31, 58, 62, 63}, {25, 26, 69, 70, 71, 72}, 0},
}};

const TabContainerDef& Def() {
  return TabContainer(kTabMlsControl);
}

// Shows page `page` of the MLS frequency-domain window as any screen asks
// for it: its tab control set, then the notification with this container's
// tab control as the source.
void SelectFrequencyWindowPage(int32_t page) {
  const int32_t window = ChildWindowIdOfNumber(25);
  plat::Hwnd tabs = window >= 0 ? TabHostControl[window] : nullptr;
  if (tabs == nullptr || !plat::IsWindow(tabs)) return;
  plat::TabSetCurSel(plat::GetParent(tabs), plat::GetDlgCtrlId(tabs), page);
  const plat::NotifyHeader header{TabContainerControl[kTabMlsControl], uintptr_t(page),
                                  plat::NotifyCode::TabSelChange};
  plat::SendMessage(tabs, plat::Msg::Notify, plat::WParam(page),
                    reinterpret_cast<plat::LParam>(&header));
}

void ShowMeasurementPage(int32_t index) {
  plat::Hwnd page = CreateContainerPage(Def(), index);
  if (index < 0 || size_t(index) >= kMlsTabs.size()) return;
  const MlsTabWindows& tab = kMlsTabs[size_t(index)];
  if (tab.kind != kKindKept) MeasurementPageKind = tab.kind;
  AcquisitionPage = tab.acquisition ? page : nullptr;
}

void ChangeWindowsFor(int32_t index) {
  if (index < 0 || size_t(index) >= kMlsTabs.size()) return;
  const MlsTabWindows& tab = kMlsTabs[size_t(index)];
  for (int8_t number : tab.close)
    if (number != 0) CloseChildIfOpen(ChildWindowIdOfNumber(number));
  // The impulse response stays open from the decay page: at its own size again, clear of the
  // control.
  if (index != kCsdTab && IsOpen(kWinMlsImpulseResponse)) {
    ReturnToRememberedSize(kWinMlsImpulseResponse);
    KeepServedWindowClear(kWinMlsImpulseResponse);
  }
  for (int8_t number : tab.open)
    if (number != 0) OpenChildIfAbsent(ChildWindowIdOfNumber(number));
  if (tab.frequencyPage != kNoPage) SelectFrequencyWindowPage(tab.frequencyPage);
  // The decay page works on five windows, more than a small screen holds beside the control at
  // their sizes: they share the room side by side rather than cover one another.
  if (index == kCsdTab)
    TileServedWindows(kWinTabMlsControl, {kWinMlsImpulseResponse, kWinCsdFrequencyDomain,
                                          kWinCsdToneBurst, kWinSpectrogram,
                                          kWinWaveletSpectrogram});
}

void OnInitDialog(plat::Hwnd dialog) {
  CreateContainerTabControl(Def(), dialog);
  ShowMeasurementPage(0);
  OpenChildIfAbsent(ChildWindowIdOfNumber(25));
  OpenChildIfAbsent(ChildWindowIdOfNumber(26));
}

void OnDestroy() {
  DestroyContainerPage(Def());
  ForgetContainer(Def());
  MeasurementPageKind = 0;
  if (CurrentDriverRecord != nullptr) {
    if (LastMeasurementWasImpedance != 0) CurrentDriverRecord->driver_plot_mode = 1;
    if (LastMeasurementWasSpl != 0) CurrentDriverRecord->driver_plot_mode = 0;
  }
}

}  // namespace

plat::LResult TAB_MLS_Control(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                              plat::LParam lParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      OnInitDialog(dialog);
      break;
    case plat::Msg::Notify: {
      if (!IsTabSelectionChange(lParam)) break;
      DestroyContainerPage(Def());
      const int32_t index = RequestedPageIndex(Def(), wParam, lParam);
      ShowMeasurementPage(index);
      ChangeWindowsFor(index);
      break;
    }
    case plat::Msg::Move:
      RememberContainerPosition(Def(), dialog, lParam);
      break;
    case plat::Msg::Close:
      // The page goes first, then the container (the mixer stays as it is).
      DestroyContainerPage(Def());
      plat::DestroyWindow(dialog);
      break;
    case plat::Msg::Destroy:
      OnDestroy();
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace kv
