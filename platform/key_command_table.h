// The key commands: six groups of commands, each command a fixed id (1-999),
// a text from table K that holds its name and its default key, and the
// routine it runs with its code.
//
// A command text is the name, '|' and the default key, optionally a second
// '|' and a help line, with prefixes before the name:
//   0xA5  the command works on a form field;
//   0xB7  (middle dot) a function only available as a key command;
//   '@' key modifier-letter  a default key written before the name, used
//         when the text has no '|' part (key: one character or "\x" and
//         two hexadecimal digits; letters 'M' 'T' Shift+Alt, 'O' Shift+Ctrl,
//         'm' 't' Alt, 'o' Ctrl, 's' Shift, 'u' Ctrl+Alt, 'x' any, others
//         none);
//   '~'   the next '@' key is a raw virtual-key code;
//   '{' '@' key '}'  a second key, ignored for the default.
// After '|': modifier letters ('^' 'a' 'o' Ctrl, 'c' Alt, 'm' 's' Shift,
// 'n' keypad, 'x' any) and one character or a key name (BS, DEL, DOWN, END,
// ENTER, ESC, HELP, HOME, INS, LEFT, NUM, PGDN, PGUP, RETURN, RIGHT, SPACE,
// TAB, UP; as many first letters as tell the names apart).
// User-interface thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/text.h"

namespace orvandel {

using KeyCommandRoutine = int32_t (*)(int32_t code);

struct KeyCommand {
  int16_t id = 0;       // 1-999: the assignment at 438 + 6 x id
  TextID text = 0;      // name and default key (table K)
  KeyCommandRoutine routine = nullptr;
  int16_t code = 0;     // passed to the routine
};

struct KeyCommandGroup {
  std::span<const KeyCommand> entries;
  int16_t context = 0;  // 0 always, 127 any window, 126 sequence windows, else a window type
  TextID name = 0;
};

// The text of a command or a group name in the current language, looked up
// each time (the tables keep it for the run).
const char* CommandText(const KeyCommand& entry);
const char* GroupName(const KeyCommandGroup& group);

// Group contexts.
inline constexpr int kContextAlways = 0;
inline constexpr int kContextAnyWindow = 127;
inline constexpr int kContextSequenceWindows = 126;

// The six groups in table order.
std::span<const KeyCommandGroup> KeyCommandGroups();
// Whether a group fits a window of type `context` (0: no window): its
// context is 0; or 127 with a window; or 126 and the type has bit 0x2000 or
// is 156; or the low 6 bits of both are equal.
bool GroupFitsContext(int groupContext, int context);
// The entry of a command id and its group index; null when no group has it.
const KeyCommand* FindCommandById(int id, int* group = nullptr);

// Command text helpers.
inline constexpr uint8_t kFieldCommandMark = 0xA5;
inline constexpr uint8_t kKeyOnlyMark = 0xB7;
// The position after the prefixes (0xA5, 0xB7, '~', '@' keys and '{...}').
const char* SkipCommandPrefixes(const char* text);
// Whether the text starts with "\x".
bool IsHexEscape(const char* text);
// 0-15 for a hexadecimal digit, -1 otherwise.
int HexDigitValue(char c);
// The display name: without prefixes, '&' marks and the '|' part; blanks,
// '}' and 0xA5 skipped; the middle dot becomes "*".  At most 63 characters.
std::string CommandDisplayName(const char* text);
// Whether the command is only available as a key (its text has the middle
// dot before the name).
bool IsKeyOnlyCommand(const char* text);

}  // namespace orvandel
