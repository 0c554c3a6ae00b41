/*
 * Converts a whole song image between big-endian and little-endian order in place, walking from
 * the headers through the root slots and masterpointers to the items they lead to. Swapping a
 * field twice restores it, so nearly everything here depends on touching each field once and on
 * reading counts and sizes at the right moment. The block bounds, the record end and the sorted
 * item starts are shared state that must be set before a converter runs and cleared afterwards.
 * The public converters set the bounds themselves when no song conversion is running.
 */
#include "song/big_endian_song.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "host/mem/bytes.h"
#include "platform/alerts.h"
#include "platform/song_pointers.h"
#include "song/big_endian_templates.h"
#include "song/byte_order_templates.h"
#include "song/event_cells.h"
#include "song/list_item.h"
#include "song/song_block.h"
#include "song/song_files.h"
#include "song/song_layout.h"

namespace orvandel {

namespace {

using host::Addr32;

constexpr uint32_t kRootValues16 = 1088;   // 100 x u16
constexpr uint32_t kRootValues16b = 1288;  // 150 x u16
constexpr uint32_t kSettingsItemFormatByte = 3;
constexpr uint16_t kWindowLayoutBigSize = 142;
constexpr uint16_t kScoreWindowType = 28744;
constexpr uint16_t kWindowType4182 = 4182;
constexpr uint32_t kStaveEntryBytes = 40;
constexpr uint32_t kStyleStaves = 14;
constexpr uint32_t kInstrumentSetEntryBytes = 50;
constexpr uint32_t kCountedEntryBytes = 116;
constexpr uint32_t kEnvHeadBytes = 64;

// The half-open range the converters may touch. An end of 0 means that no conversion is running,
// and Has then refuses any field of nonzero length.
struct ConversionBounds {
  Addr32 begin = 0;
  Addr32 end = 0;
} bounds;

// Where the items of the song being converted start (every masterpointer
// above the NullObject, and pseq), sorted: an item's event list ends at the
// next item.  Empty outside a song conversion, where event lists are bounded
// by the block alone.
std::vector<Addr32> bigEndianItemStarts;

// Reset by ConvertBigEndianSong when it starts; the public list and object converters count into
// the report their caller hands them.
BigEndianReport lastReport;

// The sum is made in 64 bits so that an address near the top of the range cannot wrap around and
// pass. A length of 0 accepts the end address itself.
bool Has(Addr32 a, uint64_t n) { return a >= bounds.begin && uint64_t{a} + n <= bounds.end; }

// Where the bytes of the item at `item` end: the next item's start, or the
// block's end.  A list without its end marker is converted up to there, not
// into the items above it (whose own conversion would swap them back).
Addr32 BigEndianItemEnd(Addr32 item) {
  // Looks for a start strictly above the item, so the item does not end itself: with starts 1000,
  // 1400 and 2000, item 1000 ends at 1400 and item 2000 at the block's end.
  auto next = std::upper_bound(bigEndianItemStarts.begin(), bigEndianItemStarts.end(), item);
  return next == bigEndianItemStarts.end() ? bounds.end : std::min(*next, bounds.end);
}

// The item starts of the song at `block`, its masterpointers in this
// machine's order and at their addresses in this block.
void CollectBigEndianItemStarts(Addr32 block) {
  // Must run while the masterpointers are in machine order and before the lists are converted,
  // since that may point damaged slots at the NullObject and so lose their starts.
  // BigEndianItemEnd needs the result sorted.
  bigEndianItemStarts.clear();
  SongBlockRef songBlock(block);
  Addr32 null = songBlock.NullObject();
  if (!Has(null, 0)) return;
  for (Addr32 slot = songBlock.Masterpointers(); slot + kSlotBytes <= null && Has(slot, kSlotBytes);
       slot += kSlotBytes) {
    Addr32 item = host::Load32(slot);
    if (item > null && Has(item, 0)) bigEndianItemStarts.push_back(item);
  }
  if (Addr32 pseq = songBlock.Pseq(); pseq > null && Has(pseq, 0)) bigEndianItemStarts.push_back(pseq);
  std::sort(bigEndianItemStarts.begin(), bigEndianItemStarts.end());
}

// The value of a field as the source order stores it: big-endian when
// converting to little-endian, little-endian the other way.  Counts and
// sizes are read so, before their field is converted.
uint16_t Src16(Addr32 a, ByteOrderTarget to) {
  // A field outside the block reads as 0, so a count or size taken from there leads to no further
  // work. The stored bytes 01 02 read as 0x0102 when converting to little-endian.
  if (!Has(a, 2)) return 0;
  uint16_t v = host::Load16(a);
  return to == ByteOrderTarget::kLittle ? static_cast<uint16_t>(v >> 8 | v << 8) : v;
}
uint32_t Src32(Addr32 a, ByteOrderTarget to) {
  if (!Has(a, 4)) return 0;
  uint32_t v = host::Load32(a);
  return to == ByteOrderTarget::kLittle ? __builtin_bswap32(v) : v;
}

// Runs a template with the record end in force put back afterwards.
class RecordEndScope {
 public:
  // The record end is one value shared by the swap routines, and converters nest: List opens a
  // scope for a slot and Sequence opens another inside it. Without the restore an inner record's
  // end would go on limiting the outer one.
  RecordEndScope() : saved_(SwapRecordEnd()) {}
  ~RecordEndScope() { SetSwapRecordEnd(saved_); }
  RecordEndScope(const RecordEndScope&) = delete;
  RecordEndScope& operator=(const RecordEndScope&) = delete;

 private:
  Addr32 saved_;
};

Addr32 Record(Addr32 a, SwapTemplate program) {
  // A record that does not lie wholly inside the block is left as it is; the address behind it is
  // still answered.
  if (!Has(a, static_cast<uint64_t>(TemplateBytes(program)))) return a + static_cast<uint32_t>(TemplateBytes(program));
  return SwapRecord(a, program);
}

// A tempo event's two continuation cells hold its times byte-reversed as
// six-byte values.
void TempoCells(Addr32 c, ByteOrderTarget to) {
  if (!Has(c, 2 * kEventCellSize)) return;
  uint8_t* a = host::HostPtr(c);
  uint8_t* b = a + kEventCellSize;
  uint8_t x[6], y[6];
  std::memcpy(x, a, 6);
  std::memcpy(y, b, 6);
  if (to == ByteOrderTarget::kLittle) {
    // The reversal alone would lose the continuation mark: a little-endian word has its top bit in
    // byte 3, so 0x80 is set there. The second cell also keeps its last two bytes in their stored
    // order and sets the top bit of byte 5.
    const uint8_t first[6] = {x[5], x[4], x[3], static_cast<uint8_t>(x[2] | 0x80), x[1], x[0]};
    const uint8_t second[6] = {y[5], y[4], y[3], static_cast<uint8_t>(y[2] | 0x80), y[0], static_cast<uint8_t>(y[1] | 0x80)};
    std::memcpy(a, first, 6);
    std::memcpy(b, second, 6);
  } else {
    const uint8_t first[6] = {x[5], x[4], x[3], x[2], x[1], x[0]};
    const uint8_t second[6] = {y[4], y[5], y[3], y[2], y[1], y[0]};
    std::memcpy(a, first, 6);
    std::memcpy(b, second, 6);
  }
}

// Converts cells up to and including the end marker, or up to the nearer of `end` and the block's
// end. Special events are followed by cells that hold something other than a plain event, so they
// are handled together with the event they belong to.
void EventList(Addr32 first, Addr32 end, bool special, ByteOrderTarget to) {
  end = std::min(end, bounds.end);
  Addr32 c = first;
  // Both limits are tested: the block's and the list's own end.
  auto fits = [&](Addr32 at, uint32_t cells) { return Has(at, uint64_t{cells} * kEventCellSize) && uint64_t{at} + cells * kEventCellSize <= end; };
  while (fits(c, 1)) {
    // Word and data are read in the source order before the swap, because the decisions below need
    // their values and the cell changes in the next step.
    uint32_t word = Src32(c, to);
    uint16_t data = Src16(c + 4, to);
    SwapItem(c, 15);
    c += kEventCellSize;
    // A continuation cell that no special event consumed is swapped like any other but not
    // interpreted.
    if (word & 0x80000000u) continue;   // a continuation cell
    if (word >= kEndMarkerThreshold) break;
    if (!special) continue;
    uint8_t status = static_cast<uint8_t>(word);
    if (status == kStatusLaunch) {
      // The three cells after a Launch are swapped without a look at their marks, so none of them
      // can be taken for an event or an end marker.
      for (int i = 0; i < 3 && fits(c, 1); ++i, c += kEventCellSize) SwapItem(c, 15);
    } else if (status == 0x60 && ((data >> 8) & 0x7F) == 127) {
      // With fewer than two cells left the list is cut off, and the conversion stops rather than
      // swap half a tempo value.
      if (!fits(c, 2)) break;
      TempoCells(c, to);
      c += 2 * kEventCellSize;
    } else if (status == 0xF0) {
      // SysEx bytes are stored in cell order on every machine: only the
      // continuation flag moves to the little-endian word's top bit.
      if (to == ByteOrderTarget::kLittle) {
        // The big-endian mark is the top bit of byte 0, so the bytes 81 02 03 04 become 81 02 03
        // 84. These cells are stepped over here and never reach the swap at the top of the loop.
        while (fits(c, 1) && (host::Load8(c) & 0x80)) {
          uint8_t* p = host::HostPtr(c);
          p[1] &= 0x7F;
          p[2] &= 0x7F;
          p[3] |= 0x80;
          c += kEventCellSize;
        }
      } else {
        // The way back recognizes the cells by byte 3 and sets the mark in byte 0 again.
        while (fits(c, 1) && (host::Load8(c, 3) & 0x80)) {
          host::HostPtr(c)[0] |= 0x80;
          c += kEventCellSize;
        }
      }
    }
  }
}

// Converts the header, the style copy, the track table and the events, which lie in this order.
// When the event offset is smaller than the header or leads out of the block, the work ends after
// the header.
void Sequence(Addr32 header, bool special, ByteOrderTarget to) {
  if (!Has(header, MSEQ)) return;
  RecordEndScope scope;
  // The header's lengths are read in this machine's order: after the swap
  // when converting to it, before the swap when converting away.
  SequenceRef seq(header);
  if (to == ByteOrderTarget::kLittle) SwapRecord(header, kSequenceTemplate);
  int32_t sevstart = seq.Sevstart();
  int32_t tracks = seq.TrackTableLength();
  int32_t style = seq.StyleCopyLength();
  if (to != ByteOrderTarget::kLittle) SwapRecord(header, kSequenceTemplate);
  if (sevstart < static_cast<int32_t>(MSEQ) || !Has(header, static_cast<uint64_t>(sevstart))) return;
  Addr32 events = header + static_cast<uint32_t>(sevstart);
  // The style copy ends where the events begin. Two staves take 14 + 2 * 40 = 94 bytes, so with
  // events at offset 400 the copy starts at 306. A length that would reach into the header counts
  // as no copy.
  if (style > 0 && style <= sevstart - static_cast<int32_t>(MSEQ)) {
    Addr32 copy = events - static_cast<uint32_t>(style);
    // A single byte has no byte order, so the number of staves can be read directly.
    int staves = host::Load8(copy, 3);
    Record(copy, kStyleHeadTemplate);
    for (int i = 0; i < staves; ++i) {
      Addr32 entry = copy + kStyleStaves + static_cast<uint32_t>(i) * kStaveEntryBytes;
      if (entry + kStaveEntryBytes > events) break;
      Record(entry, kStaveEntryTemplate);
    }
  } else {
    style = 0;
  }
  Addr32 tableEnd = events - static_cast<uint32_t>(style);
  // The table ends at its stated length or at the style copy, whichever comes first, so a length
  // that is too large does not swap style or event bytes.
  if (tracks > 0) tableEnd = std::min<Addr32>(tableEnd, header + SequenceRef::TrackTableEnd(static_cast<uint32_t>(tracks)));
  for (Addr32 entry = seq.TrackTable(); entry + kTrackEntrySize <= tableEnd && tracks > 0; entry += kTrackEntrySize)
    Record(entry, kTrackEntryTemplate);
  EventList(events, BigEndianItemEnd(header), special, to);
}

void WindowLayout(Addr32 item, uint16_t size, ByteOrderTarget to) {
  if (!Has(item, 2)) return;
  // Read before the template runs, because the type decides which fields are treated separately at
  // the end.
  uint16_t type = Src16(item + 2, to);
  Addr32 end = item + size;
  // The size item of the template is converted as a plain field here: the
  // record end is given, and the other direction reads the size first.
  uint8_t program[64] = {};
  size_t length = 0;
  for (const uint8_t* p = kWindowLayoutTemplate; *p && length + 4 < sizeof program;) {
    // Copies whole template steps, whose length depends on the leading code: three bytes for 1,
    // four for 2, otherwise one. The length test leaves room for the longest step and a closing 0
    // in the cleared array.
    int step = *p == 1 ? 3 : *p == 2 ? 4 : 1;
    for (int i = 0; i < step; ++i) program[length++] = *p++;
  }
  program[0] = 11;
  RecordEndScope scope;
  SwapRecordTo(item, program, end);
  // The fields below are swapped one by one and need the layout's end in force as well.
  SetSwapRecordEnd(end);
  SwapItem(item + 102, 11);
  SwapItem(item + 104, 11);
  SwapItem(item + 108, 7);
  SwapItem(item + 112, 7);
  if (type == kScoreWindowType) {
    Swap16s(item + 62, 10);  // kept in their stored order
  } else if (type == kWindowType4182) {
    SwapItem(item + 64, 11);
    SwapItem(item + 72, 11);
    if (Has(item, 82) && end >= item + 82) {
      uint8_t* p = host::HostPtr(item);
      // Exchanges neighbouring pairs of bytes, 74-75 with 76-77 and 78-79 with 80-81, without
      // changing the order inside a pair.
      std::swap_ranges(p + 74, p + 76, p + 76);
      std::swap_ranges(p + 78, p + 80, p + 80);
    }
  }
}

// Converts what follows the three leading 16-bit fields, which Audio has already swapped. The
// layout depends on `kind`; a kind without a branch here gets no further conversion.
void AudioSubRecord(Addr32 at, int kind, Addr32 end, ByteOrderTarget to) {
  SetSwapRecordEnd(end);
  if (kind & 0x40) {
    // Read first, because the run of 16-bit fields swapped from offset 18 includes it.
    uint16_t count = Src16(at + 18, to);
    SwapItem(at + 6, 11);
    SwapItem(at + 8, 7);
    Swap16s(at + 12, 2);
    Swap16s(at + 18, 17);
    Swap32s(at + 68, 2);
    if ((kind >= 64 && kind <= 69) || (kind >= 72 && kind <= 77)) Swap16s(at + 84, 2);
    if (kind == 192) Swap16s(at + 84, 16);
    Addr32 fields = at + 124;
    // The stored count is limited to what fits: a sub-record of 164 bytes has room for (164 - 124)
    // / 4 = 10 values, whatever the count claims.
    uint32_t room = end > fields ? (end - fields) / 4 : 0;
    Swap32s(fields, static_cast<int>(std::min<uint32_t>(count, room)));
  } else if (kind == 0) {
    SwapItem(at + 6, 11);
    Swap16s(at + 12, 2);
  } else if (kind == 1) {
    int16_t count = static_cast<int16_t>(Src16(at + 10, to));
    Swap16s(at + 8, 3);
    Swap32s(at + 28, 3);
    SwapItem(at + 42, 11);
    Swap32s(at + 44, 2);
    if (count < 0) {
      count = 0;
      // A negative count is stored back as 0, which reads the same in both byte orders, so later
      // readers find an empty table.
      if (Has(at + 10, 2) && at + 12 <= end) host::Store16(at, 10, 0);
    }
    Addr32 entry = at + 68;
    for (int i = 0; i < count && entry + 12 <= end; ++i, entry += 12) {
      Swap32s(entry, 2);
      Swap16s(entry + 8, 2);
    }
  } else if (kind == 2) {
    SwapItem(at + 6, 11);
  }
}

void Audio(Addr32 item, ByteOrderTarget to) {
  if (!Has(item, 14)) return;
  uint16_t size = Src16(item, to);
  // These fields identify a record chain; an item that fails the test is left entirely untouched.
  if (size < 124 || Src16(item + 2, to) != 0x00C0 || Src16(item + 4, to) != 0 || Src16(item + 12, to) != 3) return;
  Addr32 itemEnd = std::min<Addr32>(item + size, bounds.end);
  RecordEndScope scope;
  SetSwapRecordEnd(itemEnd);
  for (Addr32 at = item; at + 6 <= itemEnd;) {
    uint16_t sub = Src16(at, to);
    int16_t kind = static_cast<int16_t>(Src16(at + 2, to));
    int16_t value = static_cast<int16_t>(Src16(at + 4, to));
    SetSwapRecordEnd(itemEnd);
    Swap16s(at, 3);
    // A negative kind or value ends the chain after its three leading fields. A size below 6 must
    // end it too: with 0 the loop would stay at the same place and swap the same fields again and
    // again.
    if (kind < 0 || value < 0 || sub < 6) break;
    Addr32 end = std::min<Addr32>(at + sub, itemEnd);
    AudioSubRecord(at, kind, end, to);
    at += sub;
  }
}

// Converts the objects through their slots. The object of the first slot serves as the substitute:
// a slot whose object cannot be used is pointed at it instead of being left with a bad address.
void EnvObjects(ByteOrderTarget to, BigEndianReport& report) {
  SongPtr song = CurrentSong();
  SongBlockRef block(song);
  Addr32 first = block.ListStart(kEnvObjectList);
  Addr32 last = block.ListStart(kEnvObjectListEnd);
  Addr32 null = block.NullObject();
  Addr32 pseq = block.Pseq();
  if (!Has(first, 4) || last < first || !Has(last, 0)) return;
  Addr32 object0 = host::Load32(first);
  // Converted once ahead of the loop, which then skips every slot that leads to it; a second pass
  // would swap its head back.
  if (Has(object0, kEnvHeadBytes)) Record(object0, kEnvObjectHeadTemplate);
  for (Addr32 slot = first; slot + kSlotBytes <= last; slot += kSlotBytes) {
    Addr32 o = host::Load32(slot);
    if (o == object0) continue;
    // An object must lie between the NullObject and the record sequence, at an even address, with
    // its whole head inside the block. The slots were put in machine order earlier, so they can be
    // compared directly.
    if (o < null || o > pseq || (o & 1) || !Has(o, kEnvHeadBytes)) {
      host::Store32(slot, 0, object0);
      ++report.dropped;
      continue;
    }
    // Size and cable offset are needed in their source order, so they are taken before the head is
    // swapped.
    uint16_t size = Src16(o, to);
    uint16_t base = Src16(o + 20, to);
    uint8_t type = host::Load8(o, 3);
    bool events = (host::Load8(o, 60) & 0x40) != 0;
    SwapRecord(o, kEnvObjectHeadTemplate);
    // The events lie directly behind the object's own bytes and may run as far as the next item.
    if (events) EventList(o + size, BigEndianItemEnd(o), true, to);
    RecordEndScope scope;
    Addr32 end = std::min<Addr32>(o + size, bounds.end);
    SetSwapRecordEnd(end);
    // The head is converted by now, but the slot still goes to the first object; this case is not
    // added to the dropped count.
    if (base <= 52) {
      host::Store32(slot, 0, object0);
      continue;
    }
    for (Addr32 cable = o + base; cable + 4 <= end; cable += 4) SwapItem(cable, 11);
    if (type <= 26) {
      if (SwapTemplate part = EnvObjectTypeTemplate(type)) Record(o + kEnvHeadBytes, part);
    }
    // Set again in case the template for the type has changed the record end.
    SetSwapRecordEnd(end);
    if (type == 9) {
      // Three entries of 20 bytes: with the cables at 140 they start at 80 and end exactly there,
      // since 80 + 3 * 20 = 140.
      Addr32 at = o + (base == 140 ? 80u : 64u);
      for (int i = 0; i < 3; ++i, at += 20) {
        SwapItem(at, 15);
        SwapItem(at + 6, 15);
        Swap32s(at + 12, 2);
      }
    } else if (type == 12) {
      Swap16s(o + 70, 12);
    } else if (type == 0 && base > 131) {
      Addr32 extra = o + kEnvHeadBytes + static_cast<uint32_t>(TemplateBytes(EnvObjectTypeTemplate(0)));
      Swap32s(extra, 3);
      Swap16s(extra + 16, 8);
    }
  }
}

// Converts the items of one list, whose slots run up to the start of the next list. The mode bits
// choose the steps and may be combined. A list whose bounds are out of order or outside the block
// is skipped whole.
void List(uint32_t list, uint32_t mode, ByteOrderTarget to, BigEndianReport& report) {
  SongPtr song = CurrentSong();
  SongBlockRef block(song);
  Addr32 start = block.ListStart(list);
  Addr32 end = block.ListStart(list + kSlotBytes);
  Addr32 null = block.NullObject();
  if (start < song + kSongFixedPartBytes || end < start || !Has(start, 0) || !Has(end, 0) || end > null) return;
  Addr32 firstItem = 0;
  bool special = !(mode & kConvertNoSpecialEvents);
  for (Addr32 slot = start; slot + kSlotBytes <= end; slot += kSlotBytes) {
    Addr32 item = host::Load32(slot);
    uint32_t number = slot - start;
    // Empty slots share the NullObject, which is converted separately; swapping it once per empty
    // slot would leave its byte order to chance.
    if (item == null || item == 0) continue;
    // The first field must be readable and below 0x8000. Otherwise the slot is emptied and
    // counted, so that later code finds no damaged item in it.
    if (!Has(item, 2) || (Src16(item, to) & 0x8000)) {
      host::Store32(slot, 0, null);
      ++report.dropped;
      continue;
    }
    RecordEndScope scope;
    // Taken before any step below can swap the field.
    uint16_t size = Src16(item, to);
    if (mode & kConvertCountedRecords) {
      uint32_t count = Src32(item + 202, to);
      Record(item, kCountedRecordTemplate);
      Addr32 entry = item + 268;
      // The block limit ends the loop, so a damaged count cannot lead outside.
      for (uint32_t i = 0; i < count && Has(entry, kCountedEntryBytes); ++i, entry += kCountedEntryBytes)
        Record(entry, kCountedRecordEntryTemplate);
    }
    if (mode & kConvertMarkers) {
      // A value of 18 in machine order shows that this marker is already in little-endian form,
      // and swapping it would spoil it. The other direction converts without this exception.
      bool already = Has(item, 4) && host::Load16(item, 2) == 18;
      if (to == ByteOrderTarget::kBig || !already) {
        Record(item, kMarkerTemplate);
        if (to == ByteOrderTarget::kLittle && Has(item, 4) && host::Load16(item, 2) != 18) report.markerTextWarning = true;
      }
    }
    if (mode & kConvertSequences) Sequence(item, special, to);
    if (mode & kConvertFirstField) SwapItem(item, 11);
    if (mode & kConvertGlobalObjects) {
      if (number == 12) {
        SwapRecordTo(item, kGlobalFormatTemplate, item + size);
      } else if (number == 16 || number == 76) {
        // The first-field step above has already swapped this field and Sequence swaps the whole
        // header, so it is turned back first to end up swapped once.
        SwapItem(item, 11);
        Sequence(item, true, to);
      } else if ((number >= 32 && number <= 68) || (number >= 120 && number <= 200)) {
        // The sub-record chain converts the size field itself.
        if (mode & kConvertFirstField) SwapItem(item, 11);
        Audio(item, to);
      }
    }
    if (mode & kConvertUndoRecords) {
      Addr32 limit = std::min<Addr32>(item + size, bounds.end);
      // Only whole records of 64 bytes are converted; a shorter rest at the end stays as it is.
      for (Addr32 r = item; r + 64 <= limit; r += 64) SwapRecord(r, kUndoRecordTemplate);
    }
    if (mode & kConvertWindowLayouts) {
      if (size == kWindowLayoutBigSize && Has(item, size)) {
        WindowLayout(item, size, to);
      } else {
        host::Store32(slot, 0, null);
        ++report.dropped;
        continue;
      }
    }
    if (mode & kConvertFixedRecords) {
      Record(item, kEnvObjectHeadTemplate);
      Record(item + kEnvHeadBytes, kFixedRecordTemplate);
    }
    if (mode & kConvertScoreStyles) {
      Record(item, kStyleHeadTemplate);
      // A second style head lies at offset 38 with its staves behind it, laid out like the copy
      // inside a sequence.
      Addr32 part = item + 38;
      if (Has(part, kStyleStaves)) {
        int staves = host::Load8(part, 3);
        Record(part, kStyleHeadTemplate);
        for (int i = 0; i < staves; ++i) Record(part + kStyleStaves + static_cast<uint32_t>(i) * kStaveEntryBytes, kStaveEntryTemplate);
      }
    }
    if (mode & kConvertInstrumentSets) {
      // The number of entries is one byte at offset 38. Entries start at 52 and are 50 bytes long,
      // so the third lies at 152.
      int entries = Has(item, 39) ? host::Load8(item, 38) : 0;
      Record(item, kInstrumentSetHeadTemplate);
      for (int i = 0; i < entries; ++i) Record(item + 52 + static_cast<uint32_t>(i) * kInstrumentSetEntryBytes, kInstrumentSetEntryTemplate);
    }
    if (mode & kConvertTextStyles) {
      // Later slots may lead to the same item as the first one; it is converted for the first slot
      // and left alone for the others.
      if (slot == start || item != firstItem) Record(item, kTextStyleTemplate);
    }
    if (slot == start) firstItem = item;
  }
}

// The lists and how each is converted, in the conversion's order.
struct ListMode {
  uint32_t list;
  uint32_t mode;
};
// Signature lists are converted without special events, so every cell up to the end marker is
// swapped as a plain one. Global objects also get the first-field step, which List undoes for the
// objects that convert that field themselves.
constexpr ListMode kListModes[] = {
    {kCycleList, kConvertSequences},
    {kSequenceList, kConvertSequences},
    {kTempoList, kConvertSequences},
    {kUndoEventList, kConvertSequences},
    {kSignatureList, kConvertSequences | kConvertNoSpecialEvents},
    {kMarkerList, kConvertMarkers},
    {kScoreStyleList, kConvertScoreStyles},
    {kInstrumentSetList, kConvertInstrumentSets},
    {kTextStyleList, kConvertTextStyles},
    {kGlobalObjectList, kConvertGlobalObjects | kConvertFirstField},
    {kUndoRecordList, kConvertUndoRecords},
    {kWindowLayoutList, kConvertWindowLayouts},
    {kFixedRecordList, kConvertFixedRecords},
    {kCountedRecordList, kConvertCountedRecords},
};

void Lists(ByteOrderTarget to, BigEndianReport& report) {
  for (const ListMode& l : kListModes) List(l.list, l.mode, to, report);
}

// The block's fixed part below the masterpointers: the value arrays and
// the root slots.
void FixedPart(Addr32 block) {
  // The swap is its own inverse, so both directions use this function; what matters is whether the
  // root slots are needed before or after it.
  Swap16s(block + kRootValues16, 100);
  Swap16s(block + kRootValues16b, 150);
  Swap32s(SongBlockRef(block).RootSlotAddress(0), static_cast<int>(kRootSlotCount));
}

void SetBounds(Addr32 block, uint32_t size) {
  // The swap routines keep their own copy of the block range, so both are set together. The record
  // end starts at 0 and is set by the converters that need one.
  bounds = {block, block + size};
  SetSwapBlock(block, block + size);
  SetSwapRecordEnd(0);
}

void ClearBounds() {
  bounds = {};
  // Item starts left behind would cut event lists short in a later call that works on another
  // state of the block.
  bigEndianItemStarts.clear();
  SetSwapBlock(0, 0);
  SetSwapRecordEnd(0);
}

// A damaged image: its magic is spoilt, so that the load refuses it.
bool Refuse(Addr32 block) {
  SongHeaderRef(block).SetMagic(0);
  ClearBounds();
  return true;
}

}  // namespace

const BigEndianReport& LastBigEndianReport() { return lastReport; }

namespace {

// The public converters outside a song conversion work within the current
// song's block.
class PublicBounds {
 public:
  // Takes the bounds over only when none are set, so a call during a running conversion neither
  // replaces nor clears them. Without a current song they stay empty and the converters find
  // nothing they may touch.
  PublicBounds() : own_(bounds.end == 0) {
    if (!own_) return;
    SongPtr song = CurrentSong();
    Addr32 end = song ? BlockEndOf(song) : 0;
    if (song && end > song) SetBounds(song, end - song + kBlockEndGap);
  }
  ~PublicBounds() {
    if (own_) ClearBounds();
  }
  PublicBounds(const PublicBounds&) = delete;
  PublicBounds& operator=(const PublicBounds&) = delete;

 private:
  bool own_;
};

}  // namespace

void ConvertEventList(Addr32 first, Addr32 end, bool specialEvents, ByteOrderTarget to) {
  PublicBounds scope;
  EventList(first, end, specialEvents, to);
}
void ConvertSequence(Addr32 header, ByteOrderTarget to) {
  PublicBounds scope;
  Sequence(header, true, to);
}
void ConvertList(uint32_t list, uint32_t mode, ByteOrderTarget to, BigEndianReport& report) {
  PublicBounds scope;
  List(list, mode, to, report);
}
void ConvertEnvObjects(ByteOrderTarget to, BigEndianReport& report) {
  PublicBounds scope;
  EnvObjects(to, report);
}
void ConvertAudioRecords(Addr32 item, ByteOrderTarget to) {
  PublicBounds scope;
  Audio(item, to);
}

// Answers false when the block is not a big-endian image or not the current song, and true once it
// has taken the image on, even if it then refuses it. The steps build on each other: each reads
// values that an earlier one has put in machine order.
bool ConvertBigEndianSong(Addr32 block, uint32_t size) {
  if (!block || size < kSongFixedPartBytes + kBlockEndGap || SongHeaderRef(block).Magic() != kSongMagicBigEndian) return false;
  // List and EnvObjects fetch the current song themselves, so another block would be bounded here
  // while a different one was converted.
  if (CurrentSong() != block) return false;
  SetBounds(block, size);
  lastReport = BigEndianReport{};
  // 1. The block end is a value of this memory, not of the file.
  Addr32 blockEnd = SongHeaderRef(block).BlockEnd();
  uint8_t count = SongBlockRef(block).BigEndianConversions();
  // The counter never wraps to 0: from 253 it goes back to 252, and then alternates between the
  // two.
  SongBlockRef(block).SetBigEndianConversions(count + 1 > 253 ? static_cast<uint8_t>(count - 1)
                                                              : static_cast<uint8_t>(count + 1));
  Alert(1, "[1][Converting Song from|big-endian version.][OK]");
  // 2. The two headers.
  SwapRecord(block, kSongHeaderTemplate);
  SwapRecord(SongBlockRef(block).Display().Address(), kSongHeaderTemplate);
  // The header swap has also turned this field over, so the value saved above is put back.
  SongHeaderRef(block).SetBlockEnd(blockEnd);
  SongHeaderRef header(block);
  int16_t version = header.Version();
  // 3. The oldest accepted versions are first raised as the load's ladder
  // would (it no longer sees them once the layout is widened), then the
  // layout of versions up to 1000 is widened before the root slots are read.
  if (version >= kOldestSongVersion && version <= 602) {
    header.SetVersion(603);
    header.SetPreRoll(1);
  }
  // Here the raised version is tested, while `version` keeps the one from the file for the age
  // test in step 5.
  if (version >= kOldestSongVersion && header.Version() <= 1000) {
    if (!ConvertTo15Format()) return Refuse(block);
  }
  // 4. The value arrays and the root slots.
  FixedPart(block);
  // 5. Too old: refused by the load as such.
  if (version < kOldestSongVersion) {
    ClearBounds();
    return true;
  }
  // 6. The masterpointers up to the NullObject.
  uint64_t null = uint64_t{SongBlockRef(block).NullObject()} - header.SelfAddress() + block;
  if (header.SelfAddress() == 0 || null > uint64_t{block} + size || null < block + kSongFixedPartBytes) return Refuse(block);
  for (Addr32 a = block + kSongFixedPartBytes; uint64_t{a} + kSlotBytes <= null; a += kSlotBytes) Swap32s(a, 1);
  // 7. Addresses of this block, then the record sequence and the NullObject.
  RelocateSong();
  SongBlockRef songBlock(block);
  if (header.SelfAddress() != block || !Has(songBlock.Pseq(), MSEQ) || !Has(songBlock.NullObject(), MSEQ))
    return Refuse(block);
  // The record sequence is converted before the item starts are collected, so its event list is
  // bounded by the block alone.
  Sequence(songBlock.Pseq(), true, ByteOrderTarget::kLittle);
  ClearRecordArea();
  CollectBigEndianItemStarts(block);
  Sequence(songBlock.NullObject(), true, ByteOrderTarget::kLittle);
  // 8. The lists.
  Lists(ByteOrderTarget::kLittle, lastReport);
  if (lastReport.markerTextWarning) Alert(1, "[1][Warning!|Couldn't convert marker text.][Ok]");
  // 9. The environment objects.
  EnvObjects(ByteOrderTarget::kLittle, lastReport);
  // 10. The song settings blocks are of the current layout now.
  Addr32 globals = songBlock.ListStart(kGlobalObjectList);
  for (uint32_t item : {0u, 4u}) {
    // The slot must lie inside the list as well as the block, since a short list may not have the
    // second one.
    if (!Has(globals + item, 4) || globals + item + 4 > songBlock.ListStart(kGlobalObjectList + kSlotBytes)) continue;
    Addr32 settings = host::Load32(globals + item);
    if (settings != songBlock.NullObject() && Has(settings, kSettingsItemFormatByte + 1))
      host::Store8(settings, kSettingsItemFormatByte, 3);
  }
  ClearBounds();
  return true;
}

// Runs the steps in reverse, because each needs the pointers it follows still in machine order:
// items first, then the masterpointers, the root slots and at last the headers. The block must be
// the current song here too.
void ConvertSongToBigEndianForTesting(Addr32 block, uint32_t size) {
  SetBounds(block, size);
  CollectBigEndianItemStarts(block);
  BigEndianReport report;
  SongBlockRef songBlock(block);
  EnvObjects(ByteOrderTarget::kBig, report);
  Lists(ByteOrderTarget::kBig, report);
  Sequence(songBlock.NullObject(), true, ByteOrderTarget::kBig);
  Sequence(songBlock.Pseq(), true, ByteOrderTarget::kBig);
  Addr32 null = songBlock.NullObject();
  for (Addr32 a = block + kSongFixedPartBytes; a + kSlotBytes <= null && Has(a, kSlotBytes); a += kSlotBytes) Swap32s(a, 1);
  FixedPart(block);
  SwapRecord(SongBlockRef(block).Display().Address(), kSongHeaderTemplate);
  SwapRecord(block, kSongHeaderTemplate);
  ClearBounds();
}

}  // namespace orvandel
