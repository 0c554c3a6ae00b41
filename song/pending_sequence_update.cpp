/*
 * Holds one edited list item in a process-wide slot until a flush sorts its events back into time
 * order. Setting a new item replaces the one waiting, so only the last one named is sorted. The
 * flush takes the number out of the slot, sorts, keeps the cursor event's new address for later
 * queries, refreshes a folder's objects and may post a tempo notice.
 */
#include "song/pending_sequence_update.h"

#include "platform/song_pointers.h"
#include "song/change_notices.h"
#include "song/environment_object.h"
#include "song/event_cells.h"
#include "song/event_order.h"
#include "song/notice_codes.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/track_objects.h"

namespace orvandel {
namespace {

constexpr uint8_t kObjectResortFlagBit = 0x40;

struct PendingResortState {
  int32_t number = 0;
  int kind = kPendingInSequenceList;
  Ptr32 cursor = 0;
  bool running = false;
};

PendingResortState& PendingResort() {
  static PendingResortState p;
  return p;
}

// Whether a list holds a tempo event (read within the list's extent).
bool ResortHoldsTempoEvent(Ptr32 first) {
  if (!first) return false;
  CellSpan span = ListSpan(first);
  for (Ptr32 c = SkipContinuations(span, first); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (CellStatus(c) == kStatusTempo) return true;
  }
  return false;
}

}  // namespace

void SetPendingSequenceUpdate(int32_t number, int kind, Ptr32 cursor) {
  PendingResortState& p = PendingResort();
  p.number = number;
  p.kind = kind;
  p.cursor = cursor;
}

int32_t PendingSequenceUpdate() { return PendingResort().number; }
int PendingSequenceUpdateKind() { return PendingResort().kind; }
Ptr32 PendingUpdateCursor() { return PendingResort().cursor; }
bool SequenceResortRunning() { return PendingResort().running; }

void FlushPendingSequenceUpdate(bool announce) {
  PendingResortState& p = PendingResort();
  if (p.number == 0) return;
  SongPtr song = CurrentSong();
  // This return and the one for an object without the flag leave the number set, so the request
  // stays pending for a later flush.
  if (!IsSong(song)) return;
  SongListId list = kSequenceList;
  if (p.kind == kPendingInCycleList) {
    list = kCycleList;
  } else if (p.kind == kPendingInObjectList) {
    Ptr32 object = GetSongItem(song, kEnvObjectList, p.number);
    if (!object || !(EnvObjectRef(object).ObjectFlags() & kObjectResortFlagBit)) return;
    list = kEnvObjectList;
  }
  int32_t number = p.number;
  int kind = p.kind;
  p.number = 0;
  p.running = true;
  Ptr32 first = ListItemEvents(song, list, number);
  bool moved = false;
  if (first) {
    // The cursor is an event address that sorting can make stale, so it is replaced by the address
    // the sort answers.
    p.cursor = RestoreEventOrder(first, p.cursor);
    moved = EventOrderMoved();
  } else {
    p.cursor = 0;
  }
  if (kind == kPendingInSequenceList && list == kSequenceList && IsFolder(number)) RefreshObjectsFromTracks(number);
  p.kind = kPendingInSequenceList;
  p.running = false;
  // The events are looked up again because `first` is an address from before the sort and the
  // refresh.
  if (announce && moved && ResortHoldsTempoEvent(ListItemEvents(song, list, number)))
    PostCurWindowNotice(CN_TEMPO_LIST, number);
}

void ResetPendingSequenceUpdate() { PendingResort() = PendingResortState{}; }

}  // namespace orvandel
