// Window types and their templates.
//
// A `WindowType` is a 16-bit code: 0x2000 the window shows one sequence,
// 0x4000 a horizontal time axis, 0x1000 a toolbar, and the low 6 bits index
// the template table.  Each of the twelve types with a template has a
// static `EditorWindow` image (kind 0xC4) in the 32-bit space, from which a
// new window's record is copied and into which a closing window's state goes
// back.  Indexes without a template (3, 7 and every index from 37 to 63)
// name no window.  User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"

namespace orvandel {

inline constexpr uint16_t WT_EVENT_LIST = 8321;
inline constexpr uint16_t WT_MATRIX = 28738;
inline constexpr uint16_t WT_HYPER = 28739;
inline constexpr uint16_t WT_SMALL = 4;
inline constexpr uint16_t WT_KEY_COMMANDS = 5;
inline constexpr uint16_t WT_MAPPED_INSTRUMENT = 7;
inline constexpr uint16_t WT_SCORE = 28744;
inline constexpr uint16_t WT_ARRANGE = 28745;
inline constexpr uint16_t WT_TRANSPORT = 10;
inline constexpr uint16_t WT_TEMPO_LIST = 8331;
inline constexpr uint16_t WT_WAVEPLAYER = 30;
inline constexpr uint16_t WT_KEYBOARD = 31;
inline constexpr uint16_t WT_MIXER = 8225;
inline constexpr uint16_t WT_VIDEO = 35;
// Codes that open the mixer.
inline constexpr uint16_t WT_MIXER_OPEN = 32;
inline constexpr uint16_t WT_MIXER_OPEN_2 = 4112;

inline constexpr int kWindowTypeTemplates = 37;

// The initial values of one template.
struct WindowTypeInit {
  int index;
  uint16_t code;
  int16_t x, y, width, height;
  uint32_t frameFlags;
  int16_t headerHeight;
  int16_t sequence;
  uint8_t zoomH, zoomV;
  uint8_t byte108, byte109;
  const char* title;  // null: built from the shown sequence
};
// The twelve templates' initial values, in index order.
const WindowTypeInit* WindowTypeInits(int* count);

// The template of `type & 0x3F`; 0 when that type has none (every index
// from 37 up included).  Made on first use.
EditorWindowPtr WindowTypeTemplate(uint16_t type);
// The same, refreshed: the shared-settings copy and the open stamp.
EditorWindowPtr GetWindowTypeRecord(uint16_t type);
// Every template back to its initial values (tests, and a new settings file).
void ResetWindowTypeTemplates();

}  // namespace orvandel
