/*
 * Finds the key under the mouse and plays it through the record track's instrument. PlayKeyboard
 * loops while the button is held: KeyAtMouse gives the note, SendKeyboardNote ends the last note
 * and starts the new one, and InvertKey marks the key. They share one SentNote, which remembers
 * what sounds and through which object, so that a later call can end it there.
 */
#include "editors/keyboard/keyboard_keys.h"

#include <algorithm>

#include "engine/engine_commands.h"
#include "engine/recording.h"
#include "forms/mouse_input.h"
#include "host/user/activation.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "song/change_queue.h"
#include "song/sequences.h"

namespace orvandel {

namespace {

constexpr KeyGeometry kGeometry = {
    {8, 22, 43, 57, 71},
    {1, 3, 6, 8, 10},
    {0, 2, 4, 5, 7, 9, 11},
};
constexpr int kNoteOn = 0x90;
constexpr int kPlayVelocity = 64;
constexpr int kKeyInset = 2;
// A note given a length sounds until its sender ends it: the keyboard's
// notes end with their key.
constexpr int kHeldLength = 1;

struct SentNote {
  int status = 0;
  int note = 0;
  int16_t instrument = -1;  // the object the note went through
};
SentNote& Sent() {
  static SentNote sent;
  return sent;
}

bool HasInstrument(int16_t instrument) { return instrument >= 0 && GetEnvObject(instrument) != 0; }

// Inverting the same box again restores it, so PlayKeyboard clears a key with the very rectangle
// it was lit with.
void InvertKey(const KeyRect& r) {
  InvertBox(r.left + kKeyInset, r.top + kKeyInset, r.right - r.left - 2 * kKeyInset, r.bottom - r.top - 2 * kKeyInset);
}

}  // namespace

const KeyGeometry& KeyboardGeometry() { return kGeometry; }

// With the item at 0, 0, the point 110, 10 is in octave 1 at x 26, inside the black key at 22:
// note 12 + 3 + 36 = 51. At 110, 35 the white index is 26 * 7 / 84 = 2, giving note 52.
int KeyAtMouse(KeyRect* rect, int mouseX, int mouseY, int itemX, int itemY) {
  // Under capture the mouse can stand anywhere: inside the item the
  // divisions below stay non-negative.
  const int dx = std::clamp(mouseX - itemX, 0, kKeyboardWidth - 1);
  const int dy = std::clamp(mouseY - itemY, 0, kKeyHeight - 1);
  const int octave = dx / kOctaveWidth;
  const int within = dx - kOctaveWidth * octave;
  const int octaveX = itemX + kOctaveWidth * octave;
  int note = -1;
  KeyRect r;
  if (dy < kBlackKeyHeight) {
    for (int k = 0; k < kBlackKeys; ++k) {
      const int offset = kGeometry.blackOffset[k];
      if (within >= offset && within < offset + kBlackKeyWidth) {
        r = {octaveX + offset, itemY, octaveX + offset + kBlackKeyWidth, itemY + kBlackKeyHeight};
        note = octave * 12 + kGeometry.blackSemitone[k] + kLowestKeyNote;
        break;
      }
    }
  }
  // Between black keys the upper zone belongs to the white key too, yet its rectangle covers only
  // the part below the black keys.
  if (note < 0) {
    const int index = within * kWhiteKeysPerOctave / kOctaveWidth;
    r = {octaveX + index * kOctaveWidth / kWhiteKeysPerOctave, itemY + kBlackKeyHeight,
         octaveX + (index + 1) * kOctaveWidth / kWhiteKeysPerOctave, itemY + kKeyHeight};
    note = octave * 12 + kGeometry.whiteSemitone[index] + kLowestKeyNote;
  }
  if (rect) *rect = r;
  return std::clamp(note, 0, 127);
}

void SendKeyboardNote(int status, int note, int velocity) {
  SentNote& sent = Sent();
  // The note that sounds ends through the object it started on.
  if (sent.status == kNoteOn && HasInstrument(sent.instrument))
    SendEventNow(sent.instrument, 0, 0, 0, kNoteOn, sent.note, 0, 0);
  // Cleared before the instrument test, so that with no instrument nothing is left recorded as
  // sounding.
  sent.status = 0;
  const int16_t instrument = GetRecordTrackInstrument();
  if (!HasInstrument(instrument)) return;
  sent.status = status;
  sent.note = note;
  sent.instrument = instrument;
  if (status != 0) SendEventNow(instrument, 0, 0, 0, status, note, velocity, kHeldLength);
}

int SoundingKeyboardNote() { return Sent().status == kNoteOn ? Sent().note : -1; }

int PlayKeyboard(int itemX, int itemY) {
  const host::HWND window = Port().window;
  const host::HWND previous = BeginWindowCapture(window);
  int current = -1;
  KeyRect shown;
  // The press is the first pass: a click released at once still plays its
  // key.
  bool held = true;
  while (held) {
    KeyRect r;
    const int note = KeyAtMouse(&r, Input().mouseX, Input().mouseY, itemX, itemY);
    // Acting only on a change keeps a held key from being struck again. KeyAtMouse never answers
    // -1, so the first pass always plays.
    if (note != current) {
      if (current >= 0) InvertKey(shown);
      SendKeyboardNote(kNoteOn, note, kPlayVelocity);
      InvertKey(r);
      shown = r;
      current = note;
    }
    uperiodic();
    // Without a native window there is no capture to lose, and only the button ends the loop.
    held = MouseButtons() != 0 && (!window || host::GetCapture() == window);
  }
  if (current >= 0) InvertKey(shown);
  // Status 0 starts nothing; it just ends the last note.
  SendKeyboardNote(0, 0, 0);
  EndMouseCapture(previous);
  return 0;
}

}  // namespace orvandel
