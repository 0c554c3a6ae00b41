// The windows a script's `list` command prints: one line a window, its
// indentation its nesting, then its quoted title, class, screen place and
// size ("  \"Title\" Class 10,44 800x440").
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace orvandel::testing_support {

struct ListedWindow {
  size_t depth = 0;
  std::string title;
  std::string className;
  int x = 0, y = 0, width = 0, height = 0;
};

inline bool ParseListLine(const std::string& line, ListedWindow* out) {
  size_t at = line.find_first_not_of(' ');
  if (at == std::string::npos || line[at] != '"') return false;
  size_t close = line.find('"', at + 1);
  if (close == std::string::npos) return false;
  out->depth = at / 2;
  out->title = line.substr(at + 1, close - at - 1);
  std::istringstream rest(line.substr(close + 1));
  std::string place, size;
  if (!(rest >> out->className >> place >> size)) return false;
  return std::sscanf(place.c_str(), "%d,%d", &out->x, &out->y) == 2 &&
         std::sscanf(size.c_str(), "%dx%d", &out->width, &out->height) == 2;
}

// The windows listed between the log line `from` and the next line that is
// no window.
inline std::vector<ListedWindow> ListedWindowsAfter(const std::string& output, const std::string& from) {
  std::vector<ListedWindow> out;
  std::istringstream in(output);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!inside) {
      inside = line == from;
      continue;
    }
    ListedWindow l;
    if (!ParseListLine(line, &l)) break;
    out.push_back(l);
  }
  return out;
}

inline std::vector<ListedWindow> OfClass(const std::vector<ListedWindow>& list, const std::string& className) {
  std::vector<ListedWindow> out;
  for (const ListedWindow& l : list) {
    if (l.className == className) out.push_back(l);
  }
  return out;
}

// The first listed window of that title (and class, when one is given).
inline const ListedWindow* FindListed(const std::vector<ListedWindow>& list, const std::string& title,
                                      const std::string& className = "") {
  for (const ListedWindow& l : list) {
    if (l.title == title && (className.empty() || l.className == className)) return &l;
  }
  return nullptr;
}

}  // namespace orvandel::testing_support
