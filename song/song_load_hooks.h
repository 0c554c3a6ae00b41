// The services that loading, saving and opening songs call: the first
// tempo check, the song name from the file name and the drain of the MIDI
// input.  The big-endian conversion (ConvertBigEndianSong) is in
// song/big_endian_song.h; the score's passes are its hooks
// (song/editor_hooks.h).  User-interface thread only.
#pragma once

#include "song/tempo_list_marks.h"
#include <cstdint>
#include <string>

#include "platform/song_pointers.h"
#include "song/big_endian_song.h"
#include "song/root_instruments.h"
#include "song/tempo_list_check.h"

namespace orvandel {

// At the end of a load, makes the song's tempo (+282) and a tempo list of
// exactly one event agree: an event still at the 120 BPM default takes a
// song tempo that differs; otherwise the song takes the event's tempo (one
// held in 500..99,990,000; a damaged one is left alone).  Answers the tempo
// that stands, or, when the list holds another number of events (nothing
// changed then), the list's size in bytes (its events' cells, without the
// end marker).
int32_t GetFirstTempo();
// The song name a file name gives: its first 32 characters without the
// extension (from the last '.').
inline constexpr size_t kSongNameFromFileChars = 32;
std::string SongNameOfFile(const std::string& fileName);
// Names the current song's root folder after the document's file name (its
// flag character kept, the rest cut to the 32-byte name field) and keeps
// the name given, which SongNameFromFile answers.
void SetSongNameFromFile(const std::string& fileName);
const std::string& SongNameFromFile();
// (The score's after-load pass, the global score format and the freeing of
// the score's caches are the score's hooks, song/editor_hooks.h.)
// (The tempo list's check is in
// song/tempo_list_check.h, the resend of the root instruments in
// song/root_instruments.h.)

// Drops every entry waiting in the MIDI input ring (PopRecordEvent with
// kPopAllInput), so input that came in before the song was attached is not
// recorded into it.
void DrainRecordInput();

// The screenset state and the saving and restoring of a song's windows
// (CurrentScreensetNumber, ResetScreensetStateFlag, SaveScreenset,
// RestoreScreenset) are the windows' (platform/screensets.h); the song
// files reach them through platform/interface_hooks.h.

// Tests: everything back to its start.
void ResetSongLoadHooksForTesting();

}  // namespace orvandel
