/*
 * Keeps one callback and a list of menu trees in shared static state, and runs the callback when
 * an opening tree is on the list.
 */
#include "platform/text_menu_hook.h"

#include <algorithm>
#include <vector>

namespace orvandel {

namespace {

struct HookedTextMenus {
  TextMenuUpdate update = nullptr;
  std::vector<const SpecItem*> trees;
};
HookedTextMenus& HookedMenus() {
  // Built on first call, so registration during static initialisation also works.
  static HookedTextMenus menus;
  return menus;
}

}  // namespace

void RegisterTextMenus(TextMenuUpdate update, std::initializer_list<const SpecItem*> trees) {
  HookedTextMenus& m = HookedMenus();
  m.update = update;
  m.trees.clear();
  if (update)
    for (const SpecItem* t : trees)
      if (t) m.trees.push_back(t);
}

void TextMenuHook(SpecItem* tree, int, int, DataPtr) {
  const HookedTextMenus& m = HookedMenus();
  if (!tree || !m.update) return;
  // Matches by address, so a copy of a registered tree runs nothing.
  if (std::find(m.trees.begin(), m.trees.end(), tree) != m.trees.end()) m.update();
}

}  // namespace orvandel
