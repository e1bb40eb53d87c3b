// Printing by screen capture: where the picture goes on the page (hand
// computed from the layout rules), the picture rendered there, the printer
// texts, the "Printout Control" dialog driven as a user does, and whole
// prints into a PDF file with each of their failures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/print_reports.h"
#include "app/startup.h"
#include "records/record_text.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/msgbox.h"
#include "platform/print.h"
#include "platform/testing/ui_test_support.h"
#include "platform/window.h"
#include "resources/dialog_enterscales.h"
#include "shell/enter_scales.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/screen_copy.h"
#include "store/global_store.h"

namespace kv {
namespace {

// Tests printing from the arithmetic outwards: the placement on plain numbers, the drawing into an
// image, the printer texts, then complete prints and the dialog. The dialogs are modal, so a test
// queues the user's presses and the print set-up answer first and then makes the call that
// consumes them; expectations inside a queued action run during that call. The layout, the printer
// texts and the frame variables are globals, so the fixtures reset the layout before each test,
// and tests that stand in for the frame put the old values back.
constexpr plat::Colour kWhite = plat::Rgb(255, 255, 255);
constexpr plat::Colour kRed = plat::Rgb(200, 0, 0);

// h and v are rows of the scale lists, not percentages: row r stands for r + 1 tenths of the page,
// and -1 for no row. The fields not named here keep their defaults.
PrintoutSettingsRecord Layout(int32_t orientation, const char* x, const char* y, int32_t h,
                              int32_t v) {
  PrintoutSettingsRecord s = kDefaultPrintoutSettings;
  s.orientation = orientation;
  CopyFieldText(s.xOffset, x);
  CopyFieldText(s.yOffset, y);
  s.horizontalScale = h;
  s.verticalScale = v;
  return s;
}

// horzRes and vertRes are the page in pixels. expected is left, top, right, bottom, with right and
// bottom one past the last pixel drawn.
struct PlacementCase {
  const char* name;
  int32_t horzRes, vertRes;
  PrintoutSettingsRecord settings;
  plat::Rect expected;
};

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, FollowsTheLayoutRules) {
  const PlacementCase& c = GetParam();
  // RefusedOffsets traced: both texts count as 0 and row 3 is four tenths, so the right edge is
  // 1000 * 4 / 10 = 400 and, in portrait, the bottom is 2000 * 4 / 20 = 400. OddOrientation takes
  // a tenth of each side: 480 and 660, added to 200.
  const plat::Rect r = CapturedImagePlacement(c.horzRes, c.vertRes, c.settings);
  EXPECT_EQ(r.left, c.expected.left);
  EXPECT_EQ(r.top, c.expected.top);
  EXPECT_EQ(r.right, c.expected.right);
  EXPECT_EQ(r.bottom, c.expected.bottom);
}

// Right = X + HORZRES (h + 1) / 10; bottom = Y + VERTRES (v + 1) / 10
// ("Landscape") or / 20 ("Portrait"); "Landscape" adds 100 to X.
INSTANTIATE_TEST_SUITE_P(
    Rows, Placement,
    ::testing::Values(
        // "100 %" across 4800 pixels from X 200: 200 + 3840.
        PlacementCase{
            "Full100Portrait", 4800, 6600, Layout(0, "200", "200", 7, 2), {200, 200, 4040, 1190}},
        // "50 %" down 6600 pixels from Y 200: 1980 in landscape, 990 in portrait.
        PlacementCase{
            "Half50Landscape", 4800, 6600, Layout(1, "200", "200", 7, 2), {300, 200, 4140, 2180}},
        // Orientation 2 from a file: no shift, tenths for the height.
        PlacementCase{
            "OddOrientation", 4800, 6600, Layout(2, "200", "200", 0, 0), {200, 200, 680, 860}},
        // "150 %" runs off the page; the printer clips it.
        PlacementCase{"Row150", 1000, 1000, Layout(1, "0", "0", 12, 12), {100, 0, 1400, 1300}},
        // A scale box left without a row: nothing wide, nothing high.
        PlacementCase{"NoRow", 1000, 1000, Layout(0, "10", "20", -1, -1), {10, 20, 10, 20}},
        // Offsets read whole: "1e3" is 1000 pixels.
        PlacementCase{
            "WholeOffsets", 1000, 2000, Layout(0, "1e3", " 300 ", 0, 0), {1000, 300, 1100, 400}},
        // A text the check refuses (none the dialog stores) puts the corner at the page's.
        PlacementCase{
            "RefusedOffsets", 1000, 2000, Layout(0, " 55mm", "-99999", 3, 3), {0, 0, 400, 400}}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

// The 20 by 10 picture is stretched to 400 by 400 and then 400 by 200, so its own proportions are
// not kept. The probes are corner pixels inside the rectangle and their neighbours outside.
TEST(CapturedImageOnPage, FillsExactlyItsRectangle) {
  const plat::Image picture(20, 10, kRed);
  for (const int32_t orientation : {1, 0}) {
    plat::Image page(1000, 800, kWhite);
    auto dc = plat::MakeImageDc(page);
    // X 100 (+ 100 landscape), Y 50, 4/10 of 1000 wide, 5/10 (5/20) of 800 high.
    DrawCapturedImage(*dc, 1000, 800, picture, Layout(orientation, "100", "50", 3, 4));
    dc->Flush();
    const int32_t left = orientation == 1 ? 200 : 100;
    const int32_t right = left + 400;
    // Landscape gives 50 + 800 * 5 / 10 = 450, portrait 50 + 800 * 5 / 20 = 250.
    const int32_t bottom = orientation == 1 ? 450 : 250;
    SCOPED_TRACE(orientation);
    EXPECT_EQ(page.Pixel(left, 50), kRed);
    EXPECT_EQ(page.Pixel(right - 1, bottom - 1), kRed);
    // One pixel beyond each of the four edges must still be white, which catches a rectangle that
    // is one too large.
    EXPECT_EQ(page.Pixel(left - 1, 50), kWhite);
    EXPECT_EQ(page.Pixel(left, 49), kWhite);
    EXPECT_EQ(page.Pixel(right, bottom - 1), kWhite);
    EXPECT_EQ(page.Pixel(right - 1, bottom), kWhite);
  }
}

// Starts from old texts, so that a part which is not written can be told from one that is. The
// calls build on each other: what a later description leaves alone is the result of an earlier
// one.
TEST(PrinterTexts, ModelTypeAndPortFromTheDescription) {
  CopyFieldText(PrinterModel, "old model");
  CopyFieldText(PrinterType, "old type");
  CopyFieldText(PrinterPort, "old port");
  SplitPrinterDescription("HP LaserJet 4,winspool, Ne00:");
  EXPECT_STREQ(PrinterModel, "HP LaserJet 4");
  EXPECT_STREQ(PrinterType, "winspool");
  EXPECT_STREQ(PrinterPort, "Ne00:");

  SplitPrinterDescription("Other Model,other driver");
  EXPECT_STREQ(PrinterModel, "Other Model");
  // With a single comma the type is not taken either: "other driver" is ignored and "winspool"
  // stays, while the model is replaced.
  EXPECT_STREQ(PrinterType, "winspool");
  EXPECT_STREQ(PrinterPort, "Ne00:");  // no second comma: the port stays

  SplitPrinterDescription("no comma at all");
  EXPECT_STREQ(PrinterModel, "Other Model");

  // Only 79 characters of the description are read.
  const std::string longPort(120, 'p');
  SplitPrinterDescription(("m,t," + longPort).c_str());
  // The prefix "m,t," takes 4 of the 79 characters, which leaves 75 for the port.
  EXPECT_EQ(std::string(PrinterPort), std::string(75, 'p'));
}

TEST(ScreenColours, TwoToThePlanesTimesBitsModulo32) {
  EXPECT_EQ(ScreenColoursText(1, 16), "65536");
  EXPECT_EQ(ScreenColoursText(1, 24), "16777216");
  // 32 modulo 32 is 0, and two to the power 0 is 1. Four planes of one bit give 4, hence 16.
  EXPECT_EQ(ScreenColoursText(1, 32), "1");
  EXPECT_EQ(ScreenColoursText(1, 8), "256");
  EXPECT_EQ(ScreenColoursText(4, 1), "16");
}

// ---- Whole prints ----------------------------------------------------------------

plat::LResult PictureProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                          plat::LParam lParam) {
  // The red block covers x 10 to 49 and y 10 to 29 of the client area; the pixel checks further
  // down are computed from these numbers.
  if (message == plat::Msg::Paint) {
    plat::Dc* dc = plat::BeginPaint(window);
    if (dc != nullptr) {
      dc->FillRect(plat::GetClientRect(window), plat::SolidBrush(kWhite));
      dc->FillRect({10, 10, 50, 30}, plat::SolidBrush(kRed));
    }
    plat::EndPaint(window);
    return 0;
  }
  return plat::DefWindowProc(window, message, wParam, lParam);
}

class PrintCaptureTest : public plat::uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    plat::ClearPrintSetupRecord();
    // The print and dialog tests write to the global layout, so it is put back before each one.
    SetDefaultPrintoutSettings();
    // The process id in the name keeps test programs running side by side from writing the same
    // file.
    pdf_ = (std::filesystem::temp_directory_path() /
            ("kv_print_capture_" + std::to_string(::getpid()) + ".pdf"))
               .string();
    // A file left by an earlier run would make the checks for a missing file fail.
    std::filesystem::remove(pdf_);
    plat::SetPrintOutputFile(pdf_);
    ASSERT_TRUE(plat::RegisterClass({"KvPrintPicture", PictureProc}));
    // The window has to be visible and on the screen, because the capture takes what the screen
    // shows.
    window_ = plat::CreateWindow("KvPrintPicture", "Picture", plat::kStyleVisible, 30, 30, 200, 120,
                                 nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    plat::DestroyWindow(window_);
    plat::SetPrintOutputFile("");
    plat::ClearPrintSetupRecord();
    std::filesystem::remove(pdf_);
    UiTest::TearDown();
  }

  // Queues the press and returns at once; it has to come before the call that opens the dialog,
  // since that call does not return while the dialog is open.
  static void PressDone() {
    plat::QueueDialogAction([](plat::Hwnd d) { plat::PressButton(d, kScalesDone); });
  }

  std::string pdf_;
  plat::Hwnd window_ = nullptr;
};

TEST_F(PrintCaptureTest, PrintsOnePageIntoThePdfFile) {
  PressDone();
  plat::QueuePrintSetupAnswer(true);
  // 0 means the dialogs were confirmed and the capture was there, not that the job went well: the
  // failure tests get 0 as well, with a message box.
  EXPECT_EQ(PrintWindowCapture(window_, nullptr), 0);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  ASSERT_EQ(plat::AskedPrintSetups().size(), 1u);
  EXPECT_EQ(plat::AskedPrintSetups()[0].owner, window_);
  EXPECT_EQ(plat::CountPdfPages(pdf_), 1);
  // Two to the power 24: the stored text now holds the colours of the 24-bit screen in place of
  // the default 65536.
  EXPECT_STREQ(PrintoutSettings.screenColours, "16777216");
  // The printer texts come from the printer's description.
  EXPECT_STREQ(PrinterModel, "PDF file");
  EXPECT_STREQ(PrinterType, "pdf");
  EXPECT_EQ(std::string(PrinterPort), pdf_.substr(0, 79));
}

TEST_F(PrintCaptureTest, CancelledDialogsPrintNothing) {
  // "Cancel" in "Printout Control": no print set-up is asked.
  plat::QueueDialogAction([](plat::Hwnd d) { plat::PressButton(d, kScalesCancel); });
  // 1 stands for either dialog cancelled and also for a window that could not be captured; the
  // message box tells the last one apart.
  EXPECT_EQ(PrintWindowCapture(window_, nullptr), 1);
  EXPECT_TRUE(plat::AskedPrintSetups().empty());
  // Print set-up cancelled: silent.
  PressDone();
  plat::QueuePrintSetupAnswer(false);
  EXPECT_EQ(PrintWindowCapture(window_, nullptr), 1);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_FALSE(std::filesystem::exists(pdf_));
}

TEST_F(PrintCaptureTest, AWindowOffTheScreenIsNotCaptured) {
  plat::MoveWindow(window_, -600, -600, 200, 120);
  PressDone();
  plat::QueuePrintSetupAnswer(true);
  EXPECT_EQ(PrintWindowCapture(window_, nullptr), 1);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Screen NOT captured");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
  // The capture comes before the print set-up, so the queued answer is never asked for.
  EXPECT_TRUE(plat::AskedPrintSetups().empty());
}

TEST_F(PrintCaptureTest, AWindowPartlyOffTheScreenIsCapturedWhereItIsOn) {
  plat::MoveWindow(window_, 30, 30, 200, 120);
  const plat::Point origin = plat::ClientToScreen(window_, {0, 0});
  // origin.x - 30 is the width of the window's left border. Taking it off as well as 25 puts the
  // client area's left edge at screen x -25, so exactly 25 columns are off the screen.
  plat::MoveWindow(window_, -25 - (origin.x - 30), 30, 200, 120);
  plat::InvalidateWindow(window_, true);
  plat::UpdateWindow(window_);
  const plat::Rect client = plat::GetClientRect(window_);
  const plat::Image shot = CaptureWindowOnScreen(window_);
  ASSERT_FALSE(shot.IsNull());
  EXPECT_EQ(shot.Width(), client.Width() - 25);
  EXPECT_EQ(shot.Height(), client.Height());
  // Client x 25 is the picture's column 0: the red block from client x 10..50.
  EXPECT_EQ(shot.Pixel(0, 15), kRed);
  // Column 24 is client x 49, the last red one, and column 25 is client x 50. Row 15 lies within
  // the block's 10 to 29.
  EXPECT_EQ(shot.Pixel(24, 15), kRed);
  EXPECT_EQ(shot.Pixel(25, 15), kWhite);
}

// result is what PrintCapturedPage returns for the failed step; message is what PrintWindowCapture
// shows for the same step.
struct JobFailure {
  plat::PrintStep step;
  int32_t result;
  const char* message;  // null: none
};

class PrintJobFailures : public PrintCaptureTest,
                         public ::testing::WithParamInterface<JobFailure> {};

TEST_P(PrintJobFailures, ReportedWithTheirMessage) {
  const JobFailure& f = GetParam();
  const plat::Image picture(16, 8, kRed);
  {
    // The printer lives in this block alone, so it is gone before the check below looks for the
    // file.
    auto printer = plat::DefaultPrinter();
    plat::FailNextPrintStep(f.step);
    EXPECT_EQ(PrintCapturedPage(*printer, picture), f.result);
  }
  EXPECT_FALSE(std::filesystem::exists(pdf_));  // the failed document is discarded

  PressDone();
  plat::QueuePrintSetupAnswer(true);
  plat::FailNextPrintStep(f.step);
  EXPECT_EQ(PrintWindowCapture(window_, nullptr), 0);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, f.message);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
}

// Case names of the failing steps.
std::string PrintStepName(const ::testing::TestParamInfo<JobFailure>& info) {
  // Indexed by the number of the enum value, so the names must stay in the order of PrintStep.
  static constexpr const char* kSteps[] = {"StartDoc", "StartPage", "EndPage", "EndDoc", "Setup"};
  return kSteps[int32_t(info.param.step)];
}

INSTANTIATE_TEST_SUITE_P(
    Steps, PrintJobFailures,
    ::testing::Values(JobFailure{plat::PrintStep::StartDoc, 2, "Unable To Start Print Job"},
                      JobFailure{plat::PrintStep::StartPage, 2, "Unable To Start Print Job"},
                      JobFailure{plat::PrintStep::EndPage, 3, "Error Closing Print Job"},
                      JobFailure{plat::PrintStep::EndDoc, 3, "Error Closing Print Job"}),
    PrintStepName);

TEST_F(PrintCaptureTest, RightClickInPrintoutControlCopiesTheFrame) {
  // Saved here and put back before the first ASSERT, since a failed one leaves the test and would
  // hand the changed values to the next.
  const plat::Hwnd savedFrame = FrameWindow;
  const int32_t savedWidth = UsableWidth, savedHeight = UsableHeight;
  FrameWindow = window_;  // stands in for the frame
  plat::InvalidateWindow(window_, true);
  plat::UpdateWindow(window_);
  // Smaller than the window's client area, so that the size of the copied picture shows these two
  // were used and not the window's own.
  UsableWidth = 100;
  UsableHeight = 50;
  plat::QueueDialogAction([](plat::Hwnd d) {
    plat::SendMessage(d, plat::Msg::RButtonDown, plat::kMouseRight, plat::MakeLParam(5, 5));
    plat::PressButton(d, kScalesCancel);
  });
  EXPECT_EQ(RunEnterScales(window_), kEnterScalesCancel);
  FrameWindow = savedFrame;
  UsableWidth = savedWidth;
  UsableHeight = savedHeight;
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Screen Copied");
  const plat::Image copied = plat::ClipboardImage();
  EXPECT_EQ(copied.Width(), 100);
  EXPECT_EQ(copied.Height(), 50);
  EXPECT_EQ(copied.Pixel(20, 20), kRed);
}

plat::LResult PrintCaptureOverProc(plat::Hwnd, plat::Message message, plat::WParam,
                                   plat::LParam) {
  // Nonzero tells the dialog handling that the message was dealt with; the rest is left to its
  // default.
  return message == plat::Msg::InitDialog ? 1 : 0;
}

// A dialog the window owns, standing over its picture as the measurement control window stands
// over the frame, is in what "Print" takes as it is in the screen copy: the two pictures are
// the same, and where the dialog lies they hold the dialog's own pixels, not the red block and
// the white under it.
TEST_F(PrintCaptureTest, PrintTakesTheDialogOverTheWindowAsTheScreenCopyDoes) {
  static constexpr plat::ControlDef kLabel[] = {
      {plat::ControlKind::Static, 7, "Control", 2, 2, 40, 8}};
  const plat::DialogTemplate over{"KvOverPicture", "Control", 0, 0, 60, 30, "", 8,
                                  plat::kDlgSysMenu | plat::kDlgVisible, kLabel};
  const plat::Hwnd dialog = plat::CreateDialog(over, window_, PrintCaptureOverProc);
  ASSERT_NE(dialog, nullptr);
  const plat::Point window_at = plat::ClientToScreen(window_, {0, 0});
  const plat::Rect outer = plat::GetWindowRect(dialog);
  // Moves the outer frame to 20, 20 in the client area; the dialog's own client area lies further
  // in by its border and caption, so its offset is measured below and not assumed.
  plat::MoveWindow(dialog, window_at.x + 20, window_at.y + 20, outer.Width(), outer.Height());
  plat::PumpMessages();
  plat::InvalidateWindow(window_, true);
  plat::UpdateWindow(window_);
  const plat::Point dialog_at = plat::ClientToScreen(dialog, {0, 0});
  const int32_t dx = dialog_at.x - window_at.x, dy = dialog_at.y - window_at.y;
  const plat::Image own = plat::CaptureClientArea(dialog);
  ASSERT_FALSE(own.IsNull());
  const plat::Rect client = plat::GetClientRect(window_);
  // The pixel loop reads printed at dx + x and dy + y, so the dialog has to lie wholly within the
  // window.
  ASSERT_TRUE(dx >= 0 && dy >= 0 && dx + own.Width() <= client.Width() &&
              dy + own.Height() <= client.Height())
      << "the dialog at " << dx << "," << dy << " is not over the window";
  ASSERT_TRUE(dx < 50 && dy < 30) << "the dialog does not cover the red block";

  const plat::Image printed = CaptureWindowOnScreen(window_);
  ASSERT_EQ(printed.Width(), client.Width());
  ASSERT_EQ(printed.Height(), client.Height());
  const plat::Image under = plat::CaptureClientArea(window_);
  int32_t differs = 0;
  for (int32_t y = 0; y < own.Height(); ++y)
    for (int32_t x = 0; x < own.Width(); ++x) {
      ASSERT_EQ(printed.Pixel(dx + x, dy + y), own.Pixel(x, y)) << x << "," << y;
      differs += under.Pixel(dx + x, dy + y) != own.Pixel(x, y);
    }
  // under is the window's own picture without the dialog. If few pixels differed from the
  // dialog's, the match above could hold even for a capture that missed the dialog.
  EXPECT_GT(differs, own.Width() * own.Height() / 2);
  EXPECT_EQ(printed.Pixel(5, 5), kWhite);  // the window itself beside the dialog

  const plat::Hwnd saved_frame = FrameWindow;
  const int32_t saved_width = UsableWidth, saved_height = UsableHeight;
  FrameWindow = window_;
  UsableWidth = client.Width();
  UsableHeight = client.Height();
  CopyScreenToClipboard(window_);
  FrameWindow = saved_frame;
  UsableWidth = saved_width;
  UsableHeight = saved_height;
  const plat::Image copied = plat::ClipboardImage();
  ASSERT_EQ(copied.Width(), printed.Width());
  ASSERT_EQ(copied.Height(), printed.Height());
  int32_t unequal = 0;
  for (int32_t y = 0; y < copied.Height(); ++y)
    for (int32_t x = 0; x < copied.Width(); ++x) unequal += copied.Pixel(x, y) != printed.Pixel(x, y);
  EXPECT_EQ(unequal, 0);
  plat::DestroyWindow(dialog);
}

TEST_F(PrintCaptureTest, NoImageCannotBePrinted) {
  auto printer = plat::DefaultPrinter();
  EXPECT_EQ(PrintCapturedPage(*printer, plat::Image()), 1);
}

// ---- The "Printout Control" dialog --------------------------------------------------

class EnterScalesTest : public plat::uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    SetDefaultPrintoutSettings();
    CopyFieldText(PrinterModel, "Model X");
    CopyFieldText(PrinterType, "driver");
    CopyFieldText(PrinterPort, "port 1");
  }
};

TEST_F(EnterScalesTest, OpensWithTheStoredLayout) {
  PrintoutSettings.orientation = 2;  // from a file: shown as "Landscape"
  PrintoutSettings.horizontalScale = 7;
  // Set inside the action: if the dialog never opened, the expectations in there would be skipped
  // and nobody would notice.
  bool checked = false;
  plat::QueueDialogAction([&](plat::Hwnd d) {
    checked = true;
    EXPECT_EQ(plat::GetWindowText(d), "Printout Control");
    EXPECT_EQ(plat::GetDlgItemText(d, kScalesPrinterType), "driver");
    EXPECT_EQ(plat::GetDlgItemText(d, kScalesPrinterModel), "Model X");
    EXPECT_EQ(plat::GetDlgItemText(d, kScalesPrinterPort), "port 1");
    EXPECT_TRUE(plat::IsDlgButtonChecked(d, kScalesLandscape));
    EXPECT_FALSE(plat::IsDlgButtonChecked(d, kScalesPortrait));
    EXPECT_EQ(plat::ComboGetCount(d, kScalesHorizontal), 13);
    EXPECT_EQ(plat::ComboGetText(d, kScalesVertical, 12), "150 %");
    EXPECT_EQ(plat::ComboGetCurSel(d, kScalesHorizontal), 7);
    EXPECT_EQ(plat::ComboGetCurSel(d, kScalesVertical), 2);
    EXPECT_EQ(plat::GetDlgItemText(d, kScalesXOffset), "200");
    // RunEnterScales shows the stored text as it is, here the default; the report dialog computes
    // it anew.
    EXPECT_EQ(plat::GetDlgItemText(d, kScalesColours), "65536");
    plat::PressButton(d, kScalesCancel);
  });
  EXPECT_EQ(RunEnterScales(nullptr), kEnterScalesCancel);
  EXPECT_TRUE(checked);
  // Showing orientation 2 as "Landscape" must not turn it into 1 in the record.
  EXPECT_EQ(PrintoutSettings.orientation, 2);
}

// Buttons and list rows are written to the layout as they are chosen, the edits when "Done" is
// accepted, so "Cancel" takes nothing back: it just leaves the typed text unread.
TEST_F(EnterScalesTest, CancelKeepsChoicesAndDropsTypedTexts) {
  plat::QueueDialogAction([](plat::Hwnd d) {
    plat::PressButton(d, kScalesLandscape);
    EXPECT_TRUE(plat::IsDlgButtonChecked(d, kScalesLandscape));
    EXPECT_FALSE(plat::IsDlgButtonChecked(d, kScalesPortrait));
    plat::SelectRow(d, kScalesHorizontal, 9);
    plat::TypeText(d, kScalesXOffset, "350");
    plat::PressButton(d, kScalesCancel);
  });
  EXPECT_EQ(RunEnterScales(nullptr), kEnterScalesCancel);
  EXPECT_EQ(PrintoutSettings.orientation, 1);
  EXPECT_EQ(PrintoutSettings.horizontalScale, 9);
  EXPECT_STREQ(PrintoutSettings.xOffset, "200");
}

// "Done" takes the offsets and the screen colours whole; an offset the check refuses, or colours
// longer than the nine characters they keep, keep the dialog open with the refusal said and the
// last accepted text back in the edit.
TEST_F(EnterScalesTest, DoneTakesTheOffsetsWholeOrRefusesThem) {
  PrintoutSettings.orientation = 1;
  std::vector<std::string> said, saidColours;
  std::string shown, shownColours;
  std::string colours;
  plat::QueueDialogAction([&](plat::Hwnd d) {
    colours = plat::GetDlgItemText(d, kScalesColours);
    plat::PressButton(d, kScalesPortrait);
    plat::TypeText(d, kScalesYOffset, "75");
    // The ten digits are read as a number and printed in the message with six significant digits,
    // as 1.23457e+09.
    plat::TypeText(d, kScalesXOffset, "1234567890");
    plat::PressButton(d, kScalesDone);  // refused: the dialog stays
    // Takes the texts out of the record, so the next take holds the refusal of the colours alone.
    said = plat::uitest::TakeShownMessageTexts();
    shown = plat::GetDlgItemText(d, kScalesXOffset);
    // A message box has come up in between, so the dialog is brought forward again before more is
    // typed into it.
    plat::BringWindowToTop(d);
    plat::PumpMessages();
    plat::ReplaceText(d, kScalesXOffset, "4200");
    plat::TypeText(d, kScalesColours, "123456789012");
    plat::PressButton(d, kScalesDone);  // refused: never the first nine characters
    saidColours = plat::uitest::TakeShownMessageTexts();
    shownColours = plat::GetDlgItemText(d, kScalesColours);
    plat::ReplaceText(d, kScalesColours, "123456789");
    plat::PressButton(d, kScalesDone);
  });
  EXPECT_EQ(RunEnterScales(nullptr), kEnterScalesDone);
  EXPECT_EQ(said, std::vector<std::string>{"X Offset 1.23457e+09 Out Of Range (0-4200 pixels)"});
  EXPECT_EQ(shown, "200");
  EXPECT_EQ(saidColours,
            std::vector<std::string>{"Screen Colors 123456789012 Too Long (At Most 9 Characters)"});
  EXPECT_EQ(shownColours, colours);
  EXPECT_EQ(PrintoutSettings.orientation, 0);
  EXPECT_STREQ(PrintoutSettings.xOffset, "4200");
  // Typed before the first refusal, it stayed in its edit and is taken with the "Done" that
  // succeeds.
  EXPECT_STREQ(PrintoutSettings.yOffset, "75");
  EXPECT_STREQ(PrintoutSettings.screenColours, "123456789");
}

// Each offset typed key by key and left, then typed again and "Done" pressed: a text that is not
// one whole number of pixels on the page is refused both times with the field and its range,
// the edit shows the last accepted text again and the layout keeps every byte; an accepted one
// is taken whole and places the image there.
TEST_F(EnterScalesTest, AnOffsetOffThePageOrNoNumberIsRefusedWhenLeftAndOnDone) {
  struct Typed {
    int32_t edit;
    const char* text;
    const char* refusal;  // null: taken
  };
  // A text that reads as a number is reported by its value in six digits, so 1234567 appears as
  // 1.23457e+06, while the others are quoted as typed. The eleven characters of 00000000300 are
  // refused though they mean 300, but a leading blank and a leading zero pass in the last row. X
  // runs to 4200 and Y to 6000, upper ends included.
  const Typed typed[] = {
      {kScalesXOffset, "100abc", "X Offset 100abc Out Of Range (0-4200 pixels)"},
      {kScalesXOffset, "3,5", "X Offset 3,5 Out Of Range (0-4200 pixels)"},
      {kScalesXOffset, "nan", "X Offset nan Out Of Range (0-4200 pixels)"},
      {kScalesXOffset, "abc", "X Offset abc Out Of Range (0-4200 pixels)"},
      {kScalesXOffset, "  ", "X Offset    Out Of Range (0-4200 pixels)"},
      {kScalesXOffset, "-99999", "X Offset -99999 Out Of Range (0-4200 pixels)"},
      {kScalesXOffset, "-1", "X Offset -1 Out Of Range (0-4200 pixels)"},
      {kScalesXOffset, "4201", "X Offset 4201 Out Of Range (0-4200 pixels)"},
      {kScalesXOffset, "1234567", "X Offset 1.23457e+06 Out Of Range (0-4200 pixels)"},
      {kScalesXOffset, "200.5", "X Offset 200.5 Out Of Range (0-4200 pixels)"},
      {kScalesXOffset, "1e300", "X Offset 1e+300 Out Of Range (0-4200 pixels)"},
      {kScalesYOffset, "inf", "Y Offset inf Out Of Range (0-6000 pixels)"},
      {kScalesYOffset, "6001", "Y Offset 6001 Out Of Range (0-6000 pixels)"},
      {kScalesYOffset, "-0.5", "Y Offset -0.5 Out Of Range (0-6000 pixels)"},
      {kScalesYOffset, "00000000300", "Y Offset 00000000300 Out Of Range (0-6000 pixels)"},
      {kScalesXOffset, "1e3", nullptr},
      {kScalesXOffset, "0", nullptr},
      {kScalesXOffset, "4200", nullptr},
      {kScalesYOffset, "6000", nullptr},
      {kScalesYOffset, " 0300", nullptr},
  };
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.text);
    SetDefaultPrintoutSettings();
    // Kept for the byte-by-byte comparison at the end of the round, which also sees bytes behind
    // the texts' ends.
    const PrintoutSettingsRecord before = PrintoutSettings;
    plat::uitest::TypedLeftAndCommanded r;
    plat::QueueDialogAction([&](plat::Hwnd d) {
      plat::BringWindowToTop(d);  // the dialog the user works in has the keyboard
      plat::PumpMessages();
      r = plat::uitest::TypeLeaveThenCommand(d, t.edit, t.text, kScalesDone);
      // After a refusal the dialog is still open, and without this press RunEnterScales would not
      // return.
      if (t.refusal != nullptr) plat::PressButton(d, kScalesCancel);  // still open
    });
    const int32_t result = RunEnterScales(nullptr);
    if (t.refusal == nullptr) {
      EXPECT_EQ(r.saidOnLeaving, std::vector<std::string>{});
      EXPECT_EQ(r.saidOnCommand, std::vector<std::string>{});
      EXPECT_EQ(result, kEnterScalesDone);
      EXPECT_EQ(t.edit == kScalesXOffset ? FieldText(PrintoutSettings.xOffset)
                                         : FieldText(PrintoutSettings.yOffset),
                t.text);
      continue;
    }
    EXPECT_EQ(r.saidOnLeaving, std::vector<std::string>{t.refusal});
    EXPECT_EQ(r.saidOnCommand, std::vector<std::string>{t.refusal});
    EXPECT_EQ(r.afterLeaving, "200");
    EXPECT_EQ(r.afterCommand, "200");
    EXPECT_EQ(result, kEnterScalesCancel);
    EXPECT_EQ(std::memcmp(&PrintoutSettings, &before, sizeof before), 0);
  }
  // "1e3" placed whole: 1000 pixels from the left of a 4800-pixel page.
  SetDefaultPrintoutSettings();
  plat::QueueDialogAction([](plat::Hwnd d) {
    plat::ReplaceText(d, kScalesXOffset, "1e3");
    plat::PressButton(d, kScalesDone);
  });
  ASSERT_EQ(RunEnterScales(nullptr), kEnterScalesDone);
  // Portrait is the default, so the 100 that landscape adds is not in the result.
  EXPECT_EQ(CapturedImagePlacement(4800, 6600, PrintoutSettings).left, 1000);
}

TEST_F(EnterScalesTest, ATypedScaleSelectsOnlyTheRowItNames) {
  plat::QueueDialogAction([](plat::Hwnd d) {
    plat::TypeText(d, kScalesVertical, "100 %");
    plat::TypeText(d, kScalesHorizontal, "75 %");
    plat::PressButton(d, kScalesDone);
  });
  EXPECT_EQ(RunEnterScales(nullptr), kEnterScalesDone);
  // "100 %" names row 7. "75 %" matches no row, so the horizontal scale becomes -1, which the
  // placement turns into a picture of no width: (-1 + 1) / 10 of the page.
  EXPECT_EQ(PrintoutSettings.verticalScale, 7);
  EXPECT_EQ(PrintoutSettings.horizontalScale, -1);
}

TEST_F(EnterScalesTest, TheReportsGetTheLayoutTheDialogLeaves) {
  // The action below does not touch this value, so finding 60 in ReportPrintout shows that it is
  // carried over with the rest of the layout.
  PrintoutSettings.reportScale = 60;
  plat::QueueDialogAction([](plat::Hwnd d) {
    // The default layout holds 65536; here the colours are worked out from the screen before the
    // dialog shows them.
    EXPECT_EQ(plat::GetDlgItemText(d, kScalesColours), "16777216");  // recomputed
    plat::PressButton(d, kScalesLandscape);
    plat::TypeText(d, kScalesXOffset, "321");
    plat::PressButton(d, kScalesDone);
  });
  EXPECT_EQ(RunReportPrintoutDialog(nullptr), kEnterScalesDone);
  EXPECT_EQ(ReportPrintout.orientation, 1);
  EXPECT_STREQ(ReportPrintout.xOffset, "321");
  EXPECT_STREQ(ReportPrintout.yOffset, "200");
  EXPECT_EQ(ReportPrintout.reportScale, 60);
}

}  // namespace
}  // namespace kv
