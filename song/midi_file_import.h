// Standard MIDI File import: a file image (formats 0 and 1) becomes a new
// song built in a fresh block, exactly as a new song is made, with one
// sequence per track chunk on the root folder's tracks, the tempo and
// signature changes in the song's own lists and an instrument per track by
// MIDI channel.  The file is read once (song/midi_file_reader.h); when the
// song block turns out too small the song is built again in twice the
// memory, without asking or alerting again.
#pragma once

#include <cstdint>

#include "platform/handle_memory.h"
#include "song/midi_file_reader.h"

namespace orvandel {

struct Document;

// The document-open step for a Standard MIDI File: when the document's song
// handle holds a file beginning with "MThd", the file becomes a new song and
// the document holds that song's handle instead, named "From " and the
// file name and left untitled (Save asks for a file).  0 when the caller
// goes on loading the handle as a song (a converted file or no MIDI file at
// all), 1 when the open fails (after its alert).  The one without an
// argument works on the active document.  `fileBytes` is how much of the
// handle the file fills (the handle may have been grown for loading).
// User-interface thread only.
int ImportMidiFile(Document* document, uint32_t fileBytes = UINT32_MAX);
int ImportMidiFile();

// Builds a song from the MIDI file in `data` into a new handle stored in
// `*out`.  0 success (the new song is the current song), 1 failure after
// its alert (the previous current song is current again, the handle
// disposed and `*out` 0), -1 when no handle could be made at all.  A file
// the reader refuses without a single track gets its alert without a song
// being built for it.
int BuildSongFromMidiFile(Handle* out, Handle data);

// The same over bytes in memory (the pasted-data and test path).
int BuildSongFromMidiBytes(Handle* out, const uint8_t* bytes, int64_t size);

// Puts a read file image into the current song (a new song with its root
// folder): 0 or 1 on success, else a result code of midi_file_reader.h.
int ReadMidiFile(const MidiFileImage& image);

// The song end the events the Launches of `folder` play need (only the
// selected Launches with `selectedOnly`): the bar line after the last
// event's position, and not before any note's end (a note that never got a
// note-off, lasting to the end of the event range, counts by its start).
// 0 when they play no event.
int32_t SongEndCovering(int32_t folder, bool selectedOnly);

// The alert a failed read shows.
const char* MidiImportAlert(int result);

// Converts a block holding a Standard MIDI File ("MThd" ...) into a new
// song image (its own handle, the caller disposes of it); 0 on failure,
// after its alert.  The current song is left as it was.
Handle ConvertMidiFileToSongImage(Handle file);

}  // namespace orvandel
