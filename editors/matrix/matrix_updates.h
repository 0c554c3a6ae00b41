// The matrix window's update pass: what each dispatched change notice of
// the window's song makes it do.  The reaction is decided first
// (MatrixReactionTo: pure, tests read it), then carried out.  A code in
// its interim form is handled as its base code; other songs' notices are
// passed over.  User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"
#include "song/change_queue.h"

namespace orvandel {

// The hint words of CN_SEQUENCE_CONTENT (its small value).
inline constexpr int16_t kHintSelectedOnly = 4;
inline constexpr int16_t kHintResetScroll = 11;
// The draw flags of the redraws.
inline constexpr uint16_t kMatrixContentFlags = 5;
inline constexpr uint16_t kMatrixSelectedFlags = 8;
inline constexpr uint16_t kMatrixTreeFlags = 8192;

struct MatrixReaction {
  int32_t showSequence = -1;     // >= 0: the window shows this sequence first
  bool scrollToFirstNote = false;  // to the first note's pitch of the shown sequence
  bool scrollToEvent = false;      // to the changed event and its pitch
  bool close = false;
  bool locatorRange = false;
  bool clearExtent = false;
  bool treeRedraw = false;
  bool resetScroll = false;
  bool contentRedraw = false;
  uint16_t contentFlags = 0;
  bool followWindow = false;       // the song position line brought up to date
  bool followSong = false;         // FollowSongPosition at the song position
  int scrollToPitch = -1;          // >= 0: the rows scroll to this pitch (the last note received)
  bool songField = false;          // the side column's song-setting field drawn again
  bool operator==(const MatrixReaction&) const = default;
};

MatrixReaction MatrixReactionTo(EditorWindowPtr window, NoticeRef notice);
void ApplyMatrixReaction(EditorWindowPtr window, NoticeRef notice, const MatrixReaction& reaction);
// Every notice of the dispatch buffer, then the end of the pass: the tool
// under the mouse.
void MatrixUpdatePass(EditorWindowPtr window);

// Tests: every reaction carried out is handed to the observer as well.
using MatrixReactionObserver = void (*)(const MatrixReaction& reaction);
void SetMatrixReactionObserver(MatrixReactionObserver observer);

}  // namespace orvandel
