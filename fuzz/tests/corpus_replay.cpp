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

class CorpusReplay : public ::testing::TestWithParam<const char*> {};

TEST_P(CorpusReplay, EveryKeptInputPassesItsReader) {
  StartProgramStores();
  const auto& targets = Targets();
  const auto target = std::find_if(targets.begin(), targets.end(), [&](const Target& t) {
    return std::string(t.name) == GetParam();
  });
  ASSERT_NE(target, targets.end());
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
