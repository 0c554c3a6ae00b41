#include "song/signature_state.h"

#include "platform/alerts.h"
#include "platform/editor_windows.h"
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
  int64_t askedBar = -int64_t{position};
  int64_t limit = (int64_t{position} + src.offset) | 0xFF;
  Ptr32 c = list.first;
  for (; c && !IsListEnd(span, c); c = NextEvent(span, c)) {
    uint8_t status = CellStatus(c);
    if (barMode) {
      if (status == kStatusTimeSignature) {
        TimeSignatureFields f = ReadTimeSignature(span, c);
        if (f.barIndex > askedBar) break;
        ts = c;
        tsFields = f;
      }
    } else {
      if (PositionOfWord(CellWord(c)) > limit) break;
      if (status == kStatusTimeSignature) {
        ts = c;
        tsFields = ReadTimeSignature(span, c);
      }
    }
    if (status == kStatusKeySignature) key = c;
    if (IsBarLineEvent(c)) barLine = c;
    if (IsRepeatEndingEvent(c)) ending = c;
  }

  // What follows.
  if (c && !IsListEnd(span, c)) {
    st.nextEvent = PositionOfWord(CellWord(c));
    for (Ptr32 n = c; !IsListEnd(span, n); n = NextEvent(span, n)) {
      int32_t at = PositionOfWord(CellWord(n));
      if (CellStatus(n) == kStatusTimeSignature && st.nextTimeChangeAbsolute == kNoChange) {
        st.nextTimeChangeAbsolute = at;
        st.nextTimeChange = static_cast<int32_t>(int64_t{at} - src.offset);
      }
      if (CellStatus(n) == kStatusKeySignature && st.nextKeyChangeAbsolute == kNoChange) {
        st.nextKeyChangeAbsolute = at;
        st.nextKeyChange = static_cast<int32_t>(int64_t{at} - src.offset);
      }
      if (st.nextTimeChangeAbsolute != kNoChange && st.nextKeyChangeAbsolute != kNoChange) break;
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
  int64_t limit = (int64_t{position} + src.offset) | 0xFF;
  int64_t askedBar = -int64_t{position};
  for (Ptr32 c = list.first; c && !IsListEnd(list.span, c); c = NextEvent(list.span, c)) {
    if (position >= 0 && PositionOfWord(CellWord(c)) > limit) break;
    if (CellStatus(c) != kStatusTimeSignature) continue;
    TimeSignatureFields read = ReadTimeSignature(list.span, c);
    if (position < 0 && read.barIndex > askedBar) break;
    ts = c;
    f = read;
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

void SetBarBeatGridForBar(int32_t barIndex, Ptr32 valueAddress) {
  SetBarBeatGrid(barIndex > 0 ? -barIndex : 0, -1, valueAddress);
}

}  // namespace orvandel
