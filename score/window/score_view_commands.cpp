/*
 * Changes how a score window is viewed and supplies its local menus. A menu handler receives one
 * number that is either a query, which is answered without changing anything, or a command.
 * Commands find their window through MenuScoreWindow and flip a bit in its record; where the
 * picture changes they also add refresh flags. The view switch and the headroom drag do no layout
 * themselves but leave it to a later refresh or relayout pass. One menu tree, built on first use,
 * is shared by the score windows, and InstallScoreWindowFrame hangs it on each.
 */
#include "score/window/score_view_commands.h"

#include <algorithm>
#include <array>

#include "editors/common/toolbox.h"
#include "forms/editor_frame.h"
#include "forms/frame_editor_calls.h"
#include "forms/mouse_input.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_windows.h"
#include "platform/local_menus.h"
#include "platform/menu_bar_tree.h"
#include "platform/text.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "score/draw/glyph_drawing.h"
#include "score/edit/score_edit_menu.h"
#include "score/edit/score_text_menus.h"
#include "score/layout/score_relayout.h"
#include "score/layout/score_window_sequence.h"
#include "score/model/score_settings_forms.h"
#include "score/model/score_window_record.h"
#include "score/window/score_window_core.h"
#include "song/sequences.h"

namespace orvandel {

namespace {

// A menu value carrying either of these bits is a question, so the handlers must return before
// they write anything.
constexpr int kScoreQueryCheck = 0x200;
constexpr int kScoreQueryEnable = 0x100;
constexpr uint16_t kScoreItemFlags = 0x4400 | kKindMenuEntry;
constexpr uint16_t kScoreEntryFlags = 0x4400 | kKindButton;

// Stays -1 until a settings dialog is asked for by command; queries leave it alone.
int g_lastSettingsDialog = -1;

// The score window the menu commands act on.
bool IsScoreWindowPtr(EditorWindowPtr window) {
  return window && IsEditorWindow(window) && EditorWindowType(window) == WT_SCORE;
}
// CurrentEditorWindow takes precedence, and CurEditorWindow is tried only when that one is no
// score window. The handlers take 0 as nothing to do.
EditorWindowPtr MenuScoreWindow() {
  if (IsScoreWindowPtr(CurrentEditorWindow())) return CurrentEditorWindow();
  return IsScoreWindowPtr(CurEditorWindow()) ? CurEditorWindow() : 0;
}

void AddScoreRefresh(EditorWindowPtr window, uint32_t flags) {
  ScoreWindowRef w(window);
  w.SetRefreshFlags(w.RefreshFlags() | flags);
}

// checkedWhenSet turns the answer round for a bit that means hidden. For the toolbox it is false:
// a clear bit gives set == false, which matches, so the entry is checked; once toggled, the bit is
// set and the answer is 0.
int ToggleViewByteBit(int value, uint8_t bit, bool checkedWhenSet) {
  const EditorWindowPtr window = MenuScoreWindow();
  if (!window) return 0;
  EditorWindowRef w(window);
  const bool set = (w.ViewByte(1) & bit) != 0;
  if (value & (kScoreQueryCheck | kScoreQueryEnable)) return (set == checkedWhenSet) ? 1 : 0;
  w.SetViewByte(1, static_cast<uint8_t>(w.ViewByte(1) ^ bit));
  AddScoreRefresh(window, kRefreshWindow);
  // The whole frame again (the toolbox column comes or goes), in the
  // window's own port.
  RedrawScoreWindowParts(window, kFullFrameRedraw);
  return 0;
}

// The run arrays hold pointers to the items in the neighbouring arrays, and the menu entries refer
// to those runs. The tree must therefore stay where it was built; a copy would still point into
// the first one.
struct ScoreMenuTree {
  std::array<MenuCommandItem, 3> view{};
  std::array<MenuCommandItem, kScoreSettingsDialogs> options{};
  std::array<SpecItem*, 3> viewRun{};
  std::array<SpecItem*, kScoreSettingsDialogs> optionsRun{};
  std::array<ButtonItem, 2> entries{};
  std::array<SpecItem*, 4> entryRun{};
  MenuContainerItem bar{};
};

ScoreMenuTree* BuildScoreMenus() {
  // Never destroyed: a window record may name the tree while statics go.
  auto* t = new ScoreMenuTree();
  t->view = {
      MenuCommandItem{SpecItem{kScoreItemFlags | kItemAskCheck}, ToggleDiatonicInsert, Text(" &Diatonic Insert"), 0},
      MenuCommandItem{SpecItem{kScoreItemFlags | kItemAskCheck}, ToggleScoreWhiteBackground, Text(" &White Background"), 0},
      MenuCommandItem{SpecItem{kScoreItemFlags | kItemAskCheck}, ToggleToolbox, Text(" &Toolbox"), 0},
  };
  // The entries share one handler and differ in their last field, the dialog number that
  // OpenScoreSettingsDialog takes from its value.
  for (int i = 0; i < kScoreSettingsDialogs; ++i) {
    t->options[static_cast<size_t>(i)] = MenuCommandItem{SpecItem{kScoreItemFlags}, OpenScoreSettingsDialog,
                                                         Text(ScoreSettingsMenuText(i)),
                                                         static_cast<uint16_t>(i)};
  }
  for (size_t i = 0; i < t->view.size(); ++i) t->viewRun[i] = t->view[i].spec();
  for (size_t i = 0; i < t->options.size(); ++i) t->optionsRun[i] = t->options[i].spec();
  // The settings entries join the frame's Options menu (after a separator)
  // while the window is in front: their title is the base menu's own.
  t->entries = {ButtonItem{SpecItem{kScoreEntryFlags}, ItemRun(t->viewRun), Text("View"), 0},
                ButtonItem{SpecItem{kScoreEntryFlags}, ItemRun(t->optionsRun), Text(BaseMenuTitle(BaseMenu::kOptions)),
                           0}};
  // The Edit menu comes first.
  t->entryRun[0] = ScoreEditMenuEntry();
  // Slot 0 is the Edit menu, so the two entries go to slots 1 and 2 and the text menus to slot 3,
  // the last of entryRun. Another entry needs a longer array.
  for (size_t i = 0; i < t->entries.size(); ++i) t->entryRun[i + 1] = t->entries[i].spec();
  // The text menus (font, size, face) close the bar.
  t->entryRun[t->entries.size() + 1] = ScoreTextMenuEntry();
  t->bar = MenuContainerItem{SpecItem{kKindMenuBar}, ItemRun(t->entryRun), Text(), 0};
  return t;
}

}  // namespace

// The division drops the remainder toward zero, so a drag of 3 units changes nothing. From 250, 40
// units give 260, limited to 255; from 10, -100 units give -15, limited to 0. The sum is made in
// 64 bits and cannot overflow.
int HeadroomAfterDrag(int headroom, int32_t layoutUnits) {
  return static_cast<int>(std::clamp<int64_t>(int64_t{headroom} + layoutUnits / 4, 0, 255));
}

void DrawHeadroomLine(int x, int y) { XorHLine(x, y, 20000); }

void DragDisplayHeadroom(EditorWindowPtr window) {
  if (!window || !IsEditorWindow(window) || EditorWindowType(window) != WT_SCORE) return;
  if (Input().clickCount >= 2) return;
  ShowInfoText(Text("Adjust vertical display headroom"), 0);
  const int moved = DragOutlineOffset(Input().mouseY);
  // At least 1, because the next line divides by it.
  const int ppi = std::max(ScoreScale().ppi, 1);
  // With a ppi of 96, a drag of 12 pixels gives 12 * 1024 / 96 = 128 units, which is 32 steps of
  // headroom.
  const int32_t units = static_cast<int32_t>(int64_t{moved} * 1024 / ppi);
  ScoreWindowRef w(window);
  w.SetHeadroom(static_cast<uint8_t>(HeadroomAfterDrag(w.Headroom(), units)));
  AddScoreRefresh(window, kRefreshStaffList);
}

void SwitchScoreView(EditorWindowPtr window) {
  if (!window || !IsEditorWindow(window) || EditorWindowType(window) != WT_SCORE) return;
  ScoreWindowRef w(window);
  EditorFrameRef f(window);
  AddScoreRefresh(window, 0x1104);
  // With the extent at 0, nothing laid out for the other view counts as done.
  w.SetLaidOutExtent(0);
  f.SetScrollX(0);
  f.SetScrollY(0);
  ScoreWindowState* state = ScoreWindowStateOf(window);
  if (f.ViewFlags() & kScoreViewPageView) {
    // Saved before it is set to 0, as the branch below has no other source for the height when the
    // linear view returns.
    if (state) state->savedHeaderHeight = f.HeaderHeight();
    f.SetHeaderHeight(0);
  } else {
    // A header that already has a height keeps it; only a missing one is restored.
    if (f.HeaderHeight() <= 0 && state) f.SetHeaderHeight(state->savedHeaderHeight);
    if (f.TrackListWidth() < 0) f.SetTrackListWidth(0);
  }
  RecalcScoreExtent(window);
  w.SetRefreshFlags(w.RefreshFlags() | kRefreshRelayoutPending | kRefreshExtent);
  RequestScoreRelayout();
}

// Unlike the two toggles below, it flips a view flag without asking for a refresh or redraw.
int ToggleDiatonicInsert(int value) {
  const EditorWindowPtr window = MenuScoreWindow();
  if (!window) return 0;
  EditorWindowRef w(window);
  const bool set = (w.ViewFlags() & kScoreViewDiatonicInsert) != 0;
  if (value & (kScoreQueryCheck | kScoreQueryEnable)) return set ? 1 : 0;
  w.SetViewFlags(static_cast<uint16_t>(w.ViewFlags() ^ kScoreViewDiatonicInsert));
  return 0;
}

int ToggleScoreWhiteBackground(int value) { return ToggleViewByteBit(value, kScoreViewByteWhiteBackground, true); }
int ToggleToolbox(int value) { return ToggleViewByteBit(value, kScoreViewByteToolboxHidden, false); }

int ScoreMenuQuery(EditorWindowPtr window) {
  // Anything but a score window answers 1, so this query holds the items back only for score
  // windows.
  if (!window || !IsEditorWindow(window) || EditorWindowType(window) != WT_SCORE) return 1;
  EditorWindowRef w(window);
  if (w.ViewFlags() & kScoreViewPageView) return 0;
  return IsFolder(w.Sequence()) ? 0 : 1;
}

int OpenScoreSettingsDialog(int value) {
  // Enabled while a song is active; never checked.
  if (value & kScoreQueryCheck) return 0;
  if (value & kScoreQueryEnable) return ScoreSettingsCommand(0x100);
  // Noted before the command runs, so it names the dialog asked for even if that does not open.
  g_lastSettingsDialog = value & kMenuValueMask;
  return ScoreSettingsCommand(g_lastSettingsDialog);
}
int LastScoreSettingsDialogAsked() { return g_lastSettingsDialog; }

SpecItem* ScoreMenuBar() {
  static ScoreMenuTree* tree = BuildScoreMenus();
  return tree->bar.spec();
}

void InstallScoreWindowFrame(EditorWindowPtr window) {
  if (!window || !IsEditorWindow(window) || EditorWindowType(window) != WT_SCORE) return;
  // The present forms are read first and written back with two fields changed, which keeps the
  // window's other forms.
  WindowFrameForms forms = WindowFrameFormsOf(window);
  forms.content = ScoreWindowUpdate;
  forms.menuBar = ScoreMenuBar();
  SetWindowFrameForms(window, forms);
  // The keys of the Edit commands reach the window's own menu through its
  // record.  The window came to the front before its buffers were made, so
  // the frame's bar took no menus of it then: they are merged now.
  WindowRecord* record = RecordOfEditorWindow(window);
  // Tested so that a second call does not merge the same menus again.
  if (record && !record->localMenuBar) {
    record->localMenuBar = ScoreMenuBar();
    if (FrontWindow() == record) MergeLocalMenus(record);
  }
}

}  // namespace orvandel
