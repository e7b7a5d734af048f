// Writes the page's generated files: index.html from its template, with the title, the
// description and the menu bar made from the one list of captions; the web app manifest
// with the same title; and the favicon and the installed app's icons, drawn from the UFO
// as the window's icon is. The web build runs it under Node; web/make_site.mjs then gives
// the files their final names.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/icon_raster.h"
#include "app/menus.h"
#include "pixels/geometry.h"
#include "tools/json/json_string.h"
#include "web/png_file.h"

namespace animatsiya {
namespace {

constexpr int kFaviconSize = 72;
// The sizes an installed web app asks for: the launcher's and the splash screen's.
constexpr int kAppIconSizes[] = {192, 512};
constexpr std::string_view kBackgroundColour = "#efefef";

std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// An item as a screen reader and the script know it: role, name, and what it commands.
std::string Item(std::string_view caption, std::string_view command) {
  return "      <li role=\"none\"><span role=\"menuitem\" tabindex=\"-1\" id=\"" +
         Escaped(ItemName(caption)) + "\" " + std::string(command) + ">" + Escaped(caption) +
         "</span></li>\n";
}

std::string Menu(std::string_view caption, bool first, const std::string& items) {
  const std::string id = Escaped(ItemName(caption));
  return "  <li role=\"none\"><span role=\"menuitem\" tabindex=\"" + std::string(first ? "0" : "-1") +
         "\" id=\"" + id + "\" aria-haspopup=\"menu\" aria-expanded=\"false\">" + Escaped(caption) +
         "</span>\n    <ul role=\"menu\" aria-labelledby=\"" + id + "\" hidden>\n" + items +
         "    </ul>\n  </li>\n";
}

std::string MenuBar() {
  std::string scenes;
  for (std::size_t k = 1; k <= kSceneCaptions.size(); ++k) {
    scenes += Item(kSceneCaptions[k - 1], "data-scene=\"" + std::to_string(k) + "\"");
  }
  std::string speeds;
  for (const SpeedItem& item : kSpeedItems) {
    speeds += Item(item.caption, item.speed == Speed::Fast ? "data-speed=\"fast\""
                                                           : "data-speed=\"normal\"");
  }
  return "<ul role=\"menubar\" aria-label=\"" + Escaped(kWindowTitle) + "\">\n" +
         Menu(kSceneMenuCaption, true, scenes) + Menu(kSpeedMenuCaption, false, speeds) + "</ul>";
}

// What a search engine shows under the title: the scenes by their captions, and what the
// two menus choose.
std::string Description() {
  std::string scenes;
  for (std::size_t k = 0; k < kSceneCaptions.size(); ++k) {
    if (k > 0) scenes += k + 1 == kSceneCaptions.size() ? " и " : ", ";
    scenes += "«" + std::string(kSceneCaptions[k]) + "»";
  }
  return "Мультфильмы из спрайтов, каждый по кругу: " + scenes + ". Сцену выбирают в «" +
         std::string(kSceneMenuCaption) + "», частоту кадров — в «" +
         std::string(kSpeedMenuCaption) + "».";
}

std::string IconName(int size) { return "icon-" + std::to_string(size) + ".png"; }

// What a browser needs to offer to install the page as an app of its own.
std::string Manifest() {
  std::string icons;
  for (const int size : kAppIconSizes) {
    const std::string side = std::to_string(size);
    if (!icons.empty()) icons += ",\n";
    icons += "    {\"src\": " + JsonString(IconName(size)) + ", \"sizes\": \"" + side + "x" + side +
             "\", \"type\": \"image/png\"}";
  }
  const std::string title = JsonString(kWindowTitle);
  const std::string colour = JsonString(kBackgroundColour);
  return "{\n"
         "  \"name\": " + title + ",\n"
         "  \"short_name\": " + title + ",\n"
         "  \"lang\": \"ru\",\n"
         "  \"start_url\": \"./\",\n"
         "  \"scope\": \"./\",\n"
         // Installed, the app has the whole screen, in either orientation.
         "  \"display\": \"fullscreen\",\n"
         "  \"orientation\": \"any\",\n"
         "  \"background_color\": " + colour + ",\n"
         "  \"theme_color\": " + colour + ",\n"
         "  \"icons\": [\n" + icons + "\n  ]\n}\n";
}

// Puts value in place of every occurrence of placeholder; false if there is none.
bool Replace(std::string& text, std::string_view placeholder, const std::string& value) {
  std::size_t at = text.find(placeholder);
  if (at == std::string::npos) return false;
  for (; at != std::string::npos; at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
  return true;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  out.close();
  return static_cast<bool>(out);
}

int Fail(const std::string& message) {
  std::cerr << "animatsiya-site: " << message << '\n';
  return 1;
}

}  // namespace
}  // namespace animatsiya

int main(int argc, char** argv) {
  using namespace animatsiya;
  if (argc != 3) return Fail("usage: animatsiya-site TEMPLATE OUTPUT_DIR");
  const std::string directory = argv[2];

  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream page;
  page << in.rdbuf();
  if (!in) return Fail(std::string("cannot read '") + argv[1] + "'");
  std::string html = page.str();
  for (const auto& [placeholder, value] :
       {std::pair<std::string_view, std::string>{"@TITLE@", Escaped(kWindowTitle)},
        {"@MENUBAR@", MenuBar()},
        {"@DESCRIPTION@", Escaped(Description())},
        {"@STAGE_WIDTH@", std::to_string(kStageWidth)},
        {"@STAGE_HEIGHT@", std::to_string(kStageHeight)}}) {
    if (!Replace(html, placeholder, value)) {
      return Fail(std::string("'") + argv[1] + "' has no " + std::string(placeholder));
    }
  }
  if (!WriteFile(directory + "/index.html", html)) return Fail("cannot write index.html");

  if (!WriteFile(directory + "/manifest.webmanifest", Manifest())) {
    return Fail("cannot write manifest.webmanifest");
  }

  std::vector<std::pair<std::string, int>> icons = {{"favicon.png", kFaviconSize}};
  for (const int size : kAppIconSizes) icons.emplace_back(IconName(size), size);
  for (const auto& [name, size] : icons) {
    const std::optional<Raster> icon = AppIconRaster(size);
    if (!icon || !WriteFile(directory + "/" + name, EncodePng(*icon))) {
      return Fail("cannot write " + name);
    }
  }
  return 0;
}
