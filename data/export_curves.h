// The text exports of frequency curves: SPL/phase at absolute level, impedance/phase, the
// 0-dB target and the A/B target of the measurement master buffer. Each writes 750 lines of
// three numbers (CR LF, no header), of a measurement's curves only those below the top of what
// it measured (its Nyquist frequency); the first three take their values from the record or
// buffer of the plot window that is open, the last plot window of their list winning.
#pragma once

#include <cstdint>
#include <span>

#include "data/driver_choosers.h"
#include "records/driver_record.h"
#include "data/target_file.h"
#include "platform/window.h"

namespace kv {

// The plot windows the exports look at, by class.
struct OpenPlotWindows {
  bool enclosure_design = false;     // "Child_1"
  bool driver_editor = false;        // "Child_4"
  bool transfer_function = false;    // "Child_5"
  bool crossover_plots = false;      // "Child_9"
  bool crossover_optimizer = false;  // "Child_11"
  bool system_plots = false;         // "Child_13"
  bool system_optimizer = false;     // "Child_15"
  bool digital_equalizer = false;    // "Child_24"
  bool mls_plots = false;            // "Child_25"
};
// Which of those windows exist now.
OpenPlotWindows FindOpenPlotWindows();

// What a curve export writes: per grid point the value (dB or ohm) and the phase (degrees).
struct CurvePoints {
  float value[kCurveTextPoints];
  float phase[kCurveTextPoints];
  int32_t points = kCurveTextPoints;  // the lines written: the first `points` grid points
};

// How many of the 750 points of a driver curve pair (SPL or impedance) hold a measurement
// (those below the top of the conversion that wrote them), installed by the measurement layer;
// null, or 750, where that is not known.
extern int32_t (*MeasuredDriverCurvePoints)(const float* value, const float* phase);

// The values each export takes from the open windows; false when none of its windows is
// open (nothing to export). The driver values come from `driver`.
bool DriverSplExportValues(const OpenPlotWindows& open, const DriverRecord& driver,
                           CurvePoints& out);
bool DriverImpedanceExportValues(const OpenPlotWindows& open, const DriverRecord& driver,
                                 CurvePoints& out);
bool TargetExportValues(const OpenPlotWindows& open, const DriverRecord& driver, CurvePoints& out);
// The master buffer's level 10 log10(re^2 + im^2 + 1e-10) and phase (a real component of exactly
// 0 taken as 1e-9).
void AbTargetExportValues(std::span<const float> master_real, std::span<const float> master_imag,
                          CurvePoints& out);

// The lines of a file, 750 or the first `points.points`: the grid frequency of each point, then
// its value and phase.
std::string CurveFileText(std::span<const float, kCurveTextPoints> frequency,
                          const CurvePoints& points, bool four_decimals);

extern FileDialogRecord SplExportDialogRecord;
extern FileDialogRecord ImpedanceExportDialogRecord;
void SetDriverSplExportFilter(plat::Hwnd owner);
void SetDriverImpedanceExportFilter(plat::Hwnd owner);

// The warning of an export with nothing to write.
constexpr const char* kNoCurveToExportText =
    "No Curve To Export\nOpen The Plot Window Of The Curve First";

// Writers: 1 written; 0 when the file could not be created (a warning names it) or when no
// window of the export's list is open ("No Curve To Export ..."; nothing is written).
int32_t WriteDriverSplPhaseText(plat::Hwnd owner, const char* path);
int32_t WriteDriverImpedanceText(plat::Hwnd owner, const char* path);
int32_t WriteTargetText(plat::Hwnd owner, const char* path);
int32_t WriteAbTargetText(plat::Hwnd owner, const char* path);

// Save chooser of the record on the buffers, then the writer; the chooser's result when
// nothing was chosen.
int32_t ExportDriverSplPhaseText(plat::Hwnd owner, char* file_name, char* file_title);
int32_t ExportDriverImpedanceText(plat::Hwnd owner, char* file_name, char* file_title);
int32_t ChooseAndExportTarget(plat::Hwnd owner, char* file_name, char* file_title);
int32_t ChooseAndExportAbTarget(plat::Hwnd owner, char* file_name, char* file_title);

}  // namespace kv
