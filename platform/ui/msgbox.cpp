// Message boxes (Qt's, or the test queue's answers) and the beep. A box asked
// for inside a paint or off the interface thread is posted and shown from the
// message loop afterwards; the asking call returns 0 at once.
#include "platform/msgbox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>
#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>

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

}  // namespace

namespace ui {

int MessageBoxTitleWidth(const QString& title) {
  // The desktop draws the title in its own face, mostly a bold one; the
  // program's font in bold stands for it, with room for the window menu's
  // icon, the three buttons and the bar's margins.
  QFont font = QApplication::font();
  font.setBold(true);
  QStyle* style = QApplication::style();
  const int bar = style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 24;
  return QFontMetrics(font).horizontalAdvance(title) + 5 * bar;
}

std::unique_ptr<QMessageBox> MakeMessageBox(Hwnd owner, const std::string& text,
                                            const std::string& title, MbIcon icon,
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
  WindowData* d = Lookup(owner);
  QWidget* parent = d && d->outer ? d->outer->window() : nullptr;
  const QString caption = QString::fromLatin1(title.data(), qsizetype(title.size()));
  auto box = std::make_unique<QMessageBox>(
      qicon, caption, QString::fromLatin1(text.data(), qsizetype(text.size())), set, parent);
  box->setDefaultButton(first);
  box->setEscapeButton(escape);
  // A short message under a long title: the box is made as wide as its title
  // needs, so that the title bar shows it whole. The box sizes itself from its
  // layout, so the width goes in as a row of the layout.
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
    const QMargins margins = grid->contentsMargins();
    const int inner = MessageBoxTitleWidth(caption) - margins.left() - margins.right();
    grid->addItem(new QSpacerItem(std::max(0, inner), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  return box;
}

}  // namespace ui

namespace {

int32_t AskQt(Hwnd owner, const std::string& text, const std::string& title, MbIcon icon,
              MbButtons buttons) {
  const std::unique_ptr<QMessageBox> box = ui::MakeMessageBox(owner, text, title, icon, buttons);
  const QMessageBox::StandardButton escape =
      box->escapeButton() != nullptr ? box->standardButton(box->escapeButton()) : QMessageBox::Ok;
  switch (box->exec()) {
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
  Shown().push_back({text, title, icon, buttons, answer, deferred, owner});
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

std::vector<std::string> ShownMessageTexts() {
  std::vector<std::string> texts;
  for (const ShownMessageBox& box : ShownMessageBoxes()) texts.push_back(box.text);
  return texts;
}
void ClearMessageBoxRecord() {
  Shown().clear();
  Answers().clear();
}
int32_t BeepCount() {
  return g_beeps.load();
}

}  // namespace plat
