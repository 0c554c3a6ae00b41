// ENTRY POINT: see font_list.h.
#include "forms/font_list.h"

#include <strings.h>

#include <iterator>
#include <map>

#include "song/undo.h"

namespace orvandel {
namespace {

// The font list's faces until the score's text styles bring their own.
constexpr const char* kFontListFaces[] = {"Times New Roman", "Arial", "Courier New"};

std::map<int, StyleFontChoice>& StyleFonts() {
  static std::map<int, StyleFontChoice> fonts;
  return fonts;
}

}  // namespace

int FontListSize() { return static_cast<int>(std::size(kFontListFaces)); }

const char* FontListFace(int index) {
  if (index < 0 || index >= FontListSize()) return kFontListFaces[0];
  return kFontListFaces[index];
}

int FindFontIndex(const char* face) {
  if (!face) return -1;
  for (int i = 0; i < FontListSize(); ++i)
    if (strcasecmp(face, kFontListFaces[i]) == 0) return i;
  return -1;
}

StyleFontChoice GetTextStyleFont(int offset) {
  auto it = StyleFonts().find(offset);
  return it == StyleFonts().end() ? StyleFontChoice{} : it->second;
}

void SetTextStyleFont(int offset, const char* face, int size, int faceBits) {
  StyleFonts()[offset] = StyleFontChoice{static_cast<int16_t>(size), static_cast<int16_t>(FindFontIndex(face)),
                                       static_cast<uint8_t>(faceBits)};
}

void ResetTextStyleFonts() { StyleFonts().clear(); }

}  // namespace orvandel
