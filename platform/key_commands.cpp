/*
 * Turns a pressed key into a run of one table command, and reads, draws and resets the key
 * assignments that decide which. HandleKeyCommand builds the key, HandleKeyCommandFor offers it to
 * the window's commands and then to the global ones, and FindKeyCommand searches id ranges through
 * MatchRange and FindCommandInGroups down to RunCommandEntry, which calls the routine. These steps
 * share one DispatchState, a search mask and a last result, so their order matters: KeyRepeatCheck
 * has to run before TypedKeyCount reads the repeat flag. Edit commands go to an open text field
 * first and otherwise to the front window's menu or the song's undo.
 */
#include "platform/editor_window_hooks.h"
#include "platform/key_commands.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/transport_operations.h"
#include "forms/walk_context.h"
#include "host/kernel/resources.h"
#include "host/user/input.h"
#include "platform/alerts.h"
#include "platform/cell_text.h"
#include "platform/editor_windows.h"
#include "platform/help_and_about.h"
#include "platform/key_command_routines.h"
#include "platform/key_commands_window.h"
#include "platform/main_loop.h"
#include "platform/menu_items.h"
#include "platform/modifier_icons.h"
#include "platform/song_pointers.h"
#include "platform/text_tables.h"
#include "platform/tick_clock.h"
#include "platform/window_commands.h"
#include "platform/window_helpers.h"
#include "platform/window_manager.h"
#include "song/arrange_functions.h"
#include "song/change_queue.h"
#include "song/documents.h"
#include "song/song_block.h"
#include "song/undo.h"

namespace orvandel {
namespace {

constexpr int kPrefResourceId = 128;
constexpr uint16_t kMixerWindowType = 8225;
constexpr uint16_t kEventListType = 8321;
constexpr uint16_t kTempoListType = 8331;
constexpr uint16_t kArrangeType = 28745;
constexpr uint16_t kKeyCommandsType = 5;
constexpr uint8_t kHelpVirtualKey = 0x70;
constexpr uint8_t kDeleteVirtualKey = 0x2E;

struct DispatchState {
  const KeyCommand* lastEntry = nullptr;  // the last matched entry
  int lastContext = 0;
  int lastGroup = -1;
  uint32_t lastKeyTime = 0;
  bool haveKeyTime = false;
  bool fastRepeat = false;
  // Counts characters above '9' in the current quick run; while it is not 0, the window's own
  // commands are passed over.
  int typedCount = 0;
  // Holds the run's characters that no command took, digits included, so it can be longer than
  // typedCount.
  std::string typedName;
  KeyAssignment current;       // the key being handled
  uint32_t currentVirtualKey = 0;
  // 0 outside a routine; RestoreChangedFlagBeforeKey relies on that to do nothing then.
  int runningId = 0;
  bool changedBeforeKey = false;
};

DispatchState& D() {
  static DispatchState state;
  return state;
}

// ---- default keys -----------------------------------------------------------------------

struct KeyNameRow {
  const char* name;
  uint8_t key;
  uint8_t flags;
};
constexpr uint8_t kVirtualExtended = kKeyFlagVirtual | kKeyFlagKeypad;
// The key is a virtual-key code where kKeyFlagVirtual is set and a character otherwise. ENTER and
// RETURN share 13 and differ only in kKeyFlagEnter.
constexpr std::array<KeyNameRow, 18> kKeyNames = {{
    {"BS", 8, 0},
    {"DEL", 0x2E, kVirtualExtended},
    {"DOWN", 0x28, kVirtualExtended},
    {"END", 0x23, kVirtualExtended},
    {"ENTER", 13, kKeyFlagEnter},
    {"ESC", 27, 0},
    {"HELP", 0x70, kKeyFlagVirtual},
    {"HOME", 0x24, kVirtualExtended},
    {"INS", 0x2D, kVirtualExtended},
    {"LEFT", 0x25, kVirtualExtended},
    {"NUM", 0x90, kKeyFlagVirtual},
    {"PGDN", 0x22, kVirtualExtended},
    {"PGUP", 0x21, kVirtualExtended},
    {"RETURN", 13, 0},
    {"RIGHT", 0x27, kVirtualExtended},
    {"SPACE", 32, 0},
    {"TAB", 9, 0},
    {"UP", 0x26, kVirtualExtended},
}};

// How many first letters of a key name tell it apart from the others.
size_t DistinguishingLength(const char* name) {
  size_t length = std::strlen(name);
  for (size_t n = 1; n <= length; ++n) {
    bool shared = false;
    for (const KeyNameRow& other : kKeyNames) {
      // Compares pointers to leave out the name itself, so the argument has to be a name taken
      // from kKeyNames. DEL needs 2 letters because of DOWN, END needs 3 because of ENTER, and UP
      // needs 1.
      if (other.name != name && std::strncmp(other.name, name, n) == 0) shared = true;
    }
    if (!shared) return n;
  }
  return length;
}

// Compares just the distinguishing letters and ignores what follows, so "DELETE" finds DEL and
// "RET" finds RETURN.
const KeyNameRow* MatchKeyName(const char* text, size_t length) {
  for (const KeyNameRow& row : kKeyNames) {
    size_t n = DistinguishingLength(row.name);
    if (length >= n && std::strncmp(text, row.name, n) == 0) return &row;
  }
  return nullptr;
}

uint8_t LowerCase(uint8_t c) { return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c + ('a' - 'A')) : c; }

// Case matters, and the letters differ from those after '|': 'm' is Alt here but Shift there, so
// the two readings cannot share a table.
uint8_t AtKeyModifiers(char letter) {
  switch (letter) {
    case 'M':
    case 'T': return kKeyModShift | kKeyModAlt;
    case 'O': return kKeyModShift | kKeyModCtrl;
    case 'm':
    case 't': return kKeyModAlt;
    case 'o': return kKeyModCtrl;
    case 's': return kKeyModShift;
    case 'u': return kKeyModCtrl | kKeyModAlt;
    case 'x': return kKeyModAny;
    default: return 0;
  }
}

// Reads an '@' key at p (p points at '@'); answers the position after it.
const char* ReadAtKey(const char* p, uint8_t* key, uint8_t* modifiers) {
  // When the text ends right after '@', both outputs stay untouched, so callers set them to 0
  // first. "@\x2EM" gives key 0x2E with Shift+Alt.
  const char* q = p + 1;
  if (IsHexEscape(q) && HexDigitValue(q[2]) >= 0 && HexDigitValue(q[3]) >= 0) {
    *key = static_cast<uint8_t>(HexDigitValue(q[2]) << 4 | HexDigitValue(q[3]));
    q += 4;
  } else if (*q) {
    *key = static_cast<uint8_t>(*q);
    ++q;
  } else {
    return q;
  }
  *modifiers = 0;
  if (*q) *modifiers = AtKeyModifiers(*q++);
  return q;
}

// ---- dispatch helpers -----------------------------------------------------------------------

bool AssignmentMatches(const KeyAssignment& a, const KeyAssignment& key, uint8_t mask) {
  // Key 0 means unassigned; without this test, an empty assignment would match a key of 0.
  if (a.key == 0 || a.key != key.key) return false;
  // kKeyModAny counts on the assignment's side alone, and then its other modifier bits no longer
  // matter.
  if (a.modifiers != key.modifiers && !(a.modifiers & kKeyModAny)) return false;
  return (a.flags & mask) == (key.flags & mask);
}

// The id ranges in search order: first those of window commands (only
// with a window), then those of the global ones.
struct IdRange {
  int low;
  int high;
};
// Together the two tables cover 1 to 999 without overlap. The first range with a fitting command
// wins, so a key assigned to both 80 and 347 runs 80 in a window that offers both.
constexpr IdRange kWindowRanges[] = {{800, 999}, {550, 669}, {400, 449}, {40, 339}, {340, 399}};
constexpr IdRange kGlobalRanges[] = {{670, 799}, {450, 549}, {1, 39}};

// MatchRange reads this mask instead of taking it as an argument, so whoever changes it has to put
// the full mask back.
uint8_t& SearchMask() {
  static uint8_t mask = kKeyFlagVirtual | kKeyFlagKeypad;
  return mask;
}

// Answers just whether a command was found; what its routine returned is left in LastResult.
int SearchRanges(const KeyAssignment& key, int context, int mode) {
  if (context != 0) {
    for (const IdRange& r : kWindowRanges) {
      if (MatchRange(key, context, mode, r.low, r.high)) return 1;
    }
  }
  for (const IdRange& r : kGlobalRanges) {
    if (MatchRange(key, context, mode, r.low, r.high)) return 1;
  }
  return 0;
}

int32_t& LastResult() {
  static int32_t result = 0;
  return result;
}

bool IsCharacterKey(const KeyAssignment& key) { return !(key.flags & kKeyFlagVirtual); }

// Type 4 is not 0, so such a window gets the groups for any window, but its low 6 bits match none
// of the groups tied to one window type.
int WindowTypeOf(WindowRecord* window) {
  if (!window) return 0;
  if (EditorWindowPtr editor = FindEditorWindow(window)) {
    uint16_t type = EditorWindowType(editor);
    if (type) return type;
  }
  // A program window without an editor: a small window without local menus.
  return 4;
}

// Alert texts take no brackets or bars from a command name.
std::string AlertSafe(std::string text) {
  for (char& c : text) {
    if (c == '[') c = '(';
    else if (c == ']') c = ')';
    else if (c == '|') c = '/';
  }
  return text;
}

}  // namespace

// ---- dispatch ----------------------------------------------------------------------------------

bool AssignmentMatchesKey(const KeyAssignment& assignment, const KeyAssignment& key) {
  return AssignmentMatches(assignment, key, kKeyFlagVirtual | kKeyFlagKeypad);
}

// A key that yields no character is stored by its virtual-key code with the virtual flag, so the
// two kinds of number cannot be mistaken for each other.
KeyAssignment PressedKey() {
  KeyAssignment key;
  uint8_t character = CurrentKeyCharacter();
  if (character) {
    key.key = character;
  } else {
    key.key = static_cast<uint8_t>(CurrentVirtualKey());
    key.flags |= kKeyFlagVirtual;
  }
  // The modifiers held when the key was pressed, as the translated key code
  // keeps them: by the time its message is handled the keys may be up (a
  // quick Ctrl+A), so the keys' state now would lose them.
  const uint16_t code = CurrentKeyCode();
  // The modifiers sit in the high byte of the key code. The mask keeps out other bits, such as the
  // keypad bit 0x4000 read below, which would spoil the comparison of modifiers.
  key.modifiers = static_cast<uint8_t>((code >> 8) & (kKeyModShift | kKeyModCtrl | kKeyModAlt | kKeyModRightButton));
  if (code & 0x4000) key.flags |= kKeyFlagKeypad;
  return key;
}

// The walk state is saved around the dispatch because a command may change it, and is put back
// whatever the result.
int32_t HandleKeyCommand(WindowRecord* window) {
  SavedWalkState saved = SaveWalkState();
  KeyAssignment key = PressedKey();
  D().currentVirtualKey = CurrentVirtualKey();
  KeyRepeatCheck();
  int32_t result = HandleKeyCommandFor(WindowTypeOf(window), key);
  RestoreWalkState(saved);
  return result;
}

int32_t HandleKeyCommandFor(int windowType, const KeyAssignment& key) {
  DispatchState& d = D();
  // Has to be set before TypedKeyCount, which judges this key and not one passed to it.
  d.current = key;
  if (FieldInteractionInProgress()) return kKeyNotUsed;
  if (windowType == 0) {
    int32_t result = FindKeyCommand(key, 0, kKeyModeRun);
    if (result != kKeyNotUsed) return result;
    result = SongSettingsKey(key);
    if (result != kKeyNotUsed) return result;
    WindowRecord* front = FrontWindow();
    // Return is reported as used while the mixer is in front, although nothing runs.
    if (front && WindowTypeOf(front) == kMixerWindowType && IsCharacterKey(key) && key.key == 13) return 0;
    if (!IsCharacterKey(key) && key.key == kHelpVirtualKey) {
      OpenHelp(0);
      return 0;
    }
    return kKeyNotUsed;
  }
  if (windowType == kKeyCommandsType) return KeyCommandsKey(key);
  int32_t result = kKeyNotUsed;
  // TypedKeyCount also ends a broken run, so it must be called before the name grows below. In a
  // quick "Bass", a 'B' that no command takes raises the count to 1, and 'a' then skips the
  // window's commands but can still reach the global ones.
  if (TypedKeyCount(windowType) == 0) result = FindKeyCommand(key, windowType, kKeyModeRun);
  if (result == kKeyNotUsed) result = FindKeyCommand(key, 0, kKeyModeRunGlobal);
  if (result != kKeyNotUsed) return result;
  // A key no command took: part of a typed name, then the window's own use.
  if (IsCharacterKey(key) && key.key) {
    if (d.typedName.size() < kTypedNameSize) d.typedName += static_cast<char>(key.key);
    // Digits join the name without raising the count, so a run of digits alone does not block the
    // window's commands.
    if (!(key.modifiers & (kKeyModCtrl | kKeyModAlt | kKeyModRightButton)) && key.key > '9') ++d.typedCount;
  }
  if (windowType == kEventListType || windowType == kTempoListType) {
    result = EditorWindowHooksTable().nudgeValueByKey(key);
  } else if (windowType == kArrangeType && IsCharacterKey(key) && key.key) {
    // Tab passes an empty name instead of the typed one, and Shift is handed on with it.
    bool tab = key.key == 9;
    if (SelectObjectByName(tab ? std::string() : d.typedName, tab, (key.modifiers & kKeyModShift) != 0)) result = 0;
  }
  if (result == kKeyNotUsed && !IsCharacterKey(key) && key.key == kDeleteVirtualKey) result = EditCommand(4);
  return result;
}

// Answers kKeyNotUsed only when no command took the key. A routine that itself returns kKeyNotUsed
// is reported as 0, so the key is not offered again.
int32_t FindKeyCommand(const KeyAssignment& key, int context, int mode) {
  DispatchState& d = D();
  if (key.key == 0) return kKeyNotUsed;
  if (context != 0) {
    // Plain Backspace in a window runs Clear ahead of any assignment. The modifier test lets
    // Ctrl+H through, which also arrives as character 8.
    if (IsCharacterKey(key) && key.key == 8 && key.modifiers == 0) {
      if (mode != kKeyModeRun) return 0;
      if (Document* document = ActiveDocument()) document->changed = 1;
      return EditCommand(4);
    }
    // A repeated key in the same type of window reruns the last command without a search. The
    // assignment is read again, so a key reassigned meanwhile does not run the old command.
    if (d.lastEntry && d.lastContext == context) {
      KeyAssignment last = KeyAssignmentRef(d.lastEntry->id).Get();
      // The modifiers must be equal here, so a command set to any modifier goes through the full
      // search instead.
      if (AssignmentMatches(last, key, kKeyFlagVirtual | kKeyFlagKeypad) && last.modifiers == key.modifiers) {
        RunCommandEntry(d.lastGroup, *d.lastEntry, mode);
        return LastResult() == kKeyNotUsed ? 0 : LastResult();
      }
    }
  }
  SearchMask() = kKeyFlagVirtual | kKeyFlagKeypad;
  if (SearchRanges(key, context, mode)) return LastResult() == kKeyNotUsed ? 0 : LastResult();
  // Digits, '+' and '-' of the main keys without an assignment belong to
  // the window.
  if (IsCharacterKey(key) && !(key.flags & kKeyFlagKeypad) &&
      ((key.key >= '1' && key.key <= '9') || key.key == '+' || key.key == '-')) {
    return kKeyNotUsed;
  }
  // Once more with only the virtual-key bit compared, so a keypad key finds
  // the main key's assignment.
  SearchMask() = kKeyFlagVirtual;
  int found = SearchRanges(key, context, mode);
  // Restored before returning, since MatchRange can also be called without FindKeyCommand setting
  // the mask.
  SearchMask() = kKeyFlagVirtual | kKeyFlagKeypad;
  if (found) return LastResult() == kKeyNotUsed ? 0 : LastResult();
  return kKeyNotUsed;
}

// Goes from the highest id down, so of 770 and 774 on the same key, 774 is tried first. An id
// whose group does not fit the context is passed over and the search goes on.
int MatchRange(const KeyAssignment& key, int context, int mode, int low, int high) {
  low = std::max(low, 1);
  high = std::min(high, kKeyAssignmentCount - 1);
  for (int id = high; id >= low; --id) {
    if (!AssignmentMatches(KeyAssignmentRef(id).Get(), key, SearchMask())) continue;
    if (FindCommandInGroups(id, context, mode)) return 1;
  }
  return 0;
}

int FindCommandInGroups(int id, int context, int mode) {
  // From New to Quit, commands are refused while a window is given; HandleKeyCommandFor reaches
  // them in its second search, with context 0.
  if (context != 0 && id >= kNewCommand && id <= kQuitCommand) return 0;
  std::span<const KeyCommandGroup> groups = KeyCommandGroups();
  for (size_t g = 0; g < groups.size(); ++g) {
    if (!GroupFitsContext(groups[g].context, context)) continue;
    for (const KeyCommand& entry : groups[g].entries) {
      if (entry.id != id) continue;
      // Report and select modes leave the remembered entry alone, so looking up a key does not
      // change what a repeated key runs.
      if (mode == kKeyModeRun || mode == kKeyModeRunGlobal) {
        D().lastEntry = &entry;
        D().lastContext = context;
        D().lastGroup = static_cast<int>(g);
      }
      RunCommandEntry(static_cast<int>(g), entry, mode);
      return 1;
    }
  }
  return 0;
}

int32_t RunCommandEntry(int group, const KeyCommand& entry, int mode) {
  DispatchState& d = D();
  LastResult() = 0;
  const char* text = CommandText(entry);
  if (mode == kKeyModeRun || mode == kKeyModeRunGlobal) {
    // Without a song just New, Open, Import and Quit run. Other commands still count as found,
    // with result 0.
    if (!IsSong(ActiveSong()) && entry.id != kNewCommand && entry.id != kOpenCommand && entry.id != kImportCommand &&
        entry.id != kQuitCommand) {
      return 0;
    }
    Document* document = ActiveDocument();
    // Read before the flag is set below, so a routine that changes nothing can take the mark back
    // through RestoreChangedFlagBeforeKey.
    d.changedBeforeKey = document && document->changed;
    if (document) document->changed = 1;
    SetUndoName(CommandDisplayName(text).c_str());
    if (!entry.routine) return 0;
    // Saved and put back so that a command run from inside another leaves the outer id in place.
    int previous = d.runningId;
    d.runningId = entry.id;
    LastResult() = entry.routine(entry.code);
    d.runningId = previous;
    return LastResult();
  }
  if (mode == kKeyModeReport) {
    if (KeyCommandsSearching()) return 0;
    // The brackets and the bar added here structure the alert text, so AlertSafe is applied to the
    // inserted pieces and not to the whole.
    std::string alert = "[1][" + AlertSafe(ResolveTextID(MakeTextID('G', ".f"))) + "|" +
                        AlertSafe(CommandDisplayName(text)) + "][" + AlertSafe(ResolveTextID(MakeTextID('G', ".g"))) +
                        "]";
    Alert(1, alert.c_str());
    return 0;
  }
  if (mode == kKeyModeSelect) {
    std::span<const KeyCommandGroup> groups = KeyCommandGroups();
    if (group >= 0 && static_cast<size_t>(group) < groups.size()) {
      // The row comes from pointer subtraction, so entry must be the element in the group's table
      // and not a copy of it.
      SelectCommand(group, static_cast<int>(&entry - groups[static_cast<size_t>(group)].entries.data()));
    }
  }
  return 0;
}

int RunningKeyCommandId() { return D().runningId; }

void RestoreChangedFlagBeforeKey() {
  if (!D().runningId) return;
  if (Document* document = ActiveDocument()) document->changed = D().changedBeforeKey ? 1 : 0;
}

uint32_t KeyRepeatCheck() {
  DispatchState& d = D();
  uint32_t now = TickCount();
  // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFFB to 5 is 10
  // ticks. The first key has no predecessor and is not a repeat.
  d.fastRepeat = d.haveKeyTime && now - d.lastKeyTime < kFastRepeatTicks;
  if (!d.fastRepeat && FastWindActive()) EndFastWind();
  d.lastKeyTime = now;
  d.haveKeyTime = true;
  return now;
}

bool FastRepeat() { return D().fastRepeat; }

bool KeyHeld() {
  uint32_t vk = D().currentVirtualKey;
  // GetAsyncKeyState sets the top bit of its 16-bit result while the key is down, which makes the
  // value negative.
  return vk != 0 && host::GetAsyncKeyState(static_cast<int>(vk)) < 0;
}

int TypedKeyCount(int) {
  DispatchState& d = D();
  const KeyAssignment& key = d.current;
  // A pause, Ctrl, Alt or a character below '0', such as a blank, ends the run; Shift does not, so
  // capitals can be typed.
  bool continues = d.fastRepeat && !(key.modifiers & (kKeyModCtrl | kKeyModAlt | kKeyModRightButton)) &&
                   IsCharacterKey(key) && key.key >= '0';
  if (!continues) {
    d.typedCount = 0;
    d.typedName.clear();
  }
  return d.typedCount;
}

const std::string& TypedName() { return D().typedName; }

// ---- assignments ---------------------------------------------------------------------------------

KeyAssignment DefaultKeyOfText(const char* text) {
  // An '@' key before the name is read first, and a part after '|' then replaces it. "~@\x70 Name"
  // gives virtual key 0x70 without modifiers, the blank being read as the modifier letter.
  KeyAssignment a;
  if (!text) return a;
  const char* p = text;
  bool virtualNext = false;
  while (*p) {
    uint8_t c = static_cast<uint8_t>(*p);
    if (c == kFieldCommandMark || c == kKeyOnlyMark || c == ' ' || c == '}') {
      ++p;
    } else if (c == '~') {
      virtualNext = true;
      ++p;
    } else if (c == '{') {
      uint8_t ignoredKey = 0, ignoredModifiers = 0;
      p = *(p + 1) == '@' ? ReadAtKey(p + 1, &ignoredKey, &ignoredModifiers) : p + 1;
    } else if (c == '@') {
      uint8_t key = 0, modifiers = 0;
      p = ReadAtKey(p, &key, &modifiers);
      a.flags = virtualNext ? kKeyFlagVirtual : 0;
      // Virtual-key codes keep their value: lowering 0x41 to 0x61 would name a different key.
      a.key = virtualNext ? key : LowerCase(key);
      a.modifiers = modifiers;
      virtualNext = false;
    } else {
      break;
    }
  }
  const char* bar = std::strchr(p, '|');
  if (!bar) return a;
  // Starts afresh so that no modifier or flag of the '@' key is mixed in.
  a = KeyAssignment{};
  const char* k = bar + 1;
  const char* end = std::strchr(k, '|');
  size_t length = end ? static_cast<size_t>(end - k) : std::strlen(k);
  bool keypad = false;
  // The last character is kept as the key even if it is a modifier letter: "^s" is Ctrl with 's'.
  // Key names are in capitals, so the S of SPACE is not taken for Shift.
  while (length > 1 && std::strchr("^aocmsnx", *k)) {
    switch (*k) {
      case '^':
      case 'a':
      case 'o': a.modifiers |= kKeyModCtrl; break;
      case 'c': a.modifiers |= kKeyModAlt; break;
      case 'm':
      case 's': a.modifiers |= kKeyModShift; break;
      case 'n': keypad = true; break;
      default: a.modifiers |= kKeyModAny; break;
    }
    ++k;
    --length;
  }
  // An empty part after '|' means no key, even when an '@' key was given.
  if (length == 0) return KeyAssignment{};
  if (length == 1) {
    a.key = LowerCase(static_cast<uint8_t>(*k));
    if (keypad) a.flags |= kKeyFlagKeypad;
    return a;
  }
  if (const KeyNameRow* row = MatchKeyName(k, length)) {
    a.key = row->key;
    a.flags |= row->flags;
  } else {
    // An unknown name falls back to its first letter.
    a.key = LowerCase(static_cast<uint8_t>(*k));
  }
  if (keypad) a.flags |= kKeyFlagKeypad;
  return a;
}

// Overwrites the stored assignment even when the text names no key, which leaves the command
// unassigned.
void ParseDefaultKey(const KeyCommand& entry) {
  KeyAssignmentRef ref(entry.id);
  KeyAssignment parsed = DefaultKeyOfText(CommandText(entry));
  ref.SetKey(parsed.key);
  ref.SetModifiers(parsed.modifiers);
  ref.SetFlags(parsed.flags);
}

const uint8_t* LoadDefaultPreferencesResource(bool release, uint32_t* size) {
  static const uint8_t* bytes = nullptr;
  static uint32_t length = 0;
  // Release just forgets the cached pointer and size; the next call without it looks the resource
  // up again.
  if (release) {
    bytes = nullptr;
    length = 0;
  } else if (!bytes) {
    host::HRSRC found = host::FindResource(host::kProgramModule, host::ResName::Id(kPrefResourceId),
                                           host::ResName::Name("PREF"));
    if (found) {
      host::HGLOBAL loaded = host::LoadResource(host::kProgramModule, found);
      bytes = host::LockResource(loaded);
      length = bytes ? host::SizeofResource(host::kProgramModule, found) : 0;
    }
  }
  if (size) *size = length;
  return bytes;
}

void ReloadDefaultKeys() {
  uint32_t size = 0;
  const uint8_t* resource = LoadDefaultPreferencesResource(false, &size);
  // The resource is used only if it is large enough to hold the assignments; otherwise each
  // command's text supplies its key.
  if (resource && PreferencesRef::HoldsKeyAssignments(size)) {
    Preferences().CopyKeyAssignmentsFrom(resource);
  } else {
    for (const KeyCommandGroup& group : KeyCommandGroups()) {
      for (const KeyCommand& entry : group.entries) ParseDefaultKey(entry);
    }
  }
  LoadDefaultPreferencesResource(true);
}

// ---- names and drawing -------------------------------------------------------------------------------

void DrawModifierColumn(int x, int y, const KeyAssignment& assignment) {
  if (assignment.key == 0) return;
  if (assignment.modifiers & kKeyModAny) {
    DrawTextAt(x, y, " (all)");
    return;
  }
  static constexpr struct {
    uint8_t bit;
    int icon;
  } kSlots[] = {{kKeyModShift, 2}, {kKeyModAlt, 1}, {kKeyModCtrl, 3}};
  // Each modifier has a fixed place, Shift at x, Alt at x + 12 and Ctrl at x + 24, so the icons
  // line up from row to row.
  for (int slot = 0; slot < 3; ++slot) {
    if (assignment.modifiers & kSlots[slot].bit) DrawModifierIcon(x + slot * 12, y, kSlots[slot].icon);
  }
}

void DrawKeyColumn(int x, int y, const KeyAssignment& assignment) {
  std::string name = KeyName(assignment);
  if (!name.empty()) DrawTextAt(x + 48, y, name.c_str());
}

void DrawCommandName(int x, int y, const KeyCommand& entry) {
  const char* text = CommandText(entry);
  std::string name = IsKeyOnlyCommand(text) ? " *" : "";
  name += CommandDisplayName(text);
  DrawTextAt(x + 96, y, name.c_str());
}

void DrawCommandRow(int x, int y, const KeyCommand& entry) {
  KeyAssignment a = KeyAssignmentRef(entry.id).Get();
  DrawModifierColumn(x, y, a);
  DrawKeyColumn(x, y, a);
  DrawCommandName(x, y, entry);
}

// ---- the Edit commands ----------------------------------------------------------------------------------

const KeyCommand* FindCommandEntry(KeyCommandRoutine routine, int code) {
  // A null routine would otherwise match a table entry that has none.
  if (!routine) return nullptr;
  for (const KeyCommandGroup& group : KeyCommandGroups()) {
    for (const KeyCommand& entry : group.entries) {
      if (entry.routine == routine && entry.code == code) return &entry;
    }
  }
  return nullptr;
}

// Codes 0 to 5 are Undo, Cut, Copy, Paste, Clear and Select All, as in the command table. An open
// text field gets the command before the window does.
int32_t EditCommand(int code) {
  if (code < 0 || code > 5) return 0;
  if (TextEditOpen()) return TextFieldEditCommand(code);
  return EditCommandInWindow(code);
}

std::string FrontWindowEditItemText(int code) {
  std::string text = EditItemText(code);
  // A window's own Undo item keeps the plain Edit-menu label rather than
  // the undo text; that label names it when the undo text names nothing.
  if (code == 0 && !FrontWindowHasMenuItem(text)) {
    const char* label = ResolveTextID(MakeTextID('G', "ml"));
    text = label ? label : "";
    text = text.substr(0, text.find('|'));  // the label, without key and help
  }
  return text;
}

namespace {

int32_t SongUndoInWindow(int32_t, int32_t) {
  DoUndo();
  return 1;
}

}  // namespace

// Undo belongs to the song, not to a window: the front song window that
// offers no Undo item of its own (the matrix, the hyper editor...) still
// undoes the song's step, and so does the top song while no document
// window is in front (only floating windows such as the keyboard or the
// transport are open).
bool FrontWindowUndoesSong() {
  WindowRecord* front = FrontWindow();
  if (!front) return IsSong(ActiveSong());
  // A window without a document has no song step to undo, so Undo is then looked for among its
  // menu items.
  if (!IsLiveWindowRecord(front) || (front->flags & kWindowNoDocument) || !front->document) return false;
  return !FrontWindowHasMenuItem(FrontWindowEditItemText(0));
}

int32_t EditCommandInWindow(int code) {
  if (code == 0 && FrontWindowUndoesSong()) {
    // With no undo image there is nothing to restore, and the window's menu is not tried instead.
    if (!UndoImageHandle()) return 0;
    // Inside the front window, so its song is the one restored; without
    // one, with the top song current.
    int32_t result = 0;
    if (WindowRecord* front = FrontWindow()) {
      result = CallWindowFunction(front, SongUndoInWindow);
    } else {
      CurrentSongScope top(ActiveSong());
      result = SongUndoInWindow(0, 0);
    }
    uperiodic();
    return result;
  }
  // The menu item is found by its text, so an empty text means there is nothing to run.
  const std::string text = FrontWindowEditItemText(code);
  if (text.empty()) return 0;
  SavedWalkState saved = SaveWalkState();
  int32_t result = RunFrontWindowMenuItem(text);
  RestoreWalkState(saved);
  uperiodic();
  return result;
}

std::string EditItemText(int code) {
  if (code == 0) {
    const char* undo = UndoMenuText();
    return undo ? std::string(undo) : std::string();
  }
  if (code < 1 || code > 5) return {};
  // Relies on the table giving the Edit commands consecutive ids in code order, 761 to 766: code 4
  // lands on 765, Clear.
  const KeyCommand* entry = FindCommandById(kUndoKeyCommand + code);
  return entry ? CommandDisplayName(CommandText(*entry)) : std::string();
}

// Turns off the shortcut for a repeated key, so the next key goes through the full search.
void ForgetLastKeyCommand() {
  D().lastEntry = nullptr;
  D().lastGroup = -1;
}

// Resets the dispatch state alone; the search mask and the last result are separate statics and
// keep their values.
void ResetKeyCommandsForTesting() { D() = DispatchState{}; }

}  // namespace orvandel
