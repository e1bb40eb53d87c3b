// The three print reports and their pages.
#include "app/print_reports.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/data_sheet.h"
#include "records/record_text.h"
#include "platform/msgbox.h"
#include "platform/print.h"
#include "shell/enter_scales.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "store/global_store.h"

namespace kv {

// Turns driver records and the schematic's component labels into printed documents. PrintReport
// takes one job from dialog to printer: it lets the layout dialog update ReportPrintout, opens the
// chosen printer, copies the layout and page size, and then runs the page functions through
// PrintPage. The page functions draw on a device context they are given and know nothing of the
// job, so starting, ending and aborting stay with PrintPage and PrintReport. The dialog has to
// finish before the layout is copied, since later changes to ReportPrintout do not reach a running
// job.
ReportLayout ReportPrintout;

namespace {

// While this is null, PrintReport skips the dialog and prints with the layout already held.
PrintoutDialog ReportDialog = nullptr;

constexpr plat::Pen kTracePen = plat::SolidPen(4, plat::Rgb(255, 0, 255));
constexpr plat::Pen kPhasePen = plat::SolidPen(1, plat::Rgb(0, 0, 0));
constexpr plat::Pen kTitleBoxPen = plat::SolidPen(2, plat::Rgb(0, 0, 192));
constexpr plat::Brush kTitleBoxBrush = plat::SolidBrush(plat::Rgb(255, 255, 64));

plat::Font MakeFont(const char* face, int32_t height, int32_t width, int32_t weight) {
  plat::Font font{};
  std::snprintf(font.face, sizeof font.face, "%s", face);
  font.height = height;
  font.width = width;
  font.weight = weight;
  return font;
}

void TextPrintReports(plat::Dc& dc, int32_t x, int32_t y, const char* text) {
  dc.TextOut(x, y, text);
}

void WarnPrintReports(plat::Hwnd owner, const char* text) {
  plat::MessageBox(owner, text, kFrameMessageTitle, plat::MbIcon::Warning);
}

// The brush fills the box, covering the grid and traces beneath it, so it is drawn after them and
// before its title text. The caller's pen and brush are put back.
void TitleBox(plat::Dc& dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const plat::Pen oldPen = dc.SelectPen(kTitleBoxPen);
  const plat::Brush oldBrush = dc.SelectBrush(kTitleBoxBrush);
  dc.RoundRect(left, top, right, bottom, 15, 15);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
}

// One page of a report: started, drawn and ended. False when the printer
// refused to start or end it.
template <typename Draw>
bool PrintPage(plat::Printer& printer, Draw draw) {
  if (!printer.StartPage()) return false;
  plat::Dc& dc = printer.PageDc();
  // Font, pen and brush are set afresh because a page can leave others selected; the plot page,
  // for one, ends with kPhasePen still in the context.
  dc.SelectFont(plat::SystemFont());
  dc.SelectPen(plat::SolidPen(1, plat::Rgb(0, 0, 0)));
  dc.SelectBrush(plat::SolidBrush(plat::Rgb(255, 255, 255)));
  draw(dc);
  return printer.EndPage();
}

}  // namespace

void SetReportPrintoutDialog(PrintoutDialog dialog) {
  ReportDialog = dialog;
}

int32_t DefaultLineHeight(plat::Dc& dc) {
  const plat::Font old = dc.SelectFont(plat::SystemFont());
  const int32_t a = dc.FontAscent() + dc.FontDescent() + dc.FontExternalLeading();
  dc.SelectFont(old);
  return a;
}

// Example: 2400 x 3200 pixels, portrait, 80 percent and both offsets 200 give k = 8, a box of 1920
// x 1024 and a second top of 200 + 1280 = 1480, leaving 256 pixels between the plots.
ReportPlotGeometry PlotPageGeometry(int32_t horzRes, int32_t vertRes, const ReportLayout& layout) {
  ReportPlotGeometry g{};
  g.x = PrintOffsetValue(0, layout.xOffset) + (layout.orientation == 1 ? 100 : 0);
  g.y = PrintOffsetValue(1, layout.yOffset);
  // Integer division makes k move in whole tenths: 85 percent gives 850 / 100 = 8, the same size
  // as 80 percent.
  g.k = layout.reportScale * 10 / 100;
  // The product is taken in 64 bits so that a large printer resolution cannot overflow before the
  // division.
  g.boxWidth = int32_t(int64_t(horzRes) * g.k / 10);
  g.boxHeight = int32_t(int64_t(vertRes) * g.k / 25);
  g.secondTop = g.y + int32_t(int64_t(vertRes) * g.k / 20);
  return g;
}

int32_t PrintDriverResponsePlots(plat::Dc& dc, int32_t horzRes, int32_t vertRes,
                                 const ReportLayout& layout, const DriverRecord& record) {
  const ReportPlotGeometry g = PlotPageGeometry(horzRes, vertRes, layout);
  char text[64];
  dc.SetBkMode(plat::BkMode::Transparent);
  const std::string_view type = FieldText(record.parameters.driver_type);
  // The field text is a view with its own length, so the precision bounds the read; snprintf cuts
  // the line to 63 characters.
  std::snprintf(text, sizeof text, "Driver Type = %.*s", int(type.size()), type.data());
  TextPrintReports(dc, 800, g.y / 2, text);

  // Saved before the Helv font is selected, which then serves both plots' titles and labels until
  // the end restores this one.
  const plat::Font oldFont = dc.CurrentFont();
  const double sensitivity = DriverSensitivity(record);
  const PlotBox plot1 = SystemRangeBox(g.x, g.y, g.boxWidth, g.boxHeight, true);
  DrawPlotGrid(dc, plot1);
  dc.SelectPen(kTracePen);
  DrawDriverTrace(dc, plot1, record, Trace::Level, sensitivity);
  dc.SelectPen(kPhasePen);
  DrawDriverTrace(dc, plot1, record, Trace::LevelPhase, 0);
  const int32_t mid = g.x + g.boxWidth / 2;
  // The title box has a fixed pixel size and does not grow with the plot. With x = 200 and a width
  // of 1920, mid is 1160 and the box runs from 1010 to 1395.
  TitleBox(dc, mid - 150, g.y + 1, mid + 235, g.y + 38);
  dc.SelectFont(MakeFont("Helv", 28, 12, 700));
  dc.SetBkMode(plat::BkMode::Transparent);
  TextPrintReports(dc, mid - 120, g.y + 2, "SPL / Phase vs. Frequency");
  DrawFrequencyLabels(dc, plot1);
  DrawScaleLabels(dc, plot1, Trace::Level, g.x);
  // The phase scale goes on the right edge because it shares the box with the level scale on the
  // left.
  DrawScaleLabels(dc, plot1, Trace::LevelPhase, g.x + g.boxWidth);
  TextPrintReports(dc, g.x, g.y + g.boxHeight - 15, "dB");
  TextPrintReports(dc, g.x + g.boxWidth + 10, g.y + g.boxHeight - 15, "deg");

  // The second plot reuses x and width, so both frequency axes line up down the page.
  const int32_t yi = g.secondTop;
  const PlotBox plot2 = SystemRangeBox(g.x, yi, g.boxWidth, g.boxHeight, true);
  DrawPlotGrid(dc, plot2);
  dc.SelectPen(kTracePen);
  DrawDriverTrace(dc, plot2, record, Trace::Impedance, 0);
  dc.SelectPen(kPhasePen);
  DrawDriverTrace(dc, plot2, record, Trace::ImpedancePhase, 0);
  TitleBox(dc, mid - 150, yi + 1, mid + 265, yi + 38);
  TextPrintReports(dc, mid - 130, yi + 2, "Impedance / Phase vs. Frequency");
  DrawFrequencyLabels(dc, plot2);
  DrawScaleLabels(dc, plot2, Trace::Impedance, g.x);
  DrawScaleLabels(dc, plot2, Trace::ImpedancePhase, g.x + g.boxWidth);
  TextPrintReports(dc, g.x, yi + g.boxHeight - 15, "ohm");
  TextPrintReports(dc, g.x + g.boxWidth + 10, yi + g.boxHeight - 15, "deg");
  dc.SelectFont(oldFont);
  return 0;
}

int32_t PrintDriverParameterListing(const DriverRecord& record, plat::Dc& dc, int32_t lineHeight,
                                    const ReportLayout& layout) {
  const int32_t x = PrintOffsetValue(0, layout.xOffset);
  int32_t y = PrintOffsetValue(1, layout.yOffset);
  const int32_t a = lineHeight;
  char text[kListingTextSize];
  dc.SetBkMode(plat::BkMode::Transparent);
  TextPrintReports(dc, 800, y / 2, "Driver T/S Parameters");
  for (int32_t i = 0; i < kTsEntryCount; ++i) {
    // Skipping before y advances closes the gap, so the next entry follows without blank lines.
    if (i == 18 || i == 19) continue;  // the ribbon entries are not printed
    TsEntry(record, i, text, sizeof text);
    TextPrintReports(dc, x, y, text);
    y += a;
  }
  y += a;
  TextPrintReports(dc, 800, y, "Driver Volterra Parameters");
  y += 2 * a;
  // The returned y places the next heading, so the layout follows the number of entries written.
  y = WriteListingEntries(dc, record, VolterraEntry, kVolterraEntryCount, x, y, a);
  y += a;
  TextPrintReports(dc, 800, y, "Non-Linear Diff-EQ Parameters");
  y += 2 * a;
  WriteListingEntries(dc, record, MotorModelEntry, kMotorEntryCount, x, y, a);
  return 0;
}

int32_t PrintCadPartsList(plat::Dc& dc, int32_t horzRes, int32_t lineHeight,
                          const ReportLayout& layout) {
  const int32_t x = PrintOffsetValue(0, layout.xOffset);
  const int32_t y = PrintOffsetValue(1, layout.yOffset);
  // The x offset is taken off both sides: 2400 pixels with an offset of 200 leave 2000 for the
  // columns.
  const int32_t d = horzRes - 2 * x;
  const int32_t a = lineHeight;
  const plat::Font old = dc.SelectFont(MakeFont("Helv", 96, 45, 700));
  dc.SetBkMode(plat::BkMode::Transparent);
  auto label = [&](int32_t index, int32_t lx, int32_t ly) {
    // A missing label or one starting with "***" leaves its cell blank; the others keep their
    // places because position comes from the index.
    if (ComponentLabels == nullptr || ComponentLabels[index] == nullptr) return;
    const char* text = ComponentLabels[index];
    if (std::strncmp(text, "***", 3) == 0) return;
    char row[129];
    std::snprintf(row, sizeof row, "%.*s", 128, text);
    TextPrintReports(dc, lx, ly, row);
  };
  if (layout.orientation == 0) {
    TextPrintReports(dc, 800, y, "CAD Parts List");
    for (int32_t i = 0; i < 64; ++i) {
      const int32_t ly = y + 2 * a + i * (9 * a / 10);
      // Labels run down each column: row 5 of column 2 is index 5 + 128 = 133. With x = 200 and d
      // = 2000 the columns start at 200, 700, 1200 and 1700.
      for (int32_t c = 0; c < 4; ++c) label(i + 64 * c, x + 2 * c * d / 8, ly);
    }
  } else if (layout.orientation == 1) {
    TextPrintReports(dc, 1000, y, "CAD Parts List");
    for (int32_t i = 0; i < 32; ++i) {
      const int32_t ly = y + 2 * a + i * a;
      // Landscape spreads the same 256 indices over eight columns of 32, each d / 8 wide.
      for (int32_t c = 0; c < 8; ++c) label(i + 32 * c, x + c * d / 8, ly);
    }
  }
  dc.SelectFont(old);
  return 0;
}

int32_t PrintReport(plat::Hwnd owner, int32_t mode) {
  if (mode < kReportDriver || mode > kReportPartsList) return 0;
  if (ReportDialog != nullptr && ReportDialog(owner) != 1) return 1;
  if (plat::IsWindow(owner)) {
    plat::InvalidateWindow(owner);
    plat::UpdateWindow(owner);
  }
  plat::PrintSetupOutcome setup = plat::PrintSetupOutcome::Chosen;
  std::unique_ptr<plat::Printer> printer = plat::PrintSetup(owner, &setup);
  if (!printer) {
    // A cancel ends the report silently; a printer that cannot be drawn on says so.
    if (setup != plat::PrintSetupOutcome::Cancelled)
      WarnPrintReports(owner, "Unable To Locate Printer Handle");
    return 1;
  }

  static constexpr const char* kStartErrors[3] = {"Printer Error No 11", "Printer Error No 5",
                                                  "Printer Error No 3"};
  if (!printer->StartDoc("Kelvanora")) {
    // The range check on mode at the top keeps this index within 0 to 2. No document has started,
    // so there is nothing to abort.
    WarnPrintReports(owner, kStartErrors[mode - 1]);
    return 1;
  }
  const ReportLayout layout = ReportPrintout;
  const int32_t horzRes = printer->PageWidth();
  const int32_t vertRes = printer->PageHeight();
  const int32_t a = DefaultLineHeight(printer->PageDc());
  // A page that fails ends the job: its message, and the document discarded.
  auto fail = [&](const char* message) {
    // The document is discarded before the message box opens, so the job is not held while the
    // message waits for an answer.
    printer->AbortDoc();
    WarnPrintReports(owner, message);
    return 1;
  };
  auto plotPage = [&](const DriverRecord* record) {
    return PrintPage(*printer, [&](plat::Dc& dc) {
      // A null record still starts and ends its page, so an empty driver slot yields a blank plot
      // page and a blank listing page rather than an error.
      if (record) PrintDriverResponsePlots(dc, horzRes, vertRes, layout, *record);
    });
  };
  auto listingPage = [&](const DriverRecord* record) {
    return PrintPage(*printer, [&](plat::Dc& dc) {
      if (record) PrintDriverParameterListing(*record, dc, a, layout);
    });
  };

  if (mode == kReportDriver) {
    if (!plotPage(CurrentDriverRecord)) return fail("Printer Error No 12");
    if (!listingPage(CurrentDriverRecord)) return fail("Printer Error No 12");
  } else if (mode == kReportProjectDrivers) {
    static constexpr const char* kListingErrors[kDriverSlotCount] = {
        "Printer Error No 6", "Printer Error No 7", "Printer Error No 8", "Printer Error No 9",
        "Printer Error No 10"};
    for (int32_t slot = 0; slot < kDriverSlotCount; ++slot) {
      if (!plotPage(DriverSlotRecords[slot])) return fail("Printer Error No 12");
      // A listing failure names its slot, for example "Printer Error No 8" for slot 2, while plot
      // failures share No 12.
      if (!listingPage(DriverSlotRecords[slot])) return fail(kListingErrors[slot]);
    }
  } else {
    const bool ok =
        PrintPage(*printer, [&](plat::Dc& dc) { PrintCadPartsList(dc, horzRes, a, layout); });
    if (!ok) return fail("Printer Error No 4");
  }
  if (!printer->EndDoc()) return fail("Error Closing Print Job");
  return 0;
}

void RunPrintPartsListCommand(plat::Hwnd frame, bool schematicOpen) {
  if (!schematicOpen) {
    WarnPrintReports(frame, "Please Open CAD Window To Print Parts List");
    return;
  }
  PrintReport(frame, kReportPartsList);
}

int32_t RunReportPrintoutDialog(plat::Hwnd owner) {
  PreparePrintoutDialog();
  // The result does not gate the copying below; it is passed back so that PrintReport can stop on
  // anything but 1.
  const int32_t result = RunEnterScales(owner);
  // Orientation is kept on "Cancel" too; the offsets only change on "Done".
  ReportPrintout.orientation = PrintoutSettings.orientation;
  CopyFieldText(ReportPrintout.xOffset, FieldText(PrintoutSettings.xOffset));
  CopyFieldText(ReportPrintout.yOffset, FieldText(PrintoutSettings.yOffset));
  ReportPrintout.reportScale = PrintoutSettings.reportScale;
  return result;
}

}  // namespace kv
