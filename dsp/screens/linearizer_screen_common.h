// What the two phase linearizer screens ("System Phase Linearizer" and its advanced twin) share:
// the section, delay and polarity controls bound to LinearizerWays, the flags' boxes, the
// tools' volume bar, the monitor that plays the line input or a WAV file through the filter of
// output link 1 on both sides (with "Bypass EQ" the input x 1/2, the filters' level), its
// release and the dialog's
// making. Each screen keeps one LinearizerScreenState; the stream is the one stream of the
// players.
#pragma once

#include <cstdint>
#include <vector>

#include "dsp/screens/checked_edit.h"
#include "dsp/screens/dsp_screen_common.h"
#include "dsp/solver/linearizer_filter.h"
#include "dsp/solver/sound_stream.h"
#include "platform/dialog.h"
#include "platform/window.h"

namespace kv {

// The monitor's stream: 4 capture buffers 8192 bytes apart, 4 playback buffers 32768 bytes
// apart, at the rate of StreamSampleRateIndex (44100..48000 Hz only), WAV files of 44100..48000
// Hz, 2 channels, 16 bits; played buffers found by their done flag.
inline constexpr SoundStreamProfile kSystemLinearizerStreamProfile{
    4, 8192, 4, 32768, 0, 44100, 48000, 2, 16, 16, true, false, PlaybackReturn::Polling};

struct LinearizerScreenState {
  DspScreenState dsp;
  plat::Hwnd plot = nullptr;
  bool filling = false;  // the screen is writing its edits
  // The text each checked edit had when last accepted (written by the screen, or left with a
  // text its check passes).
  std::vector<AcceptedEditText> accepted;
};

// The type and slope lists, corners, delays and "In Phase" boxes from section `firstSection`
// on (the advanced screen has no enclosure section: its first is the woofer's low-pass).
void FillLinearizerSections(plat::Hwnd dialog, LinearizerScreenState& state, int32_t firstSection);
// A section, delay or polarity control's command; false for another control.
bool LinearizerSectionCommand(plat::Hwnd dialog, LinearizerScreenState& state,
                              int32_t firstSection, int32_t id, uint32_t code);
// The commands both screens handle alike: the section controls from `firstSection` on, "Show
// System" and "Bypass EQ" (toggling `showSystem` and `bypass`), "Read WAV File", the rate list,
// "Stop" and "Done". False for another control.
bool LinearizerCommonCommand(plat::Hwnd dialog, LinearizerScreenState& state, int32_t firstSection,
                             int32_t id, uint32_t code, int32_t& showSystem, int32_t& bypass);
// Notification `code` of edit `id`, whose whole text is a `which` (LinearizerTextFault): taken
// into `field` (32 bytes) when its check passes; left with a refused text, the refusal and the
// last accepted text put back. While the screen is filling, the text it writes is noted as
// accepted.
void TakeLinearizerText(plat::Hwnd dialog, LinearizerScreenState& state, int32_t id,
                        uint32_t code, LinearizerValue which, char* field);
// The check before a design or a start: the first refusal among the settings' texts, then a
// Linkwitz section on an odd row from `firstSection` on ("Option NOT Applicable"), shown from the
// frame; true when refused.
bool RefuseLinearizerSettings(int32_t firstSection = kEnclosureHighPass);

// A flag's box toggled with its flag (0 or 1).
void ToggleLinearizerFlag(plat::Hwnd dialog, int32_t id, int32_t& flag);

// The tools' volume into its label ("Volume = %d" at the opening, "Rec Level = %d" after a
// scroll) and the bar.
void ShowLinearizerVolume(plat::Hwnd dialog, const char* format);
// WM_HSCROLL of the volume bar: the position, its label and the running plan's volume.
void ScrollLinearizerVolume(plat::Hwnd dialog, LinearizerScreenState& state, plat::WParam wParam,
                            plat::LParam lParam);

// The monitor started (not while streaming) with the filter of output link 1 on both sides,
// the tools' volume and `bypass` ("Bypass EQ": the input x 1/2) read at every block.
void StartLinearizerMonitor(plat::Hwnd dialog, LinearizerScreenState& state, int32_t bypass);
// At every returned capture buffer: the bypass the block plays with.
void TakeLinearizerBypass(LinearizerScreenState& state, int32_t bypass);

// WM_DESTROY: the stream stopped and released, the mixer the screen opened closed, the
// handles cleared (the dialog's entry `windowId` too when it still names it).
void ReleaseLinearizerScreen(plat::Hwnd dialog, LinearizerScreenState& state, int32_t windowId);

// What a linearizer screen's procedure does its own way; the rest of its messages (the stream's
// reports, the volume bar, the meters, the screen copy, the place and the close box) are
// handled alike by LinearizerScreenMessage.
struct LinearizerScreenSteps {
  LinearizerScreenState* state;
  const int32_t* bypass;  // its "Bypass EQ", read at every block
  int32_t geometryEntry;  // WindowGeometryTable entry of its place
  void (*initialise)(plat::Hwnd dialog);
  void (*command)(plat::Hwnd dialog, int32_t id, uint32_t code);
  void (*destroyed)(plat::Hwnd dialog);
};
plat::LResult LinearizerScreenMessage(const LinearizerScreenSteps& steps, plat::Hwnd dialog,
                                      plat::Message message, plat::WParam wParam,
                                      plat::LParam lParam);
// "Done" and the close box: refused while streaming, else the dialog is destroyed.
void CloseLinearizerScreen(plat::Hwnd dialog);

// The dialog part of a linearizer's menu command: made when absent, kept in the window table at
// `windowId` and shown at geometry entry `geometryEntry` with the given size. Returns it.
plat::Hwnd OpenLinearizerScreen(int32_t windowId, const plat::DialogTemplate& resource,
                                plat::WndProc procedure, int32_t geometryEntry, int32_t width,
                                int32_t height);

}  // namespace kv
