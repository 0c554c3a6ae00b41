// The mouse cursor, set by number.
//
//   0 arrow, 7 four-way move, 8 text beam, 15 cross, 20 vertical sizing,
//   21 and 39 horizontal sizing: system cursors;
//   other numbers 1-43: the program's built-in 32 x 32 cursors (made from
//     their cursor records on first use, then cached);
//   44-65535: the program's cursor resource of that id, else the system
//     cursor of that id (32512 arrow, 32514 hourglass, ...);
//   65536 and above: the 32-bit address of a cursor record given by the
//     caller; that cursor lives until the next shape is set.
//
// A cursor record: i16 hot-spot x, i16 hot-spot y, 32 rows of 4 bytes (the
// AND plane), 32 rows of 4 bytes (the second plane; the XOR mask is it with
// every bit of the AND plane cleared).  The built-in records are resources
// of type "CURSORREC" (resources/cursors/), drawn as text.
//
// The busy cursor: a song edit that starts 250 ms (50 ticks) or more after
// the last input shows the hourglass; the next input brings back the shape
// shown before it.  User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "host/types.h"

namespace orvandel {

inline constexpr uint32_t kCursorRecordSize = 4 + 128 + 128;
inline constexpr int kBuiltInCursorCount = 44;
inline constexpr uint32_t kBusyCursorTicks = 50;

// Cursor numbers with names.
inline constexpr uint32_t kCursorArrow = 32512;
inline constexpr uint32_t kCursorBusy = 32514;
inline constexpr uint32_t kCursorCross = 32515;
inline constexpr uint32_t kCursorSizeWe = 32644;
inline constexpr uint32_t kCursorMove = 32646;
inline constexpr uint32_t kCursorOpenHand = 18;
inline constexpr uint32_t kCursorPointingHand = 19;
inline constexpr uint32_t kCursorHandRight = 35;
inline constexpr uint32_t kCursorHandLeft = 36;

// Sets the cursor; answers what SetCursor answered (the previous cursor).
host::HCURSOR SetCursorShape(uint32_t number);
host::HCURSOR SetCursorById(uint16_t number);
host::HCURSOR ArrowCursor();
host::HCURSOR BusyCursor();
host::HCURSOR CrossCursor();
host::HCURSOR SizeWeCursor();
host::HCURSOR MoveCursor();
host::HCURSOR OpenHandCursor();
host::HCURSOR PointingHandCursor();
host::HCURSOR HandRightCursor();
host::HCURSOR HandLeftCursor();

// The number last set (the program's cursor shape).
uint32_t CurrentCursorShape();

// A cursor record (static little-endian data): i16 hot-spot x, i16 hot-spot
// y, then two 32 x 32 one-bit planes of 128 bytes: the AND mask and the
// picture (a set bit white), rows of 4 bytes, the leftmost pixel in the
// high bit.  The view reads a record of at least kCursorRecordSize bytes.
class CursorRecordRef {
 public:
  explicit CursorRecordRef(const uint8_t* record) : p_(record) {}
  int HotX() const { return Load16(kHotXAt); }
  int HotY() const { return Load16(kHotYAt); }
  static constexpr size_t kPlaneBytes = 128;
  const uint8_t* AndPlane() const { return p_ + kAndPlaneAt; }
  const uint8_t* PicturePlane() const { return p_ + kPicturePlaneAt; }

 private:
  static constexpr size_t kHotXAt = 0;  // i16
  static constexpr size_t kHotYAt = 2;  // i16
  static constexpr size_t kAndPlaneAt = 4;
  static constexpr size_t kPicturePlaneAt = kAndPlaneAt + kPlaneBytes;
  static_assert(kPicturePlaneAt + kPlaneBytes == kCursorRecordSize);
  int Load16(size_t at) const { return static_cast<int16_t>(p_[at] | p_[at + 1] << 8); }
  const uint8_t* p_;
};

// A new cursor from a record (at least kCursorRecordSize bytes; 0 when
// shorter) or from a record at a 32-bit address (0 when the record does not
// lie in the address space).
host::HCURSOR MakeCursorFromRecord(std::span<const uint8_t> record);
host::HCURSOR MakeCursorFromRecordAt(uint32_t address);

// The built-in record of table entry 0-43 (null for the entries that are
// system cursors, or when its resource is missing).
const uint8_t* BuiltInCursorRecord(int entry);

// Destroys every cached built-in cursor (at the end of the program).
void FreeCachedCursors();

// A song edit begins: shows the busy cursor when no input arrived for 50
// ticks and the busy cursor is not already up.
void BusyCursorIfSlow();
// Input arrived (every message the main loop takes, the mouse polls): the
// time of the last input is now; a shape hidden by the busy cursor returns.
void NoteInput();
// Whether the busy cursor hides a shape that the next input restores.
bool BusyCursorPending();

// Tests: how many built-in cursors were made since the start, and a reset
// of the whole cursor state (cached cursors destroyed).
int BuiltInCursorsMade();
void ResetCursorsForTesting();

}  // namespace orvandel
