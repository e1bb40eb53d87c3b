// What the stream functions need of the two back ends: the machine's device
// list and stream clock (PortAudio), and the virtual loopback device's clock.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/wave_engine.h"

namespace plat::audio {

struct HostDeviceInfo {
  int32_t hostIndex = -1;
  std::string name;
  int32_t channels = 0;
};

// Starts the host sound system when needed and lists its capture and playback
// devices. Without a working sound system both lists are empty.
void ScanHostDevices(std::vector<HostDeviceInfo>* inputs, std::vector<HostDeviceInfo>* outputs);
// Stops the host sound system (so a later scan sees new servers). False, and
// nothing done, once a stream on a lost device had to be left running (its
// host could wait for the device forever).
bool ShutdownHost();
// Ok, or BadFormat when the device cannot stream the format.
WaveResult HostFormatSupported(int32_t hostIndex, Dir d, const WaveFormat& format);
// A clock on a host device; opens its stream with the directions open at Start.
std::unique_ptr<Backend> MakeHostBackend(Engine& engine);

// The virtual device's clock thread and its simulated device under test.
std::unique_ptr<Backend> MakeVirtualBackend(Engine& engine, const VirtualDutSettings& settings,
                                            VirtualDutProcessor processor, VirtualPacing pacing);

}  // namespace plat::audio
