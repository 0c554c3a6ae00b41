#include "song/signature_state.h"

#include <algorithm>
#include <cstring>

#include "host/mem.h"
#include "platform/alerts.h"
#include "platform/current_editor_window.h"
#include "song/sequences.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

BarGrid grid;

// The built-in default: 4/4 with its first bar line at position 0, counted
// so that bar 1 (0x960000) has bar index 0.
constexpr int32_t kDefaultBarLength = 0xF0000;
constexpr int16_t kDefaultBarIndex = -(kPositionBar1 / kDefaultBarLength);

TimeSignatureFields DefaultTimeSignature() {
  TimeSignatureFields f;
  f.position = 0;
  f.requested = kPositionBar1;
  f.barIndex = kDefaultBarIndex;
  return f;
}

// The readable events of a signature item of a song: `first` is 0 when the
// item has no readable list.
struct SignatureList {
  CellSpan span{};
  Ptr32 first = 0;
};

SignatureList OpenList(SongPtr song, int32_t item) {
  SignatureList l;
  if (!IsSong(song)) return l;
  Ptr32 events = ListItemEvents(song, kSignatureList, item);
  l.span = ListSpanIn(song, events);
  if (!l.span.Holds(events)) return l;
  Ptr32 c = SkipContinuations(l.span, events);
  l.first = IsListEnd(l.span, c) ? 0 : c;
  return l;
}

int32_t BeatGroupLength(int numerator, int code) {
  if (code != 3) return 0x3C000;
  if (numerator % 3 == 0) return 0x5A000;
  if (numerator == 1) return 0x1E000;
  return 0x3C000;
}


// The first time and key signature at or after `from` (0: none before the
// list's end).  Answers the cell the walk ended on.
Ptr32 FindFollowing(const CellSpan& span, Ptr32 from, Ptr32& nextTs, Ptr32& nextKey, bool knowTs = false,
                    bool knowKey = false) {
  Ptr32 n = from;
  for (; !IsListEnd(span, n); n = NextEvent(span, n)) {
    uint8_t status = CellStatus(n);
    if (!knowTs && status == kStatusTimeSignature) {
      nextTs = n;
      knowTs = true;
    }
    if (!knowKey && status == kStatusKeySignature) {
      nextKey = n;
      knowKey = true;
    }
    if (knowTs && knowKey) break;
  }
  if (!knowTs) nextTs = 0;
  if (!knowKey) nextKey = 0;
  return n;
}

// The events in force at a song position: the walk from the list's start
// that stops at the first event after `limit`.
struct PrefixScan {
  Ptr32 stop = 0;  // the first event not taken (the list's end when all were)
  Ptr32 ts = 0, key = 0, barLine = 0, ending = 0;
  TimeSignatureFields tsFields = DefaultTimeSignature();
  bool following = false;  // nextTs and nextKey hold for `stop`
  Ptr32 nextTs = 0, nextKey = 0;
};

// The last walk of this thread, from which a walk to a later position goes
// on.  Its answers follow from the list's bytes it read, and only from
// them: it keeps a copy of those bytes and is used only while the list
// still holds them, whatever edited the song (in place or through the
// lock), moved its memory or switched songs meanwhile.  Per thread and of
// fixed size, so a lookup never locks or allocates.
constexpr uint32_t kCursorBytes = 32 * 1024;
struct SignatureCursor {
  bool valid = false;
  SongPtr song = 0;
  Ptr32 first = 0;
  CellSpan span{};
  int64_t limit = 0;
  PrefixScan scan;
  uint32_t prefixBytes = 0;  // what the walk to `scan.stop` read
  uint32_t bytes = 0;        // the copy of [first, first + bytes), prefixBytes or more
  uint8_t image[kCursorBytes];
};
thread_local SignatureCursor cursor;
thread_local bool cursorEnabled = true;

// Whether the cursor is for this list and the list still holds the bytes
// [first + from, first + to) the cursor copied.
bool CursorHolds(const SignatureCursor& k, SongPtr song, const SignatureList& list, uint32_t from, uint32_t to) {
  if (!k.valid || k.song != song || k.first != list.first || k.span.begin != list.span.begin ||
      k.span.end != list.span.end)
    return false;
  if (!host::InSpace(k.first, to)) return false;
  return std::memcmp(host::HostPtr(k.first + from), k.image + from, to - from) == 0;
}

// The end of what a walk read when it ended on `cell`.
Ptr32 ReadEnd(const CellSpan& span, Ptr32 cell) {
  return span.Holds(cell) ? cell + kEventCellSize : span.end;
}

PrefixScan ScanTo(SongPtr song, const SignatureList& list, int64_t limit, bool wantFollowing) {
  PrefixScan r;
  if (!list.first) return r;
  const CellSpan& span = list.span;
  SignatureCursor& k = cursor;
  // The events in force at the cursor follow from what the walk to its stop
  // read; what follows the stop from the rest of the copy, which is checked
  // only for a lookup that asks for it.
  uint32_t checked = 0;  // bytes of the copy the list still holds
  if (cursorEnabled && CursorHolds(k, song, list, 0, k.prefixBytes)) {
    checked = k.prefixBytes;
    if (wantFollowing && k.scan.following && CursorHolds(k, song, list, k.prefixBytes, k.bytes)) checked = k.bytes;
  }
  bool resume = checked && limit >= k.limit;
  if (resume) {
    r = k.scan;
    if (wantFollowing && checked < k.bytes) r.following = false;
  } else {
    r.stop = list.first;
  }

  bool advanced = false;
  Ptr32 c = r.stop;
  for (; !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (PositionOfWord(CellWord(c)) > limit) break;
    advanced = true;
    uint8_t status = CellStatus(c);
    if (status == kStatusTimeSignature) {
      r.ts = c;
      r.tsFields = ReadTimeSignature(span, c);
    }
    if (status == kStatusKeySignature) r.key = c;
    if (IsBarLineEvent(c)) r.barLine = c;
    if (IsRepeatEndingEvent(c)) r.ending = c;
  }
  r.stop = c;
  Ptr32 readEnd = ReadEnd(span, c);
  uint32_t prefixBytes = readEnd - list.first;

  if (advanced || !resume) r.following = false;
  if (wantFollowing && !r.following) {
    if (IsListEnd(span, c)) {
      r.nextTs = r.nextKey = 0;
    } else {
      // What the cursor knew from an earlier stop still holds for this one
      // when it lies at or after it (or there was none up to the end).
      bool knowTs = false, knowKey = false;
      if (resume && checked == k.bytes && k.scan.following) {
        if (!k.scan.nextTs || k.scan.nextTs >= c) knowTs = true;
        if (!k.scan.nextKey || k.scan.nextKey >= c) knowKey = true;
      }
      r.nextTs = k.scan.nextTs;
      r.nextKey = k.scan.nextKey;
      Ptr32 end = FindFollowing(span, c, r.nextTs, r.nextKey, knowTs, knowKey);
      readEnd = std::max(readEnd, ReadEnd(span, end));
    }
    r.following = true;
  }

  if (cursorEnabled) {
    // A lookup that did not ask for what follows keeps the rest of the copy
    // (unchecked) with what it knew, to be checked by the next that asks.
    uint32_t kept = resume && !advanced && r.following ? k.bytes : checked;
    uint32_t bytes = std::max<uint32_t>(kept, readEnd - list.first);
    if (bytes <= kCursorBytes && host::InSpace(list.first, bytes)) {
      std::memcpy(k.image + kept, host::HostPtr(list.first + kept), bytes - kept);
      k.valid = true;
      k.song = song;
      k.first = list.first;
      k.span = span;
      k.limit = limit;
      k.scan = r;
      k.prefixBytes = prefixBytes;
      k.bytes = bytes;
    } else {
      k.valid = false;
    }
  }
  return r;
}

}  // namespace

SignatureSource SignatureSourceOf(int32_t sequence) {
  SignatureSource src;
  src.song = sequence == kSignatureOfPlayingRoot ? PlayingSong() : CurrentSong();
  if (!IsSong(src.song)) {
    src.song = 0;
    return src;
  }
  int32_t number = sequence;
  if (sequence == kSignatureOfRoot || sequence == kSignatureOfPlayingRoot)
    number = SongHeaderRef(src.song).RootFolder();
  Ptr32 header = number >= 0 ? GetSongItem(src.song, kSequenceList, number) : 0;
  if (!header || header == NullObjectOf(src.song)) return src;
  src.item = SequenceRef(header).Signature();
  src.offset = SequenceRef(header).AbsoluteStart();
  // A sequence naming a signature item the song lacks uses the song's own.
  if (!GetSongItem(src.song, kSignatureList, src.item)) src.item = 0;
  return src;
}

int GetSignatureState(int32_t position, int32_t sequence, SignatureState& st) {
  st = SignatureState{};
  SignatureSource src = SignatureSourceOf(sequence);
  SignatureList list = OpenList(src.song, src.item);
  const CellSpan& span = list.span;

  Ptr32 ts = 0, key = 0, barLine = 0, ending = 0;
  TimeSignatureFields tsFields = DefaultTimeSignature();
  bool barMode = position < 0;
  Ptr32 c = list.first;
  Ptr32 nextTs = 0, nextKey = 0;
  if (barMode) {
    int64_t askedBar = -int64_t{position};
    for (; c && !IsListEnd(span, c); c = NextEvent(span, c)) {
      uint8_t status = CellStatus(c);
      if (status == kStatusTimeSignature) {
        TimeSignatureFields f = ReadTimeSignature(span, c);
        if (f.barIndex > askedBar) break;
        ts = c;
        tsFields = f;
      }
      if (status == kStatusKeySignature) key = c;
      if (IsBarLineEvent(c)) barLine = c;
      if (IsRepeatEndingEvent(c)) ending = c;
    }
    if (c && !IsListEnd(span, c)) FindFollowing(span, c, nextTs, nextKey);
  } else {
    PrefixScan scan = ScanTo(src.song, list, (int64_t{position} + src.offset) | 0xFF, true);
    c = scan.stop;
    ts = scan.ts;
    tsFields = scan.tsFields;
    key = scan.key;
    barLine = scan.barLine;
    ending = scan.ending;
    nextTs = scan.nextTs;
    nextKey = scan.nextKey;
  }

  // What follows.
  if (c && !IsListEnd(span, c)) {
    st.nextEvent = PositionOfWord(CellWord(c));
    if (nextTs) {
      st.nextTimeChangeAbsolute = PositionOfWord(CellWord(nextTs));
      st.nextTimeChange = static_cast<int32_t>(int64_t{st.nextTimeChangeAbsolute} - src.offset);
    }
    if (nextKey) {
      st.nextKeyChangeAbsolute = PositionOfWord(CellWord(nextKey));
      st.nextKeyChange = static_cast<int32_t>(int64_t{st.nextKeyChangeAbsolute} - src.offset);
    }
  }

  // The time signature.
  if (!tsFields.legal) {
    Alert(1, "[1][Illegal signature(1)][CANCEL]");
    tsFields = TimeSignatureFields{};
    tsFields.position = kPositionBar1;
    tsFields.barIndex = 0;
  }
  st.startAbsolute = tsFields.position;
  st.start = static_cast<int32_t>(int64_t{tsFields.position} - src.offset);
  st.numerator = static_cast<uint8_t>(tsFields.numerator);
  st.code = static_cast<uint8_t>(tsFields.code);
  st.beatLength = tsFields.BeatLength();
  st.barLength = tsFields.BarLength();
  int division = tsFields.divisionIndex ? tsFields.divisionIndex : SongDivisionIndex(src.song);
  st.divisionLength = DivisionTicksOfIndex(division) << 8;
  st.beatGroupLength = BeatGroupLength(tsFields.numerator, tsFields.code);
  st.barIndex = tsFields.barIndex;
  st.timeSignature = ts;
  st.displayFlags = tsFields.displayFlags;

  // The key.
  if (key) {
    st.key = KeyOfSignature(key);
    st.keyMinor = KeyIsMinor(key);
    st.keyByte4 = EventCellRef(key).Byte(4);
    st.keyPosition = PositionOfWord(CellWord(key));
    st.keySignature = key;
  }
  if (barLine) {
    st.barLineKind = Data2OfWord(CellData(barLine));
    st.barLinePosition = PositionOfWord(CellWord(barLine));
    st.barLineEvent = barLine;
  }
  if (ending) {
    st.repeatEndingPosition = PositionOfWord(CellWord(ending));
    st.repeatEndingEvent = ending;
  }

  int bits = 0;
  if (!barMode) {
    int64_t asked = (int64_t{position} + src.offset) & ~int64_t{0xFF};
    if (ts && tsFields.position == asked) bits |= kAtTimeSignature;
    if (key && st.keyPosition == asked) bits |= kAtKeySignature;
    if (barLine && st.barLinePosition == asked) bits |= kAtBarLine;
  }
  return bits;
}

const BarGrid& CurrentBarGrid() { return grid; }

void SetBarBeatGrid(int32_t position, int32_t sequence, Ptr32 valueAddress) {
  SongPtr song = CurrentSong();
  SignatureSource src;
  if (sequence >= 0) {
    src = SignatureSourceOf(sequence);
  } else {
    EditorWindowPtr window = CurrentEditorWindow();
    int32_t shown = window ? EditorWindowSeq(window) : -1;
    if (shown >= 0) {
      src = SignatureSourceOf(shown);
    } else {
      src.song = IsSong(song) ? song : 0;
    }
  }
  if (IsSong(song)) {
    SongHeaderRef display = SongBlockRef(song).Display();
    if (valueAddress >= display.AddressOf(SongField::kPosition) && valueAddress <= display.AddressOf(SongField::kPunchOut))
      src.offset = 0;
  }
  grid.offset = src.offset;

  SignatureList list = OpenList(src.song, src.item);
  Ptr32 ts = 0;
  TimeSignatureFields f = DefaultTimeSignature();
  if (position >= 0) {
    PrefixScan scan = ScanTo(src.song, list, (int64_t{position} + src.offset) | 0xFF, false);
    ts = scan.ts;
    f = scan.tsFields;
  } else {
    int64_t askedBar = -int64_t{position};
    for (Ptr32 c = list.first; c && !IsListEnd(list.span, c); c = NextEvent(list.span, c)) {
      if (CellStatus(c) != kStatusTimeSignature) continue;
      TimeSignatureFields read = ReadTimeSignature(list.span, c);
      if (read.barIndex > askedBar) break;
      ts = c;
      f = read;
    }
  }
  grid.signature = ts;
  grid.barIndex = f.barIndex;
  grid.start = f.position - kPositionBar1;
  if (f.legal) {
    grid.numerator = static_cast<uint8_t>(f.numerator);
    grid.code = static_cast<uint8_t>(f.code);
    grid.beatTicks = 3840 >> f.code;
    grid.barTicks = grid.beatTicks * f.numerator;
    int division = f.divisionIndex ? f.divisionIndex : SongDivisionIndex(src.song);
    grid.divisionTicks = DivisionTicksOfIndex(division);
  } else {
    Alert(1, "[1][Illegal signature(2)][CANCEL]");
    grid.numerator = kDefaultNumerator;
    grid.code = kDefaultCode;
    grid.beatTicks = 960;
    grid.barTicks = 3840;
  }
}

void UseSignatureCursor(bool use) { cursorEnabled = use; }

void SetBarBeatGridForBar(int32_t barIndex, Ptr32 valueAddress) {
  SetBarBeatGrid(barIndex > 0 ? -barIndex : 0, -1, valueAddress);
}

}  // namespace orvandel
