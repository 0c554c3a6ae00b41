/*
 * Converts between ticks, microseconds and FrameTime by scaling with MulDiv, taking frame-rate
 * factors from one constant table that is looked up by format number or through a song's header.
 * SplitSmpte turns a FrameTime into clock fields, and MtcFullFrameToTime goes the other way from
 * MIDI Time Code bytes; both apply the drop-frame correction. The received rate code is the one
 * piece of changing state kept here.
 */
#include "song/time_conversion.h"

#include <algorithm>
#include <atomic>

#include "host/kernel/arith.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

// The 29.97 rows keep the nominal 30 and 2400 for counting frames; only the last three factors
// carry the true rate, as in 29.97 x 800 = 23976.
constexpr SmpteFormatRow kSmpteFormats[kSmpteFormatCount] = {
    {24, 1920, 19200, 1'200'000, 600'000},  // 24 fps
    {25, 2000, 20000, 1'250'000, 625'000},  // 25 fps
    {30, 2400, 24000, 1'500'000, 750'000},  // 30 fps drop frame
    {30, 2400, 24000, 1'500'000, 750'000},  // 30 fps
    {30, 2400, 23976, 1'498'500, 749'250},  // 29.97 fps drop frame
    {30, 2400, 23976, 1'498'500, 749'250},  // 29.97 fps
};

// One frame in FrameTime units.
constexpr int32_t kFrameTimePerFrame = 80;

std::atomic<int> receivedMtcRate{0};

// (x + 1) / 2 with an arithmetic shift: rounds half up, also for negatives.
int32_t HalfUp(int32_t x) { return static_cast<int32_t>((int64_t{x} + 1) >> 1); }

}  // namespace

const SmpteFormatRow& SmpteFormat(int format) {
  if (format < 0 || format >= kSmpteFormatCount) format = kDefaultSmpteFormat;
  return kSmpteFormats[format];
}

const SmpteFormatRow& SongSmpteFormat(SongPtr song) {
  return SmpteFormat(IsSong(song) ? SongHeaderRef(song).SmpteFormat() : kDefaultSmpteFormat);
}

// At 120 BPM (tempo 1,200,000), 500,000 µs give 960 ticks, one quarter note.
int32_t MicrosToTicks(int32_t micros, int32_t tempo) { return host::MulDiv(micros, tempo, kMicrosTempoDivisor); }

int32_t TicksToMicros(int32_t ticks, int32_t tempo) {
  if (tempo == 0) tempo = 10'000;
  return host::MulDiv(ticks, kMicrosTempoDivisor, tempo);
}

int32_t MicrosToRealTime(int32_t micros, int format) {
  return host::MulDiv(micros, SmpteFormat(format).fps800, 10'000'000);
}

int32_t TicksToRealTime(int32_t ticks, int32_t tempo, SongPtr song) {
  if (tempo == 0) tempo = 1;
  // Doubling first keeps the half that HalfUp then rounds: 960 ticks at tempo 1,200,000 and 25 fps
  // give 2000, halved to 1000. A MulDiv failure of -1 comes out of HalfUp as 0.
  int32_t twice = static_cast<int32_t>(std::clamp<int64_t>(2 * int64_t{ticks}, INT32_MIN, INT32_MAX));
  return HalfUp(host::MulDiv(twice, SongSmpteFormat(song).fps50000, tempo));
}

int32_t RealTimeToTicks(int32_t frameTime, int32_t tempo, SongPtr song) {
  int32_t twice = static_cast<int32_t>(std::clamp<int64_t>(2 * int64_t{tempo}, INT32_MIN, INT32_MAX));
  return HalfUp(host::MulDiv(frameTime, twice, SongSmpteFormat(song).fps50000));
}

int32_t TickSpanToRealTime(int32_t ticks, int32_t tempo) {
  return host::MulDiv(SongSmpteFormat(CurrentSong()).fps50000, ticks, tempo);
}

void SplitSmpte(int32_t frameTime, int format, SmpteTime* record) {
  if (!record) return;
  if (format == 4) format = 2;
  if (format == 5) format = 3;
  if (frameTime < 0) frameTime = 0;
  int32_t fps = format == 0 ? 24 : format == 1 ? 25 : 30;
  int32_t frames = frameTime / kFrameTimePerFrame;
  int32_t subFrames = frameTime % kFrameTimePerFrame;
  if (format == 2 && frames >= 1798) {
    // Drop frame: frame numbers 0 and 1 are skipped in every minute not
    // divisible by ten (17982 counted frames per ten minutes).
    int32_t q = (frames - 2) / 17982;
    int32_t r = (frames - 2) % 17982;
    // Frame 1800 has r = 1798, so it becomes 1802 and shows as 1:00 frame 2. The limit of 9 serves
    // r = 17980 and 17981, the first two frames of the next ten-minute block, which skips none:
    // 17982 becomes 18000, exactly 10:00.
    frames += 18 * q + 2 * std::min(r / 1798, 9);
  }
  int32_t minutesTotal = frames / (60 * fps);
  int32_t rest = frames % (60 * fps);
  record->seconds = static_cast<int16_t>(rest / fps);
  record->frames = static_cast<int16_t>(rest % fps);
  // Hours do not wrap at 24; the largest FrameTime gives about 310, which fits the field.
  record->hours = static_cast<int16_t>(minutesTotal / 60);
  record->minutes = static_cast<int16_t>(minutesTotal % 60);
  record->subFrames = static_cast<int16_t>(subFrames);
}

int32_t MtcFullFrameToTime(const uint8_t bytes[4], SongPtr song) {
  int rate = (bytes[0] >> 5) & 3;
  // 30 drop and 30 are kept as the song formats 4 and 5.
  receivedMtcRate.store(rate >= 2 ? rate + 2 : rate, std::memory_order_relaxed);
  int32_t s = (bytes[0] & 0x1F) * 3600 + (bytes[1] & 0x7F) * 60;
  // The song's format, not the rate in the message, decides how the fields are converted.
  int format = IsSong(song) ? SongHeaderRef(song).SmpteFormat() : kDefaultSmpteFormat;
  const SmpteFormatRow& row = SmpteFormat(format);
  int32_t result = row.frameTimePerSecond * (s + (bytes[2] & 0x7F)) + (bytes[3] & 0x7F) * kFrameTimePerFrame;
  if (format == 2 || format == 4) {
    int32_t m = s / 60;
    // Takes off two frames for each minute not divisible by ten: 1:00 frame 2 gives 144160 - 160 =
    // 144000, which is frame 1800.
    result += (m / 10 - m) * 2 * kFrameTimePerFrame;
  }
  return result;
}

int ReceivedMtcRate() { return receivedMtcRate.load(std::memory_order_relaxed); }

int32_t LineValueAt(int32_t position, int32_t startPosition, int32_t positionSpan, int32_t startValue,
                    int32_t valueSpan, int32_t minimum, int32_t maximum) {
  // Clearing the low eight bits makes the value move in steps of 256 ticks: position 700 counts as
  // 512. Positions before the start give a negative offset and extend the line backwards.
  int32_t offset = static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{position & ~0xFF} - startPosition, INT32_MIN, INT32_MAX));
  int64_t v = int64_t{startValue} + host::MulDiv(offset, valueSpan, positionSpan);
  if (v > maximum) v = maximum;
  if (v < minimum) v = minimum;
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace orvandel
