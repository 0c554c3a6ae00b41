// The sample player's interface: key records in the song's sample player
// object (their damaged forms too), initialisation flags, peak overviews
// and their files, the retry in the song's folder, the alerts, and the
// keys of a song sounding in a capture of the mix.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/dsound/audio_output.h"
#include "host/kernel/clock.h"
#include "media/wave/peak_overview.h"
#include "media/wave/wave_player_interface.h"
#include "platform/document_order.h"
#include "song/default_objects.h"
#include "song/documents.h"
#include "song/edit_lock.h"
#include "song/environment_object.h"
#include "song/sequences.h"
#include "tests/media/media_test_support.h"

namespace orvandel {
namespace {

using media_testing::ShownAlerts;
using media_testing::WaveSpec;

// Each test gets a sample player object to which it adds key records, each addition made between
// dirty() and EndSongEdit(). Adding a key enlarges the object, and Object() asks for its address
// anew at each call; object_ serves only the checks in SetUp.
class WaveInterfaceTest : public media_testing::MediaFixture {
 protected:
  void SetUp() override {
    MediaFixture::SetUp();
    CreateSamplePlayerObject(false);
    object_ = GetEnvObject(kSamplePlayerObjectNumber);
    ASSERT_NE(object_, 0u);
    ASSERT_EQ(EnvObjectRef(object_).Type(), kSamplePlayerObjectType);
  }
  host::Addr32 Object() { return GetEnvObject(kSamplePlayerObjectNumber); }
  WaveKeyRecordRef Add(int32_t key) {
    dirty();
    host::Addr32 r = AddWaveKeyRecord(Object(), key);
    EndSongEdit();
    return WaveKeyRecordRef(r);
  }
  WaveKeyRecordRef AddWith(int32_t key, const std::string& path, uint8_t flags = 0) {
    WaveKeyRecordRef r = Add(key);
    EXPECT_TRUE(r.SetPath(path.c_str()));
    r.SetHighVelocity(127);
    r.SetFlags(flags);
    return r;
  }
  // A 16-bit stereo file at 44.1 kHz or an 8-bit mono one at 22.05 kHz,
  // each a click of `frames` frames at `level` (of full scale 32767).
  std::string Click(const std::string& name, bool stereo16, int32_t frames, int level) {
    WaveSpec s;
    if (stereo16) {
      s.channels = 2;
      s.bits = 16;
      s.rate = 44100;
      s.data = media_testing::Samples(s, frames, [&](int32_t, int) { return level; });
    } else {
      // 8-bit samples are unsigned with 128 as their zero: level 16384 becomes 128 + 64 = 192, and
      // full scale 32767 becomes 128 + 127 = 255, the most a byte holds.
      s.data = media_testing::Samples(s, frames, [&](int32_t, int) { return 128 + level / 256; });
    }
    return Write(name, s);
  }
  host::Addr32 object_ = 0;
};

// Records cover one unbroken range of keys: adding 58 beside 60 also makes 59, and adding 63 also
// makes 61 and 62. Outside the range KeyRecordFor answers the key number itself, which a caller
// must tell apart from a record's address.
TEST_F(WaveInterfaceTest, RecordsAreAddedAroundTheKeysThereAndFoundByKey) {
  EXPECT_EQ(KeyRecordFor(Object(), 60), 60u);  // no records: the key itself
  WaveKeyRecordRef a = Add(60);
  ASSERT_TRUE(a);
  EXPECT_EQ(SamplePlayerPartRef(Object()).FirstKey(), 60);
  EXPECT_EQ(SamplePlayerPartRef(Object()).LastKey(), 60);
  EXPECT_TRUE(Add(58));
  EXPECT_EQ(SamplePlayerPartRef(Object()).FirstKey(), 58);
  EXPECT_TRUE(Add(63));
  EXPECT_EQ(SamplePlayerPartRef(Object()).LastKey(), 63);
  EXPECT_EQ(EnvObjectRef(Object()).FixedSize(), 126 + 6 * 252);
  EXPECT_EQ(KeyRecordFor(Object(), 61), KeyRecordFor(Object(), 58) + 3 * 252);
  EXPECT_EQ(KeyRecordFor(Object(), 57), 57u);
  EXPECT_EQ(KeyRecordFor(Object(), 64), 64u);
  EXPECT_EQ(Add(60).Address(), KeyRecordFor(Object(), 60));  // there already
  for (int k = 58; k <= 63; ++k) EXPECT_EQ(WaveKeyRecordRef(KeyRecordFor(Object(), k)).FileFrames(), 0);
  dirty();
  EXPECT_EQ(AddWaveKeyRecord(Object(), 128), 0u);
  EXPECT_EQ(AddWaveKeyRecord(Object(), -1), 0u);
  EndSongEdit();
}

TEST_F(WaveInterfaceTest, DamagedRecordFieldsLeaveTheObjectWithoutRecords) {
  Add(60);
  Add(62);
  struct Case {
    const char* name;
    int8_t first, last;
    int16_t fixedDelta;
  };
  // The sound state is keys 60 to 62 in 126 + 3 x 252 = 882 bytes. The range -1 to 1 also counts
  // three keys and fits that size, so only its sign gives it away; 60 to 63 would need 1134 bytes.
  const Case cases[] = {
      {"first above last", 62, 60, 0}, {"negative last", 0, -5, 0},
      {"negative first", -1, 1, 0},    {"count and size disagree", 60, 63, 0},
      {"cable offset short", 60, 62, -252},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SamplePlayerPartRef part(Object());
    EnvObjectRef o(Object());
    int16_t fixed = o.FixedSize();
    part.SetFirstKey(c.first);
    part.SetLastKey(c.last);
    o.SetFixedSize(static_cast<int16_t>(fixed + c.fixedDelta));
    EXPECT_FALSE(HasKeyRecords(Object()));
    for (int k : {0, 60, 61, 62, 127}) EXPECT_EQ(KeyRecordFor(Object(), k), static_cast<host::Addr32>(k));
    EXPECT_EQ(ReloadWavePlayerKeys(), 0);
    // The next case must start from sound fields, so they are restored here; the records count as
    // present again with nothing rebuilt.
    part.SetFirstKey(60);
    part.SetLastKey(62);
    o.SetFixedSize(fixed);
    EXPECT_TRUE(HasKeyRecords(Object()));
  }
}

TEST_F(WaveInterfaceTest, InitialisationFlags) {
  WaveKeyRecordRef r = Add(60);
  // These values differ from the defaults so that a reset shows. The first call keeps 3 and 4 in
  // parameters 8 and 9 but returns parameter 11 to 0.
  r.SetRegionStart(5);
  r.SetTune(7);
  r.SetParameter(8, 3);
  r.SetParameter(9, 4);
  r.SetParameter(11, 9);
  InitWaveKeyRecord(r, 0x10);
  EXPECT_EQ(r.Flags(), WaveKeyRecordRef::kFlagInitialised | WaveKeyRecordRef::kFlagOption);
  const uint8_t defaults[12] = {64, 0, 0, 64, 0, 0, 100, 64, 3, 4, 64, 0};
  for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(r.Parameter(i), defaults[i]) << i;
  r.SetParameter(0, 1);
  InitWaveKeyRecord(r, 0x10);  // initialised already: the parameters stay
  EXPECT_EQ(r.Parameter(0), 1);
  // A record initialised already still obeys these bits: the option flag goes, the freerun flag
  // comes, and parameters 8 and 9, the region start and the tune return to 0.
  InitWaveKeyRecord(r, 0x08 | 0x02 | 0x01);
  EXPECT_EQ(r.Flags(), WaveKeyRecordRef::kFlagInitialised | WaveKeyRecordRef::kFlagFreerun);
  EXPECT_EQ(r.Parameter(8), 0);
  EXPECT_EQ(r.Parameter(9), 0);
  EXPECT_EQ(r.RegionStart(), 0);
  EXPECT_EQ(r.Tune(), 0);
}

TEST_F(WaveInterfaceTest, OverviewsSummariseBlocksOf256FramesAndLiveBesideTheFile) {
  EXPECT_EQ(PeakOverviewRef::SizeFor(1000), 16u);
  EXPECT_EQ(OverviewPathFor("/a/b/drum.wav"), "/a/b/drum.OVM");
  EXPECT_EQ(OverviewPathFor("/a/b/drum.WaV"), "/a/b/drum.OVM");
  EXPECT_EQ(OverviewPathFor(".wav"), "");
  EXPECT_EQ(OverviewPathFor("/a/b/drum.aif"), "");
  // 1000 frames make four blocks, the last with only 232. Each value set below lies in a block of
  // its own: frame 300 in block 1 (256 to 511), 600 in block 2, 999 in block 3. Dividing by 256
  // drops the fraction toward zero, so -257 gives -1.
  std::vector<int16_t> values(1000, 0);
  values[3] = -1;
  values[300] = -257;
  values[600] = 32767;
  values[999] = -32768;
  Handle h = BuildPeakOverview(
      1000,
      [&](int32_t position, int32_t count, int16_t* out) {
        for (int32_t i = 0; i < count; ++i) out[i] = values[static_cast<size_t>(position + i)];
        return 0;
      },
      nullptr);
  ASSERT_NE(h, 0u);
  PeakOverviewRef o(HandleData(h));
  EXPECT_EQ(o.Frames(), 1000);
  EXPECT_EQ(o.Minimum(0), 0);  // -1 / 256 truncates to 0
  EXPECT_EQ(o.Minimum(1), -1);
  EXPECT_EQ(o.Maximum(2), 127);
  EXPECT_EQ(o.Minimum(3), -128);
  std::string wave = Path("a.wav");
  WritePeakOverview(wave.c_str(), h, 1000);
  EXPECT_EQ(media_testing::ReadBytes(Path("a.OVM")).size(), 16u);
  Handle back = LoadPeakOverview(wave.c_str(), 1000);
  ASSERT_NE(back, 0u);
  EXPECT_EQ(std::memcmp(HandleBytes(back), HandleBytes(h), 16), 0);
  EXPECT_EQ(LoadPeakOverview(wave.c_str(), 999), 0u);  // another length
  // An incomplete overview is never written; a path not ending in ".wav"
  // gets no file and loses none.
  o.SetFrames(999);
  // The handle now counts 999 frames against the 1000 given, so nothing is written and the good
  // file from before still loads.
  WritePeakOverview(wave.c_str(), h, 1000);
  EXPECT_NE(LoadPeakOverview(wave.c_str(), 1000), 0u);
  media_testing::WriteBytes(Path("keep.txt"), {1, 2, 3});
  o.SetFrames(1000);
  WritePeakOverview(Path("keep.txt").c_str(), h, 1000);
  EXPECT_EQ(media_testing::ReadBytes(Path("keep.txt")).size(), 3u);
  DisposeHandle(h);
  DisposeHandle(back);
}

TEST_F(WaveInterfaceTest, AKeyGetsItsOverviewAndADamagedOverviewFileIsRebuilt) {
  std::string wave = Click("k.wav", false, 1000, 16384);
  // An overview file of the right size that counts 999 frames.
  std::vector<uint8_t> stale(16, 0);
  // 0x03E7 is 999, low byte first. The file has the right size for 1000 frames, so only this count
  // betrays it.
  stale[0] = 0xE7;
  stale[1] = 0x03;
  media_testing::WriteBytes(Path("k.OVM"), stale);
  WaveKeyRecordRef r = AddWith(60, wave);
  ASSERT_EQ(AssignWaveKey(60, r, 3), 0);
  Handle h = GetKeyOverview(60);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(PeakOverviewRef(HandleData(h)).Frames(), 1000);
  // The sample byte 192 widens to (192 - 128) x 256 = 16384, and 16384 / 256 = 64.
  EXPECT_EQ(PeakOverviewRef(HandleData(h)).Maximum(0), 64);
  std::vector<uint8_t> file = media_testing::ReadBytes(Path("k.OVM"));
  ASSERT_EQ(file.size(), 16u);
  EXPECT_EQ(file[0], 0xE8);  // 1000
  EXPECT_EQ(r.FileFrames(), 1000);
  EXPECT_EQ(r.SampleRate(), 22050);
  // A short or huge overview file is ignored before it is read.
  media_testing::WriteBytes(Path("k.OVM"), std::vector<uint8_t>(5, 0));
  EXPECT_EQ(LoadPeakOverview(wave.c_str(), 1000), 0u);
}

TEST_F(WaveInterfaceTest, BadKeysGiveTheirCodeAndAlertWithThePathWhileOthersPlayOn) {
  std::string good = Click("good.wav", true, 4410, 20000);
  WaveSpec bad;
  bad.bits = 24;
  bad.channels = 2;
  bad.data = std::vector<uint8_t>(600, 0);
  std::string badPath = Write("bad.wav", bad);
  // Keys are loaded from the highest down, so the alerts come in the order 44, 43, 42, 41, and the
  // 0 returned belongs to key 40.
  AddWith(40, good);
  AddWith(41, badPath);
  AddWith(42, Path("gone.wav"));
  WaveKeyRecordRef longPath = Add(43);
  std::memset(longPath.PathField(), 'p', WaveKeyRecordRef::kPathBytes);  // no end inside the field
  WaveKeyRecordRef negative = AddWith(44, good);
  negative.SetRegionStart(-10);
  std::vector<uint8_t> before(host::HostPtr(KeyRecordFor(Object(), 41)), host::HostPtr(KeyRecordFor(Object(), 41)) + 252);
  EXPECT_EQ(ReloadWavePlayerKeys(), 0);  // key 40 comes last
  ASSERT_EQ(ShownAlerts().size(), 4u);
  EXPECT_EQ(ShownAlerts()[0], "WavePlayer Error: Invalid range");
  EXPECT_EQ(ShownAlerts()[1].rfind("WavePlayer Error: File ", 0), 0u);  // the long path's key
  EXPECT_EQ(ShownAlerts()[2], "WavePlayer Error: File " + Path("gone.wav") + " not found");
  EXPECT_EQ(ShownAlerts()[3], "WavePlayer Error: Invalid format: " + badPath);
  WavePlayer* p = CurrentWavePlayer();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->HasVoice(40));
  EXPECT_FALSE(p->HasVoice(41));
  EXPECT_FALSE(p->HasVoice(42));
  EXPECT_FALSE(p->HasVoice(43));
  // The refused record is as it was.
  EXPECT_EQ(std::memcmp(before.data(), host::HostPtr(KeyRecordFor(Object(), 41)), 252), 0);
  WavePlayerMidiIn(0x90, 40, 100, 5);
  // The note is due after 5 ms and the click lasts 4410 / 44100 s = 100 ms, so 20 ms on the voice
  // must still be sounding.
  host::AdvanceVirtualClock(20'000);
  EXPECT_TRUE(p->VoiceOf(40)->IsPlaying());
}

TEST_F(WaveInterfaceTest, AnEmptyPathAnswersCancelledAndKeepsTheKey) {
  std::string wave = Click("k.wav", false, 1000, 16384);
  WaveKeyRecordRef r = AddWith(60, wave);
  ASSERT_EQ(AssignWaveKey(60, r, 3), 0);
  WaveKeyRecordRef empty = Add(61);
  EXPECT_EQ(AssignWaveKey(60, empty, 3), kWaveCancelled);
  // A third argument of 0 cancels too, even with a good path, and the voice from the first
  // assignment stays.
  EXPECT_EQ(AssignWaveKey(60, r, 0), kWaveCancelled);
  EXPECT_TRUE(CurrentWavePlayer()->HasVoice(60));
  EXPECT_EQ(GetWavePlayerDelay(), 5);
}

TEST_F(WaveInterfaceTest, AFileMovedIntoTheSongsFolderIsFoundThereAndThePathCorrected) {
  Document* doc = nullptr;
  ASSERT_EQ(NewDocument(&doc), 0);
  SetActiveDocument(doc);
  std::filesystem::create_directories(dir_ / "song");
  WindowStateOf(doc).folder = (dir_ / "song").string() + "/";
  std::string moved = Click("song/kick.wav", false, 500, 10000);
  // The directory does not exist here; only kick.wav can be found in the song's folder, so the
  // name has to be taken from behind the last backslash.
  WaveKeyRecordRef r = AddWith(36, "C:\\Samples\\kick.wav");
  // Cleared once the record is set up, so that the changed mark checked below comes from the
  // path's correction.
  SetDocumentChanged(doc, 0);
  ASSERT_EQ(AssignWaveKey(36, r, 3), 0);
  EXPECT_EQ(std::string(r.PathText()), moved);
  EXPECT_TRUE(IsDocumentChanged(doc));
  // Missing there too: the old path stays and 10 is the answer.
  WaveKeyRecordRef lost = AddWith(37, "/nowhere/snare.wav");
  EXPECT_EQ(AssignWaveKey(37, lost, 3), kWaveFileNotFound);
  EXPECT_EQ(std::string(lost.PathText()), "/nowhere/snare.wav");
  CloseDocument(doc);
}

TEST_F(WaveInterfaceTest, ObjectsOfAnotherTypeOnlyLoseTheirVoices) {
  AddWith(60, Click("k.wav", false, 1000, 16384));
  ASSERT_EQ(ReloadWavePlayerKeys(), 0);
  ASSERT_TRUE(CurrentWavePlayer()->HasVoice(60));
  // The key records stay in place; the type alone makes the reload drop the voices, and that is no
  // error.
  EnvObjectRef(Object()).SetType(5);
  EXPECT_EQ(ReloadWavePlayerKeys(), 0);
  EXPECT_FALSE(CurrentWavePlayer()->HasVoice(60));
  EnvObjectRef(Object()).SetType(kSamplePlayerObjectType);
}

// Keys of both kinds of file sound at their notes' times (one fixed
// latency later) in the capture, with their velocities' and the
// controllers' levels and the pan.
TEST_F(WaveInterfaceTest, KeysSoundAtTheirNotesInTheCapture) {
  std::string capture = Path("mix.wav");
  ASSERT_TRUE(host::StartAudioCapture(capture));
  const int64_t t0 = host::ClockMicros();
  AddWith(36, Click("mono8.wav", false, 2205, 16384), WaveKeyRecordRef::kFlagFreerun);   // 100 ms
  AddWith(38, Click("stereo16.wav", true, 4410, 16384), WaveKeyRecordRef::kFlagFreerun);  // 100 ms
  ASSERT_EQ(ReloadWavePlayerKeys(), 0);
  // The capture began just before t0, so note times count from its first frame. Any clock time
  // spent on loading the keys has to be taken off the first wait.
  const int64_t start = host::ClockMicros() - t0;
  // Notes at 100, 400 ms (key 36) and 700 ms (key 38), each handed over
  // 5 ms ahead as the engine does.
  struct Note {
    int64_t at;
    int key, velocity;
  };
  const Note notes[] = {{100'000, 36, 127}, {400'000, 36, 64}, {700'000, 38, 127}};
  int64_t now = start;
  for (const Note& n : notes) {
    // The clock is brought to 95, 395 and 695 ms. Loading must have taken less than 95 ms, or the
    // first step would be negative.
    host::AdvanceVirtualClock(n.at - 5'000 - now);
    now = n.at - 5'000;
    WavePlayerMidiIn(0x90, n.key, n.velocity, 5);
  }
  // From 695 to 750 ms: 50 ms into the last click, which ends at 800 ms.
  host::AdvanceVirtualClock(55'000);
  WavePlayerMidiIn(0xB0, 10, 127, 0);  // hard right while the last one plays
  host::AdvanceVirtualClock(1'000'000);
  host::StopAudioCapture();
  std::vector<int16_t> s = media_testing::CaptureSamples(capture);
  const host::AudioOutputState out = host::CurrentAudioOutput();
  // expectedFrame adds 256 as a fixed number, so any other latency has to stop the test here.
  ASSERT_EQ(out.latencyFrames, 256u);
  // Rounds up to a whole frame at 48 kHz: 100 ms is 4800 frames, and 256 more give 5056.
  auto expectedFrame = [&](int64_t micros) { return (micros * 48000 + 999'999) / 1'000'000 + 256; };
  int64_t first = media_testing::FirstSoundingFrame(s, 1000);
  // Each search starts 9600 frames, 200 ms, after the onset before it: past the end of that 100 ms
  // click and ahead of the next note, 300 ms on.
  int64_t second = media_testing::FirstSoundingFrame(s, 1000, first + 48000 / 5);
  int64_t third = media_testing::FirstSoundingFrame(s, 1000, second + 48000 / 5);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  ASSERT_GE(third, 0);
  // Within a millisecond (48 frames) of the note plus the fixed latency.
  EXPECT_NEAR(first, expectedFrame(100'000), 48);
  EXPECT_NEAR(second, expectedFrame(400'000), 48);
  EXPECT_NEAR(third, expectedFrame(700'000), 48);
  // Levels: 16384 of 32767 at velocity 127 x (100 / 127) gives -216
  // hundredths of a decibel; velocity 64 gives v = 50, -809.
  auto level = [&](int64_t frame, int channel) { return s[static_cast<size_t>(2 * (frame + 100) + channel)]; };
  // About 12777 here and 6455 for the softer note. Reading 100 frames behind the onset, some 2 ms,
  // stays inside the click's constant level.
  EXPECT_NEAR(level(first, 0), 16384 * std::pow(10.0, -216 / 2000.0) * 32767 / 32768.0, 200);
  EXPECT_NEAR(level(second, 0), 16384 * std::pow(10.0, -809 / 2000.0) * 32767 / 32768.0, 200);
  // The stereo key: panned hard right by controller 10.
  EXPECT_GT(level(third, 0), 10000);  // centred at first
  // This point, about 62 ms after the onset, lies behind the controller change at 50 ms and before
  // the click's end at 100 ms. Hard right must leave nothing at all on the left.
  EXPECT_EQ(level(third + 48 * 60, 0), 0);
  EXPECT_GT(level(third + 48 * 60, 1), 10000);
}

}  // namespace
}  // namespace orvandel
