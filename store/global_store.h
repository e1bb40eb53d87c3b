// The program-wide records, curve stores and work buffers, each reached
// through one program-wide pointer, and the three allocate/free pairs that
// create them once at start-up (numbering each failed allocation) and release
// them at exit. Between the two every store keeps its address. Contents that
// no owner has written yet are zero.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/circuit_image.h"
#include "records/driver_record.h"
#include "records/project_record.h"
#include "records/turntable_ir_set.h"
#include "numerics/solver_kernel.h"
#include "store/preferences.h"

namespace kv {

// ---- Fixed sizes ---------------------------------------------------------
constexpr int32_t kGridPoints = 750;
constexpr int32_t kBaseDirectorySize = 2048;
constexpr int32_t kLegendBytes = 265;
constexpr int64_t kFilterTemplateSize = 82976;
constexpr int64_t kCrossoverTemplateSize = 83056;
constexpr int64_t kMeasurementSettingsSize = 272;
constexpr int64_t kBaffleRecordSize = 1844;
constexpr int64_t kWaveletFileImageSize = 1817252;
constexpr int64_t kCsdComparisonSize = 227148;
constexpr int64_t kNcdCalibrationSize = 6104;
constexpr int64_t kTurntableIrSetSize = 3000060;
static_assert(sizeof(TurntableIrSetRecord) == kTurntableIrSetSize);
constexpr int64_t kBalloonBufferSize = 16647072;
constexpr int32_t kMeasurementChannelSamples = 1072000;

// Storage of one project record (3,674,224 bytes) as a sized, aligned block;
// start-up and the project files view it as a ProjectRecord.
struct ProjectRecordBlock {
  alignas(ProjectRecord) uint8_t bytes[kProjectRecordSize];
};
static_assert(sizeof(ProjectRecordBlock) == sizeof(ProjectRecord));

// ---- Shell values --------------------------------------------------------
// The current directory at start-up followed by "/"; every file with a fixed
// name is looked for here. Start-up sets it.
extern char BaseDirectory[kBaseDirectorySize];
// Scratch path: BaseDirectory followed by a fixed file name.
extern char PathBuffer[kBaseDirectorySize];

// ---- Records and file images (AllocateGlobalBuffers) --------------------
extern uint8_t* FilterTemplateBuffer;     // 82,976 bytes, a ".FLT" template
extern uint8_t* CrossoverTemplateBuffer;  // 83,056 bytes, a ".CRS" template
extern PreferencesRecord* PreferencesRecordPtr;
extern uint8_t* MeasurementSettings;  // 272 bytes, a "*.MES" image
extern DriverRecord* CurrentDriverRecord;
extern DriverRecord* DriverFileCheckRecord;
extern DriverRecord* DriverSlotRecords[kDriverSlotCount];  // woofer .. super tweeter
extern ProjectRecordBlock* ProjectSlotRecords[3];          // project slots 1, 2, 3
extern ProjectRecordBlock* ProjectCheckRecord;
extern float* OptimizationTargetCurve;  // 750 floats
extern BaffleImage* BaffleRecord;       // the working baffle outline
extern uint8_t* WaveletFileImage;       // 1,817,252 bytes
extern uint8_t* CsdComparisonBlock;     // 227,148 bytes
extern float* NcdCalibrationRecord;     // 6,104 bytes = 1526 words
extern TurntableIrSetRecord* TurntableIrSet;  // 3,000,060 bytes
extern uint8_t* BalloonBuffer;          // 16,647,072 bytes

// ---- Crossover circuit storage ------------------------------------------
extern CadValueRecord** CadValueRecords;   // 256 records
extern CadValueRecord** ZoomValueRecords;  // 256 records
extern CadWire** CadWires;                 // 256 wires
extern CadJointPoint** CadJointRows;       // 256 rows of 256 points
extern CadElementRecord** CadElements;     // 256 records
extern CircuitImage** CircuitUndoImages;   // 5 images: 0..3 undo, 4 redo
extern CircuitImage* CircuitFileImage;

// ---- SolverWorkspace (layout and kernels in numerics/solver_kernel.h) ----
extern SolverWorkspaceStore SolverWorkspace;

// ---- Complex work buffers -------------------------------------------------
extern ComplexPair* EqualizerResponseBuffer;  // 750
extern ComplexPair* ComplexScratch750B;       // 750
extern ComplexPair* ComplexWork1025;          // 1025, starts (1, 0)
extern ComplexPair* ComplexScratchBuffer;     // 2049
extern float* CalibrationCurveWork[2];        // 750 (level dB, phase deg) pairs each
extern float* TsWorkCurves[2];                // 750 pairs each
extern ComplexPair* ImpedanceTransferBuffer;  // 2049
extern ComplexPair* EnclosureTransferBuffer;  // 2049
// The frequency (Hz) of each of EnclosureTransferBuffer's first 750 entries, written with them;
// 0 where no writer has put a point.
extern float EnclosureTransferFrequencies[kGridPoints];
extern float* TimeResponseStore[2];           // 1025 records x 5 floats each
extern ComplexPair* ComplexScratch750;        // 750

// ---- Curve stores: tables of blocks of floats ----------------------------
// Words 0..749 values, 750 the shown flag, 751..755 pen (red, green, blue,
// width, style); longer blocks carry their owners' words after that.
extern float** ZoomResults;                   // 25 x 751
extern float** TransferFunctionCurves;        // 38 x 770
extern float** CadCurveHistory;               // 70 x 770
extern float** CrossoverOptimizerCurveSlots;  // 25 x 751
extern float** CadTimeCurves;                 // 26 x 770
extern float** SystemPlotHistory;             // 75 x 770
extern float** SystemTimeCurves;              // 15 x 770
extern float** SystemOptimizerCurveSlots;     // 25 x 751
extern float** PolarOverlayCurves;            // 20 x 757
extern float** DigitalFilterCurves;           // 25 x 758
extern float** EqualizerCurves;               // 35 x 758
extern float** DipolePolarStore;              // 10 x 760
extern float** EnclosureCurveStore;           // 110 x 760
// Next-slot index 0..4 of each of the 22 enclosure curve kinds (slot kind x 5 + index), and
// the slot that the last writer of the store wrote.
constexpr int32_t kEnclosureCurveKinds = 22;
extern int32_t EnclosureNextSlot[kEnclosureCurveKinds];
extern int32_t EnclosureLastWrittenSlot;
extern float** EnclosureTimeCurves;       // 14 x 760
extern float** EnclosureOptimizerCurves;  // 24 x 760
extern float** DiffractionCurveStore;     // 17 x 760
// Next-slot indices 0..4 of DiffractionCurveStore: level, phase, interference.
extern int32_t DiffractionNextSlots[3];
extern float** MeasurementCurveSlots;  // 135 x 760
extern float** EssCurveSlots;          // 14 x 760
extern float** ProcessBuffers;         // 18 x 760
extern float** AnalyserCurves;         // 100 x 760
extern float** CsdSliceCurves;         // 50 x 757
extern float** StftCurves;             // 80 x 757
extern float** WaveletResultMap;       // 600 x 757
extern float** ToneBurstMap;           // 751 x 402
extern float** TsMeasurementCurves;    // 15 x 757
extern float** ImageMethodCurveStore;  // 10 x 756
extern float** FemResponseCurves;      // 13 x 758
extern float** DelResponseCurves;      // 13 x 758
extern float** BlCasCurves;            // 20 x 751
extern float** EnergyDecayCurves;      // 6 x 756
extern float** ThdImdCurves;           // 13 x 756
extern float** CepstrumCurves;         // 10 x 756

// ---- Text tables (265-byte texts unless stated) --------------------------
extern char** EnclosureCurveLegends;          // 110
extern char** EnclosureCurveTitles;           // 110
extern char** SystemComponentLegends;         // 10
extern char** SystemPlotLegends;              // 15
extern char** VerticalPolarLegends;           // 15
extern char** HorizontalPolarLegends;         // 15
extern char** SystemWindowNameLegends;        // 10
extern char** CrossoverPlotLegends;           // 10
extern char** CrossoverPlotTitles;            // 15
extern char** CrossoverSolverLegends;         // 10
extern char** SystemSolverLegends;            // 10
extern char** MeasurementLegendsA;            // 10
extern char** MeasurementLegendsB;            // 10
extern char** ComparisonLabels;  // 20 texts of 128 bytes: labels of the measurement copy buffers
extern char** ImageMethodLegends;             // 10
extern char** EnclosureOptimizerResultTexts;  // 30 texts of 196 bytes

// Two integer tables of pen indices, filled with 37 by AllocateGlobalBuffers.
extern int32_t SolverPenIndexRows[10][6];  // first five entries of each row 37
extern int32_t TimePenIndexRows[10][27];   // all 37

// ---- Other block tables ---------------------------------------------------
extern SlotPlacement** SlotPlacements;        // 20 records; X 250.0, Y 400.0
extern float** EnclosureOptimizerResultRows;  // 30 rows of 9 floats

// ---- Optimizer buffers (AllocateOptimizerBuffers) -------------------------
extern float** ReferenceNetworkValues;      // 256 x 15 floats
extern int32_t** ReferenceNetworkElements;  // 256 x 15 int32
extern CadValueRecord** BackupValueRecords;
extern CadValueRecord** OptimizerStartValues;
extern CadValueRecord** OptimizerBestValues;
// OptimizerState: eight vectors of 256 words, the target and response dB
// curves and the two 256 x 256 matrices.
constexpr int32_t kOptimizerVectorCount = 8;
extern float* OptimizerStateVectors[kOptimizerVectorCount];
extern float* OptimizerTargetDb;    // 750
extern float* OptimizerResponseDb;  // 750
extern float** OptimizerDirectionMatrix;
extern float** OptimizerMoveMatrix;
extern char** ComponentLabels;  // 256 texts of 128 bytes, each "***"

// ---- Measurement buffers (AllocateMeasurementBuffers) ---------------------
extern uint8_t* EssCaptureBuffer;  // 9,925,124 bytes
extern float* ImpulseRefChannel;   // 1,072,000 floats
extern float* ImpulseInChannel;
extern int32_t* MlsInputTags;   // 268,000
extern int32_t* MlsOutputTags;  // 268,000
extern float* HadamardBuffer;
extern float* TimeWindowA;
extern float* TimeWindowB;
extern float* ImpulseWorkArray;
extern float* LongCaptureArray;              // 3,162,000 floats
extern int32_t* MlsBitArray;                 // 2,144,000 words
extern uint8_t* SavedRecordingBuffer;        // 3,162,000 bytes
extern uint8_t* ConvolverOutputBuffer;       // 4,216,000 bytes
extern float* InstrumentSampleArrays[3];     // 536,000 floats each
extern uint8_t* MlsPlayBuffer;               // 4,288,000 bytes
extern float* CepstrumWorkArrays[4];         // 1,072,000 floats each
extern float* AnalysisWorkArrays[8];         // 536,000 floats each
extern ComplexPair* FftWorkComplexLarge;     // 655,360
extern ComplexPair* FftWorkComplexHalf[2];   // 327,680 each
extern ComplexPair* FftWorkComplexSmall[7];  // 131,072 each
extern ComplexPair* FftWorkComplexTiny[2];   // 16,384 each
extern float* ConvolverInputRight;           // 524,288
extern float* ConvolverInputLeft;            // 524,288
extern float* PreEmphasisSpectra[3];         // H, X, Y; 524,288 each
extern float* FloatWork131072[9];
extern char** SoundDeviceNameRowsIn;  // 64 texts of 128 bytes, each "***"
extern char** SoundDeviceNameRowsOut;
extern char** ClioFileNamesHorizontal;  // 76 texts of 256 bytes, each "***"
extern char** ClioFileNamesVertical;
extern float* ConvolverSpectra[61];    // 16,384 floats each
extern float* ConvolverSpectrumLarge;  // 262,144 floats
extern float** EssHarmonicArrays;      // 6 arrays of 1,072,000 floats

// ---- Routines ---------------------------------------------------------------
// Each returns 0, or the number of the first failed allocation (start-up
// shows "Allocation %d Error" and the like and goes on). Whatever was taken
// before a failure stays allocated and initialised. A second call while the
// stores exist does nothing and returns 0.
int32_t AllocateGlobalBuffers();
int32_t AllocateOptimizerBuffers();
int32_t AllocateMeasurementBuffers();
// Release what the paired allocator took (a null store is skipped) and set
// every pointer back to null.
void FreeGlobalBuffers();
void FreeOptimizerBuffers();
void FreeMeasurementBuffers();

// The default baffle outline in BaffleRecord (a 50 x 80 cm rectangle).
void SetDefaultBaffleRecord();

// Test hook: the allocation attempt number `nth` (1 = the next one) of the
// store routines fails; 0 disarms. AllocationAttemptsForTest counts the
// attempts made since the hook was last set.
void SetStoreAllocationFailureForTest(int32_t nth);
int32_t StoreAllocationAttemptsForTest();
// Test hook: the `occurrence`-th attempt (1 = first) to take a block of
// exactly `bytes` fails; bytes 0 disarms.
void SetStoreAllocationFailureBySizeForTest(size_t bytes, int32_t occurrence);

// ---- Program-wide state set at start-up ----------------------------------

// Usable screen extents in pixels: every window clamps its remembered
// rectangle against them.
extern int32_t UsableWidth;
extern int32_t UsableHeight;
// Element and node capacity of the finite-element matrices (3000, 1350).
extern int32_t RoomModelCapacity[2];
// Where the current data came from: 1 a driver, 2 a project, 3 the schematic
// edited. Start-up leaves 3, so the first load asks no question.
extern int32_t DataStateFlag;

}  // namespace kv
