// The Partbox: the score window's palette of notation objects.  Thirteen
// groups of entries (note values plain, triplet and dotted, pedals, clefs,
// symbols, note heads, attached symbols, slurs and hairpins, key and time
// signatures, bar lines, more symbols), each entry a kind, a value and the
// glyph it is drawn with.  The entry chosen in each group is program-wide;
// the group a window shows and its list of recently chosen groups belong
// to the window (its record, kept with its layout).
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"

namespace orvandel {

inline constexpr int kPartboxGroupCount = 13;
inline constexpr int kPartboxRecentCount = 19;
inline constexpr uint8_t kPartboxEntryEnd = 0xFF;
// The most entries a group holds (group 9: fifteen keys).
inline constexpr int kPartboxMostEntries = 15;
// View flag of a score window: keep the recent-group list's order.
inline constexpr uint16_t kPartboxViewFixedOrder = 0x0010;

// One group's descriptor: where its glyphs sit in their cells, the row
// height, the icon of the group selector and the value stored at start-up.
struct PartboxGroupDescriptor {
  uint8_t glyphX = 0;
  uint8_t glyphY = 0;
  uint8_t unused = 0;
  uint8_t rowHeight = 0;
  uint16_t icon = 0;
  uint16_t startValue = 0;
};

// One entry: a kind (a score meta kind or the group's own code), a value
// and the glyph code (glyph group in the high byte).
struct PartboxEntry {
  uint8_t kind = kPartboxEntryEnd;
  uint8_t value = 0;
  uint16_t glyph = 0;
  friend bool operator==(const PartboxEntry&, const PartboxEntry&) = default;
};

// The descriptor of a group (group 0 for one out of range).
const PartboxGroupDescriptor& PartboxGroup(int group);
// The number of entries of a group (0 out of range).
int PartboxEntryCount(int group);
// Entry `index` of a group; an end entry (kind 0xFF) out of range.
PartboxEntry PartboxEntryAt(int group, int index);

// The glyph an entry shows: its own, except that a clef entry shows the
// sign of its clef's family (the table's codes name the clefs' cells, not
// their signs); 0 for an entry out of range.
uint16_t PartboxEntryGlyph(int group, int index);

// Start-up: stores `value` in every group descriptor and gives each
// attached-symbol entry (group 7) the glyph its symbol number has in the
// attached-symbol table.  Idempotent.
void InitPartbox(uint16_t value);
bool PartboxInitialized();

// The program-wide selected entry of each group.
int PartboxSelectedEntry(int group);
void SetPartboxSelectedEntry(int group, int index);

// ---- per window ----
// The window's current group (0-12; a stored value above 12 reads 0).
int PartboxWindowGroup(EditorWindowPtr window);
void SetPartboxWindowGroup(EditorWindowPtr window, int group);
// Entry i of the window's recent-group list (the first is the group the
// palette shows; 0-2 show the three note groups together).
int PartboxRecentGroup(EditorWindowPtr window, int i);
// Checks a restored window's group and list: a group above 12 becomes 0,
// a list that is not a permutation of 0-18 the initial order.  Whether
// anything was mended.
bool CheckPartboxWindowState(EditorWindowPtr window);

// Sets the window's current group; with `reorder` and the fixed-order flag
// clear, the group moves to the front of the recent list; the palette is
// redrawn.  Groups above 12 (or negative) are refused: 0, else 1.
int SelectPartboxGroup(EditorWindowPtr window, int group, bool reorder);
// Sets the current group and that group's selected entry, redraws the old
// and the new entry in this window and in every other score window showing
// the group, and prepares the window again.  0 for a group or entry out of
// range.
int SetPartboxEntry(EditorWindowPtr window, int group, int entry);
// The selected entry of the window's current group.
PartboxEntry CurrentPartboxEntry(EditorWindowPtr window);

// What the palette redraws when a selection changes (the window's palette
// item, or only two of its entries); tests watch it.
struct PartboxRedraw {
  EditorWindowPtr window = 0;
  int group = -1;     // -1: the whole palette
  int oldEntry = -1;
  int newEntry = -1;
};
using PartboxRedrawer = void (*)(const PartboxRedraw& redraw);
void SetPartboxRedrawerForTesting(PartboxRedrawer redrawer);
// The redraw the palette's drawing serves next (cleared when served).
PartboxRedraw& PendingPartboxRedraw();

// Tests: the selected entries back to their initial values.
void ResetPartboxForTesting();

}  // namespace orvandel
