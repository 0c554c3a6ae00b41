// The arrange window's update pass: what each dispatched change notice
// makes the window redraw.  For each notice the window first decides its
// reaction (ArrangeReactionTo: pure, a test reads it), then carries it out.
//
// "Ours" is a notice whose value is negative or the window's folder, "own"
// one the window posted itself.  Notices of another song are passed over.
// A code in its interim or final form without a case of its own is
// handled as its base code.  User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"
#include "song/change_queue.h"

namespace orvandel {

// The redraws of "a full redraw with F" and "a content redraw".
inline constexpr uint16_t kContentRedrawFlags = 6;     // row backgrounds and every box
inline constexpr uint16_t kNamedLaunchesFlags = 64;    // only the Launches the notice names
inline constexpr uint16_t kSelectedBoxesFlags = 4;
inline constexpr uint16_t kTracksRedrawFlags = 0x2105;
inline constexpr uint16_t kTrackListFlags = 0x0500;
inline constexpr uint16_t kGeometryRedrawFlags = 0x2006;
inline constexpr uint16_t kSequenceParamsFlags = 0x0980;
inline constexpr uint16_t kRetitleRedrawFlags = 0x1108;
// Rows this high or lower redraw on an interim geometry change.
inline constexpr int kInterimGeometryRowHeight = 27;
// The instrument display is refreshed this often from the pass's end.
inline constexpr uint32_t kInstrumentRefreshMs = 30;
// The largest dropped file read.
inline constexpr uint32_t kMostDroppedFileBytes = 64u << 20;

// What one notice makes the window do, in the order it is done.
struct ArrangeReaction {
  int32_t showSequence = 0;       // > 0: the window switches to this sequence first
  bool fallBack = false;          // the window's sequence failed its check: root folder
  bool retitle = false;
  bool instrumentBox = false;
  bool scrollRecordTrack = false;
  bool scrollToSelection = false;  // the first selected event (and the named Launch's track) into view
  bool locatorRange = false;
  int locatorCode = 0;            // the code DrawLocatorRange gets (0: whole strip)
  bool clearCachedWidth = false;
  bool clearCachedHeight = false;
  bool fullRedraw = false;
  uint16_t fullFlags = 0;
  int16_t track = -1;             // the row a full redraw is limited to
  bool contentRedraw = false;
  uint16_t contentFlags = 0;
  bool restoreScroll = false;
  bool follow = false;            // FollowSongPosition at the song position
  bool showPlaying = false;       // the sequence playing on the window's track
  bool parameterBox = false;
  bool recordedEvents = false;
  bool recordingTakes = false;
  bool pasteDroppedFile = false;
  bool followWindow = false;      // FollowWindowPosition (the blink)
  bool operator==(const ArrangeReaction&) const = default;
};

// The reaction of the window to one notice (nothing for another song's).
ArrangeReaction ArrangeReactionTo(EditorWindowPtr window, NoticeRef notice);
// Carries a reaction out in the current window.
void ApplyArrangeReaction(EditorWindowPtr window, NoticeRef notice, const ArrangeReaction& reaction);
// The pass over the dispatched notices, then the end of the pass: the tool
// under the mouse, the track meters and, every 30 ms, the instrument
// display.
void ArrangeUpdatePass(EditorWindowPtr window);

// The record instrument's display-change word looked at (every 30 ms): its
// bits redraw the program field of the record track's row and the
// instrument box's value fields.
void RefreshInstrumentDisplay();
// Set when an object's display changed (the refresh found bits in its
// word); the readers clear it.
bool& ObjectDisplayChanged();

// A file dropped on the window (notice 279 with the dropped-file spec):
// read whole with a size cap; MIDI data through the import reader, a song
// image through the checks of Open; pasted at the song position.  A file
// that is neither, too large or unreadable gets an alert and pastes
// nothing; the document is marked changed only after a paste.  Answers 0
// when pasted.
inline constexpr char kDroppedFileAlert[] = "[1][Read error!|Illegal format of file][Abort]";
int PasteDroppedFile(const char* path);

}  // namespace orvandel
