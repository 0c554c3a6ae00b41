// Texts and lyrics in the score window: where a text object stands (on its
// staff, or for a global text by its zone and the page's margins), its box
// in the text's own font, and what each drawing pass does with it (draw,
// move or show the selection's outline, frame the hovered text, register
// the hit region whose click is TextObjectClick, the rubber-band test, the
// hover frame).  The text being edited in place is not drawn.
//
// Events come from song files: a text is read only through its list's
// bounds and its header cells (TextEventHeaderRef::IsTextObject).
// User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "forms/text_fonts.h"
#include "score/layout/display_object.h"
#include "song/event_cells.h"

namespace orvandel {

// The page a text is placed on in page view (by its zone when it is a
// global text, by the page alignments 3-7 for any text), in window pixels: its printable
// area and the global format's distances (left, right, top and bottom
// margins, the extra space above the first line) already made pixels.
struct TextPageFrame {
  bool valid = false;
  int left = 0, top = 0, right = 0, bottom = 0;
  int marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0, firstPageTop = 0;
};

// What the placement of one text needs besides its header cells.
struct TextPlacementInput {
  int staffY = 0;    // the staff's top line
  int objectX = 0;   // the x of the text's position on the staff
  bool global = false;    // a text of the global text list
  bool pageView = false;
  TextPageFrame page;
  int lineHeight = 0;     // the font's size in pixels (one line number)
  int horizontal = 0;     // the offsets already made pixels (up positive)
  int vertical = 0;
};

// The alignment point (on the baseline) of a text: the zone of a global
// text on its page, or the staff's y; the page alignments 3-7 in page
// view, or the position's x; then the offsets and the line number.
struct TextPoint {
  int x = 0, y = 0;
  friend bool operator==(const TextPoint&, const TextPoint&) = default;
};
TextPoint PlaceTextObject(int zone, int alignment, int line, const TextPlacementInput& in);

// A text object as the current pass sees it: its event, decoded text,
// font and box (window pixels).
struct TextObjectView {
  Ptr32 event = 0;
  char text[128] = {};
  FontDescription font;
  TextPoint at;
  TextBounds box;
};
// Fills the view of a text object of the current staff's display list at
// drag offsets (sixteenths and positions); false when the object names no
// text or lyric of the staff, when the voice or stave rule keeps it off
// this staff, or when it is the text being edited.
bool ViewTextObject(DisplayObjectRef object, int dx, int dy, int32_t dtime, TextObjectView* view);

// DrawTextObject, the drawing routine of text objects (display-list kind
// 16) in every pass, is declared with the other object drawers in
// score/draw/notation_object_drawing.h.

// The descriptor of a text's hit region: its click routine is
// TextObjectClick (score/edit/text_object_edit.h), put in at start by
// RegisterScoreHooks (score/window/score_hook_registration.h).
RoutineItem& TextObjectRegion();

// Whether a global text with the page choice `pages` (1 the first page, 2
// the second and after, 3 odd, 4 even, 5 all; other values none) shows on
// page number `page` (from 1).
bool GlobalTextOnPage(int pages, int page);

// Draws the song's global text list in the current pass on the current
// page of a page walk: each text whose page choice admits `page`, placed
// by its zone and alignment on the page (CurrentTextPageFrame); in the
// feedback passes only selected texts.  Selects the global text staff and
// leaves it current; the caller restores the drawing context.  Answers how
// many texts it walked.
int DrawGlobalTextsOnPage(int page);

// The page frame of the current page of a page-view walk (invalid outside
// one).
TextPageFrame CurrentTextPageFrame();

}  // namespace orvandel
