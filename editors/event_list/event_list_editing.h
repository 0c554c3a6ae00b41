// Event list editing state and the event preview.
//
// The preview plays the clicked or changed event through the instrument
// object its sequence plays to (the arrange, the matrix editors and the
// score use it too).  A note sounds until its end time (about 1 s) or,
// when asked, until the mouse buttons are released; the notice pass ends
// it (EventPreviewDue), and so does the next preview, the play state
// changing and the engine's panic command.  It always ends with a note-on
// of velocity 0 through the same object as it started.
//
// The undo column is the field code of the last value change that saved
// an undo image, so that a drag over one column saves it once; the typed
// entry column is the field the '+' and '-' keys change.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "song/song_block.h"

namespace orvandel {

// The flag of PlaySelectedEvent: the note sounds until the release.
inline constexpr int kPreviewUntilRelease = 0x01;
// UI ticks (5 ms) a previewed note sounds.
inline constexpr int32_t kPreviewTicks = 201;

// Plays an event as a preview in the current window's sequence; with no
// event (0) only ends the note that sounds.
void PlaySelectedEvent(uint32_t event, int flags);
// The same for an event of `sequence` (whose playback parameters give the
// instrument object; a negative sequence asks for them to be computed
// again at the next preview).
void PlaySequenceEvent(Ptr32 event, int32_t sequence, int flags);
// True while a preview note sounds whose end time has passed (or, for one
// sounding until the release, when no mouse button is down).
bool EventPreviewDue();

// What the preview sounds now (tests and the window that closes).
struct SoundingPreview {
  bool sounding = false;
  int32_t object = 0;
  uint8_t status = 0;
  uint8_t key = 0;
  int64_t endTick = 0;  // -1: until the release
};
SoundingPreview CurrentPreview();
// The next preview computes the playback parameters again.
void ForcePreviewRecompute();

// Sets the undo column to -1 (the next value change saves a new undo
// image); after an undo and on the selection notice.
void ResetCreateState();
int UndoColumn();
void SetUndoColumn(int code);
int TypedEntryColumn();
void SetTypedEntryColumn(int code);

// Back to the state at start (tests): no preview, columns -1.
void ResetEventListEditingForTesting();

}  // namespace orvandel
