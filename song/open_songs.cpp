/*
 * Keeps a process-wide vector of song pointers and tells whether a pointer still names a live song
 * by searching that vector first and then the blocks of the open documents.
 */
#include "song/open_songs.h"

#include <algorithm>
#include <vector>

#include "platform/handle_memory.h"
#include "song/change_notices.h"
#include "song/documents.h"
#include "song/song_block.h"
#include "song/undo.h"

namespace orvandel {
namespace {

std::vector<SongPtr>& Registered() {
  static std::vector<SongPtr> songs;
  return songs;
}

}  // namespace

void AddOpenSong(SongPtr song) {
  // A song found through an open document is not registered either, so it counts as open only
  // while that document is listed.
  if (!song || IsOpenSong(song)) return;
  Registered().push_back(song);
}

void RemoveOpenSong(SongPtr song) {
  if (!song) return;
  CancelReleasedSongNotices(song);
  // The song's undo step cannot outlive it.
  DropUndoStepOf(song);
  auto& songs = Registered();
  songs.erase(std::remove(songs.begin(), songs.end(), song), songs.end());
}

bool IsOpenSong(SongPtr song) {
  if (!song) return false;
  const auto& songs = Registered();
  if (std::find(songs.begin(), songs.end(), song) != songs.end()) return true;
  for (const Document* document : OpenDocuments()) {
    // The handle is resolved at each query, so the comparison uses the block's present address.
    if (document && document->songHandle && HandleData(document->songHandle) == song) return true;
  }
  return false;
}

bool IsValidOpenSong(SongPtr song) { return IsOpenSong(song) && IsSong(song); }

void MarkSongModified(SongPtr song) {
  if (IsValidOpenSong(song)) SongHeaderRef(song).SetModified(1);
}

void ClearOpenSongs() { Registered().clear(); }

}  // namespace orvandel
