// Target files ("*.TRG") and the text curve lines: the line formats of the exports, the
// reader that takes any text as frequency, level, phase triples by position into
// ComplexScratchBuffer, the target chooser record and the chooser that runs the reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "data/driver_choosers.h"
#include "numerics/solver_kernel.h"
#include "platform/window.h"

namespace kv {

constexpr int32_t kCurveTextPoints = 750;
constexpr int32_t kCurveFileNameSize = 2048;

// The one name and title pair of every curve export and target import, so that the last
// name used is preselected in the next chooser.
extern char CurveFileName[kCurveFileNameSize];
extern char CurveFileTitle[kCurveFileNameSize];

// The target chooser record ("Export/Import SPL Target (*.TRG)", "*.trg"; "Export/Import SPL
// Text (*.TXT)", "*.txt"; "All Files (*.*)", "*.*"), used to save both target exports and to
// open a target.
extern FileDialogRecord TargetFileDialogRecord;
void SetTargetFileFilter(plat::Hwnd owner);

// One export line: "%.2f    %.2f    %.2f  " (or "%.4f" with `four_decimals`) then CR LF. A
// value that is not finite is written as 0.
std::string CurveTextLine(double frequency, double value, double phase, bool four_decimals);

// Longest number text read; a longer run of number characters refuses the file.
constexpr size_t kTargetNumberChars = 30;

// Reads frequency, level, phase triples from `text` by position: a number is a maximal run of
// "0".."9", "-" and "."; anything else separates. The k-th complete triple gives point k
// (level, phase in the real and imaginary places); points without a complete triple get
// (0, 0). Returns the number of complete triples taken (at most 750), or -1 when a run is not
// one number ("1.2.3", "12-5", "--") or is longer than kTargetNumberChars: `fault` then says
// which, as "Line <n>: <word> Is Not A Number" or "... Is Longer Than 30 Characters".
int32_t ParseTargetText(std::span<const char> text, std::span<ComplexPair, kCurveTextPoints> out,
                        std::string* fault = nullptr);

// Reads the target file at `path` into ComplexScratchBuffer: 1 read; 0 when it could not be
// opened (a warning names the file) or holds no complete triple ("No Target Data Found In
// File" and the name); the buffer then keeps what it held.
int32_t ReadTargetText(plat::Hwnd owner, const char* path);

// As ReadTargetText, into `out` instead of ComplexScratchBuffer (`out` keeps what it held
// when the file is refused).
int32_t ReadTargetTextInto(plat::Hwnd owner, const char* path,
                           std::span<ComplexPair, kCurveTextPoints> out);

// Runs the open chooser of the target record on the buffers and reads the chosen file; 1 when
// the target was read, any other value when cancelled or not read.
int32_t ChooseAndImportTarget(plat::Hwnd owner, char* file_name, char* file_title);
// The same into `out`: the caller's own scratch, checked before anything else takes it.
int32_t ChooseAndImportTargetInto(plat::Hwnd owner, char* file_name, char* file_title,
                                  std::span<ComplexPair, kCurveTextPoints> out);

}  // namespace kv
