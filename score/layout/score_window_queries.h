// What a score window shows, asked by the score's change handler to decide
// which windows a change touches.  They read the window's staff list as
// its last build left it (the count bounded by the list's size).
// User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"

namespace orvandel {

// A staff line of the window shows the sequence.
bool SequenceShownInWindow(int32_t sequence, EditorWindowPtr window);
// A staff line of stave index 0 shows the instrument.
bool InstrumentShownInWindow(int16_t instrument, EditorWindowPtr window);
// A staff line of stave index 0 shows a sequence that uses the style.
bool StyleShownInWindow(int16_t style, EditorWindowPtr window);

// Whether a sequence shows under a window's sequence: the sequence itself
// always; a sequence launched in it (or deeper, with `deep`) unless its
// launch is hidden from the score or it is an alias, then for the
// selection of all instruments (0) or of its own instrument (minus its
// object number); an instrument set (positive) never matches.  Sequences
// outside the window's sequence never show.
bool StaffVisibleUnder(int32_t sequence, int32_t windowSequence, int16_t selection, bool deep);

}  // namespace orvandel
