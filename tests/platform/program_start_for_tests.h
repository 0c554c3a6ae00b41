// What a window test's fixture does in place of the program's first
// start-up step: each test executable's hook environment defines both, so
// that the fixture fills what its executable links.  The executables of
// the windows layer fill the windows' and the lower layers' hook tables, the
// document types and the program hook slots of the windows; that of the
// editors those and the editors' hook registrations (and that of the
// score's model those and the model's registration; those of the score's
// layout and drawing, the layout's too); that of the score every layer's
// hook registrations with the windows' document types and program hook
// slots; that of the program everything the program's start-up fills.
// User-interface thread only.
#pragma once

namespace orvandel::testing {

// Forgets what the last start filled: the start-up record, the program
// hook slots, the document types, the identity and the screen objects.
void ResetProgramStartForTest();
// Fills the hook tables, the document types and the program hook slots as
// the executable's start does.
void FillProgramStartForTest();

}  // namespace orvandel::testing
