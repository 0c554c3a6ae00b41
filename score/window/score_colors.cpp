#include "score/window/score_colors.h"

#include "platform/colour_table.h"
#include "platform/frame_bitmaps.h"
#include "platform/port_colours.h"
#include "score/draw/glyph_drawing.h"
#include "score/draw/notation_object_drawing.h"
#include "score/window/score_window_core.h"
#include "song/environment_object.h"
#include "song/sequence_header.h"
#include "song/sequences.h"

namespace orvandel {

namespace {

ScoreColorState g_scoreColors;

// c x 0.3 + 45874.5, in tenths so that the half is kept: 0 gives 45874,
// 2 gives 45875, 65535 gives 65535.
uint16_t PaleComponent(uint16_t c) { return static_cast<uint16_t>((uint32_t{c} * 3 + 458745) / 10); }

bool ScorePrinting() { return ScoreScale().printing; }

}  // namespace

ScoreColorState& ScoreColors() { return g_scoreColors; }

ColorRecord PaleColor(const ColorRecord& c) {
  // The result stays within 0 .. 65535 for every component.
  return ColorRecord{PaleComponent(c.red), PaleComponent(c.green), PaleComponent(c.blue)};
}

bool ScoreWhiteBackground(EditorWindowPtr window) {
  return window && (EditorWindowRef(window).ViewByte(1) & kScoreViewByteWhiteBackground) != 0;
}

void SetPaperColor(EditorWindowPtr window, int32_t sequence) {
  if (ScorePrinting()) return;
  ColorRecord paper = kScorePaper;
  if (ScoreWhiteBackground(window)) {
    paper = kScoreWhite;
  } else if (const Ptr32 header = sequence > 0 ? GetSeqPtr(sequence) : 0) {
    const int16_t instrument = SequenceRef(header).Instrument();
    const Ptr32 object = instrument > 0 ? GetEnvObject(instrument) : 0;
    if (object && EnvObjectRef(object).HoldsColorIndex()) {
      ColorRecord own;
      ColourRecordFromRgb(&own, ColourOfEntry(EnvObjectRef(object).ColorIndex() & 0x7F));
      paper = PaleColor(own);
    }
  }
  g_scoreColors.paper = paper;
  SetBackColorEntry(&g_scoreColors.paper);
}

void SetBackgroundColor(EditorWindowPtr window) {
  if (ScorePrinting()) return;
  g_scoreColors.background = ScoreWhiteBackground(window) ? kScoreWhite : kScoreBackground;
  SetBackColorEntry(&g_scoreColors.background);
}

void SetStaffForeColor(int flag) {
  if (ScorePrinting()) return;
  if (!flag) {
    // Black is the port's default text colour, which glyphs are drawn in
    // on any paper; a colour of its own would be mixed into the paper.
    g_scoreColors.fore = kScoreBlack;
    g_scoreColors.defaultFore = true;
    ResetTextColor();
    return;
  }
  g_scoreColors.fore = kScoreOtherStaff;
  g_scoreColors.defaultFore = false;
  SetTextColorEntry(&g_scoreColors.fore);
}

void SetPartboxColors(int flag) {
  if (ScorePrinting()) return;
  g_scoreColors.partboxBack = flag ? kPartboxBack1 : kPartboxBack0;
  SetBackColorEntry(&g_scoreColors.partboxBack);
}

void SetPageForeColor(EditorWindowPtr window, int flag) {
  if (ScorePrinting()) return;
  if (ScoreWhiteBackground(window)) {
    g_scoreColors.defaultFore = true;
    ResetTextColor();
    return;
  }
  g_scoreColors.fore = flag ? kPageFore1 : kPageFore0;
  g_scoreColors.defaultFore = false;
  SetTextColorEntry(&g_scoreColors.fore);
}

void DrawPartboxFrame(int x, int y, int w, int h) { DrawFrameBitmapA(x, y, w, h, kFrameAll & ~kFrameMiddle); }

// The staff and sequence-box colours the display-list drawing asks for:
// black for the window's own sequence, the other staves' colour otherwise.
void SelectStaffLineColour(int colourMode) { SetStaffForeColor(colourMode == 0 ? 0 : 1); }
void SelectSequenceBoxColour(bool highlight) { SetStaffForeColor(highlight ? 1 : 0); }

}  // namespace orvandel
