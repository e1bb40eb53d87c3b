// The image method's control screen, opened through its menu command and driven through its
// controls: the opening state, the slots, pens and legends of "Your Room", a refused room, the
// six bars with every scroll code, the edits, the remembered place, "Clear", "Done", the close
// box, "Print" and the right click, and a whole run checked against an image sum of its own.
#include "room/screens/image_method_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "baffle/baffle_sketch_painter.h"
#include "baffle/diffraction_sums.h"
#include "data/import_resample.h"
#include "data/project_file.h"
#include "measurement/processing/mls_settings.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/print.h"
#include "records/project_record.h"
#include "records/record_text.h"
#include "resources/command_ids.h"
#include "resources/dialog_corner_location.h"
#include "resources/dialog_enterscales.h"
#include "room/image/image_curves.h"
#include "room/image/room_check.h"
#include "room/image/room_image_model.h"
#include "room/image/room_only_run.h"
#include "room/screens/tests/room_page_test_support.h"
#include "room/screens/tests/analyser_picture.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "shell/workspace_groups.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

constexpr int32_t kCurveWords = 756;

std::vector<std::string> ShownTexts() {
  return plat::ShownMessageTexts();
}

std::vector<std::string> ListRows(plat::Hwnd dialog, int32_t id) {
  std::vector<std::string> rows;
  for (int32_t k = 0; k < plat::ListGetCount(dialog, id); ++k)
    rows.push_back(plat::ListGetText(dialog, id, k));
  return rows;
}

plat::LParam BarHandle(plat::Hwnd dialog, int32_t bar) {
  return reinterpret_cast<plat::LParam>(plat::GetDlgItem(dialog, bar));
}

void SendScroll(plat::Hwnd dialog, int32_t bar, uint32_t code, uint32_t position = 0) {
  plat::SendMessage(dialog, plat::Msg::HScroll, plat::MakeWParam(code, position),
                    BarHandle(dialog, bar));
}

class ImageControlScreen : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    ClearCurves();
    ImageRoomSlotIndex = 0;
    ImageSystemSlotIndex = 0;
    plat::ClearMessageBoxRecord();
  }
  void TearDown() override {
    ClearCurves();
    StartedProgram::TearDown();
  }
  static void ClearCurves() {
    for (int32_t s = 0; s < kImageCurveBuffers; ++s) {
      std::fill_n(ImageMethodCurveStore[s], kCurveWords, 0.0f);
      ImageMethodLegends[s][0] = '\0';
    }
  }
  static plat::Hwnd Open() {
    EXPECT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kRoomImageMethod));
    plat::PumpMessages();
    return WindowHandle(kWinCornerLocation);
  }
  // A room every run accepts, typed and set with the bars: 5 x 4 x 3 m, wall coefficient
  // `beta`, speaker (1, 1, 1) m, microphone (3.5, 2.5, 1.5) m.
  static void SetRoomByHand(plat::Hwnd d, const char* beta) {
    ASSERT_TRUE(plat::TypeText(d, kClLengthEdit, "5.0"));
    ASSERT_TRUE(plat::TypeText(d, kClWidthEdit, "4.0"));
    ASSERT_TRUE(plat::TypeText(d, kClHeightEdit, "3.0"));
    ASSERT_TRUE(plat::TypeText(d, kClReflectionEdit, beta));
    const std::pair<int32_t, int32_t> bars[] = {{kClSpeakerXBar, 100}, {kClSpeakerYBar, 100},
                                                {kClSpeakerZBar, 100}, {kClMikeXBar, 350},
                                                {kClMikeYBar, 250},    {kClMikeZBar, 150}};
    for (const auto& [bar, cm] : bars) ASSERT_TRUE(plat::DragSlider(d, bar, cm));
    ASSERT_TRUE(plat::SelectRow(d, kClSpeedList, 0));  // "Fast"
  }
};

TEST_F(ImageControlScreen, OpensWithTheImageGridAndTheProjectRoom) {
  const plat::Hwnd d = Open();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(plat::GetWindowText(d), "Image Method Control");
  ASSERT_NE(WindowHandle(kWinImageMethodAnalyser), nullptr);

  // f_j = 10 + 4j/15 Hz on the pixel columns 80 + j.
  EXPECT_FLOAT_EQ(FrequencyGrid[0], 10.0f);
  EXPECT_NEAR(FrequencyGrid[749], 209.733, 0.001);
  EXPECT_NEAR(FrequencyGrid[375], 110.0, 0.001);
  for (int32_t j = 0; j < kGridPoints; ++j) ASSERT_EQ(FrequencyGridColumns[j], 80 + j) << j;
  // The system grid, start x (stop/start)^((j+1)/750), in both frequency tables.
  constexpr double kStarts[8] = {1, 2, 5, 10, 20, 50, 100, 200};
  constexpr double kStops[8] = {500, 1000, 2000, 5000, 10000, 20000, 50000, 100000};
  const double start = kStarts[FrequencyRangeCodes[0]], stop = kStops[FrequencyRangeCodes[1]];
  for (int32_t j : {0, 374, 749}) {
    const double f = start * std::pow(stop / start, (j + 1) / 750.0);
    EXPECT_NEAR(LogDisplayFrequencyTable[j], f, f * 1e-5) << j;
    EXPECT_NEAR(DiffractionFrequencyTable[j], f, f * 1e-5) << j;
  }

  // A new project: 1.50 x 2.30 x 1.80 m, speaker at 1 cm, microphone at (1.5, 2.3, 0.01) m.
  EXPECT_EQ(plat::GetDlgItemText(d, kClLengthEdit), "1.50");
  EXPECT_EQ(plat::GetDlgItemText(d, kClWidthEdit), "2.30");
  EXPECT_EQ(plat::GetDlgItemText(d, kClHeightEdit), "1.80");
  EXPECT_EQ(plat::GetDlgItemText(d, kClReflectionEdit), "0.90");
  EXPECT_EQ(plat::GetDlgItemText(d, kClDistanceText), "Trans. Dist. = 2.73");
  EXPECT_EQ(plat::GetDlgItemText(d, kClVolumeText), "Encl. Vol. = 6.21");
  EXPECT_EQ(plat::GetDlgItemText(d, kClMikeXLabel), "Mike X = 1.5");
  EXPECT_EQ(plat::GetDlgItemText(d, kClMikeYLabel), "Mike Y = 2.3");
  EXPECT_EQ(plat::GetDlgItemText(d, kClSpeakerZLabel), "Speaker Z = 0.0");
  EXPECT_EQ(plat::ScrollBarGetPos(d, kClMikeYBar), 230);
  EXPECT_EQ(ListRows(d, kClSpeedList),
            (std::vector<std::string>{"Fast - Low Accuracy", "Mid - Mid Accuracy",
                                      "Slow - High Accuracy"}));
  EXPECT_EQ(plat::ListGetCurSel(d, kClSpeedList), RoomImage.speed);
  EXPECT_EQ(ListRows(d, kClModeList), std::vector<std::string>(100, "***"));
  EXPECT_TRUE(plat::IsWindowEnabled(plat::GetDlgItem(d, kClYourSystem)));
  EXPECT_TRUE(plat::IsWindowEnabled(plat::GetDlgItem(d, kClYourRoom)));
}

TEST_F(ImageControlScreen, TheCommandAgainOnlyBringsTheAnalyserBack) {
  const plat::Hwnd d = Open();
  ASSERT_NE(d, nullptr);
  plat::DestroyWindow(WindowHandle(kWinImageMethodAnalyser));
  ASSERT_EQ(WindowHandle(kWinImageMethodAnalyser), nullptr);
  ASSERT_TRUE(plat::SelectRow(d, kClSpeedList, 2));
  EXPECT_EQ(Open(), d);
  EXPECT_NE(WindowHandle(kWinImageMethodAnalyser), nullptr);
  EXPECT_EQ(plat::ListGetCurSel(d, kClSpeedList), 2);  // the screen was not made again
  EXPECT_EQ(RoomImage.speed, 2);
}

TEST_F(ImageControlScreen, DoneAndTheCloseBoxCloseBothWindows) {
  for (const bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Done");
    const plat::Hwnd d = Open();
    ASSERT_NE(d, nullptr);
    if (closeBox)
      plat::SendMessage(d, plat::Msg::Close);
    else
      ASSERT_TRUE(plat::PressButton(d, kClDone));
    plat::PumpMessages();
    EXPECT_FALSE(plat::IsWindow(d));
    EXPECT_EQ(WindowHandle(kWinCornerLocation), nullptr);
    EXPECT_EQ(WindowHandle(kWinImageMethodAnalyser), nullptr);
  }
  // The system workspace closes it as well.
  const plat::Hwnd d = Open();
  CloseSystemWorkspace();
  EXPECT_FALSE(plat::IsWindow(d));
  EXPECT_EQ(WindowHandle(kWinCornerLocation), nullptr);
}

// Six runs go into slots 0, 1, 2, 3, 4 and 0 again, each with the pen of its row when "Cycle
// Colour" is on and the single curve pen (row 14) when it is off.
TEST_F(ImageControlScreen, YourRoomCyclesItsSlotsAndPens) {
  for (const bool cycle : {true, false}) {
    SCOPED_TRACE(cycle ? "cycle" : "single pen");
    Preferences.integerSettings[kCycleColour] = cycle ? 1 : 0;
    ClearCurves();
    const plat::Hwnd d = Open();
    ASSERT_NE(d, nullptr);
    SetRoomByHand(d, "0.5");
    ASSERT_TRUE(plat::PressButton(d, kClClear));
    constexpr int32_t kSlots[6] = {0, 1, 2, 3, 4, 0};
    // With the single pen two runs tell; these stop at their first frequency ("Abort" queued).
    const int32_t runs = cycle ? 6 : 2;
    for (int32_t run = 0; run < runs; ++run) {
      // Each run at another microphone height, so its legend tells it apart.
      ASSERT_TRUE(plat::DragSlider(d, kClMikeZBar, 110 + 10 * run));
      if (!cycle) plat::PostMessage(d, plat::Msg::Command, plat::MakeWParam(kClAbort, 0), 0);
      ASSERT_TRUE(plat::PressButton(d, kClYourRoom));
      const int32_t s = kSlots[run];
      const float* b = ImageMethodCurveStore[s];
      const PenEntry& pen = CurvePenEntry(cycle ? s : 14);
      const float want[kImagePenWords] = {float(pen.red), float(pen.green), float(pen.blue),
                                          float(pen.thickness), float(pen.style)};
      EXPECT_EQ(b[kImageUsedWord], 1.0f) << run;
      for (int32_t k = 0; k < kImagePenWords; ++k) EXPECT_EQ(b[kImagePenWord + k], want[k]) << run;
      char legend[120];
      std::snprintf(legend, sizeof legend,
                    "Mike X = 3.5, Y = 2.5, Z = %.1fm, Speaker X = 1.0, Y = 1.0, Z = 1.0m",
                    (110 + 10 * run) / 100.0);
      EXPECT_STREQ(ImageMethodLegends[s], legend) << run;
      EXPECT_EQ(ImageRoomSlotIndex, (run + 1) % 5);
    }
    EXPECT_EQ(ShownTexts(),
              std::vector<std::string>(size_t(cycle ? 0 : runs), kImageRunAbortedText));
    plat::SendMessage(d, plat::Msg::Close);
  }
}

TEST_F(ImageControlScreen, TheLegendNamesThePositionsInMetres) {
  struct Case {
    int32_t cm[6];  // Xs, Ys, Zs, Xm, Ym, Zm
    const char* legend;
  };
  const Case cases[] = {
      {{100, 100, 100, 350, 250, 150},
       "Mike X = 3.5, Y = 2.5, Z = 1.5m, Speaker X = 1.0, Y = 1.0, Z = 1.0m"},
      {{1, 20, 299, 499, 399, 1},
       "Mike X = 5.0, Y = 4.0, Z = 0.0m, Speaker X = 0.0, Y = 0.2, Z = 3.0m"},
      {{249, 151, 36, 44, 360, 255},
       "Mike X = 0.4, Y = 3.6, Z = 2.5m, Speaker X = 2.5, Y = 1.5, Z = 0.4m"},
  };
  const plat::Hwnd d = Open();
  ASSERT_NE(d, nullptr);
  SetRoomByHand(d, "0.5");
  ASSERT_TRUE(plat::TypeText(d, kClLengthEdit, "6.0"));
  ASSERT_TRUE(plat::TypeText(d, kClWidthEdit, "5.0"));
  ASSERT_TRUE(plat::TypeText(d, kClHeightEdit, "3.5"));
  const int32_t bars[6] = {kClSpeakerXBar, kClSpeakerYBar, kClSpeakerZBar,
                           kClMikeXBar,    kClMikeYBar,    kClMikeZBar};
  for (const Case& c : cases) {
    for (int32_t k = 0; k < 6; ++k) ASSERT_TRUE(plat::DragSlider(d, bars[k], c.cm[k]));
    const int32_t slot = ImageRoomSlotIndex;
    ASSERT_TRUE(plat::PressButton(d, kClYourRoom));
    EXPECT_TRUE(ShownTexts().empty()) << c.legend;
    EXPECT_STREQ(ImageMethodLegends[slot], c.legend);
  }
}

// A room refused (a text that is no number, a wall the check refuses) leaves the slot index and
// the buffer's flag, pens and legend as they were, with the message; a text that is no number
// stays as typed until the edit is left.
TEST_F(ImageControlScreen, ARefusedRunChangesNothing) {
  const plat::Hwnd d = Open();
  ASSERT_NE(d, nullptr);
  SetRoomByHand(d, "0.5");
  ASSERT_TRUE(plat::PressButton(d, kClYourRoom));
  ASSERT_TRUE(plat::PressButton(d, kClYourRoom));
  ASSERT_EQ(ImageRoomSlotIndex, 2);
  float* b = ImageMethodCurveStore[2];
  std::fill_n(b, kCurveWords, 7.0f);
  CopyFieldText(ImageMethodLegends[2], kImageLegendBytes, "older");
  struct Case {
    int32_t edit;
    const char* text;
    const char* message;
  };
  const Case cases[] = {{kClLengthEdit, "five", "Room Length five Out Of Range (0.01-1000 m)"},
                        {kClReflectionEdit, "1.0", "Reflection Coefficient Out of Range"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string before = plat::GetDlgItemText(d, c.edit);
    ASSERT_TRUE(plat::TypeText(d, c.edit, c.text));
    EXPECT_EQ(plat::GetDlgItemText(d, c.edit), c.text);
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::PressButton(d, kClYourRoom));
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(ImageRoomSlotIndex, 2);
    for (int32_t k = 0; k < kCurveWords; ++k) ASSERT_EQ(b[k], 7.0f) << k;
    EXPECT_STREQ(ImageMethodLegends[2], "older");
    ASSERT_TRUE(plat::TypeText(d, c.edit, before));
  }
  const ProjectRecord* p = ProjectSlotRecord(0);
  // Typed and not left, the text reaches no project field: no key of "five" passes.
  ASSERT_TRUE(plat::TypeText(d, kClLengthEdit, "five"));
  EXPECT_STREQ(p->room_dimension_texts[0], "5.0");
}

// Each bad text typed into the focused edit: leaving the edit refuses it with its range and
// puts the last accepted text back whole, in the edit and the project; typed again, "Your Room"
// refuses it and runs nothing. The ends of the ranges are taken as the edit is left.
TEST_F(ImageControlScreen, TypedTextsOutOfRangeAreRefusedOnLeavingAndBeforeARun) {
  const plat::Hwnd d = Open();
  ASSERT_NE(d, nullptr);
  SetRoomByHand(d, "0.5");
  ASSERT_TRUE(plat::PressButton(d, kClClear));
  const ProjectRecord* p = ProjectSlotRecord(0);
  struct Case {
    int32_t edit;
    const char* typed;
    const char* kept;
    const char* field;
    const char* message;
  };
  const Case cases[] = {
      {kClLengthEdit, "5x", "5.0", p->room_dimension_texts[0],
       "Room Length 5x Out Of Range (0.01-1000 m)"},
      {kClWidthEdit, "0", "4.0", p->room_dimension_texts[1], "Room Width 0 Out Of Range (0.01-1000 m)"},
      {kClHeightEdit, "nan", "3.0", p->room_dimension_texts[2],
       "Room Height nan Out Of Range (0.01-1000 m)"},
      {kClHeightEdit, "", "3.0", p->room_dimension_texts[2], "Room Height  Out Of Range (0.01-1000 m)"},
      {kClReflectionEdit, "-0.1", "0.5", p->wall_reflection_text,
       "Wall Reflection -0.1 Out Of Range (0-1)"},
      {kClReflectionEdit, "1e300", "0.5", p->wall_reflection_text,
       "Wall Reflection 1e+300 Out Of Range (0-1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const int32_t elsewhere = c.edit == kClLengthEdit ? kClWidthEdit : kClLengthEdit;
    const std::string other = plat::GetDlgItemText(d, elsewhere);
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(d, c.edit, c.typed));
    ASSERT_TRUE(plat::ReplaceText(d, elsewhere, other));  // the click there leaves the edit
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(plat::GetDlgItemText(d, c.edit), c.kept);
    EXPECT_STREQ(c.field, c.kept);

    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(d, c.edit, c.typed));
    ASSERT_TRUE(plat::PressButton(d, kClYourRoom));
    ASSERT_FALSE(ShownTexts().empty());
    EXPECT_EQ(ShownTexts()[0], c.message);
    EXPECT_EQ(ImageRoomSlotIndex, 0);
    EXPECT_EQ(ImageMethodCurveStore[0][kImageUsedWord], 0.0f);
    EXPECT_EQ(plat::GetDlgItemText(d, c.edit), c.kept);
  }
  const std::pair<int32_t, const char*> ends[] = {
      {kClLengthEdit, "1000"}, {kClWidthEdit, "0.01"}, {kClReflectionEdit, "1"}};
  plat::ClearMessageBoxRecord();
  for (const auto& [edit, text] : ends) {
    ASSERT_TRUE(plat::ReplaceText(d, edit, text));
    ASSERT_TRUE(plat::ReplaceText(d, kClHeightEdit, "3.0"));
    EXPECT_EQ(plat::GetDlgItemText(d, edit), text);
  }
  EXPECT_TRUE(ShownTexts().empty());
  EXPECT_STREQ(p->room_dimension_texts[0], "1000");
  EXPECT_STREQ(p->wall_reflection_text, "1");
}

// Every scroll code on every bar: line and page steps, the thumb, both ends, codes above 7,
// each clamped to 1..maximum, with the project word, the working position and the label.
TEST_F(ImageControlScreen, EveryScrollCodeOnEveryBar) {
  struct Bar {
    int32_t bar, word, maximum, label;
    const char* name;
  };
  const Bar bars[] = {{kClSpeakerXBar, 0, 500, kClSpeakerXLabel, "Speaker X"},
                      {kClSpeakerYBar, 1, 400, kClSpeakerYLabel, "Speaker Y"},
                      {kClSpeakerZBar, 2, 300, kClSpeakerZLabel, "Speaker Z"},
                      {kClMikeXBar, 3, 1000, kClMikeXLabel, "Mike X"},
                      {kClMikeYBar, 4, 1200, kClMikeYLabel, "Mike Y"},
                      {kClMikeZBar, 5, 400, kClMikeZLabel, "Mike Z"}};
  struct Step {
    int32_t from;
    uint32_t code;
    uint32_t thumb;
    int32_t to;  // -1: the bar's maximum
  };
  const Step steps[] = {
      {50, plat::kScrollLineUp, 0, 49},
      {50, plat::kScrollLineDown, 0, 51},
      {50, plat::kScrollPageUp, 0, 40},
      {50, plat::kScrollPageDown, 0, 60},
      {50, plat::kScrollThumbPosition, 123, 123},
      {50, plat::kScrollThumbTrack, 77, 77},
      {50, plat::kScrollTop, 0, 1},
      {50, plat::kScrollBottom, 0, -1},
      {50, plat::kScrollEnd, 9, 50},
      {50, 12, 9, 50},
      {1, plat::kScrollLineUp, 0, 1},
      {5, plat::kScrollPageUp, 0, 1},
      {-1, plat::kScrollLineDown, 0, -1},
      {-1, plat::kScrollPageDown, 0, -1},
      {50, plat::kScrollThumbPosition, 5000, -1},
      {50, plat::kScrollThumbTrack, 0, 1},
  };
  const plat::Hwnd d = Open();
  ASSERT_NE(d, nullptr);
  const ProjectRecord* p = ProjectSlotRecord(0);
  for (const Bar& b : bars) {
    for (const Step& s : steps) {
      const int32_t from = s.from < 0 ? b.maximum : s.from;
      const int32_t to = s.to < 0 ? b.maximum : s.to;
      SCOPED_TRACE(std::string(b.name) + " from " + std::to_string(from) + " code " +
                   std::to_string(s.code));
      plat::ScrollBarSetPos(d, b.bar, from);
      SendScroll(d, b.bar, s.code, s.thumb);
      EXPECT_EQ(plat::ScrollBarGetPos(d, b.bar), to);
      EXPECT_EQ(p->room_switches[b.word], to);
      const float working =
          b.word < 3 ? RoomImage.speaker[b.word] : RoomImage.microphone[b.word - 3];
      EXPECT_FLOAT_EQ(working, to * 0.01f);
      char label[40];
      std::snprintf(label, sizeof label, "%s = %.1f", b.name, to / 100.0);
      EXPECT_EQ(plat::GetDlgItemText(d, b.label), label);
    }
  }
  // The right end of the microphone's Y bar is 12 m.
  SendScroll(d, kClMikeYBar, plat::kScrollBottom);
  EXPECT_EQ(plat::GetDlgItemText(d, kClMikeYLabel), "Mike Y = 12.0");
}

// The bars redraw the sketch and the read-outs as they move.
TEST_F(ImageControlScreen, TheSketchAndDistanceFollowTheBars) {
  const plat::Hwnd d = Open();
  ASSERT_NE(d, nullptr);
  // Speaker at 1 cm, microphone (1.5, 2.3, 0.01) m; the speaker's X goes to 1.5 m.
  ASSERT_TRUE(plat::DragSlider(d, kClSpeakerXBar, 150));
  EXPECT_EQ(plat::GetDlgItemText(d, kClDistanceText), "Trans. Dist. = 2.29");
  // The cabinet's outermost outline lies at 122 + a, 90 + b from the sketch's origin, with
  // a = 12.5 X - 0.707 x 14.25 Y and b = 0.707 x 14.25 Y - 25 Z (speaker at 1.5, 0.01, 0.01).
  const plat::Rect origin = plat::GetWindowRect(plat::GetDlgItem(d, kClSketchOrigin));
  const int a = int(12.5 * 1.5 - 0.707 * 14.25 * 0.01), b = int(0.707 * 14.25 * 0.01 - 25 * 0.01);
  const plat::Image shot = plat::CaptureClientArea(d);
  EXPECT_EQ(shot.Pixel(origin.left + 122 + a, origin.top + 90 + b), plat::Rgb(0, 0, 0));
}

// Each edit holds whatever is typed; a key is stored in project slot one only while the edit's
// whole text passes its check (0.01-1000 m, a reflection 0-1) and fits the nine characters the
// project text keeps, so the project never holds a text its own reader refuses (a project saved
// while the edit holds "1234" m) nor the first nine characters of a longer one.
TEST_F(ImageControlScreen, EditsHoldWhatIsTypedAndTheProjectOnlyTextsThatPass) {
  const plat::Hwnd d = Open();
  ASSERT_NE(d, nullptr);
  const ProjectRecord* p = ProjectSlotRecord(0);
  struct Field {
    int32_t edit;
    const char* field;
    const char* stored;  // the last keys that passed
  };
  const Field fields[] = {{kClLengthEdit, p->room_dimension_texts[0], "123"},
                          {kClWidthEdit, p->room_dimension_texts[1], "123"},
                          {kClHeightEdit, p->room_dimension_texts[2], "123"},
                          {kClReflectionEdit, p->wall_reflection_text, "1"}};
  for (const Field& f : fields) {
    const std::string before = f.field;
    ASSERT_TRUE(plat::TypeText(d, f.edit, "123"));
    EXPECT_STREQ(f.field, f.stored) << f.edit;
    ASSERT_TRUE(plat::ReplaceText(d, f.edit, "123456789012"));
    EXPECT_EQ(plat::GetDlgItemText(d, f.edit), "123456789012") << f.edit;
    EXPECT_EQ(std::string(f.field), before) << f.edit;  // too long: the text before the keys
  }
  ASSERT_TRUE(plat::ReplaceText(d, kClReflectionEdit, "0.25x"));
  EXPECT_EQ(plat::GetDlgItemText(d, kClReflectionEdit), "0.25x");
  EXPECT_STREQ(p->wall_reflection_text, "0.25");
  // The room's size updates the volume as it is typed.
  ASSERT_TRUE(plat::TypeText(d, kClLengthEdit, "2"));
  ASSERT_TRUE(plat::TypeText(d, kClWidthEdit, "3"));
  ASSERT_TRUE(plat::TypeText(d, kClHeightEdit, "4"));
  EXPECT_EQ(plat::GetDlgItemText(d, kClVolumeText), "Encl. Vol. = 24.00");
}

TEST_F(ImageControlScreen, ItsPlaceIsRememberedWithinTheScreen) {
  const plat::Hwnd d = Open();
  ASSERT_NE(d, nullptr);
  plat::MoveWindow(d, 120, 90, 610, 275);
  plat::PumpMessages();
  EXPECT_EQ(WindowGeometryTable[kImageControlGeometryEntry].x, 120);
  EXPECT_EQ(WindowGeometryTable[kImageControlGeometryEntry].y, 90);
  // The platform keeps a moved window on the screen: the move a desktop could still report.
  plat::SendMessage(d, plat::Msg::Move, 0, plat::MakeLParam(UsableWidth + 50, UsableHeight + 50));
  EXPECT_EQ(WindowGeometryTable[kImageControlGeometryEntry].x, 0);
  EXPECT_EQ(WindowGeometryTable[kImageControlGeometryEntry].y, 0);
  // An entry beyond the usable screen opens it at 0, 0.
  ASSERT_TRUE(plat::PressButton(d, kClDone));
  WindowGeometryTable[kImageControlGeometryEntry] = {UsableWidth + 10, 40, 0, 0};
  const plat::Hwnd again = Open();
  ASSERT_NE(again, nullptr);
  const plat::Rect r = plat::GetWindowRect(again);
  EXPECT_GE(r.left, 0);
  EXPECT_GE(r.top, 0);
  EXPECT_LE(r.right, UsableWidth);
}

bool Meet(const plat::Rect& a, const plat::Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The screen opens beside the plot it serves, whole: every control inside its client area, the
// room sketch (291 x 234 pixels) clear of every control, the lists wide enough for their rows.
TEST_F(ImageControlScreen, OpensBesideThePlotWithEveryControlWhole) {
  const plat::Hwnd d = Open();
  ASSERT_NE(d, nullptr);
  plat::PumpMessages();
  const plat::Hwnd analyser = WindowHandle(kWinImageMethodAnalyser);
  ASSERT_NE(analyser, nullptr);
  // Beside the plot wherever the screen has room for both.
  const plat::Rect dialogRect = plat::GetWindowRect(d), plot = plat::GetWindowRect(analyser);
  if (plot.right + dialogRect.Width() <= UsableWidth ||
      plot.bottom + dialogRect.Height() <= UsableHeight) {
    EXPECT_FALSE(Meet(dialogRect, plot));
  }
  const plat::Rect client = plat::GetClientRect(d);
  const plat::Rect sketch{3, 3, 3 + 291, 3 + 234};
  for (const plat::ControlDef& c : CornerLocationTemplate().controls) {
    if (c.id == kClSketchOrigin) continue;
    const plat::Rect at = DialogControlRect(d, c.id);
    EXPECT_GE(at.left, 0) << c.id;
    EXPECT_GE(at.top, 0) << c.id;
    EXPECT_LE(at.right, client.right) << c.id;
    EXPECT_LE(at.bottom, client.bottom) << c.id;
    EXPECT_FALSE(Meet(at, sketch)) << c.id;
  }
  for (const auto& clipped : plat::FindClippedTexts(d)) ADD_FAILURE() << "cut: " << clipped.text;
}

// The mode list (100 rows), read off the screen: whole rows, none cut at the bottom.
TEST_F(ImageControlScreen, ListsShowWholeRows) {
  const plat::Hwnd d = Open();
  ASSERT_NE(d, nullptr);
  plat::PumpMessages();
  room_page_testing::ExpectListsShowWholeRows(d, {kClModeList}, "Image Method Control");
}

TEST_F(ImageControlScreen, ClearEmptiesEveryBufferAndTheModeList) {
  const plat::Hwnd d = Open();
  ASSERT_NE(d, nullptr);
  SetRoomByHand(d, "0.5");
  ASSERT_TRUE(plat::PressButton(d, kClYourRoom));
  ASSERT_EQ(plat::ListGetText(d, kClModeList, 0), "A1 = 34.40 Hz");
  ASSERT_EQ(plat::GetDlgItemText(d, kRoomModeCaption), "87 Room Modes");
  for (int32_t s = 0; s < kImageCurveBuffers; ++s) {
    std::fill_n(ImageMethodCurveStore[s], kCurveWords, 3.0f);
    CopyFieldText(ImageMethodLegends[s], kImageLegendBytes, "kept");
  }
  ImageSystemSlotIndex = 3;
  ASSERT_TRUE(plat::PressButton(d, kClClear));
  EXPECT_EQ(ImageRoomSlotIndex, 0);
  EXPECT_EQ(ImageSystemSlotIndex, 0);
  for (int32_t s = 0; s < kImageCurveBuffers; ++s) {
    for (int32_t k = 0; k <= kImageUsedWord; ++k) ASSERT_EQ(ImageMethodCurveStore[s][k], 0.0f);
    for (int32_t k = kImagePenWord; k < kCurveWords; ++k)
      ASSERT_EQ(ImageMethodCurveStore[s][k], 3.0f);  // the pens stay
    EXPECT_STREQ(ImageMethodLegends[s], "kept");
  }
  EXPECT_EQ(ListRows(d, kClModeList), std::vector<std::string>(100, "***"));
  EXPECT_EQ(plat::GetDlgItemText(d, kRoomModeCaption), "Room Modes");
}

// ---- A run end to end --------------------------------------------------------------------

// The level of a unit point source at `s` heard at `m` in a room of sides `L` whose walls
// reflect with `beta`, on the grid frequency of bin j: the images of each axis lie at
// +-s + 2Lq for q = -(n-1)..n, having met |2q| walls (+s) or |2q - 1| walls (-s).
double ImageLevel(const double L[3], const double s[3], const double m[3], double beta, int n,
                  int j) {
  using LD = long double;
  const LD f = 10.0L + 4.0L * j / 15.0L;
  const LD k = (2.0L * std::numbers::pi_v<long double>)*f / 344.0L;
  struct Axis {
    std::vector<LD> d2;
    std::vector<int> walls;
  } axes[3];
  for (int a = 0; a < 3; ++a)
    for (int q = -(n - 1); q <= n; ++q)
      for (int sign : {1, -1}) {
        const LD x = sign * LD(s[a]) + 2.0L * LD(L[a]) * q;
        axes[a].d2.push_back((LD(m[a]) - x) * (LD(m[a]) - x));
        axes[a].walls.push_back(sign > 0 ? std::abs(2 * q) : std::abs(2 * q - 1));
      }
  // beta^walls for every count of walls an image can have met (2n per axis), each power as
  // the sum below would take it.
  std::vector<LD> powers(size_t(6 * n + 1));
  for (size_t w = 0; w < powers.size(); ++w) powers[w] = std::pow(LD(beta), int(w));
  std::complex<LD> p = 0;
  for (size_t x = 0; x < axes[0].d2.size(); ++x)
    for (size_t y = 0; y < axes[1].d2.size(); ++y)
      for (size_t z = 0; z < axes[2].d2.size(); ++z) {
        const LD r = std::sqrt(axes[0].d2[x] + axes[1].d2[y] + axes[2].d2[z]);
        const int walls = axes[0].walls[x] + axes[1].walls[y] + axes[2].walls[z];
        p += powers[size_t(walls)] * std::polar(1.0L / r, -k * r);
      }
  return double(10.0L * std::log10(std::norm(p) + 1e-16L));
}

// After a run the screen says what the images the speed leaves out can do to the curve. The
// truth: the same image sum with the run's n images per axis and with 20, bin by bin on every
// 50th bin. In a live room (walls 0.9) "Fast" is far off, and the images it leaves out weigh
// more than the curve at its dips: the screen says no figure bounds those. With walls of 0.5
// the images beyond converge at once and the screen says that.
TEST_F(ImageControlScreen, TheScreenSaysWhenTheSpeedCannotConvergeForTheWalls) {
  const plat::Hwnd d = Open();
  ASSERT_NE(d, nullptr);
  const double L[3] = {5, 4, 3}, s[3] = {1, 1, 1}, m[3] = {3.5, 2.5, 1.5};
  struct Case {
    const char* beta;
    bool converges;
  };
  for (const Case& c : {Case{"0.9", false}, Case{"0.5", true}}) {
    SCOPED_TRACE(c.beta);
    SetRoomByHand(d, c.beta);
    ASSERT_TRUE(plat::PressButton(d, kClYourRoom));
    const std::string said = plat::GetDlgItemText(d, kClTruncationText);
    double worst = 0.0;
    for (int j = 0; j < kGridPoints; j += 50)
      worst = std::max(worst, std::fabs(ImageLevel(L, s, m, std::atof(c.beta), 6, j) -
                                        ImageLevel(L, s, m, std::atof(c.beta), 20, j)));
    for (const auto& clipped : plat::FindClippedTexts(d)) ADD_FAILURE() << "cut: " << clipped.text;
    if (c.converges) {
      EXPECT_LT(worst, 0.1);
      EXPECT_EQ(said, "Fast: the images left out change the curve by under 1.0 dB");
      continue;
    }
    EXPECT_GT(worst, 3.0);
    EXPECT_EQ(said,
              "Fast cannot converge for these walls: at a dip the curve may be off without limit; "
              "choose Slow");
  }
}

TEST_F(ImageControlScreen, AFastRunThroughTheMenuDrawsTheImageSum) {
  Preferences.integerSettings[kCycleColour] = 1;
  const plat::Hwnd d = Open();
  ASSERT_NE(d, nullptr);
  const plat::Hwnd analyser = WindowHandle(kWinImageMethodAnalyser);
  ASSERT_NE(analyser, nullptr);
  plat::MoveWindow(analyser, 0, 0, 860, 640);
  plat::UpdateWindow(analyser);
  SetRoomByHand(d, "0.5");
  ASSERT_TRUE(plat::PressButton(d, kClYourRoom));
  EXPECT_TRUE(ShownTexts().empty());
  // 5 x 4 x 3 m, lowest first: c/2Lx, c/2Ly, then the (1, 1, 0) mode below c/2Lz.
  EXPECT_EQ(plat::ListGetText(d, kClModeList, 0), "A1 = 34.40 Hz");
  EXPECT_EQ(plat::ListGetText(d, kClModeList, 1), "A2 = 43.00 Hz");
  EXPECT_EQ(plat::ListGetText(d, kClModeList, 2), "T3 = 55.07 Hz");

  const double L[3] = {5, 4, 3}, s[3] = {1, 1, 1}, m[3] = {3.5, 2.5, 1.5};
  const analyser_picture::AnalyserPicture picture = analyser_picture::CaptureAnalyser(analyser);
  for (int j : {60, 95, 500}) {
    const double level = ImageLevel(L, s, m, 0.5, 6, j);
    EXPECT_NEAR(ImageMethodCurveStore[0][j], level, 0.01) << j;
    EXPECT_TRUE(picture.DrawnAt(j, level, analyser_picture::PenRowColour(0)))
        << "bin " << j << " at " << picture.Column(j) << "," << picture.Row(level);
  }
}

// A run pumps the queue once per frequency: the other controls are disabled meanwhile, and an
// "Abort" already queued when the run starts stops it at its first frequency.
TEST_F(ImageControlScreen, AQueuedAbortStopsASlowRunAtOnce) {
  const plat::Hwnd d = Open();
  ASSERT_NE(d, nullptr);
  SetRoomByHand(d, "0.5");
  ASSERT_TRUE(plat::SelectRow(d, kClSpeedList, 2));  // "Slow"
  ASSERT_EQ(RoomImage.speed, 2);
  const int32_t micYBefore = plat::ScrollBarGetPos(d, kClMikeYBar);
  plat::PostMessage(d, plat::Msg::HScroll, plat::MakeWParam(plat::kScrollPageDown, 0),
                    BarHandle(d, kClMikeYBar));
  plat::PostMessage(d, plat::Msg::Command, plat::MakeWParam(kClClear, 0), 0);
  plat::PostMessage(d, plat::Msg::Command, plat::MakeWParam(kClAbort, 0), 0);
  ASSERT_TRUE(plat::PressButton(d, kClYourRoom));
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{kImageRunAbortedText});
  const float* b = ImageMethodCurveStore[0];
  EXPECT_EQ(b[kImageUsedWord], 1.0f);
  for (int32_t j = 0; j < kGridPoints; ++j) ASSERT_EQ(b[j], kImageFloorDb) << j;
  // The aborted run keeps its slot; the bar and "Clear" were not heard during it.
  EXPECT_EQ(ImageRoomSlotIndex, 1);
  EXPECT_EQ(plat::ScrollBarGetPos(d, kClMikeYBar), micYBefore);
  EXPECT_NE(ImageMethodLegends[0][0], '\0');
  for (int32_t id : {kClYourRoom, kClClear, kClDone, kClPrint, kClLengthEdit, kClMikeYBar})
    EXPECT_TRUE(plat::IsWindowEnabled(plat::GetDlgItem(d, id))) << id;
  EXPECT_FALSE(ImageMethodRunning());
}

// ---- Print and copy ------------------------------------------------------------------------

TEST_F(ImageControlScreen, PrintGivesOnePageAndARightClickCopies) {
  const std::string pdf = folder_ + "/screen.pdf";
  plat::SetPrintOutputFile(pdf);
  plat::ClearPrintSetupRecord();
  const plat::Hwnd d = Open();
  ASSERT_NE(d, nullptr);
  // "Cancel" in "Printout Control": nothing printed.
  plat::QueueDialogAction([](plat::Hwnd s) { plat::PressButton(s, kScalesCancel); });
  ASSERT_TRUE(plat::PressButton(d, kClPrint));
  EXPECT_TRUE(plat::AskedPrintSetups().empty());
  EXPECT_FALSE(std::filesystem::exists(pdf));
  plat::QueueDialogAction([](plat::Hwnd s) { plat::PressButton(s, kScalesDone); });
  plat::QueuePrintSetupAnswer(true);
  ASSERT_TRUE(plat::PressButton(d, kClPrint));
  EXPECT_EQ(plat::CountPdfPages(pdf), 1);
  plat::SetPrintOutputFile("");
  plat::ClearPrintSetupRecord();

  ASSERT_TRUE(plat::CopyImageToClipboard(plat::Image(1, 1)));
  plat::ClearMessageBoxRecord();
  plat::SendMessage(d, plat::Msg::RButtonDown, plat::kMouseRight, plat::MakeLParam(20, 20));
  EXPECT_GT(plat::ClipboardImage().Width(), 1);
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Screen Copied"});
}

}  // namespace
}  // namespace kv
