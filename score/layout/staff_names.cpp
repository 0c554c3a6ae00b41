/*
 * Finds the text that names an environment object in the score, trying the sources in a fixed
 * order. StaffNameText first asks DeviceProgramName for a name from the device's own list, then
 * takes the program name of an unnamed instrument, and last the display name. Both functions check
 * the object number, the null object and the address range before reading a field.
 */
#include "score/layout/staff_names.h"

#include <algorithm>
#include <cstring>

#include "editors/common/env_object_helpers.h"
#include "engine/patch_names.h"
#include "engine/windows/environment_object_lists.h"
#include "host/mem/address_space.h"
#include "platform/song_pointers.h"
#include "song/environment_object.h"
#include "song/sequences.h"
#include "song/song_block.h"

namespace orvandel {

namespace {

constexpr uint16_t kStaffNameNoProgram = 0x8000;
// This many bytes of the object must lie in the address space before its fields are read.
constexpr uint32_t kStaffNameBytes = 78;

}  // namespace

bool DeviceProgramName(int32_t object, std::string* name) {
  const Ptr32 env = object > 0 && object <= 0x7FFF ? GetEnvObject(object) : 0;
  if (env == 0 || env == NullObjectOf(CurrentSong()) || !host::InSpace(env, kStaffNameBytes)) return false;
  const Ptr32 device = FindPatchListObject(env);
  // The device's length byte lies past its common fields: a record too
  // short to hold it (by its own size) gives no name.
  if (device == 0 || !InSongBlock(CurrentSong(), device, Type18PartRef::kBytesThroughEntryNameLength) ||
      EnvObjectRef(device).Size() < Type18PartRef::kBytesThroughEntryNameLength)
    return false;
  const InstrumentPartRef part(env);
  const char* text = DefaultInstrumentName(object, part.Program(), part.Channel());
  const size_t count = std::min<size_t>(Type18PartRef(device).EntryNameLength(), kStaffDeviceNameLength);
  // A null name is allowed, for a caller that only needs to know whether such a device exists.
  if (name) *name = std::string(text, strnlen(text, count));
  return true;
}

std::string StaffNameText(int32_t object) {
  const Ptr32 env = object > 0 && object <= 0x7FFF ? GetEnvObject(object) : 0;
  if (env == 0 || env == NullObjectOf(CurrentSong()) || !host::InSpace(env, kStaffNameBytes)) return {};
  std::string device;
  // A device name wins even when it is empty; the object's own name is not tried then.
  if (DeviceProgramName(object, &device)) return device.substr(0, kStaffDeviceNameLength);
  EnvObjectRef o(env);
  const uint8_t* field = o.NameField();  // a mark character, then up to 31
  std::string own;
  for (uint32_t i = 1; i < kObjectNameBytes && field[i]; ++i) own.push_back(static_cast<char>(field[i]));
  if ((o.Type() == 0 || o.Type() == 5) && (InstrumentPartRef(env).Program() & kStaffNameNoProgram) == 0 && (own.empty() || own == "*")) {
    const ProgramName program = GetProgramName(object);
    // The length is bounded by the array, so a text that fills it without a closing zero is still
    // read correctly.
    return std::string(program.text, strnlen(program.text, sizeof program.text));
  }
  const char* shown = ObjectDisplayName(env);
  if (shown == nullptr || shown[0] == 0) return {};
  return std::string(shown + 1);
}

}  // namespace orvandel
