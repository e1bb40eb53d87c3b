// "ImportClioBaloonBox": the converter part (preview, corrections, columns, "Amplitude") and
// the series part (plane, "Auto Repair", search, load). A series is converted whole before
// the records change; a file that cannot be read or converted is named and nothing changes.
#include "data/directivity_clio_dialog.h"

#include <cstdio>
#include <string>

#include "data/directivity_clio.h"
#include "data/driver_file.h"
#include "data/import_converters.h"
#include "data/import_record.h"
#include "data/project_file.h"
#include "records/record_text.h"
#include "data/side_files_io.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/msgbox.h"
#include "resources/dialog_import_clio_balloon.h"
#include "shell/frame.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"
#include "store/side_files_state.h"

namespace kv {

// Runs a modal dialog around one chosen text file. OpenClioBalloonImportDialog loads the file into
// a global buffer before the dialog starts, and ImportClioBaloonBox then routes the messages. From
// there two paths lead to the records: ImportAmplitude converts the buffered file into the current
// driver and closes the dialog, while LoadPlane converts the files named in a plane's table and
// leaves it open. The folder and the search report are kept between messages, and Paint draws from
// them, so a handler that changes the report must also invalidate the window.
std::vector<char> ClioBalloonFileBuffer;
// Besides naming the file in refusals, this path supplies the folder for searching and loading.
std::string ClioBalloonFilePath;
FileDialogRecord ClioBalloonFileDialogRecord;

namespace {

ClioSearchReport g_report;
// It is emptied each time the dialog opens and set by a search or, failing that, by the first
// load.
std::string g_folder;  // the folder searched last, with its final "/"

// Longer reports continue in a second column; a full search of 73 names puts 36 lines in the first
// and 37 in the second.
constexpr size_t kFirstColumnLines = 36;

// Callers write through the returned pointer. The fallback is static, so that without a
// preferences record the edits still last from one call to the next.
int32_t* SettingsWords() {
  static int32_t fallback[10] = {1, 1, 1, 0, 0, 0, 3, 0, 0, 0};
  return PreferencesRecordPtr != nullptr ? PreferencesRecordPtr->importSettings : fallback;
}

ImportColumnSettings ColumnSettings() {
  return ColumnSettingsOf(SettingsWords());
}

std::string Format2(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

// Both boxes are set from the one plane value, so exactly one of them is marked.
void ShowPlaneChecks(plat::Hwnd dialog) {
  plat::CheckDlgButton(dialog, kClioHorizontalCheck, ClioImportChoice.plane == 0);
  plat::CheckDlgButton(dialog, kClioVerticalCheck, ClioImportChoice.plane != 0);
}

void FillNameList(plat::Hwnd dialog, int32_t plane) {
  const int32_t list = plane == 0 ? kClioHorizontalList : kClioVerticalList;
  plat::ListResetContent(dialog, list);
  char** table = ClioNameTable(plane);
  if (table == nullptr) return;
  // All entries are shown, including the "***" ones, whereas a conversion stops at the first of
  // those.
  for (int32_t k = 0; k < kClioNameEntries; ++k)
    plat::ListAddString(dialog, list, std::string(FieldText(table[k], kClioNameSize)));
}

void Init(plat::Hwnd dialog) {
  ShowLengthAndCorrections(dialog, int64_t(ClioBalloonFileBuffer.size()));
  ShowColumnEdits(dialog, SettingsWords());
  ShowPlaneChecks(dialog);
  plat::CheckDlgButton(dialog, kClioAutoRepairCheck, ClioImportChoice.auto_repair != 0);
  // Both lists are filled because the name tables are globals and may hold names from an earlier
  // opening.
  FillNameList(dialog, 0);
  FillNameList(dialog, 1);
  plat::SetFocus(plat::GetDlgItem(dialog, kImportEraseLinesEdit));
}

plat::Font SmallFont() {
  // The shared font exists only once the shared objects are created; until then a small "Helv" is
  // described here.
  if (SharedGdiObjects.created) return SharedGdiObjects.FontHelv;
  plat::Font helv{};
  std::snprintf(helv.face, sizeof helv.face, "Helv");
  helv.height = 6;
  helv.width = 4;
  helv.weight = 100;
  return helv;
}

void DrawFramedArea(plat::Dc* dc, const plat::Rect& area) {
  dc->FillRect(area, plat::SolidBrush(plat::Rgb(255, 255, 255)));
  const plat::Pen pen = dc->SelectPen(plat::SolidPen(1, plat::Rgb(0, 0, 0)));
  // The hollow brush keeps Rectangle from painting over the white fill, so only the outline is
  // added. The previous pen and brush are put back afterwards.
  const plat::Brush brush = dc->SelectBrush(plat::HollowBrush());
  dc->Rectangle(area.left, area.top, area.right, area.bottom);
  dc->SelectBrush(brush);
  dc->SelectPen(pen);
}

void Paint(plat::Hwnd dialog) {
  plat::Dc* dc = plat::BeginPaint(dialog);
  if (dc == nullptr) return;
  // The previous font is kept so that it can be selected again before EndPaint.
  const plat::Font font = dc->SelectFont(SmallFont());
  dc->SetBkMode(plat::BkMode::Transparent);

  const plat::Rect preview = plat::MapDialogRect(dialog, kImportPreviewUnits);
  DrawFramedArea(dc, preview);
  // The clip cuts off long lines and rows below the frame, as the loops draw every line of the
  // layout without testing its position.
  dc->SetClipRect(preview);
  const PreviewLayout layout = LayoutPreview(ClioBalloonFileBuffer);
  for (size_t l = 0; l < layout.lines.size(); ++l) {
    const std::string_view line = layout.lines[l];
    for (size_t c = 0; c < line.size(); ++c) {
      // A control character such as a tab is not drawn but still takes up its cell.
      if (static_cast<unsigned char>(line[c]) < 0x20) continue;
      dc->TextOut(preview.left + 5 + 8 * int32_t(c), preview.top + 5 + 12 * int32_t(l), &line[c],
                  1);
    }
  }
  dc->TextOut(preview.left + 5, preview.top + 5 + 12 * layout.completed, "[.......]");
  dc->ClearClip();

  const plat::Rect area = plat::MapDialogRect(dialog, kClioSearchAreaUnits);
  DrawFramedArea(dc, area);
  dc->SetClipRect(area);
  dc->TextOut(area.left + 4, area.top + 4, g_report.pattern.c_str());
  dc->TextOut(area.left + 4, area.top + 14, g_report.status.c_str());
  const int32_t half = (area.right - area.left) / 2;
  for (size_t i = 0; i < g_report.lines.size(); ++i) {
    const bool second = i >= kFirstColumnLines;
    const int32_t row = int32_t(second ? i - kFirstColumnLines : i);
    dc->TextOut(area.left + 4 + (second ? half : 0), area.top + 26 + 8 * row,
                g_report.lines[i].c_str());
  }
  dc->ClearClip();
  dc->SelectFont(font);
  plat::EndPaint(dialog);
}

void GetFileNames(plat::Hwnd dialog) {
  const size_t slash = ClioBalloonFilePath.find_last_of('/');
  // The final "/" is kept because file names are appended directly: "a/b/x.txt" gives "a/b/". A
  // path without "/" gives an empty folder, which the search takes as the current directory.
  g_folder = slash == std::string::npos ? std::string() : ClioBalloonFilePath.substr(0, slash + 1);
  g_report.pattern = g_folder + "*.TXT";
  const std::vector<std::string> names = FindClioFiles(g_folder);
  // Returning here, before StoreClioNames, leaves the names of an earlier search in the table.
  if (names.empty()) {
    g_report.status = "Problem Finding Files";
    g_report.lines.clear();
    plat::InvalidateWindow(dialog);
    return;
  }
  g_report.status = "Files Found";
  const int32_t plane = ClioImportChoice.plane;
  const int32_t stored = StoreClioNames(plane, names);
  g_report.lines.clear();
  // Only the names stored are listed; with more than 73 files, `stored` is smaller than
  // `names.size()`.
  for (int32_t k = 0; k < stored; ++k) {
    char line[320];
    std::snprintf(line, sizeof line, "%d  %d  %s", k + 1, 1, names[size_t(k)].c_str());
    g_report.lines.push_back(line);
  }
  FillNameList(dialog, plane);
  plat::InvalidateWindow(dialog);
}

// Loads one plane in a fixed order: read the edits, convert every file, then write. Each refusal
// returns before ApplyClioSeries, the only step here that writes the driver and project data.
void LoadPlane(plat::Hwnd dialog, int32_t plane) {
  DriverRecord* driver = CurrentDriverRecord;
  if (driver == nullptr) return;
  const TypedCorrections typed = ReadTypedCorrections(dialog);
  if (const std::string fault = TakeColumnEdits(dialog, SettingsWords()); !fault.empty()) {
    plat::MessageBox(dialog, fault, kFrameMessageTitle, plat::MbIcon::Warning);
    return;
  }
  // Names kept from an earlier opening can be loaded without a new search; they are then looked
  // for in the folder of the file now open.
  if (g_folder.empty()) {
    const size_t slash = ClioBalloonFilePath.find_last_of('/');
    if (slash != std::string::npos) g_folder = ClioBalloonFilePath.substr(0, slash + 1);
  }
  const int32_t caption = plane == 0 ? kClioHorizontalCaption : kClioVerticalCaption;
  const ClioSeriesResult series = ConvertClioSeries(
      g_folder, plane, ColumnSettings(), typed.View(), SystemFrequencyGrid(),
      ClioImportChoice.auto_repair != 0, [&](int32_t k, const ClioSeriesFile& file) {
        char text[400];
        const size_t slash = file.path.find_last_of('/');
        std::snprintf(text, sizeof text, "Loading File %d:  %s  [%d deg]", k + 1,
                      file.path.c_str() + (slash == std::string::npos ? 0 : slash + 1), file.angle);
        plat::SetDlgItemText(dialog, caption, text);
      });
  // This test has to come first, since the status still says kImported when a file could not be
  // read.
  if (series.not_opened) {
    WarnFileName(dialog, series.failed_path);
    return;
  }
  if (series.status != ImportStatus::kImported) {
    ShowImportRefusal(dialog, series.status, series.failed_path, series.refusal);
    return;
  }
  // A table without names converts successfully to nothing, and `back()` below needs at least one
  // file.
  if (series.files.empty()) return;
  ApplyClioSeries(series, plane, typed.View(), TurntableUseForCad != 0, *driver,
                  ProjectSlotRecord(0));
  const ClioSeriesFile& last = series.files.back();
  const FrequencyGridArray grid = SystemFrequencyGrid();
  // The readouts show the last but one grid point of the last file: index 748 of 0 to 749.
  constexpr size_t k = kFrequencyGridPoints - 2;
  plat::SetDlgItemText(dialog, kImportFrequencyReadout, Format2(grid[k]));
  plat::SetDlgItemText(dialog, kImportMagnitudeReadout, Format2(last.level[k]));
  plat::SetDlgItemText(dialog, kImportPhaseReadout, Format2(last.phase[k]));
}

// Works on the buffered file alone and ignores the name tables and the plane. A refusal leaves the
// dialog open for another try; success closes it with 1.
void ImportAmplitude(plat::Hwnd dialog) {
  DriverRecord* record = CurrentDriverRecord;
  if (record == nullptr) return;
  const TypedCorrections typed = ReadTypedCorrections(dialog);
  if (const std::string fault = TakeColumnEdits(dialog, SettingsWords()); !fault.empty()) {
    plat::MessageBox(dialog, fault, kFrameMessageTitle, plat::MbIcon::Warning);
    return;
  }
  ImportReadout readout;
  std::string refusal;
  const ImportStatus status =
      ImportColumnCurve(ColumnConverter::kClio, true, ClioBalloonFileBuffer, ColumnSettings(),
                        typed.View(), SystemFrequencyGrid(), *record, &readout, &refusal);
  if (status != ImportStatus::kImported) {
    ShowImportRefusal(dialog, status, ClioBalloonFilePath, refusal);
    return;
  }
  plat::SetDlgItemText(dialog, kImportFrequencyReadout, Format2(readout.frequency));
  plat::SetDlgItemText(dialog, kImportMagnitudeReadout, Format2(readout.magnitude));
  plat::SetDlgItemText(dialog, kImportPhaseReadout, Format2(readout.phase));
  plat::EndDialog(dialog, 1);
}

// "EXIT" leaves the driver as the loads left it: corrections typed since reach the record with a
// load or an import only.
void Exit(plat::Hwnd dialog) {
  // The result is 0 even when series were loaded before, so a caller cannot tell from it whether
  // the records changed.
  plat::EndDialog(dialog, 0);
}

}  // namespace

// The reference is to the live report, so its contents change with the next search or opening.
const ClioSearchReport& ClioSearchReportShown() {
  return g_report;
}

void SetClioBalloonFileFilter(plat::Hwnd owner) {
  FillFileDialogRecord(ClioBalloonFileDialogRecord, owner,
                       {{"CLIO Files (*.TXT)", "*.txt"}, {"All Files (*.*)", "*.*"}}, 2048, 2048);
}

int32_t ChooseClioBalloonFiles(plat::Hwnd owner, char* file_name, char* file_title,
                               FileChosenStep chosen) {
  const int32_t result = RunFileChooser(ClioBalloonFileDialogRecord, SetClioBalloonFileFilter,
                                        owner, false, file_name, file_title);
  // Any result but 1 goes back unchanged, without calling `chosen` or opening the dialog.
  if (result != 1) return result;
  if (chosen != nullptr) chosen(owner);
  return OpenClioBalloonImportDialog(owner, file_name);
}

int32_t OpenClioBalloonImportDialog(plat::Hwnd owner, const char* path) {
  std::vector<char> bytes;
  // The bytes go into a local first, so a file that cannot be read leaves the buffer, path and
  // report as they were.
  const FileReadStatus status = ReadFileBytes(path, kMaxImportFileBytes, bytes);
  if (status == FileReadStatus::kTooLarge) {
    WarnMessage(owner, std::string("File Too Large To Import\n") + path);
    return 0;
  }
  if (status != FileReadStatus::kRead) {
    WarnFileName(owner, path);
    return 0;
  }
  // The buffer and path must be in place before DialogBox, because Init shows the length and Paint
  // draws the preview from them.
  ClioBalloonFileBuffer = std::move(bytes);
  ClioBalloonFilePath = path;
  // Without this reset LoadPlane would keep using the folder of the previous opening, as it
  // derives one only when this is empty.
  g_folder.clear();
  g_report = ClioSearchReport{};
  const intptr_t result = plat::DialogBox(ImportClioBaloonTemplate(), owner, ImportClioBaloonBox);
  ClioBalloonFileBuffer.clear();
  // clear() alone keeps the capacity, so this asks for the memory of a possibly large file to be
  // given back.
  ClioBalloonFileBuffer.shrink_to_fit();
  return result == 1 ? 1 : 0;
}

plat::LResult ImportClioBaloonBox(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                  plat::LParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      Init(dialog);
      return 0;  // the focus was set here
    case plat::Msg::Paint:
      Paint(dialog);
      return 1;
    case plat::Msg::RButtonDown:
      // The copy of the frame to the clipboard belongs to the shell's screen-capture service.
      return 1;
    case plat::Msg::Command:
      // Only commands go on to the code below the switch; the other cases return inside it.
      break;
    default:
      return 0;
  }
  // Edit notifications carry a code in the high word, so they are tried first, with the id taken
  // from the low word.
  if (CorrectionEditNotified(dialog, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam)))
    return 1;
  if (ColumnCountEditNotified(dialog, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam),
                              SettingsWords()))
    return 1;
  // Buttons only: the whole first argument is the id (notifications of the edits differ).
  const int32_t id = int32_t(wParam);
  if (id >= kImportIncludeColumn1 && id < kImportIncludeColumn1 + 5) {
    int32_t* words = SettingsWords();
    const int32_t column = id - kImportIncludeColumn1;
    const bool marked = plat::IsDlgButtonChecked(dialog, id);
    // The box is toggled by hand: the state before the click is read, the opposite is stored (1
    // for marked) and then shown.
    words[column] = marked ? 0 : 1;
    plat::CheckDlgButton(dialog, id, !marked);
    return 1;
  }
  switch (id) {
    case kClioHorizontalCheck:
      // The choice decides which table "Get File Names" fills; the two load buttons name their
      // plane themselves and ignore it.
      ClioImportChoice.plane = 0;
      ShowPlaneChecks(dialog);
      return 1;
    case kClioVerticalCheck:
      ClioImportChoice.plane = 1;
      ShowPlaneChecks(dialog);
      return 1;
    case kClioAutoRepairCheck:
      ClioImportChoice.auto_repair = ClioImportChoice.auto_repair != 0 ? 0 : 1;
      plat::CheckDlgButton(dialog, kClioAutoRepairCheck, ClioImportChoice.auto_repair != 0);
      return 1;
    case kClioGetFileNamesButton:
      GetFileNames(dialog);
      return 1;
    case kClioLoadHorizontalButton:
      LoadPlane(dialog, 0);
      return 1;
    case kClioLoadVerticalButton:
      LoadPlane(dialog, 1);
      return 1;
    case kImportAmplitudeButton:
      ImportAmplitude(dialog);
      return 1;
    case plat::kIdCancel:
      Exit(dialog);
      return 1;
    default:
      // 0 reports the command as not handled, while the handled ones return 1.
      return 0;
  }
}

}  // namespace kv
