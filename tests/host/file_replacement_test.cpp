// A new version of a file put in its place: through symbolic links, with
// the old file's mode, owner, group and hard links, and without leftovers
// of saves that were killed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "host/kernel/errors.h"
#include "host/kernel/file_replacement.h"
#include "host/kernel/files.h"
#include "host/kernel/handles.h"

namespace host {
namespace {

namespace fs = std::filesystem;
// Saves new contents over an existing file through FileReplacement and checks what the file, its
// links and its folder look like afterwards. The path through the class is: construct with a path,
// check error(), write to fd(), then Commit(). The new version normally goes to a temporary beside
// the real file, and it is dropped if the object goes away uncommitted. When a swap would lose a
// hard link or the owner, the file is written in place instead. Nearly every test also compares
// the folder's names, so a forgotten temporary fails it. Tests that need a second user run only as
// root.
constexpr uid_t kOtherUser = 65534;

class FileReplacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "orvandel-replace-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs the string's own buffer. It makes
    // the folder private to its owner, which would keep the second user out until the mode is
    // widened below.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    ::chmod(root_.c_str(), 0755);
    // The mask is fixed so that a new file's mode is the same on every machine; the old one is
    // kept because the mask belongs to the whole process.
    oldMask_ = ::umask(022);
  }
  void TearDown() override {
    ::umask(oldMask_);
    std::error_code ec;
    // With an error code this does not throw, so a failed cleanup can't hide the test's own
    // result.
    fs::remove_all(root_, ec);
  }
  std::string P(const std::string& name) const { return root_ + "/" + name; }
  // Rewrites an existing file in place, keeping its inode and mode. The unnamed stream closes at
  // the end of the statement, so the text is on file when the call returns.
  static void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // lstat describes a link itself and not what it points to, which the link test depends on. A
  // failure is recorded and gives zeros.
  static struct stat Stat(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
  }
  // A short write counts as a failure and is not continued.
  static bool WriteAll(int fd, const std::string& text) {
    return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }
  // Replaces `path` with `text`: the replacement's result.
  static DWORD Replace(const std::string& path, const std::string& text) {
    FileReplacement r(path);
    if (r.error() != ERROR_SUCCESS) return r.error();
    // Returning here destroys r without a commit, so the old file stays.
    if (!WriteAll(r.fd(), text)) return ERROR_WRITE_FAULT;
    return r.Commit();
  }
  // The names in a folder.
  static std::set<std::string> Names(const std::string& folder) {
    // A set, because a folder is listed in no fixed order.
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
    return out;
  }

  std::string root_;
  mode_t oldMask_ = 0;
};

TEST_F(FileReplacementTest, ALinkIsWrittenThroughAndStaysALink) {
  fs::create_directories(P("songs"));
  fs::create_directories(P("links"));
  Write(P("songs/Tune.ZSG"), "old");
  struct Case {
    // Null for the absolute link, whose target is known only once the test's folder exists. The
    // relative targets are read from the link's own folder, so the chain goes through relative.ZSG
    // to the song.
    const char* link;
    const char* target;  // as the link holds it
  } cases[] = {{"links/absolute.ZSG", nullptr}, {"links/relative.ZSG", "../songs/Tune.ZSG"},
               {"links/chain.ZSG", "relative.ZSG"}};
  ASSERT_EQ(::symlink(P("songs/Tune.ZSG").c_str(), P("links/absolute.ZSG").c_str()), 0);
  ASSERT_EQ(::symlink(cases[1].target, P(cases[1].link).c_str()), 0);
  ASSERT_EQ(::symlink(cases[2].target, P(cases[2].link).c_str()), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    // The text names the link, so each round proves its own write and not the one before.
    std::string text = std::string("new through ") + c.link;
    FileReplacement r(P(c.link));
    ASSERT_EQ(r.error(), ERROR_SUCCESS);
    // Both sides are made canonical, so the same file matches however the links spell its path.
    EXPECT_EQ(fs::canonical(r.target()), fs::canonical(P("songs/Tune.ZSG")));
    EXPECT_EQ(fs::canonical(fs::path(r.temporary()).parent_path()), fs::canonical(P("songs")))
        << "beside the file, not the link";
    ASSERT_TRUE(WriteAll(r.fd(), text));
    ASSERT_EQ(r.Commit(), ERROR_SUCCESS);
    EXPECT_TRUE(S_ISLNK(Stat(P(c.link)).st_mode)) << "the link stays a link";
    EXPECT_EQ(Read(P("songs/Tune.ZSG")), text) << "the linked file has the new contents";
  }
  EXPECT_EQ(Names(P("songs")), std::set<std::string>{"Tune.ZSG"}) << "no temporary left";
  EXPECT_EQ(Names(P("links")), (std::set<std::string>{"absolute.ZSG", "chain.ZSG", "relative.ZSG"}));
}

TEST_F(FileReplacementTest, TheFileKeepsItsModeAndTheTemporaryIsNeverMoreOpen) {
  for (mode_t mode : {0600, 0640, 0644, 0660, 0700, 0755, 0604}) {
    SCOPED_TRACE(mode);
    std::string path = P("file" + std::to_string(mode));
    Write(path, "old");
    // Set by chmod, because the mask of 022 would turn a mode like 0660 into 0640 at creation.
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    FileReplacement r(path);
    ASSERT_EQ(r.error(), ERROR_SUCCESS);
    EXPECT_FALSE(r.writesInPlace());
    // Checked before the commit: a file of mode 0600 must not be readable by others through its
    // temporary either.
    EXPECT_EQ(Stat(r.temporary()).st_mode & 07777, mode) << "while it is written";
    ASSERT_TRUE(WriteAll(r.fd(), "new"));
    ASSERT_EQ(r.Commit(), ERROR_SUCCESS);
    EXPECT_EQ(Stat(path).st_mode & 07777, mode);
    EXPECT_EQ(Read(path), "new");
  }
  // A file that did not exist gets the mode of any new file.
  ASSERT_EQ(Replace(P("fresh"), "x"), ERROR_SUCCESS);
  // 0666 without the mask's 022 is 0644.
  EXPECT_EQ(Stat(P("fresh")).st_mode & 0777, 0644u);
}

TEST_F(FileReplacementTest, TheFileKeepsItsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can hand a file to another user";
  Write(P("theirs"), "old");
  // The test runs as root, so a new file would be root's own; finding the other user afterwards
  // shows that the ownership was handed on.
  ASSERT_EQ(::chown(P("theirs").c_str(), kOtherUser, kOtherUser), 0);
  ASSERT_EQ(::chmod(P("theirs").c_str(), 0640), 0);
  ASSERT_EQ(Replace(P("theirs"), "new"), ERROR_SUCCESS);
  struct stat st = Stat(P("theirs"));
  EXPECT_EQ(st.st_uid, kOtherUser);
  EXPECT_EQ(st.st_gid, kOtherUser);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Read(P("theirs")), "new");
}

TEST_F(FileReplacementTest, AFileWithMoreLinksKeepsThemAll) {
  // Longer than its successor, so old text left behind the new would show when it is read back.
  Write(P("Tune.ZSG"), "old contents, longer than the new");
  ASSERT_EQ(::link(P("Tune.ZSG").c_str(), P("Backup.ZSG").c_str()), 0);
  ASSERT_EQ(::chmod(P("Tune.ZSG").c_str(), 0600), 0);
  struct stat before = Stat(P("Tune.ZSG"));
  FileReplacement r(P("Tune.ZSG"));
  ASSERT_EQ(r.error(), ERROR_SUCCESS);
  // Swapping in another file would give Tune.ZSG a new inode and leave Backup.ZSG with the old
  // contents. Writing in place keeps both names on one inode.
  EXPECT_TRUE(r.writesInPlace());
  ASSERT_TRUE(WriteAll(r.fd(), "new"));
  ASSERT_EQ(r.Commit(), ERROR_SUCCESS);
  struct stat after = Stat(P("Tune.ZSG"));
  EXPECT_EQ(after.st_ino, before.st_ino) << "the same file";
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(after.st_mode & 07777, 0600u);
  EXPECT_EQ(Read(P("Backup.ZSG")), "new") << "every name sees the new version";
  EXPECT_EQ(Read(P("Tune.ZSG")), "new");
  EXPECT_EQ(Names(root_), (std::set<std::string>{"Backup.ZSG", "Tune.ZSG"}));
}

TEST_F(FileReplacementTest, AFileWhoseOwnerCannotBeGivenIsWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a second user (the tests run as root)";
  // The file is root's; the other user may write it through its group.
  Write(P("shared.ZSG"), "old");
  ASSERT_EQ(::chown(P("shared.ZSG").c_str(), 0, kOtherUser), 0);
  ASSERT_EQ(::chmod(P("shared.ZSG").c_str(), 0664), 0);
  ASSERT_EQ(::chmod(root_.c_str(), 0777), 0);  // the other user may make the temporary
  ino_t inode = Stat(P("shared.ZSG")).st_ino;
  // Giving up root can't be undone, so a child does it and the parent stays able to check and
  // clean up.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setgroups(0, nullptr);
    // The group must change before the user: after setuid the process no longer has the right to
    // change it.
    if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) std::_Exit(10);
    FileReplacement r(P("shared.ZSG"));
    // A failed assertion in the child would not reach the parent, so each step has its own exit
    // code. _Exit also keeps the child from running the fixture's cleanup.
    if (r.error() != ERROR_SUCCESS) std::_Exit(11);
    // This user can't give a file to root, so a swapped-in file would change owner.
    if (!r.writesInPlace()) std::_Exit(12);
    if (!WriteAll(r.fd(), "new from the other user")) std::_Exit(13);
    std::_Exit(r.Commit() == ERROR_SUCCESS ? 0 : 14);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  struct stat st = Stat(P("shared.ZSG"));
  EXPECT_EQ(st.st_uid, 0u) << "still root's";
  EXPECT_EQ(st.st_gid, kOtherUser);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  EXPECT_EQ(st.st_ino, inode);
  EXPECT_EQ(Read(P("shared.ZSG")), "new from the other user");
  EXPECT_EQ(Names(root_), std::set<std::string>{"shared.ZSG"});
}

TEST_F(FileReplacementTest, WhatCannotBeReplacedIsRefusedAndLeftAlone) {
  Write(P("locked"), "old");
  // The test also runs as root, whom the system would let write a 0444 file, so the refusal has to
  // come from looking at the mode.
  ASSERT_EQ(::chmod(P("locked").c_str(), 0444), 0);
  fs::create_directories(P("folder"));
  struct Case {
    std::string path;
    DWORD error;
  } cases[] = {{P("locked"), ERROR_ACCESS_DENIED},
               {P("folder"), ERROR_ACCESS_DENIED},
               {P("missing/x"), ERROR_PATH_NOT_FOUND},
               {"", ERROR_PATH_NOT_FOUND}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    FileReplacement r(c.path);
    EXPECT_EQ(r.error(), c.error);
    // Commit after a failed start repeats the first error and changes nothing.
    EXPECT_EQ(r.Commit(), c.error);
  }
  EXPECT_EQ(Read(P("locked")), "old");
  EXPECT_EQ(Names(root_), (std::set<std::string>{"folder", "locked"}));
}

TEST_F(FileReplacementTest, AReplacementNotCommittedLeavesTheOldFile) {
  Write(P("Tune.ZSG"), "old");
  {
    // The block ends the object's life without a commit, which must remove the half-written
    // temporary.
    FileReplacement r(P("Tune.ZSG"));
    ASSERT_EQ(r.error(), ERROR_SUCCESS);
    ASSERT_TRUE(WriteAll(r.fd(), "half"));
  }
  EXPECT_EQ(Read(P("Tune.ZSG")), "old");
  EXPECT_EQ(Names(root_), std::set<std::string>{"Tune.ZSG"});
}

TEST_F(FileReplacementTest, TemporariesOfAKilledSaveGoWhenTheNextSaveBegins) {
  Write(P("Tune.ZSG"), "old");
  // A save killed (SIGKILL) half-way leaves its temporary.
  pid_t killed = ::fork();
  ASSERT_GE(killed, 0);
  if (killed == 0) {
    // SIGKILL can't be caught and no destructor runs, so the temporary stays behind just as after
    // a real kill.
    FileReplacement r(P("Tune.ZSG"));
    WriteAll(r.fd(), "half");
    ::raise(SIGKILL);
    std::_Exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(killed, &status, 0), killed);
  ASSERT_TRUE(WIFSIGNALED(status));
  // A temporary is named after its file, with .~save and a number.
  EXPECT_EQ(Names(root_), (std::set<std::string>{"Tune.ZSG", "Tune.ZSG.~save0"}));
  EXPECT_EQ(Read(P("Tune.ZSG")), "old");
  // A live save holds its temporary's lock: that one stays.
  int locked[2], done[2];
  ASSERT_EQ(::pipe(locked), 0);
  ASSERT_EQ(::pipe(done), 0);
  Write(P("Tune.ZSG.~save5"), "live");
  pid_t live = ::fork();
  ASSERT_GE(live, 0);
  if (live == 0) {
    // Opened after the fork, so the lock belongs to the child's own open file and goes when it is
    // killed.
    int fd = ::open(P("Tune.ZSG.~save5").c_str(), O_RDWR);
    ::flock(fd, LOCK_EX);
    char c = 0;
    (void)!::write(locked[1], &c, 1);
    (void)!::read(done[0], &c, 1);  // until the parent ends it
    std::_Exit(0);
  }
  char c = 0;
  // Without this wait the save below could run before the lock is taken and remove save5 as stale.
  ASSERT_EQ(::read(locked[0], &c, 1), 1);
  Write(P("Tune.ZSG.~save12"), "stale");
  Write(P("Tune.ZSG.~saveX"), "not a temporary's name");
  Write(P("Other.ZSG.~save0"), "another file's");
  // Starting this save removes save0 from the killed child and the unlocked save12. It must spare
  // the locked save5, saveX, which has no number, and the temporary of another file.
  ASSERT_EQ(Replace(P("Tune.ZSG"), "new"), ERROR_SUCCESS);
  ::kill(live, SIGKILL);
  ::waitpid(live, &status, 0);
  EXPECT_EQ(Read(P("Tune.ZSG")), "new");
  EXPECT_EQ(Names(root_),
            (std::set<std::string>{"Other.ZSG.~save0", "Tune.ZSG", "Tune.ZSG.~save5", "Tune.ZSG.~saveX"}));
  for (int fd : {locked[0], locked[1], done[0], done[1]}) ::close(fd);
}

TEST_F(FileReplacementTest, TheHandleCallsWriteAReplacementAndCloseRemovesAnUncommittedOne) {
  Write(P("Tune.ZSG"), "old");
  const std::string name = P("Tune.ZSG");
  HANDLE h = CreateReplacementFile(name.c_str());
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(h, "dropped", 7, &written, nullptr));
  // Closing succeeds even though it throws the written text away; only a commit keeps it.
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(Read(name), "old");
  EXPECT_EQ(Names(root_), std::set<std::string>{"Tune.ZSG"});

  h = CreateReplacementFile(name.c_str());
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(WriteFile(h, "kept", 4, &written, nullptr));
  ASSERT_TRUE(CommitReplacementFile(h));
  // After a commit, closing just frees the handle and the new contents stay.
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(Read(name), "kept");
  EXPECT_EQ(Names(root_), std::set<std::string>{"Tune.ZSG"});

  // A plain file handle is no replacement.
  h = CreateFile(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(CommitReplacementFile(h));
  // The error is read before CloseHandle, which could replace it.
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  CloseHandle(h);
  // A read-only file is refused as CreateFile refuses writing it.
  ASSERT_EQ(::chmod(name.c_str(), 0444), 0);
  EXPECT_EQ(CreateReplacementFile(name.c_str()), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(FileReplacementTest, OnlyOwnLinksAreFollowedForSettings) {
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another user needs root to make";
  Write(P("victim"), "theirs");
  ASSERT_EQ(::symlink(P("victim").c_str(), P("settings.ini").c_str()), 0);
  // lchown changes the owner of the link itself; chown would follow it and hand over the victim.
  ASSERT_EQ(::lchown(P("settings.ini").c_str(), kOtherUser, kOtherUser), 0);
  // The link belongs to the other user and the process is root, so a settings path must not go
  // through it.
  FileReplacement settings(P("settings.ini"), LinkOwners::kOwnOnly);
  EXPECT_EQ(settings.error(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Read(P("victim")), "theirs");
  // By default the link's owner does not matter. Nothing is written or committed here, only the
  // opening is checked.
  FileReplacement document(P("settings.ini"));
  EXPECT_EQ(document.error(), ERROR_SUCCESS) << "a document the user chose follows any link";
}

}  // namespace
}  // namespace host
