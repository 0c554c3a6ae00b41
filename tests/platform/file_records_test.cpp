/*
 * Checks opening, reading, measuring and closing of numbered file records against real files on
 * disk. A test writes bytes into a temporary directory, names them with a folder-and-name
 * FileSpec, opens that to get a file number, and passes the number to the read and size calls
 * until it is closed. Zero is the number for no file, and failures come back as platform error
 * numbers. Several outputs are preset to odd values, so that one left untouched shows up.
 */
#include "platform/file_records.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/kernel/errors.h"
#include "host/kernel/files.h"

namespace orvandel {
namespace {

class FileRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/orvandel-filerec-XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so the template has to be a writable
    // array.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    // The trailing slash is part of dir_, since folder and name are joined without a separator
    // being added.
    dir_ = std::string(tmpl) + "/";
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }

  FileSpec Spec(const std::string& name) {
    FileSpec spec;
    std::snprintf(spec.folder, sizeof spec.folder, "%s", dir_.c_str());
    std::snprintf(spec.name, sizeof spec.name, "%s", name.c_str());
    return spec;
  }
  // Replaces a file of that name; empty bytes leave a file of length zero.
  void Write(const std::string& name, const std::string& bytes) {
    FILE* f = std::fopen((dir_ + name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }

  std::string dir_;
};

TEST_F(FileRecordsTest, MakeFilePathJoinsFolderAndName) {
  FileSpec spec = Spec("song.zsg");
  char path[600];
  ASSERT_TRUE(MakeFilePath(path, sizeof path, spec));
  EXPECT_EQ(std::string(path), dir_ + "song.zsg");
}

TEST_F(FileRecordsTest, MakeFilePathCutsEachFieldAndRefusesWhatDoesNotFit) {
  FileSpec spec;
  // Both fields are filled past the limit, so the path holds exactly the limit's worth of 'f'
  // followed by as many 'n'.
  std::memset(spec.folder, 'f', 259);
  std::memset(spec.name, 'n', 259);
  char path[600];
  ASSERT_TRUE(MakeFilePath(path, sizeof path, spec));
  EXPECT_EQ(std::strlen(path), 2 * kFileSpecFieldLimit);
  EXPECT_EQ(path[kFileSpecFieldLimit - 1], 'f');
  EXPECT_EQ(path[kFileSpecFieldLimit], 'n');
  char small[260];
  // A refusal leaves an empty string, not the part of the path that would have fitted.
  EXPECT_FALSE(MakeFilePath(small, sizeof small, spec));
  EXPECT_EQ(small[0], 0);
  FileSpec fits = Spec("x");
  char exact[512];
  // The folder, one character of name and the terminator need dir_.size() + 2 bytes; one byte less
  // is refused.
  EXPECT_TRUE(MakeFilePath(exact, dir_.size() + 2, fits));
  EXPECT_FALSE(MakeFilePath(exact, dir_.size() + 1, fits));
}

TEST_F(FileRecordsTest, ReadAtTheEndReadsWhatIsThereAndZeroesTheRest) {
  std::string content(140, 'a');
  Write("data.bin", content);
  FileNumber file = 0;
  ASSERT_EQ(OpenFileRecord(Spec("data.bin"), &file, host::GENERIC_READ), 0);
  ASSERT_NE(file, 0);
  std::vector<uint8_t> buffer(100, 0xEE);
  // Reading 100 bytes from offset 100 of a 140-byte file finds 40; the 0xEE filling tells zeroed
  // bytes from untouched ones.
  ReadRequest request{file, buffer.data(), 100, 100};
  EXPECT_EQ(ReadFileAt(request), 0);
  EXPECT_EQ(request.bytesRead, 40u);
  for (int i = 0; i < 40; ++i) ASSERT_EQ(buffer[i], 'a') << i;
  for (int i = 40; i < 100; ++i) ASSERT_EQ(buffer[i], 0) << i;
  uint32_t size = 0;
  EXPECT_EQ(GetFileRecordSize(file, &size), 0);
  EXPECT_EQ(size, 140u);
  EXPECT_EQ(CloseFileRecord(file), 0);
}

TEST_F(FileRecordsTest, FileNumberZeroIsNoFile) {
  std::vector<uint8_t> buffer(32, 0xEE);
  ReadRequest request{0, buffer.data(), 0, 32};
  EXPECT_EQ(ReadFileAt(request), ERR_FILE_NOT_FOUND);
  for (uint8_t b : buffer) ASSERT_EQ(b, 0);
  uint32_t size = 77;
  // Unlike reading and closing, asking the size of no file succeeds, and it overwrites the 77 with
  // zero.
  EXPECT_EQ(GetFileRecordSize(0, &size), 0);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(CloseFileRecord(0), ERR_FILE_NOT_FOUND);
}

TEST_F(FileRecordsTest, OpenErrorsArePlatformErrorNumbers) {
  // Starts nonzero to show that a failed open resets the number.
  FileNumber file = 9;
  // 2 is a missing file, 3 below a missing folder, and 32 a sharing violation.
  EXPECT_EQ(OpenFileRecord(Spec("missing.zsg"), &file, host::GENERIC_READ), 2);
  EXPECT_EQ(file, 0);
  FileSpec noFolder = Spec("x.zsg");
  std::snprintf(noFolder.folder, sizeof noFolder.folder, "%snope/", dir_.c_str());
  EXPECT_EQ(OpenFileRecord(noFolder, &file, host::GENERIC_READ), 3);
  // A file open for writing refuses a second writer (shares reading only).
  Write("busy.zsg", "x");
  FileNumber writer = 0, second = 0;
  ASSERT_EQ(OpenFileReadWrite(Spec("busy.zsg"), &writer), 0);
  EXPECT_EQ(OpenFileReadWrite(Spec("busy.zsg"), &second), 32);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(CloseFileRecord(writer), 0);
  EXPECT_EQ(CloseFileRecord(writer), ERR_FILE_NOT_FOUND) << "a closed number is no file";
}

TEST_F(FileRecordsTest, SizesThatDoNotFit32BitsAreRefused) {
  // Sparse files: their length costs no disk.
  struct Case {
    uint64_t length;
    int32_t answer;
    uint32_t size;
  } cases[] = {
      {0, 0, 0},
      {0xFFFFFFFEull, 0, 0xFFFFFFFEu},
      {0xFFFFFFFFull, 0, 0xFFFFFFFFu},  // the failure value of the platform, still a size
      {0x100000000ull, static_cast<int32_t>(host::ERROR_FILE_TOO_LARGE), 0},
      {0x100000140ull, static_cast<int32_t>(host::ERROR_FILE_TOO_LARGE), 0},  // low half 320
      {0x2FFFFFFFFull, static_cast<int32_t>(host::ERROR_FILE_TOO_LARGE), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    Write("big.bin", "");
    // Extends the empty file to the wanted length without writing data.
    ASSERT_EQ(::truncate((dir_ + "big.bin").c_str(), static_cast<off_t>(c.length)), 0);
    FileNumber file = 0;
    ASSERT_EQ(OpenFileRecord(Spec("big.bin"), &file, host::GENERIC_READ), 0);
    uint32_t size = 12345;
    EXPECT_EQ(GetFileRecordSize(file, &size), c.answer);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(CloseFileRecord(file), 0);
  }
}

TEST_F(FileRecordsTest, ReadWriteRecordWritesThroughTheSameFile) {
  Write("rw.bin", "0123456789");
  FileNumber file = 0;
  ASSERT_EQ(OpenFileReadWrite(Spec("rw.bin"), &file), 0);
  host::HANDLE h = FileRecordHandle(file);
  ASSERT_NE(h, 0u);
  // The write leaves the file position at 4; the read still starts at 0 because the request
  // carries its own offset.
  host::SetFilePointer(h, 2, nullptr, host::FILE_BEGIN);
  host::DWORD written = 0;
  ASSERT_TRUE(host::WriteFile(h, "ab", 2, &written, nullptr));
  uint8_t buffer[10];
  ReadRequest request{file, buffer, 0, 10};
  EXPECT_EQ(ReadFileAt(request), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 10), "01ab456789");
  EXPECT_EQ(CloseFileRecord(file), 0);
}

}  // namespace
}  // namespace orvandel
