// What the score window does with its texts and lyrics: clicks on them by
// tool, editing one in place (the special-text question, the undo step,
// writing the edited text back), and the text tool, which places a new
// text or lyric under the pointer and opens an empty edit for it.  The
// in-place edit itself is score/edit/score_text_edit.h.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "platform/editor_window_record.h"
#include "song/event_cells.h"
#include "song/song_header.h"

namespace orvandel {

inline constexpr char kSpecialTextQuestion[] =
    "[1][This special text object type is|not editable directly. Convert|to a standard text object?][OK|Cancel]";
inline constexpr char kTextEditUndoName[] = "Text Edit";
inline constexpr char kInsertLyricLabel[] = "Insert Lyric ";
inline constexpr char kInsertTextLabel[] = "Insert Text ";
// The undo steps of a new lyric and a new text.
inline constexpr char kInsertLyricUndoName[] = "Insert Lyric";
inline constexpr char kInsertTextUndoName[] = "Insert Text";
// The template of a new text: four header cells, room for a fifth.
inline constexpr int kTextTemplateCells = 5;

// The click routine of a text's hit region (the region's data is the
// text's event), by the window's tool: the eraser selects it alone and
// clears; the text tool selects and edits it; the pointer and the palette
// tool select it on a single click, drag it on a held one and edit it on a
// double click; the pencil inserts the palette's object.
int TextObjectClick(SpecItem* item, int x, int y, DataPtr data);

// The click routine of a text of the signature sequence (a repeat-ending
// label; the region's data is its event).  The pointer selects it; a press
// within 4 pixels of the box's left or right edge sets drag flag 0x01 or
// 0x02 (stretching it by whole bars), a held press drags it by bars with
// those flags, a double click elsewhere edits the label (half a staff
// space right, one pixel lower).  The eraser selects it alone and clears, the text
// tool selects and edits; other tools are the score background's click.
int SignatureTextClick(SpecItem* item, int x, int y, DataPtr data);
// The descriptor of such a region (its click routine SignatureTextClick).
RoutineItem& SignatureTextRegion();
// The drag flags of a press on a signature text's box (x, w) at mouse x.
inline constexpr uint32_t kSignatureDragLeftEdge = 0x01;
inline constexpr uint32_t kSignatureDragRightEdge = 0x02;
uint32_t SignatureTextEdgeFlags(int boxX, int boxW, int mouseX);

// Opens the in-place edit on a text of a list item (a sequence, the global
// text list or the signature sequence) whose box has its top left at
// (x, y): an open edit is committed first; a special text asks whether to
// become a standard one (Cancel ends here).  False when nothing opened.
bool EditTextObject(SongListId list, int32_t item, Ptr32 event, int x, int y);
// The commit of an existing text's edit: one undo step ("Text Edit"), the
// text written back (an empty one deletes a text or lyric), the event
// forgotten.  Answers whether an event remains written.
int CommitTextEdit(const char* text);
// The key routine of an existing text's edit: Tab (4) ends the edit, which
// commits; the other navigation codes are swallowed.
int ScoreTextEditKey(int code);

// Fills a text template (header cells of a new text or lyric: the window's
// current text style, the special kind given, a lyric centred) and answers
// its header cell count, 4.  The buffer holds five cells (30 bytes) in the
// 32-bit space.
int MakeTextEvent(host::Addr32 buffer, uint8_t kind, uint8_t special);
// The text tool at the pointer: the template follows the pointer (6 pixels
// lower) on the staves while the button is down; on a release over a staff
// an empty edit opens there for the new text.  Answers whether it opened.
bool InsertText();
// Registers the open edit with the text menus: a size or face chosen while
// a text is edited in place reopens the edit in the new font at the same
// origin (an edit still in its first state ends), and after the styles
// changed it reopens in the text's own font.  Run once at start-up.
void InstallTextMenuEditHooks();
// The first word of an event with its position made relative to the shown
// sequence (a staff's offset from it added), kept within the positions an
// event can hold; the status byte and bit 31 stay.
uint32_t ShownSequenceWord(uint32_t word, int32_t offset);
// The commit of a new text: the template with its text goes into the
// staff's sequence (an empty text inserts nothing) and is selected.
int CommitNewText(const char* text);
// The key routine of a new text's edit: every navigation code ends the
// edit, which commits.
int NewTextKey(int code);

// The text being edited (0 none): it is not drawn while its edit is open.
Ptr32 TextBeingEdited();
// The edit reopened in the text's font after the text menus changed it.
void ReopenTextEdit();

// What the parameter box gathered last from a selection with texts:
// whether that was a lyric, and its text style (a byte offset of the
// song's style list).  Before any: a text in the Plain Text style (0).
struct GatheredTextParams {
  bool lyric = false;
  uint16_t style = 0;
};
GatheredTextParams GatheredTextParameters();
// The parameter box's gathering keeps them.
void SetGatheredTextParameters(const GatheredTextParams& params);
void SetGatheredTextParametersForTesting(const GatheredTextParams& params);

// Tests: the text being edited forgotten and the template freed.
void ResetTextObjectEditForTesting();

}  // namespace orvandel
