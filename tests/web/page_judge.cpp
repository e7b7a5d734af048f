// The browser test's native half: it tells the test the captions the page must show, and
// judges the page's screenshots with the desktop end-to-end test's own rules.
//
//   web_page_judge menus                   the title and menus as JSON, from the one table
//   web_page_judge ticks INTERVAL AT...    as JSON, how many ticks Timer1's schedule runs at
//                                          each of these wakes, in milliseconds from when it
//                                          was armed at this interval
//   web_page_judge scene K SHOT.png X Y    the stage at device pixel (X, Y) looks like scene K
//   web_page_judge palette SHOT.png X Y W H  the rectangle holds only the artwork's colours
//   web_page_judge same SHOT.png X Y FRAME   the stage at (X, Y) shows FRAME's pixels exactly
//   web_page_judge scaled SHOT.png X Y W H FRAME K
//                                          the stage at (X, Y), W x H device pixels, shows
//                                          FRAME composed at K device pixels a pixel and
//                                          smoothed to that size
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/menus.h"
#include "app/tick_schedule.h"
#include "qt/desktop_setup.h"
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

int Ticks(int intervalMs, const std::vector<std::string>& wakes) {
  TickSchedule schedule(intervalMs, TickSchedule::Time{});
  std::string due;
  for (const std::string& at : wakes) {
    const TickSchedule::Time now = std::chrono::milliseconds(std::stoi(at));
    due += (due.empty() ? "" : ",") + std::to_string(schedule.TicksDue(now));
  }
  std::cout << "[" << due << "]\n";
  return 0;
}

int Judge(const std::string& problem) {
  if (problem.empty()) return 0;
  std::cout << problem << '\n';
  return 1;
}

QImage Read(const std::string& path) {
  const QImage image = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
  if (image.isNull()) throw std::runtime_error("unreadable picture");
  return image;
}

std::string Hex(QRgb colour) { return QString::number(colour & 0xffffff, 16).toStdString(); }

int Channel(QRgb colour, int c) { return static_cast<int>((colour >> (8 * c)) & 0xff); }

// A pixel of an image in QImage::Format_RGB32, read straight from its row.
QRgb At(const QImage& image, int x, int y) {
  return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
}

// The frame composed at factor device pixels a pixel, then smoothed to width x height as
// browsers smooth a canvas: each device pixel's centre is sampled between the four
// composed pixels around it, each weighed by its nearness.
QImage ComposedAndSmoothed(const QImage& frame, int factor, int width, int height) {
  QImage out(width, height, QImage::Format_RGB32);
  const double sx = static_cast<double>(frame.width()) * factor / width;
  const double sy = static_cast<double>(frame.height()) * factor / height;
  const int last = frame.width() * factor - 1, bottom = frame.height() * factor - 1;
  const auto at = [&](int u, int v) {
    return At(frame, std::clamp(u, 0, last) / factor, std::clamp(v, 0, bottom) / factor);
  };
  for (int y = 0; y < height; ++y) {
    const double v = (y + 0.5) * sy - 0.5;
    const int v0 = static_cast<int>(std::floor(v));
    const double fy = v - v0;
    for (int x = 0; x < width; ++x) {
      const double u = (x + 0.5) * sx - 0.5;
      const int u0 = static_cast<int>(std::floor(u));
      const double fx = u - u0;
      const QRgb a = at(u0, v0), b = at(u0 + 1, v0), c = at(u0, v0 + 1), d = at(u0 + 1, v0 + 1);
      QRgb mixed = 0xff000000;
      for (int i = 0; i < 3; ++i) {
        const double value = (Channel(a, i) * (1 - fx) + Channel(b, i) * fx) * (1 - fy) +
                             (Channel(c, i) * (1 - fx) + Channel(d, i) * fx) * fy;
        mixed |= static_cast<QRgb>(std::lround(value)) << (8 * i);
      }
      out.setPixel(x, y, mixed);
    }
  }
  return out;
}

// Engines smooth a little differently (Chromium weighs in pixels two composed pixels
// away), so the screenshot is held to the frame scaled the same way loosely, pixel by
// pixel: each pixel's channels lie between the least and the most of the frame's pixels
// under it and two composed pixels around it (else it shows what is not there, or not
// where it is), and few pixels are far from the expected ones (else the picture is
// blurred, or shifted).
std::string Scaled(const QImage& shot, int left, int top, const QImage& frame, int width,
                   int height, int factor) {
  constexpr int kBetween = 8;  // how far outside the range under it a channel may go
  constexpr int kNear = 64;    // the largest difference in a channel that counts as near
  constexpr double kMostFar = 0.01;
  const QImage expected = ComposedAndSmoothed(frame, factor, width, height);
  const double sx = static_cast<double>(frame.width()) * factor / width;
  const double sy = static_cast<double>(frame.height()) * factor / height;
  // The frame's pixels under device pixel i and two composed pixels either side of it.
  const auto under = [factor](int i, double scale, int size) {
    const auto frameAt = [&](double composed) {
      return std::clamp(static_cast<int>(std::floor(composed)), 0, size * factor - 1) / factor;
    };
    return std::pair{frameAt(i * scale - 2), frameAt((i + 1) * scale + 1)};
  };
  long foreign = 0, far = 0;
  std::string first;
  for (int y = 0; y < height; ++y) {
    const auto [v0, v1] = under(y, sy, frame.height());
    for (int x = 0; x < width; ++x) {
      const auto [u0, u1] = under(x, sx, frame.width());
      const QRgb seen = shot.valid(left + x, top + y) ? shot.pixel(left + x, top + y) : 0;
      const QRgb want = At(expected, x, y);
      int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
      for (int v = v0; v <= v1; ++v) {
        for (int u = u0; u <= u1; ++u) {
          const QRgb pixel = At(frame, u, v);
          for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], Channel(pixel, c));
            high[c] = std::max(high[c], Channel(pixel, c));
          }
        }
      }
      bool between = true, near = true;
      for (int c = 0; c < 3; ++c) {
        const int value = Channel(seen, c);
        between = between && value >= low[c] - kBetween && value <= high[c] + kBetween;
        near = near && std::abs(value - Channel(want, c)) <= kNear;
      }
      far += !near;
      if (between) continue;
      if (foreign++ == 0) {
        first = " (first at " + std::to_string(x) + ", " + std::to_string(y) + ": " + Hex(seen) +
                " for " + Hex(want) + ")";
      }
    }
  }
  if (foreign > 0) return std::to_string(foreign) + " pixels show what the frame has not there" + first;
  if (far > kMostFar * width * height) {
    return std::to_string(far) + " of " + std::to_string(width * height) +
           " pixels are far from the frame's";
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto number = [&](std::size_t i) { return std::stoi(args.at(i)); };
  try {
    if (args.size() == 1 && args[0] == "menus") return Menus();
    if (args.size() >= 2 && args[0] == "ticks") {
      return Ticks(number(1), std::vector<std::string>(args.begin() + 2, args.end()));
    }
    animatsiya::ChooseUtf8Locale();  // as the program does, so Qt says nothing of it here either
    QGuiApplication app(argc, argv);
    if (args.size() == 5 && args[0] == "scene") {
      const QImage shot(QString::fromStdString(args[2]));
      const QImage stage = shot.copy(number(3), number(4), kStageWidth, kStageHeight)
                               .convertToFormat(QImage::Format_RGB32);
      return Judge(e2e::CheckScene(number(1), e2e::StageShot(stage)));
    }
    if (args.size() == 6 && args[0] == "palette") {
      const QImage shot = Read(args[1]);
      long foreign = 0;
      for (int y = number(3); y < number(3) + number(5); ++y) {
        for (int x = number(2); x < number(2) + number(4); ++x) {
          foreign += e2e::Classify(shot.pixel(x, y)) == e2e::Colour::Other;
        }
      }
      return Judge(foreign == 0 ? "" : std::to_string(foreign) + " pixels outside the palette");
    }
    if (args.size() == 8 && args[0] == "scaled") {
      return Judge(Scaled(Read(args[1]), number(2), number(3), Read(args[6]), number(4), number(5),
                          number(7)));
    }
    if (args.size() == 5 && args[0] == "same") {
      const QImage shot = Read(args[1]);
      const QImage frame = Read(args[4]);
      const int left = number(2), top = number(3);
      long differ = 0;
      std::string first;
      for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
          const QRgb seen = shot.valid(left + x, top + y) ? shot.pixel(left + x, top + y) : 0;
          if ((seen & 0xffffff) == (frame.pixel(x, y) & 0xffffff)) continue;
          if (differ++ == 0) {
            first = " (first at " + std::to_string(x) + ", " + std::to_string(y) + ": " +
                    Hex(seen) + " for " + Hex(frame.pixel(x, y)) + ")";
          }
        }
      }
      return Judge(differ == 0 ? "" : std::to_string(differ) + " pixels differ" + first);
    }
  } catch (const std::exception&) {
  }
  std::cerr << "usage: web_page_judge menus | ticks INTERVAL AT... | scene K SHOT.png X Y"
               " | palette SHOT.png X Y W H"
               " | same SHOT.png X Y FRAME | scaled SHOT.png X Y W H FRAME K\n";
  return 2;
}
