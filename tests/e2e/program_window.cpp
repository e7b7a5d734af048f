/*
 * Drives the real program from outside for end-to-end tests. ReadWindowLayout builds the program's
 * main form hidden in this process to learn where menu titles, popups and items lie. ProgramWindow
 * starts the program, finds its window by process id through xdotool searches, and turns layout
 * coordinates into screen coordinates with the origin it reads back. Menu choices, minimise,
 * restore, resize and state changes are sent as X input or window-manager requests, and each then
 * polls with WaitFor until the screen shows the expected result. Minimise, Restore and the state
 * changes rely on the window manager that StartWindowManager starts.
 */
#include "tests/e2e/program_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QProcessEnvironment>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "pixels/geometry.h"
#include "qt/form1.h"
#include "tests/e2e/x11_properties.h"

namespace animatsiya::e2e {
namespace {

// Limit for each xdotool run and for the program's own start.
constexpr int kToolTimeoutMs = 10000;
// Time the program gets to show a visible window after it starts.
constexpr int kWindowTimeoutMs = 15000;
constexpr int kPopupTimeoutMs = 3000;
constexpr int kWindowManagerTimeoutMs = 5000;
// How many times Choose opens the menu and clicks before it gives up.
constexpr int kAttempts = 3;

QString XdotoolPath() { return QStandardPaths::findExecutable(QStringLiteral("xdotool")); }

QString Number(int n) { return QString::number(n); }

}  // namespace

// Menus are searched in their object-name order, so an item name found in two menus resolves to
// the first of them in that order.
const MenuPlace* WindowLayout::MenuOf(const QString& item) const {
  for (const auto& [name, menu] : menus) {
    if (menu.items.count(item) != 0) return &menu;
  }
  return nullptr;
}

WindowLayout ReadWindowLayout() {
  // The layout is only right if this Form1 matches the program's, with the same style and fonts in
  // both processes.
  Form1 form;
  // Laid out and polished as if shown, but never mapped: the search by title finds only
  // the real program.
  form.setAttribute(Qt::WA_DontShowOnScreen);
  form.show();
  // Lets the show and polish take effect so the sizes and action geometries read below are final.
  QCoreApplication::processEvents();

  WindowLayout layout;
  layout.windowSize = form.size();
  // The top-left of the central widget, which the rest of the code takes as the client area below
  // the menu bar.
  layout.stageAt = form.centralWidget()->mapTo(&form, QPoint(0, 0));
  QMenuBar* bar = form.menuBar();
  const QPoint barAt = bar->mapTo(&form, QPoint(0, 0));
  for (QAction* top : bar->actions()) {
    QMenu* menu = top->menu();
    // Actions without a menu have no popup to record.
    if (menu == nullptr) continue;
    MenuPlace place;
    const QRect title = bar->actionGeometry(top);
    place.title = title.translated(barAt);
    // The menu bar drops a popup from its title's bottom-left corner, one pixel lower.
    place.popupAt = barAt + title.bottomLeft() + QPoint(0, 1);
    // The popup's size hint, which Choose compares with the real popup's size.
    place.popupSize = menu->sizeHint();
    // Items are keyed by object name; two items with the same name keep only the later geometry.
    for (QAction* item : menu->actions()) place.items[item->objectName()] = menu->actionGeometry(item);
    layout.menus[menu->objectName()] = place;
  }
  return layout;
}

namespace {
// Set only by StartWindowManager and read by WindowManagerRunning.
bool windowManagerRunning = false;
}  // namespace

std::string StartWindowManager(QProcess& openbox) {
  const QString path = QStandardPaths::findExecutable(QStringLiteral("openbox"));
  if (path.isEmpty()) return "openbox is not installed";
  // The directory and its file only need to exist while this function waits; both go when it
  // returns.
  QTemporaryDir scratch;
  const QString ready = scratch.filePath(QStringLiteral("ready"));
  // Its own messages (a missing menu file and the like) are no concern of the tests.
  openbox.setStandardOutputFile(QProcess::nullDevice());
  openbox.setStandardErrorFile(QProcess::nullDevice());
  // openbox runs the startup command once it has taken over the display, so the file's appearance
  // signals readiness.
  openbox.start(path, {"--sm-disable", "--startup", "touch " + ready});
  if (!openbox.waitForStarted(kToolTimeoutMs)) return "openbox did not start: " + openbox.errorString().toStdString();
  // The wait also ends if openbox dies; the state test after it then tells a crash from success.
  windowManagerRunning = WaitFor(kWindowManagerTimeoutMs, [&] {
    return QFile::exists(ready) || openbox.state() == QProcess::NotRunning;
  }) && openbox.state() == QProcess::Running;
  if (windowManagerRunning) return {};
  // Reached on a timeout or when openbox ended before it was ready.
  return "openbox did not take over the display within " + std::to_string(kWindowManagerTimeoutMs / 1000) +
         " s (status " + std::to_string(openbox.exitCode()) + ")";
}

bool WindowManagerRunning() { return windowManagerRunning; }

// Keeps this process's event loop turning while it waits, in slices of about 5 ms of events and 5
// ms of sleep, so queued events and timers still run during the wait.
void Pause(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!clock.hasExpired(ms)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(5);
  }
}

// The condition is tested before the clock, so one already true returns at once even for ms 0.
// After that it is retried about every 20 ms until it holds or ms have passed.
bool WaitFor(int ms, const std::function<bool()>& condition) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.hasExpired(ms)) return false;
    Pause(20);
  }
  return true;
}

ProgramWindow::ProgramWindow(const WindowLayout& layout) : layout_(layout) {}

// Asks the program to quit, and kills it only if it has not ended within 3 s.
ProgramWindow::~ProgramWindow() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(3000)) {
    process_.kill();
    process_.waitForFinished(3000);
  }
}

bool ProgramWindow::HasXdotool() { return !XdotoolPath().isEmpty(); }

QString ProgramWindow::Output() {
  // readAll drains the process buffer, so the text is kept here and each call returns everything
  // printed so far.
  output_ += QString::fromLocal8Bit(process_.readAll());
  return output_;
}

std::string ProgramWindow::Gone() {
  return "the program ended with status " + std::to_string(process_.exitCode()) + "; it printed: " +
         Output().toStdString();
}

std::string ProgramWindow::Start(const QProcessEnvironment& changes, const QStringList& unset) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Removals go first, so a name that is both unset and changed ends up set to the changed value.
  for (const QString& name : unset) environment.remove(name);
  for (const QString& name : changes.keys()) environment.insert(name, changes.value(name));
  // The same display as this process, through the X platform, whatever the caller set.
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  process_.setProcessEnvironment(environment);
  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.start(QStringLiteral(ANIMATSIYA_PROGRAM), {});
  if (!process_.waitForStarted(kToolTimeoutMs)) {
    return "the program did not start: " + process_.errorString().toStdString();
  }

  // Found by its process id, not its title: a search by a Cyrillic name depends on the
  // locale that xdotool runs in.
  const bool found = WaitFor(kWindowTimeoutMs, [&] {
    // Ends the wait early when the program exits; the state test after the wait reports it through
    // Gone instead of as a timeout.
    if (process_.state() == QProcess::NotRunning) return true;
    const QStringList ids = VisibleWindows();
    // When several windows qualify, the first one xdotool lists is taken as the main window.
    if (!ids.isEmpty()) window_ = ids.first();
    return !ids.isEmpty();
  });
  if (process_.state() == QProcess::NotRunning) return Gone();
  if (!found) {
    return "no visible window of the program, process " + std::to_string(process_.processId()) + ", after " +
           std::to_string(kWindowTimeoutMs / 1000) + " s; it printed: " + Output().toStdString();
  }
  // Fills origin_ and windowSize_, which every later call builds on.
  if (!ReadGeometry()) return "no geometry for the program's window";
  return {};
}

// On failure origin_ and windowSize_ keep their previous values.
bool ProgramWindow::ReadGeometry() {
  const auto geometry = Geometry(window_);
  if (!geometry) return false;
  origin_ = geometry->topLeft();
  windowSize_ = geometry->size();
  return true;
}

std::string ProgramWindow::Choose(const QString& item) {
  const MenuPlace* menu = layout_.MenuOf(item);
  if (menu == nullptr) return "no menu item named " + item.toStdString();
  std::string problem;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // Layout positions are in window coordinates; adding origin_ gives the screen point that
    // xdotool needs.
    const QPoint title = origin_ + menu->title.center();
    Xdotool({"mousemove", Number(title.x()), Number(title.y()), "click", "1"});
    QString popup;
    WaitFor(kPopupTimeoutMs, [&] {
      // Any visible window of the program other than its main window counts as the popup; with
      // several, the last one listed wins.
      for (const QString& id : VisibleWindows()) {
        if (id != window_) popup = id;
      }
      return !popup.isEmpty();
    });
    const auto popupGeometry = popup.isEmpty() ? std::nullopt : Geometry(popup);
    if (!popupGeometry) {
      problem = "the menu did not open within " + std::to_string(kPopupTimeoutMs / 1000) + " s";
      // Escape closes anything half open before the next attempt.
      Xdotool({"key", "Escape"});
      Pause(200);
      continue;
    }
    // A mismatch ends Choose at once instead of retrying, since every attempt would click at the
    // same wrong places.
    if (popupGeometry->topLeft() != origin_ + menu->popupAt || popupGeometry->size() != menu->popupSize) {
      // The widgets built here and the program's disagree: the clicks would miss.
      Xdotool({"key", "Escape"});
      return "the popup stands at " + std::to_string(popupGeometry->x()) + "," +
             std::to_string(popupGeometry->y()) + " " + std::to_string(popupGeometry->width()) + "x" +
             std::to_string(popupGeometry->height()) + ", not where the menu bar puts it";
    }
    // The item's centre, moved from popup coordinates to screen coordinates through the popup's
    // real top-left.
    const QPoint target = popupGeometry->topLeft() + menu->items.at(item).center();
    Xdotool({"mousemove", Number(target.x()), Number(target.y())});
    // Moving and clicking are separate runs with a pause between them, so the press comes after
    // the pointer already rests on the item.
    Pause(50);
    Xdotool({"click", "1"});
    // The popup closing is taken as proof that the item was chosen.
    if (WaitFor(kPopupTimeoutMs, [&] { return !VisibleWindows().contains(popup); })) return {};
    problem = "the menu stayed open after the click on " + item.toStdString();
    Xdotool({"key", "Escape"});
    Pause(200);
  }
  return problem;
}

StagePlacement ProgramWindow::Placement() const {
  // The client area's height is the window's height minus the part above stageAt; its width is the
  // whole window's width.
  return PlaceStage(windowSize_ - QSize(0, layout_.stageAt.y()));
}

QRect ProgramWindow::StageOnScreen() const {
  // From client-area coordinates to screen coordinates.
  return Placement().rect.translated(origin_ + layout_.stageAt);
}

QImage ProgramWindow::GrabArea() const {
  // From the root window: what the screen shows, whichever window is on top.
  const QRect r(origin_ + layout_.stageAt, windowSize_ - QSize(0, layout_.stageAt.y()));
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, r.x(), r.y(), r.width(), r.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// The stage is drawn at factor k, each stage pixel as a k by k square, and this reads the top-left
// pixel of each square. With k = 2, stage pixel (3, 1) comes from area pixel (rect.x + 6, rect.y +
// 2).
QImage ProgramWindow::GrabStage() const {
  const StagePlacement place = Placement();
  const QImage area = GrabArea();
  // A stage not wholly inside the grabbed area gives a null image.
  if (!area.rect().contains(place.rect)) return {};
  const int k = place.factor;
  QImage stage(kStageWidth, kStageHeight, QImage::Format_RGB32);
  for (int y = 0; y < kStageHeight; ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(area.constScanLine(place.rect.y() + y * k)) + place.rect.x();
    auto* to = reinterpret_cast<QRgb*>(stage.scanLine(y));
    for (int x = 0; x < kStageWidth; ++x) to[x] = from[x * k];
  }
  return stage;
}

std::string ProgramWindow::Minimise() {
  // Done when the window no longer appears among the program's visible windows.
  Xdotool({"windowminimize", window_});
  if (WaitFor(kWindowManagerTimeoutMs, [&] { return !VisibleWindows().contains(window_); })) return {};
  return "the window manager did not minimise the window within " + std::to_string(kWindowManagerTimeoutMs / 1000) +
         " s";
}

std::string ProgramWindow::Restore() {
  // A click on the task bar entry: the window manager maps and activates the window.
  Xdotool({"windowactivate", window_});
  if (!WaitFor(kWindowManagerTimeoutMs, [&] { return VisibleWindows().contains(window_); })) {
    return "the window manager did not restore the window within " +
           std::to_string(kWindowManagerTimeoutMs / 1000) + " s";
  }
  // The window manager may animate the frame for a moment; the window comes back where it was.
  const QRect before(origin_, windowSize_);
  // ReadGeometry in the condition updates origin_ and windowSize_ on each try, so the failure
  // message shows the last place read.
  if (WaitFor(kWindowManagerTimeoutMs, [&] { return ReadGeometry() && QRect(origin_, windowSize_) == before; })) {
    return {};
  }
  return "the restored window stands at " + std::to_string(origin_.x()) + "," + std::to_string(origin_.y()) +
         ", not where it was";
}

std::string ProgramWindow::SetMaximised(bool maximised) {
  // Maximising sets both the vertical and the horizontal state at once.
  return ChangeState(maximised, "maximise", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
}

std::string ProgramWindow::SetFullScreen(bool fullScreen) {
  // Full screen is a single state, so no second one is sent.
  return ChangeState(fullScreen, "make full screen", "_NET_WM_STATE_FULLSCREEN", nullptr);
}

std::string ProgramWindow::ChangeState(bool add, const char* doing, const char* first, const char* second) {
  const QSize before = windowSize_;
  // Window ids are xdotool's decimal strings, read back as numbers for the X call.
  if (!ChangeWmState(window_.toULong(), add, first, second)) return "no X display to send the window manager a message";
  // Success means only that the size moved away from the one before; a request the window manager
  // ignores leaves the size unchanged until the timeout.
  const bool changed = WaitFor(kWindowManagerTimeoutMs, [&] { return ReadGeometry() && windowSize_ != before; });
  if (changed) {
    // It may take more than one step: wait until the size holds for a moment.
    QSize last;
    // Reads the size every 150 ms until two readings in a row agree. The first reading is compared
    // with an empty QSize, so at least two readings are taken.
    WaitFor(kWindowManagerTimeoutMs, [&] {
      const QSize previous = last;
      Pause(150);
      ReadGeometry();
      last = windowSize_;
      return last == previous;
    });
    return {};
  }
  // Without a change, the message uses "restore" for a removal and the caller's verb for an
  // addition.
  return std::string("the window manager did not ") + (add ? doing : "restore") + " the window within " +
         std::to_string(kWindowManagerTimeoutMs / 1000) + " s: it stays " + std::to_string(windowSize_.width()) +
         "x" + std::to_string(windowSize_.height());
}

std::string ProgramWindow::Resize(QSize size) {
  Xdotool({"windowsize", window_, Number(size.width()), Number(size.height())});
  // Success needs the geometry read back to equal the requested size exactly.
  if (WaitFor(kWindowManagerTimeoutMs, [&] { return ReadGeometry() && windowSize_ == size; })) return {};
  return "the window stayed " + std::to_string(windowSize_.width()) + "x" + std::to_string(windowSize_.height()) +
         " instead of " + std::to_string(size.width()) + "x" + std::to_string(size.height()) + " for " +
         std::to_string(kWindowManagerTimeoutMs / 1000) + " s";
}

// Any run that times out, crashes or exits with a nonzero code gives nullopt, and a timed-out run
// is killed first. Otherwise the result is the tool's standard output.
std::optional<QString> ProgramWindow::Xdotool(const QStringList& args) const {
  QProcess tool;
  tool.start(XdotoolPath(), args);
  if (!tool.waitForFinished(kToolTimeoutMs)) {
    tool.kill();
    tool.waitForFinished();
    return std::nullopt;
  }
  if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) return std::nullopt;
  return QString::fromUtf8(tool.readAllStandardOutput());
}

QStringList ProgramWindow::VisibleWindows() const {
  // Every search is limited to the program's process id.
  const QString pid = Number(static_cast<int>(process_.processId()));
  const auto search = [&](QStringList args) {
    // A failed search reads as no windows at all.
    return Xdotool(args << "--pid" << pid).value_or(QString()).split('\n', Qt::SkipEmptyParts);
  };
  QStringList ids = search({"search", "--onlyvisible"});
  // The stage is a window of its own inside the main window: not one the user sees apart.
  const QStringList all = search({"search"});
  // A visible window whose parent is any window of the program is a child inside it and is
  // dropped.
  ids.removeIf([&](const QString& id) { return all.contains(QString::number(ParentWindow(id.toULong()))); });
  return ids;
}

std::optional<QRect> ProgramWindow::Geometry(const QString& window) const {
  ScreenRect r;
  // WindowOnScreen fills r; a false result gives nullopt.
  if (!WindowOnScreen(window.toULong(), &r)) return std::nullopt;
  return QRect(r.x, r.y, r.width, r.height);
}

}  // namespace animatsiya::e2e
