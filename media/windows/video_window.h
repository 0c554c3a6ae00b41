// The video window (window type WT_VIDEO): it opens the song's movie on
// its first drawing (asking for a file when none is stored), shows it in
// the movie player's child window and keeps it with the song: Play runs
// it, Stop pauses it, a locate or a drift of more than 200 ms moves it to
// the song time minus the movie's SMPTE start.  The movie's file, SMPTE
// start and sound switch are the song's `VideoSettings`.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "media/video_settings.h"

namespace orvandel {

struct WindowRecord;
struct VideoWindowState;
struct SpecItem;


inline constexpr char kMovieFilesFilter[] = "Movie Files (*.AVI;*.MOV;*.MP4;*.MPG)\0*.avi;*.mov;*.mp4;*.mpg\0";
inline constexpr char kMoviePathTooLongAlert[] = "[1][The path of this movie is too long:|&][Cancel]";

// The settings of the current song, made (or grown to 308 bytes) when
// missing or short; 0 without a song or room.
VideoSettingsRef GetVideoSettings();

// The Options entries "Video Player..." (0), "Video Player as Float..."
// (1) and "Video Settings..." (3); with 0x100 answers whether a song is
// open.  3 opens the dialog "Video Player Settings"; 0 and 1 empty the
// stored path (so that a movie is chosen), close an open video window and
// open one (floating for 1).
int VideoCommand(int flags);
// Key command 539: the video window on the stored movie, without asking
// when one is stored.
int OpenMovieAgain();

// Opens the window's movie: returns 1 with a player, 0 when none could be
// opened (the error shown, the path emptied) or the dialog was cancelled,
// -1 for a nested call.  Flag 1 always asks for the file.
int OpenVideoForWindow(WindowRecord* record, VideoSettingsRef settings, int flags);
// The window's content: see the header comment.  `update` is the update
// pass (the change notices in the dispatch buffer are read).
void VideoWindowContent(WindowRecord* record, bool update);
// Play state and position follow the song.
void SyncVideoPlayState(WindowRecord* record);
void SyncVideoPosition(WindowRecord* record, int mode);
// The movie time (ms) the song position gives.
int32_t VideoTargetMs(WindowRecord* record);

// A press in the video window held longer than 250 ms: the popup at the
// mouse, 24 pixels up and left, with " 0.5 Size", " Original Size",
// " 2x Size", a separator and " Center".
void VideoWindowClick(int x, int y);
SpecItem* VideoPopupTree();
// The popup's entries: 0, 1, 2 set the zoom to 0.5, 1.0 and 2.0 (the
// window sized on the movie's native size); " Center" (9) changes nothing.
int VideoZoomCommand(int arg);

// Gives a window of type WT_VIDEO its routines and state.
void InstallVideoWindow(WindowRecord* record);
// The open video window of the active document (null: none) and its state.
WindowRecord* VideoWindow();
VideoWindowState* VideoStateOf(WindowRecord* record);

}  // namespace orvandel
