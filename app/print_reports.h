// The printed reports: "Print Driver" (a plot page and a listing page of the
// current driver), "Print Project Drivers" (both pages for each of the five
// driver slots) and "Print Parts List" (the schematic's component labels), one
// document each on the printer chosen in the print set-up dialog.
#pragma once

#include <cstdint>

#include "records/driver_record.h"
#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// The print layout the reports use (the printout settings: orientation 1
// "Landscape", 0 "Portrait"; offsets in printer pixels as decimal texts; the
// report scale in percent).
struct ReportLayout {
  int32_t orientation = 0;
  char xOffset[11] = "200";
  char yOffset[11] = "200";
  int32_t reportScale = 80;
};

// The layout in force; the "Printout Control" dialog edits it.
extern ReportLayout ReportPrintout;

// Runs the "Printout Control" dialog for a report: returns 1 ("Done") or 2
// ("Cancel"). Until one is set, no dialog is shown and the layout stays.
using PrintoutDialog = int32_t (*)(plat::Hwnd owner);
void SetReportPrintoutDialog(PrintoutDialog dialog);

enum ReportMode : int32_t {
  kReportDriver = 1,
  kReportProjectDrivers = 2,
  kReportPartsList = 3,
};

// Prints the report: 0 when printed (or the mode is none of the three), 1
// when cancelled or failed. A step that fails shows its "Printer Error No %d"
// and discards the document, so the printer is free again.
int32_t PrintReport(plat::Hwnd owner, int32_t mode);

// The pages, drawn on any device context of horzRes x vertRes pixels (the
// printable area). Each returns 0.
int32_t PrintDriverResponsePlots(plat::Dc& dc, int32_t horzRes, int32_t vertRes,
                                 const ReportLayout& layout, const DriverRecord& record);
int32_t PrintDriverParameterListing(const DriverRecord& record, plat::Dc& dc, int32_t lineHeight,
                                    const ReportLayout& layout);
int32_t PrintCadPartsList(plat::Dc& dc, int32_t horzRes, int32_t lineHeight,
                          const ReportLayout& layout);

// Geometry of the plot page: the report factor k = percent x 10 / 100, the box
// size Wb = HORZRES k / 10, Hb = VERTRES k / 25, and the second plot's top
// VERTRES k / 20 below the first.
struct ReportPlotGeometry {
  int32_t x, y, k, boxWidth, boxHeight, secondTop;
};
ReportPlotGeometry PlotPageGeometry(int32_t horzRes, int32_t vertRes, const ReportLayout& layout);
// Line height of a device context's default font: character height plus
// external leading.
int32_t DefaultLineHeight(plat::Dc& dc);

// Menu command "Print Parts List": the report when the schematic window is
// open, otherwise "Please Open CAD Window To Print Parts List".
void RunPrintPartsListCommand(plat::Hwnd frame, bool schematicOpen);

// The "Printout Control" dialog of the printed reports: refreshes the printer
// texts, runs the dialog and hands the layout to the reports. For
// SetReportPrintoutDialog.
int32_t RunReportPrintoutDialog(plat::Hwnd owner);

}  // namespace kv
