// Writes the C++ source that holds the resources' bytes and registers them
// and the string table with the host when the program starts.
#pragma once

#include <string>
#include <vector>

#include "tools/rescomp/manifest.h"

namespace rescomp {

struct Resource {
  ResourceId type;
  ResourceId name;
  std::string bytes;
};

std::string GenerateSource(const std::vector<Resource>& resources, const std::vector<StringEntry>& strings);

}  // namespace rescomp
