// The polar curve store: where a stored angle lands in the saved driver and project files (the
// byte ranges of the file layouts), the level and phase of each source against the formulas
// computed here from the complex values, the offset text, the flags left to the caller, the
// first project record written whichever project is active, and the spare rows left alone.
#include "system/screens/polar_curve_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "crossover/schematic/tests/solver_test_support.h"
#include "crossover/solver/cad_plot_settings.h"
#include "data/driver_file.h"
#include "data/project_file.h"
#include "platform/testing/file_bytes.h"
#include "records/record_text.h"
#include "store/global_store.h"

namespace kv {
namespace {

constexpr double kDegreesPerRadian = 57.288;

std::vector<uint8_t> ReadBytes(const std::string& path) {
  return plat::testing::FileBytes(path);
}
float FloatAt(const std::vector<uint8_t>& bytes, size_t offset) {
  float v;
  std::memcpy(&v, bytes.data() + offset, sizeof v);
  return v;
}

class PolarCurveStore : public solver_test::SolverTest {
 protected:
  void SetUp() override {
    SolverTest::SetUp();
    CopyFieldText(PlotControlOptions.plot_offset, "0.0");
    ActiveProjectSlot = 0;
    char pattern[] = "/tmp/kv_polar_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    CopyFieldText(PlotControlOptions.plot_offset, "0.0");  // the offset every other plot reads
    std::remove((folder_ + "/d.WFR").c_str());
    std::remove((folder_ + "/p.HIF").c_str());
    ::rmdir(folder_.c_str());
    ActiveProjectSlot = 0;
  }
  static float* Slot(int32_t slot) { return DriverPolarSlotWords(*CurrentDriverRecord, slot); }
  std::string folder_;
};

// The system model's response stored as horizontal 0 degrees and vertical -65 degrees, then
// both files saved: the words sit at the byte ranges of the file layouts.
TEST_F(PolarCurveStore, StoredAnglesLandAtTheirFileBytes) {
  for (int32_t i = 0; i < kGridPoints; ++i)
    EnclosureTransferBuffer[i] = {0.01f * float(i + 1), -0.02f * float(i % 7)};
  PolarCurve curve;
  SystemModelPolarCurve(EnclosureTransferBuffer, &curve);
  WritePolarCurve(true, 18, curve);
  MarkPolarCurveStored(true, 18);
  WritePolarCurve(false, 5, curve);
  MarkPolarCurveStored(false, 5);

  const std::string driver = folder_ + "/d.WFR", project = folder_ + "/p.HIF";
  ASSERT_EQ(SaveDriverFile(nullptr, driver.c_str()), 1);
  ASSERT_EQ(SaveProjectFile(nullptr, project.c_str()), 1);
  const std::vector<uint8_t> d = ReadBytes(driver), p = ReadBytes(project);
  ASSERT_EQ(d.size(), sizeof(DriverRecord));
  ASSERT_EQ(p.size(), sizeof(ProjectRecord));

  struct Place {
    const std::vector<uint8_t>* file;
    size_t flag, levels, phases;  // byte offsets; phases 0 where the place keeps none
    const char* what;
  };
  const Place places[] = {
      {&d, 1447536, 1447540, 1447536 + 4 * 751, "driver slot 234"},
      {&d, 29496 + 6060 * 21, 29496 + 6060 * 21 + 4, 29496 + 6060 * 21 + 4 * 751, "slot 21"},
      {&p, 2176668 + 4 * 750, 2176668, 0, "project horizontal row 18"},
      {&p, 118580 + 6060 * 5, 118580 + 6060 * 5 + 4, 0, "project vertical row 5"},
  };
  for (const Place& at : places) {
    EXPECT_EQ(FloatAt(*at.file, at.flag), 1.0f) << at.what;
    for (int32_t i = 0; i < kGridPoints; ++i) {
      const double re = 0.01f * float(i + 1), im = -0.02f * float(i % 7);
      ASSERT_NEAR(FloatAt(*at.file, at.levels + 4 * size_t(i)),
                  10.0 * std::log10(re * re + im * im + 1e-12), 0.001)
          << at.what << " bin " << i;
      if (at.phases != 0) {
        ASSERT_NEAR(FloatAt(*at.file, at.phases + 4 * size_t(i)),
                    std::atan2(im, re) * kDegreesPerRadian, 0.001)
            << at.what << " bin " << i;
      }
    }
  }
  // The horizontal row's second flag; the slot ends at byte 1,453,595 and the row at 2,179,695.
  EXPECT_EQ(FloatAt(p, 2176668 + 4 * 756), 1.0f);
  EXPECT_EQ(1447536 + 6060 - 1, 1453595);
  EXPECT_EQ(2176668 + 3028 - 1, 2179695);
}

// Sources 1 (system model) and 2 (driver's complex SPL) at one bin each, against the formulas
// with their floors, the zero real component taken as 1e-12 for the phase, and the offset text.
TEST_F(PolarCurveStore, LevelAndPhaseOfEachSource) {
  struct Case {
    float re, im;
    const char* offset;
    double offset_db;  // what the curve is shifted by
    double phase;      // degrees
  };
  const Case cases[] = {
      {0.0f, 0.5f, "0.0", 0.0, 89.988},  // (pi / 2) x 57.288
      {0.0f, 0.0f, "0.0", 0.0, 0.0},
      {0.0f, -2.0f, "0.0", 0.0, -89.988},
      {-1.0f, 0.0f, "0.0", 0.0, 3.14159265358979 * kDegreesPerRadian},
      {3.0f, 4.0f, "3.0", 3.0, std::atan2(4.0, 3.0) * kDegreesPerRadian},
      {1e-7f, 0.0f, "-6", -6.0, 0.0},
      {1.0f, 0.0f, "-200", -200.0, 0.0},  // the range's ends
      {1.0f, 0.0f, "200", 200.0, 0.0},
      // A refused text draws at the start-up 0 dB, as every refused plot scale does.
      {1.0f, 0.0f, "abc", 0.0, 0.0},
      {1.0f, 0.0f, "12x", 0.0, 0.0},
      {1.0f, 0.0f, "7 7", 0.0, 0.0},
      {1.0f, 0.0f, "700", 0.0, 0.0},
      {1.0f, 0.0f, "-200.001", 0.0, 0.0},
      {1.0f, 0.0f, "nan", 0.0, 0.0},
      {1.0f, 0.0f, "inf", 0.0, 0.0},
      {1.0f, 0.0f, "1e300", 0.0, 0.0},
      {1.0f, 0.0f, "", 0.0, 0.0},
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    CopyFieldText(PlotControlOptions.plot_offset, c.offset);
    const double offset = c.offset_db;
    const int32_t bin = int32_t(k) * 40;
    const double power = double(c.re) * c.re + double(c.im) * c.im;
    // Source 1.
    EnclosureTransferBuffer[bin] = {c.re, c.im};
    PolarCurve curve;
    SystemModelPolarCurve(EnclosureTransferBuffer, &curve);
    EXPECT_NEAR(curve.level_db[bin], 10.0 * std::log10(power + 1e-12) + offset, 0.001) << k;
    EXPECT_NEAR(curve.phase_deg[bin], c.phase, 0.001) << k;
    // Source 2.
    CurrentDriverRecord->curves.spl_real[bin] = c.re;
    CurrentDriverRecord->curves.spl_imag[bin] = c.im;
    ASSERT_EQ(StoreVerticalPolarCurve(1, 30), 0);
    EXPECT_NEAR(Slot(46)[1 + bin], 10.0 * std::log10(power + 1e-16) + offset, 0.001) << k;
    EXPECT_NEAR(Slot(46)[751 + bin], c.phase, 0.001) << k;
    EXPECT_EQ(ProjectVerticalPolarRow(*ProjectSlotRecord(0), 30)[1 + bin], Slot(46)[1 + bin]);
  }
  // A zero response: -120 dB (source 1) and -160 dB (source 2) plus the offset.
  CopyFieldText(PlotControlOptions.plot_offset, "3.0");
  EnclosureTransferBuffer[0] = {0.0f, 0.0f};
  PolarCurve curve;
  SystemModelPolarCurve(EnclosureTransferBuffer, &curve);
  EXPECT_NEAR(curve.level_db[0], -117.0, 0.001);
  CurrentDriverRecord->curves.spl_real[0] = 0.0f;
  CurrentDriverRecord->curves.spl_imag[0] = 0.0f;
  StoreHorizontalPolarCurve(1, 0);
  EXPECT_NEAR(Slot(216)[1], -157.0, 0.001);
}

// Source 3 takes the driver's level less 90 dB and its phase as they are. A store sets no flag
// (the caller does), overwrites a second time, and writes project slot 1 while project 2 is
// the active one; the horizontal spare rows 37..39 stay as they were.
TEST_F(PolarCurveStore, DriverCurvesIntoTheFirstProjectWithFlagsLeftToTheCaller) {
  ActiveProjectSlot = 1;
  ProjectRecord& first = *ProjectSlotRecord(0);
  const auto second = std::make_unique<ProjectRecord>(*ProjectSlotRecord(1));
  const auto spare = std::make_unique<ProjectPolarRow[]>(3);
  for (int32_t r = 0; r < 3; ++r) spare[size_t(r)] = first.horizontal_polar_rows[37 + r];
  for (ProjectPolarRow& row : first.horizontal_polar_rows) row.words[0] = row.words[6] = 0.0f;
  for (int32_t i = 0; i < kGridPoints; ++i) {
    CurrentDriverRecord->curves.spl_db[i] = 90.0f;
    CurrentDriverRecord->curves.spl_phase[i] = float(i) * 0.1f;
  }
  for (int32_t b = 0; b < kPolarAngleCount; ++b) {
    Slot(216 + b)[0] = 0.0f;
    ASSERT_EQ(StoreHorizontalPolarCurve(0, b), 0);
  }
  for (int32_t i = 0; i < kGridPoints; ++i) CurrentDriverRecord->curves.spl_db[i] = 84.0f;
  StoreHorizontalPolarCurve(0, 18);
  for (int32_t b = 0; b < kPolarAngleCount; ++b) {
    const float level = b == 18 ? -6.0f : 0.0f;
    EXPECT_EQ(Slot(216 + b)[1], level) << b;
    EXPECT_EQ(Slot(216 + b)[750], level) << b;
    EXPECT_FLOAT_EQ(Slot(216 + b)[751 + 10], 1.0f) << b;
    EXPECT_EQ(first.horizontal_polar_rows[b].values[749], level) << b;
    EXPECT_EQ(Slot(216 + b)[0], 0.0f) << b;
    EXPECT_EQ(first.horizontal_polar_rows[b].words[0], 0.0f) << b;
    EXPECT_EQ(first.horizontal_polar_rows[b].words[6], 0.0f) << b;
  }
  EXPECT_EQ(std::memcmp(second.get(), ProjectSlotRecord(1), sizeof(ProjectRecord)), 0);
  for (int32_t r = 0; r < 3; ++r)
    EXPECT_EQ(std::memcmp(&spare[size_t(r)], &first.horizontal_polar_rows[37 + r],
                          sizeof(ProjectPolarRow)),
              0)
        << 37 + r;
  // The caller's flags: the horizontal row's words 750 and 756 and the slot's word 0.
  MarkPolarCurveStored(true, 3);
  EXPECT_EQ(Slot(219)[0], 1.0f);
  EXPECT_EQ(first.horizontal_polar_rows[3].words[0], 1.0f);
  EXPECT_EQ(first.horizontal_polar_rows[3].words[6], 1.0f);
}

}  // namespace
}  // namespace kv
