// The source check that keeps byte-exact records behind their views.
//
// A record inside the 32-bit space (a song header, an editor window, the
// preferences image, ...) is read and written through its view class, whose
// offsets are private to it.  The check walks the program's source folders
// and reports every call of the little-endian field helpers (`Load8` ...
// `StoreS32` of host/mem/bytes.h, qualified or not) in a file that is not
// allowed to make them: the view headers, and the generic byte code that
// works on bytes rather than on records (the field helpers themselves, the
// big-endian byte swapper, the form engine's field reader, file parsers).
//
// The allowed files are listed in a text file, one path (relative to the
// source root) per line, each with its reason after a '#'; blank lines and
// lines starting with '#' are comments.  A listed file that no longer
// exists is reported too, so the list cannot go stale.
//
// Comments, string literals and character literals are skipped, so a
// comment that names a helper is no call.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace recordcheck {

struct Finding {
  std::string file;  // relative to the source root
  int line = 0;      // 1-based
  std::string text;  // the call as written, up to its opening parenthesis
};

// The calls of the field helpers in one file's text, comments and literals
// skipped.
std::vector<Finding> FindFieldCalls(std::string_view file, std::string_view source);

// The allow-list's paths; a malformed line (a path with blanks) is an error.
std::vector<std::string> ParseAllowList(std::string_view text, std::vector<std::string>& errors);

// Walks `folders` (relative to `root`) for .h and .cpp files and reports, as
// "file:line: what", every call in a file the allow-list does not name, and
// every allow-list entry that names no file.
std::vector<std::string> CheckTree(const std::string& root, const std::vector<std::string>& folders,
                                   const std::vector<std::string>& allowed);

}  // namespace recordcheck
