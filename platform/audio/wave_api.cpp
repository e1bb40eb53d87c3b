// The wave-in and wave-out functions: device lists (the machine's devices,
// then the virtual loopback device), stream handles, header checks and the
// error texts. Every stream belongs to an engine; capture and playback opened
// on the same device at the same rate share one engine and so one clock.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio.h"
#include "platform/audio/host.h"
#include "platform/serial/virtual_turntable.h"

namespace plat {

namespace {

using audio::Command;
using audio::Dir;
using audio::Engine;
using audio::kIn;
using audio::kOut;

// The state shared by the functions below: device lists, engines, handles and the virtual device's
// settings. An engine stays in engines as long as one of its directions is open, and a handle's
// entry is erased before its engine can be destroyed, so the bare pointers in the map never
// dangle. Nothing here takes a lock, so calls must not overlap.
struct Registry {
  // Set by the first scan and cleared by ReleaseWaveDevices, so that the next use of a list scans
  // again.
  bool scanned = false;
  std::vector<audio::HostDeviceInfo> inputs;
  std::vector<audio::HostDeviceInfo> outputs;
  // The owning list. Growing it moves only the pointers, so engine addresses held in handles and
  // by the backends stay valid.
  std::vector<std::unique_ptr<Engine>> engines;
  // The open streams' handles and their engines. A handle is a number counted up from one
  // open to the next and never given again, so that a message posted by a stream closed
  // since cannot pass for one of a stream opened later in its place.
  std::map<const void*, Engine*> handles;
  // Raised by 16 before each use: the first handle is 16, the second 32, and none is null.
  uintptr_t lastHandle = 0;
  // Copied when a virtual engine is created, so a later change does not reach the copy a running
  // engine was made with.
  VirtualDutSettings dut;
  VirtualDutProcessor processor;
  VirtualPacing pacing = VirtualPacing::RealTime;
};

Registry* MakeRegistry() {
  auto* r = new Registry;
  // A name the presets do not know leaves dut untouched, so the device then keeps its default
  // settings.
  if (const char* name = std::getenv(kVirtualDutVariable)) VirtualDutPreset(name, &r->dut);
  return r;
}

// Creates the registry at the first call. It is never deleted, so no destructor tears engines down
// while the program exits.
Registry& Reg() {
  static Registry* r = MakeRegistry();  // lives to the end of the program
  return *r;
}

// Scans once and then keeps the lists, as device numbers are positions in them and must mean the
// same from one call to the next.
void EnsureScanned() {
  Registry& r = Reg();
  if (r.scanned) return;
  audio::ScanHostDevices(&r.inputs, &r.outputs);
  r.scanned = true;
}

const std::vector<audio::HostDeviceInfo>& ListOf(Dir d) {
  EnsureScanned();
  return d == kIn ? Reg().inputs : Reg().outputs;
}

// One more than the machine's devices, for the virtual loopback device at the end. With 3 host
// devices the count is 4 and the virtual device is number 3; with none it is number 0.
int32_t CountOf(Dir d) {
  return int32_t(ListOf(d).size()) + 1;
}

WaveResult GetCaps(Dir d, int32_t device, WaveDeviceCaps* caps) {
  if (!caps) return WaveError::InvalidParam;
  const auto& list = ListOf(d);
  // A number equal to the list's size is valid and means the virtual device. On an error caps is
  // left as it was.
  if (device < 0 || device > int32_t(list.size())) return WaveError::BadDeviceId;
  *caps = WaveDeviceCaps{};
  if (device == int32_t(list.size())) {
    std::snprintf(caps->name, sizeof caps->name, "%s", kVirtualLoopbackName);
    caps->channels = d == kIn ? 2 : 8;
  } else {
    std::snprintf(caps->name, sizeof caps->name, "%s", list[size_t(device)].name.c_str());
    caps->channels = list[size_t(device)].channels;
  }
  return WaveError::Ok;
}

// Destroys the engine once neither direction is open; a stream in the other direction keeps it
// alive. After this call the caller must not touch e again.
void DestroyEngineIfIdle(Engine* e) {
  if (e->AnyOpenForUi()) return;
  auto& engines = Reg().engines;
  engines.erase(std::remove_if(engines.begin(), engines.end(),
                               [e](const std::unique_ptr<Engine>& p) { return p.get() == e; }),
                engines.end());
}

// Checks the arguments, finds an engine to share or creates one, then resets the chosen direction
// and registers a new handle. Every refusal comes before the direction is touched, and once the
// pointers have passed the first check, a refusal leaves a null handle behind.
WaveResult Open(Dir d, void** handleOut, int32_t device, const WaveFormat* format, Hwnd owner) {
  if (!handleOut || !format) return WaveError::InvalidParam;
  *handleOut = nullptr;
  Registry& r = Reg();
  const auto& list = ListOf(d);
  if (device < 0 || device > int32_t(list.size())) return WaveError::BadDeviceId;
  if (!audio::FormatSupported(*format, d)) return WaveError::BadFormat;
  const bool isVirtual = device == int32_t(list.size());
  if (isVirtual) {
    // A nonzero code in the settings makes the open fail with just that code, before any engine is
    // looked at, so callers can be shown any open error.
    const uint32_t injected = d == kIn ? r.dut.failInputOpen : r.dut.failOutputOpen;
    if (injected != 0) return injected;
  }
  const int32_t hostIndex = isVirtual ? -1 : list[size_t(device)].hostIndex;
  const uint32_t rate = format->samplesPerSec;

  Engine* engine = nullptr;
  // The search runs through all engines even after a match, since a host device may have more than
  // one and a later one may already hold this direction.
  for (auto& e : r.engines) {
    const bool sameDevice =
        isVirtual ? e->kind() == Engine::Kind::Virtual
                  : e->kind() == Engine::Kind::PortAudio && e->hostDevice() == hostIndex;
    if (!sameDevice) continue;
    // One stream per device and direction, whatever its rate.
    if (e->dir(d).openForUi.load()) return WaveError::Allocated;
    if (isVirtual) {
      // The virtual device has a single engine and so a single rate: with capture open at 44,100
      // Hz, playback at 48,000 Hz is refused.
      if (e->rate() != rate) return WaveError::BadFormat;
      engine = e.get();
    } else if (!e->Live() && e->rate() == rate) {
      // A host engine is joined only at the same rate and while Live() is false; otherwise a
      // separate engine is created for the same device below.
      engine = e.get();
    }
  }
  if (!isVirtual) {
    // Asked after the search, so that a direction already open reports Allocated and not whatever
    // the host says about the format.
    const WaveResult supported = audio::HostFormatSupported(hostIndex, d, *format);
    if (supported != WaveError::Ok) return supported;
  }
  if (!engine) {
    auto created = std::make_unique<Engine>(
        isVirtual ? Engine::Kind::Virtual : Engine::Kind::PortAudio, hostIndex, rate);
    if (isVirtual) {
      // Works on a copy, so that the registry keeps the settings as they were given and the next
      // engine can be laid out at another rate.
      VirtualDutSettings dut = r.dut;
      DesignVirtualDutAtRate(rate, &dut);
      // Replaces the taps made for the axis by those for the turntable's present angle. A second
      // stream joining this engine does not lay them out again.
      if (dut.pistonOnTurntable) PistonFir(VirtualTurntableAngle(), rate, &dut);
      created->SetBackend(audio::MakeVirtualBackend(*created, dut, r.processor, r.pacing));
      created->backend()->Start();
    } else {
      created->SetBackend(audio::MakeHostBackend(*created));
      // A quarter of the rate: 12,000 at 48 kHz, which counted in frames is a quarter of a second.
      created->SetGraceLimit(rate / 4);
    }
    engine = created.get();
    r.engines.push_back(std::move(created));
  }

  // Aligned like a pointer, as a handle in a message's word may be taken for one.
  r.lastHandle += 16;
  void* handle = reinterpret_cast<void*>(r.lastHandle);
  audio::Direction& x = engine->dir(d);
  // An engine kept alive by its other direction may have carried an earlier stream in this one, so
  // every field and counter is set afresh, the volume included.
  x.format = *format;
  // Plain PCM has no separate count of valid bits, so the field is derived here whatever the
  // caller left in it.
  if (x.format.formatTag == kWaveFormatPcm) x.format.validBitsPerSample = x.format.bitsPerSample;
  x.owner.store(owner);
  x.handle.store(handle);
  x.volume.store(0xFFFFFFFFu);
  x.underruns.store(0);
  x.overruns.store(0);
  x.frames.store(0);
  x.queued.store(0);
  x.openForUi.store(true);
  // Sent only after the fields are stored, so that whoever handles the command finds the new
  // stream's format, owner and handle.
  engine->Submit(Command{Command::Open, d, nullptr, 0});
  r.handles.emplace(handle, engine);
  *handleOut = handle;
  return WaveError::Ok;
}

// Looks the number up in the map before touching any engine, so a handle closed earlier yields
// null even if its engine is gone.
Engine* EngineOf(const void* handle, Dir d) {
  if (!handle) return nullptr;
  const auto found = Reg().handles.find(handle);
  if (found == Reg().handles.end()) return nullptr;
  Engine* e = found->second;
  // A capture handle passed as a playback one (or the other way) names no stream.
  return e->dir(d).handle.load() == handle ? e : nullptr;
}

// Marks a header as fit for Queue. Preparing it twice does no harm, but a header still in the
// queue is refused.
WaveResult Prepare(const void* handle, Dir d, WaveHeader* h) {
  if (!EngineOf(handle, d)) return WaveError::InvalidHandle;
  if (!h || !h->data || h->bufferLength == 0) return WaveError::InvalidParam;
  if (h->flags.load() & kWaveHeaderInQueue) return WaveError::StillPlaying;
  h->flags.fetch_or(kWaveHeaderPrepared);
  return WaveError::Ok;
}

// Clears only the prepared bit. A header that was never prepared also gives Ok.
WaveResult Unprepare(const void* handle, Dir d, WaveHeader* h) {
  if (!EngineOf(handle, d)) return WaveError::InvalidHandle;
  if (!h) return WaveError::InvalidParam;
  if (h->flags.load() & kWaveHeaderInQueue) return WaveError::StillPlaying;
  h->flags.fetch_and(~uint32_t(kWaveHeaderPrepared));
  return WaveError::Ok;
}

// Hands a prepared header to the engine. Only the pointer is passed on, so the header and its data
// must stay in place until the in-queue bit is cleared.
WaveResult Queue(const void* handle, Dir d, WaveHeader* h) {
  Engine* e = EngineOf(handle, d);
  if (!e) return WaveError::InvalidHandle;
  if (!h || !h->data || h->bufferLength == 0) return WaveError::InvalidParam;
  const uint32_t flags = h->flags.load();
  if (!(flags & kWaveHeaderPrepared)) return WaveError::Unprepared;
  if (flags & kWaveHeaderInQueue) return WaveError::StillPlaying;
  audio::Direction& x = e->dir(d);
  // Checked before the count is raised, so at most kQueueCapacity buffers are outstanding in a
  // direction.
  if (x.queued.load() >= audio::kQueueCapacity) return WaveError::NoMemory;
  if (e->Lost()) return WaveError::DeviceLost;
  if (d == kIn) h->bytesRecorded = 0;
  // Done is cleared and in-queue set before the command goes out. Stored afterwards, they could
  // overwrite the marks of a buffer that was finished at once.
  h->flags.store((flags & ~uint32_t(kWaveHeaderDone)) | kWaveHeaderInQueue);
  // Raised before Submit for the same reason: the count must already include the buffer when its
  // completion is counted off.
  x.queued.fetch_add(1);
  const WaveResult result = e->Submit(Command{Command::Add, d, h, 0});
  if (result == WaveError::DeviceLost) {
    // Refused before it reached the queue.
    x.queued.fetch_sub(1);
    // Puts back the flags read above, an earlier Done bit included, so the header is no longer in
    // the queue. Any other result leaves the buffer counted and marked as queued.
    h->flags.store(flags);
  }
  return result;
}

// Sends a command that needs no header; the result is whatever Submit returns.
WaveResult Simple(const void* handle, Dir d, Command::Kind kind) {
  Engine* e = EngineOf(handle, d);
  if (!e) return WaveError::InvalidHandle;
  return e->Submit(Command{kind, d, nullptr, 0});
}

// Refuses while buffers are queued, so the queue must have emptied first. A refused close leaves
// the stream open and its handle valid.
WaveResult Close(void* handle, Dir d) {
  Engine* e = EngineOf(handle, d);
  if (!e) return WaveError::InvalidHandle;
  audio::Direction& x = e->dir(d);
  if (x.queued.load() > 0) return WaveError::StillPlaying;
  // Waits while owner and handle are still stored; they are cleared only after this and the Close
  // command.
  e->WaitDelivered(d);
  e->Submit(Command{Command::Close, d, nullptr, 0});
  x.openForUi.store(false);
  x.owner.store(nullptr);
  x.handle.store(nullptr);
  // Must come before the engine may be destroyed, or the map would keep a pointer to a dead one.
  Reg().handles.erase(handle);
  DestroyEngineIfIdle(e);
  return WaveError::Ok;
}

// Each counter is loaded by itself, so while the stream runs the values need not belong to the
// same instant.
WaveResult Status(const void* handle, Dir d, WaveStreamStatus* s) {
  Engine* e = EngineOf(handle, d);
  if (!e) return WaveError::InvalidHandle;
  if (!s) return WaveError::InvalidParam;
  const audio::Direction& x = e->dir(d);
  s->underruns = x.underruns.load();
  s->overruns = x.overruns.load();
  s->deviceLost = e->Lost();
  s->framesDone = x.frames.load();
  return WaveError::Ok;
}

// The direction changes the wording only for a bad device number and for buffers still queued.
// Codes not listed, such as an injected one, get the default text.
const char* TextOf(WaveResult r, bool input) {
  switch (r) {
    case WaveError::Ok:
      return "The operation completed successfully.";
    case WaveError::Unspecified:
      return "The sound system reported an unspecified error.";
    case WaveError::BadDeviceId:
      return input ? "The specified capture device does not exist."
                   : "The specified playback device does not exist.";
    case WaveError::Allocated:
      return "The specified device is already in use. Wait until it is free, then try again.";
    case WaveError::InvalidHandle:
      return "The specified device handle is invalid.";
    case WaveError::NoDriver:
      return "The sound system could not be started.";
    case WaveError::NoMemory:
      return "Too many buffers are queued on the device.";
    case WaveError::InvalidParam:
      return "An invalid buffer or parameter was passed.";
    case WaveError::BadFormat:
      return "The device does not support this sample rate, channel count or sample size.";
    case WaveError::StillPlaying:
      return input ? "Buffers are still queued for recording." : "Buffers are still playing.";
    case WaveError::Unprepared:
      return "The buffer was not prepared.";
    case WaveError::DeviceLost:
      return "The sound device was lost while streaming.";
    default:
      return "Unknown sound system error.";
  }
}

}  // namespace

// ---- Formats and devices ---------------------------------------------------

WaveFormat MakePcm16Format(uint16_t channels, uint32_t rate) {
  WaveFormat f;
  f.formatTag = kWaveFormatPcm;
  f.channels = channels;
  f.samplesPerSec = rate;
  f.bitsPerSample = 16;
  f.validBitsPerSample = 16;
  // Two bytes per sample: a stereo frame is 4 bytes, which at 48,000 Hz makes 192,000 bytes per
  // second.
  f.blockAlign = uint16_t(channels * 2);
  f.avgBytesPerSec = rate * f.blockAlign;
  return f;
}

// 24 valid bits in a 32-bit container, which needs the extensible tag to state both sizes. A
// stereo frame is 8 bytes, at 48,000 Hz 384,000 bytes per second.
WaveFormat MakePcm24In32Format(uint16_t channels, uint32_t rate) {
  WaveFormat f;
  f.formatTag = kWaveFormatExtensible;
  f.channels = channels;
  f.samplesPerSec = rate;
  f.bitsPerSample = 32;
  f.validBitsPerSample = 24;
  f.blockAlign = uint16_t(channels * 4);
  f.avgBytesPerSec = rate * f.blockAlign;
  return f;
}

// Gives 0, which is no rate, for an index outside the table.
uint32_t SampleRateOfIndex(int32_t index) {
  return index >= 0 && index < int32_t(kSampleRates.size()) ? kSampleRates[size_t(index)] : 0;
}

int32_t WaveInDeviceCount() {
  return CountOf(kIn);
}
int32_t WaveOutDeviceCount() {
  return CountOf(kOut);
}
WaveResult WaveInGetCaps(int32_t device, WaveDeviceCaps* caps) {
  return GetCaps(kIn, device, caps);
}
WaveResult WaveOutGetCaps(int32_t device, WaveDeviceCaps* caps) {
  return GetCaps(kOut, device, caps);
}
// The last number of the list, so it can shift when a new scan finds more or fewer devices.
int32_t VirtualLoopbackInDevice() {
  return CountOf(kIn) - 1;
}
int32_t VirtualLoopbackOutDevice() {
  return CountOf(kOut) - 1;
}

// Refused while any engine exists, a virtual one included; the host is then not even asked to shut
// down. Since Close destroys idle engines, closing every stream is what makes this possible.
bool ReleaseWaveDevices() {
  Registry& r = Reg();
  if (!r.engines.empty() || !audio::ShutdownHost()) return false;
  r.scanned = false;
  return true;
}

// Device numbers obtained earlier may name other devices afterwards and must be looked up again.
bool RefreshWaveDevices() {
  if (!ReleaseWaveDevices()) return false;
  EnsureScanned();
  return true;
}

void WaveInGetErrorText(WaveResult result, char* text, uint32_t size) {
  // A text longer than the buffer is cut off but still ends in a null.
  if (text && size > 0) std::snprintf(text, size, "%s", TextOf(result, true));
}
void WaveOutGetErrorText(WaveResult result, char* text, uint32_t size) {
  if (text && size > 0) std::snprintf(text, size, "%s", TextOf(result, false));
}

// ---- Capture -----------------------------------------------------------------

WaveResult WaveInOpen(HWaveIn* handle, int32_t device, const WaveFormat* format, Hwnd owner) {
  void* h = nullptr;
  const WaveResult r = Open(kIn, &h, device, format, owner);
  // After a failed open h is still null, so the caller's handle is cleared and does not keep an
  // old value.
  if (handle) *handle = static_cast<HWaveIn>(h);
  return r;
}
WaveResult WaveInPrepareHeader(HWaveIn handle, WaveHeader* header) {
  return Prepare(handle, kIn, header);
}
WaveResult WaveInUnprepareHeader(HWaveIn handle, WaveHeader* header) {
  return Unprepare(handle, kIn, header);
}
WaveResult WaveInAddBuffer(HWaveIn handle, WaveHeader* header) {
  return Queue(handle, kIn, header);
}
WaveResult WaveInStart(HWaveIn handle) {
  return Simple(handle, kIn, Command::Start);
}
WaveResult WaveInStop(HWaveIn handle) {
  return Simple(handle, kIn, Command::Stop);
}
WaveResult WaveInReset(HWaveIn handle) {
  return Simple(handle, kIn, Command::Reset);
}
WaveResult WaveInClose(HWaveIn handle) {
  return Close(handle, kIn);
}
WaveResult WaveInGetStatus(HWaveIn handle, WaveStreamStatus* status) {
  return Status(handle, kIn, status);
}

// ---- Playback ------------------------------------------------------------------

WaveResult WaveOutOpen(HWaveOut* handle, int32_t device, const WaveFormat* format, Hwnd owner) {
  void* h = nullptr;
  const WaveResult r = Open(kOut, &h, device, format, owner);
  if (handle) *handle = static_cast<HWaveOut>(h);
  return r;
}
WaveResult WaveOutPrepareHeader(HWaveOut handle, WaveHeader* header) {
  return Prepare(handle, kOut, header);
}
WaveResult WaveOutUnprepareHeader(HWaveOut handle, WaveHeader* header) {
  return Unprepare(handle, kOut, header);
}
WaveResult WaveOutWrite(HWaveOut handle, WaveHeader* header) {
  return Queue(handle, kOut, header);
}
WaveResult WaveOutReset(HWaveOut handle) {
  return Simple(handle, kOut, Command::Reset);
}
WaveResult WaveOutClose(HWaveOut handle) {
  return Close(handle, kOut);
}
WaveResult WaveOutSetVolume(HWaveOut handle, uint32_t volume) {
  audio::Engine* e = EngineOf(handle, kOut);
  if (!e) return WaveError::InvalidHandle;
  // Stored directly and not sent as a command, so it does not wait behind buffers already queued.
  // The next open sets the volume back.
  e->dir(kOut).volume.store(volume);
  return WaveError::Ok;
}
WaveResult WaveOutGetVolume(HWaveOut handle, uint32_t* volume) {
  audio::Engine* e = EngineOf(handle, kOut);
  if (!e) return WaveError::InvalidHandle;
  if (!volume) return WaveError::InvalidParam;
  *volume = e->dir(kOut).volume.load();
  return WaveError::Ok;
}
WaveResult WaveOutGetStatus(HWaveOut handle, WaveStreamStatus* status) {
  return Status(handle, kOut, status);
}

// ---- Virtual device settings -----------------------------------------------------

void SetVirtualDutSettings(const VirtualDutSettings& settings) {
  // The design settings count from the next virtual engine on; the codes that make an open fail
  // are read at every open.
  Reg().dut = settings;
}
VirtualDutSettings GetVirtualDutSettings() {
  return Reg().dut;
}
void SetVirtualDutProcessor(VirtualDutProcessor processor) {
  Reg().processor = std::move(processor);
}
void SetVirtualPacing(VirtualPacing pacing) {
  // Read when a virtual engine is created, so it has to be set before the first of its streams is
  // opened.
  Reg().pacing = pacing;
}
VirtualPacing GetVirtualPacing() {
  return Reg().pacing;
}

}  // namespace plat
