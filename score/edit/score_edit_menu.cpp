/*
 * Builds the score window's Edit menu once and routes its items to the edit commands. All items
 * except the separators share one handler, which either answers a query about an item or runs the
 * command whose number lies in the low bits. Entry, pointer run and items refer to each other by
 * address inside one heap tree, and every caller gets that same tree.
 */
#include "score/edit/score_edit_menu.h"

#include <array>
#include <cstdint>

#include "platform/editor_window_record.h"
#include "platform/menu_bar_tree.h"
#include "score/edit/score_edit_commands.h"
#include "score/edit/score_selection.h"
#include "song/arrange_functions.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/undo.h"

namespace orvandel {

namespace {

// These bits arrive in the same word as the item's value, so the handler tests them before it
// masks the value out; otherwise asking about Cut would cut.
constexpr int kEditQueryEnable = 0x100;
constexpr int kEditQueryCheck = 0x200;
constexpr uint16_t kEditItemFlags = 0x4400 | kKindMenuEntry;
constexpr uint16_t kEditSeparatorFlags = 0x4400 | kKindMenuEntry;
constexpr uint16_t kEditEntryFlags = 0x4400 | kKindButton;

// `run` points into `items` and `entry` refers to `run`, so a filled tree must stay where it is: a
// copy would still point into the old one.
struct ScoreEditMenuTree {
  std::array<MenuCommandItem, 12> items{};
  std::array<SpecItem*, 12> run{};
  ButtonItem entry{};
};

MenuCommandItem EditItem(const char* label, int value) {
  return MenuCommandItem{SpecItem{kEditItemFlags}, &ScoreEditMenuCommand, Text(label), static_cast<uint16_t>(value)};
}
MenuCommandItem EditSeparator() { return MenuCommandItem{SpecItem{kEditSeparatorFlags}, nullptr, Text("-"), 0}; }

ScoreEditMenuTree* BuildScoreEditMenu() {
  // Never destroyed: a window record may name the tree while statics go.
  auto* t = new ScoreEditMenuTree();
  t->items = {
      EditItem("Undo|^Z|Undoes the last action", kScoreEditUndo),
      EditSeparator(),
      EditItem("Cut|^X|Cuts the selection and moves it on the Clipboard", kScoreEditCut),
      EditItem("Copy|^C|Copies the selection to the Clipboard", kScoreEditCopy),
      EditItem("Paste|^V|Inserts the Clipboard contents at the insertion point", kScoreEditPaste),
      EditItem("Clear|BS|Deletes the selection", kScoreEditClear),
      EditSeparator(),
      EditItem("Select &All|^A|Selects all Objects or text", kScoreEditSelectAll),
      EditItem("Set &Locators by Objects|sB", kScoreEditLocators),
      EditSeparator(),
      EditItem("Quantize again", kScoreEditQuantize),
      EditItem("De-Quantize", kScoreEditDeQuantize),
  };
  for (size_t i = 0; i < t->items.size(); ++i) t->run[i] = t->items[i].spec();
  // The frame's Edit title: the entry takes the base Edit menu's place in
  // every language.
  t->entry = ButtonItem{SpecItem{kEditEntryFlags}, ItemRun(t->run), Text(BaseMenuTitle(BaseMenu::kEdit)), 0};
  return t;
}

}  // namespace

// The range is taken over the shown sequences; with nothing selected it answers 0 and leaves the
// locators alone.
int SetScoreLocatorsByObjects(int flags) {
  const EditorWindowPtr window = EditScoreWindow();
  if (!window) return 0;
  int32_t start = 0, end = 0;
  if (ShownSelectionRange(&start, &end) == 0) return 0;
  return SetLocatorsToRange(start, end, flags);
}

// The 1 at the end means that the value was a known command, not that it succeeded: the results of
// the commands are dropped.
int ScoreEditMenuCommand(int value) {
  if (value & kEditQueryCheck) return 0;
  if (value & kEditQueryEnable) return EditScoreWindow() ? 1 : 0;
  switch (value & kMenuValueMask) {
    case kScoreEditUndo: DoUndo(); break;
    case kScoreEditCut: ScoreCut(); break;
    case kScoreEditCopy: ScoreCopy(); break;
    case kScoreEditPaste: ScorePaste(0); break;
    case kScoreEditClear: ScoreClear(); break;
    case kScoreEditSelectAll: ScoreSelectAllCommand(0); break;
    case kScoreEditLocators: SetScoreLocatorsByObjects(0); break;
    case kScoreEditQuantize: ScoreQuantize(0); break;
    case kScoreEditDeQuantize: ScoreQuantize(1); break;
    default: return 0;
  }
  return 1;
}

SpecItem* ScoreEditMenuEntry() {
  static ScoreEditMenuTree* tree = BuildScoreEditMenu();
  return tree->entry.spec();
}

}  // namespace orvandel
