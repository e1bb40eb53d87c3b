// Values no measurement or design can hold, through each reader: a crossover mode other than
// 0 or 1, floats that are not finite, levels above 500 dB. Each crafted file is refused with
// the reader's message and leaves the records byte for byte as they were; the nearest good
// value still loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/directivity_balloon.h"
#include "data/directivity_clio.h"
#include "data/import_record.h"
#include "data/import_resample.h"
#include "data/side_files_wavelet.h"
#include "data/tests/driver_file_fixture.h"
#include "store/global_store.h"
#include "store/side_files_state.h"

namespace kv::testing {
namespace {

// Both constants are constexpr at namespace scope, so the capture-free lambdas in the case tables
// can use them. Negating kNaN still gives NaN, just with the other sign bit, so the calibration
// case also covers a negative NaN.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class ReaderValueLimits : public FileModuleTest {};

// ---- Driver files -------------------------------------------------------------------------

TEST_F(ReaderValueLimits, DriverFilesWithAModeOrAValueNoFileCanHoldAreRefused) {
  // The craft member is a plain function pointer, which accepts a lambda only if it captures
  // nothing. Each case damages one field of a fresh record, so the expected message can name that
  // exact place.
  struct Case {
    const char* name;
    void (*craft)(DriverRecord&);
    const char* problem;  // after "This Driver File is NOT Recognized\n\n"
  };
  // Point numbers start at zero and run flat through a block: calibration_second[1][1] is 1 * 2 +
  // 1 = point 3, and impedance[0] is point 3000 because other curve values precede it. Value
  // records count from one instead, so values[3] is reported as Value Record 4.
  const Case cases[] = {
      {"mode -1", [](DriverRecord& r) { r.cad_auto_mode = -1; }, "CAD Mode -1 Out Of Range (0-1)"},
      {"mode 2", [](DriverRecord& r) { r.cad_auto_mode = 2; }, "CAD Mode 2 Out Of Range (0-1)"},
      {"NaN SPL level", [](DriverRecord& r) { r.curves.spl_db[5] = kNaN; },
       "Driver Curve Point 5 Not Finite"},
      {"infinite impedance", [](DriverRecord& r) { r.curves.impedance[0] = kInf; },
       "Driver Curve Point 3000 Not Finite"},
      {"NaN turntable level", [](DriverRecord& r) { r.turntable.horizontal_db[0][2] = kNaN; },
       "Horizontal Polar Level Point 2 Not Finite"},
      {"NaN component value",
       [](DriverRecord& r) { r.circuit.schematic.values[3].parameters[0] = kNaN; },
       "Value Record 4 Point 0 Not Finite"},
      {"NaN calibration", [](DriverRecord& r) { r.calibration_second[1][1] = -kNaN; },
       "Calibration Curve Point 3 Not Finite"},
      {"infinite baffle node", [](DriverRecord& r) { r.baffle.nodes[1].y = -kInf; },
       "Baffle Node Point 7 Not Finite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = DefaultDriver();
    c.craft(*file);
    const std::string path = PathOf("crafted.WFR");
    WriteBytes(path, file.get(), sizeof(DriverRecord));
    // The snapshot is taken anew for each case, so a case is compared with the state just before
    // its own open. Comparing bytes rather than floats also works if the record holds a NaN, which
    // never equals itself.
    const std::vector<uint8_t> before = BytesOf(*CurrentDriverRecord);
    // The working mode is checked apart from the record bytes, so a refused file must not pass its
    // mode on by this route either.
    const int32_t mode = WorkingCadAutoMode();
    // Texts from earlier cases would otherwise still be in the record, and the comparison with a
    // list of exactly one message would fail.
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(OpenDriverFile(nullptr, path.c_str()), 0);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{
                                std::string("This Driver File is NOT Recognized\n\n") + c.problem});
    EXPECT_TRUE(BytesOf(*CurrentDriverRecord) == before);
    EXPECT_EQ(WorkingCadAutoMode(), mode);
  }
}

TEST_F(ReaderValueLimits, ADriverFileWithEitherModeLoadsAndTakesIt) {
  // The two modes differ, so at least one of the passes has to change the working mode, whatever
  // it was before the test.
  for (const int32_t mode : {0, 1}) {
    auto file = DefaultDriver();
    file->cad_auto_mode = mode;
    file->curves.spl_db[5] = 499.0f;  // large, but a number
    const std::string path = PathOf("mode.WFR");
    WriteBytes(path, file.get(), sizeof(DriverRecord));
    EXPECT_EQ(OpenDriverFile(nullptr, path.c_str()), 1);
    EXPECT_EQ(WorkingCadAutoMode(), mode);
    // 499 has an exact float form and the reader must not rescale it, so plain equality is right
    // here.
    EXPECT_EQ(CurrentDriverRecord->curves.spl_db[5], 499.0f);
  }
}

// ---- Project files ------------------------------------------------------------------------

TEST_F(ReaderValueLimits, AProjectWithAModeOtherThanZeroOrOneIsRefusedBeforeAnythingChanges) {
  auto file = CopyOfProject(0);
  file->cad_auto_mode = -1;
  const std::string path = PathOf("crafted.HIF");
  WriteBytes(path, file.get(), sizeof(ProjectRecord));
  const std::vector<uint8_t> before = BytesOf(*ProjectSlotRecord(0));
  const int32_t mode = WorkingCadAutoMode();
  // A refused project gives 2, where the driver reader gives 0 for the same outcome; the two
  // results can't be tested alike.
  EXPECT_EQ(OpenProjectFile(nullptr, path.c_str()), 2);
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{"This Project File Is NOT Recognized\n\n"
                                                   "CAD Mode -1 Out Of Range (0-1)"});
  EXPECT_TRUE(BytesOf(*ProjectSlotRecord(0)) == before);
  EXPECT_EQ(WorkingCadAutoMode(), mode);
}

TEST_F(ReaderValueLimits, AProjectWithANonFiniteTurntableValueOrPlacementIsRefused) {
  struct Case {
    const char* name;
    void (*craft)(ProjectRecord&);
    const char* problem;
  };
  // The turntable point is counted across rows of 758 re/im pairs: row 1, pair 0, imaginary part
  // is 1 * 758 * 2 + 1 = 1517. For polar rows and placements the count starts again in each
  // element, so row 2 value 9 is point 9 and x of placement 4 is point 1. The range messages show
  // centimetres, a tenth of the stored millimetres: 8070 becomes 807 and -510 becomes -51.
  const Case cases[] = {
      {"turntable", [](ProjectRecord& r) { r.turntable.vertical_complex[1][0].im = kNaN; },
       "Vertical Polar Response Point 1517 Not Finite"},
      {"polar row", [](ProjectRecord& r) { r.horizontal_polar_rows[2].values[9] = kInf; },
       "Horizontal Polar Row Point 9 Not Finite"},
      {"placement", [](ProjectRecord& r) { r.placements[4].x = kNaN; },
       "Driver Placement Point 1 Not Finite"},
      // Finite, but a place (mm) that becomes a driver's mounting position (cm) its own
      // reader refuses: beyond the largest baffle, or deeper than the front panel reaches.
      {"huge placement", [](ProjectRecord& r) { r.placements[2].x = 1e30f; },
       "Mounting Position X 1e+29 Out Of Range (0-603)"},
      {"placement below the baffle", [](ProjectRecord& r) { r.placements[0].y = 8070.0f; },
       "Mounting Position Y 807 Out Of Range (0-806)"},
      {"placement too deep", [](ProjectRecord& r) { r.placements[9].z = -510.0f; },
       "Mounting Position Z -51 Out Of Range (-50-50)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = CopyOfProject(0);
    c.craft(*file);
    const std::string path = PathOf("crafted.HIF");
    WriteBytes(path, file.get(), sizeof(ProjectRecord));
    // Slot 0 is also the source of the crafted copy, so file and record differ just in the crafted
    // field, and a partial load would show up as that difference.
    const std::vector<uint8_t> before = BytesOf(*ProjectSlotRecord(0));
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(OpenProjectFile(nullptr, path.c_str()), 2);
    EXPECT_EQ(ShownTexts(),
              std::vector<std::string>{std::string("This Project File Is NOT Recognized\n\n") +
                                       c.problem});
    EXPECT_TRUE(BytesOf(*ProjectSlotRecord(0)) == before);
  }
}

// The largest places a driver record takes are loaded as they are.
TEST_F(ReaderValueLimits, AProjectWithPlacementsAtTheBaffleLimitsLoads) {
  // In centimetres these are 603, 806 and -50, the very ends of the ranges quoted in the refusals
  // above, so the limits themselves count as good.
  auto file = CopyOfProject(0);
  file->placements[1].x = 6030.0f;
  file->placements[1].y = 8060.0f;
  file->placements[1].z = -500.0f;
  const std::string path = PathOf("limits.HIF");
  WriteBytes(path, file.get(), sizeof(ProjectRecord));
  plat::ClearMessageBoxRecord();
  // The test asks only that the result is not the refusal code and that no text reports a refusal;
  // other results or messages don't fail it.
  EXPECT_NE(OpenProjectFile(nullptr, path.c_str()), 2);
  for (const std::string& text : ShownTexts())
    EXPECT_EQ(text.find("NOT Recognized"), std::string::npos) << text;
  // The record is looked up through the active slot rather than assumed to be in slot 0. The value
  // is still in millimetres, so the division by ten is not written back into the placement.
  EXPECT_EQ(ProjectSlotRecord(ActiveProjectSlot)->placements[1].x, 6030.0f);
}

// ---- Balloon files ------------------------------------------------------------------------

TEST_F(ReaderValueLimits, ABalloonPressureThatIsNotFiniteOrAbove500DbIsRefused) {
  // 1.0 is 90 dB; 10^((500 - 90) / 20) = 1.0e20.5 is the largest pressure value taken.
  const double largest = std::pow(10.0, 410.0 / 20.0);
  struct Case {
    const char* name;
    int32_t row;
    float re, im;
    bool refused;
  };
  // The factors 1.001 and 0.999 move the level by about 0.009 dB to either side of 500 dB, which
  // brackets the limit closely while staying clear of float rounding. For 800 dB the pressure is
  // 10^35.5, still a finite float, so that case is caught by the level limit and not as an
  // infinity.
  const Case cases[] = {
      {"NaN", 0, kNaN, 0.0f, true},
      {"infinite imaginary component, vertical sweep", 1332 + 40, 0.0f, -kInf, true},
      {"800 dB", 10, float(std::pow(10.0, 710.0 / 20.0)), 0.0f, true},
      {"just above 500 dB", 3, float(largest * 1.001), 0.0f, true},
      {"just below 500 dB", 3, float(largest * 0.999), 0.0f, false},
      {"NaN in a row no conversion reads", 100, kNaN, kNaN, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> image(size_t(kBalloonFileSize), 0);
    const float value[2] = {c.re, c.im};
    // A row takes 6080 bytes and a re/im pair 8, so the value lands in pair 4 of the chosen row.
    // For row 1372 that is byte 1372 * 6080 + 32 = 8341792.
    std::memcpy(image.data() + size_t(c.row) * 6080 + 8 * 4, value, sizeof value);
    const int32_t codes[2] = {FrequencyRangeCodes[0], FrequencyRangeCodes[1]};
    // The file carries the program's own current range codes, so the pressure value is the one
    // thing under test.
    std::memcpy(image.data() + 16647060, codes, sizeof codes);
    const std::string path = PathOf("crafted.BAL");
    WriteBytes(path, image.data(), image.size());
    // A balloon can be converted into both the driver and the project record, so both are kept for
    // comparison.
    const std::vector<uint8_t> driver = BytesOf(*CurrentDriverRecord);
    const std::vector<uint8_t> project = BytesOf(*ProjectSlotRecord(0));
    plat::ClearMessageBoxRecord();
    ReadBalloonFile(nullptr, path.c_str());
    if (c.refused) {
      EXPECT_EQ(ShownTexts(), std::vector<std::string>{"This Balloon File is NOT Recognized"});
      EXPECT_TRUE(BytesOf(*CurrentDriverRecord) == driver);
      EXPECT_TRUE(BytesOf(*ProjectSlotRecord(0)) == project);
    } else {
      // Nearly all of the image is zero pressure, whose plain logarithm would be minus infinity.
      // Row 3 must still come out finite throughout, so this also checks how silent points are
      // converted.
      EXPECT_TRUE(ShownTexts().empty());
      for (const float level : CurrentDriverRecord->turntable.horizontal_db[3])
        ASSERT_TRUE(std::isfinite(level));
    }
  }
}

// The image goes straight to the conversion, without the file reader, so it needs no range codes.
// The 200 dB limit multiplies the pressure by 10^10: 10^20 becomes 10^30, which a float can hold,
// while an unlimited offset of 1e300 would overflow to infinity. The resulting 690 dB is allowed,
// since the 500 dB limit applies to values read from a file and not to the raised result.
TEST_F(ReaderValueLimits, AHugeAddOffsetIsTakenAtItsLimitAndLeavesEveryPressureFinite) {
  std::vector<uint8_t> image(size_t(kBalloonFileSize), 0);
  const float loud[2] = {float(std::pow(10.0, 400.0 / 20.0)), 0.0f};  // 490 dB
  std::memcpy(image.data() + 5 * 6080, loud, sizeof loud);
  PolarTargets targets{CurrentDriverRecord, ProjectSlotRecord(0)};
  ConvertBalloonImage(image.data(), false, 1e300, true, targets);
  EXPECT_TRUE(std::isfinite(CurrentDriverRecord->turntable.horizontal_complex[5][0].re));
  // 490 dB raised by the 200 dB limit of the offset.
  EXPECT_NEAR(CurrentDriverRecord->turntable.horizontal_db[5][0], 690.0, 0.01);
  // A NaN offset counts as no offset. Getting 490 dB again also shows that each call converts from
  // the image and does not add to the 690 dB left by the call before.
  ConvertBalloonImage(image.data(), false, std::nan(""), true, targets);
  EXPECT_NEAR(CurrentDriverRecord->turntable.horizontal_db[5][0], 490.0, 0.01);
}

// ---- Imports: column converters and the CLIO series ---------------------------------------

// Rows "f level 0" on every other grid frequency.
std::string LevelRows(const FrequencyGridArray& grid, const char* level) {
  std::string text;
  // Skipping every second grid point leaves bins without a row of their own, so the converters
  // have to fill gaps as they would with a coarser measurement.
  for (size_t k = 0; k < grid.size(); k += 2)
    text += std::to_string(grid[k]) + " " + level + " 0\r\n";
  return text;
}

TEST_F(ReaderValueLimits, ImportedLevelsAbove500DbAreRefusedAndTheRecordKept) {
  const FrequencyGridArray grid = SystemFrequencyGrid();
  struct Case {
    const char* level;
    const char* scale;
    ImportStatus status;
  };
  // The limit is tested after the scale is added, and it is inclusive: 499 + 2 = 501 is refused
  // and 499 + 1 = 500 is taken.
  const Case cases[] = {
      {"800", "0", ImportStatus::kLevelOutOfRange},
      {"1e38", "0", ImportStatus::kLevelOutOfRange},  // beyond float: clamped, then refused
      {"499", "2", ImportStatus::kLevelOutOfRange},   // the scale lifts it above
      {"499", "1", ImportStatus::kImported},          // exactly 500 dB
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.level) + " + " + c.scale);
    const std::string text = LevelRows(grid, c.level);
    const std::vector<uint8_t> before = BytesOf(*CurrentDriverRecord);
    // The importer reports through its status, not through a message box. The third text setting
    // is the dB value added to each level.
    const ImportStatus status =
        ImportColumnCurve(ColumnConverter::kClio, true, text, ImportColumnSettings{},
                          {"88", "0", c.scale}, grid, *CurrentDriverRecord);
    EXPECT_EQ(status, c.status);
    if (status != ImportStatus::kImported) {
      EXPECT_TRUE(BytesOf(*CurrentDriverRecord) == before);
    } else {
      const float* levels = CurrentDriverRecord->curves.spl_db;
      // The highest point must be exactly the limit: gap filling between equal levels may not
      // overshoot it, and the added 1 dB must have reached the record.
      EXPECT_FLOAT_EQ(*std::max_element(levels, levels + kDriverCurvePoints), 500.0f);
    }
  }
}

TEST_F(ReaderValueLimits, AClioSeriesWith800DbRowsIsRefusedBeforeItsPressuresAreFormed) {
  const FrequencyGridArray grid = SystemFrequencyGrid();
  // The trailing slash matters, because the file names are joined to the folder by plain
  // concatenation.
  const std::string folder = PathOf("series/");
  std::filesystem::create_directory(folder);
  const std::string good = LevelRows(grid, "90");
  const std::string loud = LevelRows(grid, "800");
  WriteBytes(folder + "Spk deg 000.TXT", good.data(), good.size());
  WriteBytes(folder + "Spk deg 500.TXT", loud.data(), loud.size());
  // The names are stored under index 0 before the conversion, which is called with the same index
  // to find them.
  StoreClioNames(0, {"Spk deg 000.TXT", "Spk deg 500.TXT"});
  // The refusal must not depend on repair. The good file comes first in the list, yet the result
  // holds no files at all: one bad file drops the whole series, and failed_path tells which one it
  // was.
  for (const bool repair : {false, true}) {
    const ClioSeriesResult series =
        ConvertClioSeries(folder, 0, ImportColumnSettings{}, {"", "0", "0"}, grid, repair);
    EXPECT_EQ(series.status, ImportStatus::kLevelOutOfRange);
    EXPECT_EQ(series.failed_path, folder + "Spk deg 500.TXT");
    EXPECT_TRUE(series.files.empty());
  }
  // One huge row among empty bins: without the refusal the repair would interpolate from it.
  const std::string spike =
      std::to_string(grid[100]) + " 1e38 0\r\n" + std::to_string(grid[600]) + " 90 0\r\n";
  WriteBytes(folder + "Spk deg 000.TXT", spike.data(), spike.size());
  // The list is cut to the one rewritten file, so the 800 dB file from above can't be what causes
  // this refusal.
  StoreClioNames(0, {"Spk deg 000.TXT"});
  EXPECT_EQ(ConvertClioSeries(folder, 0, ImportColumnSettings{}, {"", "0", "0"}, grid, true).status,
            ImportStatus::kLevelOutOfRange);
}

// ---- Wavelet files ------------------------------------------------------------------------

TEST_F(ReaderValueLimits, AWaveletMapValueThatIsNotFiniteIsRefused) {
  // A file written by the program itself is the base, so everything but the patched value is known
  // to be well formed.
  const std::string saved = PathOf("saved.wvl");
  ASSERT_EQ(WriteWaveletFile(nullptr, saved.c_str()), 1);
  std::vector<uint8_t> file = ReadBytes(saved);
  const float nan = kNaN;
  // Rows are 757 floats, or 3028 bytes, and the map starts at the beginning of the file: row 7,
  // value 746 is at byte 21196 + 2984 = 24180.
  std::memcpy(file.data() + 3028 * 7 + 4 * 746, &nan, 4);  // value 746 of row 7: read
  const std::string path = PathOf("crafted.wvl");
  WriteBytes(path, file.data(), file.size());
  // The row is copied out because the reader fills this same global map; a pointer into it would
  // end up comparing the map with itself.
  const std::vector<float> row(WaveletResultMap[7], WaveletResultMap[7] + 757);
  plat::ClearMessageBoxRecord();
  // The result is 1 even though the file is refused, so the message and the unchanged row are what
  // prove the refusal.
  EXPECT_EQ(ReadWaveletFile(nullptr, path.c_str()), 1);
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{"This Wavelet File is NOT Recognized"});
  EXPECT_TRUE(std::equal(row.begin(), row.end(), WaveletResultMap[7]));
}

// ---- Preferences ---------------------------------------------------------------------------

TEST_F(ReaderValueLimits, PreferenceFloatsThatAreNotFiniteKeepTheirPreviousValues) {
  auto previous = std::make_unique<PreferencesRecord>(*PreferencesRecordPtr);
  // A marked value makes the restore visible: 3.0 can come only from the previous record, not from
  // the file or from the zeroed output.
  previous->calibrationCurves[1][10][0] = 3.0f;
  auto file = std::make_unique<PreferencesRecord>(*previous);
  file->calibrationCurves[1][10][0] = kNaN;
  file->calibrationCurves[1][11][0] = 7.0f;  // same field: restored whole
  file->measurementFactor = kInf;
  file->volterraFitted[2] = 0.5f;  // good: taken
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.get());
  auto checked = std::make_unique<PreferencesRecord>();
  std::string message;
  // Unlike the other readers, this one accepts the file as read and replaces just the fields that
  // hold a bad float. The finite 7.0 is lost along with the NaN because they share a field, while
  // volterraFitted is a field of its own and keeps the file's value.
  EXPECT_EQ(CheckPreferencesImage(std::span<const uint8_t>(bytes, sizeof(PreferencesRecord)),
                                  *previous, 1600, 1000, *checked, &message),
            kPreferencesRead);
  EXPECT_EQ(checked->calibrationCurves[1][10][0], 3.0f);
  EXPECT_EQ(checked->calibrationCurves[1][11][0], previous->calibrationCurves[1][11][0]);
  EXPECT_EQ(checked->measurementFactor, previous->measurementFactor);
  EXPECT_EQ(checked->volterraFitted[2], 0.5f);
  // The message names the group of each restored field on a line of its own. Searching for the
  // name with its line end leaves the surrounding text and the order of the groups free.
  EXPECT_NE(message.find("Calibration Curves\n"), std::string::npos) << message;
  EXPECT_NE(message.find("Measurement Settings\n"), std::string::npos) << message;
}

}  // namespace
}  // namespace kv::testing
