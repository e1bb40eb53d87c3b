// The system phase linearizer screen: its opening, the section, delay and polarity controls
// bound to LinearizerWays, the plot over static 10105, the monitor with its volume, bypass and
// meters, and the closing.
#include "dsp/screens/system_linearizer_screen.h"

#include <cstring>

#include "dsp/screens/dsp_screen_common.h"
#include "dsp/screens/linearizer_screen_common.h"
#include "dsp/screens/linearizer_plot.h"
#include "dsp/solver/linearizer_filter.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "resources/dialog_system_linearizer.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/digital_filter_settings.h"
#include "store/stream_settings.h"

namespace kv {

int32_t LinearizerBypass = 0;

namespace system_linearizer_screen {

LinearizerScreenState g_slScreen;

bool SlStreaming() {
  return StreamRunning == 1;
}

// ---- Plot ------------------------------------------------------------------------------------

// Every repaint draws the frame and the sum, and asks for the filter, which is designed anew
// only when the ways or the rate changed since the last design.
plat::LResult SlPlotProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                         plat::LParam lParam) {
  if (message == plat::Msg::Paint) {
    if (plat::Dc* dc = plat::BeginPaint(window)) {
      DrawLinearizerPlotFrame(*dc);
      ComputeLinearizerFilter(*dc);
    }
    plat::EndPaint(window);
    return 0;
  }
  plat::LResult passed = 0;
  if (PassMouseToDialog(window, message, wParam, lParam, &passed)) return passed;
  return plat::DefWindowProc(window, message, wParam, lParam);
}

void SlRepaintPlot() {
  if (g_slScreen.plot == nullptr) return;
  plat::InvalidateWindow(g_slScreen.plot, true);
  plat::UpdateWindow(g_slScreen.plot);
}

// ---- Opening ---------------------------------------------------------------------------------

void SlInitialise(plat::Hwnd dialog) {
  LinearizerScreenState& st = g_slScreen;
  st.dsp.stream.profile = &kSystemLinearizerStreamProfile;
  st.plot = MakeDrawingWindowOver(dialog, kSlPlot, "KvLinearizerPlot", SlPlotProc,
                                  kLinearizerFrameFill);
  ComputeLinearizerFrequencyGrid();
  FillLinearizerSections(dialog, st, kEnclosureHighPass);
  plat::CheckDlgButton(dialog, kSlShowSystem, LinearizerShowSystem == 1);
  plat::CheckDlgButton(dialog, kSlBypass, LinearizerBypass == 1);
  const bool devices =
      OpenDspScreenControls(dialog, st.dsp, "System Linearizer, In = %s, Out = %s");
  // The tools' volume, not the filter screens'.
  ShowLinearizerVolume(dialog, "Volume = %d");
  if (!devices) return;
  plat::SetFocus(plat::GetDlgItem(dialog, kSlEnclosureType + 2));
}

// ---- Commands --------------------------------------------------------------------------------

void SlAllOff(plat::Hwnd dialog) {
  if (SlStreaming()) return;
  TurnLinearizerSectionsOff(LinearizerWays);
  FillLinearizerSections(dialog, g_slScreen, kEnclosureHighPass);
  SlRepaintPlot();
}

void SlStart(plat::Hwnd dialog) {
  if (SlStreaming() || RefuseLinearizerSettings()) return;
  // The filter of this run, designed for the rate the stream will run at (a rate the stream
  // refuses is refused before anything is designed).
  const uint32_t rate = plat::SampleRateOfIndex(StreamSampleRateIndex());
  if (rate >= 44100 && rate <= 48000) SlRepaintPlot();
  StartLinearizerMonitor(dialog, g_slScreen, LinearizerBypass);
}

// What the plot is drawn from: the ways, the rate the filter is designed for and "Show System".
struct SlDrawnFrom {
  LinearizerWaySettings ways;
  int32_t rateIndex;
  int32_t showSystem;
};

void SlNoteDrawnFrom(SlDrawnFrom* from) {
  std::memcpy(&from->ways, &LinearizerWays, sizeof from->ways);
  from->rateIndex = StreamSampleRateIndex();
  from->showSystem = LinearizerShowSystem;
}

bool SlDrawnFromChanged(const SlDrawnFrom& from) {
  return std::memcmp(&from.ways, &LinearizerWays, sizeof from.ways) != 0 ||
         from.rateIndex != StreamSampleRateIndex() || from.showSystem != LinearizerShowSystem;
}

void SlCommand(plat::Hwnd dialog, int32_t id, uint32_t code) {
  SlDrawnFrom before;
  SlNoteDrawnFrom(&before);
  if (LinearizerCommonCommand(dialog, g_slScreen, kEnclosureHighPass, id, code,
                              LinearizerShowSystem, LinearizerBypass)) {
    // A section, a delay or polarity, the rate or "Show System" taken: the plot shows the sum
    // and the filter designed for them at once, as "Show EQ" draws them, and keeps showing them
    // whatever repaints the screen.
    if (SlDrawnFromChanged(before)) SlRepaintPlot();
    return;
  }
  switch (id) {
    case kSlShowEq:
      if (RefuseLinearizerSettings()) return;
      SlRepaintPlot();
      return;
    case kSlAllOff:
      SlAllOff(dialog);
      return;
    case kSlStart:
      SlStart(dialog);
      return;
    default:
      return;
  }
}

}  // namespace system_linearizer_screen

using namespace system_linearizer_screen;

SoundStream& SystemLinearizerStream() {
  return g_slScreen.dsp.stream;
}

plat::Hwnd SystemLinearizerPlotWindow() {
  return g_slScreen.plot;
}

plat::LResult SystemLinearizerProc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                   plat::LParam lParam) {
  static const LinearizerScreenSteps steps{
      &g_slScreen, &LinearizerBypass, kSystemLinearizerGeometryEntry, SlInitialise, SlCommand,
      [](plat::Hwnd d) { ReleaseLinearizerScreen(d, g_slScreen, kWinSystemLinearizer); }};
  return LinearizerScreenMessage(steps, dialog, message, wParam, lParam);
}

plat::Hwnd OpenSystemLinearizerScreen() {
  return OpenLinearizerScreen(kWinSystemLinearizer, SystemLinearizerTemplate(), SystemLinearizerProc,
                              kSystemLinearizerGeometryEntry, kSystemLinearizerWidth,
                              kSystemLinearizerHeight);
}

}  // namespace kv
