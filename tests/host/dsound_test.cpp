// The sound layer on the null sink in virtual time: buffers, locks,
// notifications, the mixer's levels, resampling and onsets, the library.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/dsound/audio_output.h"
#include "host/dsound/direct_sound.h"
#include "host/dsound/mixer.h"
#include "host/dsound/sound_buffer.h"
#include "host/dsound/wav_capture.h"
#include "host/kernel/clock.h"
#include "host/kernel/handles.h"
#include "host/kernel/sync.h"
#include "host/soundcard/libraries.h"

namespace host {
namespace {

// Creates DirectSound-style buffers, fills them through Lock and Unlock, and checks what the
// shared mixer makes of them. Mixer tests pull frames straight from TheMixer() through MixNow with
// no sink running, so each call moves the play cursor by a known amount. Timing tests start the
// null sink instead and step the virtual clock, so every time they expect is exact arithmetic and
// not a measurement. A buffer has to be filled and playing before it is heard. Since the mixer
// outlives a test, each test releases its buffers before it ends.
WAVEFORMATEX SoundTestFormat(WORD tag, WORD channels, DWORD rate, WORD bits) {
  WAVEFORMATEX f;
  f.wFormatTag = tag;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = bits;
  // Bytes in one frame: 16-bit stereo gives 2 * 16 / 8 = 4. An odd width such as 12-bit stereo
  // gives 3, and the creation test needs that refused for its bits.
  f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  return f;
}

// A buffer refuses any control whose flag was not given at creation, so the default asks for all
// that the tests use.
constexpr DWORD kSoundTestControls = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME |
                               DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_GETCURRENTPOSITION2;

// The format is taken by value and the descriptor points at that copy, so the pointer is good only
// until this function returns. A failed creation is recorded but does not stop the calling test,
// which then gets whatever Create left in b.
IDirectSoundBuffer* MakeSoundTestBuffer(WAVEFORMATEX format, DWORD bytes, DWORD flags = kSoundTestControls) {
  DSBUFFERDESC d;
  d.dwSize = kDsBufferDescSize;
  d.dwFlags = flags;
  d.dwBufferBytes = bytes;
  d.lpwfxFormat = &format;
  IDirectSoundBuffer* b = nullptr;
  EXPECT_EQ(IDirectSoundBuffer::Create(&d, &b), DS_OK);
  return b;
}

// Writes bytes into a buffer through Lock and Unlock.
void FillSoundTestBuffer(IDirectSoundBuffer* b, DWORD offset, const std::vector<uint8_t>& bytes) {
  void *p1, *p2;
  DWORD s1, s2;
  // ASSERT in a void helper returns from the helper alone; the calling test runs on with the
  // failure recorded.
  ASSERT_EQ(b->Lock(offset, static_cast<DWORD>(bytes.size()), &p1, &s1, &p2, &s2, 0), DS_OK);
  std::memcpy(p1, bytes.data(), s1);
  // When the region runs past the end, s1 bytes fill the tail and the rest goes to the front of
  // the buffer. Without a wrap s2 is 0 and p2 is null, so the copy must be skipped.
  if (s2) std::memcpy(p2, bytes.data() + s1, s2);
  ASSERT_EQ(b->Unlock(p1, s1, p2, s2), DS_OK);
}

// Builds interleaved 16-bit samples that all hold one value, so the place of the cursor does not
// matter to a level check. 48 mono frames make 96 bytes, and 16384 is half of full scale.
std::vector<uint8_t> SoundTestConstant16(size_t frames, int channels, int16_t value) {
  std::vector<uint8_t> out(frames * channels * 2);
  for (size_t i = 0; i < frames * channels; ++i) std::memcpy(&out[2 * i], &value, 2);
  return out;
}

// Takes the samples that follow a 44-byte WAV header without parsing it, so a longer header would
// shift everything read here. A file shorter than the header gives an empty result, which callers
// see as a sample not found.
std::vector<int16_t> ReadSoundTestCapture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> samples;
  if (bytes.size() < 44) return samples;
  samples.resize((bytes.size() - 44) / 2);
  std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
  return samples;
}

class SoundLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Output stops before the clock is switched, so no sink is running across the change.
    StopAudioOutput();
    UseVirtualClock(1'000'000);
    // The process id keeps test programs that run at the same time out of each other's folders.
    // Tests within one process reuse the name, which works because TearDown removes the folder.
    dir_ = std::filesystem::temp_directory_path() / ("orvandel-dsound-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // Stopping comes first here too: the sink has to be gone before real time returns and before
    // the folder that may hold its capture is deleted.
    StopAudioOutput();
    UseRealClock();
    std::filesystem::remove_all(dir_);
  }
  // Mixes periods directly (no sink running): `frames` stereo frames.
  std::vector<float> MixNow(uint32_t frames, uint32_t rate = 48000) {
    // Frames are interleaved stereo: frame i has its left sample at 2 * i and its right one at 2 *
    // i + 1. A later call goes on from where the cursor stopped.
    std::vector<float> out(2 * frames);
    TheMixer().Mix(out.data(), frames, 0, rate);
    return out;
  }
  std::filesystem::path dir_;
};

TEST_F(SoundLayerTest, CreationRefusesWhatCannotBePlayed) {
  struct Case {
    WAVEFORMATEX format;
    DWORD bytes;
    HRESULT expected;
  };
  WAVEFORMATEX badAlign = SoundTestFormat(1, 2, 44100, 16);
  // Two 16-bit channels need 4 bytes a frame, so 3 contradicts the other fields.
  badAlign.nBlockAlign = 3;
  // Tag 1 is integer PCM and tag 3 is IEEE float. The accepted rows come first; each refused row
  // then breaks one thing: the bits, the tag, the alignment, the rate, or a size that is below one
  // frame or above the maximum.
  const Case cases[] = {
      {SoundTestFormat(1, 2, 44100, 16), 35280, DS_OK},
      {SoundTestFormat(1, 1, 22050, 8), 8820, DS_OK},
      {SoundTestFormat(1, 2, 48000, 24), 6000, DS_OK},
      {SoundTestFormat(3, 2, 48000, 32), 8000, DS_OK},
      {SoundTestFormat(3, 1, 48000, 64), 8000, DS_OK},
      {SoundTestFormat(1, 2, 44100, 12), 35280, DSERR_BADFORMAT},
      {SoundTestFormat(3, 2, 44100, 16), 35280, DSERR_BADFORMAT},
      {SoundTestFormat(2, 1, 44100, 16), 35280, DSERR_BADFORMAT},
      {badAlign, 35280, DSERR_BADFORMAT},
      {SoundTestFormat(1, 2, 50, 16), 35280, DSERR_BADFORMAT},
      {SoundTestFormat(1, 2, 44100, 16), 2, DSERR_INVALIDPARAM},
      {SoundTestFormat(1, 2, 44100, 16), DSBSIZE_MAX + 1, DSERR_INVALIDPARAM},
  };
  for (const Case& c : cases) {
    WAVEFORMATEX f = c.format;
    DSBUFFERDESC d;
    d.dwSize = kDsBufferDescSize;
    d.dwFlags = kSoundTestControls;
    d.dwBufferBytes = c.bytes;
    d.lpwfxFormat = &f;
    // Starts as a non-null value, so the null check below proves that a refused Create clears the
    // pointer itself.
    IDirectSoundBuffer* b = reinterpret_cast<IDirectSoundBuffer*>(1);
    EXPECT_EQ(IDirectSoundBuffer::Create(&d, &b), c.expected) << f.wFormatTag << "/" << f.wBitsPerSample;
    if (c.expected == DS_OK) {
      ASSERT_NE(b, nullptr);
      DSBCAPS caps;
      caps.dwSize = kDsBufferCapsSize;
      EXPECT_EQ(b->GetCaps(&caps), DS_OK);
      // The size is counted in whole frames. Each accepted row is already a multiple, for example
      // 6000 bytes / 6 = 1000 frames, so the rounding gives back the size asked for.
      EXPECT_EQ(caps.dwBufferBytes, c.bytes / f.nBlockAlign * f.nBlockAlign);
      EXPECT_EQ(b->Release(), 0u);
    } else {
      EXPECT_EQ(b, nullptr);
    }
  }
}

TEST_F(SoundLayerTest, LockWrapsInTwoPiecesAndUnlockChecksThem) {
  IDirectSoundBuffer* b = MakeSoundTestBuffer(SoundTestFormat(1, 2, 44100, 16), 1000);
  void *p1, *p2;
  DWORD s1, s2;
  // 900 + 200 passes the end at 1000, so 100 bytes lie at the tail and 100 at the front. The
  // second piece therefore starts at the buffer's first byte, 900 below the first piece.
  ASSERT_EQ(b->Lock(900, 200, &p1, &s1, &p2, &s2, 0), DS_OK);
  EXPECT_EQ(s1, 100u);
  EXPECT_EQ(s2, 100u);
  EXPECT_EQ(static_cast<uint8_t*>(p1) - static_cast<uint8_t*>(p2), 900);
  // One lock at a time; the pieces must be the locked ones.
  void *q1, *q2;
  DWORD t1, t2;
  // The refused call gets its own variables, because p1 to s2 are still needed to unlock the first
  // region.
  EXPECT_EQ(b->Lock(0, 4, &q1, &t1, &q2, &t2, 0), DSERR_INVALIDCALL);
  // A refused Unlock must leave the lock held; the correct call after it would otherwise fail.
  EXPECT_EQ(b->Unlock(p2, s1, p2, s2), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->Unlock(p1, s1, p2, s2), DS_OK);
  EXPECT_EQ(b->Unlock(p1, s1, p2, s2), DSERR_INVALIDCALL);
  // A lock inside the buffer is one piece; offsets and sizes past the end
  // are refused.
  ASSERT_EQ(b->Lock(0, 1000, &p1, &s1, &p2, &s2, 0), DS_OK);
  EXPECT_EQ(s1, 1000u);
  EXPECT_EQ(s2, 0u);
  EXPECT_EQ(p2, nullptr);
  EXPECT_EQ(b->Unlock(p1, s1, nullptr, 0), DS_OK);
  // The last valid offset is 999, and a lock may cover at most the whole buffer.
  EXPECT_EQ(b->Lock(1000, 4, &p1, &s1, &p2, &s2, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->Lock(0, 1001, &p1, &s1, &p2, &s2, 0), DSERR_INVALIDPARAM);
  b->Release();
}

TEST_F(SoundLayerTest, ALostBufferRefusesLocksUntilRestored) {
  IDirectSoundBuffer* b = MakeSoundTestBuffer(SoundTestFormat(1, 2, 44100, 16), 1000);
  b->LoseForTesting();
  DWORD status = 0;
  EXPECT_EQ(b->GetStatus(&status), DS_OK);
  EXPECT_EQ(status & DSBSTATUS_BUFFERLOST, DSBSTATUS_BUFFERLOST);
  void *p1, *p2;
  DWORD s1, s2;
  EXPECT_EQ(b->Lock(0, 100, &p1, &s1, &p2, &s2, 0), DSERR_BUFFERLOST);
  // Play has to be refused as well as Lock, so a caller meets the loss on either path. Restore
  // then lifts it for the same buffer.
  EXPECT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DSERR_BUFFERLOST);
  EXPECT_EQ(b->Restore(), DS_OK);
  EXPECT_EQ(b->Lock(0, 100, &p1, &s1, &p2, &s2, 0), DS_OK);
  EXPECT_EQ(b->Unlock(p1, s1, p2, s2), DS_OK);
  b->Release();
}

TEST_F(SoundLayerTest, NotificationsFireOnlyWhilePlaying) {
  StartNullAudioForTesting();
  // 35280 bytes of 44.1 kHz 16-bit stereo: 200 ms, positions at the half
  // (100 ms) and the last byte.
  IDirectSoundBuffer* b = MakeSoundTestBuffer(SoundTestFormat(1, 2, 44100, 16), 35280);
  // Both events reset themselves: a wait that succeeds uses up the signal. That is why a later
  // timeout on the same event shows that it has not fired again.
  HANDLE half = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  HANDLE end = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  IDirectSoundNotify* notify = nullptr;
  ASSERT_EQ(b->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify)), S_OK);
  // Offsets are in bytes. 17640 / 4 = 4410 frames, which is 100 ms at 44.1 kHz, and 35279 is the
  // last offset inside the buffer.
  DSBPOSITIONNOTIFY positions[2] = {{17640, half}, {35279, end}};
  ASSERT_EQ(notify->SetNotificationPositions(2, positions), DS_OK);
  DSBPOSITIONNOTIFY past[1] = {{35280, half}};
  // The refused call must not disturb the two positions already set, since the waits after Play
  // still depend on them.
  EXPECT_EQ(notify->SetNotificationPositions(1, past), DSERR_INVALIDPARAM);

  // Half a second passes with the buffer stopped, which must signal nothing.
  AdvanceVirtualClock(500'000);
  EXPECT_EQ(WaitForSingleObject(half, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(end, 0), WAIT_TIMEOUT);

  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  // Positions can't be changed while the buffer plays, not even to the same values.
  EXPECT_EQ(notify->SetNotificationPositions(2, positions), DSERR_INVALIDCALL);
  // Audible one period (5.33 ms) after Play; the half is reached 100 ms
  // later, the end 200 ms later.
  AdvanceVirtualClock(100'000);
  // 100 ms after Play the cursor has run only 100 - 5.33 = 94.67 ms, just short of the half. Ten
  // more milliseconds bring it to 104.67.
  EXPECT_EQ(WaitForSingleObject(half, 0), WAIT_TIMEOUT);
  AdvanceVirtualClock(10'000);
  EXPECT_EQ(WaitForSingleObject(half, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(end, 0), WAIT_TIMEOUT);
  // Now 210 ms after Play, the cursor has run 204.67 ms: past the end and into the second round,
  // but far from the half, which comes again at 300 ms.
  AdvanceVirtualClock(100'000);
  EXPECT_EQ(WaitForSingleObject(end, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(half, 0), WAIT_TIMEOUT);

  ASSERT_EQ(b->Stop(), DS_OK);
  // Long enough for two and a half rounds, had the buffer still been playing.
  AdvanceVirtualClock(500'000);
  EXPECT_EQ(WaitForSingleObject(half, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(end, 0), WAIT_TIMEOUT);
  notify->Release();
  b->Release();
  // The events are closed last, after the objects that were given their handles.
  CloseHandle(half);
  CloseHandle(end);
}

TEST_F(SoundLayerTest, VolumePanAndFrequencyAgainstMeasuredLevels) {
  struct Case {
    LONG volume;
    LONG pan;
    float left;
    float right;
  };
  const float half = 16384.0f / 32768.0f;
  // Volume and pan are in hundredths of a decibel: -600 is 10^(-6/20) = 0.501187 and -2000 is 0.1.
  // Pan only lowers the side it moves away from: negative lowers the right, positive the left. In
  // the last row both act, so the left is 0.5 * 0.1 * 0.501187. At -10000 the expected level is
  // zero, within the tolerance.
  const Case cases[] = {
      {0, 0, half, half},
      {-600, 0, half * 0.501187f, half * 0.501187f},
      {-10000, 0, 0, 0},
      {0, -2000, half, half * 0.1f},
      {0, 2000, half * 0.1f, half},
      {0, -10000, half, 0},
      {0, 10000, 0, half},
      {-2000, 600, half * 0.1f * 0.501187f, half * 0.1f},
  };
  IDirectSoundBuffer* b = MakeSoundTestBuffer(SoundTestFormat(1, 2, 48000, 16), 4800 * 4);
  FillSoundTestBuffer(b, 0, SoundTestConstant16(4800, 2, 16384));
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  for (const Case& c : cases) {
    ASSERT_EQ(b->SetVolume(c.volume), DS_OK);
    ASSERT_EQ(b->SetPan(c.pan), DS_OK);
    std::vector<float> out = MixNow(64);
    // Samples 10 and 11 are the left and right of frame 5.
    EXPECT_NEAR(out[10], c.left, 1e-4) << c.volume << " " << c.pan;
    EXPECT_NEAR(out[11], c.right, 1e-4) << c.volume << " " << c.pan;
  }
  // Refusals leave the last good values.
  EXPECT_EQ(b->SetVolume(-10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetPan(-10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetPan(10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetFrequency(99), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetFrequency(100001), DSERR_INVALIDPARAM);
  LONG v = 0, p = 0;
  b->GetVolume(&v);
  b->GetPan(&p);
  EXPECT_EQ(v, -2000);
  EXPECT_EQ(p, 600);
  // The frequency is how fast the cursor runs: 24000 Hz into 48000 Hz
  // advances half a frame a frame; 0 is the format's own rate.
  for (DWORD f : {24000u, 12000u, 96000u, 0u}) {
    ASSERT_EQ(b->SetFrequency(f), DS_OK);
    // Going back to the start makes each round's cursor independent of the one before.
    ASSERT_EQ(b->SetCurrentPosition(0), DS_OK);
    MixNow(480);
    DWORD play = 0;
    b->GetCurrentPosition(&play, nullptr);
    DWORD rate = f ? f : 48000;
    // The cursor is in bytes, 4 to a frame. At 24000 Hz, 480 output frames move it 480 * 24000 /
    // 48000 = 240 frames; at 96000 Hz, 960.
    EXPECT_EQ(play / 4, (480ull * rate / 48000) % 4800) << f;
  }
  DWORD f = 0;
  b->GetFrequency(&f);
  // The last round set 0, yet the rate reads back as the format's own 48000.
  EXPECT_EQ(f, 48000u);
  b->Release();
}

TEST_F(SoundLayerTest, AControlNotAskedForIsUnavailable) {
  IDirectSoundBuffer* b = MakeSoundTestBuffer(SoundTestFormat(1, 1, 22050, 8), 2205, DSBCAPS_CTRLVOLUME);
  // Zero is a valid pan and 22050 a valid rate, so these refusals can come only from the missing
  // flags. The notification interface depends on its flag in the same way.
  EXPECT_EQ(b->SetPan(0), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(b->SetFrequency(22050), DSERR_CONTROLUNAVAIL);
  IDirectSoundNotify* notify = nullptr;
  EXPECT_EQ(b->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify)), E_NOINTERFACE);
  EXPECT_EQ(b->SetVolume(-100), DS_OK);
  b->Release();
}

TEST_F(SoundLayerTest, EveryFormatOfTheTableIsMixedAtItsScale) {
  struct Case {
    WORD tag, bits;
    std::vector<uint8_t> frame;  // one mono frame
    float expected;
  };
  auto f32 = [](float v) {
    std::vector<uint8_t> b(4);
    std::memcpy(b.data(), &v, 4);
    return b;
  };
  auto f64 = [](double v) {
    std::vector<uint8_t> b(8);
    std::memcpy(b.data(), &v, 8);
    return b;
  };
  // Bytes are little-endian. 8-bit samples are unsigned around 128, so 0xC0 gives (192 - 128) /
  // 128 = 0.5. The wider integers are signed and divided by half their range: 0x400000 / 0x800000
  // = 0.5 for 24 bits, and 0xE0000000 is -0.25 for 32. Floats pass unscaled but are held to 1.0.
  const Case cases[] = {
      {1, 8, {0xC0}, 0.5f},
      {1, 8, {0x00}, -1.0f},
      {1, 16, {0x00, 0xC0}, -0.5f},
      {1, 24, {0x00, 0x00, 0x40}, 0.5f},
      {1, 32, {0x00, 0x00, 0x00, 0xE0}, -0.25f},
      {3, 32, f32(0.75f), 0.75f},
      {3, 64, f64(-0.125), -0.125f},
      {3, 32, f32(4.0f), 1.0f},  // clipped
  };
  for (const Case& c : cases) {
    IDirectSoundBuffer* b = MakeSoundTestBuffer(SoundTestFormat(c.tag, 1, 48000, c.bits), 64 * (c.bits / 8));
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 64; ++i) bytes.insert(bytes.end(), c.frame.begin(), c.frame.end());
    FillSoundTestBuffer(b, 0, bytes);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    std::vector<float> out = MixNow(16);
    // Samples 4 and 5 are the two sides of frame 2; a mono buffer must reach both at full level.
    EXPECT_NEAR(out[4], c.expected, 1e-6) << c.tag << "/" << c.bits;
    EXPECT_NEAR(out[5], c.expected, 1e-6) << c.tag << "/" << c.bits;
    // The buffer is still looping here, and its level would add to the next row's if it stayed in
    // the mix.
    b->Release();
  }
}

TEST_F(SoundLayerTest, TheMixerReadsALockedRegionAsSilenceAndCountsIt) {
  IDirectSoundBuffer* b = MakeSoundTestBuffer(SoundTestFormat(1, 1, 48000, 16), 200);
  FillSoundTestBuffer(b, 0, SoundTestConstant16(100, 1, 16384));
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  void *p1, *p2;
  DWORD s1, s2;
  ASSERT_EQ(b->Lock(100, 100, &p1, &s1, &p2, &s2, 0), DS_OK);  // frames 50..99
  // The count runs on across tests, so only its change is compared.
  uint64_t late = TheMixer().LateFills();
  // 100 frames are exactly one round of the buffer, so output frame i is buffer frame i and the
  // next mix starts at frame 0 again.
  std::vector<float> out = MixNow(100);
  EXPECT_NEAR(out[2 * 10], 0.5f, 1e-6);
  EXPECT_EQ(out[2 * 60], 0.0f);
  EXPECT_EQ(out[2 * 99], 0.0f);
  // One mix that met the lock counts once, however many of its frames were silent.
  EXPECT_EQ(TheMixer().LateFills(), late + 1);
  ASSERT_EQ(b->Unlock(p1, s1, p2, s2), DS_OK);
  out = MixNow(100);
  // The samples under the lock were not changed, so they are heard again as soon as it is gone.
  EXPECT_NEAR(out[2 * 60], 0.5f, 1e-6);
  EXPECT_EQ(TheMixer().LateFills(), late + 1);
  b->Release();
}

TEST_F(SoundLayerTest, ABufferStartsOneFixedLatencyAfterPlayAndOnsetsKeepTheirSpacing) {
  std::string capture = (dir_ / "onsets.wav").string();
  StartNullAudioForTesting(48000, 256);
  // The capture starts before the clock moves, so its frame number is the time since this point.
  ASSERT_TRUE(StartAudioCapture(capture));
  const int64_t t0 = ClockMicros();
  IDirectSoundBuffer* a = MakeSoundTestBuffer(SoundTestFormat(1, 1, 48000, 16), 96);
  IDirectSoundBuffer* c = MakeSoundTestBuffer(SoundTestFormat(1, 1, 48000, 16), 96);
  FillSoundTestBuffer(a, 0, SoundTestConstant16(48, 1, 16384));
  // The opposite sign lets both onsets be found in one recording. Each sound is 48 frames, 1 ms,
  // so the first is over before the second begins.
  FillSoundTestBuffer(c, 0, SoundTestConstant16(48, 1, -16384));
  // Plays at 10.1 ms and 23.7 ms: neither on a period's edge.
  AdvanceVirtualClock(10'100);
  ASSERT_EQ(a->Play(0, 0, 0), DS_OK);
  AdvanceVirtualClock(13'600);
  ASSERT_EQ(c->Play(0, 0, 0), DS_OK);
  AdvanceVirtualClock(30'000);
  // The recording is ended before its file is read.
  StopAudioCapture();
  std::vector<int16_t> s = ReadSoundTestCapture(capture);
  // Looks at left samples only and returns a frame number, or -1 when the value does not occur.
  // The match is exact, so the mixer must pass the level through unchanged.
  auto firstIndex = [&](int16_t value) {
    for (size_t i = 0; i + 1 < s.size(); i += 2)
      if (s[i] == value) return static_cast<int64_t>(i / 2);
    return int64_t{-1};
  };
  const int64_t latency = 256;
  // The + 999 rounds up to the next whole frame: 10,100 us * 48 / 1000 = 484.8 becomes 485, plus
  // 256 is frame 741. The second sound gives 1137.6, so 1138 + 256 = 1394, and the two are 653
  // frames apart.
  EXPECT_EQ(firstIndex(16384), (10'100 * 48 + 999) / 1000 + latency);
  EXPECT_EQ(firstIndex(-16384), (23'700 * 48 + 999) / 1000 + latency);
  EXPECT_EQ(firstIndex(-16384) - firstIndex(16384), (23'700 * 48 + 999) / 1000 - (10'100 * 48 + 999) / 1000);
  (void)t0;
  // A buffer played without looping stops at its end.
  DWORD status = 1;
  a->GetStatus(&status);
  EXPECT_EQ(status, 0u);
  a->Release();
  c->Release();
}

// Sox's conversion of a 44.1 kHz sine into 48 kHz, aligned with ours,
// differs from the mixer's by 45 dB or more.
TEST_F(SoundLayerTest, ResamplingMatchesSoxWithinFortyFiveDecibels) {
  if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed: the comparison is skipped";
  const int inFrames = 44100;
  std::vector<int16_t> sine(inFrames);
  // A 1 kHz tone at about half of full scale, which leaves room for a filter's overshoot.
  for (int i = 0; i < inFrames; ++i) sine[i] = static_cast<int16_t>(std::lround(16000.0 * std::sin(2 * M_PI * 1000.0 * i / 44100.0)));
  std::string in = (dir_ / "sine.raw").string(), out = (dir_ / "sine48.raw").string();
  {
    // The block closes the stream, which flushes the samples to disk before sox reads them.
    std::ofstream f(in, std::ios::binary);
    f.write(reinterpret_cast<const char*>(sine.data()), sine.size() * 2);
  }
  // Raw files have no header, so rate, encoding, width and channels are spelled out for both
  // sides.
  std::string command = "sox -q -t raw -r 44100 -e signed -b 16 -c 1 " + in + " -t raw -r 48000 -e signed -b 16 -c 1 " + out;
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream f(out, std::ios::binary);
  std::vector<char> raw((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<int16_t> soxed(raw.size() / 2);
  std::memcpy(soxed.data(), raw.data(), soxed.size() * 2);

  IDirectSoundBuffer* b = MakeSoundTestBuffer(SoundTestFormat(1, 1, 44100, 16), inFrames * 2);
  std::vector<uint8_t> bytes(inFrames * 2);
  std::memcpy(bytes.data(), sine.data(), bytes.size());
  FillSoundTestBuffer(b, 0, bytes);
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  // 44100 frames at 44.1 kHz last one second, which is 48000 output frames.
  std::vector<float> mixed = MixNow(48000);
  b->Release();
  // Align by the delay that fits best (sox's filter delays by a few
  // frames), then compare the middle of the second.
  double best = 0;
  for (int lag = -8; lag <= 8; ++lag) {
    double signal = 0, diff = 0;
    // Leaving out both ends avoids the filters' start and stop, and keeps i + lag between 3992 and
    // 44007, inside sox's second of output.
    for (int i = 4000; i < 44000; ++i) {
      double ours = mixed[2 * i] * 32768.0;
      double theirs = soxed[static_cast<size_t>(i + lag)];
      signal += theirs * theirs;
      diff += (ours - theirs) * (ours - theirs);
    }
    // This is a power ratio, so 45 dB means the difference is about 1/178 of the signal's
    // amplitude. The small floor avoids a division by zero on an exact match.
    best = std::max(best, 10 * std::log10(signal / std::max(diff, 1e-9)));
  }
  std::printf("signal to difference against sox: %.1f dB\n", best);
  EXPECT_GE(best, 45.0);
}

TEST_F(SoundLayerTest, TheLibraryListsThePrimaryAndTheHostDeviceAndNoCapture) {
  // The library must be registered before it is loaded by name below.
  RegisterDirectSoundLibrary();
  HMODULE lib = LoadLibraryA("dsound.dll");
  ASSERT_NE(lib, 0u);
  auto out = reinterpret_cast<HRESULT (*)(LPDSENUMCALLBACKA, void*)>(GetProcAddress(lib, "DirectSoundEnumerateA"));
  auto in = reinterpret_cast<HRESULT (*)(LPDSENUMCALLBACKA, void*)>(GetProcAddress(lib, "DirectSoundCaptureEnumerateA"));
  auto create = reinterpret_cast<HRESULT (*)(const GUID*, IDirectSound**, void*)>(GetProcAddress(lib, "DirectSoundCreate"));
  ASSERT_TRUE(out && in && create);
  struct Seen {
    std::vector<std::string> names;
    std::vector<bool> hasGuid;
  } seen;
  // The lambda captures nothing, so it converts to a plain function pointer; the list to fill
  // travels through the context argument. Returning TRUE asks for the next device.
  auto callback = [](GUID* guid, const char* description, const char*, void* context) -> BOOL {
    auto* s = static_cast<Seen*>(context);
    s->names.push_back(description);
    s->hasGuid.push_back(guid != nullptr);
    return TRUE;
  };
  EXPECT_EQ(out(callback, &seen), DS_OK);
  ASSERT_EQ(seen.names.size(), 2u);
  // The primary entry comes first and has no GUID; the host device follows with one.
  EXPECT_FALSE(seen.hasGuid[0]);
  EXPECT_EQ(seen.names[1], kHostSoundDeviceDescription);
  Seen capture;
  // Having no capture device is a success with no callbacks, not an error.
  EXPECT_EQ(in(callback, &capture), DS_OK);
  EXPECT_TRUE(capture.names.empty());

  IDirectSound* sound = nullptr;
  GUID other{1, 2, 3, {4}};
  EXPECT_EQ(create(&other, &sound, nullptr), DSERR_NODRIVER);
  ASSERT_EQ(create(&kHostSoundDeviceGuid, &sound, nullptr), DS_OK);
  EXPECT_EQ(sound->SetCooperativeLevel(0, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(sound->SetCooperativeLevel(0, DSSCL_PRIORITY), DS_OK);
  WAVEFORMATEX f = SoundTestFormat(1, 2, 44100, 16);
  DSBUFFERDESC d;
  d.dwSize = kDsBufferDescSize;
  d.dwBufferBytes = 400;
  d.lpwfxFormat = &f;
  IDirectSoundBuffer* b = nullptr;
  // Any non-null outer object is refused, so the pointer's value does not matter.
  EXPECT_EQ(sound->CreateSoundBuffer(&d, &b, reinterpret_cast<void*>(1)), DSERR_NOINTERFACE);
  ASSERT_EQ(sound->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
  b->Release();
  // Zero here shows that the released buffer left no reference on the device.
  EXPECT_EQ(sound->Release(), 0u);
  FreeLibrary(lib);
}

}  // namespace
}  // namespace host
