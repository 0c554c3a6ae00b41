// The keyboard window's keys: the geometry of one octave, the key under a
// point and the notes the mouse plays through the record track's
// instrument.
//
// An octave is 84 pixels wide: seven white keys of 12 pixels, 44 high,
// and five black keys 7 wide and 29 high at x 8, 22, 43, 57 and 71 for the
// semitones 1, 3, 6, 8 and 10.  The leftmost key is note 36.
// User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

inline constexpr int kOctaveWidth = 84;
inline constexpr int kWhiteKeyWidth = 12;
inline constexpr int kWhiteKeysPerOctave = 7;
inline constexpr int kKeyHeight = 44;
inline constexpr int kBlackKeyHeight = 29;
inline constexpr int kBlackKeyWidth = 7;
inline constexpr int kBlackKeys = 5;
inline constexpr int kLowestKeyNote = 36;
inline constexpr int kKeyboardOctaves = 5;
inline constexpr int kKeyboardWidth = kKeyboardOctaves * kOctaveWidth;

struct KeyGeometry {
  uint8_t blackOffset[kBlackKeys];
  uint8_t blackSemitone[kBlackKeys];
  uint8_t whiteSemitone[kWhiteKeysPerOctave];
};
const KeyGeometry& KeyboardGeometry();

struct KeyRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const KeyRect&, const KeyRect&) = default;
};
// The key under the point for a keyboard item at itemX, itemY: its note
// (0 .. 127) and its rectangle.  A point left of or above the item (the
// mouse under capture) counts as the item's edge.
int KeyAtMouse(KeyRect* rect, int mouseX, int mouseY, int itemX, int itemY);

// Sends through the record track's instrument (nothing when it has none):
// first the note-off (a velocity-0 note-on) of the last note-on sent, then
// a non-zero status with the note and velocity.  Status 0 only ends.
void SendKeyboardNote(int status, int note, int velocity);
// The note sounding from the keyboard, -1 for none.
int SoundingKeyboardNote();

// The mouse-down on the keyboard item: while the button is held the key
// under the mouse plays (velocity 64) and shows inverted (2 pixels in from
// its edges), each key once while it is under the mouse; the release, a
// lost capture or the window's going ends the note.
int PlayKeyboard(int itemX, int itemY);

}  // namespace orvandel
