// The shared part of the reader fuzz targets: stores started as start-up starts them, the
// working folder, baseline regions, compact image inputs and the independent scans for
// values that are not finite.
#include "fuzz/harness.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "store/cad_store.h"
#include "data/driver_file.h"
#include "data/project_file.h"
#include "platform/app.h"
#include "platform/file_io.h"
#include "platform/msgbox.h"
#include "records/room_store.h"
#include "store/global_store.h"
#include "store/preferences.h"
#include "store/side_files_state.h"

namespace kv::fuzz {

namespace {

// Ends in "/", so a file name is appended to it directly. It stays empty until StartProgramStores
// has made the folder.
std::string g_folder;

// Screen extents of a common desktop, so that the window geometry checks run.
constexpr int32_t kFuzzUsableWidth = 1600;
// Fixed sizes rather than the offscreen platform's own, so that an input gives the same result on
// every machine.
constexpr int32_t kFuzzUsableHeight = 1000;

// Runs as an exit handler. The error code overload keeps a failed removal from throwing while the
// process ends, and an empty name means no folder was made, so nothing is removed.
void RemoveWorkFolder() {
  if (g_folder.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(g_folder, ignored);
}

// mkdtemp replaces the six X characters inside the string's own buffer, so `pattern` holds the
// name of the new folder afterwards. /dev/shm comes first because it is kept in memory on Linux;
// /tmp is used when that fails.
std::string MakeWorkFolder() {
  for (const char* parent : {"/dev/shm", "/tmp"}) {
    std::string pattern = std::string(parent) + "/kv_fuzz_XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) return pattern + "/";
  }
  std::fprintf(stderr, "fuzz: no working folder could be made\n");
  std::abort();
}

// The record defaults in start-up's order (the program's own routines).
void SetStartupRecordDefaults() {
  // The slot and current driver records get the same sources, and all of them read the working
  // preferences, so these must hold their start-up values before this routine runs.
  DriverDefaultSources drivers;
  for (int32_t i = 0; i < 4; ++i) drivers.range_codes[i] = FrequencyRangeCodes[i];
  drivers.cad_auto_mode = Preferences.integerSettings[kCadAutoMode];
  SetDefaultDriverRecord(*CurrentDriverRecord, drivers, DataStateFlag);
  for (DriverRecord* slot : DriverSlotRecords)
    SetDefaultDriverRecord(*slot, drivers, DataStateFlag);
  // The baffle gets its defaults before the project records do, because their sources point at it.
  SetDefaultBaffleRecord();
  ProjectDefaultSources projects;
  for (int32_t i = 0; i < 4; ++i) projects.range_codes[i] = FrequencyRangeCodes[i];
  projects.baffle = BaffleRecord;
  for (int32_t s = 0; s < 3; ++s)
    SetDefaultProjectRecord(*ProjectSlotRecord(s), projects, DataStateFlag);
  // The current record passes the default slot's number, while each slot record passes its own
  // index.
  SetStartupDriverDiameter(*CurrentDriverRecord, kDriverSlotDefault);
  for (int32_t s = 0; s < kDriverSlotCount; ++s) SetStartupDriverDiameter(*DriverSlotRecords[s], s);
}

}  // namespace

// The table is a local static, built at the first call. Registrations run while the statics of
// other source files are set up, in no fixed order, so a plain global might not exist yet when the
// first of them adds its target.
std::vector<Target>& Targets() {
  static std::vector<Target> targets;
  return targets;
}

// Keeps the name as a pointer without copying the text, so it must live as long as the program;
// KV_FUZZ_TARGET passes a string literal.
TargetRegistration::TargetRegistration(const char* name, TargetFunction run) {
  Targets().push_back({name, run});
}

void StartProgramStores() {
  // The initialiser of a local static runs once, even with several threads calling, and that is
  // the whole guard against a second start. The steps inside depend on each other: folder before
  // paths, buffers before the defaults written into them, preferences before the records that read
  // them.
  static const bool started = [] {
    if (!plat::ApplicationStarted()) {
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
      // Static because Qt's application object goes on using argc and argv after its construction,
      // so they must outlive this block.
      static int argc = 1;
      static char name[] = "kv_fuzz";
      static char* argv[] = {name, nullptr};
      plat::StartApplication(argc, argv);
    }
    plat::SetTestMode(true);
    g_folder = MakeWorkFolder();
    // Exit handlers run in reverse order of registration. The fuzz program registers the handler
    // that ends the process before it calls this function, so the folder is removed first. An
    // abort runs neither, and the folder then stays on disk.
    std::atexit(RemoveWorkFolder);
    // BaseDirectory keeps the trailing "/" of the folder, and PathBuffer starts as a copy of it.
    std::snprintf(BaseDirectory, sizeof BaseDirectory, "%s", g_folder.c_str());
    std::snprintf(PathBuffer, sizeof PathBuffer, "%s", BaseDirectory);
    UsableWidth = kFuzzUsableWidth;
    UsableHeight = kFuzzUsableHeight;
    // The program's finite-element capacities, for the room model files (pages the readers
    // never touch are never taken).
    if (AllocateGlobalBuffers() != 0 ||
        AllocateRoomModels(kRoomElementCapacity, kRoomNodeCapacityMax) != 0 ||
        AllocateMeasurementBuffers() != 0) {
      std::fprintf(stderr, "fuzz: the stores could not be allocated\n");
      std::abort();
    }
    // Working values come first: SetStartupRecordDefaults reads the CAD mode from them.
    InitPreferenceWorkingValues();
    SetDefaultPreferences(*PreferencesRecordPtr);
    SetStartupRecordDefaults();
    InitRoomModelDefaults();
    // Set after the record defaults, which were handed the flag as it stood before this.
    DataStateFlag = 3;
    return true;
  }();
  (void)started;
}

// Empty before StartProgramStores has run, so a target starts the stores first.
const std::string& WorkFolder() {
  return g_folder;
}

// An existing file of that name is replaced, and size 0 still creates an empty file. The stream is
// closed as the function returns, so a reader that opens the returned path finds the bytes written
// out.
std::string WriteWorkFile(const std::string& name, const void* data, size_t size) {
  const std::string path = g_folder + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (size > 0) out.write(static_cast<const char*>(data), std::streamsize(size));
  return path;
}

std::string WriteWorkFile(const std::string& name, std::span<const uint8_t> bytes) {
  return WriteWorkFile(name, bytes.data(), bytes.size());
}

// ---- Regions ------------------------------------------------------------------------

void Regions::Add(const char* name, const void* data, size_t size) {
  // A null pointer or a size of 0 adds no region, so callers can pass whole tables without
  // checking each entry.
  if (data == nullptr || size == 0) return;
  // The const is cast away because RestoreBaseline writes through this pointer; what is registered
  // must therefore be writable memory. Neither the memory nor the name is copied here, so both
  // must outlive the Regions object.
  regions_.push_back({name, static_cast<uint8_t*>(const_cast<void*>(data)), size, {}});
}

void Regions::TakeBaseline() {
  // memcpy, not an element copy: the sanitizer's memmove copies byte by byte, and the regions
  // run to megabytes at every input.
  for (Region& r : regions_) {
    // Allocates at the first baseline only; later calls find the size unchanged and reuse the
    // buffer.
    r.baseline.resize(r.size);
    std::memcpy(r.baseline.data(), r.data, r.size);
  }
}

// Needs a TakeBaseline after the last Add, since a new region's copy is empty until then. The
// comparison is by bytes, so a change from 0.0 to -0.0 counts as a change. With several changed
// regions the one added first is named.
const char* Regions::FirstChanged() const {
  for (const Region& r : regions_)
    if (std::memcmp(r.data, r.baseline.data(), r.size) != 0) return r.name;
  return nullptr;
}

// Has the same precondition as FirstChanged. The baseline copies stay in place, so it can be
// called again.
void Regions::RestoreBaseline() {
  for (Region& r : regions_)
    if (std::memcmp(r.data, r.baseline.data(), r.size) != 0)
      std::memcpy(r.data, r.baseline.data(), r.size);
}

// Stores the addresses that the tables hold at this moment, so the buffers must have been
// allocated before. AddObject suits variables whose own bytes are the state; things reached
// through a pointer go through Add with the size of what is pointed at, since sizeof the pointer
// would cover only the pointer.
void AddWorkingStateRegions(Regions& regions) {
  regions.AddObject("working design values", WorkingDesign);
  regions.AddObject("frequency range codes", FrequencyRangeCodes);
  regions.AddObject("preference working values", Preferences);
  regions.AddObject("window geometry", WindowGeometryTable);
  regions.AddObject("data state", DataStateFlag);
  regions.AddObject("active project slot", ActiveProjectSlot);
  regions.Add("preferences record", PreferencesRecordPtr, sizeof(PreferencesRecord));
  regions.Add("baffle", BaffleRecord, sizeof(BaffleImage));
  for (float* curve : CalibrationCurveWork)
    regions.Add("calibration curve", curve, sizeof(float) * 2 * kGridPoints);
  for (int32_t i = 0; i < kSlotPlacementCount; ++i)
    regions.Add("slot placement", SlotPlacements[i], sizeof(SlotPlacement));
  // Each record is a region of its own under a shared name, so a report tells which table changed
  // but not which row.
  for (int32_t i = 0; i < kCadMaxElements; ++i) {
    regions.Add("schematic value record", CadValueRecords[i], sizeof(CadValueRecord));
    regions.Add("schematic element", CadElements[i], sizeof(CadElementRecord));
    regions.Add("schematic wire", CadWires[i], sizeof(CadWire));
  }
  for (int32_t r = 0; r < kCadMaxNets; ++r)
    regions.Add("schematic joints", CadJointRows[r], sizeof(CadJointPoint) * kCadMaxNetPoints);
  regions.AddObject("schematic element count", CadElementCount);
  regions.AddObject("schematic wire count", CadWireCount);
  regions.AddObject("schematic node count", CadNodeCount);
  regions.AddObject("optimise flags", ComponentOptimizeFlags);
  regions.AddObject("system driver slots", SystemDriverSlots);
}

void AddProgramStateRegions(Regions& regions) {
  AddWorkingStateRegions(regions);
  regions.Add("current driver record", CurrentDriverRecord, sizeof(DriverRecord));
  for (DriverRecord* d : DriverSlotRecords)
    regions.Add("driver slot record", d, sizeof(DriverRecord));
  for (int32_t s = 0; s < kProjectSlotCount; ++s)
    regions.Add("project slot record", ProjectSlotRecord(s), sizeof(ProjectRecord));
}

// The stores must be started before a keeper is made, as the regions take their addresses here.
// Later changes are undone when the keeper's scope ends, also on an early return.
KeptProgramState::KeptProgramState() {
  AddProgramStateRegions(regions_);
  regions_.TakeBaseline();
}

KeptProgramState::~KeptProgramState() {
  regions_.RestoreBaseline();
}

// Starts from the empty circuit, so that fields not set below hold that circuit's values. The
// fifth number of each element is its type and the next two are its nets.
std::vector<uint8_t> DividerCircuitImage() {
  auto image = std::make_unique<CircuitImage>();
  SetEmptyCircuitImage(*image);
  CircuitSchematicBlock& s = image->schematic;
  s.node_count = 3;
  s.element_count = 4;
  s.wire_count = 2;
  s.elements[0] = {40, 100, 40, 100, kCadInput, 1, 1, 0, 0, 0, -1, 0, 0, 0, 0};
  s.elements[1] = {60, 100, 100, 100, kCadResistorH, 1, 2, 0, 0, 0, -1, 0, 0, 0, 0};
  s.elements[2] = {120, 120, 120, 160, kCadResistorV, 2, 0, 0, 0, 0, -1, 0, 0, 0, 0};
  s.elements[3] = {120, 180, 120, 180, kCadGround, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0};
  // Values share their index with the elements: 1 is the 4.7 ohm resistor and 2 the 8 ohm one.
  s.values[1].parameters[0] = 4.7f;
  s.values[2].parameters[0] = 8.0f;
  s.wires[0] = {40, 100, 60, 100};
  s.wires[1] = {100, 100, 120, 120};
  std::strcpy(image->node_texts[0], "2");
  std::strcpy(image->node_texts[1], "0");
  std::vector<uint8_t> bytes(sizeof(CircuitImage));
  // The file image is the structure's bytes as they lie in memory, so a change to the layout of
  // CircuitImage changes this base image too.
  std::memcpy(bytes.data(), image.get(), bytes.size());
  return bytes;
}

// The stores must be started first, because the session records their addresses at the first call.
// It is never deleted, so the returned reference stays valid; each call replaces the baseline that
// an earlier caller compared against.
CircuitSession& DividerCircuitSession() {
  static CircuitSession* session = [] {
    auto* s = new CircuitSession;
    s->image = DividerCircuitImage();
    AddWorkingStateRegions(s->regions);
    return s;
  }();
  // The working state as this input finds it: the targets run between two inputs may have
  // changed it, which is no fault of the circuit readers.
  session->regions.TakeBaseline();
  return *session;
}

// ---- Element lists --------------------------------------------------------------------

std::string ElementListFault(const CadElementRecord* elements, int32_t slots, int32_t count,
                             const CadWireEnds* wires, int32_t wire_count) {
  constexpr int64_t kPlane = 32000;
  const auto off = [](int64_t v) { return v < -kPlane || v > kPlane; };
  // Checked first, since the loop below uses `count` to tell used slots from unused ones.
  if (count < 0 || count > slots) return "element count " + std::to_string(count);
  for (int32_t i = 0; i < slots; ++i) {
    const CadElementRecord& e = elements[i];
    const std::string at = "element " + std::to_string(i) + " ";
    if (i < count && (e.type < 1 || e.type > 32)) return at + "type " + std::to_string(e.type);
    if (i >= count && e.type >= 1) return at + "past the count has type " + std::to_string(e.type);
    // Done before the skip of unused slots, so a bad node number is reported there too; -1 and 255
    // still pass.
    for (const int32_t node : {e.node1, e.node2, e.node3})
      if (node < -1 || node > 255) return at + "node " + std::to_string(node);
    if (i >= count) continue;
    if (off(e.pin1_x) || off(e.pin1_y) || off(e.pin2_x) || off(e.pin2_y))
      return at + "pin off the plane";
    // For the other types pin 3 is not looked at, so any value may stand there.
    if ((e.type == 28 || e.type == 32) && (off(e.pin3_x) || off(e.pin3_y)))
      return at + "pin 3 off the plane";
  }
  // `wire_count` is used as given and must not exceed the array behind `wires`; zero or less
  // checks no wire.
  for (int32_t w = 0; w < wire_count; ++w)
    if (off(wires[w].x1) || off(wires[w].y1) || off(wires[w].x2) || off(wires[w].y2))
      return "wire " + std::to_string(w) + " off the plane";
  return "";
}

std::string WorkingSchematicFault() {
  std::vector<CadElementRecord> elements(kCadMaxElements);
  std::vector<CadWireEnds> wires(kCadMaxWires);
  // The working tables hold pointers to separate records, while ElementListFault walks plain
  // arrays, hence the copies.
  for (int32_t i = 0; i < kCadMaxElements; ++i) elements[size_t(i)] = *CadElements[i];
  for (int32_t w = 0; w < kCadMaxWires; ++w)
    wires[size_t(w)] = {CadWires[w]->x1, CadWires[w]->y1, CadWires[w]->x2, CadWires[w]->y2};
  // Must come before the call below, which reads as many wires as this count says.
  if (CadWireCount < 0 || CadWireCount > kCadMaxWires) return "wire count";
  return ElementListFault(elements.data(), kCadMaxElements, CadElementCount, wires.data(),
                          CadWireCount);
}

// ---- Image inputs ---------------------------------------------------------------------

ImageInput SplitImageInput(const uint8_t* data, size_t size) {
  ImageInput in;
  if (size == 0) return in;
  // Bit 0 picks the kind and the other seven bits the base. A first byte of 4 means edits on base
  // 2; 5 means a raw file, with base 2 set as well.
  in.raw = (data[0] & 1) != 0;
  in.base = uint8_t(data[0] >> 1);
  if (in.raw) {
    // A raw input has no answers byte: the file starts at byte 1, and `answers` stays 0, which is
    // Yes throughout.
    in.rest = std::span<const uint8_t>(data + 1, size - 1);
    return in;
  }
  if (size >= 2) in.answers = data[1];
  if (size > 2) in.rest = std::span<const uint8_t>(data + 2, size - 2);
  return in;
}

void ApplyEdits(std::span<const uint8_t> edits, std::vector<uint8_t>& image) {
  // An empty image has no place to edit, and the modulo below would divide by zero.
  if (image.empty()) return;
  size_t pos = 0;
  // An edit needs its five leading bytes; a shorter tail is ignored.
  while (pos + 5 <= edits.size()) {
    uint32_t offset;
    std::memcpy(&offset, edits.data() + pos, 4);
    const size_t length = edits[pos + 4];
    pos += 5;
    // The modulo brings every offset inside the image: with 100 bytes, offset 250 writes at 50.
    size_t at = offset % image.size();
    // Writing stops at the end of the image and does not wrap. Bytes not used by then are read as
    // the start of the next edit: in a 10-byte image, offset 8 with length 4 writes two bytes, and
    // the other two begin the next header.
    for (size_t i = 0; i < length && pos < edits.size() && at < image.size(); ++i)
      image[at++] = edits[pos++];
  }
}

std::vector<uint8_t> FileOfInput(const ImageInput& in, const std::vector<uint8_t>& image) {
  return FileOfInput(in, image, image.size());
}

std::vector<uint8_t> FileOfInput(const ImageInput& in, const std::vector<uint8_t>& image,
                                 size_t size) {
  // A raw file keeps its own length, whatever `size` says.
  if (in.raw) return std::vector<uint8_t>(in.rest.begin(), in.rest.end());
  std::vector<uint8_t> file = image;
  // Resized before the edits, so that their offsets are taken modulo the new size and can reach
  // the padding.
  file.resize(size);
  ApplyEdits(in.rest, file);
  return file;
}

std::vector<uint8_t> ReadBaseImage(const std::string& path, size_t size) {
  std::vector<uint8_t> image(size);
  // Without its base image a target cannot work, so this ends the run instead of counting as a
  // finding about the reader.
  if (plat::ReadWholeFile(path.c_str(), image.data(), image.size()).status != plat::FileStatus::Ok)
    std::abort();
  return image;
}

void QueueAnswers(uint8_t answers) {
  // Bit 0 answers the first question. With 5 the answers are No, Yes, No and then five times Yes.
  for (int32_t i = 0; i < 8; ++i)
    plat::QueueMessageBoxAnswer((answers >> i) & 1 ? plat::kAnswerNo : plat::kAnswerYes);
}

std::string InputCursor::Text(size_t max_length) {
  // With a maximum of 16, a length byte of 20 gives 20 % 17 = 3 characters. When fewer bytes
  // remain, the text is shorter; zero bytes inside it are kept.
  const size_t length = Byte() % (max_length + 1);
  const std::span<const uint8_t> bytes = Take(length);
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::span<const uint8_t> InputCursor::Take(size_t count) {
  // The subtraction cannot wrap, since neither Byte nor Take moves pos_ past size_. The span
  // points into the input itself and is valid only as long as that is.
  const size_t n = std::min(count, size_ - pos_);
  const std::span<const uint8_t> bytes(data_ + pos_, n);
  pos_ += n;
  return bytes;
}

// ---- Scans -----------------------------------------------------------------------------

std::string NonFiniteIn(const char* what, const float* values, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) return std::string(what) + " " + std::to_string(i);
  return {};
}

namespace {

// Treats each table as one flat run of floats from its first element, so the reported index counts
// across rows. Each scan runs only while nothing has been found, which keeps the first fault.
std::string NonFiniteInTurntable(const TurntablePolarData& t) {
  std::string found = NonFiniteIn("turntable horizontal response", &t.horizontal_complex[0][0].re,
                                  sizeof t.horizontal_complex / sizeof(float));
  if (found.empty())
    found = NonFiniteIn("turntable horizontal level", &t.horizontal_db[0][0],
                        sizeof t.horizontal_db / sizeof(float));
  if (found.empty())
    found = NonFiniteIn("turntable vertical response", &t.vertical_complex[0][0].re,
                        sizeof t.vertical_complex / sizeof(float));
  if (found.empty())
    found = NonFiniteIn("turntable vertical level", &t.vertical_db[0][0],
                        sizeof t.vertical_db / sizeof(float));
  if (found.empty())
    found = NonFiniteIn("turntable result curves", &t.result_curves[0][0],
                        sizeof t.result_curves / sizeof(float));
  return found;
}

std::string NonFiniteInValues(const CircuitSchematicBlock& s) {
  for (const CadValueRecord& v : s.values) {
    // Scans the whole record starting at `parameters`, so the record must consist of floats with
    // `parameters` first. The reported index is the place within the record, not the record's
    // number.
    std::string found = NonFiniteIn("value record", v.parameters, sizeof v / sizeof(float));
    if (!found.empty()) return found;
  }
  return {};
}

}  // namespace

// Both calibration tables report under the same name. The curves are read as one block of floats,
// so a field of another type added to that structure would be misread here.
std::string NonFiniteInDriver(const DriverRecord& r) {
  std::string found =
      NonFiniteIn("driver curves", reinterpret_cast<const float*>(&r.curves), sizeof r.curves / 4);
  if (found.empty())
    found = NonFiniteIn("driver calibration", &r.calibration_first[0][0],
                        sizeof r.calibration_first / 4);
  if (found.empty())
    found = NonFiniteIn("driver calibration", &r.calibration_second[0][0],
                        sizeof r.calibration_second / 4);
  if (found.empty()) found = NonFiniteInValues(r.circuit.schematic);
  if (found.empty()) found = NonFiniteInTurntable(r.turntable);
  if (found.empty()) found = NonFiniteIn("driver mounting position", r.mounting_position, 3);
  if (found.empty()) found = NonFiniteIn("driver microphone distance", &r.mic_distance, 1);
  return found;
}

std::string NonFiniteInProject(const ProjectRecord& r) {
  std::string found = NonFiniteInValues(r.schematic);
  for (const ProjectPolarRow& row : r.horizontal_polar_rows)
    if (found.empty()) found = NonFiniteIn("project polar row", row.values, std::size(row.values));
  if (found.empty()) found = NonFiniteInTurntable(r.turntable);
  // Six floats in a row are read from `offset` on, so the fields that follow it must stay adjacent
  // floats.
  for (const SlotPlacement& p : r.placements)
    if (found.empty()) found = NonFiniteIn("project placement", &p.offset, 6);
  return found;
}

// The same scan for the loose tables that the program works on. Here too the counts of 6 rely on
// neighbouring floats, starting at a placement's offset and a baffle node's x.
std::string NonFiniteInWorkingState() {
  std::string found;
  for (const float* curve : CalibrationCurveWork)
    if (found.empty()) found = NonFiniteIn("working calibration", curve, 2 * kGridPoints);
  for (int32_t i = 0; found.empty() && i < kCadMaxElements; ++i)
    found = NonFiniteIn("working value record", CadValueRecords[i]->parameters,
                        sizeof(CadValueRecord) / sizeof(float));
  for (int32_t i = 0; found.empty() && i < kSlotPlacementCount; ++i)
    found = NonFiniteIn("working placement", &SlotPlacements[i]->offset, 6);
  for (int32_t i = 0; found.empty() && i < 64; ++i)
    found = NonFiniteIn("working baffle node", &BaffleRecord->nodes[i].x, 6);
  if (found.empty()) found = NonFiniteIn("working ripples", &WorkingDesign.ripple_values[0][0], 6);
  if (found.empty())
    found = NonFiniteIn("working system ripples", &WorkingDesign.system_ripple_values[0][0], 6);
  return found;
}

std::string ShownMessages() {
  std::string all;
  for (const auto& box : plat::ShownMessageBoxes()) {
    if (!all.empty()) all += " | ";
    all += box.text;
  }
  return all;
}

// The match respects case and looks through each recorded box, not just the latest.
bool MessageShown(const char* part) {
  for (const auto& box : plat::ShownMessageBoxes())
    if (box.text.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace kv::fuzz
