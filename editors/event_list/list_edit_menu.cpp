/*
 * Builds the event list's Edit menu from static items and sends each choice to the edit commands.
 * All entries share EditMenuCommand and are told apart by their value. The run of pointers, the
 * title and the bar each refer to the object defined before them, so their order has to stay.
 */
#include "editors/event_list/list_edit_menu.h"

#include <array>

#include "editors/event_list/list_edit_commands.h"
#include "platform/menu_bar_tree.h"
#include "song/event_selection.h"
#include "song/undo.h"

namespace orvandel {
namespace {

constexpr uint16_t kEntryFlags = kKindMenuEntry;
constexpr uint16_t kSeparatorEntryFlags = 0x4400 | kKindMenuEntry;

// Bit 0x100 asks whether an item is enabled and runs nothing: 0x103 answers 1 for Paste. Without
// it the command runs and the answer is 1 whatever came of it, or 0 for an unknown value.
int EditMenuCommand(int value) {
  // Undo is enabled while the song has a step to undo; the other items
  // always are.
  if (value & 0x100) return (value & kMenuValueMask) != 0 || UndoImageHandle() != 0 ? 1 : 0;
  switch (value & kMenuValueMask) {
    case 0: UndoAndResetCreate(); break;
    case 1: CutListSelection(); break;
    case 2: CopyListSelection(); break;
    case 3: PasteIntoList(); break;
    case 4: ClearListSelection(); break;
    case 5: SelectAllCommand(); break;
    default: return 0;
  }
  return 1;
}

MenuCommandItem Entry(const char* label, uint16_t value) {
  return MenuCommandItem{SpecItem{kEntryFlags}, &EditMenuCommand, Text(label), value};
}
// Only Undo needs the extra flag, as the only item whose enabled state changes.
MenuCommandItem AskingEntry(const char* label, uint16_t value) {
  return MenuCommandItem{SpecItem{static_cast<uint16_t>(kEntryFlags | kItemAskEnabled)}, &EditMenuCommand, Text(label),
                         value};
}
// Its value 0 is also Undo's, but without a command it runs nothing.
MenuCommandItem Separator() { return MenuCommandItem{SpecItem{kSeparatorEntryFlags}, nullptr, Text("-"), 0}; }

// The numbers must match the cases in EditMenuCommand.
std::array<MenuCommandItem, 8> editItems = {
    AskingEntry("Undo|^Z|Undoes the last action", 0),
    Separator(),
    Entry("Cut|^X|Cuts the selection and moves it on the Clipboard", 1),
    Entry("Copy|^C|Copies the selection to the Clipboard", 2),
    Entry("Paste", 3),
    Entry("Clear|BS|Deletes the selection", 4),
    Separator(),
    Entry("Select &All|^A|Selects all Objects or text", 5),
};
// Holds addresses into editItems, so that array must stay where it is.
std::array<SpecItem*, 8> editRun = [] {
  std::array<SpecItem*, 8> out{};
  for (size_t i = 0; i < editItems.size(); ++i) out[i] = editItems[i].spec();
  return out;
}();
// The frame's Edit title: the entry takes the base Edit menu's place in
// every language.
ButtonItem editEntry{SpecItem{0x4400 | kKindButton}, ItemRun(editRun), Text(BaseMenuTitle(BaseMenu::kEdit)), 0};
std::array<SpecItem*, 1> barRun = {editEntry.spec()};
MenuContainerItem bar{SpecItem{kKindMenuBar}, ItemRun(barRun), Text(), 0};

}  // namespace

SpecItem* EventListMenuBar() { return bar.spec(); }

}  // namespace orvandel
