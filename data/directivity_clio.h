// The CLIO directivity series: text files of one folder, one frequency response per turntable
// angle, the angle taken from each file name. "Get File Names" fills the name table of a
// plane; loading converts every file of the table (as the CLIO converter's "Amplitude"
// import, with optional repair of missing points) into that plane's polar rows of the current
// driver and the first project.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "records/driver_record.h"
#include "data/import_parse.h"
#include "data/import_record.h"
#include "data/import_resample.h"
#include "records/project_record.h"

namespace kv {

constexpr int32_t kClioNameEntries = 76;    // per plane; an entry beginning "*" ends the list
constexpr int32_t kClioNameSize = 256;      // bytes per entry
constexpr int32_t kClioMaxFilesFound = 73;  // a search stores at most 73 names
constexpr const char* kClioEmptyEntry = "***";

// The name table of a plane (0 horizontal): ClioFileNamesHorizontal or ..Vertical.
char** ClioNameTable(int32_t plane);

// Angle of a file name: the first blank followed by "-" or a digit; when a "." follows 2 to 7
// characters after that blank and the characters between are one whole integer (hundredths
// of a degree), that integer divided by 100 (truncating) goes to `angle`. False otherwise: the
// name gives no angle ("Box 2 deg 1500.txt", "a 12x4.txt", "nospace.txt").
bool ClioAngleFromName(std::string_view name, int32_t* angle);
// The angles a series file may give, degrees: once round the turntable either way. Beyond
// them the row would be clamped onto 0 or 360 degrees, over the file measured there.
constexpr int32_t kClioLowestAngle = -360;
constexpr int32_t kClioHighestAngle = 360;
// The refusal of a file name, "" when it gives an angle within the range: "No Angle Found In
// File Name" or "Angle 365 Out Of Range (-360-360 deg)".
std::string ClioNameFault(std::string_view name);
// Row 0..72 of an angle: negative angles get 360 added, then clamped to 0..360, / 5.
int32_t ClioRowOfAngle(int32_t angle);

// The *.TXT files of `folder` (a name ending in "." and "txt" in any case), sorted by name;
// names that would not fit an entry or begin with "*" are left out. Empty when the folder
// cannot be read.
std::vector<std::string> FindClioFiles(const std::string& folder);

// Stores the names found into the plane's table from entry 0 (at most 73) and marks the
// entries after them empty, so that no name of an earlier, longer search stays behind.
// Returns the number stored.
int32_t StoreClioNames(int32_t plane, const std::vector<std::string>& names);

// "Auto Repair" of one converted file (grid points 0..749). Level: points of 2.0 dB or less
// are missing; phase: a 0-degree point just below a point above 130 degrees marks a wrap, then
// points of exactly 0 degrees are missing. Missing points before the first and after the last
// present point take its value, runs between present points are interpolated linearly.
void RepairClioLevel(std::span<float, kFrequencyGridPoints> level);
void RepairClioPhase(std::span<float, kFrequencyGridPoints> phase);

// One file of a series, converted.
struct ClioSeriesFile {
  std::string path;
  int32_t angle = 0;
  int32_t row = 0;
  std::array<float, kFrequencyGridPoints> level{};
  std::array<float, kFrequencyGridPoints> phase{};
};

// Result of converting a series.
struct ClioSeriesResult {
  ImportStatus status = ImportStatus::kImported;
  bool not_opened = false;  // a file could not be opened or read
  std::string failed_path;  // the file at fault
  std::string refusal;      // what is wrong with it (kNameRefused, kNotANumber)
  std::vector<ClioSeriesFile> files;
};

// Converts the files named in a plane's table (folder + name) as the CLIO "Amplitude" import
// with `settings` and `corrections` (each file's three row values start at 0), with the
// repair when `auto_repair`. Stops at the first file whose name gives no angle in range, or
// that cannot be read or converted; the result then holds no files.
// `loading` (may be empty) is told of each entry (index k) before its file is read.
using ClioLoadingNotice = std::function<void(int32_t k, const ClioSeriesFile& file)>;
ClioSeriesResult ConvertClioSeries(const std::string& folder, int32_t plane,
                                   const ImportColumnSettings& settings,
                                   const CorrectionTexts& corrections,
                                   const FrequencyGridArray& grid, bool auto_repair,
                                   const ClioLoadingNotice& loading = {});

// Writes a converted series: the correction texts, the driver's SPL level and phase curves
// (the last file's), import source 3 and DriverPlotMode 0; the stride flag 0; each file's
// pressures and levels into its row of the plane's blocks of the driver and the first project
// (with "Use For CAD" also their polar slots and rows); then row 0 of the plane copied into
// row 72.
void ApplyClioSeries(const ClioSeriesResult& series, int32_t plane,
                     const CorrectionTexts& corrections, bool use_for_cad, DriverRecord& driver,
                     ProjectRecord* project);

}  // namespace kv
