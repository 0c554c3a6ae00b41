#include "platform/key_command_table.h"

#include <array>

#include "platform/key_command_routines.h"

namespace orvandel {
namespace {

// Codes after a routine tell its cases apart; the routines are in
// platform/key_command_routines.h.
const KeyCommand kGroup0[] = {
    {7, MakeTextID('K', "A0"), TransportKeyCommand, 0},  // Record
    {3, MakeTextID('K', "A1"), TransportKeyCommand, 1},  // Play
    {4, MakeTextID('K', "A2"), TransportKeyCommand, 2},  // Pause
    {5, MakeTextID('K', "A3"), TransportKeyCommand, 3},  // Stop
    {10, MakeTextID('K', "A4"), TransportKeyCommand, 4},  // Rewind
    {11, MakeTextID('K', "A5"), TransportKeyCommand, 5},  // Forward
    {12, MakeTextID('K', "A6"), TransportKeyCommand, 6},  // Fast Rewind
    {13, MakeTextID('K', "A7"), TransportKeyCommand, 7},  // Fast Forward
    {474, MakeTextID('K', "A8"), MetronomeKeyCommand, 0},  // MIDI/Monitor Metronome Click
    {39, MakeTextID('K', "A9"), OpenWindowKeyCommand, 0},  // Open Tempo List...
    {485, MakeTextID('K', "Aa"), MovieKeyCommand, 0},  // Open Movie...
    {539, MakeTextID('K', "Ab"), MovieKeyCommand, 1},  // Open Movie Again
    {487, MakeTextID('K', "Ac"), OpenWindowKeyCommand, 1},  // Open Event Editor...
    {686, MakeTextID('K', "Ad"), OpenWindowKeyCommand, 2},  // Open Arrange Window...
    {690, MakeTextID('K', "Ae"), OpenWindowKeyCommand, 3},  // Open Track Mixer...
    {488, MakeTextID('K', "Af"), OpenWindowKeyCommand, 4},  // Open Score Editor...
    {489, MakeTextID('K', "Ag"), OpenWindowKeyCommand, 5},  // Open Matrix Editor...
    {499, MakeTextID('K', "Ah"), OpenWindowKeyCommand, 6},  // Open Transport...
    {751, MakeTextID('K', "Ai"), DocumentKeyCommand, 0},  // New
    {752, MakeTextID('K', "Aj"), DocumentKeyCommand, 1},  // Open...
    {753, MakeTextID('K', "Ak"), DocumentKeyCommand, 2},  // Close
    {754, MakeTextID('K', "Al"), DocumentKeyCommand, 3},  // Save
    {32, MakeTextID('K', "Am"), DocumentKeyCommand, 4},  // Save Song as...
    {755, MakeTextID('K', "An"), DocumentKeyCommand, 5},  // Revert to Saved
    {756, MakeTextID('K', "Ao"), DocumentKeyCommand, 6},  // Page Setup...
    {757, MakeTextID('K', "Ap"), DocumentKeyCommand, 7},  // Print
    {758, MakeTextID('K', "Aq"), DocumentKeyCommand, 8},  // Import...
    {759, MakeTextID('K', "Ar"), DocumentKeyCommand, 9},  // Export Selection as MIDI File...
    {760, MakeTextID('K', "As"), DocumentKeyCommand, 10},  // Quit
    {761, MakeTextID('K', "At"), EditKeyCommand, 0},  // Undo
    {762, MakeTextID('K', "Au"), EditKeyCommand, 1},  // Cut
    {763, MakeTextID('K', "Av"), EditKeyCommand, 2},  // Copy
    {764, MakeTextID('K', "Aw"), EditKeyCommand, 3},  // Paste
    {765, MakeTextID('K', "Ax"), EditKeyCommand, 4},  // Clear
    {766, MakeTextID('K', "Ay"), EditKeyCommand, 5},  // Select All
    {770, MakeTextID('K', "Az"), WindowKeyCommand, 0},  // Smaller View
    {771, MakeTextID('K', "AA"), WindowKeyCommand, 1},  // Larger View
    {491, MakeTextID('K', "AB"), WindowKeyCommand, 2},  // Close Window
    {529, MakeTextID('K', "AC"), WindowKeyCommand, 3},  // Close Window or Song
    {772, MakeTextID('K', "AD"), WindowKeyCommand, 4},  // Zoom Window
    {773, MakeTextID('K', "AE"), WindowKeyCommand, 5},  // Tile Windows
    {776, MakeTextID('K', "AF"), WindowKeyCommand, 6},  // Tile Windows horizontally
    {774, MakeTextID('K', "AG"), WindowKeyCommand, 7},  // Stack Windows
};
const KeyCommand kGroup1[] = {
    {41, MakeTextID('K', "B0"), ViewKeyCommand, 0},  // Zoom Horizontal Out
    {42, MakeTextID('K', "B1"), ViewKeyCommand, 1},  // Zoom Horizontal In
    {43, MakeTextID('K', "B2"), ViewKeyCommand, 2},  // Zoom Vertical Out
    {44, MakeTextID('K', "B3"), ViewKeyCommand, 3},  // Zoom Vertical In
    {46, MakeTextID('K', "B4"), ViewKeyCommand, 4},  // Page Up
    {47, MakeTextID('K', "B5"), ViewKeyCommand, 5},  // Page Down
    {48, MakeTextID('K', "B6"), ViewKeyCommand, 6},  // Page Left
    {49, MakeTextID('K', "B7"), ViewKeyCommand, 7},  // Page Right
    {55, MakeTextID('K', "B8"), ViewKeyCommand, 8},  // Page Top
    {56, MakeTextID('K', "B9"), ViewKeyCommand, 9},  // Page Bottom
    {57, MakeTextID('K', "Ba"), ViewKeyCommand, 10},  // Page Left-most
    {58, MakeTextID('K', "Bb"), ViewKeyCommand, 11},  // Page Right-most
};
const KeyCommand kGroup2[] = {
    {347, MakeTextID('K', "C0"), SelectionKeyCommand, 0},  // Deselect All
    {340, MakeTextID('K', "C1"), SelectionKeyCommand, 1},  // Toggle Selection
    {364, MakeTextID('K', "C2"), SelectionKeyCommand, 2},  // Scroll To Selection
    {311, MakeTextID('K', "C3"), SelectionKeyCommand, 3},  // Note Overlap Correction
    {312, MakeTextID('K', "C4"), SelectionKeyCommand, 4},  // Note Force Legato
};
const KeyCommand kGroup3[] = {
    {80, MakeTextID('K', "D0"), ArrangeKeyCommand, 0},  // Select previous Track
    {81, MakeTextID('K', "D1"), ArrangeKeyCommand, 1},  // Select next Track
    {82, MakeTextID('K', "D2"), ArrangeKeyCommand, 2},  // Select previous Object
    {83, MakeTextID('K', "D3"), ArrangeKeyCommand, 3},  // Select next Object
    {87, MakeTextID('K', "D4"), ArrangeKeyCommand, 4},  // Create Track
    {88, MakeTextID('K', "D5"), ArrangeKeyCommand, 5},  // Delete Track
};
const KeyCommand kGroup4[] = {
    {213, MakeTextID('K', "E0"), ScoreKeyCommand, 0},  // Next Event
    {214, MakeTextID('K', "E1"), ScoreKeyCommand, 1},  // Previous Event
    {215, MakeTextID('K', "E2"), ScoreKeyCommand, 2},  // Next Staff
    {216, MakeTextID('K', "E3"), ScoreKeyCommand, 3},  // Previous Staff
};
const KeyCommand kGroup5[] = {
    {300, MakeTextID('K', "F0"), EventListKeyCommand, 0},  // Scroll to Previous Event
    {301, MakeTextID('K', "F1"), EventListKeyCommand, 1},  // Scroll to Next Event
};

const std::array<KeyCommandGroup, 6> kGroups = {{
    {kGroup0, kContextAlways, MakeTextID('K', "N0")},
    {kGroup1, kContextAnyWindow, MakeTextID('K', "N1")},
    {kGroup2, kContextSequenceWindows, MakeTextID('K', "N2")},
    {kGroup3, 28745, MakeTextID('K', "N3")},  // WT_ARRANGE
    {kGroup4, 28744, MakeTextID('K', "N4")},  // WT_SCORE
    {kGroup5, 8321, MakeTextID('K', "N5")},   // WT_EVENT_LIST
}};

// Skips one '@' key with its modifier letter; answers the position after
// it (the text itself when it is no complete '@' key).
const char* SkipAtKey(const char* p) {
  if (*p != '@') return p;
  const char* q = p + 1;
  if (IsHexEscape(q)) {
    if (HexDigitValue(q[2]) < 0 || HexDigitValue(q[3]) < 0) return p + 1;
    q += 4;
  } else if (*q) {
    ++q;
  } else {
    return q;
  }
  if (*q) ++q;  // the modifier letter
  return q;
}

}  // namespace

std::span<const KeyCommandGroup> KeyCommandGroups() { return kGroups; }

const char* CommandText(const KeyCommand& entry) { return ResolveTextID(entry.text); }
const char* GroupName(const KeyCommandGroup& group) { return ResolveTextID(group.name); }

bool GroupFitsContext(int groupContext, int context) {
  if (groupContext == kContextAlways) return true;
  if (context == 0) return false;
  if (groupContext == kContextAnyWindow) return true;
  if (groupContext == kContextSequenceWindows) return (context & 0x2000) != 0 || context == 156;
  return (groupContext & 0x3F) == (context & 0x3F);
}

const KeyCommand* FindCommandById(int id, int* group) {
  for (size_t g = 0; g < kGroups.size(); ++g) {
    for (const KeyCommand& entry : kGroups[g].entries) {
      if (entry.id == id) {
        if (group) *group = static_cast<int>(g);
        return &entry;
      }
    }
  }
  return nullptr;
}

bool IsHexEscape(const char* text) { return text && text[0] == '\\' && text[1] == 'x'; }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

const char* SkipCommandPrefixes(const char* text) {
  if (!text) return "";
  const char* p = text;
  while (*p) {
    uint8_t c = static_cast<uint8_t>(*p);
    if (c == kFieldCommandMark || c == kKeyOnlyMark || c == '~' || c == ' ' || c == '}') {
      ++p;
    } else if (c == '@') {
      p = SkipAtKey(p);
    } else if (c == '{') {
      ++p;
      p = SkipAtKey(p);
    } else {
      break;
    }
  }
  return p;
}

bool IsKeyOnlyCommand(const char* text) {
  if (!text) return false;
  const char* name = SkipCommandPrefixes(text);
  for (const char* p = text; p != name; ++p) {
    if (static_cast<uint8_t>(*p) == kKeyOnlyMark) return true;
  }
  return false;
}

std::string CommandDisplayName(const char* text) {
  std::string name;
  for (const char* p = SkipCommandPrefixes(text); *p && *p != '|' && name.size() < 63; ++p) {
    uint8_t c = static_cast<uint8_t>(*p);
    if (c == '&' || c == kFieldCommandMark) continue;
    name += c == kKeyOnlyMark ? '*' : static_cast<char>(c);
  }
  return name;
}

}  // namespace orvandel
