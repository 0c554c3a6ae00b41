#include "song/arrangement_compile.h"

#include <algorithm>

#include "host/mem/bytes.h"
#include "platform/alerts.h"
#include "platform/editor_windows.h"
#include "song/change_notices.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/track_tables.h"

namespace orvandel {
namespace {

using host::Load16;
using host::Load8;
using host::LoadS16;
using host::LoadS32;
using host::Store16;
using host::Store32;

int compileNeeded = 0;

// What the compile knows of the Launch that plays a sequence.
struct LaunchView {
  int32_t sequence;
  int16_t trackWord;
  int16_t instrument;
};

struct CompileState {
  int32_t origin;  // the song start offset
  bool trash;      // compiling the trash folder: aliases are not counted
};

Ptr32 Header(int32_t sequence) {
  SongPtr song = CurrentSong();
  Ptr32 header = sequence >= 0 && !(sequence & 3) ? GetSeqPtr(sequence) : 0;
  if (!header || header == NullObjectOf(song) || !InSongBlock(song, header, MSEQ)) return 0;
  return header;
}

int32_t ClampPosition(int64_t position) {
  return static_cast<int32_t>(std::clamp<int64_t>(position, INT32_MIN, INT32_MAX));
}

void CompileLaunch(const LaunchView& launch, int32_t start, int32_t parent, const CompileState& state, int depth) {
  Ptr32 header = Header(launch.sequence);
  if (!header || VisitSeqOrAlert(header) != 0) return;
  int32_t original = LoadS32(header, kSeqAlias);
  if (original != 0) {
    Ptr32 of = Header(original);
    if (of && !state.trash) Store16(of, kSeqAliasCount, Load16(of, kSeqAliasCount) + 1);
    Store16(header, kSeqTrackNumber, static_cast<uint16_t>(launch.trackWord));
    Store32(header, kSeqAbsoluteStart, static_cast<uint32_t>(start));
    Store32(header, kSeqParent, static_cast<uint32_t>(parent));
    Store16(header, kSeqInstrument, static_cast<uint16_t>(launch.instrument));
    return;
  }
  int32_t tracks = TrackCount(header);
  for (int32_t k = 1; k <= tracks; ++k) Store16(GetTrackEntry(header, k), kTrackLaunchCount, 0);
  Store16(header, kSeqTrackNumber, static_cast<uint16_t>(launch.trackWord));
  if (LoadS32(header, kSeqAbsoluteStart) != start || LoadS32(header, kSeqParent) != parent ||
      LoadS16(header, kSeqInstrument) != launch.instrument) {
    Store32(header, kSeqAbsoluteStart, static_cast<uint32_t>(start));
    Store32(header, kSeqParent, static_cast<uint32_t>(parent));
    Store16(header, kSeqInstrument, static_cast<uint16_t>(launch.instrument));
    Store16(header, kSeqCompileFlags, Load16(header, kSeqCompileFlags) & ~kSeqUnchanged);
  }
  if (!(Load16(header, kSeqFlags) & kSeqFlagFolder)) return;
  if (CheckNestingDepth(depth + 1) != 0) return;
  Ptr32 events = ItemEventList(kSequenceList, launch.sequence);
  if (!events) return;
  // The compile changes header fields only: the folder's cells stay put.
  CellSpan span = ListSpan(events);
  bool trackAlerted = false;
  for (Ptr32 c = SkipContinuations(span, events); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (Load8(c) != kStatusLaunch || CountEventCellsIn(span, c) < 3) continue;
    int16_t trackWord = LoadS16(c, kLaunchTrack);
    int32_t index = ~trackWord;
    if (index < 0 || index >= tracks) {
      if (!trackAlerted) {
        Alert(1, "[1][LAUNCH Event without|associated track found!|Changed to track 1.][EXIT]");
        trackAlerted = true;
      }
      trackWord = -1;
      Store16(c, kLaunchTrack, static_cast<uint16_t>(trackWord));
    } else {
      Ptr32 entry = GetTrackEntry(header, index + 1);
      Store16(entry, kTrackLaunchCount, Load16(entry, kTrackLaunchCount) + 1);
    }
    int32_t played = LoadS16(c, kLaunchSequence);
    if (played & 3) {
      Alert(1, "[1][Illegal Launch deleted.][OK]");
      MarkEventDeleted(c);
      continue;
    }
    LaunchView child{played, trackWord, LoadS16(c, kLaunchInstrument)};
    int32_t childStart = ClampPosition(int64_t{start} + PositionOfWord(host::Load32(c)) - state.origin);
    CompileLaunch(child, childStart, launch.sequence, state, depth + 1);
  }
}

}  // namespace

int CompileNeeded() { return compileNeeded; }
void SetCompileNeeded(int value) { compileNeeded = value; }

void CompileFrom(int32_t sequence, int32_t start) {
  compileNeeded = 0;
  SongPtr song = CurrentSong();
  Ptr32 header = Header(sequence);
  if (!IsSong(song) || !header) return;
  CompileState state{LoadS32(song, kSongStartOffset), sequence == 0};
  LaunchView self{sequence, LoadS16(header, kSeqTrackNumber), LoadS16(header, kSeqInstrument)};
  CompileLaunch(self, start, sequence, state, 0);
}

void CompileRoot() {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  int32_t root = LoadS32(song, kSongRootFolder);
  Ptr32 header = Header(root);
  if (!header) return;
  CompileFrom(root, LoadS32(header, kSeqAbsoluteStart));
}

void CompileTrash() { CompileFrom(0, 0); }

void CompileArrangement() {
  if (!IsSong(CurrentSong())) return;
  MarkAllUnvisitedClearAliases(kSequenceList);
  CompileRoot();
  CompileTrash();
  PostSongNotice(CN_ARRANGEMENT_COMPILED);
}

int32_t SweepUnusedSeqs() {
  CompileArrangement();
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return 0;
  int32_t deleted = 0;
  bool asked = false;
  for (uint32_t n = 0; n < ListSize(kSequenceList); n += 4) {
    Ptr32 header = Header(static_cast<int32_t>(n));
    if (!header || header == PseqOf(song) || !(Load16(header, kSeqCompileFlags) & kSeqNotVisited)) continue;
    if (!asked) {
      asked = true;
      if (Alert(1, "[1][Unused occupied memory|block detected!|Do you want to delete it?][Cancel|Delete]") != 2)
        return 0;
    }
    DeleteSequence(static_cast<int32_t>(n));
    ++deleted;
  }
  return deleted;
}

bool SeqMovedByCompile(uint32_t window) {
  Ptr32 header = Header(WindowShownSequence(window));
  return header && !(Load16(header, kSeqCompileFlags) & kSeqUnchanged);
}

void RunPendingCompile() {
  if (compileNeeded == 1) {
    CompileArrangement();
  } else if (compileNeeded == 2) {
    SweepUnusedSeqs();
  }
}

}  // namespace orvandel
