// Conversions between ticks, microseconds and FrameTime, the SMPTE split,
// MIDI Time Code full frames and the line tool's value.
#include "song/time_conversion.h"

#include <gtest/gtest.h>

#include "host/kernel/arith.h"
#include "song/song_header.h"
#include "tests/song/song_fixture.h"

namespace orvandel {
namespace {

class TimeConversionTest : public testing::SongFixture {
 protected:
  void SetFormat(int format) { SongHeaderRef(song).SetSmpteFormat(static_cast<uint8_t>(format)); }
};

TEST_F(TimeConversionTest, SpansAtSeveralTemposToMicroseconds) {
  struct Case {
    int32_t ticks, tempo, micros;
  };
  const Case cases[] = {
      {960, 1'200'000, 500'000},     // a quarter at 120 BPM
      {960, 600'000, 1'000'000},     // a quarter at 60 BPM
      {1920, 1'200'000, 1'000'000},  // two quarters at 120 BPM
      {960, 1'800'000, 333'333},     // 180 BPM, rounded to nearest
      {1, 1'200'000, 521},           // 520.83 µs
      {3840, 900'000, 2'666'667},    // a bar at 90 BPM, rounded up
      {-960, 1'200'000, -500'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ticks << " ticks at " << c.tempo);
    EXPECT_EQ(TicksToMicros(c.ticks, c.tempo), c.micros);
    // Back again: exact where the span is a whole number of ticks.
    if (c.micros % 1000 == 0) {
      EXPECT_EQ(MicrosToTicks(c.micros, c.tempo), c.ticks);
    }
  }
}

TEST_F(TimeConversionTest, TempoZeroNeverDividesByZero) {
  // Taken as 10,000 (1 BPM): one tick is 62,500 µs.
  EXPECT_EQ(TicksToMicros(1, 0), 62'500);
  // Taken as 1: one tick is fps x 50,000 / 1 halves, rounded.
  SetFormat(1);
  EXPECT_EQ(TicksToRealTime(1, 0, song), 1'250'000);
  EXPECT_EQ(MicrosToTicks(1'000'000, 0), 0);
  // MulDiv answers -1 for a zero divisor; halved and rounded up that is 0.
  EXPECT_EQ(RealTimeToTicks(2000, 0, song), 0);
  EXPECT_EQ(TickSpanToRealTime(1920, 0), -1);
}

TEST_F(TimeConversionTest, OneSecondOfTicksInEveryFormat) {
  struct Case {
    int format;
    int32_t frameTime;  // FrameTime of 1920 ticks at 120 BPM (one second), rounded
    int32_t microsecondFrameTime;  // MicrosToRealTime of one second
  };
  const Case cases[] = {
      {0, 1920, 1920}, {1, 2000, 2000}, {2, 2400, 2400}, {3, 2400, 2400}, {4, 2398, 2398}, {5, 2398, 2398},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    SetFormat(c.format);
    EXPECT_EQ(TicksToRealTime(1920, 1'200'000, song), c.frameTime);
    EXPECT_EQ(TickSpanToRealTime(1920, 1'200'000), c.frameTime);
    EXPECT_EQ(MicrosToRealTime(1'000'000, c.format), c.microsecondFrameTime);
    // The way back lands on the same tick count where a second is a whole
    // number of FrameTime units; 29.97 fps is 0.4 units off and lands one
    // tick later.
    EXPECT_EQ(RealTimeToTicks(c.frameTime, 1'200'000, song), c.format < 4 ? 1920 : 1921);
  }
}

TEST_F(TimeConversionTest, RealTimeRoundsHalfUpWithAnArithmeticShift) {
  SetFormat(1);  // fps x 50,000 = 1,250,000; at tempo 2,500,000 a tick is half a unit
  struct Case {
    int32_t ticks, frameTime;
  };
  const Case cases[] = {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {-1, 0}, {-3, -1}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks);
    EXPECT_EQ(TicksToRealTime(c.ticks, 2'500'000, song), c.frameTime);
  }
  // 1 FrameTime at 25 fps and 120 BPM is 0.96 ticks: rounds to 1.
  EXPECT_EQ(RealTimeToTicks(1, 1'200'000, song), 1);
  EXPECT_EQ(RealTimeToTicks(-1, 1'200'000, song), -1);
}

TEST_F(TimeConversionTest, AFormatOutsideTheTableReadsAsTwentyFiveFrames) {
  SetFormat(9);
  EXPECT_EQ(TicksToRealTime(1920, 1'200'000, song), 2000);
  EXPECT_EQ(SmpteFormat(-1).fps800, 20000);
  EXPECT_EQ(SmpteFormat(6).framesPerSecond, 25);
}

TEST_F(TimeConversionTest, SplitSmpteCountsDropFrames) {
  struct Case {
    int32_t frameTime;
    int format;
    SmpteTime expected;
  };
  const Case cases[] = {
      {1799 * 80, 2, {0, 0, 59, 29, 0}},
      {1800 * 80, 2, {0, 1, 0, 2, 0}},  // frames 0 and 1 of minute 1 are skipped
      {1801 * 80, 2, {0, 1, 0, 3, 0}},
      {3597 * 80, 2, {0, 1, 59, 29, 0}},
      {3598 * 80, 2, {0, 2, 0, 2, 0}},
      {17981 * 80, 2, {0, 9, 59, 29, 0}},
      {17982 * 80, 2, {0, 10, 0, 0, 0}},  // minute 10 keeps its frames 0 and 1
      {17984 * 80, 2, {0, 10, 0, 2, 0}},
      {19782 * 80, 2, {0, 11, 0, 2, 0}},
      {1800 * 80 + 17, 4, {0, 1, 0, 2, 17}},  // 29.97 drop counts as 30 drop
      {1800 * 80, 3, {0, 1, 0, 0, 0}},        // non-drop 30
      {1800 * 80, 5, {0, 1, 0, 0, 0}},
      {3600 * 25 * 80 + 79, 1, {1, 0, 0, 0, 79}},
      {(24 * 61 + 5) * 80 + 40, 0, {0, 1, 1, 5, 40}},
      {-500, 1, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.frameTime << " in format " << c.format);
    SmpteTime t{9, 9, 9, 9, 9};
    SplitSmpte(c.frameTime, c.format, &t);
    EXPECT_EQ(t, c.expected) << t.hours << ":" << t.minutes << ":" << t.seconds << ":" << t.frames << "." << t.subFrames;
  }
}

TEST_F(TimeConversionTest, MtcFullFramesConvertAndRoundTripThroughTheSplit) {
  struct Case {
    int songFormat;
    uint8_t bytes[4];
    int32_t frameTime;
    int rate;
    bool validCode;  // drop frame has no frames 0 and 1 in minutes not divisible by ten
  };
  const Case cases[] = {
      {2, {0x40, 1, 0, 0}, 60 * 2400 - 2 * 80, 4, false},  // 00:01:00:00 at 30 drop
      {2, {0x40, 1, 0, 2}, 60 * 2400, 4, true},
      {3, {0x60, 1, 0, 0}, 60 * 2400, 5, true},
      {1, {0x20, 0, 1, 5}, 2000 + 5 * 80, 1, true},
      {0, {0x01, 0, 0, 0}, 3600 * 1920, 0, true},
      {2, {0x40, 10, 0, 0}, 600 * 2400 - 9 * 160, 4, true},  // minute 10 drops nothing itself
      {4, {0x40, 3, 2, 7}, (182 * 2400 + 7 * 80) - 3 * 160, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.songFormat);
    SetFormat(c.songFormat);
    EXPECT_EQ(MtcFullFrameToTime(c.bytes, song), c.frameTime);
    EXPECT_EQ(ReceivedMtcRate(), c.rate);
    if (!c.validCode) continue;
    // The split of the time gives the time code back.
    SmpteTime t;
    SplitSmpte(c.frameTime, c.songFormat, &t);
    EXPECT_EQ(t.hours, c.bytes[0] & 0x1F);
    EXPECT_EQ(t.minutes, c.bytes[1]);
    EXPECT_EQ(t.seconds, c.bytes[2]);
    EXPECT_EQ(t.frames, c.bytes[3]);
  }
}

TEST_F(TimeConversionTest, LineValueInterpolatesAndClamps) {
  struct Case {
    int32_t position, start, span, startValue, valueSpan, minimum, maximum, expected;
  };
  const Case cases[] = {
      {0x960000 + 0x1E000, 0x960000, 0x3C000, 0, 100, 0, 127, 50},
      {0x960000 + 0x1E0FF, 0x960000, 0x3C000, 0, 100, 0, 127, 50},  // the low 8 bits are ignored
      {0x960000 + 0x3C000, 0x960000, 0x3C000, 20, -40, 0, 127, 0},  // below the minimum
      {0x960000 + 0x78000, 0x960000, 0x3C000, 100, 100, 0, 127, 127},
      {0x960000, 0x960000, 0x3C000, 64, 10, 0, 127, 64},
      // A maximum below the minimum: the minimum wins (limited in that order).
      {0x960000, 0x960000, 0x3C000, 64, 10, 70, 60, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(LineValueAt(c.position, c.start, c.span, c.startValue, c.valueSpan, c.minimum, c.maximum), c.expected);
  }
}

}  // namespace
}  // namespace orvandel
