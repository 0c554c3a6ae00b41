// The clicks in the ruler strip above the content of the arrange, matrix
// and score windows.  The strip's upper band holds the cycle range and the
// sequence's start and end handles, the band below it the drop range (the
// punch locators); below the bands a click locates the song position.
//
// A click edits the display copies of the locators and switches (the
// DisplayHeader), and ApplyLocatorEdit and CycleCommand carry them over to
// the engine side.  A handle drag changes the sequence's length or moves
// its Launch (on the root folder: the song's start and end) as one undo
// step; a score window only shows the change in the ruler until the
// release.  User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "forms/form_tree.h"
#include "platform/editor_window_record.h"
#include "song/song_block.h"

namespace orvandel {

// The band heights of a strip H pixels high: F = 3(H - 1) / 10 for hit
// tests; the cycle band reaches 2F + 1 pixels down, the drop band lies
// from F to 2F + 1.
inline int RulerHitBand(int stripHeight) { return 3 * (stripHeight - 1) / 10; }
// Snap modes: a whole range moves by bars, an edge by beats when the zoom
// step is below 10 or the right button is down.
inline constexpr int kRulerSnapBar = 1025;
inline constexpr int kRulerSnapBeat = 1026;
inline constexpr int kRulerEdgeGrab = 8;      // pixels either side of an edge
inline constexpr int kRulerHandleGrab = 24;   // pixels beside a handle
inline constexpr int kRulerFineZoomStep = 10;
inline constexpr int32_t kRulerLocateHoldExtra = 20;  // ticks the locate hold waits more
inline constexpr uint16_t kRulerReleaseRedraw = 512;
// One tick in position units: the least length a handle drag leaves.
inline constexpr int32_t kLeastHandleLength = 0x100;

// The strip's click routine (the ruler item's): x, y the strip's top
// left, data the shown sequence's header.  Runs RulerClickAt on the walk's
// current window.
int RulerClick(SpecItem* item, int x, int y, DataPtr data);
// The click at the mouse position in the strip whose top is `stripTop`.
void RulerClickAt(EditorWindowPtr window, int stripTop);

// What a click in the strip does (the choice of RulerClickAt, tests).
enum class RulerAction : uint8_t { kNone, kStartHandle, kEndHandle, kCycleBand, kDropBand, kLocate };
RulerAction RulerActionAt(EditorWindowPtr window, int stripTop, int mouseX, int mouseY, uint16_t modifiers);

// The start or end handle dragged with the mouse (see the file comment).
void DragSeqHandle(EditorWindowPtr window, bool endHandle);
// A score window's handle drag shows its offsets before the release in
// SeqHandleDrag() (editors/common/ruler_drawing.h), which the ruler's
// drawing adds to the handles.

// The info line texts: "Start" with bar 1 plus the start offset and
// "Length" with the sequence's length; "Cycle" or "Drop" with the range's
// start and "Length" with its length ("  at" and " Skip" for a range
// whose end lies before its start).
std::string SeqRangeInfoText(Ptr32 sequenceHeader);
std::string LocatorInfoText(bool drop);
void ShowSeqRangeInfo(Ptr32 sequenceHeader);
void ShowLocatorInfo(Ptr32 sequenceHeader, bool drop);

// The audible drag of the song position in the window (the scrub tool's
// position mode, editors/common/scrub_tool.h): the song plays on
// afterwards when `playing` (it played or was paused at the press), else
// it stops; the last position is remembered as the last locate target.
void ScrubSongPosition(EditorWindowPtr window, bool playing);

}  // namespace orvandel
