/*
 * Drives playback from a time-sorted list of pool nodes. PlayDueNodes has the list rebuilt when
 * the song's busy byte is 0, then PlayUntil advances the due nodes pass by pass while
 * SortPlayNodes puts them back in order or returns them to the free list. A rebuild opens the root
 * nodes and runs the same PlayUntil with CatchUpEvent as event player, which opens launches and
 * follows the tempo. The lists, eventTime, currentRoot and nodeSong are plain state shared by
 * these routines, while values meant for other threads are atomics. StartPlayNodes has to run
 * first, because until then the free list is empty and callbacks have no copies, and nodeSong must
 * be set before a node is opened.
 */
#include "engine/play_nodes.h"

#include <algorithm>
#include <atomic>

#include "engine/chase.h"
#include "engine/clock_follow.h"
#include "engine/engine_clock.h"
#include "engine/event_player.h"
#include "engine/metronome.h"
#include "engine/mtc_follow.h"
#include "engine/output_routing.h"
#include "engine/record_area.h"
#include "host/mem/bytes.h"
#include "host/mem/global_heap.h"
#include "song/edit_lock.h"
#include "song/environment_object.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/launch_record.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/time_conversion.h"

namespace orvandel {
namespace {

// QueueCallback refuses or clamps anything later. The limit lies below kFirstFinishedTime, so a
// callback that was just queued cannot be taken for a finished one.
constexpr uint32_t kLastCallbackTime = 0x7EFFFF9C;
constexpr uint32_t kLastNoteOffTime = 0x7EFFFF00;
// Highest finished time that SortPlayNodes leaves listed during a rebuild. kFinishedNodeTime is
// below it, so finished sequence nodes stay in the list for Chase.
constexpr uint32_t kFreeTimeHigh = 0x81FFFFFF;
constexpr int32_t kRecordingEnd = 0x7EF10000;
constexpr int32_t kBar1 = 0x960000;
constexpr uint32_t kCopyBytes = 3 * kEventCellSize;  // two cells and an end cell
// Bits of the song's engine flags byte. RebuildPlayNodes reads the byte once at its start and
// clears the bits it saw at its end.
constexpr uint8_t kJustLocated = 0x01;
constexpr uint8_t kLocateRecording = 0x02;
constexpr uint8_t kChaseRequested = 0x04;
constexpr uint8_t kNoChase = 0x08;

PlayNode nodePool[kPlayNodePoolSize];
PlayNode MakeFinishedNode() {
  PlayNode n;
  n.time = kFinishedNodeTime;
  n.end = kFinishedNodeTime;
  return n;
}
// Ends the active list with the time 0x7FFFFFFF, so walks that look for due nodes stop here. An
// empty list is one whose head is this node, not a null head.
PlayNode sentinelNode = MakeFinishedNode();
PlayNode theInputNode = MakeFinishedNode();
PlayNode* freeList = nullptr;
PlayNode* activeList = &sentinelNode;
// The callbacks' event callbackCopies live in the 32-bit space (the routines take
// the copy's address); one more copy serves a note-off run at once.
host::Addr32 callbackCopies = 0;
host::Addr32 immediateCopy = 0;

// Passes PlayUntil may still make in the current call; it is set back to kPassesPerTick when the
// loop ends.
int passCounter = kPassesPerTick;
uint32_t eventTime = 0;
PlayNode* currentNode = nullptr;
host::Addr32 currentRoot = 0;
EventPlayer eventPlayer = &PlayEvent;
int launchCounter = 0;
SongPtr nodeSong = 0;  // the song being played while the tick is inside it

std::atomic<int32_t> firstNodeTime{kSentinelNodeTime};
std::atomic<bool> clockRunning{false};
std::atomic<int32_t> locateTarget{0x960000};
std::atomic<bool> songPositionPending{false};
std::atomic<uint8_t> manualTempoHold{0};
std::atomic<bool> folderNesting{false};
std::atomic<bool> flushFlag{false};
std::atomic<int32_t> positionBeforeLocate{0x960000};

// Has to follow every change of the list's head, because FirstActiveNodeTime answers from this
// stored copy and does not look at the list.
void PublishHead() { firstNodeTime.store(static_cast<int32_t>(activeList->time), std::memory_order_release); }

std::atomic_ref<uint8_t> EngineFlagsRef(SongPtr song) {
  return SongHeaderRef(song).EngineFlagsAtomic();
}
std::atomic_ref<uint8_t> BusyRef(SongPtr song) { return SongHeaderRef(song).BusyAtomic(); }
std::atomic_ref<uint8_t> TakeOverRef(SongPtr song) {
  return SongHeaderRef(song).ActiveStateAtomic();
}

// The node returned still links to the next free one. ResetNode keeps that link and PushActive
// then overwrites it. Null means the pool is used up.
PlayNode* TakeFreeNode() {
  PlayNode* n = freeList;
  if (!n) return nullptr;
  freeList = n->next;
  return n;
}

// The copy address of a nodePool node (fixed per node).
host::Addr32 CopyOf(const PlayNode* n) {
  // The index comes from pointer distance, so n must be an element of nodePool. Node 2, for
  // example, gets the copy that starts 6 cells into the block.
  return callbackCopies + static_cast<uint32_t>(n - nodePool) * kCopyBytes;
}

// Inside a pass of PlayUntil (and a rebuild) a new node goes to the head
// of the list and the pass's sort places it; anywhere else (an engine
// command, a flush) no sort follows, so it is inserted at its place.
bool sortFollows = false;

// The sorted branch relies on the list being in order already. It stops at the first time that is
// not smaller, so a new node goes in front of nodes with the same time.
void PushActive(PlayNode* n) {
  if (sortFollows) {
    n->next = activeList;
    activeList = n;
  } else {
    PlayNode** at = &activeList;
    while (*at != &sentinelNode && (*at)->time < n->time) at = &(*at)->next;
    n->next = *at;
    *at = n;
  }
  PublishHead();
}

// Marks a stretch whose pushes a sort places.
class SortFollows {
 public:
  // The former value is saved so that an inner stretch, when it ends, does not switch off the mark
  // of an outer one.
  SortFollows() : saved_(sortFollows) { sortFollows = true; }
  ~SortFollows() { sortFollows = saved_; }
  SortFollows(const SortFollows&) = delete;
  SortFollows& operator=(const SortFollows&) = delete;

 private:
  bool saved_;
};

void PushFree(PlayNode* n) {
  n->next = freeList;
  freeList = n;
}

// Clears fields left from the node's last use, such as loopEnd, kind and rootLaunch, which the
// opening routines rely on being zero where they do not set them.
void ResetNode(PlayNode* n) {
  PlayNode* keep = n->next;
  *n = PlayNode{};
  n->next = keep;
}

bool Finished(uint32_t time) { return time >= kFirstFinishedTime; }

// The readable extent of the list at `events` in the song being played:
// its end, or 0 when the list is not readable.
host::Addr32 ListEndIn(SongPtr song, host::Addr32 events) {
  if (!events) return 0;
  CellSpan span = ListSpanIn(song, events);
  return span.end > span.begin ? span.end : 0;
}

// The first event (first cell) at or after `cell` inside [cell, end), 0
// when none or the list ends there.
host::Addr32 FirstEventFrom(host::Addr32 cell, host::Addr32 end) {
  // The bound is tested before the cell is read, so a list without an end word stops at its
  // extent. An end of 0, as ListEndIn gives for an unreadable list, yields 0 at once.
  while (cell && cell + kEventCellSize <= end) {
    uint32_t word = EventCellRef(cell).Word();
    if (!IsContinuationWord(word)) return IsEndWord(word) ? 0 : cell;
    cell += kEventCellSize;
  }
  return 0;
}

// The next event after the one at `cell` (continuation cells skipped);
// 0 when the list ends.
host::Addr32 NextEventIn(host::Addr32 cell, host::Addr32 end) {
  if (!cell) return 0;
  return FirstEventFrom(cell + kEventCellSize, end);
}

// While recording, the song's own end is replaced by one just below the finished times, so the
// root nodes do not stop at it.
int32_t SongEnd(SongPtr song) {
  SongHeaderRef h(song);
  return h.Recording() ? kRecordingEnd : h.End();
}

// A sequence header of the playing song that may be read whole.
host::Addr32 SequenceHeader(SongPtr song, int32_t number) {
  host::Addr32 h = GetSongItem(song, kSequenceList, number);
  // The whole header must lie in the song before Sevstart is read from it. The offset read is then
  // checked too: it may not point back into the header, and at least one cell must fit behind it.
  if (!h || !InSongBlock(song, h, MSEQ)) return 0;
  int16_t sevstart = SequenceRef(h).Sevstart();
  if (sevstart < static_cast<int16_t>(MSEQ) || !InSongBlock(song, h + static_cast<uint32_t>(sevstart), kEventCellSize))
    return 0;
  return h;
}

// The events a sequence plays: its own, or those of the sequence it stands
// for when it is an alias.
host::Addr32 PlayedEvents(SongPtr song, host::Addr32 header) {
  int32_t alias = SequenceRef(header).Alias();
  // An alias number counts only when it is a positive multiple of 4. One step is followed: if the
  // original is itself an alias, its own events are used. An original that cannot be read falls
  // back to the alias's events.
  if (alias > 0 && !(alias & 3)) {
    if (host::Addr32 original = SequenceHeader(song, alias)) return SequenceRef(original).Events();
  }
  return SequenceRef(header).Events();
}

int32_t SequenceLength(host::Addr32 header) {
  // The low byte is cleared so that lengths are whole ticks of 256 units; 0x3C7F becomes 0x3C00. A
  // negative length becomes 0, which WrapLoopNode treats as the end of the loop.
  return std::clamp<int32_t>(SequenceRef(header).Length(), 0, kMaxEventPosition) & ~0xFF;
}

// Transpose folded by octaves into -127..127.
int FoldTranspose(int t) {
  // Takes off whole octaves until the value lies in 116..127: 130 gives 14 % 12 + 116 = 118, one
  // octave lower. Negative values mirror this, so -130 gives -118.
  if (t > 127) return (t - 116) % 12 + 116;
  if (t < -127) return -((-t - 116) % 12 + 116);
  return t;
}

// Takes 64-bit sums so that an overflow shows as a large value and is limited, not wrapped into a
// time that looks due.
uint32_t ClampTime(int64_t t) {
  if (t < 0) return 0;
  if (t > kFinishedNodeTime) return kFinishedNodeTime;
  return static_cast<uint32_t>(t);
}

// The low byte of a node time: the launch's track (1..255), so that within
// one tick lower tracks play first.
uint32_t TrackByte(host::Addr32 launch) {
  // Nodes without a launch get 0 and so come before the launched tracks of the same tick. Track
  // numbers above 255 share the byte 255, which keeps them from spilling into the tick part of the
  // time.
  if (!launch) return 0;
  int32_t track = LaunchRef(launch).Track();
  return static_cast<uint32_t>(std::clamp(track, 1, 255));
}

void RunCallbackNow(PlayNode* n) {
  CallbackRoutine r = n->routine;
  if (r) r(n->event, n->argument);
}

// Stands in for the routine of a silenced node: the node keeps its place and time and is freed in
// the normal way, but running it does nothing.
void Silent(host::Addr32, host::Addr32) {}

}  // namespace

// ---- Published state ----

host::Addr32 SongListEvents(SongPtr song, uint32_t list, int32_t item) {
  if (!IsSong(song)) return 0;
  host::Addr32 header = GetSongListItem(song, list, item);
  if (!header || !InSongBlock(song, header, MSEQ)) return 0;
  int16_t sevstart = SequenceRef(header).Sevstart();
  if (sevstart < static_cast<int16_t>(MSEQ)) return 0;
  host::Addr32 events = header + static_cast<uint32_t>(sevstart);
  return InSongBlock(song, events, kEventCellSize) ? events : 0;
}

bool WalkActiveCallbackNodes(const std::function<void(CallbackNodeView&)>& visit) {
  for (PlayNode* n = activeList; n != &sentinelNode; n = n->next) {
    if (!n) return false;
    if (!n->IsCallback()) continue;
    // The flags are handed over as a copy, whereas the argument is handed over by address, so a
    // change of the argument reaches the node directly. The silence wish is read back after the
    // visit.
    CallbackNodeView view{n->scheduleFlags, &n->argument, false};
    visit(view);
    if (view.silence) n->routine = &Silent;
  }
  return true;
}

int32_t FirstActiveNodeTime() { return firstNodeTime.load(std::memory_order_acquire); }
void SetFirstActiveNodeTime(int32_t time) { firstNodeTime.store(time, std::memory_order_release); }

bool ClockRunning() { return clockRunning.load(std::memory_order_acquire); }
void SetClockRunning(bool running) { clockRunning.store(running, std::memory_order_release); }
int32_t LocateTarget() { return locateTarget.load(std::memory_order_acquire); }
void SetLocateTarget(int32_t position) { locateTarget.store(position, std::memory_order_release); }
bool SongPositionPending() { return songPositionPending.load(std::memory_order_acquire); }
void SetSongPositionPending(bool pending) { songPositionPending.store(pending, std::memory_order_release); }

// ---- Engine start ----

void StartPlayNodes() {
  // The block is allocated once and kept over later starts. It has one copy more than the pool has
  // nodes; that last one is immediateCopy.
  if (!callbackCopies) {
    callbackCopies = host::GlobalAlloc(host::GPTR, (kPlayNodePoolSize + 1) * kCopyBytes);
    immediateCopy = callbackCopies ? callbackCopies + kPlayNodePoolSize * kCopyBytes : 0;
  }
  freeList = nullptr;
  // Pushing from the highest index down leaves nodePool[0] at the head, so nodes are first handed
  // out in index order.
  for (int i = kPlayNodePoolSize - 1; i >= 0; --i) {
    nodePool[i] = PlayNode{};
    nodePool[i].time = kFinishedNodeTime;
    PushFree(&nodePool[i]);
  }
  sentinelNode = PlayNode{};
  sentinelNode.time = kFinishedNodeTime;
  activeList = &sentinelNode;
  theInputNode = PlayNode{};
  theInputNode.time = kFinishedNodeTime;
  theInputNode.end = kFinishedNodeTime;
  passCounter = kPassesPerTick;
  eventTime = 0;
  currentNode = nullptr;
  currentRoot = 0;
  eventPlayer = &PlayEvent;
  launchCounter = 0;
  nodeSong = 0;
  clockRunning.store(false);
  locateTarget.store(0x960000);
  songPositionPending.store(false);
  manualTempoHold.store(0);
  folderNesting.store(false);
  flushFlag.store(false);
  PublishHead();
}

// ---- Playing ----

void PlayDueNodes(SongPtr song) {
  // A second round runs only when the busy byte is 0 after the first, as when EngineLocate reset
  // it while the first round was playing; the new position is then served in the same tick. The
  // value 255 stops playing before anything is touched.
  if (!IsSong(song)) return;
  nodeSong = song;
  for (int round = 0; round < 2; ++round) {
    uint8_t busy = BusyRef(song).load(std::memory_order_seq_cst);
    if (busy == 255) break;
    if (round == 1 && busy != 0) break;
    RebuildPlayNodes(song);
    SongHeaderRef h(song);
    // Read after the rebuild, because the rebuild may store a new position in the song.
    int32_t position = h.Position();
    h.SetTransportPosition(position);
    PlayUntil(position);
    if (BusyRef(song).load(std::memory_order_seq_cst) != 0) break;
  }
}

void PlayUntil(int32_t position) {
  // Filling the low byte takes in all tracks of the tick: position 0x960000 gives the limit
  // 0x9600FF, which covers track bytes 0 to 255. The cap keeps finished nodes from ever counting
  // as due.
  uint32_t limit = std::min<uint32_t>(static_cast<uint32_t>(position) | 0xFF, kFirstFinishedTime - 1);
  // A negative position became a huge unsigned value above, so the limit is set to the first tick
  // here.
  if (position < 0) limit = 0xFF;
  if (activeList->time > limit) return;
  SortFollows pushes;
  for (;;) {
    PlayNode* n = activeList;
    while (n != &sentinelNode && n->time <= limit) {
      // The successor is taken before the node is advanced. Nodes opened meanwhile go to the head,
      // behind this walk, and are reached in the next pass.
      PlayNode* next = n->next;
      AdvanceNode(n, limit);
      n = next;
    }
    // The walk stopped at n, so the list from n on is untouched and still in order; the advanced
    // and the new nodes in front of it are placed again.
    SortPlayNodes(n);
    if (activeList->time > limit) break;
    // The counter goes from 10 to 0, so at most ten passes are made. Nodes still due after that
    // stay at the head for the next call, which bounds the work of one tick.
    if (--passCounter <= 0) break;
  }
  passCounter = kPassesPerTick;
}

void AdvanceNode(PlayNode* node, uint32_t limit) {
  eventTime = node->time & ~0xFFu;
  // The copy is given the time at which it really plays, with its status byte kept. While the
  // routine runs, currentRoot passes the node's root launch on to callbacks it schedules.
  // Afterwards the top byte of the time is replaced, 0x00961200 becoming 0x7F961200, so the next
  // sort frees the node.
  if (node->IsCallback()) {
    SetRoutingBudget(kRoutingBudget);
    EventCellRef copy(node->event);
    copy.SetWord((eventTime & 0x7FFFFF00u) | copy.Status());
    currentRoot = node->rootLaunch;
    RunCallbackNow(node);
    currentRoot = 0;
    node->time = (node->time & 0x00FFFFFFu) | kFirstFinishedTime;
    return;
  }
  if (node->time < node->end) {
    // The player compares event positions as they stand in the list, so the node's offset is taken
    // off the limit, in 64 bits to avoid overflow.
    int64_t own = int64_t{limit} - node->offset;
    int32_t ownLimit = static_cast<int32_t>(std::clamp<int64_t>(own, INT32_MIN, INT32_MAX));
    currentRoot = node->rootLaunch;
    host::Addr32 done = eventPlayer(node->event, node->target, node, ownLimit);
    currentRoot = 0;
    // A player that answers 0 counts as having finished the event it was given, so the node still
    // moves on and cannot repeat that event forever.
    if (!done) done = node->event;
    host::Addr32 next = NextEventIn(done, node->listEnd);
    if (next) {
      int64_t at = int64_t{PositionOfWord(EventCellRef(next).Word())} + node->offset;
      if (at < node->end && at >= 0) {
        node->time = (static_cast<uint32_t>(at) & ~0xFFu) | TrackByte(node->launch);
        node->event = next;
        return;
      }
    }
    // No event is left before the end. A looping node waits at its end, where the next advance
    // finds time equal to end and wraps it; the others are finished.
    node->time = node->loopEnd ? node->end : kFinishedNodeTime;
    return;
  }
  if (node->loopEnd) {
    WrapLoopNode(node, limit);
  } else {
    node->time = kFinishedNodeTime;
  }
}

void WrapLoopNode(PlayNode* node, uint32_t limit) {
  SongPtr song = nodeSong;
  if (!node->loopEnd || !node->sequence || !IsSong(song)) {
    node->time = kFinishedNodeTime;
    return;
  }
  int32_t length = SequenceLength(node->sequence);
  // A length of 0 would never move the end past the limit, and the loop below would not stop.
  if (length == 0) {
    node->time = kFinishedNodeTime;
    return;
  }
  int64_t end = node->end;
  int64_t offset = node->offset;
  // Skips whole repetitions that lie before the limit. With end 0x1000, length 0x400 and limit
  // 0x18FF the end steps to 0x1400, 0x1800 and 0x1C00, and the offset grows by 0xC00 with it.
  while (end <= limit) {
    end += length;
    offset += length;
  }
  // The list is looked up anew at each wrap, so the node takes its event and extent from the song
  // as it is now.
  host::Addr32 events = PlayedEvents(song, node->sequence);
  host::Addr32 listEnd = ListEndIn(song, events);
  host::Addr32 first = FirstEventFrom(events, listEnd);
  if (!first) {
    end += length;
    offset += length;
  }
  // The last repetition is cut at the loop's end. Setting loopEnd to 0 makes the node finish there
  // and not wrap again.
  if (end >= node->loopEnd) {
    end = node->loopEnd;
    node->loopEnd = 0;
  }
  node->end = ClampTime(end);
  node->offset = static_cast<int32_t>(std::clamp<int64_t>(offset, INT32_MIN, INT32_MAX));
  node->listEnd = listEnd;
  // With no event to play, the node just waits for the next wrap, or finishes if this was the last
  // repetition.
  if (!first) {
    node->event = events;
    node->time = node->loopEnd ? node->end : kFinishedNodeTime;
    return;
  }
  node->event = first;
  int64_t at = int64_t{PositionOfWord(EventCellRef(first).Word())} + node->offset;
  // The first event falls outside a shortened repetition, so there is nothing to play in it.
  if (at >= node->end) {
    node->time = node->loopEnd ? node->end : kFinishedNodeTime;
    return;
  }
  node->time = (ClampTime(at) & ~0xFFu) | TrackByte(node->launch);
}

void SortPlayNodes(PlayNode* boundary) {
  if (!boundary) boundary = &sentinelNode;
  // A busy byte of 0 means the list is being rebuilt. Finished sequence nodes are then kept for
  // Chase, whereas finished callbacks are freed in either case.
  bool rebuilding = nodeSong && IsSong(nodeSong) && BusyRef(nodeSong).load(std::memory_order_seq_cst) == 0;
  // If the boundary is the head, no node stands in front of it and the loop has nothing to do.
  // Callers must make sure the part from the boundary on is sorted.
  PlayNode* take = boundary == activeList ? nullptr : activeList;
  // The list from the boundary on stays sorted; the nodes in front of it
  // are re-inserted one by one.
  activeList = boundary;
  while (take && take != boundary) {
    PlayNode* n = take;
    take = n->next;
    if (Finished(n->time) && (n->IsCallback() || !rebuilding || n->time > kFreeTimeHigh)) {
      PushFree(n);
      continue;
    }
    // Insertion stops before an equal time, so of two re-inserted nodes with the same time the one
    // taken later ends up in front.
    PlayNode** at = &activeList;
    while (*at != &sentinelNode && (*at)->time < n->time) at = &(*at)->next;
    n->next = *at;
    *at = n;
  }
  PublishHead();
}

void RebuildPlayNodes(SongPtr song) {
  // A busy byte other than 0 means there is nothing to rebuild or the song may not be touched, so
  // PlayDueNodes can call this in each round.
  if (!IsSong(song) || BusyRef(song).load(std::memory_order_seq_cst) != 0) return;
  nodeSong = song;
  SongHeaderRef h(song);
  int32_t a = h.TransportPosition();
  // These are the bits cleared at the end. A bit that was not set here but is raised during the
  // rebuild survives for the next one.
  uint8_t flags = EngineFlagsRef(song).load(std::memory_order_acquire);
  SetRoutingBudget(kRoutingBudget);
  if ((flags & kLocateRecording) && h.Recording()) NewTakeSequence(PositionBeforeLocate());
  // A locate with kLocateRecording set is left out here because BuildRootNodes flushes in that
  // case, after the old sequence nodes are gone.
  if ((flags & kJustLocated) && !(flags & kLocateRecording)) FlushNoteOffs();
  // The roots must be open before the catch-up, which starts from them. After a locate to 0x960000
  // it runs to 0x95FF00, so its limit is 0x95FFFF and events at 0x960000 remain due; without a
  // locate the limit is 0x9600FF.
  BuildRootNodes(a);
  // After a locate the events at the new position are still to play; after
  // an edit everything up to the last tick's end has been played already.
  CatchUpTo((flags & kJustLocated) && a > 0xF0000 ? a - 256 : a);
  // Chase follows the catch-up because it needs the nodes just walked, including finished ones,
  // and must come before they are collected.
  if ((flags & (kJustLocated | kChaseRequested)) && !(flags & kNoChase)) {
    SetRoutingBudget(kRoutingBudget);
    Chase();
  }
  // The sequence nodes the catch-up finished stayed for the chase; they
  // go back to the nodePool now, or a long song would keep the nodePool full.
  CollectPlayNodes(true);
  // While the tempo is held by hand, the tempo found by the catch-up is not applied.
  if (!manualTempoHold.load(std::memory_order_relaxed)) {
    TempoEvent t = CurrentTempoEvent();
    SetEngineTempo(t.tempo);
    SetMtcAnchorValues(t.position, t.frameTime, t.tempo);
  }
  // The top song (normally the playing one) may have asked to be given the
  // position the engine plays from; its clock is then referenced anew when
  // it was located, from the position it has now.
  SongPtr top = ActiveSong();
  if (IsSong(top)) {
    // The exchange reads and clears the request in one step, so each request is served once.
    if (TakeOverRef(top).exchange(0, std::memory_order_acq_rel) != 0) SongHeaderRef(top).SetPosition(a);
    if (EngineFlagsRef(top).load(std::memory_order_acquire) & kJustLocated) SetClockReference(top, 0);
  }
  MarkPlayNodesValid(song);
  EngineFlagsRef(song).fetch_and(static_cast<uint8_t>(~flags), std::memory_order_acq_rel);
  SetExternalClockPosition(a);
}

void CollectPlayNodes(bool onlyPast) {
  PlayNode** at = &activeList;
  // The walk holds the address of the link to the current node. Dropping a node rewrites that link
  // and stays there, keeping a node moves on, and the survivors keep their order.
  while (*at != &sentinelNode && *at) {
    PlayNode* n = *at;
    bool drop = n->IsCallback() ? (n->scheduleFlags & kDropAtRebuild) != 0 : true;
    if (onlyPast) drop = !n->IsCallback() && Finished(n->time);
    if (drop) {
      *at = n->next;
      PushFree(n);
    } else {
      at = &n->next;
    }
  }
  PublishHead();
}

void BuildRootNodes(int32_t position) {
  SongPtr song = nodeSong;
  SortFollows pushes;
  // The old sequence nodes go back first, so the pool has room for the new roots. Callback nodes
  // without kDropAtRebuild stay listed.
  CollectPlayNodes(false);
  if (!IsSong(song)) return;
  if (EngineFlagsRef(song).load(std::memory_order_acquire) & kLocateRecording) FlushNoteOffs();
  launchCounter = 0;
  SongHeaderRef h(song);
  NodeParameters neutral;
  int32_t root = h.RootFolder();
  // The root folder's events are shifted by its absolute start, while the cycle and tempo lists
  // use song positions directly. A list without events opens no node.
  if (host::Addr32 folder = SequenceHeader(song, root))
    OpenSequenceNode(kSequenceList, root, neutral, 0, SequenceRef(folder).AbsoluteStart());
  OpenSequenceNode(kCycleList, 0, neutral, 0, 0);
  OpenSequenceNode(kTempoList, 0, neutral, 0, 0);
  // Sets a starting tempo before the catch-up, which replaces it with each tempo event it passes.
  // The header's tempo is used unless the tempo list begins with a tempo event; the top bit is
  // masked off that event's later words.
  TempoEvent t = DefaultTempoEvent(song);
  t.tempo = h.Tempo();
  host::Addr32 tempoEvents = SongListEvents(song, kTempoList, 0);
  host::Addr32 first = FirstEventFrom(tempoEvents, ListEndIn(song, tempoEvents));
  if (first && IsTempoEventCell(first)) {
    EventCellRef c(first);
    t.cell = first;
    t.position = PositionOfWord(c.Word());
    t.frameTime = static_cast<int32_t>(c.Next(1).Word() & 0x7FFFFFFFu);
    t.tempo = static_cast<int32_t>(c.Next(2).Word() & 0x7FFFFFFFu);
  }
  SetCurrentTempoEvent(t);
  ScheduleClickAndClock(position);
  // The nodes opened above were pushed to the head unsorted, so the whole list is ordered here
  // before CatchUpTo relies on it.
  SortPlayNodes(&sentinelNode);
}

PlayNode* OpenSequenceNode(uint32_t list, int32_t item, const NodeParameters& parameters, host::Addr32 object,
                           int32_t offset) {
  SongPtr song = nodeSong;
  // The free list is checked before anything else is worked out, and the node is taken after the
  // last test, so no early return can lose a node.
  if (!IsSong(song) || !freeList) return nullptr;
  // An item number must be a multiple of 4 from 0 to 0x7FFC. For example 6 leaves 2 after the mask
  // and gets the song's null object.
  host::Addr32 header = (item & ~0x7FFC) ? NullObjectOf(song) : GetSongListItem(song, list, item);
  if (!header || !InSongBlock(song, header, MSEQ)) return nullptr;
  int16_t sevstart = SequenceRef(header).Sevstart();
  if (sevstart < 0) return nullptr;
  host::Addr32 events = header + static_cast<uint32_t>(sevstart);
  host::Addr32 listEnd = ListEndIn(song, events);
  host::Addr32 first = FirstEventFrom(events, listEnd);
  if (!first) return nullptr;
  int64_t at = int64_t{offset} + PositionOfWord(EventCellRef(first).Word());
  if (at >= kFirstFinishedTime || at < 0) return nullptr;
  PlayNode* n = TakeFreeNode();
  ResetNode(n);
  n->event = first;
  n->listEnd = listEnd;
  n->offset = offset;
  // The low byte is left at 0, so root nodes play before the launched tracks of the same tick and
  // can open launches for it.
  n->time = static_cast<uint32_t>(at) & ~0xFFu;
  n->end = static_cast<uint32_t>(SongEnd(song));
  n->parameters = parameters;
  n->target = object;
  PushActive(n);
  return n;
}

PlayNode* OpenLaunchNode(host::Addr32 launchEvent, PlayNode* parent, int32_t limit) {
  SongPtr song = nodeSong;
  LaunchRef launch = LaunchRef::IfLaunch(launchEvent);
  if (!launch || !parent || !IsSong(song) || !InSongBlock(song, launchEvent, kLaunchBytes)) return nullptr;
  int32_t number = launch.Sequence();
  if (number <= 0 || (number & 3)) return nullptr;
  // Reported apart from the other refusals, since the launch itself passed the tests so far and is
  // silent for lack of a node.
  if (!freeList) {
    folderNesting.store(true, std::memory_order_release);
    return nullptr;
  }
  int32_t objectNumber = launch.Instrument() & 0x7FFC;
  // Number 32 is accepted as an exception; the other numbers below 64 are refused.
  if (objectNumber < 64 && objectNumber != 32) return nullptr;
  host::Addr32 object = GetSongItem(song, kEnvObjectList, objectNumber);
  if (!object || !InSongBlock(song, object, kObjectTypePart)) return nullptr;
  host::Addr32 header = SequenceHeader(song, number);
  if (!header) return nullptr;
  SequenceRef seq(header);
  SongHeaderRef h(song);
  // Turns the launch's position in the parent into the offset of the launched sequence. It is kept
  // in 64 bits until the range test on time below.
  int64_t f = int64_t{parent->offset} + PositionOfWord(launch.Cell(0).Word()) - h.StartOffset();
  if ((EnvObjectRef(object).Type() & 0x1F) == 21) f -= 256 * int64_t{SamplePlayerLatencyTicks(song, true)};
  int32_t delay = SequenceRef(header).Delay();
  // The delay is counted in ticks, hence the factor 256. It moves the events but not the end,
  // which is worked out from f.
  int64_t offset = f + 256 * int64_t{delay};
  host::Addr32 events = PlayedEvents(song, header);
  host::Addr32 listEnd = ListEndIn(song, events);
  host::Addr32 first = FirstEventFrom(events, listEnd);
  if (!first) return nullptr;
  int32_t firstPosition = PositionOfWord(EventCellRef(first).Word());
  int64_t time = offset + firstPosition;
  if (time >= kFirstFinishedTime || time < 0) return nullptr;
  // Positions inside a sequence start at kBar1, so the end is that far beyond f. With f = 0 and a
  // length of 0xF0000 the end is 0xA50000.
  int64_t e = f + SequenceLength(header) + kBar1;
  bool loops = (launch.Flags() & 0x02) != 0;
  uint8_t firstStatus = EventCellRef(first).Status();
  bool firstIsNote = firstStatus >= 0x80 && firstStatus < 0xA0;
  // Matters in a catch-up: a launch that ended before the limit is skipped if it starts with a
  // note or if more than 60 launches are open already, that is, from the 62nd on. Other past
  // launches are opened so that their events are walked. Looping launches are exempt because they
  // may still be sounding. Both e and the limit are compared in the parent's own time.
  if ((launchCounter > kMaxLaunchesBeforeSkipping || firstIsNote) && e - parent->offset < limit && !loops)
    return nullptr;
  ++launchCounter;
  PlayNode* n = TakeFreeNode();
  ResetNode(n);
  n->event = first;
  n->listEnd = listEnd;
  n->offset = static_cast<int32_t>(offset);
  n->time = (static_cast<uint32_t>(time) & ~0xFFu) | TrackByte(launchEvent);
  n->target = object;
  n->objectNumber = static_cast<int16_t>(objectNumber);
  n->launch = launchEvent;
  // The first launch below a root starts the chain; deeper nodes inherit its address, and
  // callbacks they schedule carry it on.
  n->rootLaunch = parent->rootLaunch ? parent->rootLaunch : launchEvent;
  // The launched sequence's own header is kept, even for an alias, because WrapLoopNode takes the
  // length from it and finds the original's events through it.
  n->sequence = header;
  const NodeParameters& p = parent->parameters;
  NodeParameters& q = n->parameters;
  // Both values have 6 as neutral, so one 6 is taken off the sum: a launch value of 8 under a
  // parent value of 7 gives 9.
  q.dynamics = static_cast<uint8_t>(std::clamp((launch.Dynamics() & 0x0F) + p.dynamics - 6, 0, 14));
  q.gate = static_cast<uint8_t>(std::clamp((launch.Gate() & 0x0F) + p.gate - 6, 0, 15));
  q.velocityOffset = static_cast<int8_t>(std::clamp(p.velocityOffset + launch.VelocityOffset(), -127, 127));
  // Folded, not clamped, so the pitch class is kept: 100 + 40 = 140 becomes 116, two octaves
  // lower.
  q.transpose = static_cast<int8_t>(FoldTranspose(p.transpose + launch.Transpose()));
  q.delay = launch.Parameter(4);
  // Play flags bit 2: note lengths clipped at the object's end.
  q.clip = (SequenceRef(header).PlayFlags67() & 0x04) ? 1 : 0;
  // The parent stops first, so even a looping launch gets no loopEnd and simply ends with its
  // parent.
  if (e >= parent->end) {
    n->end = parent->end;
  } else if (loops) {
    // A repetition ends one tick early so that the node wraps before the next one starts. If the
    // first event lies before bar 1, lead is negative and moves the end back as well, to one tick
    // before that event's next time.
    int64_t end = e - 256;
    int64_t lead = int64_t{firstPosition} + 256 * int64_t{delay} - kBar1;
    if (firstStatus >= 0x80 && lead < 0) end += lead;
    int64_t loopEnd = parent->end;
    int32_t cell1 = static_cast<int32_t>(launch.Cell(1).Word());
    // The launch's second word holds the loop length as a negative number: 0xFFF10000 gives
    // 0xF0000. The loop stops there or at the parent's end, whichever comes first.
    int64_t length = -int64_t{cell1};
    int64_t own = offset + length + kBar1;
    if (own < loopEnd) loopEnd = own;
    n->end = ClampTime(end);
    // At least 1, because a loopEnd of 0 would mean that the node does not loop.
    n->loopEnd = ClampTime(std::max<int64_t>(loopEnd, 1));
  } else {
    n->end = ClampTime(e);
  }
  PushActive(n);
  return n;
}

host::Addr32 CatchUpEvent(host::Addr32 event, host::Addr32, PlayNode* node, int32_t limit) {
  host::Addr32 last = event;
  for (host::Addr32 e = event; e; e = NextEventIn(e, node->listEnd)) {
    EventCellRef c(e);
    int64_t position = PositionOfWord(c.Word());
    // The first event is always taken, since the node was due with it. The limit is in the node's
    // own time and compared directly, while the end is a song time and needs the offset added.
    if (e != event && (position > limit || position + node->offset >= node->end)) break;
    last = e;
    uint8_t status = c.Status();
    // Each tempo event replaces the one before, so the last one up to the limit is current when
    // the catch-up ends. The two following cells must lie inside the list before they are read.
    if (status == kStatusTempo && IsTempoEventCell(e) && e + 3 * kEventCellSize <= node->listEnd) {
      TempoEvent t;
      t.cell = e;
      t.position = static_cast<int32_t>(position);
      t.frameTime = static_cast<int32_t>(c.Next(1).Word() & 0x7FFFFFFFu);
      t.tempo = static_cast<int32_t>(c.Next(2).Word() & 0x7FFFFFFFu);
      SetCurrentTempoEvent(t);
    } else if (status == kStatusLaunch && Data2OfWord(c.Data()) == 0 && e + kLaunchBytes <= node->listEnd) {
      // The new node goes to the head of the list and is walked in a later pass, so each level of
      // nested folders takes a pass of its own.
      OpenLaunchNode(e, node, limit);
    }
  }
  return last;
}

void CatchUpTo(int32_t position) {
  // The player is swapped for the length of the call and then put back, so an event player set
  // through SetEventPlayer survives a rebuild.
  EventPlayer saved = eventPlayer;
  eventPlayer = &CatchUpEvent;
  PlayUntil(position);
  eventPlayer = saved;
}

// ---- Callbacks ----

namespace {

// Fills a node's copy: two cells and an end word.
void FillCopy(host::Addr32 copy, uint32_t word0, uint16_t data0, bool second, uint32_t word1, uint16_t data1) {
  EventCellRef c(copy);
  // All three cells are written in both cases, so nothing from the node's previous callback can be
  // read as a continuation.
  c.Set(word0, data0);
  if (second) {
    c.Next(1).Set(word1, data1);
    c.Next(2).Set(kFirstFinishedTime, 0);
  } else {
    c.Next(1).Set(kFirstFinishedTime, 0);
    c.Next(2).Set(kFirstFinishedTime, 0);
  }
}

void QueueCallback(CallbackRoutine routine, uint32_t time, uint32_t word0, uint16_t data0, bool second,
                   uint32_t word1, uint16_t data1, host::Addr32 argument, uint8_t flags) {
  if (time > kLastCallbackTime) {
    // Compares the whole flag byte: a callback counts as a note-off here only with exactly these
    // two flags, and an added bit makes it be dropped.
    if (flags != kNoteOffFlags) return;
    time = kLastNoteOffTime;  // a note-off is never lost: it plays at the last time
  }
  if (!callbackCopies) return;
  PlayNode* n = TakeFreeNode();
  if (!n) {
    // With no node left, a note-off runs at once, early but not lost. Other callbacks are dropped.
    if (flags == kNoteOffFlags && routine) {
      FillCopy(immediateCopy, word0, data0, second, word1, data1);
      routine(immediateCopy, argument);
    }
    return;
  }
  ResetNode(n);
  n->kind = 1;
  // The cleared low byte puts callbacks before launched nodes of the same tick, so a note-off at
  // 0x961200 comes before a track node at 0x961201.
  n->time = time & ~0xFFu;
  n->event = CopyOf(n);
  FillCopy(n->event, word0, data0, second, word1, data1);
  n->scheduleFlags = flags;
  n->routine = routine;
  n->argument = argument;
  n->rootLaunch = currentRoot;
  PushActive(n);
}

}  // namespace

void ScheduleCallback(CallbackRoutine routine, uint32_t time, host::Addr32 event, host::Addr32 argument,
                      uint8_t flags) {
  if (!event || !host::InSpace(event, 2 * kEventCellSize)) return;
  EventCellRef c(event);
  EventCellRef second = c.Next(1);
  // The second cell is copied only if it continues the event; otherwise it belongs to the next
  // one.
  bool hasSecond = IsContinuationWord(second.Word());
  QueueCallback(routine, time, c.Word(), c.Data(), hasSecond, second.Word(), second.Data(), argument, flags);
}

void ScheduleCallbackCell(CallbackRoutine routine, uint32_t time, uint32_t word, uint16_t data,
                          host::Addr32 argument, uint8_t flags) {
  QueueCallback(routine, time, word, data, false, 0, 0, argument, flags);
}

void ScheduleNoteOff(host::Addr32 event, int32_t port, CallbackRoutine routine) {
  if (!event || !host::InSpace(event, 2 * kEventCellSize)) return;
  EventCellRef c(event);
  uint8_t status = c.Status();
  uint32_t lengthWord = c.Next(1).Word();
  if ((status & 0xF0) != 0x90 || !IsContinuationWord(lengthWord)) return;
  uint8_t release = static_cast<uint8_t>(lengthWord);
  uint8_t key = Data1OfWord(c.Data());
  // Bit 7 of the release byte selects the form. For status 0x93, a release of 0x40 gives 0x83 with
  // velocity 0x40, and a release of 0x80 gives 0x93 with velocity 0.
  uint8_t offStatus = (release & 0x80) ? status : static_cast<uint8_t>(0x80 | (status & 0x0F));
  uint8_t velocity = (release & 0x80) ? 0 : release;
  // Counts from eventTime, so that must hold the note's time when this is called.
  int64_t at = int64_t{eventTime & ~0xFFu} + NoteLengthOfCell(lengthWord);
  // A note that ends too late is given a time just above the limit, which QueueCallback moves to
  // kLastNoteOffTime.
  uint32_t time = at > kLastCallbackTime ? kLastCallbackTime + 1 : static_cast<uint32_t>(at);
  // The argument is a port number, so the flags leave out kArgumentInSong and a memory move does
  // not alter it.
  QueueCallback(routine, time, (c.Word() & 0x7FFFFF00u) | offStatus, static_cast<uint16_t>(key << 8 | velocity),
                false, 0, 0, static_cast<host::Addr32>(port), kNoteOffFlags);
}

void FlushNoteOffs() {
  SetRoutingBudget(kRoutingBudget);
  flushFlag.store(true, std::memory_order_release);
  // The first pass runs flagged callbacks and recognisable note-offs, the second only flagged ones
  // still listed, including those queued by the first. A callback with kRunAtFlush but without
  // kFinishAtFlush runs in both.
  for (int pass = 0; pass < 2; ++pass) {
    for (PlayNode* n = activeList; n && n != &sentinelNode && !Finished(n->time); n = n->next) {
      if (!n->IsCallback()) continue;
      EventCellRef c(n->event);
      uint8_t s = c.Status() & 0xF0;
      bool noteOff = s == 0x80 || (s == 0x90 && Data2OfWord(c.Data()) == 0);
      bool run = pass == 0 ? ((n->scheduleFlags & kRunAtFlush) || noteOff) : (n->scheduleFlags & kRunAtFlush) != 0;
      if (!run) continue;
      RunCallbackNow(n);
      if (n->scheduleFlags & kFinishAtFlush) n->time = (n->time & 0x00FFFFFFu) | kFirstFinishedTime;
    }
    // Frees the callbacks finished in this pass, so the next pass does not meet them again.
    SortPlayNodes(&sentinelNode);
  }
}

// ---- Locate and tempo ----

void EngineLocate(SongPtr song, int32_t position) {
  if (!IsSong(song)) return;
  int32_t target = position & ~0xFF;
  locateTarget.store(target, std::memory_order_release);
  SongHeaderRef h(song);
  // Must be read before SetPosition overwrites it; RebuildPlayNodes hands it to NewTakeSequence.
  positionBeforeLocate.store(h.Position(), std::memory_order_relaxed);
  h.SetTransportPosition(target);
  h.SetPosition(target);
  EngineFlagsRef(song).fetch_or(kJustLocated, std::memory_order_acq_rel);
  songPositionPending.store(true, std::memory_order_release);
  SetClockReference(song, 0);
  uint8_t valid = 1;
  // Comes last, since a busy byte of 0 starts the rebuild, which reads the position and flag
  // stored above. Only the value 1 is changed; with any other value the flag waits for the next
  // rebuild.
  BusyRef(song).compare_exchange_strong(valid, 0, std::memory_order_seq_cst);
}

void SetEngineTempo(int32_t tempo) {
  SongPtr song = PlayingSong();
  if (!IsSong(song)) return;
  SongHeaderRef(song).SetTempo(tempo);
  SetTempoRate(tempo, song);
}

// ---- State ----

uint32_t EventTime() { return eventTime; }
void SetEventTime(uint32_t time) { eventTime = time; }
PlayNode* CurrentPlayNode() { return currentNode; }
void SetCurrentPlayNode(PlayNode* node) { currentNode = node; }
host::Addr32 CurrentRootLaunch() { return currentRoot; }
uint8_t ManualTempoHold() { return manualTempoHold.load(std::memory_order_relaxed); }
void SetManualTempoHold(uint8_t hold) { manualTempoHold.store(hold, std::memory_order_relaxed); }
// Reading and clearing are one step, so a flag raised in between is not lost.
bool TakeFolderNestingFlag() { return folderNesting.exchange(false, std::memory_order_acq_rel); }
bool FolderNestingFlag() { return folderNesting.load(std::memory_order_acquire); }
bool TakeNoteOffFlushFlag() { return flushFlag.exchange(false, std::memory_order_acq_rel); }
int32_t PositionBeforeLocate() { return positionBeforeLocate.load(std::memory_order_relaxed); }
// A null player selects PlayEvent, so AdvanceNode can call the pointer without a test.
void SetEventPlayer(EventPlayer player) { eventPlayer = player ? player : &PlayEvent; }
EventPlayer CurrentEventPlayer() { return eventPlayer; }
int LaunchCounter() { return launchCounter; }

int FreePlayNodeCount() {
  int n = 0;
  for (PlayNode* p = freeList; p; p = p->next) ++n;
  return n;
}
int ActivePlayNodeCount() {
  int n = 0;
  for (PlayNode* p = activeList; p && p != &sentinelNode; p = p->next) ++n;
  return n;
}
PlayNode* FirstActiveNode() { return activeList; }
PlayNode* SentinelNode() { return &sentinelNode; }
PlayNode* InputNode() { return &theInputNode; }

void SetPlayNodeSong(SongPtr song) { nodeSong = song; }

}  // namespace orvandel
