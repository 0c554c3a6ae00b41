// The preferences file of a real run: written at the end only when
// something changed (taken over from the old name, say), in the current
// format, and kept as the user left it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "program_run.h"
#include "scripted_run.h"

namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<char>;

class PreferencesRunTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  PreferencesRunTest() : ScriptedRunTest("orvandel-prefs-run") {}
  void SetUp() override {
    ScriptedRunTest::SetUp();
    std::ofstream(dir_ / "script.txt") << "wait 50\nlog done\n";
  }

  int Run() {
    return orvandel::testing_support::RunProgramIn(dir_, dir_ / "home", "--headless --script '" +
                                                                           (dir_ / "script.txt").string() + "'")
        .exitCode;
  }
  Bytes Read(const std::string& name) const {
    std::ifstream in(dir_ / "home" / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void Write(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(dir_ / "home" / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

};

// An image under the old name as an older version left it: current format.
Bytes OldImage() {
  Bytes image(12524, 0);
  image[324] = 13;
  return image;
}

TEST_F(PreferencesRunTest, AFirstRunWritesNothingAndALaterRunKeepsTheFile) {
  ASSERT_EQ(Run(), 0);
  EXPECT_FALSE(fs::exists(dir_ / "home" / "Varno32.prf")) << "nothing changed the defaults";
  // What the old name held is written under the new one, in the current format.
  Write("Varno.prf", OldImage());
  ASSERT_EQ(Run(), 0);
  Bytes first = Read("Varno32.prf");
  ASSERT_EQ(first.size(), 12524u);
  EXPECT_EQ(first[324], 13);
  // A setting of the user survives the next run unchanged.
  first[100] = 0x42;
  Write("Varno32.prf", first);
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Read("Varno32.prf"), first);
}

TEST_F(PreferencesRunTest, TheOldFileIsTakenOverUnderTheNewName) {
  Write("Varno.prf", OldImage());
  ASSERT_EQ(Run(), 0);
  Bytes image = Read("Varno32.prf");
  ASSERT_EQ(image.size(), 12524u);
  fs::remove(dir_ / "home" / "Varno32.prf");
  image[200] = 0x17;
  Write("Varno.prf", image);
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Read("Varno32.prf"), image);
}

}  // namespace
