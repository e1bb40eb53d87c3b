// Balloon import and its two conversions. The file is checked whole (size and trailer codes)
// before anything changes; the conversions always start from the raw image, so running one
// again with another level offset replaces the earlier result.
#include "data/directivity_balloon.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "data/driver_file.h"
#include "data/import_record.h"
#include "data/project_file.h"
#include "numerics/angle_factors.h"
#include "records/record_text.h"
#include "data/side_files_io.h"
#include "store/global_store.h"
#include "store/preferences.h"
#include "store/side_files_state.h"

namespace kv {

// Turns a balloon file into the polar tables and SPL curves of the current driver and of project
// slot 0. A chosen file is read and checked, its image is copied to BalloonBuffer and its trailer
// sets the shared measurement settings; then the conversion for its angle step runs. That
// conversion walks a horizontal and then a vertical sweep, and StorePolarPoint spreads each point
// over the tables and, when asked, the CAD copies. The sweep order matters, because both sweeps
// write the on-axis curves and the later one stands.
FileDialogRecord BalloonFileDialogRecord;

namespace {

constexpr int32_t kPolarRows = 73;  // rows 0..72, 5-degree steps

// Copies the bytes out because the image is a plain byte buffer with no promise of float
// alignment. Row and point are not checked here, so callers must stay inside the image.
ComplexFloat ImageValue(const uint8_t* image, int32_t row, int32_t point) {
  ComplexFloat v;
  std::memcpy(&v, image + int64_t(row) * kBalloonRowBytes + int64_t(point) * 8, sizeof v);
  return v;
}

// Angle in degrees of a 5-degree row, when the row is one of the polar slots' angles
// (0..90 and -90..-5); false otherwise.
bool SlotAngleOfRow(int32_t row, int32_t& angle) {
  // Row 72 is 360 degrees, the same direction as row 0, and is left out along with the rear rows
  // 19 to 53.
  if (row >= 0 && row <= 18) {
    angle = 5 * row;
    return true;
  }
  if (row >= 54 && row <= 71) {
    // Row 54 is 270 degrees and gives -90; row 71 is 355 degrees and gives -5.
    angle = 5 * row - 360;
    return true;
  }
  return false;
}

void ConvertSweep(const uint8_t* image, int32_t first_row, int32_t steps, int32_t position_step,
                  bool horizontal, double gain, bool use_for_cad, const PolarTargets& targets) {
  for (int32_t n = 0; n <= steps; ++n) {
    // Image rows are consecutive while polar rows are always 5 degrees apart: in a 10-degree
    // sweep, n = 5 reads the sixth image row and writes polar row 10, which is 50 degrees.
    const int32_t row = n * position_step;
    for (int32_t i = 0; i < kDriverCurvePoints; ++i) {
      double re, im;
      // The first and last image rows face the same direction, 0 and 360 degrees, so both polar
      // rows receive the combination of the two and the circle closes without a step.
      if (n == 0 || n == steps) {
        const ComplexFloat a = ImageValue(image, first_row, i);
        const ComplexFloat b = ImageValue(image, first_row + steps, i);
        re = (double(a.re) + b.re) * kHalfPressure90Db * gain;
        im = (double(a.im) + b.im) * kHalfPressure90Db * gain;
      } else {
        const ComplexFloat v = ImageValue(image, first_row + n, i);
        re = v.re * kPressure90Db * gain;
        im = v.im * kPressure90Db * gain;
      }
      const ComplexFloat pressure{float(re), float(im)};
      // Computed from the values already rounded to float, so the level belongs to the pressure
      // that is stored. The added term limits silence to -130 dB.
      const double level = 10.0 * std::log10(double(pressure.re) * pressure.re +
                                             double(pressure.im) * pressure.im + 1e-13);
      // Replaces a zero real part for the phase only; the stored pressure keeps its zero.
      const double re_phase = pressure.re == 0.0f ? 1e-9 : double(pressure.re);
      const double phase = std::atan2(double(pressure.im), re_phase) * kCurveDegreesPerRadian;
      StorePolarPoint(targets, horizontal, row, i, pressure, level, phase, use_for_cad);
      if (use_for_cad && targets.driver != nullptr) {
        // Each row overwrites these curves, so the last one written remains. That is the closing
        // row of the vertical sweep, the on-axis combination, which agrees with the row 0 data
        // StorePolarPoint puts in the real and imaginary curves.
        targets.driver->curves.spl_db[i] = float(level);
        targets.driver->curves.spl_phase[i] = float(phase);
      }
    }
  }
}

// Level offsets of "Add" beyond this are taken at it, so that a converted pressure stays
// finite in float (at most kMaxImportLevelDb + 200 dB, 10^35).
constexpr double kMaxLevelOffsetDb = 200.0;

// The conversion with the turntable's "Add dB" text read whole; a text outside the offsets an
// "Add dB" takes is refused with its message and nothing is converted.
void ConvertCurrent(plat::Hwnd owner, bool ten_degree_steps) {
  if (BalloonBuffer == nullptr || CurrentDriverRecord == nullptr) return;
  double add_db = 0.0;
  const std::string fault =
      ValueTextFault("Add dB", std::string(FieldText(TurntableAddDbText)).c_str(),
                     -kMaxLevelOffsetDb, kMaxLevelOffsetDb, "dB", &add_db);
  if (!fault.empty()) {
    WarnMessage(owner, fault);
    return;
  }
  ConvertBalloonImage(BalloonBuffer, ten_degree_steps, add_db, TurntableUseForCad != 0,
                      PolarTargets{CurrentDriverRecord, ProjectSlotRecord(0)});
}

// The largest pressure value of an image row, 1.0 being 90 dB: the level kMaxImportLevelDb.
const double kMaxImageValue = std::pow(10.0, (kMaxImportLevelDb - 90.0) / 20.0);

// True when every value the conversion of `ten_degree_steps` reads is finite and within
// kMaxImageValue.
bool ImageValuesUsable(const uint8_t* image, bool ten_degree_steps) {
  // The row starts and step counts have to match those of ConvertBalloonImage, otherwise a
  // conversion would read values that were not checked. The closing row is included because the
  // sweep combines it with the first.
  const int32_t steps = ten_degree_steps ? 36 : 72;
  for (const int32_t first : {0, ten_degree_steps ? kBalloonVerticalRow10 : kBalloonVerticalRow5}) {
    for (int32_t row = first; row <= first + steps; ++row) {
      for (int32_t i = 0; i < kDriverCurvePoints; ++i) {
        const ComplexFloat v = ImageValue(image, row, i);
        if (!std::isfinite(v.re) || !std::isfinite(v.im) ||
            !(std::hypot(double(v.re), double(v.im)) <= kMaxImageValue))
          return false;
      }
    }
  }
  return true;
}

bool TrailerIndex(float value, int32_t count, int32_t& index) {
  // The range is tested before the cast, since converting a NaN or an out-of-range float to an
  // integer is undefined. A fraction is cut off: 2.7 becomes 2.
  if (!std::isfinite(value) || value < 0.0f || value >= float(count)) return false;
  index = int32_t(value);
  return true;
}

}  // namespace

void StorePolarPoint(const PolarTargets& targets, bool horizontal, int32_t row, int32_t point,
                     ComplexFloat pressure, double level_db, double phase_deg, bool use_for_cad) {
  if (row < 0 || row >= kPolarRows || point < 0 || point >= kDriverCurvePoints) return;
  // Either target may be null and is then skipped, so a driver can be filled without a project.
  for (TurntablePolarData* data : {targets.driver ? &targets.driver->turntable : nullptr,
                                   targets.project ? &targets.project->turntable : nullptr}) {
    if (data == nullptr) continue;
    (horizontal ? data->horizontal_complex : data->vertical_complex)[row][point] = pressure;
    (horizontal ? data->horizontal_db : data->vertical_db)[row][point] = float(level_db);
    // Row 0 of both sweeps lands in the same result curve, so the sweep stored last decides it.
    if (row == 0) data->result_curves[0][point] = float(level_db);
  }
  // Without this option only the turntable tables above change; the slots, project rows and
  // complex SPL stay as they were.
  if (!use_for_cad) return;
  int32_t angle = 0;
  if (SlotAngleOfRow(row, angle)) {
    // Shifts the angle to an index from 0: -90 gives 0, 0 gives 18 and 90 gives 36.
    const int32_t k = (angle + 90) / 5;
    if (DriverRecord* driver = targets.driver) {
      DriverPolarSlot slot(*driver, PolarSlotOfAngle(horizontal, angle));
      slot.LevelDb()[point] = float(level_db - 90.0);
      slot.PhaseDegrees()[point] = float(phase_deg);
      slot.DataFlag() = 1.0f;
    }
    if (ProjectRecord* project = targets.project) {
      if (horizontal) {
        ProjectPolarRow& r = project->horizontal_polar_rows[k];
        r.values[point] = float(level_db - 90.0);
        r.words[0] = 1.0f;
        r.words[6] = 1.0f;
      } else {
        CadValueRecord& r = project->schematic.values[kPolarVerticalBase + k];
        r.parameters[14] = 1.0f;
        r.transfer_real[point] = float(level_db - 90.0);
      }
    }
  }
  if (row == 0 && targets.driver != nullptr) {
    // The complex SPL is relative to 90 dB, so 90 dB has magnitude 1 and 96 dB about 2.
    const double m = std::pow(10.0, (level_db - 90.0) / 20.0);
    const double p = phase_deg * kCurveRadiansPerDegree;
    targets.driver->curves.spl_real[point] = float(m * std::cos(p));
    targets.driver->curves.spl_imag[point] = float(m * std::sin(p));
  }
}

// Returns how many copies were cleared, at most one in the driver and one in the project, and 0
// for a row without a polar slot. A copy is left alone when its flag is not set or when a single
// point differs in holds_row.
int32_t ClearPolarRowCopies(const PolarTargets& targets, bool horizontal, int32_t row) {
  int32_t angle = 0;
  if (row < 0 || row >= kPolarRows || !SlotAngleOfRow(row, angle)) return 0;
  const int32_t k = (angle + 90) / 5;
  // True when `copy` holds the levels of `data`'s row, 90 dB down as the copies keep them.
  auto holds_row = [&](const TurntablePolarData& data, const float* copy) {
    const float* levels = (horizontal ? data.horizontal_db : data.vertical_db)[row];
    for (int32_t i = 0; i < kDriverCurvePoints; ++i)
      if (copy[i] != float(double(levels[i]) - 90.0)) return false;
    return true;
  };
  int32_t cleared = 0;
  if (DriverRecord* driver = targets.driver) {
    DriverPolarSlot slot(*driver, PolarSlotOfAngle(horizontal, angle));
    if (slot.DataFlag() != 0.0f && holds_row(driver->turntable, slot.LevelDb())) {
      slot.DataFlag() = 0.0f;
      std::fill_n(slot.LevelDb(), kDriverCurvePoints, -150.0f);
      std::fill_n(slot.PhaseDegrees(), kDriverCurvePoints, -150.0f);
      ++cleared;
    }
  }
  if (ProjectRecord* project = targets.project) {
    if (horizontal) {
      ProjectPolarRow& r = project->horizontal_polar_rows[k];
      if ((r.words[0] != 0.0f || r.words[6] != 0.0f) && holds_row(project->turntable, r.values)) {
        std::fill_n(r.values, kDriverCurvePoints, -150.0f);
        r.words[0] = 0.0f;
        r.words[6] = 0.0f;
        ++cleared;
      }
    } else {
      CadValueRecord& r = project->schematic.values[kPolarVerticalBase + k];
      if (r.parameters[14] != 0.0f && holds_row(project->turntable, r.transfer_real)) {
        r.parameters[14] = 0.0f;
        std::fill_n(r.transfer_real, kDriverCurvePoints, -150.0f);
        ++cleared;
      }
    }
  }
  return cleared;
}

void ConvertBalloonImage(const uint8_t* image, bool ten_degree_steps, double add_db,
                         bool use_for_cad, const PolarTargets& targets) {
  // Guards callers that pass an unchecked offset: a non-finite one counts as 0 dB and others are
  // clamped. An offset of 20 dB gives a gain of 10.
  const double offset_db =
      std::isfinite(add_db) ? std::clamp(add_db, -kMaxLevelOffsetDb, kMaxLevelOffsetDb) : 0.0;
  const double gain = std::pow(10.0, offset_db / 20.0);
  if (ten_degree_steps) {
    // The 37 image rows go to the even polar rows 0 to 72; the odd rows are not written.
    ConvertSweep(image, 0, 36, 2, true, gain, use_for_cad, targets);
    ConvertSweep(image, kBalloonVerticalRow10, 36, 2, false, gain, use_for_cad, targets);
  } else {
    ConvertSweep(image, 0, 72, 1, true, gain, use_for_cad, targets);
    ConvertSweep(image, kBalloonVerticalRow5, 72, 1, false, gain, use_for_cad, targets);
  }
}

void ConvertBalloonToCurves(plat::Hwnd owner) {
  ConvertCurrent(owner, false);
}
void ConvertBalloonToCurvesAlt(plat::Hwnd owner) {
  ConvertCurrent(owner, true);
}

// Returns 0 on every path, so the result does not tell a caller whether the file was accepted.
int32_t ReadBalloonFile(plat::Hwnd owner, const char* path) {
  std::vector<char> bytes;
  int64_t size = -1;
  const FileReadStatus status = ReadFileBytes(path, kBalloonFileSize, bytes, &size);
  if (status == FileReadStatus::kNotOpened || status == FileReadStatus::kReadError) {
    WarnFileName(owner, path);
    return 0;
  }
  const std::string refused = "This Balloon File is NOT Recognized";
  if (status == FileReadStatus::kTooLarge || size != kBalloonFileSize) {
    WarnMessage(owner, refused);
    return 0;
  }
  BalloonTrailer trailer;
  std::memcpy(&trailer, bytes.data() + kBalloonTrailerOffset, sizeof trailer);
  int32_t window = 0, rate = 0, smoothing = 0;
  if (!TrailerIndex(trailer.time_window_type, kTimeWindowTypeCount, window) ||
      !TrailerIndex(trailer.sample_rate_index, kSampleRateIndexCount, rate) ||
      !TrailerIndex(trailer.smoothing_index, kSmoothingIndexCount, smoothing) ||
      !ValidRangeCode(trailer.system_start_code) || !ValidRangeCode(trailer.system_stop_code) ||
      !ImageValuesUsable(reinterpret_cast<const uint8_t*>(bytes.data()),
                         trailer.stride_word != 0)) {
    WarnMessage(owner, refused);
    return 0;
  }
  // Leaves before any setting changes, so the settings never describe an image that was not
  // stored.
  if (BalloonBuffer == nullptr) return 0;
  std::memcpy(BalloonBuffer, bytes.data(), size_t(kBalloonFileSize));
  MeasurementTimeWindowType = window;
  SampleRateIndex = rate;
  SmoothingIndex = smoothing;
  FrequencyRangeCodes[0] = trailer.system_start_code;
  FrequencyRangeCodes[1] = trailer.system_stop_code;
  // Derived from the same test that chose which rows ImageValuesUsable checked, so the conversion
  // started below reads just those rows. If it refuses the "Add dB" text, the image and settings
  // stay loaded and it can be run again.
  TurntableStrideFlag = trailer.stride_word != 0 ? 1 : 0;
  if (TurntableStrideFlag == 0)
    ConvertBalloonToCurves(owner);
  else
    ConvertBalloonToCurvesAlt(owner);
  return 0;
}

void SetBalloonFileFilter(plat::Hwnd owner) {
  FillFileDialogRecord(BalloonFileDialogRecord, owner, {{"Balloon Files (*.BAL)", "*.bal"}}, 2048,
                       2048, "*.*", 1);
}

int32_t ChooseAndImportBalloon(plat::Hwnd owner, char* file_name, char* file_title,
                               FileChosenStep chosen) {
  const int32_t result = RunFileChooser(BalloonFileDialogRecord, SetBalloonFileFilter, owner,
                                        false, file_name, file_title);
  if (result != 1) return result;
  // Runs once a file is chosen but before it is read, so it happens even for a file that is then
  // refused. The chooser's 1 is returned in that case too.
  if (chosen != nullptr) chosen(owner);
  ReadBalloonFile(owner, file_name);
  return result;
}

}  // namespace kv
