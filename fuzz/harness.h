// What every fuzz target of the file readers shares: the program's stores started once (Qt
// offscreen in test mode, the global store allocated and defaulted as start-up does, a
// private working folder as the base directory), the regions of memory a reader may touch
// with their baseline copies, the expansion of a compact input into a file image, and the
// table of targets that the libFuzzer entry and the corpus replay test both run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "records/driver_record.h"
#include "records/project_record.h"

namespace kv::fuzz {

// A target runs one input through its reader and returns an empty text, or what went wrong
// (a refused input that changed a record, a non-finite value that reached one). The caller
// aborts (fuzzer) or fails (replay test) on a non-empty text.
using TargetFunction = std::string (*)(const uint8_t* data, size_t size);
struct Target {
  const char* name;
  TargetFunction run;
};
std::vector<Target>& Targets();
struct TargetRegistration {
  TargetRegistration(const char* name, TargetFunction run);
};
#define KV_FUZZ_TARGET(name)                                                                     \
  static std::string FuzzTarget_##name(const uint8_t* data, size_t size);                        \
  static const ::kv::fuzz::TargetRegistration kFuzzTargetRegistration_##name(#name,              \
                                                                             FuzzTarget_##name); \
  static std::string FuzzTarget_##name(const uint8_t* data, size_t size)

// Starts the stores once per process; later calls do nothing. Safe inside a test program
// whose main started the application already.
void StartProgramStores();
// The private working folder (ends in "/"); files a target writes live there.
const std::string& WorkFolder();
// Writes `bytes` as the file `name` of the working folder and returns its full path.
std::string WriteWorkFile(const std::string& name, std::span<const uint8_t> bytes);
std::string WriteWorkFile(const std::string& name, const void* data, size_t size);

// Memory a reader may change: named spans with a copy taken when the baseline was set.
class Regions {
 public:
  void Add(const char* name, const void* data, size_t size);
  template <typename T>
  void AddObject(const char* name, const T& object) {
    Add(name, &object, sizeof object);
  }
  // Takes the baseline copies of every region: as each input starts, so that a refusal is
  // judged against the state it found, whatever the targets before it left.
  void TakeBaseline();
  // The name of the first region that differs from its baseline, or null.
  const char* FirstChanged() const;
  // Puts the baseline back into every region that differs.
  void RestoreBaseline();

 private:
  struct Region {
    const char* name;
    uint8_t* data;
    size_t size;
    std::vector<uint8_t> baseline;
  };
  std::vector<Region> regions_;
};

// The working state that driver and project files restore: design values, schematic
// tables and counts, baffle, placements, range codes, preferences and calibration curves.
void AddWorkingStateRegions(Regions& regions);

// The working state above with the current driver record, the driver slots and the project
// slots: the records every target's reader may reach.
void AddProgramStateRegions(Regions& regions);
// Those regions kept as they stand and put back when the keeper goes: what a target changes
// besides its reader's run (a save that makes a base image packs the working state into the
// records, a set-up types a driver into the current record) is gone again for the targets
// after it.
class KeptProgramState {
 public:
  KeptProgramState();
  ~KeptProgramState();
  KeptProgramState(const KeptProgramState&) = delete;
  KeptProgramState& operator=(const KeptProgramState&) = delete;

 private:
  Regions regions_;
};

// Compact inputs for files of a fixed large size. Byte 0 chooses the base image: an even
// value the program's own image, an odd value the raw rest of the input as the whole file
// (any size). Byte 1 gives the answers of the first eight questions (bit set: No). After
// them, edits of the base image: a 4-byte little-endian offset (taken modulo the size), a
// length byte and that many bytes, repeated; a cut edit writes what it has.
struct ImageInput {
  bool raw = false;
  uint8_t base = 0;               // byte 0 >> 1: which of the target's base images
  uint8_t answers = 0;            // byte 1
  std::span<const uint8_t> rest;  // edits, or the raw file
};
ImageInput SplitImageInput(const uint8_t* data, size_t size);
void ApplyEdits(std::span<const uint8_t> edits, std::vector<uint8_t>& image);
// The file an input stands for: its raw rest, or the base image with its edits applied; the
// image cut (or padded with zeros) to `size` bytes first when a size is given.
std::vector<uint8_t> FileOfInput(const ImageInput& in, const std::vector<uint8_t>& image);
std::vector<uint8_t> FileOfInput(const ImageInput& in, const std::vector<uint8_t>& image,
                                 size_t size);
// The first `size` bytes of a file the target's set-up has just written, as its base image;
// aborts when they cannot be read.
std::vector<uint8_t> ReadBaseImage(const std::string& path, size_t size);
// Queues Yes or No for the next eight message boxes from the answer bits.
void QueueAnswers(uint8_t answers);

// Takes the leading fields of an input one by one; what is missing reads as zero bytes
// and empty texts.
class InputCursor {
 public:
  InputCursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint16_t Word() { return uint16_t(Byte() | (Byte() << 8)); }
  // A text of a length byte (taken modulo max_length + 1) and that many bytes.
  std::string Text(size_t max_length);
  std::span<const uint8_t> Take(size_t count);
  std::span<const uint8_t> Rest() { return Take(size_ - pos_); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// The first non-finite float of the spans that a reader fills with measured values, as
// "<what> <index>", or empty. Independent of the readers' own checks.
std::string NonFiniteIn(const char* what, const float* values, size_t count);
std::string NonFiniteInDriver(const DriverRecord& record);
std::string NonFiniteInProject(const ProjectRecord& record);
std::string NonFiniteInWorkingState();

// The first fault of an element list as the schematic's tables must hold it, or empty: a type
// 1..32 in each of the first `count` of `slots` records and below 1 in the rest, node words
// -1..255, the pins (pin 3 of the differential amplifiers) and the first `wire_count` wire
// ends within +-32000. Written apart from the readers' own check.
std::string ElementListFault(const CadElementRecord* elements, int32_t slots, int32_t count,
                             const CadWireEnds* wires, int32_t wire_count);
// The same of the working schematic (its tables and counts).
std::string WorkingSchematicFault();

// The file image of a small circuit (input terminal on net 1, 4.7 ohm from net 1 to net 2,
// 8 ohm to ground, ground; two wires), the base image of the circuit readers' targets.
std::vector<uint8_t> DividerCircuitImage();
// The divider's image and the regions of the working state, their baseline taken at each call
// (a target calls it as an input starts): what the circuit readers' targets start from and
// compare a refusal against.
struct CircuitSession {
  Regions regions;
  std::vector<uint8_t> image;
};
CircuitSession& DividerCircuitSession();

// Texts of the message boxes shown since the last clear, joined by " | ".
std::string ShownMessages();
// True when a shown message box's text contains `part`.
bool MessageShown(const char* part);

}  // namespace kv::fuzz
