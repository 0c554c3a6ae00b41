// What the item drawing asks of other parts of the program: the key
// assignment of a menu command, the enabled and check-mark states a menu
// command answers, the merge of a window's local menus, whether the port is
// the front window's, the editor frame's pane framing and the thumb size of
// a scroll bar.
//
// Built: the key assignment, its width and drawing, the enabled state, the
// merge, the front-window test and the thumb size.  The check mark a menu
// command answers is kept with the native menus' (platform/menu_items.h
// SetItemCheckMark).  Still to come, marked as an entry point at its line:
// the pane framing switch.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"

namespace orvandel {

// The key text assigned to a menu command (null or "" for none): the key of
// the key command the menu item runs, or what a lookup routine a test
// installs answers.
using KeyAssignmentLookup = const char* (*)(MenuHandler command, int value);
KeyAssignmentLookup SetKeyAssignmentLookup(KeyAssignmentLookup lookup);
const char* FindCommandKey(MenuHandler command, int value);
// The pixel width a key assignment takes at the right of an entry (its text
// and a gap of one character cell); 0 for none.
int KeyAssignmentWidth(const char* key);
// Draws the key text right-aligned to x + w.
void DrawKeyAssignment(const char* key, int x, int y, int w);

// The enabled state a menu command answers, stored in the entry: the
// disabled bit of its value word.
void SetItemEnabled(MenuCommandItem* entry, bool enabled);

// Merges the front window's local menus into the menu bar again (the menu
// bar's merge, platform/menu_items.h).
void MergeWindowMenus();
// Whether the port's window record is the active window's.
bool PortIsFrontWindow();

// ENTRY POINT.  The editor frame's pane framing: a switch (on unless a
// quiet redraw switches it off for the call) that the frame does not read
// yet, as it draws no pane frames.
bool& PaneFraming();

// The thumb size of a scroll bar of `track` pixels: for the frame's shared
// bars the one the current window's scroll ranges give (which are brought
// up to date), for other bars an eighth of the track, at least 8 pixels.
int ComputeScrollThumb(const SpecItem* bar, int track);
int ComputeScrollThumb(int track);

// Tests: the lookup and the switch back to the start.
void ResetItemDrawServicesForTesting();

}  // namespace orvandel
