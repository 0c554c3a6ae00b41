// The Launch boxes of the arrange window's track rows: one row and its
// boxes painted, and the same boxes walked for hit tests.
//
// Every Launch of the folder that plays on a row's track is a box from its
// position over the length of the sequence it plays.  Launch positions are
// stored against the song's Launch origin (song header +274): a Launch at
// stored position p stands at song position p - origin + 0x960000 (bar 1).
// Each box is one form item (a routine item whose draw routine is
// `DrawLaunchBox`, whose click is `ClickLaunch`, whose data is the Launch),
// handed to the walk's end-item callback: a drawing walk paints it, a hit
// walk finds it, so what is not drawn cannot be clicked.  Boxes are walked
// in drawing order, the later one on top; a hit walk keeps the last item
// that holds the point, so the box drawn on top is the one found.
//
// The pass is chosen by the arrange draw flags (editors/common/draw_flags.h)
// and the window is the current editor window.  A Launch that plays a
// folder, a placeholder (status 0x24), and a Launch whose sequence is no
// sequence of the song are neither drawn nor walked.  Drawing reads the
// song only: the muted mark comes from the Launch's mute bit and is never
// written into the sequence's name.  User-interface thread only.
#pragma once

#include <cstdint>

#include "editors/common/draw_flags.h"
#include "forms/form_tree.h"
#include "platform/editor_window_record.h"
#include "song/song_block.h"

namespace orvandel {

// The clip limits of a row drawn offscreen.
inline constexpr int kRowOffscreenLeft = -19000;
inline constexpr int kRowOffscreenRight = 30000;
// The width of the empty-area item of a row.
inline constexpr int kEmptyAreaWidth = 9999;
// The least width a dragged box is drawn with: one quarter note.
inline constexpr int32_t kLeastDragLength = 0x3C000;
// Cell 1 of a Launch that loops to the end of its folder.
inline constexpr int32_t kLoopToFolderEnd = -0x7F000000;
// Row heights: a parameter row from 26 pixels, contents from 28.
inline constexpr int kParameterRowFrom = 26;
inline constexpr int kContentsFrom = 28;
// The box styles of the hatched parts (the drawing primitives' DrawBox).
inline constexpr uint16_t kPastFolderEndStyle = 0x8009;
inline constexpr uint16_t kLoopBandStyle = 0x9006;
inline constexpr uint16_t kLoopBandSelectedStyle = 0x900A;

// The row routine given to ForEachTrackRow (editors/arrange/track_rows.h):
// the row's background as the draw flags ask, then its boxes.  On a hit
// walk (neither drawing nor hover) the empty-area item (9999 wide, the
// row's height, data the track entry) comes first at the row's x.
void DrawTrackRow(int32_t row, int y, Ptr32 entry, Ptr32 firstEvent);

// The Launch item's draw routine: the box of the Launch `data` (a host
// pointer to its first cell) in the current item box's width and height.
int DrawLaunchBox(SpecItem* item, int x, int y, DataPtr data);

// The Launch item and the empty-area item every row walks.
SpecItem* LaunchItem();
SpecItem* EmptyAreaItem();

// The x and width of a box in the current editor window (the time axis's
// span conversion: its width also becomes the current item box's width,
// at least 8 pixels).
struct BoxExtent {
  int32_t x = 0;
  int32_t w = 0;
};
// A Launch shifted by `shift` over its length (GetEventLength).
BoxExtent LaunchBoxExtent(Ptr32 launch, int32_t shift);
// Any event shifted, its length grown by `extra`; never narrower than a
// quarter note: a shorter box keeps its right end and grows to the left.
// Launch-kind events are placed by the Launch origin rule, others at their
// own position.
BoxExtent DragBoxExtent(Ptr32 event, int32_t shift, int32_t extra);
// The song position a Launch's stored position stands at (64-bit before
// the clamp into 0 .. 0x7F000000).
int32_t LaunchShownPosition(int32_t stored);

// The row background: with the grid view bit (third view byte bit 7) the
// bar lines of the time axis, else the background colour's fill.
void DrawRowBackground(int x, int y, int w, int h);
// Whether a box shows its parameter row or its contents: a Launch (status
// 0x20) or sequence in rows higher than 25 pixels; in a window whose first
// view byte has bit 4 only a sequence with its in-place hyper flag, in
// rows higher than 27.
bool ShowsParameterRow(Ptr32 launch, int rowHeight);
bool ShowsContents(int32_t sequence, int rowHeight);

// The x of the folder's end (its length after bar 1) in the current
// window, 64-bit before the time axis's clamp.
int32_t FolderEndX(Ptr32 folderHeader);

}  // namespace orvandel
