// A font list made from a table of faces instead of the installed fonts:
// the enumeration reports the table's faces (TrueType or not) in the order
// given, and may report more faces in its filling pass than in its
// counting pass.
#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "forms/font_list.h"
#include "host/gdi/gdi_types.h"

namespace orvandel::testing {

struct TableFont {
  std::string face;
  bool trueType = true;
};

struct FontTable {
  std::vector<TableFont> fonts;
  int extraInFillPass = 0;  // faces added behind the table in the second pass
  int passes = 0;
};

inline FontTable& CurrentFontTable() {
  static FontTable table;
  return table;
}

inline int EnumerateFontTable(host::FONTENUMPROC proc, host::LPARAM data) {
  FontTable& t = CurrentFontTable();
  std::vector<TableFont> fonts = t.fonts;
  if (t.passes++ > 0)
    for (int i = 0; i < t.extraInFillPass; ++i) fonts.push_back({"Extra " + std::to_string(i), true});
  int result = 1;
  for (const TableFont& f : fonts) {
    host::ENUMLOGFONT font{};
    std::strncpy(font.elfLogFont.lfFaceName, f.face.c_str(), host::LF_FACESIZE - 1);
    host::NEWTEXTMETRIC metrics{};
    result = proc(&font, &metrics, f.trueType ? host::TRUETYPE_FONTTYPE : 0, data);
    if (!result) break;
  }
  return result;
}

// Builds the font list from the table; answers the count.
inline int InstallFontTable(std::vector<TableFont> fonts, int extraInFillPass = 0) {
  CurrentFontTable() = FontTable{std::move(fonts), extraInFillPass, 0};
  return EnumerateFontsWith(&EnumerateFontTable);
}

}  // namespace orvandel::testing
