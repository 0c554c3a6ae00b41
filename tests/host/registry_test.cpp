/*
 * Runs the registry calls against a registry that is kept as a text file. The fixture points
 * ORVANDEL_HOME at a new temporary directory, so a test starts with no stored keys and leaves none
 * behind. Some tests go in through the calls and compare the text of the file, others write the
 * file first and look at what the calls make of it. ResetRegistryForTesting drops the state and
 * the open handles, after which the file is the one source left; the round trip test depends on
 * that.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/handle_table.h"
#include "host/kernel/errors.h"
#include "host/settings.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// The spelling matters where the file's text is compared: the header line keeps the letter case of
// the call that created the key, while lookups ignore case.
constexpr const char* kKeyPath = "SOFTWARE\\quorin\\OrvandelPell";

// A file that cannot be opened gives an empty string, the same as a file with nothing in it.
// Binary mode keeps line ends as they are stored.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The length of the view decides, so zeros inside are kept and none is added at the end.
std::vector<BYTE> Bytes(std::string_view text) { return std::vector<BYTE>(text.begin(), text.end()); }
// Every byte of a literal, embedded zeros included, without its own terminator.
template <size_t N>
std::vector<BYTE> Lit(const char (&text)[N]) {
  // N counts the terminator that the compiler adds. Lit("BA\0") has N = 4 and gives three bytes,
  // the last of them the zero that is written out.
  return Bytes(std::string_view(text, N - 1));
}

class RegistryTest : public ::testing::Test {
 protected:
  // mkdtemp overwrites the X characters in place, so it needs the writable buffer of the string.
  // The old value of the variable has to be saved before setenv replaces it.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "orvandel-registry-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    if (const char* old = getenv("ORVANDEL_HOME")) oldHome_ = old;
    setenv("ORVANDEL_HOME", root_.c_str(), 1);
  }
  // The environment and the registry state belong to the whole process and would otherwise reach
  // the next test. A variable that was not set before is removed again, since an empty value is
  // not the same as none.
  void TearDown() override {
    ResetRegistryForTesting();
    if (oldHome_) setenv("ORVANDEL_HOME", oldHome_->c_str(), 1);
    else unsetenv("ORVANDEL_HOME");
    fs::remove_all(root_);
  }

  // Can be called more than once in a test: a later call opens the same key under another handle,
  // with the rights asked for. It checks with EXPECT because ASSERT cannot be used in a function
  // that returns a value.
  HKEY CreateProgramKey(REGSAM access = KEY_ALL_ACCESS) {
    HKEY key = 0;
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key,
                             nullptr),
              ERROR_SUCCESS);
    return key;
  }

  // One value as read back; after a failed size query `data` is empty.
  struct Read {
    LONG result;
    DWORD type;
    std::vector<BYTE> data;
  };
  // Asks for the size with no buffer first, then reads into a buffer of exactly that size. The odd
  // starting type and the 0xEE fill make a type or a byte that the call did not write show up in
  // the comparisons. If the first call fails, its result is returned and nothing is read.
  static Read Query(HKEY key, const char* name) {
    Read out{0, 0xDEAD, {}};
    DWORD size = 0;
    out.result = RegQueryValueEx(key, name, nullptr, &out.type, nullptr, &size);
    if (out.result != ERROR_SUCCESS) return out;
    out.data.assign(size, 0xEE);
    DWORD got = size;
    out.result = RegQueryValueEx(key, name, nullptr, &out.type, out.data.data(), &got);
    EXPECT_EQ(got, size);
    return out;
  }

  std::string root_;
  // Stays without a value when the variable was not set, which is how TearDown knows to remove it.
  std::optional<std::string> oldHome_;
};

TEST_F(RegistryTest, CreateReportsNewOrExistingKeys) {
  HKEY key = 0;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  EXPECT_TRUE(IsHandleOfKind(key, HandleKind::RegistryKey));
  HKEY again = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "software\\QUORIN\\orvandelpell", 0, nullptr, 0, KEY_READ, nullptr,
                           &again, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  // Opening a key twice gives two handles, and closing one leaves the other usable, as the last
  // close shows.
  EXPECT_NE(again, key);
  EXPECT_EQ(RegCloseKey(again), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(again), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // A key with no values is stored as its header line alone. The second call, spelled differently,
  // did not change the stored name.
  EXPECT_EQ(ReadText(RegistryFilePath()), "[SOFTWARE\\quorin\\OrvandelPell]\n");
}

TEST_F(RegistryTest, OpenFindsCreatedKeysAndTheKeysAboveThem) {
  HKEY created = CreateProgramKey();
  // The one create call made the whole path, so the keys above open too. "SOFTWARE\\quo" is the
  // start of a stored path but not a whole part of it, so it is not found. A null or empty path
  // opens the base key itself, while a leading or doubled backslash makes the path bad.
  struct Case {
    HKEY base;
    const char* path;
    LONG result;
  } cases[] = {
      {HKEY_CURRENT_USER, kKeyPath, ERROR_SUCCESS},
      {HKEY_CURRENT_USER, "SOFTWARE\\QUORIN", ERROR_SUCCESS},
      {HKEY_CURRENT_USER, "Software", ERROR_SUCCESS},
      {HKEY_CURRENT_USER, "", ERROR_SUCCESS},
      {HKEY_CURRENT_USER, "SOFTWARE\\quorin\\Other", ERROR_FILE_NOT_FOUND},
      {HKEY_CURRENT_USER, "SOFTWARE\\quo", ERROR_FILE_NOT_FOUND},
      {HKEY_CURRENT_USER, "\\SOFTWARE", ERROR_BAD_PATHNAME},
      {HKEY_CURRENT_USER, "SOFTWARE\\\\quorin", ERROR_BAD_PATHNAME},
      {created, nullptr, ERROR_SUCCESS},
      {created, "Sub", ERROR_FILE_NOT_FOUND},
      {HKEY_LOCAL_MACHINE, "SOFTWARE", ERROR_INVALID_HANDLE},
      {0x86123456u, "", ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    // Starts as a non-zero value so that the check below proves a failed open writes 0 to it.
    HKEY key = 0xFFFF;
    EXPECT_EQ(RegOpenKeyEx(c.base, c.path, 0, KEY_READ, &key), c.result) << (c.path ? c.path : "(null)");
    if (c.result == ERROR_SUCCESS) {
      EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    } else {
      EXPECT_EQ(key, 0u);
    }
  }
  RegCloseKey(created);
}

TEST_F(RegistryTest, ValuesRoundTripThroughTheFile) {
  // Holds bytes that have a meaning in the file, such as '=', a line end, '%' and ';', besides a
  // zero and bytes above 0x7F.
  std::vector<BYTE> binary = Lit("\x00\xA0=\n\r%[;\xFF ");
  struct Case {
    const char* name;
    DWORD type;
    std::vector<BYTE> set;   // as written
    // Differs from `set` for strings that do not end at their first zero: "abc" comes back as four
    // bytes with a zero added, "ab\0cd\0" is cut to "ab\0", and no bytes at all become a single
    // zero.
    std::vector<BYTE> read;  // as read back
  } cases[] = {
      {"RecentFileOrder", REG_SZ, Lit("BA\0"), Lit("BA\0")},
      {"RecentFileA", REG_SZ, Lit("/home/me/my song=1;#x.zsg\0"),
       Lit("/home/me/my song=1;#x.zsg\0")},
      {"Text", REG_SZ, Lit(" a\xA0\xE9%20\nb\tc \0"), Lit(" a\xA0\xE9%20\nb\tc \0")},
      {"NoZero", REG_SZ, Bytes("abc"), Lit("abc\0")},
      {"EarlyZero", REG_SZ, Lit("ab\0cd\0"), Lit("ab\0")},
      {"Empty", REG_SZ, {}, {0}},
      {"Language", REG_DWORD, {0x2A, 0, 0, 0}, {0x2A, 0, 0, 0}},
      {"All", REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"Blob", REG_BINARY, binary, binary},
      {"NoBytes", REG_BINARY, {}, {}},
      {"Multi", REG_MULTI_SZ, Lit("a\0b\0\0"), Lit("a\0b\0\0")},
      {nullptr, REG_SZ, Lit("default\0"), Lit("default\0")},
      {"@", REG_DWORD, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {"a=b[c]\\d%", REG_DWORD, {5, 0, 0, 0}, {5, 0, 0, 0}},
      {" ;lead and trail\t", REG_DWORD, {6, 0, 0, 0}, {6, 0, 0, 0}},
      {"line\nbreak", REG_DWORD, {7, 0, 0, 0}, {7, 0, 0, 0}},
  };
  HKEY key = CreateProgramKey();
  for (const Case& c : cases) {
    ASSERT_EQ(RegSetValueEx(key, c.name, 0, c.type, c.set.data(), static_cast<DWORD>(c.set.size())), ERROR_SUCCESS)
        << (c.name ? c.name : "(default)");
  }
  // The same checks run before and after the reset. A failure in the second pass alone points at
  // how the value is written to the file or parsed from it.
  for (const Case& c : cases) {
    Read r = Query(key, c.name);
    EXPECT_EQ(r.result, ERROR_SUCCESS) << (c.name ? c.name : "(default)");
    EXPECT_EQ(r.type, c.type) << (c.name ? c.name : "(default)");
    EXPECT_EQ(r.data, c.read) << (c.name ? c.name : "(default)");
  }
  // A fresh start: no open handles, everything read from the file again.
  ResetRegistryForTesting();
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Quorin\\OrvandelPell", 0, KEY_READ, &key), ERROR_SUCCESS);
  for (const Case& c : cases) {
    Read r = Query(key, c.name);
    EXPECT_EQ(r.type, c.type) << (c.name ? c.name : "(default)");
    EXPECT_EQ(r.data, c.read) << (c.name ? c.name : "(default)");
  }
  // The empty name and a null name are both the default value, apart from "@".
  EXPECT_EQ(Query(key, "").data, Lit("default\0"));
  // Value names compare without regard to case.
  EXPECT_EQ(Query(key, "LANGUAGE").data, (std::vector<BYTE>{0x2A, 0, 0, 0}));
  RegCloseKey(key);
}

TEST_F(RegistryTest, TheFileIsReadableText) {
  HKEY key = CreateProgramKey();
  DWORD language = 3;
  ASSERT_EQ(RegSetValueEx(key, "Language", 0, REG_DWORD, reinterpret_cast<BYTE*>(&language), 4), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, "RecentFileOrder", 0, REG_SZ, reinterpret_cast<const BYTE*>("BA"), 3), ERROR_SUCCESS);
  const BYTE blob[] = {0x00, 0xA0, '=', '\n'};
  ASSERT_EQ(RegSetValueEx(key, "Blob", 0, REG_BINARY, blob, 4), ERROR_SUCCESS);
  // The nine bytes are a space, "100%", a space, 0xE9, a newline and the final zero. In the file
  // the leading space, the percent sign and the newline are escaped, the inner space and 0xE9
  // stand as they are, and the zero is left out.
  ASSERT_EQ(RegSetValueEx(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(" 100% \xE9\n"), 9), ERROR_SUCCESS);
  // The '=' of the name is stored as %3D, because a plain one would end the name there.
  ASSERT_EQ(RegSetValueEx(key, "a=b", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("d"), 2), ERROR_SUCCESS);
  language = 4;  // a rewrite changes the line in place
  // The name matches "Language" without regard to case, so the line keeps its place and its first
  // spelling and takes the new number.
  ASSERT_EQ(RegSetValueEx(key, "language", 0, REG_DWORD, reinterpret_cast<BYTE*>(&language), 4), ERROR_SUCCESS);
  EXPECT_EQ(ReadText(RegistryFilePath()),
            "[SOFTWARE\\quorin\\OrvandelPell]\n"
            "Language=dword:00000004\n"
            "RecentFileOrder=sz:BA\n"
            "Blob=hex:00,a0,3d,0a\n"
            "Path=sz:%20100%25 \xE9%0A\n"
            "a%3Db=sz:x\n"
            "@=sz:d\n");
  RegCloseKey(key);
}

TEST_F(RegistryTest, AHandWrittenFileIsReadAndBadLinesReadAsMissing) {
  // The reader accepts more than the writer produces: a comment line, CR LF ends, another letter
  // case, blanks around '=' and between hex bytes, and numbers with fewer digits, so that "A"
  // reads as 10.
  std::ofstream(RegistryFilePath(), std::ios::binary) << "; written by hand\r\n"
                                                         "[software\\quorin\\orvandelpell]\r\n"
                                                         "language = dword:A\r\n"
                                                         "Escaped=sz:x%3dy%zz%4\r\n"
                                                         "Bin=hex: 1 , ff \r\n"
                                                         "BadDword=dword:123456789\r\n"
                                                         "BadHex=hex:100\r\n"
                                                         "NoType=plain\r\n"
                                                         "Typed=hex(2):61,00\r\n";
  HKEY key = 0;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kKeyPath, 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(Query(key, "Language").data, (std::vector<BYTE>{10, 0, 0, 0}));
  // %3d is decoded to '='. "%zz" has no hex digits and "%4" is one digit short, so both stay as
  // plain text.
  EXPECT_EQ(Query(key, "Escaped").data, Lit("x=y%zz%4\0"));
  EXPECT_EQ(Query(key, "Bin").data, (std::vector<BYTE>{1, 0xFF}));
  // The number in parentheses is the value type; 2 is REG_EXPAND_SZ.
  Read typed = Query(key, "Typed");
  EXPECT_EQ(typed.type, REG_EXPAND_SZ);
  EXPECT_EQ(typed.data, Lit("a\0"));
  // Nine hex digits do not fit a DWORD, 100 in hex does not fit a byte, and "plain" has no type in
  // front. Such a line is passed over without spoiling the others in the key.
  for (const char* bad : {"BadDword", "BadHex", "NoType"}) {
    EXPECT_EQ(Query(key, bad).result, ERROR_FILE_NOT_FOUND) << bad;
  }
  RegCloseKey(key);
}

TEST_F(RegistryTest, StoredNamesHoldingAZeroByteReadAsMissing) {
  // A name that decodes to a zero byte cannot be told from the name before
  // its zero, so it is no value at all; the same for a part of a key path.
  std::ofstream(RegistryFilePath(), std::ios::binary) << "[A]\n"
                                                         "Na%00me=sz:hidden\n"
                                                         "Name=sz:right\n"
                                                         "%00=dword:00000001\n"
                                                         "Tail%00=sz:t\n"
                                                         "@=sz:d\n"
                                                         "[A\\B%00C]\n"
                                                         "x=sz:y\n";
  HKEY key = 0;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "A", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  std::vector<std::string> names;
  for (DWORD index = 0;; ++index) {
    char name[64];
    // Filled so that a name returned without its terminator would make strlen differ from the
    // length answered.
    std::memset(name, 'x', sizeof name);
    DWORD nameSize = sizeof name;
    LONG result = RegEnumValue(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(result, ERROR_SUCCESS) << index;
    ASSERT_LT(nameSize, sizeof name);
    EXPECT_EQ(nameSize, std::strlen(name)) << index;  // the length answered is the name's
    names.emplace_back(name, nameSize);
    // Ends the test if the enumeration never answers ERROR_NO_MORE_ITEMS.
    ASSERT_LT(index, 10u);
  }
  // Two of the five lines are left. The name "%00" begins with a zero and must not pass for the
  // empty default name.
  EXPECT_EQ(names, (std::vector<std::string>{"Name", ""}));

  struct Case {
    const char* name;
    LONG result;
    std::vector<BYTE> data;
  } cases[] = {
      {"Na", ERROR_FILE_NOT_FOUND, {}},
      {"Name", ERROR_SUCCESS, Lit("right\0")},
      {"Tail", ERROR_FILE_NOT_FOUND, {}},
      {"", ERROR_SUCCESS, Lit("d\0")},
  };
  for (const Case& c : cases) {
    // "Na" and "Tail" are what the bad names would become if they were cut at their zero.
    Read read = Query(key, c.name);
    EXPECT_EQ(read.result, c.result) << c.name;
    EXPECT_EQ(read.data, c.data) << c.name;
  }

  // The key below with a zero in its name is no subkey: A can be deleted,
  // and nothing opens as "A\B".
  HKEY below = 0;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "A\\B", 0, KEY_READ, &below), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "A"), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "A", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, SizesFollowThePlatform) {
  HKEY key = CreateProgramKey();
  ASSERT_EQ(RegSetValueEx(key, "RecentFileA", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 4), ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  EXPECT_EQ(RegQueryValueEx(key, "RecentFileA", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 4u);  // the terminating zero counts

  BYTE buffer[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  // One byte too few for "abc" and its zero: the call fails but still answers the type and the
  // size needed.
  size = 3;
  type = 0;
  EXPECT_EQ(RegQueryValueEx(key, "RecentFileA", nullptr, &type, buffer, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(type, REG_SZ);
  size = 4;
  EXPECT_EQ(RegQueryValueEx(key, "RecentFileA", nullptr, nullptr, buffer, &size), ERROR_SUCCESS);
  // The fifth byte is still the 9 from the fill, so the call wrote no further than the four bytes
  // of the value.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 5), std::string("abc\0\x09", 5));

  // With no buffer and no size the call just tells whether the value exists. A buffer without a
  // size is refused, as its length would be unknown.
  EXPECT_EQ(RegQueryValueEx(key, "RecentFileA", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueEx(key, "RecentFileA", nullptr, nullptr, buffer, nullptr), ERROR_INVALID_PARAMETER);
  size = 8;
  EXPECT_EQ(RegQueryValueEx(key, "Missing", nullptr, &type, buffer, &size), ERROR_FILE_NOT_FOUND);

  const BYTE three[3] = {1, 2, 3};
  // A DWORD must come as four bytes, and a null pointer is refused when the size is not zero.
  EXPECT_EQ(RegSetValueEx(key, "Short", 0, REG_DWORD, three, 3), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValueEx(key, "Null", 0, REG_BINARY, nullptr, 3), ERROR_INVALID_PARAMETER);
  RegCloseKey(key);
}

TEST_F(RegistryTest, DeletingValuesAndKeys) {
  HKEY key = CreateProgramKey();
  const BYTE one[4] = {1, 0, 0, 0};
  ASSERT_EQ(RegSetValueEx(key, "Language", 0, REG_DWORD, one, 4), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, "Keep", 0, REG_DWORD, one, 4), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(key, "LANGUAGE"), ERROR_SUCCESS);
  EXPECT_EQ(Query(key, "Language").result, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValue(key, "Language"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Query(key, "Keep").result, ERROR_SUCCESS);

  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "SOFTWARE\\quorin"), ERROR_ACCESS_DENIED);  // it has a subkey
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "SOFTWARE\\quorin\\Nothing"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, kKeyPath), ERROR_SUCCESS);
  HKEY gone = 0;
  // SOFTWARE was never created by itself, so it goes when the last key below it is deleted.
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
  // The handle still open on the deleted key.
  EXPECT_EQ(RegSetValueEx(key, "Language", 0, REG_DWORD, one, 4), ERROR_KEY_DELETED);
  EXPECT_EQ(Query(key, "Keep").result, ERROR_KEY_DELETED);
  // The header line went with the key, and the refused write through the old handle put nothing
  // back.
  EXPECT_EQ(ReadText(RegistryFilePath()), "");
  RegCloseKey(key);
}

TEST_F(RegistryTest, AccessRightsOfTheHandleAreEnforced) {
  // Rights belong to the handle and not to the key: this one cannot write, yet the same key takes
  // a value through `writing` further down.
  HKEY reading = CreateProgramKey(KEY_READ);
  const BYTE one[4] = {1, 0, 0, 0};
  EXPECT_EQ(RegSetValueEx(reading, "Language", 0, REG_DWORD, one, 4), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValue(reading, "Language"), ERROR_ACCESS_DENIED);
  HKEY sub = 0;
  EXPECT_EQ(RegCreateKeyEx(reading, "Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
            ERROR_ACCESS_DENIED);
  HKEY writing = CreateProgramKey(KEY_WRITE);
  EXPECT_EQ(RegSetValueEx(writing, "Language", 0, REG_DWORD, one, 4), ERROR_SUCCESS);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueEx(writing, "Language", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
  DWORD disposition = 0;
  EXPECT_EQ(RegCreateKeyEx(writing, "Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  // The handle opened before the write sees the new value.
  EXPECT_EQ(Query(reading, "Language").data, (std::vector<BYTE>{1, 0, 0, 0}));
  RegCloseKey(sub);
  RegCloseKey(writing);
  RegCloseKey(reading);
}

TEST_F(RegistryTest, EnumeratingValuesInFileOrder) {
  HKEY key = CreateProgramKey();
  const BYTE one[4] = {1, 0, 0, 0};
  ASSERT_EQ(RegSetValueEx(key, "RecentFileOrder", 0, REG_SZ, reinterpret_cast<const BYTE*>("AB"), 3), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, "Language", 0, REG_DWORD, one, 4), ERROR_SUCCESS);
  std::vector<std::pair<std::string, DWORD>> seen;
  for (DWORD index = 0;; ++index) {
    char name[64];
    DWORD nameSize = sizeof name, type = 0, size = 0;
    LONG result = RegEnumValue(key, index, name, &nameSize, nullptr, &type, nullptr, &size);
    if (result == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(result, ERROR_SUCCESS);
    // The length answered leaves out the terminator, although the length passed in is that of the
    // whole buffer.
    EXPECT_EQ(nameSize, std::string(name).size());
    seen.emplace_back(name, size);
  }
  // Values come in the order they were written, not by name. The size 3 is "AB" with its zero.
  std::vector<std::pair<std::string, DWORD>> want = {{"RecentFileOrder", 3}, {"Language", 4}};
  EXPECT_EQ(seen, want);

  char small[4];
  DWORD smallSize = sizeof small;
  // Four bytes cannot hold the 15 letters of "RecentFileOrder".
  EXPECT_EQ(RegEnumValue(key, 0, small, &smallSize, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  char name[64];
  DWORD nameSize = sizeof name;
  BYTE data[2];
  DWORD dataSize = sizeof data;
  // Here the name fits but the data does not, and the size answered is the one needed.
  EXPECT_EQ(RegEnumValue(key, 0, name, &nameSize, nullptr, nullptr, data, &dataSize), ERROR_MORE_DATA);
  EXPECT_EQ(dataSize, 3u);
  RegCloseKey(key);
}

TEST_F(RegistryTest, AValueTooLargeForTheFileIsRefusedAndTheFileStaysUsable) {
  HKEY key = CreateProgramKey();
  const BYTE one[4] = {1, 0, 0, 0};
  ASSERT_EQ(RegSetValueEx(key, "Language", 0, REG_DWORD, one, 4), ERROR_SUCCESS);
  std::vector<BYTE> huge(6u << 20, 0x5A);  // three file bytes per byte: above the 16 MiB file limit
  EXPECT_EQ(RegSetValueEx(key, "Huge", 0, REG_BINARY, huge.data(), static_cast<DWORD>(huge.size())),
            ERROR_FILE_TOO_LARGE);
  // The refused value must not remain readable, and the value stored earlier must survive the
  // attempt.
  EXPECT_EQ(Query(key, "Huge").result, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Query(key, "Language").data, (std::vector<BYTE>{1, 0, 0, 0}));
  RegCloseKey(key);
}

TEST_F(RegistryTest, ValuesOfTheRootAndOfNestedKeysStayApart) {
  const BYTE one[4] = {1, 0, 0, 0}, two[4] = {2, 0, 0, 0};
  HKEY program = CreateProgramKey();
  HKEY sub = 0;
  // One call creates both levels, relative to an open key.
  ASSERT_EQ(RegCreateKeyEx(program, "Sub\\Deeper", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
            ERROR_SUCCESS);
  // HKEY_CURRENT_USER takes values directly, without being opened first.
  ASSERT_EQ(RegSetValueEx(HKEY_CURRENT_USER, "Top", 0, REG_DWORD, one, 4), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(sub, "Top", 0, REG_DWORD, two, 4), ERROR_SUCCESS);
  EXPECT_EQ(Query(HKEY_CURRENT_USER, "Top").data, (std::vector<BYTE>{1, 0, 0, 0}));
  EXPECT_EQ(Query(sub, "Top").data, (std::vector<BYTE>{2, 0, 0, 0}));
  // A lookup stays in its own key: neither the value above nor the one below is found from here.
  EXPECT_EQ(Query(program, "Top").result, ERROR_FILE_NOT_FOUND);
  HKEY viaPath = 0;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\quorin\\OrvandelPell\\sub\\deeper", 0, KEY_READ, &viaPath),
            ERROR_SUCCESS);
  EXPECT_EQ(Query(viaPath, "Top").data, (std::vector<BYTE>{2, 0, 0, 0}));
  RegCloseKey(viaPath);
  RegCloseKey(sub);
  RegCloseKey(program);
}

}  // namespace
}  // namespace host
