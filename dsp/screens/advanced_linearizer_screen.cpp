// The advanced system phase linearizer screen: its opening, the way, gain, notch and tail
// controls, the three design steps with the memory picture they leave (drawn again for the
// settings as they stand whenever one is taken), the monitor and the closing.
#include "dsp/screens/advanced_linearizer_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dsp/screens/dsp_screen_common.h"
#include "dsp/screens/linearizer_plot.h"
#include "dsp/screens/linearizer_screen_common.h"
#include "dsp/solver/linearizer_filter.h"
#include "numerics/analog_filter.h"
#include "numerics/minimum_phase.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "records/record_text.h"
#include "resources/dialog_system_linearizer.h"
#include "shell/program_messages.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/equalizer_settings.h"
#include "store/global_store.h"
#include "store/stream_settings.h"

namespace kv {

int32_t AdvancedLinearizerBypass = 0;
MinimumPhaseTails AdvancedLinearizerTails;

namespace advanced_linearizer_screen {

// The way gains' edits, way by way.
constexpr int32_t kSlaGainIds[kLinearizerWayCount] = {kSlaWooferGain, kSlaUpperBassGain,
                                                      kSlaMidrangeGain, kSlaTweeterGain,
                                                      kSlaSuperTweeterGain};

// What the design steps draw from: the ways with their gains and the notch, the tails, the rate
// the filter is designed for and "Show System".
struct SlaDrawnFrom {
  LinearizerWaySettings ways;
  MinimumPhaseTails tails;
  int32_t rateIndex;
  int32_t showSystem;
};

// The command the screen posts itself when a setting taken leaves the picture drawn from others:
// the steps it holds are drawn again, once for a burst of changes.
constexpr int32_t kSlaRedrawSteps = 0x7F01;

struct SlaScreenState {
  LinearizerScreenState base;
  plat::Image picture;
  bool pictureHeld = false;
  // The steps drawn into the picture since its frame, each once, in the order of their last
  // drawing, and the settings they were drawn from.
  int32_t steps[3] = {};
  int32_t stepCount = 0;
  SlaDrawnFrom drawnFrom{};
  bool redrawPosted = false;
};
SlaScreenState g_slaScreen;

void SlaNoteDrawnFrom(SlaDrawnFrom& from) {
  std::memcpy(&from.ways, &LinearizerWays, sizeof from.ways);
  from.tails = AdvancedLinearizerTails;
  from.rateIndex = StreamSampleRateIndex();
  from.showSystem = AdvancedLinearizerShowSystem;
}

bool SlaDrawnFromChanged(const SlaDrawnFrom& from) {
  SlaDrawnFrom now;
  SlaNoteDrawnFrom(now);
  return std::memcmp(&now.ways, &from.ways, sizeof now.ways) != 0 ||
         std::memcmp(&now.tails, &from.tails, sizeof now.tails) != 0 ||
         now.rateIndex != from.rateIndex || now.showSystem != from.showSystem;
}

bool SlaStreaming() {
  return StreamRunning == 1;
}

// ---- Plot ------------------------------------------------------------------------------------

// A repaint: the frame, then what the last step drew. Nothing is computed.
plat::LResult SlaPlotProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                          plat::LParam lParam) {
  if (message == plat::Msg::Paint) {
    if (plat::Dc* dc = plat::BeginPaint(window)) {
      DrawLinearizerPlotFrame(*dc);
      if (g_slaScreen.pictureHeld)
        dc->BitBlt(kAdvancedLinearizerPictureX, kAdvancedLinearizerPictureY,
                   g_slaScreen.picture.Width(), g_slaScreen.picture.Height(),
                   g_slaScreen.picture, 0, 0, plat::Rop3::SrcCopy);
    }
    plat::EndPaint(window);
    return 0;
  }
  plat::LResult passed = 0;
  if (PassMouseToDialog(window, message, wParam, lParam, &passed)) return passed;
  return plat::DefWindowProc(window, message, wParam, lParam);
}

// The kept part of the plot: 770 x 430 pixels from (40, 5), cut to the plot window's client
// area, so that the picture holds only what the window shows.
plat::Rect SlaPictureRect(plat::Hwnd plot) {
  const plat::Rect client = plat::GetClientRect(plot);
  return {kAdvancedLinearizerPictureX, kAdvancedLinearizerPictureY,
          std::clamp(client.right, kAdvancedLinearizerPictureX,
                     kAdvancedLinearizerPictureX + kAdvancedLinearizerPictureWidth),
          std::clamp(client.bottom, kAdvancedLinearizerPictureY,
                     kAdvancedLinearizerPictureY + kAdvancedLinearizerPictureHeight)};
}

// `draw` on the plot as it stands; then the plot area is kept in the memory picture.
template <class Draw>
void SlaDrawAndKeep(Draw draw) {
  SlaScreenState& st = g_slaScreen;
  if (st.base.plot == nullptr) return;
  plat::Dc* dc = plat::GetDc(st.base.plot);
  if (dc == nullptr) return;
  draw(*dc);
  dc->Flush();
  st.picture = dc->CopyOut(SlaPictureRect(st.base.plot));
  st.pictureHeld = true;
  plat::ReleaseDc(st.base.plot, dc);
}

// ---- Controls --------------------------------------------------------------------------------

void SlaSetText(plat::Hwnd dialog, int32_t id, const char* field) {
  plat::SetDlgItemText(dialog, id, std::string(FieldText(field, kLinearizerTextBytes)));
}

void SlaSetNumber(plat::Hwnd dialog, int32_t id, const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  plat::SetDlgItemText(dialog, id, text);
}

// Every control the settings show: sections, delays, polarities, gains, notch and tails.
void SlaFillControls(plat::Hwnd dialog) {
  SlaScreenState& st = g_slaScreen;
  const LinearizerWaySettings& w = LinearizerWays;
  FillLinearizerSections(dialog, st.base, kWooferLowPass);
  st.base.filling = true;
  for (int32_t way = 0; way < kLinearizerWayCount; ++way)
    SlaSetText(dialog, kSlaGainIds[way], w.ways[way].gain);
  SlaSetText(dialog, kSlaNotchFo, w.notch.fo);
  SlaSetText(dialog, kSlaNotchGain, w.notch.gain);
  SlaSetText(dialog, kSlaNotchQ, w.notch.q);
  const MinimumPhaseTails& t = AdvancedLinearizerTails;
  SlaSetNumber(dialog, kSlaTailTo, "%.1f", t.to);
  SlaSetNumber(dialog, kSlaTailTo + 1, "%.2f", t.toSlope);
  SlaSetNumber(dialog, kSlaTailTo + 2, "%.1f", t.from);
  SlaSetNumber(dialog, kSlaTailTo + 3, "%.2f", t.fromSlope);
  st.base.filling = false;
}

// The notch, gain and tail edits; false for another control.
bool SlaEditCommand(plat::Hwnd dialog, int32_t id, uint32_t code) {
  SlaScreenState& st = g_slaScreen;
  LinearizerWaySettings& w = LinearizerWays;
  for (int32_t way = 0; way < kLinearizerWayCount; ++way) {
    if (id != kSlaGainIds[way]) continue;
    TakeLinearizerText(dialog, st.base, id, code, LinearizerValue::WayGain, w.ways[way].gain);
    return true;
  }
  const struct {
    int32_t id;
    LinearizerValue which;
    char* field;
  } notches[] = {{kSlaNotchFo, LinearizerValue::NotchFo, w.notch.fo},
                 {kSlaNotchGain, LinearizerValue::NotchGain, w.notch.gain},
                 {kSlaNotchQ, LinearizerValue::NotchQ, w.notch.q}};
  for (const auto& n : notches) {
    if (n.id != id) continue;
    TakeLinearizerText(dialog, st.base, id, code, n.which, n.field);
    return true;
  }
  if (id < kSlaTailTo || id > kSlaTailTo + 3) return false;
  MinimumPhaseTails& t = AdvancedLinearizerTails;
  float* fields[] = {&t.to, &t.toSlope, &t.from, &t.fromSlope};
  constexpr LinearizerValue kinds[] = {LinearizerValue::TailTo, LinearizerValue::TailSlope,
                                       LinearizerValue::TailFrom, LinearizerValue::TailSlope};
  AcceptedEditText& kept = AcceptedTextOf(st.base.accepted, id);
  const std::string text = WholeEditText(dialog, id);
  if (st.base.filling) {
    kept.text = text;
    return true;
  }
  double value = 0.0;
  if (TakeCheckedEdit(dialog, id, code,
                      LinearizerTextFault(kinds[id - kSlaTailTo], text, &value), kept))
    *fields[id - kSlaTailTo] = float(value);
  return true;
}

// ---- Opening ---------------------------------------------------------------------------------

void SlaInitialise(plat::Hwnd dialog) {
  SlaScreenState& st = g_slaScreen;
  st.base.dsp.stream.profile = &kSystemLinearizerStreamProfile;
  st.base.plot = MakeDrawingWindowOver(dialog, kSlPlot, "KvAdvancedLinearizerPlot", SlaPlotProc,
                                       kLinearizerFrameFill);
  ComputeLinearizerFrequencyGrid();
  PrepareHbtWorkGridFrequencies(FrequencyRangeCodes[0], FrequencyRangeCodes[1]);
  ResetHbtCorrectionCurve();
  const plat::Rect kept = SlaPictureRect(st.base.plot);
  st.picture = plat::Image(kept.Width(), kept.Height(), kLinearizerFrameFill);
  st.pictureHeld = false;
  st.stepCount = 0;
  st.redrawPosted = false;
  // The equalizer's output-1 corners, both slopes flat; kept here from now on.
  const MinimumPhaseTails output1 = EqualizerOutputTails(1);
  AdvancedLinearizerTails = {output1.to, 0.0f, output1.from, 0.0f};
  SlaFillControls(dialog);
  plat::CheckDlgButton(dialog, kSlShowSystem, AdvancedLinearizerShowSystem == 1);
  plat::CheckDlgButton(dialog, kSlBypass, AdvancedLinearizerBypass == 1);
  const bool devices =
      OpenDspScreenControls(dialog, st.base.dsp, "Advanced System Linearizer, In = %s, Out = %s");
  ShowLinearizerVolume(dialog, "Volume = %d");
  if (!devices) return;
  plat::SetFocus(plat::GetDlgItem(dialog, kSlaNotchFo));
}

// ---- Steps -----------------------------------------------------------------------------------

// What refuses a design step, "" for none: a text the settings' ranges refuse, a Linkwitz
// section on an odd row, a notch Q of 0 or below.
std::string SlaStepRefusal() {
  std::string fault = LinearizerSettingsFault(LinearizerWays);
  if (fault.empty()) fault = LinearizerSectionFault(LinearizerWays, kWooferLowPass);
  if (fault.empty() && !ParseLinearizerNotch(LinearizerWays.notch).valid)
    fault = kLinearizerQFactorText;
  return fault;
}

// Whether a design step may run: not while streaming, and not with a refusal, which is shown.
bool SlaStepAllowed() {
  if (SlaStreaming()) return false;
  const std::string refusal = SlaStepRefusal();
  if (refusal.empty()) return true;
  WarnFromFrame(refusal.c_str());
  return false;
}

// "2. Show Crossover": the frame and the target.
void SlaDrawShowCrossover(plat::Dc& dc) {
  DrawLinearizerPlotFrame(dc);
  ComputeAdvancedLinearizerPhase(dc);
}

// "3. HBT Corrections": the target over the plot as it stands, then C = |S| / M and its curves.
void SlaDrawHbtCorrections(plat::Dc& dc) {
  ComputeAdvancedLinearizerPhase(dc);
  ComputeLinearizerCorrection(AdvancedLinearizerTails, HbtCorrectionCurve);
  DrawLinearizerCorrection(dc, HbtCorrectionCurve);
  DrawLinearizerBoostLimit(dc);
}

// "4. System Phase EQ": P = C D drawn, the filter designed for the rate of the list, its latency
// and, where its taps do not play it, its miss said.
void SlaDrawPhaseEq(plat::Dc& dc) {
  const double fs = double(plat::SampleRateOfIndex(StreamSampleRateIndex()));
  std::vector<ComplexPair> product(kGridPoints, ComplexPair{1.0f, 0.0f});
  const bool designed =
      DesignAdvancedLinearizerFilter(AdvancedLinearizerTails, fs, product.data()) == 0;
  DrawLinearizerProduct(dc, product.data());
  if (designed) DrawLinearizerLatency(dc, fs);
  const int32_t lines = DrawLinearizerBoostLimit(dc);
  if (designed) DrawLinearizerMiss(dc, lines);
}

void SlaDrawStep(plat::Dc& dc, int32_t step) {
  switch (step) {
    case kSlaShowCrossover:
      SlaDrawShowCrossover(dc);
      return;
    case kSlaHbtCorrections:
      SlaDrawHbtCorrections(dc);
      return;
    case kSlaPhaseEq:
      SlaDrawPhaseEq(dc);
      return;
    default:
      return;
  }
}

// A step drawn last: "2. Show Crossover" starts the picture afresh, the others go over it.
void SlaNoteStepDrawn(int32_t step) {
  SlaScreenState& st = g_slaScreen;
  if (step == kSlaShowCrossover) st.stepCount = 0;
  int32_t kept = 0;
  for (int32_t i = 0; i < st.stepCount; ++i)
    if (st.steps[i] != step) st.steps[kept++] = st.steps[i];
  st.steps[kept++] = step;
  st.stepCount = kept;
  SlaNoteDrawnFrom(st.drawnFrom);
}

// A step's button. Over a picture drawn from other settings than those taken since, the steps it
// holds are drawn again first from the frame, so that the whole plot shows the settings as they
// stand.
void SlaRunStep(int32_t step) {
  if (!SlaStepAllowed()) return;
  SlaScreenState& st = g_slaScreen;
  const bool stale = st.stepCount > 0 && SlaDrawnFromChanged(st.drawnFrom);
  SlaDrawAndKeep([step, stale](plat::Dc& dc) {
    const SlaScreenState& drawn = g_slaScreen;
    if (stale && step != kSlaShowCrossover) {
      DrawLinearizerPlotFrame(dc);
      for (int32_t i = 0; i < drawn.stepCount; ++i)
        if (drawn.steps[i] != step) SlaDrawStep(dc, drawn.steps[i]);
    }
    SlaDrawStep(dc, step);
  });
  SlaNoteStepDrawn(step);
}

// The posted redraw: the steps the picture holds drawn again from the frame for the settings as
// they stand (nothing while streaming: the stop posts it again). Settings a step would refuse
// leave the frame with the refusal written in it, not the design of earlier settings.
void SlaRedrawSteps() {
  SlaScreenState& st = g_slaScreen;
  st.redrawPosted = false;
  if (st.stepCount == 0 || SlaStreaming() || !SlaDrawnFromChanged(st.drawnFrom)) return;
  const std::string refusal = SlaStepRefusal();
  SlaDrawAndKeep([&refusal](plat::Dc& dc) {
    DrawLinearizerPlotFrame(dc);
    if (!refusal.empty()) {
      DrawLinearizerNote(dc, refusal, 0);
      return;
    }
    const SlaScreenState& drawn = g_slaScreen;
    for (int32_t i = 0; i < drawn.stepCount; ++i) SlaDrawStep(dc, drawn.steps[i]);
  });
  SlaNoteDrawnFrom(st.drawnFrom);
}

// After every command: a setting taken that the picture was not drawn from has it drawn again,
// once the burst of changes (the keys of a typed number) has been taken.
void SlaFollowSettings(plat::Hwnd dialog) {
  SlaScreenState& st = g_slaScreen;
  if (st.stepCount == 0 || st.redrawPosted || SlaStreaming() ||
      !SlaDrawnFromChanged(st.drawnFrom))
    return;
  st.redrawPosted = plat::PostMessage(dialog, plat::Msg::Command,
                                      plat::MakeWParam(uint32_t(kSlaRedrawSteps), 0), 0);
}

// "All Filters OFF": a two-way Linkwitz-Riley 48 dB/oct crossover at 1 kHz, the notch flat,
// the tails 20 Hz and 10 kHz without slopes; shown, nothing computed.
void SlaAllFiltersOff(plat::Hwnd dialog) {
  if (SlaStreaming()) return;
  LinearizerWaySettings& w = LinearizerWays;
  TurnLinearizerSectionsOff(w);
  constexpr int32_t kFortyEight = 6;
  for (int32_t s : {int32_t(kWooferLowPass), int32_t(kSuperTweeterHighPass)}) {
    w.sections[s].type = kSectionLinkwitz;
    w.sections[s].slope = kFortyEight;
    CopyFieldText(w.sections[s].corner, kLinearizerTextBytes, "1000.00");
  }
  CopyFieldText(w.ways[kSuperTweeterWay].gain, kLinearizerTextBytes, "0.0");
  CopyFieldText(w.notch.fo, kLinearizerTextBytes, "1000.0");
  CopyFieldText(w.notch.gain, kLinearizerTextBytes, "0.00");
  CopyFieldText(w.notch.q, kLinearizerTextBytes, "1.00");
  AdvancedLinearizerTails = {20.0f, 0.0f, 10000.0f, 0.0f};
  SlaFillControls(dialog);
}

void SlaTakeCommand(plat::Hwnd dialog, int32_t id, uint32_t code) {
  SlaScreenState& st = g_slaScreen;
  if (LinearizerCommonCommand(dialog, st.base, kWooferLowPass, id, code,
                              AdvancedLinearizerShowSystem, AdvancedLinearizerBypass))
    return;
  if (SlaEditCommand(dialog, id, code)) return;
  switch (id) {
    case kSlaShowCrossover:
    case kSlaHbtCorrections:
    case kSlaPhaseEq:
      SlaRunStep(id);
      return;
    case kSlaRedrawSteps:
      SlaRedrawSteps();
      return;
    case kSlaAllFiltersOff:
      SlaAllFiltersOff(dialog);
      return;
    case kSlStart:
      // The filter the partitions hold (the last step 4's, or another screen's).
      StartLinearizerMonitor(dialog, st.base, AdvancedLinearizerBypass);
      return;
    default:
      return;
  }
}

void SlaCommand(plat::Hwnd dialog, int32_t id, uint32_t code) {
  SlaTakeCommand(dialog, id, code);
  if (plat::IsWindow(dialog)) SlaFollowSettings(dialog);
}

void SlaDestroyed(plat::Hwnd dialog) {
  SlaScreenState& st = g_slaScreen;
  ReleaseLinearizerScreen(dialog, st.base, kWinSystemLinearizerHbt);
  st.picture = plat::Image();
  st.pictureHeld = false;
  st.stepCount = 0;
  st.redrawPosted = false;
}

}  // namespace advanced_linearizer_screen

using namespace advanced_linearizer_screen;

SoundStream& AdvancedLinearizerStream() {
  return g_slaScreen.base.dsp.stream;
}

plat::Hwnd AdvancedLinearizerPlotWindow() {
  return g_slaScreen.base.plot;
}

const plat::Image& AdvancedLinearizerPicture() {
  return g_slaScreen.picture;
}

bool AdvancedLinearizerPictureHeld() {
  return g_slaScreen.pictureHeld;
}

plat::LResult AdvancedLinearizerProc(plat::Hwnd dialog, plat::Message message,
                                     plat::WParam wParam, plat::LParam lParam) {
  static const LinearizerScreenSteps steps{&g_slaScreen.base, &AdvancedLinearizerBypass,
                                           kAdvancedLinearizerGeometryEntry, SlaInitialise,
                                           SlaCommand, SlaDestroyed};
  return LinearizerScreenMessage(steps, dialog, message, wParam, lParam);
}

plat::Hwnd OpenAdvancedLinearizerScreen() {
  return OpenLinearizerScreen(kWinSystemLinearizerHbt, SystemLinearizerHbtTemplate(),
                              AdvancedLinearizerProc, kAdvancedLinearizerGeometryEntry,
                              kAdvancedLinearizerWidth, kAdvancedLinearizerHeight);
}

}  // namespace kv
