// Printing into PDF files: documents of pages, the page size in printer
// pixels, the print set-up answer a test queues, failing steps, and a screen
// capture stretched onto a page.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <filesystem>
#include <string>

#include "platform/app.h"
#include "platform/print.h"

namespace plat {
namespace {

class PrintToPdf : public ::testing::Test {
 protected:
  std::string path;
  void SetUp() override {
    SetTestMode(true);
    ClearPrintSetupRecord();
    // Named by the process as well: two runs of these tests at once (a whole program beside
    // its files run one by one) must not write, count or remove each other's document.
    path =
        (QDir::tempPath() + "/kv_print_test_" + QString::number(QCoreApplication::applicationPid()) +
         "_" +
         QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
         ".pdf")
            .toStdString();
    std::filesystem::remove(path);
    SetPrintOutputFile(path);
  }
  void TearDown() override {
    SetPrintOutputFile("");
    ClearPrintSetupRecord();
    std::filesystem::remove(path);
  }
  QByteArray FileBytes() const {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(PrintToPdf, DocumentOfTwoPagesHasTwoPages) {
  auto printer = DefaultPrinter();
  ASSERT_TRUE(printer);
  EXPECT_TRUE(printer->PrintsToFile());
  ASSERT_TRUE(printer->StartDoc("Kelvanora"));
  for (int page = 0; page < 2; ++page) {
    ASSERT_TRUE(printer->StartPage());
    Dc& dc = printer->PageDc();
    dc.MoveTo(200, 200);
    dc.LineTo(2000, 2000);
    dc.TextOut(800, 100, page == 0 ? "Driver T/S Parameters" : "Driver Volterra Parameters");
    ASSERT_TRUE(printer->EndPage());
  }
  ASSERT_TRUE(printer->EndDoc());
  EXPECT_EQ(printer->PagesEnded(), 2);
  EXPECT_EQ(printer->OutputFile(), path);
  EXPECT_EQ(CountPdfPages(path), 2);
  // Cross-check with the page tree's own count.
  EXPECT_TRUE(FileBytes().contains("/Count 2"));
}

TEST_F(PrintToPdf, TenPagesAndOnePage) {
  for (int pages : {10, 1}) {
    auto printer = DefaultPrinter();
    ASSERT_TRUE(printer->StartDoc("Kelvanora"));
    for (int i = 0; i < pages; ++i) {
      ASSERT_TRUE(printer->StartPage());
      printer->PageDc().Rectangle(100, 100, 1000, 1000);
      ASSERT_TRUE(printer->EndPage());
    }
    ASSERT_TRUE(printer->EndDoc());
    EXPECT_EQ(CountPdfPages(path), pages);
  }
}

TEST_F(PrintToPdf, PageIsMeasuredInPrinterPixels) {
  auto printer = DefaultPrinter();
  EXPECT_EQ(printer->DotsPerInch(), kPrintDotsPerInch);
  // Printable area of A4 or Letter at 600 pixels per inch: 7.5 to 8.3 inches
  // wide and 10 to 11.7 inches high, whichever paper the locale picks.
  EXPECT_GE(printer->PageWidth(), 7 * 600);
  EXPECT_LE(printer->PageWidth(), int(8.3 * 600) + 1);
  EXPECT_GE(printer->PageHeight(), 10 * 600);
  EXPECT_LE(printer->PageHeight(), int(11.7 * 600) + 1);
  EXPECT_EQ(printer->PageDc().DeviceSize().cx, printer->PageWidth());
  EXPECT_EQ(printer->PageDc().DeviceSize().cy, printer->PageHeight());
  // The default font keeps its 12 points: 100 pixels at 600 per inch, so a
  // listing printed line by line in it is readable.
  const int line = printer->PageDc().TextExtent("DC Resistance").cy;
  EXPECT_LE(line, 100);
  EXPECT_GE(line, 88);
  // A 96-pixel font on the page is 96 printer pixels high, whatever the screen.
  printer->PageDc().SelectFont(Font{"Helv", 96, 45, 700});
  EXPECT_LE(printer->PageDc().TextExtent("CAD Parts List").cy, 96);
  EXPECT_GE(printer->PageDc().TextExtent("CAD Parts List").cy, 84);
}

TEST_F(PrintToPdf, StepsOutOfOrderAreRefused) {
  auto printer = DefaultPrinter();
  EXPECT_FALSE(printer->StartPage());  // no document
  EXPECT_FALSE(printer->EndPage());
  EXPECT_FALSE(printer->EndDoc());
  ASSERT_TRUE(printer->StartDoc("Kelvanora"));
  EXPECT_FALSE(printer->StartDoc("Kelvanora"));  // one at a time
  EXPECT_FALSE(printer->EndPage());              // no page started
  ASSERT_TRUE(printer->StartPage());
  EXPECT_FALSE(printer->StartPage());
  ASSERT_TRUE(printer->EndPage());
  ASSERT_TRUE(printer->EndDoc());
  EXPECT_EQ(CountPdfPages(path), 1);
}

TEST_F(PrintToPdf, PlannedFailuresHitOnceEach) {
  auto printer = DefaultPrinter();
  FailNextPrintStep(PrintStep::StartDoc);
  EXPECT_FALSE(printer->StartDoc("Kelvanora"));
  ASSERT_TRUE(printer->StartDoc("Kelvanora"));

  FailNextPrintStep(PrintStep::StartPage);
  EXPECT_FALSE(printer->StartPage());
  ASSERT_TRUE(printer->StartPage());
  FailNextPrintStep(PrintStep::EndPage);
  EXPECT_FALSE(printer->EndPage());
  EXPECT_EQ(printer->PagesEnded(), 0);
  ASSERT_TRUE(printer->EndPage());
  FailNextPrintStep(PrintStep::EndDoc);
  EXPECT_FALSE(printer->EndDoc());
  ASSERT_TRUE(printer->EndDoc());
  EXPECT_EQ(CountPdfPages(path), 1);
}

TEST_F(PrintToPdf, AbortedDocumentLeavesNoFile) {
  {
    auto printer = DefaultPrinter();
    ASSERT_TRUE(printer->StartDoc("Kelvanora"));
    ASSERT_TRUE(printer->StartPage());
    printer->PageDc().TextOut(100, 100, "half a page");
    printer->AbortDoc();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(printer->EndDoc());
  }
  {
    // A printer dropped with its document open discards it as well.
    auto printer = DefaultPrinter();
    ASSERT_TRUE(printer->StartDoc("Kelvanora"));
    ASSERT_TRUE(printer->StartPage());
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(PrintToPdf, UnwritableOutputRefusesToStart) {
  SetPrintOutputFile("/nonexistent-folder/kv/out.pdf");
  auto printer = DefaultPrinter();
  EXPECT_FALSE(printer->StartDoc("Kelvanora"));
  // Nothing was drawn on a page that never started.
  printer->PageDc().Rectangle(0, 0, 100, 100);
  EXPECT_FALSE(printer->EndDoc());
}

TEST_F(PrintToPdf, PrintSetupTakesTheQueuedAnswers) {
  QueuePrintSetupAnswer(false);
  QueuePrintSetupAnswer(true);
  EXPECT_EQ(PrintSetup(nullptr), nullptr);
  auto chosen = PrintSetup(nullptr);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(PrintSetup(nullptr), nullptr);  // nothing queued: cancel
  ASSERT_EQ(AskedPrintSetups().size(), 3u);
  EXPECT_FALSE(AskedPrintSetups()[0].answer);
  EXPECT_TRUE(AskedPrintSetups()[1].answer);
  EXPECT_FALSE(AskedPrintSetups()[2].answer);

  ASSERT_TRUE(chosen->StartDoc("Kelvanora"));
  ASSERT_TRUE(chosen->StartPage());
  ASSERT_TRUE(chosen->EndPage());
  ASSERT_TRUE(chosen->EndDoc());
  EXPECT_EQ(CountPdfPages(path), 1);
}

TEST_F(PrintToPdf, PrintSetupTellsACancelFromAPrinterWithoutDevice) {
  struct Case {
    bool answer;
    bool failSetup;
    PrintSetupOutcome outcome;
  };
  const Case cases[] = {{true, false, PrintSetupOutcome::Chosen},
                        {false, false, PrintSetupOutcome::Cancelled},
                        {true, true, PrintSetupOutcome::NoDevice},
                        {false, true, PrintSetupOutcome::Cancelled}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.outcome));
    ClearPrintSetupRecord();
    QueuePrintSetupAnswer(c.answer);
    if (c.failSetup) FailNextPrintStep(PrintStep::Setup);
    PrintSetupOutcome outcome = PrintSetupOutcome::Chosen;
    const auto printer = PrintSetup(nullptr, &outcome);
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(printer != nullptr, c.outcome == PrintSetupOutcome::Chosen);
  }
}

TEST_F(PrintToPdf, WithoutAnOutputFileTheDocumentNamesTheFile) {
  SetPrintOutputFile("");
  // The document named by the process too: the folder is the machine's, and another run of
  // this test at the same time must not write or remove this one's file.
  const std::string document =
      "Kelvanora Test Report " + std::to_string(QCoreApplication::applicationPid());
  const std::string named = (QDir::tempPath() + "/").toStdString() + document + ".pdf";
  std::filesystem::remove(named);
  auto printer = DefaultPrinter();
  ASSERT_TRUE(printer->StartDoc(document));
  ASSERT_TRUE(printer->StartPage());
  ASSERT_TRUE(printer->EndPage());
  ASSERT_TRUE(printer->EndDoc());
  EXPECT_EQ(printer->OutputFile(), named);
  EXPECT_EQ(CountPdfPages(named), 1);
  std::filesystem::remove(named);
}

TEST_F(PrintToPdf, DescriptionSplitsIntoModelDriverAndPort) {
  const std::string d = DefaultPrinterDescription();
  const size_t first = d.find(',');
  ASSERT_NE(first, std::string::npos);
  const size_t second = d.find(',', first + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(d.substr(second + 1), path);
}

TEST_F(PrintToPdf, StretchedCaptureLandsOnThePageAsAnImage) {
  Image capture(64, 48, Rgb(0, 0, 255));
  auto printer = DefaultPrinter();
  ASSERT_TRUE(printer->StartDoc("Kelvanora"));
  ASSERT_TRUE(printer->StartPage());
  StretchImageOntoPage(*printer, capture, Rect{200, 200, 4040, 1190});
  ASSERT_TRUE(printer->EndPage());
  ASSERT_TRUE(printer->EndDoc());
  const QByteArray pdf = FileBytes();
  EXPECT_TRUE(pdf.contains("/Subtype /Image"));
  EXPECT_TRUE(pdf.contains("/Width 64"));
  EXPECT_TRUE(pdf.contains("/Height 48"));
}

TEST(PdfPages, UnreadableFileCountsAsMinusOne) {
  EXPECT_EQ(CountPdfPages("/nonexistent-folder/none.pdf"), -1);
}

}  // namespace
}  // namespace plat
