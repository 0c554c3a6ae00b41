/*
 * Turns style numbers and half-step values into the text of the style fields, and typed half-step
 * text back into a value. StyleNameShown builds on GetStyleName; HalfStepsFromText reads back what
 * HalfStepsText writes.
 */
#include "score/model/style_fields.h"

#include <cctype>
#include <cstdlib>

#include "platform/song_pointers.h"
#include "platform/text.h"
#include "platform/text_tables.h"
#include "score/model/score_style_record.h"
#include "score/model/score_styles.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {

std::string GetStyleName(int32_t number, bool* mapped) {
  if (mapped) *mapped = false;
  if (number == kStyleAutomaticChoice) return ResolveTextID(MakeTextID('G', "Sa"));
  if (IsValidStyle(number)) {
    ScoreStyleRef style = GetScoreStyle(number);
    if (mapped) *mapped = style.Kind() == kStyleKindMapped;
    return style.Name();
  }
  const SongPtr song = CurrentSong();
  // A free slot is a multiple of 4 inside the list that holds the song's null object; 6, or an
  // offset past the end, is unknown instead.
  if (IsSong(song) && number >= 0 && number % 4 == 0 && static_cast<uint32_t>(number) < ListSize(kScoreStyleList) &&
      GetItem(kScoreStyleList, number) == NullObjectOf(song))
    return "(deleted)  ";
  return "(unknown)   ";
}

std::string StyleNameShown(int32_t number) {
  bool mapped = false;
  std::string name = GetStyleName(number, &mapped);
  // The '#' counts towards the 24 characters, so a mapped style shows at most 23 of its name.
  if (mapped) name = "#" + name;
  return name.substr(0, kStyleNameShownChars);
}

std::string HalfStepsText(int32_t value) {
  // In 64 bits even the lowest int32_t can be negated. The sign is written apart from the number
  // because -1 has the whole part 0 and must still show "-0.5".
  const int64_t v = value;
  const int64_t magnitude = v < 0 ? -v : v;
  std::string text = v < 0 ? "-" : "";
  text += std::to_string(magnitude / 2);
  if (magnitude % 2) text += ".5";
  return text;
}

bool HalfStepsFromText(const std::string& text, int32_t* value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t whole = 0;
  bool digits = false;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    whole = whole * 10 + (text[i++] - '0');
    digits = true;
    // The limit keeps the sum from overflowing and the doubled result within int32_t.
    if (whole > 1000000) return false;
  }
  // Only the first decimal counts. "-1.5" gives whole 1 and tenths 5, so 3 halves and the value
  // -3.
  int tenths = 0;
  if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
    ++i;
    if (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      tenths = text[i++] - '0';
      digits = true;
    }
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  }
  while (i < text.size() && text[i] == ' ') ++i;
  // A lone sign, empty text or anything left after the number fails here, with the value
  // untouched; ".5" and "7." pass.
  if (!digits || i != text.size()) return false;
  // Halves: tenths 0-2 round down, 3-7 to .5, 8-9 up.
  int64_t halves = whole * 2 + (tenths >= 8 ? 2 : tenths >= 3 ? 1 : 0);
  *value = static_cast<int32_t>(negative ? -halves : halves);
  return true;
}

}  // namespace orvandel
