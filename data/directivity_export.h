// The directivity export: one polar set (horizontal or vertical, of the current driver or of
// the first project) written as 73 text files, one per angle from 0 to 180 and -175 to -180
// degrees, each a header line and 750 lines of frequency, level and phase. Also the dialog
// "ExportKVBaloonData" that runs it and its chooser.
#pragma once

#include <cstdint>
#include <string>

#include "data/driver_choosers.h"
#include "platform/window.h"

namespace kv {

constexpr int32_t kDirectivityExportFiles = 73;

// Angle in degrees and source row of export file k (0..72).
int32_t DirectivityExportAngle(int32_t k);
int32_t DirectivityExportRow(int32_t k);
// folder (with its final "/") + root + " deg " + the angle times 100 ("000" for 0) + ".TXT".
std::string DirectivityExportFileName(const std::string& folder, const std::string& root,
                                      int32_t k);
// The chosen name cut after its last "/" (empty when it has none),
// and the title without its extension (from the last "."; a title without "." whole).
std::string DirectivityExportFolder(const std::string& chosen_name);
std::string DirectivityExportRoot(const std::string& chosen_title);

// The text of one export file: the header "Freq[Hz]   SPL[dB]   Phase[DEG]  " CR LF, then per
// grid point "%.2f    %.2f    %.2f  " CR LF of frequency, level 10 log10(re^2 + im^2 + 1e-13)
// and phase atan2(im, re) x 57.288 (re taken as 1e-9 when it is 0).
std::string DirectivityExportText(const float* frequency, const void* complex_row);

// Writes the 73 files of a plane (0 horizontal) and source (0 driver, else the first
// project); `progress` (may be null) is the dialog whose readouts follow. Stops at the first
// file that cannot be created (a warning names it; the files written so far stay). Returns
// the number of files written.
int32_t ExportDirectivityFiles(plat::Hwnd owner, plat::Hwnd progress, const std::string& folder,
                               const std::string& root, int32_t plane, int32_t source);

// The chosen name and title, handed to the dialog.
extern char DirectivityExportName[2048];
extern char DirectivityExportTitle[2048];

extern FileDialogRecord DirectivityExportDialogRecord;
void SetDirectivityExportFilter(plat::Hwnd owner);
// Save chooser; when a file was chosen, the dialog "ExportKVBaloonData". The chooser's result.
int32_t ChooseAndExportDirectivity(plat::Hwnd owner, char* file_name, char* file_title);

// Dialog procedure of "ExportKVBaloonData".
plat::LResult ExportKVBaloonData(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                 plat::LParam lParam);

}  // namespace kv
