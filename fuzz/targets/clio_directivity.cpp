// The CLIO directivity series through its dialog, as a user loads it: the chosen file's
// folder searched ("Get File Names"), then "Load Horizontal/Vertical Directivity Data".
// Input: a flags byte (bit 0 vertical plane, bit 1 "Auto Repair", bit 2 "Use For CAD"), the
// include bits of columns 1..5, the typed "Erase Lines", "Total Number of Columns",
// efficiency, delay and scale texts (a length byte and its bytes each), then up to eight
// files, each an angle byte (signed, in 5-degree steps; the name is "Spk deg <angle x 100>
// .TXT"), a 2-byte length and its bytes. A series that is refused changes nothing; a loaded
// one writes only finite values and levels of at most 500 dB.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/directivity_clio.h"
#include "data/directivity_clio_dialog.h"
#include "data/project_file.h"
#include "fuzz/harness.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/dialog_import_clio_balloon.h"
#include "resources/dialog_import_column.h"
#include "store/global_store.h"
#include "store/side_files_state.h"

namespace kv::fuzz {
namespace {

constexpr int32_t kMaxSeriesFiles = 8;

Regions& SeriesRegions() {
  static Regions* regions = [] {
    auto* r = new Regions;
    r->Add("current driver record", CurrentDriverRecord, sizeof(DriverRecord));
    r->Add("first project record", ProjectSlotRecord(0), sizeof(ProjectRecord));
    r->AddObject("stride flag", TurntableStrideFlag);
    return r;
  }();
  // The state as this input finds it: the targets run before may have changed it.
  regions->TakeBaseline();
  return *regions;
}

}  // namespace
}  // namespace kv::fuzz

KV_FUZZ_TARGET(clio_directivity) {
  using namespace kv;
  using namespace kv::fuzz;
  StartProgramStores();
  Regions& regions = SeriesRegions();
  InputCursor in(data, size);
  const uint8_t flags = in.Byte();
  const uint8_t include_bits = in.Byte();
  const std::string erase_lines = in.Text(8);
  const std::string total_columns = in.Text(8);
  const std::string efficiency = in.Text(12);
  const std::string delay = in.Text(12);
  const std::string scale = in.Text(12);

  const std::string folder = WorkFolder() + "clio/";
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  std::filesystem::create_directory(folder, ignored);
  std::string first_path;
  for (int32_t k = 0; k < kMaxSeriesFiles; ++k) {
    const int32_t angle = int32_t(int8_t(in.Byte())) * 5;
    const std::span<const uint8_t> bytes = in.Take(in.Word());
    if (bytes.empty() && k > 0) break;
    const std::string path = folder + "Spk deg " + std::to_string(angle * 100) + ".TXT";
    WriteWorkFile("clio/" + path.substr(folder.size()), bytes);
    if (first_path.empty()) first_path = path;
  }

  // Saved words and texts the dialog may store whatever happens.
  char kept_efficiency[11], kept_adjust[2][11];
  int32_t kept_settings[10];
  std::memcpy(kept_efficiency, CurrentDriverRecord->parameters.efficiency, 11);
  std::memcpy(kept_adjust, CurrentDriverRecord->import_adjust_texts, sizeof kept_adjust);
  std::memcpy(kept_settings, PreferencesRecordPtr->importSettings, sizeof kept_settings);
  const ClioImportChoiceValues kept_choice = ClioImportChoice;
  const int32_t kept_use_for_cad = TurntableUseForCad;
  for (int32_t plane = 0; plane < 2; ++plane) StoreClioNames(plane, {});
  for (int32_t i = 0; i < 5; ++i) PreferencesRecordPtr->importSettings[i] = (include_bits >> i) & 1;
  ClioImportChoice.plane = flags & 1;
  ClioImportChoice.auto_repair = (flags >> 1) & 1;
  TurntableUseForCad = (flags >> 2) & 1;

  plat::ClearMessageBoxRecord();
  plat::QueueDialogAction([&](plat::Hwnd d) {
    plat::TypeText(d, kImportEraseLinesEdit, erase_lines);
    plat::TypeText(d, kImportTotalColumnsEdit, total_columns);
    plat::TypeText(d, kImportEfficiencyEdit, efficiency);
    plat::TypeText(d, kImportDelayEdit, delay);
    plat::TypeText(d, kImportScaleEdit, scale);
    plat::PressButton(d, kClioGetFileNamesButton);
    plat::PressButton(d, (flags & 1) ? kClioLoadVerticalButton : kClioLoadHorizontalButton);
  });
  OpenClioBalloonImportDialog(nullptr, first_path.c_str());

  std::string problem;
  std::memcpy(CurrentDriverRecord->parameters.efficiency, kept_efficiency, 11);
  std::memcpy(CurrentDriverRecord->import_adjust_texts, kept_adjust, sizeof kept_adjust);
  std::memcpy(PreferencesRecordPtr->importSettings, kept_settings, sizeof kept_settings);
  if (!plat::ShownMessageBoxes().empty()) {
    if (const char* changed = regions.FirstChanged())
      problem = std::string("a refused directivity series changed the ") + changed + " (" +
                ShownMessages() + ")";
  } else {
    problem = NonFiniteInDriver(*CurrentDriverRecord);
    if (problem.empty()) problem = NonFiniteInProject(*ProjectSlotRecord(0));
    for (int32_t r = 0; problem.empty() && r < 73; ++r)
      for (int32_t i = 0; problem.empty() && i < kDriverCurvePoints; ++i)
        for (const auto* block : {&CurrentDriverRecord->turntable.horizontal_db,
                                  &CurrentDriverRecord->turntable.vertical_db})
          if (problem.empty() && !((*block)[r][i] <= kMaxImportLevelDb + 1.0))
            problem = "turntable level " + std::to_string((*block)[r][i]);
    if (!problem.empty()) problem = "loaded directivity series: " + problem;
  }
  ClioImportChoice = kept_choice;
  TurntableUseForCad = kept_use_for_cad;
  for (int32_t plane = 0; plane < 2; ++plane) StoreClioNames(plane, {});
  plat::ClearMessageBoxRecord();
  regions.RestoreBaseline();
  return problem;
}
