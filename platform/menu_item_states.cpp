/*
 * Classifies menu tree nodes by their flag word and keeps an item's two states in different
 * places: the enabled state is a bit in the item's own value, the check mark an entry in a side
 * map keyed by node address. A handler is asked by calling it with 0x100 or 0x200 added to its
 * value, and the answers land in those two places.
 */
#include "platform/menu_item_states.h"

#include <map>

namespace orvandel {
namespace {

std::map<const SpecItem*, bool>& CheckMarks() {
  static std::map<const SpecItem*, bool> checks;
  return checks;
}

}  // namespace

bool IsMenuBarContainer(const SpecItem* item) {
  return IsContainer(item->flags) && ContainerKind(item->flags) == kKindMenuBar;
}
bool IsMenuEntry(const SpecItem* item) {
  return !IsContainer(item->flags) && EndKind(item->flags) == kKindButton;
}
bool IsMenuItem(const SpecItem* item) {
  return !IsContainer(item->flags) && !IsValueItem(item->flags) && EndKind(item->flags) == kKindMenuEntry;
}

const Text* MenuNodeText(const SpecItem* item) {
  if (IsMenuItem(item)) return &As<MenuCommandItem>(item)->label;
  if (IsMenuEntry(item)) return &As<ButtonItem>(item)->label;
  if (IsMenuBarContainer(item)) return &As<MenuContainerItem>(item)->text;
  return nullptr;
}

const char* MenuNodeRawText(const SpecItem* item) {
  const Text* text = MenuNodeText(item);
  return text ? text->Get() : nullptr;
}

void UpdateMenuEntryState(SpecItem* item) {
  if (!item || !IsMenuItem(item)) return;
  auto* command = As<MenuCommandItem>(item);
  if (!command->command) return;
  const int value = command->value & kMenuValueMask;
  // Either the flag or the 0x100 bit in the value asks for the query; an item with neither keeps
  // the enabled state it has.
  if ((item->flags & kItemAskEnabled) || (command->value & 0x100)) {
    SetItemEnabled(item, command->command(value | 0x100) != 0);
  }
  if (item->flags & kItemAskCheck) SetItemCheckMark(item, command->command(value | 0x200) != 0);
}

void SetItemCheckMark(SpecItem* item, bool on) {
  if (item) CheckMarks()[item] = on;
}

bool ItemCheckMark(const SpecItem* item) {
  if (!item) return false;
  // A stored mark wins over the text, even a stored false, so an item whose text starts with 0xFB
  // can be unchecked without changing the text.
  const auto& checks = CheckMarks();
  if (auto it = checks.find(item); it != checks.end()) return it->second;
  const char* text = MenuNodeRawText(item);
  return text && static_cast<unsigned char>(text[0]) == 0xFB;
}

void SetItemEnabled(SpecItem* item, bool on) {
  if (!item || !IsMenuItem(item)) return;
  auto* command = As<MenuCommandItem>(item);
  command->value = on ? static_cast<uint16_t>(command->value & ~kMenuDisabled)
                      : static_cast<uint16_t>(command->value | kMenuDisabled);
}

bool ItemEnabled(const SpecItem* item) {
  return item && IsMenuItem(item) && !(As<MenuCommandItem>(item)->value & kMenuDisabled);
}

void ForgetItemCheckMarks() { CheckMarks().clear(); }

}  // namespace orvandel
