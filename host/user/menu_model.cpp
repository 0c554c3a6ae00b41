/*
 * Holds menus in a handle table and implements the menu calls on them, from creation and item
 * editing to lookup, snapshots and label parsing. An item refers to its popup by handle, so trees
 * are walked by looking up each handle, and a popup that has been destroyed simply fails the
 * lookup. The calls that read or edit items take one global mutex, find the item as a Ref and work
 * on it in place, while the helpers expect the mutex to be held. The mutex is not recursive, so
 * code holding it must stay with the helpers and not enter a public call that locks.
 */
#include "host/user/menu_model.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_set>

#include "host/handle_table.h"
#include "host/kernel/errors.h"

namespace host {
namespace {

// Serves as the failure answer of GetMenuItemID, GetMenuState and CheckMenuItem, and as an
// argument: "append" for an insertion, "no default item" for SetMenuDefaultItem.
constexpr UINT kNotFound = 0xFFFFFFFFu;
// Type bits an MF_ flags word carries into an item, and state bits.
constexpr UINT kTypeFlags =
    MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW | MF_MENUBREAK | MF_MENUBARBREAK | MF_RIGHTJUSTIFY;
// MF_ENABLED and MF_UNCHECKED are zero, so the absence of these bits means enabled and unchecked.
constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE;
// The default mark can be set through an item info but not through an MF_ flags word.
constexpr UINT kInfoStateFlags = kStateFlags | MFS_DEFAULT;
// Popups nest far less deeply in practice; the limit only bounds recursion.
constexpr int kMaxDepth = 64;

struct Item {
  UINT type = MFT_STRING;
  UINT state = MFS_ENABLED;
  UINT id = 0;
  // A handle, not ownership: the popup may be destroyed separately, so each use looks it up again.
  HMENU submenu = 0;
  // The application's value; for an owner-drawn item made from MF_ flags it comes from the text
  // parameter.
  DWORD data = 0;
  HBITMAP bitmap = 0;
  HBITMAP checkedBitmap = 0;
  HBITMAP uncheckedBitmap = 0;
  std::string text;
};

// Items are addressed by their index here, so each insertion or removal renumbers the ones behind
// it.
struct Menu {
  std::vector<Item> items;
  bool popup = false;
  bool system = false;
};

// Not recursive: locking it twice on one thread is undefined behaviour and typically hangs.
std::mutex& Lock() {
  static std::mutex mutex;
  return mutex;
}

HandleTable<Menu>& Table() {
  static HandleTable<Menu> table(HandleKind::Menu);
  return table;
}

// The callers below hold Lock(): nothing removes a menu meanwhile, so the
// raw pointer stays valid for the call.
Menu* Find(HMENU handle) {
  // The kind is tested first, so a handle of another sort of object is not looked up as a menu.
  if (!IsHandleOfKind(handle, HandleKind::Menu)) return nullptr;
  return Table().Get(handle).get();
}

Menu* FindOrFail(HMENU handle) {
  Menu* menu = Find(handle);
  if (!menu) SetLastError(ERROR_INVALID_MENU_HANDLE);
  return menu;
}

// A located item. It is valid only while Lock() is held and the menu's item list is unchanged. As
// an insertion point `index` may equal the item count, and then item() must not be called.
struct Ref {
  HMENU handle = 0;
  Menu* menu = nullptr;
  size_t index = 0;
  Item& item() const { return menu->items[index]; }
};

// Depth-first search in which an item's popup is searched before the item's own id is compared.
// With a first item whose popup holds id 10 and a second item that itself has id 10, the one
// inside the popup is found. The Ref names the menu that directly holds the hit, which may lie
// below the one asked for.
std::optional<Ref> FindByCommand(HMENU handle, Menu* menu, UINT id, int depth) {
  for (size_t i = 0; i < menu->items.size(); ++i) {
    const Item& item = menu->items[i];
    if (item.submenu && depth < kMaxDepth) {
      if (Menu* sub = Find(item.submenu)) {
        if (auto hit = FindByCommand(item.submenu, sub, id, depth + 1)) return hit;
      }
    }
    if (item.id == id) return Ref{handle, menu, i};
  }
  return std::nullopt;
}

// Leaves the last error alone; FindRefOrFail is the variant that reports. MF_BYCOMMAND is zero, so
// a lookup is by command whenever MF_BYPOSITION is absent.
std::optional<Ref> FindRef(HMENU handle, UINT item, UINT flags) {
  Menu* menu = Find(handle);
  if (!menu) return std::nullopt;
  if (flags & MF_BYPOSITION) {
    if (item >= menu->items.size()) return std::nullopt;
    return Ref{handle, menu, item};
  }
  return FindByCommand(handle, menu, item, 0);
}

std::optional<Ref> FindRefOrFail(HMENU handle, UINT item, UINT flags) {
  // Tested separately so that a bad menu and a missing item give different errors.
  if (!Find(handle)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return std::nullopt;
  }
  auto ref = FindRef(handle, item, flags);
  if (!ref) SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
  return ref;
}

// Whether `target` is `from` or lies somewhere below it.
bool Reaches(HMENU from, HMENU target) {
  std::unordered_set<HMENU> seen;
  std::vector<HMENU> todo{from};
  while (!todo.empty()) {
    HMENU h = todo.back();
    todo.pop_back();
    if (h == target) return true;
    // A popup reachable by several routes is expanded once, which also ends the walk should there
    // be a loop.
    if (!seen.insert(h).second) continue;
    if (Menu* m = Find(h)) {
      for (const Item& item : m->items) {
        if (item.submenu) todo.push_back(item.submenu);
      }
    }
  }
  return false;
}

// A popup may go into `parent` unless that would make a menu its own
// ancestor (which would make every walk over the menu endless).
bool CheckSubmenu(HMENU parent, HMENU submenu) {
  if (!Find(submenu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return false;
  }
  // With B inside A, putting A into B is refused because A reaches B. Putting a menu into itself
  // is refused too, as the walk tests its starting point first.
  if (Reaches(submenu, parent)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

void DestroyTree(HMENU root) {
  std::vector<HMENU> todo{root};
  while (!todo.empty()) {
    HMENU h = todo.back();
    todo.pop_back();
    // Taken out of the table before its items are walked, so a second visit finds nothing. The
    // shared pointer keeps the item list alive for the loop below.
    std::shared_ptr<Menu> menu = Table().Remove(h);
    if (!menu) continue;  // already gone (a popup shared by two menus)
    for (const Item& item : menu->items) {
      if (item.submenu) todo.push_back(item.submenu);
    }
  }
}

// Keeps the low 32 bits, the width of the item fields that store such a value.
uint32_t PointerValue(const char* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// The item an MF_ flags word describes; false when a popup handle is bad.
bool ItemFromFlags(HMENU parent, UINT flags, UINT id, const char* text, Item* out) {
  Item item;
  // The MF_ type and state bits have the same values as their MFT_ and MFS_ counterparts, so
  // masking is the whole conversion.
  item.type = flags & kTypeFlags;
  item.state = flags & kStateFlags;
  item.id = id;
  if (flags & MF_POPUP) {
    // With MF_POPUP the id parameter is the popup's handle, and the item keeps it both as id and
    // as submenu.
    if (!CheckSubmenu(parent, id)) return false;
    item.submenu = id;
  }
  // What `text` means depends on the type, tested in this order: unused for a separator, a number
  // for a bitmap or owner-drawn item, and a string only otherwise. Reading it as a string earlier
  // would dereference a bitmap number.
  if (item.type & MFT_SEPARATOR) {
    item.type &= ~(MFT_BITMAP | MFT_OWNERDRAW);
  } else if (item.type & MFT_BITMAP) {
    item.bitmap = PointerValue(text);
  } else if (item.type & MFT_OWNERDRAW) {
    item.data = PointerValue(text);
  } else if (text) {
    item.text = text;
  }
  *out = std::move(item);
  return true;
}

// The size tells which layout the caller was built with; it must be accepted before the other
// fields are relied on.
bool InfoSizeValid(const MENUITEMINFOA* info) {
  if (!info) return false;
  return info->cbSize == sizeof(MENUITEMINFOA) || info->cbSize == kMenuItemInfoSize32 ||
         info->cbSize == kMenuItemInfoSize32Old;
}

// The older layout ends before hbmpItem, so that field must be neither read nor written for it.
bool InfoHasBitmapField(const MENUITEMINFOA* info) { return info->cbSize != kMenuItemInfoSize32Old; }

// MFT_STRING is zero, so a string item is recognised by the lack of the other type bits.
bool IsStringType(UINT type) { return (type & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW)) == 0; }

// Applies the fields `info` selects to `item`.  Checked first, applied as a
// whole, so a refused call changes nothing.
bool ApplyInfo(HMENU parent, const MENUITEMINFOA* info, Item* item) {
  UINT mask = info->fMask;
  // The only step that can refuse. It must stay ahead of the assignments; a zero hSubMenu passes
  // and detaches the popup.
  if ((mask & MIIM_SUBMENU) && info->hSubMenu && !CheckSubmenu(parent, info->hSubMenu)) return false;
  // The combined form, where fType decides how dwTypeData is read. The separate masks come after
  // it and win when both are given. An owner-drawn type leaves the stored text and bitmap as they
  // were.
  if (mask & MIIM_TYPE) {
    item->type = info->fType;
    if (info->fType & MFT_SEPARATOR) {
      item->text.clear();
    } else if (info->fType & MFT_BITMAP) {
      item->bitmap = PointerValue(info->dwTypeData);
    } else if (!(info->fType & MFT_OWNERDRAW)) {
      item->text = info->dwTypeData ? info->dwTypeData : "";
    }
  }
  if (mask & MIIM_FTYPE) item->type = info->fType;
  if (mask & MIIM_STRING) item->text = info->dwTypeData ? info->dwTypeData : "";
  if ((mask & MIIM_BITMAP) && InfoHasBitmapField(info)) item->bitmap = info->hbmpItem;
  // Replaces the whole state, so a bit missing from fState is cleared.
  if (mask & MIIM_STATE) item->state = info->fState & kInfoStateFlags;
  if (mask & MIIM_ID) item->id = info->wID;
  if (mask & MIIM_SUBMENU) item->submenu = info->hSubMenu;
  if (mask & MIIM_CHECKMARKS) {
    item->checkedBitmap = info->hbmpChecked;
    item->uncheckedBitmap = info->hbmpUnchecked;
  }
  if (mask & MIIM_DATA) item->data = info->dwItemData;
  return true;
}

// Copies `text` into a caller's buffer of `size` bytes: at most size - 1
// characters and a terminator.  Answers the number copied.
UINT CopyText(const std::string& text, char* buffer, UINT size) {
  // A zero size must leave here, since size - 1 would wrap round to a huge count.
  if (!buffer || size == 0) return 0;
  // "Open" into 4 bytes copies "Ope" and the terminator, and answers 3.
  UINT n = static_cast<UINT>(std::min<size_t>(text.size(), size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return n;
}

// Where a new item goes: the menu and the index to insert before.
std::optional<Ref> InsertionPoint(HMENU handle, UINT position, bool byPosition) {
  Menu* menu = FindOrFail(handle);
  if (!menu) return std::nullopt;
  if (byPosition || position == kNotFound) {
    // Positions past the end append: position 10 in a menu of 3 items gives index 3. kNotFound
    // takes the same route even without MF_BYPOSITION.
    size_t index = std::min<size_t>(position, menu->items.size());
    return Ref{handle, menu, index};
  }
  // The id may be found in a nested popup. The new item then goes into that popup, which is why
  // callers use the Ref's handle and not their own argument.
  auto ref = FindByCommand(handle, menu, position, 0);
  if (!ref) SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
  return ref;
}

HMENU NewMenu(bool popup) {
  auto menu = std::make_shared<Menu>();
  menu->popup = popup;
  HMENU h = Table().Add(std::move(menu));
  if (!h) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return h;
}

bool RemoveItem(HMENU handle, UINT position, UINT flags, bool destroyPopup) {
  std::lock_guard lock(Lock());
  auto ref = FindRefOrFail(handle, position, flags);
  if (!ref) return false;
  // Read before the erase, after which the same index means the following item or none.
  HMENU sub = ref->item().submenu;
  ref->menu->items.erase(ref->menu->items.begin() + static_cast<std::ptrdiff_t>(ref->index));
  if (destroyPopup && sub) DestroyTree(sub);
  return true;
}

}  // namespace

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }

// Destroys the popups below as well. Items in other menus that refer to a destroyed popup keep the
// handle, which no longer finds it.
BOOL DestroyMenu(HMENU menu) {
  std::lock_guard lock(Lock());
  if (!FindOrFail(menu)) return FALSE;
  DestroyTree(menu);
  return TRUE;
}

// Uses the quiet lookup, so asking about a bad handle does not set the last error.
BOOL IsMenu(HMENU menu) {
  std::lock_guard lock(Lock());
  return Find(menu) ? TRUE : FALSE;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT item, const char* text) {
  // The position is clamped to the end of the list. No lock is taken here because InsertMenuA
  // takes it.
  return InsertMenuA(menu, kNotFound, flags | MF_BYPOSITION, item, text);
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT item, const char* text) {
  std::lock_guard lock(Lock());
  auto at = InsertionPoint(menu, position, (flags & MF_BYPOSITION) != 0);
  if (!at) return FALSE;
  Item made;
  // The item is completed before the list is touched, so a refused popup leaves the menu
  // unchanged.
  if (!ItemFromFlags(at->handle, flags, item, text, &made)) return FALSE;
  at->menu->items.insert(at->menu->items.begin() + static_cast<std::ptrdiff_t>(at->index), std::move(made));
  return TRUE;
}

// Builds a new item from the flags and puts it in place of the old one. Whatever the flags cannot
// express, such as the default mark, is lost, except for the check-mark bitmaps, which are carried
// over.
BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT item, const char* text) {
  std::lock_guard lock(Lock());
  auto ref = FindRefOrFail(menu, position, flags);
  if (!ref) return FALSE;
  Item made;
  if (!ItemFromFlags(ref->handle, flags, item, text, &made)) return FALSE;
  Item& old = ref->item();
  made.checkedBitmap = old.checkedBitmap;
  made.uncheckedBitmap = old.uncheckedBitmap;
  HMENU oldSub = old.submenu;
  old = std::move(made);
  // The replaced popup is destroyed with its tree, unless the same popup was passed in again.
  if (oldSub && oldSub != old.submenu) DestroyTree(oldSub);
  return TRUE;
}

BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info) {
  if (!InfoSizeValid(info)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(Lock());
  auto at = InsertionPoint(menu, item, byPosition != 0);
  if (!at) return FALSE;
  // Starts from the defaults, so fields the mask does not select describe an enabled string item
  // with id 0.
  Item made;
  if (!ApplyInfo(at->handle, info, &made)) return FALSE;
  at->menu->items.insert(at->menu->items.begin() + static_cast<std::ptrdiff_t>(at->index), std::move(made));
  return TRUE;
}

BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info) {
  if (!InfoSizeValid(info)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(Lock());
  auto ref = FindRefOrFail(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  if (!ref) return FALSE;
  // Edited as a copy and stored only on success. A popup replaced this way is detached, not
  // destroyed.
  Item changed = ref->item();
  if (!ApplyInfo(ref->handle, info, &changed)) return FALSE;
  ref->item() = std::move(changed);
  return TRUE;
}

BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOA* info) {
  if (!InfoSizeValid(info)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(Lock());
  auto ref = FindRefOrFail(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  if (!ref) return FALSE;
  const Item& it = ref->item();
  UINT mask = info->fMask;
  if (mask & (MIIM_TYPE | MIIM_FTYPE)) info->fType = it.type;
  if (mask & (MIIM_TYPE | MIIM_STRING)) {
    bool hasText = IsStringType(it.type);
    // MIIM_TYPE reports text only for string items; MIIM_STRING always
    // answers (an empty text for separators and pictures).
    if (hasText || (mask & MIIM_STRING)) {
      const std::string empty;
      const std::string& text = hasText ? it.text : empty;
      // Without a buffer the call reports the length less the terminator: "&Open" gives 5, so the
      // caller needs 6 bytes.
      if (!info->dwTypeData || info->cch == 0) {
        info->cch = static_cast<UINT>(text.size());
      } else {
        // On input cch is the buffer size, on return the number of characters copied, so it must
        // be set again before the next call.
        info->cch = CopyText(text, info->dwTypeData, info->cch);
      }
    } else {
      info->cch = 0;
    }
  }
  if ((mask & MIIM_BITMAP) && InfoHasBitmapField(info)) info->hbmpItem = it.bitmap;
  if (mask & MIIM_STATE) info->fState = it.state;
  if (mask & MIIM_ID) info->wID = it.id;
  if (mask & MIIM_SUBMENU) info->hSubMenu = it.submenu;
  if (mask & MIIM_CHECKMARKS) {
    info->hbmpChecked = it.checkedBitmap;
    info->hbmpUnchecked = it.uncheckedBitmap;
  }
  if (mask & MIIM_DATA) info->dwItemData = it.data;
  return TRUE;
}

// Deleting also destroys the item's popup tree; removing leaves the popup alive for its holder to
// use elsewhere or destroy.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return RemoveItem(menu, position, flags, true) ? TRUE : FALSE; }
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return RemoveItem(menu, position, flags, false) ? TRUE : FALSE; }

int GetMenuItemCount(HMENU menu) {
  std::lock_guard lock(Lock());
  Menu* m = FindOrFail(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  std::lock_guard lock(Lock());
  if (position < 0) return kNotFound;
  auto ref = FindRef(menu, static_cast<UINT>(position), MF_BYPOSITION);
  // An item that opens a popup has no command, so it answers kNotFound although its id field is
  // filled.
  if (!ref || ref->item().submenu) return kNotFound;
  return ref->item().id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  std::lock_guard lock(Lock());
  if (position < 0) return 0;
  auto ref = FindRef(menu, static_cast<UINT>(position), MF_BYPOSITION);
  if (!ref) return 0;
  HMENU sub = ref->item().submenu;
  // Answers 0 if the popup has been destroyed since it was attached.
  return Find(sub) ? sub : 0;
}

int GetMenuStringA(HMENU menu, UINT item, char* buffer, int size, UINT flags) {
  std::lock_guard lock(Lock());
  auto ref = FindRefOrFail(menu, item, flags);
  // Done before the result is tested, so the caller gets an empty string on failure and for items
  // without text.
  if (buffer && size > 0) buffer[0] = '\0';
  if (!ref) return 0;
  const Item& it = ref->item();
  if (!IsStringType(it.type)) return 0;
  if (!buffer || size <= 0) return static_cast<int>(it.text.size());
  return static_cast<int>(CopyText(it.text, buffer, static_cast<UINT>(size)));
}

// For a popup item the low byte holds the flags and the next byte the number of items in the
// popup. An enabled popup item with 3 entries gives 0x0310, as MF_POPUP is 0x10. The count keeps 8
// bits, so 256 entries read as 0.
UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  std::lock_guard lock(Lock());
  auto ref = FindRefOrFail(menu, item, flags);
  if (!ref) return kNotFound;
  const Item& it = ref->item();
  UINT bits = it.type | it.state;
  if (it.submenu) {
    Menu* sub = Find(it.submenu);
    UINT count = sub ? static_cast<UINT>(sub->items.size()) : 0;
    return ((count & 0xFF) << 8) | ((bits | MF_POPUP) & 0xFF);
  }
  return bits;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  std::lock_guard lock(Lock());
  auto ref = FindRefOrFail(menu, item, flags);
  if (!ref) return -1;
  Item& it = ref->item();
  UINT previous = it.state & (MF_GRAYED | MF_DISABLED);
  // Only the two enabling bits are replaced, so flags with neither enable the item, and lookup
  // bits such as MF_BYPOSITION do not reach the state.
  it.state = (it.state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(previous);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  std::lock_guard lock(Lock());
  auto ref = FindRefOrFail(menu, item, flags);
  if (!ref) return kNotFound;
  Item& it = ref->item();
  DWORD previous = it.state & MF_CHECKED;
  // Flags without MF_CHECKED clear the mark; the other state bits stay.
  it.state = (it.state & ~MF_CHECKED) | (flags & MF_CHECKED);
  return previous;
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
  std::lock_guard lock(Lock());
  auto a = FindRefOrFail(menu, first, flags);
  auto b = FindRefOrFail(menu, last, flags);
  auto c = FindRefOrFail(menu, check, flags);
  // By command each id may be found in a different popup, and indices can be compared only within
  // one menu.
  if (!a || !b || !c || a->menu != b->menu || c->menu != a->menu) return FALSE;
  // The ends may be given in either order: positions 5 and 2 cover 2 to 5.
  size_t lo = std::min(a->index, b->index);
  size_t hi = std::max(a->index, b->index);
  if (c->index < lo || c->index > hi) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  for (size_t i = lo; i <= hi; ++i) {
    Item& it = a->menu->items[i];
    if (i == c->index) {
      it.state |= MF_CHECKED;
      it.type |= MFT_RADIOCHECK;
    } else {
      // Only the check is cleared; an item that was marked as a radio item before keeps that type.
      it.state &= ~MF_CHECKED;
    }
  }
  return TRUE;
}

BOOL SetMenuDefaultItem(HMENU handle, UINT item, UINT byPosition) {
  std::lock_guard lock(Lock());
  Menu* menu = FindOrFail(handle);
  if (!menu) return FALSE;
  // One past the last index, which matches no item. It stays so for kNotFound, and the loop at the
  // end then clears the default from every item.
  size_t target = menu->items.size();
  if (item != kNotFound) {
    if (byPosition) {
      target = item;
    } else {
      // Unlike the other lookups by command this one stays in the given menu, because the default
      // mark belongs to one menu's own items.
      for (size_t i = 0; i < menu->items.size(); ++i) {
        if (menu->items[i].id == item) {
          target = i;
          break;
        }
      }
    }
    if (target >= menu->items.size()) {
      SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
      return FALSE;
    }
  }
  for (size_t i = 0; i < menu->items.size(); ++i) {
    if (i == target) {
      menu->items[i].state |= MFS_DEFAULT;
    } else {
      menu->items[i].state &= ~MFS_DEFAULT;
    }
  }
  return TRUE;
}

// Gives a copy, so the caller can draw or call menu functions without the lock, but must fetch
// again after a change. An empty menu gives an empty list, a bad handle no value.
std::optional<std::vector<MenuItemView>> MenuItems(HMENU handle) {
  std::lock_guard lock(Lock());
  Menu* menu = Find(handle);
  if (!menu) return std::nullopt;
  std::vector<MenuItemView> out;
  out.reserve(menu->items.size());
  for (const Item& it : menu->items) {
    MenuItemView v;
    v.type = it.type;
    v.state = it.state;
    v.id = it.id;
    v.submenu = it.submenu;
    v.itemData = it.data;
    v.bitmap = it.bitmap;
    v.checkedBitmap = it.checkedBitmap;
    v.uncheckedBitmap = it.uncheckedBitmap;
    v.text = it.text;
    out.push_back(std::move(v));
  }
  return out;
}

bool IsPopupMenu(HMENU handle) {
  std::lock_guard lock(Lock());
  Menu* menu = Find(handle);
  return menu && menu->popup;
}

std::optional<MenuItemRef> FindMenuItem(HMENU menu, UINT item, UINT flags) {
  std::lock_guard lock(Lock());
  auto ref = FindRef(menu, item, flags);
  if (!ref) return std::nullopt;
  return MenuItemRef{ref->handle, static_cast<int>(ref->index)};
}

// Follows one label per level, taking the first match without trying later ones. Labels are
// compared with marks and shortcuts removed, case included: "File", "Open" finds "&File" and in
// its popup "&Open\tCtrl+O".
std::optional<MenuItemRef> FindMenuItemByPath(HMENU handle, const std::vector<std::string>& labels) {
  std::lock_guard lock(Lock());
  if (labels.empty()) return std::nullopt;
  HMENU current = handle;
  for (size_t level = 0; level < labels.size(); ++level) {
    Menu* menu = Find(current);
    if (!menu) return std::nullopt;
    std::optional<size_t> hit;
    for (size_t i = 0; i < menu->items.size(); ++i) {
      const Item& it = menu->items[i];
      if (IsStringType(it.type) && SplitMenuText(it.text).label == labels[level]) {
        hit = i;
        break;
      }
    }
    if (!hit) return std::nullopt;
    if (level + 1 == labels.size()) return MenuItemRef{current, static_cast<int>(*hit)};
    current = menu->items[*hit].submenu;
    // Labels remain but the matched item opens no popup.
    if (!current) return std::nullopt;
  }
  return std::nullopt;
}

char MenuUpperCase1252(char c) {
  auto b = static_cast<unsigned char>(c);
  if (b >= 'a' && b <= 'z') return static_cast<char>(b - 0x20);
  // Accented letters lie 0x20 above their capitals, so 0xE9 becomes 0xC9. 0xF7 is the division
  // sign and stays. 0xFF is left to the switch, because subtracting would give 0xDF, the sharp s.
  if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<char>(b - 0x20);
  switch (b) {
    case 0x9A: return static_cast<char>(0x8A);  // s caron
    case 0x9C: return static_cast<char>(0x8C);  // oe
    case 0x9E: return static_cast<char>(0x8E);  // z caron
    case 0xFF: return static_cast<char>(0x9F);  // y diaeresis
    default: return c;
  }
}

// Cuts at the first tab and drops the mnemonic marks. "&Save && Exit\tCtrl+S" gives the label
// "Save & Exit", mnemonic 'S' at index 0 and the shortcut "Ctrl+S".
MenuTextParts SplitMenuText(std::string_view text) {
  MenuTextParts parts;
  size_t tab = text.find('\t');
  std::string_view head = text.substr(0, tab);
  if (tab != std::string_view::npos) parts.shortcut = std::string(text.substr(tab + 1));
  for (size_t i = 0; i < head.size(); ++i) {
    char c = head[i];
    if (c != '&') {
      parts.label.push_back(c);
      continue;
    }
    if (i + 1 >= head.size()) break;  // a lone '&' at the end marks nothing
    char next = head[++i];
    // The first mark wins; a later one is dropped from the label but sets nothing. The index
    // counts in the finished label, so "Mi&nimize" gives 2.
    if (next != '&' && parts.mnemonicIndex < 0) {
      parts.mnemonicIndex = static_cast<int>(parts.label.size());
      parts.mnemonic = MenuUpperCase1252(next);
    }
    parts.label.push_back(next);
  }
  return parts;
}

bool MenuMnemonicMatches(std::string_view text, char typed) {
  MenuTextParts parts = SplitMenuText(text);
  // The zero test keeps a text without a mnemonic from matching a typed zero character.
  return parts.mnemonic != 0 && parts.mnemonic == MenuUpperCase1252(typed);
}

// Builds the menu through the public calls, each of which locks for itself, so this function must
// not hold the lock. If a step fails the half-built menu is destroyed and 0 returned.
HMENU CreateSystemMenu(SystemMenuKind kind) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return 0;
  bool mdi = kind == SystemMenuKind::kMdiChild;
  bool ok = AppendMenuA(menu, MF_STRING, SC_RESTORE, "&Restore") &&
            AppendMenuA(menu, MF_STRING, SC_MOVE, "&Move") &&
            AppendMenuA(menu, MF_STRING, SC_SIZE, "&Size") &&
            AppendMenuA(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize") &&
            AppendMenuA(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize") &&
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr) &&
            AppendMenuA(menu, MF_STRING, SC_CLOSE, mdi ? "&Close\tCtrl+F4" : "&Close\tAlt+F4");
  if (ok && mdi) {
    ok = AppendMenuA(menu, MF_SEPARATOR, 0, nullptr) &&
         AppendMenuA(menu, MF_STRING, SC_NEXTWINDOW, "Nex&t\tCtrl+F6");
  }
  if (ok) ok = SetMenuDefaultItem(menu, SC_CLOSE, FALSE);
  if (!ok) {
    DestroyMenu(menu);
    return 0;
  }
  SetSystemMenuFlag(menu, true);
  return menu;
}

bool IsSystemMenu(HMENU handle) {
  std::lock_guard lock(Lock());
  Menu* menu = Find(handle);
  return menu && menu->system;
}

void SetSystemMenuFlag(HMENU handle, bool isSystemMenu) {
  std::lock_guard lock(Lock());
  if (Menu* menu = Find(handle)) menu->system = isSystemMenu;
}

void UpdateSystemMenuStates(HMENU menu, const SystemMenuWindowState& s) {
  // Goes by command id, so the order of the items does not matter. The result is ignored, and an
  // item the application has removed is simply passed over. For a maximised window Restore is
  // enabled while Move, Size and Maximize are grayed.
  auto set = [menu](UINT id, bool enabled) { EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED)); };
  set(SC_RESTORE, s.minimized || s.maximized);
  set(SC_MOVE, !s.maximized);
  set(SC_SIZE, s.sizable && !s.minimized && !s.maximized);
  set(SC_MINIMIZE, s.minimizeBox && !s.minimized);
  set(SC_MAXIMIZE, s.maximizeBox && !s.maximized);
}

void DestroyAllMenusForTesting() {
  std::lock_guard lock(Lock());
  Table().Clear();
}

// Counts popups as menus of their own: a bar with two popups makes 3.
size_t LiveMenuCount() { return Table().Handles().size(); }

}  // namespace host
