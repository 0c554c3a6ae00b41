/*
 * Turns a text drawing of equally sized one-bit images into the packed bytes of one strip. The
 * first pass checks each line and collects the rows, image by image, as views rather than copies.
 * Only when the whole drawing has passed are the output sized, its header written and the ink bits
 * cleared, so a failed call sets the error and leaves the output as it was.
 */
#include "tools/rescomp/strip_art.h"

#include <vector>

#include "tools/rescomp/source_lines.h"

namespace rescomp {

bool StripFromArt(std::string_view source, std::string& out, std::string& error) {
  int width = 0, height = 0, pad = 0;
  std::vector<std::vector<std::string_view>> images;
  int number = 0;
  SourceLines lines(source, true);
  while (lines.Next()) {
    const std::string_view line = lines.line;
    number = lines.number;
    const bool last = lines.last;
    if (line.empty() || line.front() == '#') {
      if (last) break;
      continue;
    }
    std::vector<std::string_view> words = SplitWords(line);
    if (words[0] == "size") {
      // A width of 0 means no size line has been read yet; an accepted width is at least 1, so it
      // also serves to detect a missing size line.
      if (width) return error = LinePrefix(number) + "size comes once", false;
      if (words.size() != 5 || words[3] != "pad" || !ParseNumber(words[1], width) || !ParseNumber(words[2], height) ||
          !ParseNumber(words[4], pad) || width < 1 || width > kStripMaxSide || height < 1 || height > kStripMaxSide ||
          (pad != 8 && pad != 16 && pad != 32)) {
        return error = LinePrefix(number) + "size needs W H pad P (sides 1 to 64, P 8, 16 or 32)", false;
      }
    } else if (words[0] == "image") {
      if (!width) return error = LinePrefix(number) + "size comes before the first image", false;
      // Surplus rows are refused as they arrive, so this can only meet an image that is too short.
      // The last image has no successor and is checked after the loop.
      if (!images.empty() && images.back().size() != static_cast<size_t>(height)) {
        return error = LinePrefix(number) + "the image before has " + std::to_string(images.back().size()) +
                       " rows, not " + std::to_string(height),
               false;
      }
      if (images.size() == static_cast<size_t>(kStripMaxImages)) {
        return error = LinePrefix(number) + "a strip holds at most 255 images", false;
      }
      images.emplace_back();
    } else {
      if (images.empty()) return error = LinePrefix(number) + "a row before the first image", false;
      for (char c : line) {
        if (c != '@' && c != '.') return error = LinePrefix(number) + "unknown pixel '" + std::string(1, c) + "'", false;
      }
      if (line.size() != static_cast<size_t>(width)) {
        return error = LinePrefix(number) + "a row must be " + std::to_string(width) + " pixels wide", false;
      }
      if (images.back().size() == static_cast<size_t>(height)) {
        return error = LinePrefix(number) + "more than " + std::to_string(height) + " rows in an image", false;
      }
      images.back().push_back(line);
    }
    if (last) break;
  }
  if (images.empty()) return error = "the strip has no images", false;
  if (images.back().size() != static_cast<size_t>(height)) return error = "the last image is not complete", false;
  // Rounds the width up to whole pad units: width 17 with pad 16 gives 2 units of 2 bytes, so 4
  // bytes a row.
  const size_t rowBytes = static_cast<size_t>((width + pad - 1) / pad * (pad / 8));
  const size_t imageBytes = rowBytes * static_cast<size_t>(height);
  // With all bits set at first, paper and row padding need no further work.
  out.assign(kStripHeader + imageBytes * images.size(), '\xFF');
  PutLE16(out, 0, static_cast<int>(images.size()));
  PutLE16(out, 2, width);
  PutLE16(out, 4, height);
  PutLE16(out, 6, static_cast<int>(rowBytes));
  for (size_t i = 0; i < images.size(); ++i) {
    for (size_t y = 0; y < images[i].size(); ++y) {
      for (size_t x = 0; x < images[i][y].size(); ++x) {
        if (images[i][y][x] != '@') continue;
        const size_t byte = kStripHeader + i * imageBytes + y * rowBytes + x / 8;
        // Pixel x = 10 lies in the row's second byte with mask 0x20, so 0xFF becomes 0xDF.
        out[byte] = static_cast<char>(static_cast<unsigned char>(out[byte]) & ~(0x80u >> (x % 8)));
      }
    }
  }
  return true;
}

}  // namespace rescomp
