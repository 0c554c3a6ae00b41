// Inserting a palette entry into the score: the template event each group
// gives (with its drag grid, placing mode and insertion-point offset), the
// drag that moves it with the pointer over the staves, and the insertion
// on release: a copy of the template in the staff's sequence, a note head
// or attached symbol changed on the note dropped on, or a key, time or
// bar-line entry in the signature sequence.
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"
#include "score/partbox/partbox.h"
#include "song/event_cells.h"

namespace orvandel {

// What the parameter box's "Insert Defaults" give new notes: the channel
// (0-15, shown 1-16) and the velocity (0: 64).
struct PartboxInsertDefaults {
  int channel = 0;
  int velocity = 0;
};
PartboxInsertDefaults& InsertDefaults();

// Placing mode bits of the template's move to the pointer.
inline constexpr int kPlaceSnapToChords = 0x01;
inline constexpr int kPlaceDiatonic = 0x02;
inline constexpr int kPartboxTemplateCells = 5;

struct PartboxTemplateCell {
  uint32_t word = 0;
  uint16_t data = 0;
  friend bool operator==(const PartboxTemplateCell&, const PartboxTemplateCell&) = default;
};

// Nearest-note modes of the groups without a template.
inline constexpr int kNearestHead = 1;
inline constexpr int kNearestAttached = 2;

struct PartboxTemplate {
  int group = 0;
  int entry = 0;
  PartboxEntry item;
  bool ctrl = false;
  int cellCount = 0;  // 0: no template (note heads, attached symbols)
  PartboxTemplateCell cells[kPartboxTemplateCells] = {};
  int32_t grid = 0;   // 0: the sequence's display quantization
  int placing = kPlaceSnapToChords | kPlaceDiatonic;
  int offsetX = 0, offsetY = 0;  // of the insertion point from the pointer
  bool playsWhileMoving = false;
  int nearestMode = 0;
  const char* label = "Insert";
};

// The template of entry `entry` of `group` for a drop into `window` (its
// diatonic-insert flag decides the placing mode's bit 1); `ctrl` makes an
// attached symbol an independent symbol event.
PartboxTemplate BuildPartboxTemplate(EditorWindowPtr window, int group, int entry, bool ctrl);

// What one pass of the drag found at a point.
struct PartboxPlace {
  bool found = false;
  int staff = -1;        // staff line index
  int32_t sequence = -1;
  Ptr32 note = 0;        // the note found (no-template groups)
  int32_t position = 0;  // event position in the staff's sequence
  int32_t songPosition = 0;  // the same as a position of the signature sequence
  // In page view: the page line the point lies on ends here (an event
  // position in the staff's sequence, as `position`).
  bool onPageLine = false;
  int32_t lineEnd = 0;
};
// Moves the template (or searches the note) to the pointer at window x, y
// (the insertion point is the pointer moved by the template's offset).
// The template's cells in the drag buffer follow.
PartboxPlace PlacePartboxTemplate(EditorWindowPtr window, PartboxTemplate& t, int x, int y);
// The drag buffer's cells as they stand (the template's after a place).
PartboxTemplateCell PartboxBufferCell(int i);

// The insertion of a template placed at `place`: the step on release.
// In page view a clef change or a two-point object is first shortened so
// that it ends with its page line (its length cell's negated length is
// limited to the rest of the line, one tick at the least).  Answers 1 when
// something was inserted or changed.
int CommitPartboxInsert(EditorWindowPtr window, const PartboxTemplate& t, const PartboxPlace& place);

// The insertion drag of an entry from the pointer; 1 when it inserted.
int InsertPartboxEntry(int group, int entry);
// The pencil's insertion of the current window's current entry.
int InsertFromPartbox();
// The same as the score's click services call it.
void InsertFromPartboxAt(int x, int y);

// The note-head and accent commands the palette runs on the note it
// selected (the score's ScoreNoteHeads and ScoreAccents; tests replace
// them to watch the calls).
using PartboxNoteCommand = void (*)(int value);
PartboxNoteCommand& PartboxNoteHeads();
PartboxNoteCommand& PartboxAccents();
// The time-signature dialog at the drop point (kind 0 value 3); tests
// replace it.
using PartboxTimeDialog = void (*)(int32_t item, int32_t position);
PartboxTimeDialog& PartboxTimeSignatureDialog();

// Whether the pointer lies in another score window than the one the drag
// began in (the drag then ends without inserting); tests replace it.
using PartboxOtherWindowTest = bool (*)(EditorWindowPtr window);
PartboxOtherWindowTest& PartboxPointerInOtherWindow();

void ResetPartboxInsertForTesting();

}  // namespace orvandel
