// The drawing of clefs, key signatures and time signatures in every pass,
// both where they change inside a line and as the group of objects that
// opens a line, and the state the staff walk keeps for them: the objects in
// force at a line start, the clef in force, the tie start that line-start
// objects push right, and the two staff-line cursors of the system (the
// staff lines above and below the current one whose bar lines join it).
//
// Every routine reads `DrawingPass` and the `ScoreDraw` context of the staff
// line being walked and answers the width it used in pixels, also in the
// passes that draw nothing, so a group of objects can be laid out one after
// the other.  Signature objects name their events by offsets from the first
// event of the staff's signature sequence; an offset outside that list reads
// as no event.  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "score/layout/display_object.h"
#include "song/event_cells.h"

namespace orvandel {

// Bits of DrawLineStartObjects' `which`.
inline constexpr int kLineStartClef = 0x01;
inline constexpr int kLineStartKey = 0x02;
inline constexpr int kLineStartTime = 0x04;
inline constexpr int kLineStartAtLineStart = 0x08;
inline constexpr int kLineStartBar = 0x10;

// Glyphs of this drawing.
inline constexpr uint16_t kGlyphGClef = 0x100;
inline constexpr uint16_t kGlyphFClef = 0x101;
inline constexpr uint16_t kGlyphCClef = 0x102;
inline constexpr uint16_t kGlyphDrumClef = 0x103;
inline constexpr uint16_t kGlyphOctaveMark = 0x104;
inline constexpr uint16_t kGlyphTablatureClef = 0x106;
inline constexpr uint16_t kGlyphFlat = 0x401;
inline constexpr uint16_t kGlyphNatural = 0x402;
inline constexpr uint16_t kGlyphSharp = 0x403;
inline constexpr uint16_t kGlyphDigitZero = 0x500;
inline constexpr uint16_t kGlyphCommonTime = 0x50A;
inline constexpr uint16_t kGlyphCutTime = 0x50B;

// What the staff walk keeps for the signature and bar drawing of the staff
// line it is drawing.
struct SignatureWalkState {
  // The objects in force for a line start (0 none) and the clef row in
  // force for key signatures.
  host::Addr32 clef = 0, key = 0, time = 0, bar = 0;
  int clefRow = 2;
  // Where a tie into the next chord begins (pixels): the right edge of
  // the last chord's heads and dots, moved right by the objects of a line
  // start; INT32_MIN while no chord and no line start has set it (a tie
  // then starts at the left edge of the staff's visible part).
  int tieStartX = INT32_MIN;
  // A page line's header width (pixels): line-start objects at the visible
  // start begin there.
  int headerWidth = 0;
  // The staff line continues on no later line (the second link is empty).
  bool lastLinkEmpty = true;
  // Staff-line indexes of the system's neighbours whose bar lines join this
  // staff (-1 none), and the system's bar top and height (pixels).
  int below = -1, above = -1;
  int systemBarTop = 0, systemBarHeight = 0;
};
SignatureWalkState& ScoreSignatureWalk();
void ResetSignatureWalk();

// The event of a signature object's offset (0 for a negative offset, no
// signature sequence, or an offset outside its list).
Ptr32 SignatureEventAt(int32_t offset);

// The group at a line start (`which` with kLineStartAtLineStart) or at a
// change inside a line; answers the total width.
int DrawLineStartObjects(int32_t position, int which);

// A clef object at a position and x offset (pixels).  `opensLine`: drawn as
// the first object of a line (never in the smaller size of a change).
int DrawClefObject(DisplayObjectRef object, int32_t position, int xOffset, bool opensLine = false);
// The glyph of clef row `row` with the staff's top line at y; octave marks
// for rows 0, 3 and 4.  s 0 takes the staff space of the current metrics
// with the octave marks placed for that case.
int DrawClefGlyph(int x, int y, int s, int row);
int DrawKeySignatureObject(DisplayObjectRef object, int32_t position, int xOffset, bool withNaturals);
// The accidentals of a key change at clef row `row` (nothing above row 9):
// the naturals that cancel the old key first, then the new key.
int DrawKeySignature(int x, int y, int row, int oldKey, int newKey);
int DrawTimeSignature(DisplayObjectRef object, int32_t position, int xOffset);

// The kinds 6, 7 and 8 inside a line, at their own position and x offset
// (layout units).
int DrawClefChange(DisplayObjectRef object);
int DrawKeyChange(DisplayObjectRef object);
int DrawTimeChange(DisplayObjectRef object);

// The naturals a key change draws (0 when the old key is not cancelled):
// the global format's option 0x02 keeps them for a change to C major only.
int CancellingNaturals(int oldKey, int newKey);

// Whether the system's next staff line below (above) the current one
// covers the position: a bar line is then drawn over the whole system.
bool StaffCoversPosition(int32_t position);
bool OtherStaffCoversPosition(int32_t position);

// Layout units to pixels at the current scale.
int ScoreLayoutPixels(int32_t layout);

// ---- hit regions ----
// The click routines of signature and bar regions (score/edit/signature_clicks.h),
// put in at start by RegisterScoreHooks (score/window/score_hook_registration.h).
struct SignatureRegionDescriptors {
  RoutineItem time, key, clef, bar;
};
SignatureRegionDescriptors& SignatureHitRegions();

}  // namespace orvandel
