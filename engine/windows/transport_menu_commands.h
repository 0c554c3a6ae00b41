// The small command handlers beside the transport menu: the editor view
// toggles, the window commands, the key hook of the frame with the
// document-changed guard of key commands, and the empty hook.
//
// A handler's argument is the menu entry's word: with 0x100 it answers
// whether the entry is enabled (a song exists), with 0x200 whether it is
// checked; otherwise it runs.  User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

inline constexpr uint32_t kMenuQueryEnabled = 0x100;
inline constexpr uint32_t kMenuQueryChecked = 0x200;
// The input event kind of a key command (InputState::eventKind).
inline constexpr uint8_t kEventKeyCommand = 2;
// A parameter box at least this wide counts as shown.
inline constexpr int16_t kParameterBoxShownWidth = 12;
// View byte 1, bit 2: the transport bar of an editor is hidden.
inline constexpr uint8_t kViewTransportHidden = 0x04;

// The default parameter-box width of a window template index (0 when the
// index has none).
int16_t DefaultParameterBoxWidth(int templateIndex);

// " Parameters": shows the current editor window's parameter box with its
// template's default width, or hides it.
int32_t ToggleParametersView(uint32_t flags);
// " Transport": shows or hides the current editor window's transport bar.
int32_t ToggleTransportView(uint32_t flags);
// "Key Commands...": the key-commands window.
int32_t OpenKeyCommandsCommand(uint32_t flags);
// The window commands: the low byte of `flags` is the template index of
// the window type to open for the selection (0 the event list).
int32_t OpenWindowCommand(uint32_t flags);

// The frame's key hook: unless key handling is suspended the key runs as a
// key command (input event kind 2, the document's changed flag
// remembered); a used key is marked handled so the window does not see it.
void KeyHook(int key, bool* handled);
// Remembers whether the current document was changed before a key command.
void SaveDocChangedFlag();
// Called by the document commands: during a key command, a document that
// was not changed before the key is unmarked again.
void TakeDocChangedForCommand();
// The empty hook.
void NoOp();

}  // namespace orvandel
