// The stream engine shared by both back ends: one device clock carrying a
// capture direction, a playback direction or both. The user-interface thread
// talks to the audio side through a command ring and waits for its
// acknowledgement; the audio side (a PortAudio callback or the virtual
// device's thread) returns finished buffers through a done ring to the
// engine's dispatcher thread, which posts them to the owning window. The audio
// side never allocates, locks or calls into the window layer.
#pragma once

#include <semaphore.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "platform/audio.h"

namespace plat::audio {

// Single-producer, single-consumer ring of trivially copyable items.
template <typename T, uint32_t N>
class SpscRing {
  static_assert((N & (N - 1)) == 0, "capacity must be a power of two");

 public:
  bool Push(const T& item) {
    const uint32_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) == N) return false;
    items_[tail & (N - 1)] = item;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }
  bool Pop(T* item) {
    const uint32_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return false;
    *item = items_[head & (N - 1)];
    head_.store(head + 1, std::memory_order_release);
    return true;
  }

 private:
  std::array<T, N> items_{};
  std::atomic<uint32_t> head_{0};
  std::atomic<uint32_t> tail_{0};
};

enum Dir : uint8_t { kIn = 0, kOut = 1 };

inline constexpr uint32_t kQueueCapacity = 64;  // buffers queued per direction

struct Command {
  enum Kind : uint8_t { Open, Close, Add, Start, Stop, Reset };
  Kind kind = Open;
  Dir dir = kIn;
  WaveHeader* header = nullptr;
  uint32_t seq = 0;
};

struct DoneEntry {
  Dir dir = kIn;
  WaveHeader* header = nullptr;
};

// One direction. The fields under "audio side" belong to whoever runs the
// audio side: the callback while the engine is live, else the interface thread.
struct Direction {
  // Written by the interface thread only while the audio side has the
  // direction closed; read by the audio side after the Open command.
  WaveFormat format{};
  std::atomic<Hwnd> owner{nullptr};
  std::atomic<void*> handle{nullptr};
  std::atomic<bool> openForUi{false};  // the interface thread's view

  // Audio side.
  bool open = false;
  bool started = false;  // capture: between start and stop; playback: always
  bool begun = false;    // frames are flowing
  bool starved = false;  // ran out of buffers while flowing
  uint32_t graceFrames = 0;
  std::array<WaveHeader*, kQueueCapacity> queue{};
  uint32_t head = 0;
  uint32_t count = 0;
  uint32_t pos = 0;  // bytes done of queue[head]

  std::atomic<uint32_t> queued{0};  // buffers in queue, for the capacity check
  std::atomic<uint32_t> volume{0xFFFFFFFFu};
  std::atomic<uint32_t> underruns{0};
  std::atomic<uint32_t> overruns{0};
  std::atomic<uint64_t> frames{0};
  std::atomic<uint32_t> problems{0};   // raised by the audio side
  uint32_t problemsPosted = 0;         // dispatcher
  std::atomic<uint32_t> pushed{0};     // done entries pushed
  std::atomic<uint32_t> delivered{0};  // done entries posted
};

class Engine;

// A device clock that calls the engine's block functions.
class Backend {
 public:
  virtual ~Backend() = default;
  // Starts calling the engine (sets the engine live). Interface thread.
  virtual WaveResult Start() = 0;
  // Stops calling it; after the return the audio side is the interface thread.
  virtual void Stop() = 0;
  // Whether a direction may be opened while the clock runs.
  virtual bool CanJoinLive() const = 0;
};

class Engine {
 public:
  enum class Kind : uint8_t { Virtual, PortAudio };
  Engine(Kind kind, int32_t hostDevice, uint32_t rate);
  ~Engine();  // stops the backend and the dispatcher
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Kind kind() const { return kind_; }
  int32_t hostDevice() const { return hostDevice_; }
  uint32_t rate() const { return rate_; }
  Direction& dir(Dir d) { return dirs_[d]; }
  bool Live() const { return live_.load(std::memory_order_acquire); }
  void SetBackend(std::unique_ptr<Backend> backend) { backend_ = std::move(backend); }
  Backend* backend() const { return backend_.get(); }

  // ---- Interface thread ----
  // Runs a command on the audio side and returns once it is done. Starts the
  // backend when the command makes frames wanted and it is not live yet.
  WaveResult Submit(Command command);
  // Waits until the dispatcher posted every done entry of the direction.
  void WaitDelivered(Dir d);
  bool AnyOpenForUi() const { return dirs_[kIn].openForUi.load() || dirs_[kOut].openForUi.load(); }
  // Frames a direction waits for its idle partner (UINT32_MAX: forever).
  void SetGraceLimit(uint32_t frames) { graceLimit_ = frames; }

  // ---- Audio side ----
  void RunCommands();
  // Decides which directions flow in this block.
  void Gate(uint32_t frames);
  void ProduceOutput(void* device, uint32_t frames);
  void ConsumeInput(const void* device, uint32_t frames);
  // True when every open direction has a buffer to work on (fast pacing).
  bool AllOpenDirectionsReady() const;
  bool AnyOpen() const { return dirs_[kIn].open || dirs_[kOut].open; }
  void NoteUnderrun(Dir d);
  void NoteOverrun(Dir d);
  void NoteLost();  // the device stopped on its own
  bool Lost() const { return lost_.load(std::memory_order_acquire); }
  // Called by a host clock once per block; a live clock that stops beating
  // for kSilentClockLimit is taken as a lost device.
  void Beat() { beats_.fetch_add(1, std::memory_order_relaxed); }
  void WatchClock(bool on) { watchClock_.store(on); }

  // Backends only.
  void SetLive(bool live) { live_.store(live, std::memory_order_release); }

 private:
  void Apply(const Command& command);
  void Complete(Dir d, uint32_t bytesDone);
  void ReturnAll(Dir d);
  void Raise(Dir d);
  void DispatchLoop();

  Kind kind_;
  int32_t hostDevice_;
  uint32_t rate_;
  std::array<Direction, 2> dirs_;
  std::unique_ptr<Backend> backend_;
  std::atomic<bool> live_{false};
  std::atomic<bool> lost_{false};
  std::atomic<uint64_t> beats_{0};
  std::atomic<bool> watchClock_{false};
  uint32_t graceLimit_ = 0;

  SpscRing<Command, 64> commands_;
  uint32_t sentSeq_ = 0;
  std::atomic<uint32_t> ackSeq_{0};
  SpscRing<DoneEntry, 256> done_;

  sem_t wake_;
  std::atomic<bool> quit_{false};
  std::thread dispatcher_;
};

// Bytes of one sample of a format, and whether the format is one we stream.
bool FormatSupported(const WaveFormat& format, Dir d);

}  // namespace plat::audio
