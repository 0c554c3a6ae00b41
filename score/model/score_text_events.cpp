#include "score/model/score_text_events.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/gdi/gdi_types.h"
#include "score/draw/glyph_drawing.h"
#include "score/model/text_event_record.h"
#include "score/model/text_styles.h"
#include "song/change_notices.h"
#include "song/event_text.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/song_pointers.h"

namespace orvandel {

namespace {

constexpr int32_t kGlobalTextItem = 16;  // item of the GlobalObjectList

int CurrentResolution() { return ScoreScale().ppi > 0 ? ScoreScale().ppi : 72; }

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

bool TextObjectFont(const CellSpan& span, Ptr32 event, FontDescription* font, int resolution) {
  if (!font || !TextEventHeaderRef::IsTextObject(span, event)) return false;
  TextEventHeaderRef text(event);
  TextStyleRef plain = GetTextStyle(kPlainTextStyle);
  const int percent = ScoreScale().sizePercent > 0 ? ScoreScale().sizePercent : 100;
  const int scaled = static_cast<int>(int64_t{resolution} * percent / 100);
  const int points = std::max(plain.PointSize() + text.SizeChange(), 1);
  font->fontIndex = plain.FontIndex();
  font->alignment = text.Alignment();
  font->size = PixelSize(points, scaled);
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

int RemeasureSequenceTexts(int32_t sequence, int32_t style) {
  Ptr32 list = FirstEvent(kSequenceList, sequence);
  CellSpan span = ListSpan(list);
  int result = 0;
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (!TextEventHeaderRef::IsTextObject(span, c) || !UsesStyle(TextEventHeaderRef(c), style)) continue;
    if (!MeasureTextObject(span, c)) continue;
    result |= TextEventHeaderRef(c).Kind() == kTextKindLyric ? 0x03 : 0x01;
  }
  return result;
}

int RemeasureTexts(int32_t style, bool notify) {
  if (!IsSong(CurrentSong())) return 0;
  // ENTRY POINT: the instrument set names are measured with the instrument
  // sets' name widths; until those are kept, nothing to measure here.
  std::vector<int32_t> changed;
  for (uint32_t n = 0; n < ListSize(kSequenceList); n += 4)
    if (RemeasureSequenceTexts(static_cast<int32_t>(n), style)) changed.push_back(static_cast<int32_t>(n));
  if (notify) {
    if (changed.size() < 8) {
      for (int32_t n : changed) PostCurWindowNotice(CN_SEQUENCE_CONTENT, n);
    } else {
      PostCurSeqNotice(CN_SEQUENCE_CONTENT);
    }
  }
  return static_cast<int>(changed.size());
}

int RemeasureAllTexts() { return RemeasureTexts(-1, false); }

int ResetGlobalTextOffsets() {
  if (!IsSong(CurrentSong())) return 0;
  Ptr32 list = FirstEvent(kGlobalObjectList, kGlobalTextItem);
  CellSpan span = ListSpan(list);
  int changed = 0;
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (!TextEventHeaderRef::IsTextObject(span, c)) continue;
    TextEventHeaderRef text(c);
    if (text.Kind() != kTextKindText || text.HorizontalOffset() == 0) continue;
    text.SetHorizontalOffset(0);
    ++changed;
  }
  return changed;
}

}  // namespace orvandel
