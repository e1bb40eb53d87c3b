// The four curve exports: value sources by open window, the file text, the choosers.
#include "data/export_curves.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "data/import_resample.h"
#include "records/record_text.h"
#include "data/side_files_io.h"
#include "platform/file_io.h"
#include "store/global_store.h"

namespace kv {

// Turns the curve on show into a text file. A save chooser yields a path, a value source fills a
// CurvePoints from the buffers or driver record behind the open plot windows, and the text is
// built in memory and written in one go. The A/B target takes the same route but reads the master
// buffer, whatever windows are open. Sources return false when they found nothing, which ends in a
// warning and no file.
int32_t (*MeasuredDriverCurvePoints)(const float* value, const float* phase) = nullptr;
FileDialogRecord SplExportDialogRecord;
FileDialogRecord ImpedanceExportDialogRecord;

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
// A zero magnitude has no logarithm; its level is written as this floor (dB).
constexpr double kZeroLevelDb = -300.0;
// The master buffer of the post-processing buffers: the sixth (real, imaginary) pair.
constexpr int32_t kMasterRealArray = 10;
constexpr int32_t kMasterImagArray = 11;

// Squared magnitude with 10 log10 equals 20 log10 of the magnitude without a square root: (3, 4)
// gives 25, so 13.98 dB. Only a power that is not above zero takes the constant, NaN included; it
// is no lower clamp, so a magnitude of 1e-20 still gives -400 dB.
double LevelDb(double re, double im) {
  const double power = re * re + im * im;
  return power > 0.0 ? 10.0 * std::log10(power) : kZeroLevelDb;
}
// The phase stays wrapped within -180 to 180 degrees and is not unwrapped along the curve; (0, -1)
// gives -90.
double PhaseDeg(double re, double im) {
  return std::atan2(im, re) * kDegreesPerRadian;
}

bool Exists(const char* class_name) {
  return plat::FindWindow(class_name) != nullptr;
}

// Level (+ offset) and phase of 750 complex values.
void FromComplex(const ComplexPair* values, double offset_db, CurvePoints& out) {
  for (int32_t k = 0; k < kCurveTextPoints; ++k) {
    // The offset is added after the logarithm, so it also moves the zero-level constant: with an
    // offset of 90 a zero point is written as -210.
    out.value[k] = float(LevelDb(values[k].re, values[k].im) + offset_db);
    out.phase[k] = float(PhaseDeg(values[k].re, values[k].im));
  }
}
void FromSeparate(const float* re, const float* im, double offset_db, CurvePoints& out) {
  for (int32_t k = 0; k < kCurveTextPoints; ++k) {
    out.value[k] = float(LevelDb(re[k], im[k]) + offset_db);
    out.phase[k] = float(PhaseDeg(re[k], im[k]));
  }
}
void MagnitudeFromComplex(const ComplexPair* values, CurvePoints& out) {
  for (int32_t k = 0; k < kCurveTextPoints; ++k) {
    // Impedance is written as a linear magnitude, not a level: (3, 4) gives 5.
    out.value[k] = float(std::hypot(double(values[k].re), double(values[k].im)));
    out.phase[k] = float(PhaseDeg(values[k].re, values[k].im));
  }
}
void AsTheyStand(const float* value, const float* phase, double offset, CurvePoints& out) {
  for (int32_t k = 0; k < kCurveTextPoints; ++k) {
    out.value[k] = float(value[k] + offset);
    out.phase[k] = phase[k];
  }
}

// A measurement's curves hold nothing from the top of what it measured on (its Nyquist
// frequency): those rows are left out. All 750 where that is not known.
int32_t MeasuredPoints(const float* value, const float* phase) {
  return MeasuredDriverCurvePoints != nullptr ? MeasuredDriverCurvePoints(value, phase)
                                              : kCurveTextPoints;
}

// The efficiency text within its range; 0 (not given) for a text its range refuses.
double Efficiency(const DriverRecord& driver) {
  return DriverTextNumber(driver.parameters, offsetof(DriverParameterTexts, efficiency));
}

void FillSaveRecord(FileDialogRecord& r, plat::Hwnd owner, const char* text) {
  FillFileDialogRecord(r, owner, {{text, "*.txt"}, {"All Files (*.*)", "*.*"}}, kCurveFileNameSize,
                       kCurveFileNameSize);
}

int32_t WriteCurveFile(plat::Hwnd owner, const char* path, const CurvePoints& points,
                       bool four_decimals) {
  // The frequency column is the system grid at the moment of writing, not something stored with
  // the curve, so row k is right only if the values were computed on that same grid.
  const FrequencyGridArray grid = SystemFrequencyGrid();
  const std::string text = CurveFileText(grid, points, four_decimals);
  if (plat::WriteWholeFileAtomic(path, text.data(), text.size()) != plat::FileStatus::Ok) {
    WarnFileName(owner, path);
    return 0;
  }
  return 1;
}

void WarnNothingToExport(plat::Hwnd owner) {
  WarnMessage(owner, kNoCurveToExportText);
}

using ValueSource = bool (*)(const OpenPlotWindows&, const DriverRecord&, CurvePoints&);

// A missing driver record ends quietly with 0, while a source without a curve warns first. The
// points start zeroed with a count of 750, which a source lowers only for measured curves.
int32_t WriteFromWindows(plat::Hwnd owner, const char* path, ValueSource source,
                         bool four_decimals) {
  if (CurrentDriverRecord == nullptr) return 0;
  CurvePoints points{};
  if (!source(FindOpenPlotWindows(), *CurrentDriverRecord, points)) {
    WarnNothingToExport(owner);
    return 0;
  }
  return WriteCurveFile(owner, path, points, four_decimals);
}

// The set-up function must belong to the same record, as both go to the chooser. The writer runs
// only on a result of 1 and reads the path from the buffer the chooser worked on; other results go
// back to the caller as they are.
int32_t SaveThen(FileDialogRecord& record, void (*set_up)(plat::Hwnd), plat::Hwnd owner,
                 char* file_name, char* file_title, int32_t (*writer)(plat::Hwnd, const char*)) {
  const int32_t chosen = RunFileChooser(record, set_up, owner, true, file_name, file_title);
  if (chosen != 1) return chosen;
  return writer(owner, file_name);
}

}  // namespace

OpenPlotWindows FindOpenPlotWindows() {
  OpenPlotWindows open;
  open.enclosure_design = Exists("Child_1");
  open.driver_editor = Exists("Child_4");
  open.transfer_function = Exists("Child_5");
  open.crossover_plots = Exists("Child_9");
  open.crossover_optimizer = Exists("Child_11");
  open.system_plots = Exists("Child_13");
  open.system_optimizer = Exists("Child_15");
  open.digital_equalizer = Exists("Child_24");
  open.mls_plots = Exists("Child_25");
  return open;
}

// The checks run from lowest to highest priority and each match overwrites the whole curve. With
// the crossover plots and the driver editor both open, the enclosure curve is filled in first and
// then replaced by the driver's own SPL.
bool DriverSplExportValues(const OpenPlotWindows& open, const DriverRecord& driver,
                           CurvePoints& out) {
  const ComplexPair* enclosure = EnclosureTransferBuffer;
  const double efficiency = Efficiency(driver);
  bool any = false;
  for (bool shown : {open.crossover_plots, open.crossover_optimizer, open.system_plots}) {
    if (shown && enclosure != nullptr) {
      FromComplex(enclosure, efficiency, out);
      any = true;
    }
  }
  // With this window open the buffer is taken to hold absolute level already, so no efficiency is
  // added; the target export subtracts it for the same reason. At an efficiency of 90, a buffer
  // level of 90 dB is exported as 90 here and as 0 there.
  if (open.enclosure_design && enclosure != nullptr) {
    FromComplex(enclosure, 0.0, out);
    any = true;
  }
  if (open.transfer_function) {
    FromSeparate(driver.curves.spl_real, driver.curves.spl_imag, efficiency, out);
    any = true;
  }
  // This branch has to stay last: it alone shortens the point count, and a full curve written
  // after it would be cut to the measured length.
  if (open.mls_plots || open.driver_editor) {
    AsTheyStand(driver.curves.spl_db, driver.curves.spl_phase, 0.0, out);
    out.points = MeasuredPoints(driver.curves.spl_db, driver.curves.spl_phase);
    any = true;
  }
  return any;
}

bool DriverImpedanceExportValues(const OpenPlotWindows& open, const DriverRecord& driver,
                                 CurvePoints& out) {
  const ComplexPair* impedance = ImpedanceTransferBuffer;
  bool any = false;
  if (open.crossover_plots && impedance != nullptr) {
    MagnitudeFromComplex(impedance, out);
    any = true;
  }
  if (open.crossover_optimizer && EnclosureTransferBuffer != nullptr) {
    MagnitudeFromComplex(EnclosureTransferBuffer, out);
    any = true;
  }
  for (bool shown : {open.system_plots, open.enclosure_design}) {
    if (shown && impedance != nullptr) {
      MagnitudeFromComplex(impedance, out);
      any = true;
    }
  }
  if (open.transfer_function) {
    for (int32_t k = 0; k < kCurveTextPoints; ++k) {
      const double re = driver.curves.impedance_real[k], im = driver.curves.impedance_imag[k];
      out.value[k] = float(std::hypot(re, im));
      out.phase[k] = float(PhaseDeg(re, im));
    }
    any = true;
  }
  if (open.mls_plots || open.driver_editor) {
    AsTheyStand(driver.curves.impedance, driver.curves.impedance_phase, 0.0, out);
    out.points = MeasuredPoints(driver.curves.impedance, driver.curves.impedance_phase);
    any = true;
  }
  return any;
}

bool TargetExportValues(const OpenPlotWindows& open, const DriverRecord& driver, CurvePoints& out) {
  const ComplexPair* enclosure = EnclosureTransferBuffer;
  bool any = false;
  for (bool shown : {open.crossover_plots, open.system_plots}) {
    if (shown && enclosure != nullptr) {
      FromComplex(enclosure, 0.0, out);
      any = true;
    }
  }
  for (bool shown : {open.crossover_optimizer, open.system_optimizer}) {
    if (shown && enclosure != nullptr) {
      // The optimizers leave (level, phase) pairs in the buffer.
      for (int32_t k = 0; k < kCurveTextPoints; ++k) {
        // Copied without conversion, since LevelDb and PhaseDeg would take the pair for real and
        // imaginary parts: (-3, 45) is written as -3 dB at 45 degrees.
        out.value[k] = enclosure[k].re;
        out.phase[k] = enclosure[k].im;
      }
      any = true;
    }
  }
  if (open.enclosure_design && enclosure != nullptr) {
    FromComplex(enclosure, -Efficiency(driver), out);
    any = true;
  }
  if (open.transfer_function) {
    FromSeparate(driver.curves.spl_real, driver.curves.spl_imag, 0.0, out);
    any = true;
  }
  if (open.digital_equalizer && EqualizerResponseBuffer != nullptr) {
    FromComplex(EqualizerResponseBuffer, 0.0, out);
    any = true;
  }
  if (open.mls_plots || open.driver_editor) {
    // A fixed offset, not the driver's efficiency text: a stored level of 93.5 dB is written as
    // 3.5.
    AsTheyStand(driver.curves.spl_db, driver.curves.spl_phase, -90.0, out);
    out.points = MeasuredPoints(driver.curves.spl_db, driver.curves.spl_phase);
    any = true;
  }
  return any;
}

void AbTargetExportValues(std::span<const float> master_real, std::span<const float> master_imag,
                          CurvePoints& out) {
  for (int32_t k = 0; k < kCurveTextPoints; ++k) {
    // Points beyond the end of a short or empty span count as zero, which gives a level of -100 dB
    // and a phase of 0.
    double re = size_t(k) < master_real.size() ? master_real[size_t(k)] : 0.0;
    const double im = size_t(k) < master_imag.size() ? master_imag[size_t(k)] : 0.0;
    out.value[k] = float(10.0 * std::log10(re * re + im * im + 1e-10));
    // Replaced only after the level is computed, so the level is unaffected. The test also catches
    // negative zero, for which atan2 would give 180 degrees instead of 0 when the imaginary part
    // is zero.
    if (re == 0.0) re = 1e-9;
    out.phase[k] = float(PhaseDeg(re, im));
  }
}

std::string CurveFileText(std::span<const float, kCurveTextPoints> frequency,
                          const CurvePoints& points, bool four_decimals) {
  // The count may come from the installed hook, so it is bounded before it indexes the arrays: a
  // negative one gives an empty text, one above 750 gives 750 lines.
  const int32_t lines = std::clamp(points.points, 0, kCurveTextPoints);
  std::string text;
  // Only a size estimate to save reallocations; longer lines still fit, as the string grows.
  text.reserve(size_t(lines) * 48);
  for (int32_t k = 0; k < lines; ++k)
    text += CurveTextLine(frequency[size_t(k)], points.value[k], points.phase[k], four_decimals);
  return text;
}

void SetDriverSplExportFilter(plat::Hwnd owner) {
  FillSaveRecord(SplExportDialogRecord, owner, "Export SPL/Phase (*.TXT)");
}
void SetDriverImpedanceExportFilter(plat::Hwnd owner) {
  FillSaveRecord(ImpedanceExportDialogRecord, owner, "Export Impedance (*.TXT)");
}

int32_t WriteDriverSplPhaseText(plat::Hwnd owner, const char* path) {
  return WriteFromWindows(owner, path, DriverSplExportValues, false);
}
int32_t WriteDriverImpedanceText(plat::Hwnd owner, const char* path) {
  return WriteFromWindows(owner, path, DriverImpedanceExportValues, false);
}
// Targets ask for four decimals, which the SPL and impedance exports do not.
int32_t WriteTargetText(plat::Hwnd owner, const char* path) {
  return WriteFromWindows(owner, path, TargetExportValues, true);
}

// Needs neither a driver record nor an open window, only the process buffers; without them it
// returns 0 and shows no warning. The two master arrays must hold at least 750 floats each,
// because the spans are made with that length unchecked.
int32_t WriteAbTargetText(plat::Hwnd owner, const char* path) {
  if (ProcessBuffers == nullptr) return 0;
  CurvePoints points{};
  AbTargetExportValues(std::span<const float>(ProcessBuffers[kMasterRealArray], kCurveTextPoints),
                       std::span<const float>(ProcessBuffers[kMasterImagArray], kCurveTextPoints),
                       points);
  return WriteCurveFile(owner, path, points, true);
}

int32_t ExportDriverSplPhaseText(plat::Hwnd owner, char* file_name, char* file_title) {
  return SaveThen(SplExportDialogRecord, SetDriverSplExportFilter, owner, file_name, file_title,
                  WriteDriverSplPhaseText);
}
int32_t ExportDriverImpedanceText(plat::Hwnd owner, char* file_name, char* file_title) {
  return SaveThen(ImpedanceExportDialogRecord, SetDriverImpedanceExportFilter, owner, file_name,
                  file_title, WriteDriverImpedanceText);
}
int32_t ChooseAndExportTarget(plat::Hwnd owner, char* file_name, char* file_title) {
  return SaveThen(TargetFileDialogRecord, SetTargetFileFilter, owner, file_name, file_title,
                  WriteTargetText);
}
// Shares the chooser record and filter with the other target export, so only the writer decides
// which curve ends up in the file.
int32_t ChooseAndExportAbTarget(plat::Hwnd owner, char* file_name, char* file_title) {
  return SaveThen(TargetFileDialogRecord, SetTargetFileFilter, owner, file_name, file_title,
                  WriteAbTargetText);
}

}  // namespace kv
