/*
 * Picks the converter for a resource from the flags and type of its manifest entry. Art, dialog
 * and byte-record sources go to their own converter and return its result, and .bmp files lose
 * their file header here. Text takes a longer path through up to three steps in fixed order: table
 * building, conversion to Windows-1252, then line ends. Failures come back as a message without
 * the file name.
 */
#include "tools/rescomp/convert.h"

#include <cstdint>

#include "tools/rescomp/bitmap_art.h"
#include "tools/rescomp/byte_record.h"
#include "tools/rescomp/cp1252.h"
#include "tools/rescomp/cursor_art.h"
#include "tools/rescomp/dialog_source.h"
#include "tools/rescomp/glyph_art.h"
#include "tools/rescomp/icon_art.h"
#include "tools/rescomp/picture_art.h"
#include "tools/rescomp/strip_art.h"
#include "tools/rescomp/text_table_source.h"

namespace rescomp {
namespace {

// Reads little-endian without a bounds check, so callers must have checked the size. The unsigned
// char casts stop a byte such as 0xFF from being sign-extended over the other one.
uint32_t Load16(const std::string& bytes, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

uint32_t Load32(const std::string& bytes, size_t at) { return Load16(bytes, at) | Load16(bytes, at + 2) << 16; }

// Gives "a\nb\r\nc" as "a\r\nb\r\nc": existing pairs are not doubled, and a CR without an LF stays
// alone.
std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // the LF below adds it back
    if (text[i] == '\n') out += '\r';
    out += text[i];
  }
  return out;
}

size_t LineOf(const std::string& text, size_t offset) {
  size_t line = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) line += text[i] == '\n';
  return line;
}

}  // namespace

bool PackedBitmapFromFile(const std::string& file, std::string& out, std::string& error) {
  constexpr size_t kFileHeader = 14;
  // 26 bytes cover the file header and the smallest info header, so the two reads below stay
  // inside the file.
  if (file.size() < kFileHeader + 12 || file[0] != 'B' || file[1] != 'M') return error = "not a .bmp file", false;
  uint64_t bitsOffset = Load32(file, 10);
  // Held in 64 bits so that adding to a header size near 2^32 cannot wrap past the checks.
  uint64_t headerSize = Load32(file, kFileHeader);
  if (headerSize < 12 || kFileHeader + headerSize > file.size()) return error = "bad bitmap header size", false;
  uint32_t bitCount, compression = 0, coloursUsed = 0, entrySize = 4;
  if (headerSize == 12) {  // the old core header: 3-byte colour entries
    bitCount = Load16(file, kFileHeader + 10);
    entrySize = 3;
  } else {
    // The compression field ends at byte 20 of the header; the colour count, read further down,
    // ends at byte 36 and is taken as 0 when the header is shorter.
    if (headerSize < 20) return error = "bad bitmap header size", false;
    bitCount = Load16(file, kFileHeader + 14);
    compression = Load32(file, kFileHeader + 16);
    if (headerSize >= 36) coloursUsed = Load32(file, kFileHeader + 32);
  }
  // A count of 0 means a full table for up to 8 bits, so 4 bits give 16 entries, and no table for
  // deeper pixels.
  uint64_t colours = coloursUsed ? coloursUsed : (bitCount <= 8 ? uint64_t{1} << bitCount : 0);
  // A 40-byte header with bit-field compression is followed by its masks.
  uint64_t masks = headerSize == 40 && compression == 3 ? 12 : headerSize == 40 && compression == 6 ? 16 : 0;
  // For an 8-bit image with a 40-byte header this is 14 + 40 + 0 + 256 * 4 = 1078.
  uint64_t tableEnd = kFileHeader + headerSize + masks + colours * entrySize;
  if (tableEnd > file.size()) return error = "the colour table runs past the end of the file", false;
  // The bits may start later than the table ends. The gap is dropped below, since a packed bitmap
  // has its bits directly after the table.
  if (bitsOffset < tableEnd || bitsOffset > file.size()) return error = "bad offset of the bitmap bits", false;
  out = file.substr(kFileHeader, static_cast<size_t>(tableEnd - kFileHeader));
  out += file.substr(static_cast<size_t>(bitsOffset));
  return true;
}

// The first match wins, so the order counts: a bitmapArt entry of the bitmap type must be caught
// before the type test, or its text would be read as a .bmp file.
bool ConvertResource(const ManifestEntry& entry, std::string bytes, std::string& out, std::string& error) {
  if (entry.bitmapArt) return BitmapFromArt(bytes, out, error);
  if (entry.pictureArt) return PictureFromArt(bytes, entry.secondText, out, error);
  if (entry.glyphArt) return GlyphRecordFromArt(bytes, out, error);
  if (entry.stripArt) return StripFromArt(bytes, out, error);
  if (entry.type.isId && entry.type.id == kBitmapType) return PackedBitmapFromFile(bytes, out, error);
  if (entry.cursorArt) return CursorRecordFromArt(bytes, out, error);
  if (entry.cursorImage) return CursorImageFromArt(bytes, out, error);
  if (entry.cursorGroup) {
    // The group refers to its image by number, and the entry's own id is what gets written there.
    if (!entry.name.isId) return error = "a cursor group needs a numeric name (its image's id)", false;
    return CursorGroupFromArt(bytes, entry.name.id, out, error);
  }
  if (entry.iconArt) return IconImageFromArt(bytes, out, error);
  if (entry.iconGroup) {
    if (!entry.name.isId) return error = "an icon group needs a numeric name (its image's id)", false;
    return IconGroupFromArt(bytes, entry.name.id, out, error);
  }
  if (entry.dialogSource) return DialogTemplateFromSource(bytes, out, error);
  if (entry.byteRecord) return ByteRecordFromSource(bytes, out, error);
  // Unlike the branches above, this one does not return on success: the table continues through
  // the text steps below.
  if (entry.textTable) {
    std::string table;
    if (!TextTableFromSource(bytes, entry.cp1252, table, error)) return false;
    bytes = std::move(table);
  }
  if (entry.cp1252) {
    // A byte order mark is U+FEFF, which Windows-1252 lacks, so leaving it in would fail the
    // conversion.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
    ConversionError conversion;
    std::string converted;
    if (!Utf8ToCp1252(bytes, converted, &conversion)) {
      return error = "line " + std::to_string(LineOf(bytes, conversion.offset)) + ": " +
                     DescribeConversionError(conversion),
             false;
    }
    bytes = std::move(converted);
  }
  out = entry.crlf ? WithCrLf(bytes) : std::move(bytes);
  return true;
}

}  // namespace rescomp
