// A song for the score's window tests: sequences with a two-stave style
// copy placed on the tracks of folders, the score's flags cleared before
// and its display lists freed after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "score/layout/score_relayout.h"
#include "score/model/global_format.h"
#include "score/model/global_format_record.h"
#include "score/model/score_style_record.h"
#include "score/model/score_styles.h"
#include "score/model/style_caches.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/track_tables.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {

// One bar in Position units.
inline constexpr int32_t kScoreTestBar = 0xF0000;

class ScoreSongFixture : public EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    origin = SongHeaderRef(song).StartOffset();
    SequenceRef(GetSeqPtr(root)).SetAbsoluteStart(0);
    WorkingFormat().SetDisplayOptions(0);
    SetStyleCopiesMissing(false);
    SetStylePassFlags(0);
  }
  void TearDown() override {
    FreeAllScoreCaches();
    SetStyleCopiesMissing(false);
    EventSongFixture::TearDown();
  }
  // A sequence with a two-stave style copy, one bar long.
  int32_t Piano() {
    const int32_t n = NewSequence();
    EXPECT_EQ(StyleToSeq(4, n), 1);
    SetSeqLength(GetSeqPtr(n), kScoreTestBar);
    return n;
  }
  LaunchRef Place(int32_t folder, int32_t sequence, int32_t track, int32_t at, int8_t transpose = 0) {
    LaunchRef launch(CreateSeqOnTrack(folder, origin + at, sequence, track, false));
    EXPECT_TRUE(launch);
    launch.SetTranspose(transpose);
    return launch;
  }
  void SetTrack(int32_t folder, int32_t k, int16_t instrument) {
    TrackEntryRef(GetTrackEntry(GetSeqPtr(folder), k)).SetInstrument(instrument);
  }
  // Stave i of a sequence's style copy.
  static StaveEntryRef CopyStave(int32_t n, int i) {
    SequenceRef s(GetSeqPtr(n));
    return ScoreStyleRef::CopyStave(GetSeqPtr(n) + static_cast<uint32_t>(s.Sevstart() - s.StyleCopyLength()), i);
  }
  int32_t origin = 0;
};

}  // namespace orvandel::testing
