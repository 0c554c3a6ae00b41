/*
 * Registers a hit region at each end of a selected two-point object and, while one is dragged by a
 * handle, frames the dragged ends in XOR. The drawing code calls TwoPointHandles with both points,
 * and the current pass decides which of the two happens. The regions pass also stores the points
 * in a ring of 64 entries, from which TwoPointHandleVector answers a later press. The drag pass
 * draws only for the event and flags set beforehand with SetTwoPointHandleOutline.
 */
#include "score/draw/two_point_handles.h"

#include <algorithm>
#include <array>

#include "platform/drawing_primitives.h"
#include "score/draw/drawing_pass.h"
#include "song/event_cells.h"

namespace orvandel {

namespace {

constexpr uint32_t kStartFlag = 0x01;
constexpr uint32_t kEndFlag = 0x02;

int DrawNoHandle(SpecItem*, int, int, DataPtr) { return 0; }

TwoPointHandleDescriptors MakeDescriptors() {
  TwoPointHandleDescriptors d;
  d.start.draw = d.end.draw = DrawNoHandle;
  return d;
}
TwoPointHandleDescriptors g_descriptors = MakeDescriptors();

// The points of the selected two-point objects the last regions passes
// registered, newest first; a walk registers few, and an event's entry is
// replaced by its next registration.
struct Registered {
  host::Addr32 event = 0;
  host::POINT start{}, end{};
};
constexpr size_t kRemembered = 64;
std::array<Registered, kRemembered> g_registered{};
size_t g_next = 0;

host::Addr32 g_outlineEvent = 0;
int g_outlineFlags = 0;
TwoPointOutlineRecord g_outline;

void Remember(host::Addr32 event, const host::POINT& start, const host::POINT& end) {
  // Updating in place keeps one entry per event, so a lookup can stop at its first match.
  for (Registered& r : g_registered)
    if (r.event == event) {
      r.start = start;
      r.end = end;
      return;
    }
  // With 64 events stored, the next new one overwrites the entry added first; an update in place
  // does not renew an entry's turn.
  g_registered[g_next] = Registered{event, start, end};
  g_next = (g_next + 1) % kRemembered;
}

host::RECT HandleBox(const host::POINT& p, int reach) {
  // Right and bottom lie one past the box: reach 3 around x = 10 gives 7 to 14, 7 pixels wide, the
  // same as 2 * reach + 1.
  return host::RECT{p.x - reach, p.y - reach, p.x + reach + 1, p.y + reach + 1};
}

}  // namespace

TwoPointHandleDescriptors& TwoPointHandleRegions() { return g_descriptors; }

int TwoPointHandleReach(int space) { return std::max(3, space / 2); }

void TwoPointHandles(host::Addr32 event, const host::POINT& start, const host::POINT& end) {
  if (!event) return;
  const int pass = DrawingPass();
  const int reach = TwoPointHandleReach(ScoreDraw().space);
  const int side = 2 * reach + 1;
  if (pass == kPassRegions) {
    if (!IsCellSelected(event)) return;
    Remember(event, start, end);
    const DataPtr data = host::HostPtr(event);
    ScoreRegion(&g_descriptors.start.item, start.x - reach, start.y - reach, side, side, data);
    ScoreRegion(&g_descriptors.end.item, end.x - reach, end.y - reach, side, side, data);
    return;
  }
  if (pass != kPassDragRegion || event != g_outlineEvent) return;
  // Both handles when the flags name neither end.
  const bool both = (g_outlineFlags & (kStartFlag | kEndFlag)) == 0;
  for (const bool isEnd : {false, true}) {
    if (!both && !(g_outlineFlags & (isEnd ? kEndFlag : kStartFlag))) continue;
    const host::RECT box = HandleBox(isEnd ? end : start, reach);
    XorFrameBox(box.left, box.top, box.right - box.left, box.bottom - box.top);
    ++g_outline.boxes;
    g_outline.last = box;
  }
}

bool TwoPointHandleVector(host::Addr32 event, bool end, int* x, int* y) {
  if (!event) return false;
  for (const Registered& r : g_registered) {
    if (r.event != event) continue;
    const host::POINT& at = end ? r.end : r.start;
    const host::POINT& other = end ? r.start : r.end;
    // For start (10, 20) and end (50, 26) the end handle gets (40, 6) and the start handle (-40,
    // -6).
    if (x) *x = at.x - other.x;
    if (y) *y = at.y - other.y;
    return true;
  }
  // x and y stay untouched here, so the caller presets them.
  return false;
}

void SetTwoPointHandleOutline(host::Addr32 event, int dragFlags) {
  g_outlineEvent = event;
  g_outlineFlags = dragFlags;
}

const TwoPointOutlineRecord& LastTwoPointOutline() { return g_outline; }

void ResetTwoPointHandlesForTesting() {
  g_registered = {};
  g_next = 0;
  g_outlineEvent = 0;
  g_outlineFlags = 0;
  g_outline = TwoPointOutlineRecord{};
}

}  // namespace orvandel
