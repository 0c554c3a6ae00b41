/*
 * Checks the host layer's Win32-style file calls against a real file system, together with its
 * error numbers, wildcard matching, text conversion and system message texts. The fixture gives a
 * test its own folder, and tests prepare and inspect that folder mostly with plain C++ and POSIX
 * calls, so the host functions are not judged by their own answers. Many tests are a table of
 * cases walked by one loop. A failure is told by the return value plus GetLastError, which has to
 * be read before another host call can replace it. Names pass through the interface as
 * Windows-1252 bytes and lie on disk as UTF-8, and the later tests pin down that border.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "host/kernel.h"

namespace host {
namespace {

// A fresh temporary folder per test, removed afterwards.
class FilesTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so tests can rely on root_ naming an
  // existing folder.
  void SetUp() override {
    // An unset and an empty TMPDIR are treated alike: both fall back to /tmp.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kfiles-XXXXXX";
    // mkdtemp overwrites the six X characters in place, so it needs a writable array that ends in
    // a zero, not the string's constant characters.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    ASSERT_NE(::mkdtemp(buffer.data()), nullptr);
    root_ = buffer.data();
  }
  void TearDown() override {
    // The error_code overloads report trouble through ec instead of throwing, so a failed cleanup
    // does not turn into a test failure.
    std::error_code ec;
    // Removing entries needs write and search rights on the folder itself, so these are restored
    // before remove_all runs.
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(root_, ec);
  }

  std::string P(const std::string& name) const { return root_ + "/" + name; }

  // Replaces the contents of an existing file, and creates a missing one. The stream is closed on
  // return, so the bytes are on disk before the next host call looks at the file. It goes around
  // the host layer, so share modes do not hold it back.
  void Write(const std::string& name, const std::string& contents) {
    std::ofstream out(P(name), std::ios::binary);
    out << contents;
  }
  // A file that cannot be opened reads as an empty string, just like an empty file. Where that
  // difference matters, ask Exists as well.
  std::string Read(const std::string& name) {
    std::ifstream in(P(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& name) { return std::filesystem::exists(P(name)); }

  // The name is taken as the program's 8-bit spelling, since it goes through CreateFile, whereas
  // Write and Read take the bytes as they are on disk. The caller has to close the handle.
  HANDLE Open(const std::string& name, DWORD access, DWORD share, DWORD disposition = OPEN_EXISTING) {
    return CreateFile(P(name).c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, 0);
  }

  // Holds no trailing slash; P puts the separator in.
  std::string root_;
};

// Runs the five dispositions, once on a missing file and once on an existing one. The last error
// counts on success too: CREATE_ALWAYS and OPEN_ALWAYS open an existing file and still report
// ERROR_ALREADY_EXISTS, which is how a caller learns that the file was there before.
TEST_F(FilesTest, CreationDispositions) {
  struct Case {
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD error;
    std::string contentsAfter;  // "-" when the file must not exist
  };
  const Case cases[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "-"},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "-"},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
  };
  // Numbers the files f0 to f9, so that no case sees what an earlier one left behind.
  int n = 0;
  for (const auto& c : cases) {
    std::string name = "f";
    name += std::to_string(n++);
    if (c.exists) Write(name, "old");
    // A marker that no row expects. A successful open has to replace it, for instance with
    // ERROR_SUCCESS when CREATE_NEW makes the file, so a call that leaves the number alone on
    // success fails the test.
    SetLastError(12345);
    HANDLE h = Open(name, GENERIC_READ | GENERIC_WRITE, 0, c.disposition);
    // Taken straight after the open, before CloseHandle or anything else can change it.
    DWORD error = GetLastError();
    SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << " exists " << c.exists);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
    EXPECT_EQ(error, c.error);
    if (h != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(h));
    }
    // Absence needs its own mark because Read gives an empty string for a missing file as well as
    // for an emptied one.
    if (c.contentsAfter == "-") {
      EXPECT_FALSE(Exists(name));
    } else {
      EXPECT_EQ(Read(name), c.contentsAfter);
    }
  }
}

// Gives each failing call its exact error number. The main split is between a missing last part of
// a path and a missing folder on the way to it: "missing" gives ERROR_FILE_NOT_FOUND, while
// "nodir/x" gives ERROR_PATH_NOT_FOUND. A file used as a folder, as in "file/x", counts as the
// second kind.
TEST_F(FilesTest, ErrorNumbersOfFailingCalls) {
  Write("file", "data");
  Write("other", "x");
  ASSERT_EQ(::mkdir(P("dir").c_str(), 0755), 0);
  Write("dir/inner", "x");
  Write("ro", "keep");
  // Without write bits the file counts as read-only. POSIX lets a file be unlinked whatever its
  // own mode, so the refusal to delete "ro" expected below has to come from the host layer's own
  // check.
  ASSERT_EQ(::chmod(P("ro").c_str(), 0444), 0);
  // These two stay open during the whole table. Both share reading and writing, so later cases
  // that touch the same files get the error they are about and not a sharing violation caused by
  // these handles.
  HANDLE reader = Open("file", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
  HANDLE writer = Open("other", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  char buffer[8] = {};
  DWORD count = 99;
  WIN32_FIND_DATA data;

  struct Case {
    const char* what;
    // The closures capture the locals above by reference and run only in the loop below, so the
    // handles and buffers must stay alive until then. Each turns its function's own failure value,
    // such as FALSE or INVALID_HANDLE_VALUE, into false.
    std::function<bool()> call;  // true when the call succeeded
    DWORD error;
  };
  // Some rows also fix which check comes first. The bad disposition asks for share mode 0 on
  // "file", which conflicts with the open reader, and still has to give ERROR_INVALID_PARAMETER.
  // An existing target gives ERROR_FILE_EXISTS for a copy but ERROR_ALREADY_EXISTS for a move or a
  // new folder.
  const std::vector<Case> cases = {
      {"open missing file", [&] { return Open("missing", GENERIC_READ, 0) != INVALID_HANDLE_VALUE; },
       ERROR_FILE_NOT_FOUND},
      {"open in missing folder", [&] { return Open("nodir/x", GENERIC_READ, 0) != INVALID_HANDLE_VALUE; },
       ERROR_PATH_NOT_FOUND},
      {"open below a file", [&] { return Open("file/x", GENERIC_READ, 0) != INVALID_HANDLE_VALUE; },
       ERROR_PATH_NOT_FOUND},
      {"create in missing folder",
       [&] { return Open("nodir/x", GENERIC_WRITE, 0, CREATE_ALWAYS) != INVALID_HANDLE_VALUE; }, ERROR_PATH_NOT_FOUND},
      {"open a folder", [&] { return Open("dir", GENERIC_READ, 0) != INVALID_HANDLE_VALUE; }, ERROR_ACCESS_DENIED},
      {"write a read-only file", [&] { return Open("ro", GENERIC_WRITE, 0) != INVALID_HANDLE_VALUE; },
       ERROR_ACCESS_DENIED},
      {"empty name", [&] { return CreateFile("", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, 0) != INVALID_HANDLE_VALUE; },
       ERROR_PATH_NOT_FOUND},
      {"bad disposition", [&] { return Open("file", GENERIC_READ, 0, 9) != INVALID_HANDLE_VALUE; },
       ERROR_INVALID_PARAMETER},
      {"write on a read handle", [&] { return WriteFile(reader, "ab", 2, &count, nullptr) != FALSE; },
       ERROR_ACCESS_DENIED},
      {"read on a write handle", [&] { return ReadFile(writer, buffer, 2, &count, nullptr) != FALSE; },
       ERROR_ACCESS_DENIED},
      {"cut on a read handle", [&] { return SetEndOfFile(reader) != FALSE; }, ERROR_ACCESS_DENIED},
      {"read a bad handle", [&] { return ReadFile(0x12345678, buffer, 2, &count, nullptr) != FALSE; },
       ERROR_INVALID_HANDLE},
      {"size of a bad handle", [&] { return GetFileSize(0, nullptr) != INVALID_FILE_SIZE; }, ERROR_INVALID_HANDLE},
      {"close a bad handle", [&] { return CloseHandle(0x81000000u | 4711) != FALSE; }, ERROR_INVALID_HANDLE},
      {"seek before the start", [&] { return SetFilePointer(reader, -1, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER; },
       ERROR_NEGATIVE_SEEK},
      {"attributes of missing file", [&] { return GetFileAttributes(P("missing").c_str()) != INVALID_FILE_ATTRIBUTES; },
       ERROR_FILE_NOT_FOUND},
      {"attributes in missing folder",
       [&] { return GetFileAttributes(P("nodir/x").c_str()) != INVALID_FILE_ATTRIBUTES; }, ERROR_PATH_NOT_FOUND},
      {"delete missing file", [&] { return DeleteFile(P("missing").c_str()) != FALSE; }, ERROR_FILE_NOT_FOUND},
      {"delete in missing folder", [&] { return DeleteFile(P("nodir/x").c_str()) != FALSE; }, ERROR_PATH_NOT_FOUND},
      {"delete a folder", [&] { return DeleteFile(P("dir").c_str()) != FALSE; }, ERROR_ACCESS_DENIED},
      {"delete a read-only file", [&] { return DeleteFile(P("ro").c_str()) != FALSE; }, ERROR_ACCESS_DENIED},
      {"create an existing folder", [&] { return CreateDirectory(P("dir").c_str(), nullptr) != FALSE; },
       ERROR_ALREADY_EXISTS},
      {"create a folder over a file", [&] { return CreateDirectory(P("file").c_str(), nullptr) != FALSE; },
       ERROR_ALREADY_EXISTS},
      {"create in missing folder", [&] { return CreateDirectory(P("nodir/sub").c_str(), nullptr) != FALSE; },
       ERROR_PATH_NOT_FOUND},
      {"remove a full folder", [&] { return RemoveDirectory(P("dir").c_str()) != FALSE; }, ERROR_DIR_NOT_EMPTY},
      {"move onto an existing name", [&] { return MoveFile(P("ro").c_str(), P("other").c_str()) != FALSE; },
       ERROR_ALREADY_EXISTS},
      {"move a missing file", [&] { return MoveFile(P("missing").c_str(), P("new").c_str()) != FALSE; },
       ERROR_FILE_NOT_FOUND},
      {"move into a missing folder", [&] { return MoveFile(P("ro").c_str(), P("nodir/x").c_str()) != FALSE; },
       ERROR_PATH_NOT_FOUND},
      {"copy onto an existing name", [&] { return CopyFile(P("file").c_str(), P("other").c_str(), TRUE) != FALSE; },
       ERROR_FILE_EXISTS},
      {"copy a missing file", [&] { return CopyFile(P("missing").c_str(), P("new").c_str(), FALSE) != FALSE; },
       ERROR_FILE_NOT_FOUND},
      {"copy onto itself", [&] { return CopyFile(P("file").c_str(), P("./file").c_str(), FALSE) != FALSE; },
       ERROR_SHARING_VIOLATION},
      {"copy onto a read-only file", [&] { return CopyFile(P("file").c_str(), P("ro").c_str(), FALSE) != FALSE; },
       ERROR_ACCESS_DENIED},
      {"find in missing folder", [&] { return FindFirstFile(P("nodir/*").c_str(), &data) != INVALID_HANDLE_VALUE; },
       ERROR_PATH_NOT_FOUND},
      {"find without a match", [&] { return FindFirstFile(P("*.none").c_str(), &data) != INVALID_HANDLE_VALUE; },
       ERROR_FILE_NOT_FOUND},
      {"find next of a bad handle", [&] { return FindNextFile(0x88000001u, &data) != FALSE; }, ERROR_INVALID_HANDLE},
      {"change to a missing folder", [&] { return SetCurrentDirectory(P("nodir").c_str()) != FALSE; },
       ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : cases) {
    // Cleared so that a number left by the previous case cannot pass for this one's.
    SetLastError(0);
    EXPECT_FALSE(c.call()) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  // Nothing was damaged by the failures.
  EXPECT_EQ(Read("file"), "data");
  // The table aimed a move and a copy at "other"; the old content shows that neither replaced it.
  EXPECT_EQ(Read("other"), "x");
  EXPECT_EQ(Read("ro"), "keep");
  // Stands for the refused DeleteFile and RemoveDirectory on "dir": neither may empty the folder
  // before failing.
  EXPECT_TRUE(Exists("dir/inner"));
  EXPECT_TRUE(CloseHandle(reader));
  EXPECT_TRUE(CloseHandle(writer));
  // A handle is dead after its first close, so closing it again is an ordinary failure with
  // ERROR_INVALID_HANDLE.
  EXPECT_FALSE(CloseHandle(reader));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// Fixes the translation from errno to the platform's numbers, first for the bare value and then
// with the path that caused it.
TEST(ErrorMappingTest, ErrnoValuesGiveThePlatformNumbers) {
  const std::pair<int, DWORD> cases[] = {
      {0, ERROR_SUCCESS},          {ENOENT, ERROR_FILE_NOT_FOUND},  {ENOTDIR, ERROR_PATH_NOT_FOUND},
      {EACCES, ERROR_ACCESS_DENIED}, {EPERM, ERROR_ACCESS_DENIED},  {EROFS, ERROR_WRITE_PROTECT},
      {ETXTBSY, ERROR_SHARING_VIOLATION}, {EAGAIN, ERROR_LOCK_VIOLATION}, {EBUSY, ERROR_DRIVE_LOCKED},
      {EEXIST, ERROR_FILE_EXISTS},  {ENOSPC, ERROR_DISK_FULL},      {EBADF, ERROR_INVALID_HANDLE},
      {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE}, {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
  };
  for (auto [err, want] : cases) EXPECT_EQ(ErrorFromErrno(err), want) << "errno " << err;
  // ENOENT alone cannot tell a missing file from a missing folder, so this variant takes the path
  // into account. The root and a bare relative name have no missing parent and stay
  // ERROR_FILE_NOT_FOUND; a name under a folder that does not exist becomes ERROR_PATH_NOT_FOUND.
  EXPECT_EQ(ErrorFromErrnoForPath(ENOENT, "/"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ErrorFromErrnoForPath(ENOENT, "relative-name"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ErrorFromErrnoForPath(ENOENT, "/no-such-folder-kfiles/x"), ERROR_PATH_NOT_FOUND);
  // Other errno values keep their plain translation, even when the folder is missing.
  EXPECT_EQ(ErrorFromErrnoForPath(EROFS, "/no-such-folder-kfiles/x"), ERROR_WRITE_PROTECT);
}

// Two opens agree only if the check passes both ways: the first handle's share mode must admit the
// second's access, and the second's share mode must admit the first's access. In the row W/SRW
// then R/SR the first admits reading, but the second does not admit the writing already going on,
// so the open is refused.
TEST_F(FilesTest, ShareModesBetweenHandles) {
  constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE, RW = GENERIC_READ | GENERIC_WRITE;
  constexpr DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE, SRW = FILE_SHARE_READ | FILE_SHARE_WRITE;
  struct Case {
    DWORD firstAccess, firstShare, secondAccess, secondShare;
    bool opens;
  };
  const Case cases[] = {
      {R, SR, R, SR, true},       // readers sharing reading
      {R, SR, W, SRW, false},     // the first does not let others write
      {R, SRW, W, SRW, true},
      {R, SRW, RW, SR, true},     // the second need not share writing: nobody writes yet
      {W, SRW, R, SR, false},     // the second does not admit the first's writing
      {W, SW, W, SW, true},
      {W, SW, R, SRW, false},     // the first does not let others read
      {RW, 0, R, SRW, false},
      {R, 0, R, SR, false},
      {0, 0, R, SRW, true},       // a handle without access takes no part in sharing
      {R, SR, 0, 0, true},
  };
  // One file serves all rows, so each round has to close its handles or it would spoil the next
  // one.
  Write("shared", "abc");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.firstAccess << "/" << c.firstShare << " then "
                                    << c.secondAccess << "/" << c.secondShare);
    HANDLE first = Open("shared", c.firstAccess, c.firstShare);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    // Another spelling of the same file is the same file.
    HANDLE second = CreateFile((root_ + "/./shared").c_str(), c.secondAccess, c.secondShare, nullptr, OPEN_EXISTING,
                               0, 0);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.opens);
    if (second != INVALID_HANDLE_VALUE) {
      CloseHandle(second);
    } else {
      EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    }
    CloseHandle(first);
    // Once the first handle is closed nothing stands in the way.
    HANDLE again = Open("shared", c.secondAccess, c.secondShare);
    // The same access and share mode as the second open, now without a rival, so a refusal above
    // can only have come from the first handle.
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    CloseHandle(again);
  }
}

// Sharing has to be checked before anything is changed: a refused call may not truncate, replace,
// remove or rename the file first and fail afterwards.
TEST_F(FilesTest, RefusedOpenLeavesTheFileAlone) {
  HANDLE writer = Open("song", GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(writer, "abc", 3, &written, nullptr));
  // CREATE_ALWAYS would empty the file, which makes it the sharpest probe. The writer shares only
  // reading, so this second writer is refused and "abc" must survive.
  EXPECT_EQ(Open("song", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  // Deleting and moving both need FILE_SHARE_DELETE from whoever holds the file open, and the
  // writer did not grant it.
  EXPECT_FALSE(DeleteFile(P("song").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_FALSE(MoveFile(P("song").c_str(), P("moved").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_FALSE(CopyFile(P("backup").c_str(), P("song").c_str(), FALSE));  // no such source
  // Now the source exists, so the refusal that follows can only be about the open target.
  Write("backup", "zz");
  EXPECT_FALSE(CopyFile(P("backup").c_str(), P("song").c_str(), FALSE));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  // Read while the writer is still open, so WriteFile must have handed the bytes to the system
  // already and not kept them back until the close.
  EXPECT_EQ(Read("song"), "abc");
  EXPECT_TRUE(CloseHandle(writer));

  // FILE_SHARE_DELETE admits deleting a file that is open.
  HANDLE reader = Open("song", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(DeleteFile(P("song").c_str()));
  // The name is gone at once, although the reader is not closed until the next line.
  EXPECT_FALSE(Exists("song"));
  CloseHandle(reader);
}

// Reaching the end of the file is not an error: ReadFile succeeds and the count tells how much
// came. Of ten bytes, a read of 4 leaves 6, so asking for 10 gives 6, and asking again gives 0.
// Callers have to look at the count, not at the return value, to find the end.
TEST_F(FilesTest, ShortReadsAtTheEndSucceed) {
  Write("data", "0123456789");
  HANDLE h = Open("data", GENERIC_READ, FILE_SHARE_READ);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char buffer[16] = {};
  DWORD got = 99;
  ASSERT_TRUE(ReadFile(h, buffer, 4, &got, nullptr));
  EXPECT_EQ(got, 4u);
  // The string is built with the count because ReadFile puts no zero behind the data.
  EXPECT_EQ(std::string(buffer, got), "0123");
  ASSERT_TRUE(ReadFile(h, buffer, 10, &got, nullptr));
  EXPECT_EQ(got, 6u);
  EXPECT_EQ(std::string(buffer, got), "456789");
  ASSERT_TRUE(ReadFile(h, buffer, 10, &got, nullptr));
  EXPECT_EQ(got, 0u);
  ASSERT_TRUE(ReadFile(h, buffer, 0, &got, nullptr));
  EXPECT_EQ(got, 0u);
  CloseHandle(h);
}

// Follows one handle through its moves, so the steps depend on each other: the table leaves the
// pointer at 25, the write there sets the size, and the final cut relies on the seek before it.
TEST_F(FilesTest, SeekingSizingAndCutting) {
  HANDLE h = Open("data", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(h, "0123456789", 10, &done, nullptr));
  EXPECT_EQ(done, 10u);

  struct Seek {
    LONG distance;
    DWORD method;
    DWORD want;  // INVALID_SET_FILE_POINTER for a refused move
  };
  // The pointer carries over from row to row, so the order matters: 3, then 3-1=2, then 2+4=6, the
  // end at 10, and 10-4=6. The moves to 6-7=-1 and 10-11=-1 are refused, which is why the next
  // query still says 6. Moving to 25 is allowed although the file has only ten bytes.
  const Seek seeks[] = {
      {3, FILE_BEGIN, 3}, {-1, FILE_CURRENT, 2}, {4, FILE_CURRENT, 6}, {0, FILE_END, 10},
      {-4, FILE_END, 6},  {-7, FILE_CURRENT, INVALID_SET_FILE_POINTER}, {-11, FILE_END, INVALID_SET_FILE_POINTER},
      {0, FILE_CURRENT, 6}, {25, FILE_BEGIN, 25}, {1, 7, INVALID_SET_FILE_POINTER},
  };
  for (const auto& s : seeks) {
    SetLastError(0);
    EXPECT_EQ(SetFilePointer(h, s.distance, nullptr, s.method), s.want) << s.distance << " from " << s.method;
    if (s.want == INVALID_SET_FILE_POINTER) {
      // Negative targets and unknown methods fail with different numbers. Only the last row, with
      // method 7, lies beyond FILE_END and is a parameter error.
      EXPECT_EQ(GetLastError(), s.method <= FILE_END ? ERROR_NEGATIVE_SEEK : ERROR_INVALID_PARAMETER);
    }
  }
  // Writing past the end extends the file with zeros.
  ASSERT_TRUE(WriteFile(h, "x", 1, &done, nullptr));
  // A value that must be overwritten: the high half has to be stored even when it is zero.
  DWORD high = 77;
  // The table left the pointer at 25 and one byte was written there, so the size is 26. Seeking
  // alone did not change it.
  EXPECT_EQ(GetFileSize(h, &high), 26u);
  EXPECT_EQ(high, 0u);
  // A failed seek did not move the pointer: read at 6 after going back.
  ASSERT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
  EXPECT_EQ(SetFilePointer(h, -100, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  char c = 0;
  ASSERT_TRUE(ReadFile(h, &c, 1, &done, nullptr));
  EXPECT_EQ(c, '6');

  // 64-bit positions through the high part.
  LONG seekHigh = 1;
  // The position is made of both halves: 1 * 4294967296 + 5 = 4294967301. The low half is returned
  // and the high half is stored back through the pointer.
  EXPECT_EQ(SetFilePointer(h, 5, &seekHigh, FILE_BEGIN), 5u);
  EXPECT_EQ(seekHigh, 1);
  // With a high part given, both halves form one signed 64-bit distance, so a small step back
  // needs -1 here: high -1 and low -2 together mean -2. From 4294967301 that leads to 4294967299,
  // which is high 1 and low 3.
  seekHigh = -1;
  EXPECT_EQ(SetFilePointer(h, -2, &seekHigh, FILE_CURRENT), 3u);  // back by 2 within the high range
  EXPECT_EQ(seekHigh, 1);
  // Without a high part the caller could not be told the full position, so even a query that moves
  // nothing fails.
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);  // beyond 32 bits
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  ASSERT_EQ(SetFilePointer(h, 4, nullptr, FILE_BEGIN), 4u);
  // The cut is made at the current pointer, hence the seek to 4 just before. Everything from there
  // on goes, including the byte written at 25.
  ASSERT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(GetFileSize(h, nullptr), 4u);
  EXPECT_TRUE(FlushFileBuffers(h));
  CloseHandle(h);
  EXPECT_EQ(Read("data"), "0123");
}

// Flags that only tune caching must not stop a file from being opened or written. Overlapped
// access would change how the calls work, so it is refused at opening, even for a file that exists
// and that nobody holds.
TEST_F(FilesTest, WriteThroughAndSequentialFlagsOpenNormally) {
  HANDLE h = CreateFile(P("prefs").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_WRITE_THROUGH, 0);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  EXPECT_TRUE(WriteFile(h, "prefs", 5, &done, nullptr));
  EXPECT_EQ(done, 5u);
  CloseHandle(h);
  EXPECT_EQ(Read("prefs"), "prefs");
  // Overlapped files are not offered.
  EXPECT_EQ(CreateFile(P("prefs").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, 0),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(FilesTest, AttributesFoldersAndCurrentDirectory) {
  Write("plain", "x");
  Write("locked", "x");
  ASSERT_EQ(::chmod(P("locked").c_str(), 0444), 0);
  ASSERT_TRUE(CreateDirectory(P("folder").c_str(), nullptr));
  EXPECT_EQ(GetFileAttributes(P("plain").c_str()), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributes(P("locked").c_str()), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(GetFileAttributes(P("folder").c_str()), FILE_ATTRIBUTE_DIRECTORY);
  // A trailing slash on a folder name must make no difference.
  EXPECT_EQ(GetFileAttributes(P("folder/").c_str()), FILE_ATTRIBUTE_DIRECTORY);

  // A new read-only file can be written through the handle that made it.
  HANDLE h = CreateFile(P("made-ro").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_READONLY, 0);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  // POSIX checks the mode when a file is opened, not at each write. The descriptor that created
  // the file therefore stays writable, while later opens for writing meet the read-only mode.
  EXPECT_TRUE(WriteFile(h, "ok", 2, &done, nullptr));
  CloseHandle(h);
  EXPECT_EQ(GetFileAttributes(P("made-ro").c_str()), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(Read("made-ro"), "ok");

  char before[PATH_MAX];
  // The current folder belongs to the whole process, so it is saved here and put back at the end.
  // Otherwise later tests would run inside a folder that TearDown removes.
  ASSERT_NE(::getcwd(before, sizeof before), nullptr);
  ASSERT_TRUE(SetCurrentDirectory(P("folder").c_str()));
  // The temporary folder may be reached through a symbolic link, while the current folder is
  // reported with links resolved, so the expected path is resolved too.
  std::string want = std::filesystem::canonical(P("folder")).string();
  char buffer[PATH_MAX] = {};
  EXPECT_EQ(GetCurrentDirectory(sizeof buffer, buffer), want.size());
  EXPECT_EQ(std::string(buffer), want);
  // Too small a buffer answers the size needed, with the zero.
  char tiny[4] = {'k', 'k', 'k', 'k'};
  // The two results count differently: success gives the length without the zero, too small a
  // buffer gives the room needed with it. For a path of 30 characters that is 30 and 31, so a
  // result at or above the buffer size means nothing usable was delivered.
  EXPECT_EQ(GetCurrentDirectory(sizeof tiny, tiny), want.size() + 1);
  EXPECT_EQ(GetCurrentDirectory(0, nullptr), want.size() + 1);
  // Relative names now resolve in the new folder.
  EXPECT_TRUE(CreateDirectory("child", nullptr));
  EXPECT_EQ(GetFileAttributes("child"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_TRUE(RemoveDirectory("child"));
  EXPECT_EQ(GetFileAttributes("child"), INVALID_FILE_ATTRIBUTES);
  // The path exists but is a file, which gives ERROR_DIRECTORY, unlike the missing folder in the
  // error table with its ERROR_FILE_NOT_FOUND.
  EXPECT_FALSE(SetCurrentDirectory(P("plain").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
  ASSERT_EQ(::chdir(before), 0);
}

// Copies and moves in sequence, each step building on the files of the one before, and ends by
// checking exactly which names remain.
TEST_F(FilesTest, CopyAndMove) {
  Write("a", "first");
  // A mode that a new file would not get by chance under the common umask of 022, which gives
  // 0644, so finding 0640 on the copy shows that the permissions were carried over.
  ASSERT_EQ(::chmod(P("a").c_str(), 0640), 0);
  ASSERT_TRUE(CopyFile(P("a").c_str(), P("b").c_str(), TRUE));
  EXPECT_EQ(Read("b"), "first");
  struct stat st {};
  ASSERT_EQ(::stat(P("b").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  Write("a", "second");
  ASSERT_TRUE(CopyFile(P("a").c_str(), P("b").c_str(), FALSE));  // replaces
  EXPECT_EQ(Read("b"), "second");
  ASSERT_TRUE(MoveFile(P("b").c_str(), P("c").c_str()));
  EXPECT_FALSE(Exists("b"));
  EXPECT_EQ(Read("c"), "second");
  ASSERT_TRUE(CreateDirectory(P("d").c_str(), nullptr));
  ASSERT_TRUE(MoveFile(P("d").c_str(), P("e").c_str()));  // folders move too
  EXPECT_EQ(GetFileAttributes(P("e").c_str()), FILE_ATTRIBUTE_DIRECTORY);
  // No stray copies are left beside the targets.
  std::set<std::string> names;
  // The listing goes around the host layer and would show a leftover of any name, such as a
  // temporary file from the replacing copy. Since b became c and d became e, just a, c and e may
  // remain.
  for (const auto& entry : std::filesystem::directory_iterator(root_)) names.insert(entry.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"a", "c", "e"}));
}

// Collects the names in the order the search returns them. The error afterwards tells the two
// endings apart: ERROR_FILE_NOT_FOUND when nothing matched at all, ERROR_NO_MORE_FILES when a
// search with results ran out.
std::vector<std::string> FindAll(const std::string& pattern, DWORD* error) {
  std::vector<std::string> names;
  WIN32_FIND_DATA data;
  HANDLE find = FindFirstFile(pattern.c_str(), &data);
  *error = GetLastError();
  if (find == INVALID_HANDLE_VALUE) return names;
  // FindFirstFile has already filled in the first match, so it must be stored before asking for
  // the next one.
  do {
    names.push_back(data.cFileName);
  } while (FindNextFile(find, &data));
  *error = GetLastError();
  // Closed only after the error was saved, since FindClose might change it.
  EXPECT_TRUE(FindClose(find));
  return names;
}

// Checks searching in a real folder: which names match, the order they come in, the data delivered
// with them, and the life of the search handle.
TEST_F(FilesTest, FindFileWildcards) {
  for (const char* name : {"Song1.zsg", "song2.ZSG", "song10.zsg", "notes.txt", "a.b.c", "x", "readme"}) Write(name, "");
  Write("notes.txt", "12345");
  ASSERT_TRUE(CreateDirectory(P("sub").c_str(), nullptr));
  using Names = std::vector<std::string>;
  struct Case {
    const char* pattern;
    // Compared as it comes, so the order is part of the promise. "Song1.zsg" precedes "song10.zsg"
    // because the dot sorts before the digit 0, and "song10.zsg" precedes "song2.ZSG" because 1
    // sorts before 2.
    Names want;  // sorted without regard to case
  };
  // A question mark stands for exactly one character, so "SONG?.zsg" finds Song1 and song2 but not
  // song10. "*.*" also finds names without a dot, and the entries "." and ".." are matched like
  // other names, which is why "?" finds ".".
  const Case cases[] = {
      {"*.zsg", {"Song1.zsg", "song10.zsg", "song2.ZSG"}},
      {"SONG?.zsg", {"Song1.zsg", "song2.ZSG"}},
      {"song??.zsg", {"song10.zsg"}},
      {"*", {".", "..", "a.b.c", "notes.txt", "readme", "Song1.zsg", "song10.zsg", "song2.ZSG", "sub", "x"}},
      {"*.*", {".", "..", "a.b.c", "notes.txt", "readme", "Song1.zsg", "song10.zsg", "song2.ZSG", "sub", "x"}},
      {"?", {".", "x"}},
      {"*.t?t", {"notes.txt"}},
      {"a*c", {"a.b.c"}},
      {"*e*", {"notes.txt", "readme"}},
      {"README", {"readme"}},
      {"s*b", {"sub"}},
  };
  for (const auto& c : cases) {
    DWORD error = 0;
    EXPECT_EQ(FindAll(P(c.pattern), &error), c.want) << c.pattern;
    EXPECT_EQ(error, ERROR_NO_MORE_FILES) << c.pattern;
  }
  DWORD error = 0;
  EXPECT_TRUE(FindAll(P("*.mid"), &error).empty());
  EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);

  WIN32_FIND_DATA data;
  HANDLE find = FindFirstFile(P("notes.*").c_str(), &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "notes.txt");
  // The five bytes of the second Write, which replaced the empty file made in the loop.
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  // File times count steps of 100 nanoseconds from the year 1601, so the high half is zero only
  // for the first seven minutes or so. A present-day file must have it set.
  EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
  // The pattern has one match, so the second step already reports the end. The handle stays valid
  // after that and still has to be closed, once.
  EXPECT_FALSE(FindNextFile(find, &data));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(find));
  EXPECT_FALSE(FindClose(find));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // A pattern without wildcards finds the folder itself, not what is inside it.
  find = FindFirstFile(P("sub").c_str(), &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  FindClose(find);
}

// Tests the matcher alone, without files. The pattern has to cover the whole name: "a*b" does not
// match "abc" because the c is left over.
TEST(WildcardTest, MatchesLikeThePlatform) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // A star may have to try several lengths. For "*an*na" on "banana" the first takes "b" and the
  // second takes "a", leaving "na" for the end. Ignoring case needs more than a fixed offset: C9
  // and E9 lie 20 hex apart, 8A and 9A only 10, 9F and FF 60.
  const Case cases[] = {
      {"*", "anything", true},     {"a*b*c", "aXXbYYc", true}, {"a*b", "ab", true},
      {"a*b", "abc", false},       {"a?", "a", false},         {"a?", "ab", true},
      {"*a", "banana", true},      {"*an*na", "banana", true}, {"b*n", "banana", false},
      {"A*", "abc", true},         {"\xC9t\xE9", "\xE9T\xC9", true},  // accented letters of either case
      {"\x8A*", "\x9A" "a", true},  {"\x9F", "\xFF", true},     {"*.*", "noext", true},
      {"*.mid", "song.midi", false}, {"", "x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

// One name seen from both sides: the program uses one byte per character, the disk holds UTF-8. E9
// becomes C3 A9, and 80, the euro sign, becomes E2 82 AC.
TEST_F(FilesTest, NamesAreWindows1252OutsideAndUtf8OnDisk) {
  const std::string name = "caf\xE9 \x80.txt";  // "café €.txt"
  HANDLE h = CreateFile(P(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, 0);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  // Looks for the raw UTF-8 bytes without any host conversion. Asking through the host alone would
  // not notice a conversion that is wrong in the same way in both directions.
  EXPECT_TRUE(std::filesystem::exists(root_ + "/caf\xC3\xA9 \xE2\x82\xAC.txt"));
  WIN32_FIND_DATA data;
  // Upper-case letters, the accented one included, still have to find the lower-case name, and the
  // listing has to return the original 1252 bytes.
  HANDLE find = FindFirstFile(P("CAF\xC9*").c_str(), &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_EQ(std::string(data.cFileName), name);
  FindClose(find);
  EXPECT_TRUE(DeleteFile(P(name).c_str()));
}

// A name without a 1252 form is dropped from the listing and not shown with question marks.
// Otherwise the omega file would be listed as "?.mid", which is the true name of another file
// here, and opening it would quietly read the wrong one.
TEST_F(FilesTest, NamesWindows1252CannotSpellAreLeftOutOfListings) {
  // Each file holds its own name on disk, so a read shows which file opened.
  struct Case {
    std::string onDisk;  // UTF-8 or raw bytes
    std::string listed;  // the program's name, "" when left out
  };
  const Case cases[] = {
      {"\xCE\xA9.mid", ""},                   // omega: no such letter in 1252
      {"?.mid", "?.mid"},                     // a real question mark
      {"\xE9t\xE9.mid", ""},                  // Latin-1 bytes, no UTF-8
      {"caf\xC3\xA9.mid", "caf\xE9.mid"},      // an accented letter 1252 has
      {"\xE2\x82\xAC.mid", "\x80.mid"},        // the euro sign
      {"a\xF0\x9F\x8E\xB5.mid", ""},          // outside the basic plane
      {"\xC0\xAF.mid", ""},                   // an overlong slash
  };
  std::vector<std::string> want;
  for (const Case& c : cases) {
    Write(c.onDisk, c.onDisk);
    if (!c.listed.empty()) want.push_back(c.listed);
  }
  // Both lists are sorted because this test is about which names appear, not about their order.
  std::sort(want.begin(), want.end());
  DWORD error = 0;
  std::vector<std::string> listed = FindAll(P("*.mid"), &error);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, want);
  EXPECT_EQ(error, ERROR_NO_MORE_FILES);

  for (const Case& c : cases) {
    if (c.listed.empty()) continue;
    // Each listed name has to lead back to its own file. The content, which is the name on disk,
    // proves it.
    HANDLE h = Open(c.listed, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << c.listed;
    char buffer[64] = {};
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(std::string(buffer, got), c.onDisk) << c.listed;
    CloseHandle(h);
  }

  // A pattern naming what was left out finds nothing of it.
  EXPECT_TRUE(FindAll(P("?t?.mid"), &error).empty());
  // Taken byte by byte as 1252, the name that is no UTF-8 would fit "?t?.mid", and so would its
  // form with question marks. Neither reading may bring it back into the results.
  EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
}

// When the current folder has no 1252 spelling, GetCurrentDirectory returns 0 with
// ERROR_INVALID_NAME, since a path with question marks would name some other folder or none. The
// size query must fail in the same way, so that no caller reserves room for an answer that will
// not come.
TEST_F(FilesTest, ACurrentFolderWindows1252CannotSpellIsNoAnswer) {
  char before[PATH_MAX];
  ASSERT_NE(::getcwd(before, sizeof before), nullptr);
  struct Case {
    std::string folder;
    bool answers;
  } cases[] = {{"\xCE\xA9", false}, {"\xE9t\xE9", false}, {"caf\xC3\xA9", true}};
  for (const Case& c : cases) {
    ASSERT_EQ(::mkdir(P(c.folder).c_str(), 0700), 0);
    ASSERT_EQ(::chdir(P(c.folder).c_str()), 0);
    char buffer[PATH_MAX] = {};
    SetLastError(0);
    DWORD length = GetCurrentDirectory(sizeof buffer, buffer);
    if (c.answers) {
      // Lengths count the program's bytes, not those on disk: "caf\xC3\xA9" takes five bytes in
      // UTF-8 and four in 1252.
      std::string want = Utf8ToCp1252(std::filesystem::canonical(P(c.folder)).string());
      EXPECT_EQ(std::string(buffer, length), want);
      EXPECT_EQ(GetCurrentDirectory(0, nullptr), want.size() + 1);
    } else {
      EXPECT_EQ(length, 0u) << std::string(buffer);
      EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
      EXPECT_EQ(GetCurrentDirectory(0, nullptr), 0u);
    }
  }
  // Leaves the test folder again before TearDown removes it, as the current folder is shared by
  // the whole process.
  ASSERT_EQ(::chdir(before), 0);
}

// The five bytes that 1252 leaves unassigned (81, 8D, 8F, 90 and 9D) map to the code points of the
// same number. That makes the conversion reversible for every byte, so a name never loses anything
// on its way to disk and back.
TEST(TextEncodingTest, Windows1252ToUtf8AndBack) {
  const std::pair<unsigned char, const char*> cases[] = {
      {'A', "A"},
      {0x80, "\xE2\x82\xAC"},  // euro sign
      {0x81, "\xC2\x81"},      // unassigned bytes keep their number
      {0x8D, "\xC2\x8D"},
      {0x8F, "\xC2\x8F"},
      {0x90, "\xC2\x90"},
      {0x9D, "\xC2\x9D"},
      {0x85, "\xE2\x80\xA6"},  // ellipsis
      {0x8A, "\xC5\xA0"},      // S with caron
      {0x99, "\xE2\x84\xA2"},  // trade mark
      {0x9F, "\xC5\xB8"},      // Y with diaeresis
      {0xA0, "\xC2\xA0"},
      {0xE9, "\xC3\xA9"},
      {0xFB, "\xC3\xBB"},
      {0xFF, "\xC3\xBF"},
  };
  for (auto [byte, utf8] : cases) {
    std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(Cp1252ToUtf8(one), utf8) << int(byte);
    // Starts with the opposite of the expected value, so the call has to set the flag itself.
    bool lossless = false;
    EXPECT_EQ(Utf8ToCp1252(utf8, &lossless), one) << int(byte);
    EXPECT_TRUE(lossless);
  }
  std::string all;
  // Byte 0 is left out. All the other 255 have to survive the round trip in a single string.
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  bool lossless = false;
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all), &lossless), all);
  EXPECT_TRUE(lossless);
}

// A valid character that 1252 lacks becomes one question mark, however many bytes it takes.
// Malformed input gives one for each byte that fits nothing: the overlong C0 AF gives two, the
// surrogate ED A0 80 three. In all these cases the lossless flag has to be cleared.
TEST(TextEncodingTest, UnmappableAndMalformedUtf8BecomesQuestionMarks) {
  const std::pair<const char*, const char*> cases[] = {
      {"\xE6\x97\xA5", "?"},           // a character 1252 lacks
      {"a\xF0\x9F\x8E\xB5z", "a?z"},   // outside the basic plane
      {"\xC3", "?"},                   // truncated
      {"\xC0\xAF", "??"},              // overlong
      {"\xED\xA0\x80", "???"},         // a surrogate
      {"\x80x", "?x"},                 // stray continuation byte
      {"\xF4\x90\x80\x80", "????"},    // beyond U+10FFFF
  };
  for (auto [utf8, want] : cases) {
    bool lossless = true;
    EXPECT_EQ(Utf8ToCp1252(utf8, &lossless), want) << utf8;
    EXPECT_FALSE(lossless);
  }
}

// The texts are compared literally, including the line end that belongs to the message. The
// returned length covers that line end but not the closing zero.
TEST(FormatMessageTest, SystemTextsOfTheErrorNumbers) {
  const std::pair<DWORD, const char*> cases[] = {
      {2, "The system cannot find the file specified.\r\n"},
      {3, "The system cannot find the path specified.\r\n"},
      {5, "Access is denied.\r\n"},
      {19, "The media is write protected.\r\n"},
      {32, "The process cannot access the file because it is being used by another process.\r\n"},
      {33, "The process cannot access the file because another process has locked a portion of the file.\r\n"},
      {108, "The disk is in use or locked by another process.\r\n"},
      {80, "The file exists.\r\n"},
      {183, "Cannot create a file when that file already exists.\r\n"},
  };
  for (auto [id, text] : cases) {
    char buffer[256];
    // Filled with a letter so that a missing closing zero shows up as extra characters in the
    // comparison.
    std::memset(buffer, 'z', sizeof buffer);
    DWORD length = FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, id, 0, buffer,
                                 sizeof buffer, nullptr);
    EXPECT_EQ(length, std::strlen(text)) << id;
    EXPECT_STREQ(buffer, text) << id;
  }
  // Every number the host sets has a text.
  for (DWORD id : {ERROR_INVALID_HANDLE, ERROR_NEGATIVE_SEEK, ERROR_NO_MORE_FILES, ERROR_DISK_FULL, ERROR_DIRECTORY,
                   ERROR_DIR_NOT_EMPTY, ERROR_INVALID_PARAMETER, ERROR_NOT_OWNER}) {
    char buffer[256];
    // More than 2, because a bare line end would already count 2 characters.
    EXPECT_GT(FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, id, 0, buffer, sizeof buffer, nullptr), 2u) << id;
  }
}

// Covers the three ways to get 0 back, each with its own number: an unknown message, a buffer that
// is too small, and a source other than the system texts.
TEST(FormatMessageTest, UnknownNumbersSmallBuffersAndOtherSources) {
  char buffer[256] = "untouched";
  SetLastError(0);
  EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, 12345, 0, buffer,
                          sizeof buffer, nullptr),
            0u);
  EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
  // "Access is denied.\r\n" is 19 characters and needs 20 with the zero.
  char small[20];
  // Told that it has 19 characters of room, the call must fail: the text would fit but its zero
  // would not. With 20 it succeeds.
  EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 5, 0, small, 19, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // The array was never initialized, so the failing call itself must have stored the zero. The
  // caller sees an empty string and not a cut text.
  EXPECT_EQ(small[0], '\0');
  EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 5, 0, small, 20, nullptr), 19u);
  EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_STRING, "text", 5, 0, buffer, sizeof buffer, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
}  // namespace host

namespace host {
namespace {

// Names that 1252 cannot express get an escape: the byte 81, the code point in upper-case hex
// digits, then a semicolon. So E1 BB 91, which is U+1ED1, becomes 81 followed by "1ED1;". Both
// directions are checked, because the spelling has to lead back to exactly the same bytes on disk.
TEST(HostPathSpellingTest, EveryHostNameHasOneProgramSpellingThatNamesItAgain) {
  struct Case {
    std::string host;     // as on disk: UTF-8 or any bytes
    std::string program;  // the program's 8-bit spelling
  };
  // A byte that is no UTF-8 is written as DC00 plus its value, so E9 becomes "DCE9;". U+0081 is
  // escaped too, since its plain byte is the one that starts an escape. The literals are split
  // after \x81 because C++ would otherwise take the following hex digits into the same character.
  const Case cases[] = {
      {"/music/plain.mid", "/music/plain.mid"},
      {"/music/s\xC3\xB3ng.mid", "/music/s\xF3ng.mid"},                  // a letter 1252 has
      {"/music/\xE2\x82\xAC.mid", "/music/\x80.mid"},                    // the euro sign
      {"/music/s\xE1\xBB\x91ng.mid", "/music/s\x81" "1ED1;ng.mid"},     // one it lacks
      {"/\xCE\xA9/x", "/\x81" "3A9;/x"},                                 // in a folder name
      {"/a\xF0\x9F\x8E\xB5", "/a\x81" "1F3B5;"},                         // outside the basic plane
      {"/\xE9t\xE9", "/\x81" "DCE9;t\x81" "DCE9;"},                      // bytes that are no UTF-8
      {"/x\xC2\x81y", "/x\x81" "81;y"},                                  // U+0081 itself
      {"/q\"uote.ZSG", "/q\"uote.ZSG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(HostPathToProgram(c.host), c.program);
    EXPECT_EQ(ProgramPathToHost(c.program), c.host);
  }
  // What is no escape reads as the 1252 bytes it is.
  const std::pair<std::string, std::string> plain[] = {
      {"\x81", "\xC2\x81"},          {"\x81" "41", "\xC2\x81" "41"},  {"\x81;", "\xC2\x81;"},
      {"\x81" "0;", "\xC2\x81" "0;"}, {"\x81" "D800;", "\xC2\x81" "D800;"}, {"\x81" "110000;", "\xC2\x81" "110000;"},
      {"\x81" "1234567;", "\xC2\x81" "1234567;"},
  };
  // The rows are no escapes for different reasons: nothing after the byte, no semicolon, no
  // digits, the value zero, a surrogate that stands for no raw byte, and values past 10FFFF. The
  // byte 81 is then converted alone and the rest stays as it is.
  for (const auto& [program, host] : plain) EXPECT_EQ(ProgramPathToHost(program), host) << program;
}

// Plain listings leave out the first two of these names, yet the files can be reached:
// HostPathToProgram gives a spelling that CreateFile and GetFileAttributes accept. The third name
// needs no escape and shows that a quotation mark passes unchanged.
TEST_F(FilesTest, ANameWindows1252LacksOpensThroughItsSpelling) {
  const std::string onDisk[] = {"s\xE1\xBB\x91ng.mid", "\xE9t\xE9.mid", "q\"uote.ZSG"};
  for (const std::string& name : onDisk) {
    SCOPED_TRACE(name);
    Write(name, name);
    // The whole path is converted, not just the name, since folders above the file may need
    // escapes as well.
    std::string spelled = HostPathToProgram(P(name));
    HANDLE h = CreateFile(spelled.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, 0);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    char buffer[64] = {};
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(std::string(buffer, got), name) << "that very file";
    CloseHandle(h);
    EXPECT_NE(GetFileAttributes(spelled.c_str()), INVALID_FILE_ATTRIBUTES);
  }
}

}  // namespace
}  // namespace host
