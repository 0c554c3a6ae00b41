// End to end: a saved song whose sample player object holds key records
// assigned to WAV files beside it is opened by a scripted start, played and
// captured with `audio-capture`; the capture holds each file's samples at
// its note's time and level.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/mem/bytes.h"
#include "media/wave/wave_key_record.h"
#include "media/wave/wave_player_interface.h"
#include "platform/song_pointers.h"
#include "program_run.h"
#include "scripted_run.h"
#include "song/default_objects.h"
#include "song/edit_lock.h"
#include "song/environment_object.h"
#include "song/launches.h"
#include "song/song_files.h"
#include "song/song_header.h"
#include "song/track_objects.h"
#include "song_file_image.h"
#include "song_file_script.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kSamplerScriptQuarter = 0xF0000 / 4;

// A 16-bit stereo 44.1 kHz or 8-bit mono 22.05 kHz file: `ms` of a
// constant level (of full scale 32767).
std::vector<uint8_t> SamplerScriptClick(bool sixteenBitStereo, int ms, int level) {
  const uint32_t rate = sixteenBitStereo ? 44100 : 22050;
  const uint32_t align = sixteenBitStereo ? 4 : 1;
  const uint32_t frames = rate * static_cast<uint32_t>(ms) / 1000;
  std::vector<uint8_t> b;
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  put(36 + frames * align, 4);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put(16, 4);
  put(1, 2);
  put(sixteenBitStereo ? 2 : 1, 2);
  put(rate, 4);
  put(rate * align, 4);
  put(align, 2);
  put(sixteenBitStereo ? 16 : 8, 2);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  put(frames * align, 4);
  for (uint32_t i = 0; i < frames; ++i) {
    if (sixteenBitStereo) {
      put(static_cast<uint16_t>(level), 2);
      put(static_cast<uint16_t>(level), 2);
    } else {
      put(static_cast<uint32_t>(128 + level / 256), 1);
    }
  }
  return b;
}

// The capture: its rate and its left channel.
struct SamplerScriptCapture {
  uint32_t rate = 0;
  std::vector<int16_t> left;
};

SamplerScriptCapture ReadSamplerScriptCapture(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  SamplerScriptCapture c;
  if (bytes.size() < 44) return c;
  c.rate = host::Load32(bytes.data() + 24);
  for (size_t i = 44; i + 4 <= bytes.size(); i += 4)
    c.left.push_back(static_cast<int16_t>(host::Load16(bytes.data() + i)));
  return c;
}

// Where the capture's sounds begin: frames above `threshold` after at least
// 10 ms below it, with the highest level of each sound.
struct SamplerScriptOnset {
  size_t frame;
  int peak;
};

std::vector<SamplerScriptOnset> SamplerScriptOnsets(const SamplerScriptCapture& c, int threshold) {
  std::vector<SamplerScriptOnset> out;
  const size_t quiet = c.rate / 100;
  size_t below = quiet;
  for (size_t i = 0; i < c.left.size(); ++i) {
    const int level = std::abs(static_cast<int>(c.left[i]));
    if (level <= threshold) {
      ++below;
      continue;
    }
    if (below >= quiet) out.push_back({i, 0});
    below = 0;
    out.back().peak = std::max(out.back().peak, level);
  }
  return out;
}

class SamplePlayerScriptTest : public testing_support::SongFileScriptTest {
 protected:
  SamplePlayerScriptTest() : SongFileScriptTest("orvandel-sampler-script", "Tune.ZSG") {}

  void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    testing_support::WriteFileBytes(dir_ / name, bytes);
  }
  // The key's record in the sample player object, Freerun, for every
  // velocity, playing the file `name` beside the song.
  void Key(int key, const std::string& name) {
    dirty();
    WaveKeyRecordRef r(AddWaveKeyRecord(GetEnvObject(kSamplePlayerObjectNumber), key));
    EndSongEdit();
    ASSERT_TRUE(r);
    ASSERT_TRUE(r.SetPath((dir_ / name).string().c_str()));
    r.SetHighVelocity(127);
    r.SetFlags(WaveKeyRecordRef::kFlagFreerun);
  }
};

TEST_F(SamplePlayerScriptTest, ASavedSongPlaysItsKeysWavFilesIntoTheCaptureAtTheNotesTimes) {
  WriteFile("loud.wav", SamplerScriptClick(true, 40, 16000));
  WriteFile("soft.wav", SamplerScriptClick(false, 40, 6400));
  CreateSamplePlayerObject(false);
  ASSERT_EQ(EnvObjectRef(GetEnvObject(kSamplePlayerObjectNumber)).Type(), kSamplePlayerObjectType);
  Key(60, "loud.wav");
  Key(62, "soft.wav");
  // At 120 BPM: key 60 at 250 ms, key 62 at 750 ms, key 60 again at
  // 1500 ms.
  int32_t seq = NewSeqWith({testing::Note(kPositionBar1 + kSamplerScriptQuarter / 2, 60, 127),
                            testing::Length(kSamplerScriptQuarter / 8),
                            testing::Note(kPositionBar1 + 3 * kSamplerScriptQuarter / 2, 62, 127),
                            testing::Length(kSamplerScriptQuarter / 8),
                            testing::Note(kPositionBar1 + 3 * kSamplerScriptQuarter, 60, 127),
                            testing::Length(kSamplerScriptQuarter / 8)});
  SetSeqLength(GetSeqPtr(seq), 4 * kSamplerScriptQuarter);
  Ptr32 launch = CreateSeqOnTrack(root, SongHeaderRef(song).StartOffset(), seq, 1, false);
  ASSERT_NE(launch, 0u);
  LaunchRef(launch).SetInstrument(kSamplePlayerObjectNumber);
  WriteSongFile();

  const fs::path mix = dir_ / "mix.wav";
  orvandel::testing_support::ProgramRun run = Run(
      "wait 300\n"
      "transport locate 1\n"
      "audio-capture " + mix.string() + "\n"
      "transport play\n"
      "wait 2000\n"
      "transport stop\n"
      "wait 100\n"
      "audio-capture-stop\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("WavePlayer Error"), std::string::npos) << run.output;
  SamplerScriptCapture capture = ReadSamplerScriptCapture(mix);
  ASSERT_GT(capture.rate, 0u) << run.output;
  std::vector<SamplerScriptOnset> onsets = SamplerScriptOnsets(capture, 500);
  ASSERT_EQ(onsets.size(), 3u) << "one sound a note";
  // Spaced as the notes, within a millisecond.
  const double msPerFrame = 1000.0 / capture.rate;
  EXPECT_NEAR((onsets[1].frame - onsets[0].frame) * msPerFrame, 500.0, 1.0);
  EXPECT_NEAR((onsets[2].frame - onsets[0].frame) * msPerFrame, 1250.0, 1.0);
  // The first note sounds a quarter of a second into the play (the
  // capture starts with it), within the fixed latency and a few ticks.
  EXPECT_GE(onsets[0].frame * msPerFrame, 250.0);
  EXPECT_LT(onsets[0].frame * msPerFrame, 300.0);
  // Each at its file's level: the 16-bit file louder than the 8-bit one by
  // the ratio of their levels, the two notes of key 60 alike.
  EXPECT_EQ(onsets[0].peak, onsets[2].peak);
  ASSERT_GT(onsets[1].peak, 0);
  EXPECT_NEAR(static_cast<double>(onsets[0].peak) / onsets[1].peak, 16000.0 / 6400.0, 0.1);
}

// A note played in live through the record track, whose instrument is the
// sample player, sounds within two audio periods of its arrival, the
// transport stopped or playing.
TEST_F(SamplePlayerScriptTest, ALiveNoteIntoTheRecordTracksSamplePlayerSoundsWithinTwoPeriods) {
  WriteFile("loud.wav", SamplerScriptClick(true, 40, 16000));
  CreateSamplePlayerObject(false);
  Key(60, "loud.wav");
  dirty();
  SetTrackInstrument(root, 1, kSamplePlayerObjectNumber);
  SetRecordTrack(1);
  EndSongEdit();
  WriteSongFile();

  // The null sink mixes 256-frame periods at 48 kHz.
  const double periodMs = 256.0 * 1000.0 / 48000.0;
  for (const bool playing : {false, true}) {
    SCOPED_TRACE(playing ? "playing" : "stopped");
    const fs::path mix = dir_ / "live.wav";
    orvandel::testing_support::ProgramRun run = Run(
        std::string("wait 300\n") + (playing ? "transport locate 1\ntransport play\nwait 100\n" : "") +
        "audio-capture " + mix.string() + "\n"
        "inject-midi-in 0 200 90 3C 7F\n"
        "inject-midi-in 0 300 80 3C 00\n"
        "wait 600\n"
        "audio-capture-stop\n" + (playing ? "transport stop\n" : ""));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    SamplerScriptCapture capture = ReadSamplerScriptCapture(mix);
    ASSERT_GT(capture.rate, 0u) << run.output;
    std::vector<SamplerScriptOnset> onsets = SamplerScriptOnsets(capture, 500);
    ASSERT_EQ(onsets.size(), 1u) << "one sound for the note";
    const double onsetMs = onsets[0].frame * 1000.0 / capture.rate;
    EXPECT_GE(onsetMs, 200.0);
    EXPECT_LE(onsetMs, 200.0 + 2 * periodMs);
  }
}

}  // namespace
}  // namespace orvandel
