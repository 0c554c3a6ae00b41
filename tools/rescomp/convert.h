// Turns a resource file's bytes into the resource's bytes: text conversion to
// Windows-1252, CR LF line ends, and bitmap files without their file header.
#pragma once

#include <string>

#include "tools/rescomp/manifest.h"

namespace rescomp {

// False with a message (without the file name) when the file cannot become
// the resource: text that is not valid UTF-8 or holds a character
// Windows-1252 lacks, a bitmap file that is not a well-formed .bmp.
bool ConvertResource(const ManifestEntry& entry, std::string bytes, std::string& out, std::string& error);

// The packed bitmap of a .bmp file (header, colour table and bits, without
// the 14-byte file header), checked against the file's size.
bool PackedBitmapFromFile(const std::string& file, std::string& out, std::string& error);

}  // namespace rescomp
