// The browser test's native half: it tells the test the captions the page must show, and
// judges the page's screenshots with the desktop end-to-end test's own rules.
//
//   web_page_judge menus                   the title and menus as JSON, from the one table
//   web_page_judge scene K SHOT.png X Y    the stage at device pixel (X, Y) looks like scene K
//   web_page_judge palette SHOT.png X Y W H  the rectangle holds only the artwork's colours
//   web_page_judge same SHOT.png X Y FRAME   the stage at (X, Y) shows FRAME's pixels exactly
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/menus.h"
#include "tests/e2e/scene_looks.h"
#include "tests/e2e/stage_shot.h"
#include "tools/json/json_string.h"

namespace {

using namespace animatsiya;

int Menus() {
  std::string scenes, speeds;
  for (const std::string_view caption : kSceneCaptions) {
    scenes += (scenes.empty() ? "" : ",") + JsonString(caption);
  }
  for (const SpeedItem& item : kSpeedItems) {
    speeds += (speeds.empty() ? "" : ",") + JsonString(item.caption);
  }
  std::cout << "{\"title\":" << JsonString(kWindowTitle) << ",\"menus\":[{\"caption\":"
            << JsonString(kSceneMenuCaption) << ",\"items\":[" << scenes << "]},{\"caption\":"
            << JsonString(kSpeedMenuCaption) << ",\"items\":[" << speeds << "]}]}\n";
  return 0;
}

int Judge(const std::string& problem) {
  if (problem.empty()) return 0;
  std::cout << problem << '\n';
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto number = [&](std::size_t i) { return std::stoi(args.at(i)); };
  try {
    if (args.size() == 1 && args[0] == "menus") return Menus();
    QGuiApplication app(argc, argv);
    if (args.size() == 5 && args[0] == "scene") {
      const QImage shot(QString::fromStdString(args[2]));
      const QImage stage = shot.copy(number(3), number(4), kStageWidth, kStageHeight)
                               .convertToFormat(QImage::Format_RGB32);
      return Judge(e2e::CheckScene(number(1), e2e::StageShot(stage)));
    }
    if (args.size() == 6 && args[0] == "palette") {
      const QImage shot = QImage(QString::fromStdString(args[1])).convertToFormat(QImage::Format_RGB32);
      long foreign = 0;
      for (int y = number(3); y < number(3) + number(5); ++y) {
        for (int x = number(2); x < number(2) + number(4); ++x) {
          foreign += e2e::Classify(shot.pixel(x, y)) == e2e::Colour::Other;
        }
      }
      return Judge(foreign == 0 ? "" : std::to_string(foreign) + " pixels outside the palette");
    }
    if (args.size() == 5 && args[0] == "same") {
      const QImage shot = QImage(QString::fromStdString(args[1])).convertToFormat(QImage::Format_RGB32);
      const QImage frame = QImage(QString::fromStdString(args[4])).convertToFormat(QImage::Format_RGB32);
      if (frame.isNull() || shot.isNull()) throw std::runtime_error("unreadable picture");
      const int left = number(2), top = number(3);
      long differ = 0;
      std::string first;
      for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
          const QRgb seen = shot.valid(left + x, top + y) ? shot.pixel(left + x, top + y) : 0;
          if ((seen & 0xffffff) == (frame.pixel(x, y) & 0xffffff)) continue;
          if (differ++ == 0) {
            first = " (first at " + std::to_string(x) + ", " + std::to_string(y) + ": " +
                    QString::number(seen & 0xffffff, 16).toStdString() + " for " +
                    QString::number(frame.pixel(x, y) & 0xffffff, 16).toStdString() + ")";
          }
        }
      }
      return Judge(differ == 0 ? "" : std::to_string(differ) + " pixels differ" + first);
    }
  } catch (const std::exception&) {
  }
  std::cerr << "usage: web_page_judge menus | scene K SHOT.png X Y | palette SHOT.png X Y W H"
               " | same SHOT.png X Y FRAME\n";
  return 2;
}
