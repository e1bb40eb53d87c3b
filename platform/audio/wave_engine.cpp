// The stream engine: command handling, the per-block buffer transfer and the
// dispatcher that posts finished buffers. Functions marked audio side run in
// the callback (or on the interface thread while the engine is not live) and
// only copy bytes, move indices and touch atomics.
#include "platform/audio/wave_engine.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <limits>

namespace plat::audio {

namespace {

// Sleep between polls in Submit and WaitDelivered, both of which give up after kAckTimeout.
constexpr auto kAckPoll = std::chrono::microseconds(100);
constexpr auto kAckTimeout = std::chrono::seconds(5);
constexpr auto kWatchPeriod = std::chrono::milliseconds(200);
constexpr int kSilentClockLimit = 10;  // watch periods: two seconds without a block

// The three little-endian bytes go into the top of a 32-bit word, so the sample's sign bit lands
// on bit 31 and the shift back extends it. Bytes FF FF FF become 0xFFFFFF00 and then -1.
int32_t ReadSample24(const unsigned char* p) {
  const uint32_t u = uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24;
  return int32_t(u) >> 8;
}

void WriteSample24(unsigned char* p, int32_t v) {
  p[0] = uint8_t(v & 0xFF);
  p[1] = uint8_t((v >> 8) & 0xFF);
  p[2] = uint8_t((v >> 16) & 0xFF);
}

// Scales the samples of whole frames by the volume word (0xFFFF = unchanged):
// channel 0 by the low half, every other channel by the high half.
void ApplyVolume(char* data, uint32_t bytes, const WaveFormat& f, uint32_t volume) {
  // Full volume on both halves leaves the samples bit-exact and skips the loop. A word with just
  // one half at 0xFFFF still goes through it.
  if (volume == 0xFFFFFFFFu) return;
  // 64-bit arithmetic, because a 32-bit sample times a 16-bit volume does not fit in 32 bits.
  const int64_t left = volume & 0xFFFFu;
  const int64_t right = (volume >> 16) & 0xFFFFu;
  const uint32_t width = f.bitsPerSample / 8;
  const uint32_t samples = bytes / width;
  for (uint32_t i = 0; i < samples; ++i) {
    // The channel comes from the sample's index, so data must begin on a frame boundary.
    const int64_t v = (i % f.channels) == 0 ? left : right;
    unsigned char* p = reinterpret_cast<unsigned char*>(data) + size_t(i) * width;
    if (width == 2) {
      int16_t s;
      std::memcpy(&s, p, 2);
      // Division truncates toward zero. At volume 0x8000 a sample of 1000 gives 1000 * 32768 /
      // 65535 = 500, and -1000 gives -500. The factor is at most 1, so the result fits the sample
      // width again.
      s = int16_t(int64_t(s) * v / 0xFFFF);
      std::memcpy(p, &s, 2);
    } else if (width == 3) {
      WriteSample24(p, int32_t(int64_t(ReadSample24(p)) * v / 0xFFFF));
    } else {
      int32_t s;
      std::memcpy(&s, p, 4);
      s = int32_t(int64_t(s) * v / 0xFFFF);
      std::memcpy(p, &s, 4);
    }
  }
}

}  // namespace

// The block functions rely on these checks: ApplyVolume handles just the 2, 3 and 4 byte widths,
// and both transfers divide by blockAlign, which cannot be 0 here.
bool FormatSupported(const WaveFormat& f, Dir d) {
  if (f.formatTag != kWaveFormatPcm && f.formatTag != kWaveFormatExtensible) return false;
  const uint16_t maxChannels = d == kIn ? 2 : 8;
  if (f.channels < 1 || f.channels > maxChannels) return false;
  if (f.bitsPerSample != 16 && f.bitsPerSample != 24 && f.bitsPerSample != 32) return false;
  // Frames must be packed without padding, for example 2 channels * 16 bits / 8 = 4 bytes.
  if (f.blockAlign != f.channels * f.bitsPerSample / 8) return false;
  if (f.samplesPerSec < 8000 || f.samplesPerSec > 192000) return false;
  if (f.formatTag == kWaveFormatExtensible &&
      (f.validBitsPerSample == 0 || f.validBitsPerSample > f.bitsPerSample)) {
    return false;
  }
  return true;
}

Engine::Engine(Kind kind, int32_t hostDevice, uint32_t rate)
    : kind_(kind), hostDevice_(hostDevice), rate_(rate) {
  // The semaphore must exist before the thread starts, since DispatchLoop waits on it at once.
  // Starting the thread in the body also ensures that every member is constructed by then.
  sem_init(&wake_, 0, 0);
  dispatcher_ = std::thread([this] { DispatchLoop(); });
}

// The clock stops first, so that no callback pushes entries while the dispatcher shuts down. The
// semaphore goes last, after the join, because the dispatcher uses it until it returns.
Engine::~Engine() {
  if (backend_) {
    if (Live()) backend_->Stop();
    backend_.reset();
  }
  quit_.store(true, std::memory_order_release);
  sem_post(&wake_);
  dispatcher_.join();
  sem_destroy(&wake_);
}

// ---- Interface thread -------------------------------------------------------

WaveResult Engine::Submit(Command command) {
  // Add and Start are the commands that can make frames wanted. They fail on a lost device, while
  // Stop, Reset and Close still run so that buffers can be returned.
  const bool demand = command.kind == Command::Add || command.kind == Command::Start;
  // After Stop returns, the interface thread owns the audio side and may pop the command ring
  // itself. Running the leftovers first keeps them ahead of the new command.
  if (Live() && Lost()) {
    backend_->Stop();
    RunCommands();  // whatever the callback left unread
  }
  if (demand && Lost()) return WaveError::DeviceLost;
  if (!Live()) {
    Apply(command);
    const Direction& in = dirs_[kIn];
    const Direction& out = dirs_[kOut];
    // Capture needs both a Start and a queued buffer, in either order; playback needs just a
    // buffer, since Open already marks it started.
    const bool wanted = (in.open && in.started && in.count > 0) || (out.open && out.count > 0);
    if (demand && wanted && backend_) return backend_->Start();
    return WaveError::Ok;
  }
  // Sequence numbers are given only to commands that go through the ring. RunCommands stores each
  // one back after applying it, which is what the wait below looks for.
  command.seq = ++sentSeq_;
  while (!commands_.Push(command)) std::this_thread::sleep_for(kAckPoll);
  // A queued buffer needs no answer: the audio side takes it at its next
  // block, in order before any later command. Waiting would cost a whole host
  // period per buffer, more than a stream of small buffers has.
  if (command.kind == Command::Add) return WaveError::Ok;
  const auto deadline = std::chrono::steady_clock::now() + kAckTimeout;
  while (ackSeq_.load(std::memory_order_acquire) < command.seq) {
    if (Lost()) {
      backend_->Stop();
      RunCommands();
      return WaveError::Ok;
    }
    if (std::chrono::steady_clock::now() > deadline) return WaveError::Unspecified;
    std::this_thread::sleep_for(kAckPoll);
  }
  return WaveError::Ok;
}

// The dispatcher reads the direction's owner and handle when it posts, so they have to stay valid
// until the two counters agree. The wait gives up silently after kAckTimeout.
void Engine::WaitDelivered(Dir d) {
  Direction& x = dirs_[d];
  const auto deadline = std::chrono::steady_clock::now() + kAckTimeout;
  while (x.delivered.load(std::memory_order_acquire) != x.pushed.load(std::memory_order_acquire) &&
         std::chrono::steady_clock::now() < deadline) {
    sem_post(&wake_);
    std::this_thread::sleep_for(kAckPoll);
  }
}

// ---- Audio side -----------------------------------------------------------------

void Engine::RunCommands() {
  Command c;
  while (commands_.Pop(&c)) {
    Apply(c);
    // Stored after Apply, with release order, so a Submit that sees the number also sees the
    // command's effects.
    ackSeq_.store(c.seq, std::memory_order_release);
  }
}

void Engine::Apply(const Command& c) {
  Direction& x = dirs_[c.dir];
  switch (c.kind) {
    case Command::Open:
      x.open = true;
      // Playback flows as soon as it has buffers; capture waits for a Start command.
      x.started = c.dir == kOut;
      x.begun = false;
      x.starved = false;
      x.graceFrames = 0;
      // This drops queue entries without returning their headers. Close has to come first, as it
      // hands them back through ReturnAll.
      x.head = x.count = x.pos = 0;
      break;
    case Command::Close:
      ReturnAll(c.dir);
      x.open = false;
      x.started = false;
      x.begun = false;
      break;
    case Command::Add:
      // The queue is circular: with head 62 and count 3 the new header goes to slot 65 % 64 = 1.
      // Nothing here checks for a full queue, so the caller must keep count below kQueueCapacity.
      x.queue[(x.head + x.count) % kQueueCapacity] = c.header;
      ++x.count;
      break;
    case Command::Start:
      x.started = true;
      break;
    case Command::Stop:
      x.started = false;
      x.begun = false;
      x.starved = false;
      x.graceFrames = 0;
      if (x.count > 0 && x.pos > 0) Complete(kIn, x.pos);
      break;
    case Command::Reset:
      // Capture needs a new Start after a reset. Playback stays started, because Open is what set
      // it and the next buffer should flow without a further command.
      if (c.dir == kIn) x.started = false;
      x.begun = false;
      x.starved = false;
      x.graceFrames = 0;
      ReturnAll(c.dir);
      break;
  }
}

// Takes the head buffer off the queue and hands it to the dispatcher. The queue must not be empty.
// bytesDone matters for capture only.
void Engine::Complete(Dir d, uint32_t bytesDone) {
  Direction& x = dirs_[d];
  WaveHeader* h = x.queue[x.head];
  x.queue[x.head] = nullptr;
  x.head = (x.head + 1) % kQueueCapacity;
  --x.count;
  x.pos = 0;
  if (d == kIn) h->bytesRecorded = bytesDone;
  h->flags.fetch_or(kWaveHeaderDone, std::memory_order_relaxed);
  // The release order makes bytesRecorded and the done flag visible to a thread that reads the
  // cleared in-queue flag with acquire order.
  h->flags.fetch_and(~uint32_t(kWaveHeaderInQueue), std::memory_order_release);
  x.queued.fetch_sub(1, std::memory_order_release);
  // The ring holds more entries than both queues together, and a header goes
  // back into a queue only after its entry was posted.
  done_.Push(DoneEntry{d, h});
  x.pushed.fetch_add(1, std::memory_order_release);
  sem_post(&wake_);
}

void Engine::ReturnAll(Dir d) {
  // The position is read again for each buffer: the first reports what was partly filled, and the
  // rest report 0 because Complete resets it.
  Direction& x = dirs_[d];
  while (x.count > 0) Complete(d, x.pos);
}

void Engine::Raise(Dir d) {
  dirs_[d].problems.fetch_add(1, std::memory_order_release);
  sem_post(&wake_);
}

void Engine::NoteUnderrun(Dir d) {
  dirs_[d].underruns.fetch_add(1, std::memory_order_relaxed);
  Raise(d);
}

void Engine::NoteOverrun(Dir d) {
  dirs_[d].overruns.fetch_add(1, std::memory_order_relaxed);
  Raise(d);
}

void Engine::NoteLost() {
  // Set before the notices are raised, so a window reacting to one already finds Lost() true.
  lost_.store(true, std::memory_order_release);
  if (dirs_[kIn].openForUi.load()) Raise(kIn);
  if (dirs_[kOut].openForUi.load()) Raise(kOut);
}

// Lets open directions begin together: one that is ready holds back while its open partner has
// nothing to do. Once begun, a direction keeps flowing even with an empty queue, until Stop,
// Reset, Close or Open clears it.
void Engine::Gate(uint32_t frames) {
  auto wants = [](const Direction& x) { return x.open && x.started && x.count > 0; };
  const bool wanted[2] = {wants(dirs_[kIn]), wants(dirs_[kOut])};
  for (int d = 0; d < 2; ++d) {
    Direction& x = dirs_[d];
    const Direction& partner = dirs_[1 - d];
    if (!x.open || x.begun || !wanted[d]) continue;
    const bool partnerIdle = partner.open && !partner.begun && !wanted[1 - d];
    if (!partnerIdle) {
      x.begun = true;
    } else if (graceLimit_ != std::numeric_limits<uint32_t>::max()) {
      // With a limit of 1000 and blocks of 480 frames the count goes 480, 960, 1440, so the
      // direction begins in the third block. A limit of 0 begins in the first.
      x.graceFrames += frames;
      if (x.graceFrames >= graceLimit_) x.begun = true;
    }
  }
}

// False when no direction is open, so an idle engine does not count as ready.
bool Engine::AllOpenDirectionsReady() const {
  bool any = false;
  for (const Direction& x : dirs_) {
    if (!x.open) continue;
    if (!x.started || x.count == 0) return false;
    any = true;
  }
  return any;
}

void Engine::ProduceOutput(void* device, uint32_t frames) {
  Direction& x = dirs_[kOut];
  if (!x.open) return;
  char* dst = static_cast<char*>(device);
  const uint32_t bytes = frames * x.format.blockAlign;
  uint32_t filled = 0;
  if (x.begun) {
    // An underrun is reported when data arrives again, not when it runs out. Playback that simply
    // ends is therefore not counted as one.
    if (x.count > 0 && x.starved) {
      x.starved = false;
      NoteUnderrun(kOut);
    }
    while (filled < bytes && x.count > 0) {
      WaveHeader* h = x.queue[x.head];
      // A block may span several buffers and a buffer several blocks. For a 1920-byte block and
      // 1000-byte buffers, the first gives 1000 and the second 920, leaving pos at 920 for the
      // next block.
      const uint32_t n = std::min(bytes - filled, h->bufferLength - x.pos);
      std::memcpy(dst + filled, h->data + x.pos, n);
      filled += n;
      x.pos += n;
      // The test also holds for a buffer of length 0, which completes at once instead of stalling
      // the loop.
      if (x.pos >= h->bufferLength) Complete(kOut, 0);
    }
    if (filled < bytes) x.starved = true;
    ApplyVolume(dst, filled - filled % x.format.blockAlign, x.format,
                x.volume.load(std::memory_order_relaxed));
    x.frames.fetch_add(filled / x.format.blockAlign, std::memory_order_relaxed);
  }
  // Zero is silence in the supported sample formats. Before the direction has begun, filled is 0
  // and the whole block is silent.
  std::memset(dst + filled, 0, bytes - filled);
}

void Engine::ConsumeInput(const void* device, uint32_t frames) {
  Direction& x = dirs_[kIn];
  if (!x.open || !x.started || !x.begun) return;
  // Without a buffer the captured frames are dropped. The overrun is reported by the first block
  // that finds a buffer again.
  if (x.count == 0) {
    x.starved = true;
    return;
  }
  if (x.starved) {
    x.starved = false;
    NoteOverrun(kIn);
  }
  const char* src = static_cast<const char*>(device);
  const uint32_t bytes = frames * x.format.blockAlign;
  uint32_t consumed = 0;
  while (consumed < bytes && x.count > 0) {
    WaveHeader* h = x.queue[x.head];
    const uint32_t n = std::min(bytes - consumed, h->bufferLength - x.pos);
    std::memcpy(h->data + x.pos, src + consumed, n);
    consumed += n;
    x.pos += n;
    // The buffer is full here, so its whole length is reported as recorded.
    if (x.pos >= h->bufferLength) Complete(kIn, h->bufferLength);
  }
  if (consumed < bytes) x.starved = true;
  x.frames.fetch_add(consumed / x.format.blockAlign, std::memory_order_relaxed);
}

// ---- Dispatcher thread -------------------------------------------------------

void Engine::DispatchLoop() {
  uint64_t lastBeats = 0;
  int silentPeriods = 0;
  for (;;) {
    timespec until{};
    clock_gettime(CLOCK_REALTIME, &until);
    // sem_timedwait takes an absolute real-time deadline with nanoseconds below one second, hence
    // the carry: 900000000 + 200000000 becomes one more second and 100000000.
    const auto ns = until.tv_nsec + std::chrono::nanoseconds(kWatchPeriod).count();
    until.tv_sec += time_t(ns / 1000000000);
    until.tv_nsec = long(ns % 1000000000);
    if (sem_timedwait(&wake_, &until) != 0) {
      // Woken by the clock: a live host stream must have called back since.
      const uint64_t beats = beats_.load(std::memory_order_relaxed);
      // The count is compared only when a wait ends without a post. One beat since the last
      // comparison, or a clock that is not watched or not live, starts the silent count over.
      if (watchClock_.load() && Live() && !Lost() && beats == lastBeats) {
        if (++silentPeriods >= kSilentClockLimit) NoteLost();
      } else {
        silentPeriods = 0;
      }
      lastBeats = beats;
    }
    // Read before draining: entries pushed before the quit are all posted.
    const bool quit = quit_.load(std::memory_order_acquire);
    DoneEntry e;
    while (done_.Pop(&e)) {
      Direction& x = dirs_[e.dir];
      PostMessage(x.owner.load(), e.dir == kIn ? Msg::WaveInData : Msg::WaveOutDone,
                  WParam(x.handle.load()), LParam(e.header));
      // Counted after the post, so when WaitDelivered sees equal counters the messages are already
      // posted.
      x.delivered.fetch_add(1, std::memory_order_release);
    }
    for (int d = 0; d < 2; ++d) {
      Direction& x = dirs_[d];
      // Compares a running count, so several problems raised between two passes become one
      // message: going from 3 to 5 posts once. The window can read the separate underrun and
      // overrun counters for the details.
      const uint32_t raised = x.problems.load(std::memory_order_acquire);
      if (raised != x.problemsPosted) {
        x.problemsPosted = raised;
        PostMessage(x.owner.load(), kMsgWaveProblem, WParam(x.handle.load()), d == kIn ? 1 : 0);
      }
    }
    if (quit) return;
  }
}

}  // namespace plat::audio
