// The notes a real output device has sounding, so that resetting it
// (midiOutReset) can end each of them: a bit per channel and key, set by a
// note-on with a velocity above 0 and cleared by its note-off.  The reset
// messages are the note-offs of the sounding notes, then sustain off and
// all notes off on each of the 16 channels.
//
// Engine threads and the JACK process callback; no allocation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/types.h"

namespace host {

class SoundingNotes {
 public:
  // Notes a message sent to the device (any message; only notes count).
  void Note(const BYTE* bytes, size_t count);

  // Calls `send(bytes, 3)` for every reset message in order and forgets the
  // notes.  `send` answers false to stop (the rest stays for the next call);
  // answers true when every message was sent.
  template <class Send>
  bool Reset(Send&& send);

  bool AnySounding() const;

 private:
  uint64_t keys_[16][2] = {};
  int allOffChannel_ = 0;  // the next channel of the sustain-off/all-notes-off run
};

template <class Send>
bool SoundingNotes::Reset(Send&& send) {
  for (int channel = 0; channel < 16; ++channel) {
    for (int half = 0; half < 2; ++half) {
      while (keys_[channel][half]) {
        int bit = __builtin_ctzll(keys_[channel][half]);
        BYTE off[3] = {static_cast<BYTE>(0x80 | channel), static_cast<BYTE>(half * 64 + bit), 0};
        if (!send(off, 3)) return false;
        keys_[channel][half] &= keys_[channel][half] - 1;
      }
    }
  }
  for (; allOffChannel_ < 32; ++allOffChannel_) {
    int channel = allOffChannel_ / 2;
    BYTE message[3] = {static_cast<BYTE>(0xB0 | channel), static_cast<BYTE>(allOffChannel_ % 2 ? 123 : 64), 0};
    if (!send(message, 3)) return false;
  }
  allOffChannel_ = 0;
  return true;
}

}  // namespace host
