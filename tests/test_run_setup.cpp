// Linked into every test executable and benchmark: before main starts, the
// process gets a settings folder of its own and the font set of the test
// run, so that no test reads or writes the user's settings (or its DDE
// folder) and every test measures the same fonts whatever the machine has.
//
// ORVANDEL_HOME names a fresh, empty folder under the temporary folder for
// the whole process; a test that needs settings writes them there (or sets
// ORVANDEL_HOME to a folder of its own and puts it back).  The folder is
// removed when the process that made it ends.  A test executable started
// by a test of another (which finds ORVANDEL_TEST_RUN_FOLDER set) keeps
// the ORVANDEL_HOME it was given.  FONTCONFIG_FILE names
// tests/data/fonts.conf unless the run names a font set already (ctest
// names that one too).
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Set for the processes a test executable starts: they run inside its run.
constexpr const char* kMarker = "ORVANDEL_TEST_RUN_FOLDER";

class TestRunSetup {
 public:
  TestRunSetup() : owner_(::getpid()) {
    ::setenv("FONTCONFIG_FILE", ORVANDEL_TEST_DATA "/fonts.conf", 0);
    // A test executable a test started (a second instance, a writer of
    // its own) keeps the folder its test gave it.
    if (std::getenv(kMarker)) return;
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) base = "/tmp";
    std::string pattern = (base / "orvandel-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      // Without a folder of its own a test would read the user's settings.
      std::fprintf(stderr, "cannot make a settings folder %s: %s\n", pattern.c_str(), std::strerror(errno));
      std::_Exit(2);
    }
    folder_ = pattern;
    ::setenv("ORVANDEL_HOME", folder_.c_str(), 1);
    ::setenv(kMarker, folder_.c_str(), 1);
  }
  ~TestRunSetup() {
    // A forked child that ends leaves the folder to its parent.
    if (folder_.empty() || ::getpid() != owner_) return;
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }
  TestRunSetup(const TestRunSetup&) = delete;
  TestRunSetup& operator=(const TestRunSetup&) = delete;

 private:
  pid_t owner_;
  std::string folder_;
};

[[maybe_unused]] const TestRunSetup kTestRunSetup;

}  // namespace
