/*
 * Exercises the Windows-style profile and folder calls against real files in a throwaway folder.
 * The fixture points ORVANDEL_HOME at a home folder that does not exist yet, so a call under test
 * or a helper has to create it. Tests then either write through the API and compare the raw bytes
 * of win.ini, or plant raw bytes and read them back through the API. Both directions are needed,
 * because a reader and writer sharing one mistake would still agree with each other. The
 * environment is shared process state, so changes to it are scoped and undone in reverse order.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/kernel/errors.h"
#include "host/settings.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // The old value is copied into a string before the change, because the pointer from getenv may
  // not survive setenv. A null value removes the variable for the scope. Only the name's pointer
  // is kept, so the name must outlive the object; string literals do.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  // An empty old_ means the variable was not set before, which differs from being set to an empty
  // string, so it is removed again.
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// mkdtemp replaces the six X characters in place, so the same string is the pattern going in and
// the folder's path coming out.
std::string MakeTempFolder() {
  std::string pattern = (fs::temp_directory_path() / "orvandel-profile-XXXXXX").string();
  EXPECT_NE(mkdtemp(pattern.data()), nullptr);
  return pattern;
}

// Binary mode keeps CR and LF bytes as they are on disk, which the line-end tests compare. A file
// that cannot be opened gives an empty string.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The parent folder is made first because SetUp leaves the home folder uncreated. The stream is a
// temporary, so the file is flushed and closed before the function returns and the next call can
// read it.
void WriteText(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The home folder is only named here, not made. Its path has no trailing slash, which the
    // length checks and the joined file names rely on.
    root_ = MakeTempFolder();
    home_ = root_ + "/home";
    env_.emplace("ORVANDEL_HOME", home_.c_str());
  }
  void TearDown() override {
    // The variable goes back to its old value before the folder it points at is deleted.
    env_.reset();
    fs::remove_all(root_);
  }

  std::string WinIni() const { return home_ + "/win.ini"; }

  // Reads through win.ini and checks the common contract on the way: the length leaves out the
  // zero, and the zero sits right behind the text. Filling the buffer with 0x7F first means a zero
  // found there was written by the call.
  std::string Read(const char* section, const char* key, const char* fallback = "", DWORD size = 256) {
    std::string buffer(size, '\x7F');
    DWORD length = GetProfileString(section, key, fallback, buffer.data(), size);
    EXPECT_LT(length, size);
    EXPECT_EQ(buffer[length], '\0');
    return buffer.substr(0, length);
  }

  std::string root_, home_;
  // Optional so that it can be built in SetUp, once the path is known, and undone at a chosen
  // point in TearDown.
  std::optional<ScopedEnv> env_;
};

// ---- folders -------------------------------------------------------------

TEST_F(ProfileTest, WindowsDirectoryIsTheHomeFolderCreatedOnFirstUse) {
  // Without this check the last one of this block could pass on a folder that was there already.
  ASSERT_FALSE(fs::exists(home_));
  char buffer[512];
  UINT length = GetWindowsDirectory(buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer), home_);
  EXPECT_EQ(length, home_.size());
  EXPECT_TRUE(fs::is_directory(home_));

  // Too small by the zero: the size needed, buffer untouched.
  std::string small(home_.size(), 'x');
  // The size offered holds the characters but not the zero. For a 30-character path, 30 is offered
  // and 31 is the answer.
  EXPECT_EQ(GetWindowsDirectory(small.data(), static_cast<UINT>(home_.size())), home_.size() + 1);
  EXPECT_EQ(small, std::string(home_.size(), 'x'));
  EXPECT_EQ(GetWindowsDirectory(nullptr, 0), home_.size() + 1);
}

TEST_F(ProfileTest, FolderNamesReachTheProgramInWindows1252) {
  // The home folder's name holds an accented letter: UTF-8 on disk, one
  // Windows-1252 byte in the program, and a profile file named with it works.
  std::string accented = root_ + "/caf\xC3\xA9";
  // Hides the fixture's value until the test ends; then the fixture's own value returns.
  ScopedEnv env("ORVANDEL_HOME", accented.c_str());
  char buffer[512];
  UINT length = GetWindowsDirectory(buffer, sizeof buffer);
  // The two UTF-8 bytes C3 A9 become the single byte E9, so the program sees a path one byte
  // shorter than the one on disk.
  EXPECT_EQ(std::string(buffer, length), root_ + "/caf\xE9");
  // The name mixes the converted folder with another Windows-1252 letter, so the write must
  // convert the whole path back to UTF-8 to land where the next check looks.
  std::string privateFile = std::string(buffer) + "/r\xE9glages.ini";
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", privateFile.c_str()));
  EXPECT_TRUE(fs::exists(accented + "/r\xC3\xA9glages.ini"));
  EXPECT_EQ(GetPrivateProfileInt("S", "missing", 7, privateFile.c_str()), 7u);
}

TEST_F(ProfileTest, HomeFolderFollowsTheEnvironmentOnEveryCall) {
  std::string other = root_ + "/other/";
  {
    // Each block changes the variables and calls again in the same process, so an answer
    // remembered from an earlier call would fail.
    ScopedEnv home("ORVANDEL_HOME", other.c_str());
    EXPECT_EQ(HomeFolder(), root_ + "/other");  // no trailing '/'
  }
  {
    ScopedEnv home("ORVANDEL_HOME", nullptr);
    // With ORVANDEL_HOME unset, the configuration folder is next in line, and the program's own
    // subfolder is added to it.
    ScopedEnv config("XDG_CONFIG_HOME", (root_ + "/xdg").c_str());
    EXPECT_EQ(HomeFolder(), root_ + "/xdg/orvandel");
  }
  {
    ScopedEnv home("ORVANDEL_HOME", nullptr);
    // A relative path is passed over rather than resolved, so the search goes on to HOME and its
    // .config folder.
    ScopedEnv config("XDG_CONFIG_HOME", "relative/ignored");
    ScopedEnv user("HOME", (root_ + "/user").c_str());
    EXPECT_EQ(HomeFolder(), root_ + "/user/.config/orvandel");
    EXPECT_TRUE(fs::is_directory(root_ + "/user/.config/orvandel"));
  }
  // The blocks have put the variables back, so the fixture's folder is the answer again.
  EXPECT_EQ(HomeFolder(), home_);
}

TEST_F(ProfileTest, ModuleFileNameIsTheProgramsOwnPath) {
  // The link in /proc names the running executable, which gives an expected path that does not
  // come from the code under test.
  std::string self = fs::read_symlink("/proc/self/exe").string();
  char buffer[4096];
  DWORD length = GetModuleFileName(0, buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, length), self);
  EXPECT_EQ(GetModuleFileName(kProgramModule, buffer, sizeof buffer), self.size());
  EXPECT_EQ(GetModuleHandle(nullptr), kProgramModule);

  // Truncated to size - 1 and terminated; the answer is the size.
  char small[5];
  // Clears the last error, so the code checked below must come from the truncating call.
  SetLastError(0);
  // Five bytes take four characters and the zero. The answer is 5, not the 4 characters copied,
  // and that is how a caller can tell the path was cut.
  EXPECT_EQ(GetModuleFileName(0, small, sizeof small), 5u);
  EXPECT_EQ(std::string(small), self.substr(0, 4));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

  EXPECT_EQ(GetModuleFileName(0x1234, buffer, sizeof buffer), 0u);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);

  std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // Three checks pin the folder down together: it ends in a slash, the program's path starts with
  // it, and no further slash follows. A parent folder higher up would fail the last one.
  EXPECT_EQ(self.rfind(folder, 0), 0u);
  EXPECT_EQ(self.find('/', folder.size()), std::string::npos);
}

// ---- profile strings -----------------------------------------------------

TEST_F(ProfileTest, WrittenStringsReadBackAndMissingKeysGiveTheDefault) {
  ASSERT_TRUE(WriteProfileString("Orvandel", "Font", "Arial"));
  ASSERT_TRUE(WriteProfileString("Orvandel", "MidiIn_Port_1", "1"));
  // New keys are written without blanks around the equals sign and in the order they were first
  // set.
  EXPECT_EQ(ReadText(WinIni()), "[Orvandel]\nFont=Arial\nMidiIn_Port_1=1\n");

  EXPECT_EQ(Read("Orvandel", "Font"), "Arial");
  char buffer[32];
  EXPECT_EQ(GetProfileString("Orvandel", "Font", "", buffer, sizeof buffer), 5u);

  EXPECT_EQ(Read("Orvandel", "Missing", "dflt"), "dflt");
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Read("NoSection", "Font", "dflt  \t"), "dflt");  // trailing blanks of the default go
  // A null default behaves as an empty one.
  EXPECT_EQ(Read("Orvandel", "Missing", nullptr), "");
}

TEST_F(ProfileTest, ValuesAreTrimmedAndLoseMatchingQuotes) {
  // The bytes are planted directly, because the writer would not produce such spacing by itself
  // and could hide a reading mistake.
  WriteText(WinIni(),
            "[S]\n"
            "  spaced   =   some value  \n"
            "dq=\"  inside  \"\n"
            "sq='x'\n"
            "mixed=\"x'\n"
            "empty=\n"
            "eq=a=b\n");
  EXPECT_EQ(Read("S", "spaced"), "some value");
  // Blanks around the value are trimmed before the quotes come off, so blanks within the quotes
  // survive. That makes quoting the way to keep them.
  EXPECT_EQ(Read("S", "dq"), "  inside  ");
  EXPECT_EQ(Read("S", "sq"), "x");
  EXPECT_EQ(Read("S", "mixed"), "\"x'");
  EXPECT_EQ(Read("S", "empty", "dflt"), "");  // present but empty is not missing
  // The line splits at its first equals sign; later ones belong to the value.
  EXPECT_EQ(Read("S", "eq"), "a=b");
}

TEST_F(ProfileTest, NamesCompareWithoutRegardToCase) {
  ASSERT_TRUE(WriteProfileString("Orvandel", "MidiOut_Synth", "0"));
  EXPECT_EQ(Read("ORVANDEL", "midiout_synth"), "0");
  // Rewriting under another case keeps one line and the spelling first written.
  ASSERT_TRUE(WriteProfileString("orvandel", "MIDIOUT_SYNTH", "1"));
  EXPECT_EQ(ReadText(WinIni()), "[Orvandel]\nMidiOut_Synth=1\n");
  // Windows-1252 letters fold too: \xC4 is A-umlaut, \xE4 a-umlaut.
  ASSERT_TRUE(WriteProfileString("\xC4nderung", "\x8A", "v"));
  // The key folds as well: 8A and 9A are the capital and small S with caron in Windows-1252, a
  // pair that ASCII case folding would miss.
  EXPECT_EQ(Read("\xE4NDERUNG", "\x9A"), "v");
}

TEST_F(ProfileTest, NullValueDeletesTheKeyAndNullKeyTheSection) {
  WriteText(WinIni(), "[A]\nx=1\ny=2\n\n[B]\nz=3\n");
  // The names are given in the other case on purpose, as deleting has to match them the way
  // reading does.
  ASSERT_TRUE(WriteProfileString("a", "X", nullptr));
  EXPECT_EQ(ReadText(WinIni()), "[A]\ny=2\n\n[B]\nz=3\n");
  EXPECT_EQ(Read("A", "x", "gone"), "gone");
  EXPECT_EQ(Read("A", "y"), "2");

  ASSERT_TRUE(WriteProfileString("A", nullptr, nullptr));
  // The blank line that closed section A goes with it, so no empty line is left at the top.
  EXPECT_EQ(ReadText(WinIni()), "[B]\nz=3\n");
  EXPECT_EQ(Read("A", "y", "gone"), "gone");

  // Deleting what is not there succeeds and leaves the file alone.
  ASSERT_TRUE(WriteProfileString("Nope", nullptr, nullptr));
  ASSERT_TRUE(WriteProfileString("B", "nope", nullptr));
  EXPECT_EQ(ReadText(WinIni()), "[B]\nz=3\n");
}

TEST_F(ProfileTest, RewritingKeepsOrderCommentsAndLineEnds) {
  fs::create_directories(home_);
  WriteText(WinIni(),
            "; settings\r\n"
            "[intl]\r\n"
            "iCountry = 49\r\n"
            "odd line without equals\r\n"
            "\r\n"
            "[Orvandel]\r\n"
            "Font=Arial\r\n"
            "\r\n"
            "; trailing comment\r\n");
  // A changed line is written anew as key=value, so its blanks around the equals sign disappear,
  // while the line without an equals sign stays as it was.
  ASSERT_TRUE(WriteProfileString("intl", "iCountry", "43"));
  // A new key goes behind the section's last non-blank line, ahead of the blank line that
  // separates it from the next section.
  ASSERT_TRUE(WriteProfileString("intl", "sLanguage", "deu"));
  // A new section goes to the end of the file, set off by a blank line.
  ASSERT_TRUE(WriteProfileString("New", "k", "v"));
  EXPECT_EQ(ReadText(WinIni()),
            "; settings\r\n"
            "[intl]\r\n"
            "iCountry=43\r\n"
            "odd line without equals\r\n"
            "sLanguage=deu\r\n"
            "\r\n"
            "[Orvandel]\r\n"
            "Font=Arial\r\n"
            "\r\n"
            "; trailing comment\r\n"
            "\r\n"
            "[New]\r\n"
            "k=v\r\n");
  // Only the file itself is left: the temporary file was renamed over it.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(home_)) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
}

// A file with mixed line ends keeps every line it did not change byte for
// byte, so rewriting it again and again changes nothing more.
TEST_F(ProfileTest, RewritingKeepsTheLineEndOfEveryLine) {
  struct Case {
    const char* before;
    // A replaced line keeps its own line end. An added line need not copy the one above it: in the
    // third case the line above ends in CR LF, yet z=3 gets LF like the file's other lines.
    const char* after;  // once A.z=3 is written
  } cases[] = {
      {"[A]\nx=1\r\ny=2\n", "[A]\nx=1\r\ny=2\nz=3\n"},
      {"[A]\r\nx=1\ny=2\r\n", "[A]\r\nx=1\ny=2\r\nz=3\r\n"},
      {"\n[A]\nx=1\r\r\n", "\n[A]\nx=1\r\r\nz=3\n"},  // a stray CR before CR LF stays
      {"[A]\nx=1", "[A]\nx=1\nz=3\n"},                // a last line without its end
      {"[A]\r\nz=0\n; note\r\n", "[A]\r\nz=3\n; note\r\n"},
  };
  for (const Case& c : cases) {
    WriteText(WinIni(), c.before);
    ASSERT_TRUE(WriteProfileString("A", "z", "3"));
    EXPECT_EQ(ReadText(WinIni()), c.after) << c.before;
    // A second write of another key touches only its own line.
    ASSERT_TRUE(WriteProfileString("A", "z", "4"));
    // The key exists by now, so this write replaces it in place. The expected text is the first
    // result with one character changed, so any other drift in line ends shows up.
    std::string expected = c.after;
    expected.replace(expected.find("z=3"), 3, "z=4");
    EXPECT_EQ(ReadText(WinIni()), expected) << c.before;
  }
}

TEST_F(ProfileTest, DuplicateSectionsReadAsOneAndDeleteCompletely) {
  WriteText(WinIni(), "[A]\nx=1\n[B]\nq=0\n[a]\nx=2\ny=3\n");
  EXPECT_EQ(Read("A", "x"), "1");  // the first value wins
  // Key y stands only in the second section, spelled [a], so finding it shows that the search goes
  // on past the first match.
  EXPECT_EQ(Read("A", "y"), "3");
  // Both x=1 and x=2 have to go. Removing just the first would bring the 2 to light.
  ASSERT_TRUE(WriteProfileString("A", "x", nullptr));
  EXPECT_EQ(Read("A", "x", "gone"), "gone");  // no older value shows through
  ASSERT_TRUE(WriteProfileString("A", nullptr, nullptr));
  EXPECT_EQ(ReadText(WinIni()), "[B]\nq=0\n");
}

TEST_F(ProfileTest, StringsThatDoNotFitAreCut) {
  ASSERT_TRUE(WriteProfileString("S", "k", "abcdef"));
  char buffer[8] = "zzzzzzz";
  // Size 4 leaves room for three characters and the zero. The answer counts what was copied, not
  // the full length of 6.
  EXPECT_EQ(GetProfileString("S", "k", "", buffer, 4), 3u);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(GetProfileString("S", "k", "", buffer, 1), 0u);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(GetProfileString("S", "missing", "default", buffer, 4), 3u);
  EXPECT_STREQ(buffer, "def");
  buffer[0] = 'q';
  // With size 0 there is no room even for the zero, so the buffer must stay untouched; the q
  // planted above shows it.
  EXPECT_EQ(GetProfileString("S", "k", "", buffer, 0), 0u);
  EXPECT_EQ(buffer[0], 'q');
}

TEST_F(ProfileTest, NullKeyListsTheKeysAndNullSectionTheSections) {
  WriteText(WinIni(), "[Ports]\nalpha=1\nbeta=2\nALPHA=3\n\n[Other]\ngamma=4\n");
  char buffer[64];
  DWORD length = GetProfileString("ports", nullptr, "", buffer, sizeof buffer);
  // Each name counts with its own zero: 5 + 1 for alpha and 4 + 1 for beta make 11. The closing
  // second zero is not counted, and ALPHA is left out as a repeat of alpha.
  EXPECT_EQ(length, 11u);
  EXPECT_EQ(std::string(buffer, length + 1), std::string("alpha\0beta\0\0", 12));

  length = GetProfileString(nullptr, nullptr, "", buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, length + 1), std::string("Ports\0Other\0\0", 13));

  // A list that does not fit: the last string is cut and two zeros follow.
  struct Case {
    DWORD size;
    // For a cut list this is the size less 2, leaving room for the two zeros. Size 9 keeps 7
    // bytes, alpha with its zero and a b; the whole list would need 12.
    DWORD answer;
    std::string bytes;
  } cases[] = {
      {9, 7, std::string("alpha\0b\0\0", 9)},
      {8, 6, std::string("alpha\0\0\0", 8)},
      {7, 5, std::string("alpha\0\0", 7)},
      {5, 3, std::string("alp\0\0", 5)},
      {2, 0, std::string("\0\0", 2)},
  };
  for (const Case& c : cases) {
    // The filler makes the comparison cover the full buffer, so a byte the call failed to write is
    // noticed.
    std::string out(c.size, '\x7F');
    EXPECT_EQ(GetProfileString("Ports", nullptr, "", out.data(), c.size), c.answer) << c.size;
    EXPECT_EQ(out, c.bytes) << c.size;
  }

  length = GetProfileString("Empty", nullptr, "", buffer, sizeof buffer);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], '\0');
}

TEST_F(ProfileTest, NumbersParseAsThePlatformDoes) {
  struct Case {
    const char* text;
    // Text without digits gives 0, not the default. Reading stops at the first character that does
    // not fit, so 0X1g is 1. Values wrap at 32 bits: 4294967297 is 2^32 + 1 and gives 1.
    UINT value;
  } cases[] = {
      {"42", 42},       {"-5", static_cast<UINT>(-5)}, {"  17abc", 17}, {"abc", 0},    {"+8", 8},
      {"0x1F", 31},     {"0X1g", 1},                   {"\"12\"", 12},  {"007", 7},    {"4294967297", 1},
      {"-", 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteProfileString("N", "k", c.text));
    EXPECT_EQ(GetProfileInt("N", "k", 77), c.value) << c.text;
  }
  ASSERT_TRUE(WriteProfileString("N", "k", ""));
  EXPECT_EQ(GetProfileInt("N", "k", 77), 77u);  // empty reads as missing
  // The default is returned as unsigned too, so -1 comes back as 0xFFFFFFFF.
  EXPECT_EQ(GetProfileInt("N", "missing", -1), 0xFFFFFFFFu);

  // The port switch: a negative value is no valid switch when read unsigned.
  ASSERT_TRUE(WriteProfileString("Orvandel", "MidiIn_X", "-1"));
  EXPECT_GE(GetProfileInt("Orvandel", "MidiIn_X", 9999), 9999u);
}

TEST_F(ProfileTest, NamesAndValuesThatCannotBeWrittenAreRefused) {
  ASSERT_TRUE(WriteProfileString("S", "k", "v"));
  struct Case {
    // The refused names would not read back as written: a=b would split at its equals sign, a
    // leading [ would look like a section, a leading semicolon like a comment, and a line break
    // would start a new line.
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"S", "a=b", "v"}, {"S", "a\nb", "v"}, {"S", "[x", "v"}, {"S", ";x", "v"}, {"S", "  ", "v"},
      {"S]", "k", "v"},  {"S\n", "k", "v"}, {"S", "k", "two\nlines"}, {"S", "k", "cr\r"}, {nullptr, "k", "v"},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(WriteProfileString(c.section, c.key, c.value)) << (c.key ? c.key : "(null)");
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  // The entry written first is still alone in the file, so a refused call changed nothing.
  EXPECT_EQ(ReadText(WinIni()), "[S]\nk=v\n");
}

TEST_F(ProfileTest, AnUnreadableFileIsNeverOverwritten) {
  fs::create_directories(WinIni());  // a folder where the file should be
  EXPECT_FALSE(WriteProfileString("S", "k", "v"));
  EXPECT_NE(GetLastError(), ERROR_SUCCESS);
  EXPECT_TRUE(fs::is_directory(WinIni()));
  EXPECT_EQ(Read("S", "k", "dflt"), "dflt");
}

TEST_F(ProfileTest, PrivateProfilesUseTheirOwnFile) {
  std::string elsewhere = root_ + "/elsewhere.ini";
  ASSERT_TRUE(WritePrivateProfileString("P", "n", "12", elsewhere.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("P", "n", "34", "bare.ini"));  // no '/': in the home folder
  EXPECT_EQ(ReadText(elsewhere), "[P]\nn=12\n");
  EXPECT_EQ(ReadText(home_ + "/bare.ini"), "[P]\nn=34\n");
  EXPECT_EQ(GetPrivateProfileInt("P", "n", 0, elsewhere.c_str()), 12u);
  EXPECT_EQ(GetPrivateProfileInt("P", "n", 0, "bare.ini"), 34u);
  char buffer[16];
  EXPECT_EQ(GetPrivateProfileString("P", "n", "", buffer, sizeof buffer, elsewhere.c_str()), 2u);
  EXPECT_STREQ(buffer, "12");
  EXPECT_EQ(GetProfileInt("P", "n", 5), 5u);  // win.ini knows nothing of them
  // Reading a missing win.ini must not create it either.
  EXPECT_FALSE(fs::exists(WinIni()));
}

// The key thread `t` writes for its value `i`: "k<t>_<i>".
std::string ThreadKey(int t, int i) {
  std::string key = "k";
  key += std::to_string(t);
  key += '_';
  key += std::to_string(i);
  return key;
}

TEST_F(ProfileTest, WritesFromSeveralThreadsAreNotLost) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The thread number is captured by value, because the loop goes on changing it while the
    // threads run.
    threads.emplace_back([t] {
      for (int i = 0; i < 20; ++i) {
        const std::string key = ThreadKey(t, i);
        EXPECT_TRUE(WriteProfileString("Threads", key.c_str(), std::to_string(i).c_str()));
      }
    });
  }
  // Reading starts after the last writer has finished, so a missing key means a lost write and not
  // a late one.
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) {
    for (int i = 0; i < 20; ++i) {
      const std::string key = ThreadKey(t, i);
      // A lost key would give the default -1, which reads as 4294967295 and matches no written
      // value from 0 to 19.
      EXPECT_EQ(GetProfileInt("Threads", key.c_str(), -1), static_cast<UINT>(i)) << key;
    }
  }
}

TEST_F(ProfileTest, ChangingTheHomeFolderSwitchesFiles) {
  ASSERT_TRUE(WriteProfileString("S", "k", "first"));
  std::string second = root_ + "/second";
  {
    ScopedEnv home("ORVANDEL_HOME", second.c_str());
    // The new folder has no win.ini yet, so the default must come back even though the same key
    // was just written elsewhere.
    EXPECT_EQ(Read("S", "k", "none"), "none");
    ASSERT_TRUE(WriteProfileString("S", "k", "second"));
  }
  EXPECT_EQ(Read("S", "k"), "first");
  EXPECT_EQ(ReadText(second + "/win.ini"), "[S]\nk=second\n");
}

}  // namespace
}  // namespace host
