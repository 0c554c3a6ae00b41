// The engine's play nodes: the fixed pool, the active list sorted by time,
// and the routines that open, advance, wrap, sort, rebuild and flush them.
//
// Playback is a list of `PlayNode`s sorted by the time they are next due:
// one sequence node per sequence or folder that is playing (the three root
// nodes play the root folder, the cycle list and the tempo list) and one
// callback node per scheduled callback (note-offs, clicks, MIDI clock).
// Nodes come from a fixed pool filled at engine start; nothing is allocated
// while the song plays.  A pool that runs out leaves further launches
// silent and sets the folder-nesting flag for the idle poll.
//
// Threads: the node lists, the event time and the current node belong to
// the timer thread (the tick and the engine commands it runs).  The song
// side walks the callback nodes (`WalkActiveCallbackNodes`) only while the
// song edit lock keeps the tick out of the song and the tick runs no engine
// command meanwhile.  `EngineLocate` may be called from any thread: it
// touches only atomics and the song's engine bytes.  Every routine marked
// "timer thread" never allocates, waits or shows an alert.
//
// Song data is outside input: sequence numbers, object numbers, event
// lists and lengths read from the song are checked before use, and a node
// walks its list only inside the list's readable extent.
#pragma once

#include <cstdint>
#include <functional>

#include "host/mem/address_space.h"
#include "platform/song_pointers.h"

namespace orvandel {

struct PlayNode;

// The routine a sequence node plays its due event with: (event, target
// object, node, limit in the node's own time) -> the event it finished
// with (its last cell's first cell).
using EventPlayer = host::Addr32 (*)(host::Addr32 event, host::Addr32 object, PlayNode* node, int32_t limit);
// The routine of a callback node: (event copy, argument).
using CallbackRoutine = void (*)(host::Addr32 event, host::Addr32 argument);

inline constexpr uint32_t kFinishedNodeTime = 0x7FFFFFFF;
inline constexpr uint32_t kFirstFinishedTime = 0x7F000000;
inline constexpr int kPlayNodePoolSize = 512;
inline constexpr int kPassesPerTick = 10;
inline constexpr int kMaxLaunchesBeforeSkipping = 60;
// Schedule flags of callback nodes.
inline constexpr uint8_t kRunAtFlush = 0x01;
inline constexpr uint8_t kFinishAtFlush = 0x02;
inline constexpr uint8_t kArgumentInSong = 0x04;
inline constexpr uint8_t kDropAtRebuild = 0x08;
inline constexpr uint8_t kNoteOffFlags = kRunAtFlush | kFinishAtFlush;

// The LaunchParameters of a node as the event player applies them.
struct NodeParameters {
  int8_t velocityOffset = 0;  // -127..127
  int8_t transpose = 0;
  uint8_t gate = 6;      // 0..15, 6 neutral
  uint8_t dynamics = 6;  // 0..14, 6 neutral
  uint8_t clip = 0;      // 1: note lengths are cut at the node's end
  uint8_t delay = 0;     // the launch's delay byte (carried, not read)
};

// One node.  Common fields first, in the order of the engine's records;
// then the sequence-node fields, then the callback-node fields.
struct PlayNode {
  PlayNode* next = nullptr;
  uint32_t time = 0;     // song time next due (unsigned); 0x7F000000 and above: finished
  int32_t offset = 0;    // added to the sequence's event positions
  uint8_t kind = 0;      // bit 0: callback node
  int8_t chaseMark = 0;  // 0 candidate, 1 chased, -1 excluded
  host::Addr32 target = 0;            // sequence node: destination object (0 none)
  CallbackRoutine routine = nullptr;  // callback node: the routine
  host::Addr32 event = 0;             // sequence node: current cell; callback node: its event copy
  host::Addr32 listEnd = 0;           // sequence node: end of its list's readable extent
  // Sequence nodes.
  uint32_t end = 0;              // song time at which the node stops (or wraps)
  host::Addr32 launch = 0;       // the Launch that opened it (0 for root nodes)
  NodeParameters parameters;
  int16_t objectNumber = 0;
  uint32_t loopEnd = 0;          // 0: no loop
  host::Addr32 rootLaunch = 0;   // outermost launch of the chain
  host::Addr32 sequence = 0;     // the launched sequence's header (launch nodes)
  // Callback nodes.
  uint8_t scheduleFlags = 0;
  host::Addr32 argument = 0;

  bool IsCallback() const { return (kind & 1) != 0; }
};

// What the song side may see and change of one callback node.
struct CallbackNodeView {
  uint8_t scheduleFlags = 0;         // bit 2: the argument points into the song
  host::Addr32* argument = nullptr;  // the pointer handed to the callback
  bool silence = false;              // set by the visitor: replace the routine by the empty one
};

// Walks the active list from its head to its sentinel and hands every
// callback node (kind bit 0) to `visit`.  Answers false when a null link
// ended the walk early.  User-interface thread, only while the song edit
// lock keeps the tick out of the playing song.
bool WalkActiveCallbackNodes(const std::function<void(CallbackNodeView&)>& visit);

// The time of the sentinel node that ends the active list.
inline constexpr int32_t kSentinelNodeTime = 0x7FFFFFFF;
// The time (Position) of the first node of the active list, published
// after every change of the list's head.  Any thread.
int32_t FirstActiveNodeTime();
// Tests of the clock: overrides the published time until the list changes.
void SetFirstActiveNodeTime(int32_t time);

// Whether the clock runs (the song position follows it).  Any thread.
bool ClockRunning();
void SetClockRunning(bool running);
// The position a locate moves to (0x960000 at start).  Any thread.
int32_t LocateTarget();
void SetLocateTarget(int32_t position);
// Set by EngineLocate: the next stopped tick sends the song position.
bool SongPositionPending();
void SetSongPositionPending(bool pending);

// The first cell of item `item` of a song list (the NullObject's for a
// missing item), 0 when the header or its cells do not lie in the song.
// Reads only: no current-song or current-sequence state changes, so the
// timer thread may call it.
host::Addr32 SongListEvents(SongPtr song, uint32_t list, int32_t item);

// ---- Engine start ----
// Pool into the free list, the sentinel as the only active node, pass
// counter 10, the normal event player.  User-interface thread, before the
// timer runs (or between tests).
void StartPlayNodes();

// ---- Playing (timer thread) ----
void PlayDueNodes(SongPtr song);
void PlayUntil(int32_t position);
void AdvanceNode(PlayNode* node, uint32_t limit);
void SortPlayNodes(PlayNode* boundary);
void WrapLoopNode(PlayNode* node, uint32_t limit);
void RebuildPlayNodes(SongPtr song);
void BuildRootNodes(int32_t position);
void CatchUpTo(int32_t position);
// Returns nodes to the pool: every sequence node and every callback node
// with schedule flag bit 3 (pending note-offs stay); with `onlyPast` only
// the finished sequence nodes.
void CollectPlayNodes(bool onlyPast);
// Opens a node for item `item` of a song list; the node or null.
PlayNode* OpenSequenceNode(uint32_t list, int32_t item, const NodeParameters& parameters, host::Addr32 object,
                           int32_t offset);
// Opens the node of a Launch event played by `parent`; `limit` is in the
// parent's own time.  The node or null.
PlayNode* OpenLaunchNode(host::Addr32 launch, PlayNode* parent, int32_t limit);
// The event player of a rebuild: walks up to the limit without sending.
host::Addr32 CatchUpEvent(host::Addr32 event, host::Addr32 object, PlayNode* node, int32_t limit);

// Queues a callback; times above 0x7EFFFF9C are ignored (a note-off is
// clamped to the last time instead, so no note hangs).  Timer thread.
void ScheduleCallback(CallbackRoutine routine, uint32_t time, host::Addr32 event, host::Addr32 argument,
                      uint8_t flags);
// The same with the event given as one cell (word and data).
void ScheduleCallbackCell(CallbackRoutine routine, uint32_t time, uint32_t word, uint16_t data,
                          host::Addr32 argument, uint8_t flags);
// Schedules the note-off of a note-on that carries a length, at event time
// + length, to `routine` with the port as argument.  Timer thread.
void ScheduleNoteOff(host::Addr32 event, int32_t port, CallbackRoutine routine);
// Runs every pending note-off now.  Timer thread.
void FlushNoteOffs();

// A song's request to be given the engine's position is song data
// (song/position_take_over.h): the next rebuild hands the top song the
// play start it rebuilt from as its song position and clears the request.

// Moves the engine to a position.  Any thread.
void EngineLocate(SongPtr song, int32_t position);
// Stores the tempo in the playing song and applies it to the clock.
void SetEngineTempo(int32_t tempo);

// ---- Engine state ----
// The song time of the node being advanced (or of the command playing).
uint32_t EventTime();
void SetEventTime(uint32_t time);
// The node whose event is being routed (null between events).
PlayNode* CurrentPlayNode();
void SetCurrentPlayNode(PlayNode* node);
// The root launch callbacks scheduled now carry.
host::Addr32 CurrentRootLaunch();
uint8_t ManualTempoHold();
void SetManualTempoHold(uint8_t hold);
// Set when a launch found no free node; the idle poll takes it.
bool TakeFolderNestingFlag();
bool FolderNestingFlag();
// Set by every flush; the idle poll takes it.
bool TakeNoteOffFlushFlag();
// The position before the last locate.
int32_t PositionBeforeLocate();
// The event player sequence nodes use (the normal one except in rebuilds).
void SetEventPlayer(EventPlayer player);
EventPlayer CurrentEventPlayer();
// The song the node routines work in (the tick sets it when it enters).
void SetPlayNodeSong(SongPtr song);
// Launches opened in this rebuild.
int LaunchCounter();

// Tests and the benchmark.
int FreePlayNodeCount();
int ActivePlayNodeCount();
PlayNode* FirstActiveNode();
PlayNode* SentinelNode();
// The input node: the static node live input, previews and engine
// commands play through.
PlayNode* InputNode();

}  // namespace orvandel
