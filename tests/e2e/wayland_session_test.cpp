#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QtGlobal>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/menus.h"
#include "pixels/geometry.h"
#include "pixels/raster.h"
#include "qt/desktop_setup.h"
#include "tests/e2e/core_frames.h"

// The real program on the Wayland desktops people run, through Qt's own Wayland plugin and
// no X server anywhere: each compositor headless (tools/wayland_desktop.py), judged from that
// compositor's own screenshots, and read through AT-SPI as a screen reader reads it.
namespace animatsiya::e2e {
namespace {

constexpr int kToolTimeoutMs = 60000;
constexpr int kLooks = 12;
constexpr int kLookGapMs = 250;
constexpr int kEureka = 3;
// Rows and columns with a run of the stage's grey this long belong to the stage: the
// desktop's background and the window's frame have none.
constexpr int kLongGreyRun = 300;

QString Text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

struct DesktopCase {
  const char* compositor;
  int scale;
  const char* program;  // what must be installed for it
};

constexpr DesktopCase kDesktops[] = {
    {"mutter", 1, "mutter"}, {"mutter", 2, "mutter"}, {"kwin", 1, "kwin_wayland"},
    {"kwin", 2, "kwin_wayland"}, {"sway", 1, "sway"}, {"sway", 2, "sway"},
};

// The compositors this build's run leaves out, from ANIMATSIYA_DESKTOPS: a list of the ones
// to run, all when unset.
bool Chosen(const DesktopCase& c) {
  const char* only = std::getenv("ANIMATSIYA_DESKTOPS");
  if (only == nullptr || *only == '\0') return true;
  return QString::fromLatin1(only).split(',').contains(QString::fromLatin1(c.compositor));
}

// A headless desktop of one compositor, with the program on it.
class Desktop {
 public:
  ~Desktop() { Stop(); }

  // An empty string, or what went wrong.
  std::string Start(const DesktopCase& c, const QProcessEnvironment& changes = {}) {
    tool_.setProcessChannelMode(QProcess::SeparateChannels);
    tool_.start(QStringLiteral(ANIMATSIYA_DESKTOP_TOOL), {"serve", c.compositor, QString::number(c.scale)});
    if (!tool_.waitForStarted(kToolTimeoutMs)) return "the desktop tool did not start: " + tool_.errorString().toStdString();
    const std::optional<QString> ready = ReadLine();
    if (!ready || !ready->startsWith(QStringLiteral("ready "))) {
      tool_.waitForFinished(kToolTimeoutMs);
      return "no desktop: " + QString::fromLocal8Bit(tool_.readAllStandardError()).trimmed().toStdString();
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* outside : {"DISPLAY", "AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS"}) {
      environment.remove(QString::fromLatin1(outside));
    }
    for (const QString& pair : ready->mid(6).split(' ', Qt::SkipEmptyParts)) {
      const qsizetype at = pair.indexOf('=');
      environment.insert(pair.left(at), pair.mid(at + 1));
    }
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    for (const QString& name : changes.keys()) environment.insert(name, changes.value(name));
    program_.setProcessEnvironment(environment);
    program_.setProcessChannelMode(QProcess::MergedChannels);
    program_.start(QStringLiteral(ANIMATSIYA_PROGRAM), {});
    if (!program_.waitForStarted(kToolTimeoutMs)) return "the program did not start: " + program_.errorString().toStdString();
    return {};
  }

  void Stop() {
    if (program_.state() != QProcess::NotRunning) {
      program_.terminate();
      if (!program_.waitForFinished(5000)) program_.kill();
      program_.waitForFinished(5000);
    }
    if (tool_.state() != QProcess::NotRunning) {
      tool_.closeWriteChannel();
      if (!tool_.waitForFinished(kToolTimeoutMs)) tool_.kill();
      tool_.waitForFinished(5000);
    }
  }

  // Sends a command to the desktop tool; its answer's lines up to "ok" or "end", or what
  // went wrong.
  std::string Command(const QString& command, QStringList* lines = nullptr) {
    tool_.write((command + '\n').toUtf8());
    for (;;) {
      const std::optional<QString> line = ReadLine();
      if (!line) return "the desktop tool ended: " + QString::fromLocal8Bit(tool_.readAllStandardError()).toStdString();
      if (*line == QStringLiteral("ok") || *line == QStringLiteral("end")) return {};
      if (line->startsWith(QStringLiteral("error: "))) return line->mid(7).toStdString();
      if (lines != nullptr) lines->append(*line);
    }
  }

  std::optional<QImage> Screenshot(std::string* problem) {
    const QString file = shots_.filePath(QStringLiteral("shot.png"));
    *problem = Command("shot " + file);
    if (!problem->empty()) return std::nullopt;
    QImage image(file);
    if (image.isNull()) {
      *problem = "the screenshot is no image";
      return std::nullopt;
    }
    return image.convertToFormat(QImage::Format_RGB32);
  }

  // Chooses a menu item as a screen reader does. Until the program serves its accessible
  // objects, there is nothing to choose.
  std::string Choose(std::string_view item) {
    std::string problem;
    QElapsedTimer clock;
    clock.start();
    do {
      problem = Command("choose " + Text(item));
      if (problem.empty()) return {};
      QThread::msleep(200);
    } while (!clock.hasExpired(kToolTimeoutMs / 4));
    return problem;
  }

  bool Running() { return program_.state() == QProcess::Running; }
  qint64 ProgramId() const { return program_.processId(); }

  // What the program printed: all of it once it has ended.
  QString Output() {
    program_.waitForReadyRead(100);
    return QString::fromLocal8Bit(program_.readAll());
  }

  std::string SaveFailed(const QImage& image, const std::string& label) {
    shots_.setAutoRemove(false);
    const QString file = shots_.filePath(QString::fromStdString(label + "-failed.png"));
    image.save(file);
    return file.toStdString();
  }

 private:
  std::optional<QString> ReadLine() {
    QElapsedTimer clock;
    clock.start();
    while (!tool_.canReadLine()) {
      if (tool_.state() == QProcess::NotRunning || clock.hasExpired(kToolTimeoutMs)) return std::nullopt;
      tool_.waitForReadyRead(200);
    }
    return QString::fromUtf8(tool_.readLine()).chopped(1);
  }

  QProcess tool_;
  QProcess program_;
  QTemporaryDir shots_;
};

int LongestGreyRun(const QImage& image, bool rows, int index) {
  const int length = rows ? image.width() : image.height();
  int longest = 0;
  int run = 0;
  for (int i = 0; i < length; ++i) {
    const QRgb pixel = rows ? image.pixel(i, index) : image.pixel(index, i);
    run = (pixel | 0xFF000000u) == kBackground ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// The stage's rectangle in a screenshot of the desktop.
QRect FindStage(const QImage& screen) {
  int top = -1, bottom = -1, left = -1, right = -1;
  for (int y = 0; y < screen.height(); ++y) {
    if (LongestGreyRun(screen, true, y) < kLongGreyRun) continue;
    if (top < 0) top = y;
    bottom = y;
  }
  for (int x = 0; x < screen.width(); ++x) {
    if (LongestGreyRun(screen, false, x) < kLongGreyRun) continue;
    if (left < 0) left = x;
    right = x;
  }
  if (top < 0 || left < 0) return {};
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

// How many lines outward from one side of the stage are the colour all along the stage's
// side.
int PlainLines(const QImage& screen, const QRect& stage, QRgb colour, int dx, int dy) {
  const auto plain = [&](int n) {
    const QRect line = dx < 0   ? QRect(stage.left() - n, stage.top(), 1, stage.height())
                       : dx > 0 ? QRect(stage.right() + n, stage.top(), 1, stage.height())
                       : dy < 0 ? QRect(stage.left(), stage.top() - n, stage.width(), 1)
                                : QRect(stage.left(), stage.bottom() + n, stage.width(), 1);
    if (!screen.rect().contains(line)) return false;
    for (int y = line.top(); y <= line.bottom(); ++y) {
      for (int x = line.left(); x <= line.right(); ++x) {
        if (screen.pixel(x, y) != colour) return false;
      }
    }
    return true;
  };
  int n = 0;
  while (plain(n + 1)) ++n;
  return n;
}

// The stage as the screenshot shows it, one pixel a square of the factor, or what is wrong
// with the picture as a whole: its size is not the stage's at the output's whole factor,
// a square is not one colour, or the border around it is not plain. The window fills the
// output and is larger than the stage, so the border shows on every side; the stage stands
// centred across, and below it the border may run on into a window frame of its colour.
std::optional<QImage> StageAt(const QImage& screen, int factor, std::string* problem) {
  const QRect stage = FindStage(screen);
  if (stage.size() != QSize(kStageWidth * factor, kStageHeight * factor)) {
    *problem = "the stage's grey spans " + std::to_string(stage.width()) + "x" + std::to_string(stage.height()) +
               " device pixels, not the stage at factor " + std::to_string(factor);
    return std::nullopt;
  }
  long uneven = 0;
  QImage out(kStageWidth, kStageHeight, QImage::Format_RGB32);
  for (int y = 0; y < stage.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(stage.top() + y)) + stage.left();
    const auto* square = reinterpret_cast<const QRgb*>(screen.constScanLine(stage.top() + y / factor * factor)) +
                         stage.left();
    for (int x = 0; x < stage.width(); ++x) uneven += line[x] != square[x / factor * factor];
    if (y % factor == 0) {
      auto* to = reinterpret_cast<QRgb*>(out.scanLine(y / factor));
      for (int x = 0; x < kStageWidth; ++x) to[x] = line[x * factor];
    }
  }
  if (uneven > 0) {
    *problem = std::to_string(uneven) + " device pixels break the squares of factor " + std::to_string(factor);
    return std::nullopt;
  }
  const QRgb border = stage.left() > 0 ? screen.pixel(stage.left() - 1, stage.top()) : 0;
  const int left = PlainLines(screen, stage, border, -1, 0), right = PlainLines(screen, stage, border, 1, 0);
  const int above = PlainLines(screen, stage, border, 0, -1), below = PlainLines(screen, stage, border, 0, 1);
  if (std::min({left, right, above, below}) < 1 || std::abs(left - right) > 1 || below < above - 1) {
    *problem = "the border is not plain around the stage: plain lines left " + std::to_string(left) + ", right " +
               std::to_string(right) + ", above " + std::to_string(above) + ", below " + std::to_string(below);
    return std::nullopt;
  }
  return out;
}

class WaylandDesktop : public ::testing::TestWithParam<DesktopCase> {
 protected:
  static void SetUpTestSuite() { eureka_ = new CoreFrames(kEureka); }
  static void TearDownTestSuite() {
    delete eureka_;
    eureka_ = nullptr;
  }

  void SetUp() override {
    if (!Chosen(GetParam())) GTEST_SKIP() << GetParam().compositor << " is left out by ANIMATSIYA_DESKTOPS";
    if (QStandardPaths::findExecutable(QString::fromLatin1(GetParam().program)).isEmpty()) {
      GTEST_SKIP() << GetParam().program << " is not installed (tools/setup.sh installs it)";
    }
    ASSERT_EQ(desktop_.Start(GetParam()), "");
  }

  static CoreFrames* eureka_;
  Desktop desktop_;
};

CoreFrames* WaylandDesktop::eureka_ = nullptr;

// The eureka scene, chosen from the menu: every picture it shows is the core's own, so the
// compositor's screenshot must show one of them exactly, at the output's factor, and then
// another as the scene runs on.
TEST_P(WaylandDesktop, ShowsTheCoresPicturesExactlyAtTheOutputsScale) {
  const int factor = GetParam().scale;
  const std::string label = std::string(GetParam().compositor) + "-scale" + std::to_string(factor);
  ASSERT_EQ(desktop_.Choose(kSceneCaptions[kEureka - 1]), "");
  std::string problem;
  std::optional<QImage> first;
  QImage screen;
  bool ranOn = false;
  for (int look = 0; look < 2 * kLooks && !ranOn; ++look) {
    if (look > 0) QThread::msleep(kLookGapMs);
    ASSERT_TRUE(desktop_.Running()) << "the program ended: " << desktop_.Output().toStdString();
    const auto shot = desktop_.Screenshot(&problem);
    ASSERT_TRUE(shot) << problem;
    screen = *shot;
    const auto stage = StageAt(screen, factor, &problem);
    if (!stage) continue;
    if (!eureka_->Contains(*stage)) {
      problem = "the stage is none of the scene's " + std::to_string(eureka_->size()) +
                " pictures; the nearest differs in " + std::to_string(eureka_->Closest(*stage)) + " pixels";
      continue;
    }
    ranOn = first && *stage != *first;
    first = stage;
    problem = "the stage stood still on one of the scene's pictures";
  }
  ASSERT_TRUE(ranOn) << problem << " (the desktop as last seen: " << desktop_.SaveFailed(screen, label) << ")";
  desktop_.Stop();
  EXPECT_EQ(desktop_.Output().toStdString(), "");
}

std::string DesktopName(const ::testing::TestParamInfo<DesktopCase>& info) {
  return std::string(info.param.compositor) + "_scale" + std::to_string(info.param.scale);
}

INSTANTIATE_TEST_SUITE_P(Compositors, WaylandDesktop, ::testing::ValuesIn(kDesktops), DesktopName);

// One accessible object as the desktop tool lists it.
struct Accessible {
  int depth;
  QString role;
  QString name;
};

std::vector<Accessible> ParseTree(const QStringList& lines) {
  std::vector<Accessible> out;
  for (const QString& line : lines) {
    const QStringList fields = line.split('\t');
    out.push_back({fields.value(0).toInt(), fields.value(1), fields.value(2)});
  }
  return out;
}

// The names of the objects of a role right below the object at index parent, in order.
std::string ChildNames(const std::vector<Accessible>& tree, size_t parent, const QString& role) {
  QStringList names;
  for (size_t i = parent + 1; i < tree.size() && tree[i].depth > tree[parent].depth; ++i) {
    if (tree[i].depth == tree[parent].depth + 1 && tree[i].role == role) names.append(tree[i].name);
  }
  return names.join(QStringLiteral(", ")).toStdString();
}

// The first object of a role below the object at index parent, named so when a name is
// given; tree.size() when there is none.
size_t Find(const std::vector<Accessible>& tree, size_t parent, const QString& role,
            const std::optional<QString>& name = std::nullopt) {
  for (size_t i = parent + 1; i < tree.size() && tree[i].depth > tree[parent].depth; ++i) {
    if (tree[i].role == role && (!name || tree[i].name == *name)) return i;
  }
  return tree.size();
}

// The name of what the window shows beside its menu bar: the stage.
std::string StageName(const std::vector<Accessible>& tree, size_t window) {
  for (size_t i = window + 1; i < tree.size() && tree[i].depth > tree[window].depth; ++i) {
    if (tree[i].depth == tree[window].depth + 1 && tree[i].role != QStringLiteral("menu bar")) {
      return tree[i].name.toStdString();
    }
  }
  return "(no object beside the menu bar)";
}

// A desktop at scale 1 of the first compositor installed, or nullptr.
const DesktopCase* AnyDesktop() {
  for (const DesktopCase& c : kDesktops) {
    if (c.scale == 1 && Chosen(c) && !QStandardPaths::findExecutable(QString::fromLatin1(c.program)).isEmpty()) {
      return &c;
    }
  }
  return nullptr;
}

// Waits until the program's window is up, as its accessible objects show, and gives them.
std::string WaitForWindow(Desktop& desktop, std::vector<Accessible>* tree) {
  std::string problem;
  QElapsedTimer clock;
  clock.start();
  do {
    QStringList lines;
    problem = desktop.Command(QStringLiteral("tree"), &lines);
    *tree = ParseTree(lines);
    if (problem.empty() && Find(*tree, 0, QStringLiteral("frame"), Text(kWindowTitle)) < tree->size()) return {};
    if (problem.empty()) problem = "no window titled " + std::string(kWindowTitle);
    QThread::msleep(200);
  } while (!clock.hasExpired(kToolTimeoutMs / 4));
  return problem;
}

// The window, its menus and the stage as a screen reader reads them over AT-SPI: the
// window by its title, the menu bar with both menus and their eight items in order, and the
// stage by the name of the scene it shows, which follows every scene command.
TEST(ScreenReader, ReadsTheWindowItsMenusAndTheScene) {
  const DesktopCase* chosen = AnyDesktop();
  if (chosen == nullptr) GTEST_SKIP() << "no Wayland compositor installed (tools/setup.sh installs them)";
  Desktop desktop;
  ASSERT_EQ(desktop.Start(*chosen), "");
  std::vector<Accessible> tree;
  ASSERT_EQ(WaitForWindow(desktop, &tree), "");
  const auto read = [&](std::vector<Accessible>* tree) {
    QStringList lines;
    const std::string problem = desktop.Command(QStringLiteral("tree"), &lines);
    *tree = ParseTree(lines);
    return problem;
  };

  const size_t window = Find(tree, 0, QStringLiteral("frame"), Text(kWindowTitle));
  ASSERT_LT(window, tree.size()) << "no window titled " << kWindowTitle;
  const size_t bar = Find(tree, window, QStringLiteral("menu bar"));
  ASSERT_LT(bar, tree.size()) << "no menu bar";
  EXPECT_EQ(ChildNames(tree, bar, QStringLiteral("menu item")),
            std::string(kSceneMenuCaption) + ", " + std::string(kSpeedMenuCaption));
  std::string scenes, speeds;
  for (std::string_view caption : kSceneCaptions) scenes += (scenes.empty() ? "" : ", ") + std::string(caption);
  for (const SpeedItem& item : kSpeedItems) speeds += (speeds.empty() ? "" : ", ") + std::string(item.caption);
  for (const auto& [menu, items] : {std::pair{kSceneMenuCaption, scenes}, std::pair{kSpeedMenuCaption, speeds}}) {
    const size_t title = Find(tree, bar, QStringLiteral("menu item"), Text(menu));
    ASSERT_LT(title, tree.size());
    const size_t popup = Find(tree, title, QStringLiteral("popup menu"));
    ASSERT_LT(popup, tree.size()) << "the menu " << menu << " has no list";
    EXPECT_EQ(ChildNames(tree, popup, QStringLiteral("menu item")), items) << menu;
  }

  EXPECT_EQ(StageName(tree, window), kSceneCaptions[0]);
  for (int scene : {3, 6, 1}) {
    ASSERT_EQ(desktop.Choose(kSceneCaptions[static_cast<size_t>(scene - 1)]), "");
    ASSERT_EQ(read(&tree), "");
    EXPECT_EQ(StageName(tree, Find(tree, 0, QStringLiteral("frame"), Text(kWindowTitle))),
              kSceneCaptions[static_cast<size_t>(scene - 1)])
        << "after the scene command for scene " << scene;
  }
}

// Qt 6.4's Wayland plugin starts the EGL client integration it is given, and with it Mesa,
// as the window opens; under GNOME's compositor, which leaves frames to the windows, it draws
// the title bar only with that integration. Since Qt 6.8 it draws the title bar in software
// and starts no GL that nothing draws with, named or not. The program runs with the Qt it was
// built against (its package names that Qt's private ABI), which this test was built against
// too.
constexpr bool kQtStartsGlAsTheWindowOpens = QT_VERSION < QT_VERSION_CHECK(6, 8, 0);

// Nothing here draws with OpenGL: the program leaves out Qt's EGL client integration, and
// with it Mesa, where nothing needs it; with Qt 6.4 on GNOME's compositor it stays for the
// title bar, and an integration the user names is loaded everywhere.
TEST(WaylandMemory, LoadsNoGlIntegrationWhereNothingNeedsIt) {
  bool any = false;
  for (const DesktopCase& c : kDesktops) {
    if (c.scale != 1 || !Chosen(c) || QStandardPaths::findExecutable(QString::fromLatin1(c.program)).isEmpty()) {
      continue;
    }
    any = true;
    const bool framed = std::string_view(c.compositor) != "mutter";
    for (const bool named : {false, true}) {
      QProcessEnvironment changes;
      if (named) changes.insert(QStringLiteral("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION"), QStringLiteral("wayland-egl"));
      Desktop desktop;
      ASSERT_EQ(desktop.Start(c, changes), "");
      std::vector<Accessible> tree;
      ASSERT_EQ(WaitForWindow(desktop, &tree), "");
      QFile maps(QStringLiteral("/proc/%1/maps").arg(desktop.ProgramId()));
      ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
      const QByteArray mapped = maps.readAll();
      const bool gl = kQtStartsGlAsTheWindowOpens && (named || !framed);
      const std::string label = std::string(c.compositor) + (named ? ", named" : ", not named");
      EXPECT_EQ(mapped.contains("libqt-plugin-wayland-egl"), gl) << label;
      EXPECT_EQ(mapped.contains("libEGL_mesa"), gl) << label;
      desktop.Stop();
      EXPECT_EQ(desktop.Output().toStdString(), "") << label;
    }
  }
  if (!any) GTEST_SKIP() << "no Wayland compositor installed (tools/setup.sh installs them)";
}

}  // namespace
}  // namespace animatsiya::e2e

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  animatsiya::ChooseUtf8Locale();  // as the program does, so Qt says nothing of it here either
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
