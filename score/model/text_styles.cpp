/*
 * Keeps the current song's text style list: it looks styles up, creates them, matches their font
 * indexes to the font list, shares and purges font references, and chains the styles in display
 * order. A style is named by the byte offset of its 4-byte slot, and StyleItem checks such an
 * offset before the record behind it is used. Readers of a bad offset get a shared default record,
 * while writers do nothing or report -1. SortTextStyles has to run before the display order can be
 * walked, because it writes the links and the starting offset that the walk follows.
 */
#include "score/model/text_styles.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/font_list.h"
#include "host/mem/address_space.h"
#include "platform/song_pointers.h"
#include "score/model/score_text_events.h"
#include "score/model/text_event_record.h"
#include "song/change_notices.h"
#include "song/event_cells.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/quiet_alerts.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {

namespace {

constexpr int32_t kGlobalTextsItem = 16;  // item of the GlobalObjectList

host::Addr32 MakeDefaultRecord() {
  host::Addr32 a = host::SpaceAlloc(kTextStyleSize, true);
  if (!a) return 0;
  TextStyleRef s(a);
  s.SetSize(kTextStyleSize);
  s.SetWords8And10(30, 30);
  s.SetName("default");
  s.SetSample("abcABC123456");
  s.SetFontName("System");
  s.SetFontIndex(0);
  s.SetSecondFontIndex(0);
  s.SetPointSize(12);
  return a;
}

// The record at an offset, 0 when the offset names none (see the header).
host::Addr32 StyleItem(int32_t offset) {
  // Slots are 4 bytes apart, so other offsets fall inside one. Bit 15 is refused because a text
  // event keeps only the lower 15 bits of a style offset, and a sort link with that bit would read
  // as negative, the end of the chain.
  if (offset < 0 || (offset & 3) || (offset & 0x8000)) return 0;
  SongPtr song = CurrentSong();
  if (!IsSong(song) || static_cast<uint32_t>(offset) >= ListSize(kTextStyleList)) return 0;
  Ptr32 item = GetItem(kTextStyleList, offset);
  // A slot can exist without an item; it then points at the song's null object.
  if (!item || item == NullObjectOf(song)) return 0;
  if (ListItemRef(item).RawSize() < kTextStyleSize) return 0;
  // The item's own size word isn't enough: if the next object starts 60 bytes on, a 100-byte
  // record would reach into it. A distance of 0 or less sets no limit.
  int32_t extent = DistanceToNextObject(song, item);
  if (extent > 0 && extent < kTextStyleSize) return 0;
  return item;
}

int FontIndexOf(const std::string& name) { return name.empty() ? -1 : FindFontIndex(name.c_str()); }

// The shortest face of the font list beginning with "Times", else "System".
std::string DefaultFontName() {
  std::string best;
  for (int i = 0; i < FontListSize(); ++i) {
    const char* face = FontListFace(i);
    // Only a strictly shorter name replaces the pick, so among names of equal length the first in
    // the font list stays.
    if (strncasecmp(face, "Times", 5) == 0 && (best.empty() || std::strlen(face) < best.size())) best = face;
  }
  return best.empty() ? "System" : best;
}

// A system style with its set offset in the list. The values matter only while that slot is free,
// as CreateTextStyle leaves an occupied slot alone.
struct FixedStyle {
  int32_t slot;
  const char* name;
  int size;
  uint8_t face;
  const char* sample;
};
constexpr FixedStyle kFixedStyles[] = {
    {kPlainTextStyle, "Plain Text", 10, 0, "123"},
    {kPageNumbersStyle, "Page Numbers", 12, 0, "123"},
    {kBarNumbersStyle, "Bar Numbers", 10, 0, "123"},
    {kInstrumentNamesStyle, "Instrument Names", 10, 0, "Viola"},
    {kTupletsStyle, "Tuplets", 10, kTextFaceItalic, "123"},
    {kRepeatEndingsStyle, "Repeat Endings", 10, 0, "123"},
    {kMultiRestsStyle, "Mult. Rests", 12, 0, "123"},
    {kTablatureStyle, "Tablature", 8, 0, "123"},
    {kTempoSymbolsStyle, "Tempo Symbols", 10, 0, "123"},
};
constexpr int32_t kFreeSlotsOfANewList = 32;

}  // namespace

// The record is made on the first call and then shared, so a write through the returned view would
// change the fallback for every later reader.
TextStyleRef DefaultTextStyle() {
  static host::Addr32 record = MakeDefaultRecord();
  return TextStyleRef(record);
}

TextStyleRef GetTextStyle(int32_t offset) {
  host::Addr32 item = StyleItem(offset);
  return item ? TextStyleRef(item) : DefaultTextStyle();
}

int32_t TextStyleBaseSize(int32_t offset) { return GetTextStyle(offset).PointSize(); }
int32_t TextStyleFirstFontIndex(int32_t offset) { return GetTextStyle(offset).FontIndex(); }

bool IsTextStyle(int32_t offset) { return StyleItem(offset) != 0; }

// Slot -1 takes a free slot; any other must be a multiple of 4. The result is the style's offset,
// or -1 on failure. If the slot already holds an item, its offset is returned and the arguments
// are ignored, which lets the fixed styles be requested repeatedly without overwriting the user's
// changes.
int32_t CreateTextStyle(int32_t slot, const char* name, const char* sample, const char* fontName, int size,
                        uint8_t face, uint8_t flags) {
  SongPtr song = CurrentSong();
  if (!IsSong(song) || slot < -1 || (slot >= 0 && (slot & 3))) return -1;
  Ptr32 slotAddress = 0;
  {
    QuietAlertScope quiet;
    if (slot < 0) {
      slotAddress = GetFreeMasterpointer(kTextStyleList, kTextStyleSize);
    } else {
      if (EnsureListSlot(kTextStyleList, slot) != 0) return -1;
      if (ListSlotRef(SongListSlot(song, kTextStyleList, slot)).Item() != NullObjectOf(song)) return slot;
      slotAddress = SongListSlot(song, kTextStyleList, slot);
      if (GrowOrCreateSequence(slotAddress, kTextStyleSize) != 1) return -1;
    }
  }
  if (!slotAddress) return -1;
  // The list start is read again: creating the item may have moved it.
  int32_t offset = static_cast<int32_t>(slotAddress - ListStart(CurrentSong(), kTextStyleList));
  host::Addr32 item = ListSlotRef(slotAddress).Item();
  // The copy supplies the fields not set below, such as the size word and the words at 8 and 10,
  // and must come first because it overwrites the whole record. The sort link comes from the
  // default as well, so the style joins the display order only at the next SortTextStyles.
  std::memcpy(host::HostPtr(item), host::HostPtr(DefaultTextStyle().Address()), kTextStyleSize);
  TextStyleRef s(item);
  s.SetName(name ? name : "");
  s.SetSample(sample ? sample : "");
  s.SetFontName(fontName && *fontName ? std::string(fontName) : DefaultFontName());
  // The lookup uses the name as stored, cut to 31 characters, so RefreshFontIndexes later searches
  // for the same string.
  int16_t index = static_cast<int16_t>(FontIndexOf(s.FontName()));
  s.SetFontIndex(index);
  s.SetSecondFontIndex(index);
  s.SetPointSize(static_cast<int16_t>(size));
  s.SetFace(face);
  s.SetFlags(flags);
  return offset;
}

int32_t EnsureDefaultTextStyles() {
  if (!IsSong(CurrentSong())) return 0;
  {
    QuietAlertScope quiet;
    // An empty list is asked for the slot at byte 32 * 4 = 128, which makes room before the fixed
    // styles go in.
    if (ListSize(kTextStyleList) == 0) EnsureListSlot(kTextStyleList, kFreeSlotsOfANewList * 4);
  }
  for (const FixedStyle& f : kFixedStyles)
    CreateTextStyle(f.slot, f.name, f.sample, nullptr, f.size, f.face, kTextStyleSystem);
  RefreshFontIndexes();
  // This is a size in bytes that includes free slots: 40 slots give 160.
  return static_cast<int32_t>(ListSize(kTextStyleList));
}

// The font name is the lasting key; both indexes are only positions in the present font list and
// are derived from it again here. An empty name gives -1.
void RefreshFontIndexes() {
  if (!IsSong(CurrentSong())) return;
  for (uint32_t off = 0; off < ListSize(kTextStyleList); off += 4) {
    host::Addr32 item = StyleItem(static_cast<int32_t>(off));
    if (!item) continue;
    TextStyleRef s(item);
    int16_t index = static_cast<int16_t>(FontIndexOf(s.FontName()));
    s.SetFontIndex(index);
    s.SetSecondFontIndex(index);
  }
}

// Unlike CreateTextStyle, this stores a null or empty name as empty, with index -1, and picks no
// default font. The texts are remeasured last, since their widths depend on the new font, size and
// face.
void SetTextStyleFont(int32_t offset, const char* fontName, int size, uint8_t face) {
  host::Addr32 item = StyleItem(offset);
  if (!item) return;
  TextStyleRef s(item);
  s.SetFontName(fontName ? fontName : "");
  s.SetPointSize(static_cast<int16_t>(size));
  s.SetFace(face);
  s.SetFontIndex(static_cast<int16_t>(FontIndexOf(s.FontName())));
  RemeasureTexts(offset, false);
}

int32_t FindOrCreateFontReference(int fontIndex, bool notify) {
  if (!IsSong(CurrentSong()) || fontIndex < 0 || fontIndex >= FontListSize()) return -1;
  for (uint32_t off = 0; off < ListSize(kTextStyleList); off += 4) {
    host::Addr32 item = StyleItem(static_cast<int32_t>(off));
    // References are matched by index, not by name, so the stored indexes must agree with the font
    // list when this runs.
    if (item && (TextStyleRef(item).Flags() & kTextStyleFontReference) &&
        TextStyleRef(item).SecondFontIndex() == fontIndex)
      return static_cast<int32_t>(off);
  }
  int32_t offset =
      CreateTextStyle(-1, "Font Reference", "", FontListFace(fontIndex), 10, 0, kTextStyleFontReference);
  if (offset < 0) return -1;
  if (notify) PostCurWindowNotice(CN_TEXT_STYLE, offset);
  RefreshFontIndexes();
  return offset;
}

// Works by mark and sweep: the in-use flag is cleared on every style, set again on those that text
// events name as font reference, and the references still without it are deleted. Returns how many
// went. The flags stay in the records, which is why each run clears them first.
int PurgeFontReferences(bool notify) {
  if (!IsSong(CurrentSong())) return 0;
  const uint32_t styles = ListSize(kTextStyleList);
  for (uint32_t off = 0; off < styles; off += 4)
    if (host::Addr32 item = StyleItem(static_cast<int32_t>(off)))
      TextStyleRef(item).SetFlags(TextStyleRef(item).Flags() & ~kTextStyleInUse);
  auto markNamed = [](Ptr32 list) {
    CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
      if (!TextEventHeaderRef::IsTextObject(span, c)) continue;
      // A reference of 0 means that the event has none, so it must not mark the style at offset 0.
      uint16_t ref = TextEventHeaderRef(c).FontReference();
      if (host::Addr32 item = ref ? StyleItem(ref) : 0)
        TextStyleRef(item).SetFlags(TextStyleRef(item).Flags() | kTextStyleInUse);
    }
  };
  for (uint32_t n = 0; n < ListSize(kSequenceList); n += 4)
    markNamed(FirstEvent(kSequenceList, static_cast<int32_t>(n)));
  // The global texts (titles, headers, footers) name references too: one
  // they name is no unused reference.
  if (ListSize(kGlobalObjectList) > static_cast<uint32_t>(kGlobalTextsItem))
    markNamed(FirstEvent(kGlobalObjectList, kGlobalTextsItem));
  std::vector<int32_t> unused;
  for (uint32_t off = 0; off < styles; off += 4) {
    host::Addr32 item = StyleItem(static_cast<int32_t>(off));
    // Both bits are tested at once: flags 0x02 qualify, 0x0A is a reference in use, and 0x00 is an
    // ordinary style that is never purged.
    if (item && (TextStyleRef(item).Flags() & (kTextStyleFontReference | kTextStyleInUse)) == kTextStyleFontReference)
      unused.push_back(static_cast<int32_t>(off));
  }
  // Deleting waits until the scan has finished, so the scan reads a list that isn't changing.
  for (int32_t off : unused) seqdelete(kTextStyleList, off);
  // A single notice with -1 instead of an offset stands for all the deletions.
  if (!unused.empty() && notify) PostCurWindowNotice(CN_TEXT_STYLE, -1);
  return static_cast<int>(unused.size());
}

namespace {

// Head of the display chain, -1 when there is none. It isn't tied to a song, so
// NextTextStyleInOrder checks it against the current list at each use.
int32_t g_firstTextStyle = -1;

// System styles 0, user styles 1, font references 2.
int DisplayGroup(TextStyleRef s) {
  // The system flag is tested first and wins if both flags are set.
  if (s.Flags() & kTextStyleSystem) return 0;
  return (s.Flags() & kTextStyleFontReference) ? 2 : 1;
}

}  // namespace

std::vector<int32_t> TextStyleOffsets() {
  std::vector<int32_t> out;
  if (!IsSong(CurrentSong())) return out;
  for (uint32_t off = 0; off < ListSize(kTextStyleList); off += 4)
    if (StyleItem(static_cast<int32_t>(off))) out.push_back(static_cast<int32_t>(off));
  return out;
}

// An insertion sort by group, then by name without regard to case. Each style moves forward from
// the end until it meets one that is not greater, so equal names keep their list order: "b", "A",
// "a" in one group become "A", "a", "b".
int32_t SortTextStyles() {
  g_firstTextStyle = -1;
  if (!IsSong(CurrentSong())) return -1;
  const std::vector<int32_t> order = TextStyleOffsets();
  // Entry by entry into its place, behind the equal ones.
  std::vector<int32_t> sorted;
  for (int32_t offset : order) {
    const TextStyleRef s(StyleItem(offset));
    const int group = DisplayGroup(s);
    const std::string name = s.Name();
    auto at = sorted.end();
    while (at != sorted.begin()) {
      const TextStyleRef before(StyleItem(*(at - 1)));
      const int g = DisplayGroup(before);
      if (g < group || (g == group && strcasecmp(before.Name().c_str(), name.c_str()) <= 0)) break;
      --at;
    }
    sorted.insert(at, offset);
  }
  // For the order 8, 0, 4 the record at 8 links to 0, the one at 0 to 4, and the one at 4 to -1;
  // the result is 8.
  for (size_t i = 0; i < sorted.size(); ++i)
    TextStyleRef(StyleItem(sorted[i])).SetSortLink(static_cast<int16_t>(i + 1 < sorted.size() ? sorted[i + 1] : -1));
  g_firstTextStyle = sorted.empty() ? -1 : sorted.front();
  return g_firstTextStyle;
}

// A negative offset asks for the first style, any other for its successor. Links can be stale once
// styles are deleted, so the target is checked and -1 ends the walk.
int32_t NextTextStyleInOrder(int32_t offset) {
  if (offset < 0) return IsTextStyle(g_firstTextStyle) ? g_firstTextStyle : -1;
  const host::Addr32 item = StyleItem(offset);
  if (!item) return -1;
  const int32_t next = TextStyleRef(item).SortLink();
  return next >= 0 && IsTextStyle(next) ? next : -1;
}

std::vector<int32_t> TextStylesInOrder() {
  std::vector<int32_t> out;
  if (!IsSong(CurrentSong())) return out;
  const size_t slots = ListSize(kTextStyleList) / 4;
  // Links are stored in the song's records and may form a loop. With 0 linked to 8 and 8 back to
  // 0, the walk returns 0 and 8, then stops at the slot already seen.
  std::vector<bool> seen(slots, false);
  for (int32_t n = NextTextStyleInOrder(-1); n >= 0 && out.size() < slots; n = NextTextStyleInOrder(n)) {
    const size_t slot = static_cast<size_t>(n) / 4;
    if (slot >= slots || seen[slot]) break;
    seen[slot] = true;
    out.push_back(n);
  }
  return out;
}

}  // namespace orvandel
