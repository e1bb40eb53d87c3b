// Texts that do not fit their controls: each text control of a window is measured in its own
// font against the room the style gives its text at the control's size, the way the widget
// itself will draw it.
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <utility>

#include "platform/controls.h"
#include "platform/ui/window_internal.h"

namespace plat {
namespace {

// The line edit keeps its text this far inside its contents rectangle on
// each side, beyond the text margins, and needs one pixel more for the caret.
constexpr int kLineEditInnerMargin = 2;
constexpr int kCaretWidth = 1;

// Button texts show "&x" as an underlined x and "&&" as "&".
QString WithoutMnemonics(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

int WidestLine(const QFontMetrics& fm, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n')))
    widest = std::max(widest, fm.horizontalAdvance(line));
  return widest;
}

// Needed and available pixels of one control's text; needed 0: nothing to show.
struct Fit {
  int needed = 0;
  int room = 0;
};

Fit LabelFit(QLabel* label) {
  const QString text = label->text();
  if (text.isEmpty()) return {};
  const QFontMetrics fm(label->font());
  const QRect box = label->contentsRect();
  if (!label->wordWrap()) return {WidestLine(fm, text), box.width()};
  // A wrapping static: no word may be cut, and its lines must fit its height.
  for (const QString& word :
       text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
    const int w = fm.horizontalAdvance(word);
    if (w > box.width()) return {w, box.width()};
  }
  const QRect wrapped =
      fm.boundingRect(QRect(0, 0, box.width(), 1 << 20), Qt::TextWordWrap | Qt::AlignLeft, text);
  if (wrapped.height() > box.height()) return {wrapped.height(), box.height()};
  return {};
}

Fit ButtonFit(QAbstractButton* button) {
  const QString text = WithoutMnemonics(button->text());
  if (text.isEmpty()) return {};
  QStyleOptionButton opt;
  opt.initFrom(button);
  opt.text = text;
  QStyle::SubElement contents = QStyle::SE_PushButtonContents;
  if (qobject_cast<QCheckBox*>(button)) contents = QStyle::SE_CheckBoxContents;
  if (qobject_cast<QRadioButton*>(button)) contents = QStyle::SE_RadioButtonContents;
  if (auto* push = qobject_cast<QPushButton*>(button); push && push->isDefault())
    opt.features |= QStyleOptionButton::DefaultButton;
  const QRect room = button->style()->subElementRect(contents, &opt, button);
  return {WidestLine(QFontMetrics(button->font()), text), room.width()};
}

// A group box as its style draws it: a frame one line wide and its caption.
QStyleOptionGroupBox GroupOption(QGroupBox* box) {
  QStyleOptionGroupBox opt;
  opt.initFrom(box);
  opt.text = box->title();
  opt.lineWidth = 1;
  opt.textAlignment = box->alignment();
  opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  return opt;
}

Fit GroupFit(QGroupBox* box) {
  const QString text = WithoutMnemonics(box->title());
  if (text.isEmpty()) return {};
  const QStyleOptionGroupBox opt = GroupOption(box);
  const QRect label =
      box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
  // The caption keeps the same inset from the right edge as from the left.
  const int inset = std::max(0, label.left());
  return {QFontMetrics(box->font()).horizontalAdvance(text), box->width() - 2 * inset};
}

// The pixels a single-line edit shows its text in, without scrolling.
int EditRoom(QLineEdit* edit) {
  QStyleOptionFrame opt;
  opt.initFrom(edit);
  opt.rect = edit->rect();
  opt.lineWidth =
      edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
  opt.state |= QStyle::State_Sunken;
  QRect area = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit);
  area = area.marginsRemoved(edit->textMargins());
  return area.width() - 2 * kLineEditInnerMargin;
}

Fit EditFit(QLineEdit* edit) {
  const QString text = edit->text();
  if (text.isEmpty()) return {};
  return {QFontMetrics(edit->font()).horizontalAdvance(text) + kCaretWidth, EditRoom(edit)};
}

// A closed combo box shows the chosen item in its edit field, left of the arrow: a drop-down
// list draws it a pixel inside the field on each side; an editable box in its line edit, as an
// edit shows its text. Every item is measured, as any may be chosen (one entry per item cut), and
// an editable box's own text too when it is not one of them.
void AddClippedItems(const ui::WindowData* c, QComboBox* combo, std::vector<ClippedText>* clipped) {
  const QFontMetrics fm(combo->font());
  int room = 0, caret = 0;
  if (QLineEdit* edit = combo->lineEdit()) {
    room = EditRoom(edit), caret = kCaretWidth;
  } else {
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = false;
    opt.frame = combo->hasFrame();
    opt.subControls = QStyle::SC_All;
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                       QStyle::SC_ComboBoxEditField, combo);
    room = field.width() - 2;
  }
  QStringList texts;
  for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
  if (combo->lineEdit() && !texts.contains(combo->lineEdit()->text()))
    texts << combo->lineEdit()->text();
  for (const QString& text : texts) {
    if (text.isEmpty()) continue;
    const int needed = fm.horizontalAdvance(text) + caret;
    if (needed > room)
      clipped->push_back({c->controlId, c->controlKind, text.toLatin1().toStdString(), needed, room});
  }
}

// A list box's rows, each against the room the item's style gives its text in the row as the
// list lays it out: the viewport's width (the list never scrolls sideways, and a vertical scroll
// bar takes its share) less the text margins the style keeps on both sides.
void AddClippedRows(const ui::WindowData* c, QListWidget* list, std::vector<ClippedText>* clipped) {
  const QFontMetrics fm(list->font());
  QStyle* style = list->style();
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
  const int viewport = list->viewport()->width();
  for (int row = 0; row < list->count(); ++row) {
    const QString text = list->item(row)->text();
    if (text.isEmpty()) continue;
    QStyleOptionViewItem opt;
    opt.initFrom(list);
    opt.font = list->font();
    opt.fontMetrics = fm;
    opt.text = text;
    opt.features = QStyleOptionViewItem::HasDisplay;
    const QRect item = list->visualItemRect(list->item(row));
    opt.rect = QRect(std::max(0, item.left()), item.top(),
                     std::min(item.right() + 1, viewport) - std::max(0, item.left()), item.height());
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, list);
    const int needed = fm.horizontalAdvance(text);
    if (needed > room.width() - 2 * margin)
      clipped->push_back({c->controlId, c->controlKind, text.toLatin1().toStdString(), needed,
                          room.width() - 2 * margin});
  }
}

}  // namespace

std::vector<ClippedText> FindClippedTexts(Hwnd window) {
  std::vector<ClippedText> clipped;
  for (ui::WindowData* c : ui::ChildrenOf(window)) {
    if (c->kind != ui::Kind::Control || !c->outer) continue;
    QWidget* w = c->outer;
    Fit fit;
    QString text;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      fit = LabelFit(label), text = label->text();
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      fit = ButtonFit(button), text = button->text();
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
      fit = GroupFit(box), text = box->title();
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      fit = EditFit(edit), text = edit->text();
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
      AddClippedRows(c, list, &clipped);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      AddClippedItems(c, combo, &clipped);
    }
    if (fit.needed > fit.room)
      clipped.push_back(
          {c->controlId, c->controlKind, text.toLatin1().toStdString(), fit.needed, fit.room});
  }
  return clipped;
}

namespace {

// The shown controls and child windows of `window` with their outer rectangles.
template <typename Visit>
void ForEachShownChild(Hwnd window, Visit visit) {
  for (ui::WindowData* c : ui::ChildrenOf(window)) {
    if (c->kind != ui::Kind::Control && c->kind != ui::Kind::Child &&
        c->kind != ui::Kind::ChildDialog)
      continue;
    if (!c->outer || c->outer->isHidden()) continue;
    visit(c, GetWindowRect(ui::HandleOf(c)));
  }
}

// A shown group box of a window: its outer rectangle and the area inside its frame lines, in
// the window's client coordinates, and its caption.
struct GroupArea {
  Rect outer;
  Rect inside;
  std::string title;
};

Rect Offset(const QRect& r, const Rect& by) {
  return {by.left + r.left(), by.top + r.top(), by.left + r.right() + 1, by.top + r.bottom() + 1};
}

GroupArea GroupAreaOf(QGroupBox* box, const Rect& outer) {
  const QStyleOptionGroupBox opt = GroupOption(box);
  QStyle* style = box->style();
  const QRect frame = style->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxFrame, box);
  // The frame's lines lie along the frame rectangle's edges, one line wide.
  const int line = opt.lineWidth;
  GroupArea area;
  area.outer = outer;
  area.inside = Offset(frame.adjusted(line, line, -line, -line), outer);
  area.title = box->title().toLatin1().toStdString();
  return area;
}

}  // namespace

std::vector<CutControl> FindCutControls(Hwnd window) {
  std::vector<CutControl> cut;
  const Rect client = GetClientRect(window);
  std::vector<GroupArea> groups;
  ForEachShownChild(window, [&](ui::WindowData* c, const Rect& r) {
    if (c->kind != ui::Kind::Control || c->controlKind != ControlKind::GroupBox) return;
    if (auto* box = qobject_cast<QGroupBox*>(c->outer.data())) groups.push_back(GroupAreaOf(box, r));
  });
  ForEachShownChild(window, [&](ui::WindowData* c, const Rect& r) {
    const Hwnd h = ui::HandleOf(c);
    const int32_t id = c->kind == ui::Kind::Control ? c->controlId : 0;
    if (r.left < client.left || r.top < client.top || r.right > client.right ||
        r.bottom > client.bottom)
      cut.push_back({id, GetWindowText(h), r, client, ""});
    // The group boxes that frame it: its centre inside one smaller than the box.
    const int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    for (const GroupArea& g : groups) {
      const bool framed = cx >= g.outer.left && cx < g.outer.right && cy >= g.outer.top &&
                          cy < g.outer.bottom &&
                          int64_t(r.Width()) * r.Height() < int64_t(g.outer.Width()) * g.outer.Height();
      if (framed && !Contains(g.inside, r))
        cut.push_back({id, GetWindowText(h), r, g.inside, g.title});
    }
    // A page's controls, by the page's own edges.
    if (c->kind == ui::Kind::ChildDialog)
      for (CutControl& inner : FindCutControls(h)) cut.push_back(std::move(inner));
  });
  return cut;
}

Size ContentsExtent(Hwnd window) {
  Size extent{0, 0};
  ForEachShownChild(window, [&](ui::WindowData*, const Rect& r) {
    extent.cx = std::max(extent.cx, r.right);
    extent.cy = std::max(extent.cy, r.bottom);
  });
  return extent;
}

}  // namespace plat
