// The Linkwitz transformer as the user reaches it: "Built-in Filter", the selector's
// "Linkwitz Transformer", the transformer's own dialog ("Example", "Load Filter"), the paste
// click into the schematic, the stored elements and values, the solved response and the
// picture of the dropped network.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>

#include "crossover/networks/filter_gen_blocks.h"
#include "crossover/networks/filter_inputs.h"
#include "crossover/networks/tests/template_test_support.h"
#include "store/cad_store.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "crossover/solver/circuit_transfer.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"
#include "resources/dialog_editfilter.h"
#include "resources/dialog_filter_blocks.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {
namespace {


class TransformerPath : public cad_test::TemplateProgramTest {
 protected:
  void SetUp() override {
    TemplateProgramTest::SetUp();
    LinkwitzTransformerFigures = {};
    ClearCad();  // the empty schematic the path expects, whatever an earlier test left
  }
};

TEST_F(TransformerPath, FromTheMenuToTheSolvedSchematic) {
  plat::QueueDialogAction([](plat::Hwnd d) {
    plat::SelectRow(d, kEditFilterAlignmentList, kAlignLinkwitzTransformer);
    plat::PressButton(d, kEditFilterDone);
  });
  plat::QueueDialogAction([](plat::Hwnd d) {
    EXPECT_TRUE(plat::PressButton(d, kLrExample));
    EXPECT_EQ(plat::GetDlgItemText(d, kLrR23), "12631.34");
    EXPECT_TRUE(plat::PressButton(d, kLrLoadFilter));
  });
  Choose(cmd::kBuiltInFilter);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(CadEditorMode, kCadModePaste);
  ASSERT_EQ(CadPasteBuffer.element_count, 14);

  const plat::Hwnd editor = WindowHandle(kWinCadEditor);
  ASSERT_NE(editor, nullptr);
  plat::SendMessage(editor, plat::Msg::LButtonDown, 0, plat::MakeLParam(100, 100));
  plat::SendMessage(editor, plat::Msg::LButtonUp, 0, plat::MakeLParam(100, 100));
  plat::PumpMessages();
  ASSERT_EQ(CadElementCount, 14);
  EXPECT_EQ(CadElements[0]->type, kCadInput);
  EXPECT_EQ(CadElements[8]->type, kCadInvertingAmpRight);
  EXPECT_NEAR(CadValueRecords[1]->parameters[0], 88419.41f, 0.05f);  // R0
  EXPECT_NEAR(CadValueRecords[3]->parameters[0], 12631.34f, 0.01f);  // R2
  EXPECT_NEAR(CadValueRecords[5]->parameters[2], 3.24f, 1e-5f);      // C4
  EXPECT_NEAR(CadValueRecords[11]->parameters[2], 0.26449f, 1e-5f);  // C10

  // Solved through driver slot 1 as the template set it: -(70/20)^2 far below both
  // resonances, -1 far above, and the peak of Q 2 at 20 Hz, 27.14 dB above unity less the
  // 0.13 dB that the stage's finite gain costs there.
  SystemDriverSlots.on_flags[0] = 1;
  CurrentDriverRecord->eq_switch = 0;
  FrequencyGrid[0] = 1.0f;
  FrequencyGrid[1] = 20.0f;
  for (int32_t i = 2; i < kGridPoints; ++i) FrequencyGrid[i] = 5000.0f;
  ASSERT_EQ(SolveCircuitResponse(), 0);
  const auto h = [](int32_t i) {
    return std::complex<double>(CircuitTransferBuffer[i].re, CircuitTransferBuffer[i].im);
  };
  EXPECT_NEAR(h(0).real(), -12.25, 0.05);
  EXPECT_NEAR(20 * std::log10(std::abs(h(1))), 27.14, 0.15);
  EXPECT_NEAR(h(2).real(), -1.0, 0.01);

  // The picture: the first wire of the input's bridged T, moved by the drop, in the wire colour.
  const plat::Image picture = Picture();
  EXPECT_EQ(picture.Pixel(300, 210), solver_test::kWireColour);
}

}  // namespace
}  // namespace kv
