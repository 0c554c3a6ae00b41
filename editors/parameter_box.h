// The arrange window's parameter box.
//
// ENTRY POINT ONLY.  The sequence editors' work replaces this file; until
// then there is no parameter box to load.
#pragma once

#include <cstdint>

namespace orvandel {

// Loads the arrange parameter box from the selected Launches of a folder
// (or from one sequence).  Does nothing yet (entry point).
void LoadSequenceParameterBox(int32_t sequence, int32_t none);

}  // namespace orvandel
