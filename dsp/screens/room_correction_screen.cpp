// The room correction screen: its opening, the channel and flag boxes, the edits bound to the
// record, the design commands, the player with its volume and meters, the ripple dialog and
// the closing.
#include "dsp/screens/room_correction_screen.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "baffle/dialog_position.h"
#include "crossover/networks/add_ripples_dialog.h"
#include "dsp/screens/checked_edit.h"
#include "dsp/screens/design_plot_frame.h"
#include "dsp/solver/partitioned_convolver.h"
#include "dsp/solver/room_correction_solve.h"
#include "numerics/minimum_phase.h"
#include "numerics/soundcard/level_meter.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/dialog_cad_opt_targets.h"
#include "resources/dialog_room_correction.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/program_messages.h"
#include "shell/screen_copy.h"
#include "shell/scroll_steps.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/preferences.h"
#include "store/stream_settings.h"

namespace kv {

// Runs a dialog whose controls write straight into the shared record RoomCorrection, and a sound
// stream that plays through the filters designed from it. RoomCorrectionProc offers each message
// to the stream first, then CommandRc tries an id as a bound edit, then as a flag, then as a
// command. The plot is a separate window that draws from the record, so a change shows there once
// something repaints it. The stream, both meter windows and the mixer flag live here, set up by
// InitialiseRc and given back by DestroyedRc. The ripple dialog works on RoomRippleSet instead and
// has the filters designed again after each step.
RoomCorrectionScreenState RoomCorrectionScreen;

namespace room_correction_screen {

constexpr const char* kRcLeftBoostText = "Left Channel Will Boost Frequencies";
constexpr const char* kRcRightBoostText = "Right Channel Will Boost Frequencies";

// Set while WM_INITDIALOG writes the edits: those texts are not read back as typing, so the
// record keeps its full values.
bool g_rcFilling = false;
// The last accepted text of each bound edit, looked up by control id. InitialiseRc fills it by
// writing the edits, and a refused entry goes back to it.
std::vector<AcceptedEditText> g_rcAccepted;

// Reads the global flag that the system linearizer screen tests as well, not this screen's own
// st.stream.running, which StopRc goes by.
bool RcPlaying() {
  return StreamRunning == 1;
}

plat::Hwnd RcPlotWindow() {
  return WindowHandle(kWinRoomCorrectionPlot);
}

// The room plot drawn again by its own painter; nothing without the window.
void RepaintRoomPlot() {
  const plat::Hwnd window = RcPlotWindow();
  if (window == nullptr) return;
  plat::InvalidateWindow(window, true);
  // Paints before returning; invalidating alone would leave the picture until the message queue
  // gets round to it.
  plat::UpdateWindow(window);
}

// Both filters designed from the record and the ripples, and the picture; without the plot
// window nothing is designed.
void RedesignIfPlotted() {
  if (RcPlotWindow() == nullptr) return;
  // The design comes before the repaint, so that the picture is drawn from its result.
  BuildRoomCorrectionFilters();
  RepaintRoomPlot();
}

float* Bind(const char** format, const char* shown, float* field) {
  *format = shown;
  return field;
}

// The record field an edit is bound to, with its format; nullptr for other ids.
float* BoundField(int32_t id, const char** format) {
  RoomCorrectionRecord* r = RoomCorrection;
  // Without a record no edit is bound, and CommandRc then finds no other use for these ids and
  // ignores them.
  if (r == nullptr) return nullptr;
  static constexpr const char* kHz = "%.1f";
  static constexpr const char* kSlope = "%.2f";
  // The four tail edits of a side have consecutive ids. kRcRightHighPassHz + 2 gives side 1 and
  // offset 2, so the low-pass frequency of tails[1]; an id outside both blocks counts as side 0
  // and its offset matches no case below.
  const int32_t side = id >= kRcRightHighPassHz && id < kRcRightHighPassHz + 4 ? 1 : 0;
  RoomChannelTails& t = r->tails[side];
  switch (id - (side == 1 ? kRcRightHighPassHz : kRcLeftHighPassHz)) {
    case 0:
      return Bind(format, kHz, &t.highPassHz);
    case 1:
      return Bind(format, kSlope, &t.highPassSlope);
    case 2:
      return Bind(format, kHz, &t.lowPassHz);
    case 3:
      return Bind(format, kSlope, &t.lowPassSlope);
    default:
      break;
  }
  switch (id) {
    case kRcLeftDelay:
      return Bind(format, "%.4f", &r->delayMs[0]);
    case kRcRightDelay:
      return Bind(format, "%.4f", &r->delayMs[1]);
    case kRcTargetFrom:
      return Bind(format, kHz, &r->rollOffFromHz);
    case kRcTargetTo:
      return Bind(format, kHz, &r->rollOffToHz);
    case kRcTargetRollOff:
      return Bind(format, kHz, &r->rollOffDbPerDecade);
    default:
      return nullptr;
  }
}

// A new edit needs an entry here as well as a case in BoundField. Without the entry InitialiseRc
// would leave it blank and note no accepted text for it.
constexpr int32_t kRcEditIds[] = {kRcLeftHighPassHz,      kRcLeftHighPassHz + 1,
                                  kRcLeftHighPassHz + 2,  kRcLeftHighPassHz + 3,
                                  kRcRightHighPassHz,     kRcRightHighPassHz + 1,
                                  kRcRightHighPassHz + 2, kRcRightHighPassHz + 3,
                                  kRcLeftDelay,           kRcRightDelay,
                                  kRcTargetFrom,          kRcTargetTo,
                                  kRcTargetRollOff};

void SetRcText(plat::Hwnd dialog, int32_t id, const char* format, double value) {
  char text[64];
  // Cuts the text to 63 characters if need be. The widest float under these formats has a sign, 39
  // digits, the point and four decimals, 45 characters, and fits.
  std::snprintf(text, sizeof text, format, value);
  plat::SetDlgItemText(dialog, id, text);
}

// A delay as the distance sound travels in it, in cm.
void ShowRcOffset(plat::Hwnd dialog, int32_t side) {
  if (RoomCorrection == nullptr) return;
  const double c = CheckedSpeedOfSound();
  // Milliseconds times metres per second are millimetres, and 0.1 turns them into cm: 1 ms at 343
  // m/s is 343 mm, shown as 34.3000.
  SetRcText(dialog, side == 0 ? kRcLeftOffset : kRcRightOffset, "%.4f",
            double(RoomCorrection->delayMs[side]) * c * 0.1);
}

// ---- Meters --------------------------------------------------------------------------------

void PaintRcMeter(plat::Hwnd meter) {
  const RoomCorrectionScreenState& st = RoomCorrectionScreen;
  // A paint can arrive while the meter is still being made, before its handle is stored, or after
  // DestroyedRc has cleared it; such a window is left undrawn.
  if (meter == nullptr || (meter != st.inputMeter && meter != st.outputMeter)) return;
  // A stopped stream uses the 16-bit scale whatever its word length was, so the 24-bit scales
  // apply just while a stream with a nonzero word length runs.
  const bool wide = st.stream.running && st.stream.wordLength != 0;
  const float scale = !wide ? kMeterScale16
                      : meter == st.inputMeter ? kInputMeterScale24
                                               : kOutputMeterScale24;
  const float* peaks = PartitionedConvolver.peaks;
  PaintLevelMeter(meter, peaks[0] * scale, peaks[1] * scale);
}

void PaintRcMeters() {
  PaintRcMeter(RoomCorrectionScreen.inputMeter);
  PaintRcMeter(RoomCorrectionScreen.outputMeter);
}

plat::LResult RcMeterProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                          plat::LParam lParam) {
  if (message == plat::Msg::Paint) {
    // The pair is there to clear the update region; without it Windows would send the paint
    // message again and again. The meter itself is drawn afterwards through its handle.
    plat::BeginPaint(window);
    plat::EndPaint(window);
    PaintRcMeter(window);
    return 0;
  }
  plat::LResult passed = 0;
  // PassMouseToDialog has first claim on what is left; a message it does not take gets the default
  // handling.
  if (PassMouseToDialog(window, message, wParam, lParam, &passed)) return passed;
  return plat::DefWindowProc(window, message, wParam, lParam);
}

void ShowRcVolume(plat::Hwnd dialog) {
  char text[32];
  std::snprintf(text, sizeof text, "Volume = %d", DspToolsVolume());
  plat::SetDlgItemText(dialog, kRcVolumeText, text);
  // A Windows scroll bar does not keep a new position by itself, so it is set here after each
  // scroll as well as at opening.
  plat::ScrollBarSetPos(dialog, kRcVolumeBar, DspToolsVolume());
}

// ---- Opening -------------------------------------------------------------------------------

void InitialiseRc(plat::Hwnd dialog) {
  RoomCorrectionScreenState& st = RoomCorrectionScreen;
  st.stream.profile = &kRoomCorrectionStreamProfile;
  st.inputMeter = MakeDrawingWindowOver(dialog, kRcInputMeter, "KvDspMeter", RcMeterProc,
                                        plat::Rgb(236, 236, 236));
  st.outputMeter = MakeDrawingWindowOver(dialog, kRcOutputMeter, "KvDspMeter", RcMeterProc,
                                         plat::Rgb(236, 236, 236));
  PrepareHbtWorkGridFrequencies(FrequencyRangeCodes[0], FrequencyRangeCodes[1]);
  plat::ScrollBarSetRange(dialog, kRcVolumeBar, 0, 100);
  ShowRcVolume(dialog);
  plat::CheckDlgButton(dialog, kRcReadWav, WavFileSource == 1);
  // Noted now for DestroyedRc, which closes the mixer just when this was true, even if the mode
  // has changed in between.
  st.mixerOpened = MixerControlMode() == 1;
  SetupStreamMixer();
  char in[128] = "", out[128] = "";
  // Without devices the opening ends here, with the meters, the volume and the WAV box set up and
  // the caption, edits and other boxes left as the template has them.
  if (!QueryStreamDevices(in, out)) return;
  // Room for two names of up to 127 characters and the 25 fixed ones, 279 with the terminator
  // still to come.
  char caption[300];
  std::snprintf(caption, sizeof caption, "Digital EQ, In = %s, Out = %s", in, out);
  plat::SetWindowText(dialog, caption);
  const RoomCorrectionRecord* r = RoomCorrection;
  if (r == nullptr) return;
  // Setting a text sends the change notification before the call returns, so EditRc runs inside
  // this loop. Unflagged, a slope of 12.346 shown as 12.35 would be stored back as 12.35.
  g_rcFilling = true;
  for (int32_t id : kRcEditIds) {
    const char* format = "";
    if (const float* field = BoundField(id, &format)) SetRcText(dialog, id, format, *field);
  }
  g_rcFilling = false;
  // The offsets are derived from the delays and are not in kRcEditIds, so they need a call of
  // their own.
  ShowRcOffset(dialog, 0);
  ShowRcOffset(dialog, 1);
  const struct {
    int32_t id;
    int32_t value;
  } boxes[] = {{kRcLeftCh, r->leftChannel},         {kRcRightCh, r->rightChannel},
               {kRcBothChannels, r->bothChannels},  {kRcPlotSpl, r->plotSpl},
               {kRcPlotHbtSpl, r->plotHbtSpl},      {kRcPlotHbtPhase, r->plotHbtPhase},
               {kRcPlotEq, r->plotEq},              {kRcPlotEqualized, r->plotEqualized},
               {kRcRunEq, r->runEq}};
  for (const auto& b : boxes) plat::CheckDlgButton(dialog, b.id, b.value == 1);
}

// ---- Commands ------------------------------------------------------------------------------

void SelectRcChannel(plat::Hwnd dialog, int32_t side) {
  RoomCorrectionRecord* r = RoomCorrection;
  if (r == nullptr) return;
  int32_t& pressed = side == 0 ? r->leftChannel : r->rightChannel;
  int32_t& other = side == 0 ? r->rightChannel : r->leftChannel;
  // Exactly one of the two flags is 1 afterwards, whatever they were before. Pressing the box that
  // is already on moves the choice across: left 1 and right 0, left pressed, become 0 and 1; from
  // 0 and 0 they become 1 and 0.
  if (pressed == 1) {
    pressed = 0;
    other = 1;
  } else {
    pressed = 1;
    other = 0;
  }
  // Both boxes are written, since a press on one changes the other too.
  plat::CheckDlgButton(dialog, kRcLeftCh, r->leftChannel == 1);
  plat::CheckDlgButton(dialog, kRcRightCh, r->rightChannel == 1);
  RepaintRoomPlot();
}

int32_t* FlagOf(int32_t id) {
  RoomCorrectionRecord* r = RoomCorrection;
  // Answered before the record is looked at: this flag is a global setting and works without a
  // record.
  if (id == kRcReadWav) return &WavFileSource;
  if (r == nullptr) return nullptr;
  switch (id) {
    case kRcBothChannels:
      return &r->bothChannels;
    case kRcPlotSpl:
      return &r->plotSpl;
    case kRcPlotHbtSpl:
      return &r->plotHbtSpl;
    case kRcPlotHbtPhase:
      return &r->plotHbtPhase;
    case kRcPlotEq:
      return &r->plotEq;
    case kRcPlotEqualized:
      return &r->plotEqualized;
    case kRcRunEq:
      return &r->runEq;
    default:
      return nullptr;
  }
}

// A flag holding anything but 1 becomes 1. A plot flag is just stored here; the plot shows the
// change at its next painting.
void FlipFlag(plat::Hwnd dialog, int32_t id, int32_t* flag) {
  // The running stream keeps the source it started with.
  if (!(id == kRcReadWav && RcPlaying())) *flag = *flag == 1 ? 0 : 1;
  // Set from the flag even when the flip was refused, so the box shows the source really in use.
  plat::CheckDlgButton(dialog, id, *flag == 1);
}

// The range each bound edit's number is taken in.
RoomValue RoomValueOf(int32_t id) {
  switch (id) {
    case kRcLeftDelay:
    case kRcRightDelay: return RoomValue::Delay;
    case kRcTargetFrom: return RoomValue::TargetFrom;
    case kRcTargetTo: return RoomValue::TargetTo;
    case kRcTargetRollOff: return RoomValue::RollOff;
    default: break;
  }
  // The remainder by the distance between the two id blocks folds the right side onto the left.
  // With blocks d ids apart, kRcRightHighPassHz + 2 gives (d + 2) % d = 2, the same as its left
  // counterpart. This holds for bound ids alone, which is what EditRc passes, and needs d to be at
  // least 4.
  const int32_t column = (id - kRcLeftHighPassHz) % (kRcRightHighPassHz - kRcLeftHighPassHz);
  return column == 0 ? RoomValue::TailTo : column == 2 ? RoomValue::TailFrom : RoomValue::Slope;
}

// A notification of an edit bound to `field`: its whole text checked (RoomValueTextFault), taken
// when it passes, refused as the edit is left with the last accepted text put back. While the
// screen fills its edits, the text it writes is noted as accepted.
void EditRc(plat::Hwnd dialog, int32_t id, uint32_t code, float* field) {
  // Refers to an entry of g_rcAccepted, so nothing may add to that vector while it is in use.
  AcceptedEditText& kept = AcceptedTextOf(g_rcAccepted, id);
  const std::string text = WholeEditText(dialog, id);
  if (g_rcFilling) {
    kept.text = text;
    return;
  }
  double value = 0.0;
  if (code == plat::Notification::EditChange) plat::EnableDlgItem(dialog, id, true);
  // The text is checked first, as an argument, which also puts its number in value. When
  // TakeCheckedEdit returns false the field keeps its old number and the 0.0 above is never
  // stored.
  if (!TakeCheckedEdit(dialog, id, code, RoomValueTextFault(RoomValueOf(id), text, &value), kept))
    return;
  *field = float(value);
  if (id == kRcLeftDelay) ShowRcOffset(dialog, 0);
  if (id == kRcRightDelay) ShowRcOffset(dialog, 1);
}

// The check before a design or a start: the record's values the design reads (a side file may
// have given them), refused from the frame; true when refused.
bool RefuseRoomValues() {
  // No record counts as nothing to refuse, so a caller that needs the record tests for it itself,
  // as PlotEq does.
  if (RoomCorrection == nullptr) return false;
  const std::string fault = RoomCorrectionValuesFault(*RoomCorrection);
  if (fault.empty()) return false;
  WarnFromFrame(fault);
  return true;
}

void BuildTarget(int32_t side) {
  // The plot window is tested first, so without it no warning appears either. Unlike PlotEq, this
  // is allowed while a stream plays.
  if (RcPlotWindow() == nullptr || RefuseRoomValues()) return;
  if (side == 0)
    BuildLeftRoomTarget();
  else
    BuildRightRoomTarget();
  RepaintRoomPlot();
}

void PlotEq() {
  const RoomCorrectionRecord* r = RoomCorrection;
  // A running stream or an absent record ends this without a word; faulty values and boosting
  // targets are named to the user.
  if (RcPlaying() || r == nullptr || RefuseRoomValues()) return;
  // A target that boosts is refused; the tails (the room beyond the band) never are.
  if (RoomTargetBoosts(kRoomLeft) != 0) {
    WarnFromFrame(kRcLeftBoostText);
    return;
  }
  if (RoomTargetBoosts(kRoomRight) != 0) {
    WarnFromFrame(kRcRightBoostText);
    return;
  }
  BuildRoomCorrectionFilters();
  RepaintRoomPlot();
}

void ClearRcPlots() {
  RoomCorrectionRecord* r = RoomCorrection;
  if (RcPlaying() || r == nullptr) return;
  for (int32_t side = 0; side < 2; ++side) {
    for (int32_t i = 0; i < kRoomCurvePoints; ++i) {
      // The SPL is held in dB, so flat is 0. The response and the EQ are held as real and
      // imaginary parts, so flat is 1 + 0i, magnitude 1 or 0 dB with phase 0; a real part of 0
      // would have no finite level. Tails, delays and target stay as they are.
      r->Block(side, kRoomSpl)[i] = 0.0f;
      r->Block(side, kRoomResponseRe)[i] = 1.0f;
      r->Block(side, kRoomResponseIm)[i] = 0.0f;
      r->Block(side, kRoomEqRe)[i] = 1.0f;
      r->Block(side, kRoomEqIm)[i] = 0.0f;
    }
  }
  RepaintRoomPlot();
}

// The record's "Run EQ" as the convolver's plan: the input passes unfiltered unless it is 1.
void TakeRunEq(SoundStream& s) {
  // No record counts as "Run EQ" off. The factor of 1 leaves the level of the unfiltered input as
  // it is.
  s.plan.passThrough = RoomCorrection != nullptr && RoomCorrection->runEq == 1 ? 0 : 1;
  s.plan.passThroughFactor = 1.0f;
}

void StartRc(plat::Hwnd dialog) {
  if (RcPlaying() || RefuseRoomValues()) return;
  RoomCorrectionScreenState& st = RoomCorrectionScreen;
  ConvolverPlan plan;
  plan.filters = ConvolverFilters::Link1LeftLink2Right;
  plan.output = ConvolverOutput::Direct;
  plan.volumePosition = DspToolsVolume();
  plan.inputMeter = st.inputMeter;
  plan.outputMeter = st.outputMeter;
  StartStream(st.stream, dialog, plan);
  // Writes into the stream's own plan, not the local one above, so it follows the start that was
  // handed that plan.
  TakeRunEq(st.stream);
}

void StopRc() {
  RoomCorrectionScreenState& st = RoomCorrectionScreen;
  // Goes by this screen's stream, so Stop does nothing to one that was not started here.
  if (!st.stream.running) return;
  StopStream(st.stream);
  // The stream may still be running after the stop request. Once it is not, the output meter is
  // drawn again, now on the 16-bit scale.
  if (!st.stream.running) PaintRcMeter(st.outputMeter);
}

void CloseRc(plat::Hwnd dialog) {
  // "Done" and the close box do nothing while a stream plays; it has to be stopped first. A
  // destruction from outside does not pass here, which is why DestroyedRc releases the stream
  // itself.
  if (RcPlaying()) return;
  plat::DestroyWindow(dialog);
}

void CommandRc(plat::Hwnd dialog, int32_t id, uint32_t code) {
  const char* format = "";
  // Takes an edit's notifications of every code; EditRc and TakeCheckedEdit sort them out.
  if (float* field = BoundField(id, &format)) {
    EditRc(dialog, id, code, field);
    return;
  }
  if (int32_t* flag = FlagOf(id)) {
    FlipFlag(dialog, id, flag);
    return;
  }
  switch (id) {
    case kRcLeftCh:
      SelectRcChannel(dialog, 0);
      return;
    case kRcRightCh:
      SelectRcChannel(dialog, 1);
      return;
    case kRcLeftHbt:
      BuildTarget(0);
      return;
    case kRcRightHbt:
      BuildTarget(1);
      return;
    case kRcPlotEqButton:
      PlotEq();
      return;
    case kRcClearPlots:
      ClearRcPlots();
      return;
    case kRcAddRipples:
      // Returns when the ripple dialog ends. Its modal loop still delivers this dialog's messages,
      // so a playing stream goes on being served meanwhile.
      plat::DialogBox(AddRipplesTemplate(), FrameWindow, AddRipplesRoomProc);
      return;
    case kRcStart:
      StartRc(dialog);
      return;
    case kRcStop:
      StopRc();
      return;
    case kRcDone:
      CloseRc(dialog);
      return;
    default:
      return;
  }
}

void ScrollRc(plat::Hwnd dialog, plat::WParam wParam, plat::LParam lParam) {
  if (plat::GetDlgCtrlId(reinterpret_cast<plat::Hwnd>(lParam)) != kRcVolumeBar) return;
  const uint32_t code = plat::LowWord(wParam);
  if (code > plat::kScrollBottom) return;  // end of scroll
  // The limits match the range InitialiseRc gave the bar, 0 to 100.
  SetDspToolsVolume(ScrolledValue(code, plat::HighSigned(wParam), DspToolsVolume(), 0, 100));
  ShowRcVolume(dialog);
  // The convolver reads the volume of its plan at every block.
  RoomCorrectionScreen.stream.plan.volumePosition = DspToolsVolume();
}

void DestroyedRc(plat::Hwnd dialog) {
  RoomCorrectionScreenState& st = RoomCorrectionScreen;
  // The stream goes first: it reports to this dialog and its plan names the meter windows, which
  // as children still exist while the parent handles its destruction.
  ReleaseSoundStream(st.stream);
  if (st.mixerOpened) CloseStreamMixer();
  st.mixerOpened = false;
  st.inputMeter = st.outputMeter = nullptr;
  // Cleared just when the slot still names this dialog, so the entry of another one is not lost.
  if (WindowHandle(kWinRoomCorrection) == dialog) WindowHandleTable[kWinRoomCorrection] = nullptr;
}

// Set while the ripple dialog writes its edits.
bool g_rcRipplesFilling = false;
// The centre text each ripple edit had when last accepted.
std::vector<AcceptedEditText> g_rcRippleAccepted;

}  // namespace room_correction_screen

using namespace room_correction_screen;

plat::LResult RoomCorrectionProc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                 plat::LParam lParam) {
  RoomCorrectionScreenState& st = RoomCorrectionScreen;
  // "Run EQ" is read at every block.
  if (message == plat::Msg::WaveInData) TakeRunEq(st.stream);
  if (SoundStreamMessage(st.stream, dialog, message, wParam, lParam)) return 1;
  switch (message) {
    case plat::Msg::InitDialog:
      InitialiseRc(dialog);
      return 1;
    case plat::Msg::Command:
      CommandRc(dialog, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam));
      return 1;
    case plat::Msg::HScroll:
      ScrollRc(dialog, wParam, lParam);
      return 1;
    case plat::Msg::Paint:
      PaintRcMeters();
      // Returning 0 leaves the dialog's own painting to the default handling.
      return 0;
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 1;
    case plat::Msg::Move:
      RememberDialogPosition(kRoomCorrectionGeometryEntry, lParam);
      return 0;
    case plat::Msg::Close:
      CloseRc(dialog);
      return 1;
    case plat::Msg::Destroy:
      DestroyedRc(dialog);
      return 0;
    default:
      return 0;
  }
}

plat::LResult AddRipplesRoomProc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                 plat::LParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      g_rcRipplesFilling = true;
      for (int32_t n = 0; n < kRoomRipples; ++n)
        plat::SetDlgItemText(dialog, kRippleFrequency1 + n,
                             std::string(FieldText(RoomRippleSet.ripple[n].centreText,
                                                   sizeof RoomRippleSet.ripple[n].centreText)));
      g_rcRipplesFilling = false;
      plat::SetFocus(plat::GetDlgItem(dialog, kRippleFrequency1));
      return 1;
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 1;
    case plat::Msg::Command:
      break;
    default:
      return 0;
  }
  const int32_t id = int32_t(plat::LowWord(wParam));
  if (id >= kRippleFrequency1 && id < kRippleFrequency1 + kRoomRipples) {
    const int32_t n = id - kRippleFrequency1;
    const std::string text = WholeEditText(dialog, id);
    AcceptedEditText& kept = AcceptedTextOf(g_rcRippleAccepted, id);
    if (g_rcRipplesFilling) {
      kept.text = text;
      return 0;
    }
    // The centre is stored as text, and taking one designs nothing; the picture follows with the
    // next step button or "Show SPL".
    if (TakeCheckedEdit(dialog, id, plat::HighWord(wParam), RoomRippleCentreTextFault(n, text),
                        kept))
      CopyFieldText(RoomRippleSet.ripple[n].centreText, text);
    else if (plat::HighWord(wParam) == plat::Notification::EditChange &&
             text.size() >= sizeof RoomRippleSet.ripple[n].centreText)
      // Never the part of a text too long that a key stored on the way: the text before the
      // keys.
      CopyFieldText(RoomRippleSet.ripple[n].centreText, kept.text);
    return 0;
  }
  RippleStep step;
  int32_t n = 0;
  // step has no value until this returns true, so neither it nor n may be used outside the branch.
  if (RippleButtonOf(id, &step, &n)) {
    ApplyRippleStep(RoomRippleSet.ripple[n].qz, RoomRippleSet.ripple[n].qp, step);
    RedesignIfPlotted();
    return 1;
  }
  switch (id) {
    case kRippleClear:
    case kRippleShowSpl:
      RedesignIfPlotted();
      return 1;
    case kRipplePrint:
      if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, dialog);
      return 1;
    case kRippleDone:
    // Cancel does the same as "Done": accepted centres and steps are already in RoomRippleSet and
    // are not taken back.
    case plat::kIdCancel:
      // A centre still holding a typed text the check refuses is left first: named and put
      // back, and the dialog stays open on it.
      for (int32_t n = 0; n < kRoomRipples; ++n) {
        const int32_t edit = kRippleFrequency1 + n;
        if (!TakeCheckedEdit(dialog, edit, plat::Notification::KillFocus,
                             RoomRippleCentreTextFault(n, WholeEditText(dialog, edit)),
                             AcceptedTextOf(g_rcRippleAccepted, edit)))
          return 1;
      }
      // CommandRc ignores the result, and ending the dialog does not design the filters again.
      plat::EndDialog(dialog, kAddRipplesDoneResult);
      return 1;
    default:
      return 1;
  }
}

// The plot window made at least as large as its labels need (the remembered size may be
// smaller), within the frame's client area.
void FitRoomPlotToItsLabels() {
  const plat::Hwnd plot = RcPlotWindow();
  if (plot == nullptr || !plat::IsWindow(plot)) return;
  plat::Dc* dc = plat::GetDc(plot);
  if (dc == nullptr) return;
  // Measured on the plot's own device context, as the room the labels take depends on the device
  // they are drawn on.
  const plat::Size need = DesignPlotSizeForLabels(*dc);
  plat::ReleaseDc(plot, dc);
  const plat::Rect client = plat::GetClientRect(plot);
  if (client.Width() >= need.cx && client.Height() >= need.cy) return;
  const plat::Rect outer = plat::GetWindowRect(plot);
  // The need is for the client area, so the window's border is added back: a client width of 400
  // in a window of 416 with 500 needed gives 500 + 416 - 400 = 516. A side already large enough
  // keeps its size.
  int32_t width = std::max(client.Width(), need.cx) + outer.Width() - client.Width();
  int32_t height = std::max(client.Height(), need.cy) + outer.Height() - client.Height();
  int32_t x = outer.left, y = outer.top;
  if (const plat::Hwnd parent = plat::GetParent(plot)) {
    const plat::Rect room = plat::GetClientRect(parent);
    // The parent's client area has the last word, so in a small frame the plot may stay below the
    // size its labels need.
    width = std::min(width, room.Width());
    height = std::min(height, room.Height());
    x = std::clamp(x, 0, std::max(0, room.Width() - width));
    y = std::clamp(y, 0, std::max(0, room.Height() - height));
  }
  plat::MoveWindow(plot, x, y, width, height);
}

plat::Hwnd OpenRoomCorrectionScreen() {
  // The plot shows the record as it stands now: a room file read into it while the plot was
  // open is drawn at once.
  RepaintRoomPlot();
  const plat::Hwnd open = WindowHandle(kWinRoomCorrection);
  // IsWindow guards against a handle left in the table after its window has gone. A living dialog
  // is returned as it is, neither moved nor filled again.
  if (open != nullptr && plat::IsWindow(open)) return open;
  // Done before the dialog is placed, because ShowWindowBeside is given the plot window to place
  // it by.
  FitRoomPlotToItsLabels();
  const plat::Hwnd dialog =
      plat::CreateDialog(RoomCorrectionTemplate(), FrameWindow, RoomCorrectionProc);
  // Stored after WM_INITDIALOG has run, so InitialiseRc cannot find its own dialog in the table. A
  // failed creation stores nullptr, which also clears a stale handle.
  WindowHandleTable[kWinRoomCorrection] = dialog;
  if (dialog == nullptr) return nullptr;
  // The entry RoomCorrectionProc updates at each move, so the dialog comes back where it was left;
  // its size is fixed.
  const WindowRect at = WindowGeometryTable[kRoomCorrectionGeometryEntry];
  ShowWindowBeside(dialog, at.x, at.y, kRoomCorrectionWidth, kRoomCorrectionHeight,
                   kWinRoomCorrectionPlot);
  return dialog;
}

}  // namespace kv
