// Every file kept under fuzz/corpus/<target>/ (the minimised corpus and every input that
// once made a reader crash, change a record it refused, or let a value that is not finite
// through) goes through its target again, as libFuzzer fed it; one test per target. A
// regression fails here without a fuzzer. The targets share one process, in any order and
// any number of rounds, so each must leave the records as it found them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/harness.h"
#include "platform/dialog.h"
#include "platform/testing/file_bytes.h"

namespace kv::fuzz {
namespace {

std::vector<std::filesystem::path> CorpusFiles(const std::string& target) {
  std::vector<std::filesystem::path> files;
  const std::filesystem::path folder = std::filesystem::path(KV_FUZZ_CORPUS_DIR) / target;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  return plat::testing::FileBytes(path.string());
}

const Target* TargetNamed(const std::string& name) {
  const auto& targets = Targets();
  const auto target = std::find_if(targets.begin(), targets.end(),
                                   [&](const Target& t) { return name == t.name; });
  return target == targets.end() ? nullptr : &*target;
}

class CorpusReplay : public ::testing::TestWithParam<const char*> {};

TEST_P(CorpusReplay, EveryKeptInputPassesItsReader) {
  StartProgramStores();
  const Target* target = TargetNamed(GetParam());
  ASSERT_NE(target, nullptr);
  const std::vector<std::filesystem::path> files = CorpusFiles(GetParam());
  ASSERT_FALSE(files.empty()) << "no corpus for " << GetParam();
  Regions program;
  AddProgramStateRegions(program);
  program.TakeBaseline();
  for (const auto& file : files) {
    const std::vector<uint8_t> bytes = ReadFile(file);
    EXPECT_EQ(target->run(bytes.data(), bytes.size()), "") << file.filename();
    // A refused file leaves the action its target queued for a dialog that never opened.
    plat::DropQueuedDialogActions();
  }
  // A target leaves the records as it found them: the targets run after it in this process
  // (and its own next round) must not find another program than the one they were written for.
  if (const char* changed = program.FirstChanged()) {
    ADD_FAILURE() << GetParam() << " left the " << changed << " changed";
    program.RestoreBaseline();
  }
}

// Targets one after another in one process, in orders in which a target once found what
// another had left: a baseline taken as the first input of a target started, which a later
// target's set-up (the image saves of the driver and project targets) or restore no longer
// matched, and a driver typed in once by the BL/Cas target that another target's restore took
// away again. Each input passes whatever ran before it.
TEST(CorpusReplayOrder, AnInputPassesWhateverTargetRanBefore) {
  StartProgramStores();
  const std::string driver_file = CorpusFiles("driver_file").at(0).filename().string();
  const std::string refused_project = "067d5096f219c64b53bb1c7d5e3754285b565a47";
  const std::string refused_series = "0054a028dc2c1d5c0472b014d9cfcbc3c87686e7";
  const std::string taken_capture = "12a005ea9019f889a79fdd0ec4b33b8b4ce2c7dd";
  const std::pair<const char*, std::string> steps[] = {
      {"driver_file", driver_file},           {"project_file", refused_project},
      {"driver_file", driver_file},           {"project_file", refused_project},
      {"clio_directivity", refused_series},   {"blc_file", taken_capture},
      {"clio_directivity", refused_series},   {"blc_file", taken_capture},
  };
  for (const auto& [name, file] : steps) {
    const Target* target = TargetNamed(name);
    ASSERT_NE(target, nullptr) << name;
    const std::vector<uint8_t> bytes =
        ReadFile(std::filesystem::path(KV_FUZZ_CORPUS_DIR) / name / file);
    ASSERT_FALSE(bytes.empty()) << name << " " << file;
    EXPECT_EQ(target->run(bytes.data(), bytes.size()), "") << name << " " << file;
    plat::DropQueuedDialogActions();
  }
}

// The targets by name; a target without a line here has no replay and fails the check below.
constexpr const char* kTargetNames[] = {
    "preferences_file", "driver_file",       "project_file",     "import_columns",
    "import_daas",      "thiele_small_keys", "clio_directivity", "balloon_file",
    "target_file",      "wavelet_file",      "room_file",        "txt_impulse",
    "filter_template",  "crossover_template", "circuit_file",     "group_file",
    "reference_template", "super_target_import", "wav_file", "ess_file", "csd_file",
    "mls_impulse_file", "mls_settings_file", "mls_text_scan", "mls_wav_import",
    "calibration_text", "turntable_ir_set", "mls_impulse_load", "mls_settings_load",
    "ess_capture_load", "mls_wav_load", "mls_text_import", "ess_text_import", "simple_eq_load",
    "blc_file", "fem_file", "del_file",
    "ncd_calibration",
};

INSTANTIATE_TEST_SUITE_P(Readers, CorpusReplay, ::testing::ValuesIn(kTargetNames),
                         [](const auto& info) { return std::string(info.param); });

TEST(CorpusReplayTable, EveryTargetIsReplayed) {
  for (const Target& t : Targets())
    EXPECT_NE(std::find_if(std::begin(kTargetNames), std::end(kTargetNames),
                           [&](const char* name) { return std::string(name) == t.name; }),
              std::end(kTargetNames))
        << t.name;
}

}  // namespace
}  // namespace kv::fuzz
