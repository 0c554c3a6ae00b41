// The two device lists (playback and capture devices) built from the
// enumerations of "DSound.dll", loaded at run time, and the device object
// opened for the first playback device.  Built by the first sample player
// and freed with the last.
//
// User-interface thread.
#pragma once

#include <vector>

#include "host/dsound/com.h"
#include "host/types.h"
#include "media/dsound/zq_device.h"
#include "media/dsound/zq_sound.h"

namespace orvandel {

bool InitSoundDevices();
bool EnumerateSoundDevices();
// The enumeration callback: skips devices whose description contains
// "emul" (any case); false ends the enumeration when a device cannot be
// made.  `context` points to the output flag (1 playback, 0 capture).
host::BOOL DeviceEnumCallback(host::GUID* guid, const char* description, const char* module, void* context);
void FreeSoundDevices();

// The lists; null while not built.
const std::vector<ZqDevice*>* OutDevices();
const std::vector<ZqDevice*>* InDevices();

// Opens the first playback device through the library's device-creation
// entry with a cooperative level for `window`; null when there is none or
// it cannot be opened.  The caller owns the reference.
ZqSound* OpenFirstOutputDevice(host::HWND window);

}  // namespace orvandel
