/*
 * Hit-tests the edges of an item box and carries out click edits on a folder's Launches. The edits
 * change the song first and post a change notice last, so the windows are told of a finished
 * change. Where a call can move or rebuild the event list, a Launch is kept as an offset and its
 * pointer is worked out again. The removal makes its own undo step, while renaming relies on its
 * caller for that.
 */
#include "editors/arrange/arrange_tools.h"

#include <algorithm>
#include <cctype>

#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "host/gdi.h"
#include "host/mem/bytes.h"
#include "platform/alerts.h"
#include "platform/drawing_port.h"
#include "platform/port_pen.h"
#include "platform/song_pointers.h"
#include "song/change_notices.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_value_changes.h"
#include "song/launch_record.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/undo.h"

namespace orvandel {
namespace {

constexpr int kZoneWidth = 10;
constexpr int kLengthZoneHeight = 20;
constexpr size_t kNameChars = kSeqNameBytes - 1;  // after the mark character
constexpr size_t kCountUpMin = 2;
constexpr size_t kCountUpMax = 28;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int LeftZone(int x, int y, int w, int h, int mx, int my) {
  // There is no test against the left or outer edges, so the mouse must already be known to lie in
  // the box. A box 24 wide has a zone of 8 pixels, one 60 wide a zone of 10.
  if (mx >= x + std::min(w / 3, kZoneWidth)) return 0;
  // h - h / 2 rounds up, giving an odd row to the upper half: with h = 15, rows 0 to 7 answer 2
  // and rows 8 to 14 answer 1.
  return my < y + h - h / 2 ? 2 : 1;
}

int RightZone(int x, int y, int w, int h, int mx, int my) {
  if (mx < x + w - std::min(w / 3, kZoneWidth)) return 0;
  // With h = 50, rows 0 to 29 answer 2 and the rest 1. A box of 20 pixels or less has no upper
  // part and answers 1 at any height.
  return my < y + h - std::min(h, kLengthZoneHeight) ? 2 : 1;
}

int LeftZone() {
  const WalkContext& walk = Walk();
  return LeftZone(walk.x, walk.y, walk.w, walk.h, Input().mouseX, Input().mouseY);
}

int RightZone() {
  const WalkContext& walk = Walk();
  return RightZone(walk.x, walk.y, walk.w, walk.h, Input().mouseX, Input().mouseY);
}

bool CountUpName(std::string& name) {
  if (name.size() < kCountUpMin || name.size() > kCountUpMax || !IsDigit(name.back())) return false;
  char& last = name.back();
  if (last != '9') {
    ++last;
    return true;
  }
  const size_t n = name.size();
  // A lone 9 grows the name by one character: "A9" becomes "A10".
  if (!IsDigit(name[n - 2])) {
    name.replace(n - 1, 1, "10");  // 28 characters at most before: fits 31
    return true;
  }
  // The carry goes no further than the tens, so "199" stays like "99", while "129" becomes "130".
  if (name[n - 2] == '9') return false;  // "99" stays
  ++name[n - 2];
  last = '0';
  return true;
}

int RenameSelectedLaunches(int32_t folder, std::string_view typed) {
  std::string name(typed.substr(0, std::min(typed.size(), kNameChars)));
  if (const size_t zero = name.find('\0'); zero != std::string::npos) name.resize(zero);
  int named = 0;
  // The folder's events are walked by offset: naming writes into sequence
  // headers only, but the folder is looked up again at each step.
  for (uint32_t offset = 0;;) {
    Ptr32 list = SeqEvents(folder);
    if (!list) break;
    const CellSpan span = ListSpan(list);
    Ptr32 event = list + offset;
    if (IsListEnd(span, event)) break;
    LaunchRef launch = LaunchRef::IfLaunch(event);
    if (launch && IsCellSelected(event)) {
      const int32_t played = launch.Sequence();
      // A Launch that plays the folder itself, or whose slot is free or invalid, is passed over
      // and uses up no number.
      Ptr32 header = played != folder && SequenceSlotState(played) < kSlotFree ? GetSeqPtr(played) : 0;
      if (header) {
        SequenceRef seq(header);
        const std::string old = seq.Name();
        // The first character of the stored name is its mark and survives the renaming; an empty
        // name gets a space there.
        seq.SetMarkedName(old.empty() ? ' ' : old[0], name);
        ++named;
        // The result is ignored on purpose of the loop: once the name cannot count up, the
        // remaining Launches all get the same one.
        CountUpName(name);
      }
    }
    Ptr32 next = NextEvent(span, event);
    // A next event that does not lie further on ends the walk, so the loop cannot run forever.
    if (!next || next <= event) break;
    offset = next - list;
  }
  if (named > 0) PostChangeNotice(CN_SEQUENCE_PARAMS, 0, folder, 0, 0, 0);
  return named;
}

bool ToggleMute(Ptr32 event, int32_t folder, bool alert) {
  if (!IsLaunchKindEvent(event)) {
    if (alert) Alert(1, "[1][This Operation is|only possible for|Sequences or Folders][Exit]");
    return false;
  }
  // The clicked Launch decides for the whole selection, so a mixed selection ends up uniform:
  // clicking a muted one gives 0 to all.
  const int32_t muted = (LaunchRef(event).Mute() & 0x01) ? 0 : 1;
  ChangeSeqEvents(folder, kValueMute | kValueAbsolute, muted);
  SyncPlayTables();
  PostChangeNotice(CN_SEQUENCE_PARAMS, 0, folder, kValueMute, 0, 0);
  return true;
}

bool DeleteOrphanLaunch(Ptr32 launch, int32_t folder) {
  if (!IsLaunchKindEvent(launch)) return false;
  const int32_t played = LaunchRef(launch).Sequence();
  if (played == folder || SequenceSlotState(played) < kSlotFree) return false;
  Ptr32 list = SeqEvents(folder);
  // A Launch below the list start would make the unsigned offset wrap.
  if (!list || launch < list) return false;
  const uint32_t offset = launch - list;
  // A plain image of the folder's events: the folder image would copy the
  // selected Launches deep, and a Launch whose sequence is gone has nothing
  // to copy, so its undo would not bring it back.
  SetUndoName("Delete");
  MakeUndo(kUndoSequence, folder, 0);
  // The undo image was built by `ins`: the Launch is found again by offset.
  list = SeqEvents(folder);
  if (!list) return false;
  DeleteEventWithSequence(list + offset, -1);
  PostChangeNotice(CN_EVENTS_REMOVED, 0, folder, 0, 0, 0);
  return true;
}

void BeginXorDrawing() {
  // Drawing the same outline a second time with this raster mode restores the pixels, so a caller
  // erases by repeating it.
  if (Port().dc) host::SetROP2(Port().dc, host::R2_NOTXORPEN);
  SetPenPattern(0xAAAA);
}

void EndXorDrawing() {
  if (Port().dc) host::SetROP2(Port().dc, host::R2_COPYPEN);
  SetPenPattern(0xFFFF);
}

}  // namespace orvandel
