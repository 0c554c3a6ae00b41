// A fresh song for the song tests: a locked handle made the current song,
// alerts recorded (and answered from a script), plus helpers that read the
// block by offset.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "host/mem/bytes.h"
#include "platform/alerts.h"
#include "platform/handle_memory.h"
#include "platform/song_pointers.h"
#include "song/arrangement_compile.h"
#include "song/edit_lock.h"
#include "song/song_block.h"
#include "song/tempo_list_marks.h"

namespace orvandel::testing {

struct AlertLog {
  static std::vector<std::string>& Texts() {
    static std::vector<std::string> texts;
    return texts;
  }
  // Answers for the next alerts; the default button when empty.
  static std::deque<int>& Answers() {
    static std::deque<int> answers;
    return answers;
  }
  static int Observe(int defaultButton, const std::string& text) {
    Texts().push_back(text);
    if (Answers().empty()) return defaultButton;
    int a = Answers().front();
    Answers().pop_front();
    return a;
  }
};

class SongFixture : public ::testing::Test {
 protected:
  static constexpr uint32_t kBlockSize = 64 * 1024;

  void SetUp() override {
    AlertLog::Texts().clear();
    AlertLog::Answers().clear();
    SetAlertObserver(&AlertLog::Observe);
    InitMemory();
    // No check or compile an earlier test's edits asked for: the idle poll
    // would run them on this test's song and windows (the tempo list's
    // check posts its position and tempo notices, redrawing what the test
    // watches; a compile left at 2 sweeps its sequences).
    ClearTempoChangedMark();
    SetCompileNeeded(0);
    song = MakeSongBlock(kBlockSize);
    SetCurrentSong(song);
    NewSong();
  }

  void TearDown() override {
    SetCurrentSong(0);
    SetActiveSong(0);
    SetPlayingSong(0);
    for (Handle h : handles) DisposeHandle(h);
    SetAlertObserver(nullptr);
  }

  // A locked, cleared block with its block end set (not yet a song).
  Ptr32 MakeSongBlock(uint32_t size) {
    Handle h = NewHandleClear(size);
    EXPECT_NE(h, 0u);
    HLock(h);
    handles.push_back(h);
    Ptr32 block = HandleData(h);
    SongHeaderRef(block).SetBlockEnd(block + size - kBlockEndGap);
    return block;
  }

  uint32_t U32(uint32_t off) const { return host::Load32(song, off); }
  int32_t S32(uint32_t off) const { return host::LoadS32(song, off); }
  uint16_t U16(uint32_t off) const { return host::Load16(song, off); }
  int16_t S16(uint32_t off) const { return host::LoadS16(song, off); }
  uint8_t U8(uint32_t off) const { return host::Load8(song, off); }

  std::vector<std::string>& alerts() { return AlertLog::Texts(); }
  void Answer(int button) { AlertLog::Answers().push_back(button); }

  SongPtr song = 0;
  std::vector<Handle> handles;
};

}  // namespace orvandel::testing
