#include "score/edit/move_event_to_point.h"

#include <algorithm>

#include "host/mem/address_space.h"
#include "score/edit/score_points.h"
#include "score/layout/current_staff.h"
#include "score/model/score_symbol_cells.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/signature_state.h"

namespace orvandel {

namespace {

// Score meta event kinds (the first data byte, bits 0-6).
enum : int {
  kMoveChordRoot = 58,
  kMoveChordSymbol = 59,
  kMoveText = 60,
  kMoveLyric = 61,
  kMoveSlur = 64,
  kMoveHairpin = 65,
  kMoveSpecialText = 73,
  kMoveRepeatEnding = 76,
  kMoveClefChange = 80,
};
constexpr uint8_t kMoveTextPlacement = 0x80;
constexpr uint8_t kMoveLyricPlacement = 0x81;
constexpr int kMoveSustain = 64;
constexpr int kMoveFirstCClef = 5;
constexpr int kMoveLastCClef = 9;
// A slur's or hairpin's point offsets stay inside -this .. this sixteenths
// (the limit the value changes hold them to as well).
constexpr int kMovePointLimit = 800;

// The event's second cell.
constexpr uint32_t kMoveSecondCell = kEventCellSize;

// Whether the event's cell `n` (from 0) is there and continues it.
bool MoveHasCell(host::Addr32 event, int n) {
  const uint32_t at = event + kEventCellSize * static_cast<uint32_t>(n);
  return host::InSpace(at, kEventCellSize) && IsContinuationWord(CellWord(at));
}

int16_t MoveClamp16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

int MoveFloorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// The amount `want` limited so that a point offset `v` stays inside the
// offsets' limits (or, already outside them, goes no further out).
struct MoveShiftRange {
  int lo = -kMovePointLimit * 2, hi = kMovePointLimit * 2;
  void Keep(int v) {
    lo = std::max(lo, v < -kMovePointLimit ? 0 : -kMovePointLimit - v);
    hi = std::min(hi, v > kMovePointLimit ? 0 : kMovePointLimit - v);
  }
  int Held(int want) const { return std::clamp(want, lo, hi); }
};

// Shifts both points of a slur or hairpin by (dx, dy) sixteenths: each
// point whose cells are there, both by the same amounts so that the shape
// stays, held so that no point leaves the offsets' limits.
void MoveTwoPointOffsets(host::Addr32 event, bool slur, int dx, int dy) {
  const ScoreSymbolCellsRef cells(event);
  // The cells that hold point k.
  auto has = [&](int k) {
    if (slur) return k == 0 ? MoveHasCell(event, 2) && MoveHasCell(event, 3) : MoveHasCell(event, 4);
    return MoveHasCell(event, 2 + k);
  };
  auto pointX = [&](int k) { return slur ? cells.SlurPointX(k) : static_cast<int>(cells.HairpinPointX(k)); };
  auto pointY = [&](int k) { return slur ? cells.SlurPointY(k) : static_cast<int>(cells.HairpinPointY(k)); };
  MoveShiftRange rx, ry;
  for (int k = 0; k < 2; ++k) {
    if (!has(k)) continue;
    rx.Keep(pointX(k));
    ry.Keep(pointY(k));
  }
  const int sx = rx.Held(dx), sy = ry.Held(dy);
  if (sx == 0 && sy == 0) return;
  for (int k = 0; k < 2; ++k) {
    if (!has(k)) continue;
    const int x = pointX(k) + sx, y = pointY(k) + sy;
    if (slur) cells.SetSlurPoint(k, x, y);
    else cells.SetHairpinPoint(k, static_cast<int16_t>(x), static_cast<int16_t>(y));
  }
}

}  // namespace

int MoveEventToPoint(EditorWindowPtr window, int x, int y, host::Addr32 event, int staffHint, int32_t grid, int flags,
                     int kinds) {
  if (!event || !host::InSpace(event, kEventCellSize)) return 0;
  if ((EventKindBits(event) & kinds) == 0) return 0;
  ScorePoint p;
  if (ScorePointFromWindow(window, x, y, &p, staffHint, grid, flags) != 1) return 0;
  const CurrentStaffState& st = CurrentStaff();
  const uint32_t word = CellWord(event);
  const uint8_t status = StatusOfWord(word);
  const int32_t moved = PositionOfWord(static_cast<uint32_t>(p.snapped));
  int result = kinds & 1;
  dirty();
  SetCellWord(event, static_cast<uint32_t>(moved) | status);
  const uint16_t data = CellData(event);
  switch (status & 0xF0) {
    case 0x70: {
      // The staff line's voice is the meta event's channel.
      SetCellWord(event, static_cast<uint32_t>(moved) | 0x70u | (static_cast<uint32_t>(st.staffIndex) & 0x0F));
      const int kind = (data >> 8) & 0x7F;
      const bool second = MoveHasCell(event, 1);
      const ScoreSymbolCellsRef cells(event);
      switch (kind) {
        case kMoveChordRoot:
        case kMoveChordSymbol:
        case kMoveText:
        case kMoveLyric:
        case 62:
        case 63:
        case 66:
        case 67:
        case kMoveSpecialText:
        case 74:
        case 78:
          if (second) {
            cells.SetXOffset(static_cast<int16_t>(p.xOffset));
            cells.SetYOffset(static_cast<int16_t>(p.yOffset));
          }
          if ((kind == kMoveText || kind == kMoveLyric) && MoveHasCell(event, 2))
            cells.SetPlacement(kind == kMoveLyric ? kMoveLyricPlacement : kMoveTextPlacement);
          break;
        case kMoveSlur:
        case kMoveHairpin:
          // The object moves as a whole: its length cell (the second) stays,
          // so its end follows the new position by the same distance, and
          // both points' offsets take the point's offsets on top of them.
          MoveTwoPointOffsets(event, kind == kMoveSlur, p.xOffset, p.yOffset);
          break;
        case kMoveRepeatEnding:
          // Its height above the staff from the point, its length one bar
          // (kept negated in the continuation cell).
          if (second) {
            SignatureState sig;
            GetSignatureState(p.snapped, st.sequence, sig);
            const int32_t bar = std::max(sig.barLength, 256);
            cells.SetYOffset(static_cast<int16_t>(std::max(0, p.yOffset - 32)));
            const uint32_t cell = CellWord(event + kMoveSecondCell);
            SetCellWord(event + kMoveSecondCell, 0x80000000u | (static_cast<uint32_t>(-bar) & 0x7FFFFF00u) | (cell & 0xFFu));
          }
          break;
        case kMoveClefChange: {
          const int clef = cells.SecondDataByte();
          if (clef >= kMoveFirstCClef && clef <= kMoveLastCClef) {
            const int row = std::clamp(kMoveFirstCClef + MoveFloorDiv(8 - p.yOffset, 16), kMoveFirstCClef, kMoveLastCClef);
            cells.SetSecondDataByte(static_cast<uint8_t>(row));
          }
          break;
        }
        default:
          break;
      }
      break;
    }
    case 0x90: {
      const int channel = ChannelForStave(status & 0x0F);
      SetCellWord(event, static_cast<uint32_t>(moved) | 0x90u | static_cast<uint32_t>(channel & 0x0F));
      const bool placeholder = MoveHasCell(event, 1) && CellStatus(event + kMoveSecondCell) == kSkippedNoteMark;
      if (placeholder) {
        // A rest placeholder: the middle of the stave's pitches, the height
        // as its velocity.
        const int pitch = (st.pitchLow + st.pitchHigh) / 2;
        const int velocity = std::clamp(64 + p.yOffset / 16, 1, 127);
        SetCellData(event, static_cast<uint16_t>((data & 0x8000) | (pitch << 8) | velocity));
      } else {
        SetCellData(event, static_cast<uint16_t>((data & 0x80FF) | (static_cast<int>(p.pitch) << 8)));
      }
      break;
    }
    case 0xB0:
      if (((data >> 8) & 0x7F) == kMoveSustain) {
        const int channel = ChannelForStave(status & 0x0F);
        SetCellWord(event, static_cast<uint32_t>(moved) | 0xB0u | static_cast<uint32_t>(channel & 0x0F));
        if (MoveHasCell(event, 1)) ScoreSymbolCellsRef(event).SetYOffset(MoveClamp16(p.yOffset));
      }
      break;
    default:
      if (status >= 0x80) result = 0;  // other channel events: the position only
      break;
  }
  EndSongEdit();
  return result;
}

}  // namespace orvandel
