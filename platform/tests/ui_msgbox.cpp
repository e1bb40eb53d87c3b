// Message boxes, file choosers and the help viewer as a test sees them: queued
// answers, the record of what was shown, boxes deferred out of a paint or a
// worker thread, and no dialog ever run inside a paint.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QStyle>
#include <cstdio>
#include <fstream>
#include <thread>

#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/help.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "platform/ui/window_internal.h"
#include "platform/window.h"

namespace {

using namespace plat;

// Tests on this fixture check exact record sizes and index from 0, so they rely on each test
// starting with no recorded boxes, file requests or opened documents, and with no answer left in a
// queue.
class Boxes : public plat::uitest::UiTest {};

TEST_F(Boxes, QueuedAnswersAreReturnedAndEveryBoxIsRecordedInOrder) {
  // Queued before the call because MessageBox returns its answer from the same call. The first box
  // uses up this single No, so the two boxes after it find the queue empty.
  QueueMessageBoxAnswer(kAnswerNo);
  EXPECT_EQ(MessageBox(nullptr, "Last chance to save data !\n\nDO YOU WISH TO EXIT ?",
                       "Kelvanora Message", MbIcon::Question, MbButtons::YesNo),
            kAnswerNo);
  // Without a queued answer the default (first) button is taken.
  EXPECT_EQ(
      MessageBox(nullptr, "Unable To OPEN Preferences File", "Kelvanora Message", MbIcon::Warning),
      kAnswerOk);
  EXPECT_EQ(MessageBox(nullptr, "q", "t", MbIcon::Question, MbButtons::YesNoCancel), kAnswerYes);
  const auto& shown = ShownMessageBoxes();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].text, "Last chance to save data !\n\nDO YOU WISH TO EXIT ?");
  EXPECT_EQ(shown[0].title, "Kelvanora Message");
  EXPECT_EQ(shown[0].icon, MbIcon::Question);
  EXPECT_EQ(shown[0].buttons, MbButtons::YesNo);
  EXPECT_EQ(shown[0].answer, kAnswerNo);
  // Asked on the interface thread and outside a paint, so the box was answered within the call and
  // is not marked as deferred.
  EXPECT_FALSE(shown[0].deferred);
  EXPECT_EQ(shown[1].icon, MbIcon::Warning);
  // The second call passed no button set, so this also fixes the default argument as a lone OK
  // button.
  EXPECT_EQ(shown[1].buttons, MbButtons::Ok);
  EXPECT_EQ(shown[2].answer, kAnswerYes);
}

// The desktop's box, as the user would see it: as wide as its title needs on the title bar
// (the title in a bold face, the window menu's icon and three buttons of the bar's height
// beside it), however short the message.
TEST_F(Boxes, ABoxIsAtLeastAsWideAsItsTitle) {
  QFont bold = QApplication::font();
  bold.setBold(true);
  const int bar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
  const struct {
    const char* text;
    const char* title;
  } cases[] = {
      {"Data Error", "Kelvanora Message"},
      {"Error", "A Rather Longer Title Of A Kelvanora Message Box"},
      {"Last chance to save data !  The project has changes that are not saved yet.", "Kelvanora"}};
  for (const auto& c : cases) {
    // Builds the real box without running it modally, so the test can lay it out and measure it.
    // It has no parent, and the unique_ptr destroys it at the end of each round.
    const std::unique_ptr<QMessageBox> box =
        ui::MakeMessageBox(nullptr, c.text, c.title, MbIcon::Warning, MbButtons::Ok);
    // The width is only meaningful once the box has been shown and its pending layout events have
    // run, so both steps come before the measurement.
    box->show();
    QApplication::processEvents();
    const int title = QFontMetrics(bold).horizontalAdvance(QString::fromLatin1(c.title));
    // One icon and three buttons make four squares of the bar's height: with a bar of 24 and a
    // title 130 wide, the box must be at least 130 + 96 = 226.
    EXPECT_GE(box->width(), title + 4 * bar) << c.title;
    EXPECT_EQ(box->windowTitle(), QString::fromLatin1(c.title));
    box->hide();
  }
}

TEST_F(Boxes, BeepsAreCounted) {
  // Compares against the count at the start, so beeps from earlier tests do not matter.
  const int before = BeepCount();
  Beep(BeepKind::Exclamation);
  Beep();
  EXPECT_EQ(BeepCount(), before + 2);
}

// A painter that reports an error while painting, and tries a dialog too.
int g_returned = -1;
// Like its neighbours, it starts at a value the test does not expect (99 against 0), so a paint
// that never ran fails the checks instead of passing them.
size_t g_shownDuringPaint = 99;
intptr_t g_dialogInPaint = 0;
const DialogTemplate kTiny{"Tiny", "Tiny", 0, 0, 40, 20, "", 8, kDlgSysMenu, {}};
LResult TinyProc(Hwnd, Message, WParam, LParam) {
  return 0;
}

// Keeps its results in globals because the test can check them only after the paint has returned.
// Both requests sit between BeginPaint and EndPaint, and the record's size is read there too,
// before a deferred box could appear.
LResult PainterProc(Hwnd h, Message m, WParam w, LParam l) {
  if (m == Msg::Paint) {
    BeginPaint(h);
    g_returned = MessageBox(h, "Data Error While Painting", "Kelvanora Message", MbIcon::Warning);
    g_shownDuringPaint = ShownMessageBoxes().size();
    g_dialogInPaint = DialogBox(kTiny, h, TinyProc);
    EndPaint(h);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

TEST_F(Boxes, ABoxAskedInsideAPaintIsShownAfterIt) {
  RegisterClass({"Painter", PainterProc, 0, 0, Rgb(255, 255, 255)});
  Hwnd h = CreateWindow("Painter", "p", kStyleVisible, 0, 0, 50, 50, nullptr);
  ASSERT_NE(h, nullptr);
  // Paints within this call, so the globals are filled before PumpMessages below gives the
  // deferred box its turn.
  UpdateWindow(h);
  EXPECT_EQ(g_returned, 0) << "inside a paint the box cannot be answered";
  EXPECT_EQ(g_shownDuringPaint, 0u) << "the box was shown inside the paint";
  EXPECT_EQ(g_dialogInPaint, -1) << "a modal dialog ran inside the paint";
  PumpMessages();
  const auto& shown = ShownMessageBoxes();
  // Exactly one also shows that the pump did not paint the window again, since a second paint
  // would ask for a second box.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Data Error While Painting");
  EXPECT_TRUE(shown[0].deferred);
  DestroyWindow(h);
}

TEST_F(Boxes, ABoxAskedFromAWorkerThreadIsShownByTheInterfaceThread) {
  int32_t fromWorker = -1;
  std::thread worker([&fromWorker]() {
    fromWorker = MessageBox(nullptr, "Process Aborted", "Kelvanora Message", MbIcon::Information);
  });
  // Joining before the pump shows that the worker's call does not wait for the interface thread,
  // which is blocked here; if it did, the two would deadlock. The join also makes fromWorker safe
  // to read.
  worker.join();
  EXPECT_EQ(fromWorker, 0);
  EXPECT_TRUE(ShownMessageBoxes().empty());
  PumpMessages();
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].text, "Process Aborted");
  EXPECT_EQ(ShownMessageBoxes()[0].icon, MbIcon::Information);
  EXPECT_TRUE(ShownMessageBoxes()[0].deferred);
}

// Answers are taken in the order queued, one per chooser, whether it saves or opens. Four calls
// meet three answers, so the last one finds the queue empty.
TEST_F(Boxes, FileChoosersTakeQueuedAnswersAndRecordTheRequest) {
  FileRequest request;
  request.title = "Save Driver File";
  request.filters = {{"Woofer Files (*.WFR)", "*.WFR"}, {"All Files (*.*)", "*.*"}};
  request.defaultExtension = "WFR";
  request.initialName = "/tmp/old.WFR";
  QueueFileAnswer(std::string("/tmp/new_driver"));
  QueueFileAnswer(std::string("/tmp/named.wfr"));
  QueueFileAnswer(std::nullopt);
  auto first = ChooseSaveFile(request);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->path, "/tmp/new_driver.WFR") << "the default extension is added";
  auto second = ChooseSaveFile(request);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->path, "/tmp/named.wfr") << "a name with an extension keeps it";
  EXPECT_FALSE(ChooseOpenFile(request).has_value()) << "a queued cancel";
  EXPECT_FALSE(ChooseOpenFile(request).has_value()) << "nothing queued: the test user cancels";
  // Cancelled requests are recorded as well, hence four entries: two saves, then two opens.
  const auto& asked = AskedFileDialogs();
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_TRUE(asked[0].save);
  EXPECT_FALSE(asked[2].save);
  EXPECT_EQ(asked[0].request.title, "Save Driver File");
  ASSERT_EQ(asked[0].request.filters.size(), 2u);
  EXPECT_EQ(asked[0].request.filters[0].pattern, "*.WFR");
  EXPECT_EQ(asked[0].request.initialName, "/tmp/old.WFR");
  EXPECT_FALSE(asked[3].answer.has_value());
}

// A name typed without an extension gets the one of the filter in force, whether or
// not the caller named a default; a filter without a plain "*.ext" falls back to it.
TEST(FileChoosers, ASavedNameWithoutExtensionTakesTheFiltersOne) {
  struct Case {
    std::vector<FileFilter> filters;
    int32_t filterIndex;
    std::string defaultExtension;
    std::string typed;
    std::string saved;
  };
  // The index counts from 0, so in the second case 1 picks "*.grp" and "/tmp/g" becomes
  // "/tmp/g.grp". "*.*" yields no extension: the third case falls back to "txt", and the fourth,
  // with no default either, leaves the name alone. The last keeps its upper-case ".CIR" although
  // the filter is lower case.
  const Case cases[] = {
      {{{"Circuit Files (*.cir)", "*.cir"}}, 0, "", "/tmp/walk-lp2", "/tmp/walk-lp2.cir"},
      {{{"Driver Files", "*.WFR;*.UBA"}, {"Groups", "*.grp"}}, 1, "", "/tmp/g", "/tmp/g.grp"},
      {{{"All Files (*.*)", "*.*"}}, 0, "txt", "/tmp/data", "/tmp/data.txt"},
      {{{"All Files (*.*)", "*.*"}}, 0, "", "/tmp/data", "/tmp/data"},
      {{{"Circuit Files (*.cir)", "*.cir"}}, 0, "", "/tmp/keep.CIR", "/tmp/keep.CIR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // This test runs without the fixture, so it clears the record itself before each case.
    ClearFileDialogRecord();
    FileRequest request;
    request.filters = c.filters;
    request.filterIndex = c.filterIndex;
    request.defaultExtension = c.defaultExtension;
    QueueFileAnswer(c.typed);
    auto chosen = ChooseSaveFile(request);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->path, c.saved);
  }
}

TEST_F(Boxes, HelpFilesOpenOnlyWhenTheyExist) {
  // The inner braces below destroy the stream at once, which flushes and closes the file before it
  // is looked up.
  const std::string present = ::testing::TempDir() + "kv_help_present.CHM";
  { std::ofstream(present) << "help"; }
  const std::string missing = ::testing::TempDir() + "kv_help_missing.CHM";
  // Removes a leftover from an earlier run; the result is ignored because the file is normally
  // absent.
  std::remove(missing.c_str());
  EXPECT_TRUE(HelpFileExists(present));
  EXPECT_FALSE(HelpFileExists(missing));
  EXPECT_FALSE(HelpFileExists(::testing::TempDir()));  // a folder is no help file
  EXPECT_TRUE(OpenWithViewer(present));
  EXPECT_FALSE(OpenWithViewer(missing));
  // Only the successful open is recorded; the missing file leaves no entry.
  ASSERT_EQ(OpenedDocuments().size(), 1u);
  EXPECT_EQ(OpenedDocuments()[0], present);
  std::remove(present.c_str());
}

}  // namespace
