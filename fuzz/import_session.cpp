// The converter dialog driven as a user drives it, for the import targets.
#include "fuzz/import_session.h"

#include <cstring>

#include "data/import_converters.h"
#include "data/import_record.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/dialog_import_column.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv::fuzz {
namespace {

// Takes the record addresses at its first call, so StartProgramStores must have run by then. The
// driver slots and the schematic are not covered.
Regions& ImportRegions() {
  static Regions* regions = [] {
    auto* r = new Regions;
    r->Add("current driver record", CurrentDriverRecord, sizeof(DriverRecord));
    r->Add("preferences record", PreferencesRecordPtr, sizeof(PreferencesRecord));
    return r;
  }();
  return *regions;
}

// The array sizes must equal those of the record fields, because the copies both ways use sizeof
// these members.
struct Kept {
  char efficiency[11];
  char adjust[2][11];
  int32_t settings[10];
};

// Copies the fields that a dialog may store even when it imports nothing.
Kept KeptFields() {
  Kept k;
  std::memcpy(k.efficiency, CurrentDriverRecord->parameters.efficiency, sizeof k.efficiency);
  std::memcpy(k.adjust, CurrentDriverRecord->import_adjust_texts, sizeof k.adjust);
  std::memcpy(k.settings, PreferencesRecordPtr->importSettings, sizeof k.settings);
  return k;
}

// Used after a refusal only, so that these permitted changes do not show up in the comparison with
// the baseline.
void PutBack(const Kept& k) {
  std::memcpy(CurrentDriverRecord->parameters.efficiency, k.efficiency, sizeof k.efficiency);
  std::memcpy(CurrentDriverRecord->import_adjust_texts, k.adjust, sizeof k.adjust);
  std::memcpy(PreferencesRecordPtr->importSettings, k.settings, sizeof k.settings);
}

}  // namespace

std::string RunImportSession(const ImportSession& s) {
  StartProgramStores();
  Regions& regions = ImportRegions();
  // The records as this run finds them: other targets run between two imports and may have
  // changed them, which is no fault of the import.
  regions.TakeBaseline();
  // Taken before the loop below overwrites the first five settings; otherwise PutBack would
  // restore the session's values and a refusal would look like a change.
  const Kept kept = KeptFields();
  // Bit 0 stands for column 1: a value of 5 includes columns 1 and 3.
  for (int32_t i = 0; i < 5; ++i)
    PreferencesRecordPtr->importSettings[i] = (s.include_bits >> i) & 1;
  const std::string path = WriteWorkFile(s.file_name, s.file);
  plat::ClearMessageBoxRecord();
  // Queued before the opener is called, because the dialog runs inside that call. The session is
  // captured by reference and so must stay alive until the action has run or been dropped.
  plat::QueueDialogAction([&](plat::Hwnd d) {
    plat::TypeText(d, kImportEraseLinesEdit, s.erase_lines);
    plat::TypeText(d, kImportTotalColumnsEdit, s.total_columns);
    plat::TypeText(d, kImportEfficiencyEdit, s.efficiency);
    plat::TypeText(d, kImportDelayEdit, s.delay);
    plat::TypeText(d, kImportScaleEdit, s.scale);
    plat::PressButton(d, s.button);
  });
  const int32_t result = s.open(nullptr, path.c_str());
  std::string problem;
  if (result == kImportResultNone) {
    // Must precede FirstChanged, which would otherwise report the stored correction texts.
    PutBack(kept);
    if (const char* changed = regions.FirstChanged())
      problem = std::string("an import that imported nothing changed the ") + changed + " (" +
                ShownMessages() + ")";
  } else {
    const DriverRecord& r = *CurrentDriverRecord;
    problem = NonFiniteIn("driver curves", reinterpret_cast<const float*>(&r.curves),
                          sizeof r.curves / sizeof(float));
    for (const float level : r.curves.spl_db)
      if (problem.empty() && !(level <= kMaxImportLevelDb))
        problem = "SPL level " + std::to_string(level) + " dB";
    for (const char* text : {r.parameters.re, r.parameters.fs, r.parameters.qt,
                             r.parameters.efficiency, r.parameters.diameter})
      if (problem.empty() && std::memchr(text, 0, 11) == nullptr)
        problem = "a parameter text without its end";
    if (!problem.empty()) problem = "import result " + std::to_string(result) + ": " + problem;
  }
  // Cleared only now, since the refusal text above quotes the shown messages.
  plat::ClearMessageBoxRecord();
  regions.RestoreBaseline();
  return problem;
}

}  // namespace kv::fuzz
