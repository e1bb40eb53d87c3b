// What the two real-time filter screens ("Digital Filter" and "Digital Equalizer") have in
// common: the meters over their template's frames, the volume bar, the rate list, the WAV
// source box, the way boxes, the project buttons, the stream's start and stop, the design
// window's repaint, and the dialog's making and destruction. Each screen keeps one
// DspScreenState; the stream is the one stream of the players.
#pragma once

#include <cstdint>

#include "crossover/plots/component_tweak_list.h"
#include "dsp/solver/sound_stream.h"
#include "platform/dialog.h"
#include "platform/window.h"

namespace kv {

struct DspScreenState {
  SoundStream stream;
  plat::Hwnd inputMeter = nullptr;
  plat::Hwnd outputMeter = nullptr;
  bool mixerOpened = false;
  bool refreshing = false;  // the refresh is writing the edits
};

// The number `format` shows, written into control `id`.
void SetDspText(plat::Hwnd dialog, int32_t id, const char* format, double value);
// The path in cm a delay of `delayMs` stands for (SpeedOfSoundText x 0.1 x delay), "%.4f".
void ShowDspOffset(plat::Hwnd dialog, int32_t labelId, double delayMs);

// The system range's FrequencyGrid for the width of design window `windowId` when it is open:
// the grid the window's painter draws the solved curves on.
void MatchGridToDspWindow(int32_t windowId);
// Window `windowId` repainted at once (frame, grid and curves) when it is open.
void RepaintDspWindow(int32_t windowId);

// The design solves' bins of every driver (DriverTransferBins) set to zero.
void ZeroDspDriverTransferBins();

// The opening's common steps: the meters over controls 10128/10129, the volume bar and its
// label, the "Read WAV File" box, the mixer, the rate list, then the devices' names into the
// caption `captionFormat` ("... In = %s, Out = %s"). False when a device query failed (its
// warning shown): the opening ends there.
bool OpenDspScreenControls(plat::Hwnd dialog, DspScreenState& state, const char* captionFormat);

// Buttons 811..813 show the project slots' captions.
void ShowDspProjectCaptions(plat::Hwnd dialog);
// The way boxes 10154..10156 checked for way mode 5..7; another mode checks none.
void ShowDspWayBoxes(plat::Hwnd dialog, int32_t wayMode);
// The rate list's selection taken (not while streaming).
void ChooseDspRate(plat::Hwnd dialog);
// "Read WAV File" toggled (not while streaming: the stream keeps its source).
void ToggleDspWavSource(plat::Hwnd dialog);
// WM_HSCROLL of the volume bar: the position, its label and the running plan's volume. False
// for another bar.
bool ScrollDspVolume(plat::Hwnd dialog, DspScreenState& state, plat::WParam wParam,
                     plat::LParam lParam);
// The commands both screens handle alike: the rate list, the tweak list's double click and
// "Restore Component", "Read WAV File", "3. Stop ..." and "Print". False for another control.
bool DspCommonCommand(plat::Hwnd dialog, DspScreenState& state, const RealTimeTweakHost& tweak,
                      int32_t id, uint32_t code);
// WM_HSCROLL: the tweak bar or the volume bar.
void ScrollDspScreen(plat::Hwnd dialog, DspScreenState& state, const RealTimeTweakHost& tweak,
                     plat::WParam wParam, plat::LParam lParam);
// Both meters from the convolver's peak pair.
void PaintDspMeters(const DspScreenState& state);

// The stream started with `ways` links per side and the block readout at `readoutAt` (pixels
// of the dialog).
void StartDspStream(DspScreenState& state, plat::Hwnd dialog, int32_t ways, plat::Point readoutAt);
void StopDspStream(DspScreenState& state);

// WM_DESTROY: the stream stopped first (no device reports to a dead window), the mixer the
// screen opened closed, the dialog's handle cleared and its design window destroyed.
void ReleaseDspScreen(DspScreenState& state, plat::Hwnd dialog, int32_t dialogWindowId,
                      int32_t designWindowId);

// The dialog part of a screen's menu command: an open screen comes to the front; else the
// dialog is made, kept in the window table and shown at geometry entry `geometryEntry` with
// the given size, beside its design window. Returns it.
struct DspScreenPlace {
  int32_t dialogWindowId;
  int32_t designWindowId;
  int32_t geometryEntry;
  int32_t width;
  int32_t height;
};
plat::Hwnd OpenDspScreen(const DspScreenPlace& place, const plat::DialogTemplate& resource,
                         plat::WndProc procedure);

}  // namespace kv
