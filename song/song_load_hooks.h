// The services that loading, saving and opening songs call and that other
// parts of the program own (the score, the screensets, the input ring, the
// big-endian conversion).
//
// ENTRY POINTS.  Each does the least its callers need, as said at each;
// the owning parts replace them.  User-interface thread only.
#pragma once

#include "editors/tempo_list_marks.h"
#include "platform/drawing_port.h"
#include <cstdint>
#include <string>

#include "song/song_pointers.h"

namespace orvandel {

// The big-endian conversion of a song image: answers whether it turned
// the image into a little-endian one.  Converts nothing yet: a big-endian
// image is then refused as "not a song".
bool ConvertBigEndianSong(host::Addr32 block, uint32_t size);
// Stores the first tempo of the tempo list into the song (+282).  Does
// nothing yet.
void GetFirstTempo();
// Copies the file name into the song.  Keeps the name for tests only.
void SetSongNameFromFile(const std::string& name);
const std::string& SongNameFromFile();
// The score's after-load pass, its global format and caches: nothing yet.
void AfterSongLoadScore();
void LoadGlobalFormat();
void FreeAllScoreCaches();
// Sends the initial settings of every root-folder instrument: nothing yet.
void ResendRootInstruments();
// Runs the tempo list's check: nothing yet.
void CheckTempoList();
// Drains the MIDI input ring: nothing yet.
void DrainRecordInput();

// The screenset state: the current screenset number, the state flag reset
// before a song's windows are opened.
int CurrentScreensetNumber();
void SetCurrentScreensetNumber(int number);
void ResetScreensetStateFlag();
// Reopens the windows of screenset `number` of the current song and answers
// how many windows opened (0 without a current song).  It closes the
// windows of the active document and those without document first.
// ENTRY POINT: the saved window layouts of a song are not read yet, so
// every song is one without a saved layout: it gets the default windows of
// its screenset number (up to 3 the transport first, then 1 the arrange,
// 2 the event list, 3 the score, 5 the hyper view, 6 the matrix, 8 the
// mixer, each for the root folder).  The screenset work replaces it.
int RestoreScreenset(int number);
// Stores the current screenset's window layout in the song: nothing yet.
void SaveScreenset();

// Tests: everything back to its start.
void ResetSongLoadHooksForTesting();

}  // namespace orvandel
