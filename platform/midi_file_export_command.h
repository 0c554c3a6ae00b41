// The File menu's "Export Selection as MIDI File..." (and its key command):
// what is written (the front editor window's sequence, else the song's root
// folder), the check of the selection and of events before bar 1, the file
// dialog and the write.  User-interface thread only.
#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace orvandel {

// What the check found: the source, the position that becomes tick 0 and
// the number of sequences with MIDI events.
struct MidiExportScan {
  int32_t source = -1;
  int32_t startReference = 0x960000;
  int tracks = 0;
  std::set<int32_t> visited;  // sequences scanned (each at most once)
  bool done = false;          // the start reference reached 0
};

// The sequence the export writes: the one the front editor window shows
// when its type shows one sequence, else the current song's root folder;
// -1 without a song.
int32_t MidiExportSource();

// Scans `sequence` for the export: in a folder only its selected events
// unless `all`, each Launch's sequence once with `all` set and the offset
// of its position; a folder event that is no Launch ends the folder's
// scan.  Every MIDI event of a plain sequence before the start reference
// moves it down by whole 4/4 bars, not below 0; a sequence with MIDI
// events counts as a track.
void ScanMidiExport(MidiExportScan& scan, int32_t sequence, bool all, int64_t offset);

// The check before the file dialog: selects the whole source when nothing
// in it is selected, scans it, alerts when nothing is to be written and
// asks what to do with events before bar 1.  0 to go on (`scan` holds the
// source and start reference), 1 cancelled.
int CheckMidiExport(MidiExportScan& scan);

// The Save dialog for a MIDI file: 1 with the chosen path, 0 cancelled.
int AskMidiFileName(std::string* path);

// Writes the file of `source` from `startReference` to `path` under the
// busy cursor: 0, -108 out of memory (after its alert), or the error code
// of the write (an older file of the name then stays).  Nothing to write
// alerts and writes nothing (0).
int WriteMidiFile(const std::string& path, int32_t source, int32_t startReference);

// The command: 0 done, -128 cancelled, -108 out of memory, or an error
// code of the file system.
int ExportMidiFile();

}  // namespace orvandel
