// Standard MIDI File export: the arrangement of the current song's root
// folder (its selected objects, or all of them when none is selected)
// written as a file of division 480.  One selected object of a plain
// sequence gives a format 0 file of one track holding the tempo and
// signature events too; otherwise a conductor track (tempo, SMPTE offset,
// time and key signatures) comes first and every sequence follows as a
// track chunk of its own, each written once.
//
// The file is written under a temporary name and renamed over the target
// only when complete: a failure keeps an older file of the name and leaves
// no partial one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvandel {

inline constexpr int kMidiExportDivision = 480;
inline constexpr int kExportNoMemory = -108;
inline constexpr int kExportCancelled = -128;
inline constexpr int kExportNothing = 1;  // no track with events

// Appends a variable-length quantity (7 bits a byte, high bit on all but
// the last); values are cut to 28 bits.
void WriteMidiVarLen(std::vector<uint8_t>& out, uint32_t value);

// Appends FF, the type, the length and at most size - 1 characters of a
// text; nothing for an empty one.
void WriteMidiTextMeta(std::vector<uint8_t>& out, uint32_t delta, const std::string& text, uint8_t type, int size);

// The bytes of the file the current song exports from `source` (a folder:
// its selected objects, every object when none is selected; a plain
// sequence: all of it after the conductor track), with `startReference`
// the position that becomes tick 0 (bar 1, or whole 4/4 bars earlier).
// `tracks` receives the number of track chunks (0: nothing to write).
std::vector<uint8_t> BuildMidiFileBytes(int& tracks, int32_t source, int32_t startReference);
// The same from the root folder with tick 0 at bar 1.
std::vector<uint8_t> BuildMidiFileBytes(int& tracks);

// The time offset a source is written with: 0 for the root folder, else
// its absolute start in the root folder's time.
int64_t MidiExportTimeOffset(int32_t source);

// Writes `bytes` to `path` (the program's spelling) through a temporary
// file put in place when complete, which keeps the file's links, mode,
// owner and group (host::CreateReplacementFile).  0, or the Win32 error of
// the first failing step (the old file then stays).
int WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes);

// Exports the current song to `path`: 0, kExportNothing (after its alert,
// nothing written), or an error code.
int ExportSongToMidiFile(const std::string& path);

}  // namespace orvandel
