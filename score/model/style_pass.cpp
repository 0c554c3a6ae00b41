#include "score/model/style_pass.h"

#include <algorithm>
#include <vector>

#include "platform/preferences.h"
#include "platform/song_pointers.h"
#include "platform/window_types.h"
#include "platform/window_updates.h"
#include "score/model/score_relayout_flags.h"
#include "score/model/score_style_record.h"
#include "score/model/score_styles.h"
#include "score/model/score_window_record.h"
#include "song/change_notices.h"
#include "song/edit_lock.h"
#include "song/environment_object.h"
#include "song/event_cells.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/value_change_services.h"

namespace orvandel {

namespace {

constexpr uint32_t kStylePassWindowRefresh = 0x1C4;
constexpr uint32_t kStylePassCopyHead = kStyleHeaderSize - kStyleCopiedFrom;  // 14
constexpr uint8_t kStylePassSustain = 64;
constexpr uint8_t kStylePassAllChannels = 0xFF;

// The sequences the last pass rewrote (the window walk's routine takes no
// context).
std::vector<int32_t>& StylePassRewritten() {
  static std::vector<int32_t> rewritten;
  return rewritten;
}

void StylePassRefreshWindow(EditorWindowPtr window) { RefreshWindowAfterStylePass(window, StylePassRewritten()); }

// The sequence's own copy when its length fits the header and holds the
// stave count its head names.
StyleCopyView OwnStyleCopy(Ptr32 header) {
  StyleCopyView view;
  if (header == 0) return view;
  SequenceRef seq(header);
  const int32_t length = seq.StyleCopyLength();
  const int32_t sevstart = seq.Sevstart();
  // The track table shares the space between MSEQ and Sevstart with the copy, so its length is
  // taken off first; a negative one counts as none.
  const int32_t room = sevstart - static_cast<int32_t>(MSEQ) - std::max<int32_t>(seq.TrackTableLength(), 0);
  if (length < static_cast<int32_t>(kStylePassCopyHead) || length % 2 || length > room) return view;
  const host::Addr32 copy = header + static_cast<uint32_t>(sevstart - length);
  const int staves = ScoreStyleRef(copy - kStyleCopiedFrom).StaveCount();
  if (staves < 1 || staves > kMaxStaves ||
      kStylePassCopyHead + kStaveEntrySize * static_cast<uint32_t>(staves) > static_cast<uint32_t>(length))
    return view;
  view.copy = copy;
  view.length = static_cast<uint32_t>(length);
  view.own = true;
  return view;
}

// The score style an instrument object gives its takes (0 for none).
int32_t InstrumentStyle(int16_t object) {
  const Ptr32 env = GetEnvObject(object);
  // The first four bytes are checked before Size is read from them, then the object must reach
  // through the score style field. A shorter object gives 0, as if it named no style.
  if (env == 0 || env == NullObjectOf(CurrentSong()) || !host::InSpace(env, 4)) return 0;
  EnvObjectRef common(env);
  if (common.Size() < InstrumentPartRef::kBytesThroughScoreStyle ||
      !host::InSpace(env, InstrumentPartRef::kBytesThroughScoreStyle))
    return 0;
  return InstrumentPartRef(env).ScoreStyle();
}

}  // namespace

void RefreshWindowAfterStylePass(EditorWindowPtr window, const std::vector<int32_t>& rewritten) {
  if (!IsEditorWindow(window) || EditorWindowType(window) != WT_SCORE) return;
  ScoreWindowRef w(window);
  if ((w.RefreshFlags() & kScoreRefreshRelayoutPending) != 0) return;
  const int32_t shown = EditorWindowRef(window).Sequence();
  for (int32_t sequence : rewritten) {
    if (SeqDepthBelow(shown, sequence) > 0) {
      w.SetRefreshFlags(w.RefreshFlags() | kStylePassWindowRefresh);
      return;
    }
  }
}

const std::vector<int32_t>& LastStylePassSequences() { return StylePassRewritten(); }

void MarkSequenceForStylePass(int32_t sequence) {
  const Ptr32 header = GetSeqPtr(sequence);
  if (header == 0 || header == NullObjectOf(CurrentSong())) return;
  SequenceRef(header).SetStyleWaiting(true);
  SetStylePassFlags(static_cast<uint8_t>(StylePassFlags() | kStylePassPending));
}

int RunStyleToSeqPass() {
  // Cleared before the song is checked, so without a song LastStylePassSequences is empty rather
  // than naming the sequences of an earlier pass.
  StylePassRewritten().clear();
  if (!IsSong(CurrentSong())) return 0;
  int count = 0;
  for (uint32_t off = 0; off < ListSize(kSequenceList); off += 4) {
    const auto number = static_cast<int32_t>(off);
    const Ptr32 header = GetSeqPtr(number);
    if (header == 0 || header == NullObjectOf(CurrentSong())) continue;
    SequenceRef seq(header);
    if (!seq.StyleWaiting()) continue;
    // The mark goes before the folder test, so a marked folder does not stay waiting, and before
    // StyleToSeq, after which this header address may be stale.
    seq.SetStyleWaiting(false);
    if (seq.IsFolder()) continue;
    // The header may move with the copy: only the number is kept.
    count += StyleToSeq(seq.ScoreStyle(), number);
    // The number is listed whatever StyleToSeq answered, so the list can be longer than the
    // returned count.
    StylePassRewritten().push_back(number);
  }
  if (!StylePassRewritten().empty()) ForEachEditorWindow(&StylePassRefreshWindow);
  return count;
}

// The view's address points into the sequence header and holds only until that header moves; ask
// again after anything that may rewrite a copy.
StyleCopyView GetStyleCopy(int32_t sequence) {
  const Ptr32 header = GetSeqPtr(sequence);
  if (header != 0 && header != NullObjectOf(CurrentSong()) && !SequenceRef(header).IsFolder()) {
    StyleCopyView own = OwnStyleCopy(header);
    if (own.own) return own;
    if (ScoreRelayoutRunning()) {
      SequenceRef seq(header);
      int32_t style = seq.ScoreStyle();
      // Style 0 counts as no choice of its own, so a valid style of the instrument takes its
      // place. Without one the number goes to StyleToSeq as it is.
      if (!IsValidStyle(style) || style == 0) {
        const int32_t given = InstrumentStyle(seq.Instrument());
        if (given != 0 && IsValidStyle(given)) style = given;
      }
      if (StyleToSeq(style, sequence) == 1) {
        // StyleToSeq may have moved the header, so it is looked up again and the new copy passes
        // the same checks as an old one.
        own = OwnStyleCopy(GetSeqPtr(sequence));
        if (own.own) return own;
      }
    } else {
      SetStyleCopiesMissing(true);
    }
  }
  // Folders and missing sequences also end here, without setting the copies-missing flag. The
  // length covers the head alone.
  StyleCopyView empty;
  empty.copy = StyleTemplate(0).CopiedPart();
  empty.length = kStylePassCopyHead;
  return empty;
}

void AutoStyleSequence(int32_t sequence) {
  const Ptr32 header = GetSeqPtr(sequence);
  if (header == 0 || header == NullObjectOf(CurrentSong())) return;
  const int32_t style = AutoStyleByRange(sequence);
  // A negative answer leaves the sequence with its present style and unmarked.
  if (style < 0) return;
  SequenceRef(GetSeqPtr(sequence)).SetScoreStyle(static_cast<int16_t>(style));
  MarkForStyleToSeq(sequence);
}

int AutoAssignStyle(int32_t sequence) {
  const Ptr32 header = GetSeqPtr(sequence);
  if (header == 0 || header == NullObjectOf(CurrentSong()) || SequenceRef(header).IsFolder()) return 0;
  const int32_t given = InstrumentStyle(SequenceRef(header).Instrument());
  int automatic = 0;
  // The instrument's style wins when it is valid and not 0. The result 1 says that the choice by
  // range was tried.
  if (given == 0 || !IsValidStyle(given)) {
    AutoStyleSequence(sequence);
    automatic = 1;
  } else {
    SequenceRef(GetSeqPtr(sequence)).SetScoreStyle(static_cast<int16_t>(given));
    MarkForStyleToSeq(sequence);
  }
  // The split comes after the style is set, because RecolorSplitChannels takes its two channels
  // from the sequence's style.
  const PreferencesRef prefs = Preferences();
  if (prefs.ScoreSplitOn() && RecolorSplitChannels(sequence, prefs.ScoreSplitPitch(), false) > 0)
    PostSongNoticeValue(CN_SEQUENCE_CONTENT, sequence);
  return automatic;
}

int RecolorSplitChannels(int32_t sequence, int split, bool onlyMarked) {
  const Ptr32 header = GetSeqPtr(sequence);
  if (header == 0 || header == NullObjectOf(CurrentSong()) || SequenceRef(header).IsFolder()) return 0;
  const int32_t number = SequenceRef(header).ScoreStyle();
  if (!IsValidStyle(number)) return 0;
  ScoreStyleRef style = GetScoreStyle(number);
  if (style.Kind() != kStyleKindNormal || style.StaveCount() < 2) return 0;
  const uint8_t upper = style.Stave(0).Channel();
  if (upper == kStylePassAllChannels || upper > 15) return 0;
  // Staves on the first stave's channel or without the new-stave flag are passed over: channels 0,
  // 0 and 1, the third a new stave, give lower 1.
  int lower = -1;
  for (int i = 1; i < style.StaveCount() && lower < 0; ++i) {
    StaveEntryRef entry = style.Stave(i);
    if (entry.NewStave() && entry.Channel() <= 15 && entry.Channel() != upper) lower = entry.Channel();
  }
  if (lower < 0) return 0;
  int changed = 0;
  // The edit opens only after the last early return, so it always reaches one of the two closing
  // calls below.
  dirty();
  const Ptr32 events = SeqEvents(sequence);
  if (events != 0) {
    // One span serves the whole walk, since cells are overwritten in place and none are inserted.
    const CellSpan span = ListSpan(events);
    for (Ptr32 cell = SkipContinuations(span, events); !IsListEnd(span, cell);) {
      const uint32_t word = CellWord(cell);
      const uint8_t status = StatusOfWord(word);
      const uint16_t data = CellData(cell);
      int channel = -1;
      // With split 60, upper 0 and lower 1, a note 59 with status 0x90 becomes 0x91, while note 60
      // keeps 0x90. Events other than notes and sustain keep channel -1 and are left alone.
      if ((status & 0xF0) == 0x90) channel = Data1OfWord(data) < split ? lower : upper;
      if ((status & 0xF0) == 0xB0 && Data1OfWord(data) == kStylePassSustain) channel = lower;
      // An event already on its channel is not counted, so a repeated run with the same split
      // returns 0 and posts no notice.
      if (channel >= 0 && (!onlyMarked || IsCellSelected(cell)) && (status & 0x0F) != channel) {
        SetCellWord(cell, (word & ~0x0Fu) | static_cast<uint32_t>(channel));
        ++changed;
      }
      const Ptr32 next = NextEvent(span, cell);
      // A step that does not move forward ends the walk instead of repeating the same cell for
      // ever.
      if (next <= cell) break;
      cell = next;
    }
  }
  // Only status bytes changed: the play nodes stay valid unless a channel did.
  if (changed > 0)
    EndSongEdit();
  else
    EndSongEditQuiet();
  return changed;
}

}  // namespace orvandel
