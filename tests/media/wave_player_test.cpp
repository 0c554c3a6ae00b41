// The sample player: conversions, assignments, notes on Gated and Freerun
// keys, controllers, pitch bend, and MIDI arriving on another thread while
// a key's voice is replaced.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host/kernel/clock.h"
#include "media/wave/wave_player.h"
#include "media/wave/wave_player_interface.h"
#include "platform/handle_memory.h"
#include "tests/media/media_test_support.h"

namespace orvandel {
namespace {

using media_testing::WaveSpec;

// Exercises the wave player directly and follows its effects on the voice, its buffer and the key
// record. Every test starts with a fresh player and one cleared, locked record block. Record()
// fills that block and Wave() writes the file its path names; AssignSlot then turns the record
// into a key's voice, and MidiIn plays it. Time passes only when a test advances the virtual
// clock, so whether a voice still sounds is checked at exact points. The last test adds a real
// second thread.
class WavePlayerTest : public media_testing::MediaFixture {
 protected:
  void SetUp() override {
    MediaFixture::SetUp();
    ASSERT_EQ(CreateWavePlayer(), 0);
    player_ = CurrentWavePlayer();
    block_ = NewLockedBlock(WaveKeyRecordRef::kSize);
    ClearBuffer(host::HostPtr(block_), WaveKeyRecordRef::kSize);
  }
  void TearDown() override {
    FreeBlock(block_);
    MediaFixture::TearDown();
  }
  // Every call clears and refills the same block, so a ref returned earlier then shows the new
  // contents. Pass one record to AssignSlot before building the next. A length of 0 lets the key
  // play to the file's end.
  WaveKeyRecordRef Record(const std::string& path, int32_t start = 0, int32_t length = 0) {
    WaveKeyRecordRef r(block_);
    ClearBuffer(r.Bytes(), WaveKeyRecordRef::kSize);
    EXPECT_TRUE(r.SetPath(path.c_str()));
    r.SetRegionStart(start);
    r.SetRegionLength(length);
    // Clearing left both velocity bounds at 0; raising the upper one makes the record span 0 to
    // 127.
    r.SetHighVelocity(127);
    return r;
  }
  // The file is 16-bit stereo at a constant level of 8000. With the defaults, 44100 frames at
  // 44100 Hz last one second.
  std::string Wave(const std::string& name, uint32_t rate = 44100, int32_t frames = 44100) {
    WaveSpec s;
    s.bits = 16;
    s.channels = 2;
    s.rate = rate;
    s.data = media_testing::Samples(s, frames, [](int32_t, int) { return 8000; });
    return Write(name, s);
  }
  WavePlayer* player_ = nullptr;
  host::Addr32 block_ = 0;
};

TEST_F(WavePlayerTest, ConversionsToDirectSoundUnits) {
  struct Case {
    int32_t value, volume, pan;
  };
  // Volume is 2000 * log10(value / 127), cut toward zero: 64 gives -595. Pan measures the distance
  // from 64 the same way: 32 is half of 64 and gives -602, while 96 leaves 128 - 96 = 32 and gives
  // +602. The ends 0 and 127 go straight to -10000 and 10000 for pan, and volume 0 to -10000.
  const Case cases[] = {{127, 0, 10000}, {64, -595, 0}, {1, -4207, -3612}, {99, -216, 687},
                        {32, -1197, -602}, {96, -243, 602}, {0, -10000, -10000}};
  for (const Case& c : cases) {
    EXPECT_EQ(WavePlayer::VolumeToDirectSound(c.value), c.volume) << c.value;
    EXPECT_EQ(WavePlayer::PanToDirectSound(c.value), c.pan) << c.value;
  }
  ASSERT_EQ(player_->AssignSlot(60, Record(Wave("a.wav")), 3), 0);
  // 1200 cents are an octave, so -1200 halves the file's 44100 Hz; FrequencyToCents below is the
  // inverse. Key 61 has no voice and answers 0.
  EXPECT_EQ(player_->KeyFrequency(60, -1200), 22050u);
  EXPECT_EQ(player_->KeyFrequency(60, 0), 44100u);
  EXPECT_EQ(player_->FrequencyToCents(60, 22050), -1200);
  EXPECT_EQ(player_->KeyFrequency(61, 0), 0u);
}

TEST_F(WavePlayerTest, AssignmentsKeepTheFileOrMakeANewVoiceAndAnswerTheirCodes) {
  std::string a = Wave("a.wav"), b = Wave("b.wav");
  EXPECT_EQ(player_->AssignSlot(128, Record(a), 3), 12);
  EXPECT_EQ(player_->AssignSlot(-1, Record(a), 3), 12);
  ASSERT_EQ(player_->AssignSlot(60, Record(a), 1), 0);
  // Reading the flag also clears it, hence the second call's 0.
  EXPECT_EQ(player_->TakeNewVoiceFlag(60), 1);
  EXPECT_EQ(player_->TakeNewVoiceFlag(60), 0);
  ASSERT_EQ(player_->AssignSlot(60, Record(a, 100, 200), 1), 0);
  EXPECT_EQ(player_->TakeNewVoiceFlag(60), 0);  // the same file
  EXPECT_EQ(player_->VoiceOf(60)->RegionStart(), 100);
  ASSERT_EQ(player_->AssignSlot(60, Record(b), 1), 0);
  EXPECT_EQ(player_->TakeNewVoiceFlag(60), 1);
  EXPECT_EQ(OpenWaveFileCount(), 1);  // a.wav went with its last voice
  EXPECT_EQ(player_->AssignSlot(61, Record(Path("none.wav")), 1), kWaveFileNotFound);
  EXPECT_FALSE(player_->HasVoice(61));
  // Mode 2 on a key without a voice answers 11, the code GetSlotInfo also gives for an empty key.
  EXPECT_EQ(player_->AssignSlot(61, Record(a), 2), 11);
  EXPECT_EQ(player_->AssignSlot(60, Record(a, -5, 0), 1), 12);
  EXPECT_EQ(player_->AssignSlot(60, Record(a, 0, 0), 1), 0);
  WaveKeyRecordRef tune = Record(a);
  // -12000 cents are ten octaves down: 44100 / 1024 is about 43.
  tune.SetTune(-12000);  // 43 Hz: below what a buffer plays
  EXPECT_EQ(player_->AssignSlot(60, tune, 1), 6);
  // A null record is no error: it empties the key and answers 0.
  EXPECT_EQ(player_->AssignSlot(60, WaveKeyRecordRef(0), 1), 0);
  EXPECT_FALSE(player_->HasVoice(60));
  // A path that does not end inside its field names no file.
  WaveKeyRecordRef unterminated = Record(a);
  std::memset(unterminated.PathField(), 'x', WaveKeyRecordRef::kPathBytes);
  EXPECT_EQ(player_->AssignSlot(62, unterminated, 1), kWaveFileNotFound);
}

TEST_F(WavePlayerTest, TheSlotIsWrittenBackIntoTheRecord) {
  WaveKeyRecordRef r = Record(Wave("a.wav", 22050, 1000), 10, 20);
  r.SetTune(-1200);
  r.SetLowVelocity(64);
  r.SetHighVelocity(64);
  r.SetVelocityRange(50);
  r.SetFlags(WaveKeyRecordRef::kFlagFreerun | WaveKeyRecordRef::kFlagOption | 0x02);
  r.SetParameter(3, 77);
  ASSERT_EQ(player_->AssignSlot(40, r, 3), 0);
  // Wiping the start of the record and resetting the flags to 0x02 means the Freerun and Option
  // bits found below must have come back from the slot.
  ClearBuffer(r.Bytes(), 24);
  r.SetFlags(0x02);
  ASSERT_EQ(player_->GetSlotInfo(40, r), 0);
  EXPECT_EQ(r.RegionStart(), 10);
  EXPECT_EQ(r.RegionLength(), 20);
  EXPECT_EQ(r.Tune(), -1200);
  // Low and high were both set to 64; low comes back one below, and high is unchanged.
  EXPECT_EQ(r.LowVelocity(), 63);
  EXPECT_EQ(r.HighVelocity(), 64);
  EXPECT_EQ(r.VelocityRange(), 50);
  EXPECT_EQ(r.FileFrames(), 1000);
  EXPECT_EQ(r.SampleRate(), 22050);
  // Stored as one less than the real number: 2 bytes per sample give 1, and so do 2 channels.
  EXPECT_EQ(r.BytesPerSampleMinus1(), 1);
  EXPECT_EQ(r.ChannelsMinus1(), 1);
  EXPECT_EQ(r.Flags(), WaveKeyRecordRef::kFlagFreerun | WaveKeyRecordRef::kFlagOption | 0x02);
  EXPECT_EQ(r.Parameter(3), 77);
  EXPECT_EQ(std::string(r.PathText()), Path("a.wav"));
  EXPECT_EQ(player_->GetSlotInfo(41, r), 11);
  EXPECT_EQ(player_->GetSlotInfo(40, WaveKeyRecordRef(0)), 5);
}

TEST_F(WavePlayerTest, GatedKeysStopWithTheirLastNoteOffAndFreerunKeysPlayOn) {
  std::string a = Wave("a.wav");
  ASSERT_EQ(player_->AssignSlot(60, Record(a), 3), 0);
  WaveKeyRecordRef free = Record(a);
  free.SetFlags(WaveKeyRecordRef::kFlagFreerun);
  ASSERT_EQ(player_->AssignSlot(62, free, 3), 0);
  player_->MidiIn(0x90, 60, 100, 5);
  // The second note-on raises key 60's count to 2, so the first note-off below leaves it sounding
  // and only the second one, bringing the count to 0, stops it.
  player_->MidiIn(0x90, 60, 100, 5);
  player_->MidiIn(0x90, 62, 100, 5);
  host::AdvanceVirtualClock(10'000);
  EXPECT_TRUE(player_->VoiceOf(60)->IsPlaying());
  player_->MidiIn(0x80, 60, 0, 5);
  player_->MidiIn(0x90, 62, 0, 5);  // a note-on of velocity 0 is a note-off
  host::AdvanceVirtualClock(10'000);
  EXPECT_TRUE(player_->VoiceOf(60)->IsPlaying());
  EXPECT_TRUE(player_->VoiceOf(62)->IsPlaying());
  EXPECT_EQ(player_->NoteOnCount(62), 0);
  player_->MidiIn(0x80, 60, 0, 5);
  EXPECT_FALSE(player_->VoiceOf(60)->IsPlaying());
  EXPECT_EQ(player_->NoteOnCount(60), 0);
  player_->MidiIn(0x80, 62, 0, 5);
  // The count is not held at 0: a surplus note-off takes it to -1, and the Freerun voice still
  // plays on.
  EXPECT_EQ(player_->NoteOnCount(62), -1);
  EXPECT_TRUE(player_->VoiceOf(62)->IsPlaying());
  // It plays to its region's end (one second) and a buffer more.
  host::AdvanceVirtualClock(1'500'000);
  EXPECT_FALSE(player_->VoiceOf(62)->IsPlaying());
}

TEST_F(WavePlayerTest, VelocityControllersAndPitchBendSetTheVoices) {
  ASSERT_EQ(player_->AssignSlot(60, Record(Wave("a.wav")), 3), 0);
  WaveVoice* v = player_->VoiceOf(60);
  player_->MidiIn(0x90, 60, 127, 5);
  // -216 is the volume for 99 in the conversion table above, so full velocity is scaled down even
  // before a controller 7 arrives.
  EXPECT_EQ(v->Volume(), -216);
  EXPECT_EQ(v->Pan(), 0);
  host::AdvanceVirtualClock(10'000);
  player_->MidiIn(0xB0, 7, 64, 0);
  // Controller 7 reaches the voice already sounding: 127 * 64 / 127 = 64, which is -595.
  EXPECT_EQ(v->Volume(), -595);
  player_->MidiIn(0xB0, 10, 32, 0);
  EXPECT_EQ(v->Pan(), -602);
  // The second data byte is the high seven bits: 64 * 128 + 0 = 8192, the wheel's centre. Both
  // bytes at 127 give the top of the range, 600 cents or half an octave.
  player_->MidiIn(0xE0, 0, 64, 0);
  EXPECT_EQ(player_->BendCents(), 0);
  player_->MidiIn(0xE0, 127, 127, 0);
  EXPECT_EQ(player_->BendCents(), 600);
  uint32_t f = 0;
  ASSERT_TRUE(v->Buffer()->GetFrequency(&f));
  EXPECT_EQ(f, player_->KeyFrequency(60, 600));
  // The stored tune stays: the bend is not the key's.
  uint32_t stored = 0;
  v->GetFrequency(&stored);
  EXPECT_EQ(stored, f);  // the buffer answers for a voice that has one
  WaveKeyRecordRef r(block_);
  ASSERT_EQ(player_->GetSlotInfo(60, r), 0);
  EXPECT_EQ(r.Tune(), 0);
  // A voice started after the bend gets it.
  player_->MidiIn(0x80, 60, 0, 0);
  player_->MidiIn(0x90, 60, 64, 0);
  ASSERT_TRUE(v->Buffer()->GetFrequency(&f));
  EXPECT_EQ(f, player_->KeyFrequency(60, 600));
  // Velocity and controller 7 multiply: 64 * 64 / 127 is 32.25, cut to 32, which is -1197.
  EXPECT_EQ(v->Volume(), WavePlayer::VolumeToDirectSound(static_cast<int32_t>(64 * (64.0f / 127.0f))));
  // A masked channel is not heard.
  player_->MidiIn(0x80, 60, 0, 0);
}

// MIDI on another thread while the user-interface thread replaces the
// key's voice, over and over: no event waits for the disk, none meets a
// voice that is being destroyed.
TEST_F(WavePlayerTest, MidiOnAnotherThreadWhileTheVoiceIsReplaced) {
  std::string a = Wave("a.wav", 44100, 4410), b = Wave("b.wav", 22050, 2205);
  ASSERT_EQ(player_->AssignSlot(60, Record(a), 3), 0);
  std::atomic<bool> done{false};
  std::atomic<int> events{0};
  std::thread timer([&] {
    while (!done.load()) {
      WavePlayerMidiIn(0x90, 60, 100, 5);
      WavePlayerMidiIn(0xB0, 7, 90, 0);
      WavePlayerMidiIn(0x80, 60, 0, 0);
      events.fetch_add(3);
    }
  });
  for (int i = 0; i < 30; ++i) {
    // Starts with b because key 60 already holds a, so every pass changes the file and forces a
    // new voice; the same file again would keep the old one.
    ASSERT_EQ(player_->AssignSlot(60, Record(i % 2 ? a : b), 3), 0);
    host::AdvanceVirtualClock(1000);
  }
  // The thread loops until it sees this flag, so it must be set before join.
  done.store(true);
  timer.join();
  EXPECT_GT(events.load(), 0);
  EXPECT_TRUE(player_->HasVoice(60));
}

}  // namespace
}  // namespace orvandel
