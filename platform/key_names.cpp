/*
 * Builds the text for an assigned key: KeyCommandText puts the modifiers in front of KeyName,
 * which passes keys without a printable character to VirtualKeyName.
 */
#include "platform/key_names.h"

#include <algorithm>
#include <cstdint>

#include "host/user/input.h"
#include "platform/text.h"

namespace orvandel {
namespace {

uint8_t KeyUpperCase(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - ('a' - 'A')) : c; }

}  // namespace

std::string VirtualKeyName(const KeyAssignment& assignment) {
  host::UINT scan = host::MapVirtualKeyA(assignment.key, host::MAPVK_VK_TO_VSC);
  if (scan) {
    char buffer[60] = {};
    host::LONG lParam = static_cast<host::LONG>(scan << 16);
    // Bit 24 is the extended-key bit of a key message; it tells apart keys that share a scan code,
    // such as the arrows and their keypad twins.
    if (assignment.flags & kKeyFlagKeypad) lParam |= 1 << 24;
    int n = host::GetKeyNameTextA(lParam, buffer, sizeof buffer);
    if (n <= 0) return " ";
    return std::string(buffer, static_cast<size_t>(std::min(n, 59)));
  }
  host::UINT mapped = host::MapVirtualKeyA(assignment.key, host::MAPVK_VK_TO_CHAR) & 0xFF;
  if (mapped) return std::string(1, static_cast<char>(mapped));
  return "(key ?)";
}

std::string KeyName(const KeyAssignment& assignment) {
  if (assignment.key == 0) return {};
  // Bytes up to 32, such as 8, 13 and 32, equal the virtual keys of Backspace, Enter and Space, so
  // they can be named the same way.
  if ((assignment.flags & kKeyFlagVirtual) || assignment.key <= 32) return VirtualKeyName(assignment);
  std::string name;
  if (assignment.flags & kKeyFlagKeypad) {
    name = ResolveTextID(MakeTextID('H', "p6"));
    name += '-';
  }
  name += static_cast<char>(KeyUpperCase(assignment.key));
  return name;
}

std::string KeyCommandText(int command) {
  if (command < 1 || command >= kKeyAssignmentCount) return {};
  KeyAssignment a = KeyAssignmentRef(command).Get();
  if (a.key == 0) return {};
  std::string text;
  // The order is fixed: 'z' with Shift and Ctrl gives "Ctrl+Shift+Z".
  if (a.modifiers & kKeyModCtrl) text += "Ctrl+";
  if (a.modifiers & kKeyModAlt) text += "Alt+";
  if (a.modifiers & kKeyModShift) text += "Shift+";
  return text + KeyName(a);
}

}  // namespace orvandel
