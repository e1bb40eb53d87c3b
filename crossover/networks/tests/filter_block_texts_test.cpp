// The figures of the transient-perfect block ("TPCrossover") and of the Linkwitz transformer
// ("LinkwitzRiley") as the user types them: each text typed key by key into the focused edit,
// the edit left with Tab and the dialog's command pressed. A text that is not whole one finite
// number in range is named, the last accepted text goes back into the edit, and nothing is
// read, built or kept; the ends of each range are accepted and build the network the closed
// form gives.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "crossover/networks/filter_gen_blocks.h"
#include "crossover/networks/filter_generators.h"
#include "crossover/networks/filter_templates.h"
#include "crossover/networks/tests/template_test_support.h"
#include "data/driver_file.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/dialog_filter_blocks.h"
#include "store/cad_store.h"

namespace kv {
namespace {

struct Figure {
  int32_t id;
  const char* name;
  const char* range;
  std::vector<std::pair<const char*, const char*>> out;  // typed, as the message names it
};

// Every text an edit refuses with its message: no number, more than one, not finite, too
// large for a double, and the figure's own texts just outside its range.
std::vector<std::pair<std::string, std::string>> Refused(const Figure& f) {
  std::vector<std::pair<std::string, std::string>> refused;
  for (const char* t : {"nan", "inf", "1e300", "", "abc", "5x", "7 7", "1.5e", "2,5"}) {
    const std::string shown = std::string(t) == "1e300" ? "1e+300" : t;
    refused.emplace_back(t, std::string(f.name) + " " + shown + " Out Of Range " + f.range);
  }
  for (const auto& [t, shown] : f.out)
    refused.emplace_back(t, std::string(f.name) + " " + shown + " Out Of Range " + f.range);
  return refused;
}

std::vector<std::string> Shown() {
  return plat::ShownMessageTexts();
}

// The text typed over the focused edit's contents, key by key ("" deletes them).
void TypeOver(plat::Hwnd d, int32_t id, const std::string& text) {
  plat::ReplaceText(d, id, text);
  if (text.empty()) plat::PressKey(plat::Key::Delete);
}

class BlockTexts : public cad_test::TemplateProgramTest {
 protected:
  void SetUp() override {
    TemplateProgramTest::SetUp();
    SetDefaultTpCrossoverParameters();
    LinkwitzTransformerFigures = {};
    ClearCad();
  }
};

const std::vector<Figure>& TpFigures() {
  static const std::vector<Figure> figures = {
      // The frequencies and Qs the sections divide by: 0 or from the digit the dialog shows.
      {kTpFc,
       "Crossover Fc",
       "(0.1-98686.91 Hz)",
       {{"98686.92", "98686.92"}, {"-1", "-1"}, {"1e-320", "1e-320"}, {"0.09", "0.09"}}},
      {kTpOverlap, "Overlap", "(0-100)", {{"100.001", "100.001"}, {"-0.5", "-0.5"}}},
      {kTpQf, "Filter Qf", "(0.0001-100)", {{"101", "101"}, {"1e-300", "1e-300"}, {"0.00009", "9e-05"}}},
      {kTpLowPass, "Lowpass Fc", "(0.1-9868691 Hz)", {{"9868692", "9868692"}, {"1e-9", "1e-09"}}},
      {kTpHighPass, "Highpass Fc", "(0.1-9868691 Hz)", {{"-500", "-500"}, {"1e-320", "1e-320"}}},
      {kTpGain, "Equalizer Gain", "(0-1000)", {{"1000.5", "1000.5"}}},
      {kTpQe, "Equalizer Qe", "(0.0001-100)", {{"-0.333", "-0.333"}, {"1e-320", "1e-320"}}},
  };
  return figures;
}

// Each refused text, left and then pressed "Done" with: the message each time, the start-up
// text back in the edit, the dialog still open; closed, the block's seven texts are byte for
// byte the start-up ones, Fc and the overlap are theirs, and nothing is built.
TEST_F(BlockTexts, TpDialogRefusesEachBadTextWhenLeftAndOnDone) {
  const TpBlockParameters before = TpCrossoverParameters;
  const DesignWorkingState design_before = WorkingDesign;
  for (const Figure& f : TpFigures()) {
    for (const auto& [typed, message] : Refused(f)) {
      SCOPED_TRACE(std::string(f.name) + " '" + typed + "'");
      std::vector<std::string> on_leaving, on_done;
      std::string shown_before, after_leaving, after_done;
      plat::ClearMessageBoxRecord();
      plat::QueueDialogAction([&](plat::Hwnd d) {
        plat::BringWindowToTop(d);  // the dialog the user works in has the keyboard
        plat::PumpMessages();
        shown_before = plat::GetDlgItemText(d, f.id);
        TypeOver(d, f.id, typed);
        plat::PressKey(plat::Key::Tab);
        on_leaving = Shown();
        after_leaving = plat::GetDlgItemText(d, f.id);
        plat::ClearMessageBoxRecord();
        TypeOver(d, f.id, typed);
        plat::PressButton(d, kTpDone);
        on_done = Shown();
        after_done = plat::GetDlgItemText(d, f.id);
        plat::ClearMessageBoxRecord();
        plat::PressButton(d, plat::kIdCancel);
      });
      const uint32_t reads = FilterTemplateReadCount;
      EXPECT_EQ(ShowTPCrossover(nullptr), 1);
      EXPECT_EQ(on_leaving, std::vector<std::string>{message});
      EXPECT_EQ(on_done, std::vector<std::string>{message});
      EXPECT_EQ(after_leaving, shown_before);
      EXPECT_EQ(after_done, shown_before);
      EXPECT_EQ(std::memcmp(WorkingDesign.crossover_designer_texts,
                            design_before.crossover_designer_texts,
                            sizeof design_before.crossover_designer_texts),
                0);
      EXPECT_EQ(TpCrossoverParameters.fc, before.fc);
      EXPECT_EQ(TpCrossoverParameters.overlap, before.overlap);
      EXPECT_EQ(FilterTemplateReadCount, reads);
      EXPECT_EQ(CadPasteBuffer.element_count, 0);
    }
  }
}

// The edits take the ten characters their fields keep, read whole ("3.0000e+01" is 30, not the 3
// a nine-character read would give); a longer text is shown whole and refused whole when the
// edit is left ("Crossover Fc 3.0000e+0300 Too Long (At Most 10 Characters)"), never read as its first ten.
TEST_F(BlockTexts, TpEditsHoldWhatTheirFieldsKeep) {
  plat::QueueDialogAction([](plat::Hwnd d) {
    plat::BringWindowToTop(d);
    plat::PumpMessages();
    const std::string fc = plat::GetDlgItemText(d, kTpFc);
    TypeOver(d, kTpFc, "3.00000e+03");
    EXPECT_EQ(plat::GetDlgItemText(d, kTpFc), "3.00000e+03");
    plat::PressKey(plat::Key::Tab);
    EXPECT_EQ(Shown(), std::vector<std::string>{
                           "Crossover Fc 3.00000e+03 Too Long (At Most 10 Characters)"});
    EXPECT_EQ(plat::GetDlgItemText(d, kTpFc), fc);
    plat::ClearMessageBoxRecord();
    TypeOver(d, kTpFc, "3.0000e+03");
    TypeOver(d, kTpOverlap, "2.0000e+00");
    plat::PressKey(plat::Key::Tab);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(plat::GetDlgItemText(d, kTpLowPass), "6000.0");
    plat::PressButton(d, kTpDone);
  });
  EXPECT_EQ(ShowTPCrossover(nullptr), 0);
  EXPECT_STREQ(WorkingDesign.crossover_designer_texts[0], "3.0000e+03");
  EXPECT_EQ(TpCrossoverParameters.fc, 3000.0f);
  EXPECT_EQ(TpCrossoverParameters.f_high, 1500.0f);
}

// Fc and the overlap reach the block's texts as they are typed. A text longer than the ten
// characters their field keeps, typed key by key over another, leaves the block as it was before
// the keys (never the ten characters a key stored on the way) while it stands in the edit; left
// with Tab, "Done", Escape or the close box, it is named, the text before comes back into the
// edit, the block keeps its bytes and the dialog stays open. A second Escape closes it without a
// word and builds nothing.
TEST_F(BlockTexts, TpTextTooLongForItsFieldNeverReachesTheBlockHoweverTheEditIsLeft) {
  struct Typed {
    int32_t id;
    const char* text;  // its first ten characters are in range
    const char* message;
  };
  const Typed typed[] = {
      {kTpFc, "3000.000001", "Crossover Fc 3000.000001 Too Long (At Most 10 Characters)"},
      {kTpOverlap, "3.000000001", "Overlap 3.000000001 Too Long (At Most 10 Characters)"},
  };
  enum class Leave { Tab, Done, Escape, CloseBox };
  const char* const kLeaveNames[] = {"Tab", "Done", "Escape", "close box"};
  for (const Typed& t : typed) {
    for (const Leave leave : {Leave::Tab, Leave::Done, Leave::Escape, Leave::CloseBox}) {
      SCOPED_TRACE(std::string(t.text) + " left by " + kLeaveNames[int(leave)]);
      SetDefaultTpCrossoverParameters();
      std::vector<std::string> while_typed, on_leaving, on_second_escape;
      std::string shown_before, shown_after;
      bool open_after = false;
      TpBlockParameters block_before{}, block_typed{}, block_after{};
      char texts_before[7][11], texts_typed[7][11], texts_after[7][11];
      plat::ClearMessageBoxRecord();
      plat::QueueDialogAction([&](plat::Hwnd d) {
        plat::BringWindowToTop(d);
        plat::PumpMessages();
        TypeOver(d, kTpFc, "1500");
        TypeOver(d, kTpOverlap, "2.5");
        plat::PressKey(plat::Key::Tab);
        block_before = TpCrossoverParameters;
        std::memcpy(texts_before, WorkingDesign.crossover_designer_texts, sizeof texts_before);
        shown_before = plat::GetDlgItemText(d, t.id);
        plat::ClearMessageBoxRecord();
        TypeOver(d, t.id, t.text);
        while_typed = Shown();
        block_typed = TpCrossoverParameters;
        std::memcpy(texts_typed, WorkingDesign.crossover_designer_texts, sizeof texts_typed);
        switch (leave) {
          case Leave::Tab:
            plat::PressKey(plat::Key::Tab);
            break;
          case Leave::Done:
            plat::PressButton(d, kTpDone);
            break;
          case Leave::Escape:
            plat::PressKey(plat::Key::Escape);
            break;
          case Leave::CloseBox:
            plat::SendMessage(d, plat::Msg::Close);
            break;
        }
        plat::PumpMessages();
        on_leaving = Shown();
        open_after = plat::IsWindow(d);
        shown_after = plat::GetDlgItemText(d, t.id);
        block_after = TpCrossoverParameters;
        std::memcpy(texts_after, WorkingDesign.crossover_designer_texts, sizeof texts_after);
        plat::ClearMessageBoxRecord();
        plat::SetFocus(plat::GetDlgItem(d, t.id));
        plat::PressKey(plat::Key::Escape);
        on_second_escape = Shown();
      });
      const uint32_t reads = FilterTemplateReadCount;
      EXPECT_EQ(ShowTPCrossover(nullptr), 1);
      EXPECT_TRUE(while_typed.empty());
      EXPECT_EQ(std::memcmp(texts_typed, texts_before, sizeof texts_before), 0)
          << texts_typed[0] << " / " << texts_typed[1];
      EXPECT_EQ(std::memcmp(&block_typed, &block_before, sizeof block_before), 0);
      EXPECT_EQ(on_leaving, std::vector<std::string>{t.message});
      EXPECT_TRUE(open_after);
      EXPECT_EQ(shown_after, shown_before);
      EXPECT_EQ(std::memcmp(texts_after, texts_before, sizeof texts_before), 0);
      EXPECT_EQ(std::memcmp(&block_after, &block_before, sizeof block_before), 0);
      EXPECT_TRUE(on_second_escape.empty());
      EXPECT_EQ(
          std::memcmp(WorkingDesign.crossover_designer_texts, texts_before, sizeof texts_before),
          0);
      EXPECT_STREQ(WorkingDesign.crossover_designer_texts[0], "1500");
      EXPECT_STREQ(WorkingDesign.crossover_designer_texts[1], "2.5");
      EXPECT_EQ(FilterTemplateReadCount, reads);
      EXPECT_EQ(CadPasteBuffer.element_count, 0);
    }
  }
}

// The ends: Fc at the top of its range with an overlap of 100 derive a low-pass at 9868691 Hz
// (the top of its own range), a high-pass at 986.9 Hz, Qf = 100 / 10001, Qe = 1 / 9999 and
// G = 1 + 1 / 10^4 + 2 / (10^4 x 9999); "Done" accepts and keeps them. The low-pass section
// would need a capacitor of 1 / (2 pi x 9868691 Hz x 10 kohm x sqrt(n)) with n = 4 / Qf - 1 = 399,
// 0.0162 pF, below any real part and below what a file takes back: the block names it and
// pastes nothing. At Fc = 10 kHz the same overlap builds, the low-pass sized from Qf as shown
// (0.0100): R4 = 10 kohm x n.
TEST_F(BlockTexts, TpRangeEndsAreAcceptedAndBuild) {
  std::vector<std::string> messages;
  auto type_ends = [&](const char* fc) {
    return [&messages, fc](plat::Hwnd d) {
      plat::BringWindowToTop(d);
      plat::PumpMessages();
      TypeOver(d, kTpFc, fc);
      TypeOver(d, kTpOverlap, "100");
      plat::PressKey(plat::Key::Tab);
      if (std::string(fc) == "98686.91") {
        EXPECT_EQ(plat::GetDlgItemText(d, kTpLowPass), "9868691.0");
        EXPECT_EQ(plat::GetDlgItemText(d, kTpHighPass), "986.9");
        EXPECT_EQ(plat::GetDlgItemText(d, kTpQf), "0.0100");
        EXPECT_EQ(plat::GetDlgItemText(d, kTpQe), "0.0001");
        EXPECT_EQ(plat::GetDlgItemText(d, kTpGain), "1.0001");
      }
      TypeOver(d, kTpGain, "1000");
      TypeOver(d, kTpQe, "100");
      plat::PressKey(plat::Key::Tab);
      messages = Shown();
      plat::PressButton(d, kTpDone);
    };
  };
  plat::QueueDialogAction(type_ends("98686.91"));
  EXPECT_EQ(ShowTPCrossover(nullptr), 1);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Shown(), std::vector<std::string>{"Element 8 C 1.61677e-08 Out Of Range (1e-07-1e+06 uF)"});
  EXPECT_EQ(TpCrossoverParameters.fc, 98686.91f);
  EXPECT_EQ(TpCrossoverParameters.gain, 1000.0f);
  EXPECT_EQ(TpCrossoverParameters.f_low, 9868691.0f);
  EXPECT_EQ(CadPasteBuffer.element_count, 0);

  plat::ClearMessageBoxRecord();
  plat::QueueDialogAction(type_ends("10000"));
  EXPECT_EQ(ShowTPCrossover(nullptr), 0);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(Shown().empty());
  ASSERT_GT(CadPasteBuffer.element_count, 0);
  EXPECT_NEAR(CadPasteBuffer.values[4].parameters[0], 3990000.0, 3990000.0 * 1e-5);
}

const std::vector<Figure>& LrFigures() {
  static const std::vector<Figure> figures = {
      // Each is divided by: 0 or from the digit the dialog shows, C1 from 1e-6 uF.
      {kLrFo,
       "Fo",
       "(0.01-98686.91 Hz)",
       {{"98686.92", "98686.92"}, {"-70", "-70"}, {"1e-320", "1e-320"}, {"0.009", "0.009"}}},
      {kLrQo, "Qo", "(0.0001-100)", {{"100.01", "100.01"}, {"1e-300", "1e-300"}}},
      {kLrFp, "Fp", "(0.01-98686.91 Hz)", {{"-0.001", "-0.001"}, {"1e-9", "1e-09"}}},
      {kLrQp, "Qp", "(0.0001-100)", {{"1e3", "1000"}, {"0.00005", "5e-05"}}},
      {kLrC1, "C1", "(1e-06-1e+06 uF)", {{"1000001", "1000001"}, {"1e-320", "1e-320"}, {"5e-7", "5e-07"}}},
  };
  return figures;
}

// Each refused text, left, then "Calculate", then "Load Filter": named each time, the example's
// text back in the edit, the results as the example showed them; the dialog stays open, and
// closed it keeps the transformer's figures as they were and builds nothing.
TEST_F(BlockTexts, LinkwitzDialogRefusesEachBadTextBeforeCalculateAndLoad) {
  for (const Figure& f : LrFigures()) {
    for (const auto& [typed, message] : Refused(f)) {
      SCOPED_TRACE(std::string(f.name) + " '" + typed + "'");
      std::vector<std::string> on_leaving, on_calculate, on_load;
      std::string example, after, r23;
      LinkwitzTransformerFigures = {};
      plat::ClearMessageBoxRecord();
      plat::QueueDialogAction([&](plat::Hwnd d) {
        plat::BringWindowToTop(d);
        plat::PumpMessages();
        plat::PressButton(d, kLrExample);
        example = plat::GetDlgItemText(d, f.id);
        const LinkwitzTransformerInputs figures = LinkwitzTransformerFigures;
        plat::ClearMessageBoxRecord();
        TypeOver(d, f.id, typed);
        plat::PressKey(plat::Key::Tab);
        on_leaving = Shown();
        plat::ClearMessageBoxRecord();
        TypeOver(d, f.id, typed);
        plat::PressButton(d, kLrCalculate);
        on_calculate = Shown();
        plat::ClearMessageBoxRecord();
        TypeOver(d, f.id, typed);
        plat::PressButton(d, kLrLoadFilter);
        on_load = Shown();
        after = plat::GetDlgItemText(d, f.id);
        r23 = plat::GetDlgItemText(d, kLrR23);
        EXPECT_EQ(std::memcmp(&LinkwitzTransformerFigures, &figures, sizeof figures), 0);
        plat::PressButton(d, plat::kIdCancel);
      });
      EXPECT_EQ(ShowLinkwitzRiley(nullptr), 0);
      EXPECT_EQ(on_leaving, std::vector<std::string>{message});
      EXPECT_EQ(on_calculate, std::vector<std::string>{message});
      EXPECT_EQ(on_load, std::vector<std::string>{message});
      EXPECT_EQ(after, example);
      EXPECT_EQ(r23, "12631.34");  // the example's, 1 / (2 pi 70 Hz 0.01 uF 2 x 2 x 4.5)
      EXPECT_EQ(CadPasteBuffer.element_count, 0);
    }
  }
}

// The ends accepted: Fo and Fp at the top of their range, Q at 100 and C1 at 10^6 uF are taken
// as typed; zeros are in range and left to the generator's "Data Error".
TEST_F(BlockTexts, LinkwitzRangeEndsAreAccepted) {
  std::vector<std::string> messages;
  plat::QueueDialogAction([&](plat::Hwnd d) {
    plat::BringWindowToTop(d);
    plat::PumpMessages();
    for (const auto& [id, text] : std::vector<std::pair<int32_t, const char*>>{
             {kLrFo, "98686.91"}, {kLrQo, "100"}, {kLrFp, "0"}, {kLrQp, "0.5"}, {kLrC1, "1e6"}})
      TypeOver(d, id, text);
    plat::PressKey(plat::Key::Tab);
    messages = Shown();
    plat::PressButton(d, kLrLoadFilter);
  });
  EXPECT_EQ(ShowLinkwitzRiley(nullptr), 0);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(LinkwitzTransformerFigures.fo, 98686.91f);
  EXPECT_EQ(LinkwitzTransformerFigures.qo, 100.0f);
  EXPECT_EQ(LinkwitzTransformerFigures.c1_uf, 1e6f);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Data Error"});  // Fp = 0
  EXPECT_EQ(CadPasteBuffer.element_count, 0);
}

// Each figure that is divided by takes its least, the last digit its dialog shows, and 0, when
// typed and left: no message, the text kept as typed.
TEST_F(BlockTexts, FiguresAtTheirLeastAndZeroAreTaken) {
  const std::vector<std::pair<int32_t, const char*>> tp = {
      {kTpFc, "0.1"}, {kTpQf, "0.0001"}, {kTpLowPass, "0.1"}, {kTpHighPass, "0"}, {kTpQe, "0.0001"}};
  const std::vector<std::pair<int32_t, const char*>> lr = {
      {kLrFo, "0.01"}, {kLrQo, "0.0001"}, {kLrFp, "0"}, {kLrQp, "0.0001"}, {kLrC1, "0.000001"}};
  const auto type_each = [](const std::vector<std::pair<int32_t, const char*>>& figures) {
    return [&figures](plat::Hwnd d) {
      plat::BringWindowToTop(d);
      plat::PumpMessages();
      for (const auto& [id, text] : figures) {
        SCOPED_TRACE(text);
        plat::ClearMessageBoxRecord();
        TypeOver(d, id, text);
        plat::PressKey(plat::Key::Tab);
        EXPECT_EQ(Shown(), std::vector<std::string>{});
        EXPECT_EQ(plat::GetDlgItemText(d, id), text);
      }
      plat::PressButton(d, plat::kIdCancel);
    };
  };
  plat::QueueDialogAction(type_each(tp));
  EXPECT_EQ(ShowTPCrossover(nullptr), 1);
  plat::QueueDialogAction(type_each(lr));
  EXPECT_EQ(ShowLinkwitzRiley(nullptr), 0);
  EXPECT_EQ(CadPasteBuffer.element_count, 0);
}

}  // namespace
}  // namespace kv
