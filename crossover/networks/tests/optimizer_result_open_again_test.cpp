// The crossover optimizer's result is a schematic the files take back: a run on a known problem
// (an L-R and a C whose values give the target, started 30 % off) accepted into the schematic,
// written as a circuit file and as a driver file, reads back byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "crossover/networks/cad_optimizer_run.h"
#include "crossover/optimizer/tests/optimizer_test_support.h"
#include "crossover/solver/circuit_file.h"
#include "data/driver_file.h"
#include "platform/msgbox.h"
#include "records/component_value_ranges.h"
#include "store/cad_labels.h"
#include "store/cad_store.h"
#include "store/optimizer_state.h"

namespace kv::solver_test::optimizer_reopen_test {

constexpr float kL = 1.5f;   // mH, the known optimum
constexpr float kC = 15.0f;  // uF

class OptimizerResultFiles : public OptimizerTest {
 protected:
  void SetUp() override {
    OptimizerTest::SetUp();
    OptimizerSettings = OptimizerSettingsRecord{};
    ClearCad();
    AddInput(1);
    AddRL(1, 2, 0.2f, kL);
    AddC(2, 0, kC);
    AddElement(kCadDriver, 2, 0);
    AddGround(0);
    SetTrace(0, "2");
    SetDriver(
        0, [](double f) { return Cd(f / (f + 80.0), 40.0 / (f + 80.0)); }, "90");
    FillMotionalDriver(RecordOfKind(0), MotionalDriver{});
    CopyLiveToWorkingCopy();
    EXPECT_EQ(SolveCadOptimizerSpl(OptimizerPassKind::Initial), 0);
    for (int32_t k = 0; k < kGridPoints; k++) targetCurve[k] = responseCurve[k];
    SetErrorRanges(0, kGridPoints, 0, 0);
    BuildComponentLabels();
    for (int32_t s = 0; s < kComponentLabelCount; s++)
      if (ComponentOptimizeFlags[s] != kOptimizeFixed) ComponentOptimizeFlags[s] = 0;
    folder_ = std::filesystem::temp_directory_path() / ("kv_optfiles_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    plat::ClearMessageBoxRecord();
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    OptimizerTest::TearDown();
  }
  std::filesystem::path folder_;
};

TEST_F(OptimizerResultFiles, AcceptedResultOpensAgainByteForByte) {
  for (CadValueRecord** set : {CadValueRecords, OptimizerValueRecords}) {
    set[1]->parameters[1] = kL * 1.3f;
    set[2]->parameters[2] = kC * 0.7f;
  }
  ComponentOptimizeFlags[0] = 1;  // L of the L-R
  ComponentOptimizeFlags[2] = 1;  // C
  plat::Image image(600, 400);
  auto dc = plat::MakeImageDc(image);
  ASSERT_EQ(RunCadOptimizer(*dc, nullptr, nullptr), 0);
  EXPECT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{"Optimisation completed"});
  // What the run reached becomes the new set, as the run command leaves it; "Accept" takes it.
  for (int32_t i = 0; i < kCadMaxElements; i++)
    std::memcpy(OptimizerNewValues[i], OptimizerValueRecords[i], sizeof(CadValueRecord));
  ASSERT_EQ(AcceptCadNewValues(*dc), 0);
  EXPECT_NEAR(CadValueRecords[1]->parameters[1], kL, 0.03f * kL);
  EXPECT_NEAR(CadValueRecords[2]->parameters[2], kC, 0.03f * kC);

  auto before = std::make_unique<CircuitImage>();
  PackCircuitFileImage(*before);
  EXPECT_EQ(CheckSchematicImage(SchematicBlockView(before->schematic, true)), "");
  const std::string cir = (folder_ / "optimized.cir").string();
  const std::string wfr = (folder_ / "optimized.wfr").string();
  ASSERT_EQ(WriteCircuitFile(nullptr, cir.c_str()), 1);
  ASSERT_EQ(SaveDriverFile(nullptr, wfr.c_str()), 1);
  for (const std::string& path : {cir, wfr}) {
    SCOPED_TRACE(path);
    ClearCad();
    plat::ClearMessageBoxRecord();
    ASSERT_EQ(path == cir ? ReadCircuitFile(nullptr, path.c_str())
                          : OpenDriverFile(nullptr, path.c_str()),
              1);
    auto after = std::make_unique<CircuitImage>();
    PackCircuitFileImage(*after);
    EXPECT_EQ(std::memcmp(before.get(), after.get(), sizeof(CircuitImage)), 0);
  }
}

}  // namespace kv::solver_test::optimizer_reopen_test
