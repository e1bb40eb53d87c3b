// Global store: the fill values every store starts with, the error number of
// each failing allocation (found by the size of the block that fails), and
// that a partial allocation is released cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "store/global_store.h"

namespace kv {
namespace {

// The tests drive the three allocators of the global store and look at the global pointers and
// contents they leave behind. An allocator returns 0 when it gets every block, otherwise the error
// number of the block that failed. Two hooks force a failure, one by counting attempts, the other
// by counting blocks of a given size. Hooks and stores are global, so the fixture disarms both
// hooks around each test and frees all three groups at the end, whatever state the test left them
// in.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetStoreAllocationFailureForTest(0);
    SetStoreAllocationFailureBySizeForTest(0, 0);
  }
  void TearDown() override {
    SetStoreAllocationFailureForTest(0);
    SetStoreAllocationFailureBySizeForTest(0, 0);
    // All three groups are freed even if the test took only one or stopped half way, so the free
    // routines have to accept partial and empty stores.
    FreeGlobalBuffers();
    FreeOptimizerBuffers();
    FreeMeasurementBuffers();
  }
};

// Expects floats [from, to] of every block `first..last` of a store to be v.
void ExpectRange(float** store, int32_t first, int32_t last, int32_t from, int32_t to, float v,
                 const char* name) {
  // A fatal failure in this helper leaves only the helper, so the caller goes on to the next
  // store. Within a store the first wrong float ends the check, which keeps one bad fill from
  // printing thousands of lines.
  ASSERT_NE(store, nullptr) << name;
  for (int32_t b = first; b <= last; ++b) {
    for (int32_t i = from; i <= to; ++i) {
      ASSERT_EQ(store[b][i], v) << name << " block " << b << " float " << i;
    }
  }
}

TEST_F(StoreTest, AllAllocatorsSucceedAndStoresHoldTheirStartValues) {
  // All three groups are needed: the component labels checked below come from the optimizer group
  // and the device name rows from the measurement group.
  ASSERT_EQ(AllocateGlobalBuffers(), 0);
  ASSERT_EQ(AllocateOptimizerBuffers(), 0);
  ASSERT_EQ(AllocateMeasurementBuffers(), 0);

  // Block and float ranges include both ends. A store with mixed contents takes one row per part:
  // DipolePolarStore holds 90 in floats 0 to 757 and 0 in floats 758 and 759.
  struct Fill {
    const char* name;
    float** store;
    int32_t firstBlock, lastBlock, from, to;
    float value;
  };
  const Fill fills[] = {
      {"DipolePolarStore", DipolePolarStore, 0, 9, 0, 757, 90.0f},
      {"DipolePolarStore tail", DipolePolarStore, 0, 9, 758, 759, 0.0f},
      {"CsdSliceCurves", CsdSliceCurves, 0, 49, 0, 756, -120.0f},
      {"StftCurves", StftCurves, 0, 79, 0, 756, -150.0f},
      {"AnalyserCurves 0..9", AnalyserCurves, 0, 9, 0, 759, -100.0f},
      {"AnalyserCurves 10..99", AnalyserCurves, 10, 99, 0, 759, 0.0f},
      {"ToneBurstMap", ToneBurstMap, 0, 750, 0, 399, -120.0f},
      {"ToneBurstMap tail", ToneBurstMap, 0, 750, 400, 401, 0.0f},
      {"FemResponseCurves", FemResponseCurves, 0, 12, 0, 756, 0.0f},
      {"FemResponseCurves marker", FemResponseCurves, 0, 12, 757, 757, -1.0f},
      {"DelResponseCurves marker", DelResponseCurves, 0, 12, 757, 757, -1.0f},
      {"EnergyDecayCurves", EnergyDecayCurves, 0, 5, 0, 749, -100.0f},
      {"EnergyDecayCurves tail", EnergyDecayCurves, 0, 5, 750, 755, 0.0f},
      {"ProcessBuffers odd", ProcessBuffers, 1, 1, 0, 759, 0.0f},
      {"ProcessBuffers 12..17", ProcessBuffers, 12, 17, 0, 759, 0.0f},
      {"EnclosureCurveStore", EnclosureCurveStore, 0, 109, 0, 759, 0.0f},
      {"MeasurementCurveSlots", MeasurementCurveSlots, 0, 134, 0, 759, 0.0f},
      {"ImageMethodCurveStore", ImageMethodCurveStore, 0, 9, 0, 755, 0.0f},
      {"CadCurveHistory", CadCurveHistory, 0, 69, 0, 769, 0.0f},
      {"EnclosureOptimizerResultRows", EnclosureOptimizerResultRows, 0, 29, 0, 8, 0.0f},
  };
  for (const Fill& f : fills)
    ExpectRange(f.store, f.firstBlock, f.lastBlock, f.from, f.to, f.value, f.name);

  // The first twelve buffers go in pairs, so b runs 0, 2, ... 10 and b + 1 is the partner. The
  // even one starts as a flat curve of ones with a flag and a colour behind it, the odd one as
  // zeros; buffers 12 to 17 were covered by the table above.
  for (int32_t b = 0; b <= 10; b += 2) {
    ExpectRange(ProcessBuffers, b, b, 0, 749, 1.0f, "ProcessBuffers even values");
    ExpectRange(ProcessBuffers, b, b, 750, 750, 0.0f, "ProcessBuffers even flag");
    ExpectRange(ProcessBuffers, b, b, 751, 753, 255.0f, "ProcessBuffers even pen colour");
    ExpectRange(ProcessBuffers, b, b, 754, 759, 0.0f, "ProcessBuffers even tail");
    ExpectRange(ProcessBuffers, b + 1, b + 1, 0, 759, 0.0f, "ProcessBuffers odd");
  }

  for (int32_t i = 0; i < 1025; ++i) {
    ASSERT_EQ(ComplexWork1025[i].re, 1.0f);
    ASSERT_EQ(ComplexWork1025[i].im, 0.0f);
  }
  for (int32_t p = 0; p < 20; ++p) {
    EXPECT_EQ(SlotPlacements[p]->x, 250.0f);
    EXPECT_EQ(SlotPlacements[p]->y, 400.0f);
  }
  // The record is two leading zeros, then 757 ones (2 to 758), then 757 zeros (759 to 1515). A
  // shift by one float would show at one of these borders.
  EXPECT_EQ(NcdCalibrationRecord[0], 0.0f);
  EXPECT_EQ(NcdCalibrationRecord[1], 0.0f);
  for (int32_t i = 2; i <= 758; ++i) ASSERT_EQ(NcdCalibrationRecord[i], 1.0f) << i;
  for (int32_t i = 759; i <= 1515; ++i) ASSERT_EQ(NcdCalibrationRecord[i], 0.0f) << i;

  for (const auto& row : SolverPenIndexRows) {
    // Only the first five entries of a row share the value 37; the sixth starts at 0. In the time
    // rows below, every entry is 37.
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(row[i], 37);
    EXPECT_EQ(row[5], 0);
  }
  for (const auto& row : TimePenIndexRows) {
    for (int32_t v : row) EXPECT_EQ(v, 37);
  }

  // Circuit storage: default value parameters, unconnected element nodes.
  const float params[15] = {1.0f,  10.0f,  0.1f, 3.0f, 2.0f, 100.0f, 1000.0f, 20000.0f,
                            0.02f, 0.333f, 8.0f, 0.0f, 1.0f, 0.0f,   0.0f};
  for (CadValueRecord** set : {CadValueRecords, ZoomValueRecords}) {
    // A step of 51 samples elements 0, 51, 102, 153, 204 and 255, so the first and the last are
    // among them. The test of the second store goes through each element.
    for (int32_t e = 0; e < 256; e += 51) {
      for (int32_t k = 0; k < 15; ++k) EXPECT_EQ(set[e]->parameters[k], params[k]);
      EXPECT_EQ(set[e]->transfer_real[749], 0.0f);
    }
  }
  for (int32_t e = 0; e < 256; ++e) {
    EXPECT_EQ(CadElements[e]->node1, -1);
    EXPECT_EQ(CadElements[e]->node2, -1);
    EXPECT_EQ(CadElements[e]->node3, -1);
    EXPECT_EQ(CadElements[e]->type, 0);
  }
  // Indexes 0 to 4 are the undo images and 5 is the file image; all six must start out alike.
  for (int32_t i = 0; i <= 5; ++i) {
    const CircuitImage& image = i < 5 ? *CircuitUndoImages[i] : *CircuitFileImage;
    EXPECT_EQ(image.schematic.node_count, 0);
    EXPECT_EQ(image.schematic.element_count, 0);
    EXPECT_EQ(image.schematic.wire_count, 0);
    for (const CadElementRecord& e : image.schematic.elements) {
      ASSERT_EQ(e.node1, -1);
      ASSERT_EQ(e.node2, -1);
      ASSERT_EQ(e.node3, -1);
    }
    for (const CadValueRecord& v : image.schematic.values) {
      // Spot checks against the parameter list above: entry 2 is 0.1 and entry 10 is 8.0.
      ASSERT_EQ(v.parameters[2], 0.1f);
      ASSERT_EQ(v.parameters[10], 8.0f);
      ASSERT_EQ(v.transfer_imag[0], 0.0f);
    }
    EXPECT_EQ(image.schematic.optimize_flags[255], 0);
  }

  // Text tables: empty legends, "***" rows.
  EXPECT_EQ(EnclosureCurveLegends[109][0], '\0');
  // The highest row is read in these tables, so a fill loop that stops early is noticed. Row 9
  // matches the ten blocks of ImageMethodCurveStore.
  EXPECT_EQ(ImageMethodLegends[9][0], '\0');
  EXPECT_EQ(EnclosureOptimizerResultTexts[29][0], '\0');
  for (int32_t i = 0; i < 256; ++i) ASSERT_STREQ(ComponentLabels[i], "***");
  for (int32_t i = 0; i < 64; ++i) {
    ASSERT_STREQ(SoundDeviceNameRowsIn[i], "***");
    ASSERT_STREQ(SoundDeviceNameRowsOut[i], "***");
  }
  for (int32_t i = 0; i < 76; ++i) {
    ASSERT_STREQ(ClioFileNamesHorizontal[i], "***");
    ASSERT_STREQ(ClioFileNamesVertical[i], "***");
  }

  // Baffle as allocated: outline zero, node count 0, the text "1.0".
  EXPECT_STREQ(BaffleRecord->text_1672, "1.0");
  // Allocation alone leaves the baffle empty; the rectangle appears only after
  // SetDefaultBaffleRecord, which has its own test.
  EXPECT_EQ(BaffleRecord->node_count, 0);
  EXPECT_EQ(BaffleRecord->nodes[2].x, 0.0f);

  // The wavelet image starts with the decay page's settings texts.
  EXPECT_STREQ(reinterpret_cast<const char*>(WaveletFileImage + 1817044), "20.0");
  EXPECT_STREQ(reinterpret_cast<const char*>(WaveletFileImage + 1817076), "2.0");
  // Starts at -1 so that a match can only come from the bytes copied out of the image. memcpy
  // reads the integer from its byte offset without relying on the type of the buffer.
  int32_t code = -1;
  std::memcpy(&code, WaveletFileImage + 1817180, 4);
  // Compared with the live global, not a constant: the allocator must have put the current range
  // code into the image.
  EXPECT_EQ(code, FrequencyRangeCodes[0]);
}

TEST_F(StoreTest, SetDefaultBaffleRecordDrawsTheClosedRectangle) {
  ASSERT_EQ(AllocateGlobalBuffers(), 0);
  // Writes into BaffleRecord, so the global buffers must have been allocated first.
  SetDefaultBaffleRecord();
  const BaffleImage& b = *BaffleRecord;
  const float corners[4][2] = {{0, 0}, {50, 0}, {50, 80}, {0, 80}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(b.nodes[i].x, corners[i][0]);
    EXPECT_EQ(b.nodes[i].y, corners[i][1]);
  }
  // Node 4 lies beyond the node count of 4 and has the same x as node 0, where the outline began.
  EXPECT_EQ(b.nodes[4].x, 0.0f);
  EXPECT_EQ(b.node_count, 4);
  // Points 0 and 4 both sit at x = 25, half of the 50 wide rectangle.
  EXPECT_EQ(b.points[0].x, 25.0f);
  EXPECT_EQ(b.points[0].y, 30.0f);
  EXPECT_EQ(b.points[0].placed, 1);
  EXPECT_EQ(b.points[4].x, 25.0f);
  EXPECT_EQ(b.points[4].y, 55.0f);
  EXPECT_EQ(b.closed_state, 2);
  EXPECT_EQ(b.selected_node, 1);
  EXPECT_EQ(b.edit_mode, 8);
  EXPECT_STREQ(b.label_text, "1");
  // Still the text that allocation put there.
  EXPECT_STREQ(b.text_1672, "1.0");
}

// The allocation of a block of `bytes` fails at its `occurrence`-th attempt;
// the routine must return `expected`. Sizes come from the store tables.
struct SizeFailure {
  // Label for the trace, so that a failing row can be told from its neighbours.
  const char* what;
  int32_t (*allocate)();
  size_t bytes;
  // Counts only blocks of exactly this size, starting from 1, in the order the allocator takes
  // them. Reordering equal-sized blocks in the store therefore changes which row a count hits.
  int32_t occurrence;
  int32_t expected;
};

TEST_F(StoreTest, EachFailingAllocationReturnsItsNumber) {
  // Byte sizes, which must equal those the store asks for. If a size no longer matches, the hook
  // never fires, the allocator returns 0 and the row fails.
  constexpr size_t kDriver = 3555364, kProject = 3674224, kImage = 2096612;
  // A value record is 15 parameters plus 750 real and 750 imaginary floats: 1515 floats, 6060
  // bytes. A complex point is two floats, hence the factor 8.
  constexpr size_t kValueRecord = 1515 * 4, kComplex750 = 750 * 8, kComplex2049 = 2049 * 8;
  constexpr size_t kChannel = 1072000 * 4;
  // The occurrence picks one block among equals. Seven blocks have the driver size: the current
  // record, the check record and five slots, so the woofer slot is the third. The 256 value
  // records come before the zoom set, which makes the first zoom record number 257. Eight state
  // vectors and 256 direction rows share 1024 bytes, so the first move row is 8 + 256 + 1 = 265.
  // Error numbers are not unique: several blocks return 1 or 12, and a number alone doesn't name
  // the block.
  const SizeFailure cases[] = {
      {"current driver record", AllocateGlobalBuffers, kDriver, 1, 1},
      {"driver file-check record", AllocateGlobalBuffers, kDriver, 2, 1},
      {"woofer slot", AllocateGlobalBuffers, kDriver, 3, 1},
      {"upper-bass slot", AllocateGlobalBuffers, kDriver, 4, 2},
      {"midrange slot", AllocateGlobalBuffers, kDriver, 5, 3},
      {"tweeter slot", AllocateGlobalBuffers, kDriver, 6, 4},
      {"super-tweeter slot", AllocateGlobalBuffers, kDriver, 7, 5},
      {"project slot 1", AllocateGlobalBuffers, kProject, 1, 6},
      {"project check record", AllocateGlobalBuffers, kProject, 4, 6},
      {"optimization target", AllocateGlobalBuffers, 3000, 1, 3},
      {"first undo image", AllocateGlobalBuffers, kImage, 1, 8},
      {"circuit file image", AllocateGlobalBuffers, kImage, 6, 11},
      {"preferences record", AllocateGlobalBuffers, 15952, 1, 1},
      {"baffle record", AllocateGlobalBuffers, 1844, 1, 1},
      {"wavelet image", AllocateGlobalBuffers, 1817252, 1, 1},
      {"turntable IR set", AllocateGlobalBuffers, 3000060, 1, 1},
      {"equalizer response", AllocateGlobalBuffers, kComplex750, 1, 28},
      {"complex scratch 750 B", AllocateGlobalBuffers, kComplex750, 2, 29},
      {"first calibration curve", AllocateGlobalBuffers, kComplex750, 3, 31},
      {"complex scratch 750", AllocateGlobalBuffers, kComplex750, 7, 48},
      {"complex work 1025", AllocateGlobalBuffers, 1025 * 8, 1, 30},
      {"complex scratch 2049", AllocateGlobalBuffers, kComplex2049, 1, 31},
      {"impedance transfer", AllocateGlobalBuffers, kComplex2049, 2, 32},
      {"enclosure transfer", AllocateGlobalBuffers, kComplex2049, 3, 34},
      {"first time response store", AllocateGlobalBuffers, 1025 * 5 * 4, 1, 38},
      {"second time response store", AllocateGlobalBuffers, 1025 * 5 * 4, 2, 39},
      {"first value record", AllocateGlobalBuffers, kValueRecord, 1, 41},
      {"first zoom value record", AllocateGlobalBuffers, kValueRecord, 257, 41},
      {"first wire", AllocateGlobalBuffers, 24, 1, 43},
      {"first element record", AllocateGlobalBuffers, 60, 1, 47},
      {"first incidence row of A", AllocateGlobalBuffers, 256 * 4, 1, 8},
      {"first slot placement", AllocateGlobalBuffers, 44, 1, 8},
      {"first enclosure optimizer text", AllocateGlobalBuffers, 196, 1, 12},
      {"first legend text", AllocateGlobalBuffers, 265, 1, 12},
      {"ref channel", AllocateMeasurementBuffers, kChannel, 1, 1},
      {"in channel", AllocateMeasurementBuffers, kChannel, 2, 2},
      {"Hadamard buffer", AllocateMeasurementBuffers, kChannel, 3, 5},
      {"time window B", AllocateMeasurementBuffers, kChannel, 5, 6},
      {"impulse work array", AllocateMeasurementBuffers, kChannel, 6, 7},
      {"MLS play buffer", AllocateMeasurementBuffers, kChannel, 7, 11},
      {"first harmonic array", AllocateMeasurementBuffers, kChannel, 12, 10},
      {"MLS input tags", AllocateMeasurementBuffers, 268000 * 4, 1, 3},
      {"MLS output tags", AllocateMeasurementBuffers, 268000 * 4, 2, 4},
      {"long capture", AllocateMeasurementBuffers, 3162000 * 4, 1, 7},
      {"MLS bit array", AllocateMeasurementBuffers, 2144000 * 4, 1, 12},
      {"saved recording", AllocateMeasurementBuffers, 3162000, 1, 12},
      {"convolver output", AllocateMeasurementBuffers, 4216000, 1, 9},
      {"harmonic table", AllocateMeasurementBuffers, 6 * sizeof(float*), 1, 9},
      {"first device name", AllocateMeasurementBuffers, 128, 1, 12},
      {"first CLIO name", AllocateMeasurementBuffers, 256, 1, 12},
      {"largest complex FFT array", AllocateMeasurementBuffers, 655360 * 8, 1, 11},
      {"reference value row", AllocateOptimizerBuffers, 15 * 4, 1, 10},
      {"reference element row", AllocateOptimizerBuffers, 15 * 4, 257, 45},
      {"backup value record", AllocateOptimizerBuffers, kValueRecord, 1, 10},
      {"best value record", AllocateOptimizerBuffers, kValueRecord, 513, 10},
      {"state vector 1", AllocateOptimizerBuffers, 256 * 4, 1, 17},
      {"state vector 2", AllocateOptimizerBuffers, 256 * 4, 2, 18},
      {"state vector 3", AllocateOptimizerBuffers, 256 * 4, 3, 21},
      {"state vector 8", AllocateOptimizerBuffers, 256 * 4, 8, 26},
      {"target dB", AllocateOptimizerBuffers, 750 * 4, 1, 19},
      {"response dB", AllocateOptimizerBuffers, 750 * 4, 2, 20},
      {"direction matrix row", AllocateOptimizerBuffers, 256 * 4, 9, 28},
      {"move matrix row", AllocateOptimizerBuffers, 256 * 4, 265, 30},
      {"component label", AllocateOptimizerBuffers, 128, 1, 12},
  };
  for (const SizeFailure& c : cases) {
    SCOPED_TRACE(c.what);
    SetStoreAllocationFailureBySizeForTest(c.bytes, c.occurrence);
    // Expected, not asserted, so one wrong number doesn't hide the rows after it.
    EXPECT_EQ(c.allocate(), c.expected);
    // Disarmed before the release, so that the next row starts its count afresh.
    SetStoreAllocationFailureBySizeForTest(0, 0);
    // Each row leaves a partly filled store. It has to be released here, since the next row
    // allocates again into the same global pointers.
    FreeGlobalBuffers();
    FreeOptimizerBuffers();
    FreeMeasurementBuffers();
  }
}

TEST_F(StoreTest, TablesFailWithTheirTableNumberAndBlocksWithTheirBlockNumber) {
  struct Nth {
    const char* what;
    int32_t (*allocate)();
    // Counts every attempt of the allocator whatever its size, unlike the size hook. This is the
    // way to hit a pointer table, whose size other blocks may share.
    int32_t attempt;
    int32_t expected;
  };
  // Attempt counts by hand: ZoomResults takes 1 + 25 attempts, then
  // TransferFunctionCurves 1 + 38, ... EnclosureCurveStore ends at 512.
  const Nth cases[] = {
      {"ZoomResults table", AllocateGlobalBuffers, 1, 7},
      {"ZoomResults block 0", AllocateGlobalBuffers, 2, 8},
      {"TransferFunctionCurves table", AllocateGlobalBuffers, 27, 7},
      {"EnclosureCurveStore legend table", AllocateGlobalBuffers, 513, 11},
      {"first EnclosureCurveStore legend", AllocateGlobalBuffers, 514, 12},
      {"ReferenceNetwork value table", AllocateOptimizerBuffers, 1, 9},
      {"ReferenceNetwork element table", AllocateOptimizerBuffers, 258, 44},
      {"ESS capture buffer", AllocateMeasurementBuffers, 1, 13},
  };
  for (const Nth& c : cases) {
    SCOPED_TRACE(c.what);
    SetStoreAllocationFailureForTest(c.attempt);
    EXPECT_EQ(c.allocate(), c.expected);
    SetStoreAllocationFailureForTest(0);
    FreeGlobalBuffers();
    FreeOptimizerBuffers();
    FreeMeasurementBuffers();
  }
}

TEST_F(StoreTest, AFailureKeepsWhatCameBeforeAndTakesNothingAfter) {
  SetStoreAllocationFailureBySizeForTest(3674224, 2);  // project slot 2
  // The allocator stops at the failing block and returns; it doesn't give back what it already
  // holds. The checks that follow pin both sides of that border.
  EXPECT_EQ(AllocateGlobalBuffers(), 6);
  EXPECT_NE(CurrentDriverRecord, nullptr);
  // Index 4 is the last of the five driver slots, which are all taken before the first project
  // slot.
  EXPECT_NE(DriverSlotRecords[4], nullptr);
  EXPECT_NE(ProjectSlotRecords[0], nullptr);
  // What was never reached must read as null, because the free routine can tell taken from untaken
  // blocks only by the pointers.
  EXPECT_EQ(ProjectSlotRecords[1], nullptr);
  EXPECT_EQ(ProjectCheckRecord, nullptr);
  EXPECT_EQ(OptimizationTargetCurve, nullptr);
  EXPECT_EQ(SolverWorkspace.A, nullptr);
  EXPECT_EQ(BalloonBuffer, nullptr);
  // Stores taken before the failure hold their start values.
  EXPECT_EQ(DipolePolarStore[9][757], 90.0f);
  // A store whose block failed keeps its table and earlier blocks; the free
  // routine releases them (the leak checker watches this test).
  SetStoreAllocationFailureBySizeForTest(0, 0);
  // Attempts 1 to 26 and 27 to 65 go to the first two stores and 66 to the table, so attempt 80 is
  // block 80 - 67 = 13. That is why a block number, 8, comes back and not the table number 7.
  SetStoreAllocationFailureForTest(80);  // a block of CadCurveHistory (attempts 67..136)
  EXPECT_EQ(AllocateGlobalBuffers(), 8);
  EXPECT_NE(CadCurveHistory, nullptr);
  // The stores behind the failing one have not even a table.
  EXPECT_EQ(CrossoverOptimizerCurveSlots, nullptr);
  FreeGlobalBuffers();
  // Freeing also resets the pointers, for the broken store as well as for ZoomResults, which had
  // been complete.
  EXPECT_EQ(CadCurveHistory, nullptr);
  EXPECT_EQ(ZoomResults, nullptr);
}

// A store taken again after a program wrote over the first one's schematic
// images and value records holds the start values, transfer functions zero.
TEST_F(StoreTest, ASecondStoreHoldsTheSchematicStartValuesAfterTheFirstWasWritten) {
  const float params[15] = {1.0f,  10.0f,  0.1f, 3.0f, 2.0f, 100.0f, 1000.0f, 20000.0f,
                            0.02f, 0.333f, 8.0f, 0.0f, 1.0f, 0.0f,   0.0f};
  // Collects the five undo images and the file image anew at each call. The pointers change when
  // the store is taken again, so a list kept from the first store would dangle.
  auto images = [] {
    std::vector<CircuitImage*> all(CircuitUndoImages, CircuitUndoImages + 5);
    all.push_back(CircuitFileImage);
    return all;
  };
  ASSERT_EQ(AllocateGlobalBuffers(), 0);
  for (CircuitImage* image : images()) {
    for (CadValueRecord& v : image->schematic.values) {
      // None of the values written here occurs among the start values, so anything left over would
      // be noticed.
      std::fill(std::begin(v.parameters), std::end(v.parameters), -5.0f);
      std::fill(std::begin(v.transfer_real), std::end(v.transfer_real), 2.5f);
      std::fill(std::begin(v.transfer_imag), std::end(v.transfer_imag), -2.5f);
    }
  }
  for (CadValueRecord** set : {CadValueRecords, ZoomValueRecords}) {
    // Only the transfer functions are overwritten in these two sets; the parameters are still
    // compared below.
    for (int32_t e = 0; e < kCadMaxElements; ++e) {
      std::fill(std::begin(set[e]->transfer_real), std::end(set[e]->transfer_real), 3.5f);
      std::fill(std::begin(set[e]->transfer_imag), std::end(set[e]->transfer_imag), -3.5f);
    }
  }
  // The heap may hand the same memory back with its old contents, so the second store passes only
  // if it really writes its start values, zeros included.
  FreeGlobalBuffers();

  ASSERT_EQ(AllocateGlobalBuffers(), 0);
  auto expectDefault = [&params](const CadValueRecord& v, const char* where, int32_t e) {
    // The list is captured by reference, so sizeof still gives the whole array, 15 floats or 60
    // bytes. The comparison is bitwise, stricter than comparing the floats.
    ASSERT_EQ(std::memcmp(v.parameters, params, sizeof params), 0) << where << " " << e;
    for (int32_t i = 0; i < kCadGridPoints; ++i) {
      ASSERT_EQ(v.transfer_real[i], 0.0f) << where << " " << e << " point " << i;
      ASSERT_EQ(v.transfer_imag[i], 0.0f) << where << " " << e << " point " << i;
    }
  };
  for (CircuitImage* image : images()) {
    // A fatal failure inside the lambda leaves only the lambda, so the remaining elements are
    // still checked and reported.
    for (int32_t e = 0; e < kCadMaxElements; ++e) expectDefault(image->schematic.values[e], "image", e);
  }
  for (int32_t e = 0; e < kCadMaxElements; ++e) {
    expectDefault(*CadValueRecords[e], "value record", e);
    expectDefault(*ZoomValueRecords[e], "zoom value record", e);
  }
}

TEST_F(StoreTest, FreeWithoutAllocationAndTwiceIsHarmless) {
  // The fixture allocates nothing, so these calls meet empty pointers.
  FreeGlobalBuffers();
  FreeOptimizerBuffers();
  FreeMeasurementBuffers();
  ASSERT_EQ(AllocateOptimizerBuffers(), 0);
  FreeOptimizerBuffers();
  // The second call is harmless because the first one left null pointers behind, which the two
  // checks below confirm.
  FreeOptimizerBuffers();
  EXPECT_EQ(ComponentLabels, nullptr);
  // Index 7 is the last of the eight state vectors, so the reset has to reach the end of the
  // array.
  EXPECT_EQ(OptimizerStateVectors[7], nullptr);
}

}  // namespace
}  // namespace kv
