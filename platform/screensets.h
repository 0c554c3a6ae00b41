// Screensets: the arrangement of a song's windows (which are open, where,
// how large, scrolled and zoomed how, showing which sequence), kept as
// window-layout items in the song (platform/window_layouts.h).  The windows
// of the current screenset are written into the song just before it is
// saved, and reopened from it when the song is opened or another screenset
// is chosen.
//
// Program-wide state: the current screenset number, the lock flag of the
// current screenset, the order counter of a save, the document whose
// windows a save keeps, and the restoring flag (platform/document_order.h,
// `ScreensetRestoring`: while it is set window templates are not updated
// and documents are not brought to the top).  User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

struct Document;

inline constexpr char kNoMemoryForLayoutAlert[] = "[1][Not enough Memory|to save window][EXIT]";
// Orders restored, highest first: at most 31 windows per screenset.
inline constexpr int kHighestLayoutOrder = 30;

// ---- state ----
int CurrentScreensetNumber();
void SetCurrentScreensetNumber(int number);
// The lock flag of the current screenset.
bool ScreensetLocked();
void SetScreensetLocked(bool locked);
// The state flag reset before a song's windows are opened: the lock flag.
void ResetScreensetStateFlag();

// Stores the windows of the current song's document (and those without
// document) as the items of the screenset in the song header (+294), the
// frame window last; first writes the lock flag into the screenset's
// order-0 item.  A locked screenset keeps its items.  The old items go only
// once every new item exists: when memory runs out the alert
// "[1][Not enough Memory|to save window][EXIT]" is shown, the new items go
// again and the old ones stay.  Nothing without a current song.
void SaveScreenset();
// One window's item (the current window, or the frame window when there is
// none): a visitor of ForEachWindow.  Answers 0; nonzero when memory ran out
// and the visit is to stop.
int32_t SaveWindowLayout(int32_t, int32_t);
// Reads the lock flag of `screenset` from bit 0x01 of byte 106 of its
// order-0 item (cleared when there is none); answers whether it changed.
bool ReadScreensetLock(int screenset);
// Closes the windows of the active document and those without document and
// reopens the windows of screenset `number` of the current song, the
// highest order first so that order 0 ends in front.  With no stored window
// the screenset's default windows open: up to 3 the transport first, then
// 1 the arrange, 2 the event list, 3 the score, 5 the hyper view, 6 the
// matrix, 8 the mixer.  Answers the number of windows opened (0 without a
// current song).
int RestoreScreenset(int number);
// Opens the window of the current screenset's item of that order; answers
// 1 when a window opened.  The frame's item, types without a template and
// types 4182 and 4117 open nothing.
int RestoreLayoutWindow(int order);
// Queues RestoreScreenset(number) as a deferred call.
void PostRestoreScreenset(int number);
// The same for the current screenset number (notice 1047).
void PostRestoreScreenset();
// Tests: restore requests posted so far.
int RestoreScreensetRequestCount();

// Tests: the state back to its start.
void ResetScreensetsForTesting();

}  // namespace orvandel
