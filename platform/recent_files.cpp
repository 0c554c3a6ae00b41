/*
 * Keeps the recently opened files in the registry and mirrors them in the File menu. Each path
 * sits in a value named by a letter from A to I, and one more value holds those letters, newest
 * first, so bringing a known file to the front rewrites only that string. AddRecentFile updates
 * the values and then has RebuildRecentMenu refill the menu, whose ids count up from
 * kFirstRecentFileId. OpenRecentFile turns such an id back into a position in the list.
 */
#include "platform/recent_files.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "host/kernel/registry.h"
#include "host/user/menu_model.h"
#include "platform/frame_window.h"
#include "platform/menu_items.h"
#include "platform/os_error_alerts.h"

namespace orvandel {

namespace {

constexpr char kOrderValue[] = "RecentFileOrder";
// Read with a 10-byte buffer: nine letters and the terminator.
constexpr size_t kOrderBytes = 10;
constexpr size_t kLongestMenuPath = 50;

std::string ValueName(char letter) { return std::string("RecentFile") + letter; }

// The callers take 0 for failure, and close the key they get.
host::HKEY OpenProgramKey(bool create) {
  host::HKEY key = 0;
  if (create) {
    host::RegCreateKeyExA(host::HKEY_CURRENT_USER, RegistryKeyPath(), 0, nullptr, host::REG_OPTION_NON_VOLATILE,
                          host::KEY_ALL_ACCESS, nullptr, &key, nullptr);
  } else {
    host::RegOpenKeyExA(host::HKEY_CURRENT_USER, RegistryKeyPath(), 0, host::KEY_READ, &key);
  }
  return key;
}

// A REG_SZ value read into `size` bytes and terminated inside them; empty
// when missing, of another type or too long.
std::string ReadString(host::HKEY key, const char* name, size_t size) {
  std::vector<char> buffer(size + 1, '\0');
  host::DWORD type = 0;
  host::DWORD length = static_cast<host::DWORD>(size);
  if (host::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<host::BYTE*>(buffer.data()), &length) !=
          host::ERROR_SUCCESS ||
      type != host::REG_SZ) {
    return {};
  }
  // The stored length may or may not count a terminator, so one is set here and strnlen cuts at
  // the first zero byte.
  buffer[std::min<size_t>(length, size)] = '\0';
  return std::string(buffer.data(), ::strnlen(buffer.data(), size));
}

void WriteString(host::HKEY key, const char* name, const std::string& text) {
  host::RegSetValueExA(key, name, 0, host::REG_SZ, reinterpret_cast<const host::BYTE*>(text.c_str()),
                       static_cast<host::DWORD>(text.size() + 1));
}

// Letters 'A'-'I', each once, in the order given.
std::string CleanOrder(const std::string& raw) {
  std::string order;
  for (char c : raw) {
    // A stored "BAxB" comes out as "BA": the first of two equal letters keeps its place.
    if (c < 'A' || c > 'I' || order.find(c) != std::string::npos) continue;
    order += c;
  }
  return order;
}

std::string ReadOrder(host::HKEY key) {
  const std::string raw = ReadString(key, kOrderValue, kOrderBytes);
  const std::string order = CleanOrder(raw);
  // The key passed in may be open for reading only, so the repair opens its own. An empty or
  // unreadable value is left as it is.
  if (order != raw && !raw.empty()) {
    // The cleaned order replaces what was stored.
    if (host::HKEY writable = OpenProgramKey(true)) {
      WriteString(writable, kOrderValue, order);
      host::RegCloseKey(writable);
    }
  }
  return order;
}

bool SameTextIgnoringCase(const std::string& a, const char* b) {
  const size_t length = std::strlen(b);
  if (a.size() != length) return false;
  for (size_t i = 0; i < length; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::string FileNameOf(const std::string& path) {
  // The colon counts as a separator too, so "C:song" gives "song".
  const size_t slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string RecentFileOrder() {
  host::HKEY key = OpenProgramKey(false);
  if (!key) return {};
  std::string order = ReadOrder(key);
  host::RegCloseKey(key);
  return order;
}

std::vector<std::string> RecentFiles() {
  std::vector<std::string> paths;
  host::HKEY key = OpenProgramKey(false);
  if (!key) return paths;
  for (char letter : ReadOrder(key)) {
    std::string path = ReadString(key, ValueName(letter).c_str(), kRecentPathBytes);
    // A letter without a path is skipped, so positions follow the paths, not the letters: order
    // "CAB" with A missing gives C at 0 and B at 1.
    if (!path.empty()) paths.push_back(path);
  }
  host::RegCloseKey(key);
  return paths;
}

void AddRecentFile(const std::string& path) {
  // Only the name is compared, so the file is left out whatever its folder.
  if (path.empty() || SameTextIgnoringCase(FileNameOf(path), "Autoload.ZSG")) return;
  host::HKEY key = OpenProgramKey(true);
  if (!key) return;
  std::string order = ReadOrder(key);
  char letter = 0;
  for (char c : order) {
    // The match is byte for byte, so spellings that differ in case take separate letters.
    if (ReadString(key, ValueName(c).c_str(), kRecentPathBytes) == path) {
      letter = c;
      break;
    }
  }
  if (!letter) {
    if (order.size() < static_cast<size_t>(kRecentFileCount)) {
      // The first unused letter is taken: order "BAD" gives C.
      for (char c = 'A'; c <= 'I'; ++c) {
        if (order.find(c) == std::string::npos) {
          letter = c;
          break;
        }
      }
    } else {
      letter = order.back();  // the oldest entry makes room
    }
    // Written before the order, so the order does not name a new letter ahead of its path.
    WriteString(key, ValueName(letter).c_str(), path.substr(0, kRecentPathBytes - 1));
  }
  // With order "CAB" and letter A this leaves "CB", and the insertion makes "ACB". For an unused
  // letter nothing is erased.
  order.erase(std::remove(order.begin(), order.end(), letter), order.end());
  order.insert(order.begin(), letter);
  WriteString(key, kOrderValue, order);
  host::RegCloseKey(key);
  RebuildRecentMenu();
}

std::string RecentMenuText(int position, const std::string& path) {
  std::string text = "&";
  text += std::to_string(position + 1);
  text += ' ';
  const size_t prefix = text.size();
  text += path;
  // The limit covers the "&1 " in front, so a path of 47 characters still shows whole; a longer
  // one is cut to its file name.
  if (text.size() > kLongestMenuPath) {
    text.resize(prefix);
    text += FileNameOf(path);
  }
  return text;
}

void RebuildRecentMenu() {
  const host::HMENU file = FileMenuHandle();
  if (!file) return;
  // The old entries out (their separator too), by position from the end.
  if (auto old = host::MenuItems(file)) {
    // Going backwards, a deletion does not shift the positions still to be visited.
    for (size_t i = old->size(); i-- > 0;) {
      const host::UINT id = (*old)[i].id;
      // The upper bound is inclusive because the separator takes the id after the last entry: nine
      // files use offsets 0 to 8 and it has 9.
      if (!(*old)[i].submenu && id >= static_cast<host::UINT>(kFirstRecentFileId) &&
          id <= static_cast<host::UINT>(kFirstRecentFileId + kRecentFileCount)) {
        host::DeleteMenu(file, static_cast<host::UINT>(i), host::MF_BYPOSITION);
      }
    }
  }
  // The entries go before the Quit item.
  auto items = host::MenuItems(file);
  if (!items) return;
  // Without a Quit item the entries go at the end of the menu.
  int anchor = static_cast<int>(items->size());
  for (size_t i = 0; i < items->size(); ++i) {
    if (static_cast<int>((*items)[i].id) == QuitMenuItemId()) anchor = static_cast<int>(i);
  }
  const std::vector<std::string> paths = RecentFiles();
  int added = 0;
  for (const std::string& path : paths) {
    if (added >= kRecentFileCount) break;
    const std::string text = RecentMenuText(added, path);
    host::InsertMenuA(file, static_cast<host::UINT>(anchor + added), host::MF_BYPOSITION | host::MF_STRING,
                      static_cast<host::UINT>(kFirstRecentFileId + added), text.c_str());
    ++added;
  }
  if (added) {
    // Each insertion pushes Quit down: with Quit at 5 and two files, the files take 5 and 6, the
    // separator 7, and Quit ends at 8.
    host::InsertMenuA(file, static_cast<host::UINT>(anchor + added), host::MF_BYPOSITION | host::MF_SEPARATOR,
                      static_cast<host::UINT>(kFirstRecentFileId + added), nullptr);
  }
}

int OpenRecentFile(int id) {
  const int position = id - kFirstRecentFileId;
  if (position < 0 || position >= kRecentFileCount) return 0;
  const std::vector<std::string> paths = RecentFiles();
  if (position >= static_cast<int>(paths.size())) return 0;
  const std::string path = paths[static_cast<size_t>(position)];
  // Only a file that opened moves to the front. That also rebuilds the menu, so the same id may
  // then stand for another file.
  if (!OpenFileByName(path)) return 0;
  AddRecentFile(path);
  return 1;
}

}  // namespace orvandel
