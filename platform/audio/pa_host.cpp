// The machine's sound cards through PortAudio: device lists, format checks and
// one stream per engine (full duplex when the engine carries both directions).
// The stream callback hands every block to the engine and reports the host's
// underflow and overflow flags; a stream that ends on its own is a lost device.
#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <jack/jack.h>
#include <portaudio.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/audio/host.h"

// ---- A JACK server that went away ------------------------------------------
// PortAudio's JACK host API asserts that each call it makes to the JACK client
// library succeeds, also the calls that take its client down (unregistering a
// stream's ports, deactivating and closing the client); once the server has
// gone those calls fail ("Server is not running") and the assertion ends the
// program. Stopping a stream also waits for the client's process thread, which
// never runs again. So the library's calls at those points are wrapped here:
// every client that registers a shutdown callback is noted, its server's
// departure is marked before the callback runs, and a call that fails on a
// client whose server is gone has nothing left to undo (the server side went
// with the server; the library freed its own side and stopped the process
// thread before it failed) and returns success.
namespace {

struct JackClientNote {
  std::atomic<jack_client_t*> client{nullptr};
  std::atomic<JackShutdownCallback> callback{nullptr};
  std::atomic<void*> arg{nullptr};
  std::atomic<bool> serverGone{false};
};

std::array<JackClientNote, 8> g_jackClients;

template <typename F>
F RealJack(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

JackClientNote* NoteOf(jack_client_t* client) {
  for (JackClientNote& n : g_jackClients) {
    if (client != nullptr && n.client.load() == client) return &n;
  }
  return nullptr;
}

bool ServerGone(jack_client_t* client) {
  const JackClientNote* n = NoteOf(client);
  return n != nullptr && n->serverGone.load();
}

// A call's result, success when it failed on a client whose server is gone.
// The library marks the server gone before it calls the shutdown callback, so
// a call that fails just after the server went waits a moment for that news.
int Settled(jack_client_t* client, int result) {
  if (result == 0 || NoteOf(client) == nullptr) return result;
  for (int i = 0; i < 100 && !ServerGone(client); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return ServerGone(client) ? 0 : result;
}

void NoteServerGone(void* note) {
  auto* n = static_cast<JackClientNote*>(note);
  n->serverGone.store(true);
  if (JackShutdownCallback callback = n->callback.load()) callback(n->arg.load());
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void jack_on_shutdown(jack_client_t* client,
                                                             JackShutdownCallback callback,
                                                             void* arg) {
  static const auto real =
      RealJack<void (*)(jack_client_t*, JackShutdownCallback, void*)>("jack_on_shutdown");
  JackClientNote* note = NoteOf(client);
  for (JackClientNote& n : g_jackClients) {
    if (note != nullptr) break;
    jack_client_t* expected = nullptr;
    if (n.client.compare_exchange_strong(expected, client)) note = &n;
  }
  if (note == nullptr) {  // more clients than notes: unwatched
    real(client, callback, arg);
    return;
  }
  note->serverGone.store(false);
  note->arg.store(arg);
  note->callback.store(callback);
  real(client, &NoteServerGone, note);
}

__attribute__((visibility("default"))) int jack_deactivate(jack_client_t* client) {
  static const auto real = RealJack<int (*)(jack_client_t*)>("jack_deactivate");
  return Settled(client, real(client));
}

__attribute__((visibility("default"))) int jack_port_unregister(jack_client_t* client,
                                                                jack_port_t* port) {
  static const auto real = RealJack<int (*)(jack_client_t*, jack_port_t*)>("jack_port_unregister");
  return Settled(client, real(client, port));
}

__attribute__((visibility("default"))) int jack_client_close(jack_client_t* client) {
  static const auto real = RealJack<int (*)(jack_client_t*)>("jack_client_close");
  // Closing stops the thread that brings the news of the server's going, so
  // it must have come before (deactivating, which comes first, waits for it).
  const bool gone = ServerGone(client);
  int result = real(client);
  if (result != 0 && (gone || ServerGone(client))) result = 0;
  // The library has stopped the client's threads: its note is free again.
  if (JackClientNote* n = NoteOf(client)) {
    n->callback.store(nullptr);
    n->serverGone.store(false);
    n->client.store(nullptr);
  }
  return result;
}

}  // extern "C"

namespace plat::audio {

namespace {

bool g_initialised = false;
// A stream was left running on a device lost for another reason than its
// JACK server going away (its host might wait for it forever): the sound
// system is never stopped again in this run.
bool g_streamAbandoned = false;
// A stream of a JACK client whose server went away was closed since the sound
// system started (see CloseStreamOfLostJack).
bool g_lostJackStreamClosed = false;

// Whether a JACK client of this process has lost its server.
bool AnyJackServerGone() {
  for (const JackClientNote& n : g_jackClients) {
    if (n.client.load() != nullptr && n.serverGone.load()) return true;
  }
  return false;
}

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

// Closes a stream of a JACK client whose server is gone. Stopping it waits for
// the client's process thread, which never runs again; the client's own
// shutdown callback releases that wait, and is repeated every few
// milliseconds until the stop returns. The callback walks the client's open
// streams, and a stream closed without its server stays on that list (the
// library could not take it off): so this is done for one stream per start
// of the sound system, and false (the stream left open) for any later one.
bool CloseStreamOfLostJack(PaStream* stream) {
  if (g_lostJackStreamClosed) return false;
  g_lostJackStreamClosed = true;
  // The failing calls of a client without its server each print a line; the
  // loss was reported already.
  jack_set_error_function(SilentJackMessage);
  std::atomic<bool> stopped{false};
  std::thread waker([&] {
    while (!stopped.load()) {
      for (JackClientNote& n : g_jackClients) {
        if (n.client.load() == nullptr || !n.serverGone.load()) continue;
        if (JackShutdownCallback callback = n.callback.load()) callback(n.arg.load());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  Pa_AbortStream(stream);
  stopped.store(true);
  waker.join();
  Pa_CloseStream(stream);
  jack_set_error_function(JackMessageToStderr);
  return true;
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

bool OnJack(int32_t hostIndex) {
  const PaDeviceInfo* info = Pa_GetDeviceInfo(hostIndex);
  const PaHostApiInfo* api = info ? Pa_GetHostApiInfo(info->hostApi) : nullptr;
  return api != nullptr && api->type == paJACK;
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
    // A JACK server may go away shortly before the silent clock would tell.
    const bool jackGone = OnJack(engine_.hostDevice()) && AnyJackServerGone();
    if (jackGone && CloseStreamOfLostJack(stream_)) {
      // The JACK server went away: its client's process thread never calls
      // back again, and the stream was closed without it.
      delete link_;
    } else if (engine_.Lost() || jackGone) {
      // Abandon the stream: no callback reaches this backend afterwards.
      g_streamAbandoned = true;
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

bool ShutdownHost() {
  if (g_streamAbandoned) return false;
  if (!g_initialised) return true;
  // A JACK client whose server has gone fails its last calls, each with a line.
  const bool quiet = AnyJackServerGone();
  if (quiet) jack_set_error_function(SilentJackMessage);
  Pa_Terminate();
  jack_set_error_function(JackMessageToStderr);
  g_initialised = false;
  g_lostJackStreamClosed = false;
  return true;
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
