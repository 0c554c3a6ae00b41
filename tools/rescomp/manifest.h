// The resource compiler's inputs.
//
// resources.list: one resource a line, "TYPE NAME FILE [option...]", '#' to
// the end of the line a comment (at the line's start or after a blank).
//   TYPE  a number (0-65535), one of the platform's type names (CURSOR,
//         BITMAP, ICON, MENU, DIALOG, RCDATA, GROUP_CURSOR, GROUP_ICON) for
//         its number, or another name of letters, digits and '_' (TEXT, PREF).
//   NAME  a number for an id, else a name.
//   FILE  relative to the resources folder, without blanks.
//   cp1252  the file is UTF-8 text converted to Windows-1252.
//   crlf    line ends become CR LF.
//   texttable  the file is a text-table source (text_table_source.h): its
//           comments and empty lines are dropped and its escapes decoded.
//   cursorart  the file is a cursor drawn as text (cursor_art.h); the
//           resource is its cursor record.
//   bitmapart  the file is a colour picture drawn as text (bitmap_art.h); the
//           resource is its bitmap.
//   dialogsource  the file is a dialog template written as text
//           (dialog_source.h); the resource is its DLGTEMPLATE bytes.
//   byterecord  the file is a byte record written as text (byte_record.h):
//           a size and the bytes placed at their offsets.
//   glyphart  the file is a one-bit glyph drawn as text (glyph_art.h); the
//           resource is its icon or small bitmap record.
//   pictureart  the file is a colour picture described as text
//           (picture_art.h); the resource is its packed bitmap.
//   second  with pictureart: the texts' second forms are drawn.
// BITMAP files are .bmp files; the resource is the bitmap without its file
// header, as the platform keeps bitmap resources.
//
// strings.txt: the string table, UTF-8, one string a line, "id<TAB>text";
// empty lines and lines starting with '#' are skipped.  In the text "\n",
// "\t" and "\\" stand for a line break, a tab and a backslash.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rescomp {

struct ResourceId {
  bool isId = false;
  uint16_t id = 0;
  std::string name;
  friend bool operator==(const ResourceId&, const ResourceId&) = default;
};

inline constexpr uint16_t kBitmapType = 2;
inline constexpr uint16_t kStringType = 6;

struct ManifestEntry {
  ResourceId type;
  ResourceId name;
  std::string file;
  bool cp1252 = false;
  bool crlf = false;
  bool textTable = false;
  bool cursorArt = false;
  bool cursorImage = false;  // a system cursor image drawn as cursor art
  bool cursorGroup = false;  // the cursor directory of the image with this entry's id
  bool iconArt = false;    // an icon image drawn as text
  bool iconGroup = false;  // the icon directory of the image with this entry's id
  bool dialogSource = false;
  bool bitmapArt = false;  // a colour picture drawn as text
  bool byteRecord = false;  // a byte record written as text (byte_record.h)
  bool glyphArt = false;
  bool pictureArt = false;
  bool stripArt = false;  // a strip of one-bit images drawn as text (strip_art.h)
  bool secondText = false;  // pictureart: the second form of each text
  int line = 0;
};

struct StringEntry {
  uint16_t id = 0;
  std::string text;  // Windows-1252
  int line = 0;
};

// Each answers false with a message "source:line: what" on the first error.
bool ParseManifest(std::string_view text, const std::string& source, std::vector<ManifestEntry>& entries,
                   std::string& error);
bool ParseStrings(std::string_view text, const std::string& source, std::vector<StringEntry>& strings,
                  std::string& error);

}  // namespace rescomp
