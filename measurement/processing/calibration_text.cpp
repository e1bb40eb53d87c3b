/*
 * Writes curves and impulses as text files and reads calibration curves back from text. An export
 * runs its save chooser, builds the whole text in memory and hands it to WriteText; a load runs
 * its open chooser, reads the file into memory and has ParseCalibrationText fill the working
 * curve. Exports take calibration curves from the driver record, whereas loads go to
 * CalibrationCurveWork. The functions answer 1 for done and 0 for cancelled or refused, so a
 * caller can go on only after a 1.
 */
#include "measurement/processing/calibration_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/driver_choosers.h"
#include "records/driver_record.h"
#include "data/export_curves.h"
#include "data/import_parse.h"
#include "data/target_file.h"
#include "measurement/processing/ess_settings.h"
#include "measurement/processing/impulse_to_spl.h"
#include "measurement/processing/mls_settings.h"
#include "platform/file_io.h"
#include "platform/msgbox.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "store/global_store.h"

namespace kv {

namespace {

constexpr int32_t kEssImpulseSamples = 1048576;
// Calibration files larger than this are not calibration curves.
constexpr size_t kMostCalibrationTextBytes = size_t(64) << 20;

FileDialogRecord CalibrationExportRecord;
FileDialogRecord AsciiImpulseRecord;
FileDialogRecord MikeCurveRecord;
FileDialogRecord TextCurveRecord;

void Warn(plat::Hwnd owner, const std::string& text, const char* title = "Kelvanora Message") {
  plat::MessageBox(owner, text, title, plat::MbIcon::Warning);
}

// The file is replaced as a whole or not at all, so a failed write never leaves half a text under
// the name. On failure the warning's text is the path itself.
int32_t WriteText(plat::Hwnd owner, const char* path, const std::string& text, const char* title) {
  if (plat::WriteWholeFileAtomic(path, text.data(), text.size()) != plat::FileStatus::Ok) {
    Warn(owner, path, title);
    return 0;
  }
  return 1;
}

void SetupCalibrationExportDialog(plat::Hwnd owner) {
  FillFileDialogRecord(CalibrationExportRecord, owner,
                       {{"Export SPL/Phase (*.TXT)", "*.txt"}, {"All Files (*.*)", "*.*"}},
                       kCurveFileNameSize, kCurveFileNameSize);
}

void SetupAsciiImpulseExportDialog(plat::Hwnd owner) {
  FillFileDialogRecord(AsciiImpulseRecord, owner,
                       {{"Target Files (*.trg)", "*.trg"},
                        {"Text Files (*.txt)", "*.txt"},
                        {"All Files (*.*)", "*.*"}},
                       kCurveFileNameSize, kCurveFileNameSize);
}

// The two sizes must match the name and title buffers the caller passes, which are 256 characters
// for the microphone. A larger number would tell the dialog there is room that does not exist.
void SetupMikeCurveDialog(plat::Hwnd owner) {
  FillFileDialogRecord(MikeCurveRecord, owner,
                       {{"Target Files (*.trg)", "*.trg"},
                        {"Text Files (*.txt)", "*.txt"},
                        {"All Files (*.*)", "*.*"}},
                       256, 256);
}

void SetupTextCurveDialog(plat::Hwnd owner) {
  FillFileDialogRecord(TextCurveRecord, owner,
                       {{"Text Files (*.txt)", "*.txt"},
                        {"Target Files (*.trg)", "*.trg"},
                        {"All Files (*.*)", "*.*"}},
                       kCurveFileNameSize, kCurveFileNameSize);
}

// The record is filled anew before each run and the flags are set last, so whatever the set-up
// leaves in them, the dialog runs with the overwrite prompt.
int32_t RunSave(FileDialogRecord& record, void (*setUp)(plat::Hwnd), plat::Hwnd owner, char* name,
                char* title) {
  setUp(owner);
  record.flags = kChooserOverwritePrompt;
  return RunFileDialog(record, true, name, title);
}

int32_t RunOpen(FileDialogRecord& record, void (*setUp)(plat::Hwnd), plat::Hwnd owner, char* name,
                char* title) {
  setUp(owner);
  record.flags = kChooserOpenFlags;
  return RunFileDialog(record, false, name, title);
}

}  // namespace

std::string CurveTextFile(const float* frequency, const float* value, const float* phase,
                          int32_t stride, int32_t points) {
  // A negative point count gives an empty text, and one above kCalibrationPoints is cut to it, so
  // the arrays are not read past that many points.
  const int32_t lines = std::clamp(points, 0, int32_t(kCalibrationPoints));
  std::string text;
  text.reserve(size_t(lines) * 32);
  // With stride 2, line i takes the element at 2 * i, which walks one column of interleaved pairs;
  // with stride 1 the values come from separate arrays.
  for (int32_t i = 0; i < lines; ++i)
    text += CurveTextLine(frequency[i], value[size_t(i) * size_t(stride)],
                          phase[size_t(i) * size_t(stride)], false);
  return text;
}

std::string AsciiImpulseText(const float* samples, int32_t available, int32_t count,
                             double rateHz, double divisor, const AsciiImpulseFormat& format) {
  // Written as a negated comparison so that a NaN divisor is replaced as well as 0 and negative
  // ones; an impulse whose maximum is 0 is then written undivided.
  if (!(divisor > 0.0)) divisor = 1.0;
  std::string text;
  text.reserve(size_t(count) * 16 + 64);
  char line[96];
  if (format.mlssaStyle == 1) {
    text += "0   \r\n";
    // The period in milliseconds: a rate of 48000 Hz gives 0.020833.
    std::snprintf(line, sizeof line, "%f   \r\n", 1000.0 / rateHz);
    text += line;
    std::snprintf(line, sizeof line, "%d   \r\n", count);
    text += line;
  }
  for (int32_t k = 0; k < count; ++k) {
    // The count promised in the header is kept even when fewer samples exist, with zeros filling
    // the rest.
    double v = k < available ? double(samples[k]) : 0.0;
    if (format.normalizeOn == 1) v /= divisor;
    const int n = std::snprintf(line, sizeof line, "%.6f    \r\n", v);
    text.append(line, size_t(n));
  }
  return text;
}

CalibrationTextResult ParseCalibrationText(std::span<const char> text, float (*out)[2],
                                           std::string* fault) {
  // The values collect in a local array and reach `out` in one copy at the end, so a refusal at
  // the last number still leaves the old curve whole.
  float curve[kCalibrationPoints][2];
  size_t p = 0;
  double numbers[3] = {};
  // The line and word of the run at [begin, end), with what is wrong with it.
  const auto refuse = [&](CalibrationTextResult result, const ScannedNumber& run,
                          const char* what) {
    if (fault != nullptr) {
      const ImportNumberFault where = NumberFaultAt(text, run.begin, run.end);
      *fault = "Line " + std::to_string(where.line) + ": " + what + where.word +
               (result == CalibrationTextResult::NotANumber ? " Is Not A Number"
                : result == CalibrationTextResult::TokenTooLong
                    ? " Is Longer Than " + std::to_string(kCalibrationTokenChars) + " Characters"
                : result == CalibrationTextResult::LevelOutOfRange
                    ? " Out Of Range (-200-200 dB)"
                    : " Out Of Range");
    }
    return result;
  };
  // Text after the last needed triple is not looked at, so the 750th line of an exported curve
  // does no harm.
  for (int32_t i = 0; i < kCalibrationTextEntries; ++i) {
    for (int32_t k = 0; k < 3; ++k) {
      ScannedNumber run;
      if (!ScanNumber(text, p, NumberChars::kWithExponent, run))
        return CalibrationTextResult::TooFewEntries;
      // The length is tested before the form, so an overlong run is reported as too long even when
      // it is no number either. 38 characters pass and 39 are refused.
      if (run.end - run.begin > size_t(kCalibrationTokenChars))
        return refuse(CalibrationTextResult::TokenTooLong, run, "");
      if (!run.whole) return refuse(CalibrationTextResult::NotANumber, run, "");
      // A number touching the end of the text may have been cut short, and nothing in it would
      // show that. The last needed number therefore has to be followed by at least one other
      // character, such as a line end.
      if (run.end >= text.size()) return CalibrationTextResult::EndsInsideNumber;
      // The negated test also catches NaN. It stands before the finite check, so a level of 1E999
      // is reported as a level out of range.
      if (k == 1 && !(std::fabs(run.value) <= kLevelOffsetLimitDb))
        return refuse(CalibrationTextResult::LevelOutOfRange, run, "Level ");
      // A number past the double range is no frequency or phase either.
      if (!std::isfinite(run.value))
        return refuse(CalibrationTextResult::NumberOutOfRange, run, "");
      numbers[k] = run.value;
    }
    // The frequency in numbers[0] is checked but not kept: entry i belongs to grid point i
    // whatever frequency its line names. Phases are limited rather than wrapped, so 190 becomes
    // 179.9 and not -170, while exactly 180 or -180 passes unchanged.
    float phase = float(numbers[2]);
    if (phase < -180.0f) phase = -179.9f;
    if (phase > 180.0f) phase = 179.9f;
    curve[i][0] = float(numbers[1]);
    curve[i][1] = phase;
  }
  // The text supplies one entry fewer than the grid has points, so the last point copies its
  // neighbour.
  curve[kCalibrationPoints - 1][0] = curve[kCalibrationPoints - 2][0];
  curve[kCalibrationPoints - 1][1] = curve[kCalibrationPoints - 2][1];
  std::memcpy(out, curve, sizeof curve);
  return CalibrationTextResult::Ok;
}

int32_t WriteCalibrationCurveText(plat::Hwnd owner, const char* path) {
  const bool mike = MlsSettings.mikeCalibrationOn == 1;
  const bool preamp = MlsSettings.preampCalibrationOn == 1;
  // Equal switches mean both on or both off, and neither case names a single curve to write.
  if (mike == preamp || CurrentDriverRecord == nullptr) {
    Warn(owner, path, kCalibrationBoxTitle);
    return 0;
  }
  const float(*curve)[2] =
      mike ? CurrentDriverRecord->calibration_first : CurrentDriverRecord->calibration_second;
  // Level and phase start one float apart in the same pairs, hence the two start addresses and the
  // stride of 2.
  return WriteText(owner, path, CurveTextFile(FrequencyGrid, &curve[0][0], &curve[0][1], 2),
                   kCalibrationBoxTitle);
}

int32_t WriteSplPhaseText(plat::Hwnd owner, const char* path) {
  if (CurrentDriverRecord == nullptr) return 0;
  const DriverRecord& d = *CurrentDriverRecord;
  // Only the rows that hold measured data are written, so this file can have fewer lines than the
  // grid has points.
  const int32_t measured = MeasuredCurvePoints(d.curves.spl_db, d.curves.spl_phase);
  return WriteText(owner, path,
                   CurveTextFile(FrequencyGrid, d.curves.spl_db, d.curves.spl_phase, 1, measured),
                   "Kelvanora Message");
}

int32_t WriteImpedanceText(plat::Hwnd owner, const char* path) {
  if (CurrentDriverRecord == nullptr) return 0;
  const DriverRecord& d = *CurrentDriverRecord;
  const int32_t measured = MeasuredCurvePoints(d.curves.impedance, d.curves.impedance_phase);
  return WriteText(
      owner, path,
      CurveTextFile(FrequencyGrid, d.curves.impedance, d.curves.impedance_phase, 1, measured),
      "Kelvanora Message");
}

int32_t WriteAsciiImpulse(plat::Hwnd owner, const char* path, int32_t page) {
  if (ImpulseInChannel == nullptr) return 0;
  // An MLS of order 16 gives 65536 - 1 = 65535 samples.
  const int32_t count =
      page == 1 ? kEssImpulseSamples : (int32_t(1) << MlsOrderOf(MlsSettings)) - 1;
  const double divisor = page == 1 ? EssRun.inImpulseMaximum : MlsRun.inImpulseMaximum;
  return WriteText(owner, path,
                   AsciiImpulseText(ImpulseInChannel, 1072000, count, double(MlsRateHz(MlsSettings)),
                                    divisor, AsciiFormat),
                   "Kelvanora Message");
}

int32_t ReadCalibrationText(plat::Hwnd owner, const char* path, int32_t curve) {
  float* destination = CalibrationCurveWork[curve == 0 ? 0 : 1];
  if (destination == nullptr) return 0;
  // An exported curve has about 30 characters a line, roughly 22 KB in all, and fits the first
  // read of 64 KiB. A second read with a buffer of the file's full size follows when the first
  // reports more bytes than it delivered.
  std::vector<char> bytes(size_t(64) << 10);
  plat::ReadResult read = plat::ReadWholeFile(path, bytes.data(), bytes.size());
  if (read.status == plat::FileStatus::Ok && read.fileSize > int64_t(read.bytesRead) &&
      read.fileSize <= int64_t(kMostCalibrationTextBytes)) {
    bytes.resize(size_t(read.fileSize));
    read = plat::ReadWholeFile(path, bytes.data(), bytes.size());
  }
  if (read.status != plat::FileStatus::Ok) {
    Warn(owner, path);
    return 0;
  }
  std::string fault;
  const CalibrationTextResult r =
      ParseCalibrationText(std::span<const char>(bytes.data(), read.bytesRead),
                           reinterpret_cast<float(*)[2]>(destination), &fault);
  if (r == CalibrationTextResult::Ok) return 1;
  // The parser leaves `fault` empty when the text ends too early, because there is no single
  // number to point at; this sentence covers those two results.
  if (fault.empty()) fault = "holds fewer than 749 complete curve points.";
  Warn(owner, std::string(path) + "\n" + fault + "\nThe calibration curve is unchanged.");
  return 0;
}

int32_t ReadTextCurve(plat::Hwnd owner, const char* path) {
  return ReadCalibrationText(owner, path, 1);
}

int32_t ReadMikeCurveText(plat::Hwnd owner, const char* path) {
  return ReadCalibrationText(owner, path, 0);
}

int32_t ChooseAndExportCalibrationCurve(plat::Hwnd owner, char* name, char* title) {
  if (RunSave(CalibrationExportRecord, SetupCalibrationExportDialog, owner, name, title) != 1)
    return 0;
  return WriteCalibrationCurveText(owner, name);
}

int32_t ChooseAndExportSplPhase(plat::Hwnd owner, char* name, char* title) {
  // The driver's SPL and impedance exports use dialog records shared with other code, so the
  // filter and flags are set again before each run.
  SetDriverSplExportFilter(owner);
  SplExportDialogRecord.flags = kChooserOverwritePrompt;
  if (RunFileDialog(SplExportDialogRecord, true, name, title) != 1) return 0;
  return WriteSplPhaseText(owner, name);
}

int32_t ChooseAndExportImpedance(plat::Hwnd owner, char* name, char* title) {
  SetDriverImpedanceExportFilter(owner);
  ImpedanceExportDialogRecord.flags = kChooserOverwritePrompt;
  if (RunFileDialog(ImpedanceExportDialogRecord, true, name, title) != 1) return 0;
  return WriteImpedanceText(owner, name);
}

int32_t ChooseAndExportAsciiImpulse(plat::Hwnd owner, char* name, char* title, int32_t page) {
  if (RunSave(AsciiImpulseRecord, SetupAsciiImpulseExportDialog, owner, name, title) != 1)
    return 0;
  return WriteAsciiImpulse(owner, name, page);
}

// The name buffer already holds the chosen file when the read is refused, so callers should rely
// on the result and not on the name.
int32_t ChooseAndLoadMikeCurve(plat::Hwnd owner, char* name, char* title) {
  if (RunOpen(MikeCurveRecord, SetupMikeCurveDialog, owner, name, title) != 1) return 0;
  return ReadMikeCurveText(owner, name);
}

int32_t ChooseAndLoadTextCurve(plat::Hwnd owner, char* name, char* title) {
  if (RunOpen(TextCurveRecord, SetupTextCurveDialog, owner, name, title) != 1) return 0;
  return ReadTextCurve(owner, name);
}

}  // namespace kv
