// What the item drawing asks of other parts of the program: the key
// assignment of a menu command, the enabled and check-mark states a menu
// command answers, the merge of a window's local menus, whether the port is
// the front window's, the editor frame's pane framing and the thumb size of
// a scroll bar.
//
// The key assignment is the one of the key command the menu item runs (a
// test may install a lookup routine in its place) and the merge is the menu
// bar's.  ENTRY POINTS for the rest, each the least its callers need until
// its owner builds it: the states are kept here; the front-window test
// compares the port's record with the active window record; the pane
// framing is a switch.  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"

namespace orvandel {

// The key text assigned to a menu command (null or "" for none).
using KeyAssignmentLookup = const char* (*)(MenuHandler command, int value);
KeyAssignmentLookup SetKeyAssignmentLookup(KeyAssignmentLookup lookup);
const char* FindCommandKey(MenuHandler command, int value);
// The pixel width a key assignment takes at the right of an entry (its text
// and a gap of one character cell); 0 for none.
int KeyAssignmentWidth(const char* key);
// Draws the key text right-aligned to x + w.
void DrawKeyAssignment(const char* key, int x, int y, int w);

// The states a menu command answers, stored in the entry: the disabled bit
// of its value word, and the check mark.
void SetItemEnabled(MenuCommandItem* entry, bool enabled);
void SetItemCheckMark(MenuCommandItem* entry, bool on);
bool ItemCheckMark(const MenuCommandItem* entry);

// Merges the front window's local menus into the menu bar again (counted
// for tests).
void MergeWindowMenus();
int MergeWindowMenusCalls();
bool PortIsFrontWindow();

// The editor frame's pane framing (on unless switched off for a call).
bool& PaneFraming();

// The thumb size of a scroll bar of `track` pixels: for the frame's shared
// bars the one the current window's scroll ranges give (which are brought
// up to date), for other bars an eighth of the track, at least 8 pixels.
int ComputeScrollThumb(const SpecItem* bar, int track);
int ComputeScrollThumb(int track);

void ResetItemDrawServicesForTesting();

}  // namespace orvandel
