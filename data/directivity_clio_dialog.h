// The CLIO directivity series dialog "ImportClioBaloonBox", its chooser and its opener: the
// chosen file is previewed and can be imported alone ("Amplitude"), or its folder searched for
// a series ("Get File Names") that is then loaded into a plane of the polar data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/driver_choosers.h"
#include "platform/window.h"

namespace kv {

// The chosen file read whole (no terminator) while the dialog is open, its path and folder.
extern std::vector<char> ClioBalloonFileBuffer;
extern std::string ClioBalloonFilePath;

// What the search-result area shows: the search pattern, "Files Found" or "Problem Finding
// Files", and one line "%d  %d  %s" per name found (the first 36 in the first column).
struct ClioSearchReport {
  std::string pattern;
  std::string status;
  std::vector<std::string> lines;
};
const ClioSearchReport& ClioSearchReportShown();

extern FileDialogRecord ClioBalloonFileDialogRecord;
void SetClioBalloonFileFilter(plat::Hwnd owner);
// Open chooser; when a file was chosen, `chosen` (when given), then
// OpenClioBalloonImportDialog. The dialog's result, or the chooser's when nothing was chosen.
int32_t ChooseClioBalloonFiles(plat::Hwnd owner, char* file_name, char* file_title,
                               FileChosenStep chosen = nullptr);
// Reads the file whole and runs the dialog: 1 after the single-file "Amplitude" import, 0
// otherwise; a file that cannot be read shows its name and gives 0.
int32_t OpenClioBalloonImportDialog(plat::Hwnd owner, const char* path);

plat::LResult ImportClioBaloonBox(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                  plat::LParam lParam);

}  // namespace kv
