/*
 * Turns a double click on a Launch into a view of the sequence it plays. OpenLaunchEditor gets the
 * number through CheckNotAlias, posts the link notice, then chooses by modifier keys, window type
 * and folder flag between another window and the clicked one. When the clicked window takes the
 * new sequence, its scroll is corrected first, because that step compares against the sequence
 * still shown.
 */
#include "editors/arrange/launch_open.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "editors/common/time_axis.h"
#include "editors/common/window_link.h"
#include "editors/common/window_views.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "forms/widget_drawing.h"
#include "platform/alerts.h"
#include "platform/editor_windows.h"
#include "platform/song_pointers.h"
#include "platform/window_types.h"
#include "song/change_notices.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/sequence_header.h"
#include "song/sequences.h"

namespace orvandel {

namespace {

constexpr int kOpenZoomDelay = 2;
constexpr uint32_t kOpenEditorFlags = kFindToFront | kFindLinked | kFindOpen | kFindAnimate | kFindSameSequence;

constexpr char kNoAliases[] = "[1][This version doesn't support Aliases!][Cancel]";

// Answers 0 for a negative number, without a valid current song and for the song's null object, so
// one test tells callers that a sequence cannot be used.
Ptr32 HeaderOf(int32_t sequence) {
  SongPtr song = CurrentSong();
  if (!IsSong(song) || sequence < 0) return 0;
  Ptr32 header = GetSeqPtr(sequence);
  return header && header != NullObjectOf(song) ? header : 0;
}

}  // namespace

int32_t CheckNotAlias(Ptr32 event) {
  LaunchRef launch = LaunchRef::IfLaunch(event);
  if (!launch) return kNoSequence;
  const int32_t sequence = launch.Sequence();
  // The header is tested first, so a Launch whose sequence is gone comes back with its number and
  // no alert; the caller has to look for the header itself.
  if (HeaderOf(sequence) && GetAliasOriginal(sequence) != 0) {
    Alert(1, kNoAliases);
    return kNoSequence;
  }
  return sequence;
}

void AdjustScrollForSequence(EditorWindowPtr window, int32_t sequence, int32_t offset) {
  if (!window) return;
  EditorWindowRef w(window);
  if (w.Type() != WT_ARRANGE) return;
  Ptr32 shown = HeaderOf(WindowShownSequence(window));
  Ptr32 next = HeaderOf(sequence);
  if (!shown || !next) return;
  // Taken in 64 bits, since two 32-bit starts can differ by more than 32 bits hold. At one tick a
  // pixel, a start 2560 later gives (2560 - 256) / 256 = 9 pixels and scroll 100 becomes 91; a
  // start 2560 earlier gives -10 and 110.
  int64_t difference = int64_t{SequenceRef(next).AbsoluteStart()} - SequenceRef(shown).AbsoluteStart();
  if (difference > 0) difference -= 256;
  const int64_t ticksPerPixel = std::max<int32_t>(TicksPerPixel(w.ZoomH()), 1);
  const int64_t pixels = difference / 256 / ticksPerPixel;
  const int64_t scroll = int64_t{w.ScrollX()} + offset - pixels;
  w.SetScrollX(static_cast<int32_t>(std::clamp<int64_t>(scroll, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max())));
}

int& LaunchEditorPreference() {
  static int preference = 0;
  return preference;
}

uint16_t LaunchEditorType(int preference) {
  // Only the low two bits count, so 5 opens the same editor as 1.
  switch (preference & 3) {
    case 1: return WT_EVENT_LIST;
    case 2: return WT_MATRIX;
    case 3: return WT_HYPER;
    default: return WT_SCORE;
  }
}

bool OpenLaunchEditor(Ptr32 event) {
  if (!LaunchRef::IfLaunch(event)) return false;
  const int32_t sequence = CheckNotAlias(event);
  if (sequence < 0 || !HeaderOf(sequence)) return true;
  EditorWindowPtr window = CurrentEditorWindow();
  // Posted before the window is examined, so the notice goes out even when the click is then not
  // taken.
  PostNoticeToWindow(CN_LINK, window, sequence);
  const uint16_t modifiers = Input().modifiers;
  if (modifiers & kModCtrl) {
    OpenWindowOfType(WT_MATRIX, sequence);
    return true;
  }
  if (!IsEditorWindow(window)) return false;
  EditorWindowRef w(window);
  const bool folder = SequenceRef(HeaderOf(sequence)).IsFolder();
  if (w.Type() == WT_ARRANGE && !folder) {
    if (w.ViewWord() != 0) {
      // A window with an in-place view shows the sequence itself.
      const WalkContext& walk = Walk();
      ZoomRectAnimation(host::RECT{walk.x, walk.y, walk.x + walk.w, walk.y + walk.h},
                        host::RECT{0, 0, w.Width(), w.Height()}, kOpenZoomDelay);
      LinkWindowToSeq(window, sequence, true);
      return true;
    }
    FindWindowOfType(LaunchEditorType(LaunchEditorPreference()), sequence, kOpenEditorFlags);
    return true;
  }
  if (w.Type() != WT_ARRANGE && w.Type() != WT_EVENT_LIST) return false;
  // The box grows into the window.
  const WalkContext& walk = Walk();
  const host::RECT from{walk.x, walk.y, walk.x + walk.w, walk.y + walk.h};
  const host::RECT to{0, 0, w.Width(), w.Height()};
  ZoomRectAnimation(from, to, kOpenZoomDelay);
  if (folder && (modifiers & kModRightButton)) {
    OpenWindowOfType(WT_ARRANGE, sequence);
    return true;
  }
  // Must come before SetSequence, while the old sequence can still be read from the window. In an
  // event list it returns without touching the scroll.
  AdjustScrollForSequence(window, sequence, 0);
  w.SetSequence(static_cast<int16_t>(sequence));
  ResetWindowView(1);
  return true;
}

}  // namespace orvandel
