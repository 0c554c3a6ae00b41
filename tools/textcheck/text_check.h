// The build-time check of the text tables under resources/text/.
//
// English is the reference.  For every language and table letter the check
// reports, each as "file:line: what" (or "file: what"):
// - a malformed line, and a key that occurs twice in one table;
// - a key of the English table that the other language's table lacks, and a
//   key that only the other language has;
// - a text whose number of sub-strings (\v), whose ^ codes (^P, ^0-^3) or,
//   for an alert text, whose number of buttons differs from the English
//   text, since code indexes the entries and buttons by number;
// - a table file that is missing, or not listed in resources.list as its
//   TEXT resource (language number x 100 + letter code) with the options
//   texttable, cp1252 and crlf.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/rescomp/text_table_source.h"

namespace textcheck {

struct Language {
  const char* folder;
  int number;
};
inline constexpr Language kLanguages[] = {{"english", 2}, {"german", 3}, {"french", 5}, {"dutch", 6}, {"norwegian", 7}};
inline constexpr char kLetters[] = {'C', 'G', 'H', 'K'};

// The path of a table below the resources folder ("text/german/G.txt").
std::string TablePath(const Language& language, char letter);

// Reads one table source; malformed lines and duplicate keys go to `errors`.
// The lines read so far are returned even when there are errors.
std::vector<rescomp::TextTableLine> CheckTable(const std::string& file, std::string_view source,
                                               std::vector<std::string>& errors);

// Compares a translated table with the English one of the same letter.
void CompareWithEnglish(const std::string& englishFile, const std::vector<rescomp::TextTableLine>& english,
                        const std::string& file, const std::vector<rescomp::TextTableLine>& lines,
                        std::vector<std::string>& errors);

// Checks that resources.list names every table as its resource.
void CheckManifest(const std::string& manifestFile, std::string_view manifest, std::vector<std::string>& errors);

// The whole check over a resources folder (its text/ tables and its
// resources.list).  No errors means the tables are complete.
std::vector<std::string> CheckTextTables(const std::string& resourcesFolder);

}  // namespace textcheck
