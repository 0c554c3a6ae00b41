/*
 * Edits the signature lists of the current song and keeps their time signatures on bar lines.
 * Adding a signature opens the item, walks its events to find the place, marks what it replaces as
 * deleted, then inserts and fills new cells. Normalisation restores the order, snaps each time
 * signature to the grid of the one before it and compacts the list. Since insertion and compaction
 * can move cells, the item is opened again afterwards and the new event is searched for by its
 * contents.
 */
#include "song/signature_sequence.h"

#include <algorithm>
#include <vector>

#include "platform/alerts.h"
#include "song/change_notices.h"
#include "song/event_edit.h"
#include "song/event_order.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_memory.h"

namespace orvandel {
namespace {

// The events of a signature item of the current song, looked up afresh.
struct ItemEvents {
  Ptr32 header = 0;
  Ptr32 events = 0;
  CellSpan span{};
};

// Succeeds only with an end marker present, because callers insert there when no later event
// exists. The addresses go stale once bytes are inserted or the list is compacted.
bool OpenItem(SongListId list, int32_t item, ItemEvents& l) {
  l.events = ItemEventList(list, item);
  if (!l.events) return false;
  l.header = GetItem(list, item);
  l.span = ListSpan(l.events);
  return l.header && l.span.Holds(l.events) && ListEndMarker(l.span) != 0;
}

Ptr32 FirstOf(const ItemEvents& l) { return SkipContinuations(l.span, l.events); }

int32_t ClampPosition(int64_t position) {
  if (position < 0) return 0;
  if (position > kMaxEventPosition) return kMaxEventPosition;
  return static_cast<int32_t>(position) & ~0xFF;
}

// For b above 0 this rounds down where % rounds towards zero: -1 and 4 give 3, so subtracting the
// result lands on a grid line left of the start as well.
int64_t FloorMod(int64_t a, int64_t b) {
  int64_t r = a % b;
  return r < 0 ? r + b : r;
}

int16_t ClampBarIndex(int64_t index) {
  return static_cast<int16_t>(std::clamp<int64_t>(index, INT16_MIN, INT16_MAX));
}

// Inserts `bytes` at `at` inside the item and answers the address of the
// new bytes (0 when the insertion failed).
Ptr32 InsertIntoItem(int32_t item, Ptr32 at, int32_t bytes) {
  Ptr32 header = GetItem(kSignatureList, item);
  if (!header || at < header) return 0;
  // The offset outlasts the insertion, which may move the item; the header is looked up again and
  // the offset added to it. The test above keeps this unsigned subtraction from wrapping.
  uint32_t offset = at - header;
  if (InsertBytes(at, bytes) != 0) return 0;
  header = GetItem(kSignatureList, item);
  return header ? header + offset : 0;
}

void PostSignatureNotice(NoticeCode code) { PostCurSeqNotice(code); }

}  // namespace

// Division index and display flags do not count, so a signature that changes just these is a
// repeat to the normalisation and is removed. Two missing events are equal; one missing event
// differs.
int SignatureDiffers(Ptr32 a, Ptr32 b) {
  if (!a || !b) return a == b ? 0 : 3;
  EventCellRef x(a), y(b);
  if (x.Byte(4) != y.Byte(4) || ((x.Byte(5) ^ y.Byte(5)) & 0x7F) != 0) return 3;
  return 0;
}

Ptr32 AddTimeSignature(int32_t item, int32_t position, int numerator, int code, int divisionIndex,
                       int displayFlags, bool post) {
  ItemEvents l;
  if (!OpenItem(kSignatureList, item, l)) {
    Alert(1, "[1][could not add Signature][Cancel]");
    return 0;
  }
  if (numerator <= 0 || numerator > 0x7F || code < 0 || code > kMaxDenominatorCode) return 0;
  if (divisionIndex < 0 || divisionIndex > kMaxDivisionIndex) divisionIndex = 0;
  uint8_t flags = static_cast<uint8_t>(displayFlags & ~0x04);
  position = ClampPosition(position);

  bool haveSignature = false;
  for (Ptr32 c = FirstOf(l); !IsListEnd(l.span, c); c = NextEvent(l.span, c)) {
    if (IsTimeSignatureEvent(c)) {
      haveSignature = true;
      break;
    }
  }

  Ptr32 at = 0;
  int32_t eventPosition = position;
  int32_t requested = std::max(position, 0x100);  // a negated word keeps bit 31
  int16_t barIndex = 1;
  if (haveSignature) {
    if (position < kPositionBar1) eventPosition = requested = position = kPositionBar1;
    Ptr32 last = 0;
    Ptr32 after = 0;
    for (Ptr32 c = FirstOf(l); !IsListEnd(l.span, c); c = NextEvent(l.span, c)) {
      if (PositionOfWord(CellWord(c)) > position) {
        after = c;
        break;
      }
      if (IsTimeSignatureEvent(c)) last = c;
    }
    if (last) {
      int32_t lastPosition = PositionOfWord(CellWord(last));
      // The first signature often stands well before bar 1, at 0 for 4/4, so a request for bar 1
      // must replace it although the positions differ.
      if (lastPosition == position || (lastPosition <= kPositionBar1 && position <= kPositionBar1)) {
        MarkEventDeleted(last);
        at = last;
      }
    }
    if (!at) at = after ? after : ListEndMarker(l.span);
  } else {
    // The first signature of a list stands on the first bar line at or
    // after 0, counted back from bar 1 in whole bars of itself.
    int32_t bar = NoteLengthOfCode(code) * numerator;
    // For 7/8 the bar is 7 * 0x1E000 = 0xD2000, so g is 11, the event stands at 0x5A000 and its
    // bar index is -11. A bar longer than the distance from 0 to bar 1 gives g 0, and the event
    // stands at bar 1 itself.
    int32_t g = kPositionBar1 / bar;
    eventPosition = kPositionBar1 - g * bar;
    barIndex = ClampBarIndex(-int64_t{g});
    at = l.events;
  }
  Ptr32 e = at ? InsertIntoItem(item, at, static_cast<int32_t>(kTimeSignatureBytes)) : 0;
  if (!e) return 0;
  EventCellRef first(e);
  first.Set(static_cast<uint32_t>(eventPosition) | kStatusTimeSignature,
            static_cast<uint16_t>(code | (numerator << 8) | kSelectedBit));
  // The asked position is kept apart from the event's own, so later normalisations snap from what
  // was asked and not from a place already snapped.
  first.Next(1).Set(static_cast<uint32_t>(-requested), static_cast<uint16_t>(barIndex));
  first.Next(2).Set(kContinuationBit, static_cast<uint16_t>(flags | (divisionIndex << 8)));
  first.Next(3).Set(kContinuationBit, 0);

  if (haveSignature) {
    NormalizeSignatureSequence(item);
    // Find the new event again: the normalisation moved it to its bar line
    // (or removed it as a repeat) and compacted the list.
    e = 0;
    if (OpenItem(kSignatureList, item, l)) {
      for (Ptr32 c = FirstOf(l); !IsListEnd(l.span, c); c = NextEvent(l.span, c)) {
        if (!IsTimeSignatureEvent(c) || CountEventCellsIn(l.span, c) < 2) continue;
        EventCellRef cell(c);
        // The asked position identifies the event, as its own position may have changed. No match
        // leaves 0.
        if (cell.Next(1).Word() == static_cast<uint32_t>(-requested) && cell.Byte(4) == code &&
            (cell.Byte(5) & 0x7F) == numerator)
          e = c;
      }
    }
  }
  // The notice goes out even when e is 0, because the list may have changed before the new event
  // was dropped.
  if (post) PostSignatureNotice(CN_SIGNATURE);
  return e;
}

Ptr32 AddKeySignature(int32_t item, int32_t position, int key, bool post) {
  ItemEvents l;
  if (!OpenItem(kSignatureList, item, l)) {
    Alert(1, "[1][could not add|Key Signature][Cancel]");
    return 0;
  }
  if (!IsLegalKeyCode(key)) return 0;
  position = ClampPosition(position);
  Ptr32 at = 0;
  if (position > kPositionBar1) {
    Ptr32 last = 0;
    Ptr32 after = 0;
    for (Ptr32 c = FirstOf(l); !IsListEnd(l.span, c); c = NextEvent(l.span, c)) {
      if (PositionOfWord(CellWord(c)) > position) {
        after = c;
        break;
      }
      if (IsKeySignatureEvent(c)) last = c;
    }
    if (last && PositionOfWord(CellWord(last)) == position) {
      MarkEventDeleted(last);
      at = last;
    } else {
      at = after ? after : ListEndMarker(l.span);
    }
  } else {
    for (Ptr32 c = FirstOf(l); !IsListEnd(l.span, c); c = NextEvent(l.span, c)) {
      if (IsKeySignatureEvent(c) && PositionOfWord(CellWord(c)) <= kPositionBar1) MarkEventDeleted(c);
    }
    position = 0;
    at = l.events;
  }
  Ptr32 e = at ? InsertIntoItem(item, at, static_cast<int32_t>(kKeySignatureBytes)) : 0;
  if (!e) return 0;
  uint16_t data = static_cast<uint16_t>((key << 8) | kSelectedBit);
  EventCellRef(e).Set(static_cast<uint32_t>(position) | kStatusKeySignature, data);
  EventCellRef(e).Next(1).Set(kContinuationBit, 0);

  // A later key that now repeats the new one goes here: with code 7 at 0 and code 8 at bar 5,
  // adding code 8 at bar 3 removes the one at bar 5. If the new key repeats the one before it, the
  // new one goes and the search below finds nothing.
  NormalizeSignatureSequence(item);
  CompactSeq(kSignatureList, item, false);
  e = 0;
  if (OpenItem(kSignatureList, item, l)) {
    for (Ptr32 c = FirstOf(l); !IsListEnd(l.span, c); c = NextEvent(l.span, c)) {
      if (IsKeySignatureEvent(c) && PositionOfWord(CellWord(c)) == position && (CellData(c) & 0x7FFF) == (key << 8))
        e = c;
    }
  }
  if (post) PostSignatureNotice(CN_SIGNATURE);
  return e;
}

void SetBarLineEvent(int32_t item, int32_t position, int kind, bool post) {
  ItemEvents l;
  if (!OpenItem(kSignatureList, item, l)) return;
  position = ClampPosition(std::max(position, kPositionBar1));
  uint8_t eventKind = kind < 0 ? kMetaRepeatEnding : kMetaBarLine;
  // Only the low byte of the kind is stored: -1 becomes 0xFF, which is negative again when read as
  // a signed byte.
  uint8_t kindByte = static_cast<uint8_t>(kind);
  Ptr32 after = 0;
  for (Ptr32 c = FirstOf(l); !IsListEnd(l.span, c); c = NextEvent(l.span, c)) {
    int32_t at = PositionOfWord(CellWord(c));
    if (at > position) {
      after = c;
      break;
    }
    // Bar lines and repeat endings are told apart by data byte 1, so one of each can stand at the
    // same position.
    if (at == position && IsSignatureMeta(c) && Data1OfWord(CellData(c)) == eventKind) {
      EventCellRef(c).SetByte(4, kindByte);
      if (post) PostSignatureNotice(CN_SCORE_SYMBOLS);
      return;
    }
  }
  Ptr32 at = after ? after : ListEndMarker(l.span);
  Ptr32 e = at ? InsertIntoItem(item, at, static_cast<int32_t>(kEventCellSize)) : 0;
  if (!e) return;
  EventCellRef(e).Set(static_cast<uint32_t>(position) + kStatusSignatureMeta,
                      static_cast<uint16_t>((eventKind << 8) | kindByte));
  if (post) PostSignatureNotice(CN_SCORE_SYMBOLS);
}

bool DeleteSelectedSignatures(SongListId list, int32_t item, bool post) {
  ItemEvents l;
  if (!OpenItem(list, item, l)) return false;
  bool changed = false;
  bool seenTime = false;
  bool seenKey = false;
  for (Ptr32 c = FirstOf(l); !IsListEnd(l.span, c); c = NextEvent(l.span, c)) {
    bool selected = IsCellSelected(c);
    if (IsTimeSignatureEvent(c)) {
      bool first = !seenTime;
      seenTime = true;
      if (!selected) continue;
      changed = true;
      // The first time signature is rewritten so that the list keeps one to start its grid from;
      // the new data, 0x0402, carries no selection bit. One with fewer than four cells has no room
      // for the rewrite and is deleted.
      if (first && CountEventCellsIn(l.span, c) >= 4) {
        EventCellRef cell(c);
        cell.Set(static_cast<uint32_t>(kPositionBar1) | kStatusTimeSignature,
                 static_cast<uint16_t>(kDefaultCode | (kDefaultNumerator << 8)));
        cell.Next(1).Set(static_cast<uint32_t>(-(kPositionBar1 | kStatusTimeSignature)), 0);
        cell.Next(2).Set(kContinuationBit, 0);
      } else {
        MarkEventDeleted(c);
      }
    } else if (IsKeySignatureEvent(c)) {
      bool first = !seenKey;
      seenKey = true;
      if (!selected) continue;
      changed = true;
      if (first) {
        EventCellRef(c).SetData(static_cast<uint16_t>(kKeyCMajor << 8));
        if (CountEventCellsIn(l.span, c) >= 2) EventCellRef(c).Next(1).Set(kContinuationBit, 0);
      } else {
        MarkEventDeleted(c);
      }
    } else if (selected) {
      MarkEventDeleted(c);
      changed = true;
    }
  }
  CompactSeq(list, item, false);
  if (changed) {
    if (list == kSignatureList) NormalizeSignatureSequence(item);
    if (post) PostCurWindowNotice(CN_SIGNATURE, item);
  }
  return changed;
}

// Three passes follow the ordering: time signatures, key signatures, bar-line events. They mark
// and rewrite cells in place and leave compaction to the end, so the event addresses held in
// governing stay usable throughout.
int NormalizeSignatureSequence(int32_t item) {
  ItemEvents l;
  if (!OpenItem(kSignatureList, item, l)) return 0;
  RestoreEventOrder(kSignatureList, item);
  if (!OpenItem(kSignatureList, item, l)) return 0;

  // The first time signature with all its cells; damaged ones go.
  Ptr32 first = 0;
  for (Ptr32 c = FirstOf(l); !IsListEnd(l.span, c); c = NextEvent(l.span, c)) {
    if (!IsTimeSignatureEvent(c)) continue;
    if (CountEventCellsIn(l.span, c) < 4) {
      MarkEventDeleted(c);
      continue;
    }
    first = c;
    break;
  }
  // Without a complete time signature there is no grid, and the key and bar-line passes are
  // skipped as well.
  if (!first) {
    CompactSeq(kSignatureList, item, false);
    return 0;
  }

  struct Governing {
    Ptr32 event;
    int64_t start;      // m: its bar line
    int64_t index;      // l: its bar index
    int64_t bar;        // h: its bar length, never 0
    int32_t requested;
  };
  std::vector<Governing> governing;
  {
    TimeSignatureFields f = ReadTimeSignature(l.span, first);
    int64_t h = f.BarLength() > 0 ? f.BarLength() : 0xF0000;
    // Counts whole bars back from bar 1: a 3/4 bar is 0xB4000 long, so the index is -13 and the
    // start 0x3C000.
    int64_t index = -(kPositionBar1 / h);
    int64_t m = kPositionBar1 + h * index;
    EventCellRef cell(first);
    cell.SetWord(static_cast<uint32_t>(m) | cell.Status());
    cell.Next(1).SetData(static_cast<uint16_t>(ClampBarIndex(index)));
    governing.push_back({first, m, index, h, f.requested});
  }

  for (Ptr32 c = NextEvent(l.span, first); !IsListEnd(l.span, c);) {
    if (!IsTimeSignatureEvent(c)) {
      c = NextEvent(l.span, c);
      continue;
    }
    TimeSignatureFields f = ReadTimeSignature(l.span, c);
    if (f.cells < 4) {
      MarkEventDeleted(c);
      c = NextEvent(l.span, c);
      continue;
    }
    const Governing cur = governing.back();
    // Adding half a bar before rounding down gives the nearest bar line, an exact half going to
    // the later one. With 4/4 from 0, a request for 0xA00000 becomes 0xA78000 and rounds to
    // 0xA50000, 11 bars on, so the bar index is -10 + 11 = 1.
    int64_t v = int64_t{f.requested} + cur.bar / 2;
    v -= FloorMod(v - cur.start, cur.bar);
    if (v == cur.start) {
      int64_t nearer = f.requested - cur.start;
      int64_t current = int64_t{cur.requested} - cur.start;
      // Both signatures claim one bar line: the one asked for closer to it wins, and a tie keeps
      // the earlier. The list's first signature cannot be pushed out.
      if (governing.size() > 1 && (nearer < 0 ? -nearer : nearer) < (current < 0 ? -current : current)) {
        // The new one takes the bar line: the one there goes, and the
        // signature before it governs again; look at this one once more.
        MarkEventDeleted(cur.event);
        governing.pop_back();
        continue;
      }
      MarkEventDeleted(c);
    } else if (v < 0 || v > kMaxEventPosition || !SignatureDiffers(c, cur.event)) {
      MarkEventDeleted(c);
    } else {
      int64_t index = cur.index + (v - cur.start) / cur.bar;
      EventCellRef cell(c);
      cell.SetWord(static_cast<uint32_t>(v) | cell.Status());
      cell.Next(1).SetData(static_cast<uint16_t>(ClampBarIndex(index)));
      int64_t h = f.BarLength() > 0 ? f.BarLength() : 0xF0000;
      governing.push_back({c, v, index, h, f.requested});
    }
    c = NextEvent(l.span, c);
  }

  // Key signatures: no repeat of the one before, none at or before it.
  Ptr32 lastKey = 0;
  for (Ptr32 c = FirstOf(l); !IsListEnd(l.span, c); c = NextEvent(l.span, c)) {
    if (!IsKeySignatureEvent(c)) continue;
    // lastKey moves on only to a kept event, so of several keys at one position the first stays.
    // The mask stops the selection bit from making equal codes differ.
    if (lastKey && (PositionOfWord(CellWord(lastKey)) >= PositionOfWord(CellWord(c)) ||
                    (CellData(lastKey) & 0x7FFF) == (CellData(c) & 0x7FFF))) {
      MarkEventDeleted(c);
    } else {
      lastKey = c;
    }
  }
  // Bar-line events: one per position.
  int64_t latest = -1;
  for (Ptr32 c = FirstOf(l); !IsListEnd(l.span, c); c = NextEvent(l.span, c)) {
    if (!IsBarLineEvent(c)) continue;
    int32_t at = PositionOfWord(CellWord(c));
    if (at <= latest) {
      MarkEventDeleted(c);
    } else {
      latest = at;
    }
  }
  CompactSeq(kSignatureList, item, false);
  return 1;
}

// The item is made afresh, so 4/4 asked for at bar 1 takes the path for a first signature and
// stands at 0 with bar index -10. Both calls write their event selected, which is why the
// selection is cleared at the end.
void InitSongSignatures() {
  seqdelete(kSignatureList, 0);
  GetOrCreateObject(kSignatureList, 0, 1);
  AddTimeSignature(0, kPositionBar1, kDefaultNumerator, kDefaultCode, 0, 0, false);
  AddKeySignature(0, 0, kKeyCMajor, false);
  // A new song has nothing selected.
  ItemEvents l;
  if (!OpenItem(kSignatureList, 0, l)) return;
  for (Ptr32 c = FirstOf(l); !IsListEnd(l.span, c); c = NextEvent(l.span, c)) SetCellSelected(c, false);
}

}  // namespace orvandel
