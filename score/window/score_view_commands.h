// The score window's view commands: the display-headroom drag, the switch
// between the linear and the page view, the view toggles of its local
// menus, the menu query of the hyper-draw items and the window's local
// menu bar.  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "platform/editor_window_record.h"
#include "score/model/score_settings_forms.h"

namespace orvandel {

// The headroom after a vertical drag of `layoutUnits`: old + units / 4,
// limited to 0-255.
int HeadroomAfterDrag(int headroom, int32_t layoutUnits);
// A single click (not a double click) on the headroom line: the info line
// shows "Adjust vertical display headroom", the drag is tracked and the new
// headroom set; the staff list is rebuilt (0x0040).
void DragDisplayHeadroom(EditorWindowPtr window);
// The line drawn while the headroom is dragged.
void DrawHeadroomLine(int x, int y);

// After the linear/page view bit changed.
void SwitchScoreView(EditorWindowPtr window);

// Menu handlers of the current score window (0x200 in the value asks for
// the check mark).
int ToggleDiatonicInsert(int value);
int ToggleScoreWhiteBackground(int value);
int ToggleToolbox(int value);
// The enable answer of the hyper-draw items: 0 for a score window in page
// view or showing a folder, else 1.
int ScoreMenuQuery(EditorWindowPtr window);

// The score window's local menu bar: its Edit menu, "View" with the
// toggles, the frame's "&Options " title with the six score settings
// dialogs (they join the frame's Options menu while the window is in
// front) and "Text" with the text menus (score/edit/score_text_menus.h).
SpecItem* ScoreMenuBar();
// The menu entries of the six score settings dialogs (global format,
// numbers and names, guitar tablature, clefs and signatures, extended
// layout, MIDI meaning): `value` the dialog's number, opened on the active
// song; as a query, enabled while a song is active.
int OpenScoreSettingsDialog(int value);
int LastScoreSettingsDialogAsked();

// The score window's forms (its content routine and menu bar) on its
// record; called when the window's buffers are first made.
void InstallScoreWindowFrame(EditorWindowPtr window);

}  // namespace orvandel
