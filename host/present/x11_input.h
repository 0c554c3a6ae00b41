// Desktop input into the host's input queue: X key symbols mapped to the
// virtual keys of the US keyboard table, and a translator that turns the
// X server's pointer and key events into injected input, keeping the
// modifier keys (Shift, Ctrl, Alt, Caps Lock) in step with the state the
// server reports.  Pure logic: no X connection is needed, so it compiles
// and is tested whether or not the X11 presenter is built.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "host/types.h"

namespace host::present {

// The modifier bits of an X event's state.
inline constexpr unsigned kXShiftMask = 1u << 0;
inline constexpr unsigned kXLockMask = 1u << 1;
inline constexpr unsigned kXControlMask = 1u << 2;
inline constexpr unsigned kXMod1Mask = 1u << 3;  // Alt
inline constexpr unsigned kXMod2Mask = 1u << 4;  // Num Lock on most servers

struct VirtualKey {
  UINT vk = 0;  // 0: the key symbol has no virtual key
  bool extended = false;
  friend bool operator==(const VirtualKey&, const VirtualKey&) = default;
};

// The virtual key of an X key symbol as the unshifted level of the key
// gives it (letters in either case give 'A'..'Z').  Keypad symbols give the
// keypad keys (the digits only for the digit symbols: without Num Lock the
// keypad gives navigation symbols, which map to the navigation keys without
// the extended flag, as the keypad's own keys do on the platform).
VirtualKey VirtualKeyForKeysym(uint32_t keysym);
// Whether a key symbol is a keypad digit or the keypad's decimal key.
bool IsKeypadDigitKeysym(uint32_t keysym);

// Where translated input goes (the host's queue, or a test's record).
class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void MouseMove(POINT screen) = 0;
  virtual void MouseButton(int button, bool down, POINT screen) = 0;  // 0 left, 1 right, 2 middle
  virtual void MouseWheel(int delta, POINT screen) = 0;
  virtual void Key(UINT vk, bool down, bool extended) = 0;
};

// The host's input queue (thread-safe injection).
class HostInputSink final : public InputSink {
 public:
  void MouseMove(POINT screen) override;
  void MouseButton(int button, bool down, POINT screen) override;
  void MouseWheel(int delta, POINT screen) override;
  void Key(UINT vk, bool down, bool extended) override;
};

// Turns X events of the desktop window into input.  Window coordinates are
// virtual-screen coordinates offset by the screen's top-left corner and are
// kept inside the screen (a drag may leave the desktop window).  Used by one
// thread at a time.
class InputTranslator {
 public:
  explicit InputTranslator(InputSink& sink, unsigned numLockMask = kXMod2Mask) : sink_(sink), numLock_(numLockMask) {}

  void SetScreen(RECT screen) { screen_ = screen; }
  void SetNumLockMask(unsigned mask) { numLock_ = mask; }
  void Motion(int x, int y, unsigned state);
  // X buttons: 1 left, 2 middle, 3 right, 4 and 5 the wheel (one notch of
  // 120 away from or towards the user per press); others are ignored.
  void Button(unsigned button, bool press, int x, int y, unsigned state);
  // `plain` and `shifted` are the key's symbols at its first two levels.  A
  // press of a key that is already down is a repeat; a release of a key that
  // is not down is ignored.
  void Key(uint32_t plain, uint32_t shifted, bool press, unsigned state);
  // The desktop window lost the keyboard: every key still down is released.
  void FocusLost();
  bool KeyIsDown(UINT vk, bool extended) const { return keys_[Index(vk, extended)]; }

 private:
  static std::size_t Index(UINT vk, bool extended) { return (vk & 0xFF) | (extended ? 0x100 : 0); }
  POINT ScreenPoint(int x, int y) const;
  void SyncModifiers(unsigned state, bool withLock);
  void Press(UINT vk, bool extended);
  void Release(UINT vk, bool extended);

  InputSink& sink_;
  unsigned numLock_;
  RECT screen_{0, 0, 1280, 1024};
  std::array<bool, 512> keys_{};
  bool capsOn_ = false;
  std::array<bool, 3> buttons_{};
};

}  // namespace host::present
