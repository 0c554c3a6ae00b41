/*
 * Moves events onto a repeating time grid and marks events made redundant by a close successor. A
 * quantize value selects a table record, the record becomes a list of grid cells, and QuantizeCore
 * walks that list and the sequence's events forward together. The shift of a moved note stays in
 * its length cell, so QuantizeSequence can first undo earlier shifts with a pass of value 0.
 * Positions are held as event words, with ticks above the 8 status bits, so one tick counts 256.
 */
#include "song/quantize.h"

#include <algorithm>
#include <cstring>

#include "platform/alerts.h"
#include "platform/text.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_order.h"
#include "song/sequences.h"

namespace orvandel {

namespace {

// Three 16-bit fields and the 12-byte name make 18 bytes, and each position adds 2. The size is
// the only record of the point count: four points give 26, and a single point gives 20, which
// IsOff takes as off.
constexpr int16_t QuantizeRecordSize(int n) { return static_cast<int16_t>(18 + 2 * n); }

// The built-in table: record 0, then records -1 .. -34.
QuantizeRecord MakeQuantizeRecord(int16_t cycle, const char (&name)[13], std::initializer_list<int16_t> positions) {
  QuantizeRecord r{};
  r.size = QuantizeRecordSize(static_cast<int>(positions.size()));
  r.kind = kQuantizeKindGrid;
  r.cycle = cycle;
  std::memcpy(r.name, name, 12);
  int k = 0;
  for (int16_t p : positions) r.positions[k++] = p;
  return r;
}

QuantizeRecord BuiltinRecord(int k) {
  switch (k) {
    case 0: return MakeQuantizeRecord(3840, "off (3840)  ", {0});
    case 1: return MakeQuantizeRecord(120, "1/96-Note   ", {0, 40, 80});
    case 2: return MakeQuantizeRecord(240, "1/64-Note   ", {0, 60, 120, 180});
    case 3: return MakeQuantizeRecord(240, "1/48-Note   ", {0, 80, 160});
    case 4: return MakeQuantizeRecord(480, "1/32-Note   ", {0, 120, 240, 360});
    case 5: return MakeQuantizeRecord(480, "1/24-Note   ", {0, 160, 320});
    case 6: return MakeQuantizeRecord(960, "1/16-Note   ", {0, 240, 480, 720});
    case 7: return MakeQuantizeRecord(960, "1/12-Note   ", {0, 320, 640});
    case 8: return MakeQuantizeRecord(960, "1/ 8-Note   ", {0, 480});
    case 9: return MakeQuantizeRecord(1920, "1/ 6-Note   ", {0, 640, 1280});
    case 10: return MakeQuantizeRecord(1920, "1/ 4-Note   ", {0, 960});
    case 11: return MakeQuantizeRecord(3840, "1/ 3-Note   ", {0, 1280, 2560});
    case 12: return MakeQuantizeRecord(3840, "1/ 2-Note   ", {0, 1920});
    // The second point coincides with the first of the next cycle. Without it the record would
    // have one point and count as off.
    case 13: return MakeQuantizeRecord(3840, "1/ 1-Note   ", {0, 3840});
    case 14: return MakeQuantizeRecord(3840, "off (3840)  ", {0});
    case 15: return MakeQuantizeRecord(960, "16A Swing   ", {0, 240, 480, 720});
    case 16: return MakeQuantizeRecord(960, "16B Swing   ", {0, 260, 480, 740});
    case 17: return MakeQuantizeRecord(960, "16C Swing   ", {0, 280, 480, 760});
    case 18: return MakeQuantizeRecord(960, "16D Swing   ", {0, 300, 480, 780});
    case 19: return MakeQuantizeRecord(960, "16E Swing   ", {0, 320, 480, 800});
    case 20: return MakeQuantizeRecord(960, "16F Swing   ", {0, 340, 480, 820});
    case 21: return MakeQuantizeRecord(960, " 8A Swing   ", {0, 480});
    case 22: return MakeQuantizeRecord(960, " 8B Swing   ", {0, 520});
    case 23: return MakeQuantizeRecord(960, " 8C Swing   ", {0, 560});
    case 24: return MakeQuantizeRecord(960, " 8D Swing   ", {0, 600});
    case 25: return MakeQuantizeRecord(960, " 8E Swing   ", {0, 640});
    case 26: return MakeQuantizeRecord(960, " 8F Swing   ", {0, 680});
    case 27: return MakeQuantizeRecord(3840, "5-Tuplet/4\0\0", {0, 768, 1536, 2304, 3072});
    case 28: return MakeQuantizeRecord(3840, "5-Tuplet/8\0\0", {0, 384, 768, 1152, 1536, 1920, 2304, 2688, 3072, 3456});
    // 3840 / 7 is about 548.57, rounded down to steps of 548, so the last gap of each cycle is
    // 3840 - 3288 = 552 ticks.
    case 29: return MakeQuantizeRecord(3840, "7-Tuplet  \0\0", {0, 548, 1096, 1644, 2192, 2740, 3288});
    case 30: return MakeQuantizeRecord(3840, "9-Tuplet  \0\0", {0, 426, 852, 1278, 1704, 2130, 2556, 2982, 3408});
    case 31: return MakeQuantizeRecord(480, "16 & 24     ", {0, 160, 240, 320, 480});
    case 32: return MakeQuantizeRecord(960, "16 & 12     ", {0, 240, 320, 480, 640, 720});
    case 33: return MakeQuantizeRecord(960, " 8 & 12     ", {0, 320, 480, 640});
    default: return MakeQuantizeRecord(60, "1/192-Note\0\0", {0, 20, 40});
  }
}

struct QuantizeTable {
  QuantizeRecord records[kQuantizeRecordCount];
  bool translated = false;
};

QuantizeTable& QuantizeTableData() {
  static QuantizeTable table = [] {
    QuantizeTable t;
    for (int k = 0; k < kQuantizeRecordCount; ++k) t.records[k] = BuiltinRecord(k);
    return t;
  }();
  return table;
}

// Copies at most `width` characters of a text over a name from `from`,
// padding with blanks.  A text the tables lack keeps the built-in name.
void OverlayQuantizeName(char* name, int from, int width, TextID id) {
  const char* text = ResolveTextID(id);
  if (!text || std::strncmp(text, " Text not found", 15) == 0) return;
  size_t length = strnlen(text, static_cast<size_t>(width));
  for (int i = 0; i < width && from + i < 12; ++i) name[from + i] = i < static_cast<int>(length) ? text[i] : ' ';
}

// Must run once per set of built-in names: the search for "Note" below would no longer find it in
// a name already translated, and would take the wrong column for "1/192-Note".
void TranslateQuantizeNames(QuantizeTable& t) {
  if (t.translated) return;
  t.translated = true;
  for (int k : {0, 14}) OverlayQuantizeName(t.records[k].name, 0, 12, MakeTextID('G', "id"));
  const TextID tuplets[4] = {MakeTextID('G', "ie"), MakeTextID('G', "if"), MakeTextID('G', "ig"),
                             MakeTextID('G', "ih")};
  for (int i = 0; i < 4; ++i) OverlayQuantizeName(t.records[27 + i].name, 0, 12, tuplets[i]);
  for (int k = 15; k <= 26; ++k) OverlayQuantizeName(t.records[k].name, 4, 8, MakeTextID('H', "ra"));
  // The word "Note" stands at the sixth character, in "1/192-Note" at the
  // seventh: it is replaced where it stands, up to the end of the name.
  for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 34}) {
    int at = std::memcmp(t.records[k].name + 6, "Note", 4) == 0 ? 6 : 5;
    OverlayQuantizeName(t.records[k].name, at, 12 - at, MakeTextID('H', "rb"));
  }
}

constexpr uint32_t kGridEndWord = 0x7FFFFFFFu;
constexpr uint32_t kGridOrigin = 0x960090u;  // bar 1 with status 0x90
constexpr int32_t kDefaultRange = 0x10E000;  // 4320 ticks
// These limits are in word units, 256 to the tick: 0xF000 is 240 ticks, 0xF0000 is 3840 and
// 0x1E000 is 480.
constexpr int32_t kDefaultStep = 0xF000;
constexpr int32_t kMaxStep = 0xF0000;
constexpr int32_t kDriftLimit = 0x1E000;
constexpr int32_t kInvertedLimit = 0xF000;

bool IsGridEndWord(uint32_t word) { return word >= 0x7F000000u; }  // also a negative word

bool IsQuantizeNote(uint8_t status) { return (status & 0xF0) == 0x90; }

}  // namespace

const QuantizeRecord& GetQuantizeRecord(int index) {
  QuantizeTable& t = QuantizeTableData();
  TranslateQuantizeNames(t);
  if (index >= 0) return t.records[0];
  // Clamping before the negation keeps the subscript within 0 to 34; an index of -40 reads record
  // 34.
  if (index < -34) index = -34;
  return t.records[-index];
}

void ResetQuantizeNamesForTesting() {
  QuantizeTable& t = QuantizeTableData();
  // The built-in names must be back before the flag is cleared, since translation looks for the
  // English word in them.
  for (int k = 0; k < kQuantizeRecordCount; ++k) std::memcpy(t.records[k].name, BuiltinRecord(k).name, 12);
  t.translated = false;
}

const GridCell* GrooveToPositions(const QuantizeRecord& record, GridList buffer) {
  if (record.kind == kQuantizeKindGroove) return record.groove;
  if (record.kind != kQuantizeKindGrid) {
    Alert(1, "[1][Groove type not supported][ABORT]");
    return nullptr;
  }
  int n = record.PositionCount();
  if (n > kMaxGridPoints) {
    Alert(1, "[1][Too many Positions|in Groove][EXIT]");
    n = kMaxGridPoints;
  }
  // The origin is bar 1 reduced by whole cycles to less than one cycle
  // (position 0 for every built-in cycle, which all divide bar 1).
  uint32_t origin = kGridOrigin;
  if (record.cycle > 0) {
    uint32_t cycle = static_cast<uint32_t>(record.cycle) << 8;
    // Only the position bits are reduced, and the status is added back. Bar 1 stands at tick
    // 38400, which is 40 cycles of 960, so a 1/16 grid starts at 0.
    origin = (origin & ~0xFFu) % cycle + (origin & 0xFFu);
  }
  int cell = 0;
  for (int i = 0; i < n; ++i) {
    bool first = i == 0;
    buffer[cell++] = {origin + (static_cast<uint32_t>(record.positions[i]) << 8), first ? uint16_t{0x6060} : uint16_t{0x4040}};
    // Lengths are negative words, 480 ticks for the first point and 240 for the others. Their set
    // top bit tells them from grid points when the list is walked.
    buffer[cell++] = {first ? static_cast<uint32_t>(-0x1E000) : static_cast<uint32_t>(-61440), 0};
  }
  buffer[cell] = {kGridEndWord, 0};
  return buffer;
}

void QuantizeCore(int32_t sequence, int value, bool notesOnly) {
  GridList buffer;
  const GridCell* grid = GrooveToPositions(GetQuantizeRecord(value), buffer);
  // A record without positions gives a list that starts with the end word; the code below needs a
  // real point in cell 0.
  if (!grid || IsGridEndWord(grid[0].word)) return;
  const QuantizeRecord& record = GetQuantizeRecord(value);
  const int64_t cycle = int64_t{record.cycle} * 256;

  Ptr32 header = GetSeqPtr(sequence);
  if (!header) return;
  SequenceRef seq(header);

  // The grid notes: every first cell of the list up to its end word.
  auto gridPosition = [](const GridCell& c) { return static_cast<int64_t>(c.word & 0x7FFFFF00u); };
  // Steps over the length cells to the next point or the end word, so the list must be closed by
  // an end word.
  auto nextGridNote = [&](int k) {
    ++k;
    while (grid[k].word & kContinuationBit) ++k;
    return k;
  };

  int64_t range = kDefaultRange;
  bool inverted = false;
  int64_t step = kDefaultStep;
  int second = nextGridNote(0);
  // The step is the distance between the first two points, at most 3840 ticks; a grid of one point
  // keeps the default of 240.
  if (!IsGridEndWord(grid[second].word)) step = std::min<int64_t>(gridPosition(grid[second]) - gridPosition(grid[0]), kMaxStep);
  int64_t swing = 0;
  if (!seq.IsFolder()) {
    // The magnitude is a distance in ticks, and 0 keeps the default. A positive range moves events
    // at most that far from the grid; a negative one moves only events at least that far off, up
    // to 240 ticks.
    if (int16_t r = seq.QuantizeRange()) {
      range = int64_t{r < 0 ? -r : r} * 256;
      inverted = r < 0;
    }
    // Swing is counted in 500ths of the step: 100 on a 1/16 grid gives 240 x 100 / 500 = 48 ticks,
    // so the point at 240 moves to 288. The mask keeps whole ticks, leaving the status bits of the
    // word free.
    if (int16_t w = seq.Swing()) swing = (step * w / 500) & ~int64_t{0xFF};
  }

  int64_t previous = 0;  // P
  int64_t next = 0;      // G
  int64_t base = 0;      // B
  int64_t middle = 0;    // M
  int64_t drift = 0;     // D
  int pointer = 0;       // the grid note the walk reads next
  int pointIndex = 0;    // of that note within its cycle (odd ones get the swing)

  Ptr32 list = seq.Events();
  CellSpan span = ListSpan(list);
  bool ended = false;
  dirty();
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c) && !ended; c = NextEvent(span, c)) {
    EventCellRef event(c);
    uint32_t word = event.Word();
    uint8_t status = StatusOfWord(word);
    uint16_t data = event.Data();
    bool isNote = IsQuantizeNote(status) && Data2OfWord(data) > 0;
    if (notesOnly ? !isNote : !event.Selected()) continue;
    // A note's length cell holds its quantize offset.
    Ptr32 lengthCell = c + kEventCellSize;
    // The length cell counts only when it lies within the list and is a continuation; otherwise
    // the next cell belongs to another event and must not be written.
    bool hasLength = isNote && span.Holds(lengthCell) && IsContinuationWord(CellWord(lengthCell));
    int64_t played = PositionOfWord(word);
    if (hasLength) played += int64_t{static_cast<int16_t>(CellData(lengthCell))} * 256;

    // Only a note with a length cell has an offset to undo. Other events keep no trace of an
    // earlier shift and stay where they stand, apart from the clamp.
    if (value == 0) {
      int64_t target = std::clamp<int64_t>(played, kMinShiftedPosition, kMaxEventPosition);
      event.SetWord(static_cast<uint32_t>(target) | status);
      if (hasLength) SetCellData(lengthCell, 0);
      continue;
    }

    // Advances until `previous` and `next` enclose the event. On a 1/16 grid an event at 250 stops
    // with 240 and 480, and `middle` at 360. The walk never steps back, so it relies on events
    // coming in time order.
    while (next <= played + drift) {
      previous = next;
      next = base + gridPosition(grid[pointer]);
      if (IsGridEndWord(grid[pointer].word)) {
        // With a cycle of 0 the base would never advance and the loop would not end, so a cycle of
        // one tick or less stops the pass after its last point.
        if (cycle <= 256) {
          ended = true;
          break;
        }
        base += cycle;
        pointer = 0;
        pointIndex = 0;
        next = base + gridPosition(grid[pointer]);
      }
      // `pointIndex` restarts with each cycle, so swing falls on the same points every time, the
      // second, the fourth and so on.
      if (pointIndex & 1) next += swing;
      ++pointIndex;
      pointer = nextGridNote(pointer);
      middle = (next + previous) >> 1;
    }
    if (ended) break;

    // Drift influences only the choice of point. The distance is taken from the played position
    // itself, so target plus offset gives that position back: 250 moved to 240 stores 10.
    int64_t target = played + drift > middle ? next : previous;
    int64_t d = played - target;
    bool moves = inverted ? (d >= range || d <= -range) && d >= -kInvertedLimit && d <= kInvertedLimit
                          : d >= -range && d <= range;
    // The offset a note keeps must fit its 16-bit data word.
    if (moves && hasLength && (d / 256 > INT16_MAX || d / 256 < INT16_MIN)) moves = false;
    if (!moves) continue;
    // A third of the accumulated deviation carries over to the next event, at most 160 ticks
    // either way. After a note 10 ticks late, the next is judged about 3 ticks earlier, so one
    // played at 362 still falls below the middle of 360 and goes to 240. Events that do not move
    // leave the drift alone.
    drift = std::clamp<int64_t>(drift - d, -kDriftLimit, kDriftLimit) / 3;
    target = std::clamp<int64_t>(target, kMinShiftedPosition, kMaxEventPosition);
    event.SetWord((static_cast<uint32_t>(target) & 0x7FFFFF00u) | status);
    if (hasLength) SetCellData(lengthCell, static_cast<uint16_t>(static_cast<int16_t>(d / 256)));
  }
  // Every way out of the loop leads here, which closes the edit opened by dirty(). Sorting waits
  // until the walk is over, because moved events may have passed others that stayed.
  EndSongEdit();
  RestoreEventOrder(kSequenceList, sequence);
}

void QuantizeSequence(int32_t sequence, int value, bool notesOnly) {
  Ptr32 header = GetSeqPtr(sequence);
  if (!header) return;
  // The marker has to be replaced before the table lookup, which would otherwise clamp -32001 to
  // record -34.
  if (value == kOwnQuantizeValue) value = SequenceRef(header).Quantize();
  // Values such as 5 or -14 also select an off record. They run as 0, because the grid walk would
  // pull events to the record's single point every 3840 ticks.
  if (GetQuantizeRecord(value).IsOff()) {
    QuantizeCore(sequence, 0, notesOnly);
    return;
  }
  QuantizeCore(sequence, 0, notesOnly);
  // The header is fetched anew after each pass, since the pass edits and re-sorts the sequence.
  header = GetSeqPtr(sequence);
  if (header && !SequenceRef(header).IsFolder() && SequenceRef(header).QuantizeModifier() != 0) {
    uint16_t modifier = SequenceRef(header).QuantizeModifier();
    // An extra pass runs with the modifier at 0, then the modifier is put back for the final pass.
    // Notes with a length cell start that pass from their played positions again, while other
    // events start from where the extra pass left them.
    SequenceRef(header).SetQuantizeModifier(0);
    QuantizeCore(sequence, value, notesOnly);
    header = GetSeqPtr(sequence);
    if (header) SequenceRef(header).SetQuantizeModifier(modifier);
  }
  QuantizeCore(sequence, value, notesOnly);
}

bool ThinRedundantEvents(int32_t sequence) {
  Ptr32 header = GetSeqPtr(sequence);
  if (!header) return false;
  Ptr32 list = SequenceRef(header).Events();
  CellSpan span = ListSpan(list);
  Ptr32 first = SkipContinuations(span, list);
  Ptr32 end = ListEndMarker(span);
  // An empty list has no last event to start from.
  if (!end || IsListEnd(span, first)) return false;

  // The window (ticks) of an event and whether data byte 1 must match; 0
  // for none.
  auto window = [](uint8_t status, uint8_t data1, bool* matchData1) -> int32_t {
    *matchData1 = true;
    switch (status & 0xF0) {
      case 0x70: return data1 == 0x64 ? 240 : 0;
      case 0x90: return 1;
      case 0xA0: return 80;
      case 0xB0:
        // Bank select (0 and 32) and the sustain pedal (64) are kept in full, because each of
        // their events matters and not just the latest value.
        if (data1 == 0 || data1 == 32 || data1 == 64) return 0;
        return data1 == 2 ? 30 : 60;
      // Channel pressure and pitch bend have no key or controller number, so events of equal
      // status compare without data byte 1.
      case 0xD0: *matchData1 = false; return 80;
      case 0xE0: *matchData1 = false; return 20;
      default: return 0;
    }
  };
  auto isFirstCell = [](Ptr32 c) { return !IsContinuationWord(CellWord(c)); };

  bool marked = false;
  dirty();
  // From the last event back to the second, looking at the events before.
  for (Ptr32 e = end - kEventCellSize; e > first; e -= kEventCellSize) {
    // Stepping back by single cells also lands on continuation cells, which are no events of their
    // own.
    if (!isFirstCell(e)) continue;
    uint32_t word = CellWord(e);
    uint8_t status = StatusOfWord(word);
    uint8_t data1 = Data1OfWord(CellData(e));
    bool matchData1 = true;
    int32_t w = window(status, data1, &matchData1);
    if (!w || status == 0) continue;
    // An event at or before the bound is outside the window. For a controller at 1000 with a
    // window of 60, events from 941 on are covered and 940 is not. A window of 1 covers the same
    // tick only, so notes match just when they coincide.
    int64_t bound = int64_t{PositionOfWord(word)} - int64_t{w} * 256;
    for (Ptr32 j = e - kEventCellSize; j >= first; j -= kEventCellSize) {
      if (!isFirstCell(j)) continue;
      uint32_t earlier = CellWord(j);
      // The list is in time order, so everything further back is outside the window too.
      if (PositionOfWord(earlier) <= bound) break;
      // The whole status byte is compared, so events on different channels do not replace each
      // other.
      if (StatusOfWord(earlier) == status && (!matchData1 || Data1OfWord(CellData(j)) == data1)) {
        EventCellRef(j).MarkDeleted();
        marked = true;
      }
      // Stops before `j` steps to an address ahead of the first event.
      if (j == first) break;
    }
  }
  EndSongEdit();
  return marked;
}

}  // namespace orvandel
