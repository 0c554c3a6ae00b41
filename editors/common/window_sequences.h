// The sequence a window shows: its start, the checks that keep it valid
// (an illegal or deleted sequence falls back to the root folder), and the
// follow rules by which a window takes the arrange selection, the
// recording take or the sequence that plays on its track.  Every walk up a
// parent chain is bounded: a cyclic chain in a damaged song ends.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "editors/common/window_link.h"
#include "platform/editor_window_record.h"
#include "song/change_queue.h"
#include "song/song_block.h"

namespace orvandel {

inline constexpr char kIllegalSequenceAlert[] = "[3][Illegal Sequence number][Exit]";
// The link bits of view byte 4.
inline constexpr uint8_t kLinkCatch = 0x01;
inline constexpr uint8_t kLinkArrangeSelection = 0x02;
inline constexpr uint8_t kLinkPlaying = 0x04;
// The longest parent chain walked.
inline constexpr int kMostParentSteps = 64;

// The absolute start (low 8 bits cleared) of the current window's sequence.
int32_t WindowSeqStart();
// Clears the cached width (type bit 0x40) and height (0x80) with their
// scroll-bar words, so that the frame measures them again.
void ClearCachedExtent(EditorWindowPtr window);
void ClearCurrentCachedExtent();

// The parent field; -1 for the root folder, for 0 and for a number
// without sequence.
int32_t GetParentSeq(int32_t sequence);
// 0 when usable; -1 for an alias, an illegal number (with the alert), a
// number without sequence; for a sequence in the trash the song's last
// recorded sequence when that is usable, else -1.
int32_t CheckWindowSeq(int32_t sequence);
// A window showing one sequence whose check fails takes the root folder
// (retitled when asked); 1 then.  A window in the tempo, cycle or object
// list mode is left as it is.
int FallBackToRootSeq(EditorWindowPtr window, bool retitle);
// A window with a link bit takes the arrange selection (or, with bit
// 0x04, the last recorded sequence) through the window link (which
// exchanges the views of a switch between a folder and a sequence); 1
// when its sequence changed.
int LinkToArrangeSelection(EditorWindowPtr window);

// The sequence a notice asks a linked window to show, -1 to keep its own.
int32_t LinkTargetSeqEx(EditorWindowPtr window, NoticeRef notice, int mode);
int32_t LinkTargetSeq(EditorWindowPtr window, NoticeRef notice);
// The record pass's take while the song records and the window (when
// given) follows the playing sequence; -1 otherwise.
int32_t GetRecordingSeq(EditorWindowPtr window);
// The sequence playing on the window's track past the shown one's end; 0
// for none or the same.  `kinds`: bit 0 folders, bit 1 sequences.
int32_t FindPlayingSeqOnTrack(EditorWindowPtr window, bool force, int kinds);
// The next Launch at or after `event` on the track word whose sequence is
// no alias and of a kind in the mask; 0 for none.
Ptr32 NextLaunchOfKind(Ptr32 event, int16_t trackWord, int kinds);

}  // namespace orvandel
