#pragma once

#include <string>
#include <string_view>

namespace animatsiya {

// Text as a JSON string, quotes included. The captions and titles it serves hold no
// control characters, so only the quote and the backslash need escaping.
inline std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace animatsiya
