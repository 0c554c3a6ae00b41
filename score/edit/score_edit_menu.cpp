#include "score/edit/score_edit_menu.h"

#include <array>
#include <cstdint>

#include "platform/editor_window_record.h"
#include "score/edit/score_edit_commands.h"
#include "score/edit/score_selection.h"
#include "song/arrange_functions.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/undo.h"

namespace orvandel {

namespace {

constexpr int kQueryEnable = 0x100;
constexpr int kQueryCheck = 0x200;
constexpr uint16_t kItemFlags = 0x4400 | kKindMenuEntry;
constexpr uint16_t kSeparatorFlags = 0x4400 | kKindMenuEntry;
constexpr uint16_t kEntryFlags = 0x4400 | kKindButton;

struct EditMenuTree {
  std::array<MenuCommandItem, 12> items{};
  std::array<SpecItem*, 12> run{};
  ButtonItem entry{};
};

MenuCommandItem Item(const char* label, int value) {
  return MenuCommandItem{SpecItem{kItemFlags}, &ScoreEditMenuCommand, Text(label), static_cast<uint16_t>(value)};
}
MenuCommandItem Separator() { return MenuCommandItem{SpecItem{kSeparatorFlags}, nullptr, Text("-"), 0}; }

EditMenuTree* BuildEditMenu() {
  // Never destroyed: a window record may name the tree while statics go.
  auto* t = new EditMenuTree();
  t->items = {
      Item("Undo|^Z|Undoes the last action", kScoreEditUndo),
      Separator(),
      Item("Cut|^X|Cuts the selection and moves it on the Clipboard", kScoreEditCut),
      Item("Copy|^C|Copies the selection to the Clipboard", kScoreEditCopy),
      Item("Paste|^V|Inserts the Clipboard contents at the insertion point", kScoreEditPaste),
      Item("Clear|BS|Deletes the selection", kScoreEditClear),
      Separator(),
      Item("Select &All|^A|Selects all Objects or text", kScoreEditSelectAll),
      Item("Set &Locators by Objects|sB", kScoreEditLocators),
      Separator(),
      Item("Quantize again", kScoreEditQuantize),
      Item("De-Quantize", kScoreEditDeQuantize),
  };
  for (size_t i = 0; i < t->items.size(); ++i) t->run[i] = t->items[i].spec();
  t->entry = ButtonItem{SpecItem{kEntryFlags}, ItemRun(t->run), Text("&Edit"), 0};
  return t;
}

}  // namespace

int SetScoreLocatorsByObjects(int flags) {
  const EditorWindowPtr window = EditScoreWindow();
  if (!window) return 0;
  int32_t start = 0, end = 0;
  if (ShownSelectionRange(&start, &end) == 0) return 0;
  // The range is in the window's positions: song positions from the start
  // of the sequence the window shows.
  const Ptr32 header = GetSeqPtr(EditorWindowRef(window).Sequence());
  const int64_t origin = header ? SequenceRef(header).AbsoluteStart() : 0;
  return SetLocatorsToRange(origin + start, origin + end, flags);
}

int ScoreEditMenuCommand(int value) {
  if (value & kQueryCheck) return 0;
  if (value & kQueryEnable) return EditScoreWindow() ? 1 : 0;
  switch (value & kMenuValueMask) {
    case kScoreEditUndo: DoUndo(); break;
    case kScoreEditCut: ScoreCut(); break;
    case kScoreEditCopy: ScoreCopy(); break;
    case kScoreEditPaste: ScorePaste(0); break;
    case kScoreEditClear: ScoreClear(); break;
    case kScoreEditSelectAll: ScoreSelectAll(0); break;
    case kScoreEditLocators: SetScoreLocatorsByObjects(0); break;
    case kScoreEditQuantize: ScoreQuantize(0); break;
    case kScoreEditDeQuantize: ScoreQuantize(1); break;
    default: return 0;
  }
  return 1;
}

SpecItem* ScoreEditMenuEntry() {
  static EditMenuTree* tree = BuildEditMenu();
  return tree->entry.spec();
}

}  // namespace orvandel
