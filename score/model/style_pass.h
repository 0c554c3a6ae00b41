// The deferred copying of styles into sequences and the style a new take
// gets.  A sequence whose style changed is marked (a bit in its header
// flags and bit 0 of the style-pass flags); the relayout pass then rewrites
// the copies of every marked sequence at once.  A stave needing a style copy
// that does not exist gets it made on the spot only inside the relayout
// pass; elsewhere the need is only noted (the style-copies-missing flag), so
// that no header is resized in the middle of a drawing or an edit.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "host/mem/address_space.h"
#include "platform/editor_window_record.h"

namespace orvandel {

// The song model's MarkForStyleToSeq: the sequence waits for the style
// pass, and the pass is pending.
void MarkSequenceForStylePass(int32_t sequence);
// Every waiting sequence gets StyleToSeq with its own style and loses its
// mark; each score window whose shown sequence contains one and that is not
// waiting for a relayout anyway gets the refresh request 0x1C4.  The count
// of copies rewritten.
int RunStyleToSeqPass();
// The sequences the last pass rewrote.
const std::vector<int32_t>& LastStylePassSequences();
// The request the pass gives one score window for the sequences it
// rewrote: 0x1C4 when its shown sequence contains one of them, unless the
// window waits for its relayout anyway.
void RefreshWindowAfterStylePass(EditorWindowPtr window, const std::vector<int32_t>& rewritten);

// A sequence's style copy: its address and length.  Without one (or with
// one that does not fit its header) the copy is made now during the
// relayout pass, from the sequence's style, else its instrument's, else an
// automatic choice; outside the pass the style-copies-missing flag is set.
// When still none exists, the empty template's part (no staves) stands in
// and `own` is false.
struct StyleCopyView {
  host::Addr32 copy = 0;
  uint32_t length = 0;
  bool own = false;
};
StyleCopyView GetStyleCopy(int32_t sequence);

// The style for a new take: its instrument's score style, else the choice
// by pitch range (AutoStyleSequence), then marked for the style pass.  With
// the preferences' split option on, the take's notes are split over the
// style's first two staves' channels and notice 1076 posted when events
// changed.  1 when the style was chosen by range.
int AutoAssignStyle(int32_t sequence);
// The sequence takes the style its pitch range chooses and is marked for
// the style pass.
void AutoStyleSequence(int32_t sequence);
// For a normal style of two or more staves whose first stave names a
// channel and whose next new stave names another: notes below `split` (and
// sustain controllers) take the second channel, other notes the first;
// with `onlyMarked` only selected events change.  The count changed.
int RecolorSplitChannels(int32_t sequence, int split, bool onlyMarked);

}  // namespace orvandel
