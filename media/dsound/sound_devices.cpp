/*
 * Loads the DirectSound library at run time and fills a playback and a capture list with one
 * device record per enumerated entry. InitSoundDevices makes the lists before enumerating, because
 * DeviceEnumCallback appends to them through the shared state and gives up without them. The
 * library handle stays in that state, as OpenFirstOutputDevice later looks up its creation entry
 * there. FreeSoundDevices deletes the records together with the lists, so pointers taken from
 * OutDevices or InDevices end with it.
 */
#include "media/dsound/sound_devices.h"

#include <cctype>
#include <memory>
#include <new>
#include <string_view>

#include "host/dsound/direct_sound.h"
#include "host/soundcard/libraries.h"
#include "platform/debug_trace.h"

namespace orvandel {
namespace {

struct SoundDeviceLists {
  std::unique_ptr<std::vector<ZqDevice*>> out;
  std::unique_ptr<std::vector<ZqDevice*>> in;
  host::HMODULE library = 0;
};

SoundDeviceLists& SoundDeviceListsState() {
  static SoundDeviceLists lists;
  return lists;
}

// Compares at each offset without regard to case; an empty `word` matches at once. The casts
// matter because tolower is undefined for negative char values.
bool SoundDeviceContainsText(std::string_view text, std::string_view word) {
  if (word.size() > text.size()) return false;
  for (size_t i = 0; i + word.size() <= text.size(); ++i) {
    bool same = true;
    for (size_t k = 0; k < word.size() && same; ++k)
      same = std::tolower(static_cast<unsigned char>(text[i + k])) == std::tolower(static_cast<unsigned char>(word[k]));
    if (same) return true;
  }
  return false;
}

void FreeSoundDeviceList(std::unique_ptr<std::vector<ZqDevice*>>& list) {
  if (!list) return;
  for (ZqDevice* d : *list) delete d;
  list.reset();
}

}  // namespace

bool InitSoundDevices() {
  SoundDeviceLists& l = SoundDeviceListsState();
  if (l.in) return true;
  l.out.reset(new (std::nothrow) std::vector<ZqDevice*>);
  l.in.reset(new (std::nothrow) std::vector<ZqDevice*>);
  if (!l.out || !l.in) return false;
  l.library = host::LoadLibraryA("DSound.dll");
  if (!l.library) return false;
  if (host::FAILED(host::CoInitialize(nullptr))) return false;
  return EnumerateSoundDevices();
}

bool EnumerateSoundDevices() {
  SoundDeviceLists& l = SoundDeviceListsState();
  using Enumerate = host::HRESULT (*)(host::LPDSENUMCALLBACKA, void*);
  auto out = reinterpret_cast<Enumerate>(host::GetProcAddress(l.library, "DirectSoundEnumerateA"));
  auto in = reinterpret_cast<Enumerate>(host::GetProcAddress(l.library, "DirectSoundCaptureEnumerateA"));
  if (!out || !in) return false;
  int32_t output = 1, capture = 0;
  bool ok = host::SUCCEEDED(out(&DeviceEnumCallback, &output));
  // The call stands left of `&&` so that capture devices are enumerated even when the playback
  // enumeration failed.
  ok = host::SUCCEEDED(in(&DeviceEnumCallback, &capture)) && ok;
  return ok;
}

host::BOOL DeviceEnumCallback(host::GUID* guid, const char* description, const char* module, void* context) {
  // TRUE skips just this device and lets the enumeration go on; FALSE would end it.
  if (SoundDeviceContainsText(description ? description : "", "emul")) return host::TRUE;
  SoundDeviceLists& l = SoundDeviceListsState();
  // The flag picks the list below: 1 is playback, while any other value, or a null context, goes
  // to the capture list.
  int32_t output = context ? *static_cast<int32_t*>(context) : 0;
  auto* device = new (std::nothrow) ZqDevice(guid, description, module, output);
  if (!device) return host::FALSE;
  std::vector<ZqDevice*>* list = output == 1 ? l.out.get() : l.in.get();
  if (!list) {
    delete device;
    return host::FALSE;
  }
  // The list owns the device only once push_back succeeds, so a failed growth deletes it here.
  // Catching also keeps the exception from unwinding through the library's enumeration code.
  try {
    list->push_back(device);
  } catch (const std::bad_alloc&) {
    delete device;
    return host::FALSE;
  }
  return host::TRUE;
}

void FreeSoundDevices() {
  SoundDeviceLists& l = SoundDeviceListsState();
  host::CoUninitialize();
  FreeSoundDeviceList(l.out);
  FreeSoundDeviceList(l.in);
  if (l.library) host::FreeLibrary(l.library);
  l.library = 0;
}

const std::vector<ZqDevice*>* OutDevices() { return SoundDeviceListsState().out.get(); }
const std::vector<ZqDevice*>* InDevices() { return SoundDeviceListsState().in.get(); }

ZqSound* OpenFirstOutputDevice(host::HWND window) {
  SoundDeviceLists& l = SoundDeviceListsState();
  if (!l.out || l.out->empty() || !l.library) return nullptr;
  using Create = host::HRESULT (*)(const host::GUID*, host::IDirectSound**, void*);
  auto create = reinterpret_cast<Create>(host::GetProcAddress(l.library, "DirectSoundCreate"));
  if (!create) return nullptr;
  const ZqDevice* first = l.out->front();
  host::IDirectSound* device = nullptr;
  // DirectSoundCreate takes a null GUID as the default device, which is what an entry without one
  // stands for.
  host::HRESULT hr = create(first->HasGuid() ? &first->Guid() : nullptr, &device, nullptr);
  ORVANDEL_ASSERT(host::SUCCEEDED(hr));
  if (host::FAILED(hr) || !device) return nullptr;
  device->SetCooperativeLevel(window, host::DSSCL_PRIORITY);
  auto* sound = new (std::nothrow) ZqSound(device);
  // With no ZqSound to hold it, the new device's reference must be dropped here.
  if (!sound) device->Release();
  return sound;
}

}  // namespace orvandel
