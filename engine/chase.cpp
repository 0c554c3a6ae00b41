/*
 * Picks the last event of a kind before the play start for a destination that several nodes may
 * share, and plays it there once. Chase first has ChaseSummary digest the sequence nodes into
 * their headers and into the shared chaseState, whose masks let whole kinds and controllers be
 * skipped. ChaseKind then walks the nodes; FindLastEvent and CompareSameDestination leave the
 * winner in the best fields, and PlayChased plays and clears it. A node's chaseMark is -1 when
 * left out, 0 when open and 1 when already covered in the current pass. Controllers must precede
 * notes, because PlayChased records the held pedal that ChaseNodeNotes reads.
 */
#include "engine/chase.h"

#include <array>
#include <atomic>

#include "engine/event_player.h"
#include "engine/output_routing.h"
#include "engine/play_nodes.h"
#include "host/mem/bytes.h"
#include "song/environment_object.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {
namespace {


constexpr uint16_t kChaseOff = 0xFE00;
constexpr uint16_t kNoNoteChase = 0x0200;
constexpr uint8_t kNoControllers0 = 0x01;
constexpr uint8_t kNoControllers64 = 0x02;
constexpr uint8_t kNoOtherControllers = 0x04;
constexpr uint8_t kIgnoreChannels = 0x08;
constexpr uint8_t kNoChaseWhileRecording = 0x10;
constexpr uint8_t kResetFirst = 0x20;
constexpr uint8_t kNotesIgnoreSustain = 0x40;
constexpr uint8_t kNotesForNoTranspose = 0x80;
// Tested against Setting345, not the options byte, so sharing the value 0x01 with kNoControllers0
// is no clash.
constexpr uint8_t kNotesWhileRecording = 0x01;
constexpr uint8_t kChaseLocateRecording = 0x02;
// Both masks keep the word's top bit, so a cell with that bit set never equals a plain status. The
// blind mask drops the channel: 0xB5 becomes 0xB0 and matches a search for 0xB0.
constexpr uint32_t kBlindMask = 0x800000F0u;
constexpr uint32_t kExactMask = 0x800000FFu;
constexpr int kAnyKey = -1;
constexpr uint8_t kSustainPedal = 64;

// The state of one chase.
struct ChaseState {
  uint16_t kinds = 0;
  uint16_t controllers0 = 0;
  uint8_t controllers64 = 0;
  uint8_t other = 0;
  std::array<uint8_t, 128> otherTable{};
  int key = kAnyKey;
  // The three best fields change together. The time is the event's position plus its node's
  // offset, so events from nodes with different offsets can be compared.
  int64_t bestTime = 0;
  host::Addr32 bestEvent = 0;
  PlayNode* bestNode = nullptr;
  int32_t playStart = 0;
  uint8_t options = 0;
  SongPtr song = 0;
};
ChaseState chaseState;
std::atomic<uint32_t> chaseCount{0};

// The list a node plays: its first event (after leading continuation cells)
// and the end of its readable extent; both 0 when the node is not a
// launched sequence that can be read.
struct NodeList {
  host::Addr32 first = 0;
  host::Addr32 end = 0;
};

NodeList ChaseListOf(const PlayNode* node) {
  NodeList l;
  SongPtr song = chaseState.song;
  if (!node->sequence || !node->listEnd || !InSongBlock(song, node->sequence, MSEQ)) return l;
  SequenceRef seq(node->sequence);
  host::Addr32 header = node->sequence;
  // An alias counts only when positive and a multiple of four; if its original is not found inside
  // the song, the node's own header is read instead.
  int32_t alias = seq.Alias();
  if (alias > 0 && !(alias & 3)) {
    host::Addr32 original = GetSongItem(song, kSequenceList, alias);
    if (original && InSongBlock(song, original, MSEQ)) header = original;
  }
  int16_t sevstart = SequenceRef(header).Sevstart();
  if (sevstart < static_cast<int16_t>(MSEQ)) return l;
  host::Addr32 events = header + static_cast<uint32_t>(sevstart);
  // The order test comes first because the unsigned subtraction would wrap if the events began
  // beyond the list end.
  if (events >= node->listEnd || !InSongBlock(song, events, node->listEnd - events)) return l;
  if (node->event < events || node->event >= node->listEnd) return l;
  l.first = events;
  l.end = node->listEnd;
  return l;
}

bool NodeFinished(const PlayNode* node) { return node->time >= kFirstFinishedTime; }

// The first cell of the event before `cell` in [first, cell), 0 when none.
host::Addr32 EventBefore(host::Addr32 first, host::Addr32 cell) {
  while (cell > first) {
    cell -= kEventCellSize;
    if (!IsContinuationWord(EventCellRef(cell).Word())) return cell;
  }
  return 0;
}

// The last event the chase looks at backwards from: the event before the
// node's current one.  A finished node has played every event of its list
// that lies before its end; its current event is where its last pass
// began, so its last event is found from there.
host::Addr32 LastEventBefore(const PlayNode* node, const NodeList& l) {
  if (!NodeFinished(node)) return EventBefore(l.first, node->event);
  host::Addr32 last = 0;
  for (host::Addr32 c = node->event; c + kEventCellSize <= l.end; c += kEventCellSize) {
    uint32_t word = EventCellRef(c).Word();
    if (IsContinuationWord(word)) continue;
    // Positions are relative to the node, so the offset is added before comparing with its end; an
    // event exactly at the end was not played.
    if (IsEndWord(word) || int64_t{node->offset} + PositionOfWord(word) >= int64_t{node->end}) break;
    last = c;
  }
  return last;
}

bool IsSequenceNode(const PlayNode* n) { return n && !n->IsCallback(); }

host::Addr32 ReadableTarget(const PlayNode* node, uint32_t bytes) {
  return node->target && InSongBlock(chaseState.song, node->target, bytes) ? node->target : 0;
}

bool SummaryHasKey(ChaseSummaryRef s, int k) {
  if (k < 0) return true;
  if (k <= 15) return (s.Controllers0to15() >> k) & 1;
  if (k >= 64 && k <= 71) return (s.Controllers64to71() >> (k - 64)) & 1;
  return s.OtherController() != 0;
}

// Whether a node's destination takes one search over every channel.
bool ChannelBlind(const PlayNode* node, uint8_t status) {
  if (status >= 0xF0 || status < 0x80) return true;
  if (chaseState.options & kIgnoreChannels) return true;
  host::Addr32 object = ReadableTarget(node, InstrumentPartRef::kBytesThroughChannel);
  if (!object) return true;
  int type = EnvObjectRef(object).Type() & 0x1F;
  if (type == 4) return false;
  // Apart from type 4, only types 0 and 18 with a negative channel are searched channel by
  // channel.
  return InstrumentPartRef(object).Channel() >= 0 || (type != 0 && type != 18);
}

void ClearBest() {
  chaseState.bestTime = 0;
  chaseState.bestEvent = 0;
  chaseState.bestNode = nullptr;
}

template <typename Visit>
void ForEachSequenceNode(Visit visit) {
  for (PlayNode* n = FirstActiveNode(); n && n != SentinelNode(); n = n->next) {
    if (IsSequenceNode(n)) visit(n);
  }
}

}  // namespace

uint32_t ChaseCount() { return chaseCount.load(std::memory_order_relaxed); }

int ChasedController(int index) {
  if (index < 0 || index >= kChasedControllerCount) return -1;
  if (index <= 20) return 120 - index;  // 120 .. 100
  if (index == 21) return 6;
  if (index <= 114) return 99 - (index - 22);  // 99 .. 7
  return 5 - (index - 115);                    // 5 .. 0
}

void ChaseSummary(PlayNode* node) {
  // The node stays at -1 until all checks have passed, so an early return keeps it out of every
  // later pass, notes included.
  node->chaseMark = -1;
  if (!node->launch || !node->sequence || !InSongBlock(chaseState.song, node->sequence, MSEQ)) return;
  if (SequenceRef(node->sequence).Flags() & kSeqFlagFolder) return;
  NodeList l = ChaseListOf(node);
  if (!l.first) return;
  node->chaseMark = 0;
  uint16_t kinds = 0, low = 0, channels = 0;
  uint8_t mid = 0, other = 0;
  host::Addr32 last = LastEventBefore(node, l);
  // The range includes `last`. When there is no earlier event the loop does not run, but empty
  // masks are still written below, replacing those of a previous chase.
  for (host::Addr32 c = l.first; last && c <= last; c += kEventCellSize) {
    EventCellRef cell(c);
    uint32_t word = cell.Word();
    if (IsContinuationWord(word)) continue;
    uint8_t status = cell.Status();
    // Status 0xB3 sets bit 11 in kinds and bit 3 in channels. Note statuses set only the channel
    // bit; ChaseNodeNotes finds notes by walking the list itself.
    if (status >= 0xA0) kinds = static_cast<uint16_t>(kinds | 1u << (status >> 4));
    if (status >= 0x80 && status < 0xF0) channels = static_cast<uint16_t>(channels | 1u << (status & 0x0F));
    if ((status & 0xF0) == 0xB0) {
      uint8_t n = Data1OfWord(cell.Data());
      if (n <= 15) {
        low = static_cast<uint16_t>(low | 1u << n);
      } else if (n >= 64 && n <= 71) {
        mid = static_cast<uint8_t>(mid | 1u << (n - 64));
      } else {
        other = 1;
        chaseState.otherTable[n & 0x7F] = 1;
      }
    }
  }
  ChaseSummaryRef s(node->sequence);
  s.SetKinds(kinds);
  s.SetControllers0to15(low);
  s.SetControllers64to71(mid);
  s.SetOtherController(other);
  // Cleared here for every chase; only PlayChased sets it again.
  s.SetSustain(0);
  s.SetChannels(channels);
  chaseState.kinds |= kinds;
  chaseState.controllers0 |= low;
  chaseState.controllers64 |= mid;
  chaseState.other |= other;
}

void FindLastEvent(PlayNode* node, uint8_t status, uint32_t mask) {
  NodeList l = ChaseListOf(node);
  ChaseSummaryRef s(node->sequence);
  // The summary rules out lists that cannot hold a match, which saves the backward walk.
  bool eligible = l.first && ((s.Kinds() >> (status >> 4)) & 1);
  if (eligible && mask == kExactMask && status >= 0x80) eligible = (s.Channels() >> (status & 0x0F)) & 1;
  int k = chaseState.key;
  bool meta = status < 0x80;
  if (eligible && k >= 0 && !meta) eligible = SummaryHasKey(s, k);
  if (eligible) {
    for (host::Addr32 e = LastEventBefore(node, l); e; e = EventBefore(l.first, e)) {
      EventCellRef c(e);
      if ((c.Word() & mask) != status) continue;
      if (k >= 0 && !meta && Data1OfWord(c.Data()) != k) continue;
      int64_t time = int64_t{node->offset} + PositionOfWord(c.Word());
      // The walk goes backwards, so the first match is this node's last one. Only a later time
      // replaces the best, so on a tie the node examined first wins: 5120 at offset 2560 gives
      // 7680 and does not displace an earlier 7680.
      if (!chaseState.bestEvent || time > chaseState.bestTime) {
        chaseState.bestTime = time;
        chaseState.bestEvent = e;
        chaseState.bestNode = node;
      }
      break;
    }
  }
  if (!chaseState.bestEvent) chaseState.bestTime = 256;
}

void CompareSameDestination(PlayNode* node, uint8_t status, uint32_t mask, bool mark) {
  // Looking only at later nodes is enough: ChaseKind visits in list order, so an earlier node with
  // this target either led its own search or had nothing of this kind.
  for (PlayNode* n = node->next; n && n != SentinelNode(); n = n->next) {
    if (!IsSequenceNode(n) || n->chaseMark != 0 || n->target != node->target) continue;
    FindLastEvent(n, status, mask);
    if (mark) n->chaseMark = 1;
  }
  if (chaseState.bestTime != 0) PlayChased(chaseState.bestNode);
}

void PlayChased(PlayNode* node) {
  host::Addr32 event = chaseState.bestEvent;
  if (node && event) {
    uint32_t saved = EventTime();
    // Everything chased is stamped with the play start rounded down to a multiple of 256, whatever
    // its own position; the previous event time is put back afterwards.
    SetEventTime(static_cast<uint32_t>(chaseState.playStart) & ~0xFFu);
    int64_t own = int64_t{chaseState.playStart} - node->offset;
    PlayEvent(event, node->target, node, static_cast<int32_t>(own));
    SetEventTime(saved);
    EventCellRef c(event);
    // Any value above 0 counts as pedal down. The flag goes to the sequence that supplied the
    // winning event.
    if ((c.Status() & 0xF0) == 0xB0 && Data1OfWord(c.Data()) == kSustainPedal && Data2OfWord(c.Data()) > 0 &&
        node->sequence) {
      ChaseSummaryRef s(node->sequence);
      s.SetSustain(static_cast<uint8_t>(s.Sustain() | 1));
    }
  }
  ClearBest();
}

void ChaseKind(uint8_t status) {
  ForEachSequenceNode([&](PlayNode* n) {
    if (n->chaseMark != 0) return;
    if (ChannelBlind(n, status)) {
      ClearBest();
      FindLastEvent(n, status, kBlindMask);
      CompareSameDestination(n, status, kBlindMask, true);
      return;
    }
    ChaseSummaryRef s(n->sequence);
    // Returning without a mark leaves later nodes with the same target free to lead their own
    // search.
    if (!((s.Kinds() >> (status >> 4)) & 1)) return;
    if ((status & 0xF0) == 0xB0 && !SummaryHasKey(s, chaseState.key)) return;
    for (int c = 0; c < 16; ++c) {
      uint8_t st = static_cast<uint8_t>(status | c);
      ClearBest();
      FindLastEvent(n, st, kExactMask);
      // Nodes are marked only on the last channel; a mark set earlier would make
      // CompareSameDestination pass over them for the remaining channels.
      CompareSameDestination(n, st, kExactMask, c == 15);
    }
  });
  // Reopens the covered nodes for the next kind or controller; those at -1 stay out.
  ForEachSequenceNode([](PlayNode* n) {
    if (n->chaseMark == 1) n->chaseMark = 0;
  });
}

// Asks the song-wide masks first, so a controller that no list holds costs no walk over the nodes.
void ChaseController() {
  int k = chaseState.key;
  bool present;
  if (k >= 0 && k <= 15) {
    present = (chaseState.controllers0 >> k) & 1;
  } else if (k >= 64 && k <= 71) {
    present = (chaseState.controllers64 >> (k - 64)) & 1;
  } else {
    present = k >= 0 && chaseState.other != 0 && chaseState.otherTable[static_cast<size_t>(k & 0x7F)] != 0;
  }
  if (present) ChaseKind(0xB0);
}

void ChaseNotes() {
  ForEachSequenceNode([](PlayNode* n) {
    if (n->chaseMark == 0) ChaseNodeNotes(n);
  });
}

void ChaseNodeNotes(PlayNode* node) {
  NodeList l = ChaseListOf(node);
  if (!l.first) return;
  // The byte is read as signed, so only 1 to 127 holds the notes back; a target that cannot be
  // read does not.
  if (!(chaseState.options & kNotesForNoTranspose)) {
    host::Addr32 object = ReadableTarget(node, EnvObjectRef::kBytesThroughNoTranspose);
    if (object && static_cast<int8_t>(EnvObjectRef(object).NoTranspose()) > 0) return;
  }
  // The limit a note must sound beyond, in the node's own time: play start 40960 with offset 10240
  // gives 30720.
  int64_t b = int64_t{chaseState.playStart} - node->offset;
  bool pedal = (ChaseSummaryRef(node->sequence).Sustain() & 1) && !(chaseState.options & kNotesIgnoreSustain);
  // With the pedal held, notes after the pedal event count even if their length has run out, so
  // the limit starts at 0 until the walk reaches that event.
  if (pedal) b = 0;
  uint32_t saved = EventTime();
  int32_t own = static_cast<int32_t>(int64_t{chaseState.playStart} - node->offset);
  for (host::Addr32 e = LastEventBefore(node, l); e; e = EventBefore(l.first, e)) {
    EventCellRef c(e);
    uint8_t status = c.Status();
    int32_t position = PositionOfWord(c.Word());
    if (pedal && b == 0 && (status & 0xF0) == 0xB0 && Data1OfWord(c.Data()) == kSustainPedal) {
      // Notes before the pedal event must still sound when it went down. With the pedal at 15360,
      // a note at 12800 of length 3840 ends at 16640 and plays; one of length 1280 ends at 14080
      // and does not.
      b = position;
      continue;
    }
    if ((status & 0xF0) != 0x90 || Data2OfWord(c.Data()) == 0) continue;
    // The length sits in the following cell, which must lie inside the list and be a continuation
    // cell.
    if (e + 2 * kEventCellSize > l.end) continue;
    uint32_t lengthWord = c.Next(1).Word();
    if (!IsContinuationWord(lengthWord)) continue;
    if (int64_t{position} + NoteLengthOfCell(lengthWord) <= b) continue;
    int64_t at = int64_t{node->offset} + position;
    if (at < 0) continue;
    // Unlike PlayChased, this stamps the note with its own start in the song, while `own` still
    // passes the play start. The event time is unsigned, hence the skip of negative starts above.
    SetEventTime(static_cast<uint32_t>(at) & ~0xFFu);
    PlayEvent(e, node->target, node, own);
  }
  SetEventTime(saved);
}

void Chase() {
  chaseCount.fetch_add(1, std::memory_order_relaxed);
  // Counts a non-zero hold down by one per chase, even when the chase then ends early.
  if (uint8_t hold = ManualTempoHold()) SetManualTempoHold(static_cast<uint8_t>(hold - 1));
  SongPtr song = PlayingSong();
  if (!IsSong(song)) return;
  SongHeaderRef h(song);
  uint16_t excluded = static_cast<uint16_t>(h.Chase());
  bool locatedRecording = (h.EngineFlags() & kChaseLocateRecording) != 0;
  // Masks and the controller table accumulate over the nodes, so they must start empty.
  chaseState = ChaseState{};
  chaseState.song = song;
  chaseState.options = h.Setting344();
  if ((locatedRecording && (chaseState.options & kNoChaseWhileRecording)) || excluded >= kChaseOff) return;
  // Sent before any chased event, so the reset cannot undo what the chase sets.
  if (chaseState.options & kResetFirst) SendResetMessages();
  chaseState.playStart = h.TransportPosition();
  for (PlayNode* n = FirstActiveNode(); n && n != SentinelNode(); n = n->next) {
    if (n->IsCallback()) {
      n->chaseMark = -1;
    } else {
      ChaseSummary(n);
    }
  }
  // An excluded value of 0x0800 clears bit 11: no controller is chased, the sustain flag stays 0,
  // and notes are judged by their length alone.
  uint16_t kinds = static_cast<uint16_t>(chaseState.kinds & ~excluded);
  // Only the song-wide masks that ChaseController reads are cleared; the summaries in the sequence
  // headers stay complete.
  if (chaseState.options & kNoControllers0) chaseState.controllers0 = 0;
  if (chaseState.options & kNoControllers64) chaseState.controllers64 = 0;
  if (chaseState.options & kNoOtherControllers) chaseState.other = 0;
  auto has = [&](uint8_t status) { return ((kinds >> (status >> 4)) & 1) != 0; };
  chaseState.key = kAnyKey;
  if (has(0xF0)) ChaseKind(0xF0);
  if (has(0xC0)) ChaseKind(0xC0);
  if (has(0xB0)) {
    for (int i = 0; i < kChasedControllerCount; ++i) {
      chaseState.key = ChasedController(i);
      ChaseController();
    }
    // Without this, FindLastEvent would go on matching the first data byte of the remaining kinds
    // against the last controller number.
    chaseState.key = kAnyKey;
  }
  if (has(0xD0)) ChaseKind(0xD0);
  if (has(0xE0)) ChaseKind(0xE0);
  if (!(excluded & kNoNoteChase) && (!locatedRecording || (h.Setting345() & kNotesWhileRecording))) ChaseNotes();
  // Polyphonic pressure comes after the notes, since it acts on notes already sounding.
  if (has(0xA0)) ChaseKind(0xA0);
  SortPlayNodes(nullptr);
}

}  // namespace orvandel
