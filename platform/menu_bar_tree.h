// The frame's base menu bar as a menu tree: "&File", "&Edit ", "&Options ",
// "&Windows" and "&Help" with their items, and the key command each item's
// shortcut is read from.
//
// The tree is static mutable data (items keep their enabled and check state
// in it; texts resolve in place).  Labels, help texts and titles come from
// text table G in the current language.  User-interface thread only.
#pragma once

#include "forms/form_tree.h"
#include "platform/text.h"

namespace orvandel {

// The bar container (kind 0x93) the base build walks.
SpecItem* BaseMenuBarTree();

// The base entries the menu code knows by their item lists.
enum class BaseMenu { kFile, kEdit, kOptions, kWindows, kHelp };
SpecItem* BaseMenuEntry(BaseMenu which);
// The text of a base entry's title.  A window's local entry that is to
// join a base menu takes this text, so its label equals the base title in
// every language (the merge compares labels exactly, mnemonic included).
// (A constant: static menu tables of other files may be made from it
// before this file's tables are.)
constexpr TextID BaseMenuTitle(BaseMenu which) {
  switch (which) {
    case BaseMenu::kFile: return MakeTextID('G', "m0");
    case BaseMenu::kEdit: return MakeTextID('G', "m1");
    case BaseMenu::kOptions: return MakeTextID('G', "m2");
    case BaseMenu::kWindows: return MakeTextID('G', "m3");
    case BaseMenu::kHelp: return MakeTextID('G', "m4");
  }
  return 0;
}

// The key command whose assigned key an item of the base bar shows (0:
// none).  Local menus of windows name their commands through the same
// handler and value: the handler's key-command group decides.
int KeyCommandOfMenuItem(MenuHandler handler, int value);

// Tests: the tree's texts back to their TextIDs (resolved again at the
// next use, in the language of that moment) and every state bit cleared.
void ResetMenuBarTreeForTesting();

// Handlers of the base items (a value | 0x100 answers whether enabled).
// Items whose work is not built yet answer "disabled" here.
int DocumentMenuCmd(int value);  // File: value = the document command 0-10
int EditMenuCmd(int value);      // Edit: 0 Undo .. 5 Select All
int OptionsMenuCmd(int value);   // Options: 0-3, 5, 6 in menu order
// Options > Initialize: 0 every preference but the key commands (after its
// question), 1 every key command back to its default key.
int InitializeMenuCmd(int value);
// Windows menu: opens the window of the class index `value` (plus 100 for a
// class with one window).
int OpenWindowMenuCmd(int value);
int HelpMenuCmd(int value);  // 0-2 help, 3 About, 4 Upgrade...

}  // namespace orvandel
