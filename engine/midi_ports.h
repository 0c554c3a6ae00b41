// The engine's MIDI devices: which devices the user enabled (one WIN.INI
// key per device) and how the ports of multi-port interfaces are known.
//
// The device tables, opening and closing, input buffers and the SysEx
// header pool are not built yet; what is here is what they are built on.
// User-interface thread.
#pragma once

#include <cstdint>

#include "host/mm/midi_types.h"

namespace orvandel {

// The WIN.INI section of the device keys.
inline constexpr const char* kPortSection = "Orvandel";
// The manufacturer id our multi-port interface driver reports.
inline constexpr host::WORD kInterfaceDriverManufacturerId = 0x4F52;

// The device name made into a key: every character that is not a letter or
// digit becomes '_', the text is cut after its last letter or digit ("_"
// when it has none); at most 99 characters of the name are used.
void SanitisePortName(const char* name, char* out, int size);
// The value of the key `format` (with one %s) names for the device: 0
// disabled, else enabled.  A missing key, or one not below 9999 as
// unsigned, is written as "1" and answers 1.
uint32_t PortEnabled(const char* keyFormat, const char* deviceName);

// 0, 1 (member of a multi-port interface) or 3 (member and its "all"
// port).
uint32_t InterfaceFlags(host::WORD manufacturer, host::WORD product, const char* name);

// The output devices' callback: a long message the driver is done with
// (MOM_DONE) goes back to the SysEx header pool.  Output callback thread
// (and the thread of a midiOutReset): no allocation, no blocking.
void MidiOutProc(host::HMIDIOUT out, host::UINT message, host::DWORD_PTR instance, host::DWORD_PTR param1,
                 host::DWORD_PTR param2);

}  // namespace orvandel
