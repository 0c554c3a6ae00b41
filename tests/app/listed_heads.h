// What the end-to-end score tests read back from a run: the note heads a
// `score heads` listing logs, and whether a window's screenshot is dark at
// one of its client points.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "host/gdi/surface.h"
#include "host/user/metrics.h"
#include "host/user/window_constants.h"

namespace orvandel::testing_support {

// One listed head: its pitch, tick, selection and centre in the window's
// client pixels.
struct ListedHead {
  int pitch = 0, tick = 0, selected = 0, x = 0, y = 0;
  bool operator==(const ListedHead&) const = default;
};

// The heads of one `score heads` listing: the lines after `from`, up to
// `to` (the end when empty).
inline std::vector<ListedHead> ListedHeadsIn(const std::string& output, const std::string& from,
                                             const std::string& to) {
  const size_t begin = output.find(from);
  if (begin == std::string::npos) return {};
  const size_t end = to.empty() ? std::string::npos : output.find(to, begin);
  std::istringstream in(output.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
  std::vector<ListedHead> out;
  std::string line;
  while (std::getline(in, line)) {
    const size_t at = line.find("head ");
    if (at == std::string::npos) continue;
    std::istringstream words(line.substr(at));
    std::string word;
    ListedHead h;
    while (words >> word) {
      if (word == "head") words >> h.pitch;
      if (word == "tick") words >> h.tick;
      if (word == "selected") words >> h.selected;
      if (word == "at") words >> h.x >> h.y;
    }
    out.push_back(h);
  }
  return out;
}

// Whether a screenshot of a whole window (its sizing frame and caption
// included) is dark at a client point: a filled head's centre is.
inline bool DarkAtClientPoint(const host::Surface& picture, int x, int y) {
  const int frameX = host::GetSystemMetrics(host::SM_CXFRAME);
  const int frameY = host::GetSystemMetrics(host::SM_CYFRAME) + host::GetSystemMetrics(host::SM_CYCAPTION);
  const uint32_t c = picture.At(x + frameX, y + frameY) & 0xFFFFFFu;
  return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 0x60;
}

}  // namespace orvandel::testing_support
