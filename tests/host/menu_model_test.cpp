/*
 * Checks the menu model on its own, without windows: menus are built through the Win32-style calls
 * and read back through the same calls and through the model's own lookups. Items are addressed
 * either by position, counted from 0 within one menu, or by command id, which also searches the
 * popups below it. Menus are handles in shared state that outlives a test, so the fixture destroys
 * them afterwards. Further tests cover the text rules for labels, mnemonics and shortcuts, the
 * standard system menus and the search by a path of labels.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/handle_table.h"
#include "host/kernel/errors.h"
#include "host/user/menu_model.h"

namespace host {
namespace {

// What the UINT-returning menu calls answer when there is no item or no id, the unsigned form of
// -1.
constexpr UINT kMissing = 0xFFFFFFFFu;

class MenuTest : public ::testing::Test {
 protected:
  void TearDown() override { DestroyAllMenusForTesting(); }

  // Reads an item's text, with flags choosing position or command id. The string is built from the
  // returned length, so a missing item or a separator, which answers 0, gives an empty string;
  // texts over 127 characters would be cut.
  static std::string Text(HMENU menu, UINT item, UINT flags) {
    char buffer[128];
    int n = GetMenuStringA(menu, item, buffer, sizeof buffer, flags);
    return std::string(buffer, static_cast<size_t>(n));
  }
};

// File menu built by position: Open, Revert, New, -, Metronome (checked),
// Print (greyed).
TEST_F(MenuTest, MenuBuiltByPositionHasSeparatorCheckedAndGreyedItems) {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  ASSERT_NE(bar, 0u);
  ASSERT_NE(file, 0u);
  EXPECT_TRUE(IsHandleOfKind(bar, HandleKind::Menu));
  EXPECT_NE(bar, file);

  ASSERT_TRUE(AppendMenuA(file, MF_STRING, 100, "&New\tCtrl+N"));
  ASSERT_TRUE(AppendMenuA(file, MF_SEPARATOR, 0, nullptr));
  ASSERT_TRUE(AppendMenuA(file, MF_STRING | MF_CHECKED, 101, "&Metronome"));
  ASSERT_TRUE(AppendMenuA(file, MF_STRING | MF_GRAYED, 102, "&Print"));
  ASSERT_TRUE(InsertMenuA(file, 0, MF_BYPOSITION | MF_STRING, 99, "&Open..."));
  // By command, the new item goes in front of the one with id 100, so Revert lands between Open at
  // 0 and New, which moves to 2.
  ASSERT_TRUE(InsertMenuA(file, 100, MF_BYCOMMAND | MF_STRING, 98, "Re&vert"));
  ASSERT_TRUE(AppendMenuA(bar, MF_POPUP, file, "&File"));

  struct Row {
    UINT id;
    UINT state;
    const char* text;
  };
  const Row rows[] = {
      {99, MF_STRING, "&Open..."},  {98, MF_STRING, "Re&vert"},     {100, MF_STRING, "&New\tCtrl+N"},
      {0, MF_SEPARATOR, ""},        {101, MF_CHECKED, "&Metronome"}, {102, MF_GRAYED, "&Print"},
  };
  ASSERT_EQ(GetMenuItemCount(file), 6);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(GetMenuItemID(file, i), rows[i].id);
    EXPECT_EQ(GetMenuState(file, static_cast<UINT>(i), MF_BYPOSITION), rows[i].state);
    EXPECT_EQ(Text(file, static_cast<UINT>(i), MF_BYPOSITION), rows[i].text);
  }
  EXPECT_EQ(GetMenuItemID(file, 6), kMissing);
  EXPECT_EQ(GetMenuItemID(file, -1), kMissing);

  // The bar's popup item: no id, its submenu, state with the item count.
  EXPECT_EQ(GetMenuItemCount(bar), 1);
  EXPECT_EQ(GetMenuItemID(bar, 0), kMissing);
  EXPECT_EQ(GetSubMenu(bar, 0), file);
  EXPECT_EQ(GetSubMenu(file, 0), 0u);
  // For a popup the item count sits above the low eight bits: six items and MF_POPUP (0x10) give
  // 0x610.
  EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION), (6u << 8) | MF_POPUP);
  EXPECT_EQ(GetMenuState(bar, 7, MF_BYPOSITION), kMissing);
  EXPECT_TRUE(IsPopupMenu(file));
  EXPECT_FALSE(IsPopupMenu(bar));
}

TEST_F(MenuTest, EnableAndCheckAnswerThePreviousStateOrMinusOne) {
  HMENU menu = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuA(menu, MF_STRING | MF_GRAYED, 10, "A"));
  ASSERT_TRUE(AppendMenuA(menu, MF_STRING, 11, "B"));

  // Each call answers the state before it, so the item is followed from greyed to enabled, to
  // disabled, to greyed. Since MF_ENABLED is 0, an answer of 0 means the item was enabled, and a
  // failure has to be told by -1.
  EXPECT_EQ(EnableMenuItem(menu, 10, MF_BYCOMMAND | MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
  EXPECT_EQ(EnableMenuItem(menu, 10, MF_BYCOMMAND | MF_DISABLED), static_cast<BOOL>(MF_ENABLED));
  EXPECT_EQ(GetMenuState(menu, 10, MF_BYCOMMAND), MF_DISABLED);
  EXPECT_EQ(EnableMenuItem(menu, 0, MF_BYPOSITION | MF_GRAYED), static_cast<BOOL>(MF_DISABLED));
  EXPECT_EQ(GetMenuState(menu, 10, MF_BYCOMMAND), MF_GRAYED);

  EXPECT_EQ(CheckMenuItem(menu, 11, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(CheckMenuItem(menu, 11, MF_BYCOMMAND | MF_CHECKED), MF_CHECKED);
  EXPECT_EQ(CheckMenuItem(menu, 1, MF_BYPOSITION | MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(GetMenuState(menu, 11, MF_BYCOMMAND), MF_UNCHECKED);
  // Checking keeps the enabled state and the other way round.
  CheckMenuItem(menu, 10, MF_BYCOMMAND | MF_CHECKED);
  EXPECT_EQ(GetMenuState(menu, 10, MF_BYCOMMAND), MF_GRAYED | MF_CHECKED);

  // Missing items and menus.
  SetLastError(0);
  EXPECT_EQ(EnableMenuItem(menu, 99, MF_BYCOMMAND), -1);
  EXPECT_EQ(GetLastError(), ERROR_MENU_ITEM_NOT_FOUND);
  EXPECT_EQ(CheckMenuItem(menu, 5, MF_BYPOSITION | MF_CHECKED), kMissing);
  EXPECT_EQ(EnableMenuItem(0x12345, 10, MF_BYCOMMAND), -1);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
  EXPECT_EQ(GetMenuItemCount(0), -1);
  EXPECT_EQ(GetMenuState(menu, 99, MF_BYCOMMAND), kMissing);
}

TEST_F(MenuTest, ByCommandSearchesPopupsDepthFirst) {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  HMENU recent = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuA(recent, MF_STRING, 500, "&1 Song.zsg"));
  ASSERT_TRUE(AppendMenuA(recent, MF_STRING, 7, "Inner"));
  ASSERT_TRUE(AppendMenuA(file, MF_POPUP, recent, "&Recent"));
  ASSERT_TRUE(AppendMenuA(bar, MF_POPUP, file, "&File"));
  ASSERT_TRUE(AppendMenuA(bar, MF_STRING, 7, "Outer"));

  // An id two levels down is found from the bar; the submenu's item comes
  // before a later top-level item with the same id.
  EXPECT_EQ(Text(bar, 500, MF_BYCOMMAND), "&1 Song.zsg");
  EXPECT_EQ(Text(bar, 7, MF_BYCOMMAND), "Inner");
  EXPECT_EQ(EnableMenuItem(bar, 500, MF_BYCOMMAND | MF_GRAYED), static_cast<BOOL>(MF_ENABLED));
  EXPECT_EQ(GetMenuState(recent, 0, MF_BYPOSITION), MF_GRAYED);
  auto ref = FindMenuItem(bar, 7, MF_BYCOMMAND);
  ASSERT_TRUE(ref.has_value());
  EXPECT_EQ(ref->menu, recent);
  EXPECT_EQ(ref->position, 1);

  // A popup item answers to its submenu's handle as command id.
  EXPECT_EQ(EnableMenuItem(bar, file, MF_BYCOMMAND | MF_GRAYED), static_cast<BOOL>(MF_ENABLED));
  // The mask drops the submenu's item count, which sits in the higher bits of a popup's state.
  EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION) & 0xFF, MF_POPUP | MF_GRAYED);

  // By command inserts into the submenu that holds the id.
  ASSERT_TRUE(InsertMenuA(bar, 500, MF_BYCOMMAND | MF_STRING, 499, "&0 First.zsg"));
  // The new item went in front of 500 in the nested menu, which grows from 2 to 3 while the bar
  // keeps its 2.
  EXPECT_EQ(GetMenuItemCount(recent), 3);
  EXPECT_EQ(GetMenuItemID(recent, 0), 499u);
  EXPECT_EQ(GetMenuItemCount(bar), 2);
  SetLastError(0);
  EXPECT_FALSE(InsertMenuA(bar, 12345, MF_BYCOMMAND | MF_STRING, 1, "x"));
  EXPECT_EQ(GetLastError(), ERROR_MENU_ITEM_NOT_FOUND);
}

TEST_F(MenuTest, GetMenuStringCopiesWithinTheBufferAndReportsLength) {
  HMENU menu = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuA(menu, MF_STRING, 1, "&Save\tCtrl+S"));
  ASSERT_TRUE(AppendMenuA(menu, MF_SEPARATOR, 0, nullptr));
  char small[4] = {'x', 'x', 'x', 'x'};
  // A size of 4 leaves room for three characters and the terminator; the answer is the number
  // copied, not the full length.
  EXPECT_EQ(GetMenuStringA(menu, 1, small, 4, MF_BYCOMMAND), 3);
  EXPECT_STREQ(small, "&Sa");
  // Without a buffer, or with a size of 0, the answer is the full length: 5 for &Save, 1 for the
  // tab and 6 for Ctrl+S make 12.
  EXPECT_EQ(GetMenuStringA(menu, 1, nullptr, 0, MF_BYCOMMAND), 12);
  char buffer[16] = "junk";
  EXPECT_EQ(GetMenuStringA(menu, 1, buffer, 0, MF_BYCOMMAND), 12);
  EXPECT_EQ(GetMenuStringA(menu, 1, buffer, 1, MF_BYCOMMAND), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(GetMenuStringA(menu, 1, buffer, sizeof buffer, MF_BYPOSITION), 0);  // the separator
  EXPECT_EQ(GetMenuStringA(menu, 42, buffer, sizeof buffer, MF_BYCOMMAND), 0);
}

TEST_F(MenuTest, DeleteDestroysThePopupRemoveKeepsIt) {
  HMENU bar = CreateMenu();
  HMENU edit = CreatePopupMenu();
  HMENU nested = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuA(edit, MF_POPUP, nested, "More"));
  ASSERT_TRUE(AppendMenuA(bar, MF_POPUP, edit, "&Edit"));
  ASSERT_TRUE(AppendMenuA(bar, MF_STRING, 5, "&Help"));

  // Removing detaches the popup without destroying it: the handle stays valid with its nested menu
  // and is put back into the bar below. A removed menu belongs to nobody, so the caller has to
  // attach or destroy it.
  ASSERT_TRUE(RemoveMenu(bar, 0, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(edit));
  EXPECT_TRUE(IsMenu(nested));
  EXPECT_EQ(GetMenuItemCount(bar), 1);
  EXPECT_EQ(GetMenuItemID(bar, 0), 5u);

  ASSERT_TRUE(InsertMenuA(bar, 0, MF_BYPOSITION | MF_POPUP, edit, "&Edit"));
  ASSERT_TRUE(DeleteMenu(bar, 0, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(edit));
  EXPECT_FALSE(IsMenu(nested));  // destroyed with its parent
  EXPECT_TRUE(IsMenu(bar));

  ASSERT_TRUE(DeleteMenu(bar, 5, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuItemCount(bar), 0);
  EXPECT_FALSE(DeleteMenu(bar, 0, MF_BYPOSITION));
  EXPECT_FALSE(RemoveMenu(bar, 5, MF_BYCOMMAND));
}

// The shared popup hangs under both a and b, so the recursive destruction meets it a second time
// when its handle is already dead and has to pass over it.
TEST_F(MenuTest, DestroyMenuIsRecursiveAndToleratesSharedPopups) {
  size_t before = LiveMenuCount();
  HMENU bar = CreateMenu();
  HMENU a = CreatePopupMenu();
  HMENU b = CreatePopupMenu();
  HMENU shared = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuA(a, MF_POPUP, shared, "S"));
  ASSERT_TRUE(AppendMenuA(b, MF_POPUP, shared, "S"));
  ASSERT_TRUE(AppendMenuA(bar, MF_POPUP, a, "A"));
  ASSERT_TRUE(AppendMenuA(bar, MF_POPUP, b, "B"));
  EXPECT_EQ(LiveMenuCount(), before + 4);
  EXPECT_TRUE(DestroyMenu(bar));
  EXPECT_EQ(LiveMenuCount(), before);
  EXPECT_FALSE(IsMenu(shared));
  EXPECT_FALSE(DestroyMenu(bar));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
}

TEST_F(MenuTest, PopupsThatWouldNestAMenuInItselfAreRefused) {
  HMENU a = CreatePopupMenu();
  HMENU b = CreatePopupMenu();
  SetLastError(0);
  EXPECT_FALSE(AppendMenuA(a, MF_POPUP, a, "self"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  ASSERT_TRUE(AppendMenuA(a, MF_POPUP, b, "b"));
  // b already hangs under a, so putting a under b would close a ring that a recursive search would
  // follow without end.
  EXPECT_FALSE(AppendMenuA(b, MF_POPUP, a, "loop"));
  MENUITEMINFOA info;
  info.fMask = MIIM_SUBMENU;
  info.hSubMenu = a;
  ASSERT_TRUE(AppendMenuA(b, MF_STRING, 1, "item"));
  // The same rule holds when the submenu is attached through the record. The refusal leaves the
  // item as it was: still one item, without a submenu.
  EXPECT_FALSE(SetMenuItemInfoA(b, 1, FALSE, &info));
  EXPECT_EQ(GetMenuItemCount(b), 1);
  EXPECT_EQ(GetSubMenu(b, 0), 0u);
  // A popup handle that is no menu.
  EXPECT_FALSE(AppendMenuA(a, MF_POPUP, 0x80110FFFu, "dead"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
  EXPECT_EQ(GetMenuItemCount(a), 1);
}

TEST_F(MenuTest, ModifyMenuReplacesTheItemAndDestroysAReplacedPopup) {
  HMENU menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuA(menu, MF_STRING | MF_CHECKED, 20, "Old"));
  ASSERT_TRUE(AppendMenuA(menu, MF_POPUP, sub, "Sub"));

  // The replacement takes its state from the new flags alone, and the item is found under 21
  // instead of 20 afterwards.
  ASSERT_TRUE(ModifyMenuA(menu, 20, MF_BYCOMMAND | MF_STRING | MF_GRAYED, 21, "&New"));
  EXPECT_EQ(GetMenuItemID(menu, 0), 21u);
  EXPECT_EQ(GetMenuState(menu, 0, MF_BYPOSITION), MF_GRAYED);  // the check mark went with the old item
  EXPECT_EQ(Text(menu, 21, MF_BYCOMMAND), "&New");

  ASSERT_TRUE(ModifyMenuA(menu, 1, MF_BYPOSITION | MF_STRING, 22, "Plain"));
  EXPECT_FALSE(IsMenu(sub));
  EXPECT_EQ(GetMenuItemID(menu, 1), 22u);
  EXPECT_FALSE(ModifyMenuA(menu, 99, MF_BYCOMMAND | MF_STRING, 1, "x"));
}

TEST_F(MenuTest, MenuItemInfoSetsAndGetsTheMaskedFields) {
  HMENU menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuA(menu, MF_STRING, 30, "&Save"));

  char text[] = "Save &As...\tCtrl+M";
  MENUITEMINFOA set;
  set.fMask = MIIM_STRING | MIIM_STATE | MIIM_ID | MIIM_DATA;
  set.dwTypeData = text;
  set.fState = MFS_CHECKED | MFS_GRAYED;
  set.wID = 31;
  set.dwItemData = 0xCAFE;
  ASSERT_TRUE(SetMenuItemInfoA(menu, 30, FALSE, &set));
  EXPECT_EQ(GetMenuItemID(menu, 0), 31u);
  // The MFS_ greyed state is both MF_GRAYED and MF_DISABLED, so three flags come back here, while
  // an item greyed through MF_GRAYED answers that bit alone.
  EXPECT_EQ(GetMenuState(menu, 31, MF_BYCOMMAND), MF_CHECKED | MF_GRAYED | MF_DISABLED);

  MENUITEMINFOA get;
  get.fMask = MIIM_STRING | MIIM_STATE | MIIM_ID | MIIM_DATA | MIIM_FTYPE | MIIM_SUBMENU;
  get.dwTypeData = nullptr;
  ASSERT_TRUE(GetMenuItemInfoA(menu, 0, TRUE, &get));
  EXPECT_EQ(get.cch, 18u);  // the length when no buffer is given
  EXPECT_EQ(get.fState, MFS_CHECKED | MFS_GRAYED);
  EXPECT_EQ(get.wID, 31u);
  EXPECT_EQ(get.dwItemData, 0xCAFEu);
  EXPECT_EQ(get.fType, MFT_STRING);
  EXPECT_EQ(get.hSubMenu, 0u);

  char small[5];
  get.fMask = MIIM_STRING;
  get.dwTypeData = small;
  // cch goes in as the buffer size and comes back as the characters copied: five bytes hold the
  // four of Save and the terminator.
  get.cch = sizeof small;
  ASSERT_TRUE(GetMenuItemInfoA(menu, 31, FALSE, &get));
  EXPECT_EQ(get.cch, 4u);
  EXPECT_STREQ(small, "Save");

  // Attach a submenu, then turn the item into a separator by type only.
  MENUITEMINFOA attach;
  attach.fMask = MIIM_SUBMENU;
  attach.hSubMenu = sub;
  ASSERT_TRUE(SetMenuItemInfoA(menu, 0, TRUE, &attach));
  EXPECT_EQ(GetSubMenu(menu, 0), sub);
  // The item still got id 31 above, but an item with a submenu answers no id to GetMenuItemID.
  EXPECT_EQ(GetMenuItemID(menu, 0), kMissing);

  MENUITEMINFOA type;
  // With the type alone in the mask, id 40 stays, so the item is still found by it after becoming
  // a separator.
  type.fMask = MIIM_FTYPE;
  type.fType = MFT_SEPARATOR;
  ASSERT_TRUE(AppendMenuA(menu, MF_STRING, 40, "Line"));
  ASSERT_TRUE(SetMenuItemInfoA(menu, 40, FALSE, &type));
  EXPECT_EQ(GetMenuState(menu, 40, MF_BYCOMMAND), MF_SEPARATOR);

  // Insertion through the record, and a refused size.
  MENUITEMINFOA insert;
  insert.fMask = MIIM_TYPE | MIIM_ID;
  insert.fType = MFT_STRING;
  char first[] = "First";
  insert.dwTypeData = first;
  insert.wID = 1;
  ASSERT_TRUE(InsertMenuItemA(menu, 0, TRUE, &insert));
  EXPECT_EQ(Text(menu, 0, MF_BYPOSITION), "First");
  // The size field tells which layout the caller uses. A size of 12 is refused by both the insert
  // and the query, while kMenuItemInfoSize32 is accepted.
  insert.cbSize = 12;
  SetLastError(0);
  EXPECT_FALSE(InsertMenuItemA(menu, 0, TRUE, &insert));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(GetMenuItemInfoA(menu, 0, TRUE, &insert));
  insert.cbSize = kMenuItemInfoSize32;
  EXPECT_TRUE(GetMenuItemInfoA(menu, 0, TRUE, &insert));
}

TEST_F(MenuTest, RadioItemsAndTheDefaultItem) {
  HMENU menu = CreatePopupMenu();
  for (UINT id = 1; id <= 4; ++id) ASSERT_TRUE(AppendMenuA(menu, MF_STRING | MF_CHECKED, id, "r"));
  // Items 1 to 3 form the group and 2 is chosen: 1 and 3 lose their check marks. The four items
  // start checked so that the clearing shows.
  ASSERT_TRUE(CheckMenuRadioItem(menu, 1, 3, 2, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuState(menu, 1, MF_BYCOMMAND) & MF_CHECKED, 0u);
  EXPECT_EQ(GetMenuState(menu, 2, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(GetMenuState(menu, 3, MF_BYCOMMAND) & MF_CHECKED, 0u);
  EXPECT_EQ(GetMenuState(menu, 4, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);  // outside the range
  EXPECT_FALSE(CheckMenuRadioItem(menu, 1, 2, 4, MF_BYCOMMAND));

  ASSERT_TRUE(SetMenuDefaultItem(menu, 3, FALSE));
  // A menu has one default item at most: making position 0 the default takes the mark from id 3,
  // which sits at position 2.
  ASSERT_TRUE(SetMenuDefaultItem(menu, 0, TRUE));
  EXPECT_EQ(GetMenuState(menu, 0, MF_BYPOSITION) & MF_DEFAULT, MF_DEFAULT);
  EXPECT_EQ(GetMenuState(menu, 2, MF_BYPOSITION) & MF_DEFAULT, 0u);
}

TEST_F(MenuTest, OwnerDrawAndBitmapItemsKeepTheirValues) {
  HMENU menu = CreatePopupMenu();
  // For owner-drawn and bitmap items the text argument carries a plain value, not a string. These
  // addresses point at no text, so the calls must store them without looking behind them.
  const char* data = reinterpret_cast<const char*>(static_cast<uintptr_t>(0x00C0FFEE));
  const char* bitmap = reinterpret_cast<const char*>(static_cast<uintptr_t>(0x80130042));
  ASSERT_TRUE(AppendMenuA(menu, MF_OWNERDRAW | MF_CHECKED, 8, data));
  ASSERT_TRUE(AppendMenuA(menu, MF_BITMAP, 9, bitmap));
  EXPECT_EQ(GetMenuState(menu, 8, MF_BYCOMMAND), MF_OWNERDRAW | MF_CHECKED);
  EXPECT_EQ(GetMenuState(menu, 9, MF_BYCOMMAND), MF_BITMAP);
  MENUITEMINFOA info;
  info.fMask = MIIM_DATA | MIIM_FTYPE | MIIM_STRING;
  char text[8] = "junk";
  info.dwTypeData = text;
  info.cch = sizeof text;
  ASSERT_TRUE(GetMenuItemInfoA(menu, 8, FALSE, &info));
  EXPECT_EQ(info.dwItemData, 0x00C0FFEEu);
  EXPECT_EQ(info.fType, MFT_OWNERDRAW);
  // An owner-drawn item has no text: the length is 0 and the buffer's old content is replaced by
  // an empty string.
  EXPECT_EQ(info.cch, 0u);
  EXPECT_STREQ(text, "");
  auto items = MenuItems(menu);
  ASSERT_TRUE(items.has_value());
  EXPECT_EQ((*items)[1].bitmap, 0x80130042u);
  EXPECT_TRUE((*items)[0].checked());
  EXPECT_EQ(GetMenuStringA(menu, 8, text, sizeof text, MF_BYCOMMAND), 0);
}

// One menu text and the parts expected from it. mnemonicIndex counts in the finished label, after
// the ampersands are gone, and is -1 with a mnemonic of 0 when nothing is marked.
struct SplitCase {
  const char* text;
  const char* label;
  int mnemonicIndex;
  char mnemonic;
  const char* shortcut;
};

TEST(MenuTextTest, SplitsLabelMnemonicAndShortcut) {
  // A single ampersand marks the next character, a double one stands for itself, the first mark
  // wins and one at the end is dropped. In "&&&Edit" the first two give a literal ampersand at 0
  // and the third marks E at 1. Everything after the first tab is the shortcut, taken as it is
  // with its ampersands and further tabs.
  const SplitCase cases[] = {
      {"&File", "File", 0, 'F', ""},
      {"Save &as...\tCtrl+S", "Save as...", 5, 'A', "Ctrl+S"},
      {"Fish && Chips", "Fish & Chips", -1, 0, ""},
      {"&&&Edit", "&Edit", 1, 'E', ""},
      {"trailing&", "trailing", -1, 0, ""},
      {"&One &Two", "One Two", 0, 'O', ""},
      {"Caf\xE9 &\xE9t\xE9", "Caf\xE9 \xE9t\xE9", 5, '\xC9', ""},
      {"\tAlt+F4", "", -1, 0, "Alt+F4"},
      {"Close\tCtrl+&W\tx", "Close", -1, 0, "Ctrl+&W\tx"},
      {"", "", -1, 0, ""},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.text);
    MenuTextParts parts = SplitMenuText(c.text);
    EXPECT_EQ(parts.label, c.label);
    EXPECT_EQ(parts.mnemonicIndex, c.mnemonicIndex);
    EXPECT_EQ(parts.mnemonic, c.mnemonic);
    EXPECT_EQ(parts.shortcut, c.shortcut);
  }
}

TEST(MenuTextTest, MnemonicsMatchWithoutRegardToCase) {
  EXPECT_TRUE(MenuMnemonicMatches("&Open...", 'o'));
  EXPECT_TRUE(MenuMnemonicMatches("&Open...", 'O'));
  EXPECT_FALSE(MenuMnemonicMatches("&Open...", 'p'));
  EXPECT_FALSE(MenuMnemonicMatches("Open", 'O'));
  EXPECT_TRUE(MenuMnemonicMatches("&\xE9t\xE9", '\xC9'));
  // In code page 1252 most small letters lie 0x20 above their capitals, but 0x9A pairs with 0x8A
  // and 0xFF with 0x9F. Subtracting 0x20 from 0xF7 would give 0xD7, the multiplication sign, so it
  // must map to itself.
  EXPECT_TRUE(MenuMnemonicMatches("&\x9A", '\x8A'));
  EXPECT_EQ(MenuUpperCase1252('\xF7'), '\xF7');  // the division sign has no capital
  EXPECT_EQ(MenuUpperCase1252('\xFF'), '\x9F');
}

TEST_F(MenuTest, SystemMenusHoldTheStandardCommands) {
  HMENU sys = CreateSystemMenu(SystemMenuKind::kStandard);
  ASSERT_NE(sys, 0u);
  EXPECT_TRUE(IsSystemMenu(sys));
  EXPECT_TRUE(IsPopupMenu(sys));
  const UINT ids[] = {0xF120, 0xF010, 0xF000, 0xF020, 0xF030, 0, 0xF060};
  const char* texts[] = {"&Restore", "&Move", "&Size", "Mi&nimize", "Ma&ximize", "", "&Close\tAlt+F4"};
  ASSERT_EQ(GetMenuItemCount(sys), 7);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(GetMenuItemID(sys, i), ids[i]);
    EXPECT_EQ(Text(sys, static_cast<UINT>(i), MF_BYPOSITION), texts[i]);
  }
  EXPECT_EQ(GetMenuState(sys, 5, MF_BYPOSITION), MF_SEPARATOR);
  EXPECT_EQ(GetMenuState(sys, SC_CLOSE, MF_BYCOMMAND), MF_DEFAULT);

  UpdateSystemMenuStates(sys, {.minimized = false, .maximized = true});
  EXPECT_EQ(GetMenuState(sys, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_EQ(GetMenuState(sys, SC_MOVE, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(GetMenuState(sys, SC_SIZE, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(GetMenuState(sys, SC_MINIMIZE, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_EQ(GetMenuState(sys, SC_MAXIMIZE, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  // With both flags left out the window counts as normal: Restore has nothing to do and is greyed,
  // while Size is available again.
  UpdateSystemMenuStates(sys, {});
  EXPECT_EQ(GetMenuState(sys, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(GetMenuState(sys, SC_SIZE, MF_BYCOMMAND) & MF_GRAYED, 0u);

  HMENU child = CreateSystemMenu(SystemMenuKind::kMdiChild);
  // Two more entries than the standard seven, with Next last at position 8, and Close shows
  // Ctrl+F4 instead of Alt+F4.
  ASSERT_EQ(GetMenuItemCount(child), 9);
  EXPECT_EQ(Text(child, SC_CLOSE, MF_BYCOMMAND), "&Close\tCtrl+F4");
  EXPECT_EQ(GetMenuItemID(child, 8), SC_NEXTWINDOW);
  EXPECT_EQ(Text(child, 8, MF_BYPOSITION), "Nex&t\tCtrl+F6");

  HMENU plain = CreatePopupMenu();
  EXPECT_FALSE(IsSystemMenu(plain));
}

TEST_F(MenuTest, PathsOfLabelsLeadThroughPopups) {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  HMENU recent = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuA(recent, MF_STRING, 600, "&1 Song A\tCtrl+1"));
  ASSERT_TRUE(AppendMenuA(recent, MF_STRING, 601, "&2 Song B"));
  ASSERT_TRUE(AppendMenuA(file, MF_STRING, 602, "&Open..."));
  ASSERT_TRUE(AppendMenuA(file, MF_POPUP, recent, "Re&cent"));
  ASSERT_TRUE(AppendMenuA(bar, MF_POPUP, file, "&File"));

  // Path parts are compared with the label alone, without ampersand and shortcut: "1 Song A"
  // matches "&1 Song A" followed by a tab and Ctrl+1.
  auto hit = FindMenuItemByPath(bar, {"File", "Recent", "2 Song B"});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->menu, recent);
  EXPECT_EQ(hit->position, 1);
  hit = FindMenuItemByPath(bar, {"File", "Recent", "1 Song A"});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->position, 0);
  // Open... has no submenu to go down into, so a longer path fails even though its start matches.
  EXPECT_FALSE(FindMenuItemByPath(bar, {"File", "Open...", "x"}).has_value());
  EXPECT_FALSE(FindMenuItemByPath(bar, {"Edit"}).has_value());
  EXPECT_FALSE(FindMenuItemByPath(bar, {}).has_value());

  auto items = MenuItems(file);
  ASSERT_TRUE(items.has_value());
  ASSERT_EQ(items->size(), 2u);
  EXPECT_EQ((*items)[1].submenu, recent);
  EXPECT_EQ((*items)[0].text, "&Open...");
  EXPECT_FALSE(MenuItems(0).has_value());
}

}  // namespace
}  // namespace host
