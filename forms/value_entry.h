// Value entry: the text-to-value parser of typed field values.
//
// ENTRY POINT.  The value-entry work replaces this with the whole parser
// (terms, hexadecimal, note names, quoted characters).  What is here reads
// an optional sign and decimal digits: a leading '+' or '-' sets the
// relative-parse flag; in single-number mode the first character after the
// digits ends the number; the parse cursor is left behind the last
// character consumed.  User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

// Parses at most `maxChars` characters of `text`; sets the parse cursor.
int32_t ValueFromText(const char* text, int maxChars, bool singleNumber);
// The character after the last one the parser consumed.
const char*& ParseCursor();
// Set when the typed entry began with '+' or '-' (a relative change).
bool& RelativeParse();

}  // namespace orvandel
