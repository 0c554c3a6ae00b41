// PNG files of surfaces (libpng): screenshots and their reading back.
#pragma once

#include <string>

#include "host/gdi/surface.h"

namespace host {

// Writes 8-bit RGB; false when the file cannot be written.  The picture goes
// to a new file beside `utf8Path` that replaces it when complete, so a
// failed write leaves an existing file as it was; a symbolic link is
// written through and the file keeps its links, mode, owner and group
// (host/kernel/file_replacement.h).
bool WriteSurfacePng(const Surface& surface, const std::string& utf8Path);
// Reads any PNG libpng understands into a surface (alpha dropped); false for
// a missing or invalid file, or one larger than 16384 x 16384.
bool ReadSurfacePng(const std::string& utf8Path, Surface* out);

}  // namespace host
