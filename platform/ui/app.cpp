// Start and stop of the toolkit, the numeric locale, test mode and the screen
// metrics that the start-up's window arithmetic needs.
#include "platform/app.h"

#include <QApplication>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "platform/ui/window_internal.h"

namespace plat::ui {
void StartMessageQueue();
void StopMessageQueue();
}  // namespace plat::ui

namespace plat {
namespace {
std::unique_ptr<QApplication> g_app;
bool g_testMode = false;
std::string g_privateRuntimeDir;  // made here, removed at the stop

// The toolkit keeps its per-user runtime files in XDG_RUNTIME_DIR and warns on
// stderr when a session does not set it. Then the program makes a private one
// (owner only, as the variable's contract asks) before the toolkit starts.
void EnsureRuntimeDir() {
  const char* set = std::getenv("XDG_RUNTIME_DIR");
  if (set && *set) return;
  char path[] = "/tmp/kelvanora-runtime-XXXXXX";
  if (!mkdtemp(path)) return;  // the toolkit then falls back and says so
  g_privateRuntimeDir = path;
  setenv("XDG_RUNTIME_DIR", path, 1);
}
}  // namespace

void StartApplication(int& argc, char** argv) {
  if (!QApplication::instance()) {
    EnsureRuntimeDir();
    g_app = std::make_unique<QApplication>(argc, argv);
  }
  // The program ends when it posts its quit, not when Qt sees no window left.
  QApplication::setQuitOnLastWindowClosed(false);
  // Qt sets the locale from the environment; numbers in texts always use a point.
  std::setlocale(LC_NUMERIC, "C");
  ui::StartMessageQueue();
}

void StopApplication() {
  if (!QCoreApplication::instance()) return;
  for (ui::WindowData* d : ui::AllWindows())
    if (!d->parent) DestroyWindow(ui::HandleOf(d));
  ui::BuryDestroyedWindows();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ui::StopMessageQueue();
  g_app.reset();
  if (!g_privateRuntimeDir.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(g_privateRuntimeDir, ignored);
    unsetenv("XDG_RUNTIME_DIR");
    g_privateRuntimeDir.clear();
  }
}

bool SetAppIcon(std::span<const std::span<const uint8_t>> pngImages) {
  if (!QCoreApplication::instance()) return false;
  QIcon icon;
  for (std::span<const uint8_t> png : pngImages) {
    QPixmap pixmap;
    if (pixmap.loadFromData(png.data(), uint(png.size()), "PNG")) icon.addPixmap(pixmap);
  }
  if (icon.isNull()) return false;
  QApplication::setWindowIcon(icon);
  return true;
}

bool ApplicationStarted() {
  return QApplication::instance() != nullptr;
}

void SetTestMode(bool on) {
  g_testMode = on;
}
bool IsTestMode() {
  return g_testMode;
}

ScreenMetrics GetScreenMetrics() {
  ScreenMetrics m;
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect full = screen->geometry();
    const QRect avail = screen->availableGeometry();
    m.screenWidth = full.width();
    m.screenHeight = full.height();
    m.workArea = {avail.left(), avail.top(), avail.left() + avail.width(),
                  avail.top() + avail.height()};
  }
  // The decorations are measured once on an MDI sub-window, so that a child
  // window's outer rectangle computed from its client area with these values
  // is exactly the rectangle it was created with.
  static const struct Decorations {
    int frameWidth, frameHeight, captionHeight, menuHeight, scroll;
  } deco = [] {
    QMdiArea area;
    auto* sub = new QMdiSubWindow;
    sub->setWidget(new QWidget);
    area.addSubWindow(sub);
    sub->setGeometry(0, 0, 300, 200);
    const QMargins margins = sub->contentsMargins();
    QMenuBar bar;
    QStyle* style = QApplication::style();
    return Decorations{std::max(1, margins.left()), std::max(1, margins.bottom()),
                       std::max(1, margins.top() - margins.bottom()),
                       std::max(bar.sizeHint().height(), 20),
                       style ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 16};
  }();
  m.frameWidth = deco.frameWidth;
  m.frameHeight = deco.frameHeight;
  m.captionHeight = deco.captionHeight;
  m.menuHeight = deco.menuHeight;
  m.edgeWidth = 2;
  m.edgeHeight = 2;
  m.vScrollWidth = deco.scroll;
  m.hScrollHeight = deco.scroll;
  return m;
}

}  // namespace plat
