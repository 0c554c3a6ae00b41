// Wave files: what is accepted, every refused or damaged form, reads past
// the data's end, the list of open files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "media/wave/wave_file.h"
#include "tests/media/media_test_support.h"

namespace orvandel {
namespace {

using media_testing::MediaFixture;
using media_testing::WaveSpec;

// Each test starts from a sound WaveSpec, changes it and opens the written file by its path.
// OpenWaveFileCount is compared with absolute numbers, so a test needs the list of open files to
// be empty when it starts.
class WaveFileTest : public MediaFixture {
 protected:
  // One byte a frame, holding the low eight bits of the frame number, so a byte read back tells
  // its position modulo 256: frame 599 holds 599 - 512 = 87.
  WaveSpec Good(int32_t frames = 1000) {
    WaveSpec s;
    s.data = media_testing::Samples(s, frames, [](int32_t f, int) { return f & 0xFF; });
    return s;
  }
  int32_t Open(const std::string& path, WaveFile** out) {
    *out = nullptr;
    return GetWaveFile(path.c_str(), out);
  }
};

TEST_F(WaveFileTest, AcceptsSixteenAndLongerFormatChunks) {
  WaveSpec s = Good();
  WaveFile* f = nullptr;
  ASSERT_EQ(Open(Write("a.wav", s), &f), kWaveOk);
  EXPECT_EQ(f->Format().nChannels, 1);
  EXPECT_EQ(f->Format().nSamplesPerSec, 22050u);
  // A 16-byte format chunk ends before cbSize, so the field must come out as 0 and not as the
  // first bytes of the next chunk.
  EXPECT_EQ(f->Format().cbSize, 0);
  EXPECT_EQ(f->Frames(), 1000);
  EXPECT_EQ(f->DataBytes(), 1000u);
  s.fmtSize = 40;
  WaveFile* g = nullptr;
  ASSERT_EQ(Open(Write("b.wav", s), &g), kWaveOk);
  EXPECT_EQ(g->Format().cbSize, 0xAA00);  // the first 18 bytes are read: the builder's 0, 0xAA
  EXPECT_EQ(g->Frames(), 1000);
  // An odd-sized chunk before "data" is padded.
  WaveSpec odd = Good();
  // Size 3, three bytes of content, one of padding. If the padding were not stepped over, the next
  // header would be read one byte early and "data" would not be recognised.
  odd.before = {'J', 'U', 'N', 'K', 3, 0, 0, 0, 1, 2, 3, 0};
  WaveFile* h = nullptr;
  ASSERT_EQ(Open(Write("c.wav", odd), &h), kWaveOk);
  EXPECT_EQ(h->Frames(), 1000);
  EXPECT_EQ(OpenWaveFileCount(), 3);
}

TEST_F(WaveFileTest, EveryRefusedFormAndDamagedHeaderGivesItsCode) {
  struct Case {
    const char* name;
    std::function<void(WaveSpec&)> change;
    int32_t code;
  };
  // The claims change only the sizes stated in the headers. The 4 GB case raises the RIFF size as
  // well, so that the parent seems large enough; the format data starts at 20, and 20 + 0xFFFFFFF0
  // wraps to 4 in 32-bit arithmetic, which would pass for an end inside the file.
  const Case cases[] = {
      {"24-bit", [](WaveSpec& s) { s.bits = 24; s.channels = 2; }, kWaveInvalidFormat},
      {"float", [](WaveSpec& s) { s.tag = 3; s.bits = 32; }, kWaveInvalidFormat},
      {"extensible", [](WaveSpec& s) { s.tag = 0xFFFE; s.bits = 16; s.fmtSize = 40; }, kWaveInvalidFormat},
      {"ADPCM", [](WaveSpec& s) { s.tag = 2; s.bits = 4; s.blockAlign = 256; }, kWaveInvalidFormat},
      {"6 channels", [](WaveSpec& s) { s.channels = 6; s.bits = 16; }, kWaveInvalidFormat},
      {"another form", [](WaveSpec& s) { s.form = "AVI "; }, kWaveInvalidFormat},
      {"fmt under 16", [](WaveSpec& s) { s.fmtSize = 16; s.fmtClaim = 14; }, kWaveInvalidFormat},
      {"block alignment", [](WaveSpec& s) { s.blockAlign = 3; }, kWaveInvalidFormat},
      {"rate 0", [](WaveSpec& s) { s.rate = 0; }, kWaveInvalidFormat},
      {"fmt past its parent", [](WaveSpec& s) { s.fmtClaim = 0x7FFFFF00; }, kWaveInvalidFormat},
      {"fmt claims 4 GB", [](WaveSpec& s) { s.fmtClaim = 0xFFFFFFF0; s.riffClaim = 0xFFFFFFFC; }, kWaveInvalidFormat},
      {"data past its parent", [](WaveSpec& s) { s.dataClaim = 5000; }, kWaveInvalidFormat},
      {"no data", [](WaveSpec& s) { s.data.clear(); }, kWaveNoData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WaveSpec s = Good();
    c.change(s);
    WaveFile* f = reinterpret_cast<WaveFile*>(1);
    // The same path is rewritten for each case. That works only while a refused file leaves no
    // entry in the list, because opening a listed path again gives the entry already there.
    EXPECT_EQ(Open(Write("bad.wav", s), &f), c.code);
    EXPECT_EQ(f, nullptr);
  }
  EXPECT_EQ(OpenWaveFileCount(), 0);
  WaveFile* f = nullptr;
  EXPECT_EQ(Open(Path("missing.wav"), &f), kWaveFileNotFound);
  media_testing::WriteBytes(Path("garbage.wav"), std::vector<uint8_t>(300, 0x5A));
  EXPECT_EQ(Open(Path("garbage.wav"), &f), kWaveInvalidFormat);
  std::vector<uint8_t> header = media_testing::WaveBytes(Good());
  // 30 bytes hold the 12-byte RIFF header, the 8-byte chunk header and 10 of the 16 format bytes.
  header.resize(30);
  media_testing::WriteBytes(Path("cut.wav"), header);
  EXPECT_EQ(Open(Path("cut.wav"), &f), kWaveInvalidFormat);
  media_testing::WriteBytes(Path("empty.wav"), {});
  EXPECT_EQ(Open(Path("empty.wav"), &f), kWaveInvalidFormat);
  EXPECT_EQ(OpenWaveFileCount(), 0);
}

TEST_F(WaveFileTest, AWrongAverageRateIsTakenAsRateTimesAlignment) {
  WaveSpec s = Good();
  // The header's value gives way to 22050 x 1. At 7 bytes per second, 200 ms would come to a
  // single byte instead of 4410.
  s.averageRate = 7;
  WaveFile* f = nullptr;
  ASSERT_EQ(Open(Write("a.wav", s), &f), kWaveOk);
  EXPECT_EQ(f->Format().nAvgBytesPerSec, 22050u);
  EXPECT_EQ(f->MsToFrames(200), 4410);
}

TEST_F(WaveFileTest, ACutDataChunkPlaysWhatTheFileHoldsAndSilenceAfter) {
  WaveSpec s = Good();
  s.dataClaim = 1000;
  s.data.resize(600);
  // The form id takes 4, the format chunk 24, the data header 8 and the data 1000. The parent
  // covers the claimed data and only the file itself is short, which separates this accepted file
  // from the refused one whose data runs past its parent.
  s.riffClaim = 4 + 24 + 8 + 1000;
  WaveFile* f = nullptr;
  ASSERT_EQ(Open(Write("cut.wav", s), &f), kWaveOk);
  EXPECT_EQ(f->DataBytes(), 600u);
  std::vector<uint8_t> out(100, 0x11);
  // Bytes 550 to 599 exist and fill out[0] to out[49]; the other 50 become 0x80, the zero level of
  // unsigned 8-bit samples.
  EXPECT_EQ(f->ReadWaveBytes(out.data(), 100, 550, 100), 100);
  EXPECT_EQ(out[49], 599 & 0xFF);
  EXPECT_EQ(out[50], 0x80);
  EXPECT_EQ(out[99], 0x80);
}

TEST_F(WaveFileTest, AHugeChunkBeforeTheDataIsSkippedBySeeking) {
  // 50 MB of a chunk nobody reads, as a hole in a sparse file.
  const uint32_t junk = 50u * 1024 * 1024;
  WaveSpec s = Good();
  std::vector<uint8_t> head = media_testing::WaveBytes(s);
  // Rebuild with the junk chunk's header only, then place "data" after it.
  std::vector<uint8_t> bytes(head.begin(), head.begin() + 12 + 24);  // RIFF, WAVE, fmt
  media_testing::PutId(bytes, "JUNK");
  media_testing::PutLe32(bytes, junk);
  std::string path = Path("big.wav");
  media_testing::WriteBytes(path, bytes);
  std::filesystem::resize_file(path, bytes.size() + junk);
  std::vector<uint8_t> tail;
  media_testing::PutId(tail, "data");
  media_testing::PutLe32(tail, 1000);
  media_testing::PutBytes(tail, s.data);
  {
    std::ofstream f(path, std::ios::binary | std::ios::app);
    f.write(reinterpret_cast<const char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
  }
  // The copied RIFF size still describes the small file. With it the junk chunk would reach past
  // its parent, and the file would be refused.
  uint32_t riff = static_cast<uint32_t>(std::filesystem::file_size(path) - 8);
  {
    // Opening for reading and writing keeps the contents; opening for writing alone would empty
    // the file.
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(4);
    char size[4] = {static_cast<char>(riff), static_cast<char>(riff >> 8), static_cast<char>(riff >> 16),
                    static_cast<char>(riff >> 24)};
    f.write(size, 4);
  }
  WaveFile* f = nullptr;
  ASSERT_EQ(Open(path, &f), kWaveOk);
  EXPECT_EQ(f->Frames(), 1000);
  EXPECT_EQ(f->DataOffset(), static_cast<int64_t>(12 + 24 + 8 + junk + 8));
  std::vector<uint8_t> out(4);
  EXPECT_EQ(f->ReadWaveBytes(out.data(), 4, 10, 4), 4);
  EXPECT_EQ(out[0], 10);
}

TEST_F(WaveFileTest, ReadsPastTheEndAreSilenceAndCountWhatWasAsked) {
  WaveFile* f = nullptr;
  ASSERT_EQ(Open(Write("a.wav", Good()), &f), kWaveOk);
  std::vector<uint8_t> out(1000, 0x11);
  EXPECT_EQ(f->ReadWaveBytes(out.data(), 1000, 990, 1000), 1000);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(out[i], (990 + i) & 0xFF);
  for (int i = 10; i < 1000; ++i) ASSERT_EQ(out[i], 0x80) << i;
  std::fill(out.begin(), out.end(), 0x11);
  // Only 20 bytes are asked for, far behind the end, yet the whole 1000-byte buffer is filled with
  // silence.
  EXPECT_EQ(f->ReadWaveBytes(out.data(), 1000, 5000, 20), 20);
  EXPECT_EQ(out[999], 0x80);
}

TEST_F(WaveFileTest, MillisecondsToFramesRoundUpToWholeFrames) {
  WaveSpec stereo;
  stereo.channels = 2;
  stereo.bits = 16;
  stereo.rate = 44100;
  stereo.data = media_testing::Samples(stereo, 100, [](int32_t, int) { return 0; });
  WaveFile* a = nullptr;
  WaveFile* b = nullptr;
  ASSERT_EQ(Open(Write("s.wav", stereo), &a), kWaveOk);
  ASSERT_EQ(Open(Write("m.wav", Good()), &b), kWaveOk);
  EXPECT_EQ(a->MsToFrames(200), 8820);
  EXPECT_EQ(b->MsToFrames(200), 4410);
  EXPECT_EQ(b->MsToFrames(5), 110);  // 110.25 bytes truncated, then whole frames
  EXPECT_EQ(a->MsToFrames(5), 221);  // 882 bytes rounded up to 884
  // 176400 bytes per second x 60000 ms is 10584000000 before the division by 1000, more than 32
  // bits can hold.
  EXPECT_EQ(a->MsToFrames(60'000), 2'646'000);  // no 32-bit wrap
}

TEST_F(WaveFileTest, PathsDifferingInCaseAreTwoEntriesAndTheListKnowsItsFiles) {
  std::string path = Write("Case.wav", Good());
  // Needs a file system that tells case apart; elsewhere the target would exist already and the
  // copy would throw.
  std::filesystem::copy_file(path, Path("case.wav"));
  WaveFile* a = nullptr;
  WaveFile* b = nullptr;
  WaveFile* again = nullptr;
  ASSERT_EQ(Open(path, &a), kWaveOk);
  ASSERT_EQ(Open(Path("case.wav"), &b), kWaveOk);
  ASSERT_EQ(Open(path, &again), kWaveOk);
  EXPECT_NE(a, b);
  EXPECT_EQ(a, again);
  // Opening takes no reference, not even the second time, so one AddRef and one release are enough
  // to drop the entry.
  EXPECT_EQ(a->RefCount(), 0);
  EXPECT_TRUE(IsWaveFileListed(a, path.c_str()));
  EXPECT_FALSE(IsWaveFileListed(a, Path("case.wav").c_str()));
  EXPECT_EQ(OpenWaveFileCount(), 2);
  a->AddRef();
  EXPECT_EQ(a->ReleaseWaveFile(), 0);
  EXPECT_EQ(OpenWaveFileCount(), 1);
  EXPECT_FALSE(IsWaveFileListed(a, path.c_str()));
}

TEST_F(WaveFileTest, APathFitsItsDestinationWithItsZeroOrNotAtAll) {
  // The name fills the path up to 211 characters, counting one separator, so 212 bytes just hold
  // it with its zero. The directory may take at most 206 characters, which leaves four for ".wav".
  std::string name(211 - (dir_.string().size() + 1), 'n');
  name.replace(name.size() - 4, 4, ".wav");
  std::string path = Write(name, Good());
  ASSERT_EQ(path.size(), 211u);
  WaveFile* f = nullptr;
  ASSERT_EQ(Open(path, &f), kWaveOk);
  char out[212];
  EXPECT_EQ(f->GetWavePath(out, 212), 211);
  EXPECT_EQ(std::string(out), path);
  char small[211] = {'x'};
  // One byte too few gives 0 and leaves the destination untouched instead of cutting the path
  // short.
  EXPECT_EQ(f->GetWavePath(small, 211), 0);
  EXPECT_EQ(small[0], 'x');
}

}  // namespace
}  // namespace orvandel
