// Dialogs and controls: edit notifications set by code and by typing, modal
// results, modeless button presses, check and radio kinds, tab selection and
// the relay of notifications through a tab control, list, combo and list-view
// rows, bounded text reads, numbers and dialog units.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QTreeWidget>
#include <QWheelEvent>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/ui/window_internal.h"
#include "platform/window.h"

namespace {

using namespace plat;

enum : int32_t {
  kEditA = 101,
  kEditB = 102,
  kButton = 103,
  kAuto = 104,
  kManual = 105,
  kRadio1 = 106,
  kRadio2 = 107,
  kRadio3 = 108,
  kRadio4 = 109,
  kList = 110,
  kCombo = 111,
  kDialogsView = 112,
  kTrack = 113,
  kTab = 120,
  kMulti = 121,
  kComboEdit = 122,
  kMultiList = 123
};

const ControlDef kDialogsControls[] = {
    {ControlKind::Edit, kEditA, "", 4, 4, 60, 12, 0},
    {ControlKind::Edit, kEditB, "", 4, 20, 60, 12, 0},
    {ControlKind::DefButton, kIdOk, "OK", 70, 4, 40, 14, kCtlGroup},
    {ControlKind::Button, kIdCancel, "Cancel", 70, 20, 40, 14, 0},
    {ControlKind::Button, kButton, "Press", 70, 36, 40, 14, 0},
    {ControlKind::AutoCheckBox, kAuto, "Auto", 4, 36, 60, 10, 0},
    {ControlKind::CheckBox, kManual, "Manual", 4, 48, 60, 10, 0},
    {ControlKind::AutoRadioButton, kRadio1, "R1", 4, 60, 30, 10, kCtlGroup},
    {ControlKind::AutoRadioButton, kRadio2, "R2", 4, 70, 30, 10, 0},
    {ControlKind::AutoRadioButton, kRadio3, "R3", 40, 60, 30, 10, kCtlGroup},
    {ControlKind::AutoRadioButton, kRadio4, "R4", 40, 70, 30, 10, 0},
    {ControlKind::ListBox, kList, "", 120, 4, 60, 40, kCtlGroup},
    {ControlKind::ComboBox, kCombo, "", 120, 50, 60, 60, 0},
    {ControlKind::ListView, kDialogsView, "", 190, 4, 100, 60, 0},
    {ControlKind::Trackbar, kTrack, "", 190, 70, 100, 14, 0},
    {ControlKind::Edit, kMulti, "", 4, 90, 100, 30, kCtlMultiline},
    {ControlKind::ComboEdit, kComboEdit, "", 120, 90, 60, 60, 0},
    {ControlKind::ListBox, kMultiList, "", 190, 88, 100, 40, kCtlMultiSelect | kCtlVScroll},
};
const DialogTemplate kDialogsTemplate{"TestDialog", "Test", 10, 10,          300,
                               130,          "",     8,  kDlgSysMenu, kDialogsControls};

struct Event {
  Message message;
  int32_t id;
  uint32_t code;
  std::string text;  // the control's text when the notification arrived
  Hwnd from;
};
std::vector<Event> g_events;
bool g_chainBToA = false;  // EditB's change writes EditA
intptr_t g_endOnOk = -1;   // EndDialog result for OK, -1: none
bool g_ignoreCancel = false;
bool g_endInInit = false;

LResult TestProc(Hwnd dlg, Message m, WParam w, LParam l) {
  switch (m) {
    case Msg::InitDialog:
      if (g_endInInit) EndDialog(dlg, 77);
      return 1;
    case Msg::Command: {
      const int32_t id = int32_t(LowWord(w));
      const uint32_t code = HighWord(w);
      g_events.push_back({m, id, code, GetDlgItemText(dlg, id), reinterpret_cast<Hwnd>(l)});
      if (id == kEditB && code == Notification::EditChange && g_chainBToA)
        SetDlgItemText(dlg, kEditA, "from B:" + GetDlgItemText(dlg, kEditB));
      if (id == kIdOk && g_endOnOk >= 0) EndDialog(dlg, g_endOnOk);
      if (id == kIdCancel && !g_ignoreCancel) EndDialog(dlg, kIdCancel);
      return 1;
    }
    case Msg::Notify: {
      const auto* header = reinterpret_cast<const NotifyHeader*>(l);
      g_events.push_back({m, int32_t(w), header->code, "", header->from});
      return 1;
    }
    case Msg::HScroll:
      g_events.push_back({m, GetDlgCtrlId(reinterpret_cast<Hwnd>(l)), LowWord(w),
                          std::to_string(HighWord(w)), reinterpret_cast<Hwnd>(l)});
      return 1;
    default:
      return 0;
  }
}

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    g_events.clear();
    g_chainBToA = false;
    g_endOnOk = -1;
    g_ignoreCancel = false;
    g_endInInit = false;
    dlg_ = CreateDialog(kDialogsTemplate, nullptr, TestProc);
    ASSERT_NE(dlg_, nullptr);
    g_events.clear();
  }
  void TearDown() override {
    DestroyWindow(dlg_);
    PumpMessages();
  }
  std::vector<Event> Commands(int32_t id) const {
    std::vector<Event> out;
    for (const Event& e : g_events)
      if (e.message == Msg::Command && e.id == id) out.push_back(e);
    return out;
  }
  Hwnd dlg_ = nullptr;
};

TEST_F(Dialogs, EditTextSetByCodeReachesTheProcedureBeforeTheCallReturns) {
  SetDlgItemText(dlg_, kEditA, "25.0");
  auto events = Commands(kEditA);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].code, Notification::EditChange);
  EXPECT_EQ(events[0].text, "25.0") << "the procedure must read the new text";
  EXPECT_EQ(events[0].from, GetDlgItem(dlg_, kEditA));
  // The same text again still notifies, as the field handlers expect.
  SetDlgItemText(dlg_, kEditA, "25.0");
  EXPECT_EQ(Commands(kEditA).size(), 2u);
  SetDlgItemInt(dlg_, kEditA, -12);
  EXPECT_EQ(Commands(kEditA).back().text, "-12");
}

TEST_F(Dialogs, AHandlerThatSetsAnotherFieldRunsThatFieldsHandlerInside) {
  g_chainBToA = true;
  SetDlgItemText(dlg_, kEditB, "7");
  ASSERT_EQ(g_events.size(), 2u);
  EXPECT_EQ(g_events[0].id, kEditB);
  EXPECT_EQ(g_events[1].id, kEditA);
  EXPECT_EQ(g_events[1].text, "from B:7");
}

// Typing goes key by key into the edit as it stands: the focused edit (the first,
// whose text the program replaced, caret after it) joins the keys to its text; another
// edit is reached with Tab, which selects its whole text, so the keys replace it.
TEST_F(Dialogs, TypingNotifiesOncePerCharacter) {
  SetDlgItemText(dlg_, kEditA, "old text");
  SetDlgItemText(dlg_, kEditB, "2.0");
  g_events.clear();
  ASSERT_TRUE(TypeText(dlg_, kEditB, "10"));
  auto events = Commands(kEditB);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].text, "1");
  EXPECT_EQ(events[1].text, "10");
  ASSERT_TRUE(TypeText(dlg_, kEditB, "5"));
  EXPECT_EQ(GetDlgItemText(dlg_, kEditB), "105") << "the edit now has the focus: keys join";
  ASSERT_TRUE(TypeText(dlg_, kMulti, "a\r\nb"));
  EXPECT_EQ(GetDlgItemText(dlg_, kMulti), "a\r\nb");
  EnableDlgItem(dlg_, kEditA, false);
  EXPECT_FALSE(TypeText(dlg_, kEditA, "x"));
}

// A dialog opens with its focused edit's whole text selected, whether its procedure
// chose the edit or the dialog took its first one: the first keys replace the value.
std::string g_initText;
int32_t g_initFocus = 0;
LResult FocusProc(Hwnd dlg, Message m, WParam w, LParam) {
  if (m == Msg::InitDialog) {
    SetDlgItemText(dlg, kEditA, g_initText);
    SetDlgItemText(dlg, kEditB, g_initText);
    if (g_initFocus) SetFocus(GetDlgItem(dlg, g_initFocus));
    return 1;
  }
  if (m == Msg::Command && LowWord(w) == kIdOk) EndDialog(dlg, kIdOk);
  return 0;
}

TEST(DialogFocus, TheFocusedEditOpensWithItsTextSelectedSoTypingReplacesIt) {
  for (const int32_t focus : {0, int32_t(kEditA), int32_t(kEditB)}) {
    SCOPED_TRACE(focus);
    g_initText = "1.000000";
    g_initFocus = focus;
    const int32_t typedInto = focus ? focus : kEditA;
    std::string a, b;
    QueueDialogAction([&](Hwnd d) {
      ASSERT_TRUE(TypeText(d, typedInto, "3.3"));
      a = GetDlgItemText(d, kEditA);
      b = GetDlgItemText(d, kEditB);
      PressButton(d, kIdOk);
    });
    EXPECT_EQ(DialogBox(kDialogsTemplate, nullptr, FocusProc), kIdOk);
    EXPECT_EQ(typedInto == kEditA ? a : b, "3.3");
    EXPECT_EQ(typedInto == kEditA ? b : a, "1.000000");
  }
}

// Digit and letter keys pressed into the focused edit type their characters over its selected
// text, as typing by hand does (they once reached it as bare key codes and typed nothing).
TEST(DialogFocus, KeysPressedIntoTheFocusedEditTypeTheirCharacters) {
  g_initText = "1.000000";
  g_initFocus = kEditB;
  std::string a, b;
  QueueDialogAction([&](Hwnd d) {
    for (uint32_t key : {uint32_t('2'), uint32_t('0'), uint32_t('E'), uint32_t('1')})
      ASSERT_TRUE(PressKey(key));
    a = GetDlgItemText(d, kEditA);
    b = GetDlgItemText(d, kEditB);
    PressButton(d, kIdOk);
  });
  EXPECT_EQ(DialogBox(kDialogsTemplate, nullptr, FocusProc), kIdOk);
  EXPECT_EQ(b, "20e1");
  EXPECT_EQ(a, "1.000000");
}

TEST_F(Dialogs, BoundedTextReadCutsToTheBuffer) {
  SetDlgItemText(dlg_, kEditA, "1234567890");
  char buffer[10];
  std::memset(buffer, 'Z', sizeof buffer);
  EXPECT_EQ(GetDlgItemText(dlg_, kEditA, buffer, 10), 9);
  EXPECT_STREQ(buffer, "123456789");
  EXPECT_EQ(GetDlgItemText(dlg_, 999, buffer, 10), 0);
  EXPECT_STREQ(buffer, "");
}

TEST_F(Dialogs, IntegersAreReadFromTheLeadingDigits) {
  struct Case {
    const char* text;
    int32_t value;
    bool ok;
  };
  const Case cases[] = {{"42", 42, true},
                        {"  -42abc", -42, true},
                        {"+7", 7, true},
                        {"abc", 0, false},
                        {"", 0, false},
                        {"-", 0, false},
                        {"99999999999", INT32_MAX, true}};
  for (const Case& c : cases) {
    SetDlgItemText(dlg_, kEditA, c.text);
    bool ok = !c.ok;
    EXPECT_EQ(GetDlgItemInt(dlg_, kEditA, &ok), c.value) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
}

TEST_F(Dialogs, AButtonPressReachesTheModelessProcedureWithItsId) {
  ASSERT_TRUE(PressButton(dlg_, kButton));
  auto events = Commands(kButton);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].code, Notification::Clicked);
  EXPECT_EQ(GetDlgCtrlId(events[0].from), kButton);
  EnableDlgItem(dlg_, kButton, false);
  EXPECT_FALSE(PressButton(dlg_, kButton));
  EXPECT_EQ(Commands(kButton).size(), 1u);
}

TEST_F(Dialogs, AutoCheckBoxesTickThemselvesAndPlainOnesLeaveItToTheProcedure) {
  ASSERT_TRUE(PressButton(dlg_, kAuto));
  EXPECT_TRUE(IsDlgButtonChecked(dlg_, kAuto));
  ASSERT_TRUE(PressButton(dlg_, kManual));
  EXPECT_FALSE(IsDlgButtonChecked(dlg_, kManual));
  EXPECT_EQ(Commands(kManual).size(), 1u);
  CheckDlgButton(dlg_, kManual, true);
  EXPECT_TRUE(IsDlgButtonChecked(dlg_, kManual));
  EXPECT_EQ(Commands(kManual).size(), 1u) << "a tick set by code must not notify";
}

TEST_F(Dialogs, AutoRadioButtonsClearOnlyTheirOwnGroup) {
  PressButton(dlg_, kRadio1);
  PressButton(dlg_, kRadio3);
  EXPECT_TRUE(IsDlgButtonChecked(dlg_, kRadio1));
  EXPECT_TRUE(IsDlgButtonChecked(dlg_, kRadio3));
  PressButton(dlg_, kRadio2);
  EXPECT_FALSE(IsDlgButtonChecked(dlg_, kRadio1));
  EXPECT_TRUE(IsDlgButtonChecked(dlg_, kRadio2));
  EXPECT_TRUE(IsDlgButtonChecked(dlg_, kRadio3)) << "another group was cleared";
  PressButton(dlg_, kRadio2);  // pressing the checked one keeps it checked
  EXPECT_TRUE(IsDlgButtonChecked(dlg_, kRadio2));
  CheckRadioButton(dlg_, kRadio3, kRadio4, kRadio4);
  EXPECT_FALSE(IsDlgButtonChecked(dlg_, kRadio3));
  EXPECT_TRUE(IsDlgButtonChecked(dlg_, kRadio4));
}

TEST_F(Dialogs, ListRowsAndSelectionsNotifyOnlyWhenTheUserSelects) {
  EXPECT_EQ(ListAddString(dlg_, kList, "b"), 0);
  EXPECT_EQ(ListAddString(dlg_, kList, "c"), 1);
  EXPECT_EQ(ListInsertString(dlg_, kList, 0, "a"), 0);
  EXPECT_EQ(ListGetCount(dlg_, kList), 3);
  EXPECT_EQ(ListGetText(dlg_, kList, 2), "c");
  EXPECT_EQ(ListGetCurSel(dlg_, kList), -1);
  ListSetCurSel(dlg_, kList, 1);
  EXPECT_EQ(ListGetCurSel(dlg_, kList), 1);
  EXPECT_TRUE(Commands(kList).empty()) << "a selection set by code must not notify";
  ASSERT_TRUE(SelectRow(dlg_, kList, 2));
  ASSERT_EQ(Commands(kList).size(), 1u);
  EXPECT_EQ(Commands(kList)[0].code, Notification::SelChange);
  EXPECT_EQ(ListGetCurSel(dlg_, kList), 2);
  EXPECT_EQ(ListGetCaretIndex(dlg_, kList), 2);
  ASSERT_TRUE(DoubleClickRow(dlg_, kList, 2));
  EXPECT_EQ(Commands(kList).back().code, Notification::DblClk);
  EXPECT_TRUE(ListDeleteString(dlg_, kList, 0));
  EXPECT_FALSE(ListDeleteString(dlg_, kList, 5));
  EXPECT_EQ(ListGetText(dlg_, kList, 0), "b");
  EXPECT_EQ(ListGetText(dlg_, kList, 9), "");
  ListResetContent(dlg_, kList);
  EXPECT_EQ(ListGetCount(dlg_, kList), 0);
}

// A multiple-selection list keeps the highlights its procedure sets, row by row: a real click
// and a double click move the caret and notify, and leave the highlights alone; the highlights
// travel with their rows when rows are inserted or deleted.
TEST_F(Dialogs, AMultipleSelectionListShowsTheHighlightsTheProcedureSets) {
  for (const char* row : {"R1", "C2", "L3", "R4"}) ListAddString(dlg_, kMultiList, row);
  ListSetSel(dlg_, kMultiList, 0, true);
  ListSetSel(dlg_, kMultiList, 2, true);
  EXPECT_TRUE(Commands(kMultiList).empty()) << "highlights set by code must not notify";
  EXPECT_EQ(ListGetSelCount(dlg_, kMultiList), 2);
  EXPECT_TRUE(ListGetSel(dlg_, kMultiList, 0));
  EXPECT_FALSE(ListGetSel(dlg_, kMultiList, 1));
  EXPECT_TRUE(ListGetSel(dlg_, kMultiList, 2));
  EXPECT_FALSE(ListGetSel(dlg_, kMultiList, 9));

  auto* view = static_cast<QListWidget*>(ui::Lookup(GetDlgItem(dlg_, kMultiList))->outer.data());
  const QPoint at = view->visualItemRect(view->item(1)).center();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(view->viewport()->mapToGlobal(at)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view->viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at),
                      QPointF(view->viewport()->mapToGlobal(at)), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(view->viewport(), &release);
  EXPECT_EQ(ListGetCaretIndex(dlg_, kMultiList), 1);
  ASSERT_EQ(Commands(kMultiList).size(), 1u);
  EXPECT_EQ(Commands(kMultiList)[0].code, Notification::SelChange);
  EXPECT_FALSE(ListGetSel(dlg_, kMultiList, 1)) << "a click must not highlight by itself";
  ASSERT_TRUE(DoubleClickRow(dlg_, kMultiList, 2));
  EXPECT_EQ(Commands(kMultiList).back().code, Notification::DblClk);
  EXPECT_EQ(ListGetCaretIndex(dlg_, kMultiList), 2);
  EXPECT_TRUE(ListGetSel(dlg_, kMultiList, 2));
  EXPECT_EQ(ListGetSelCount(dlg_, kMultiList), 2);

  // Row 2 replaced as a refresh does: deleted, inserted anew and highlighted again.
  EXPECT_TRUE(ListDeleteString(dlg_, kMultiList, 2));
  EXPECT_EQ(ListInsertString(dlg_, kMultiList, 2, "L3 = 1.2"), 2);
  EXPECT_FALSE(ListGetSel(dlg_, kMultiList, 2));
  ListSetSel(dlg_, kMultiList, 2, true);
  EXPECT_EQ(ListGetText(dlg_, kMultiList, 2), "L3 = 1.2");
  EXPECT_TRUE(ListGetSel(dlg_, kMultiList, 0));
  ListInsertString(dlg_, kMultiList, 0, "new");
  EXPECT_TRUE(ListGetSel(dlg_, kMultiList, 1)) << "a highlight travels with its row";
  EXPECT_TRUE(ListGetSel(dlg_, kMultiList, 3));
  ListSetSel(dlg_, kMultiList, -1, false);
  EXPECT_EQ(ListGetSelCount(dlg_, kMultiList), 0);
  ListSetSel(dlg_, kMultiList, -1, true);
  EXPECT_EQ(ListGetSelCount(dlg_, kMultiList), 5);
}

TEST_F(Dialogs, ComboRowsAndSelection) {
  for (const char* s : {"11025", "22050", "44100"}) ComboAddString(dlg_, kCombo, s);
  EXPECT_EQ(ComboGetCount(dlg_, kCombo), 3);
  EXPECT_EQ(ComboGetCurSel(dlg_, kCombo), -1) << "a drop-down list starts with no row";
  ComboSetCurSel(dlg_, kCombo, 2);
  EXPECT_EQ(ComboGetCurSel(dlg_, kCombo), 2);
  EXPECT_EQ(GetDlgItemText(dlg_, kCombo), "44100");
  EXPECT_TRUE(Commands(kCombo).empty());
  ASSERT_TRUE(SelectRow(dlg_, kCombo, 0));
  ASSERT_EQ(Commands(kCombo).size(), 1u);
  EXPECT_EQ(Commands(kCombo)[0].code, Notification::SelChange);
  EXPECT_EQ(Commands(kCombo)[0].text, "11025");
  EXPECT_EQ(ComboGetText(dlg_, kCombo, 1), "22050");
  EXPECT_TRUE(ComboDeleteString(dlg_, kCombo, 1));
  EXPECT_EQ(ComboGetText(dlg_, kCombo, 1), "44100");
}

TEST_F(Dialogs, TypingIntoAnEditableComboNotifiesAndSettingItDoesNot) {
  ComboAddString(dlg_, kComboEdit, "COM1");
  SetDlgItemText(dlg_, kComboEdit, "COM2");
  EXPECT_EQ(GetDlgItemText(dlg_, kComboEdit), "COM2");
  EXPECT_TRUE(Commands(kComboEdit).empty());
  ASSERT_TRUE(TypeText(dlg_, kComboEdit, "/dev/ttyUSB0"));
  const auto events = Commands(kComboEdit);
  ASSERT_EQ(events.size(), 12u);
  EXPECT_EQ(events.back().code, Notification::ComboEditChange);
  EXPECT_EQ(events.back().text, "/dev/ttyUSB0");
}

TEST_F(Dialogs, AControlTakesTheSharedSmallFont) {
  Font helv{};
  std::strcpy(helv.face, "Helv");
  helv.height = 6;
  helv.width = 4;
  helv.weight = 100;
  QWidget* list = ui::Lookup(GetDlgItem(dlg_, kList))->outer;
  const int before = QFontMetrics(list->font()).height();
  SetControlFont(GetDlgItem(dlg_, kList), helv);
  const int after = QFontMetrics(list->font()).height();
  EXPECT_LT(after, before);
  EXPECT_LE(after, 8) << "a 6-pixel font";
  SetControlFont(nullptr, helv);  // no control: nothing happens
}

// A list that steps values with the arrow keys and the wheel itself and leaves
// every other key to the list.
std::vector<std::string> g_subclassLog;
LResult TweakListProc(Hwnd list, Message m, WParam w, LParam l) {
  if (m == Msg::KeyDown && (w == Key::Left || w == Key::Right)) {
    g_subclassLog.push_back(w == Key::Right ? "up" : "down");
    return 0;
  }
  if (m == Msg::MouseWheel) {
    g_subclassLog.push_back(HighSigned(w) > 0 ? "up" : "down");
    return 0;
  }
  if (m == Msg::User) g_subclassLog.push_back("user");
  return CallControlDefault(list, m, w, l);
}

// A list box has no horizontal scroll bar: a row wider than the list ends at its edge. A bar
// that came and went with the rows' widths took the room of a row from a short list (the
// frequency lists of the crossover plot control showed one row and a half over the bar).
TEST_F(Dialogs, AListBoxCutsAWideRowInsteadOfScrollingSideways) {
  ShowWindow(dlg_, kShowNormal);
  ListAddString(dlg_, kList, "a row far wider than the list box that holds it");
  PumpMessages();
  auto* view = static_cast<QListWidget*>(ui::Lookup(GetDlgItem(dlg_, kList))->outer.data());
  ASSERT_TRUE(view->isVisible());
  EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
  EXPECT_EQ(view->viewport()->height(), view->contentsRect().height());
}

// A list's rows are measured as the list draws them: a row wider than the room the row's style
// leaves inside the viewport is named, with its width in the list's font; a short row is not.
// When enough rows come for the vertical scroll bar, the room shrinks with the viewport.
TEST_F(Dialogs, ClippedTextsNameTheListRowsCutAtTheListsEdge) {
  ShowWindow(dlg_, kShowNormal);
  const std::string wide = "a row far wider than the list box that holds it";
  ListAddString(dlg_, kList, "ab");
  ListAddString(dlg_, kList, wide);
  PumpMessages();
  auto* view = static_cast<QListWidget*>(ui::Lookup(GetDlgItem(dlg_, kList))->outer.data());
  const int viewport = view->viewport()->width();
  std::vector<ClippedText> cut = FindClippedTexts(dlg_);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].id, kList);
  EXPECT_EQ(cut[0].kind, ControlKind::ListBox);
  EXPECT_EQ(cut[0].text, wide);
  EXPECT_EQ(cut[0].needed, QFontMetrics(view->font()).horizontalAdvance(QString::fromStdString(wide)));
  EXPECT_LT(cut[0].room, viewport);
  EXPECT_GT(cut[0].room, viewport - 12);  // the text margins are a few pixels

  for (int i = 0; i < 30; ++i) ListAddString(dlg_, kList, "ab");
  PumpMessages();
  ASSERT_TRUE(view->verticalScrollBar()->isVisible());
  cut = FindClippedTexts(dlg_);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_LT(cut[0].room, view->viewport()->width());
  EXPECT_LT(view->viewport()->width(), viewport);
}

// A combo box's items are measured as the closed box shows the chosen one, beside its arrow: a
// short item is not named; an item as wide as the box less a few pixels (which the arrow's
// button, far wider, covers) and a far wider one are, each once, with its width in the box's
// font and a room no wider than the box less its arrow. An editable box's items are measured as
// its edit shows them, and its own text too when it is no item.
TEST_F(Dialogs, ClippedTextsNameTheComboItemsTheArrowCuts) {
  ShowWindow(dlg_, kShowNormal);
  for (const int32_t id : {kCombo, kComboEdit}) {
    SCOPED_TRACE(id);
    auto* box = static_cast<QWidget*>(ui::Lookup(GetDlgItem(dlg_, id))->outer.data());
    const QFontMetrics fm(box->font());
    const int width = box->width();
    // Texts of 'm's: the widest no wider than half the box, and the narrowest at least as wide
    // as the box less 6 px.
    std::string fits, underArrow;
    while (fm.horizontalAdvance(QString::fromStdString(fits + "m")) <= width / 2) fits += "m";
    while (fm.horizontalAdvance(QString::fromStdString(underArrow)) < width - 6) underArrow += "m";
    const std::string wide = underArrow + underArrow;
    ComboResetContent(dlg_, id);
    for (const std::string& item : {fits, underArrow, wide}) ComboAddString(dlg_, id, item);
    ComboSetCurSel(dlg_, id, 0);
    PumpMessages();
    std::vector<ClippedText> cut = FindClippedTexts(dlg_);
    std::vector<std::string> named;
    for (const ClippedText& c : cut) {
      if (c.id != id) continue;
      named.push_back(c.text);
      EXPECT_EQ(c.kind, id == kCombo ? ControlKind::ComboBox : ControlKind::ComboEdit);
      EXPECT_GE(c.needed, fm.horizontalAdvance(QString::fromStdString(c.text)));
      EXPECT_LE(c.room, width - 12) << "the arrow's button is at least 12 px wide";
      EXPECT_GE(c.room, fm.horizontalAdvance(QString::fromStdString(fits)));
    }
    EXPECT_EQ(named, (std::vector<std::string>{underArrow, wide}));
    if (id == kComboEdit) {
      SetDlgItemText(dlg_, id, wide + "m");  // typed, no item
      bool typedNamed = false;
      for (const ClippedText& c : FindClippedTexts(dlg_)) typedNamed |= c.id == id && c.text == wide + "m";
      EXPECT_TRUE(typedNamed);
    }
  }
}

TEST_F(Dialogs, ASubclassedListSeesItsInputFirst) {
  for (const char* row : {"R1 8.2", "C1 4.7", "L1 0.33"}) ListAddString(dlg_, kList, row);
  ListSetCurSel(dlg_, kList, 0);
  Hwnd list = GetDlgItem(dlg_, kList);
  ASSERT_TRUE(SubclassControl(list, TweakListProc));
  EXPECT_FALSE(SubclassControl(dlg_, TweakListProc)) << "a dialog is no control";
  QWidget* widget = ui::Lookup(list)->outer;
  widget->setFocus();
  g_subclassLog.clear();
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &right);
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &down);
  auto* view = static_cast<QListWidget*>(widget);
  QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(view->viewport(), &wheel);
  SendMessage(list, Msg::User);
  EXPECT_EQ(g_subclassLog, (std::vector<std::string>{"up", "down", "user"}));
  EXPECT_EQ(ListGetCurSel(dlg_, kList), 1) << "the Down key went on to the list";
  // Ended: the keys are the list's own again.
  SubclassControl(list, nullptr);
  QCoreApplication::sendEvent(widget, &down);
  EXPECT_EQ(g_subclassLog.size(), 3u);
  EXPECT_EQ(ListGetCurSel(dlg_, kList), 2);
}

// A dialog fills its list views' columns while it is still hidden (at its
// initialisation): every column must stay, not only the last one inserted.
TEST_F(Dialogs, ListViewColumnsInsertedWhileHiddenAllStay) {
  ShowWindow(dlg_, kShowHide);
  ListViewInsertColumn(dlg_, kDialogsView, 0, "Slot", 60);
  ListViewInsertColumn(dlg_, kDialogsView, 1, "X[cm]", 50);
  ListViewInsertColumn(dlg_, kDialogsView, 2, "H_Rot[deg]", 70);
  auto* view = static_cast<QTreeWidget*>(ui::Lookup(GetDlgItem(dlg_, kDialogsView))->outer.data());
  ASSERT_EQ(view->columnCount(), 3);
  EXPECT_EQ(view->headerItem()->text(0).toStdString(), "Slot");
  EXPECT_EQ(view->headerItem()->text(1).toStdString(), "X[cm]");
  EXPECT_EQ(view->headerItem()->text(2).toStdString(), "H_Rot[deg]");
  EXPECT_EQ(view->columnWidth(1), 50);
  ShowWindow(dlg_, kShowNormal);
}

TEST_F(Dialogs, ListViewRowsAndColumns) {
  ListViewInsertColumn(dlg_, kDialogsView, 0, "Freq", 60);
  ListViewInsertColumn(dlg_, kDialogsView, 1, "SPL", 60);
  EXPECT_EQ(ListViewInsertRow(dlg_, kDialogsView, -1, "100"), 0);
  EXPECT_EQ(ListViewInsertRow(dlg_, kDialogsView, -1, "200"), 1);
  EXPECT_EQ(ListViewInsertRow(dlg_, kDialogsView, 0, "50"), 0);
  ListViewSetCell(dlg_, kDialogsView, 1, 1, "90.5");
  EXPECT_EQ(ListViewRowCount(dlg_, kDialogsView), 3);
  EXPECT_EQ(ListViewGetCell(dlg_, kDialogsView, 1, 0), "100");
  EXPECT_EQ(ListViewGetCell(dlg_, kDialogsView, 1, 1), "90.5");
  EXPECT_EQ(ListViewGetSelected(dlg_, kDialogsView), -1);
  ASSERT_TRUE(SelectRow(dlg_, kDialogsView, 2));
  EXPECT_EQ(ListViewGetSelected(dlg_, kDialogsView), 2);
  bool sawChange = false;
  for (const Event& e : g_events)
    if (e.message == Msg::Notify && e.id == kDialogsView && e.code == NotifyCode::ItemChanged)
      sawChange = true;
  EXPECT_TRUE(sawChange);
  EXPECT_TRUE(ListViewDeleteRow(dlg_, kDialogsView, 0));
  EXPECT_EQ(ListViewGetCell(dlg_, kDialogsView, 0, 0), "100");
  ListViewDeleteAll(dlg_, kDialogsView);
  EXPECT_EQ(ListViewRowCount(dlg_, kDialogsView), 0);
}

TEST_F(Dialogs, TrackbarMovedByTheUserNotifiesWithItsPosition) {
  TrackbarSetRange(dlg_, kTrack, 0, 50);
  TrackbarSetPos(dlg_, kTrack, 10);
  EXPECT_EQ(TrackbarGetPos(dlg_, kTrack), 10);
  EXPECT_TRUE(g_events.empty());
  ASSERT_TRUE(DragSlider(dlg_, kTrack, 30));
  ASSERT_EQ(g_events.size(), 1u);
  EXPECT_EQ(g_events[0].message, Msg::HScroll);
  EXPECT_EQ(g_events[0].id, kTrack);
  EXPECT_EQ(g_events[0].code, kScrollThumbPosition);
  EXPECT_EQ(g_events[0].text, "30");
  TrackbarSetPos(dlg_, kTrack, 80);
  EXPECT_EQ(TrackbarGetPos(dlg_, kTrack), 50) << "kept inside the range";

  // The arrows, the track and the Home and End keys: the code of the move, the bar's own step.
  struct Case {
    ScrollCode code;
    int32_t position;
  };
  const Case cases[] = {{kScrollTop, 0},      {kScrollLineDown, 1}, {kScrollPageDown, 11},
                        {kScrollPageUp, 1},   {kScrollLineUp, 0},   {kScrollLineUp, 0},
                        {kScrollBottom, 50}};
  for (const Case& c : cases) {
    g_events.clear();
    ASSERT_TRUE(StepSlider(dlg_, kTrack, c.code)) << c.code;
    ASSERT_EQ(g_events.size(), 1u) << c.code;
    EXPECT_EQ(g_events[0].code, c.code);
    EXPECT_EQ(TrackbarGetPos(dlg_, kTrack), c.position) << c.code;
  }
  EXPECT_FALSE(StepSlider(dlg_, kTrack, kScrollEnd));
}

// ---- Tabs and pages ---------------------------------------------------------

std::vector<int> g_pageSwitches;
Hwnd g_page = nullptr;
const DialogTemplate kPage{"Page", "", 2, 16, 80, 40, "", 8, kDlgChild, {}};

LResult PageProc(Hwnd, Message, WParam, LParam) {
  return 0;
}

// A container: the tab control is made at run time; a selection change (from
// its own tab control or relayed from outside) replaces the page.
LResult DialogsContainerProc(Hwnd dlg, Message m, WParam w, LParam l) {
  switch (m) {
    case Msg::InitDialog: {
      Hwnd tab = CreateControl(dlg, ControlKind::TabControl, kTab, "", {1, 1, 200, 120});
      for (const char* t : {"One", "Two", "Three"}) TabInsertItem(dlg, kTab, 99, t);
      g_page = CreateDialog(kPage, tab, PageProc);
      return 1;
    }
    case Msg::Notify: {
      const auto* header = reinterpret_cast<const NotifyHeader*>(l);
      if (header->code != NotifyCode::TabSelChange) return 0;
      const int index = header->from == GetDlgItem(dlg, kTab) ? TabGetCurSel(dlg, kTab) : int(w);
      g_pageSwitches.push_back(index);
      DestroyWindow(g_page);
      g_page = CreateDialog(kPage, GetDlgItem(dlg, kTab), PageProc);
      return 1;
    }
    default:
      return 0;
  }
}

TEST(Tabs, SelectionChangeNotifiesTheContainerAndReplacesThePage) {
  const DialogTemplate tmpl{"Container", "Container", 0, 0, 140, 90, "", 8, kDlgSysMenu, {}};
  g_pageSwitches.clear();
  Hwnd dlg = CreateDialog(tmpl, nullptr, DialogsContainerProc);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(TabGetCount(dlg, kTab), 3);
  EXPECT_EQ(TabGetItemText(dlg, kTab, 2), "Three");
  EXPECT_EQ(TabGetCurSel(dlg, kTab), 0);
  EXPECT_TRUE(g_pageSwitches.empty()) << "building the tabs must not notify";
  Hwnd first = g_page;
  ASSERT_TRUE(IsWindow(first));
  EXPECT_EQ(GetParent(first), GetDlgItem(dlg, kTab));

  ASSERT_TRUE(SelectRow(dlg, kTab, 2));
  EXPECT_EQ(g_pageSwitches, std::vector<int>{2});
  EXPECT_FALSE(IsWindow(first));
  EXPECT_TRUE(IsWindow(g_page));
  SelectRow(dlg, kTab, 2);  // the tab already shown: no change, no notification
  EXPECT_EQ(g_pageSwitches.size(), 1u);
  TabSetCurSel(dlg, kTab, 0);  // from code: silent
  EXPECT_EQ(g_pageSwitches.size(), 1u);

  // A page requested from outside: the notification sent to the tab control
  // reaches the container with the index in wParam.
  NotifyHeader request{dlg, 1, NotifyCode::TabSelChange};
  SendMessage(GetDlgItem(dlg, kTab), Msg::Notify, 1, LParam(reinterpret_cast<intptr_t>(&request)));
  EXPECT_EQ(g_pageSwitches, (std::vector<int>{2, 1}));

  Hwnd page = g_page;
  DestroyWindow(dlg);
  EXPECT_FALSE(IsWindow(page)) << "the page goes with its container";
  PumpMessages();
}

// A tab control made inside a window already on screen, at its final size, gets its tabs
// afterwards: the strip must still take their height and show their texts.
TEST(Tabs, TabsInsertedAfterTheControlIsShownAreDrawn) {
  const DialogTemplate tmpl{"Shown", "Shown", 0, 0, 140, 90, "", 8, kDlgSysMenu, {}};
  Hwnd dlg = CreateDialog(tmpl, nullptr, [](Hwnd, Message, WParam, LParam) -> LResult { return 0; });
  ASSERT_NE(dlg, nullptr);
  ShowWindow(dlg, kShowNormal);
  PumpMessages();
  ASSERT_NE(CreateControl(dlg, ControlKind::TabControl, kTab, "", {0, 0, 200, 120}), nullptr);
  PumpMessages();
  for (const char* t : {"SPL", "Phase", "Zin"}) TabInsertItem(dlg, kTab, 99, t);
  PumpMessages();
  const Image shown = CaptureClientArea(dlg, {0, 0, 200, 24});
  int32_t dark = 0;
  for (int32_t y = 0; y < 24; ++y)
    for (int32_t x = 0; x < 200; ++x) {
      const Colour c = shown.Pixel(x, y);
      if ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) < 200) ++dark;
    }
  EXPECT_GT(dark, 20) << "no tab text in the strip";
  DestroyWindow(dlg);
  PumpMessages();
}

// ---- Modal dialogs ----------------------------------------------------------

TEST(Modal, EndsWithTheResultGivenToEndDialog) {
  g_events.clear();
  g_endOnOk = 42;
  g_ignoreCancel = false;
  g_endInInit = false;
  QueueDialogAction([](Hwnd dlg) {
    TypeText(dlg, kEditA, "5");
    PressButton(dlg, kIdOk);
  });
  EXPECT_EQ(DialogBox(kDialogsTemplate, nullptr, TestProc), 42);
  bool typed = false;
  for (const Event& e : g_events) typed = typed || (e.id == kEditA && e.text == "5");
  EXPECT_TRUE(typed);
  g_endOnOk = -1;
}

TEST(Modal, ReturnKeyPressesTheDefaultButton) {
  g_endOnOk = 5;
  QueueDialogAction([](Hwnd dlg) {
    SendMessage(dlg, Msg::Command, MakeWParam(kIdOk, Notification::Clicked), 0);
  });
  EXPECT_EQ(DialogBox(kDialogsTemplate, nullptr, TestProc), 5);
  g_endOnOk = -1;
}

TEST(Modal, WithoutAnActionTheTestUserPressesEscape) {
  g_ignoreCancel = false;
  g_endInInit = false;
  g_events.clear();
  EXPECT_EQ(DialogBox(kDialogsTemplate, nullptr, TestProc), kIdCancel);
  ASSERT_FALSE(g_events.empty());
  EXPECT_EQ(g_events.back().id, kIdCancel);
  // A procedure that ignores Cancel does not hang the test.
  g_ignoreCancel = true;
  EXPECT_EQ(DialogBox(kDialogsTemplate, nullptr, TestProc), kIdCancel);
  g_ignoreCancel = false;
}

TEST(Modal, EndDialogDuringInitialisationReturnsAtOnce) {
  g_endInInit = true;
  EXPECT_EQ(DialogBox(kDialogsTemplate, nullptr, TestProc), 77);
  g_endInInit = false;
}

TEST(DialogUnits, ConvertWithTheBaseUnitsOfTheFont) {
  struct Case {
    Rect du;
    Rect px;
  };
  // The dialog font, 8 points: 6 x 13 pixel base units as with the native
  // dialog face; a quarter and an eighth of them per unit, rounded.
  const Case cases[] = {{{0, 0, 4, 8}, {0, 0, 6, 13}},
                        {{0, 0, 466, 120}, {0, 0, 699, 195}},
                        {{10, 10, 11, 11}, {15, 16, 17, 18}}};
  for (const Case& c : cases) {
    const Rect r = DialogUnitsToPixels(kDialogsTemplate, c.du);
    EXPECT_EQ(r.left, c.px.left);
    EXPECT_EQ(r.top, c.px.top);
    EXPECT_EQ(r.right, c.px.right);
    EXPECT_EQ(r.bottom, c.px.bottom);
  }
  // Base units measured from the face named, by hand from its metrics: Times
  // New Roman 10 points is 13 pixels to the em, its 52 letters 384 pixels wide
  // (average 7.4 -> 7), its lines 1.149 em apart (14.9 -> 15); the system
  // font's are 8 x 16.
  struct FaceCase {
    const char* face;
    int16_t points;
    int32_t baseX, baseY;
  };
  const FaceCase faces[] = {{"Times New Roman", 10, 7, 15}, {"System", 10, 8, 16}};
  for (const FaceCase& f : faces) {
    SCOPED_TRACE(f.face);
    DialogTemplate t = kDialogsTemplate;
    t.fontFace = f.face;
    t.fontPoints = f.points;
    EXPECT_EQ(DialogUnitsToPixels(t, {0, 0, 4, 8}).right, f.baseX);
    EXPECT_EQ(DialogUnitsToPixels(t, {0, 0, 4, 8}).bottom, f.baseY);
  }
  // A larger size has larger units.
  DialogTemplate big = kDialogsTemplate;
  big.fontPoints = 16;
  EXPECT_GE(DialogUnitsToPixels(big, {0, 0, 4, 8}).right, 11);
  EXPECT_GE(DialogUnitsToPixels(big, {0, 0, 4, 8}).bottom, 24);
}

// A dialog and its controls draw in the template's face at its size, so text
// measured in dialog units keeps its room: the same label is as many dialog
// units wide in a serif and in a sans template.
TEST(DialogUnits, ControlsDrawInTheTemplateFont) {
  static constexpr ControlDef kLabel[] = {
      {ControlKind::Static, 7, "Speed of Sound [m/s]", 4, 4, 120, 8}};
  double unitsWide[2] = {};
  const char* faces[2] = {"", "Times New Roman"};
  for (int i = 0; i < 2; ++i) {
    DialogTemplate t{"FontDialog", "Font", 0, 0, 200, 40, faces[i], 10, kDlgSysMenu, kLabel};
    Hwnd dlg = CreateDialog(t, nullptr, TestProc);
    ASSERT_NE(dlg, nullptr);
    QWidget* label = ui::Lookup(GetDlgItem(dlg, 7))->outer;
    const QFontInfo info(label->font());
    if (i == 0) {
      EXPECT_NE(info.family().indexOf("Sans"), -1) << info.family().toStdString();
    } else {
      EXPECT_NE(info.family().indexOf("Serif"), -1) << info.family().toStdString();
      EXPECT_EQ(info.family().indexOf("Sans"), -1) << info.family().toStdString();
    }
    EXPECT_EQ(info.pixelSize(), 13) << "10 points at 96 dots per inch";
    const int32_t baseX = MapDialogRect(dlg, {0, 0, 4, 0}).right;
    unitsWide[i] =
        4.0 * QFontMetrics(label->font()).horizontalAdvance("Speed of Sound [m/s]") / baseX;
    DestroyWindow(dlg);
  }
  EXPECT_NEAR(unitsWide[0], unitsWide[1], 0.15 * unitsWide[1]);
  PumpMessages();
}

TEST(DialogUnits, ControlsArePlacedInPixelsOfTheirRectangle) {
  Hwnd dlg = CreateDialog(kDialogsTemplate, nullptr, TestProc);
  ASSERT_NE(dlg, nullptr);
  // 70, 36, 40 x 14 units: 105, 58.5 -> 59, 60 x 22.75 -> 23 pixels.
  const Rect r = GetWindowRect(GetDlgItem(dlg, kButton));
  EXPECT_EQ(r.left, 105);
  EXPECT_EQ(r.top, 59);
  EXPECT_EQ(r.Width(), 60);
  EXPECT_EQ(r.Height(), 23);
  const Rect client = GetClientRect(dlg);  // 300 x 130 units
  EXPECT_EQ(client.Width(), 450);
  EXPECT_EQ(client.Height(), 211);
  DestroyWindow(dlg);
  PumpMessages();
}

}  // namespace
