// Saving a song document and exporting a MIDI file over a file the user
// keeps in a special way: through a symbolic link, private, hard-linked,
// and after a save that was killed half-way.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "host/mem/bytes.h"
#include "platform/song_document_commands.h"
#include "song/midi_file_export.h"
#include "tests/platform/document_windows_fixture.h"
#include "tests/song/song_block_bytes.h"

namespace orvandel::testing {
namespace {

// The tests save through the document but judge the result from the disk: the tempo is read from
// the file's raw bytes, and the folder listing shows any working file left behind.
class DocumentSaveTest : public DocumentWindowsFixture {
 protected:
  // Opens `spec`, changes its tempo to `tempo` and saves it: the result.
  int32_t ChangeAndSave(const DocumentFileSpec& spec, int32_t tempo) {
    if (OpenSongDocumentOfType(spec) != 0) return -1;
    Document* doc = ActiveDocument();
    if (!doc) return -1;
    // The tempo goes straight into the song's data, past the document, so the change is marked by
    // hand.
    doc->changed = 1;
    SongHeaderRef(HandleData(doc->songHandle)).SetTempo(tempo);
    return SaveDocument(doc, kSavePlain);
  }
  static int32_t TempoOf(const fs::path& path) {
    std::vector<uint8_t> bytes = ReadBytes(path);
    // A file too short to hold the four tempo bytes gives 0, which equals none of the tempos saved
    // here.
    return bytes.size() > song_bytes::kTempo + 4 ? host::LoadS32(bytes.data() + song_bytes::kTempo) : 0;
  }
  std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
    return out;
  }
  static struct stat Stat(const fs::path& path) {
    struct stat st {};
    // lstat reports on a symbolic link itself instead of its target. EXPECT is used because ASSERT
    // cannot return from a function with a result; a failure hands back the zeroed struct.
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
  }
};

TEST_F(DocumentSaveTest, ASaveThroughALinkWritesTheLinkedFile) {
  fs::create_directories(folder_ / "library");
  SongFile("library/Tune.ZSG");
  // The target is relative, so it resolves against the folder holding the link, not the working
  // directory.
  fs::create_symlink("library/Tune.ZSG", folder_ / "Tune.ZSG");
  DocumentFileSpec spec{0, folder_.string() + "/", "Tune.ZSG", 0};
  ASSERT_EQ(ChangeAndSave(spec, 700000), 0);
  EXPECT_TRUE(fs::is_symlink(folder_ / "Tune.ZSG")) << "the link stays";
  // read_symlink gives the stored text unresolved, so a link rewritten with an absolute path would
  // fail too.
  EXPECT_EQ(fs::read_symlink(folder_ / "Tune.ZSG"), fs::path("library/Tune.ZSG"));
  EXPECT_EQ(TempoOf(folder_ / "library/Tune.ZSG"), 700000) << "the linked file is the one saved";
  EXPECT_EQ(Names(folder_ / "library"), std::set<std::string>{"Tune.ZSG"});
}

TEST_F(DocumentSaveTest, ASaveKeepsThePrivateModeAndTheHardLinks) {
  DocumentFileSpec spec = SongFile("Tune.ZSG");
  ASSERT_EQ(::chmod((folder_ / "Tune.ZSG").c_str(), 0600), 0);
  // Both names now share one inode. A save that renamed a new file over Tune.ZSG would leave
  // Copy.ZSG with the old tempo.
  ASSERT_EQ(::link((folder_ / "Tune.ZSG").c_str(), (folder_ / "Copy.ZSG").c_str()), 0);
  ino_t inode = Stat(folder_ / "Tune.ZSG").st_ino;
  // With this mask a file created with 0666 comes out as 0644, so a lost 0600 shows whatever mask
  // the tests were started with.
  mode_t mask = ::umask(022);
  int32_t result = ChangeAndSave(spec, 650000);
  ::umask(mask);
  // Checked only after the mask is restored: a failing ASSERT leaves the test at once, and the
  // umask belongs to the whole process.
  ASSERT_EQ(result, 0);
  struct stat st = Stat(folder_ / "Tune.ZSG");
  EXPECT_EQ(st.st_mode & 07777, 0600u) << "not widened to the umask's 0644";
  EXPECT_EQ(st.st_ino, inode);
  EXPECT_EQ(st.st_nlink, 2u);
  EXPECT_EQ(TempoOf(folder_ / "Copy.ZSG"), 650000) << "the other name sees the saved song";
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"Copy.ZSG", "Tune.ZSG", "home"}));
}

TEST_F(DocumentSaveTest, ASaveRemovesWhatAKilledSaveOfTheFileLeft) {
  DocumentFileSpec spec = SongFile("Tune.ZSG");
  WriteBytes(folder_ / "Tune.ZSG.~save0", {1, 2, 3});
  // The numbers 0 and 3 leave a gap, so a cleanup that stopped at the first missing number would
  // miss this one.
  WriteBytes(folder_ / "Tune.ZSG.~save3", {4});
  ASSERT_EQ(ChangeAndSave(spec, 640000), 0);
  EXPECT_EQ(TempoOf(folder_ / "Tune.ZSG"), 640000);
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"Tune.ZSG", "home"}));
}

TEST_F(DocumentSaveTest, TheMidiExportKeepsLinksModesAndHardLinks) {
  fs::create_directories(folder_ / "out");
  WriteBytes(folder_ / "out/linked.mid", {9});
  fs::create_symlink("out/linked.mid", folder_ / "link.mid");
  WriteBytes(folder_ / "private.mid", {9});
  ASSERT_EQ(::chmod((folder_ / "private.mid").c_str(), 0600), 0);
  WriteBytes(folder_ / "twice.mid", {9});
  ASSERT_EQ(::link((folder_ / "twice.mid").c_str(), (folder_ / "again.mid").c_str()), 0);
  // The start of a MIDI header is enough, as the bytes are written as given; they only have to
  // differ from the old {9}.
  const std::vector<uint8_t> bytes = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
  for (const char* name : {"link.mid", "private.mid", "twice.mid"}) {
    ASSERT_EQ(WriteFileReplacing((folder_ / name).string(), bytes), 0) << name;
  }
  EXPECT_TRUE(fs::is_symlink(folder_ / "link.mid"));
  EXPECT_EQ(ReadBytes(folder_ / "out/linked.mid"), bytes);
  EXPECT_EQ(Stat(folder_ / "private.mid").st_mode & 07777, 0600u);
  // Written as twice.mid and read under its other name, which shows the new bytes only if the
  // shared inode was kept.
  EXPECT_EQ(ReadBytes(folder_ / "again.mid"), bytes);
  EXPECT_EQ(Stat(folder_ / "twice.mid").st_nlink, 2u);
  EXPECT_EQ(Names(folder_ / "out"), std::set<std::string>{"linked.mid"});
}

}  // namespace
}  // namespace orvandel::testing
