/*
 * Walks the tree of folders and Launches, first from the root folder and then from the trash, and
 * writes what a Launch implies into the header of the sequence it plays. The results live in the
 * sequence headers and track entries; the recursion itself answers nothing. CompileArrangement
 * clears the visited marks and alias counts before both walks, and SweepUnusedSeqs takes the
 * sequences still unmarked afterwards as unreached.
 */
#include "song/arrangement_compile.h"

#include <algorithm>

#include "platform/alerts.h"
#include "platform/current_editor_window.h"
#include "song/change_notices.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/track_tables.h"

namespace orvandel {
namespace {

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

// Sequence numbers are byte offsets into a list of four-byte slots: 8 is the third entry, 6 is
// refused. The NullObject and headers outside the song block also give 0, so callers need just one
// test.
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
  SequenceRef seq(header);
  int32_t original = seq.Alias();
  // An alias takes its place from its Launch but is not descended into; its original counts it
  // instead, unless the trash is being compiled.
  if (original != 0) {
    Ptr32 of = Header(original);
    if (of && !state.trash) SequenceRef(of).SetAliasCount(static_cast<uint16_t>(SequenceRef(of).AliasCount() + 1));
    seq.SetTrackNumber(launch.trackWord);
    seq.SetAbsoluteStart(start);
    seq.SetParent(parent);
    seq.SetInstrument(launch.instrument);
    return;
  }
  int32_t tracks = TrackCount(header);
  // The counts start again from zero here because the event loop below adds one for each Launch it
  // finds on a valid track.
  for (int32_t k = 1; k <= tracks; ++k) TrackEntryRef(GetTrackEntry(header, k)).SetLaunchCount(0);
  seq.SetTrackNumber(launch.trackWord);
  // kSeqUnchanged is cleared when start, parent or instrument differ, which SeqMovedByCompile
  // reads later. The track number is written outside this test, so a new track alone leaves the
  // flag as it was.
  if (seq.AbsoluteStart() != start || seq.Parent() != parent || seq.Instrument() != launch.instrument) {
    seq.SetAbsoluteStart(start);
    seq.SetParent(parent);
    seq.SetInstrument(launch.instrument);
    seq.SetCompileFlags(seq.CompileFlags() & ~kSeqUnchanged);
  }
  if (!seq.IsFolder()) return;
  if (CheckNestingDepth(depth + 1) != 0) return;
  Ptr32 events = ItemEventList(kSequenceList, launch.sequence);
  if (!events) return;
  // The compile changes header fields only: the folder's cells stay put.
  CellSpan span = ListSpan(events);
  // Local to this call, so a folder with many stray Launches alerts once, while another folder can
  // alert again.
  bool trackAlerted = false;
  for (Ptr32 c = SkipContinuations(span, events); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (CellStatus(c) != kStatusLaunch || CountEventCellsIn(span, c) < 3) continue;
    LaunchRef event(c);
    int16_t trackWord = event.TrackWord();
    // Track words are the complement of a zero-based index: -1 gives index 0 and track 1, -3 gives
    // index 2 and track 3. A word of 0 or above gives a negative index and is repaired.
    int32_t index = ~trackWord;
    if (index < 0 || index >= tracks) {
      if (!trackAlerted) {
        Alert(1, "[1][LAUNCH Event without|associated track found!|Changed to track 1.][EXIT]");
        trackAlerted = true;
      }
      trackWord = -1;
      event.SetTrackWord(trackWord);
    } else {
      TrackEntryRef entry(GetTrackEntry(header, index + 1));
      entry.SetLaunchCount(static_cast<int16_t>(entry.LaunchCount() + 1));
    }
    int32_t played = event.Sequence();
    if (played & 3) {
      Alert(1, "[1][Illegal Launch deleted.][OK]");
      MarkEventDeleted(c);
      continue;
    }
    LaunchView child{played, trackWord, event.Instrument()};
    // Event positions include the song start offset, so it is taken off once per level: parent
    // start 1500, position 1240 and origin 1000 give 1740. The sum is made in 64 bits and then
    // clamped.
    int32_t childStart = ClampPosition(int64_t{start} + PositionOfWord(CellWord(c)) - state.origin);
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
  // Sequence 0 is the trash folder, so its number alone turns alias counting off.
  CompileState state{SongHeaderRef(song).StartOffset(), sequence == 0};
  LaunchView self{sequence, SequenceRef(header).TrackNumber(), SequenceRef(header).Instrument()};
  CompileLaunch(self, start, sequence, state, 0);
}

void CompileRoot() {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  int32_t root = SongHeaderRef(song).RootFolder();
  Ptr32 header = Header(root);
  if (!header) return;
  CompileFrom(root, SequenceRef(header).AbsoluteStart());
}

void CompileTrash() { CompileFrom(0, 0); }

void CompileArrangement() {
  if (!IsSong(CurrentSong())) return;
  MarkAllUnvisitedClearAliases(kSequenceList);
  CompileRoot();
  CompileTrash();
  // Posted after both walks, so that receivers read finished headers.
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
    if (!header || header == PseqOf(song) || !(SequenceRef(header).CompileFlags() & kSeqNotVisited)) continue;
    if (!asked) {
      asked = true;
      // The question comes before the first deletion, so Cancel leaves every sequence in place.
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
  return header && !(SequenceRef(header).CompileFlags() & kSeqUnchanged);
}

void RunPendingCompile() {
  if (compileNeeded == 1) {
    CompileArrangement();
  } else if (compileNeeded == 2) {
    SweepUnusedSeqs();
  }
}

}  // namespace orvandel
