// The sound-card side of the BL/Cas screen's "Start": the tone played and both inputs captured,
// one buffer of 65,536 frames each way, and the completions that the screen's window receives:
// the capture processed and stored (or refused after a stream problem), the playback closed.
#pragma once

#include <cstdint>
#include <span>

#include "measurement/processing/blcas_model.h"
#include "platform/window.h"

namespace kv {

constexpr char kBlCasSkipText[] = "Invalid Number Of Transitions To Skip (0-20)";

// Where a run reports: the screen (its caption, the completions), the level meter and the
// excursion plot through the sink.
struct BlCasRunView {
  plat::Hwnd screen = nullptr;
  plat::Hwnd meter = nullptr;
  BlCasSink sink;
};

// "Start": nothing while the sound card is in use; a rate other than 48 or 96 kHz and a skip
// count outside 0..20 are refused with their messages; else the tone of `frequency` Hz
// (FillBlCasTestTone) is played and captured at the rate and sample width of the settings,
// completions to view.screen. True when the devices started (the sound card is then in use
// until the playback is closed).
bool StartBlCasCapture(const BlCasRunView& view, float frequency);

// The screen's Msg::WaveInData: the capture refused after an underrun or overrun
// (WarnLostSamples), else processed and stored.
void OnBlCasCaptureDone(const BlCasRunView& view, plat::LParam header);
// Msg::WaveOutDone: closes the playback; the sound card is free again.
void OnBlCasPlayDone(plat::LParam header);
// kMsgWaveProblem: a lost device closes both sides with its message.
void OnBlCasStreamProblem();
// Closes whatever a run has open (the screen's destruction).
void AbandonBlCasCapture();
// True from a successful start until both completions came.
bool BlCasCaptureUnderWay();
// The bytes the last capture returned (none before the first).
std::span<const uint8_t> LastBlCasCapture();

}  // namespace kv
