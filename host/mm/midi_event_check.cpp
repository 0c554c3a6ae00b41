#include "host/mm/midi_event_check.h"

#include "host/mm/midi_parse.h"

namespace host {

bool MidiEventCheck::Take(const BYTE* bytes, size_t count) {
  if (!bytes || count == 0 || count > kMaxMidiInputEvent) {
    inSysEx_ = false;
    return false;
  }
  const BYTE first = bytes[0];
  const bool opens = first == 0xF0;
  if (!opens && first < 0x80 && !inSysEx_) return false;
  if (opens || (inSysEx_ && (first < 0x80 || first == 0xF7))) {
    // A SysEx piece.
    bool open = true;
    for (size_t i = opens ? 1 : 0; i < count; ++i) {
      BYTE b = bytes[i];
      if (b < 0x80 || b >= 0xF8) continue;
      if (b == 0xF7 && i + 1 == count) {
        open = false;
        continue;
      }
      inSysEx_ = false;
      return false;
    }
    inSysEx_ = open;
    return true;
  }
  // One message.  A status other than a real-time byte ends an open SysEx
  // unfinished, as it does on the wire; a dropped message leaves none open.
  bool ok = first != 0xF7 && count == 1 + static_cast<size_t>(MidiDataBytes(first));
  for (size_t i = 1; ok && i < count; ++i) ok = bytes[i] < 0x80;
  if (!ok || first < 0xF8) inSysEx_ = false;
  return ok;
}

}  // namespace host
