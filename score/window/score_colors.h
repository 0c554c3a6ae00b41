// The colours of the score window: the paper a staff is drawn on (pale
// yellow, the pale colour of the sequence's instrument, or white with the
// white background), the background below the document, the staff and
// page-view fore colours and the Partbox colours, and the Partbox's frame.
// None of the setters changes a colour while a score page is printed.
// User-interface thread only.
#pragma once

#include "forms/color_records.h"
#include "platform/editor_window_record.h"

namespace orvandel {

inline constexpr ColorRecord kScorePaper{65535, 65535, 54784};
inline constexpr ColorRecord kScoreBackground{23040, 29440, 33792};
inline constexpr ColorRecord kScoreWhite{65535, 65535, 65535};
inline constexpr ColorRecord kScoreBlack{0, 0, 0};
inline constexpr ColorRecord kPartboxBack0{12544, 46336, 48384};
inline constexpr ColorRecord kPartboxBack1{33792, 65535, 65535};
inline constexpr ColorRecord kScoreOtherStaff{12544, 23040, 65535};
inline constexpr ColorRecord kPageFore0{18944, 56832, 31488};
inline constexpr ColorRecord kPageFore1{12544, 23040, 65535};

// The colours the setters chose last (what the port was given).
struct ScoreColorState {
  ColorRecord paper = kScorePaper;
  ColorRecord background = kScoreBackground;
  ColorRecord fore = kScoreBlack;
  ColorRecord partboxBack = kPartboxBack0;
  bool defaultFore = true;  // the port's default text colour
};
ScoreColorState& ScoreColors();

// Each component x 0.3 + 45874.5 (rounded down).
ColorRecord PaleColor(const ColorRecord& colour);
// Whether the window draws on white.
bool ScoreWhiteBackground(EditorWindowPtr window);
// The paper of a sequence's staves in the window: white with the white
// background, the pale colour of the sequence's instrument, else pale
// yellow; made the port's background colour.
void SetPaperColor(EditorWindowPtr window, int32_t sequence);
// The colour below the document (white with the white background).
void SetBackgroundColor(EditorWindowPtr window);
// Staff lines: black (flag 0), the colour of other sequences (1).
void SetStaffForeColor(int flag);
// The staff and sequence-box colours the display-list drawing asks for
// (through score/model/score_hooks.h): black for the window's own sequence,
// the other staves' colour otherwise.
void SelectStaffLineColour(int colourMode);
void SelectSequenceBoxColour(bool highlight);
void SetPartboxColors(int flag);
void SetPageForeColor(EditorWindowPtr window, int flag);
// A frame cut from the built-in frame bitmap around the box.
void DrawPartboxFrame(int x, int y, int w, int h);

}  // namespace orvandel
