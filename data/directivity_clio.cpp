// CLIO directivity series: names, angles, the folder search, the repair of missing points,
// and the conversion of a whole series before anything of the records changes.
#include "data/directivity_clio.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "data/directivity_balloon.h"
#include "data/import_converters.h"
#include "numerics/angle_factors.h"
#include "records/record_text.h"
#include "data/side_files_io.h"
#include "store/global_store.h"
#include "store/side_files_state.h"

namespace kv {

namespace {

// Turns a folder of text files into polar rows in stages that meet in a name table for each plane:
// FindClioFiles lists the names, StoreClioNames writes them into the table, and ConvertClioSeries
// reads the table back until it meets an empty entry or one beginning with "*". Conversion gathers
// everything in a local result, and a failing file empties its list. ApplyClioSeries returns at
// once on an empty list, so a failed series leaves the records alone. It must run after the
// conversion, since it writes only the levels and phases held in the result.
constexpr float kLevelPresentAboveDb = 2.0f;
constexpr float kWrapPhase = 130.0f;
// Rows are 5 degrees apart, so row 72 is 360 degrees, the same direction as row 0.
constexpr int32_t kPolarLastRow = 72;

bool EndsWithTxt(const std::string& name) {
  if (name.size() < 4) return false;
  const std::string ext = name.substr(name.size() - 4);
  // The casts matter: std::tolower is undefined for a negative char, which a non-ASCII file name
  // can contain.
  return ext[0] == '.' && std::tolower(static_cast<unsigned char>(ext[1])) == 't' &&
         std::tolower(static_cast<unsigned char>(ext[2])) == 'x' &&
         std::tolower(static_cast<unsigned char>(ext[3])) == 't';
}

// Fills the missing points of a curve: before the first and after the last present point
// with its value, between two present points by linear interpolation.
template <typename Present>
void FillMissing(std::span<float, kFrequencyGridPoints> curve, Present present) {
  // -1 means that no present point has been met yet.
  int32_t previous = -1;
  for (int32_t i = 0; i < kFrequencyGridPoints; ++i) {
    if (!present(curve[size_t(i)])) continue;
    if (previous < 0) {
      for (int32_t j = 0; j < i; ++j) curve[size_t(j)] = curve[size_t(i)];
    } else if (i - previous > 1) {
      // With 80 at index 3 and 86 at index 6, indices 4 and 5 become 82 and 84. Filled points lie
      // behind `i`, so they are not tested again and cannot serve as end points.
      const float a = curve[size_t(previous)], b = curve[size_t(i)];
      for (int32_t j = previous + 1; j < i; ++j)
        curve[size_t(j)] = a + (b - a) * float(j - previous) / float(i - previous);
    }
    previous = i;
  }
  // A curve without any present point has no value to spread and stays as it was.
  if (previous >= 0)
    for (int32_t j = previous + 1; j < kFrequencyGridPoints; ++j)
      curve[size_t(j)] = curve[size_t(previous)];
}

}  // namespace

char** ClioNameTable(int32_t plane) {
  return plane == 0 ? ClioFileNamesHorizontal : ClioFileNamesVertical;
}

// "Box 1500.txt" has its blank at 3 and the "." five characters later, so "1500" gives 15; "Box
// -4500.txt" gives -45. The first blank followed by "-" or a digit decides alone: if its text
// fails, later blanks are not tried. `angle` is written only on success.
bool ClioAngleFromName(std::string_view name, int32_t* angle) {
  for (size_t b = 0; b + 1 < name.size(); ++b) {
    if (name[b] != ' ') continue;
    const char next = name[b + 1];
    if (next != '-' && !(next >= '0' && next <= '9')) continue;
    for (size_t d = 2; d <= 7 && b + d < name.size(); ++d) {
      if (name[b + d] != '.') continue;
      // At most six characters: a sign and five digits, so the value fits whatever they are.
      const std::string_view between = name.substr(b + 1, d - 1);
      const size_t first_digit = between[0] == '-' ? 1 : 0;
      // A lone sign, as in "Box -.txt", has no digits and would otherwise pass as angle 0.
      if (first_digit == between.size()) return false;
      int32_t hundredths = 0;
      for (size_t i = first_digit; i < between.size(); ++i) {
        if (between[i] < '0' || between[i] > '9') return false;
        hundredths = hundredths * 10 + (between[i] - '0');
      }
      *angle = (first_digit == 1 ? -hundredths : hundredths) / 100;
      return true;
    }
    return false;
  }
  return false;
}

std::string ClioNameFault(std::string_view name) {
  int32_t angle = 0;
  if (!ClioAngleFromName(name, &angle)) return "No Angle Found In File Name";
  if (angle < kClioLowestAngle || angle > kClioHighestAngle)
    return "Angle " + std::to_string(angle) + " Out Of Range (" +
           std::to_string(kClioLowestAngle) + "-" + std::to_string(kClioHighestAngle) + " deg)";
  return {};
}

// -90 becomes 270 and row 54; 360 gives row 72. The division truncates, so 10 to 14 degrees all
// share row 2, and of two files on one row the later in the table overwrites the earlier.
int32_t ClioRowOfAngle(int32_t angle) {
  if (angle < 0) angle += 360;
  angle = std::clamp(angle, 0, 360);
  return angle / 5;
}

std::vector<std::string> FindClioFiles(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // The error_code overload reports an unreadable folder through `error` instead of throwing. An
  // empty folder name means the current directory.
  std::filesystem::directory_iterator it(folder.empty() ? "." : folder, error);
  if (error) return names;
  for (const auto& entry : it) {
    std::error_code kind_error;
    if (!entry.is_regular_file(kind_error)) continue;
    const std::string name = entry.path().filename().string();
    // The size test leaves room for a terminator in the entry. A leading "*" would be read as the
    // end of the list.
    if (!EndsWithTxt(name) || name.size() >= size_t(kClioNameSize) || name[0] == '*') continue;
    names.push_back(name);
  }
  // Directory order is unspecified, so sorting makes the series repeatable. The order is by
  // character, not by angle: "Box 1000.txt" comes before "Box 500.txt".
  std::sort(names.begin(), names.end());
  return names;
}

int32_t StoreClioNames(int32_t plane, const std::vector<std::string>& names) {
  char** table = ClioNameTable(plane);
  if (table == nullptr) return 0;
  // With 73 names at most in 76 entries, at least three empty entries remain to end the list.
  const int32_t count = std::min<int32_t>(int32_t(names.size()), kClioMaxFilesFound);
  for (int32_t k = 0; k < count; ++k) CopyFieldText(table[k], kClioNameSize, names[size_t(k)]);
  for (int32_t k = count; k < kClioNameEntries; ++k)
    CopyFieldText(table[k], kClioNameSize, kClioEmptyEntry);
  return count;
}

void RepairClioLevel(std::span<float, kFrequencyGridPoints> level) {
  // A level of exactly 2.0 counts as missing, and so does a NaN, because the comparison is false
  // for it.
  FillMissing(level, [](float v) { return v > kLevelPresentAboveDb; });
}

void RepairClioPhase(std::span<float, kFrequencyGridPoints> phase) {
  // This pass must precede FillMissing, because it finds wraps by the zeros that mark missing
  // points. For -170, 0, 0, 175 it steps back to the -170 and writes -179, 179, 0, 175; the fill
  // then gives 177 for the remaining zero. Without it the gap would be drawn as a slope from -170
  // up through 0 to 175.
  for (int32_t i = 0; i + 1 < kFrequencyGridPoints; ++i) {
    if (phase[size_t(i)] != 0.0f || !(phase[size_t(i + 1)] > kWrapPhase)) continue;
    int32_t j = i;
    while (j > 0 && !(phase[size_t(j)] < -kWrapPhase)) --j;
    phase[size_t(j)] = -179.0f;
    phase[size_t(j + 1)] = 179.0f;
  }
  FillMissing(phase, [](float v) { return v != 0.0f; });
}

ClioSeriesResult ConvertClioSeries(const std::string& folder, int32_t plane,
                                   const ImportColumnSettings& settings,
                                   const CorrectionTexts& corrections,
                                   const FrequencyGridArray& grid, bool auto_repair,
                                   const ClioLoadingNotice& loading) {
  ClioSeriesResult result;
  char** table = ClioNameTable(plane);
  if (table == nullptr) return result;
  // The texts are checked once, before any file is read, as they apply to the whole series.
  if (!CorrectionTextsFault(corrections).empty()) {
    result.status = ImportStatus::kCorrectionRefused;
    return result;
  }
  // Only delay and scale are taken from the typed corrections; the other members keep their
  // defaults.
  AmplitudeCorrection correction;
  const AmplitudeCorrection typed = CorrectionsOf(corrections, false);
  correction.delay_ms = typed.delay_ms;
  correction.scale_db = typed.scale_db;
  for (int32_t k = 0; k < kClioNameEntries; ++k) {
    const std::string_view name = FieldText(table[k], kClioNameSize);
    if (name.empty() || name[0] == '*') break;
    ClioSeriesFile file;
    file.path = folder + std::string(name);
    if (std::string fault = ClioNameFault(name); !fault.empty()) {
      result.status = ImportStatus::kNameRefused;
      result.refusal = std::move(fault);
      result.failed_path = file.path;
      result.files.clear();
      return result;
    }
    // The result can be ignored: ClioNameFault has just parsed the same name successfully.
    ClioAngleFromName(name, &file.angle);
    file.row = ClioRowOfAngle(file.angle);
    // At this point path, angle and row are set, while the level and phase arrays are still zero.
    if (loading) loading(k, file);
    std::vector<char> bytes;
    const FileReadStatus read = ReadFileBytes(file.path.c_str(), kMaxImportFileBytes, bytes);
    if (read != FileReadStatus::kRead) {
      // `status` stays kImported here, so a caller has to test `not_opened` before it trusts the
      // status. A file over the size limit also ends up here.
      result.not_opened = true;
      result.failed_path = file.path;
      result.files.clear();
      return result;
    }
    ImportStatus status = ImportStatus::kImported;
    if (!ColumnSettingsUsable(settings)) {
      status = ImportStatus::kBadColumns;
    } else {
      ImportNumberFault fault;
      const std::vector<ImportRow> rows = ReadColumnRows(bytes, settings, &fault);
      if (fault.line != 0) {
        status = ImportStatus::kNotANumber;
        result.refusal = ImportNumberFaultText(fault);
      } else if (rows.empty())
        status = ImportStatus::kNoRows;
      else if (ResampleAmplitude(rows, grid, correction, file.level, file.phase) == 0)
        status = ImportStatus::kNoDataInRange;
      else if (!LevelsWithinRange(file.level))
        status = ImportStatus::kLevelOutOfRange;
    }
    // Files converted before the failing one are dropped too, so a series is complete or empty.
    if (status != ImportStatus::kImported) {
      result.status = status;
      result.failed_path = file.path;
      result.files.clear();
      return result;
    }
    // Repair follows the range check, so the check sees the levels as resampled, not the filled
    // ones.
    if (auto_repair) {
      RepairClioLevel(file.level);
      RepairClioPhase(file.phase);
    }
    result.files.push_back(std::move(file));
  }
  // A table with no names also returns kImported, with an empty file list.
  return result;
}

void ApplyClioSeries(const ClioSeriesResult& series, int32_t plane,
                     const CorrectionTexts& corrections, bool use_for_cad, DriverRecord& driver,
                     ProjectRecord* project) {
  if (series.files.empty()) return;
  StoreCorrectionTexts(driver, corrections);
  // "Last" means last in table order, which need not be the largest angle.
  const ClioSeriesFile& last = series.files.back();
  std::memcpy(driver.curves.spl_db, last.level.data(), sizeof driver.curves.spl_db);
  std::memcpy(driver.curves.spl_phase, last.phase.data(), sizeof driver.curves.spl_phase);
  driver.import_source = kImportSourceClio;
  driver.driver_plot_mode = 0;
  TurntableStrideFlag = 0;
  const bool horizontal = plane == 0;
  const PolarTargets targets{&driver, project};
  for (const ClioSeriesFile& file : series.files) {
    for (int32_t i = 0; i < kFrequencyGridPoints; ++i) {
      // Decibels and degrees become a complex pressure: 20 dB at 0 degrees gives 10 + 0i, at 90
      // degrees about 0 + 10i.
      const double m = std::pow(10.0, double(file.level[size_t(i)]) / 20.0);
      const double p = double(file.phase[size_t(i)]) * kCurveRadiansPerDegree;
      const ComplexFloat pressure{float(m * std::cos(p)), float(m * std::sin(p))};
      // The level is recomputed from the pressure after rounding to float, so the two stored
      // values agree. The 1e-12 keeps the logarithm finite: a zero pressure gives -120 dB.
      const double level = 10.0 * std::log10(double(pressure.re) * pressure.re +
                                             double(pressure.im) * pressure.im + 1e-12);
      StorePolarPoint(targets, horizontal, file.row, i, pressure, level, file.phase[size_t(i)],
                      use_for_cad);
    }
  }
  // The copy waits until all files are stored, so it takes row 0 as the series left it, whatever
  // the file order. A null project is skipped.
  for (TurntablePolarData* data :
       {&driver.turntable, project != nullptr ? &project->turntable : nullptr}) {
    if (data == nullptr) continue;
    auto& complex_block = horizontal ? data->horizontal_complex : data->vertical_complex;
    auto& level_block = horizontal ? data->horizontal_db : data->vertical_db;
    std::memcpy(complex_block[kPolarLastRow], complex_block[0], sizeof complex_block[0]);
    std::memcpy(level_block[kPolarLastRow], level_block[0], sizeof level_block[0]);
  }
}

}  // namespace kv
