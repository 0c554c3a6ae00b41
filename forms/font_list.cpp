/*
 * Builds a sorted table of font names and exposes it both as strings and as menu items. A build
 * runs the enumeration twice, once to count and once to insert into arrays sized from that count,
 * and only then makes the menu items, whose arguments are the final positions. The getters go
 * through `BuiltList`, so the first of them triggers a build if none has run. All of them share
 * one static list, and a rebuild frees its arrays, so name pointers and item runs obtained earlier
 * become invalid.
 */
#include "forms/font_list.h"

#include <strings.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "host/gdi/font.h"
#include "platform/menu_item_states.h"
#include "platform/text.h"
#include "song/undo.h"

namespace orvandel {
namespace {

using NameRecord = char[kFontNameRecordSize];

struct FontList {
  std::unique_ptr<NameRecord[]> names;
  std::unique_ptr<MenuCommandItem[]> items;
  std::unique_ptr<SpecItem*[]> run;
  int capacity = 0;
  int count = 0;
  int longest = 0;
  bool built = false;
};

FontList& List() {
  static FontList list;
  return list;
}

// The face of a name record: behind the two blanks and the marker.
const char* FaceOf(const NameRecord& record) { return record + 3; }
// Sorting uses this form, marker included: a blank sorts before '#', so TrueType fonts come ahead
// of the others.
const char* MarkedOf(const NameRecord& record) { return record + 2; }

int g_generation = 0;

// The counting pass's count (a 32-bit callback argument holds no pointer).
int g_counted = 0;

int CountFont(const host::ENUMLOGFONT*, const host::NEWTEXTMETRIC*, host::DWORD, host::LPARAM) {
  ++g_counted;
  return 1;
}

// Puts one font into its sorted place, the entries behind it moving one on.
int AddFont(const host::ENUMLOGFONT* font, const host::NEWTEXTMETRIC*, host::DWORD type, host::LPARAM) {
  FontList& l = List();
  // The enumeration may yield more fonts than were counted; those beyond the capacity are dropped,
  // and answering 1 lets the enumeration go on.
  if (!font || l.count >= l.capacity) return 1;
  // The initialiser zeroes the rest of the record, so a face cut to 32 characters is still
  // terminated: 3 + 32 leaves two zero bytes of the 37.
  NameRecord record = {' ', ' ', (type & host::TRUETYPE_FONTTYPE) ? ' ' : '#'};
  const char* face = font->elfLogFont.lfFaceName;
  const size_t n = strnlen(face, std::min<size_t>(kFontFaceLength, sizeof font->elfLogFont.lfFaceName));
  std::memcpy(record + 3, face, n);
  int at = l.count;
  // The strict comparison keeps fonts with equal names in the order they were enumerated.
  while (at > 0 && strcasecmp(MarkedOf(l.names[static_cast<size_t>(at - 1)]), MarkedOf(record)) > 0) {
    std::memcpy(l.names[static_cast<size_t>(at)], l.names[static_cast<size_t>(at - 1)], kFontNameRecordSize);
    --at;
  }
  std::memcpy(l.names[static_cast<size_t>(at)], record, kFontNameRecordSize);
  ++l.count;
  l.longest = std::max(l.longest, static_cast<int>(n) + 1);
  return 1;
}

// The screen's font families as the host enumerates them, named only: the
// list keeps a name and a TrueType mark, so no face is realised for it (a
// face is measured where it is first used).
int HostEnumeration(host::FONTENUMPROC proc, host::LPARAM data) {
  const host::NEWTEXTMETRIC unmeasured{};
  int result = 1;
  for (const std::string& name : host::InstalledFontFamilies()) {
    host::ENUMLOGFONT font{};
    // Copying one byte less than the size into a zeroed structure keeps the name terminated.
    std::strncpy(font.elfLogFont.lfFaceName, name.c_str(), sizeof font.elfLogFont.lfFaceName - 1);
    std::strncpy(font.elfFullName, name.c_str(), sizeof font.elfFullName - 1);
    std::strncpy(font.elfStyle, "Regular", sizeof font.elfStyle - 1);
    result = proc(&font, &unmeasured, host::TRUETYPE_FONTTYPE, data);
    if (!result) break;
  }
  return result;
}

// Runs after sorting, because `run` points into `items` and each label is taken from the record at
// its final place.
void MakeItems(FontList& l) {
  for (int i = 0; i < l.count; ++i) {
    l.items[static_cast<size_t>(i)] =
        MenuCommandItem{SpecItem{kKindMenuEntry}, nullptr, Text(l.names[static_cast<size_t>(i)]),
                        static_cast<uint16_t>(i)};
    l.run[static_cast<size_t>(i)] = l.items[static_cast<size_t>(i)].spec();
  }
}

bool Allocate(FontList& l, int capacity) {
  const size_t n = static_cast<size_t>(capacity);
  l.names.reset(new (std::nothrow) NameRecord[n]());
  l.items.reset(new (std::nothrow) MenuCommandItem[n]);
  l.run.reset(new (std::nothrow) SpecItem*[n]());
  // One failed allocation makes the capacity 0, and the count stays 0, so no index reaches a
  // missing array.
  l.capacity = (l.names && l.items && l.run) ? capacity : 0;
  return l.capacity > 0;
}

void MakeNoFontsList(FontList& l) {
  if (!Allocate(l, 1)) return;
  NameRecord& record = l.names[0];
  std::memset(record, ' ', 3);
  std::memcpy(record + 3, kNoFontsName, sizeof kNoFontsName);
  l.count = 1;
  // The size of "NO MEMORY" is 10 with its terminator, which equals one marker plus nine letters.
  l.longest = static_cast<int>(sizeof kNoFontsName);  // the marker and the name
  MakeItems(l);
}

FontList& BuiltList() {
  if (!List().built) EnumerateFonts();
  return List();
}

bool InList(const FontList& l, int index) { return index >= 0 && index < l.count; }

}  // namespace

int EnumerateFontsWith(FontEnumeration enumerate) {
  FontList& l = List();
  l = FontList{};
  // Set before enumerating, so a build that fails is not repeated by each getter.
  l.built = true;
  ++g_generation;
  g_counted = 0;
  if (enumerate) enumerate(&CountFont, 0);
  const int counted = g_counted;
  if (counted <= 0 || !Allocate(l, counted + 2)) {
    MakeNoFontsList(l);
    return l.count;
  }
  enumerate(&AddFont, 0);
  if (l.count == 0) {
    MakeNoFontsList(l);
    return l.count;
  }
  MakeItems(l);
  return l.count;
}

int EnumerateFonts() { return EnumerateFontsWith(&HostEnumeration); }

int FontListSize() { return BuiltList().count; }

int FontListGeneration() {
  // Builds first, so the answer is at least 1.
  BuiltList();
  return g_generation;
}

int FontListLongestName() { return BuiltList().longest; }

const char* GetFontName(int index) {
  FontList& l = BuiltList();
  return InList(l, index) ? FaceOf(l.names[static_cast<size_t>(index)]) : "error";
}

const char* GetMarkedFontName(int index) {
  FontList& l = BuiltList();
  return InList(l, index) ? MarkedOf(l.names[static_cast<size_t>(index)]) : "error";
}

const char* FontListFace(int index) {
  FontList& l = BuiltList();
  return GetFontName(InList(l, index) ? index : 0);
}

int FindFontIndex(const char* face) {
  FontList& l = BuiltList();
  if (!face) return -1;
  // This length includes the marker, so it reaches one past the longest face and compares the
  // terminator too: "Arial" does not match "Arial Black".
  const size_t length = static_cast<size_t>(std::max(l.longest, 1));
  for (int i = 0; i < l.count; ++i)
    if (strncasecmp(FaceOf(l.names[static_cast<size_t>(i)]), face, length) == 0) return i;
  return -1;
}

ItemRun FontMenuItems() {
  FontList& l = BuiltList();
  return ItemRun(l.run.get(), static_cast<size_t>(l.count));
}

void CheckFontMenuEntry(int index) {
  FontList& l = BuiltList();
  // Visits each entry, so the previously checked one loses its mark.
  for (int i = 0; i < l.count; ++i) SetItemCheckMark(l.items[static_cast<size_t>(i)].spec(), i == index);
}

}  // namespace orvandel
