// Allocation, initial contents and release of the global store. Every block
// comes zero-filled from one counting allocator (the test hook can make any
// attempt fail); each allocator keeps a list of what it took, so its free
// routine releases exactly that, blocks before their pointer tables.
#include "store/global_store.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/memory.h"

namespace kv {

int32_t UsableWidth = 0;
int32_t UsableHeight = 0;
int32_t RoomModelCapacity[2] = {3000, 1350};
int32_t DataStateFlag = 3;

char BaseDirectory[kBaseDirectorySize] = "./";
char PathBuffer[kBaseDirectorySize] = {};

uint8_t* FilterTemplateBuffer = nullptr;
uint8_t* CrossoverTemplateBuffer = nullptr;
PreferencesRecord* PreferencesRecordPtr = nullptr;
uint8_t* MeasurementSettings = nullptr;
DriverRecord* CurrentDriverRecord = nullptr;
DriverRecord* DriverFileCheckRecord = nullptr;
DriverRecord* DriverSlotRecords[kDriverSlotCount] = {};
ProjectRecordBlock* ProjectSlotRecords[3] = {};
ProjectRecordBlock* ProjectCheckRecord = nullptr;
float* OptimizationTargetCurve = nullptr;
BaffleImage* BaffleRecord = nullptr;
uint8_t* WaveletFileImage = nullptr;
uint8_t* CsdComparisonBlock = nullptr;
float* NcdCalibrationRecord = nullptr;
TurntableIrSetRecord* TurntableIrSet = nullptr;
uint8_t* BalloonBuffer = nullptr;

CadValueRecord** CadValueRecords = nullptr;
CadValueRecord** ZoomValueRecords = nullptr;
CadWire** CadWires = nullptr;
CadJointPoint** CadJointRows = nullptr;
CadElementRecord** CadElements = nullptr;
CircuitImage** CircuitUndoImages = nullptr;
CircuitImage* CircuitFileImage = nullptr;

SolverWorkspaceStore SolverWorkspace = {};

ComplexPair* EqualizerResponseBuffer = nullptr;
ComplexPair* ComplexScratch750B = nullptr;
ComplexPair* ComplexWork1025 = nullptr;
ComplexPair* ComplexScratchBuffer = nullptr;
float* CalibrationCurveWork[2] = {};
float* TsWorkCurves[2] = {};
ComplexPair* ImpedanceTransferBuffer = nullptr;
ComplexPair* EnclosureTransferBuffer = nullptr;
float EnclosureTransferFrequencies[kGridPoints] = {};
float* TimeResponseStore[2] = {};
ComplexPair* ComplexScratch750 = nullptr;

float** ZoomResults = nullptr;
float** TransferFunctionCurves = nullptr;
float** CadCurveHistory = nullptr;
float** CrossoverOptimizerCurveSlots = nullptr;
float** CadTimeCurves = nullptr;
float** SystemPlotHistory = nullptr;
float** SystemTimeCurves = nullptr;
float** SystemOptimizerCurveSlots = nullptr;
float** PolarOverlayCurves = nullptr;
float** DigitalFilterCurves = nullptr;
float** EqualizerCurves = nullptr;
float** DipolePolarStore = nullptr;
float** EnclosureCurveStore = nullptr;
int32_t EnclosureNextSlot[kEnclosureCurveKinds] = {};
int32_t EnclosureLastWrittenSlot = 0;
float** EnclosureTimeCurves = nullptr;
float** EnclosureOptimizerCurves = nullptr;
float** DiffractionCurveStore = nullptr;
int32_t DiffractionNextSlots[3] = {0, 0, 0};
float** MeasurementCurveSlots = nullptr;
float** EssCurveSlots = nullptr;
float** ProcessBuffers = nullptr;
float** AnalyserCurves = nullptr;
float** CsdSliceCurves = nullptr;
float** StftCurves = nullptr;
float** WaveletResultMap = nullptr;
float** ToneBurstMap = nullptr;
float** TsMeasurementCurves = nullptr;
float** ImageMethodCurveStore = nullptr;
float** FemResponseCurves = nullptr;
float** DelResponseCurves = nullptr;
float** BlCasCurves = nullptr;
float** EnergyDecayCurves = nullptr;
float** ThdImdCurves = nullptr;
float** CepstrumCurves = nullptr;

char** EnclosureCurveLegends = nullptr;
char** EnclosureCurveTitles = nullptr;
char** SystemComponentLegends = nullptr;
char** SystemPlotLegends = nullptr;
char** VerticalPolarLegends = nullptr;
char** HorizontalPolarLegends = nullptr;
char** SystemWindowNameLegends = nullptr;
char** CrossoverPlotLegends = nullptr;
char** CrossoverPlotTitles = nullptr;
char** CrossoverSolverLegends = nullptr;
char** SystemSolverLegends = nullptr;
char** MeasurementLegendsA = nullptr;
char** MeasurementLegendsB = nullptr;
char** ComparisonLabels = nullptr;
char** ImageMethodLegends = nullptr;
char** EnclosureOptimizerResultTexts = nullptr;

int32_t SolverPenIndexRows[10][6] = {};
int32_t TimePenIndexRows[10][27] = {};

SlotPlacement** SlotPlacements = nullptr;
float** EnclosureOptimizerResultRows = nullptr;

float** ReferenceNetworkValues = nullptr;
int32_t** ReferenceNetworkElements = nullptr;
CadValueRecord** BackupValueRecords = nullptr;
CadValueRecord** OptimizerStartValues = nullptr;
CadValueRecord** OptimizerBestValues = nullptr;
float* OptimizerStateVectors[kOptimizerVectorCount] = {};
float* OptimizerTargetDb = nullptr;
float* OptimizerResponseDb = nullptr;
float** OptimizerDirectionMatrix = nullptr;
float** OptimizerMoveMatrix = nullptr;
char** ComponentLabels = nullptr;

uint8_t* EssCaptureBuffer = nullptr;
float* ImpulseRefChannel = nullptr;
float* ImpulseInChannel = nullptr;
int32_t* MlsInputTags = nullptr;
int32_t* MlsOutputTags = nullptr;
float* HadamardBuffer = nullptr;
float* TimeWindowA = nullptr;
float* TimeWindowB = nullptr;
float* ImpulseWorkArray = nullptr;
float* LongCaptureArray = nullptr;
int32_t* MlsBitArray = nullptr;
uint8_t* SavedRecordingBuffer = nullptr;
uint8_t* ConvolverOutputBuffer = nullptr;
float* InstrumentSampleArrays[3] = {};
uint8_t* MlsPlayBuffer = nullptr;
float* CepstrumWorkArrays[4] = {};
float* AnalysisWorkArrays[8] = {};
ComplexPair* FftWorkComplexLarge = nullptr;
ComplexPair* FftWorkComplexHalf[2] = {};
ComplexPair* FftWorkComplexSmall[7] = {};
ComplexPair* FftWorkComplexTiny[2] = {};
float* ConvolverInputRight = nullptr;
float* ConvolverInputLeft = nullptr;
float* PreEmphasisSpectra[3] = {};
float* FloatWork131072[9] = {};
char** SoundDeviceNameRowsIn = nullptr;
char** SoundDeviceNameRowsOut = nullptr;
char** ClioFileNamesHorizontal = nullptr;
char** ClioFileNamesVertical = nullptr;
float* ConvolverSpectra[61] = {};
float* ConvolverSpectrumLarge = nullptr;
float** EssHarmonicArrays = nullptr;

namespace {

int32_t g_failAt = 0;
int32_t g_attempts = 0;
size_t g_failSize = 0;
int32_t g_failSizeOccurrence = 0;
int32_t g_sizeSeen = 0;

// Blocks from this size up are kept when released and handed out again to
// the next request of the same size (zero-filled as new). The store takes
// the same set of blocks at every start, so a program that clears and
// allocates again, as every test does, reuses the pages it touched instead
// of faulting in hundreds of megabytes afresh. A kept block stays poisoned
// for the address sanitiser, so a stale pointer into it is still caught.
// Large blocks of plain values (numbers, no pointers) come straight from the
// system (plat::MapPlainBlock), which the leak checker does not read through
// at exit; they are kept apart, never handed out for a table of pointers.
constexpr size_t kKeptBlockMinimum = 64 * 1024;
struct KeptBlocks {
  struct Taken {
    size_t bytes;
    bool plain;
  };
  std::mutex mutex;
  std::unordered_map<void*, Taken> inUse;            // large blocks handed out
  std::unordered_multimap<size_t, void*> kept;       // large blocks handed back
  std::unordered_multimap<size_t, void*> keptPlain;  // the same, of plain values
};
// Never destroyed: a release run from another object's destructor at exit
// still finds it.
KeptBlocks& Kept() {
  static KeptBlocks* blocks = new KeptBlocks;
  return *blocks;
}

// Whether a block of T holds plain values only: no pointer for the leak
// checker to follow. The records are the images of their files (numbers and
// texts, their sizes the files' own).
template <class T>
constexpr bool kPlainValues =
    std::is_arithmetic_v<T> || std::is_same_v<T, ComplexPair> || std::is_same_v<T, CircuitImage> ||
    std::is_same_v<T, DriverRecord> || std::is_same_v<T, ProjectRecordBlock> ||
    std::is_same_v<T, TurntableIrSetRecord>;

// Every store allocation: zero-filled, or null when a test hook says so.
void* Take(size_t bytes, bool plain = false) {
  ++g_attempts;
  if (g_failAt > 0 && g_attempts == g_failAt) return nullptr;
  if (g_failSize != 0 && bytes == g_failSize && ++g_sizeSeen == g_failSizeOccurrence) {
    return nullptr;
  }
  if (bytes < kKeptBlockMinimum) return std::calloc(1, bytes);
  KeptBlocks& blocks = Kept();
  std::lock_guard<std::mutex> lock(blocks.mutex);
  void* block = nullptr;
  auto& pool = plain ? blocks.keptPlain : blocks.kept;
  if (auto kept = pool.find(bytes); kept != pool.end()) {
    block = kept->second;
    pool.erase(kept);
    plat::UnpoisonBlock(block, bytes);
    plat::ZeroBlock(block, bytes);
  } else {
    block = plain ? plat::MapPlainBlock(bytes) : std::calloc(1, bytes);
    if (!block) return nullptr;
  }
  blocks.inUse.emplace(block, KeptBlocks::Taken{bytes, plain});
  return block;
}

// Hands a block back. A large one is kept, poisoned, for the next Take of
// its size rather than returned to the system.
void Give(void* block) {
  if (!block) return;
  {
    KeptBlocks& blocks = Kept();
    std::lock_guard<std::mutex> lock(blocks.mutex);
    if (auto large = blocks.inUse.find(block); large != blocks.inUse.end()) {
      const auto [bytes, plain] = large->second;
      blocks.inUse.erase(large);
      plat::PoisonBlock(block, bytes);
      (plain ? blocks.keptPlain : blocks.kept).emplace(bytes, block);
      return;
    }
  }
  std::free(block);
}

// What one allocator took, as release steps run by its free routine.
using Registry = std::vector<std::function<void()>>;
Registry g_globalTaken, g_optimizerTaken, g_measurementTaken;

void ReleaseAll(Registry& taken) {
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) (*it)();
  taken.clear();
}

// A single block of `bytes`; 0 or `err`.
template <class T>
int32_t Single(Registry& reg, T*& p, size_t bytes, int32_t err) {
  p = static_cast<T*>(Take(bytes, kPlainValues<T>));
  if (!p) return err;
  reg.push_back([&p] {
    Give(p);
    p = nullptr;
  });
  return 0;
}

// A table of `rows` pointers, each to its own block of `rowBytes`; `init`
// runs on each block right after it was taken.
template <class T>
int32_t Table(Registry& reg, T**& table, int32_t rows, size_t rowBytes, int32_t errTable,
              int32_t errRow, const std::function<void(T*, int32_t)>& init = {}) {
  table = static_cast<T**>(Take(sizeof(T*) * static_cast<size_t>(rows)));
  if (!table) return errTable;
  reg.push_back([&table, rows] {
    for (int32_t i = 0; i < rows; ++i) Give(table[i]);
    Give(table);
    table = nullptr;
  });
  for (int32_t i = 0; i < rows; ++i) {
    table[i] = static_cast<T*>(Take(rowBytes, kPlainValues<T>));
    if (!table[i]) return errRow;
    if (init) init(table[i], i);
  }
  return 0;
}

// Tables of curve blocks: errors 7 (table) and 8 (block).
int32_t Curves(Registry& reg, float**& table, int32_t blocks, int32_t floats,
               const std::function<void(float*, int32_t)>& init = {}) {
  return Table<float>(reg, table, blocks, sizeof(float) * static_cast<size_t>(floats), 7, 8, init);
}

// Text tables: errors 11 and 12 unless stated; texts empty or "***".
int32_t Texts(Registry& reg, char**& table, int32_t count, size_t bytes, bool stars = false,
              int32_t errTable = 11, int32_t errText = 12) {
  return Table<char>(reg, table, count, bytes, errTable, errText, [stars](char* t, int32_t) {
    if (stars) std::memcpy(t, "***", 4);
  });
}

void Fill(float* p, int32_t from, int32_t to, float v) {
  for (int32_t i = from; i <= to; ++i) p[i] = v;
}

void DefaultElement(CadElementRecord& e) {
  e.node1 = -1;
  e.node2 = -1;
  e.node3 = -1;
}

// A fresh schematic image: zero counts, wires and joints, element records
// with unconnected nodes, value records with their defaults. The image was
// just taken zero-filled, so the value records' transfer functions are
// already zero and their pages are left untouched.
void InitCircuitImage(CircuitImage* image, int32_t) {
  for (CadElementRecord& e : image->schematic.elements) DefaultElement(e);
  for (CadValueRecord& v : image->schematic.values) SetDefaultCadValueParameters(v);
}

void InitValueRecord(CadValueRecord* v, int32_t) {
  SetDefaultCadValueParameters(*v);  // taken zero-filled
}

void PutIntAt(uint8_t* base, size_t offset, int32_t v) {
  std::memcpy(base + offset, &v, sizeof v);
}
void PutTextAt(uint8_t* base, size_t offset, const char* text) {
  std::memcpy(base + offset, text, std::strlen(text) + 1);
}

// The wavelet settings as the decay page starts with them, and the range
// codes and sample rate in force.
void InitWaveletFileImage(uint8_t* w) {
  PutTextAt(w, 1817044, "20.0");
  PutTextAt(w, 1817076, "2.0");
  PutTextAt(w, 1817108, "0.0");
  PutTextAt(w, 1817188, "1.0");
  PutTextAt(w, 1817220, "1.0");
  const int32_t rateIndex = PreferencesRecordPtr ? PreferencesRecordPtr->measurementWords[2] : 5;
  PutIntAt(w, 1817176, rateIndex);
  PutIntAt(w, 1817180, FrequencyRangeCodes[0]);
  PutIntAt(w, 1817184, FrequencyRangeCodes[1]);
}

}  // namespace

#define KV_TRY(step)                              \
  do {                                            \
    if (int32_t failed_ = (step)) return failed_; \
  } while (0)

static int32_t TakeGlobalBuffers() {
  Registry& r = g_globalTaken;
  const auto zeroOrAsAllocated = std::function<void(float*, int32_t)>{};

  // Curve stores, with the text tables placed among them.
  KV_TRY(Curves(r, ZoomResults, 25, 751));
  KV_TRY(Curves(r, TransferFunctionCurves, 38, 770));
  KV_TRY(Curves(r, CadCurveHistory, 70, 770));
  KV_TRY(Curves(r, CrossoverOptimizerCurveSlots, 25, 751));
  KV_TRY(Curves(r, CadTimeCurves, 26, 770));
  KV_TRY(Curves(r, SystemPlotHistory, 75, 770));
  KV_TRY(Curves(r, SystemTimeCurves, 15, 770));
  KV_TRY(Curves(r, SystemOptimizerCurveSlots, 25, 751));
  KV_TRY(Curves(r, PolarOverlayCurves, 20, 757));
  KV_TRY(Curves(r, DigitalFilterCurves, 25, 758));
  KV_TRY(Curves(r, EqualizerCurves, 35, 758));
  KV_TRY(Curves(r, DipolePolarStore, 10, 760, [](float* b, int32_t) { Fill(b, 0, 757, 90.0f); }));
  KV_TRY(Curves(r, EnclosureCurveStore, 110, 760));
  for (int32_t& slot : EnclosureNextSlot) slot = 0;
  KV_TRY(Texts(r, EnclosureCurveLegends, 110, kLegendBytes));
  KV_TRY(Texts(r, EnclosureCurveTitles, 110, kLegendBytes));
  KV_TRY(Texts(r, SystemComponentLegends, 10, kLegendBytes));
  KV_TRY(Texts(r, SystemPlotLegends, 15, kLegendBytes));
  KV_TRY(Texts(r, VerticalPolarLegends, 15, kLegendBytes));
  KV_TRY(Texts(r, HorizontalPolarLegends, 15, kLegendBytes));
  KV_TRY(Texts(r, SystemWindowNameLegends, 10, kLegendBytes));
  KV_TRY(Texts(r, CrossoverPlotLegends, 10, kLegendBytes));
  KV_TRY(Texts(r, CrossoverPlotTitles, 15, kLegendBytes));
  KV_TRY(Texts(r, CrossoverSolverLegends, 10, kLegendBytes));
  KV_TRY(Texts(r, SystemSolverLegends, 10, kLegendBytes));
  for (auto& row : SolverPenIndexRows) {
    for (int32_t i = 0; i < 5; ++i) row[i] = 37;
  }
  for (auto& row : TimePenIndexRows) {
    for (int32_t& v : row) v = 37;
  }
  KV_TRY(Curves(r, EnclosureTimeCurves, 14, 760));
  KV_TRY(Curves(r, EnclosureOptimizerCurves, 24, 760));
  KV_TRY(Curves(r, DiffractionCurveStore, 17, 760));
  for (int32_t& slot : DiffractionNextSlots) slot = 0;
  KV_TRY(Texts(r, MeasurementLegendsA, 10, kLegendBytes));
  KV_TRY(Texts(r, MeasurementLegendsB, 10, kLegendBytes));
  KV_TRY(Curves(r, MeasurementCurveSlots, 135, 760));
  KV_TRY(Curves(r, EssCurveSlots, 14, 760));
  KV_TRY(Curves(r, ProcessBuffers, 18, 760, [](float* b, int32_t i) {
    if (i <= 10 && i % 2 == 0) {
      Fill(b, 0, 749, 1.0f);
      Fill(b, 751, 753, 255.0f);
    }
  }));
  KV_TRY(Curves(r, AnalyserCurves, 100, 760, [](float* b, int32_t i) {
    if (i < 10) Fill(b, 0, 759, -100.0f);
  }));
  KV_TRY(Curves(r, CsdSliceCurves, 50, 757, [](float* b, int32_t) { Fill(b, 0, 756, -120.0f); }));
  KV_TRY(Curves(r, StftCurves, 80, 757, [](float* b, int32_t) { Fill(b, 0, 756, -150.0f); }));
  KV_TRY(Curves(r, WaveletResultMap, 600, 757));
  KV_TRY(Curves(r, ToneBurstMap, 751, 402, [](float* b, int32_t) { Fill(b, 0, 399, -120.0f); }));
  KV_TRY(Curves(r, TsMeasurementCurves, 15, 757));
  // 756 floats, not 751: the image method writes pen words 751..755.
  KV_TRY(Curves(r, ImageMethodCurveStore, 10, 756));
  KV_TRY(Texts(r, ImageMethodLegends, 10, kLegendBytes));
  KV_TRY(Curves(r, FemResponseCurves, 13, 758, [](float* b, int32_t) { b[757] = -1.0f; }));
  KV_TRY(Curves(r, DelResponseCurves, 13, 758, [](float* b, int32_t) { b[757] = -1.0f; }));
  KV_TRY(Curves(r, BlCasCurves, 20, 751));
  KV_TRY(Curves(r, EnergyDecayCurves, 6, 756, [](float* b, int32_t) { Fill(b, 0, 749, -100.0f); }));
  KV_TRY(Curves(r, ThdImdCurves, 13, 756));
  KV_TRY(Curves(r, CepstrumCurves, 10, 756));

  // Schematic images for undo/redo and for the circuit files.
  KV_TRY(
      Table<CircuitImage>(r, CircuitUndoImages, 5, sizeof(CircuitImage), 11, 8, InitCircuitImage));
  KV_TRY(Single(r, CircuitFileImage, sizeof(CircuitImage), 11));
  InitCircuitImage(CircuitFileImage, 0);

  // Records and file images.
  KV_TRY(Single(r, FilterTemplateBuffer, kFilterTemplateSize, 1));
  KV_TRY(Single(r, CrossoverTemplateBuffer, kCrossoverTemplateSize, 1));
  KV_TRY(Single(r, PreferencesRecordPtr, sizeof(PreferencesRecord), 1));
  ResetPreferencesRecord(*PreferencesRecordPtr);
  KV_TRY(Single(r, MeasurementSettings, kMeasurementSettingsSize, 1));
  KV_TRY(Single(r, CurrentDriverRecord, sizeof(DriverRecord), 1));
  KV_TRY(Single(r, DriverFileCheckRecord, sizeof(DriverRecord), 1));
  for (int32_t s = 0; s < kDriverSlotCount; ++s) {
    KV_TRY(Single(r, DriverSlotRecords[s], sizeof(DriverRecord), s + 1));
  }
  for (ProjectRecordBlock*& p : ProjectSlotRecords)
    KV_TRY(Single(r, p, sizeof(ProjectRecordBlock), 6));
  KV_TRY(Single(r, ProjectCheckRecord, sizeof(ProjectRecordBlock), 6));
  KV_TRY(Single(r, OptimizationTargetCurve, sizeof(float) * kGridPoints, 3));

  // SolverWorkspace, complex work buffers, circuit tables.
  SolverWorkspaceStore& s = SolverWorkspace;
  const size_t intRow = sizeof(int32_t) * kSolverRows;
  const size_t complexRow = sizeof(ComplexPair) * kSolverRows;
  KV_TRY(Table<int32_t>(r, s.A, kSolverRows, intRow, 7, 8));
  KV_TRY(Table<int32_t>(r, s.AT, kSolverRows, intRow, 9, 10));
  KV_TRY(Table<int32_t>(r, s.A2, kSolverRows, intRow, 11, 12));
  KV_TRY(Table<int32_t>(r, s.A2T, kSolverRows, intRow, 13, 14));
  KV_TRY(Table<ComplexPair>(r, s.C1, kSolverRows, complexRow, 15, 16));
  KV_TRY(Table<ComplexPair>(r, s.C2, kSolverRows, complexRow, 15, 16));
  KV_TRY(Table<ComplexPair>(r, s.C3, kSolverRows, complexRow, 17, 18));
  KV_TRY(Table<ComplexPair>(r, s.C4, kSolverRows, complexRow, 19, 20));
  KV_TRY(Table<ComplexPair>(r, s.C5, kSolverRows, complexRow, 21, 22));
  KV_TRY(Single(r, s.V1, complexRow, 23));
  KV_TRY(Single(r, s.V2, complexRow, 24));
  KV_TRY(Single(r, s.V3, complexRow, 25));
  KV_TRY(Single(r, s.V4, complexRow, 26));
  KV_TRY(Single(r, s.V5, complexRow, 27));
  KV_TRY(Single(r, EqualizerResponseBuffer, sizeof(ComplexPair) * 750, 28));
  KV_TRY(Single(r, ComplexScratch750B, sizeof(ComplexPair) * 750, 29));
  KV_TRY(Single(r, ComplexWork1025, sizeof(ComplexPair) * 1025, 30));
  for (int32_t i = 0; i < 1025; ++i) ComplexWork1025[i] = {1.0f, 0.0f};
  KV_TRY(Single(r, ComplexScratchBuffer, sizeof(ComplexPair) * 2049, 31));
  for (float*& c : CalibrationCurveWork) KV_TRY(Single(r, c, sizeof(float) * 2 * kGridPoints, 31));
  for (float*& c : TsWorkCurves) KV_TRY(Single(r, c, sizeof(float) * 2 * kGridPoints, 31));
  KV_TRY(Single(r, ImpedanceTransferBuffer, sizeof(ComplexPair) * 2049, 32));
  KV_TRY(Single(r, EnclosureTransferBuffer, sizeof(ComplexPair) * 2049, 34));
  KV_TRY(Single(r, s.V6, complexRow, 35));
  KV_TRY(Single(r, s.F, sizeof(float) * kSolverRows, 36));
  KV_TRY(Single(r, s.F2, sizeof(float) * kSolverRows, 37));
  KV_TRY(Single(r, TimeResponseStore[0], sizeof(float) * 1025 * 5, 38));
  KV_TRY(Single(r, TimeResponseStore[1], sizeof(float) * 1025 * 5, 39));
  KV_TRY(Table<CadValueRecord>(r, CadValueRecords, kCadMaxElements, sizeof(CadValueRecord), 40, 41,
                               InitValueRecord));
  KV_TRY(Table<CadValueRecord>(r, ZoomValueRecords, kCadMaxElements, sizeof(CadValueRecord), 40, 41,
                               InitValueRecord));
  KV_TRY(Table<CadWire>(r, CadWires, kCadMaxWires, sizeof(CadWire), 42, 43));
  KV_TRY(Table<CadJointPoint>(r, CadJointRows, kCadMaxNets,
                              sizeof(CadJointPoint) * kCadMaxNetPoints, 44, 45));
  KV_TRY(Table<CadElementRecord>(r, CadElements, kCadMaxElements, sizeof(CadElementRecord), 46, 47,
                                 [](CadElementRecord* e, int32_t) { DefaultElement(*e); }));
  KV_TRY(Single(r, ComplexScratch750, sizeof(ComplexPair) * 750, 48));

  // Placements, enclosure optimizer results, baffle and measurement images.
  KV_TRY(Table<SlotPlacement>(r, SlotPlacements, kSlotPlacementCount, sizeof(SlotPlacement), 7, 8,
                              [](SlotPlacement* p, int32_t) {
                                p->x = 250.0f;
                                p->y = 400.0f;
                              }));
  KV_TRY(Table<float>(r, EnclosureOptimizerResultRows, 30, sizeof(float) * 9, 7, 8));
  KV_TRY(Texts(r, EnclosureOptimizerResultTexts, 30, 196));
  KV_TRY(Single(r, BaffleRecord, sizeof(BaffleImage), 1));
  std::memcpy(BaffleRecord->text_1672, "1.0", 4);
  KV_TRY(Single(r, WaveletFileImage, kWaveletFileImageSize, 1));
  InitWaveletFileImage(WaveletFileImage);
  KV_TRY(Single(r, CsdComparisonBlock, kCsdComparisonSize, 1));
  KV_TRY(Single(r, NcdCalibrationRecord, kNcdCalibrationSize, 1));
  Fill(NcdCalibrationRecord, 2, 758, 1.0f);
  KV_TRY(Single(r, TurntableIrSet, kTurntableIrSetSize, 1));
  SetDefaultTurntableIrSet(*TurntableIrSet);
  // The balloon image has no number of its own; it fails as 1, like the records.
  KV_TRY(Single(r, BalloonBuffer, kBalloonBufferSize, 1));
  KV_TRY(Texts(r, ComparisonLabels, 20, 128));
  return 0;
}

int32_t AllocateGlobalBuffers() {
  FreeGlobalBuffers();
  return TakeGlobalBuffers();
}

void FreeGlobalBuffers() {
  ReleaseAll(g_globalTaken);
}

static int32_t TakeOptimizerBuffers() {
  Registry& r = g_optimizerTaken;
  KV_TRY(Table<float>(r, ReferenceNetworkValues, kCadMaxElements, sizeof(float) * 15, 9, 10));
  KV_TRY(
      Table<int32_t>(r, ReferenceNetworkElements, kCadMaxElements, sizeof(int32_t) * 15, 44, 45));
  KV_TRY(
      Table<CadValueRecord>(r, BackupValueRecords, kCadMaxElements, sizeof(CadValueRecord), 9, 10));
  KV_TRY(Table<CadValueRecord>(r, OptimizerStartValues, kCadMaxElements, sizeof(CadValueRecord), 9,
                               10));
  KV_TRY(Table<CadValueRecord>(r, OptimizerBestValues, kCadMaxElements, sizeof(CadValueRecord), 9,
                               10));
  constexpr int32_t kVectorErrors[kOptimizerVectorCount] = {17, 18, 21, 22, 23, 24, 25, 26};
  for (int32_t i = 0; i < kOptimizerVectorCount; ++i) {
    KV_TRY(Single(r, OptimizerStateVectors[i], sizeof(float) * 256, kVectorErrors[i]));
  }
  KV_TRY(Single(r, OptimizerTargetDb, sizeof(float) * kGridPoints, 19));
  KV_TRY(Single(r, OptimizerResponseDb, sizeof(float) * kGridPoints, 20));
  KV_TRY(Table<float>(r, OptimizerDirectionMatrix, 256, sizeof(float) * 256, 27, 28));
  KV_TRY(Table<float>(r, OptimizerMoveMatrix, 256, sizeof(float) * 256, 29, 30));
  KV_TRY(Texts(r, ComponentLabels, 256, 128, true));
  return 0;
}

int32_t AllocateOptimizerBuffers() {
  FreeOptimizerBuffers();
  return TakeOptimizerBuffers();
}

void FreeOptimizerBuffers() {
  ReleaseAll(g_optimizerTaken);
}

// Number of the large work arrays that have no number of their own: they are
// checked all the same, so no later screen meets a null buffer.
constexpr int32_t kUncheckedMeasurementError = 13;

static int32_t TakeMeasurementBuffers() {
  Registry& r = g_measurementTaken;
  constexpr size_t kChannel = sizeof(float) * kMeasurementChannelSamples;
  constexpr int32_t kU = kUncheckedMeasurementError;
  KV_TRY(Single(r, EssCaptureBuffer, 9925124, kU));
  KV_TRY(Single(r, ImpulseRefChannel, kChannel, 1));
  KV_TRY(Single(r, ImpulseInChannel, kChannel, 2));
  KV_TRY(Single(r, MlsInputTags, sizeof(int32_t) * 268000, 3));
  KV_TRY(Single(r, MlsOutputTags, sizeof(int32_t) * 268000, 4));
  KV_TRY(Single(r, HadamardBuffer, kChannel, 5));
  KV_TRY(Single(r, TimeWindowA, kChannel, 6));
  KV_TRY(Single(r, TimeWindowB, kChannel, 6));
  KV_TRY(Single(r, ImpulseWorkArray, kChannel, 7));
  KV_TRY(Single(r, LongCaptureArray, sizeof(float) * 3162000, 7));
  KV_TRY(Single(r, MlsBitArray, sizeof(int32_t) * 2144000, 12));
  KV_TRY(Single(r, SavedRecordingBuffer, 3162000, 12));
  KV_TRY(Single(r, ConvolverOutputBuffer, 4216000, 9));
  KV_TRY(Single(r, InstrumentSampleArrays[0], sizeof(float) * 536000, 11));
  KV_TRY(Single(r, MlsPlayBuffer, 4288000, 11));
  KV_TRY(Single(r, InstrumentSampleArrays[1], sizeof(float) * 536000, 11));
  KV_TRY(Single(r, InstrumentSampleArrays[2], sizeof(float) * 536000, 11));
  for (float*& a : CepstrumWorkArrays) KV_TRY(Single(r, a, kChannel, 11));
  for (float*& a : AnalysisWorkArrays) KV_TRY(Single(r, a, sizeof(float) * 536000, 11));
  KV_TRY(Single(r, FftWorkComplexLarge, sizeof(ComplexPair) * 655360, 11));
  for (ComplexPair*& a : FftWorkComplexHalf) KV_TRY(Single(r, a, sizeof(ComplexPair) * 327680, 11));
  for (ComplexPair*& a : FftWorkComplexSmall)
    KV_TRY(Single(r, a, sizeof(ComplexPair) * 131072, 11));
  for (ComplexPair*& a : FftWorkComplexTiny) KV_TRY(Single(r, a, sizeof(ComplexPair) * 16384, 11));
  KV_TRY(Single(r, ConvolverInputRight, sizeof(float) * 524288, kU));
  KV_TRY(Single(r, ConvolverInputLeft, sizeof(float) * 524288, kU));
  for (float*& a : PreEmphasisSpectra) KV_TRY(Single(r, a, sizeof(float) * 524288, kU));
  for (float*& a : FloatWork131072) KV_TRY(Single(r, a, sizeof(float) * 131072, kU));
  // The FFT's own work areas (ip, w) are static storage of the FFT module.
  KV_TRY(Texts(r, SoundDeviceNameRowsIn, kSoundDeviceRowCount, 128, true));
  KV_TRY(Texts(r, SoundDeviceNameRowsOut, kSoundDeviceRowCount, 128, true));
  KV_TRY(Texts(r, ClioFileNamesHorizontal, 76, 256, true));
  KV_TRY(Texts(r, ClioFileNamesVertical, 76, 256, true));
  for (float*& a : ConvolverSpectra) KV_TRY(Single(r, a, sizeof(float) * 16384, kU));
  KV_TRY(Single(r, ConvolverSpectrumLarge, sizeof(float) * 262144, kU));
  KV_TRY(Table<float>(r, EssHarmonicArrays, 6, kChannel, 9, 10));
  return 0;
}

int32_t AllocateMeasurementBuffers() {
  FreeMeasurementBuffers();
  return TakeMeasurementBuffers();
}

void FreeMeasurementBuffers() {
  ReleaseAll(g_measurementTaken);
}

#undef KV_TRY

void SetDefaultBaffleRecord() {
  if (BaffleRecord) SetDefaultBaffleOutline(*BaffleRecord);
}

void SetStoreAllocationFailureForTest(int32_t nth) {
  g_failAt = nth;
  g_attempts = 0;
}

int32_t StoreAllocationAttemptsForTest() {
  return g_attempts;
}

void SetStoreAllocationFailureBySizeForTest(size_t bytes, int32_t occurrence) {
  g_failSize = bytes;
  g_failSizeOccurrence = occurrence;
  g_sizeSeen = 0;
}

}  // namespace kv
