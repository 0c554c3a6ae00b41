// Wave voices: regions, the velocity start offset, the scheduled start's
// early and late corrections, conversions to 16-bit values.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "host/kernel/clock.h"
#include "media/dsound/sound_devices.h"
#include "media/wave/wave_voice.h"
#include "tests/media/media_test_support.h"

namespace orvandel {
namespace {

using media_testing::WaveSpec;

// A wave file's name: the stem, the number, ".wav".
std::string NumberedWave(const char* stem, size_t number) {
  std::string name = stem;
  name += std::to_string(number);
  name += ".wav";
  return name;
}

// The fixture owns the voices made by Voice() and the sound they play on. A test that builds a
// WaveVoice on its own stack must not put it in voices_, because TearDown deletes what is listed
// there.
class WaveVoiceTest : public media_testing::MediaFixture {
 protected:
  void SetUp() override {
    MediaFixture::SetUp();
    // A failed assertion leaves SetUp early and the test body is skipped, but TearDown still runs.
    // sound_ is then still null, which is why TearDown tests it.
    ASSERT_TRUE(InitSoundDevices());
    sound_ = OpenFirstOutputDevice(0);
  }
  void TearDown() override {
    // Teardown undoes the set-up backwards: the voices, whose buffers were made from sound_, go
    // before the sound, and the sound before the devices.
    for (WaveVoice* v : voices_) delete v;
    if (sound_) sound_->Release();
    FreeSoundDevices();
    MediaFixture::TearDown();
  }
  // A voice of a 16-bit mono 48 kHz file whose frame f holds f + 1.
  WaveVoice* Voice(int32_t frames = 48000, bool buffer = true) {
    WaveSpec s;
    s.bits = 16;
    s.rate = 48000;
    // Counting from 1 keeps the first frame apart from silence. The mask holds values within
    // positive 16-bit samples, so frame 32766 holds 32767, frame 32767 holds 0 and frame 32768
    // holds 1 again.
    s.data = media_testing::Samples(s, frames, [](int32_t f, int) { return (f + 1) & 0x7FFF; });
    WaveFile* file = nullptr;
    // The number of voices so far names the file, so two voices of one test read v0.wav and
    // v1.wav. EXPECT is used because ASSERT cannot return from a function that has a result.
    EXPECT_EQ(GetWaveFile(Write(NumberedWave("v", voices_.size()), s).c_str(), &file), kWaveOk);
    auto* v = new WaveVoice(file);
    voices_.push_back(v);
    if (buffer) {
      EXPECT_EQ(v->CreateBuffer(sound_), kWaveOk);
    }
    return v;
  }
  // The buffer's bytes as 16-bit samples (the voice is stopped first).
  std::vector<int16_t> BufferSamples(WaveVoice* v) {
    v->Stop();
    host::IDirectSoundBuffer* b = v->Buffer()->SoundBuffer();
    void *p1, *p2;
    host::DWORD s1, s2;
    // A lock of the whole buffer from offset 0 does not wrap, so the first part holds all the
    // bytes and the second needs no copying. The copy below relies on s1 being even, as the vector
    // has s1 / 2 samples.
    EXPECT_EQ(b->Lock(0, static_cast<host::DWORD>(v->BufferBytes()), &p1, &s1, &p2, &s2, 0), host::DS_OK);
    std::vector<int16_t> out(s1 / 2);
    std::memcpy(out.data(), p1, s1);
    b->Unlock(p1, s1, p2, s2);
    return out;
  }
  ZqSound* sound_ = nullptr;
  std::vector<WaveVoice*> voices_;
};

TEST_F(WaveVoiceTest, BufferSizesAreTwoHalvesOfWholeFrames) {
  WaveSpec s;
  s.channels = 2;
  s.bits = 16;
  s.rate = 44100;
  s.data = media_testing::Samples(s, 10, [](int32_t, int) { return 0; });
  WaveFile* f = nullptr;
  ASSERT_EQ(GetWaveFile(Write("s.wav", s).c_str(), &f), kWaveOk);
  WaveVoice v(f);
  // A stereo 16-bit frame takes 4 bytes, so 70560 bytes are 17640 frames, or two halves of 8820
  // frames (200 ms each at 44100 Hz).
  EXPECT_EQ(v.BufferBytes(), 70560);
  EXPECT_EQ(v.BufferFrames(), 17640);
  // A null sound is no error: the call succeeds and the voice simply stays without a buffer.
  EXPECT_EQ(v.CreateBuffer(nullptr), kWaveOk);
  EXPECT_EQ(v.Buffer(), nullptr);
  EXPECT_FALSE(v.Start(1, 64));  // without a buffer it plays nothing
  WaveVoice none(nullptr);
  EXPECT_EQ(none.CreateBuffer(sound_), kWaveFileNotFound);
  EXPECT_EQ(none.SetRange(0, 0), kWaveFileNotFound);
}

TEST_F(WaveVoiceTest, RangesAreHeldToTheFile) {
  WaveVoice* v = Voice(1000, false);
  struct Case {
    int32_t start, length, code, gotStart, gotLength;
  };
  // Length 0 means up to the file's end, and a length that runs past the end is cut: 900 and 500
  // give 100 frames. A start of 1000, just past the last frame, is accepted with an empty region,
  // while 1001 or a negative number gives code 12. The cases share one voice, so their order
  // counts: the refused ones follow a case that already left 1000 and 0.
  const Case cases[] = {
      {0, 0, kWaveOk, 0, 1000},     {100, 200, kWaveOk, 100, 200}, {900, 500, kWaveOk, 900, 100},
      {1000, 5, kWaveOk, 1000, 0},  {1001, 0, 12, 1000, 0},        {-1, 10, 12, 1000, 0},
      {10, -5, 12, 1000, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(v->SetRange(c.start, c.length), c.code) << c.start << "," << c.length;
    EXPECT_EQ(v->RegionStart(), c.gotStart);
    EXPECT_EQ(v->RegionLength(), c.gotLength);
  }
}

TEST_F(WaveVoiceTest, VelocityRangesMoveEqualBoundsApartAndSetTheStartOffset) {
  WaveVoice* v = Voice(48000, false);
  int32_t range;
  int8_t low, high;
  // Velocity 0 has nothing below it, so here the upper bound moves up; for 64 and 64 below, the
  // lower one moves down.
  ASSERT_EQ(v->SetVelocityRange(10, 0, 0), kWaveOk);
  v->GetVelocityRange(&range, &low, &high);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 1);
  ASSERT_EQ(v->SetVelocityRange(10, 64, 64), kWaveOk);
  v->GetVelocityRange(&range, &low, &high);
  EXPECT_EQ(low, 63);
  EXPECT_EQ(high, 64);
  EXPECT_EQ(v->SetVelocityRange(-1, 0, 127), 12);
  ASSERT_EQ(v->SetVelocityRange(1000, 0, 127), kWaveOk);
  ASSERT_EQ(v->SetRange(0, 0), kWaveOk);
  EXPECT_EQ(v->StartOffsetForVelocity(127), 1000);
  // The offset grows linearly between the bounds and is cut to whole frames: 64 * 1000 / 127 is
  // 503.9, giving 503.
  EXPECT_EQ(v->StartOffsetForVelocity(64), 503);
  EXPECT_EQ(v->StartOffsetForVelocity(0), 0);
  ASSERT_EQ(v->SetVelocityRange(1000, 127, 0), kWaveOk);  // reversed
  EXPECT_EQ(v->StartOffsetForVelocity(127), 0);
  EXPECT_EQ(v->StartOffsetForVelocity(0), 1000);
  // The preload must cover the farthest start offset, here 1000 frames, even when the buffer is
  // shorter than that.
  EXPECT_EQ(v->PreloadFrames(), std::max(v->BufferFrames(), 1000));
  // Held to the file.
  ASSERT_EQ(v->SetVelocityRange(1'000'000, 0, 127), kWaveOk);
  v->GetVelocityRange(&range, &low, &high);
  // Unlike a negative range, one that is too long is not refused but shortened to the 48000 frames
  // of the file.
  EXPECT_EQ(range, 48000);
}

TEST_F(WaveVoiceTest, ANoteScheduledAheadBeginsWithSilenceAndALateOneSkips) {
  WaveVoice* early = Voice();
  WaveVoice* late = Voice();
  ASSERT_EQ(early->SetRange(0, 0), kWaveOk);
  ASSERT_EQ(late->SetRange(0, 0), kWaveOk);
  // A range of 0 frames switches the velocity offset off, so velocity 100 does not shift the first
  // frame and what remains is the correction for time.
  ASSERT_EQ(early->SetVelocityRange(0, 0, 127), kWaveOk);
  ASSERT_EQ(late->SetVelocityRange(0, 0, 127), kWaveOk);
  // The time is read once, so both starts are measured from the same moment.
  const uint32_t now = host::timeGetTime();
  ASSERT_TRUE(early->Start(now + 5, 100));
  ASSERT_TRUE(late->Start(now - 30, 100));
  host::AdvanceVirtualClock(0);
  std::vector<int16_t> a = BufferSamples(early);
  std::vector<int16_t> b = BufferSamples(late);
  const int32_t five = early->File()->MsToFrames(5);
  const int32_t thirty = late->File()->MsToFrames(30);
  EXPECT_EQ(five, 240);
  for (int32_t i = 0; i < five; ++i) ASSERT_EQ(a[static_cast<size_t>(i)], 0) << i;
  EXPECT_EQ(a[static_cast<size_t>(five)], 1);  // the region's first frame
  // At 48 frames per millisecond, 30 ms are 1440 frames. The late voice begins at frame 1440,
  // which holds 1441.
  EXPECT_EQ(b[0], thirty + 1);
  EXPECT_EQ(b[1000], thirty + 1001);
}

TEST_F(WaveVoiceTest, FramesAfterTheRegionAreSilenceAndTheVoiceStopsABufferLater) {
  WaveVoice* v = Voice();
  // Frames 100 to 149 hold the values 101 to 150, so a sample of 151 at index 50 would mean the
  // voice read beyond its region.
  ASSERT_EQ(v->SetRange(100, 50), kWaveOk);
  ASSERT_EQ(v->SetVelocityRange(0, 0, 127), kWaveOk);
  ASSERT_TRUE(v->Start(host::timeGetTime(), 1));
  host::AdvanceVirtualClock(0);
  EXPECT_TRUE(v->IsPlaying());
  std::vector<int16_t> s = BufferSamples(v);
  EXPECT_EQ(s[0], 101);
  EXPECT_EQ(s[49], 150);
  EXPECT_EQ(s[50], 0);
  EXPECT_EQ(s[9000], 0);
  // BufferSamples stopped the voice, so it has to be started again before its own ending can be
  // observed.
  ASSERT_TRUE(v->Start(host::timeGetTime(), 1));
  host::AdvanceVirtualClock(1'000'000);
  EXPECT_FALSE(v->IsPlaying());
}

TEST_F(WaveVoiceTest, SamplesBecomeSixteenBitValues) {
  struct Case {
    uint16_t channels, bits;
    std::vector<int> frame;
    int16_t expected;
  };
  // An 8-bit sample is centred on 0x80 and scaled by 256: 0xFF gives 127 * 256 = 32512. Of two
  // channels the one farther from zero is taken with its sign, and a tie goes to the first. For
  // 0x90 and 0x60 these are 16 and -32, so the result is -32 * 256 = -8192.
  const Case cases[] = {
      {1, 8, {0x80}, 0},         {1, 8, {0xFF}, 32512},       {1, 8, {0x00}, -32768},
      {1, 16, {-1234}, -1234},   {2, 16, {1000, -3000}, -3000}, {2, 16, {2000, -2000}, 2000},
      {2, 8, {0x90, 0x60}, -8192}, {2, 8, {0x70, 0xA0}, 8192},
  };
  int n = 0;
  for (const Case& c : cases) {
    WaveSpec s;
    s.channels = c.channels;
    s.bits = c.bits;
    s.data = media_testing::Samples(s, 4, [&](int32_t, int ch) { return c.frame[static_cast<size_t>(ch)]; });
    WaveFile* f = nullptr;
    ASSERT_EQ(GetWaveFile(Write(NumberedWave("r", static_cast<size_t>(n++)), s).c_str(), &f), kWaveOk);
    WaveVoice v(f);
    // The 9s show that silence is really written and not just left over from a zeroed array.
    int16_t out[6] = {9, 9, 9, 9, 9, 9};
    // The file has 4 frames, so reading 6 from frame 2 gets two real ones and four of silence, and
    // still counts as success.
    ASSERT_EQ(v.ReadSamples16(2, 6, out), kWaveOk);
    EXPECT_EQ(out[0], c.expected);
    EXPECT_EQ(out[1], c.expected);
    EXPECT_EQ(out[2], 0);  // past the data: silence
    EXPECT_EQ(out[5], 0);
  }
}

}  // namespace
}  // namespace orvandel
