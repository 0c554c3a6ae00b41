// A byte record written as text: the resource is a run of bytes of a given
// size, zero except where the source places bytes.
//
//   # a comment, to the end of the line (also after the bytes)
//   size 6438
//   at 456: 30 00 00 00 00 00
//
// "size N" comes first and once; each "at OFFSET:" line places its bytes
// (two hexadecimal digits each) from the decimal offset on, inside the size
// and over no byte placed before.
#pragma once

#include <string>
#include <string_view>

namespace rescomp {

// False with a message "line N: what" for a malformed source.
bool ByteRecordFromSource(std::string_view source, std::string& out, std::string& error);

}  // namespace rescomp
