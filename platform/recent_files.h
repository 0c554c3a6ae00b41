// The recent files of the File menu, kept in the registry under the
// program's key: "RecentFileOrder" holds up to nine letters 'A' to 'I',
// most recent first, and "RecentFileA" .. "RecentFileI" the full paths.
//
// Both are outside input: the order is read terminated and checked (letters
// outside 'A'-'I' and repeats are dropped, and the cleaned order written
// back), paths are read terminated and at most 260 bytes.  The menu shows
// them before the File menu's Quit item with ids 1400 onwards.
// User-interface thread only.
#pragma once

#include <string>
#include <vector>

namespace orvandel {

inline constexpr int kFirstRecentFileId = 1400;
inline constexpr int kRecentFileCount = 9;
inline constexpr size_t kRecentPathBytes = 260;

// The checked order (letters, most recent first).
std::string RecentFileOrder();
// The paths in order; an order letter without a readable path is left out.
std::vector<std::string> RecentFiles();
// After a song file was opened or saved: the path moves to the front (new
// paths take a free letter, or the oldest one's); "Autoload.ZSG" is never
// added.  The menu is rebuilt.
void AddRecentFile(const std::string& path);
// The recent-file items of the File menu rebuilt from the registry: "&n "
// and the path (only the file name when the whole text is longer than 50
// characters), then a separator.
void RebuildRecentMenu();
// Opens the entry of a menu id 1400-1408; it then moves to the front.
// Answers 1 when the path was handed on to be opened.
int OpenRecentFile(int id);
// The text a recent entry at `position` shows in the menu.
std::string RecentMenuText(int position, const std::string& path);

}  // namespace orvandel
