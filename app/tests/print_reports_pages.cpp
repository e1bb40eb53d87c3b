// The print reports: each report's page count in the PDF it prints, what a
// failing step shows and that it ends the job cleanly, and the pages drawn
// into an image through the same page routines: title boxes, frame, grid
// lines, traces and listing rows where the layout formulas put them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/data_sheet.h"
#include "app/print_reports.h"
#include "app/testing/startup_fixture.h"
#include "records/record_text.h"
#include "platform/draw.h"
#include "platform/msgbox.h"
#include "platform/print.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

constexpr plat::Colour kPagesWhite = plat::Rgb(255, 255, 255);
constexpr plat::Colour kGreen = plat::Rgb(0, 128, 0);
constexpr plat::Colour kYellow = plat::Rgb(255, 255, 64);
constexpr plat::Colour kMagenta = plat::Rgb(255, 0, 255);
constexpr plat::Colour kBlack = plat::Rgb(0, 0, 0);
constexpr plat::Colour kPagesDarkBlue = plat::Rgb(0, 0, 164);

// Fills a driver record with flat curves of known level, phase and impedance.
void FillDriver(DriverRecord& r, double splPhase, double ohms, double zPhase) {
  for (int32_t j = 0; j < kDriverCurvePoints; ++j) {
    r.curves.spl_real[j] = float(std::cos(splPhase));
    r.curves.spl_imag[j] = float(std::sin(splPhase));
    r.curves.impedance_real[j] = float(ohms * std::cos(zPhase));
    r.curves.impedance_imag[j] = float(ohms * std::sin(zPhase));
  }
  CopyFieldText(r.parameters.efficiency, "85");
  CopyFieldText(r.parameters.driver_type, "Woofer");
}

class PrintReportTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    pdf_ = folder_ + "/report.pdf";
    plat::SetPrintOutputFile(pdf_);
    plat::ClearPrintSetupRecord();
    plat::ClearMessageBoxRecord();
    ReportPrintout = ReportLayout{};
    // The reports called directly print with the layout above; the menu commands put the
    // "Printout Control" dialog in front of them, and an earlier test's command left it there.
    SetReportPrintoutDialog(nullptr);
  }
  void TearDown() override {
    plat::SetPrintOutputFile("");
    plat::ClearPrintSetupRecord();
    StartedProgram::TearDown();
  }
  std::string pdf_;
};

TEST_F(PrintReportTest, EachReportPrintsItsPages) {
  struct Case {
    int32_t mode;
    int32_t pages;
  };
  for (const Case c :
       {Case{kReportDriver, 2}, Case{kReportProjectDrivers, 10}, Case{kReportPartsList, 1}}) {
    SCOPED_TRACE(c.mode);
    std::filesystem::remove(pdf_);
    plat::QueuePrintSetupAnswer(true);
    EXPECT_EQ(PrintReport(FrameWindow, c.mode), 0);
    EXPECT_EQ(plat::CountPdfPages(pdf_), c.pages);
  }
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

TEST_F(PrintReportTest, CancelledPrinterChoicePrintsNothing) {
  plat::QueuePrintSetupAnswer(false);
  EXPECT_EQ(PrintReport(FrameWindow, kReportDriver), 1);
  EXPECT_FALSE(std::filesystem::exists(pdf_));
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  // A mode that is none of the three prints nothing and is no failure.
  EXPECT_EQ(PrintReport(FrameWindow, 4), 0);
  EXPECT_EQ(plat::AskedPrintSetups().size(), 1u);
}

TEST_F(PrintReportTest, FailedStepShowsItsMessageAndEndsTheJob) {
  struct Case {
    int32_t mode;
    plat::PrintStep step;
    const char* message;
  };
  const Case cases[] = {
      {kReportDriver, plat::PrintStep::StartDoc, "Printer Error No 11"},
      {kReportProjectDrivers, plat::PrintStep::StartDoc, "Printer Error No 5"},
      {kReportPartsList, plat::PrintStep::StartDoc, "Printer Error No 3"},
      {kReportDriver, plat::PrintStep::EndPage, "Printer Error No 12"},
      {kReportProjectDrivers, plat::PrintStep::EndPage, "Printer Error No 12"},
      {kReportPartsList, plat::PrintStep::EndPage, "Printer Error No 4"},
      {kReportDriver, plat::PrintStep::StartPage, "Printer Error No 12"},
      {kReportPartsList, plat::PrintStep::EndDoc, "Error Closing Print Job"},
      {kReportDriver, plat::PrintStep::Setup, "Unable To Locate Printer Handle"},
      {kReportProjectDrivers, plat::PrintStep::Setup, "Unable To Locate Printer Handle"},
      {kReportPartsList, plat::PrintStep::Setup, "Unable To Locate Printer Handle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::filesystem::remove(pdf_);
    plat::ClearMessageBoxRecord();
    plat::QueuePrintSetupAnswer(true);
    plat::FailNextPrintStep(c.step);
    EXPECT_EQ(PrintReport(FrameWindow, c.mode), 1);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.message);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
    EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
    EXPECT_FALSE(std::filesystem::exists(pdf_)) << "a failed job leaves no document";
    // The printer is free again: the same report prints whole.
    plat::QueuePrintSetupAnswer(true);
    EXPECT_EQ(PrintReport(FrameWindow, c.mode), 0);
    EXPECT_EQ(plat::CountPdfPages(pdf_), c.mode == kReportProjectDrivers ? 10
                                         : c.mode == kReportDriver       ? 2
                                                                         : 1);
  }
}

TEST_F(PrintReportTest, PartsListCommandNeedsTheSchematicWindow) {
  RunPrintPartsListCommand(FrameWindow, false);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Please Open CAD Window To Print Parts List");
  EXPECT_TRUE(plat::AskedPrintSetups().empty());
}

// The plot page on a 2000 x 2600 page with the start layout (X = Y = 200,
// report scale 80 %, so k = 8): Wb = 1600, Hb = 832, grid step s = 44, the
// second plot at y = 200 + 2600 * 8 / 20 = 1240.
class PlotPageTest : public PrintReportTest {
 protected:
  void Render() {
    FrequencyRangeCodes[0] = 4;  // 20 Hz
    FrequencyRangeCodes[1] = 5;  // 20 kHz
    FillDriver(*CurrentDriverRecord, 0.5, 40.0, -0.25);
    image_ = plat::Image(kWidth, kHeight);
    auto dc = plat::MakeImageDc(image_);
    PrintDriverResponsePlots(*dc, kWidth, kHeight, ReportLayout{}, *CurrentDriverRecord);
    dc->Flush();
  }
  plat::Colour At(int32_t x, int32_t y) const { return image_.Pixel(x, y); }
  bool AnyNear(int32_t x, int32_t y, plat::Colour c) const {
    for (int32_t dx = -1; dx <= 1; ++dx)
      for (int32_t dy = -1; dy <= 1; ++dy)
        if (At(x + dx, y + dy) == c) return true;
    return false;
  }
  static constexpr int32_t kWidth = 2000;
  static constexpr int32_t kHeight = 2600;
  plat::Image image_;
};

TEST_F(PlotPageTest, GeometryFollowsTheReportScale) {
  const ReportPlotGeometry g = PlotPageGeometry(kWidth, kHeight, ReportLayout{});
  EXPECT_EQ(g.x, 200);
  EXPECT_EQ(g.y, 200);
  EXPECT_EQ(g.k, 8);
  EXPECT_EQ(g.boxWidth, 1600);
  EXPECT_EQ(g.boxHeight, 832);
  EXPECT_EQ(g.secondTop, 1240);
  ReportLayout landscape;
  landscape.orientation = 1;
  landscape.reportScale = 100;
  const ReportPlotGeometry l = PlotPageGeometry(kWidth, kHeight, landscape);
  EXPECT_EQ(l.x, 300);
  EXPECT_EQ(l.boxWidth, 2000);
  ReportLayout odd;
  odd.orientation = 2;  // neither: no landscape shift
  EXPECT_EQ(PlotPageGeometry(kWidth, kHeight, odd).x, 200);
}

TEST_F(PlotPageTest, TitleBoxesSitAboveEachPlot) {
  Render();
  // Box 1 spans x 850..1235, y 201..238; box 2 x 850..1265, y 1241..1278.
  EXPECT_EQ(At(860, 220), kYellow);
  EXPECT_EQ(At(1228, 234), kYellow);  // right of and below the title text
  EXPECT_NE(At(1245, 220), kYellow);
  EXPECT_NE(At(840, 220), kYellow);
  EXPECT_NE(At(1000, 245), kYellow);
  EXPECT_EQ(At(860, 1260), kYellow);
  EXPECT_EQ(At(1258, 1274), kYellow);
  EXPECT_NE(At(1275, 1260), kYellow);
  EXPECT_NE(At(860, 1285), kYellow);
}

TEST_F(PlotPageTest, FrameAndDottedGridLines) {
  Render();
  // Frame: left edge at x = 200 + 59, right at 200 + 1600 - 19.
  EXPECT_TRUE(AnyNear(259, 600, kPagesDarkBlue));
  EXPECT_TRUE(AnyNear(1781, 600, kPagesDarkBlue));
  EXPECT_TRUE(AnyNear(259, 1240 + 500, kPagesDarkBlue));
  // Horizontal grid line i at y = 200 + 20 + 44 i, every second pixel from x = 260.
  for (int32_t i : {1, 5, 17}) {
    const int32_t y = 220 + 44 * i;
    EXPECT_EQ(At(300, y), kGreen) << i;
    EXPECT_EQ(At(301, y), kPagesWhite) << i;
    EXPECT_EQ(At(302, y), kGreen) << i;
    EXPECT_EQ(At(300, y + 1), kPagesWhite) << i;
  }
  // Vertical lines at x = 200 + 60 + (1520 / 3) log10(f / 20), every second pixel from y = 219.
  // (The lines at 20 Hz and 20 kHz lie on the frame, which they dot over.)
  for (double f : {20.0, 20000.0}) {
    const int32_t x = 200 + int32_t(60 + 1520.0 / 3.0 * std::log10(f / 20.0));
    EXPECT_EQ(At(x, 301), kGreen) << f;
  }
  for (double f : {30.0, 100.0, 1000.0, 5000.0, 10000.0}) {
    const int32_t x = 200 + int32_t(60 + 1520.0 / 3.0 * std::log10(f / 20.0));
    EXPECT_EQ(At(x, 301), kGreen) << f;
    EXPECT_EQ(At(x, 302), kPagesWhite) << f;
    EXPECT_EQ(At(x + 1, 301), kPagesWhite) << f;
    EXPECT_EQ(At(x, 1240 + 301 - 200), kGreen) << f;
  }
  // No line at 15 kHz (not a grid frequency) nor above the stop.
  const int32_t x15k = 200 + int32_t(60 + 1520.0 / 3.0 * std::log10(15000.0 / 20.0));
  EXPECT_EQ(At(x15k, 301), kPagesWhite);
}

TEST_F(PlotPageTest, TracesFollowTheLevelPhaseAndImpedanceScales) {
  Render();
  // At j = 375 the trace x is 200 + 59 + 375 * 1520 / 750 = 1019.
  const int32_t x = 1019;
  // Level 85 dB: y = 20 + 7 * 44 + 5 * 0.2 * 44 = 372.
  EXPECT_TRUE(AnyNear(x, 200 + 372, kMagenta));
  // Phase 0.5 rad: y = 20 + 9 * 44 - 2.875 * 44 * 0.5 = 352.75.
  EXPECT_TRUE(AnyNear(x, 200 + 352, kBlack));
  // 40 ohm: y = 832 - 20 - 4.4 * 40 = 636 below the second top.
  EXPECT_TRUE(AnyNear(x, 1240 + 636, kMagenta));
  // Impedance phase -0.25 rad: y = 416 + 31.625.
  EXPECT_TRUE(AnyNear(x, 1240 + 447, kBlack));
  EXPECT_EQ(At(x, 200 + 400), kPagesWhite);
}

TEST(PlotScales, ClampsAndGridStep) {
  PlotBox box;
  box.width = 1020;
  box.height = 400;  // s = 20
  EXPECT_DOUBLE_EQ(GridStep(box), 20.0);
  EXPECT_EQ(LevelY(box, 35.0), 380);      // the bottom edge
  EXPECT_EQ(LevelY(box, 35.01), 379);     // 20 + 140 + 54.99 * 4 = 379.96
  EXPECT_EQ(LevelY(box, 90.0), 160);      // grid line 7
  EXPECT_EQ(LevelY(box, 130.0), 0);       // nothing clips the top
  EXPECT_EQ(ImpedanceY(box, 180.0), 18);  // the top edge
  EXPECT_EQ(ImpedanceY(box, 179.9), 20);  // 380 - 359.8 = 20.2
  EXPECT_EQ(ImpedanceY(box, 10.0), 360);  // one step a 10 ohms
  EXPECT_EQ(PhaseY(box, 0.0), 200);       // the zero-phase line, 20 + 9 s
  EXPECT_EQ(PhaseY(box, -1.0), 257);      // 200 + 57.5
  box.fs = 20;
  box.fe = 20000;
  EXPECT_EQ(FrequencyX(box, 20), 60);
  EXPECT_EQ(FrequencyX(box, 20000), 60 + 940);
  EXPECT_EQ(TraceX(box, 749), 60 + 749 * 940 / 750);
  box.paper = true;
  EXPECT_EQ(TraceX(box, 0), 59);
}

TEST(PlotScales, GridFrequenciesAndLabelsOfTwentyHertzToTwentyKilohertz) {
  std::vector<double> grid;
  for (double f = 20; f < 20000 + 1; f = NextGridFrequency(f)) grid.push_back(f);
  std::vector<double> expected;
  for (double f = 20; f <= 90; f += 10) expected.push_back(f);
  for (double f = 100; f <= 900; f += 100) expected.push_back(f);
  for (double f = 1000; f <= 9000; f += 1000) expected.push_back(f);
  expected.push_back(10000);
  expected.push_back(20000);
  EXPECT_EQ(grid, expected);
  std::vector<std::string> labels;
  char text[16];
  for (double f : grid)
    if (FrequencyLabel(f, text, sizeof text)) labels.push_back(text);
  const std::vector<std::string> want = {"20",  "30", "40", "60", "80", "100", "200", "300", "400",
                                         "600", "1k", "2k", "3k", "4k", "6k",  "8k",  "10k", "20k"};
  EXPECT_EQ(labels, want);
  for (double f : {7.0, 9.0, 50.0, 70.0, 500.0, 700.0, 5000.0, 50000.0, 90000.0, 100000.0}) {
    EXPECT_FALSE(FrequencyLabel(f, text, sizeof text)) << f;
  }
  EXPECT_TRUE(FrequencyLabel(8, text, sizeof text));
  EXPECT_TRUE(FrequencyLabel(80000, text, sizeof text));
  EXPECT_STREQ(text, "80k");
}

// True when any pixel of the rectangle is not white.
bool PagesInk(const plat::Image& image, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  for (int32_t y = top; y < bottom; ++y)
    for (int32_t x = left; x < right; ++x)
      if (image.Pixel(x, y) != kPagesWhite) return true;
  return false;
}

TEST_F(PrintReportTest, ListingHeadingsFollowTheEntriesTwoLinesApart) {
  plat::Image image(2000, 2600);
  auto dc = plat::MakeImageDc(image);
  const int32_t a = DefaultLineHeight(*dc);
  ASSERT_GT(a, 5);
  PrintDriverParameterListing(*CurrentDriverRecord, *dc, a, ReportLayout{});
  dc->Flush();
  // Headings at x = 800: T/S at Y / 2, Volterra two lines below the 26th
  // entry (Y + 27a), Diff-EQ two lines below the 12th Volterra entry (Y + 42a).
  const int32_t headings[3] = {100, 200 + 27 * a, 200 + 42 * a};
  int32_t bands = 0;
  for (int32_t y = 0; y < 200 + 60 * a; y += a) {
    const bool heading = PagesInk(image, 800, y, 1100, y + a);
    bool expected = false;
    for (int32_t h : headings) expected = expected || (y < h + a && h < y + a);
    if (heading) ++bands;
    if (!expected) {
      EXPECT_FALSE(heading) << "ink at x 800.. in the band from y " << y;
    }
  }
  EXPECT_GE(bands, 3);
  for (int32_t h : headings) {
    EXPECT_TRUE(PagesInk(image, 800, h, 1100, h + a)) << h;
  }
  // Entries at x = 200 from y = 200, one line apart: the 26th and the last.
  EXPECT_TRUE(PagesInk(image, 200, 200 + 25 * a, 400, 200 + 26 * a));
  EXPECT_TRUE(PagesInk(image, 200, 200 + 51 * a, 400, 200 + 52 * a));
  EXPECT_FALSE(PagesInk(image, 200, 200 + 53 * a, 400, 200 + 60 * a));
}

TEST_F(PrintReportTest, PartsListPlacesLabelsInItsColumns) {
  for (int32_t i = 0; i < 256; ++i) std::strcpy(ComponentLabels[i], "***");
  std::strcpy(ComponentLabels[0], "R1 8.2");
  std::strcpy(ComponentLabels[130], "C3 4.7");  // portrait: column 2, row 2
  const int32_t horz = 2000;                    // d = 2000 - 400 = 1600
  struct Case {
    int32_t orientation;
    int32_t titleX;
  };
  for (const Case c : {Case{0, 800}, Case{1, 1000}, Case{2, -1}}) {
    SCOPED_TRACE(c.orientation);
    plat::Image image(horz, 3000);
    auto dc = plat::MakeImageDc(image);
    const int32_t a = 40;
    ReportLayout layout;
    layout.orientation = c.orientation;
    PrintCadPartsList(*dc, horz, a, layout);
    dc->Flush();
    if (c.titleX < 0) {
      EXPECT_FALSE(PagesInk(image, 0, 0, horz, 3000)) << "an unknown orientation prints an empty page";
      continue;
    }
    EXPECT_TRUE(PagesInk(image, c.titleX, 200, c.titleX + 200, 296));
    EXPECT_TRUE(PagesInk(image, 200, 280, 400, 376));  // label 0 at (X, Y + 2a)
    if (c.orientation == 0) {
      // Label 130: column 2 at x = 200 + 4 * 1600 / 8 = 1000, row 2 at 280 + 2 * 36.
      EXPECT_TRUE(PagesInk(image, 1000, 352, 1200, 448));
      EXPECT_FALSE(PagesInk(image, 600, 376, 1000, 3000));
      EXPECT_FALSE(PagesInk(image, 1400, 376, horz, 3000));
    } else {
      // Label 130 = 2 + 32 * 4: column 4 at x = 200 + 4 * 200 = 1000, row 2 at 280 + 80.
      EXPECT_TRUE(PagesInk(image, 1000, 360, 1200, 456));
      EXPECT_FALSE(PagesInk(image, 400, 376, 1000, 3000));
    }
  }
  // Only "***" labels: the title alone.
  std::strcpy(ComponentLabels[0], "***");
  std::strcpy(ComponentLabels[130], "***x");
  plat::Image image(horz, 3000);
  auto dc = plat::MakeImageDc(image);
  PrintCadPartsList(*dc, horz, 40, ReportLayout{});
  dc->Flush();
  EXPECT_TRUE(PagesInk(image, 800, 200, 1000, 296));
  EXPECT_FALSE(PagesInk(image, 0, 300, horz, 3000));
}

}  // namespace
}  // namespace kv
