/*
 * Collects the staff lines a score window shows, from the song's launches and tracks, and gives
 * them their vertical layout. BuildStaffList resets the window, lets PlaceShownSequence climb from
 * the shown sequence to the root folder for offset, limit and transposition, and then adds staves:
 * directly for a plain sequence, through AddTrackStaves for a folder, one pass per instrument. One
 * StaffListBuild carries the list and its count through these calls, and the rows each pass
 * returns set the row base of the next. A negative row count ends the build at once. Adding staves
 * may move memory, so song and window addresses are fetched again afterwards.
 */
#include "score/layout/staff_list_build.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/handle_memory.h"
#include "platform/song_pointers.h"
#include "score/layout/instrument_selection.h"
#include "score/layout/score_relayout.h"
#include "score/layout/score_window_sequence.h"
#include "score/model/global_format.h"
#include "score/model/global_format_record.h"
#include "score/model/score_scale.h"
#include "score/model/score_window_record.h"
#include "song/environment_object.h"
#include "song/event_cells.h"
#include "song/event_search.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/slot_pool.h"
#include "song/song_header.h"
#include "song/song_layout.h"
#include "song/track_objects.h"
#include "song/track_tables.h"

namespace orvandel {

namespace {

// Launch mute bits the global format's display options hide.
constexpr uint8_t kStaffBuildLaunchMuted = 0x01;
constexpr uint8_t kStaffBuildLaunchFlaggedTrack = 0x10;
// The two option bits work in opposite senses: this one shows muted launches when set, the next
// hides launches on flagged tracks when set. With both clear, muted launches are hidden and
// flagged ones shown.
constexpr uint8_t kStaffBuildShowMuted = 0x01;
constexpr uint8_t kStaffBuildHideFlagged = 0x04;
// A take being recorded shows two whole notes beyond the bar of its last
// event, after bar 1.
constexpr int32_t kStaffBuildRecordTail = kStaffListOrigin + 2 * kStaffListWholeNote;

// Positions are summed in 64 bits and narrowed here at the end, so an extreme song value stops at
// the limit instead of wrapping.
int32_t StaffBuildClamp(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

int16_t StaffBuildClamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// A missing sequence or a negative stored length counts as 0, so callers can add the result
// without a test of their own.
int32_t StaffBuildLength(int32_t sequence) {
  const Ptr32 header = GetSeqPtr(sequence);
  return header != 0 ? std::max<int32_t>(SequenceRef(header).Length(), 0) : 0;
}


// The take being recorded into track k of the folder, 0 when none.
int32_t StaffBuildRecordingInto(int32_t folder, int32_t k) {
  const SongPtr song = CurrentSong();
  if (!IsSong(song)) return 0;
  SongHeaderRef h(song);
  if (h.Recording() == 0 || h.RecordFolder() != folder || h.RecordTrack() != k) return 0;
  const int32_t take = RecordSequenceNumber();
  return take > 0 && GetSeqPtr(take) != 0 ? take : 0;
}

// Instrument numbers that differ only in their two lowest bits count as one, so 16 to 19 all match
// kStaffListNoInstrument.
bool StaffBuildSameInstrument(int32_t a, int32_t b) { return (a & ~3) == (b & ~3); }

// A plain sequence's staves; folders (and anything but the window's own
// folder) add nothing.
int StaffBuildPlainStaves(StaffListBuild* build, const TrackStavesRequest& r, uint32_t start, uint32_t end) {
  if (GetSeqPtr(r.sequence) == 0 || IsFolder(r.sequence)) return 0;
  // The staves carry the instrument of the sequence's own header; the request's instrument only
  // chose the track.
  const int16_t instrument = SequenceRef(GetSeqPtr(r.sequence)).Instrument();
  return AddSequenceStaves(build, SequenceStaves{r.sequence, start, end, r.transposition, r.rowBase, instrument, r.track});
}

// Raises negative positions to 0 before the cast, which would otherwise turn them into huge
// unsigned values.
uint32_t StaffBuildPosition(int64_t v) { return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, INT32_MAX)); }

// The rows of one track of the window's folder, -2 when the list cannot grow.
int StaffBuildTrackRows(StaffListBuild* build, const TrackStavesRequest& r, int32_t k, int16_t rowBase) {
  // A take being recorded replaces the track's launches altogether. It starts at bar 1 instead of
  // the request's offset, and the request's limit is not applied. For an empty take LastEventBar
  // gives 0xF0000, so the end asked for is 0xC30000, three whole notes after bar 1.
  const int32_t take = StaffBuildRecordingInto(r.folder, k);
  if (take != 0) {
    TrackStavesRequest t = r;
    t.sequence = take;
    t.rowBase = rowBase;
    const uint32_t end = StaffBuildPosition(int64_t{LastEventBar(take)} + kStaffBuildRecordTail);
    return StaffBuildPlainStaves(build, t, static_cast<uint32_t>(kStaffListOrigin), end);
  }
  int rows = 0;
  // Offsets, not addresses: adding staves may move memory.
  const Ptr32 first = SeqEvents(r.folder);
  if (first == 0) return 0;
  uint32_t offset = 0;
  for (;;) {
    // The list address is fetched anew each round and the saved offset added to it, because the
    // staves added in the round before may have moved the song.
    const Ptr32 events = SeqEvents(r.folder);
    if (events == 0) break;
    const CellSpan span = ListSpan(events);
    Ptr32 c = events + offset;
    if (offset == 0) c = SkipContinuations(span, c);
    if (IsListEnd(span, c)) break;
    const Ptr32 next = NextEvent(span, c);
    // An event of fewer than three cells within the list is not read as a launch, which keeps the
    // field reads below inside the list.
    LaunchRef launch = CountEventCellsIn(span, c) >= 3 ? LaunchRef::IfLaunch(c) : LaunchRef(0);
    // Set before the tests below, because each continue relies on it to go on with the following
    // event.
    offset = next - events;
    if (!launch || launch.Track() != k || LaunchHiddenInScore(launch.Address())) continue;
    const int32_t played = launch.Sequence();
    if (GetSeqPtr(played) == 0 || GetAliasOriginal(played) != 0) continue;
    // Turns the launch's position in the folder into one in the window. With an offset of
    // 0x960000, a launch at 0x960000 lies one whole note after the song start offset and so lands
    // at 0xA50000, one whole note after bar 1.
    const int64_t start = int64_t{PositionOfWord(CellWord(c))} - kStaffListLaunchOrigin + r.offset;
    const int64_t end = std::min<int64_t>(start + StaffBuildLength(played), r.limit);
    TrackStavesRequest child = r;
    child.sequence = played;
    child.rowBase = rowBase;
    child.transposition = StaffBuildClamp16(r.transposition + launch.Transpose());
    const int added = StaffBuildPlainStaves(build, child, StaffBuildPosition(start), StaffBuildPosition(end));
    if (added < 0) return added;
    // All launches of a track share one row base and lie side by side, so the rows are the largest
    // count and not the sum: launches of 2 and 1 staves take 2 rows.
    rows = std::max(rows, added);
    if (next <= c) break;
  }
  return rows;
}

}  // namespace

bool LaunchHiddenInScore(Ptr32 event) {
  const LaunchRef launch = LaunchRef::IfLaunch(event);
  if (!launch) return false;
  const uint8_t options = WorkingFormat().DisplayOptions();
  const uint8_t mute = launch.Mute();
  return ((mute & kStaffBuildLaunchMuted) != 0 && (options & kStaffBuildShowMuted) == 0) ||
         ((mute & kStaffBuildLaunchFlaggedTrack) != 0 && (options & kStaffBuildHideFlagged) != 0);
}

// Walks the whole list, so the result rests on the event stored last. An event at 0xB40000 lies
// 0x2D0000 after the song start offset and gives 3 whole notes, 0x2D0000: a distance, not a
// position. A missing or empty sequence gives one whole note.
int32_t LastEventBar(int32_t sequence) {
  int32_t last = kStaffListOrigin;
  const Ptr32 events = SeqEvents(sequence);
  if (events != 0) {
    const CellSpan span = ListSpan(events);
    for (Ptr32 c = SkipContinuations(span, events); !IsListEnd(span, c);) {
      last = PositionOfWord(CellWord(c));
      const Ptr32 next = NextEvent(span, c);
      // A next event that does not lie further on ends the walk, which would otherwise never stop.
      if (next <= c) break;
      c = next;
    }
  }
  const int32_t bars = std::max<int32_t>((last - kStaffListLaunchOrigin) / kStaffListWholeNote, 1);
  return bars * kStaffListWholeNote;
}

StaffListPlacement PlaceShownSequence(int32_t sequence) {
  StaffListPlacement p;
  const SongPtr song = CurrentSong();
  int64_t offset = kStaffListOrigin;
  int64_t limit = int64_t{StaffBuildLength(sequence)} + kStaffListOrigin;
  if (IsSong(song)) {
    SongHeaderRef h(song);
    // The end of a take still being recorded comes from its events instead of its stored length.
    if (h.Recording() != 0 && RecordSequenceNumber() == sequence && sequence > 0)
      limit = int64_t{LastEventBar(sequence)} + kStaffBuildRecordTail;
    const int32_t root = h.RootFolder();
    const int32_t steps = static_cast<int32_t>(ListSize(kSequenceList) / 4);
    int32_t transposition = 0;
    int32_t current = sequence;
    // When the shown sequence is the root itself no step is taken, and only the root's absolute
    // start is added below.
    for (int32_t i = 0; i < steps && current != root; ++i) {
      const Ptr32 launch = FindSeqLaunch(current);
      // FoundLaunchParent takes no argument and reports on the search just made, so it must be
      // read before another FindSeqLaunch.
      const int32_t parent = FoundLaunchParent();
      LaunchRef l = LaunchRef::IfLaunch(launch);
      // A sequence without a launch or parent ends the climb; the sums reached so far stay in
      // force.
      if (!l || GetSeqPtr(parent) == 0) break;
      transposition += l.Transpose();
      const int64_t shift = int64_t{PositionOfWord(CellWord(launch))} - kStaffListLaunchOrigin;
      offset += shift;
      // The limit is shifted into the parent's positions first and only then cut, since the
      // parent's length counts there. A limit of 0xB40000 under a launch shifted by 0xF0000
      // becomes 0xC30000; a parent of length 0x1E0000 cuts it back to 0xB40000.
      limit = std::min<int64_t>(limit + shift, int64_t{StaffBuildLength(parent)} + kStaffListOrigin);
      current = parent;
    }
    const Ptr32 rootHeader = GetSeqPtr(root);
    if (rootHeader != 0) {
      offset += SequenceRef(rootHeader).AbsoluteStart();
      limit += SequenceRef(rootHeader).AbsoluteStart();
    }
    p.transposition = StaffBuildClamp16(transposition);
  }
  p.offset = StaffBuildClamp(offset);
  p.limit = StaffBuildClamp(limit);
  return p;
}

std::vector<int16_t> FolderInstruments(int32_t folder, int16_t selection) {
  std::vector<int16_t> list;
  // The collected list belongs to this function: its entries are copied out and the handle is
  // disposed before returning.
  const Handle collected = CollectInstruments(folder, 0, selection);
  const int count = InstrumentListCount(collected);
  for (int i = 0; i < count; ++i) list.push_back(InstrumentListEntry(collected, i));
  if (collected) DisposeHandle(collected);
  return list;
}

int AddTrackStaves(StaffListBuild* build, const TrackStavesRequest& request) {
  // A request naming a sequence other than the folder stands for that one plain sequence at the
  // request's offset; instrument and tracks are not looked at.
  if (request.sequence != request.folder) {
    if (GetSeqPtr(request.sequence) == 0 || IsFolder(request.sequence)) return 0;
    const uint32_t start = StaffBuildPosition(request.offset);
    return StaffBuildPlainStaves(build, request, start, StaffBuildPosition(request.limit));
  }
  if (GetSeqPtr(request.folder) == 0 || !IsFolder(request.folder)) return 0;
  const int32_t tracks = GetTrackCount(request.folder);
  int rows = 0;
  for (int32_t k = 1; k <= tracks; ++k) {
    // The folder's address is looked up for each track, as the staves of the track before may have
    // moved it.
    const Ptr32 entry = GetTrackEntry(GetSeqPtr(request.folder), k);
    if (entry == 0) break;
    if (!StaffBuildSameInstrument(TrackEntryRef(entry).Instrument(), request.instrument)) continue;
    // Matching tracks are stacked: after a first track of 3 rows the second starts at the
    // request's row base plus 3.
    const int added = StaffBuildTrackRows(build, request, k, StaffBuildClamp16(request.rowBase + rows));
    if (added < 0) return added;
    rows += added;
  }
  return rows;
}

int BuildStaffList(EditorWindowPtr window) {
  if (!IsEditorWindow(window)) return -1;
  ScoreWindowRef w(window);
  w.SetRefreshFlags(w.RefreshFlags() & ~kScoreRefreshRelayoutPending);
  // Must be cleared before staves are added, because AddSequenceStaves sets this flag and it is
  // tested after the build.
  SetStyleCopiesMissing(false);
  // Count and height are zeroed first, so that the early returns below leave no lines of the
  // former list in force.
  w.SetStaffCount(0);
  w.SetTotalHeight(0);
  const int32_t shown = EditorWindowRef(window).Sequence();
  if (shown == 0) {
    w.SetTotalHeight(kStaffListTrashHeight);
    return 0;
  }
  // Only a positive selection is dropped; a negative one stays and narrows FolderInstruments to a
  // single instrument.
  if (w.InstrumentSelection() > 0) w.SetInstrumentSelection(0);
  StaffListBuild build;
  build.list = w.StaffList();
  if (!IsValidHandle(build.list)) {
    w.SetRefreshFlags(w.RefreshFlags() | kScoreRefreshFailed);
    return -1;
  }
  const StaffListPlacement place = PlaceShownSequence(shown);
  MarkAllUnvisited(kSequenceList);
  int result = 0;
  if (!IsFolder(shown)) {
    const int16_t instrument = GetSeqPtr(shown) != 0 ? SequenceRef(GetSeqPtr(shown)).Instrument() : 0;
    result = AddSequenceStaves(&build, SequenceStaves{shown, static_cast<uint32_t>(std::max(place.offset, 0)),
                                                      static_cast<uint32_t>(std::max(place.limit, 0)),
                                                      place.transposition, 0, instrument, 0});
  } else {
    // The first pass takes the tracks without an instrument, at row 0 and track counter 0.
    // FolderInstruments leaves that object out, so these tracks are not added a second time.
    TrackStavesRequest r{shown, shown, place.offset, place.limit, place.transposition, 0, kStaffListNoInstrument, 0};
    const std::vector<int16_t> instruments = FolderInstruments(shown, w.InstrumentSelection());
    result = AddTrackStaves(&build, r);
    for (size_t i = 0; result >= 0 && i < instruments.size(); ++i) {
      // The result still holds the rows of the pass before, so it must be added before the next
      // call overwrites it. Passes of 2 and 3 rows put the following one at row 5.
      r.rowBase = StaffBuildClamp16(r.rowBase + result);
      r.instrument = instruments[i];
      r.track = StaffBuildClamp16(r.track + 1);
      result = AddTrackStaves(&build, r);
    }
  }
  // The window's block may have moved while staves were added.
  ScoreWindowRef after(window);
  if (result < 0) {
    // The lines written before the failure stay counted.
    after.SetStaffCount(StaffBuildClamp16(build.count));
    after.SetRefreshFlags(after.RefreshFlags() | kScoreRefreshFailed);
    return -1;
  }
  after.SetStaffCount(StaffBuildClamp16(build.count));
  after.SetTotalHeight(build.totalHeight);
  // With a style copy still to be made the list may lack staves, so the layout is put off and the
  // built sequence is not recorded; the window is marked and a relayout requested instead.
  if (StyleCopiesMissing() || (StylePassFlags() & kStylePassPending) != 0) {
    after.SetRefreshFlags(after.RefreshFlags() | kScoreRefreshRelayoutPending);
    RequestScoreRelayout();
    return 1;
  }
  after.SetBuiltSequence(shown);
  const StaffRowsLayout rows = LayoutStaffRows(after.StaffList(), build.count, after.Headroom());
  after.SetLastRow(StaffBuildClamp16(rows.lastRow));
  after.SetTotalHeight(rows.totalHeight);
  // The linear view's document height in pixels (the page view's comes
  // with its page layout), the vertical scroll kept within it.
  EditorWindowRef record(window);
  if ((record.ViewFlags() & kScoreViewPage) == 0) {
    const int ppi = ZoomStepPpi(std::min<int>(record.ZoomV(), kScoreZoomStepMax));
    // 1024 layout units make ppi pixels: a height of 2048 at 100 ppi gives 200. The product is
    // formed in 64 bits so that a tall score cannot overflow it.
    const int64_t height = (int64_t{std::max(rows.totalHeight, 0)} * ppi) >> 10;
    record.SetCachedHeight(static_cast<uint32_t>(std::min<int64_t>(height, INT32_MAX)));
    record.SetScrollY(static_cast<int32_t>(std::clamp<int64_t>(record.ScrollY(), 0, height)));
  }
  return 0;
}

}  // namespace orvandel
