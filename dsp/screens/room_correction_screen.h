// The room correction screen "Room Correction" (template RoomCorrection): the tails, delays and
// target of the two room channels, the choice of the channel the "Digital Room Correction"
// window shows and edits, the design of both correction filters, the modal "Add Ripples"
// dialog of the target's ripples, and the 48 kHz stereo player that runs the line input or a
// WAV file through the left and right filters.
//
// Kept apart from the plain reading of the screen, for the player's safety:
// - The destruction (also by the frame closing the room group) stops a running player first,
//   so no device reports to a dead window and the next Start finds the devices free.
// - "Read WAV File" is refused while playing: the running stream keeps its source.
// - A 16-bit WAV file on a 24-bit stream is converted to 24 bits in 32-bit words (x 256), and a
//   partial start closes what it opened, both as every player's stream does.
#pragma once

#include "dsp/solver/sound_stream.h"
#include "platform/window.h"

namespace kv {

// The screen's place (WindowGeometryTable) and size.
constexpr int32_t kRoomCorrectionGeometryEntry = 61;
constexpr int32_t kRoomCorrectionWidth = 680;
constexpr int32_t kRoomCorrectionHeight = 320;

// The player's stream: 4 capture buffers 8192 bytes apart, 4 playback buffers 32768 bytes
// apart, always 48000 Hz, WAV files of exactly 48000 Hz, 2 channels, 16 bits; no rate or
// output check; played buffers found by their done flag.
inline constexpr SoundStreamProfile kRoomCorrectionStreamProfile{
    4, 8192, 4, 32768, 48000, 48000, 48000, 2, 16, 16, false, false, PlaybackReturn::Polling};

struct RoomCorrectionScreenState {
  SoundStream stream;
  plat::Hwnd inputMeter = nullptr;
  plat::Hwnd outputMeter = nullptr;
  bool mixerOpened = false;
};
extern RoomCorrectionScreenState RoomCorrectionScreen;

// The dialog procedures of the screen and of the ripple dialog.
plat::LResult RoomCorrectionProc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                 plat::LParam lParam);
plat::LResult AddRipplesRoomProc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                 plat::LParam lParam);

// The dialog part of the menu commands: the plot (when open) drawn again from the record, the
// dialog made when absent, kept in the window table and shown at entry 61 with 680 x 320
// pixels. Returns it.
plat::Hwnd OpenRoomCorrectionScreen();

}  // namespace kv
