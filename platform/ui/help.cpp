// Opening help files and documents with the desktop's default viewer.
#include "platform/help.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "platform/app.h"

namespace plat {
namespace {
// Hands an existing regular file to the desktop's viewer or, in test mode, only appends its path
// to a process-wide list that callers read back and clear.
std::vector<std::string>& Opened() {
  static auto* opened = new std::vector<std::string>;
  return *opened;
}
}  // namespace

bool HelpFileExists(const std::string& path) {
  return !path.empty() && QFileInfo(QString::fromLocal8Bit(path.c_str())).isFile();
}

bool OpenWithViewer(const std::string& path) {
  if (!HelpFileExists(path)) return false;
  if (IsTestMode()) {
    Opened().push_back(path);
    return true;
  }
  // Made absolute first, since a file URL does not carry the working directory.
  return QDesktopServices::openUrl(
      QUrl::fromLocalFile(QFileInfo(QString::fromLocal8Bit(path.c_str())).absoluteFilePath()));
}

// Refers to the live list: later opens and a clear show through it.
const std::vector<std::string>& OpenedDocuments() {
  return Opened();
}
void ClearOpenedDocuments() {
  Opened().clear();
}

}  // namespace plat
