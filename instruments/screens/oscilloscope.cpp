/*
 * Runs the oscilloscope dialog. Oscilloscope offers each message to the shared instrument handler
 * first and passes the rest to the command, scroll, paint and capture functions here. A returned
 * capture buffer goes through CaptureReturned, which gets its bytes from the shared stream, to
 * ShowScopeBuffer, which converts, triggers, shifts and draws it. The controls write into
 * ScopeSettings, ScopeScreen and InstrumentGenerator, and drawing reads these again for each
 * buffer, so a change shows at the next one. ScopeScreen.stream.memory holds a picture of the
 * face: Run draws and saves an empty one before capture starts, because Refresh lays it under each
 * new trace.
 */
#include "instruments/screens/oscilloscope.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "instruments/screens/instrument_controls.h"
#include "instruments/signal/instrument_settings.h"
#include "instruments/signal/scope_trace.h"
#include "numerics/signals.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "resources/dialog_oscilloscope.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/shared_gdi.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

// The 36 repeats kGeometryEntry, and 530 by 421 repeat the width and height of kMemoryRect; a
// change to one belongs in the other as well.
const InstrumentProfile kOscilloscopeProfile{
    "2-Channel Oscilloscope, In = %s, Out = %s",
    36,
    710,
    708,
    kScopeCaptureFrames,
    kScopeGeneratorFrames,
    16384,
    60000,
    false,
    true,
    530,
    421,
    kScopeScreen,
    kScopeInputMeter,
    kScopeOutputMeter,
    kScopeStatus};

// ScopeFill and FillScopeGeneratorBuffer work on this same state, and Initialise leaves it alone,
// so reopening the dialog does not restart the signal's phases.
GeneratorState ScopeGenerator;
ScopeScreenState ScopeScreen;

namespace {

constexpr int32_t kGeometryEntry = 36;
constexpr int32_t kScopeBottomLabelY = 438;
constexpr plat::Colour kFaceColour = plat::Rgb(48, 106, 165);
constexpr plat::Colour kDotColour = plat::Rgb(164, 164, 0);
constexpr plat::Colour kStatusColour = plat::Rgb(228, 128, 0);
constexpr plat::Colour kBaselineColour = plat::Rgb(0, 0, 164);
constexpr plat::Colour kTraceColours[2] = {plat::Rgb(255, 228, 0), plat::Rgb(255, 96, 0)};
// The part of the plot that SaveFace copies and that is blitted back. Its copy has its own origin
// at the rectangle's top left, hence source 0, 0 in the blits.
constexpr plat::Rect kMemoryRect{kScopeFaceLeft, 9, kScopeFaceLeft + 530, 9 + 421};

// Radio button of each generator kind, in `GeneratorWaveform` order.
struct KindButton {
  int32_t id;
  int32_t kind;
};
// ShowMarks and Command both walk this table and go by its pairs, not by position, so a new kind
// with a button needs a row here and no further case in the switch.
constexpr std::array<KindButton, 8> kKindButtons = {
    {{kScopeSine, kGenSine},
     {kScopePinkNoise, kGenPinkNoise},
     {kScopeSquare, kGenSquare},
     {kScopeWhiteNoise, kGenWhiteNoise},
     {kScopeToneburst, kGenToneburst},
     {kScopePulse, kGenPulse},
     {kScopeBipolarPulse, kGenBipolarPulse},
     {kScopeReadWave, kGenReadWave}}};

// Scratch points for one trace at a time: ShowScopeBuffer draws the first channel's polyline
// before it fills the array again for the second.
std::array<plat::Point, kScopeCaptureFrames + 1> g_points;

// The argument is not used: the window comes from the stream, which Initialise empties, so callers
// test the device context they get from it for null.
plat::Hwnd Screen(plat::Hwnd) {
  return ScopeScreen.stream.plotArea;
}

// The flag is global and not kept per dialog; the spectrum analyser tests the same one, so a
// capture counts as running here whoever started it.
bool CaptureRuns() {
  return WaveIoState.inputRunning == 1;
}
bool PlaybackRuns() {
  return WaveIoState.outputRunning == 1;
}
// The fill callback handed to OpenInstrumentGenerator. It builds the request anew for each buffer,
// and takes the sample format from the caller, so the bytes written match the stream being filled
// and not whatever format the request began with.
void ScopeFill(std::span<std::byte> buffer, int32_t frames, int32_t rate, int32_t sampleFormat) {
  GeneratorRequest r = CurrentGeneratorRequest(rate);
  r.sampleFormat = sampleFormat;
  FillGeneratorFrames(ScopeGenerator, r, buffer, frames);
}

// The status text at (100, 13): opaque on the face after ON and OFF, transparent over a trace.
void StatusText(plat::Hwnd dialog, const char* text, bool opaque) {
  plat::Dc* dc = plat::GetDc(Screen(dialog));
  if (dc == nullptr) return;
  dc->SetTextColour(kStatusColour);
  dc->SetBkColour(kFaceColour);
  dc->SetBkMode(opaque ? plat::BkMode::Opaque : plat::BkMode::Transparent);
  dc->TextOut(100, 13, text);
  plat::ReleaseDc(Screen(dialog), dc);
}
// The status texts are padded with blanks to 14 characters, as is "Reading WAV   ", so that an
// opaque text covers about the same width as the one it replaces.
const char* GeneratorStatus() {
  return PlaybackRuns() ? "Generator ON  " : "Generator OFF ";
}

// Keeps what the plot shows now, traces included, as the background for Refresh and for Paint
// after a print. Flush comes first so that drawing still queued is in the copy.
void SaveFace(plat::Hwnd dialog) {
  plat::Dc* dc = plat::GetDc(Screen(dialog));
  if (dc == nullptr) return;
  dc->Flush();
  ScopeScreen.stream.memory = dc->CopyOut(kMemoryRect);
  plat::ReleaseDc(Screen(dialog), dc);
}

// The format must hold one conversion that fits the flag, %d when integer is true and a floating
// one otherwise; the compiler cannot check it because the format is not a literal here. An int32_t
// passes through the double unchanged.
void SetCaption(plat::Hwnd dialog, const char* format, double value, bool integer) {
  char text[160];
  if (integer)
    std::snprintf(text, sizeof text, format, int32_t(value));
  else
    std::snprintf(text, sizeof text, format, value);
  plat::SetWindowText(dialog, text);
}

// ---- The controls ------------------------------------------------------------

constexpr InstrumentLevelIds kLevels{{kScopeLevel1Label, kScopeLevel2Label, kScopeLevel3Label},
                                     {kScopeLevel1, kScopeLevel2, kScopeLevel3}};
constexpr InstrumentEditIds kEdits{{kScopeF1, kScopeF2, kScopeF3}, kScopeCycles};

// The setting is a pixel row counted downwards, the label a height above the middle row 220. Row
// 11 reads 209, row 220 reads 0 and row 429 reads -209.
void ShowPosition(plat::Hwnd dialog, int32_t channel) {
  const int32_t y = channel == 0 ? ScopeSettings.y1 : ScopeSettings.y2;
  char text[32];
  std::snprintf(text, sizeof text, channel == 0 ? "Y1=%d" : "Y2=%d", 220 - y);
  plat::SetDlgItemText(dialog, channel == 0 ? kScopeY1Label : kScopeY2Label, text);
  plat::ScrollBarSetPos(dialog, channel == 0 ? kScopeY1 : kScopeY2, y);
}

// Sets the marks from the stored state and not from the click, so it can be called after any
// change. CheckRadioButton clears the ids between its first and last argument, so the two ids of a
// pair must enclose no other control.
void ShowMarks(plat::Hwnd dialog) {
  const ScopeSettingsRecord& s = ScopeSettings;
  plat::CheckDlgButton(dialog, kScopeShowCh1, s.showChannel1 == 1);
  plat::CheckDlgButton(dialog, kScopeShowCh2, s.showChannel2 == 1);
  plat::CheckRadioButton(dialog, kScopeSyncCh1, kScopeSyncCh2,
                         s.syncChannel == 1 ? kScopeSyncCh1 : kScopeSyncCh2);
  plat::CheckRadioButton(dialog, kScopeSlopePos, kScopeSlopeNeg,
                         s.slope == 1 ? kScopeSlopePos : kScopeSlopeNeg);
  plat::CheckRadioButton(dialog, kScopeStore, kScopeRefresh,
                         ScopeScreen.refresh == 1 ? kScopeRefresh : kScopeStore);
  plat::CheckDlgButton(dialog, kScopeLock, InstrumentGenerator.lock != 0);
  // The kind buttons are marked one by one, which also clears the mark of the kind chosen before.
  for (const KindButton& k : kKindButtons)
    plat::CheckDlgButton(dialog, k.id, k.kind == InstrumentGenerator.waveform);
}

// Runs at each opening. Refresh mode, time base and vertical scale go back to their defaults,
// while ScopeSettings and InstrumentGenerator keep their values and are only copied into the
// controls.
void Initialise(plat::Hwnd dialog) {
  ScopeScreenState& st = ScopeScreen;
  st.stream = InstrumentStream{};
  st.refresh = 1;
  st.timeBase = 2;
  st.vertical = 5;
  st.printed = false;
  st.validSamples[0] = st.validSamples[1] = 0;
  st.lastTrigger = -1;
  st.buffersShown = 0;
  for (int32_t i = 0; i < 3; ++i) {
    char text[kGeneratorTextSize];
    // The text is copied out first, so the argument does not point into the record that the call
    // is setting.
    std::memcpy(text, InstrumentGenerator.frequencyTexts[i], sizeof text);
    SetGeneratorFrequencyText(i, text);
  }
  // Rows are added in index order because the row number is used directly as
  // ScopeSettings.rateIndex, here and in Command.
  for (int32_t i = 0; i < 8; ++i)
    plat::ListAddString(dialog, kScopeRateList, std::to_string(plat::kSampleRates[size_t(i)]));
  for (const char* t : kScopeVerticalTexts) plat::ListAddString(dialog, kScopeVerticalList, t);
  for (const char* t : kScopeTimeBaseTexts) plat::ListAddString(dialog, kScopeTimeBaseList, t);
  plat::ListSetCurSel(dialog, kScopeRateList, ScopeSettings.rateIndex);
  plat::ListSetCurSel(dialog, kScopeVerticalList, st.vertical);
  plat::ListSetCurSel(dialog, kScopeTimeBaseList, st.timeBase);
  InitInstrumentLevels(dialog, kLevels);
  // The scroll bar ranges set here are repeated as limits in Scroll; the two must agree, or the
  // thumb and the stored value drift apart at the ends.
  plat::ScrollBarSetRange(dialog, kScopeY1, 11, 429);
  plat::ScrollBarSetRange(dialog, kScopeY2, 11, 429);
  ShowPosition(dialog, 0);
  ShowPosition(dialog, 1);
  plat::ScrollBarSetRange(dialog, kScopeTrigger1, 0, 16384);
  plat::ScrollBarSetRange(dialog, kScopeTrigger2, 0, 16384);
  plat::ScrollBarSetRange(dialog, kScopeDelay, 0, kScopeMaxDelay);
  plat::ScrollBarSetPos(dialog, kScopeTrigger1, ScopeSettings.trigger1);
  plat::ScrollBarSetPos(dialog, kScopeTrigger2, ScopeSettings.trigger2);
  plat::ScrollBarSetPos(dialog, kScopeDelay, ScopeSettings.delay);
  ShowMarks(dialog);
  // Setting an edit's text notifies the procedure, which parses it again.
  plat::SetDlgItemText(dialog, kScopeF1, InstrumentGenerator.frequencyTexts[0]);
  plat::SetDlgItemText(dialog, kScopeF2, InstrumentGenerator.frequencyTexts[1]);
  plat::SetDlgItemText(dialog, kScopeF3, InstrumentGenerator.frequencyTexts[2]);
  plat::SetDlgItemText(dialog, kScopeCycles, std::to_string(InstrumentGenerator.cycles));
  // Takes the stream that was emptied at the top of this function, so that reset must come before
  // this call and never after it.
  OpenInstrumentScreen(st.stream, kOscilloscopeProfile, dialog);
}

// ---- The captured buffer --------------------------------------------------------

void CaptureReturned(plat::Hwnd dialog, plat::WParam wParam, plat::LParam lParam) {
  InstrumentStream& s = ScopeScreen.stream;
  // Buffers can still be returned after STOP; they are dropped here, before
  // InstrumentCaptureReturn sees them.
  if (WaveIoState.inputRunning != 1) return;
  // The count is made a double before the product, so a long file cannot overflow an int32_t. A kB
  // is 1000 bytes: 10 blocks of 65536 bytes read 655.36 kB.
  if (InstrumentGenerator.waveform == kGenReadWave && s.wavFile != nullptr)
    SetCaption(dialog, "2-Channel Oscilloscope, Read From WAV File = %.2f kB",
               double(s.wavBlocksPlayed) * s.wavBlockBytes / 1000.0, false);
  const std::span<const std::byte> data = InstrumentCaptureReturn(s, wParam, lParam);
  if (data.empty()) return;
  plat::Hwnd screen = Screen(dialog);
  plat::Dc* dc = plat::GetDc(screen);
  if (dc == nullptr) return;
  // Two layouts are known: a format other than 16-bit PCM is read as 24-bit samples in 32-bit
  // words.
  ShowScopeBuffer(*dc, data, s.captureFormat != kSampleFormatPcm16);
  plat::ReleaseDc(screen, dc);
  // Painted after the buffer is shown, since ShowScopeBuffer is what updates the input peaks.
  PaintInstrumentInputMeter(s);
}

// ---- Commands ------------------------------------------------------------------

void Run(plat::Hwnd dialog) {
  // A second RUN during capture is ignored; going on would wipe the traces and open the capture
  // again.
  if (CaptureRuns()) return;
  // Draw, save, then open: the saved picture must be an empty face, because in Refresh mode it
  // goes under every buffer that follows.
  DrawScopeScreen(Screen(dialog));
  SaveFace(dialog);
  OpenInstrumentCapture(ScopeScreen.stream, ScopeSettings.rateIndex);
}

void On(plat::Hwnd dialog) {
  if (PlaybackRuns()) return;
  InstrumentStream& s = ScopeScreen.stream;
  // A WAV file needs no generator frequencies, so this branch returns before the edits are read,
  // and a bad entry in them does not stop the file from playing.
  if (InstrumentGenerator.waveform == kGenReadWave) {
    if (!OpenInstrumentWav(s, ScopeSettings.rateIndex)) return;
    SetCaption(dialog, "2-Channel Oscilloscope, WAVE data size = %d Bytes", double(s.wavDataSize),
               true);
    StatusText(dialog, "Reading WAV   ", true);
    return;
  }
  // When the edits do not give usable frequencies nothing is opened and the status text stays as
  // it was.
  if (!ReadInstrumentFrequencyEdits(dialog, kEdits)) return;
  if (OpenInstrumentGenerator(s, ScopeSettings.rateIndex, ScopeFill))
    StatusText(dialog, "Generator ON  ", true);
}

void Off(plat::Hwnd dialog) {
  StopInstrumentPlayback(ScopeScreen.stream);
  StatusText(dialog, "Generator OFF ", true);
}

// The marks are set afterwards from InstrumentGenerator.waveform, so they show the kind that the
// shared call left in force.
void ChooseKind(plat::Hwnd dialog, int32_t kind) {
  ChooseInstrumentKind(ScopeScreen.stream, kind);
  ShowMarks(dialog);
}

void Print(plat::Hwnd dialog) {
  // Refused while either stream runs, since a new buffer could change the plot during the print.
  if (CaptureRuns() || PlaybackRuns()) return;
  // Saved before printing: a repaint draws an empty face, and with the printed flag set Paint then
  // puts this picture, traces included, back over it.
  SaveFace(dialog);
  ScopeScreen.printed = true;
  PrintWindowCapture(dialog, dialog);
}

// "CLOSE": as the system close.
void Close(plat::Hwnd dialog) {
  plat::SendMessage(dialog, plat::Msg::Close);
}

// Edits and kind buttons are dealt with before the switch. In the switch, a case that changes a
// marked setting breaks to reach ShowMarks at the end; the others return.
void Command(plat::Hwnd dialog, int32_t id, uint32_t code) {
  ScopeScreenState& st = ScopeScreen;
  if (InstrumentEditChanged(dialog, kEdits, id, code)) return;
  for (const KindButton& k : kKindButtons)
    if (id == k.id) {
      // Other notifications from a kind button are swallowed here without effect.
      if (code == plat::Notification::Clicked) ChooseKind(dialog, k.kind);
      return;
    }
  switch (id) {
    case kScopeRun:
      Run(dialog);
      return;
    case kScopeStop:
      StopInstrumentCapture(st.stream);
      return;
    case kScopeOn:
      On(dialog);
      return;
    case kScopeOff:
      Off(dialog);
      return;
    case kScopeLock:
      InstrumentGenerator.lock = InstrumentGenerator.lock != 0 ? 0 : 1;
      plat::CheckDlgButton(dialog, kScopeLock, InstrumentGenerator.lock != 0);
      return;
    case kScopeShowCh1:
      ScopeSettings.showChannel1 = ScopeSettings.showChannel1 == 1 ? 0 : 1;
      break;
    case kScopeShowCh2:
      ScopeSettings.showChannel2 = ScopeSettings.showChannel2 == 1 ? 0 : 1;
      break;
    case kScopeSyncCh1:
    case kScopeSyncCh2:
      // 1 selects channel 1 and 0 channel 2; ShowScopeBuffer tests for 1 and takes the trigger
      // level of the same channel.
      ScopeSettings.syncChannel = id == kScopeSyncCh1 ? 1 : 0;
      break;
    case kScopeSlopePos:
    case kScopeSlopeNeg:
      ScopeSettings.slope = id == kScopeSlopePos ? 1 : 0;
      break;
    case kScopeStore:
    case kScopeRefresh:
      st.refresh = id == kScopeRefresh ? 1 : 0;
      break;
    case kScopeRateList: {
      const int32_t row = InstrumentListRow(dialog, id, code);
      if (row < 0) return;
      // The rate is fixed while either stream runs. The selection is then set back to the rate in
      // force, so the list does not show one that was not taken.
      if (!CaptureRuns() && !PlaybackRuns()) ScopeSettings.rateIndex = row;
      plat::ListSetCurSel(dialog, id, ScopeSettings.rateIndex);
      return;
    }
    case kScopeVerticalList:
    case kScopeTimeBaseList: {
      const int32_t row = InstrumentListRow(dialog, id, code);
      if (row < 0) return;
      (id == kScopeVerticalList ? st.vertical : st.timeBase) = row;
      // No SaveFace is needed: the grid is the same for every scale, and the time labels at y =
      // 438 lie below the saved area, which ends at 430. Traces on screen are wiped until the next
      // buffer.
      DrawScopeScreen(Screen(dialog));
      return;
    }
    case kScopeClearScreen:
      if (CaptureRuns()) return;
      DrawScopeScreen(Screen(dialog));
      // Replaces a picture kept by Print as well, so a later repaint cannot bring the old traces
      // back.
      SaveFace(dialog);
      return;
    case kScopePrint:
      Print(dialog);
      return;
    case kScopeClose:
      Close(dialog);
      return;
    default:
      return;
  }
  ShowMarks(dialog);
}

void Scroll(plat::Hwnd dialog, plat::WParam wParam, plat::LParam lParam) {
  const int32_t id = plat::GetDlgCtrlId(reinterpret_cast<plat::Hwnd>(lParam));
  const uint32_t code = plat::LowWord(wParam);
  // A scroll message carries the position in 16 bits, and the cast keeps its sign.
  const int32_t position = int16_t(plat::HighWord(wParam));
  ScopeSettingsRecord& s = ScopeSettings;
  if (ScrollInstrumentLevel(dialog, kLevels, ScopeScreen.stream, id, code, position)) return;
  switch (id) {
    case kScopeY1:
    case kScopeY2: {
      // A reference to the setting itself, so the new value is stored at once and the next
      // captured buffer is drawn at it.
      int32_t& y = id == kScopeY1 ? s.y1 : s.y2;
      y = ScrolledValue(code, position, y, 11, 429);
      ShowPosition(dialog, id == kScopeY1 ? 0 : 1);
      return;
    }
    case kScopeTrigger1:
    case kScopeTrigger2: {
      int32_t& t = id == kScopeTrigger1 ? s.trigger1 : s.trigger2;
      t = ScrolledValue(code, position, t, 0, 16384);
      plat::ScrollBarSetPos(dialog, id, t);
      return;
    }
    case kScopeDelay:
      s.delay = ScrolledValue(code, position, s.delay, 0, kScopeMaxDelay);
      plat::ScrollBarSetPos(dialog, id, s.delay);
      return;
    default:
      return;
  }
}

// The face is drawn empty first. Live traces are not restored, the next buffer brings new ones;
// after a print the saved picture goes on top. The meters follow with their current values.
void Paint(plat::Hwnd dialog) {
  ScopeScreenState& st = ScopeScreen;
  DrawScopeScreen(Screen(dialog));
  if (st.printed && !st.stream.memory.IsNull()) {
    plat::Dc* dc = plat::GetDc(Screen(dialog));
    if (dc != nullptr) {
      dc->BitBlt(kMemoryRect.left, kMemoryRect.top, kMemoryRect.Width(), kMemoryRect.Height(),
                 st.stream.memory, 0, 0, plat::Rop3::SrcCopy);
      plat::ReleaseDc(Screen(dialog), dc);
    }
  }
  PaintInstrumentInputMeter(st.stream);
  PaintInstrumentOutputMeter(st.stream);
}

}  // namespace

void ShowScopeBuffer(plat::Dc& dc, std::span<const std::byte> data, bool is24In32) {
  ScopeScreenState& st = ScopeScreen;
  InstrumentStream& s = st.stream;
  float* a = InstrumentSampleArrays[0];
  float* b = InstrumentSampleArrays[1];
  // Without the display arrays there is nowhere to convert to, so the buffer is neither drawn nor
  // counted.
  if (a == nullptr || b == nullptr) return;
  // A stereo frame takes 8 bytes in 32-bit words and 4 in 16-bit samples, so 65536 bytes are 8192
  // or 16384 frames. The cap keeps a longer buffer inside the arrays.
  const int32_t frames =
      std::min<int32_t>(int32_t(data.size()) / (is24In32 ? 8 : 4), kScopeCaptureFrames);
  ConvertScopeCapture(data.data(), frames, is24In32, a, b, &s.inputPeak1, &s.inputPeak2);
  const bool sync1 = ScopeSettings.syncChannel == 1;
  // The scroll bar runs from 0 to 16384 and cannot go negative; taking off kScopeTriggerOffset
  // gives a signed level, zero where the setting equals the offset.
  const float level =
      float((sync1 ? ScopeSettings.trigger1 : ScopeSettings.trigger2) - kScopeTriggerOffset);
  // Must come before the shifts, which move the samples in place. One crossing, found in the sync
  // channel, serves both channels, which keeps their timing relative to each other.
  st.lastTrigger = FindScopeTrigger(sync1 ? a : b, frames, level, ScopeSettings.slope == 1);
  st.validSamples[0] = ShiftScopeTrace(a, frames, st.lastTrigger, ScopeSettings.delay);
  st.validSamples[1] = ShiftScopeTrace(b, frames, st.lastTrigger, ScopeSettings.delay);

  // In Store mode the blit is left out, so traces pile up over the earlier ones.
  if (st.refresh == 1 && !s.memory.IsNull())
    dc.BitBlt(kMemoryRect.left, kMemoryRect.top, kMemoryRect.Width(), kMemoryRect.Height(),
              s.memory, 0, 0, plat::Rop3::SrcCopy);
  // Uses the rate of the open capture and not the rate index, so the time axis fits the data that
  // was recorded.
  const int32_t spd = ScopeSamplesPer100Pixels(s.captureRate, st.timeBase);
  const double divisor = kScopeVerticalDivisors[st.vertical];
  const int32_t shown[2] = {ScopeSettings.showChannel1, ScopeSettings.showChannel2};
  const int32_t baseline[2] = {ScopeSettings.y1, ScopeSettings.y2};
  for (int32_t c = 0; c < 2; ++c) {
    if (shown[c] != 1) continue;
    // The pen kept is the one from before the baseline. The pen returned by the second selection
    // is the baseline pen and is dropped; restoring at the end of the pass undoes both.
    const plat::Pen old = dc.SelectPen(plat::SolidPen(1, kBaselineColour));
    dc.MoveTo(kScopeFaceLeft, baseline[c]);
    // The + 1 includes kScopeTraceRight itself, as LineTo stops short of its end point.
    dc.LineTo(kScopeTraceRight + 1, baseline[c]);
    dc.SelectPen(plat::SolidPen(1, kTraceColours[c]));
    const int32_t n = ScopeTracePoints(c == 0 ? a : b, st.validSamples[c], spd, baseline[c],
                                       divisor, g_points.data());
    // A single point makes no line, and a channel without valid samples leaves just its baseline.
    if (n > 1) dc.Polyline(g_points.data(), n);
    dc.SelectPen(old);
  }
  dc.SetTextColour(kStatusColour);
  dc.SetBkMode(plat::BkMode::Transparent);
  // Written for each buffer because the Refresh blit covers the place where the status stands.
  dc.TextOut(100, 13, GeneratorStatus());
  ++st.buffersShown;
}

// The three frequencies come from the caller; waveform, sample format and the other values stay as
// the current request has them.
void FillScopeGeneratorBuffer(std::span<std::byte> buffer, float f1, float f2, float f3,
                              int32_t frames) {
  GeneratorRequest r = CurrentGeneratorRequest(plat::SampleRateOfIndex(ScopeSettings.rateIndex));
  r.f1 = f1;
  r.f2 = f2;
  r.f3 = f3;
  FillGeneratorFrames(ScopeGenerator, r, buffer, frames);
}

int32_t DrawScopeScreen(plat::Hwnd screen) {
  if (!plat::IsWindow(screen)) return 0;
  // Erasing is forced to happen now. Left pending, it would come after the drawing below and wipe
  // it.
  plat::InvalidateWindow(screen, true);
  plat::UpdateWindow(screen);
  plat::Dc* dc = plat::GetDc(screen);
  if (dc == nullptr) return 0;
  const ScopeScreenState& st = ScopeScreen;
  dc->FillRect({kScopeFaceLeft, kScopeFaceTop, kScopeFaceRight, kScopeFaceBottom},
               plat::SolidBrush(kFaceColour));
  // Dotted grid lines: every second pixel is set. The fixed limits 395 and 505 end the loops
  // before a line would fall on the face's far edge.
  for (int32_t y = kScopeFaceTop + kScopeDivisionHeight; y <= 395; y += kScopeDivisionHeight)
    for (int32_t x = kScopeFaceLeft; x <= 551; x += 2) dc->SetPixel(x, y, kDotColour);
  for (int32_t x = kScopeFaceLeft + kScopeDivisionWidth; x <= 505; x += kScopeDivisionWidth)
    for (int32_t y = kScopeFaceTop; y <= 428; y += 2) dc->SetPixel(x, y, kDotColour);
  const plat::Font old = dc->SelectFont(InstrumentArialFont());
  dc->SetBkMode(plat::BkMode::Transparent);
  dc->SetTextColour(plat::Rgb(0, 0, 0));
  char text[32];
  // Twelve divisions have thirteen labels, and the ten across have eleven, so both loops include
  // their end value.
  for (int32_t i = 0; i <= 12; ++i) {
    ScopeVoltLabel(st.vertical, i, text, sizeof text);
    dc->TextOut(2, 5 + kScopeDivisionHeight * i, text);
  }
  // The bottom row sits three pixels lower than 435, clear of the lowest volt label.
  dc->TextOut(2, kScopeBottomLabelY, "V");
  for (int32_t k = 0; k <= 10; ++k) {
    ScopeTimeLabel(st.timeBase, k, text, sizeof text);
    dc->TextOut(kScopeFaceLeft + kScopeDivisionWidth * k, kScopeBottomLabelY, text);
  }
  dc->TextOut(540, kScopeBottomLabelY, "ms");
  // The shared brushes may not exist yet; then a brush of a fixed yellow stands in.
  const plat::Brush yellow = SharedGdiObjects.created ? SharedGdiObjects.BrushYellow
                                                      : plat::SolidBrush(plat::Rgb(255, 255, 64));
  const plat::Brush oldBrush = dc->SelectBrush(yellow);
  dc->Rectangle(200, 10, 400, 25);
  dc->SelectBrush(oldBrush);
  dc->TextOut(250, 12, "2-Channel Oscilloscope");
  dc->SelectFont(old);
  plat::ReleaseDc(screen, dc);
  return 0;
}

plat::LResult Oscilloscope(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                           plat::LParam lParam) {
  plat::LResult common = 0;
  // Asked first: when the shared handler takes a message its result is final and the switch below
  // is not reached.
  if (InstrumentDialogMessage(ScopeScreen.stream, kEdits, kWinOscilloscope, kGeometryEntry, dialog,
                              message, wParam, lParam, &common))
    return common;
  switch (message) {
    case plat::Msg::InitDialog:
      Initialise(dialog);
      return 1;
    case plat::Msg::Command:
      Command(dialog, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam));
      return 1;
    case plat::Msg::HScroll:
    case plat::Msg::VScroll:
      Scroll(dialog, wParam, lParam);
      return 1;
    case plat::Msg::WaveInData:
      CaptureReturned(dialog, wParam, lParam);
      return 1;
    case plat::Msg::WaveOutDone:
      InstrumentPlaybackReturn(ScopeScreen.stream, wParam, lParam);
      return 1;
    case plat::Msg::Paint:
      Paint(dialog);
      // The default procedure still gets the message, which ends the paint request; otherwise the
      // system would keep sending it.
      return plat::DefWindowProc(dialog, message, wParam, lParam);
    default:
      return 0;
  }
}

plat::Hwnd OpenOscilloscope() {
  return OpenInstrumentDialog(OscilloscopeTemplate(), Oscilloscope, kWinOscilloscope, kOscilloscopeProfile);
}

}  // namespace kv
