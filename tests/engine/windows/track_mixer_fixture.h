// The track mixer's view of the root folder with the song playing to
// captured virtual ports: the MIDI timer running, the folder cut down to two
// tracks, and presses whose drag plays a list of mouse moves, one a poll of
// the tracking loop.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/midi_timer.h"
#include "engine/windows/track_mixer_window.h"
#include "forms/mouse_input.h"
#include "host/mm/virtual_midi.h"
#include "song/track_objects.h"
#include "tests/engine/playback_fixture.h"

namespace orvandel::testing {

class TrackMixerFixture : public PlaybackFixture {
 protected:
  using Bytes = std::vector<uint8_t>;

  void SetUp() override {
    PlaybackFixture::SetUp();
  }
  void TearDown() override {
    SetMousePollRoutine(nullptr);
    PlaybackFixture::TearDown();
  }

  // The timer started and the view on the root folder, whose tracks past
  // the second are deleted.
  void StartOnTwoTracks() {
    StartMidiTimer();
    view.folder = root;
    view.visibleWidth = 300;
    view.height = 420;
    while (GetTrackCount(root) > 2) ASSERT_EQ(DeleteTrackAndRenumber(root, GetTrackCount(root)), 0);
  }
  // Plays on a while and forgets what every port sent until then.
  void Clear() {
    Run(5'000);
    for (int p = 0; p < 5; ++p) host::ClearVirtualMidiCapture(static_cast<host::UINT>(p));
  }
  // The messages of a kind the first port sent, after playing on a while.
  std::vector<Bytes> SentOfKind(host::CapturedMidi::Kind kind) {
    Run(20'000);
    std::vector<Bytes> out;
    for (const host::CapturedMidi& m : host::VirtualMidiCapture(0)) {
      if (m.kind == kind) out.push_back(m.bytes);
    }
    return out;
  }

  // The mouse at height y with the left button down, to be dragged up by
  // moves[i] from y at poll i and released after the last.
  static void StartDrag(int y, std::vector<int> moves) {
    dragMoves = std::move(moves);
    dragPolls = 0;
    dragFromY = y;
    SetMousePollRoutine(PlayDrag);
    Input().mouseY = static_cast<int16_t>(y);
  }
  // A press on the view at (x, y) dragged that way; answers whether it hit.
  bool PressAndDrag(int x, int y, std::vector<int> moves, uint8_t modifiers) {
    StartDrag(y, std::move(moves));
    const bool hit = TrackMixerPress(view, x, y, modifiers, 1, true);
    SetMousePollRoutine(nullptr);
    return hit;
  }
  static void PlayDrag(InputState& in) {
    if (dragPolls < dragMoves.size()) {
      in.mouseY = static_cast<int16_t>(dragFromY - dragMoves[dragPolls]);
      in.buttons = kButtonLeft;
    } else {
      in.buttons = 0;
    }
    ++dragPolls;
  }
  static inline std::vector<int> dragMoves;
  static inline int dragFromY = 0;
  static inline size_t dragPolls = 0;

  TrackMixerView view;
};

}  // namespace orvandel::testing
