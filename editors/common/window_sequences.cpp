/*
 * Decides which sequence an editor window shows and when it moves to another. CheckWindowSeq
 * climbs with GetParentSeq until it passes the root folder or lands in the trash, and
 * FallBackToRootSeq acts on its answer. The link functions read the link bits of view byte 4 and
 * take their target from the song header or from a notice. FindPlayingSeqOnTrack walks the
 * Launches beside the shown sequence's own, in the parent's event list, to find the one that
 * covers the song position.
 */
#include "editors/common/window_sequences.h"

#include <algorithm>

#include "editors/common/window_titles.h"
#include "forms/mouse_input.h"
#include "platform/alerts.h"
#include "platform/editor_windows.h"
#include "platform/preferences.h"
#include "platform/song_pointers.h"
#include "platform/window_types.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/event_search.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/notice_codes.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/slot_pool.h"
#include "song/song_header.h"

namespace orvandel {

namespace {

constexpr uint16_t kTypeCachedWidth = 0x40;
constexpr uint16_t kTypeCachedHeight = 0x80;
constexpr uint8_t kNoPlayingFollowBit = 0x20;  // option byte 325
constexpr int32_t kPlayingLength = 61440;
constexpr int32_t kLaunchOffset = 0x960000 - 256;
constexpr int32_t kOneMidiClock = 10240;
constexpr uint8_t kLaunchStatusKind = 0x24;

Ptr32 HeaderOf(int32_t sequence) { return sequence > 0 && (sequence & 3) == 0 ? GetSeqPtr(sequence) : 0; }
bool IsAliasSeq(int32_t sequence) {
  Ptr32 h = HeaderOf(sequence);
  return h && SequenceRef(h).Alias() > 0;
}
bool IsFolderSeq(int32_t sequence) {
  Ptr32 h = HeaderOf(sequence);
  return h && SequenceRef(h).IsFolder();
}
// The sequence an alias mirrors (the sequence itself otherwise).
int32_t Mirrored(int32_t sequence) {
  Ptr32 h = HeaderOf(sequence);
  return (h && SequenceRef(h).Alias() > 0) ? SequenceRef(h).Alias() : sequence;
}
bool InKinds(int32_t sequence, int kinds) {
  return IsFolderSeq(sequence) ? (kinds & 1) != 0 : (kinds & 2) != 0;
}
bool IsArrangeWithoutInPlace(EditorWindowRef w) { return w.Type() == WT_ARRANGE && w.ViewWord() == 0; }
// The event after a Launch (with its continuation cells).
Ptr32 After(Ptr32 event) { return event + static_cast<uint32_t>(std::max(CountEventCells(event), 1)) * kEventCellSize; }

}  // namespace

int32_t WindowSeqStart() {
  EditorWindowPtr window = CurrentEditorWindow();
  if (!window) return 0;
  EditorWindowRef w(window);
  if (!(w.Type() & kWindowTypeOneSequence) || w.Sequence() < 0) return 0;
  return GetSeqStart(w.Sequence()) & ~0xFF;
}

void ClearCachedExtent(EditorWindowPtr window) {
  EditorWindowRef w(window);
  if (!w.IsRecord()) return;
  if (w.Type() & kTypeCachedWidth) {
    w.SetCachedWidth(0);
    w.SetResizeWord24(0);
  }
  if (w.Type() & kTypeCachedHeight) {
    w.SetCachedHeight(0);
    w.SetResizeWord34(0);
  }
}

void ClearCurrentCachedExtent() { ClearCachedExtent(CurrentEditorWindow()); }

// The root folder is tested before its parent field is read, so a climb ends with -1 at the root
// whatever that field holds. A parent of 0 is different: it is the trash.
int32_t GetParentSeq(int32_t sequence) {
  if (sequence <= 0 || !CurrentSong()) return -1;
  if (sequence == SongHeaderRef(CurrentSong()).RootFolder()) return -1;
  Ptr32 h = GetSeqPtr(sequence);
  return h ? SequenceRef(h).Parent() : -1;
}

namespace {

// Climbs from the sequence through its parents: below 0 means usable, 0 means deleted. In a chain
// 12, 8, 4 with 4 as the root, the steps see 12, 8, 4 and then -1, and the answer is 0. The depth
// allows two nested checks of the last launch sequence and no more.
int32_t CheckWindowSeqDepth(int32_t sequence, int depth) {
  if (sequence < 0 || (sequence & 3) != 0) {
    Alert(1, kIllegalSequenceAlert);
    return -1;
  }
  SongPtr song = CurrentSong();
  // A number without sequence is no usable sequence either.
  if (!song || !GetSeqPtr(sequence)) return -1;
  if (IsAliasSeq(sequence)) return -1;
  int32_t at = sequence;
  for (int step = 0; step < kMostParentSteps; ++step) {
    if (at < 0) return 0;
    if (at == 0) {
      // In the trash: deleted.
      SongHeaderRef header(song);
      // The song forgets a last launch sequence that is itself in the trash, so the next line
      // reads 0 and does not check it as its own replacement.
      if (static_cast<int32_t>(header.LastLaunchSequence()) == sequence) header.SetLastLaunchSequence(0);
      const int32_t last = static_cast<int32_t>(header.LastLaunchSequence());
      if (last > 0 && GetSeqPtr(last) && !IsFolderSeq(last) && depth < 2 && CheckWindowSeqDepth(last, depth + 1) == 0)
        return last;
      return -1;
    }
    at = GetParentSeq(at);
  }
  return -1;  // a chain longer than any song holds: damaged
}

}  // namespace

int32_t CheckWindowSeq(int32_t sequence) { return CheckWindowSeqDepth(sequence, 0); }

int FallBackToRootSeq(EditorWindowPtr window, bool retitle) {
  EditorWindowRef w(window);
  if (!w.IsRecord() || !(w.Type() & kWindowTypeOneSequence)) return 0;
  // A list window showing the tempo, cycle or object list holds an item of
  // that list, not a sequence number: the sequence check does not apply
  // (the tempo list's item 0 would fail it and show the root folder).
  if (WindowSongList(window) != kSequenceList) return 0;
  SongPtr song = CurrentSong();
  if (!song) return 0;
  // Anything but 0 counts as a failure, even when CheckWindowSeq offers a replacement: the window
  // goes to the root folder, not to that sequence.
  if (CheckWindowSeq(w.Sequence()) == 0) return 0;
  w.SetSequence(static_cast<int16_t>(SongHeaderRef(song).RootFolder()));
  if (retitle) UpdateWindowTitle(window);
  return 1;
}

int LinkToArrangeSelection(EditorWindowPtr window) {
  EditorWindowRef w(window);
  SongPtr song = CurrentSong();
  if (!w.IsRecord() || !song || !(w.Type() & kWindowTypeOneSequence)) return 0;
  const uint8_t link = w.ViewByte(4);
  if (!(link & (kLinkArrangeSelection | kLinkPlaying))) return 0;
  SongHeaderRef header(song);
  // The playing bit wins when both link bits are set.
  int32_t target = static_cast<int32_t>((link & kLinkPlaying) ? header.LastLaunchSequence() : header.LastChosenSequence());
  if (target <= 0 || !HeaderOf(target)) return 0;
  target = Mirrored(target);
  if (!HeaderOf(target)) return 0;
  // A change between a folder and a plain sequence is allowed for a score, an event list and an
  // arrange window with a non-zero view word; other windows keep what they show.
  if (IsFolderSeq(target) != IsFolderSeq(w.Sequence())) {
    const bool maySwitch = (w.Type() == WT_ARRANGE && w.ViewWord() != 0) || w.Type() == WT_SCORE ||
                           w.Type() == WT_EVENT_LIST;
    if (!maySwitch) return 0;
  }
  LinkWindowToSeq(window, target, false);
  // Set whatever LinkWindowToSeq answers: for a window or a switch it does not handle it changes
  // nothing, and the window must still take the target.
  w.SetSequence(static_cast<int16_t>(target));
  return 1;
}

// The order of the tests sets the rules. A window with the arrange-selection bit alone takes the
// notice's value, even from CN_LINK. One with the playing bit needs a selected event and prefers
// the sequence that event launches; if that is already shown, the notice's value is used when both
// bits are set, and the window keeps its own when the playing bit stands alone.
int32_t LinkTargetSeqEx(EditorWindowPtr window, NoticeRef notice, int mode) {
  EditorWindowRef w(window);
  if (!notice || !w.IsRecord()) return -1;
  if (notice.window() == 0 || notice.window() == window || notice.code() == CN_EVENT_SELECTION) return -1;
  if (!(w.Type() & kWindowTypeOneSequence)) return -1;
  const uint8_t link = w.ViewByte(4);
  const int32_t shown = w.Sequence();
  auto last = [&]() -> int32_t {
    const int32_t v = notice.value();
    return (v > 0 && v != shown) ? v : -1;
  };
  if ((link & kLinkArrangeSelection) && !(link & kLinkPlaying)) return last();
  if (notice.code() == CN_LINK) return -1;
  const Ptr32 event = notice.first();
  if (!event || !IsCellSelected(event)) return -1;
  if (!(link & (kLinkArrangeSelection | kLinkPlaying))) return -1;
  if (link & kLinkPlaying) {
    const int32_t plays = GetLaunchSequence(event);
    const bool consider = ((mode & 1) || CellStatus(event) != kLaunchStatusKind) && plays > 0 &&
                          !(!IsFolderSeq(plays) && IsArrangeWithoutInPlace(w));
    if (consider) {
      const int32_t seq = Mirrored(plays);
      if (seq != shown) return seq;
      if (!(link & kLinkArrangeSelection)) return -1;
    }
  }
  return last();
}

int32_t LinkTargetSeq(EditorWindowPtr window, NoticeRef notice) { return LinkTargetSeqEx(window, notice, 0); }

int32_t GetRecordingSeq(EditorWindowPtr window) {
  SongPtr song = CurrentSong();
  if (!song || !SongHeaderRef(song).Recording()) return -1;
  if (window && !(EditorWindowRef(window).ViewByte(4) & kLinkPlaying)) return -1;
  // Called before the song header is read, so that a sequence it enters there is the one answered.
  StartRecordSequence();
  return static_cast<int32_t>(SongHeaderRef(song).LastLaunchSequence());
}

Ptr32 NextLaunchOfKind(Ptr32 event, int16_t trackWord, int kinds) {
  for (Ptr32 e = event ? FindLaunchOnTrack(event, trackWord) : 0; e; e = FindLaunchOnTrack(After(e), trackWord)) {
    const int32_t seq = GetLaunchSequence(e);
    if (CellStatus(e) == kStatusLaunch && seq > 0 && !IsAliasSeq(seq) && InKinds(seq, kinds)) return e;
  }
  return 0;
}

// Without force it goes on only at a blink event, once the position is past the end of a shown
// sequence longer than kPlayingLength, and it searches after that sequence's own Launch. With
// force it searches the parent's list from the start.
int32_t FindPlayingSeqOnTrack(EditorWindowPtr window, bool force, int kinds) {
  EditorWindowRef w(window);
  SongPtr song = CurrentSong();
  if (!w.IsRecord() || !song) return 0;
  if (Preferences().OptionBits325() & kNoPlayingFollowBit) return 0;
  const int32_t shown = w.Sequence();
  Ptr32 header = HeaderOf(shown);
  if (!header) return 0;
  SongHeaderRef sh(song);
  const int64_t position = sh.Position();
  if (!force) {
    const int64_t into = position - SequenceRef(header).AbsoluteStart() - kLaunchOffset;
    if (into < SequenceRef(header).Length() || SequenceRef(header).Length() <= kPlayingLength ||
        Input().eventKind != kEventBlink)
      return 0;
  }
  const Ptr32 own = FindSeqLaunch(shown);
  if (!own) return 0;
  // FoundLaunchParent belongs to the FindSeqLaunch call just above, so the two must stay together.
  const int32_t parent = FoundLaunchParent();
  Ptr32 parentHeader = HeaderOf(parent);
  Ptr32 events = parentHeader ? SeqEvents(parent) : 0;
  if (!events) return 0;
  const int16_t trackWord = LaunchRef(own).TrackWord();
  int64_t search = position + sh.StartOffset() - SequenceRef(parentHeader).AbsoluteStart() - kLaunchOffset;
  if (force && sh.Playing()) search += kOneMidiClock;
  Ptr32 from = force ? NextLaunchOfKind(events, trackWord, kinds) : NextLaunchOfKind(After(own), trackWord, kinds);
  Ptr32 lastStarted = 0;
  Ptr32 answer = 0;
  for (Ptr32 e = from; e; e = NextLaunchOfKind(After(e), trackWord, kinds)) {
    const int64_t start = PositionOfWord(CellWord(e));
    // The walk relies on Launches in order of position, so the first one starting later ends it.
    // The end is exclusive: with Launches at 0 and 1000, both 500 long, a search at 499 finds the
    // first and at 700 finds none. With force, 700 still gives the first, as the last one started.
    if (start > search) break;
    lastStarted = e;
    if (start + GetSeqLength(GetLaunchSequence(e)) > search) {
      answer = e;
      break;
    }
  }
  if (!answer && force) answer = lastStarted ? lastStarted : from;
  if (!answer) return 0;
  const int32_t seq = GetLaunchSequence(answer);
  return seq == shown ? 0 : seq;
}

}  // namespace orvandel
