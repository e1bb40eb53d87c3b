// The node entry dialog: the raster rounding pinned in float, opened by a
// right click on the calculator, its row check, "Update This Node" with the
// rounding and the size limits, drivers stored up to the first negative value,
// and the microphone.
#include "baffle/node_entry_dialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "baffle/baffle_sketch_painter.h"
#include "baffle/tests/calculator_fixture.h"
#include "platform/clipboard.h"

namespace kv {
namespace {

using testing::CalculatorTest;

struct RoundCase {
  float scale;
  const char* typed;
  float stored;
};

// Rounding up to the raster by hand; a value already on the raster stays,
// whichever side of the step its float form lies (2.4f is 2.4000001 and would
// pass 0.4f by a hair; 12.1f is 12.1000004). 1.1 at the 1 mm raster, 2.4 at
// the 2 mm raster and 12.5 at 5 mm stay; 12.3 at 2 mm goes up to 12.4.
const RoundCase kRoundCases[] = {
    {5, "12.3", 12.4f},  {5, "12.4", 12.4f},     {5, "12.0", 12.0f},   {5, "12.9", 13.0f},
    {5, "2.4", 2.4f},    {5, "2.6", 2.6f},       {5, "602.8", 602.8f}, {5, "805.4", 805.4f},
    {5, "2.41", 2.6f},   {5, "0.0", 0.0f},
    {1, "12.7", 13.0f},  {1, "12.3", 12.5f},     {2, "12.5", 12.5f},   {2, "0.2", 0.5f},
    {2, "805.5", 805.5f},
    {10, "12.1", 12.1f}, {10, "1.1", 1.1f},      {10, "602.95", 603.0f}, {10, "12.05", 12.1f},
    {10, "7.0", 7.0f},   {10, "602.3", 602.3f},  {10, "12.11", 12.2f},
};

TEST(NodeEntryRounding, RoundsUpToTheRasterAndKeepsValuesOnIt) {
  for (const RoundCase& c : kRoundCases) {
    const float typed = float(std::atof(c.typed));
    EXPECT_FLOAT_EQ(RoundToRaster(typed, c.scale), c.stored) << c.scale << " " << c.typed;
  }
}

// Every value on the raster over the baffle's width stays where it is.
TEST(NodeEntryRounding, EveryRasterValueStays) {
  const std::pair<float, int> rasters[] = {{1, 2}, {2, 2}, {5, 5}, {10, 10}};
  for (const auto& [scale, perCm] : rasters) {
    for (int k = 0; k <= 603 * perCm; ++k) {
      char text[32];
      std::snprintf(text, sizeof text, "%.1f", double(k) / perCm);
      const float typed = float(std::atof(text));
      ASSERT_FLOAT_EQ(RoundToRaster(typed, scale), typed) << scale << " " << text;
    }
  }
}

class NodeEntryTest : public CalculatorTest {
 protected:
  // Pixels of the row label's green inside its box, as the dialog shows it.
  static int32_t GreenLabelPixels(plat::Hwnd entry) {
    plat::PumpMessages();
    const plat::Image shown = plat::CaptureClientArea(entry);
    const plat::Rect box = DialogControlRect(entry, kNeRowLabel);
    int32_t green = 0;
    for (int32_t y = box.top; y < box.bottom; ++y)
      for (int32_t x = box.left; x < box.right; ++x)
        green += shown.Pixel(x, y) == plat::Rgb(0, 164, 0) ? 1 : 0;
    return green;
  }

  plat::Hwnd OpenEntry() {
    plat::SendMessage(dialog_, plat::Msg::RButtonDown, 0, plat::MakeLParam(400, 300));
    return WindowHandle(kWinManualDiffractionEntry);
  }
};

TEST_F(NodeEntryTest, RightClickOnTheBaffleOpensOneEntryDialog) {
  plat::SendMessage(dialog_, plat::Msg::RButtonDown, 0, plat::MakeLParam(300, 300));
  EXPECT_EQ(WindowHandle(kWinManualDiffractionEntry), nullptr);  // left of the area
  plat::Hwnd entry = OpenEntry();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(plat::GetWindowText(entry), "Edit Location Of Node");
  EXPECT_EQ(plat::ListViewRowCount(entry, kNeList), 64);
  EXPECT_EQ(plat::ListViewGetCell(entry, kNeList, 2, 1), "50.0");
  EXPECT_EQ(plat::ListViewGetCell(entry, kNeList, 2, 2), "80.0");
  EXPECT_EQ(OpenEntry(), entry);
  // A left click on the calculator closes it.
  plat::SendMessage(dialog_, plat::Msg::LButtonDown, 0, plat::MakeLParam(400, 300));
  EXPECT_EQ(WindowHandle(kWinManualDiffractionEntry), nullptr);
  EXPECT_FALSE(plat::IsWindow(entry));
}

TEST_F(NodeEntryTest, RowLabelIsGreenAndComesBackWithEveryPaint) {
  plat::Hwnd entry = OpenEntry();
  EXPECT_EQ(GreenLabelPixels(entry), 0);  // no row clicked yet
  ASSERT_TRUE(plat::SelectRow(entry, kNeList, 2));
  const int32_t drawn = GreenLabelPixels(entry);
  EXPECT_GT(drawn, 4);
  plat::InvalidateWindow(entry);  // a repaint of the whole window keeps it
  EXPECT_EQ(GreenLabelPixels(entry), drawn);
}

TEST_F(NodeEntryTest, UpdateThisNodeRoundsToTheRasterAndRefusesBeyondTheBaffle) {
  plat::Hwnd entry = OpenEntry();
  ASSERT_TRUE(plat::SelectRow(entry, kNeList, 1));
  EXPECT_EQ(plat::GetDlgItemText(entry, kNeNodeX), "50.0");
  EXPECT_GT(GreenLabelPixels(entry), 0);  // " N 1 " in green
  ASSERT_TRUE(plat::ReplaceText(entry, kNeNodeX, "52.3"));
  ASSERT_TRUE(plat::ReplaceText(entry, kNeNodeY, "0.0"));
  ASSERT_TRUE(plat::PressButton(entry, kNeUpdateNode));  // raster 2 mm (scale 5)
  EXPECT_FLOAT_EQ(BaffleRecord->nodes[1].x, 52.4f);
  EXPECT_EQ(plat::ListViewGetCell(entry, kNeList, 1, 1), "52.4");
  EXPECT_EQ(BaffleRecord->nodes[4].x, 0.0f);  // closing copy of corner 0

  const std::pair<const char*, const char*> refused[] = {
      {"603.5", "Selected X-Coordinate Is Exceeds The Baffle Size"},
      {"-1", "Selected X-Coordinate Is Negative"}};
  for (const auto& [typed, message] : refused) {
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(entry, kNeNodeX, typed));
    ASSERT_TRUE(plat::PressButton(entry, kNeUpdateNode));
    EXPECT_EQ(Shown(), std::vector<std::string>{message});
    EXPECT_FLOAT_EQ(BaffleRecord->nodes[1].x, 52.4f);
  }
  DiffractionOptions.drawScale = 10.0f;
  ASSERT_TRUE(plat::ReplaceText(entry, kNeNodeX, "602.95"));
  ASSERT_TRUE(plat::PressButton(entry, kNeUpdateNode));
  EXPECT_FLOAT_EQ(BaffleRecord->nodes[1].x, 603.0f);
}

TEST_F(NodeEntryTest, RowBeyondTheCornersIsRefused) {
  plat::Hwnd entry = OpenEntry();
  ASSERT_TRUE(plat::SelectRow(entry, kNeList, 10));
  EXPECT_EQ(Shown(), std::vector<std::string>{"Selected Row Exceeds Number of Nodes"});
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
}

TEST_F(NodeEntryTest, DriversAreStoredUpToTheFirstNegativeValue) {
  plat::Hwnd entry = OpenEntry();
  const char* typed[8] = {"10", "11", "20", "21", "30", "-31", "40", "41"};
  for (int32_t k = 0; k < 8; ++k) ASSERT_TRUE(plat::ReplaceText(entry, kNeDriverEdits[k], typed[k]));
  ASSERT_TRUE(plat::PressButton(entry, kNeUpdateDrivers));
  EXPECT_EQ(Shown(), std::vector<std::string>{"Selected DR3 Y-Coordinate Is Negative"});
  const BafflePointBlock* p = BaffleRecord->points;
  EXPECT_EQ(p[0].x, 10.0f);
  EXPECT_EQ(p[1].y, 21.0f);
  EXPECT_EQ(p[2].x, 30.0f);
  EXPECT_NE(p[2].y, -31.0f);
  EXPECT_NE(p[3].x, 40.0f);

  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::ReplaceText(entry, kNeDriverEdits[5], "31.5"));
  ASSERT_TRUE(plat::PressButton(entry, kNeUpdateDrivers));
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(p[3].y, 41.0f);
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kDcDriverLabels[0]), "DR1 X=10.00, Y=11.00");
}

TEST_F(NodeEntryTest, MicrophoneIsPlacedAndLabelled) {
  plat::Hwnd entry = OpenEntry();
  ASSERT_TRUE(plat::ReplaceText(entry, kNeMicX, "-2"));
  ASSERT_TRUE(plat::PressButton(entry, kNeUpdateMic));
  EXPECT_EQ(Shown(), std::vector<std::string>{"Selected MK X-Coordinate Is Negative"});
  ASSERT_TRUE(plat::ReplaceText(entry, kNeMicX, "12.5"));
  ASSERT_TRUE(plat::ReplaceText(entry, kNeMicY, "40"));
  ASSERT_TRUE(plat::PressButton(entry, kNeUpdateMic));
  EXPECT_EQ(BaffleRecord->points[kBaffleMicPoint].x, 12.5f);
  EXPECT_EQ(BaffleRecord->points[kBaffleMicPoint].placed, 1);
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kDcMicPointLabel), "MK X=12.50,  Y=40.00 [cm]");
}

// Coordinates are read whole: a text that is not one finite number on the baffle is refused
// by its update with the baffle's range (the first driver's, before which nothing is stored),
// and the record stays byte for byte; leaving an edit with such a text says so and shows the
// stored value again.
TEST_F(NodeEntryTest, CoordinateTextsAreReadWholeAndRefused) {
  plat::Hwnd entry = OpenEntry();
  plat::BringWindowToTop(entry);  // active, as the user's click makes it
  plat::PumpMessages();
  ASSERT_TRUE(plat::SelectRow(entry, kNeList, 1));
  const BaffleImage before = *BaffleRecord;
  const struct {
    int32_t id, update;
    const char* name;
    const char* range;
  } edits[] = {{kNeNodeX, kNeUpdateNode, "Node X", "(0-603 cm)"},
               {kNeNodeY, kNeUpdateNode, "Node Y", "(0-806 cm)"},
               {kNeDriverEdits[0], kNeUpdateDrivers, "DR1 X", "(0-603 cm)"},
               {kNeMicY, kNeUpdateMic, "MK Y", "(0-806 cm)"}};
  for (const auto& e : edits) {
    const std::string shown = plat::GetDlgItemText(entry, e.id);
    for (const char* typed : {"nan", "inf", "1e300", "abc", "5x", "7 7", "52,5", "900"}) {
      SCOPED_TRACE(std::string(e.name) + " " + typed);
      const std::string named = std::string(typed) == "1e300" ? "1e+300" : typed;
      const std::string message = std::string(e.name) + " " + named + " Out Of Range " + e.range;
      const bool large = std::string(typed) == "900" || std::string(typed) == "1e300";
      if (large && e.update == kNeUpdateNode) continue;  // the node's own warning names these
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::ReplaceText(entry, e.id, typed));
      ASSERT_TRUE(plat::PressButton(entry, e.update));
      EXPECT_EQ(Shown(), std::vector<std::string>{message});
      EXPECT_EQ(std::memcmp(BaffleRecord, &before, sizeof before), 0) << "nothing stored";
      // Left for another edit: said again, and the stored value shown.
      const int32_t other = e.id == kNeMicX ? kNeNodeX : kNeMicX;
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::ReplaceText(entry, e.id, typed));
      ASSERT_TRUE(plat::ReplaceText(entry, other, plat::GetDlgItemText(entry, other)));
      EXPECT_EQ(Shown(), std::vector<std::string>{message});
      EXPECT_EQ(plat::GetDlgItemText(entry, e.id), shown);
    }
  }
}

}  // namespace
}  // namespace kv
