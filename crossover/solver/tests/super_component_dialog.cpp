// The super-component's dialog, opened by a right click on a "T" block in the schematic
// window: what it shows on opening, the delay edit and readout while it is open, what "Done",
// "Cancel" and the close box keep, the refused alignments, and the "Saved SPL Target" import
// from a real target file (read, refused when damaged, cancelled) up to the solved transfer.
#include "crossover/schematic/super_component_dialog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <complex>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "crossover/schematic/cad_edit_input.h"
#include "crossover/schematic/cad_edit_ops.h"
#include "store/cad_store.h"
#include "crossover/schematic/component_value_dialogs.h"
#include "crossover/schematic/target_import.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "crossover/schematic/tests/solver_test_support.h"
#include "crossover/schematic/tests/value_dialog_test_support.h"
#include "crossover/solver/circuit_transfer.h"
#include "crossover/solver/super_elements.h"
#include "data/target_file.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "resources/dialog_module_values.h"
#include "shell/child_creators.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The test target: level -12 + 0.02 i dB and phase -90 + 0.2 i degrees at point i.
double TargetLevel(int32_t i) {
  return -12.0 + 0.02 * i;
}
double TargetPhase(int32_t i) {
  return -90.0 + 0.2 * i;
}

class SuperComponentDialog : public cad_test::ValueDialogTest {
 protected:
  void SetUp() override {
    ValueDialogTest::SetUp();
    plat::ClearFileDialogRecord();
    CopyFieldText(Preferences.generalTexts[kSpeedOfSoundText], "344.00");
    block_ = Put(kCadSuperComponent, 100, 100);
    std::string pattern = "/tmp/kv_trg_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    ValueDialogTest::TearDown();
  }
  // A right click on the block with `action` as the dialog's user; EditComponentValue's path.
  void Open(std::function<void(plat::Hwnd)> action) { RightClick(block_, std::move(action)); }
  // The dialog alone, as EditComponentValue runs it; its result (Escape after an action that
  // leaves it open ends it with 2).
  intptr_t Run(std::function<void(plat::Hwnd)> action) {
    EditedElementIndex = block_;
    plat::QueueDialogAction(std::move(action));
    return plat::DialogBox(EnterTDelTemplate(), editor_, EnterTDel);
  }
  float& P(int32_t k) { return CadValueRecords[block_]->parameters[k]; }
  std::string WriteFile(const char* name, const std::string& text) {
    const std::string path = folder_ + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // A target as the exports write it: 750 lines of frequency, level and phase.
  std::string WriteTarget(const char* name) {
    std::string text;
    for (int32_t i = 0; i < 750; ++i)
      text += CurveTextLine(FrequencyGrid[i], TargetLevel(i), TargetPhase(i), false);
    return WriteFile(name, text);
  }
  // Table point i of the block.
  std::complex<double> Table(int32_t i) {
    return {CadValueRecords[block_]->transfer_real[i], CadValueRecords[block_]->transfer_imag[i]};
  }
  void FillTable(float re, float im) {
    for (int32_t i = 0; i < 750; ++i) {
      CadValueRecords[block_]->transfer_real[i] = re;
      CadValueRecords[block_]->transfer_imag[i] = im;
    }
  }
  // Chooses "Saved SPL Target" and "Done" with the chooser answering `path`.
  void ImportThroughDialog(std::optional<std::string> path) {
    plat::QueueFileAnswer(std::move(path));
    Open([](plat::Hwnd d) {
      plat::SelectRow(d, kSuperAlignmentList, kSuperSavedTarget);
      plat::PressButton(d, plat::kIdOk);
    });
  }

  int32_t block_ = -1;
  std::string folder_;
};

TEST_F(SuperComponentDialog, NewBlockOpensWithItsSlotDefaults) {
  std::string caption;
  Open([&](plat::Hwnd d) {
    caption = plat::GetWindowText(d);
    const std::pair<int32_t, const char*> shown[] = {
        {kSuperGainEdit, "1.000000"},  {kSuperRinEdit, "10.000"},
        {kSuperRoutEdit, "0.1000"},    {kSuperHighPassEdit, "100.0"},
        {kSuperLowPassEdit, "1000.0"}, {kSuperRoEdit, "20000.000000"},
        {kSuperCoEdit, "0.020000"},    {kSuperQoEdit, "0.333000"},
        {kSuperDelayEdit, "0.000000"}, {kSuperDistance, "0.0000"}};
    for (const auto& [id, text] : shown) EXPECT_EQ(plat::GetDlgItemText(d, id), text) << id;
    ASSERT_EQ(plat::ListGetCount(d, kSuperAlignmentList), 16);
    ASSERT_EQ(plat::ListGetCount(d, kSuperFilterTypeList), 41);
    EXPECT_EQ(
        plat::ListGetText(d, kSuperAlignmentList, plat::ListGetCurSel(d, kSuperAlignmentList)),
        "Butterworth selected");
    EXPECT_EQ(
        plat::ListGetText(d, kSuperFilterTypeList, plat::ListGetCurSel(d, kSuperFilterTypeList)),
        "L-P Passive, -18dB/oct");
    EXPECT_EQ(plat::ListGetText(d, kSuperFilterTypeList, 40), "B-P Passive, +24/-18dB/oct");
    EXPECT_EQ(plat::ListGetText(d, kSuperAlignmentList, 15), "Delay Element");
    EXPECT_TRUE(plat::IsDlgButtonChecked(d, kSuperMinPhase));
    EXPECT_FALSE(plat::IsDlgButtonChecked(d, kSuperInvertPhase));
    for (const plat::ClippedText& c : plat::FindClippedTexts(d))
      ADD_FAILURE() << "clipped: " << c.id << " \"" << c.text << "\" " << c.needed << " > "
                    << c.room;
    plat::PressButton(d, plat::kIdCancel);
  });
  EXPECT_EQ(caption, "Enter Super-Component Data");
}

// Values completed on opening and the cut "%f" texts of gain, Rin and Rout.
TEST_F(SuperComponentDialog, OpeningCompletesAndCutsTheTexts) {
  struct Case {
    float gain, rin, rout, delay;
    const char *gain_text, *rin_text, *rout_text, *delay_text;
    float stored_gain, stored_rin, stored_rout, stored_delay;
  };
  const Case cases[] = {
      {123.4567891f, 1000.0f, 0.1f, 1.0f, "123.45678", "1000.0", "0.1000", "1.000000", 123.4567891f,
       1000.0f, 0.1f, 1.0f},
      {-2.0f, 0.0f, -1.0f, -3.0f, "1.000000", "1000.0", "0.0001", "0.000100", 1.0f, 1000.0f,
       0.0001f, 0.0001f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gain_text);
    P(0) = c.gain, P(1) = c.rin, P(2) = c.rout, P(11) = c.delay;
    Run([&](plat::Hwnd d) {
      EXPECT_EQ(plat::GetDlgItemText(d, kSuperGainEdit), c.gain_text);
      EXPECT_EQ(plat::GetDlgItemText(d, kSuperRinEdit), c.rin_text);
      EXPECT_EQ(plat::GetDlgItemText(d, kSuperRoutEdit), c.rout_text);
      EXPECT_EQ(plat::GetDlgItemText(d, kSuperDelayEdit), c.delay_text);
      plat::PressButton(d, plat::kIdCancel);
    });
    EXPECT_EQ(P(0), c.stored_gain);
    EXPECT_EQ(P(1), c.stored_rin);
    EXPECT_EQ(P(2), c.stored_rout);
    EXPECT_EQ(P(11), c.stored_delay);
  }
}

// The delay edit writes parameter 11 and the readout while typing (a negative delay is
// 0.001 then); "Done" stores the text as typed.
TEST_F(SuperComponentDialog, DelayEditFollowsTypingAndDoneStoresAsTyped) {
  CopyFieldText(Preferences.generalTexts[kSpeedOfSoundText], "343.00");
  float while_open = 0;
  std::string readout;
  Run([&](plat::Hwnd d) {
    plat::ReplaceText(d, kSuperDelayEdit, "2.5");
    readout = plat::GetDlgItemText(d, kSuperDistance);
    plat::ReplaceText(d, kSuperDelayEdit, "-5");
    while_open = P(11);
    plat::PressButton(d, plat::kIdOk);
  });
  EXPECT_EQ(readout, "85.7500");
  EXPECT_EQ(while_open, 0.001f);
  EXPECT_EQ(P(11), -5.0f);

  // Cancel keeps the delay taken from the edit while it was open.
  Run([](plat::Hwnd d) {
    plat::ReplaceText(d, kSuperDelayEdit, "0.75");
    plat::PressButton(d, plat::kIdCancel);
  });
  EXPECT_EQ(P(11), 0.75f);
}

// "Done": what each edit stores, with the replacements of a Rin and a Rout of 0 or blank, each
// text read whole.
TEST_F(SuperComponentDialog, DoneStoresTheEditsWithTheirReplacements) {
  struct Case {
    int32_t edit;
    const char* typed;
    int32_t parameter;
    float stored;
  };
  const Case cases[] = {
      {kSuperGainEdit, "", 0, 0.0f},  // left for the netlist check to name
      {kSuperGainEdit, "2.5", 0, 2.5f},
      {kSuperRinEdit, "0", 1, 10.0f},
      {kSuperRinEdit, "47", 1, 47.0f},
      {kSuperRoutEdit, "", 2, 100.0f},
      {kSuperRoutEdit, "0.02", 2, 0.02f},
      {kSuperRoEdit, "12345678", 7, 12345678.0f},  // read whole, not cut to 7 characters
      {kSuperCoEdit, "4.7", 8, 4.7f},
      {kSuperQoEdit, "0.5", 9, 0.5f},
      {kSuperHighPassEdit, "80.123456789", 5, 80.123456789f},
      {kSuperLowPassEdit, "2.5e3", 6, 2500.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const intptr_t result = Run([&](plat::Hwnd d) {
      plat::ReplaceText(d, c.edit, c.typed);
      plat::PressButton(d, plat::kIdOk);
    });
    EXPECT_EQ(result, 1);
    EXPECT_FLOAT_EQ(P(c.parameter), c.stored);
  }
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());

  // A text that is no one number in the edit's range: its message, nothing of that "Done"
  // stored.
  for (const char* bad : {"1e40", "nan", "5x", "7 7", "abc", "80.123456x"}) {
    SCOPED_TRACE(bad);
    plat::ClearMessageBoxRecord();
    const intptr_t result = Run([bad](plat::Hwnd d) {
      plat::ReplaceText(d, kSuperGainEdit, "7");
      plat::ReplaceText(d, kSuperLowPassEdit, bad);
      plat::PressButton(d, plat::kIdOk);
    });
    EXPECT_EQ(result, 2) << "left open, then Escape";
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
              std::string("Low-Pass f3dB ") + (bad == std::string("1e40") ? "1e+40" : bad) +
                  " Out Of Range (0.1-98686.91 Hz)");
    EXPECT_EQ(P(0), 2.5f);
    EXPECT_EQ(P(6), 2500.0f);
  }
}

// Each number edit typed key by key, left with Tab and then read by "Done": a text out of the
// edit's range is refused with its message both times, the edit gets back the text it had, and
// the element's value record stays as it was, byte for byte (the delay, which follows the
// keys, included). Each range's ends are taken as typed.
TEST_F(SuperComponentDialog, NumberEditsRefuseTextsOutOfTheirRanges) {
  struct Edit {
    int32_t id;
    int32_t parameter;
    const char* name;
    const char* range;
    bool blank_is_zero;
    std::vector<std::pair<const char*, const char*>> out;  // typed, as the message names it
    std::pair<const char*, const char*> ends;
  };
  const Edit edits[] = {
      {kSuperGainEdit, 0, "Gain", "(0-1e+07)", true, {{"-1", "-1"}, {"10000001", "10000001"}},
       {"0", "10000000"}},
      {kSuperRinEdit, 1, "Rin", "(0-100000 Mohm)", true, {{"-0.5", "-0.5"}, {"100001", "100001"}},
       {"0.0001", "100000"}},
      {kSuperRoutEdit, 2, "Rout", "(0-100000 ohm)", true, {{"-2", "-2"}, {"1e6", "1e+06"}},
       {"0.0001", "100000"}},
      {kSuperRoEdit, 7, "Ro", "(1-1e+09 ohm)", false, {{"0.5", "0.5"}, {"2e9", "2e+09"}},
       {"1", "1000000000"}},
      {kSuperCoEdit, 8, "Co", "(1e-06-1e+06 uF)", false, {{"0", "0"}, {"1e7", "1e+07"}},
       {"0.000001", "1000000"}},
      {kSuperQoEdit, 9, "Qo", "(0.01-100)", false, {{"0.009", "0.009"}, {"100.5", "100.5"}},
       {"0.01", "100"}},
      {kSuperDelayEdit, 11, "Delay", "(-1000-1000 ms)", true,
       {{"-1000.5", "-1000.5"}, {"1001", "1001"}}, {"-1000", "1000"}},
      // The generators divide by the cut-offs: 0 (not given) or from the 0.1 Hz shown.
      {kSuperHighPassEdit, 5, "High-Pass f3dB", "(0.1-98686.91 Hz)", true,
       {{"-1", "-1"}, {"98687", "98687"}, {"1e-320", "1e-320"}, {"0.09", "0.09"}},
       {"0", "98686.91"}},
      {kSuperLowPassEdit, 6, "Low-Pass f3dB", "(0.1-98686.91 Hz)", true,
       {{"-0.1", "-0.1"}, {"98686.92", "98686.92"}, {"1e-300", "1e-300"}, {"1e-9", "1e-09"}},
       {"0.1", "98686.91"}},
  };
  // The element as a user left it last time: values that are none of the defaults.
  P(0) = 2.0f, P(1) = 47.0f, P(2) = 0.5f, P(5) = 80.0f, P(6) = 2500.0f, P(7) = 15000.0f;
  P(8) = 0.033f, P(9) = 0.7f, P(11) = 0.25f;
  const CadValueRecord before = *CadValueRecords[block_];
  const auto bytes = [](const CadValueRecord& r) {
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
  };
  for (const Edit& e : edits) {
    std::vector<std::pair<std::string, std::string>> refused;  // typed, message
    for (const char* t : {"nan", "inf", "1e300", "", "abc", "5x", "7 7", "12.5.1"}) {
      if (e.blank_is_zero && *t == '\0') continue;
      const std::string shown = std::string(t) == "1e300" ? "1e+300" : t;
      refused.emplace_back(t, std::string(e.name) + " " + shown + " Out Of Range " + e.range);
    }
    for (const auto& [t, shown] : e.out)
      refused.emplace_back(t, std::string(e.name) + " " + shown + " Out Of Range " + e.range);
    for (const auto& [typed, message] : refused) {
      SCOPED_TRACE(std::string(e.name) + " \"" + typed + "\"");
      plat::ClearMessageBoxRecord();
      std::string shown, after_left, left_message, after_done;
      const intptr_t result = Run([&](plat::Hwnd d) {
        plat::BringWindowToTop(d);  // the dialog the user works in has the keyboard
        plat::PumpMessages();
        shown = plat::GetDlgItemText(d, e.id);
        plat::ReplaceText(d, e.id, typed);
        if (typed.empty()) plat::PressKey(plat::Key::Delete);
        plat::PressKey(plat::Key::Tab);
        after_left = plat::GetDlgItemText(d, e.id);
        const std::vector<std::string> texts = plat::ShownMessageTexts();
        left_message = texts.empty() ? "(none)" : texts.back();
        plat::ReplaceText(d, e.id, typed);
        if (typed.empty()) plat::PressKey(plat::Key::Delete);
        plat::PressButton(d, plat::kIdOk);
        after_done = plat::GetDlgItemText(d, e.id);
        plat::PressButton(d, plat::kIdCancel);
      });
      EXPECT_EQ(result, 2) << "\"Done\" left the dialog open";
      EXPECT_EQ(left_message, message);
      EXPECT_EQ(after_left, shown);
      EXPECT_EQ(after_done, shown);
      EXPECT_EQ(plat::ShownMessageTexts(), (std::vector<std::string>{message, message}));
      EXPECT_TRUE(bytes(*CadValueRecords[block_]) == bytes(before)) << "the record changed";
    }
    for (const char* end : {e.ends.first, e.ends.second}) {
      SCOPED_TRACE(std::string(e.name) + " " + end);
      plat::ClearMessageBoxRecord();
      std::string readout;
      EXPECT_EQ(Run([&](plat::Hwnd d) {
                  plat::ReplaceText(d, e.id, end);
                  plat::PressKey(plat::Key::Tab);
                  readout = plat::GetDlgItemText(d, kSuperDistance);
                  plat::PressButton(d, plat::kIdOk);
                }),
                1);
      // A second of delay at 344 m/s is 34400 cm of path.
      if (e.id == kSuperDelayEdit && std::string(end) == "1000") {
        EXPECT_EQ(readout, "34400.0000");
      }
      EXPECT_TRUE(plat::ShownMessageTexts().empty());
      const float want = float(std::strtod(end, nullptr));
      // Rin and Rout of 0 are completed to 10 and 100 by "Done".
      EXPECT_EQ(P(e.parameter), want != 0.0f || e.parameter > 2 || e.parameter == 0
                                    ? want
                                    : e.parameter == 1 ? 10.0f : 100.0f);
      *CadValueRecords[block_] = before;
    }
  }
}

// Lists and check boxes act at once and stay after "Cancel" and the close box; the close box
// drops typed texts.
TEST_F(SuperComponentDialog, ImmediateChangesStayTypedTextsNeedDone) {
  const intptr_t result = Run([](plat::Hwnd d) {
    plat::SelectRow(d, kSuperAlignmentList, kSuperDelayElement);
    plat::SelectRow(d, kSuperFilterTypeList, 17);
    plat::PressButton(d, kSuperMinPhase);
    plat::PressButton(d, kSuperInvertPhase);
    EXPECT_FALSE(plat::IsDlgButtonChecked(d, kSuperMinPhase));
    EXPECT_TRUE(plat::IsDlgButtonChecked(d, kSuperInvertPhase));
    plat::ReplaceText(d, kSuperGainEdit, "3");
    plat::PressButton(d, plat::kIdCancel);
  });
  EXPECT_EQ(result, 2);
  EXPECT_EQ(P(3), 15.0f);
  EXPECT_EQ(P(4), 17.0f);
  EXPECT_EQ(P(12), 0.0f);
  EXPECT_EQ(P(14), 1.0f);
  EXPECT_EQ(P(0), 1.0f);

  EXPECT_EQ(Run([](plat::Hwnd d) {
              plat::ReplaceText(d, kSuperGainEdit, "3");
              plat::PressButton(d, kSuperMinPhase);
              plat::SendMessage(d, plat::Msg::Close, 0, 0);
            }),
            1);
  EXPECT_EQ(P(0), 1.0f);
  EXPECT_EQ(P(12), 1.0f);
}

// Alignments 7 to 11 and 13 are refused after "Done": the message, and the trial set is not
// refreshed. "Cancel" refuses nothing.
TEST_F(SuperComponentDialog, RefusedAlignmentsAfterDone) {
  for (int32_t code = 0; code < 16; ++code) {
    if (code == kSuperSavedTarget) continue;  // runs the chooser, below
    SCOPED_TRACE(code);
    plat::ClearMessageBoxRecord();
    ZoomValueRecords[block_]->parameters[3] = -1.0f;
    Open([code](plat::Hwnd d) {
      plat::SelectRow(d, kSuperAlignmentList, code);
      plat::PressButton(d, plat::kIdOk);
    });
    const bool refused = (code >= 7 && code <= 11) || code == 13;
    EXPECT_EQ(P(3), float(code));
    if (refused) {
      ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
      const plat::ShownMessageBox& box = plat::ShownMessageBoxes()[0];
      EXPECT_EQ(box.text, "Option Not Implemented In Super-Element");
      EXPECT_EQ(box.title, "Kelvanora Message");
      EXPECT_EQ(box.icon, plat::MbIcon::Question);
      EXPECT_EQ(ZoomValueRecords[block_]->parameters[3], -1.0f) << "trial set not refreshed";
    } else {
      EXPECT_TRUE(plat::ShownMessageBoxes().empty());
      EXPECT_EQ(ZoomValueRecords[block_]->parameters[3], float(code));
    }
  }
  plat::ClearMessageBoxRecord();
  EditedElementIndex = block_;
  plat::QueueDialogAction([](plat::Hwnd d) {
    plat::SelectRow(d, kSuperAlignmentList, 8);
    plat::PressButton(d, plat::kIdCancel);
  });
  EXPECT_EQ(EditComponentValue(block_), 0);
  EXPECT_EQ(P(3), 8.0f) << "the choice stays";
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

// The conversion of the pairs, against 10^(L/20) e^(jP) at hand-picked points.
TEST(TargetPairsToTable, ConvertsLevelAndPhase) {
  std::vector<ComplexPair> pairs(750, ComplexPair{0.0f, 0.0f});
  pairs[1] = {20.0f, 90.0f};      // 10 j
  pairs[2] = {-6.0206f, 180.0f};  // -0.5
  pairs[3] = {0.0f, -45.0f};      // (1 - j) / sqrt 2
  CadValueRecord record{};
  ASSERT_TRUE(TargetPairsToTable(pairs.data(), record));
  EXPECT_NEAR(record.transfer_real[0], 1.0, 1e-6);
  EXPECT_NEAR(record.transfer_imag[0], 0.0, 1e-6);
  EXPECT_NEAR(record.transfer_real[1], 0.0, 1e-5);
  EXPECT_NEAR(record.transfer_imag[1], 10.0, 1e-5);
  EXPECT_NEAR(record.transfer_real[2], -0.5, 1e-5);
  EXPECT_NEAR(record.transfer_imag[2], 0.0, 1e-5);
  EXPECT_NEAR(record.transfer_real[3], std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(record.transfer_imag[3], -std::sqrt(0.5), 1e-6);

  // A level no float magnitude holds leaves the whole table as it was.
  record.transfer_real[5] = 7.0f;
  pairs[700] = {800.0f, 0.0f};
  EXPECT_FALSE(TargetPairsToTable(pairs.data(), record));
  EXPECT_EQ(record.transfer_real[5], 7.0f);
}

// End to end: "Saved SPL Target" with a real target file becomes the table, and the solve of
// input -> T -> 8 ohm gives Ku x table x e^(-j 2 pi f T) with the divider 8 / (8 + Rout).
TEST_F(SuperComponentDialog, SavedTargetImportedAndSolved) {
  const std::string path = WriteTarget("target.trg");
  plat::QueueFileAnswer(path);
  Open([](plat::Hwnd d) {
    plat::SelectRow(d, kSuperAlignmentList, kSuperSavedTarget);
    plat::ReplaceText(d, kSuperGainEdit, "2");
    plat::ReplaceText(d, kSuperRoutEdit, "0.001");
    plat::ReplaceText(d, kSuperDelayEdit, "0.5");
    plat::PressButton(d, plat::kIdOk);
  });
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  ASSERT_EQ(P(3), float(kSuperSavedTarget));
  for (int32_t i : {0, 1, 374, 749}) {
    const std::complex<double> want =
        std::polar(std::pow(10.0, TargetLevel(i) / 20.0), TargetPhase(i) * kPi / 180.0);
    EXPECT_NEAR(std::abs(Table(i) - want), 0.0, 1e-5 * std::abs(want)) << i;
  }
  EXPECT_EQ(ZoomValueRecords[block_]->transfer_imag[374],
            CadValueRecords[block_]->transfer_imag[374]);

  CadElements[block_]->node1 = 1;
  CadElements[block_]->node2 = 2;
  CadNodeCount = 3;
  solver_test::AddInput(1);
  solver_test::AddR(2, 0, 8.0f);
  solver_test::AddGround(0);
  for (int32_t p = 0; p < 10; ++p) SystemDriverSlots.on_flags[p] = 0;
  solver_test::SetTrace(0, "2", "*");
  for (const bool min_phase : {true, false}) {
    SCOPED_TRACE(min_phase);
    P(12) = min_phase ? 1.0f : 0.0f;
    ASSERT_EQ(SolveCircuitResponse(), 0);
    for (int32_t i = 0; i < 750; i += 11) {
      const double f = FrequencyGrid[i];
      std::complex<double> table =
          std::polar(std::pow(10.0, TargetLevel(i) / 20.0), TargetPhase(i) * kPi / 180.0);
      if (!min_phase) table = std::abs(table);
      const std::complex<double> want =
          2.0 * table * std::polar(1.0, -2.0 * kPi * f * 0.5e-3) * 8.0 / 8.001;
      const std::complex<double> got(CircuitTransferBuffer[i].re, CircuitTransferBuffer[i].im);
      ASSERT_NEAR(std::abs(got - want), 0.0, 2e-4 * std::abs(want)) << f;
    }
  }
}

// Refused imports keep the table: a cancelled chooser (no message), a missing file, a file
// without a single number triple, and a level beyond what a float magnitude holds.
TEST_F(SuperComponentDialog, RefusedTargetsKeepTheTable) {
  std::string huge;
  for (int32_t i = 0; i < 750; ++i)
    huge += CurveTextLine(FrequencyGrid[i], i == 300 ? 900.0 : 0.0, 0.0, false);
  struct Case {
    const char* name;
    std::optional<std::string> answer;
    const char* message;  // the start of the warning, nullptr for none
  };
  const Case cases[] = {
      {"cancelled", std::nullopt, nullptr},
      {"missing file", folder_ + "/none.trg", nullptr},
      {"no number triple", WriteFile("text.trg", "level phase\r\nnothing here\r\n"),
       "No Target Data Found In File"},
      {"level out of range", WriteFile("huge.trg", huge), "Target Level Out Of Range In File"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::ClearMessageBoxRecord();
    FillTable(0.25f, -0.5f);
    // The optimiser's imported target lives in the shared scratch pairs: a refused import
    // leaves it as it was (a -6 dB target once became 900 dB here).
    for (int32_t i = 0; i < 750; ++i) ComplexScratchBuffer[i] = {-6.0f, 45.0f};
    ImportThroughDialog(c.answer);
    EXPECT_EQ(Table(0), std::complex<double>(0.25, -0.5));
    EXPECT_EQ(Table(300), std::complex<double>(0.25, -0.5));
    for (int32_t i = 0; i < 750; ++i) {
      ASSERT_EQ(ComplexScratchBuffer[i].re, -6.0f) << i;
      ASSERT_EQ(ComplexScratchBuffer[i].im, 45.0f) << i;
    }
    if (!c.answer) {
      EXPECT_TRUE(plat::ShownMessageBoxes().empty());
      continue;
    }
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    const std::string& text = plat::ShownMessageBoxes()[0].text;
    EXPECT_NE(text.find(*c.answer), std::string::npos) << "the warning names the file: " << text;
    if (c.message != nullptr) {
      EXPECT_EQ(text.rfind(c.message, 0), 0u) << text;
    }
  }
}

}  // namespace
}  // namespace kv
