// The controls reached by dialog and id: texts, numbers, check states, rows,
// tabs and positions, and the test actions that work them as a user would.
// Values set from code pass the widget's own change signal by (settingFromCode)
// so that only the notifications the program expects reach the procedure.
#include "platform/controls.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSlider>
#include <QTreeWidget>
#include <QWheelEvent>
#include <algorithm>
#include <cctype>

#include "platform/ui/controls_internal.h"
#include "platform/ui/dc_font.h"
#include "platform/ui/surface_events.h"
#include "platform/ui/window_internal.h"

namespace plat::ui {
namespace {

// The length is passed along, so a zero byte inside `s` does not end the text early. Byte 0xE9
// becomes U+00E9.
QString FromLatin1(const std::string& s) {
  return QString::fromLatin1(s.data(), qsizetype(s.size()));
}
// Characters outside Latin-1, which a user can type or paste, have no byte of their own here and
// do not survive the trip.
std::string ToLatin1(const QString& s) {
  return s.toLatin1().toStdString();
}

// Multi-line edits keep "\n"; the program reads and writes "\r\n".
QString ToWidgetLines(const std::string& s) {
  QString q = FromLatin1(s);
  // A bare "\n" passes through unchanged: "a\r\nb\nc" becomes "a\nb\nc".
  q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return q;
}
std::string FromWidgetLines(const QString& s) {
  QString q = s;
  // This relies on the widget's text holding bare "\n". A "\r\n" in it would come out as "\r\r\n".
  q.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return ToLatin1(q);
}

// Finds the control and casts its widget to T; the result is null for an unknown id, a widget
// already gone or a widget of another type. `data` is filled in even when the cast fails, so
// callers must test the returned widget, not `data`.
template <typename T>
T* WidgetOf(Hwnd dialog, int32_t id, WindowData** data = nullptr) {
  WindowData* c = FindControl(dialog, id);
  if (data) *data = c;
  return c ? dynamic_cast<T*>(c->outer.data()) : nullptr;
}

// Runs `set` with the widget's own notifications held back.
template <typename F>
void FromCode(WindowData* c, F set) {
  // The earlier value is put back instead of plain false, so a nested call does not lift the hold
  // of the outer one. `c` is written again after `set` has run, so `set` must not destroy the
  // control.
  const bool was = c->settingFromCode;
  c->settingFromCode = true;
  set();
  c->settingFromCode = was;
}

// Tells the parent's procedure of a new text directly, with the control id and EditChange in the
// first parameter and the control's handle in the second. It does not depend on the widget's own
// signal, which FromCode holds back.
void SendEditChange(WindowData* c) {
  Hwnd h = HandleOf(c);
  SendMessage(c->parent, Msg::Command, MakeWParam(uint32_t(c->controlId), Notification::EditChange),
              LParam(reinterpret_cast<intptr_t>(h)));
}

// Testing isHidden() and not isVisible() lets the test actions work controls of a dialog that is
// not on screen yet. isEnabled() is also false when a parent widget is disabled.
bool Usable(WindowData* c) {
  return c && c->outer && c->outer->isEnabled() && !c->outer->isHidden();
}

}  // namespace

// The widget's type decides what "text" means; kinds not listed, such as lists and sliders, ignore
// the call. `c` must not be null, which the callers by id check first.
void SetControlText(WindowData* c, const std::string& text) {
  QWidget* w = c->outer;
  if (!w) return;
  const QString q = FromLatin1(text);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    // A text set from code is shown from its start, the caret before it.
    FromCode(c, [&] {
      edit->setText(q);
      edit->setCursorPosition(0);
    });
    // Sent once FromCode has restored the flag, so whatever the procedure does in answer runs
    // under the normal state.
    SendEditChange(c);  // set by code notifies as typing does, also for the same text
  } else if (auto* multi = qobject_cast<QPlainTextEdit*>(w)) {
    FromCode(c, [&] { multi->setPlainText(ToWidgetLines(text)); });
    SendEditChange(c);
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    // Just an editable box takes a text; a drop-down list has no line edit and stays as it is. No
    // EditChange is sent for a combo box.
    if (combo->lineEdit()) FromCode(c, [&] { combo->lineEdit()->setText(q); });
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    label->setText(q);
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    button->setText(q);
  } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
    box->setTitle(q);
  }
}

// The counterpart of SetControlText, with the same choice by widget type. A combo box gives its
// edit's text if editable and otherwise its chosen item; labels, buttons and group boxes keep any
// "&" in what they return.
std::string GetControlText(WindowData* c) {
  QWidget* w = c->outer;
  if (!w) return {};
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return ToLatin1(edit->text());
  if (auto* multi = qobject_cast<QPlainTextEdit*>(w)) return FromWidgetLines(multi->toPlainText());
  if (auto* combo = qobject_cast<QComboBox*>(w)) return ToLatin1(combo->currentText());
  if (auto* label = qobject_cast<QLabel*>(w)) return ToLatin1(label->text());
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return ToLatin1(button->text());
  if (auto* box = qobject_cast<QGroupBox*>(w)) return ToLatin1(box->title());
  return {};
}

}  // namespace plat::ui

namespace plat {
using namespace ui;

void SetDlgItemText(Hwnd dialog, int32_t id, const std::string& text) {
  if (WindowData* c = FindControl(dialog, id)) SetControlText(c, text);
}

std::string GetDlgItemText(Hwnd dialog, int32_t id) {
  WindowData* c = FindControl(dialog, id);
  return c ? GetControlText(c) : std::string();
}

// Cuts the text to fit and ends it with a zero byte, which the returned length does not count.
// With size 5, "abcdefgh" stores "abcd" and returns 4. A result of 0 can mean an empty text, an
// unknown control or an unusable buffer; in the last case nothing is written.
int32_t GetDlgItemText(Hwnd dialog, int32_t id, char* buffer, int32_t size) {
  if (!buffer || size <= 0) return 0;
  const std::string text = GetDlgItemText(dialog, id);
  const size_t n = std::min(text.size(), size_t(size - 1));
  text.copy(buffer, n);
  buffer[n] = '\0';
  return int32_t(n);
}

void SetDlgItemInt(Hwnd dialog, int32_t id, int32_t value) {
  SetDlgItemText(dialog, id, std::to_string(value));
}

// Reads leading white space, one optional sign and then digits, and ignores whatever follows: "
// -12px" gives -12. A text without digits gives 0, which `ok` tells apart from a real zero.
int32_t GetDlgItemInt(Hwnd dialog, int32_t id, bool* ok) {
  const std::string text = GetDlgItemText(dialog, id);
  size_t i = 0;
  while (i < text.size() && std::isspace(uint8_t(text[i]))) ++i;
  bool negative = false;
  // The sign is stepped over in both cases, but "-" alone sets `negative`.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  bool digits = false;
  while (i < text.size() && std::isdigit(uint8_t(text[i]))) {
    digits = true;
    value = value * 10 + (text[i++] - '0');
    // The cap is 2147483648, one above INT32_MAX, so that "-2147483648" still comes out exact
    // after the sign is applied; a positive value is brought down to 2147483647 by the clamp at
    // the end. Capping at each digit also keeps the 64-bit value from overflowing on a long row of
    // digits.
    if (value > int64_t(INT32_MAX) + 1) value = int64_t(INT32_MAX) + 1;  // saturate
  }
  // This reports that digits were found, not that the number fitted: "99999999999" gives
  // 2147483647 with `ok` true.
  if (ok) *ok = digits;
  if (negative) value = -value;
  return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

void CheckDlgButton(Hwnd dialog, int32_t id, bool checked) {
  WindowData* c = nullptr;
  if (auto* b = WidgetOf<QAbstractButton>(dialog, id, &c))
    FromCode(c, [&] { b->setChecked(checked); });
}

bool IsDlgButtonChecked(Hwnd dialog, int32_t id) {
  auto* b = WidgetOf<QAbstractButton>(dialog, id);
  return b && b->isChecked();
}

void CheckRadioButton(Hwnd dialog, int32_t first, int32_t last, int32_t check) {
  // Ids in the range that have no button are skipped by CheckDlgButton, so gaps do no harm. For 10
  // to 12 with `check` 11 the buttons are set to false, true, false.
  for (int32_t id = first; id <= last; ++id) CheckDlgButton(dialog, id, id == check);
}

void EnableDlgItem(Hwnd dialog, int32_t id, bool enable) {
  WindowData* c = FindControl(dialog, id);
  if (c && c->outer) c->outer->setEnabled(enable);
}

void ShowDlgItem(Hwnd dialog, int32_t id, bool show) {
  WindowData* c = FindControl(dialog, id);
  if (c && c->outer) c->outer->setVisible(show);
}

// ---- List box ----------------------------------------------------------------

int32_t ListInsertString(Hwnd dialog, int32_t id, int32_t index, const std::string& text) {
  WindowData* c = nullptr;
  auto* list = WidgetOf<QListWidget>(dialog, id, &c);
  if (!list) return -1;
  // Any index outside the rows, -1 included, appends. The caller learns the row really used from
  // the return value.
  if (index < 0 || index > list->count()) index = list->count();
  FromCode(c, [&] { list->insertItem(index, FromLatin1(text)); });
  return index;
}

int32_t ListAddString(Hwnd dialog, int32_t id, const std::string& text) {
  WindowData* c = FindControl(dialog, id);
  auto* list = c ? qobject_cast<QListWidget*>(c->outer.data()) : nullptr;
  if (!list) return -1;
  int32_t at = list->count();
  // Sorting is done here by choosing the row, not by the widget, so ListInsertString puts a text
  // where it is told even in a sorted list.
  if (c->controlStyle & kCtlSort) {
    const QString q = FromLatin1(text);
    // The scan stops at the first row that sorts after the new text, which places equal texts
    // behind those already there: adding "BETA" to "alpha", "beta", "gamma" gives row 2. It
    // expects the rows to be in order already.
    at = 0;
    while (at < list->count() && list->item(at)->text().compare(q, Qt::CaseInsensitive) <= 0) ++at;
  }
  return ListInsertString(dialog, id, at, text);
}

bool ListDeleteString(Hwnd dialog, int32_t id, int32_t index) {
  WindowData* c = nullptr;
  auto* list = WidgetOf<QListWidget>(dialog, id, &c);
  if (!list || index < 0 || index >= list->count()) return false;
  // takeItem() gives the item up to the caller, so it must be deleted here or it would leak.
  FromCode(c, [&] { delete list->takeItem(index); });
  return true;
}

void ListResetContent(Hwnd dialog, int32_t id) {
  WindowData* c = nullptr;
  if (auto* list = WidgetOf<QListWidget>(dialog, id, &c)) FromCode(c, [&] { list->clear(); });
}

int32_t ListGetCount(Hwnd dialog, int32_t id) {
  auto* list = WidgetOf<QListWidget>(dialog, id);
  return list ? list->count() : 0;
}

std::string ListGetText(Hwnd dialog, int32_t id, int32_t index) {
  auto* list = WidgetOf<QListWidget>(dialog, id);
  if (!list || index < 0 || index >= list->count()) return {};
  return ToLatin1(list->item(index)->text());
}

void ListSetCurSel(Hwnd dialog, int32_t id, int32_t index) {
  WindowData* c = nullptr;
  auto* list = WidgetOf<QListWidget>(dialog, id, &c);
  if (!list) return;
  FromCode(c, [&] {
    if (index < 0 || index >= list->count()) {
      // The current row and the selection are separate states in Qt, so both are cleared; a
      // highlighted row could otherwise remain without being current.
      list->setCurrentRow(-1);
      list->clearSelection();
    } else {
      list->setCurrentRow(index);
    }
  });
}

int32_t ListGetCurSel(Hwnd dialog, int32_t id) {
  auto* list = WidgetOf<QListWidget>(dialog, id);
  if (!list) return -1;
  const int32_t row = list->currentRow();
  // The current row may lack the highlight, for instance after ListSetSel has taken it away, and
  // then it does not count as a selection.
  return row >= 0 && list->item(row)->isSelected() ? row : -1;
}

void ListSetTopIndex(Hwnd dialog, int32_t id, int32_t index) {
  auto* list = WidgetOf<QListWidget>(dialog, id);
  // Near the end of the list the scroll range runs out, and the row may then stand below the top.
  if (list && index >= 0 && index < list->count())
    list->scrollToItem(list->item(index), QAbstractItemView::PositionAtTop);
}

int32_t ListGetCaretIndex(Hwnd dialog, int32_t id) {
  auto* list = WidgetOf<QListWidget>(dialog, id);
  // The row with the keyboard position, whether highlighted or not; ListGetCurSel asks for the
  // highlight as well.
  return list ? list->currentRow() : -1;
}

Rect ListItemScreenRect(Hwnd dialog, int32_t id, int32_t index) {
  auto* list = WidgetOf<QListWidget>(dialog, id);
  // isVisible() is wanted here, not the looser test of Usable: a list that is not shown has no
  // place on the screen.
  if (!list || index < 0 || index >= list->count() || !list->isVisible()) return {};
  // Clipped to the viewport, so a partly scrolled row gives its shown part and a row scrolled out
  // of view gives an empty rectangle.
  const QRect row = list->visualItemRect(list->item(index)) & list->viewport()->rect();
  if (row.isEmpty()) return {};
  const QPoint at = list->viewport()->mapToGlobal(row.topLeft());
  // Right and bottom lie one past the last pixel: a row at (100, 200) of 80 by 16 gives {100, 200,
  // 180, 216}.
  return {at.x(), at.y(), at.x() + row.width(), at.y() + row.height()};
}

void ListSetSel(Hwnd dialog, int32_t id, int32_t index, bool highlighted) {
  WindowData* c = nullptr;
  auto* list = WidgetOf<QListWidget>(dialog, id, &c);
  // An index of -1 is allowed and stands for all rows; lower values and rows past the end are
  // ignored.
  if (!list || index < -1 || index >= list->count()) return;
  // Through the selection model: the items' own setter refuses a list the user cannot select in.
  QItemSelectionModel* model = list->selectionModel();
  // Neither flag clears first, so other rows keep their highlight, and the current row does not
  // move.
  const auto flag = highlighted ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
  FromCode(c, [&] {
    // With three rows, index -1 visits 0, 1 and 2, while index 2 visits just row 2.
    for (int32_t row = index < 0 ? 0 : index; row < (index < 0 ? list->count() : index + 1); ++row)
      model->select(list->model()->index(row, 0), flag);
  });
}

bool ListGetSel(Hwnd dialog, int32_t id, int32_t index) {
  auto* list = WidgetOf<QListWidget>(dialog, id);
  return list && index >= 0 && index < list->count() && list->item(index)->isSelected();
}

int32_t ListGetSelCount(Hwnd dialog, int32_t id) {
  auto* list = WidgetOf<QListWidget>(dialog, id);
  return list ? int32_t(list->selectedItems().size()) : 0;
}

// ---- Combo box -------------------------------------------------------------

int32_t ComboInsertString(Hwnd dialog, int32_t id, int32_t index, const std::string& text) {
  WindowData* c = nullptr;
  auto* combo = WidgetOf<QComboBox>(dialog, id, &c);
  if (!combo) return -1;
  if (index < 0 || index > combo->count()) index = combo->count();
  FromCode(c, [&] {
    // Qt makes the first item put into an empty box current by itself, so the state before the
    // insertion has to be read first. With an item already chosen, Qt keeps that item current even
    // if its row number shifts.
    const int keep = combo->currentIndex();
    combo->insertItem(index, FromLatin1(text));
    // A drop-down list shows no row until one is selected.
    if (keep < 0) combo->setCurrentIndex(-1);
  });
  return index;
}

int32_t ComboAddString(Hwnd dialog, int32_t id, const std::string& text) {
  WindowData* c = FindControl(dialog, id);
  auto* combo = c ? qobject_cast<QComboBox*>(c->outer.data()) : nullptr;
  if (!combo) return -1;
  int32_t at = combo->count();
  if (c->controlStyle & kCtlSort) {
    // The same placing as in ListAddString: case is ignored, and an equal text goes behind the
    // ones already there.
    const QString q = FromLatin1(text);
    at = 0;
    while (at < combo->count() && combo->itemText(at).compare(q, Qt::CaseInsensitive) <= 0) ++at;
  }
  return ComboInsertString(dialog, id, at, text);
}

bool ComboDeleteString(Hwnd dialog, int32_t id, int32_t index) {
  WindowData* c = nullptr;
  auto* combo = WidgetOf<QComboBox>(dialog, id, &c);
  if (!combo || index < 0 || index >= combo->count()) return false;
  // Qt itself updates the current index when the chosen item is removed, which would emit a
  // change; FromCode marks it as coming from code.
  FromCode(c, [&] { combo->removeItem(index); });
  return true;
}

void ComboResetContent(Hwnd dialog, int32_t id) {
  WindowData* c = nullptr;
  if (auto* combo = WidgetOf<QComboBox>(dialog, id, &c)) FromCode(c, [&] { combo->clear(); });
}

int32_t ComboGetCount(Hwnd dialog, int32_t id) {
  auto* combo = WidgetOf<QComboBox>(dialog, id);
  return combo ? combo->count() : 0;
}

std::string ComboGetText(Hwnd dialog, int32_t id, int32_t index) {
  auto* combo = WidgetOf<QComboBox>(dialog, id);
  if (!combo || index < 0 || index >= combo->count()) return {};
  return ToLatin1(combo->itemText(index));
}

void ComboSetCurSel(Hwnd dialog, int32_t id, int32_t index) {
  WindowData* c = nullptr;
  auto* combo = WidgetOf<QComboBox>(dialog, id, &c);
  if (!combo) return;
  // An index outside the items clears the choice instead of being ignored.
  FromCode(c, [&] { combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1); });
}

int32_t ComboGetCurSel(Hwnd dialog, int32_t id) {
  auto* combo = WidgetOf<QComboBox>(dialog, id);
  return combo ? combo->currentIndex() : -1;
}

// ---- List view -------------------------------------------------------------

void ListViewInsertColumn(Hwnd dialog, int32_t id, int32_t column, const std::string& title,
                          int32_t widthPixels) {
  WindowData* c = nullptr;
  auto* view = WidgetOf<QTreeWidget>(dialog, id, &c);
  if (!view) return;
  // The first column replaces the placeholder column the view starts with
  // (its header hidden until then). Asked of the header itself, not of what is
  // on screen: a dialog fills its columns while it is still hidden.
  const bool fresh = view->header()->isHidden();
  // All titles are gathered because setHeaderLabels() writes the whole header anew. For a fresh
  // view the list stays empty, which drops the placeholder's title.
  QStringList titles;
  if (!fresh)
    for (int i = 0; i < view->columnCount(); ++i) titles << view->headerItem()->text(i);
  // Must follow the gathering of the titles. With two columns present, column 5 becomes 2 and is
  // appended; in a fresh view any number becomes 0.
  column = std::clamp<int32_t>(column, 0, int32_t(titles.size()));
  titles.insert(column, FromLatin1(title));
  FromCode(c, [&] {
    // The columns must exist before the last of them can be given a width, so the count comes
    // first and the width last.
    view->setColumnCount(int(titles.size()));
    view->setHeaderLabels(titles);
    view->header()->setVisible(true);
    view->setColumnWidth(column, widthPixels);
  });
}

int32_t ListViewInsertRow(Hwnd dialog, int32_t id, int32_t row, const std::string& text) {
  WindowData* c = nullptr;
  auto* view = WidgetOf<QTreeWidget>(dialog, id, &c);
  if (!view) return -1;
  const int32_t count = view->topLevelItemCount();
  if (row < 0 || row > count) row = count;
  FromCode(c, [&] {
    // Created without a parent; insertTopLevelItem() hands it to the view, which then owns it.
    // Just the first cell is filled here, the others by ListViewSetCell.
    auto* item = new QTreeWidgetItem;
    item->setText(0, FromLatin1(text));
    view->insertTopLevelItem(row, item);
  });
  return row;
}

void ListViewSetCell(Hwnd dialog, int32_t id, int32_t row, int32_t column,
                     const std::string& text) {
  auto* view = WidgetOf<QTreeWidget>(dialog, id);
  if (!view || row < 0 || row >= view->topLevelItemCount() || column < 0) return;
  view->topLevelItem(row)->setText(column, FromLatin1(text));
}

std::string ListViewGetCell(Hwnd dialog, int32_t id, int32_t row, int32_t column) {
  auto* view = WidgetOf<QTreeWidget>(dialog, id);
  if (!view || row < 0 || row >= view->topLevelItemCount() || column < 0) return {};
  return ToLatin1(view->topLevelItem(row)->text(column));
}

int32_t ListViewRowCount(Hwnd dialog, int32_t id) {
  auto* view = WidgetOf<QTreeWidget>(dialog, id);
  return view ? view->topLevelItemCount() : 0;
}

bool ListViewDeleteRow(Hwnd dialog, int32_t id, int32_t row) {
  WindowData* c = nullptr;
  auto* view = WidgetOf<QTreeWidget>(dialog, id, &c);
  if (!view || row < 0 || row >= view->topLevelItemCount()) return false;
  // The view gives up the item when it is taken out, so it is deleted here.
  FromCode(c, [&] { delete view->takeTopLevelItem(row); });
  return true;
}

void ListViewDeleteAll(Hwnd dialog, int32_t id) {
  WindowData* c = nullptr;
  if (auto* view = WidgetOf<QTreeWidget>(dialog, id, &c)) FromCode(c, [&] { view->clear(); });
}

void ListViewSetSelected(Hwnd dialog, int32_t id, int32_t row) {
  WindowData* c = nullptr;
  auto* view = WidgetOf<QTreeWidget>(dialog, id, &c);
  if (!view) return;
  // setCurrentItem() moves the current item, while the clearing branch removes the highlight alone
  // and leaves the current item in place. ListViewGetSelected therefore checks both.
  FromCode(c, [&] {
    if (row >= 0 && row < view->topLevelItemCount())
      view->setCurrentItem(view->topLevelItem(row));
    else
      view->clearSelection();
  });
}

int32_t ListViewGetSelected(Hwnd dialog, int32_t id) {
  auto* view = WidgetOf<QTreeWidget>(dialog, id);
  if (!view) return -1;
  QTreeWidgetItem* item = view->currentItem();
  // A current item that is no longer highlighted counts as no selection.
  return item && item->isSelected() ? view->indexOfTopLevelItem(item) : -1;
}

// ---- Tab control -----------------------------------------------------------

int32_t TabInsertItem(Hwnd dialog, int32_t id, int32_t index, const std::string& text) {
  WindowData* c = nullptr;
  auto* box = WidgetOf<TabBox>(dialog, id, &c);
  if (!box) return -1;
  int32_t at = index;
  // Qt appends the tab when the index is out of range and returns where it went. The first tab of
  // an empty bar becomes current by itself, and that change must not look like a user's choice.
  FromCode(c, [&] { at = box->bar()->insertTab(index, FromLatin1(text)); });
  box->Relayout();
  return at;
}

int32_t TabGetCount(Hwnd dialog, int32_t id) {
  auto* box = WidgetOf<TabBox>(dialog, id);
  return box ? box->bar()->count() : 0;
}

std::string TabGetItemText(Hwnd dialog, int32_t id, int32_t index) {
  auto* box = WidgetOf<TabBox>(dialog, id);
  // Qt returns an empty text for an index without a tab, so no range check is needed.
  return box ? ToLatin1(box->bar()->tabText(index)) : std::string();
}

void TabDeleteAll(Hwnd dialog, int32_t id) {
  WindowData* c = nullptr;
  auto* box = WidgetOf<TabBox>(dialog, id, &c);
  if (!box) return;
  // Removing the current tab makes Qt move to another one, so the whole loop runs with the flag
  // set.
  FromCode(c, [&] {
    while (box->bar()->count() > 0) box->bar()->removeTab(0);
  });
  box->Relayout();
}

void TabSetCurSel(Hwnd dialog, int32_t id, int32_t index) {
  WindowData* c = nullptr;
  auto* box = WidgetOf<TabBox>(dialog, id, &c);
  // An invalid index leaves the current tab alone, unlike the list and combo setters, which clear
  // the selection.
  if (box && index >= 0 && index < box->bar()->count())
    FromCode(c, [&] { box->bar()->setCurrentIndex(index); });
}

int32_t TabGetCurSel(Hwnd dialog, int32_t id) {
  auto* box = WidgetOf<TabBox>(dialog, id);
  return box ? box->bar()->currentIndex() : -1;
}

// ---- Progress, trackbar, scroll bar ----------------------------------------

void ProgressSetRange(Hwnd dialog, int32_t id, int32_t minimum, int32_t maximum) {
  // A maximum below the minimum gives an empty range at the minimum: 5 to 3 becomes 5 to 5.
  if (auto* bar = WidgetOf<QProgressBar>(dialog, id))
    bar->setRange(minimum, std::max(minimum, maximum));
}
void ProgressSetPos(Hwnd dialog, int32_t id, int32_t position) {
  // QProgressBar ignores a value outside its range, so without the clamp a position of 150 in 0 to
  // 100 would leave the bar where it was instead of filling it.
  if (auto* bar = WidgetOf<QProgressBar>(dialog, id))
    bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
}
int32_t ProgressGetPos(Hwnd dialog, int32_t id) {
  auto* bar = WidgetOf<QProgressBar>(dialog, id);
  return bar ? bar->value() : 0;
}

// The step lives on the widget as a property; a bar that never had one steps by 10.
static constexpr const char* kProgressStepProperty = "kvProgressStep";
static constexpr int32_t kProgressDefaultStep = 10;

void ProgressSetStep(Hwnd dialog, int32_t id, int32_t step) {
  if (auto* bar = WidgetOf<QProgressBar>(dialog, id)) bar->setProperty(kProgressStepProperty, step);
}
int32_t ProgressGetStep(Hwnd dialog, int32_t id) {
  auto* bar = WidgetOf<QProgressBar>(dialog, id);
  if (!bar) return 0;
  // A property that was not set comes back invalid, which keeps a step of 0 set on purpose apart
  // from the default.
  const QVariant step = bar->property(kProgressStepProperty);
  return step.isValid() ? step.toInt() : kProgressDefaultStep;
}
// Moves the bar by its step, wraps round at either end and returns the position it had before.
int32_t ProgressStepIt(Hwnd dialog, int32_t id) {
  auto* bar = WidgetOf<QProgressBar>(dialog, id);
  if (!bar) return 0;
  // Worked in 64 bits, since the span of a wide range or the position plus the step can exceed 32
  // bits.
  const int64_t before = bar->value();
  const int64_t lo = bar->minimum(), hi = bar->maximum();
  const int64_t span = hi - lo;
  int64_t next = before + ProgressGetStep(dialog, id);
  // An empty range has a single position; handling it first also keeps the remainders below from
  // dividing by zero.
  if (span == 0) {
    next = lo;
  } else if (next > hi) {
    // In 0 to 100, a bar at 95 with step 10 reaches 105 and wraps to 5. Landing exactly on the
    // maximum does not wrap, and the remainder also covers steps longer than the whole range.
    next = lo + (next - lo) % span;
  } else if (next < lo) {
    // The mirror case for negative steps: from 3 with step -10 the sum is -7, and 100 - 107 % 100
    // gives 93.
    next = hi - (hi - next) % span;
  }
  bar->setValue(int32_t(next));
  return int32_t(before);
}

// Shared by trackbars and scroll bars, as QAbstractSlider is the base of both widgets. Narrowing
// the range can move the value and emit a change, hence FromCode.
static void SliderRange(Hwnd dialog, int32_t id, int32_t minimum, int32_t maximum) {
  WindowData* c = nullptr;
  if (auto* s = WidgetOf<QAbstractSlider>(dialog, id, &c))
    FromCode(c, [&] { s->setRange(minimum, std::max(minimum, maximum)); });
}
static void SliderPos(Hwnd dialog, int32_t id, int32_t position) {
  WindowData* c = nullptr;
  // Unlike the progress bar, a slider brings a value into its range itself, so no clamp is needed.
  if (auto* s = WidgetOf<QAbstractSlider>(dialog, id, &c))
    FromCode(c, [&] { s->setValue(position); });
}
static int32_t SliderGet(Hwnd dialog, int32_t id) {
  auto* s = WidgetOf<QAbstractSlider>(dialog, id);
  return s ? s->value() : 0;
}

void TrackbarSetRange(Hwnd dialog, int32_t id, int32_t minimum, int32_t maximum) {
  SliderRange(dialog, id, minimum, maximum);
}
void TrackbarSetPos(Hwnd dialog, int32_t id, int32_t position) {
  SliderPos(dialog, id, position);
}
int32_t TrackbarGetPos(Hwnd dialog, int32_t id) {
  return SliderGet(dialog, id);
}
void ScrollBarSetRange(Hwnd dialog, int32_t id, int32_t minimum, int32_t maximum) {
  SliderRange(dialog, id, minimum, maximum);
}
void ScrollBarSetPos(Hwnd dialog, int32_t id, int32_t position) {
  SliderPos(dialog, id, position);
}
int32_t ScrollBarGetPos(Hwnd dialog, int32_t id) {
  return SliderGet(dialog, id);
}

void SetControlFont(Hwnd control, const Font& font) {
  WindowData* c = Lookup(control);
  if (!c || !c->outer) return;
  c->outer->setFont(ResolveFont(font, c->outer));
}

// ---- Subclassing ------------------------------------------------------------

namespace {

// Offers a subclassed control's input to its procedure first.
class SubclassFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Turns a key press, wheel turn or left button press into a message, sends it to the control and
  // then decides whether the widget may still see the event. Returning true stops the event; false
  // lets the widget handle it as usual, which is also the answer for events not translated here.
  bool eventFilter(QObject* watched, QEvent* e) override {
    Message m = 0;
    WParam w = 0;
    LParam l = 0;
    switch (e->type()) {
      case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(e);
        m = Msg::KeyDown;
        w = KeyCodeOf(ke->key());
        if (!w) return false;
        break;
      }
      case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(e);
        // Limited to 16 bits because the delta travels in one half of the parameter. A purely
        // sideways turn has a delta of 0 and goes straight to the widget.
        const int delta = std::clamp(we->angleDelta().y(), -32768, 32767);
        if (delta == 0) return false;
        const QPoint at = we->globalPosition().toPoint();
        m = Msg::MouseWheel;
        // The casts keep a negative delta within its 16 bits: -120 is packed as 0xFF88, without
        // sign bits above them.
        w = MakeWParam(uint32_t(MouseKeysNow(we->buttons(), we->modifiers())),
                       uint32_t(uint16_t(int16_t(delta))));
        // The wheel reports its position on the screen, whereas the button press below uses the
        // control's own coordinates.
        l = MakeLParam(at.x(), at.y());
        break;
      }
      case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton) return false;
        Hwnd h = HandleOfWidget(watched);
        WindowData* c = Lookup(h);
        if (!c || !c->outer) return false;
        // `watched` may be the viewport of a list, whose origin lies inside the control's frame.
        // With the viewport at (2, 2), a press at (10, 5) is reported as (12, 7).
        const QPoint p = static_cast<QWidget*>(watched)->mapTo(c->outer, me->position().toPoint());
        m = Msg::LButtonDown;
        w = MouseKeysNow(me->buttons(), me->modifiers());
        l = MakeLParam(p.x(), p.y());
        break;
      }
      default:
        return false;
    }
    Hwnd h = HandleOfWidget(watched);
    WindowData* c = Lookup(h);
    if (!c || !c->subclassProc) return false;
    // The procedure may set off further input for the same control while it runs. Saving the flag
    // keeps that inner answer from replacing the outer one, and clearing it means a pass must come
    // from this very message.
    const bool outer = c->passToDefault;
    c->passToDefault = false;
    SendMessage(h, m, w, l);
    // The procedure may have destroyed the control, so the earlier pointer cannot be used. If it
    // is gone, the event stops here, as there is no widget left to take it.
    c = Lookup(h);
    if (!c) return true;
    const bool pass = c->passToDefault;
    c->passToDefault = outer;
    return !pass;  // swallowed unless handed to the control's own handling
  }
};

}  // namespace

bool SubclassControl(Hwnd control, WndProc proc) {
  WindowData* c = Lookup(control);
  if (!c || c->kind != Kind::Control || !c->outer) return false;
  // One filter serves all subclassed controls. It can be shared because it keeps no state: the
  // procedure and the pass flag live in each control's WindowData.
  static SubclassFilter* filter = new SubclassFilter;
  c->subclassProc = proc;
  // The filter comes off first whatever `proc` is; with a null `proc` the function then ends, and
  // input goes straight to the widget again.
  c->outer->removeEventFilter(filter);
  if (auto* area = qobject_cast<QAbstractScrollArea*>(c->outer.data()))
    area->viewport()->removeEventFilter(filter);
  if (!proc) return true;
  c->outer->installEventFilter(filter);
  // Mouse and wheel input of list-like controls arrives at their viewport.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(c->outer.data()))
    area->viewport()->installEventFilter(filter);
  return true;
}

// What a subclass procedure calls for messages it does not handle itself. For the three input
// messages it just leaves a mark that SubclassFilter reads after the procedure returns, so the
// widget gets the original event and changes to `wParam` or `lParam` have no effect on it. Other
// messages are carried out at once by ControlProc.
LResult CallControlDefault(Hwnd control, Message message, WParam wParam, LParam lParam) {
  WindowData* c = Lookup(control);
  if (!c || c->kind != Kind::Control) return 0;
  switch (message) {
    case Msg::KeyDown:
    case Msg::MouseWheel:
    case Msg::LButtonDown:
      c->passToDefault = true;  // the widget handles the event when the filter returns
      return 0;
    default:
      return ControlProc(c, message, wParam, lParam);
  }
}

// ---- Acting as the user ------------------------------------------------------

bool TypeText(Hwnd dialog, int32_t id, const std::string& text) {
  // FromCode is not used in the actions of typing, so the widget's change signals fire as they
  // would for a user.
  WindowData* c = FindControl(dialog, id);
  if (!Usable(c)) return false;
  QLineEdit* edit = qobject_cast<QLineEdit*>(c->outer.data());
  // For a drop-down list this is null, and the call ends in false, since there is nothing to type
  // into.
  if (auto* combo = qobject_cast<QComboBox*>(c->outer.data())) edit = combo->lineEdit();
  if (edit) {
    if (edit->isReadOnly()) return false;
    // The user types into the edit as it stands when it has the dialog's focus (its
    // selection and caret as the dialog left them); any other edit is reached with Tab
    // first, which selects its whole text.
    QWidget* focused = c->outer->window()->focusWidget();
    if (focused != c->outer.data() && focused != edit) {
      edit->setFocus(Qt::TabFocusReason);
      edit->selectAll();
    }
    // An empty text stands for deleting the selection; with nothing selected the edit stays as it
    // is.
    if (text.empty() && edit->hasSelectedText()) edit->del();
    // Characters go in one at a time so that the program sees a change after each, as with real
    // typing. The first one replaces the selected text.
    for (char ch : text) {
      // A change may make the program close the dialog and destroy the edit, so this is checked
      // before the edit is touched again.
      if (!IsWindow(dialog)) break;
      // The cast keeps bytes above 127 from turning negative, so 0xE9 is typed as U+00E9.
      edit->insert(QString(QChar(uint8_t(ch))));
    }
    return true;
  }
  if (auto* multi = qobject_cast<QPlainTextEdit*>(c->outer.data())) {
    if (multi->isReadOnly()) return false;
    // A multi-line edit is replaced as a whole whether or not it has the focus, unlike the
    // single-line case above.
    multi->selectAll();
    if (text.empty()) multi->textCursor().removeSelectedText();
    // With the line ends converted first, a "\r\n" is typed as one line break and not as two
    // characters.
    for (const QChar ch : ToWidgetLines(text)) {
      if (!IsWindow(dialog)) break;
      multi->insertPlainText(QString(ch));
    }
    return true;
  }
  return false;
}

bool ReplaceText(Hwnd dialog, int32_t id, const std::string& text) {
  WindowData* c = FindControl(dialog, id);
  if (!Usable(c)) return false;
  // Stays null for a multi-line edit, which needs no preparation because TypeText selects its
  // whole text itself.
  QLineEdit* edit = qobject_cast<QLineEdit*>(c->outer.data());
  if (auto* combo = qobject_cast<QComboBox*>(c->outer.data())) edit = combo->lineEdit();
  if (edit) {
    if (edit->isReadOnly()) return false;
    // A click into the edit, then its whole text selected (as Ctrl+A does). A synthesised
    // Ctrl+A would leave the toolkit's keyboard state reading Ctrl held for whatever follows
    // (the fine steps of the value edits read it).
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
  }
  // With the focus already in the edit, TypeText skips its Tab step and types over the selection;
  // an empty text clears the edit.
  return TypeText(dialog, id, text);
}

bool PressKey(uint32_t key) {
  // The keyboard goes to the focused control of the window in front. Where the toolkit names no
  // focused widget (no window active, as on the offscreen screen), a modal dialog's own focus.
  QWidget* focused = QApplication::focusWidget();
  if (!focused && QApplication::activeModalWidget() != nullptr)
    focused = QApplication::activeModalWidget()->focusWidget();
  if (!focused) return false;
  int qtKey = 0;
  // Letters and digits have the same numbers in Qt as their character codes.
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) qtKey = int(key);
  // Covers F1 to F24, which run in unbroken order in Qt, so the offset carries over: F1 + 4 gives
  // Qt's F5.
  if (key >= Key::F1 && key < Key::F1 + 24) qtKey = Qt::Key_F1 + int(key - Key::F1);
  // Searches KeyCodeOf backwards by trying candidates, so the pairing of the two key sets stays in
  // that one function. A key listed neither here nor above is refused below.
  for (int k : {Qt::Key_Backspace, Qt::Key_Tab, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space,
                Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home, Qt::Key_Left,
                Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Insert, Qt::Key_Delete})
    if (qtKey == 0 && KeyCodeOf(k) == key) qtKey = k;
  if (qtKey == 0) return false;
  // A digit or letter key types its character (a letter in lower case, as without Shift).
  QString typed;
  // Other keys keep an empty text, so they act as commands and insert no character by themselves.
  if (key >= '0' && key <= '9') typed = QChar(char16_t(key));
  if (key >= 'A' && key <= 'Z') typed = QChar(char16_t(key - 'A' + 'a'));
  QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, typed);
  // sendEvent() delivers at once and does not take ownership, so the event may live on the stack.
  QCoreApplication::sendEvent(focused, &press);
  QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, typed);
  QCoreApplication::sendEvent(focused, &release);
  PumpMessages();
  return true;
}

bool PressButton(Hwnd dialog, int32_t id) {
  WindowData* c = FindControl(dialog, id);
  auto* button = c ? qobject_cast<QAbstractButton*>(c->outer.data()) : nullptr;
  if (!Usable(c) || !button) return false;
  // click() acts as a user's press does, toggling a check box and emitting the signals. Nothing of
  // the control is read afterwards, because the handler may have closed the dialog.
  button->click();
  return true;
}

bool SelectRow(Hwnd dialog, int32_t id, int32_t row) {
  WindowData* c = FindControl(dialog, id);
  if (!Usable(c)) return false;
  QWidget* w = c->outer;
  if (auto* list = qobject_cast<QListWidget*>(w)) {
    if (row < 0 || row >= list->count()) return false;
    // Called without FromCode, unlike ListSetCurSel, so that the program is notified. Choosing the
    // row that is already current changes nothing, and Qt then emits no change.
    list->setCurrentRow(row);
    return true;
  }
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    if (row < 0 || row >= combo->count()) return false;
    combo->setCurrentIndex(row);
    // Qt keeps activated() for choices made by the user, so setCurrentIndex() alone would not emit
    // it. It also fires when the same row is chosen again.
    emit combo->activated(row);
    return true;
  }
  if (auto* view = qobject_cast<QTreeWidget*>(w)) {
    if (row < 0 || row >= view->topLevelItemCount()) return false;
    QTreeWidgetItem* item = view->topLevelItem(row);
    view->setCurrentItem(item);
    // The change of row may have closed the dialog and destroyed the view, so the click is sent
    // just if the dialog still exists.
    if (IsWindow(dialog)) emit view->itemClicked(item, 0);
    return true;
  }
  if (auto* box = dynamic_cast<TabBox*>(w)) {
    if (row < 0 || row >= box->bar()->count()) return false;
    box->bar()->setCurrentIndex(row);
    return true;
  }
  return false;
}

bool DoubleClickRow(Hwnd dialog, int32_t id, int32_t row) {
  if (!SelectRow(dialog, id, row)) return false;
  // Looked up afresh because the selection may have closed the dialog. That still counts as
  // success, since the row was reached.
  WindowData* c = FindControl(dialog, id);
  if (!c) return true;
  if (auto* list = qobject_cast<QListWidget*>(c->outer.data()))
    emit list->itemDoubleClicked(list->item(row));
  else if (auto* view = qobject_cast<QTreeWidget*>(c->outer.data()))
    emit view->itemDoubleClicked(view->topLevelItem(row), 0);
  // Combo boxes and tabs get this far too: for them a double click does no more than select.
  return true;
}

bool DragSlider(Hwnd dialog, int32_t id, int32_t position) {
  WindowData* c = FindControl(dialog, id);
  auto* slider = c ? qobject_cast<QAbstractSlider*>(c->outer.data()) : nullptr;
  if (!Usable(c) || !slider) return false;
  // The widget's own signal is held back so that the move is reported once, by the message sent
  // below.
  FromCode(c, [&] { slider->setValue(position); });
  const Message m = slider->orientation() == Qt::Horizontal ? Msg::HScroll : Msg::VScroll;
  // The value is read back from the slider, which has brought it into range: dragging to 150 in 0
  // to 100 reports 100.
  SendMessage(c->parent, m, MakeWParam(kScrollThumbPosition, uint32_t(slider->value())),
              LParam(reinterpret_cast<intptr_t>(HandleOf(c))));
  return true;
}

bool StepSlider(Hwnd dialog, int32_t id, ScrollCode code) {
  WindowData* c = FindControl(dialog, id);
  auto* slider = c ? qobject_cast<QAbstractSlider*>(c->outer.data()) : nullptr;
  if (!Usable(c) || !slider) return false;
  // Unlike DragSlider, no message is sent from here; the step and its notification are left to
  // TriggerScrollStep, whose result is returned.
  return TriggerScrollStep(slider, code);
}

}  // namespace plat
