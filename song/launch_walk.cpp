#include "song/launch_walk.h"

#include "host/mem/address_space.h"
#include "host/mem/bytes.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/event_search.h"
#include "song/launches.h"
#include "song/sequences.h"

namespace orvandel {
namespace {

// A callback that keeps asking for a rescan of one cell is cut off.
constexpr int kMaxRescans = 10000;

struct WalkState {
  int kind = -1;
  const LaunchCallback* callback = nullptr;
  int calls = 0;
  bool rescan = false;
  bool changed = false;
  int depth = 0;
};

WalkState state;
FolderHook enterHook;
FolderHook changedHook;

bool IsFolderSeq(int32_t sequence) {
  Ptr32 header = sequence >= 0 && !(sequence & 3) ? GetSeqPtr(sequence) : 0;
  return header && header != NullObjectOf(CurrentSong()) && SequenceRef(header).IsFolder();
}

// A Launch record naming a sequence, for the callback of the sequence
// itself (kept in the 32-bit space like every event the callback gets).
Ptr32 SelfLaunch(int32_t sequence) {
  static const Ptr32 record = host::SpaceAlloc(kLaunchBytes + kEventCellSize, true);
  MakeLaunch(record, 1, sequence, 0, false);
  // An end marker right behind the Launch's four cells.
  LaunchRef(record).Cell(4).SetWord(kEndMarker);
  return record;
}

void FolderWalk(int32_t folder, int flags, int depth) {
  if (CheckNestingDepth(depth) != 0 || VisitSeq(folder) != 0) return;
  state.changed = false;
  if (enterHook) enterHook(folder);
  int rescans = 0;
  SequenceEventWalk walk(folder);
  while (Ptr32 c = walk.Next()) {
    uint8_t status = CellStatus(c);
    bool taken = (status & 0xF0) == kStatusLaunch && CountEventCellsIn(walk.span(), c) >= 3 &&
                 ((flags & kWalkAll) || IsCellSelected(c));
    if (!taken) continue;
    int32_t played = LaunchRef(c).Sequence();
    if (status == kStatusLaunch && IsFolderSeq(played)) {
      if (flags & kWalkFolders) {
        ++state.calls;
        (*state.callback)(c, folder);
      }
      if (!(flags & kWalkNoDescend)) {
        bool changed = state.changed;
        FolderWalk(played, flags | kWalkAll, depth + 1);
        state.changed = changed;
      }
      continue;
    }
    if (state.kind >= 0 && status != state.kind) continue;
    ++state.calls;
    state.rescan = false;
    (*state.callback)(c, folder);
    // Memory may have moved and the cell may have changed its length: go
    // on behind the cell as it stands now; a rescan examines it again.
    walk.Again();
    if (state.rescan && ++rescans < kMaxRescans) continue;
    rescans = 0;
    if (!walk.Next()) break;
  }
  if (state.changed && changedHook) changedHook(folder);
}

}  // namespace

int WalkLaunches(int32_t sequence, int kind, const LaunchCallback& callback, int flags) {
  WalkState saved = state;
  state = WalkState{};
  state.kind = kind;
  state.callback = &callback;
  state.depth = saved.depth + 1;
  MarkAllSeqsUnvisited();
  SongPtr song = CurrentSong();
  int32_t root = IsSong(song) ? SongHeaderRef(song).RootFolder() : -1;
  if (sequence == root || IsFolderSeq(sequence)) {
    if (flags & kWalkFolders) {
      ++state.calls;
      callback(SelfLaunch(sequence), sequence);
    }
    FolderWalk(sequence, flags, 0);
  } else {
    Ptr32 launch = FindSeqLaunch(sequence);
    if (launch) {
      ++state.calls;
      callback(launch, FoundLaunchParent());
    }
  }
  int calls = state.calls;
  state = saved;
  state.calls = calls;
  // The walk around this one starts its marks afresh.
  if (state.depth > 0) MarkAllSeqsUnvisited();
  return 0;
}

int WalkCallCount() { return state.calls; }
void RequestLaunchRescan() { state.rescan = true; }
void MarkWalkFolderChanged() { state.changed = true; }
void SetWalkFolderHooks(FolderHook enter, FolderHook changed) {
  enterHook = std::move(enter);
  changedHook = std::move(changed);
}

}  // namespace orvandel
