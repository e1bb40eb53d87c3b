// The 73-file directivity export and its dialog.
#include "data/directivity_export.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "data/directivity_balloon.h"
#include "data/import_resample.h"
#include "data/project_file.h"
#include "numerics/angle_factors.h"
#include "records/record_text.h"
#include "data/side_files_io.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/file_io.h"
#include "resources/dialog_export_kv_balloon.h"
#include "store/global_store.h"
#include "store/side_files_state.h"

namespace kv {

// ChooseAndExportDirectivity fills these two buffers before it opens the dialog, and the dialog
// procedure reads them back. RunExport derives the folder and root from them at each press of the
// export button. The chosen file only supplies the folder and the beginning of the 73 names; no
// file is written under the chosen name itself.
char DirectivityExportName[2048] = "";
char DirectivityExportTitle[2048] = "";
FileDialogRecord DirectivityExportDialogRecord;

namespace {

// A non-finite value shows as 0.00, the same substitution DirectivityExportText makes, so the
// readouts agree with the file.
std::string Format2DirectivityExport(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", std::isfinite(v) ? v : 0.0);
  return text;
}

// The 1e-13 floor keeps log10 away from zero: a point with re = im = 0 gives 10 * log10(1e-13) =
// -130 dB instead of minus infinity. The squares are formed in double, so large float values do
// not overflow.
double RowLevel(ComplexFloat v) {
  return 10.0 * std::log10(double(v.re) * v.re + double(v.im) * v.im + 1e-13);
}
double RowPhase(ComplexFloat v) {
  // Negative zero compares equal to 0 as well, so a point with re = -0 and im = 0 gives phase 0
  // rather than 180 degrees. With re = 0 and im = 1 the result is still about 90.
  const double re = v.re == 0.0f ? 1e-9 : double(v.re);
  return std::atan2(double(v.im), re) * kCurveDegreesPerRadian;
}

// Both boxes of a pair are drawn from one value, which keeps them exclusive. Any non-zero value
// counts as the second choice, as it does in ExportDirectivityFiles.
void ShowChoices(plat::Hwnd dialog) {
  plat::CheckDlgButton(dialog, kDirExportHorizontalCheck, DirectivityExportChoice.plane == 0);
  plat::CheckDlgButton(dialog, kDirExportVerticalCheck, DirectivityExportChoice.plane != 0);
  plat::CheckDlgButton(dialog, kDirExportDriverCheck, DirectivityExportChoice.source == 0);
  plat::CheckDlgButton(dialog, kDirExportProjectCheck, DirectivityExportChoice.source != 0);
}

// The folder and root replace the full name and title that the dialog showed at its start. The
// returned count is not needed here, because a failed write has already been reported to the user.
void RunExport(plat::Hwnd dialog) {
  const std::string folder = DirectivityExportFolder(DirectivityExportName);
  const std::string root = DirectivityExportRoot(DirectivityExportTitle);
  plat::SetDlgItemText(dialog, kDirExportPathStatic, folder);
  plat::SetDlgItemText(dialog, kDirExportRootStatic, root);
  ExportDirectivityFiles(dialog, dialog, folder, root, DirectivityExportChoice.plane,
                         DirectivityExportChoice.source);
}

}  // namespace

// Files run once round the circle in 5 degree steps: k = 36 gives 180, k = 37 gives 185 - 360 =
// -175, k = 71 gives -5, and k = 72 closes the circle at -180.
int32_t DirectivityExportAngle(int32_t k) {
  if (k <= 36) return 5 * k;
  if (k <= 71) return 5 * k - 360;
  return -180;
}

// 180 and -180 are the same direction, so the last file reuses row 36; the other files read the
// row of their own number. Without this, k = 72 would ask for a row of its own.
int32_t DirectivityExportRow(int32_t k) {
  return k == 72 ? 36 : k;
}

std::string DirectivityExportFileName(const std::string& folder, const std::string& root,
                                      int32_t k) {
  const int32_t angle = DirectivityExportAngle(k);
  // k = 1 gives "500" and k = 37 gives "-17500". Zero needs its own case because to_string would
  // give a single "0".
  const std::string angle_text = angle == 0 ? "000" : std::to_string(angle * 100);
  return folder + root + " deg " + angle_text + ".TXT";
}

std::string DirectivityExportFolder(const std::string& chosen_name) {
  // The slash is kept because DirectivityExportFileName joins folder and root with nothing between
  // them: "/out/box.txt" gives "/out/".
  const size_t slash = chosen_name.find_last_of('/');
  return slash == std::string::npos ? std::string() : chosen_name.substr(0, slash + 1);
}

std::string DirectivityExportRoot(const std::string& chosen_title) {
  // Only the last extension goes: "box.v2.txt" gives "box.v2".
  const size_t dot = chosen_title.find_last_of('.');
  return dot == std::string::npos ? chosen_title : chosen_title.substr(0, dot);
}

std::string DirectivityExportText(const float* frequency, const void* complex_row) {
  std::string text = "Freq[Hz]   SPL[dB]   Phase[DEG]  \r\n";
  text.reserve(size_t(kDriverCurvePoints) * 40);
  char line[512];
  for (int32_t i = 0; i < kDriverCurvePoints; ++i) {
    ComplexFloat v;
    // The row arrives untyped, so each value is copied out bytewise. Both the row and the
    // frequency array must hold kDriverCurvePoints entries.
    std::memcpy(&v, static_cast<const uint8_t*>(complex_row) + size_t(i) * sizeof v, sizeof v);
    const double level = RowLevel(v), phase = RowPhase(v);
    std::snprintf(line, sizeof line, "%.2f    %.2f    %.2f  %c%c", double(frequency[i]),
                  std::isfinite(level) ? level : 0.0, std::isfinite(phase) ? phase : 0.0, 13, 10);
    text += line;
  }
  return text;
}

int32_t ExportDirectivityFiles(plat::Hwnd owner, plat::Hwnd progress, const std::string& folder,
                               const std::string& root, int32_t plane, int32_t source) {
  const TurntablePolarData* data = nullptr;
  if (source == 0) {
    if (CurrentDriverRecord != nullptr) data = &CurrentDriverRecord->turntable;
  } else if (const ProjectRecord* project = ProjectSlotRecord(0)) {
    data = &project->turntable;
  }
  // A missing driver or project ends the export without a message. The result 0 is also what a
  // failure on the first file returns.
  if (data == nullptr) return 0;
  const FrequencyGridArray grid = SystemFrequencyGrid();
  for (int32_t k = 0; k < kDirectivityExportFiles; ++k) {
    const std::string name = DirectivityExportFileName(folder, root, k);
    if (progress != nullptr) plat::SetDlgItemText(progress, kDirExportFileStatic, name);
    const int32_t row = DirectivityExportRow(k);
    const ComplexFloat* values =
        plane == 0 ? data->horizontal_complex[row] : data->vertical_complex[row];
    const std::string text = DirectivityExportText(grid.data(), values);
    if (plat::WriteWholeFileAtomic(name.c_str(), text.data(), text.size()) !=
        plat::FileStatus::Ok) {
      WarnFileName(owner, name);
      // Files 0 to k - 1 are complete at this point, so k is the number written.
      return k;
    }
    if (progress != nullptr) {
      // The readouts show the last grid point of the file just written, one update per file.
      const ComplexFloat last = values[kDriverCurvePoints - 1];
      plat::SetDlgItemText(progress, kDirExportFrequencyStatic,
                           Format2DirectivityExport(grid.back()));
      plat::SetDlgItemText(progress, kDirExportLevelStatic,
                           Format2DirectivityExport(RowLevel(last)));
      plat::SetDlgItemText(progress, kDirExportPhaseStatic,
                           Format2DirectivityExport(RowPhase(last)));
    }
  }
  return kDirectivityExportFiles;
}

void SetDirectivityExportFilter(plat::Hwnd owner) {
  // Both sizes must match the buffers the caller hands to ChooseAndExportDirectivity and the two
  // program-wide buffers they are copied into.
  FillFileDialogRecord(DirectivityExportDialogRecord, owner,
                       {{"Export SPL/Phase (*.TXT)", "*.txt"}, {"All Files (*.*)", "*.*"}}, 2048,
                       2048);
}

int32_t ChooseAndExportDirectivity(plat::Hwnd owner, char* file_name, char* file_title) {
  const int32_t chosen = RunFileChooser(DirectivityExportDialogRecord, SetDirectivityExportFilter,
                                        owner, true, file_name, file_title);
  if (chosen != 1) return chosen;
  // The copies must come before DialogBox, since the dialog reads only the program-wide buffers.
  // Up to 2048 characters are read from each of the caller's buffers.
  CopyFieldText(DirectivityExportName, FieldText(file_name, 2048));
  CopyFieldText(DirectivityExportTitle, FieldText(file_title, 2048));
  plat::DialogBox(ExportKVBaloonDataTemplate(), owner, ExportKVBaloonData);
  return chosen;
}

// An export leaves the dialog open, so another plane or source can be written to the same folder
// and root; only Cancel ends it. The choices are kept outside the dialog, so InitDialog shows them
// as they were last set.
plat::LResult ExportKVBaloonData(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                 plat::LParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      plat::SetDlgItemText(dialog, kDirExportPathStatic,
                           std::string(FieldText(DirectivityExportName)));
      plat::SetDlgItemText(dialog, kDirExportRootStatic,
                           std::string(FieldText(DirectivityExportTitle)));
      ShowChoices(dialog);
      return 1;
    case plat::Msg::Command:
      break;
    default:
      return 0;
  }
  switch (int32_t(plat::LowWord(wParam))) {
    case kDirExportHorizontalCheck:
      DirectivityExportChoice.plane = 0;
      ShowChoices(dialog);
      return 1;
    case kDirExportVerticalCheck:
      DirectivityExportChoice.plane = 1;
      ShowChoices(dialog);
      return 1;
    case kDirExportDriverCheck:
      DirectivityExportChoice.source = 0;
      ShowChoices(dialog);
      return 1;
    case kDirExportProjectCheck:
      DirectivityExportChoice.source = 1;
      ShowChoices(dialog);
      return 1;
    case kDirExportButton:
      RunExport(dialog);
      return 1;
    case plat::kIdCancel:
      plat::EndDialog(dialog, 0);
      return 1;
    default:
      return 0;
  }
}

}  // namespace kv
