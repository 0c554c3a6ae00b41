// The fonts and measured widths of the score's text events: the font a
// text style or a text or lyric event is drawn in, the decoded text with
// its font, the width a text event stores (in layout units, 1/1024 inch),
// measuring texts again when their style changed, and the global texts'
// offsets reset by the song upgrade.
//
// Events come from song files: every read is bounded by the event's list
// (a CellSpan) and by its header cells.  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/text_fonts.h"
#include "score/model/text_style_record.h"
#include "song/event_cells.h"
#include "song/song_header.h"

namespace orvandel {

// Measured widths are taken at this resolution: one pixel a layout unit.
inline constexpr int kLayoutResolution = 1024;

// A style's font at a resolution (pixels per inch): its first font index,
// alignment 0, size x resolution / 72, its face bits.
void TextStyleFont(TextStyleRef style, FontDescription* font, int resolution);
// The same at the current score resolution.
void TextStyleFont(TextStyleRef style, FontDescription* font);
// The font of a text or lyric event at a resolution (scaled by the size
// percentage of the staff being drawn): the Plain Text style's font and
// size plus the event's size change (at least 1 point), the alignment of
// its byte 15, and the style's face with the event's face bits inside the
// event's face mask.  False (and the font untouched) for any other event.
bool TextObjectFont(const CellSpan& span, Ptr32 event, FontDescription* font, int resolution);
// Selects a style's font at the current score resolution for measuring.
void SelectTextStyleFont(TextStyleRef style);
// Selects a font for score text output (none: forgets the selection so the
// next one is selected anew).
void SelectScoreFont(const FontDescription* font);

// Decodes the text of a text-carrying event as the song layer's
// UnpackEventText does and, when `font` is given, fills the font it is
// drawn with: chord symbols the style of slot 28 and repeat endings the
// "Repeat Endings" style (slot 20), both with alignment 0; texts and
// lyrics TextObjectFont at the current score resolution.  -1 (font
// untouched) when the event carries no text.
int UnpackEventText(const CellSpan& span, Ptr32 event, char* buffer, FontDescription* font);

// Width and height of a text in a font.
void MeasureString(const char* text, const FontDescription& font, int* width, int* height);
// The bounds of a text in a font moved to (x, y); answers the text length.
int MeasureTextAt(int x, int y, const char* text, const FontDescription& font, TextBounds* bounds);
// Measures a text or lyric at 1024 and stores the width in the event;
// answers whether it did (other events are left alone).
bool MeasureTextObject(const CellSpan& span, Ptr32 event);
// The same for an event of a list of the current song (bounded by the list
// it lies in): what the value changes of the song call after they changed a
// text's style, size, face or font reference.
void MeasureTextObjectInList(Ptr32 event);

// ENTRY POINT.  Measures the names of one instrument set, or of all for -1,
// at 1024 in the Instrument Names style, and stores the widest short and
// long name in the set.  Of the set record only the size, the name and the
// entry count are laid out (score/layout/instrument_set_record.h); a 50-byte
// entry is known only as 42 bytes and four 16-bit words, and the head's
// words behind the count have no meaning yet, so neither the names, the
// object number nor the place of the widths is known: nothing is measured
// or stored, and the answer is 0, the sets measured.
int MeasureInstrumentSetNames(int32_t set);

// Measures again the texts and lyrics of a sequence whose style or font
// reference is `style` (all of them when bit 15 of style is set, and for
// the Plain Text style, whose font and size every text is drawn in);
// answers 0x01 when a text and 0x03 when a lyric was measured.
int RemeasureSequenceTexts(int32_t sequence, int32_t style);
// RemeasureSequenceTexts over every sequence, and the same over the global
// text list (not counted); with notify posts CN_SEQUENCE_CONTENT for each
// changed sequence when fewer than 8 changed, else once for the current
// sequence.  Answers the changed sequences.
int RemeasureTexts(int32_t style, bool notify);
// Every text of the song, no notice.
int RemeasureAllTexts();

// Writes a text into a text, lyric or repeat-ending event of a list item
// (a sequence of the sequence list, the global text list or the signature
// sequence), coded as PackEventText codes it and cut at 126 codes (21
// cells): cells are inserted where the event has too few and the old
// text's spare cells removed; a text or lyric is measured again and loses
// its special kind.  With `makeNew` a copy of the event's header cells is
// inserted at its position first and the text goes there.  An empty text
// deletes a text or lyric (CN_EVENTS_REMOVED; nothing at all with
// makeNew) and leaves a repeat ending without text cells.  With makeNew
// the event may be a template outside the song (bounded as TemplateSpan
// bounds it).  Notices: for the
// signature sequence (normalized first) and the global text list
// CN_SCORE_SYMBOLS for the current sequence, for a sequence CN_EVENTS when
// cells were added, else CN_SEQUENCE_CONTENT.  Answers the written event,
// 0 when it deleted the event or wrote nothing (other kinds, chord symbols,
// texts of item 0, damaged header cells, no memory).
Ptr32 SetEventText(uint32_t window, SongListId list, int32_t item, Ptr32 event, const char* text, bool makeNew);

// Sets the horizontal offset of every text (kind 60) of the global text
// list to 0; answers how many changed.
int ResetGlobalTextOffsets();

}  // namespace orvandel
