/*
 * Builds the record of one enumerated device; a null GUID or string becomes an empty one.
 */
#include "media/dsound/zq_device.h"

namespace orvandel {

ZqDevice::ZqDevice(const host::GUID* guid, const char* description, const char* module, int32_t output)
    : guid_(guid ? *guid : host::GUID{}),
      description_(description ? description : ""),
      module_(module ? module : ""),
      output_(output) {}

}  // namespace orvandel
