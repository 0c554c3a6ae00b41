#include "tools/rescomp/strip_art.h"

#include <charconv>
#include <vector>

namespace rescomp {
namespace {

std::string StripLine(int line) { return "line " + std::to_string(line) + ": "; }

void StripPut16(std::string& out, size_t at, int v) {
  out[at] = static_cast<char>(v & 0xFF);
  out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

bool StripNumber(std::string_view word, int& value) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  return ec == std::errc() && ptr == end;
}

std::vector<std::string_view> StripWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

}  // namespace

bool StripFromArt(std::string_view source, std::string& out, std::string& error) {
  int width = 0, height = 0, pad = 0;
  std::vector<std::vector<std::string_view>> images;
  int number = 0;
  size_t at = 0;
  while (at <= source.size()) {
    size_t end = source.find('\n', at);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(at, end - at);
    at = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const bool last = end == source.size();
    if (line.empty() || line.front() == '#') {
      if (last) break;
      continue;
    }
    std::vector<std::string_view> words = StripWords(line);
    if (words[0] == "size") {
      if (width) return error = StripLine(number) + "size comes once", false;
      if (words.size() != 5 || words[3] != "pad" || !StripNumber(words[1], width) || !StripNumber(words[2], height) ||
          !StripNumber(words[4], pad) || width < 1 || width > kStripMaxSide || height < 1 || height > kStripMaxSide ||
          (pad != 8 && pad != 16 && pad != 32)) {
        return error = StripLine(number) + "size needs W H pad P (sides 1 to 64, P 8, 16 or 32)", false;
      }
    } else if (words[0] == "image") {
      if (!width) return error = StripLine(number) + "size comes before the first image", false;
      if (!images.empty() && images.back().size() != static_cast<size_t>(height)) {
        return error = StripLine(number) + "the image before has " + std::to_string(images.back().size()) +
                       " rows, not " + std::to_string(height),
               false;
      }
      if (images.size() == static_cast<size_t>(kStripMaxImages)) {
        return error = StripLine(number) + "a strip holds at most 255 images", false;
      }
      images.emplace_back();
    } else {
      if (images.empty()) return error = StripLine(number) + "a row before the first image", false;
      for (char c : line) {
        if (c != '@' && c != '.') return error = StripLine(number) + "unknown pixel '" + std::string(1, c) + "'", false;
      }
      if (line.size() != static_cast<size_t>(width)) {
        return error = StripLine(number) + "a row must be " + std::to_string(width) + " pixels wide", false;
      }
      if (images.back().size() == static_cast<size_t>(height)) {
        return error = StripLine(number) + "more than " + std::to_string(height) + " rows in an image", false;
      }
      images.back().push_back(line);
    }
    if (last) break;
  }
  if (images.empty()) return error = "the strip has no images", false;
  if (images.back().size() != static_cast<size_t>(height)) return error = "the last image is not complete", false;
  const size_t rowBytes = static_cast<size_t>((width + pad - 1) / pad * (pad / 8));
  const size_t imageBytes = rowBytes * static_cast<size_t>(height);
  out.assign(kStripHeader + imageBytes * images.size(), '\xFF');
  StripPut16(out, 0, static_cast<int>(images.size()));
  StripPut16(out, 2, width);
  StripPut16(out, 4, height);
  StripPut16(out, 6, static_cast<int>(rowBytes));
  for (size_t i = 0; i < images.size(); ++i) {
    for (size_t y = 0; y < images[i].size(); ++y) {
      for (size_t x = 0; x < images[i][y].size(); ++x) {
        if (images[i][y][x] != '@') continue;
        const size_t byte = kStripHeader + i * imageBytes + y * rowBytes + x / 8;
        out[byte] = static_cast<char>(static_cast<unsigned char>(out[byte]) & ~(0x80u >> (x % 8)));
      }
    }
  }
  return true;
}

}  // namespace rescomp
