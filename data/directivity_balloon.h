// Balloon files ("*.BAL", read only): a whole turntable set in one 16,647,072-byte image,
// read into BalloonBuffer and converted into the horizontal and vertical polar sets of the
// current driver record and the first project record (and, with "Use For CAD", into the
// driver's SPL curves and polar slots and the project's polar rows).
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/driver_choosers.h"
#include "records/driver_record.h"
#include "records/project_record.h"
#include "platform/window.h"

namespace kv {

constexpr int64_t kBalloonFileSize = 16647072;
constexpr int32_t kBalloonRows = 2738;
constexpr int32_t kBalloonRowPairs = 760;  // complex pairs per row; the first 750 are read
constexpr int64_t kBalloonRowBytes = kBalloonRowPairs * 8;
constexpr int64_t kBalloonTrailerOffset = int64_t(kBalloonRows) * kBalloonRowBytes;  // 16,647,040

// The 32-byte trailer after the rows.
struct BalloonTrailer {
  float time_window_type;   // taken by truncation
  float sample_rate_index;  // taken by truncation
  float smoothing_index;    // taken by truncation
  int32_t unused[2];
  int32_t system_start_code;
  int32_t system_stop_code;
  int32_t stride_word;  // 0 = 5-degree steps, else 10-degree steps
};
static_assert(sizeof(BalloonTrailer) == 32);
static_assert(offsetof(BalloonTrailer, system_start_code) == 20);
static_assert(kBalloonTrailerOffset + int64_t(sizeof(BalloonTrailer)) == kBalloonFileSize);

// First row of each sweep in the image.
constexpr int32_t kBalloonVerticalRow5 = 1332;  // 5-degree steps: block 18 of 74 rows
constexpr int32_t kBalloonVerticalRow10 = 666;  // 10-degree steps: block 18 of 37 rows

// Pressure of 90 dB SPL, and half of it for the mean of the 0 and 360 degree rows.
constexpr double kPressure90Db = 31622.77;
constexpr double kHalfPressure90Db = 15811.388;

// The records a conversion writes; a null project record is skipped.
struct PolarTargets {
  DriverRecord* driver = nullptr;
  ProjectRecord* project = nullptr;
};

// 5-degree (rows 0..72 and 1,332..1,404) and 10-degree (rows 0..36 and 666..702, stored at
// the even 5-degree rows) conversions of a balloon image, with the level offset
// `add_db` (not finite: 0; beyond +-200 dB: taken at the limit) and "Use For CAD"
// `use_for_cad`. `image` holds kBalloonFileSize bytes.
void ConvertBalloonImage(const uint8_t* image, bool ten_degree_steps, double add_db,
                         bool use_for_cad, const PolarTargets& targets);

// The conversions of BalloonBuffer into the current driver and the first project with
// TurntableAddDbText and TurntableUseForCad (also run by the turntable page's "Add").
void ConvertBalloonToCurves(plat::Hwnd owner);
void ConvertBalloonToCurvesAlt(plat::Hwnd owner);

// Reads and converts: the file whole, checked by its size and by the codes of its trailer,
// into BalloonBuffer; then the trailer's choices into the working values and the
// conversion by its stride. Messages: the file name when it cannot be opened or read, "This
// Balloon File is NOT Recognized" for another size, codes out of range, or a pressure the
// conversion reads that is not finite or above 500 dB (nothing changes).
// Always 0.
int32_t ReadBalloonFile(plat::Hwnd owner, const char* path);

extern FileDialogRecord BalloonFileDialogRecord;
void SetBalloonFileFilter(plat::Hwnd owner);
// Open chooser; a chosen file goes to `chosen` (when given), then to ReadBalloonFile. The
// chooser's result.
int32_t ChooseAndImportBalloon(plat::Hwnd owner, char* file_name, char* file_title,
                               FileChosenStep chosen = nullptr);

// Writes one polar point: the pressure and its level into row `row` of the plane's blocks
// of both records (row 0 also into the on-axis curves), and with `use_for_cad` the driver's
// SPL curves, polar slots and project polar rows. Shared by the balloon and CLIO imports.
void StorePolarPoint(const PolarTargets& targets, bool horizontal, int32_t row, int32_t point,
                     ComplexFloat pressure, double level_db, double phase_deg, bool use_for_cad);
// Before row `row` of the plane is cleared to unmeasured: each "Use For CAD" copy of the row
// (the driver's polar slot, project record 1's polar row of the angle) that holds the row's
// levels as StorePolarPoint wrote them goes back to no data (flag 0, levels -150), so that no
// copy goes on being read as a measurement of the angle. A copy that holds other levels (written
// from another source, or before the row) stays. Returns the number of copies cleared.
int32_t ClearPolarRowCopies(const PolarTargets& targets, bool horizontal, int32_t row);

}  // namespace kv
