// The refresh of the score's text menus (font, size and face) before a menu
// or popup that holds them opens: the menus are computed from the selected
// texts by their owner's routine, which registers itself here with the
// menu trees it refreshes.  User-interface thread only.
#pragma once

#include <initializer_list>

#include "forms/form_tree.h"

namespace orvandel {

using TextMenuUpdate = void (*)();
// The routine that computes the text menus' values and check marks, and
// the menu trees (the font menu, and the menus that hold it) whose opening
// runs it.  Registering again replaces both; null forgets them.
void RegisterTextMenus(TextMenuUpdate update, std::initializer_list<const SpecItem*> trees);

// Runs the registered refresh when `tree` is one of the registered trees
// (the position and data of the popup are not needed for it).
void TextMenuHook(SpecItem* tree, int x, int y, DataPtr data);

}  // namespace orvandel
