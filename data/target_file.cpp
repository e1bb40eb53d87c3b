// The target reader and the curve line format. The reader scans the file once, never
// reads outside it, takes each number whole (a run that is not one number, or is longer than
// 30 characters, refuses the file) and fills the scratch buffer only after the whole file was read.
#include "data/target_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "data/import_parse.h"
#include "data/side_files_io.h"
#include "store/global_store.h"

namespace kv {

char CurveFileName[kCurveFileNameSize] = "";
char CurveFileTitle[kCurveFileNameSize] = "";
FileDialogRecord TargetFileDialogRecord;

namespace {

// Largest target file read (bytes); an export is about 40 kB.
constexpr int64_t kMaxTargetFileBytes = 16 * 1024 * 1024;

double Printable(double v) {
  return std::isfinite(v) ? v : 0.0;
}

// Next number from `pos`: 1 read, 0 none left, -1 a run that is not one number or is too
// long (`fault` names its line and word).
int32_t NextNumber(std::span<const char> text, size_t& pos, double& value, std::string* fault) {
  ScannedNumber run;
  if (!ScanNumber(text, pos, NumberChars::kPlain, run)) return 0;
  const bool too_long = run.end - run.begin > kTargetNumberChars;
  if (!run.whole || too_long) {
    if (fault != nullptr) {
      const ImportNumberFault where = NumberFaultAt(text, run.begin, run.end);
      *fault = too_long ? "Line " + std::to_string(where.line) + ": " + where.word +
                              " Is Longer Than " + std::to_string(kTargetNumberChars) +
                              " Characters"
                        : ImportNumberFaultText(where);
    }
    return -1;
  }
  value = run.value;
  return 1;
}

}  // namespace

void SetTargetFileFilter(plat::Hwnd owner) {
  FillFileDialogRecord(TargetFileDialogRecord, owner,
                       {{"Export/Import SPL Target (*.TRG)", "*.trg"},
                        {"Export/Import SPL Text (*.TXT)", "*.txt"},
                        {"All Files (*.*)", "*.*"}},
                       kCurveFileNameSize, kCurveFileNameSize);
}

std::string CurveTextLine(double frequency, double value, double phase, bool four_decimals) {
  char line[512];
  std::snprintf(line, sizeof line,
                four_decimals ? "%.4f    %.4f    %.4f  %c%c" : "%.2f    %.2f    %.2f  %c%c",
                Printable(frequency), Printable(value), Printable(phase), 13, 10);
  return line;
}

int32_t ParseTargetText(std::span<const char> text, std::span<ComplexPair, kCurveTextPoints> out,
                        std::string* fault) {
  for (ComplexPair& p : out) p = {0.0f, 0.0f};
  size_t pos = 0;
  int32_t taken = 0;
  while (taken < kCurveTextPoints) {
    double triple[3] = {0.0, 0.0, 0.0};
    int32_t read = 1;
    for (double& number : triple)
      if (read == 1) read = NextNumber(text, pos, number, fault);
    if (read == -1) {
      for (ComplexPair& p : out) p = {0.0f, 0.0f};
      return -1;
    }
    if (read == 0) break;  // a cut triple gives nothing
    out[size_t(taken)] = {float(triple[1]), float(triple[2])};
    ++taken;
  }
  return taken;
}

int32_t ReadTargetTextInto(plat::Hwnd owner, const char* path,
                           std::span<ComplexPair, kCurveTextPoints> out) {
  std::vector<char> bytes;
  const FileReadStatus status = ReadFileBytes(path, kMaxTargetFileBytes, bytes);
  if (status == FileReadStatus::kNotOpened || status == FileReadStatus::kReadError) {
    WarnFileName(owner, path);
    return 0;
  }
  if (status == FileReadStatus::kTooLarge) {
    WarnMessage(owner, std::string("File Too Large To Import\n") + path);
    return 0;
  }
  std::array<ComplexPair, kCurveTextPoints> points;
  std::string fault;
  const int32_t taken = ParseTargetText(bytes, points, &fault);
  if (taken < 0) {
    WarnMessage(owner, fault + "\n" + path);
    return 0;
  }
  if (taken == 0) {
    WarnMessage(owner, std::string("No Target Data Found In File\n") + path);
    return 0;
  }
  std::copy(points.begin(), points.end(), out.begin());
  return 1;
}

int32_t ReadTargetText(plat::Hwnd owner, const char* path) {
  std::array<ComplexPair, kCurveTextPoints> points;
  if (ReadTargetTextInto(owner, path, points) != 1 || ComplexScratchBuffer == nullptr) return 0;
  std::copy(points.begin(), points.end(), ComplexScratchBuffer);
  return 1;
}

int32_t ChooseAndImportTargetInto(plat::Hwnd owner, char* file_name, char* file_title,
                                  std::span<ComplexPair, kCurveTextPoints> out) {
  const int32_t chosen = RunFileChooser(TargetFileDialogRecord, SetTargetFileFilter, owner, false,
                                        file_name, file_title);
  if (chosen != 1) return chosen;
  return ReadTargetTextInto(owner, file_name, out);
}

int32_t ChooseAndImportTarget(plat::Hwnd owner, char* file_name, char* file_title) {
  const int32_t chosen = RunFileChooser(TargetFileDialogRecord, SetTargetFileFilter, owner, false,
                                        file_name, file_title);
  if (chosen != 1) return chosen;
  return ReadTargetText(owner, file_name);
}

}  // namespace kv
