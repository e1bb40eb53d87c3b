// The machine's sound cards through PortAudio: device lists, format checks and
// one stream per engine (full duplex when the engine carries both directions).
// The stream callback hands every block to the engine and reports the host's
// underflow and overflow flags; a stream that ends on its own is a lost device.
#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <portaudio.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/audio/host.h"

namespace plat::audio {

namespace {

bool g_initialised = false;

// ALSA prints its probing failures to stderr; the program reports through its
// own messages instead.
void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

// The JACK client library, probed by PortAudio, prints several lines when no
// JACK server runs; that is the normal case, not an error. It is silenced for
// the probe and speaks again afterwards, so that a server lost during a stream
// is still reported.
void SilentJackMessage(const char*) {}
void JackMessageToStderr(const char* message) {
  std::fprintf(stderr, "%s\n", message);
}

bool EnsureInitialised() {
  if (g_initialised) return true;
  snd_lib_error_set_handler(SilentAlsaError);
  // Listing devices must not start a sound server as a side effect.
  setenv("JACK_NO_START_SERVER", "1", 0);
  jack_set_error_function(SilentJackMessage);
  jack_set_info_function(SilentJackMessage);
  g_initialised = Pa_Initialize() == paNoError;
  jack_set_error_function(JackMessageToStderr);
  jack_set_info_function(SilentJackMessage);
  return g_initialised;
}

PaSampleFormat SampleFormatOf(const WaveFormat& f) {
  switch (f.bitsPerSample) {
    case 16:
      return paInt16;
    case 24:
      return paInt24;
    default:
      return paInt32;
  }
}

PaStreamParameters ParametersOf(int32_t hostIndex, Dir d, const WaveFormat& f) {
  PaStreamParameters p{};
  p.device = hostIndex;
  p.channelCount = f.channels;
  p.sampleFormat = SampleFormatOf(f);
  const PaDeviceInfo* info = Pa_GetDeviceInfo(hostIndex);
  p.suggestedLatency =
      info ? (d == kIn ? info->defaultHighInputLatency : info->defaultHighOutputLatency) : 0.1;
  p.hostApiSpecificStreamInfo = nullptr;
  return p;
}

class PaBackend;

// What the stream's callbacks hold. A stream whose device was lost cannot be
// stopped (the host may wait for a server that is gone), so it is abandoned
// with its link: the callbacks find no backend and end the stream.
struct CallbackLink {
  std::atomic<PaBackend*> backend{nullptr};
  std::atomic<int> busy{0};
};

class PaBackend final : public Backend {
 public:
  explicit PaBackend(Engine& engine) : engine_(engine) {}
  ~PaBackend() override { Stop(); }

  WaveResult Start() override {
    Direction& in = engine_.dir(kIn);
    Direction& out = engine_.dir(kOut);
    PaStreamParameters ip{}, op{};
    if (in.open) ip = ParametersOf(engine_.hostDevice(), kIn, in.format);
    if (out.open) op = ParametersOf(engine_.hostDevice(), kOut, out.format);
    hasIn_ = in.open;
    hasOut_ = out.open;
    outBlockAlign_ = out.open ? out.format.blockAlign : 0;
    link_ = new CallbackLink;
    link_->backend.store(this);
    PaError err = Pa_OpenStream(&stream_, hasIn_ ? &ip : nullptr, hasOut_ ? &op : nullptr,
                                engine_.rate(), paFramesPerBufferUnspecified,
                                paClipOff | paDitherOff, &PaBackend::Callback, link_);
    if (err != paNoError) {
      stream_ = nullptr;
      delete link_;
      link_ = nullptr;
      return err == paSampleFormatNotSupported || err == paInvalidSampleRate ||
                     err == paInvalidChannelCount
                 ? WaveError::BadFormat
                 : WaveError::Unspecified;
    }
    Pa_SetStreamFinishedCallback(stream_, &PaBackend::Finished);
    stopping_.store(false);
    engine_.SetLive(true);
    err = Pa_StartStream(stream_);
    if (err != paNoError) {
      engine_.SetLive(false);
      stopping_.store(true);
      Pa_CloseStream(stream_);
      stream_ = nullptr;
      delete link_;
      link_ = nullptr;
      return WaveError::Unspecified;
    }
    return WaveError::Ok;
  }

  void Stop() override {
    if (!stream_) return;
    stopping_.store(true);
    if (engine_.Lost()) {
      // Abandon the stream: no callback reaches this backend afterwards.
      link_->backend.store(nullptr);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
      while (link_->busy.load() > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    } else {
      Pa_AbortStream(stream_);
      Pa_CloseStream(stream_);
      delete link_;
    }
    link_ = nullptr;
    stream_ = nullptr;
    engine_.SetLive(false);
  }

  bool CanJoinLive() const override { return false; }

 private:
  static int Callback(const void* input, void* output, unsigned long frames,
                      const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags status,
                      void* linkPointer) {
    auto* link = static_cast<CallbackLink*>(linkPointer);
    link->busy.fetch_add(1);
    PaBackend* b = link->backend.load();
    if (!b) {
      link->busy.fetch_sub(1);
      return paAbort;
    }
    Engine& e = b->engine_;
    const uint32_t n = uint32_t(frames);
    e.Beat();
    e.RunCommands();
    e.Gate(n);
    if (b->hasOut_) {
      if (e.dir(kOut).open) {
        e.ProduceOutput(output, n);
      } else {
        std::memset(output, 0, size_t(n) * b->outBlockAlign_);
      }
    }
    if (b->hasIn_ && input) e.ConsumeInput(input, n);
    if ((status & paOutputUnderflow) && e.dir(kOut).begun) e.NoteUnderrun(kOut);
    if ((status & paInputOverflow) && e.dir(kIn).begun) e.NoteOverrun(kIn);
    link->busy.fetch_sub(1);
    return paContinue;
  }

  static void Finished(void* linkPointer) {
    auto* link = static_cast<CallbackLink*>(linkPointer);
    link->busy.fetch_add(1);
    PaBackend* b = link->backend.load();
    if (b && !b->stopping_.load()) b->engine_.NoteLost();
    link->busy.fetch_sub(1);
  }

  Engine& engine_;
  PaStream* stream_ = nullptr;
  CallbackLink* link_ = nullptr;
  bool hasIn_ = false;
  bool hasOut_ = false;
  uint32_t outBlockAlign_ = 0;
  std::atomic<bool> stopping_{true};
};

}  // namespace

void ScanHostDevices(std::vector<HostDeviceInfo>* inputs, std::vector<HostDeviceInfo>* outputs) {
  inputs->clear();
  outputs->clear();
  if (!EnsureInitialised()) return;
  const PaDeviceIndex count = Pa_GetDeviceCount();
  for (PaDeviceIndex i = 0; i < count; ++i) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
    if (!info) continue;
    const PaHostApiInfo* api = Pa_GetHostApiInfo(info->hostApi);
    std::string name = info->name ? info->name : "";
    if (api && api->name) name += std::string(" (") + api->name + ")";
    if (info->maxInputChannels > 0) inputs->push_back({i, name, info->maxInputChannels});
    if (info->maxOutputChannels > 0) outputs->push_back({i, name, info->maxOutputChannels});
  }
}

void ShutdownHost() {
  if (!g_initialised) return;
  Pa_Terminate();
  g_initialised = false;
}

WaveResult HostFormatSupported(int32_t hostIndex, Dir d, const WaveFormat& f) {
  if (!EnsureInitialised()) return WaveError::NoDriver;
  const PaDeviceInfo* info = Pa_GetDeviceInfo(hostIndex);
  if (!info) return WaveError::BadDeviceId;
  const int maxChannels = d == kIn ? info->maxInputChannels : info->maxOutputChannels;
  if (f.channels > maxChannels) return WaveError::BadFormat;
  const PaStreamParameters p = ParametersOf(hostIndex, d, f);
  const PaError err = Pa_IsFormatSupported(d == kIn ? &p : nullptr, d == kOut ? &p : nullptr,
                                           double(f.samplesPerSec));
  return err == paFormatIsSupported ? WaveError::Ok : WaveError::BadFormat;
}

std::unique_ptr<Backend> MakeHostBackend(Engine& engine) {
  engine.WatchClock(true);
  return std::make_unique<PaBackend>(engine);
}

}  // namespace plat::audio
