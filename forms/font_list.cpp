// ENTRY POINT: see font_list.h.
#include "forms/font_list.h"

#include <strings.h>

#include <iterator>

namespace orvandel {
namespace {

// The font list's faces until the score's text styles bring their own.
constexpr const char* kFontListFaces[] = {"Times New Roman", "Arial", "Courier New"};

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

}  // namespace orvandel
