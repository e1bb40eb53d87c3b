// The Volterra screen's stepped-sine sweep through the sound card: "Sweep" opens playback and
// capture with two alternating buffers each way; every played buffer comes back to be refilled
// with the tone of the grid point the sweep is at; every captured block is copied, queued again
// and analysed (the live spectrum, the harmonic markers and read-outs, one new point of F1..F5)
// and the sweep steps one grid point, ending above its upper frequency or grid point 600;
// "Stop/Show" ends it and shows the measured curves. A stream problem (lost samples, a lost
// device, a measurement channel gone silent) ends the sweep with the measurement pages' message
// and keeps the points measured so far. The screen's other half of the drawing
// (DrawVolterraCaption, the THD curve) lives here too.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

struct VolterraSweepView {
  plat::Hwnd dialog = nullptr;        // receives the completions
  plat::Hwnd plot = nullptr;          // the picture
  plat::Hwnd captureMeter = nullptr;  // "Li", "Ri"
  plat::Hwnd outputMeter = nullptr;   // "Lo", "Ro"
};

// "Sweep": the rate check ("Invalid Sampling Rate (44.1 / 48 / 96 kHz)", nothing touched), the
// curves cleared, the devices opened; true when the sweep runs. A failing device call shows its
// text and closes whatever this Sweep opened.
bool StartVolterraSweep(const VolterraSweepView& view);
// "Stop/Show", and the sweep's own end: meters to 0, the picture with the measured curves at the
// 10 dB scale, the THD curve when "Show THD Plots" is on, the legend; then every reset, unprepare
// and close of both devices, the first failing one's text shown. Nothing while no sweep runs.
void StopVolterraSweep(const VolterraSweepView& view);
// The completions and stream problems of the sweep's streams (ignored while no sweep runs).
void OnVolterraPlayed(const VolterraSweepView& view, plat::LParam header);
void OnVolterraCaptured(const VolterraSweepView& view, plat::LParam header);
void OnVolterraStreamProblem(const VolterraSweepView& view);
// The dialog going away: the devices closed without messages.
void AbandonVolterraSweep();
// True while this screen's sweep runs (the sound card's in-use flag is set with it).
bool VolterraSweepRunning();

// Both level meters with the last peaks (a repaint).
void PaintVolterraMeters(const VolterraSweepView& view);
// The peaks the meters show last: the played buffer's and the capture's, left and right.
struct VolterraMeterPeaks {
  float outputLeft = 0, outputRight = 0, captureLeft = 0, captureRight = 0;
};
VolterraMeterPeaks VolterraLastMeterPeaks();

// Clears and frames the plot area (the live spectrum's background); with a non-zero flag also
// the legend box. Returns 0.
int32_t DrawVolterraCaption(plat::Hwnd plot, int32_t flag);
// The THD curve of the measured curves (as the picture reads them) in the green pen, for grid
// points 0 .. SweepStopIndex - 1, at the preferences' THD scale.
void DrawVolterraThdCurve(plat::Dc& dc);
// True when the preferences' "Show THD Plots" is on.
bool VolterraShowsThdCurve();

}  // namespace kv
