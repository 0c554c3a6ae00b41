// Text-table sources: the UTF-8 files under resources/text/ from which the
// TEXT resources are built.
//
// One entry a line: two key characters, a colon and the text ("Gr:Create
// Track").  Key characters are printable ASCII other than a blank.  In the
// text "\v" stands for the sub-string separator (byte 0x0B), "\t" for a tab
// and "\\" for a backslash; any other backslash, and any raw control
// character, is an error.  Lines starting with '#' are comments and empty
// lines are skipped; both are dropped from the resource.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rescomp {

struct TextTableLine {
  int line = 0;      // line number in the source, from 1
  std::string key;   // the two key characters
  std::string text;  // UTF-8, escapes decoded
};

// Reads a source; false with "line N: what" on the first malformed line.
// Duplicate keys are not checked here (the text check reports them).
bool ParseTextTableSource(std::string_view source, std::vector<TextTableLine>& lines, std::string& error);

// The table's text: one "Kk:text" line per entry, each ended by LF, escapes
// decoded, comments and empty lines dropped.  When `cp1252` is set, every
// text must have a Windows-1252 form (checked here so that an error names
// its source line).
bool TextTableFromSource(std::string_view source, bool cp1252, std::string& out, std::string& error);

}  // namespace rescomp
