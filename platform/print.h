// Printing: the printer the user picks in the print set-up dialog (or the
// default one), and a document of pages drawn through a device context in the
// printer's pixels. Without a printer on the machine, or when an output file is
// set, the document goes into a PDF file. User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/draw.h"
#include "platform/window.h"

namespace plat {

// Pixels per inch of printed pages (PDF and printers alike), so that page
// layouts in printer pixels come out the same size everywhere.
inline constexpr int32_t kPrintDotsPerInch = 600;

// A chosen printer with at most one document open at a time. The page device
// context draws between StartPage and EndPage; its origin is the top-left
// corner of the printable area and its size that area (PageWidth x
// PageHeight). Every step returns false on failure; a failed step leaves the
// document as it was, and AbortDoc (or destroying the printer) discards it.
class Printer {
 public:
  struct Impl;
  explicit Printer(std::unique_ptr<Impl> impl);
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  std::string Name() const;  // the printer's name, or "PDF" for a file
  bool PrintsToFile() const;
  std::string OutputFile() const;  // the PDF file (known once the document started)

  int32_t PageWidth() const;  // printable area, printer pixels
  int32_t PageHeight() const;
  int32_t DotsPerInch() const;

  Dc& PageDc();

  bool StartDoc(const std::string& documentName);
  bool StartPage();
  bool EndPage();
  bool EndDoc();
  void AbortDoc();
  int32_t PagesEnded() const;  // pages ended in the current or last document

  Impl* impl() const { return impl_.get(); }

 private:
  std::unique_ptr<Impl> impl_;
};

// Why a print set-up gave no printer: the user cancelled, or the printer
// picked cannot be drawn on (no device context to be had).
enum class PrintSetupOutcome : int32_t { Chosen, Cancelled, NoDevice };
// The print set-up dialog, modal to the owner: the user picks the printer,
// paper and orientation. Null when cancelled, when the printer picked cannot
// be used, or when asked inside a paint or off the user-interface thread (no
// device); `outcome`, when given, says which.
std::unique_ptr<Printer> PrintSetup(Hwnd owner, PrintSetupOutcome* outcome = nullptr);
// The default printer, without asking (a PDF file when there is none).
std::unique_ptr<Printer> DefaultPrinter();

// The default printer described as "model,driver,port" (the PDF file stands
// in as "PDF file,pdf,<file>" when the machine has no printer).
std::string DefaultPrinterDescription();

// While set, every printer prints into this PDF file; "" goes back to the
// default printer. Without a printer and without a file, a document goes to
// "<document name>.pdf" in the current folder.
void SetPrintOutputFile(const std::string& path);
std::string PrintOutputFile();

// Stretches the whole image onto the page rectangle (left, top, right,
// bottom, exclusive), which may run off the page.
void StretchImageOntoPage(Printer& printer, const Image& image, const Rect& onPage);

// ---- For tests ----------------------------------------------------------------
// In test mode every printer prints to a PDF file (the output file, or
// "<document name>.pdf" in the temporary folder).
// The next print set-up dialog answers OK (true) or Cancel (false). Without a
// queued answer in test mode, it cancels.
void QueuePrintSetupAnswer(bool ok);
struct AskedPrintSetup {
  Hwnd owner = nullptr;
  bool answer = false;
};
const std::vector<AskedPrintSetup>& AskedPrintSetups();
void ClearPrintSetupRecord();  // also drops queued answers and planned failures

// Makes the next such step of any printer fail, once. Setup: the next print
// set-up the user accepts gives no device (PrintSetupOutcome::NoDevice).
enum class PrintStep : int32_t { StartDoc, StartPage, EndPage, EndDoc, Setup };
void FailNextPrintStep(PrintStep step);

// Pages of a PDF file written by the printer (counted from the file itself);
// -1 when the file cannot be read.
int32_t CountPdfPages(const std::string& path);

}  // namespace plat
