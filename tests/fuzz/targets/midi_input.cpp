// MIDI events other programs send to our input ports, as the real backends
// take them: each event goes through the input check, and what the check
// takes is split as the input port calls split their bytes.  The check's
// promise: a stream of taken events never holds a stray data byte or a
// message cut short, and the check takes the continuation of a SysEx only
// while the splitter is inside one.
//
// Input: events, each a length byte (0 to 255) and that many bytes.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "host/mm/midi_event_check.h"
#include "host/mm/midi_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  host::MidiEventCheck check;
  host::MidiStreamSplitter splitter;
  size_t at = 0;
  while (at < size) {
    size_t length = data[at++];
    if (length > size - at) length = size - at;
    const uint8_t* event = data + at;
    at += length;
    if (!check.Take(event, length)) continue;
    for (size_t i = 0; i < length; ++i) {
      host::MidiParseResult r = splitter.Feed(event[i]);
      for (size_t e = 0; e < r.count; ++e) FUZZ_CHECK(r.events[e].kind != host::MidiParseEvent::Kind::Error);
    }
    FUZZ_CHECK(!check.InSysEx() || splitter.InSysEx());
  }
  return 0;
}
