// Message boxes (Qt's, or the test queue's answers) and the beep. A box asked
// for inside a paint or off the interface thread is posted and shown from the
// message loop afterwards; the asking call returns 0 at once.
#include "platform/msgbox.h"

#include <QApplication>
#include <QMessageBox>
#include <atomic>
#include <deque>

#include "platform/app.h"
#include "platform/ui/window_internal.h"

namespace plat {
namespace {

std::deque<int32_t>& Answers() {
  static auto* answers = new std::deque<int32_t>;
  return *answers;
}
std::vector<ShownMessageBox>& Shown() {
  static auto* shown = new std::vector<ShownMessageBox>;
  return *shown;
}
std::atomic<int32_t> g_beeps{0};

int32_t DefaultAnswer(MbButtons buttons) {
  switch (buttons) {
    case MbButtons::Ok:
    case MbButtons::OkCancel:
      return kAnswerOk;
    case MbButtons::YesNo:
    case MbButtons::YesNoCancel:
      return kAnswerYes;
  }
  return kAnswerOk;
}

int32_t AskQt(Hwnd owner, const std::string& text, const std::string& title, MbIcon icon,
              MbButtons buttons) {
  QMessageBox::Icon qicon = QMessageBox::NoIcon;
  switch (icon) {
    case MbIcon::None:
      qicon = QMessageBox::NoIcon;
      break;
    case MbIcon::Warning:
      qicon = QMessageBox::Warning;
      break;
    case MbIcon::Information:
      qicon = QMessageBox::Information;
      break;
    case MbIcon::Question:
      qicon = QMessageBox::Question;
      break;
    case MbIcon::Error:
      qicon = QMessageBox::Critical;
      break;
  }
  QMessageBox::StandardButtons set = QMessageBox::Ok;
  QMessageBox::StandardButton first = QMessageBox::Ok;
  QMessageBox::StandardButton escape = QMessageBox::Ok;
  switch (buttons) {
    case MbButtons::Ok:
      break;
    case MbButtons::OkCancel:
      set = QMessageBox::Ok | QMessageBox::Cancel;
      escape = QMessageBox::Cancel;
      break;
    case MbButtons::YesNo:
      set = QMessageBox::Yes | QMessageBox::No;
      first = QMessageBox::Yes;
      escape = QMessageBox::No;
      break;
    case MbButtons::YesNoCancel:
      set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      first = QMessageBox::Yes;
      escape = QMessageBox::Cancel;
      break;
  }
  ui::WindowData* d = ui::Lookup(owner);
  QWidget* parent = d && d->outer ? d->outer->window() : nullptr;
  QMessageBox box(qicon, QString::fromLatin1(title.data(), qsizetype(title.size())),
                  QString::fromLatin1(text.data(), qsizetype(text.size())), set, parent);
  box.setDefaultButton(first);
  box.setEscapeButton(escape);
  switch (box.exec()) {
    case QMessageBox::Ok:
      return kAnswerOk;
    case QMessageBox::Cancel:
      return kAnswerCancel;
    case QMessageBox::Yes:
      return kAnswerYes;
    case QMessageBox::No:
      return kAnswerNo;
    default:
      return escape == QMessageBox::No       ? kAnswerNo
             : escape == QMessageBox::Cancel ? kAnswerCancel
                                             : kAnswerOk;
  }
}

int32_t Show(Hwnd owner, const std::string& text, const std::string& title, MbIcon icon,
             MbButtons buttons, bool deferred) {
  if (!IsTestMode()) return AskQt(owner, text, title, icon, buttons);
  int32_t answer = DefaultAnswer(buttons);
  if (!Answers().empty()) {
    answer = Answers().front();
    Answers().pop_front();
  }
  Shown().push_back({text, title, icon, buttons, answer, deferred});
  return answer;
}

}  // namespace

int32_t MessageBox(Hwnd owner, const std::string& text, const std::string& title, MbIcon icon,
                   MbButtons buttons) {
  if (!ui::IsUiThread() || InsidePaint()) {
    ui::PostTask([owner, text, title, icon, buttons]() {
      Show(IsWindow(owner) ? owner : nullptr, text, title, icon, buttons, true);
    });
    return 0;
  }
  return Show(owner, text, title, icon, buttons, false);
}

void Beep(BeepKind) {
  ++g_beeps;
  if (!IsTestMode() && ui::IsUiThread()) QApplication::beep();
}

void QueueMessageBoxAnswer(int32_t answer) {
  Answers().push_back(answer);
}
const std::vector<ShownMessageBox>& ShownMessageBoxes() {
  return Shown();
}
void ClearMessageBoxRecord() {
  Shown().clear();
  Answers().clear();
}
int32_t BeepCount() {
  return g_beeps.load();
}

}  // namespace plat
