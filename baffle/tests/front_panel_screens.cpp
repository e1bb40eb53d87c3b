// The front panel's screens driven through the program: "Front Panel Layout" opens the layout
// dialog and the 3-D view; its scroll bars move the selected slot and the microphone, and the
// lists show the rows the records give; "Show Tilt Wndow" draws the flat panel with the
// drivers where the slot positions put them; the 3-D view, head-on, puts them at the same
// spacing; "Cancel" closes all three. Opening a project makes the 3-D view and the dialog
// again; "System Polar Plots" shows the balloon when its "Show" flag is set.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "baffle/directivity_balloon_painter.h"
#include "baffle/front_panel_dialog.h"
#include "baffle/front_panel_drawing.h"
#include "baffle/front_panel_state.h"
#include "store/cad_store.h"
#include "data/driver_file.h"
#include "records/record_text.h"
#include "platform/clipboard.h"
#include "platform/dialog.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/print.h"
#include "platform/testing/text_fit.h"
#include "resources/command_ids.h"
#include "resources/dialog_frontpanel.h"
#include "shell/child_window_rules.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {
namespace {

constexpr plat::Colour kMidGrey = plat::Rgb(128, 128, 128);

struct Centroid {
  double x = 0, y = 0;
  int32_t count = 0;
};
// Centroid of the pixels of one colour in the columns [x0, x1).
Centroid CentroidOf(const plat::Image& image, plat::Colour c, int32_t x0, int32_t x1) {
  Centroid m;
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = x0; x < x1; ++x)
      if (image.Pixel(x, y) == c) {
        m.x += x;
        m.y += y;
        ++m.count;
      }
  if (m.count > 0) {
    m.x /= m.count;
    m.y /= m.count;
  }
  return m;
}

class FrontPanelScreensTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    frame_ = Start();
    ResetFrontPanelState();
    WorkingDesign = DesignWorkingState{};
    SystemDriverSlots = SystemDriverSlotsRecord{};
    for (DriverRecord* d : {CurrentDriverRecord, DriverSlotRecords[0], DriverSlotRecords[1]}) {
      CopyFieldText(d->parameters.ribbon_width, "0.0");
      CopyFieldText(d->parameters.ribbon_height, "0.0");
      CopyFieldText(d->parameters.offset, "0");
    }
    CopyFieldText(DriverSlotRecords[0]->parameters.diameter, "8");  // woofer: D 9.6 cm
  }
  void TearDown() override {
    SystemDriverSlots = SystemDriverSlotsRecord{};
    WorkingDesign = DesignWorkingState{};
    StartedProgram::TearDown();
  }
  void Open() {
    ASSERT_TRUE(plat::ChooseMenuItem(frame_, cmd::kFrontPanelLayout));
    plat::PumpMessages();
    dialog_ = WindowHandle(kWinFrontPanelLayout);
    ASSERT_NE(dialog_, nullptr);
  }
  void Woofers(std::initializer_list<std::pair<int32_t, float>> slots) {
    for (const auto& [slot, x] : slots) {
      SystemDriverSlots.on_flags[slot] = 1;
      SystemDriverSlots.driver_kinds[slot] = 1;
      SlotPlacements[slot]->x = x;
      SlotPlacements[slot]->y = 400.0f;
      SlotPlacements[slot]->z = 0.0f;
    }
  }
  std::string Cell(int32_t list, int32_t row, int32_t column) {
    return plat::ListViewGetCell(dialog_, list, row, column);
  }

  plat::Hwnd frame_ = nullptr;
  plat::Hwnd dialog_ = nullptr;
};

TEST_F(FrontPanelScreensTest, LayoutCommandBarsAndLists) {
  Woofers({{0, 250.0f}});
  Open();
  EXPECT_TRUE(IsOpen(kWinFrontRotation));
  EXPECT_EQ(plat::GetWindowText(dialog_), "Front Panel - Driver 0");
  EXPECT_EQ(plat::ListViewRowCount(dialog_, kFpSlotList), 20);
  EXPECT_EQ(plat::ListViewRowCount(dialog_, kFpDelayList), 20);
  EXPECT_EQ(Cell(kFpSlotList, 0, 0), "Woofer");
  EXPECT_EQ(Cell(kFpDelayList, 0, 1), "0.00");  // zeros until the first change
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog_, kFpDelayAll));
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog_, kFpPiston));

  // X to 100 mm: the slot moves, and its row gives sqrt(15^2 + 15^2 + 100^2) / 100 m.
  ASSERT_TRUE(plat::DragSlider(dialog_, kFpXBar, 100));
  EXPECT_FLOAT_EQ(SlotPlacements[0]->x, 100.0f);
  EXPECT_EQ(Cell(kFpSlotList, 0, 2), "10.0");
  EXPECT_EQ(Cell(kFpDelayList, 0, 1), "1.00");
  char expected[16];
  std::snprintf(expected, sizeof expected, "%.5f", std::sqrt(450.0 + 10000.0) / 100.0);
  EXPECT_EQ(Cell(kFpDelayList, 0, 3), expected);

  // The microphone 30 degrees to the side; the distance bar's left end is 1 (0.1 cm).
  ASSERT_TRUE(plat::DragSlider(dialog_, kFpMicHBar, 120));
  EXPECT_EQ(ListeningHorizontal(), 120);
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kFpMxLabel), "Mx = 30 deg");
  plat::SendMessage(dialog_, plat::Msg::HScroll, plat::MakeWParam(plat::kScrollTop, 0),
                    plat::LParam(plat::GetDlgItem(dialog_, kFpMicDistanceBar)));
  EXPECT_EQ(ListeningDistanceMm(), 1);
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kFpMzLabel), "Mz = 0.1 cm");

  // Mode boxes: one ticked at a time.
  ASSERT_TRUE(plat::PressButton(dialog_, kFpDelayRelative));
  EXPECT_EQ(AcousticDelayMode(), 2);
  EXPECT_FALSE(plat::IsDlgButtonChecked(dialog_, kFpDelayAll));
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog_, kFpDelayRelative));

  // A row clicked in the slot list becomes the selected slot.
  ASSERT_TRUE(plat::SelectRow(dialog_, kFpSlotList, 3));
  EXPECT_EQ(SelectedSlotIndex, 3);
  EXPECT_EQ(plat::GetWindowText(dialog_), "Front Panel - Driver 3");
  ASSERT_TRUE(plat::DragSlider(dialog_, kFpTiltBar, 80));
  EXPECT_FLOAT_EQ(SlotPlacements[3]->vertical_tilt, 20.0f);
  EXPECT_FLOAT_EQ(SlotPlacements[0]->vertical_tilt, 0.0f);

  // A diameter typed into the woofer's edit goes into its record.
  ASSERT_TRUE(plat::TypeText(dialog_, kFpDiameters[0], "12.5"));
  EXPECT_EQ(FieldText(DriverSlotRecords[0]->parameters.diameter), "12.5");

  ASSERT_TRUE(plat::PressButton(dialog_, kFpCancel));
  plat::PumpMessages();
  EXPECT_FALSE(IsOpen(kWinFrontPanelLayout));
  EXPECT_FALSE(IsOpen(kWinFrontRotation));
}

TEST_F(FrontPanelScreensTest, TiltWindowAndThe3dViewPutTheDriversWhereTheGeometrySays) {
  Woofers({{0, 150.0f}, {1, 350.0f}});
  Open();
  ASSERT_TRUE(plat::PressButton(dialog_, kFpShowTilt));
  plat::PumpMessages();
  plat::Hwnd tilt = WindowHandle(kWinTilt);
  ASSERT_NE(tilt, nullptr);
  plat::InvalidateWindow(tilt, true);
  plat::PumpMessages();
  const plat::Image flat = plat::CaptureClientArea(tilt);
  ASSERT_FALSE(flat.IsNull());
  const int32_t h = plat::GetClientRect(tilt).Height();
  // Zoom 100: slots at 30.4 / 101 px per mm from the lower-left corner; the baffle's
  // centimetre is 2.43 x 500 / 404 px.
  const double s = 30.4 / 101.0;
  const Centroid left = CentroidOf(flat, kMidGrey, 0, 75);
  const Centroid right = CentroidOf(flat, kMidGrey, 75, 200);
  ASSERT_GT(left.count, 20);
  ASSERT_GT(right.count, 20);
  EXPECT_NEAR(left.x, s * 150.0, 1.5);
  EXPECT_NEAR(left.y, h - s * 400.0, 1.5);
  EXPECT_NEAR(right.x, s * 350.0, 1.5);
  const double cm = 2.43 * 500.0 / 404.0;
  EXPECT_EQ(flat.Pixel(int32_t(45 * cm), h - int32_t(75 * cm)), plat::Rgb(220, 220, 220));
  EXPECT_EQ(flat.Pixel(int32_t(56 * cm), h - int32_t(65 * cm)), plat::Rgb(158, 194, 216));

  // The 3-D view, head-on: the slots at the same spacing about the view centre, the baffle's
  // front edge red at 60.75 scene units x 500 / 404 from it.
  plat::Hwnd view = WindowHandle(kWinFrontRotation);
  ASSERT_NE(view, nullptr);
  plat::InvalidateWindow(view, true);
  plat::PumpMessages();
  EXPECT_EQ(plat::GetWindowText(view), "Front 3D Rotation - Horizontal 0deg, Vertical 0deg");
  const plat::Image turned = plat::CaptureClientArea(view);
  const plat::Rect client = plat::GetClientRect(view);
  const int32_t cx = client.Width() / 2, cy = client.Height() / 2;
  const Centroid l3 = CentroidOf(turned, kMidGrey, 0, cx);
  const Centroid r3 = CentroidOf(turned, kMidGrey, cx, client.Width());
  ASSERT_GT(l3.count, 20);
  ASSERT_GT(r3.count, 20);
  EXPECT_NEAR(r3.x - l3.x, right.x - left.x, 2.0);
  EXPECT_NEAR((l3.x + r3.x) / 2.0, cx, 2.0);
  const int32_t edge = int32_t(60.75 * 500.0 / 404.0);
  bool red = false;
  for (int32_t dx = -2; dx <= 2; ++dx)
    red |= turned.Pixel(cx + edge + dx, cy + 60) == plat::Rgb(192, 0, 0);
  EXPECT_TRUE(red);
}

// The tilt window and the 3-D view at their default sizes with two woofers on the baffle: no
// slot label or node number runs into another or out of the window. The node numbers are
// written at their corners by design.
TEST_F(FrontPanelScreensTest, TextsOfTheTiltWindowAndThe3dViewFit) {
  Woofers({{0, 150.0f}, {1, 350.0f}});
  Open();
  ASSERT_TRUE(plat::PressButton(dialog_, kFpShowTilt));
  plat::PumpMessages();
  for (const auto& [id, name] : {std::pair{kWinTilt, "tilt"}, {kWinFrontRotation, "3-D view"}}) {
    const plat::Hwnd window = WindowHandle(id);
    ASSERT_NE(window, nullptr) << name;
    plat::text_fit::ExpectTextsFit(window, name);
  }
}

TEST_F(FrontPanelScreensTest, ProjectOpeningMakesTheViewAndTheDialogAgain) {
  ShowScreensAfterProjectOpen();
  EXPECT_TRUE(IsOpen(kWinFrontRotation));
  plat::Hwnd first = WindowHandle(kWinFrontPanelLayout);
  ASSERT_NE(first, nullptr);
  // "Front Panel Layout" again: the dialog is made anew, the 3-D view stays.
  plat::Hwnd view = WindowHandle(kWinFrontRotation);
  ASSERT_TRUE(plat::ChooseMenuItem(frame_, cmd::kFrontPanelLayout));
  plat::PumpMessages();
  EXPECT_TRUE(IsOpen(kWinFrontPanelLayout));
  EXPECT_FALSE(plat::IsWindow(first));
  EXPECT_EQ(WindowHandle(kWinFrontRotation), view);
}

TEST_F(FrontPanelScreensTest, SystemPolarPlotsShowsTheBalloonAndKeepsItsDrawing) {
  for (auto& row : DirectivityBalloonGrid)
    for (float& v : row) v = -45.0f;
  DirectivityBalloonGrid[90][120] = 0.0f;
  BalloonOptions.showMesh = 0;
  SystemPolarShowFlags[2] = 1;
  ASSERT_TRUE(plat::ChooseMenuItem(frame_, cmd::kSystemPolarPlots));
  plat::PumpMessages();
  plat::Hwnd balloon = WindowHandle(kWinBalloonRotation);
  ASSERT_NE(balloon, nullptr);
  plat::InvalidateWindow(balloon, true);
  plat::PumpMessages();
  const plat::Image shown = plat::CaptureClientArea(balloon);
  const plat::Rect client = plat::GetClientRect(balloon);
  const int32_t cx = client.Width() / 2, cy = client.Height() / 2;
  // The one loud direction, 30 degrees to the side at 0 dB, lies at radius 4 (0 + 40) = 160:
  // (80, 0, 138.56) mirrored to depth 524 - 138.56, so 500 x 80 / 385.44 = 103.8 px right of
  // the centre. Every other point, 45 dB down at the centre, is not drawn.
  const plat::Colour dark = plat::Rgb(128, 0, 0);
  EXPECT_EQ(shown.Pixel(cx + 103, cy), dark);
  EXPECT_EQ(shown.Pixel(cx + 102, cy - 1), dark);
  EXPECT_NE(shown.Pixel(cx + 105, cy), dark);
  EXPECT_NE(shown.Pixel(cx - 103, cy), dark);
  EXPECT_NE(shown.Pixel(cx, cy), dark);
  EXPECT_EQ(plat::GetWindowText(balloon), "Baloon 3D Rotation - Horizontal 0deg, Vertical 0deg");
  const int32_t made = BalloonDrawingsMade();
  plat::InvalidateWindow(balloon, true);
  plat::PumpMessages();
  EXPECT_EQ(BalloonDrawingsMade(), made) << "nothing changed: the kept drawing is shown";
  plat::SendMessage(balloon, plat::Msg::HScroll, plat::MakeWParam(plat::kScrollLineDown, 0), 0);
  EXPECT_EQ(BalloonDrawingsMade(), made + 1);
  SystemPolarShowFlags[2] = 0;
}

// Each edit of the dialog against a table of bad texts typed key by key: nothing reaches the
// records while typing, leaving the edit says the exact refusal and puts back the last
// accepted text whole; the range ends are taken, and "Show Tilt" refuses a text still shown.
TEST_F(FrontPanelScreensTest, LayoutEditsTakeOnlyWholeNumbersInsideTheirRanges) {
  Woofers({{0, 250.0f}});
  CopyFieldText(DriverSlotRecords[0]->port_diameter, "100.0");
  CopyFieldText(DriverSlotRecords[2]->parameters.ribbon_width, "0.0");
  CopyFieldText(DriverSlotRecords[2]->parameters.ribbon_height, "0.0");
  *EnclosureDepthCm() = 30.0f;
  Open();
  plat::BringWindowToTop(dialog_);  // the dialog active, as the user's click makes it
  plat::PumpMessages();
  auto messages = [] {
    return plat::ShownMessageTexts();
  };
  struct Field {
    int32_t id;
    const char* name;
    const char* kept;
    const char* range;
    const char* above;
    const char* shownAbove;
    const char* keptAbove;
    const char* recordAbove;
  };
  const Field fields[] = {
      {kFpDepth, "Enclosure Depth", "30.00", "(0.01-1000 cm)", "1001", "1001", "100", "100.000000"},
      {kFpBraceX, "Brace X", "5.0", "(0.01-20 cm)", "25", "25", "2", "2"},
      {kFpBraceY, "Brace Y", "4.5", "(0.01-20 cm)", "21", "21", "2", "2"},
      {kFpDiameters[0], "Effective Diameter", "8.0", "(0.01-1000 cm)", "1001", "1001", "100", "100"},
      {kFpPort, "Port Diameter", "100.0", "(0.001-10000 mm)", "10001", "10001", "1000", "1000"},
      {kFpRibbons[0], "Ribbon Width", "0.0", "(0-1000 cm)", "1e4", "10000", "1", "1"},
      {kFpRibbons[1], "Ribbon Height", "0.0", "(0-1000 cm)", "2000", "2000", "200", "200"},
  };
  auto record = [](int32_t id) -> std::string {
    if (id == kFpDepth) return std::to_string(*EnclosureDepthCm());
    if (id == kFpBraceX) return std::string(FieldText(BraceXText()));
    if (id == kFpBraceY) return std::string(FieldText(BraceYText()));
    if (id == kFpPort) return std::string(FieldText(DriverSlotRecords[0]->port_diameter));
    if (id == kFpDiameters[0]) return std::string(FieldText(DriverSlotRecords[0]->parameters.diameter));
    const DriverParameterTexts& midrange = DriverSlotRecords[2]->parameters;
    return std::string(FieldText(id == kFpRibbons[0] ? midrange.ribbon_width : midrange.ribbon_height));
  };
  auto leave = [this](int32_t id) {
    const int32_t other = id == kFpBraceY ? kFpBraceX : kFpBraceY;
    return plat::ReplaceText(dialog_, other, plat::GetDlgItemText(dialog_, other));
  };
  for (const Field& f : fields) {
    EXPECT_EQ(plat::GetDlgItemText(dialog_, f.id), f.kept) << f.name;
    const std::string before = record(f.id);
    // Texts none of whose beginnings is a number inside the range.
    for (const char* typed : {"nan", "inf", "abc", "-5", "x5", "-inf"}) {
      SCOPED_TRACE(std::string(f.name) + " " + typed);
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::ReplaceText(dialog_, f.id, typed));
      EXPECT_EQ(record(f.id), before);  // no keystroke of the text stored
      ASSERT_TRUE(leave(f.id));
      EXPECT_EQ(messages(), std::vector<std::string>{std::string(f.name) + " " + typed +
                                                     " Out Of Range " + f.range});
      EXPECT_EQ(plat::GetDlgItemText(dialog_, f.id), f.kept);
      EXPECT_EQ(record(f.id), before);
    }
    // Above the range: the keys up to the last accepted text were stored, and that text, not
    // a piece of the refused one, comes back.
    SCOPED_TRACE(std::string(f.name) + " " + f.above);
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(dialog_, f.id, f.above));
    ASSERT_TRUE(leave(f.id));
    EXPECT_EQ(messages(), std::vector<std::string>{std::string(f.name) + " " + f.shownAbove +
                                                   " Out Of Range " + f.range});
    EXPECT_EQ(plat::GetDlgItemText(dialog_, f.id), f.keptAbove);
    EXPECT_EQ(record(f.id), f.recordAbove);
  }
  // The range ends are taken whole, a number longer than nine characters too.
  plat::ClearMessageBoxRecord();
  for (const auto& [id, text] : {std::pair{kFpDepth, "1000"}, std::pair{kFpDepth, "0"},
                                 std::pair{kFpBraceX, "20"}, std::pair{kFpBraceY, "0"},
                                 std::pair{kFpPort, "10000"}, std::pair{kFpDepth, "4.5000e+01"},
                                 std::pair{kFpBraceX, "2.5000e+00"}}) {
    ASSERT_TRUE(plat::ReplaceText(dialog_, id, text));
    ASSERT_TRUE(plat::ReplaceText(dialog_, kFpDiameters[0], "8.0"));
  }
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(*EnclosureDepthCm(), 45.0f);
  EXPECT_EQ(FieldText(BraceXText()), "2.5000e+00");
  EXPECT_EQ(FieldText(DriverSlotRecords[0]->port_diameter), "10000");

  // A bad depth still in its edit: "Show Tilt" says so and opens nothing; the keys stored up
  // to "1e3" (1000 cm) are the last accepted text, and it comes back.
  ASSERT_TRUE(plat::ReplaceText(dialog_, kFpDepth, "1e300"));
  ASSERT_TRUE(plat::PressButton(dialog_, kFpShowTilt));
  plat::PumpMessages();
  EXPECT_EQ(messages(), std::vector<std::string>{"Enclosure Depth 1e+300 Out Of Range (0.01-1000 cm)"});
  EXPECT_FALSE(IsOpen(kWinTilt));
  EXPECT_EQ(*EnclosureDepthCm(), 1000.0f);
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kFpDepth), "1e3");
}

// The depth, the braces and the woofer's port typed key by key through the texts near 0 and
// left: 0 (not given), the least and a plain value are taken; a vanishing number (1e-320 below a
// double's full precision, 1e-300) and one just below the least are said naming it, and the
// last text the keys passed through that the range took ("1" of "1e-320", "0.00" of "0.009")
// comes back into the edit and its record: never the refused number.
TEST_F(FrontPanelScreensTest, LayoutEditsNearZeroTakeZeroOrTheirLeastUp) {
  Woofers({{0, 250.0f}});
  // A port its range takes that one decimal would show as 0 is shown as itself.
  CopyFieldText(DriverSlotRecords[0]->port_diameter, "0.04");
  *EnclosureDepthCm() = 30.0f;
  Open();
  plat::BringWindowToTop(dialog_);
  plat::PumpMessages();
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kFpPort), "0.04");
  struct Row {
    const char* typed;
    const char* kept;  // the edit's text after leaving, null where the typed text is taken
  };
  const Row inCentimetres[] = {{"0", nullptr},     {"1e-320", "1"},   {"1e-300", "1"},
                               {"0.009", "0.00"},  {"0.01", nullptr}, {"3", nullptr}};
  const Row inMillimetres[] = {{"0", nullptr},       {"1e-320", "1e-3"}, {"1e-300", "1e-3"},
                               {"0.0009", "0.000"},  {"0.001", nullptr}, {"3", nullptr}};
  const struct {
    int32_t id;
    const char* name;
    const char* range;
    const Row* rows;
  } fields[] = {
      {kFpDepth, "Enclosure Depth", "(0.01-1000 cm)", inCentimetres},
      {kFpBraceX, "Brace X", "(0.01-20 cm)", inCentimetres},
      {kFpBraceY, "Brace Y", "(0.01-20 cm)", inCentimetres},
      {kFpPort, "Port Diameter", "(0.001-10000 mm)", inMillimetres},
  };
  auto value = [](int32_t id) -> double {
    if (id == kFpDepth) return *EnclosureDepthCm();
    const char* text = id == kFpBraceX   ? BraceXText()
                       : id == kFpBraceY ? BraceYText()
                                         : DriverSlotRecords[0]->port_diameter;
    return ParseFieldNumber(text, 11);
  };
  for (const auto& f : fields) {
    for (int32_t k = 0; k < 6; ++k) {
      const Row& row = f.rows[k];
      SCOPED_TRACE(std::string(f.name) + " " + row.typed);
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::ReplaceText(dialog_, f.id, row.typed));
      ASSERT_TRUE(plat::ReplaceText(dialog_, kFpDiameters[0], "8.0"));  // left
      const char* shown = row.kept != nullptr ? row.kept : row.typed;
      if (row.kept != nullptr) {
        EXPECT_EQ(plat::ShownMessageTexts(),
                  std::vector<std::string>{std::string(f.name) + " " + row.typed +
                                           " Out Of Range " + f.range});
      } else {
        EXPECT_TRUE(plat::ShownMessageTexts().empty());
      }
      EXPECT_EQ(plat::GetDlgItemText(dialog_, f.id), shown);
      EXPECT_EQ(value(f.id), f.id == kFpDepth ? double(std::stof(shown)) : std::stod(shown));
    }
  }
}

// A text longer than the ten characters its field keeps, typed key by key over the accepted one:
// its first ten characters are a number in range, yet the record never holds them; it keeps the
// text the edit had when last left. Left with Tab, "Cancel", Escape or the close box, the text is
// named, the accepted text comes back into the edit and the record keeps it; the dialog stays
// open on a close. Closed again, it closes without a word.
TEST_F(FrontPanelScreensTest, TextTooLongForItsFieldNeverReachesTheRecordHoweverItIsLeft) {
  Woofers({{0, 250.0f}});
  CopyFieldText(DriverSlotRecords[0]->port_diameter, "100.0");
  Open();
  plat::BringWindowToTop(dialog_);
  plat::PumpMessages();
  struct Field {
    int32_t id;
    const char* typed;
    const char* message;
    char* record;
  };
  const Field fields[] = {
      {kFpBraceX, "2.500000001", "Brace X 2.500000001 Too Long (At Most 10 Characters)",
       BraceXText()},
      {kFpPort, "50.00000001", "Port Diameter 50.00000001 Too Long (At Most 10 Characters)",
       DriverSlotRecords[0]->port_diameter},
      {kFpDiameters[0], "12.00000001",
       "Effective Diameter 12.00000001 Too Long (At Most 10 Characters)",
       DriverSlotRecords[0]->parameters.diameter},
  };
  enum class Leave { Tab, Cancel, Escape, CloseBox };
  const char* const kLeaveNames[] = {"Tab", "Cancel", "Escape", "close box"};
  for (const Field& f : fields) {
    for (const Leave leave : {Leave::Tab, Leave::Cancel, Leave::Escape, Leave::CloseBox}) {
      SCOPED_TRACE(std::string(f.typed) + " left by " + kLeaveNames[int(leave)]);
      const std::string shown = plat::GetDlgItemText(dialog_, f.id);
      const std::vector<char> before(f.record, f.record + kDriverParameterTextSize);
      const auto recorded = [&f] {
        return std::vector<char>(f.record, f.record + kDriverParameterTextSize);
      };
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::ReplaceText(dialog_, f.id, f.typed));
      EXPECT_TRUE(plat::ShownMessageBoxes().empty());
      EXPECT_TRUE(recorded() == before) << std::string(f.record);
      switch (leave) {
        case Leave::Tab:
          ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
          break;
        case Leave::Cancel:
          ASSERT_TRUE(plat::PressButton(dialog_, kFpCancel));
          break;
        case Leave::Escape:
          ASSERT_TRUE(plat::PressKey(plat::Key::Escape));
          break;
        case Leave::CloseBox:
          plat::SendMessage(dialog_, plat::Msg::Close);
          break;
      }
      plat::PumpMessages();
      ASSERT_TRUE(plat::IsWindow(dialog_));
      EXPECT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{f.message});
      EXPECT_EQ(plat::GetDlgItemText(dialog_, f.id), shown);
      EXPECT_TRUE(recorded() == before) << std::string(f.record);
    }
  }
  plat::ClearMessageBoxRecord();
  plat::SendMessage(dialog_, plat::Msg::Close);
  plat::PumpMessages();
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_FALSE(plat::IsWindow(dialog_));
}

// "Print" checks every edit as "Show Tilt" does: a refused text still in its edit (typed, not
// left) is said, its last accepted text comes back and nothing is printed (no "Printout
// Control"); with the texts accepted the print starts.
TEST_F(FrontPanelScreensTest, PrintRefusesABadTextStillInItsEdit) {
  Woofers({{0, 250.0f}});
  *EnclosureDepthCm() = 30.0f;
  Open();
  plat::BringWindowToTop(dialog_);
  plat::PumpMessages();
  std::vector<std::string> captions;
  const auto watchDialogs = [&] {
    plat::QueueDialogAction([&](plat::Hwnd d) { captions.push_back(plat::GetWindowText(d)); });
  };
  struct Case {
    int32_t id;
    const char* typed;
    const char* message;
    const char* kept;
  };
  const Case cases[] = {
      {kFpDepth, "nan", "Enclosure Depth nan Out Of Range (0.01-1000 cm)", "30.00"},
      {kFpDepth, "1e300", "Enclosure Depth 1e+300 Out Of Range (0.01-1000 cm)", "1e3"},
      {kFpBraceX, "5x", "Brace X 5x Out Of Range (0.01-20 cm)", "5"},
      {kFpPort, "7 7", "Port Diameter 7 7 Out Of Range (0.001-10000 mm)", "7 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(plat::ReplaceText(dialog_, c.id, c.typed));
    plat::ClearMessageBoxRecord();
    captions.clear();
    watchDialogs();
    ASSERT_TRUE(plat::PressButton(dialog_, kFpPrint));
    plat::PumpMessages();
    const std::vector<std::string> texts = plat::ShownMessageTexts();
    EXPECT_EQ(texts, std::vector<std::string>{c.message});
    EXPECT_EQ(plat::GetDlgItemText(dialog_, c.id), c.kept);
    EXPECT_TRUE(plat::AskedPrintSetups().empty());
    // The texts accepted now: the print starts, and the watching action meets its dialog.
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::PressButton(dialog_, kFpPrint));
    plat::PumpMessages();
    EXPECT_TRUE(plat::ShownMessageBoxes().empty());
    EXPECT_EQ(captions, std::vector<std::string>{"Printout Control"});
  }
}

// A port diameter or acoustic offset a driver file left refused is drawn as no port and no
// offset: the slot rows hold finite numbers, never the text cut short.
TEST_F(FrontPanelScreensTest, RefusedStoredPortAndOffsetDrawNothing) {
  Woofers({{0, 250.0f}});
  SystemDriverSlots.driver_kinds[0] = 1;
  for (const auto& [port, offset, size, row] :
       {std::tuple{"100.0", "12.5", 10.0f, "12.5"}, std::tuple{"nan", "1e300", 0.0f, "0.0"},
        std::tuple{"5x", "7 7", 0.0f, "0.0"}, std::tuple{"-3", "-2000", 0.0f, "0.0"}}) {
    SCOPED_TRACE(std::string(port) + " " + offset);
    CopyFieldText(DriverSlotRecords[0]->port_diameter, port);
    CopyFieldText(DriverSlotRecords[0]->parameters.offset, offset);
    EXPECT_EQ(SlotOutlineSizeOf(kSlotKindPort), size);
    EXPECT_EQ(SlotAcousticOffsetOf(1), std::stof(row));
  }
}

}  // namespace
}  // namespace kv
