/*
 * Manages the current song's score styles: it creates, validates, repairs, compares and names the
 * records, picks one for a sequence from its pitches, and copies it into the sequence's header. A
 * style number is the byte offset of a 4-byte slot in kScoreStyleList, and lookups turn it into an
 * address through StyleItem. Inserting or removing bytes can move song data, so addresses are
 * fetched again from their numbers after such a step. Changes made with ins stand between dirty()
 * and an EndSongEdit call. Built-in templates, kept outside the song's lists, supply new records
 * and stand in for invalid ones.
 */
#include "score/model/score_styles.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <vector>

#include "platform/alerts.h"
#include "platform/song_pointers.h"
#include "platform/text.h"
#include "score/model/score_text_services.h"
#include "score/model/style_caches.h"
#include "song/change_notices.h"
#include "song/edit_lock.h"
#include "song/environment_object.h"
#include "song/event_cells.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/quiet_alerts.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/song_memory.h"

namespace orvandel {

namespace {

constexpr uint8_t kMappedInstrumentType = 5;

// One template per stave count 0, 1 and 2. Address 0 means not built yet; StyleTemplate fills the
// entry on first request and keeps it.
struct StyleTemplates {
  std::array<host::Addr32, 3> block{};
};
StyleTemplates& StyleTemplatesOf() {
  static StyleTemplates t;
  return t;
}

// Sets only the fields that differ from the allocated block; bracket bits, key flags, channel
// mask, transposition and the run-time fields are left as they are.
void FillTemplateStave(StaveEntryRef e, uint8_t flags, int16_t above, int16_t below, uint8_t clef, uint8_t lowest,
               uint8_t highest) {
  e.SetFlags(flags);
  e.SetSpaceAbove(above);
  e.SetSpaceBelow(below);
  e.SetClef(clef);
  e.SetSizeByte(8);
  e.SetChannel(0xFF);
  e.SetSplitPitch(60);
  e.SetLowestPitch(lowest);
  e.SetHighestPitch(highest);
  e.SetByte17(10);
  e.SetVoiceByte(1);
  e.SetStemBeamTuplet(8);
}

host::Addr32 MakeTemplate(int staves) {
  uint32_t size = kStyleHeaderSize + kStaveEntrySize * static_cast<uint32_t>(staves);
  host::Addr32 a = host::SpaceAlloc(size, true);
  if (!a) return 0;
  ScoreStyleRef s(a);
  s.SetSize(static_cast<uint16_t>(size));
  s.SetTemplateByte(1);
  s.SetNextInOrder(-1);
  s.SetName(staves == 0 ? "NEW STYLE" : "*New Style");
  s.SetCopiedLength(static_cast<uint16_t>(size - kStyleCopiedFrom));
  s.SetKind(kStyleKindNormal);
  s.SetStaveCount(static_cast<uint8_t>(staves));
  if (staves == 1) FillTemplateStave(s.Stave(0), 0x07, 70, 70, kClefTreble, 0, 127);
  // The two staves divide the pitches at 60 without overlap: the upper takes 60-127, the lower
  // 0-59.
  if (staves == 2) {
    FillTemplateStave(s.Stave(0), 0x07, 60, 50, kClefTreble, 60, 127);
    FillTemplateStave(s.Stave(1), 0x3F, 50, 60, kClefBass, 0, 59);
    s.Stave(1).SetBracketBits(0x38);
  }
  return a;
}

// Whether a style record may be read: its size holds its staves, the
// count is 1-7 (0 only for a record of the bare header) and the record
// fits before the next item.
bool StyleRecordFits(host::Addr32 item) {
  ScoreStyleRef s(item);
  uint32_t size = s.Size();
  // The header size is tested first, so the stave count at offset 41 is read only when the record
  // claims to reach that far.
  if (size < kStyleHeaderSize || s.StaveCount() > kMaxStaves) return false;
  if (kStyleHeaderSize + kStaveEntrySize * s.StaveCount() > size) return false;
  // An extent of 0 or less gives no limit, and the record then passes on its own size alone.
  int32_t extent = DistanceToNextObject(CurrentSong(), item);
  return extent <= 0 || size <= static_cast<uint32_t>(extent);
}

// Returns the record's address, or 0 for a number that is not a multiple of 4, has bit 15 set,
// lies past the list or names a free slot. Numbers are stored in sequence headers as 16-bit signed
// values, so bit 15 would make them negative. This does not check the record itself;
// StyleRecordFits does.
host::Addr32 StyleItem(int32_t number) {
  if (number < 0 || (number & 0x8000) || number % 4) return 0;
  if (!IsSong(CurrentSong()) || static_cast<uint32_t>(number) >= ListSize(kScoreStyleList)) return 0;
  Ptr32 item = GetItem(kScoreStyleList, number);
  return item == NullObjectOf(CurrentSong()) ? 0 : item;  // a free slot holds the NullObject
}

// The inverse of the lookup in StyleItem: the third slot, 8 bytes after the list start, is style
// 8.
int32_t StyleNumberOfSlot(Ptr32 slot) {
  return static_cast<int32_t>(slot - ListStart(CurrentSong(), kScoreStyleList));
}

// The base of a name and its ".n" suffix number (-1 without one).
std::string StyleNameBase(const std::string& name, int* suffix) {
  // Only the last dot counts, and only digits may follow it: "Lead.12" gives "Lead" and 12,
  // "a.b.3" gives "a.b" and 3, while "Lead." and "Lead.x" come back whole with -1.
  size_t dot = name.rfind('.');
  *suffix = -1;
  if (dot == std::string::npos || dot + 1 >= name.size()) return name;
  for (size_t i = dot + 1; i < name.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return name;
  *suffix = std::atoi(name.c_str() + dot + 1);
  return name.substr(0, dot);
}

}  // namespace

ScoreStyleRef StyleTemplate(int staves) {
  staves = std::clamp(staves, 0, 2);
  // A reference, so that the address built on the next line is stored in the table.
  host::Addr32& a = StyleTemplatesOf().block[static_cast<size_t>(staves)];
  if (!a) a = MakeTemplate(staves);
  return ScoreStyleRef(a);
}

// An invalid number yields the shared template without staves, so callers can read the result
// without a test. Check IsValidStyle before writing, or the change lands in the template and shows
// up in later uses of it.
ScoreStyleRef GetScoreStyle(int32_t number) {
  host::Addr32 item = StyleItem(number);
  if (item && StyleRecordFits(item)) return ScoreStyleRef(item);
  return StyleTemplate(0);
}

bool IsValidStyle(int32_t number) {
  host::Addr32 item = StyleItem(number);
  return item && StyleRecordFits(item);
}

// Counts occupied slots even when their records do not fit, so it can exceed the number of styles
// IsValidStyle accepts. CreateDefaultStyles therefore adds nothing to a list that holds only
// damaged records.
int StyleCount() {
  if (!IsSong(CurrentSong())) return 0;
  int n = 0;
  for (uint32_t off = 0; off < ListSize(kScoreStyleList); off += 4) n += StyleItem(static_cast<int32_t>(off)) != 0;
  return n;
}

// Makes a style of 0 to 7 staves from the nearest template and returns its number, or -1 when the
// list gives no slot. A negative count means one stave.
int32_t CreateStyle(const std::string& name, int staves) {
  if (staves < 0) staves = 1;
  staves = std::min(staves, kMaxStaves);
  ScoreStyleRef base = StyleTemplate(std::min(staves, 2));
  uint32_t size = kStyleHeaderSize + kStaveEntrySize * static_cast<uint32_t>(staves);
  Ptr32 slot;
  {
    // The scope closes before the alert below, which is therefore outside it.
    QuietAlertScope quiet;
    slot = GetFreeMasterpointer(kScoreStyleList, static_cast<int32_t>(size));
  }
  if (!slot) {
    Alert(1, "[1][No memory for default Style!][Cancel]");
    return -1;
  }
  host::Addr32 item = ListSlotRef(slot).Item();
  // Copies the template's own size, which is never more than the new record's. For four staves
  // that is 132 of 212 bytes; the loop below fills staves 2 and 3 from the template's second
  // stave, and the size fields must then be rewritten because the template's values came along.
  std::memcpy(host::HostPtr(item), host::HostPtr(base.Address()), base.Size());
  ScoreStyleRef s(item);
  for (int i = 2; i < staves; ++i)
    std::memcpy(host::HostPtr(s.Stave(i).Address()), host::HostPtr(base.Stave(1).Address()), kStaveEntrySize);
  s.SetSize(static_cast<uint16_t>(size));
  s.SetCopiedLength(static_cast<uint16_t>(size - kStyleCopiedFrom));
  s.SetStaveCount(static_cast<uint8_t>(staves));
  s.SetName(name);
  return StyleNumberOfSlot(slot);
}

void CreateDefaultStyles() {
  if (!IsSong(CurrentSong())) return;
  // Styles are added only to an empty list, while the default text styles are ensured on each call
  // that has a song.
  if (StyleCount() == 0) {
    CreateStyle(ResolveTextID(MakeTextID('G', "Sb")), 1);
    CreateStyle(ResolveTextID(MakeTextID('G', "Sc")), 2);
    int32_t bass = CreateStyle(ResolveTextID(MakeTextID('G', "Sd")), 1);
    // Only the clef changes; the spacing and the full 0-127 pitch range stay those of the
    // one-stave template.
    if (bass >= 0) GetScoreStyle(bass).Stave(0).SetClef(kClefBass);
    CreateStyle(ResolveTextID(MakeTextID('G', "Se")), 1);
  }
  EnsureDefaultTextStyles();
}

// Makes a record's size, copied length and stave count agree with the space it really occupies.
// Returns 1 after a reported repair, -1 after deleting the record, otherwise 0. Style 0 is not
// examined. If correcting the size field alone makes everything agree, the result is 0 and no
// alert appears.
int CheckStyle(int32_t number) {
  if (number <= 0) return 0;
  host::Addr32 item = StyleItem(number);
  if (!item) return 0;
  SongPtr song = CurrentSong();
  ScoreStyleRef s(item);
  int code = 0;
  int32_t extent = DistanceToNextObject(song, item);
  if (extent > 0 && extent <= 0xFFFF && s.Size() != static_cast<uint32_t>(extent)) {
    s.SetSize(static_cast<uint16_t>(extent));
    code = 10;
  }
  uint32_t size = s.Size();
  if (size >= kStyleHeaderSize && s.CopiedLength() + kStyleCopiedFrom == size &&
      kStyleHeaderSize + kStaveEntrySize * s.StaveCount() == size && s.StaveCount() <= kMaxStaves)
    return 0;
  // The name ends at offset 38, so it is read only from a record that long. It is copied now
  // because the alert after a deletion still needs it.
  std::string name = size >= kStyleCopiedFrom ? s.Name() : std::string();
  // r is the number of staves the real size can hold; whole tells whether they fill it exactly. A
  // size of 132 gives r = 2 and whole, 150 gives r = 2 with 18 bytes over.
  uint32_t r = size >= kStyleHeaderSize ? (size - kStyleHeaderSize) / kStaveEntrySize : 0;
  bool whole = size >= kStyleHeaderSize && (size - kStyleHeaderSize) % kStaveEntrySize == 0;
  // More than seven staves count as more than the record holds: such a
  // style is deleted rather than kept.
  bool recount = s.StaveCount() == 0 || s.StaveCount() > r || s.StaveCount() > kMaxStaves;
  // A bad count can be replaced only when the size gives a clear answer. Count 5 in 132 bytes
  // becomes 2, but in 150 bytes the record is deleted.
  if (size < kStyleHeaderSize || (recount && (r > static_cast<uint32_t>(kMaxStaves) || !whole))) {
    seqdelete(kScoreStyleList, number);
    FormatAlert(1, "[1][Bad Score Style deleted:|&][OK]", name.c_str());
    return -1;
  }
  s.SetCopiedLength(static_cast<uint16_t>(size - kStyleCopiedFrom));
  // The kind is derived again from the first stave's clef, whatever was stored: 10 to 27 means
  // mapped.
  s.SetKind(s.Stave(0).Clef() >= 10 && s.Stave(0).Clef() <= 27 ? kStyleKindMapped : kStyleKindNormal);
  s.ClearRepairFields();
  if (recount) {
    s.SetStaveCount(static_cast<uint8_t>(r));
    code += 2;
  } else {
    uint32_t wanted = kStyleHeaderSize + kStaveEntrySize * s.StaveCount();
    // The count is believed and the surplus cut off: count 1 in 132 bytes keeps 92 and removes 40.
    if (wanted < size) {
      dirty();
      int failed = ins(item + wanted, -static_cast<int32_t>(size - wanted));
      EndSongEdit();
      if (failed) return 0;
      // Removing bytes can move the record, so its address is looked up again before the new
      // lengths are written.
      item = StyleItem(number);
      ScoreStyleRef cut(item);
      cut.SetSize(static_cast<uint16_t>(wanted));
      cut.SetCopiedLength(static_cast<uint16_t>(wanted - kStyleCopiedFrom));
    }
    code += 1;
  }
  // The code shown is 1 for a kept count or 2 for a recounted one, plus 10 if the size field was
  // corrected too, so 12 means both size and count changed.
  FormatAlert(1, "[1][Score Style fixed:|&|%][OK]", name.c_str(), code);
  return 1;
}

void RepairAllStyles() {
  if (!IsSong(CurrentSong())) return;
  for (uint32_t off = 4; off < ListSize(kScoreStyleList); off += 4) CheckStyle(static_cast<int32_t>(off));
}

bool EqualStyles(ScoreStyleRef a, ScoreStyleRef b) {
  if (a.Kind() != b.Kind() || a.StaveCount() != b.StaveCount()) return false;
  int sa = 0, sb = 0;
  // The ".n" suffix is ignored, so "Lead" and "Lead.2" can be equal. SameNotation likewise leaves
  // out the split pitch, the channel mask and the run-time fields.
  if (StyleNameBase(a.Name(), &sa) != StyleNameBase(b.Name(), &sb)) return false;
  int count = std::min<int>(a.StaveCount(), kMaxStaves);
  for (int i = 0; i < count; ++i)
    if (!a.Stave(i).SameNotation(b.Stave(i))) return false;
  return true;
}

// Returns the name cut to `length` if no valid style has it, else its base with the next suffix.
// With "Lead" and "Lead.3" present, "Lead" becomes "Lead.4".
std::string MakeNameUnique(const std::string& name, size_t length) {
  int suffix = 0;
  std::string base = StyleNameBase(name, &suffix);
  bool taken = false;
  int highest = 0;
  for (uint32_t off = 0; IsSong(CurrentSong()) && off < ListSize(kScoreStyleList); off += 4) {
    if (!IsValidStyle(static_cast<int32_t>(off))) continue;
    std::string other = GetScoreStyle(static_cast<int32_t>(off)).Name();
    taken |= other == name;
    int n = 0;
    // A name without a suffix gives -1 and leaves highest at 0, so the first duplicate gets ".1".
    if (StyleNameBase(other, &n) == base) highest = std::max(highest, n);
  }
  if (!taken) return name.substr(0, length);
  std::string tail = ".";
  tail += std::to_string(highest + 1);
  if (tail.size() >= length) return name.substr(0, length);
  // The base is shortened rather than the number: "Melody" at length 6 becomes "Melo.1".
  return base.substr(0, length - tail.size()) + tail;
}

// d is the lowest pitch and c the highest. A range from below 56 to above 64 needs both staves;
// otherwise c + d < 120, a middle below 60, selects a bass clef. So 40-72 is piano, 40-55 bass,
// 28-45 bass 8, 60-80 treble and 74-90 treble 8. The empty range 127, 0 ends as treble.
int StyleTypeForPitchRange(int d, int c) {
  if (d < 56 && c > 64) return kStyleTypePiano;
  if (c + d < 120) return d > 34 || c > 48 ? kClefBass : kClefBass8;
  return c < 86 || d < 72 ? kClefTreble : kClefTreble8;
}

void SequencePitchRange(int32_t sequence, int* lowest, int* highest) {
  // These start values survive when there is no header or no note, leaving lowest above highest as
  // the sign of an empty range.
  int d = 127, c = 0;
  Ptr32 header = GetSeqPtr(sequence);
  if (header) {
    CellSpan span = ListSpan(SequenceRef(header).Events());
    for (Ptr32 cell = SkipContinuations(span, span.begin); !IsListEnd(span, cell); cell = NextEvent(span, cell)) {
      // The upper four bits 0x90 are the MIDI note-on status; the lower four, the channel, do not
      // matter here.
      if ((CellStatus(cell) & 0xF0) != 0x90) continue;
      int pitch = Data1OfWord(CellData(cell));
      d = std::min(d, pitch);
      c = std::max(c, pitch);
    }
  }
  *lowest = d;
  *highest = c;
}

// Returns the first exact match in list order. Without one it gives a plain-clef style for a bass
// 8 or treble 8 request, else the first style that is not mapped, or -1 if there is none.
int32_t FindStyleOfType(int type) {
  int32_t fallback = -1;
  for (uint32_t off = 0; IsSong(CurrentSong()) && off < ListSize(kScoreStyleList); off += 4) {
    auto number = static_cast<int32_t>(off);
    if (!IsValidStyle(number)) continue;
    ScoreStyleRef s = GetScoreStyle(number);
    // A mapped style answers only a drum request and never becomes the fallback.
    if (s.Kind() == kStyleKindMapped) {
      if (type == kStyleTypeDrum) return number;
      continue;
    }
    if (fallback < 0) fallback = number;
    if (s.StaveCount() == 0 || (s.Stave(0).VoiceByte() & 0x03) != 1) continue;
    if (type == kStyleTypePiano) {
      if (s.StaveCount() == 2 && s.Stave(0).Clef() == kClefTreble && s.Stave(1).Clef() == kClefBass) return number;
    } else if (s.StaveCount() == 1) {
      if (s.Stave(0).Clef() == type) return number;
      if ((type == kClefBass8 && s.Stave(0).Clef() == kClefBass) ||
          (type == kClefTreble8 && s.Stave(0).Clef() == kClefTreble))
        fallback = number;
    }
  }
  return fallback;
}

int32_t AutoStyleByRange(int32_t sequence) {
  // A sequence on a mapped (drum) instrument wants a mapped style.
  const Ptr32 header = GetSeqPtr(sequence);
  if (header != 0 && header != NullObjectOf(CurrentSong())) {
    const Ptr32 env = GetEnvObject(SequenceRef(header).Instrument());
    // The object's address is checked to lie in the space before its type is read.
    if (env != 0 && env != NullObjectOf(CurrentSong()) && host::InSpace(env, 4) &&
        EnvObjectRef(env).Type() == kMappedInstrumentType)
      return FindStyleOfType(kStyleTypeDrum);
  }
  int d = 127, c = 0;
  SequencePitchRange(sequence, &d, &c);
  return FindStyleOfType(StyleTypeForPitchRange(d, c));
}

// Replaces the style copy that ends where the sequence's events begin, growing or shrinking the
// gap to suit. Style 0 or an invalid one asks for an automatic choice. Returns 1 when the copy is
// in place, else 0.
int StyleToSeq(int32_t style, int32_t sequence) {
  if (style == 0 || !IsValidStyle(style)) {
    style = AutoStyleByRange(sequence);
    if (!IsValidStyle(style)) return 0;
  }
  Ptr32 header = GetSeqPtr(sequence);
  if (!header) return 0;
  FreeStyleCaches(sequence);
  // The header is fetched again because freeing the caches may have moved it.
  header = GetSeqPtr(sequence);
  SequenceRef seq(header);
  seq.SetScoreStyle(static_cast<int16_t>(style));
  int32_t newLength = static_cast<int32_t>(GetScoreStyle(style).Size()) - static_cast<int32_t>(kStyleCopiedFrom);
  int32_t sevstart = seq.Sevstart();
  // The present copy lies just before the events; a length read from the
  // song that does not fit the header counts as no copy.
  int32_t room = sevstart - static_cast<int32_t>(MSEQ) - std::max<int32_t>(seq.TrackTableLength(), 0);
  int32_t oldLength = seq.StyleCopyLength();
  if (oldLength < 0 || oldLength % 2 || oldLength > room || oldLength > kMaxStyleCopyLength) oldLength = 0;
  // Going from one stave to two changes the copy from 54 to 94 bytes, so 40 are inserted at the
  // events; the reverse removes the 40 bytes before them.
  int32_t difference = newLength - oldLength;
  // The event offset is stored in 16 signed bits. Testing this before dirty() means there is no
  // edit to close on refusal.
  if (newLength > kMaxStyleCopyLength || sevstart + difference > 0x7FFF) {
    Alert(1, "[1][Error in StyleToSeq][BAD]");
    return 0;
  }
  dirty();
  if (difference != 0) {
    Ptr32 at = header + static_cast<uint32_t>(sevstart);
    if (ins(difference > 0 ? at : at - static_cast<uint32_t>(-difference), difference) != 0) {
      EndSongEdit();
      Alert(1, "[1][Error in StyleToSeq][BAD]");
      return 0;
    }
    header = GetSeqPtr(sequence);
    SequenceRef moved(header);
    // The event offset must move by the same amount, or the copy would no longer end where the
    // events start.
    moved.SetSevstart(static_cast<int16_t>(sevstart + difference));
    moved.SetStyleCopyLength(static_cast<int16_t>(newLength));
    if (moved.StyleCopyLength() != newLength) {
      EndSongEdit();
      FormatAlert(1, "[1][sscorecnt=%|newsize=%][bad]", static_cast<int32_t>(moved.StyleCopyLength()), newLength);
      return 0;
    }
  } else {
    seq.SetStyleCopyLength(static_cast<int16_t>(newLength));
  }
  SequenceRef target(header);
  host::Addr32 copy = header + static_cast<uint32_t>(target.Sevstart() - newLength);
  // The style is looked up only now, since the insertion above may have moved its record too.
  ScoreStyleRef source = GetScoreStyle(style);
  std::memcpy(host::HostPtr(copy), host::HostPtr(source.CopiedPart()), static_cast<size_t>(newLength));
  // The display list handle and its neighbours belong to the style's own record, so the copy
  // starts with them cleared.
  for (int i = 0; i < source.StaveCount(); ++i) ScoreStyleRef::CopyStave(copy, i).ClearRunTime();
  EndSongEditQuiet();
  return 1;
}

// Adds a ready-made record and returns its number, or -1 for a null record, a size outside 52 to
// 0x7FFF or no free slot. Its size field is overwritten with `size`; stave count, kind and copied
// length are taken as given.
int32_t AddStyleRecord(const uint8_t* record, uint32_t size) {
  if (!record || size < kStyleHeaderSize || size > 0x7FFF) return -1;
  Ptr32 slot;
  {
    QuietAlertScope quiet;
    slot = GetFreeMasterpointer(kScoreStyleList, static_cast<int32_t>(size));
  }
  if (!slot) {
    Alert(1, "[1][No memory to create| new style!][Cancel]");
    return -1;
  }
  host::Addr32 item = ListSlotRef(slot).Item();
  std::memcpy(host::HostPtr(item), record, size);
  ScoreStyleRef s(item);
  s.SetSize(static_cast<uint16_t>(size));
  // The loop is bounded by the bytes present as well as by the count: 92 bytes claiming five
  // staves have only one cleared.
  int staves = std::min<int>(s.StaveCount(), static_cast<int>((size - kStyleHeaderSize) / kStaveEntrySize));
  for (int i = 0; i < staves; ++i) s.Stave(i).ClearRunTime();
  return StyleNumberOfSlot(slot);
}

// An invalid source copies the template without staves. Mode 1 also replaces everything from the
// first '*' of the name, so "Solo*x" becomes "Solo*copied"; a name without '*' is kept.
int32_t AddStyle(int32_t source, int mode) {
  ScoreStyleRef from = GetScoreStyle(source);
  // The record may move with the insertion: it is copied first.
  std::vector<uint8_t> bytes(host::HostPtr(from.Address()), host::HostPtr(from.Address()) + from.Size());
  int32_t number = AddStyleRecord(bytes.data(), static_cast<uint32_t>(bytes.size()));
  if (number < 0 || mode != 1) return number;
  ScoreStyleRef copy = GetScoreStyle(number);
  std::string name = copy.Name();
  size_t star = name.find('*');
  if (star != std::string::npos) copy.SetName(name.substr(0, star) + "*copied");
  return number;
}

namespace {

// Every sequence (not a folder) whose style names no valid style gets
// `style`.
void GiveStylelessSequences(int32_t style) {
  // Only the style number is written; the style copy in the header is left alone, and StyleToSeq
  // is what builds it.
  for (uint32_t off = 0; off < ListSize(kSequenceList); off += 4) {
    Ptr32 header = GetSeqPtr(static_cast<int32_t>(off));
    if (!header || header == NullObjectOf(CurrentSong())) continue;
    SequenceRef seq(header);
    if (seq.IsFolder() || IsValidStyle(seq.ScoreStyle())) continue;
    seq.SetScoreStyle(static_cast<int16_t>(style));
  }
}

}  // namespace

// Style 0 itself stays as it is: a copy gets the new name and goes to the sequences without a
// valid style.
void NameFirstStyleAuto() {
  if (!IsValidStyle(0)) return;
  int32_t copy = AddStyle(0, 0);
  if (copy < 0) return;
  GetScoreStyle(copy).SetName("Auto Style");
  GiveStylelessSequences(copy);
}

// Tries the given style, then style 0, then the first valid one in the list, and creates one only
// when all of these fail.
void AssignDefaultStyle(int32_t style) {
  if (!IsSong(CurrentSong())) return;
  if (!IsValidStyle(style)) style = 0;
  if (!IsValidStyle(style)) {
    style = -1;
    for (uint32_t off = 0; off < ListSize(kScoreStyleList) && style < 0; off += 4)
      if (IsValidStyle(static_cast<int32_t>(off))) style = static_cast<int32_t>(off);
    if (style < 0) style = CreateStyle("*Default Style", 1);
    if (style < 0) return;
  }
  GiveStylelessSequences(style);
}

// Refreshes the sequences that already hold a style copy, for one style or, when `style` is
// negative, for all. A sequence on style 0 gets an automatic choice through StyleToSeq. Returns
// how many copies succeeded.
int StyleToSeqAll(int32_t style) {
  if (!IsSong(CurrentSong())) return 0;
  int count = 0;
  for (uint32_t off = 0; off < ListSize(kSequenceList); off += 4) {
    auto number = static_cast<int32_t>(off);
    // Fetched by number on each pass, because the previous StyleToSeq may have moved the headers.
    Ptr32 header = GetSeqPtr(number);
    if (!header || header == NullObjectOf(CurrentSong())) continue;
    SequenceRef seq(header);
    if (seq.IsFolder() || seq.StyleCopyLength() <= 0) continue;
    if (style >= 0 && seq.ScoreStyle() != style) continue;
    count += StyleToSeq(seq.ScoreStyle(), number);
  }
  if (style >= 0) PostSongNoticeValue(CN_SEQUENCE_SCORE, style);
  return count;
}

void FreeStyleTemplatesForTesting() {
  for (host::Addr32& a : StyleTemplatesOf().block) {
    if (a) host::SpaceFree(a);
    // Zeroing the entry lets StyleTemplate build it anew; a ScoreStyleRef obtained earlier must
    // not be used after this.
    a = 0;
  }
}

}  // namespace orvandel
