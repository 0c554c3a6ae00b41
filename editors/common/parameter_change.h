// The parameter-change notice of the sequence editors.
//
// ENTRY POINT.  The sequence editors' work replaces this file; until then
// it posts the sequence-parameter notice for the current window's
// sequence, which is what the callers rely on.
#pragma once

namespace orvandel {

// Posts CN_SEQUENCE_PARAMS for the current window's sequence (`flag` is
// the editors' own; unused yet).
void PostParameterChange(int flag);

}  // namespace orvandel
