/*
 * Turns a cursor number into a handle and shows it, with one shared state for the number last set,
 * the cursors made and the shape the hourglass hides. SetCursorShape is the hub: the named
 * setters, BusyCursorIfSlow and NoteInput go through it, and the size of the number decides
 * between a system cursor, a cached built-in one, a resource and a caller's record. Cached handles
 * live until FreeCachedCursors; a cursor made from a caller's record is kept only until the next
 * shape is set.
 */
#include "platform/cursors.h"

#include <array>
#include <optional>

#include "host/gdi/cursor.h"
#include "host/kernel/resources.h"
#include "host/mem/address_space.h"
#include "platform/tick_clock.h"

namespace orvandel {
namespace {

// The resource that holds a table entry's record: its own for the drawn
// cursors, one shared empty record, none for the system cursors.
constexpr uint16_t kSystemEntry = 0;
constexpr uint16_t kEmptyRecord = 100;

// Starts as entry i = record i, then the exceptions are written over it: entry 13 keeps record 13,
// entry 5 gets 100, entry 21 gets 0.
constexpr std::array<uint16_t, kBuiltInCursorCount> kEntryRecord = [] {
  std::array<uint16_t, kBuiltInCursorCount> table{};
  for (int i = 0; i < kBuiltInCursorCount; ++i) table[i] = static_cast<uint16_t>(i);
  for (int i : {0, 7, 8, 15, 20, 21, 39}) table[i] = kSystemEntry;
  for (int i : {5, 6, 10, 11, 34, 37, 38, 43}) table[i] = kEmptyRecord;
  return table;
}();

struct CursorState {
  uint32_t shape = 0;
  std::array<host::HCURSOR, kBuiltInCursorCount> cache{};
  host::HCURSOR callerCursor = 0;
  // The shape the busy cursor hides.  A separate flag, so that a hidden
  // arrow (number 0) comes back too.
  std::optional<uint32_t> pending;
  uint32_t lastInput = 0;
  int made = 0;
};

CursorState& State() {
  static CursorState state;
  return state;
}

// The system cursor a table number stands for, or null.
const char* SystemCursorOf(uint32_t number) {
  switch (number) {
    case 0: return host::IDC_ARROW;
    case 7: return host::IDC_SIZEALL;
    case 8: return host::IDC_IBEAM;
    case 15: return host::IDC_CROSS;
    case 20: return host::IDC_SIZENS;
    case 21:
    case 39: return host::IDC_SIZEWE;
    default: return nullptr;
  }
}

// A failed creation leaves the slot 0, so the next use tries again; only successes are counted.
host::HCURSOR BuiltInCursor(int entry) {
  CursorState& s = State();
  if (!s.cache[entry]) {
    if (const uint8_t* record = BuiltInCursorRecord(entry)) {
      s.cache[entry] = MakeCursorFromRecord(std::span<const uint8_t>(record, kCursorRecordSize));
      if (s.cache[entry]) ++s.made;
    }
  }
  return s.cache[entry];
}

host::HCURSOR ResourceOrSystemCursor(uint32_t number) {
  const char* name = host::MAKEINTRESOURCE(static_cast<host::WORD>(number));
  // The program's own resource wins over a system cursor of the same id.
  if (host::HCURSOR own = host::LoadCursor(host::kProgramModule, name)) return own;
  return host::LoadCursor(0, name);
}

}  // namespace

host::HCURSOR MakeCursorFromRecord(std::span<const uint8_t> record) {
  if (record.size() < kCursorRecordSize) return 0;
  const CursorRecordRef r(record.data());
  std::array<uint8_t, CursorRecordRef::kPlaneBytes> andPlane{}, xorPlane{};
  for (size_t i = 0; i < CursorRecordRef::kPlaneBytes; ++i) {
    andPlane[i] = r.AndPlane()[i];
    // Where the AND bit is set the XOR bit must be 0, or the pixel would invert the screen instead
    // of leaving it: AND 0xF0 with picture 0x3C gives XOR 0x0C.
    xorPlane[i] = static_cast<uint8_t>(r.PicturePlane()[i] & ~r.AndPlane()[i]);
  }
  return host::CreateCursor(host::kProgramModule, r.HotX(), r.HotY(), 32, 32, andPlane.data(), xorPlane.data());
}

host::HCURSOR MakeCursorFromRecordAt(uint32_t address) {
  if (!host::InSpace(address, kCursorRecordSize)) return 0;
  return MakeCursorFromRecord(std::span<const uint8_t>(host::HostPtr(address), kCursorRecordSize));
}

const uint8_t* BuiltInCursorRecord(int entry) {
  if (entry < 0 || entry >= kBuiltInCursorCount || kEntryRecord[entry] == kSystemEntry) return nullptr;
  host::HRSRC found = host::FindResource(host::kProgramModule, host::ResName::Id(kEntryRecord[entry]),
                                         host::ResName::Name("CURSORREC"));
  if (!found || host::SizeofResource(host::kProgramModule, found) < kCursorRecordSize) return nullptr;
  return host::LockResource(host::LoadResource(host::kProgramModule, found));
}

host::HCURSOR SetCursorShape(uint32_t number) {
  CursorState& s = State();
  // The number is kept even when the arrow has to stand in for it below.
  s.shape = number;
  s.pending.reset();
  host::HCURSOR previousCaller = s.callerCursor;
  s.callerCursor = 0;
  host::HCURSOR cursor = 0;
  if (number < 0x10000) {
    if (const char* system = SystemCursorOf(number)) {
      cursor = host::LoadCursor(0, system);
    } else if (number < static_cast<uint32_t>(kBuiltInCursorCount)) {
      cursor = BuiltInCursor(static_cast<int>(number));
    } else {
      cursor = ResourceOrSystemCursor(number);
    }
  } else {
    cursor = MakeCursorFromRecordAt(number);
    s.callerCursor = cursor;
  }
  // A number that names no cursor at all shows the arrow rather than
  // hiding the mouse.
  if (!cursor) cursor = host::LoadCursor(0, host::IDC_ARROW);
  host::HCURSOR result = host::SetCursor(cursor);
  // Destroyed only after SetCursor has put another cursor in its place, since until then it may be
  // the one on screen.
  if (previousCaller) host::DestroyCursor(previousCaller);
  return result;
}

host::HCURSOR SetCursorById(uint16_t number) { return SetCursorShape(number); }
host::HCURSOR ArrowCursor() { return SetCursorShape(kCursorArrow); }
host::HCURSOR BusyCursor() { return SetCursorShape(kCursorBusy); }
host::HCURSOR CrossCursor() { return SetCursorShape(kCursorCross); }
host::HCURSOR SizeWeCursor() { return SetCursorShape(kCursorSizeWe); }
host::HCURSOR MoveCursor() { return SetCursorShape(kCursorMove); }
host::HCURSOR OpenHandCursor() { return SetCursorShape(kCursorOpenHand); }
host::HCURSOR PointingHandCursor() { return SetCursorShape(kCursorPointingHand); }
host::HCURSOR HandRightCursor() { return SetCursorShape(kCursorHandRight); }
host::HCURSOR HandLeftCursor() { return SetCursorShape(kCursorHandLeft); }

uint32_t CurrentCursorShape() { return State().shape; }

void FreeCachedCursors() {
  for (host::HCURSOR& cursor : State().cache) {
    if (cursor) host::DestroyCursor(cursor);
    cursor = 0;
  }
}

void BusyCursorIfSlow() {
  CursorState& s = State();
  if (s.pending || TickCount() - s.lastInput < kBusyCursorTicks) return;
  uint32_t shown = s.shape;
  BusyCursor();
  // Set after BusyCursor, because SetCursorShape clears it. A hidden shape of 65536 or more is
  // made again from its address on return, so that record must still be there.
  s.pending = shown;
}

void NoteInput() {
  CursorState& s = State();
  s.lastInput = TickCount();
  if (s.pending) SetCursorShape(*s.pending);
}

bool BusyCursorPending() { return State().pending.has_value(); }

int BuiltInCursorsMade() { return State().made; }

void ResetCursorsForTesting() {
  CursorState& s = State();
  FreeCachedCursors();
  // Handles are destroyed before the state is overwritten, which would lose them.
  if (s.callerCursor) host::DestroyCursor(s.callerCursor);
  s = CursorState{};
  s.lastInput = TickCount();
}

}  // namespace orvandel
