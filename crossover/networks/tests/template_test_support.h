// Fixtures of the tests over the shipped filter and crossover templates (KV_TEMPLATE_DIR): file
// bytes and words, a reader fixture with a scratch folder, a generator fixture that solves a
// pasted network at probe frequencies, and a started program whose working folder holds the
// templates, for the selector dialogs.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "crossover/networks/crossover_generators.h"
#include "crossover/networks/filter_inputs.h"
#include "crossover/schematic/cad_group_ops.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "crossover/schematic/tests/solver_test_support.h"
#include "crossover/solver/circuit_transfer.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/testing/file_bytes.h"
#include "platform/types.h"
#include "resources/dialog_editcrossover.h"
#include "shell/window_handles.h"

namespace kv::solver_test {

// The colour the schematic draws its wires in, as a picture of a built network shows it.
inline constexpr plat::Colour kWireColour = plat::Rgb(0, 0, 192);

inline std::vector<uint8_t> Bytes(const std::string& path) {
  return plat::testing::FileBytes(path);
}

inline void PutWord(std::vector<uint8_t>& b, size_t at, int32_t v) {
  std::memcpy(b.data() + at, &v, 4);
}
inline int32_t WordOf(const std::vector<uint8_t>& b, size_t at) {
  int32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// A template reader over the shipped templates, with marked driver slot texts and schematic
// counts 3, 4 and 5 to see what a read keeps, and a scratch folder for edited files.
class TemplateReaderTest : public SolverTest {
 protected:
  void SetUp() override {
    SolverTest::SetUp();
    folder_ = std::filesystem::temp_directory_path() / ("kv_tpl_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    std::snprintf(BaseDirectory, sizeof BaseDirectory, "%s", KV_TEMPLATE_DIR);
    for (int32_t t = 0; t < kCadNodeTexts; ++t)
      CopyFieldText(SystemDriverSlots.node_texts[t], "t" + std::to_string(t));
    CadElementCount = 3;
    CadWireCount = 4;
    CadNodeCount = 5;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Writes `bytes` as `name` into the scratch folder and makes it the base directory.
  void UseScratch(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(folder_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::snprintf(BaseDirectory, sizeof BaseDirectory, "%s/", folder_.c_str());
  }

  std::filesystem::path folder_;
};

// A generator over the shipped templates in Draw mode with the default design inputs and the
// driver's equalizer off.
class GeneratorTest : public SolverTest {
 protected:
  void SetUp() override {
    SolverTest::SetUp();
    std::snprintf(BaseDirectory, sizeof BaseDirectory, "%s", KV_TEMPLATE_DIR);
    CadEditorMode = kCadModeDraw;
    SetDefaultFilterDesignInputs();
    CurrentDriverRecord->eq_switch = 0;
  }
};

// Solves the schematic (the driver slots switched on as they are) with the probes on the
// frequency grid, the last repeated to its end; returns the transfer at the probes.
inline std::vector<Cd> SolveAtProbes(const std::vector<double>& probes) {
  for (int32_t i = 0; i < kGridPoints; ++i)
    FrequencyGrid[i] = static_cast<float>(probes[std::min<size_t>(i, probes.size() - 1)]);
  EXPECT_EQ(SolveCircuitResponse(), 0)
      << (plat::ShownMessageBoxes().empty() ? "" : plat::ShownMessageBoxes().back().text);
  std::vector<Cd> h;
  for (size_t i = 0; i < probes.size(); ++i)
    h.emplace_back(CircuitTransferBuffer[i].re, CircuitTransferBuffer[i].im);
  return h;
}

// Pastes the generated network at (100, 100) and solves its first slot at the probes.
inline std::vector<Cd> PasteAndSolve(const std::vector<double>& probes) {
  CommitCadPaste(100, 100);
  SystemDriverSlots.on_flags[0] = 1;
  return SolveAtProbes(probes);
}

}  // namespace kv::solver_test

namespace kv::cad_test {

// Copies the shipped templates into `folder` (the started program's working folder).
inline void CopyShippedTemplates(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(KV_TEMPLATE_DIR))
    std::filesystem::copy_file(entry.path(), folder / entry.path().filename(),
                               std::filesystem::copy_options::overwrite_existing);
}

// In the crossover selector, as a user picks it: the built-in Linkwitz-Riley 24 dB/oct two-way at
// 1000 Hz into 8 ohm on both ways, then "Done".
inline void PickLinkwitz24(plat::Hwnd d) {
  plat::SelectRow(d, kEditXoverAlignmentList, kXoverLinkwitz);
  plat::SelectRow(d, kEditXoverConfigurationList, 3);
  plat::TypeText(d, kEditXoverF1, "1000");
  plat::TypeText(d, kEditXoverRl1, "8");
  plat::TypeText(d, kEditXoverRl1 + 1, "8");
  plat::PressButton(d, kEditXoverDone);
}

// The started program with the shipped templates copied into its working folder, the default
// design inputs and no message box shown.
class TemplateProgramTest : public CadProgramTest {
 protected:
  void SetUp() override {
    CadProgramTest::SetUp();
    CopyShippedTemplates(folder_);
    SetDefaultFilterDesignInputs();
    plat::ClearMessageBoxRecord();
  }

  static bool Enabled(plat::Hwnd d, int32_t id) {
    return plat::IsWindowEnabled(plat::GetDlgItem(d, id));
  }
  static bool WindowOpen(int32_t window) {
    const plat::Hwnd w = WindowHandle(window);
    return w != nullptr && plat::IsWindow(w);
  }
};

}  // namespace kv::cad_test
