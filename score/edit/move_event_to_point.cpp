#include "score/edit/move_event_to_point.h"

#include <algorithm>

#include "host/mem/bytes.h"
#include "score/edit/score_points.h"
#include "score/layout/current_staff.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/signature_state.h"

namespace orvandel {

namespace {

// Score meta event kinds (the first data byte, bits 0-6).
enum : int {
  kChordSymbolRoot = 58,
  kChordSymbol = 59,
  kTextKind = 60,
  kLyricKind = 61,
  kTwoPointFirst = 64,
  kTwoPointSecond = 65,
  kSpecialText = 73,
  kRepeatEnding = 76,
  kClefChange = 80,
};
constexpr uint8_t kTextPlacement = 0x80;
constexpr uint8_t kLyricPlacement = 0x81;
constexpr int kSustainController = 64;
constexpr int kFirstCClef = 5;
constexpr int kLastCClef = 9;

// Bytes of the event's first two cells: the data word's bytes, the second
// cell's offset fields.
constexpr uint32_t kSecondDataByte = 4;
constexpr uint32_t kFirstDataByte = 5;
constexpr uint32_t kSecondCell = 6;
constexpr uint32_t kHorizontalOffset = 6;  // i16, sixteenths of a staff space
constexpr uint32_t kVerticalOffset = 10;   // i16, positive up
constexpr uint32_t kPlacementByte = 15;
constexpr uint32_t kContinuationByte = 3;  // of a cell: holds bit 31

// Whether the event's cell `n` (from 0) is there and continues it.
bool HasCell(host::Addr32 event, int n) {
  const uint32_t at = event + kSecondCell * static_cast<uint32_t>(n);
  return host::InSpace(at, kEventCellSize) && (host::Load8(at, kContinuationByte) & 0x80) != 0;
}

int16_t Clamp16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

int FloorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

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
  const int32_t shift = moved - PositionOfWord(word);
  int result = kinds & 1;
  dirty();
  SetCellWord(event, static_cast<uint32_t>(moved) | status);
  const uint16_t data = CellData(event);
  switch (status & 0xF0) {
    case 0x70: {
      // The staff line's voice is the meta event's channel.
      SetCellWord(event, static_cast<uint32_t>(moved) | 0x70u | (static_cast<uint32_t>(st.staffIndex) & 0x0F));
      const int kind = (data >> 8) & 0x7F;
      const bool second = HasCell(event, 1);
      switch (kind) {
        case kChordSymbolRoot:
        case kChordSymbol:
        case kTextKind:
        case kLyricKind:
        case 62:
        case 63:
        case 66:
        case 67:
        case kSpecialText:
        case 74:
        case 78:
          if (second) {
            host::Store16(event, kHorizontalOffset, static_cast<uint16_t>(p.xOffset));
            host::Store16(event, kVerticalOffset, static_cast<uint16_t>(p.yOffset));
          }
          if ((kind == kTextKind || kind == kLyricKind) && HasCell(event, 2))
            host::Store8(event, kPlacementByte, kind == kLyricKind ? kLyricPlacement : kTextPlacement);
          break;
        case kTwoPointFirst:
        case kTwoPointSecond:
          // Both points move together: the end (in the continuation cell)
          // by the same distance.
          if (second) {
            const uint32_t end = CellWord(event + kSecondCell);
            const int64_t to = int64_t{PositionOfWord(end)} + shift;
            const int32_t clamped = PositionOfWord(static_cast<uint32_t>(std::clamp<int64_t>(to, 0, 0x7EFFFF00)));
            SetCellWord(event + kSecondCell, (end & 0x800000FFu) | static_cast<uint32_t>(clamped));
          }
          break;
        case kRepeatEnding:
          // Its height above the staff from the point, its length one bar
          // (kept negated in the continuation cell).
          if (second) {
            SignatureState sig;
            GetSignatureState(p.snapped, st.sequence, sig);
            const int32_t bar = std::max(sig.barLength, 256);
            host::Store16(event, kVerticalOffset, static_cast<uint16_t>(std::max(0, p.yOffset - 32)));
            const uint32_t cell = CellWord(event + kSecondCell);
            SetCellWord(event + kSecondCell, 0x80000000u | (static_cast<uint32_t>(-bar) & 0x7FFFFF00u) | (cell & 0xFFu));
          }
          break;
        case kClefChange: {
          const int clef = host::Load8(event, kSecondDataByte);
          if (clef >= kFirstCClef && clef <= kLastCClef) {
            const int row = std::clamp(kFirstCClef + FloorDiv(8 - p.yOffset, 16), kFirstCClef, kLastCClef);
            host::Store8(event, kSecondDataByte, static_cast<uint8_t>(row));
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
      const bool placeholder = HasCell(event, 1) && host::Load8(event + kSecondCell, 0) == kSkippedNoteMark;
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
      if (((data >> 8) & 0x7F) == kSustainController) {
        const int channel = ChannelForStave(status & 0x0F);
        SetCellWord(event, static_cast<uint32_t>(moved) | 0xB0u | static_cast<uint32_t>(channel & 0x0F));
        if (HasCell(event, 1)) host::Store16(event, kVerticalOffset, static_cast<uint16_t>(Clamp16(p.yOffset)));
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
