// Change notices: posting, coalescing of interim notices, removal of
// duplicates and of a released song's notices, and the song-wide reactions
// made when the notices of a pass are dispatched.
//
// Notices are not handled when posted.  The next `uperiodic` pass swaps the
// change queue's buffers; `ProcessChangeNotices` then makes the song-wide
// reactions (modified flag, parameter box, thru instrument, blink phase)
// and every window's update pass reads the same buffer.  The record layout
// and the buffers are in song/change_queue.h, the codes in
// song/notice_codes.h.
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "song/change_queue.h"
#include "song/notice_codes.h"

namespace orvandel {

// The value of a notice that names no sequence.
inline constexpr int32_t kNoSequence = -4;

// Posts a 26-byte notice for the current song and returns it (the record
// stays valid until the next notice is posted: making room may move the
// fill buffer's records).  Interim
// notices (code with 0x40, or an edit-class code while a value field is
// dragged) are written with the interim bit and a copy stays pending; the
// copy is written once more in its final form when another notice is posted
// or the engine poll flushes it.
NoticeRef PostChangeNotice(NoticeCode code, uint32_t window, int32_t value, int16_t smallValue, uint32_t first,
                           uint32_t second);

// Wrappers.  "Current window" is the current window of the drawing port;
// "its sequence" the sequence it shows (-4 without a window).
NoticeRef PostNoticeWithEvents(NoticeCode code, uint32_t window, int32_t value, uint32_t first, uint32_t second);
NoticeRef PostNoticeToWindow(NoticeCode code, uint32_t window, int32_t value);
NoticeRef PostNoticeWithEvent(NoticeCode code, uint32_t window, int32_t value, uint32_t first);
NoticeRef PostCurWindowNoticeWithEvents(NoticeCode code, int32_t value, uint32_t first, uint32_t second);
NoticeRef PostCurWindowNoticeWithEvent(NoticeCode code, int32_t value, uint32_t first);
NoticeRef PostCurWindowNotice(NoticeCode code, int32_t value);
NoticeRef PostCurSeqNoticeWithEvents(NoticeCode code, uint32_t first, uint32_t second);
NoticeRef PostCurSeqNoticeWithEvent(NoticeCode code, uint32_t first);
NoticeRef PostCurSeqNotice(NoticeCode code);
NoticeRef PostCurWindowNoticeNoSeq(NoticeCode code);

// Short-form (18-byte) notices for the current song, never coalesced:
// window 0, value 0 or the given value.
NoticeRef PostSongNotice(NoticeCode code);
NoticeRef PostSongNoticeValue(NoticeCode code, int32_t value);

// Writes the pending interim notice into the fill buffer in its final form
// and clears it.  The engine idle poll calls it on its regular passes
// unless a field click is being handled.
void FlushCoalescedNotice();
// The pending interim notice (code 0 when none is pending).
NoticeRef PendingInterimNotice();

// Merges duplicates in the fill buffer: 129/130 of one sequence become one
// 130, repeated 1075 of one window and sequence and every 1030 after the
// first are cancelled (code 272).
void DropDuplicateNotices();

// Writes 272 over every record of the buffer whose song is the current song.
void CancelSongNotices(uint8_t* buffer);
// A song is released: its notices in both buffers and a pending interim
// notice of it are cancelled.  Call before the block is freed.
void CancelReleasedSongNotices(uint32_t song);

// The song-wide reactions to the dispatch buffer (called by `uperiodic`).
void ProcessChangeNotices(uint8_t* buffer);

// Blink state: the blink bits and the one-bit phase mask (1, 2, 4 ... 128).
uint8_t BlinkByte();
uint8_t BlinkPhaseMask();

// While the launch selection runs its own `uperiodic` pass, notices of
// edited sequences do not select launches again.
void SetSelectingSeqLaunch(bool selecting);

// Back to the start state: nothing pending, blink state reset.  Tests.
void ResetChangeNotices();

}  // namespace orvandel
