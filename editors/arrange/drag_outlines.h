// What the arrange window's mouse drags show while the button is down: the
// inverted outlines of the selected Launches moved (or stretched) like the
// grabbed one, with four guide lines through the grabbed box, and the
// floating info line's text.
//
// The outlines are drawn in the inverting mode, so drawing the same
// outlines again takes them away and leaves the window's pixels as they
// were.  User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "song/song_block.h"

namespace orvandel {

// How far the outlines stand from the boxes: `time` in stored position
// units (the shown position moves by as much), `rows` in tracks, `extra`
// the left-corner shift (the box starts `extra` earlier and grows by it).
struct OutlineDeltas {
  int32_t time = 0;
  int32_t rows = 0;
  int32_t extra = 0;
  friend bool operator==(const OutlineDeltas&, const OutlineDeltas&) = default;
};

// The guide lines' length.
inline constexpr int kGuideLineLength = 999;

// Draws (or, drawn again, erases) the outline of every selected Launch-kind
// event of `folder` in the current editor window at `now`, and the guide
// lines of `grabbed` (a Launch of the folder, or 0 for none).  With
// `previous` the outlines at those deltas are erased first, unless the
// deltas are equal (then nothing is drawn at all).  Answers how many
// outlines stand at `now` (those wholly outside the port are not drawn).
int DrawDragOutlines(int32_t folder, Ptr32 grabbed, const OutlineDeltas& now, const OutlineDeltas* previous);

// The Launch at byte offset `offset` of `folder`'s list (one that plays a
// folder under a drop) drawn as selected on its row of the current editor
// window by inverting its box; drawn again, it is taken away.  Answers
// whether anything was drawn.
bool ToggleDropHighlight(int32_t folder, uint32_t offset);

// The floating info line of a drag: prepared once, then written with a
// label and a position (or a length) after it; the text last written is
// kept (the window's status bar shows it).
void PrepareDragInfo();
void ShowDragInfo(const char* label, int32_t value, bool length);
void HideDragInfo();
const std::string& LastDragInfo();

}  // namespace orvandel
