// One enumerated sound device: its GUID (zero for the primary device, which
// the enumeration passes without one), description, driver module and
// whether it plays (1) or captures (0).
#pragma once

#include <cstdint>
#include <string>

#include "host/dsound/com.h"

namespace orvandel {

class ZqDevice {
 public:
  ZqDevice(const host::GUID* guid, const char* description, const char* module, int32_t output);
  virtual ~ZqDevice() = default;

  const host::GUID& Guid() const { return guid_; }
  bool HasGuid() const { return !(guid_ == host::GUID{}); }
  const std::string& Description() const { return description_; }
  const std::string& Module() const { return module_; }
  int32_t IsOutput() const { return output_; }

 private:
  host::GUID guid_;
  std::string description_;
  std::string module_;
  int32_t output_;
};

}  // namespace orvandel
