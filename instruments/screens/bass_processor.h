// The bass processor and WAV recorder: a modeless dialog that runs the line
// input, or a WAV file, live through the five-section equalizer and the bass
// synthesizer, plays the result, shows its spectrum and levels, and records
// the processed output into a take that "Stop Recorder" writes to a WAV file.
// It streams through the instruments' shared sound-card layer, always in
// 16-bit stereo, capture and playback with blocks of one length.
#pragma once

#include <cstdint>

#include "instruments/screens/bass_processing.h"
#include "instruments/screens/instrument_stream.h"
#include "platform/window.h"

namespace kv {

// What the processor keeps for the program run (not saved).
struct BassProcessorSettingsRecord {
  char f1Text[kBassEqTextSize] = "50";
  char f2Text[kBassEqTextSize] = "150";
  int32_t bassLevel = 0;
  int32_t bypassEq = 0;
  int32_t longFft = 0;
};
extern BassProcessorSettingsRecord BassProcessorSettings;

constexpr const char* kBassRateText =
    "Sampling Rate In This Release Must Be Set To\n44100 OR 48000 Samples/Second";
constexpr const char* kBassMemoryText = "FATAL ERROR, Could Not Allocate WAV Memory";

// The open processor's state (tests read it).
struct BassScreenState {
  InstrumentStream stream;
  bool devicesKnown = false;
  bool running = false;  // mirrors the program's sound-card busy flag for this screen
  int32_t blockBytes = kBassShortBlockBytes;
  RecordedBlockList take;
  BassProcessorIo io;
  plat::WavFile* wav = nullptr;
  uint64_t blocksProcessed = 0;
};
extern BassScreenState BassScreen;

plat::LResult WaveRecorderBassDialog(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                     plat::LParam lParam);

// "Bass Processor": creates the dialog when it is not open, at entry 73 with
// 853 x 720 pixels, and shows it; returns it.
plat::Hwnd OpenBassProcessor();

}  // namespace kv
