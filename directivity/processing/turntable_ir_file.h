// The turntable impulse set's file "*.ANS" (the record byte for byte), its chooser, and the
// page's "Save IRs" and "Load IRs". Reading is a pure step from bytes to a checked set; only a
// set whose every word lies in its table is applied. Warnings are titled "Kelvanora Message".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/filedialog.h"
#include "platform/window.h"
#include "records/turntable_ir_set.h"
#include "system/screens/system_polar_dialog.h"

namespace kv {

inline constexpr const char* kAnsiIrNotRecognizedText = "This ANSI IR File is NOT Recognized";
constexpr int32_t kAnsiIrPathSize = 2048;

// The "Show:" selection 0..6 of the turntable page: which record the CTA-2034 windows show,
// the polar dialog's data source itself.
inline int32_t& CtaDisplaySource = PolarDataSource;

// The chooser of the file kind; the path and title buffers are kept between uses, so the
// last path is offered again.
struct AnsiIrFileDialogRecord {
  plat::Hwnd owner = nullptr;
  char path[kAnsiIrPathSize] = {};
  char title[kAnsiIrPathSize] = {};
};
extern AnsiIrFileDialogRecord AnsiIrFileDialog;

// The owner of the chooser, and its request: "ANSI IR (*.ANS)" / "*.ans", "All Files (*.*)".
void SetAnsiIrFileFilter(plat::Hwnd owner);
plat::FileRequest AnsiIrFileRequest(bool save);

// "" and the checked set in `out` when `data` is an impulse set; else the refusal text and
// `out` untouched. Every header word is checked against its table, every sample must be
// finite, the window width must be one a conversion can use ("Window Width ... Out Of Range
// (...)") and the level offset must lie within a measurement's +-200 dB ("Add dB 700 Out Of
// Range (-200-200 dB)") and fit its field whole.
std::string ParseTurntableIrSet(const uint8_t* data, size_t size, TurntableIrSetRecord* out);

// The open chooser, then the file read and checked into the program-wide set. 1 when read;
// 0 when cancelled or refused (an unreadable file shows its path, a foreign one
// kAnsiIrNotRecognizedText); a refused file changes nothing.
int32_t ChooseAndReadAnsiIr(plat::Hwnd owner);
// The save chooser (asking before it replaces a file), then the set written atomically. 1 when
// written; 0 when cancelled or when the write failed (its path shown, the old file kept).
int32_t ChooseAndWriteAnsiIr(plat::Hwnd owner);

// The refusal of a save with the page's texts as they stand, or "": a window width the file's
// reader would refuse (read whole, as every conversion reads it: "Window Width 5x Out Of Range
// (16-262143 samples)"), then an "Add dB" outside a measurement's +-200 dB, as the page names them, or finer than the
// 0.01 dB the reader takes whole.
std::string TurntableIrSetSaveRefusal();

// "Save IRs": a refused text (TurntableIrSetSaveRefusal) shown, with nothing asked or written;
// else the reference impulse and the settings words from the page as they stand, then
// the chooser and the file. The file holds the impulses of the selected plane, which its plane
// word names: slots saved in the other plane are written as zeros and, once written, named
// (kOtherPlaneLeftOutOfFileText); the set itself keeps them. The result of the writer.
int32_t SaveTurntableIrSet(plat::Hwnd page);
// The other plane, its angles, the file's plane, the other plane.
inline constexpr const char* kOtherPlaneLeftOutOfFileText =
    "Impulse Saved In The %s Plane At %s Degrees Was Left Out Of This File, Which Holds The %s "
    "Plane\nSelect The %s Plane And Save IRs Again To Keep Those Angles";
// "Load IRs": the chooser and the file, then the set's settings applied, the reference and
// slot 0 copied into the channel arrays and shown, the impulse window invalidated. 1 when
// loaded.
int32_t LoadTurntableIrSet(plat::Hwnd page);

// The turntable page's refresh of its controls after a load; installed by the page (null:
// nothing).
inline void (*ShowLoadedTurntableSettings)(plat::Hwnd page) = nullptr;

}  // namespace kv
