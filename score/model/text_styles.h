// The text styles of a song: the records of its text style list (a style
// is numbered by its byte offset in the list), the built-in default record,
// the fixed slots of the texts the score writes by itself, the creation of
// styles and of font references, and the font indexes recomputed from the
// font names.
//
// Records come from song files: an offset names a record only when it is a
// multiple of 4 inside the list and the slot holds a record of at least 100
// bytes that fits before the next item; else the default record stands in.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "score/model/text_style_record.h"

namespace orvandel {

// The fixed slots.
inline constexpr int32_t kPlainTextStyle = 0;
inline constexpr int32_t kPageNumbersStyle = 4;
inline constexpr int32_t kBarNumbersStyle = 8;
inline constexpr int32_t kInstrumentNamesStyle = 12;
inline constexpr int32_t kTupletsStyle = 16;
inline constexpr int32_t kRepeatEndingsStyle = 20;
inline constexpr int32_t kChordRootStyle = 24;
inline constexpr int32_t kChordTextStyle = 28;
inline constexpr int32_t kMultiRestsStyle = 32;
inline constexpr int32_t kTablatureStyle = 36;
inline constexpr int32_t kTempoSymbolsStyle = 40;

// The built-in default record: "default", sample "abcABC123456", font
// "System" at index 0, 12 points, no face bits, flags 0.
TextStyleRef DefaultTextStyle();
// The record at a byte offset of the list, or the default record.
TextStyleRef GetTextStyle(int32_t offset);
// The size in points of the style at a byte offset (GetTextStyle's record):
// the song layer's TextStyleOffset.
int32_t TextStyleBaseSize(int32_t offset);
// The first font index of the style at a byte offset (GetTextStyle's
// record): the song layer's TextStyleFontIndex.
int32_t TextStyleFirstFontIndex(int32_t offset);
// Whether the offset names a record of the list.
bool IsTextStyle(int32_t offset);

// Creates a style from the default record with the name, sample and font
// name (each cut to its field), both font indexes from the font name, the
// size, face and flags.  A null or empty font name takes the shortest font
// of the font list whose name begins with "Times", else "System".  With
// slot -1 the record goes into the first free slot; with a slot, the list
// first grows with free slots up to it, and a record already there is kept
// untouched.  Answers the record's offset, or -1 when there is no memory
// (or the slot is not a multiple of 4).
int32_t CreateTextStyle(int32_t slot, const char* name, const char* sample, const char* fontName, int size,
                        uint8_t face, uint8_t flags);

// When the list is empty, makes slot 0 with 32 free slots behind it; then
// creates the fixed slots that are missing (24 and 28 stay free) and
// recomputes the font indexes.  Answers the list size in bytes.
int32_t EnsureDefaultTextStyles();
// Recomputes both font indexes of every record from its font name (-1 for
// a font the font list does not hold).
void RefreshFontIndexes();

// Sets a style's font name (cut to 31 characters), size and face bits and
// its first font index from the name, then measures the texts of that
// style again (no notice).  An offset that names no record changes nothing
// (the default record stays as it is).
void SetTextStyleFont(int32_t offset, const char* fontName, int size, uint8_t face);

// The offset of the font reference (flags 0x02) whose second font index is
// `fontIndex`; when there is none, creates "Font Reference" in that font at
// 10 points (posting CN_TEXT_STYLE for it with `notify`).  -1 when the
// index names no font or there is no memory.
int32_t FindOrCreateFontReference(int fontIndex, bool notify);
// Deletes the font references that no text or lyric of any sequence or of
// the global text list names (the in-use flag marks the named ones); posts CN_TEXT_STYLE (-1) when any
// went and `notify` is set.  Answers how many went.
int PurgeFontReferences(bool notify);

// The offsets of every style of the list, in list order.
std::vector<int32_t> TextStyleOffsets();

// Sorts the styles into display order (system styles first, font
// references last, each group by name without regard to case), writes each
// record's sort link (the next style's offset, -1 after the last) and
// answers the first style's offset (-1 without styles).
int32_t SortTextStyles();
// The style after `offset` along the links (-1: the first of the last
// sort); -1 after the last or for a link that names no style.
int32_t NextTextStyleInOrder(int32_t offset);
// The styles along the links from the first, each at most once and never
// more than the list has slots (links come from song files).
std::vector<int32_t> TextStylesInOrder();

}  // namespace orvandel
