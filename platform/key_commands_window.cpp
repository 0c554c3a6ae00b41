#include "platform/key_commands_window.h"

#include "platform/key_command_routines.h"
#include "platform/key_command_table.h"
#include "platform/key_commands.h"
#include "song/documents.h"

namespace orvandel {
namespace {

struct WindowState {
  LearnMode learn = LearnMode::kNone;
  int group = -1;
  int entry = -1;
  bool searching = false;
};

WindowState& S() {
  static WindowState state;
  return state;
}

const KeyCommand* Selected() {
  std::span<const KeyCommandGroup> groups = KeyCommandGroups();
  WindowState& s = S();
  if (s.group < 0 || static_cast<size_t>(s.group) >= groups.size()) return nullptr;
  std::span<const KeyCommand> entries = groups[static_cast<size_t>(s.group)].entries;
  if (s.entry < 0 || static_cast<size_t>(s.entry) >= entries.size()) return nullptr;
  return &entries[static_cast<size_t>(s.entry)];
}

bool PlainBackspace(const KeyAssignment& key) {
  return key.key == 8 && key.modifiers == 0 && !(key.flags & kKeyFlagVirtual);
}

int32_t Learn(const KeyAssignment& key) {
  const KeyCommand* entry = Selected();
  if (!entry) return 0;
  KeyAssignmentRef a(entry->id);
  WindowState& s = S();
  if (Document* document = ActiveDocument()) document->changed = 1;
  if (PlainBackspace(key)) {
    if (s.learn == LearnMode::kMidi) {
      for (int i = 0; i < 3; ++i) a.SetMidi(i, 0);
    } else {
      a.SetKey(0);
      a.SetModifiers(0);
      a.SetFlags(0);
    }
    RefreshMenuTexts();
    return 0;
  }
  // The MIDI part is learned from MIDI input, not from keys.
  if (s.learn == LearnMode::kMidi) return 0;
  a.SetKey(key.key);
  a.SetModifiers(key.modifiers);
  a.SetFlags(key.flags);
  RefreshMenuTexts();
  // Another command of the same context with this key is reported; the
  // selected one is kept from finding itself by its key byte raised by one
  // for the search.
  // The sequence-window group searches as a window of that class.
  int context = KeyCommandGroups()[static_cast<size_t>(s.group)].context;
  if (context == kContextSequenceWindows) context = 0x2000;
  a.SetKey(static_cast<uint8_t>(key.key + 1));
  ForgetLastKeyCommand();
  FindKeyCommand(key, context, kKeyModeReport);
  a.SetKey(key.key);
  return 0;
}

int32_t SelectByKey(const KeyAssignment& key) {
  std::span<const KeyCommandGroup> groups = KeyCommandGroups();
  WindowState& s = S();
  // Every entry once, starting after the selected one and wrapping.
  size_t total = 0;
  for (const KeyCommandGroup& g : groups) total += g.entries.size();
  size_t start = 0;
  if (Selected()) {
    for (int g = 0; g < s.group; ++g) start += groups[static_cast<size_t>(g)].entries.size();
    start += static_cast<size_t>(s.entry) + 1;
  }
  for (size_t step = 0; step < total; ++step) {
    size_t index = (start + step) % total;
    for (size_t g = 0; g < groups.size(); ++g) {
      if (index < groups[g].entries.size()) {
        if (AssignmentMatchesKey(KeyAssignmentRef(groups[g].entries[index].id).Get(), key)) {
          SelectCommand(static_cast<int>(g), static_cast<int>(index));
          return 0;
        }
        break;
      }
      index -= groups[g].entries.size();
    }
  }
  return -2;
}

}  // namespace

void SetLearnMode(LearnMode mode) { S().learn = mode; }
LearnMode CurrentLearnMode() { return S().learn; }

void SelectCommand(int group, int entry) {
  std::span<const KeyCommandGroup> groups = KeyCommandGroups();
  if (group < 0 || static_cast<size_t>(group) >= groups.size() || entry < 0 ||
      static_cast<size_t>(entry) >= groups[static_cast<size_t>(group)].entries.size()) {
    return;
  }
  S().group = group;
  S().entry = entry;
}

int SelectedCommandGroup() { return S().group; }
int SelectedCommandEntry() { return S().entry; }
bool KeyCommandsSearching() { return S().searching; }

int32_t KeyCommandsKey(const KeyAssignment& key) {
  if (S().learn != LearnMode::kNone) return Learn(key);
  return SelectByKey(key);
}

void ResetKeyCommandsWindowForTesting() { S() = WindowState{}; }

}  // namespace orvandel
