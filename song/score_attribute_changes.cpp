// The score attribute codes (52-81) of the event value changes: note
// attribute cells behind the length cell, the words of score meta events,
// text and lyric events, slur and hairpin shapes and the sustain pedal's
// display cell.
#include <algorithm>

#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_text.h"
#include "song/song_memory.h"
#include "song/value_change_services.h"
#include "song/value_change_state.h"

namespace orvandel {

namespace {

constexpr uint8_t kAttrKind80 = 0x80;
constexpr uint8_t kAttrKind81 = 0x81;
constexpr uint8_t kAttrKind82 = 0x82;
constexpr uint8_t kAttrKind83 = 0x83;
constexpr uint8_t kAppendedKind = 0xC5;
constexpr int32_t kMaxNoteLength = 0x3A890000;

bool IsNoteEvent(uint8_t status) { return (status & 0xF0) == 0x90; }
bool IsMetaEvent(uint8_t status) { return (status & 0xF0) == 0x70; }
bool IsSustainPedal(uint8_t status, uint8_t data1) { return (status & 0xF0) == 0xB0 && data1 == 64; }

int16_t LoadCellS16(Ptr32 cell, uint32_t off) { return static_cast<int16_t>(EventCellRef(cell).Half(off)); }
void StoreCellS16(Ptr32 cell, uint32_t off, int64_t v) {
  EventCellRef(cell).SetHalf(off, static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFF));
}

// The readable cells of the event at `event`, up to the next event.
struct AttributeExtent {
  CellSpan span;
  Ptr32 event;
  Ptr32 end;  // first cell of the next event
  Ptr32 Cell(int k) const {
    Ptr32 c = event + static_cast<uint32_t>(k) * kEventCellSize;
    return c < end ? c : 0;
  }
};

AttributeExtent AttributeExtentOf(Ptr32 event) {
  AttributeExtent x{ListSpan(event), event, 0};
  x.end = NextEvent(x.span, event);
  return x;
}

// A note whose length cell carries the skipped-note mark in its low byte.
bool IsSkippedNoteEvent(const AttributeExtent& x) {
  Ptr32 length = x.Cell(1);
  return length && static_cast<uint8_t>(CellWord(length)) == kSkippedNoteMark;
}

// The attribute cell of a kind behind the length cell, 0 when missing.
Ptr32 FindNoteAttribute(const AttributeExtent& x, uint8_t kind) {
  for (Ptr32 c = x.event + 2 * kEventCellSize; c < x.end; c += kEventCellSize) {
    if (EventCellRef(c).KindByte() == kind) return c;
  }
  return 0;
}

// Inserts an empty cell of a kind at the end of the event; 0 when memory
// runs out.  The event keeps its address (the cell goes in behind it).
Ptr32 InsertAttributeCell(Ptr32 event, uint8_t kind) {
  AttributeExtent x = AttributeExtentOf(event);
  Ptr32 at = x.end;
  if (!at || !x.span.Holds(event)) return 0;
  dirty();
  int result = ins(at, static_cast<int32_t>(kEventCellSize));
  if (result == 0) EventCellRef(at).Set(static_cast<uint32_t>(kind) << 24, 0);
  EndSongEdit();
  return result == 0 ? at : 0;
}

// The attribute cell of a kind, inserted when missing and `create`.
Ptr32 NoteAttribute(Ptr32 event, uint8_t kind, bool create) {
  Ptr32 cell = FindNoteAttribute(AttributeExtentOf(event), kind);
  if (!cell && create) cell = InsertAttributeCell(event, kind);
  return cell;
}

// Removes an attribute cell whose word 0, byte 2 and data word are all 0.
void DropEmptyAttribute(Ptr32 cell) {
  if (!cell) return;
  EventCellRef c(cell);
  if ((c.Word() & 0xFFFF) != 0 || c.Byte(2) != 0 || c.Data() != 0) return;
  dirty();
  ins(cell, -static_cast<int32_t>(kEventCellSize));
  EndSongEdit();
}

int64_t ClampAttribute(int64_t v, int64_t lo, int64_t hi) { return std::clamp(v, lo, hi); }

// A signed 16-bit word of a cell changed within a range (fails like every
// ranged value).
bool ChangeCellWord(Ptr32 event, Ptr32 cell, uint32_t off, int64_t difference, int64_t lo, int64_t hi) {
  int64_t v = 0;
  if (!RangedValue(event, LoadCellS16(cell, off), difference, lo, hi, &v)) return false;
  StoreCellS16(cell, off, v);
  return true;
}

// A signed byte of a cell held in a range (never fails).
void HoldCellByte(Ptr32 cell, uint32_t off, int64_t difference, int64_t lo, int64_t hi) {
  const ValueChangeState& s = ChangeState();
  int64_t current = static_cast<int8_t>(EventCellRef(cell).Byte(off));
  int64_t v = ClampAttribute(s.absolute ? difference : current + difference, lo, hi);
  EventCellRef(cell).SetByte(off, static_cast<uint8_t>(v));
}

// The step of codes 68: values of 8 and above set bits 3-5 of the byte, 1..7
// step the 3-bit field (empty counts as 3) within 1..5, reaching 3 clears it,
// 0 clears the byte.  `shift` places the field (0 for byte 0 of attribute
// 0x82, 4 for bits 4-6 of byte 9 of a meta event).
uint8_t StepAttributeField(uint8_t byte, int64_t value, int shift) {
  if (value == 0) return shift == 0 ? 0 : static_cast<uint8_t>(byte & ~(0x07 << shift));
  if (value >= 8) return static_cast<uint8_t>((byte & ~0x38) | (value & 0x38));
  int field = (byte >> shift) & 0x07;
  if (field == 0) field = 3;
  // 1..3 step up, 4..7 step down (the 3-bit negative steps).
  int step = value <= 3 ? static_cast<int>(value) : static_cast<int>(value) - 8;
  field = std::clamp(field + step, 1, 5);
  if (field == 3) field = 0;
  return static_cast<uint8_t>((byte & ~(0x07 << shift)) | (field << shift));
}

// Code 71: the length times 2 to the power of -value, inside the length
// limits (a shift never reaches 32 bits).
bool ShiftNoteLength(Ptr32 event, const AttributeExtent& x, int64_t value) {
  ValueChangeState& s = ChangeState();
  Ptr32 lengthCell = x.Cell(1);
  if (!lengthCell || !IsContinuationWord(CellWord(lengthCell))) return true;
  uint32_t old = CellWord(lengthCell);
  int64_t length = NoteLengthOfCell(old);
  int64_t shift = std::clamp<int64_t>(value, -40, 40);
  int64_t v = shift >= 0 ? (shift >= 40 ? 0 : length >> shift) : length << std::min<int64_t>(-shift, 40);
  if (v < kMinNoteLength || v > kMaxNoteLength) {
    if (!s.clamp) {
      // The shift that lands inside the limits.
      int64_t fit = 0;
      if (v < kMinNoteLength) {
        while ((length >> (fit + 1)) >= kMinNoteLength) ++fit;
      } else {
        while ((length << (fit + 1)) <= kMaxNoteLength) ++fit;
        fit = -fit;
      }
      FailChange(event, fit - shift);
      return false;
    }
    v = v < kMinNoteLength ? kMinNoteLength : kMaxNoteLength;
  }
  uint32_t negated = static_cast<uint32_t>(-static_cast<int32_t>(v & ~int64_t{0xFF}));
  SetCellWord(lengthCell, (negated & 0x7FFFFF00u) | (old & 0x800000FFu));
  return true;
}

// Codes 54, 55, 62 on slurs (meta kind 0x40) and hairpins (0x41): the
// offsets of the shape's points move by the difference, x for code 54, y
// for 55 and 62, each held in -800..800.  The score's drag mask names the
// points: bit 2 the start point, bit 3 the end point.  A hairpin moves only
// the points in the mask; a slur's point outside the mask follows by the
// difference times the score's scale factor (1/256, toward zero).  Only
// the point words change: never the length cell (cell 1), a slur's control
// points or a hairpin's opening, whatever the mask.
//
// Where the words are: a hairpin's start point in cell 2, its end point in
// cell 3, x in the word's low half and y in the data word; a slur's start
// point in the high halves of cells 2 (x) and 3 (y), stored relative to
// 0x4000 in bits 0-14 under the continuation bit, its end point in cell 4
// like a hairpin's.  An event without the cells of a point keeps it as it
// is.
constexpr uint32_t kShapeStartBit = 1u << 2;
constexpr uint32_t kShapeEndBit = 1u << 3;
constexpr int64_t kShapeOffsetLimit = 800;
constexpr int64_t kSlurBias = 0x4000;

int64_t LoadSlurStart(Ptr32 cell) { return (EventCellRef(cell).Half(2) & 0x7FFF) - kSlurBias; }
void StoreSlurStart(Ptr32 cell, int64_t v) {
  EventCellRef(cell).SetHalf(2, static_cast<uint16_t>(0x8000 | ((v + kSlurBias) & 0x7FFF)));
}

void MoveScoreShape(const AttributeExtent& x, uint8_t kind, int code, int64_t difference) {
  const uint32_t mask = ScoreDragMask();
  const bool horizontal = code == 54;
  const int64_t scale = std::clamp<int64_t>(horizontal ? ScoreScaleX() : ScoreScaleY(), -0x10000, 0x10000);
  difference = std::clamp<int64_t>(difference, INT32_MIN, INT32_MAX);
  // Toward zero, so that a small drag never moves the other end further.
  const int64_t follow = difference * scale / 256;
  auto hold = [](int64_t v) { return ClampAttribute(v, -kShapeOffsetLimit, kShapeOffsetLimit); };
  const bool slur = kind == 0x40;
  const int64_t startStep = (mask & kShapeStartBit) ? difference : slur ? follow : 0;
  const int64_t endStep = (mask & kShapeEndBit) ? difference : slur ? follow : 0;
  // A plain point: x in the word's low half, y in the data word.
  const uint32_t plainOff = horizontal ? 0 : 4;
  auto movePlain = [&](Ptr32 cell, int64_t step) {
    if (!cell || step == 0) return;
    StoreCellS16(cell, plainOff, hold(LoadCellS16(cell, plainOff) + step));
  };
  if (slur) {
    Ptr32 start = x.Cell(horizontal ? 2 : 3);
    if (start && x.Cell(3) && startStep != 0) StoreSlurStart(start, hold(LoadSlurStart(start) + startStep));
    movePlain(x.Cell(4), endStep);
  } else {
    movePlain(x.Cell(2), startStep);
    movePlain(x.Cell(3), endStep);
  }
}

bool IsKindOneOf(uint8_t kind, std::initializer_list<uint8_t> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}
bool IsKindBetween(uint8_t kind, uint8_t lo, uint8_t hi) { return kind >= lo && kind <= hi; }

// Codes on a note.  Answers false on failure.
bool ChangeNoteAttribute(Ptr32 event, int64_t value, int code) {
  AttributeExtent x = AttributeExtentOf(event);
  EventCellRef e(event);
  bool skipped = IsSkippedNoteEvent(x);
  if (skipped && (code == 53 || code == 59 || (code >= 67 && code <= 71) || code == 75)) return true;
  switch (code) {
    case 53: {
      int64_t v = 0;
      if (!RangedValue(event, Data1OfWord(e.Data()), value, 0, 127, &v)) return false;
      e.SetData(static_cast<uint16_t>((e.Data() & 0x80FF) | (v << 8)));
      return true;
    }
    case 55:
      if (skipped) {
        int64_t step = (value + 8) >= 0 ? (value + 8) / 16 : -((-(value + 8) + 15) / 16);
        int64_t v = ClampAttribute(Data1OfWord(e.Data()) + step, 0, 127);
        e.SetData(static_cast<uint16_t>((e.Data() & 0x80FF) | (v << 8)));
      }
      return true;
    case 54: {
      if (!ScoreAttributeMode()) return true;
      Ptr32 cell = NoteAttribute(event, kAttrKind83, value != 0);
      if (!cell) return true;
      if (!ChangeCellWord(event, cell, 0, value, -800, 800)) return false;
      DropEmptyAttribute(cell);
      return true;
    }
    case 62: {
      Ptr32 cell = NoteAttribute(event, kAttrKind83, value != 0);
      if (!cell) return true;
      HoldCellByte(cell, 2, value, -8, 8);
      DropEmptyAttribute(cell);
      return true;
    }
    case 57: {
      Ptr32 cell = NoteAttribute(event, kAttrKind81, value != 0);
      if (!cell) return true;
      uint8_t b = EventCellRef(cell).Byte(5);
      if (value == 1 || value == 2) b = static_cast<uint8_t>((b & ~0x03) | value);
      if (value == 3) b = static_cast<uint8_t>(b & ~0x03);
      if (value == 16 || value == 32) b = static_cast<uint8_t>((b & ~0x30) | value);
      if (value == 48) b = static_cast<uint8_t>(b & ~0x30);
      EventCellRef(cell).SetByte(5, b);
      DropEmptyAttribute(cell);
      return true;
    }
    case 59:
    case 70: {
      Ptr32 cell = NoteAttribute(event, kAttrKind82, value != 0);
      if (!cell) return true;
      uint8_t b = EventCellRef(cell).Byte(2);
      b = static_cast<uint8_t>((b & (code == 59 ? 0x1F : 0xE0)) | static_cast<uint8_t>(value));
      EventCellRef(cell).SetByte(2, b);
      DropEmptyAttribute(cell);
      return true;
    }
    case 60:
      if (skipped && !(value < 3 || (value >= 19 && value <= 24))) return true;
      if (Ptr32 cell = InsertAttributeCell(event, kAppendedKind)) StoreCellS16(cell, 0, value);
      return true;
    case 67: {
      Ptr32 cell = NoteAttribute(event, kAttrKind81, value != 0);
      if (!cell) return true;
      EventCellRef c(cell);
      int8_t b = static_cast<int8_t>(c.Byte(2));
      if (value == 0) b = 0;
      if (value == 1 && b <= 3) b = 1;
      if (value == 2 && b >= 0) b = 2;
      if (value == 3) b = 3;
      c.SetByte(2, static_cast<uint8_t>(b));
      DropEmptyAttribute(cell);
      return true;
    }
    case 68: {
      Ptr32 cell = NoteAttribute(event, kAttrKind82, value != 0);
      if (!cell) return true;
      EventCellRef(cell).SetByte(0, StepAttributeField(EventCellRef(cell).Byte(0), value, 0));
      DropEmptyAttribute(cell);
      return true;
    }
    case 69: {
      Ptr32 cell = NoteAttribute(event, kAttrKind81, value != 0);
      if (!cell) return true;
      EventCellRef(cell).SetByte(5, static_cast<uint8_t>(value));
      DropEmptyAttribute(cell);
      return true;
    }
    case 71:
      return ShiftNoteLength(event, x, value);
    case 75: {
      Ptr32 cell = NoteAttribute(event, kAttrKind80, value != 0);
      if (cell) {
        EventCellRef(cell).SetByte(2, static_cast<uint8_t>(value));
        DropEmptyAttribute(cell);
      }
      Ptr32 cell82 = NoteAttribute(event, kAttrKind82, value == 2);
      if (cell82) {
        uint8_t b = EventCellRef(cell82).Byte(2);
        EventCellRef(cell82).SetByte(2, static_cast<uint8_t>(value == 2 ? b | 0x40 : b & ~0x40));
        DropEmptyAttribute(cell82);
      }
      return true;
    }
    case 81: {
      // Every attribute cell behind the length cell goes, in one removal.
      Ptr32 from = x.Cell(2);
      if (!from) return true;
      int32_t bytes = static_cast<int32_t>(x.end - from);
      dirty();
      ins(from, -bytes);
      EndSongEdit();
      return true;
    }
    default:
      return true;
  }
}

// Codes 61-66, 79, 80 on text and lyric events (meta kinds 0x3C, 0x3D).
// 61 sets the font reference (a style offset), cleared again when the
// text's own style already has that font; 62 the size change (absolute: the
// size wanted less the style's size); 63 the face bits under a mask; 64 the
// alignment and 79 the zone in byte 15; 65 the style; 66 the lyric bit of
// the kind; 80 the pages in byte 20.  A field whose cell the event lacks is
// left alone.
void ChangeTextEvent(Ptr32 event, const AttributeExtent& x, int64_t value, int code) {
  const ValueChangeState& s = ChangeState();
  EventCellRef e(event);
  TextEventValuesRef text(event);
  Ptr32 cell2 = x.Cell(2);
  Ptr32 cell3 = x.Cell(3);
  switch (code) {
    case 61: {
      if (!x.Cell(TextEventValuesRef::kFontReferenceCell)) return;
      uint16_t reference = static_cast<uint16_t>(value & 0x7FFF);
      int32_t font = TextStyleFontIndex(text.Style());
      if (reference != 0 && font >= 0 && font == TextStyleFontIndex(reference)) reference = 0;
      text.SetFontReference(reference);
      break;
    }
    case 62:
      if (!x.Cell(TextEventValuesRef::kSizeChangeCell)) return;
      text.SetSizeChange(static_cast<int16_t>(s.absolute ? value - TextStyleOffset(text.Style())
                                                         : text.SizeChange() + value));
      break;
    case 63: {
      if (!cell2) return;
      uint8_t mask = static_cast<uint8_t>(value >> 8);
      uint8_t bits = static_cast<uint8_t>(value);
      EventCellRef c(cell2);
      c.SetByte(2, static_cast<uint8_t>((c.Byte(2) & ~mask) | (bits & mask)));
      break;
    }
    case 64:
      if (!cell2) return;
      EventCellRef(cell2).SetByte(3, static_cast<uint8_t>((EventCellRef(cell2).Byte(3) & ~0x07) | (value & 0x07)));
      break;
    case 65:
      if (!x.Cell(TextEventValuesRef::kStyleCell)) return;
      text.SetStyle(static_cast<uint16_t>(value));
      break;
    case 66:
      e.SetData(static_cast<uint16_t>(value ? e.Data() | 0x0100 : e.Data() & ~0x0100));
      break;
    case 79:
      if (!cell2) return;
      EventCellRef(cell2).SetByte(3, static_cast<uint8_t>((EventCellRef(cell2).Byte(3) & ~0x70) | ((value & 0x07) << 4)));
      break;
    case 80:
      if (!cell3) return;
      EventCellRef(cell3).SetByte(2, static_cast<uint8_t>((EventCellRef(cell3).Byte(2) & ~0x07) | (value & 0x07)));
      break;
    default:
      return;
  }
  MeasureTextObject(event);
}

// Codes on score meta events.  Answers false on failure.
bool ChangeScoreMeta(Ptr32 event, int64_t value, int code) {
  AttributeExtent x = AttributeExtentOf(event);
  EventCellRef e(event);
  uint8_t kind = Data1OfWord(e.Data());
  Ptr32 cell1 = x.Cell(1);
  Ptr32 cell2 = x.Cell(2);
  if ((kind == 0x3C || kind == 0x3D) && ((code >= 61 && code <= 66) || code == 79 || code == 80)) {
    ChangeTextEvent(event, x, value, code);
    return true;
  }
  if ((kind == 0x40 || kind == 0x41) && (code == 54 || code == 55 || code == 62)) {
    MoveScoreShape(x, kind, code, value);
    return true;
  }
  switch (code) {
    case 53:
      if (kind == 0x50) {
        uint16_t data = e.Data();
        int64_t b = data & 0x7F;
        if (b >= 5 && b <= 9) {
          b = ClampAttribute(b - value / 4, 5, 9);
          e.SetData(static_cast<uint16_t>((data & 0xFF80) | b));
        }
      }
      return true;
    case 54:
      if ((IsKindBetween(kind, 0x3A, 0x43) || IsKindOneOf(kind, {0x49, 0x4A, 0x4E})) && cell1) {
        return ChangeCellWord(event, cell1, 0, value, -9999, 9999);
      }
      return true;
    case 55: {
      bool direction = kind == 0x49 && !ScoreDirectionExcludes();
      if (!(IsKindBetween(kind, 0x3A, 0x43) || IsKindOneOf(kind, {0x4A, 0x4E}) || direction) || !cell1) return true;
      if (kind == 0x49) {
        uint8_t b = EventCellRef(cell1).Byte(3);
        int64_t step = (value + 4) / 8 * ScoreDirectionSign();
        int64_t v = ClampAttribute((b & 0x7F) + step, 1, 127);
        EventCellRef(cell1).SetByte(3, static_cast<uint8_t>(v | 0x80));
      }
      return ChangeCellWord(event, cell1, 4, value, -9999, 9999);
    }
    case 62:
      if ((IsKindBetween(kind, 0x3E, 0x43) || IsKindOneOf(kind, {0x4A, 0x4E})) && cell1) HoldCellByte(cell1, 2, value, -16, 16);
      return true;
    case 64:
      if (kind == 0x3B && cell2) {
        EventCellRef(cell2).SetByte(3, static_cast<uint8_t>((EventCellRef(cell2).Byte(3) & ~0x07) | (value & 0x07)));
      }
      return true;
    case 68:
      if ((kind == 0x3A || kind == 0x3B) && cell1) {
        EventCellRef(cell1).SetByte(3, StepAttributeField(EventCellRef(cell1).Byte(3), value, 4));
      }
      return true;
    default:
      return true;
  }
}

// Codes 54, 55, 62 on the sustain pedal's display cell.
bool ChangeSustainPedal(Ptr32 event, int64_t value, int code) {
  if (code != 54 && code != 55 && code != 62) return true;
  AttributeExtent x = AttributeExtentOf(event);
  Ptr32 cell = x.Cell(1);
  if (!cell && PedalDisplayOption()) cell = InsertAttributeCell(event, kAttrKind80);
  if (!cell) return true;
  if (code == 62) {
    HoldCellByte(cell, 2, value, -16, 16);
    return true;
  }
  return ChangeCellWord(event, cell, code == 54 ? 0 : 4, value, -9999, 9999);
}

}  // namespace

Ptr32 ChangeScoreAttribute(Ptr32 event, int32_t difference, int code) {
  EventCellRef e(event);
  uint8_t status = e.Status();
  bool ok = true;
  if (IsNoteEvent(status)) {
    ok = ChangeNoteAttribute(event, difference, code);
  } else if (IsMetaEvent(status)) {
    ok = ChangeScoreMeta(event, difference, code);
  } else if (IsSustainPedal(status, Data1OfWord(e.Data()))) {
    ok = ChangeSustainPedal(event, difference, code);
  }
  return ok ? event : 0;
}

}  // namespace orvandel
