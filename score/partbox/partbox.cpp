/*
 * Keeps the tables of notation entries and the program-wide choice in each group, and reads and
 * writes the group and recent list stored in a window's record. A choice made through
 * SetPartboxEntry is stored first and then sent as a redraw request through a replaceable function
 * pointer. The default redrawer parks the request in a file-level variable, redraws the frame part
 * that holds the palette, and clears it again; the palette's drawing reads it in between.
 * InitPartbox has to run before the attached symbols have glyphs, since their table rows start
 * with glyph 0.
 */
#include "score/partbox/partbox.h"

#include <array>

#include "forms/walk_clip.h"
#include "platform/window_types.h"
#include "platform/window_updates.h"
#include "score/draw/attached_symbols.h"
#include "score/draw/signature_drawing.h"
#include "score/layout/score_window_data.h"
#include "score/model/clef_table.h"
#include "score/model/score_window_record.h"
#include "score/window/score_window_core.h"

namespace orvandel {

namespace {

constexpr int kPbLastGroup = kPartboxGroupCount - 1;
constexpr int kPbGroupClefs = 4;

// Glyph x and y offsets in the cell, row height and the selector's icon
// (a glyph code of the symbol sets) of each group.
std::array<PartboxGroupDescriptor, kPartboxGroupCount> g_pbGroups = {{
    {4, 22, 0, 28, 0x0E02, 0},  // 0 notes
    {4, 30, 0, 34, 0x0E02, 0},  // 1 triplet notes (the 3 above the stem)
    {4, 22, 0, 28, 0x0E02, 0},  // 2 dotted notes
    {3, 14, 0, 22, 0x0700, 0},  // 3 pedals
    {4, 24, 0, 60, 0x0100, 0},  // 4 clefs (room for the octave clefs' 8)
    {5, 16, 0, 24, 0x0600, 0},  // 5 symbols
    {5, 11, 0, 20, 0x0203, 0},  // 6 note heads
    {6, 14, 0, 22, 0x0A00, 0},  // 7 attached symbols
    {3, 12, 0, 22, 0x1000, 0},  // 8 slurs and hairpins
    {3, 18, 0, 30, 0x1004, 0},  // 9 key signatures
    {4, 8, 0, 32, 0x050A, 0},   // 10 time signatures
    {6, 15, 0, 30, 0x0F03, 0},  // 11 bar lines
    {4, 18, 0, 30, 0x0D01, 0},  // 12 more symbols
}};

// The entries of every group, each list closed by an end entry.
using PbEntryList = std::array<PartboxEntry, kPartboxMostEntries + 1>;
// Its kind is the default 0xFF, so the same value closes a list and answers a lookup out of range.
constexpr PartboxEntry kPbEnd{};

// Each list has one slot more than the largest group, so the fifteen keys of group 9 still end in
// an end entry. Slots left unfilled are default entries and read as end entries too. What kind and
// value mean depends on the group: for a time signature they are the numerator and the power of
// two of the denominator, so {6, 3} is 6/8.
constexpr std::array<PbEntryList, kPartboxGroupCount> kPbInitialEntries = {{
    {{{0, 0, 0x0E00}, {0, 1, 0x0E01}, {0, 2, 0x0E02}, {0, 3, 0x0E03}, {0, 4, 0x0E04}, {0, 5, 0x0E05}, kPbEnd}},
    {{{1, 1, 0x0E08}, {1, 2, 0x0E09}, {1, 3, 0x0E0A}, {1, 4, 0x0E0B}, {1, 5, 0x0E0C}, kPbEnd}},
    {{{2, 0, 0x0E0E}, {2, 1, 0x0E0F}, {2, 2, 0x0E10}, {2, 3, 0x0E11}, {2, 4, 0x0E12}, kPbEnd}},
    {{{0, 64, 0x0700}, {0, 0, 0x0701}, kPbEnd}},
    {{{0, 0, 0x0100}, {0, 1, 0x0100}, {0, 2, 0x0101}, {0, 3, 0x0101}, {0, 4, 0x0101}, {0, 7, 0x0102}, kPbEnd}},
    {{{62, 0, 0x0600},
      {62, 1, 0x0601},
      {62, 2, 0x0602},
      {62, 3, 0x0603},
      {62, 4, 0x0604},
      {62, 5, 0x0605},
      {62, 6, 0x0606},
      {62, 7, 0x0607},
      {62, 9, 0x0609},
      {62, 8, 0x0608},
      {62, 10, 0x060A},
      kPbEnd}},
    {{{0, 0, 0x0202},
      {0, 12, 0x020C},
      {0, 4, 0x0204},
      {0, 5, 0x0205},
      {0, 6, 0x0206},
      {0, 7, 0x0207},
      {0, 8, 0x0208},
      {0, 9, 0x0209},
      kPbEnd}},
    // Glyphs from the attached-symbol table at start-up.
    {{{67, 0, 0}, {67, 3, 0}, {67, 4, 0}, {67, 5, 0}, {67, 6, 0}, {67, 7, 0}, {67, 8, 0}, {67, 9, 0}, {67, 10, 0},
      {67, 11, 0}, {67, 12, 0}, {67, 13, 0}, kPbEnd}},
    {{{65, 0, 0x1000}, {65, 1, 0x1001}, {64, 0, 0x100A}, {64, 1, 0x100B}, kPbEnd}},
    {{{2, 0, 0x1013},
      {2, 1, 0x1014},
      {2, 2, 0x1015},
      {2, 3, 0x1016},
      {2, 4, 0x1017},
      {2, 5, 0x1018},
      {2, 6, 0x1019},
      {2, 7, 0x101A},
      {2, 8, 0x101B},
      {2, 9, 0x101C},
      {2, 10, 0x101D},
      {2, 11, 0x101E},
      {2, 12, 0x101F},
      {2, 13, 0x1020},
      {2, 14, 0x1021},
      kPbEnd}},
    {{{0, 3, 0x050D}, {2, 2, 0x8242}, {3, 2, 0x8243}, {4, 2, 0x8244}, {6, 3, 0x8266}, {0, 2, 0x82E0}, {0, 1, 0x82E1},
      kPbEnd}},
    {{{56, 4, 0x0F00}, {56, 2, 0x0F01}, {56, 8, 0x0F02}, {56, 1, 0x0F03}, {56, 6, 0x0F04}, kPbEnd}},
    {{{66, 0, 0x0D00}, {66, 1, 0x0D01}, {66, 19, 0x0D13}, {66, 3, 0x0D03}, {66, 2, 0x0D02}, {66, 8, 0x0D08},
      {66, 4, 0x0D04}, kPbEnd}},
}};

// A writable copy, because InitPartbox fills in the glyphs of group 7.
std::array<PbEntryList, kPartboxGroupCount> g_pbEntries = kPbInitialEntries;
bool g_pbInitialized = false;

// One index per group, in group order; each must stay below that group's entry count, because the
// setters check the range but this table is copied as it is.
constexpr std::array<uint8_t, kPartboxGroupCount> kPbInitialSelection = {3, 3, 3, 0, 1, 5, 2, 5, 0, 7, 0, 0, 4};
std::array<uint8_t, kPartboxGroupCount> g_pbSelected = kPbInitialSelection;

bool PbValidGroup(int group) { return group >= 0 && group <= kPbLastGroup; }

// The type is asked for only once the window is known to be an editor window.
bool PbIsScoreWindow(EditorWindowPtr window) {
  return IsEditorWindow(window) && EditorWindowType(window) == WT_SCORE;
}

// Holds a request only while PbRedrawByFrame runs. At rest its group is -1, which makes the
// palette draw itself whole.
PartboxRedraw g_pbPending;

// The left panel without the content (the frame's header part); the
// panel's drawing serves the pending redraw.
constexpr uint32_t kPbPaletteRedrawMask = 0x0C00;
// The request has to be set before the frame redraw and cleared after it. If it stayed behind, a
// later ordinary redraw of the same window would paint two cells instead of the whole palette.
void PbRedrawByFrame(const PartboxRedraw& redraw) {
  g_pbPending = redraw;
  const SavedWalkClip clip(SavedWalkClip::Start::Port);
  RedrawScoreWindowParts(redraw.window, kPbPaletteRedrawMask);
  g_pbPending = PartboxRedraw{};
}
PartboxRedrawer g_pbRedrawer = PbRedrawByFrame;

void PbRedrawEntries(EditorWindowPtr window, int group, int oldEntry, int newEntry) {
  g_pbRedrawer(PartboxRedraw{window, group, oldEntry, newEntry});
}

// The window shows the group in its palette (the note groups together).
bool PbShowsGroup(EditorWindowPtr window, int group) {
  // Any of the groups 0 to 2 at the front of the list brings up all three note groups: with 1 in
  // front, a change in group 0 or 2 is visible as well.
  const int first = PartboxRecentGroup(window, 0);
  if (first <= 2) return group <= 2;
  return first == group;
}

// The other score windows whose palette shows the changed group.
PartboxRedraw g_pbOtherRedraw;
// The window walk passes nothing but a window, so the change travels in g_pbOtherRedraw, which
// must be set before the walk starts. The window where the choice was made is skipped because it
// has already been redrawn. Another window needs the group both as its current one, since only
// then is the selected cell highlighted, and on show in its palette.
void PbRedrawInOtherWindow(EditorWindowPtr other) {
  const PartboxRedraw& r = g_pbOtherRedraw;
  if (other == r.window || !PbIsScoreWindow(other)) return;
  if (PartboxWindowGroup(other) == r.group && PbShowsGroup(other, r.group))
    PbRedrawEntries(other, r.group, r.oldEntry, r.newEntry);
}

}  // namespace

// The reference is valid for any argument, so callers need no range check of their own.
const PartboxGroupDescriptor& PartboxGroup(int group) {
  return g_pbGroups[static_cast<size_t>(PbValidGroup(group) ? group : 0)];
}

// Counts up to the end entry by kind alone, so entries whose glyph is still 0 count as well.
int PartboxEntryCount(int group) {
  if (!PbValidGroup(group)) return 0;
  int n = 0;
  while (n < kPartboxMostEntries && g_pbEntries[static_cast<size_t>(group)][static_cast<size_t>(n)].kind != kPartboxEntryEnd)
    ++n;
  return n;
}

// A bad group has a count of 0, so the index test rejects it too and the table is never read out
// of bounds.
PartboxEntry PartboxEntryAt(int group, int index) {
  if (index < 0 || index >= PartboxEntryCount(group)) return kPbEnd;
  return g_pbEntries[static_cast<size_t>(group)][static_cast<size_t>(index)];
}

// The six clef entries share three stored codes, so the sign is looked up from the clef number in
// the entry's value. Other groups return the stored code unchanged.
uint16_t PartboxEntryGlyph(int group, int index) {
  const PartboxEntry e = PartboxEntryAt(group, index);
  if (e.kind == kPartboxEntryEnd) return 0;
  if (group != kPbGroupClefs) return e.glyph;
  switch (ClefTableRow(e.value).family) {
    case kClefFamilyF: return kGlyphFClef;
    case kClefFamilyG: return kGlyphGClef;
    case kClefFamilyC: return kGlyphCClef;
    default: return e.glyph;
  }
}

// The entry {67, 3, 0} gets the glyph of symbol number 3. Kind and value stay as they are, so a
// second call finds the same entries and writes the same glyphs.
void InitPartbox(uint16_t value) {
  for (PartboxGroupDescriptor& d : g_pbGroups) d.startValue = value;
  PbEntryList& attached = g_pbEntries[7];
  for (int i = 0; i < PartboxEntryCount(7); ++i)
    attached[static_cast<size_t>(i)].glyph = AttachedSymbolGlyph(attached[static_cast<size_t>(i)].value);
  g_pbInitialized = true;
}

bool PartboxInitialized() { return g_pbInitialized; }

int PartboxSelectedEntry(int group) { return PbValidGroup(group) ? g_pbSelected[static_cast<size_t>(group)] : 0; }

// Stores the choice without any redraw; an index outside the group leaves the old choice in place.
// SetPartboxEntry is the call that also updates the windows.
void SetPartboxSelectedEntry(int group, int index) {
  if (PbValidGroup(group) && index >= 0 && index < PartboxEntryCount(group))
    g_pbSelected[static_cast<size_t>(group)] = static_cast<uint8_t>(index);
}

// Reads a bad stored value as 0 but leaves the record alone; CheckPartboxWindowState is what
// rewrites it.
int PartboxWindowGroup(EditorWindowPtr window) {
  if (!IsEditorWindow(window)) return 0;
  const int group = ScoreWindowRef(window).PartboxGroup();
  return PbValidGroup(group) ? group : 0;
}

void SetPartboxWindowGroup(EditorWindowPtr window, int group) {
  if (IsEditorWindow(window) && PbValidGroup(group)) ScoreWindowRef(window).SetPartboxGroup(static_cast<uint8_t>(group));
}

// The value comes back as stored. A sound list holds 0 to 18 while groups end at 12, so a caller
// must check it before using it as a group.
int PartboxRecentGroup(EditorWindowPtr window, int i) {
  if (!IsEditorWindow(window) || i < 0 || i >= kPartboxRecentCount) return 0;
  return ScoreWindowRef(window).OrderEntry(i);
}

bool CheckPartboxWindowState(EditorWindowPtr window) {
  if (!IsEditorWindow(window)) return false;
  ScoreWindowRef w(window);
  bool mended = false;
  if (w.PartboxGroup() > kPbLastGroup) {
    w.SetPartboxGroup(0);
    mended = true;
  }
  // Nineteen values, each below 19 and none repeated, are exactly a permutation. The range test
  // comes first because the value indexes `seen`. One bad value, such as a second 1, resets the
  // whole list to 0, 1, 2 and so on.
  std::array<bool, kPartboxRecentCount> seen{};
  bool permutation = true;
  for (int i = 0; i < kPartboxRecentCount; ++i) {
    const uint8_t v = w.OrderEntry(i);
    if (v >= kPartboxRecentCount || seen[v]) permutation = false;
    else seen[v] = true;
  }
  if (!permutation) {
    for (int i = 0; i < kPartboxRecentCount; ++i) w.SetOrderEntry(i, static_cast<uint8_t>(i));
    mended = true;
  }
  return mended;
}

// With the fixed-order flag set or `reorder` false, the current group changes but the palette goes
// on showing the group at the front of the list.
int SelectPartboxGroup(EditorWindowPtr window, int group, bool reorder) {
  if (!PbValidGroup(group) || !IsEditorWindow(window)) return 0;
  ScoreWindowRef w(window);
  w.SetPartboxGroup(static_cast<uint8_t>(group));
  if (reorder && !(EditorWindowRef(window).ViewFlags() & kPartboxViewFixedOrder)) {
    // The group moves to the front; the ones before it move back by one.
    int at = 0;
    while (at < kPartboxRecentCount && w.OrderEntry(at) != group) ++at;
    if (at == kPartboxRecentCount) at = kPartboxRecentCount - 1;  // not in the list: the last one drops out
    // Runs from the back so that no value is overwritten before it is moved: choosing 3 in 0, 1,
    // 2, 3, 4 gives 3, 0, 1, 2, 4.
    for (int i = at; i > 0; --i) w.SetOrderEntry(i, w.OrderEntry(i - 1));
    w.SetOrderEntry(0, static_cast<uint8_t>(group));
  }
  // Group -1 asks for the whole palette, as the groups on show may have changed.
  PbRedrawEntries(window, -1, -1, -1);
  return 1;
}

int SetPartboxEntry(EditorWindowPtr window, int group, int entry) {
  if (!PbValidGroup(group) || entry < 0 || entry >= PartboxEntryCount(group) || !IsEditorWindow(window)) return 0;
  // Read before the new choice is stored, since the old cell must be repainted without its
  // highlight.
  const int old = PartboxSelectedEntry(group);
  ScoreWindowRef(window).SetPartboxGroup(static_cast<uint8_t>(group));
  // Must precede the redraws: the cell drawing compares each cell with the stored group and
  // selection to choose its colours.
  g_pbSelected[static_cast<size_t>(group)] = static_cast<uint8_t>(entry);
  PbRedrawEntries(window, group, old, entry);
  g_pbOtherRedraw = PartboxRedraw{window, group, old, entry};
  ForEachEditorWindow(PbRedrawInOtherWindow);
  PrepareScoreWindow(window, false);
  return 1;
}

// The group is the window's own but the choice within it is shared, so two windows on the same
// group get the same entry.
PartboxEntry CurrentPartboxEntry(EditorWindowPtr window) {
  const int group = PartboxWindowGroup(window);
  return PartboxEntryAt(group, PartboxSelectedEntry(group));
}

// A null pointer puts the frame redrawer back.
void SetPartboxRedrawerForTesting(PartboxRedrawer redrawer) { g_pbRedrawer = redrawer ? redrawer : PbRedrawByFrame; }

PartboxRedraw& PendingPartboxRedraw() { return g_pbPending; }

// Window records, start values and the glyphs filled in by InitPartbox are left as they are.
void ResetPartboxForTesting() {
  g_pbSelected = kPbInitialSelection;
  g_pbPending = PartboxRedraw{};
  g_pbRedrawer = PbRedrawByFrame;
}

}  // namespace orvandel
