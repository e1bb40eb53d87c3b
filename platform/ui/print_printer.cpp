// Printers on QPrinter: a document is one painter held open on the printer
// from StartDoc to EndDoc; StartPage after the first page moves to a new
// sheet. PDF output stands in for a missing printer and for tests.
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <array>
#include <deque>

#include "platform/app.h"
#include "platform/print.h"
#include "platform/ui/dc_internal.h"
#include "platform/ui/window_internal.h"

namespace plat {
namespace {

// Opens a printer, directly or through the set-up dialog, and runs one document at a time on it.
// Wrap ties a QPrinter to the Dc that draws on it; StartDoc, StartPage, EndPage and EndDoc then
// move the docOpen and pageOpen flags, and a step taken out of order returns false without
// changing them. The variables here are shared by all printers: a forced output file, and the
// dialog answers, dialog record and one-time failures that tests set up beforehand.
std::string g_outputFile;
std::deque<bool> g_setupAnswers;
std::vector<AskedPrintSetup> g_askedSetups;
std::array<bool, 5> g_failNext{};  // one per PrintStep

// True (once) when a failure of this step was planned by a test.
bool PlannedFailure(PrintStep step) {
  bool& f = g_failNext[static_cast<size_t>(step)];
  return std::exchange(f, false);
}

// A path given to SetPrintOutputFile wins over the document name. Otherwise a document called
// Report becomes Report.pdf, in the temporary folder in test mode and in the current folder in a
// normal run.
std::string PdfPathFor(const std::string& documentName) {
  if (!g_outputFile.empty()) return g_outputFile;
  const QString folder = IsTestMode() ? QDir::tempPath() : QDir::currentPath();
  const QString name =
      QString::fromLatin1(documentName.empty() ? "Kelvanora" : documentName.c_str());
  return (folder + "/" + name + ".pdf").toStdString();
}

// Test mode comes first, so a test gets a PDF even on a machine that has a default printer.
bool WantsPdf() {
  return IsTestMode() || !g_outputFile.empty() || QPrinterInfo::defaultPrinter().isNull();
}

}  // namespace

struct Printer::Impl {
  // Declared before dc and so destroyed after it: the Dc is made on this QPrinter and must not
  // outlive it.
  std::unique_ptr<QPrinter> printer;
  std::unique_ptr<Dc> dc;
  bool toFile = false;
  std::string chosenFile;  // picked in the set-up dialog
  std::string file;        // of the current or last document
  bool docOpen = false;
  bool pageOpen = false;
  bool anyPageEnded = false;
  int32_t pagesEnded = 0;

  ~Impl() {
    if (docOpen) Abort();
  }
  // Reached from AbortDoc and from the destructor, so a document that was not ended is dropped
  // with its Printer. The half-written PDF is removed too. With no document open it returns at
  // once, so a finished file is left alone.
  void Abort() {
    if (!docOpen) return;
    printer->abort();
    EndPainting(*dc);
    docOpen = pageOpen = false;
    if (toFile && !file.empty()) QFile::remove(QString::fromStdString(file));
  }
};

namespace {

std::unique_ptr<Printer> Wrap(std::unique_ptr<QPrinter> q, bool toFile) {
  q->setResolution(kPrintDotsPerInch);
  q->setFullPage(false);
  if (toFile) q->setOutputFormat(QPrinter::PdfFormat);
  auto impl = std::make_unique<Printer::Impl>();
  impl->toFile = toFile;
  // The Dc is made while q still owns the printer. Moving the pointer on the next line hands over
  // ownership but leaves the QPrinter object at the same address.
  impl->dc = MakePaintDeviceDc(*q, false);
  impl->printer = std::move(q);
  return std::make_unique<Printer>(std::move(impl));
}

}  // namespace

Printer::Printer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Printer::~Printer() = default;

std::string Printer::Name() const {
  return impl_->toFile ? std::string("PDF") : impl_->printer->printerName().toStdString();
}
bool Printer::PrintsToFile() const {
  return impl_->toFile;
}
std::string Printer::OutputFile() const {
  return impl_->file;
}
// Counts printer dots inside the margins, because Wrap turns full-page mode off.
int32_t Printer::PageWidth() const {
  return impl_->printer->width();
}
int32_t Printer::PageHeight() const {
  return impl_->printer->height();
}
int32_t Printer::DotsPerInch() const {
  return impl_->printer->resolution();
}
Dc& Printer::PageDc() {
  return *impl_->dc;
}
int32_t Printer::PagesEnded() const {
  return impl_->pagesEnded;
}

bool Printer::StartDoc(const std::string& documentName) {
  Impl& d = *impl_;
  if (d.docOpen || PlannedFailure(PrintStep::StartDoc)) return false;
  d.printer->setDocName(QString::fromLatin1(documentName.c_str()));
  if (d.toFile) {
    // A file set with SetPrintOutputFile beats the one picked in the dialog, which beats a name
    // made from the document. The name has to be set before painting begins, since that is when
    // the printer opens its output.
    d.file =
        g_outputFile.empty() && !d.chosenFile.empty() ? d.chosenFile : PdfPathFor(documentName);
    d.printer->setOutputFileName(QString::fromStdString(d.file));
  }
  if (!BeginPainting(*d.dc)) return false;
  d.docOpen = true;
  d.pageOpen = false;
  d.anyPageEnded = false;
  d.pagesEnded = 0;
  return true;
}

bool Printer::StartPage() {
  Impl& d = *impl_;
  if (!d.docOpen || d.pageOpen || PlannedFailure(PrintStep::StartPage)) return false;
  // The painter already stands on a first sheet, so a new one is asked for once a page has ended:
  // three pages take two newPage calls.
  if (d.anyPageEnded && !d.printer->newPage()) return false;
  d.pageOpen = true;
  return true;
}

bool Printer::EndPage() {
  Impl& d = *impl_;
  if (!d.pageOpen || PlannedFailure(PrintStep::EndPage)) return false;
  d.pageOpen = false;
  d.anyPageEnded = true;
  ++d.pagesEnded;
  return true;
}

// A page still open is counted here, so StartPage followed directly by EndDoc leaves PagesEnded at
// 1. A planned failure returns before any state changes, so the document stays open and can still
// be aborted.
bool Printer::EndDoc() {
  Impl& d = *impl_;
  if (!d.docOpen || PlannedFailure(PrintStep::EndDoc)) return false;
  if (d.pageOpen) {
    d.pageOpen = false;
    ++d.pagesEnded;
  }
  d.docOpen = false;
  return EndPainting(*d.dc);
}

void Printer::AbortDoc() {
  impl_->Abort();
}

std::unique_ptr<Printer> DefaultPrinter() {
  if (WantsPdf()) return Wrap(std::make_unique<QPrinter>(QPrinter::HighResolution), true);
  return Wrap(std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution),
              false);
}

std::unique_ptr<Printer> PrintSetup(Hwnd owner, PrintSetupOutcome* outcome) {
  PrintSetupOutcome ignored;
  PrintSetupOutcome& result = outcome ? *outcome : ignored;
  // The starting answer stands for each null return below that does not set Cancelled, such as a
  // planned failure or a printer that is no longer valid.
  result = PrintSetupOutcome::NoDevice;
  if (IsTestMode()) {
    bool ok = false;
    // With no answer queued, ok stays false and the dialog counts as cancelled.
    if (!g_setupAnswers.empty()) {
      ok = g_setupAnswers.front();
      g_setupAnswers.pop_front();
    }
    g_askedSetups.push_back(AskedPrintSetup{owner, ok});
    if (!ok) {
      result = PrintSetupOutcome::Cancelled;
      return nullptr;
    }
    if (PlannedFailure(PrintStep::Setup)) return nullptr;
    result = PrintSetupOutcome::Chosen;
    return DefaultPrinter();
  }
  if (!ui::IsUiThread() || InsidePaint()) return nullptr;
  auto printer = DefaultPrinter();
  QPrinter& q = *printer->impl()->printer;
  ui::WindowData* data = ui::Lookup(owner);
  QPrintDialog dialog(&q, data ? data->outer.data() : nullptr);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
  if (dialog.exec() != QDialog::Accepted) {
    result = PrintSetupOutcome::Cancelled;
    return nullptr;
  }
  // A printer that went away while the dialog was open cannot be drawn on.
  if (!q.isValid() || PlannedFailure(PrintStep::Setup)) return nullptr;
  // The dialog may have switched between a printer and its own PDF entry.
  const bool toFile = !g_outputFile.empty() || q.outputFormat() == QPrinter::PdfFormat;
  printer->impl()->toFile = toFile;
  if (toFile) {
    q.setOutputFormat(QPrinter::PdfFormat);
    // The file picked in the dialog is kept apart from the QPrinter, since StartDoc sets the
    // output name anew for each document.
    if (g_outputFile.empty() && !q.outputFileName().isEmpty())
      printer->impl()->chosenFile = q.outputFileName().toStdString();
  }
  result = PrintSetupOutcome::Chosen;
  return printer;
}

std::string DefaultPrinterDescription() {
  if (WantsPdf()) {
    return "PDF file,pdf," + (g_outputFile.empty() ? std::string("FILE:") : g_outputFile);
  }
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  QString model = info.makeAndModel().isEmpty() ? info.description() : info.makeAndModel();
  if (model.isEmpty()) model = info.printerName();
  QString port = info.location().isEmpty() ? QStringLiteral("CUPS") : info.location();
  // The description is split at commas, so none may stand inside a part.
  model.replace(',', ' ');
  port.replace(',', ' ');
  QString driver = info.printerName();
  driver.replace(',', ' ');
  // Model "Laser,Color" on printer "Office" with no location gives "Laser Color,Office,CUPS":
  // three parts, whatever commas the names held.
  return (model + "," + driver + "," + port).toStdString();
}

void SetPrintOutputFile(const std::string& path) {
  g_outputFile = path;
}
std::string PrintOutputFile() {
  return g_outputFile;
}

void StretchImageOntoPage(Printer& printer, const Image& image, const Rect& onPage) {
  if (image.IsNull()) return;
  printer.PageDc().StretchBlt(onPage.left, onPage.top, onPage.Width(), onPage.Height(), image, 0, 0,
                              image.Width(), image.Height(), Rop3::SrcCopy);
}

void QueuePrintSetupAnswer(bool ok) {
  g_setupAnswers.push_back(ok);
}
const std::vector<AskedPrintSetup>& AskedPrintSetups() {
  return g_askedSetups;
}
// Planned failures are cleared along with the answers and the record; the output file stays as it
// was set.
void ClearPrintSetupRecord() {
  g_setupAnswers.clear();
  g_askedSetups.clear();
  g_failNext = {};
}
void FailNextPrintStep(PrintStep step) {
  g_failNext[static_cast<size_t>(step)] = true;
}

// Gives -1 when the file cannot be opened, which a caller can tell from 0, a file in which no page
// object was found.
int32_t CountPdfPages(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray data = f.readAll();
  // Page objects are "/Type /Page"; the page tree nodes are "/Type /Pages".
  int32_t pages = 0;
  static const QByteArray kKey("/Type /Page");
  for (qsizetype at = data.indexOf(kKey); at >= 0; at = data.indexOf(kKey, at + 1)) {
    const qsizetype next = at + kKey.size();
    if (next >= data.size() || data[next] != 's') ++pages;
  }
  return pages;
}

}  // namespace plat
