// The streaming layer: device lists, notification positions, the transfer
// table, the first fill of a start and the halves after it, locks past the
// buffer's size, destruction during a fill.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "host/dsound/direct_sound.h"
#include "host/kernel/clock.h"
#include "media/dsound/sound_devices.h"
#include "media/dsound/zq_buffer.h"
#include "media/dsound/zq_transfer.h"
#include "tests/media/media_test_support.h"

namespace orvandel {
namespace {

// Each test gets filled device lists and the first output device opened. The buffers are made on
// sound_ inside the test bodies, so they are gone before TearDown releases it; the device lists
// are freed after that, and the base fixture comes last.
class StreamBufferTest : public media_testing::MediaFixture {
 protected:
  void SetUp() override {
    MediaFixture::SetUp();
    ASSERT_TRUE(InitSoundDevices());
    sound_ = OpenFirstOutputDevice(0);
    ASSERT_NE(sound_, nullptr);
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when sound_ may still be null.
    if (sound_) sound_->Release();
    FreeSoundDevices();
    MediaFixture::TearDown();
  }
  // Derives the block size and byte rate from the other values: 2 channels of 16 bits give 4 bytes
  // a frame, and at 44100 Hz 176400 bytes a second. Tag 1 is integer PCM, tag 3 floating point.
  static host::WAVEFORMATEX Format(uint16_t channels, uint32_t rate, uint16_t bits, uint16_t tag = 1) {
    host::WAVEFORMATEX f;
    f.wFormatTag = tag;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    f.nBlockAlign = static_cast<uint16_t>(channels * bits / 8);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
  }
  // The description keeps only a pointer to the format, so the caller's format has to live as long
  // as the description is used.
  host::DSBUFFERDESC Describe(host::WAVEFORMATEX* f, uint32_t bytes) {
    host::DSBUFFERDESC d;
    d.dwSize = host::kDsBufferDescSize;
    d.dwFlags = 0x141E0;
    d.dwBufferBytes = bytes;
    d.lpwfxFormat = f;
    return d;
  }
  ZqSound* sound_ = nullptr;
};

// Counts the fills and what each locked: (write offset, frames).
struct StreamFillLog {
  ZqBuffer* buffer = nullptr;
  // A plain vector filled by the fill callback: the tests read it after an advance of the clock, a
  // stop or the destructor, not while a fill is under way.
  std::vector<std::pair<uint32_t, int32_t>> fills;
  std::atomic<int> inside{0};
  std::atomic<bool> slow{false};
};

// Runs as the buffer's fill callback. A fill without a lock pointer logs nothing, so the size of
// the log counts the fills that could write.
int32_t StreamLoggingFill(void* user, int32_t) {
  auto* log = static_cast<StreamFillLog*>(user);
  log->inside.store(1);
  TransferChannel* c = nullptr;
  if (log->buffer->GetLockPointer(0, &c, 0)) {
    log->fills.emplace_back(0, c->frames);
    // These 50 ms are real time, not virtual, and lie between the lock and the commit, so the
    // test's thread can act while the fill still holds the buffer.
    if (log->slow.load()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    log->buffer->Commit(0);
  }
  // Cleared after the commit, so a 0 seen once a fill has begun means that its work on the buffer
  // is over.
  log->inside.store(0);
  return 0;
}

TEST_F(StreamBufferTest, ThePrimaryDeviceIsListedWithAZeroGuidAndEmulatedOnesAreNot) {
  const std::vector<ZqDevice*>* out = OutDevices();
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(out->size(), 2u);
  EXPECT_FALSE((*out)[0]->HasGuid());
  EXPECT_EQ((*out)[1]->Description(), host::kHostSoundDeviceDescription);
  EXPECT_TRUE(InDevices()->empty());
  int32_t output = 1;
  host::GUID g{7, 7, 7, {7}};
  // The search for "emul" ignores case. The callback answers TRUE for a refused device as well,
  // because FALSE would end the enumeration before the devices after it.
  EXPECT_EQ(DeviceEnumCallback(&g, "Sound EMULATED device", "x", &output), host::TRUE);
  EXPECT_EQ(DeviceEnumCallback(&g, "an eMuL one", "x", &output), host::TRUE);
  EXPECT_EQ(out->size(), 2u);
  EXPECT_EQ(DeviceEnumCallback(&g, "real card", "x", &output), host::TRUE);
  EXPECT_EQ(out->size(), 3u);
}

TEST_F(StreamBufferTest, TwoPartPositionsAreTheHalfAndTheLastByte) {
  host::WAVEFORMATEX f = Format(2, 44100, 16);
  // 35280 bytes at 4 bytes a frame are 8820 frames. The second position is 35279 because offset
  // 35280 already lies outside the buffer.
  ZqBuffer b(sound_, Describe(&f, 35280));
  ASSERT_TRUE(b.HasBuffer());
  ASSERT_TRUE(b.HasNotify());
  EXPECT_EQ(b.Positions()[0].dwOffset, 17640u);
  EXPECT_EQ(b.Positions()[1].dwOffset, 35279u);
  EXPECT_NE(b.Positions()[0].hEventNotify, b.Positions()[1].hEventNotify);
  EXPECT_EQ(b.BufferFrames(), 8820);
}

TEST_F(StreamBufferTest, TheTransferTableGivesEachFormatItsCodeAndScale) {
  struct Case {
    uint16_t tag, bits, channels;
    int32_t code;
    float scale;
    int32_t state;
  };
  // The integer formats share the scale 32767 whatever their width, and the floating ones use 1.0.
  // A width that its tag does not support gets code 0 and an unusable transfer.
  const Case cases[] = {
      {1, 8, 1, 1, 32767.0f, ZqTransfer::eCOMPLETE},  {1, 16, 2, 2, 32767.0f, ZqTransfer::eCOMPLETE},
      {1, 24, 2, 3, 32767.0f, ZqTransfer::eCOMPLETE}, {1, 32, 1, 4, 32767.0f, ZqTransfer::eCOMPLETE},
      {3, 32, 2, 5, 1.0f, ZqTransfer::eCOMPLETE},     {3, 64, 1, 6, 1.0f, ZqTransfer::eCOMPLETE},
      {1, 12, 1, 0, 0.0f, ZqTransfer::eUNUSABLE},     {3, 16, 1, 0, 0.0f, ZqTransfer::eUNUSABLE},
  };
  for (const Case& c : cases) {
    host::WAVEFORMATEX f = Format(c.channels, 48000, c.bits, c.tag);
    host::DSBUFFERDESC d = Describe(&f, 4800);
    // The real buffer is 16-bit mono in every case, while the transfer takes its format from d.
    // This lets the table hold formats that no buffer could be made in.
    host::WAVEFORMATEX playable = Format(1, 48000, 16);
    host::DSBUFFERDESC pd = Describe(&playable, 4800);
    host::IDirectSoundBuffer* raw = nullptr;
    ASSERT_EQ(host::IDirectSoundBuffer::Create(&pd, &raw), host::DS_OK);
    ZqTransfer t(raw, d, 2);
    // The transfer is locked after this release, so it has to hold a reference of its own.
    raw->Release();
    EXPECT_EQ(t.StateValue(), c.state) << c.tag << "/" << c.bits;
    if (c.state != ZqTransfer::eCOMPLETE) continue;
    int32_t frames = 10;
    ASSERT_TRUE(t.Lock(&frames));
    TransferChannel* ch = nullptr;
    // Channels count from 0, so the channel count itself is the first index refused.
    ASSERT_TRUE(t.GetChannel(c.channels - 1, &ch));
    EXPECT_FALSE(t.GetChannel(c.channels, &ch));
    EXPECT_EQ(ch->format, c.code);
    EXPECT_EQ(ch->fullScale, c.scale);
    EXPECT_EQ(ch->lItemsPerFrame, c.channels);
    EXPECT_TRUE(t.Unlock());
  }
}

TEST_F(StreamBufferTest, ALockOfMoreFramesThanTheBufferLocksItAllAndSaysSo) {
  host::WAVEFORMATEX f = Format(1, 22050, 8);
  host::DSBUFFERDESC d = Describe(&f, 8820);
  host::IDirectSoundBuffer* raw = nullptr;
  ASSERT_EQ(host::IDirectSoundBuffer::Create(&d, &raw), host::DS_OK);
  ZqTransfer t(raw, d, 2);
  raw->Release();
  int32_t frames = 100000;
  ASSERT_TRUE(t.Lock(&frames));
  // Lock writes back the frames it really locked: 8820 bytes of 8-bit mono are 8820 frames, not
  // the 100000 asked for.
  EXPECT_EQ(frames, 8820);
  EXPECT_FALSE(t.Lock(&frames));  // one lock at a time
  EXPECT_TRUE(t.Unlock());
  EXPECT_EQ(t.WriteOffset(), 0u);  // a whole buffer wraps to 0
  // A lost buffer is restored once and locked again.
  raw = nullptr;
  d = Describe(&f, 8820);
  ASSERT_EQ(host::IDirectSoundBuffer::Create(&d, &raw), host::DS_OK);
  ZqTransfer lost(raw, d, 2);
  // The test keeps its own reference to raw this time, to lose the buffer again further down.
  raw->LoseForTesting();
  frames = 100;
  EXPECT_TRUE(lost.Lock(&frames));
  EXPECT_TRUE(lost.Complete());
  // Lost again through one restore: the one retry fails too and the lock
  // fails; the next one restores it.
  raw->LoseForTesting(1);
  frames = 100;
  EXPECT_FALSE(lost.Lock(&frames));
  // This also shows that the failed lock left nothing locked; otherwise it would be refused like
  // the second lock above.
  EXPECT_TRUE(lost.Lock(&frames));
  EXPECT_TRUE(lost.Complete());
  raw->Release();
}

TEST_F(StreamBufferTest, AFillWhoseLockFailsAfterItsRetryIsSkippedAndTheNextOneFills) {
  host::WAVEFORMATEX f = Format(1, 48000, 16);
  ZqBuffer b(sound_, Describe(&f, 9600));  // 100 ms
  StreamFillLog log;
  log.buffer = &b;
  b.SetFillCallback(&StreamLoggingFill, &log);
  ASSERT_TRUE(b.Start(true));
  // An advance of 0 plays nothing but lets the first fill finish, so the log can be read.
  host::AdvanceVirtualClock(0);
  ASSERT_EQ(log.fills.size(), 1u);
  // The buffer is lost through one restore before the first half is
  // played: that half's fill is skipped (the callback is not called); at
  // the next notification that finds the half free again (the half after
  // the next wrap, the end's finding it playing) the lock restores it and
  // fills.
  b.SoundBuffer()->LoseForTesting(1);
  // The buffer plays 100 ms, so its notifications fall at 50, 100 and 150 ms. The three advances
  // stop at 60, 110 and 160 ms, each just past one of them.
  host::AdvanceVirtualClock(60'000);
  EXPECT_EQ(log.fills.size(), 1u) << "the fill at the half was skipped";
  host::AdvanceVirtualClock(50'000);
  EXPECT_EQ(log.fills.size(), 1u) << "the end finds the unfilled half playing";
  host::AdvanceVirtualClock(50'000);
  ASSERT_EQ(log.fills.size(), 2u);
  EXPECT_EQ(log.fills[1].second, 2400);
  EXPECT_TRUE(b.Stop());
}

TEST_F(StreamBufferTest, AStartFillsTheWholeBufferThenEachNotificationOneHalfInTurn) {
  host::WAVEFORMATEX f = Format(1, 48000, 16);
  ZqBuffer b(sound_, Describe(&f, 9600));  // 100 ms
  StreamFillLog log;
  log.buffer = &b;
  b.SetFillCallback(&StreamLoggingFill, &log);
  host::AdvanceVirtualClock(1000);
  ASSERT_TRUE(b.Start(true));
  host::AdvanceVirtualClock(0);
  ASSERT_EQ(log.fills.size(), 1u);
  EXPECT_EQ(log.fills[0].second, 4800);
  EXPECT_TRUE(b.IsPlaying());
  // 50 ms of play reach the half, 50 more the end, and so on.
  host::AdvanceVirtualClock(310'000);
  ASSERT_GE(log.fills.size(), 6u);
  for (size_t i = 1; i < log.fills.size(); ++i) EXPECT_EQ(log.fills[i].second, 2400) << i;
  EXPECT_EQ(b.FillsMade(), log.fills.size());
  EXPECT_TRUE(b.Stop());
  size_t stopped = log.fills.size();
  // Another 300 ms would bring six more notifications if the buffer still played.
  host::AdvanceVirtualClock(300'000);
  EXPECT_EQ(log.fills.size(), stopped);
}

TEST_F(StreamBufferTest, AFillThatWritesNothingStillEndsUnlocked) {
  host::WAVEFORMATEX f = Format(1, 48000, 16);
  ZqBuffer b(sound_, Describe(&f, 9600));
  // This callback neither asks for a lock pointer nor commits, so the buffer has to end the lock
  // itself. A lock left over would make the next one fail, and the count of fills would stand
  // still.
  b.SetFillCallback([](void*, int32_t) -> int32_t { return 0; }, nullptr);
  ASSERT_TRUE(b.Start(true));
  host::AdvanceVirtualClock(0);
  EXPECT_EQ(b.FillsMade(), 1u);
  EXPECT_TRUE(b.IsPlaying());
  host::AdvanceVirtualClock(200'000);
  // 200 ms bring notifications at 50, 100 and 150 ms and one on the very edge, which the count
  // does not rely on.
  EXPECT_GE(b.FillsMade(), 4u);
}

TEST_F(StreamBufferTest, DestroyingABufferDuringAFillWaitsForTheFill) {
  host::WAVEFORMATEX f = Format(1, 48000, 16);
  StreamFillLog log;
  log.slow.store(true);
  // Made with new so that the test chooses the moment of destruction, in the middle of a fill.
  auto* b = new ZqBuffer(sound_, Describe(&f, 9600));
  log.buffer = b;
  b->SetFillCallback(&StreamLoggingFill, &log);
  ASSERT_TRUE(b->Start(true));
  while (log.inside.load() == 0) std::this_thread::yield();
  delete b;  // the fill sleeps 50 ms inside: the destructor waits for it
  EXPECT_EQ(log.inside.load(), 0);
  EXPECT_EQ(log.fills.size(), 1u);
}

TEST_F(StreamBufferTest, ARestartDuringAFillIsNotLost) {
  host::WAVEFORMATEX f = Format(1, 48000, 16);
  StreamFillLog log;
  log.slow.store(true);
  // Declared after the log and so destroyed before it: the test ends without a stop, and the
  // callback must not outlive the log it writes to.
  ZqBuffer b(sound_, Describe(&f, 9600));
  log.buffer = &b;
  b.SetFillCallback(&StreamLoggingFill, &log);
  ASSERT_TRUE(b.Start(true));
  while (log.inside.load() == 0) std::this_thread::yield();
  // The worker is still asleep in the first callback here, so the request has to be kept until
  // that fill returns.
  ASSERT_TRUE(b.Start(true));  // during the first fill
  host::AdvanceVirtualClock(0);
  ASSERT_EQ(log.fills.size(), 2u);
  EXPECT_EQ(log.fills[0].second, 4800);
  EXPECT_EQ(log.fills[1].second, 4800);  // the restart filled the whole buffer again
}

}  // namespace
}  // namespace orvandel
