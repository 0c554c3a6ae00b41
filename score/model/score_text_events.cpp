/*
 * Works out fonts for the score's text events, stores their widths and rewrites their text inside
 * the song's event lists. A font comes from a text style or, for texts and lyrics, from the Plain
 * Text style adjusted by the event's header cells. Widths are measured at kLayoutResolution, and
 * the remeasuring functions walk the event lists to renew them after a style change. SetEventText
 * changes the number of cells, so it finds its event again by offset after an insertion and
 * measures a text or lyric once the new cells are in place.
 */
#include "score/model/score_text_events.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/mem/address_space.h"
#include "platform/song_pointers.h"
#include "score/model/score_scale.h"
#include "score/model/text_event_record.h"
#include "score/model/text_styles.h"
#include "song/change_notices.h"
#include "song/edit_lock.h"
#include "song/event_edit.h"
#include "song/event_text.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/sequences.h"
#include "song/signature_sequence.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/song_memory.h"

namespace orvandel {

namespace {

constexpr int32_t kGlobalTextsItem = 16;  // item of the GlobalObjectList

// At 72 pixels per inch one point is one pixel, which stands in when the scale holds no positive
// resolution.
int CurrentResolution() { return ScoreScale().ppi > 0 ? ScoreScale().ppi : 72; }

// Rounds down: 12 points at 1024 give 12288 / 72 = 170. The product is taken in 64 bits so it
// cannot overflow, and the clamp keeps the result between 1 and the largest int16_t.
int16_t PixelSize(int points, int resolution) {
  int64_t v = int64_t{points} * resolution / 72;
  return static_cast<int16_t>(std::clamp<int64_t>(v, 1, 0x7FFF));
}

// Whether a text object's style or font reference is `style` (any for a
// style with bit 15).
bool UsesStyle(TextEventHeaderRef text, int32_t style) {
  if (style & 0x8000) return true;
  return text.Style() == style || text.FontReference() == style;
}

}  // namespace

void TextStyleFont(TextStyleRef style, FontDescription* font, int resolution) {
  if (!font) return;
  font->fontIndex = style.FontIndex();
  font->alignment = 0;
  font->size = PixelSize(style.PointSize(), resolution);
  font->face = style.Face();
}

void TextStyleFont(TextStyleRef style, FontDescription* font) { TextStyleFont(style, font, CurrentResolution()); }

// The font is written only after the event has passed as a text object, so callers can use the
// answer as their type check.
bool TextObjectFont(const CellSpan& span, Ptr32 event, FontDescription* font, int resolution) {
  if (!font || !TextEventHeaderRef::IsTextObject(span, event)) return false;
  TextEventHeaderRef text(event);
  TextStyleRef plain = GetTextStyle(kPlainTextStyle);
  const int percent = ScoreScale().sizePercent > 0 ? ScoreScale().sizePercent : 100;
  // The percentage goes into the resolution, not the points: at 1024 and 75 percent, 12 points are
  // sized at 768 and give 12 * 768 / 72 = 128 pixels. The minimum of one point applies before this
  // scaling.
  const int scaled = static_cast<int>(int64_t{resolution} * percent / 100);
  const int points = std::max(plain.PointSize() + text.SizeChange(), 1);
  font->fontIndex = plain.FontIndex();
  font->alignment = text.Alignment();
  font->size = PixelSize(points, scaled);
  // Bits inside the mask come from the event, the others from the style: mask 0x03, event face
  // 0x01 and style face 0x06 give 0x01 | 0x04 = 0x05.
  const uint8_t mask = text.FaceMask();
  font->face = mask ? static_cast<int16_t>((text.Face() & mask) | (plain.Face() & ~mask)) : plain.Face();
  return true;
}

void SelectTextStyleFont(TextStyleRef style) {
  FontDescription font;
  TextStyleFont(style, &font);
  SelectScoreFont(&font);
}

void SelectScoreFont(const FontDescription* font) {
  // The font cache keeps the selected font; forgetting it makes the next
  // selection select anew.
  if (!font) {
    ScoreScale().textFont = -1;
    return;
  }
  SelectCachedFont(*font);
  ScoreScale().textFont = font->fontIndex;
}

int UnpackEventText(const CellSpan& span, Ptr32 event, char* buffer, FontDescription* font) {
  int n = UnpackEventText(span, event, buffer);
  if (n < 0 || !font) return n;
  // Chord symbols and repeat endings take their style's font directly; they have no size change or
  // face mask applied.
  const uint8_t kind = Data1OfWord(CellData(event));
  if (kind == kTextKindChord || kind == kTextKindRepeatEnding) {
    TextStyleFont(GetTextStyle(kind == kTextKindChord ? kChordTextStyle : kRepeatEndingsStyle), font);
    return n;
  }
  // A text or lyric whose fourth header cell is damaged keeps the plain
  // style's font.
  if (!TextObjectFont(span, event, font, CurrentResolution())) TextStyleFont(GetTextStyle(kPlainTextStyle), font);
  return n;
}

void MeasureString(const char* text, const FontDescription& font, int* width, int* height) {
  TextBounds bounds;
  if (text) MeasureTextInFont(font, text, static_cast<int>(std::strlen(text)), &bounds);
  if (width) *width = bounds.right - bounds.left;
  if (height) *height = bounds.bottom - bounds.top;
}

int MeasureTextAt(int x, int y, const char* text, const FontDescription& font, TextBounds* bounds) {
  if (!text || !bounds) return 0;
  const int length = static_cast<int>(std::strlen(text));
  MeasureTextInFont(font, text, length, bounds);
  bounds->left += x;
  bounds->right += x;
  bounds->top += y;
  bounds->bottom += y;
  return length;
}

// TextObjectFont runs first because it also rejects other events, so a width is never stored into
// cells that are not a text header. The width is clamped to what the 16-bit field can hold.
bool MeasureTextObject(const CellSpan& span, Ptr32 event) {
  FontDescription font;
  if (!TextObjectFont(span, event, &font, kLayoutResolution)) return false;
  char text[kMaxTextCodes + 1];
  if (UnpackEventText(span, event, text) < 0) return false;
  int width = 0;
  MeasureString(text, font, &width, nullptr);
  TextEventHeaderRef(event).SetMeasuredWidth(static_cast<int16_t>(std::clamp(width, 0, 0x7FFF)));
  return true;
}

void MeasureTextObjectInList(Ptr32 event) {
  if (event) MeasureTextObject(ListSpan(event), event);
}

int MeasureInstrumentSetNames(int32_t) { return 0; }

namespace {

// RemeasureSequenceTexts over one event list.
int RemeasureListTexts(Ptr32 list, int32_t style) {
  // Every text and lyric is drawn in the Plain Text style's font and size
  // (TextObjectFont): a change of that style changes every stored width.
  if (style == kPlainTextStyle) style = 0x8000;
  CellSpan span = ListSpan(list);
  // Any nonzero result marks the list as changed; a lyric sets bit 1 as well as bit 0, so lists
  // with both kinds answer 0x03.
  int result = 0;
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (!TextEventHeaderRef::IsTextObject(span, c) || !UsesStyle(TextEventHeaderRef(c), style)) continue;
    if (!MeasureTextObject(span, c)) continue;
    result |= TextEventHeaderRef(c).Kind() == kTextKindLyric ? 0x03 : 0x01;
  }
  return result;
}

}  // namespace

int RemeasureSequenceTexts(int32_t sequence, int32_t style) {
  return RemeasureListTexts(FirstEvent(kSequenceList, sequence), style);
}

int RemeasureTexts(int32_t style, bool notify) {
  if (!IsSong(CurrentSong())) return 0;
  if (style == kInstrumentNamesStyle) MeasureInstrumentSetNames(-1);
  std::vector<int32_t> changed;
  // Sequence numbers advance in steps of 4 up to the list's size.
  for (uint32_t n = 0; n < ListSize(kSequenceList); n += 4)
    if (RemeasureSequenceTexts(static_cast<int32_t>(n), style)) changed.push_back(static_cast<int32_t>(n));
  // The global texts keep widths as well (the page view places them by
  // them); they are no sequence and are not counted.
  if (ListSize(kGlobalObjectList) > static_cast<uint32_t>(kGlobalTextsItem))
    RemeasureListTexts(FirstEvent(kGlobalObjectList, kGlobalTextsItem), style);
  if (notify) {
    if (changed.size() < 8) {
      for (int32_t n : changed) PostCurWindowNotice(CN_SEQUENCE_CONTENT, n);
    } else {
      PostCurSeqNotice(CN_SEQUENCE_CONTENT);
    }
  }
  return static_cast<int>(changed.size());
}

// -1 has bit 15 set, so UsesStyle accepts every text object.
int RemeasureAllTexts() { return RemeasureTexts(-1, false); }

Ptr32 SetEventText(uint32_t window, SongListId list, int32_t item, Ptr32 event, const char* text, bool makeNew) {
  Ptr32 events = ItemEventList(list, item);
  if (!events) return 0;
  // A new event may come from a template outside the song (the text tool's).
  CellSpan span = makeNew ? TemplateSpan(event) : ListSpan(events);
  // The event must be a head cell inside its span, with a status of 0x70 to 0x7F, before its kind
  // is read.
  if (!span.Holds(event) || IsContinuationWord(CellWord(event)) || (CellStatus(event) & 0xF0) != 0x70) return 0;
  const uint8_t kind = Data1OfWord(CellData(event));
  // Counts the cells in front of the text: 2 for a repeat ending, 4 for a text or lyric. The first
  // text cell lies at this index from the head.
  uint32_t header = 0;
  if (kind == kTextKindRepeatEnding) {
    Ptr32 second = event + kEventCellSize;
    if (!span.Holds(second) || !IsContinuationWord(CellWord(second))) return 0;
    header = 2;
  } else if (kind == kTextKindText || kind == kTextKindLyric) {
    // All four header cells must continue the event: the width and size
    // fields of the fourth are written below.
    if (item <= 0 || !TextEventHeaderRef::IsTextObject(span, event)) return 0;
    // With makeNew this changes the passed event itself, and the header copied from it below
    // carries the cleared kind.
    TextEventHeaderRef(event).SetSpecialKind(0);
    header = 4;
  } else {
    return 0;
  }
  uint8_t codes[kMaxTextCodes + 1];
  const int count = PackEventText(text ? text : "", codes, sizeof codes);
  if (count == 0 && kind != kTextKindRepeatEnding) {
    if (makeNew) return 0;
    DeleteEventWithSequence(event, -1);
    PostNoticeToWindow(CN_EVENTS_REMOVED, window, list == kSequenceList ? item : -1);
    return 0;
  }
  if (makeNew) {
    // The header is saved first because the insertion may move the song's memory, and the event
    // may lie in it. Four cells are the largest header.
    uint8_t cells[4 * kEventCellSize];
    std::memcpy(cells, host::HostPtr(event), header * kEventCellSize);
    Ptr32 copy = InsertEventCells(GetItem(list, item), static_cast<int32_t>(header), CellWord(event) & 0x7FFFFF00u,
                                  kInsertKeepCells);
    if (!copy) return 0;
    std::memcpy(host::HostPtr(copy), cells, header * kEventCellSize);
    event = copy;
  }
  // The event is found again by its offset after every move of the song.
  events = ItemEventList(list, item);
  if (!events) return 0;
  const uint32_t offset = event - events;
  // Looks the list up anew on each call, so the address is right even after InsertBytes has moved
  // the song. It is 0 when the list is gone.
  auto at = [&](uint32_t cell) -> Ptr32 {
    Ptr32 first = ItemEventList(list, item);
    return first ? first + offset + cell * kEventCellSize : 0;
  };
  bool added = false;
  uint32_t written = 0;
  // The song stays locked while the cells are written: an inserted cell is
  // never seen before its codes and continuation bit are in it.
  auto writeCells = [&]() -> bool {
    for (int start = 0; start < count; start += 6, ++written) {
      Ptr32 cell = at(header + written);
      if (!cell) return false;
      span = ListSpan(ItemEventList(list, item));
      if (!span.Holds(cell)) return false;
      // A cell that does not continue this event belongs to what follows, so a new cell is
      // inserted in front of it instead of overwriting it.
      if (!IsContinuationWord(CellWord(cell))) {
        if (InsertBytes(cell, static_cast<int32_t>(kEventCellSize)) != 0) return false;
        added = true;
        cell = at(header + written);
      }
      uint8_t bytes[kEventCellSize] = {};
      const int n = std::min(6, count - start);
      // The first four codes fill the cell's word from its highest byte down, the last two its
      // data word likewise. Bit 7 of byte 3 marks the continuation. A short cell leaves byte 4
      // free for 0x80 plus its code count: seven codes fill one cell and put one code in the next,
      // whose byte 4 is 0x81.
      constexpr int kOrder[6] = {3, 2, 1, 0, 5, 4};
      for (int k = 0; k < n; ++k) bytes[kOrder[k]] = static_cast<uint8_t>(codes[start + k] & 0x7F);
      bytes[3] |= 0x80;
      if (n < 6) bytes[4] = static_cast<uint8_t>(0x80 + n);
      std::memcpy(host::HostPtr(cell), bytes, kEventCellSize);
    }
    // The old text's cells behind the last one written go, all at once.
    Ptr32 spare = at(header + written);
    span = ListSpan(ItemEventList(list, item));
    // For a repeat ending given an empty text nothing was written, so this counts all its old text
    // cells.
    uint32_t leftover = 0;
    while (span.Holds(spare + leftover * kEventCellSize) &&
           IsContinuationWord(CellWord(spare + leftover * kEventCellSize)))
      ++leftover;
    return !leftover || DeleteBytes(spare, static_cast<int32_t>(leftover * kEventCellSize)) == 0;
  };
  dirty();
  // The result is kept so that EndSongEdit also runs when writing failed.
  const bool wrote = writeCells();
  EndSongEdit();
  if (!wrote) return 0;
  event = at(0);
  // A repeat ending has no fourth header cell and so no width to store.
  if (kind != kTextKindRepeatEnding) MeasureTextObject(ListSpan(ItemEventList(list, item)), event);
  if (list == kSignatureList && item == 0) {
    NormalizeSignatureSequence(0);
    PostCurSeqNoticeWithEvent(CN_SCORE_SYMBOLS, event);
  } else if (list == kGlobalObjectList) {
    PostCurSeqNoticeWithEvent(CN_SCORE_SYMBOLS, event);
  } else if (list == kSequenceList) {
    PostNoticeWithEvent(added ? CN_EVENTS : CN_SEQUENCE_CONTENT, window, item, event);
  }
  return event;
}

int ResetGlobalTextOffsets() {
  if (!IsSong(CurrentSong())) return 0;
  Ptr32 list = FirstEvent(kGlobalObjectList, kGlobalTextsItem);
  CellSpan span = ListSpan(list);
  int changed = 0;
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (!TextEventHeaderRef::IsTextObject(span, c)) continue;
    TextEventHeaderRef text(c);
    // Offsets already 0 are skipped, so the count covers real changes only.
    if (text.Kind() != kTextKindText || text.HorizontalOffset() == 0) continue;
    text.SetHorizontalOffset(0);
    ++changed;
  }
  return changed;
}

}  // namespace orvandel
