// The BL/Cas capture tests' world: the large-signal tests' world plus the fit's search state, a
// private base directory for the capture files, a screen window whose caption a capture sets,
// and a sink that records the plot's repaints (full x 10 + type).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "measurement/processing/blcas_capture.h"
#include "measurement/processing/blcas_capture_run.h"
#include "measurement/processing/blcas_fit.h"
#include "measurement/processing/tests/blcas_fixture.h"
#include "platform/audio.h"
#include "platform/file_io.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"

namespace kv::testing {

// A screen that hands the sound card's messages of a "Start" to the capture's handlers, with
// the view the test set; the stream problems it saw are counted.
inline BlCasRunView* g_blCasRunView = nullptr;
inline int g_blCasProblemReports = 0;

inline plat::LResult BlCasRunScreenProc(plat::Hwnd w, plat::Message m, plat::WParam wp, plat::LParam lp) {
  switch (m) {
    case plat::Msg::WaveInData:
      if (g_blCasRunView != nullptr) OnBlCasCaptureDone(*g_blCasRunView, lp);
      return 0;
    case plat::Msg::WaveOutDone:
      OnBlCasPlayDone(lp);
      return 0;
    case plat::kMsgWaveProblem:
      ++g_blCasProblemReports;
      OnBlCasStreamProblem();
      return 0;
    default:
      return plat::DefWindowProc(w, m, wp, lp);
  }
}

class BlCasCaptureTest : public BlCasTest {
 public:
  using WindowProc = plat::LResult (*)(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);

 protected:
  void SetUp() override {
    BlCasTest::SetUp();
    if (OptimizerStateVectors[0] == nullptr) {
      ASSERT_EQ(AllocateOptimizerBuffers(), 0);
    }
    char tmpl[] = "/tmp/kv_blcas_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    std::snprintf(BaseDirectory, sizeof BaseDirectory, "%s/", dir_.c_str());
    std::fill_n(BlCasMeasuredExcursion(), kBlCasRecordLength, -7.0f);
    BlcCaptureImage.fill(-5.0f);
    sink.fitStatus = [this](int32_t full, int32_t type) { paints.push_back(full * 10 + type); };
    plat::WindowClass wc;
    wc.name = screenClass_;
    wc.proc = screenProc_;
    plat::RegisterClass(wc);
    screen_ = plat::CreateWindow(screenClass_, "BL/Cas", 0, 0, 0, 100, 100, nullptr);
  }
  void TearDown() override {
    plat::SetFileFailureForTest(plat::FileStep::None);
    plat::DestroyWindow(screen_);
    std::filesystem::remove_all(dir_);
    BlCasToneFrequency = nullptr;
    BlCasTest::TearDown();
  }

  std::string PathOf(const char* name) const { return dir_ + "/" + name; }
  std::vector<uint8_t> FileBytes(const char* name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  void PutFile(const char* name, const std::vector<uint8_t>& bytes) const {
    std::ofstream(PathOf(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  void PutRecord(const char* name, const BlCasRecord& r) const {
    std::vector<uint8_t> bytes(kBlcFileBytes);
    EncodeBlcFile(r, bytes.data());
    PutFile(name, bytes);
  }
  bool NothingStored() const {
    for (int32_t k = 0; k < kBlCasRecordLength; ++k)
      if (BlCasMeasuredExcursion()[k] != -7.0f || BlcCaptureImage[size_t(k)] != -5.0f) return false;
    return BlCasCurves[kBlCasCaptureSlot][kBlCasRecordLength] == 0.0f &&
           plat::GetWindowText(screen_) == "BL/Cas" && !std::filesystem::exists(PathOf(kBlCasLowTestFile)) &&
           !std::filesystem::exists(PathOf(kBlCasHighTestFile));
  }

  std::string dir_;
  plat::Hwnd screen_ = nullptr;
  // The screen's class; a fixture that handles messages sets both before SetUp.
  const char* screenClass_ = "BlCasCaptureTestScreen";
  WindowProc screenProc_ = plat::DefWindowProc;
  std::vector<int32_t> paints;
};

}  // namespace kv::testing
