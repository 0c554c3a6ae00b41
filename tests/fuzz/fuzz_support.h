// Helpers shared by the fuzz targets: a reader that takes numbers and
// strings from the front of the input, a check that stops the run with a
// message when a reader breaks its own promise, and the per-process state
// the targets set up (handle memory once, a home folder emptied for each
// input).
//
// Each target is one LLVMFuzzerTestOneInput; the seed replay test links all
// of them (each under its own name) and feeds them their seed corpora.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/alerts.h"
#include "platform/handle_memory.h"
#include "score/window/hook_tables.h"

namespace orvandel::fuzz {

// Stops the run: the sanitizers and libFuzzer treat the abort as a finding,
// the replay test as a crash of its process.
[[noreturn]] inline void CheckFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, condition);
  std::abort();
}

#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::orvandel::fuzz::CheckFailed(#condition, __FILE__, __LINE__))

// Takes values from the front of the input; past its end every number is 0
// and every string empty, so a short input is still a whole run.
class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  size_t remaining() const { return size_ - at_; }

  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t U16() {
    uint16_t low = Byte();
    return static_cast<uint16_t>(low | Byte() << 8);
  }
  uint32_t U32() {
    uint32_t low = U16();
    return low | static_cast<uint32_t>(U16()) << 16;
  }
  // Up to `count` bytes.
  std::string_view Bytes(size_t count) {
    if (count > remaining()) count = remaining();
    std::string_view out(reinterpret_cast<const char*>(data_ + at_), count);
    at_ += count;
    return out;
  }
  // A string whose length is the next byte (at most `limit`).
  std::string ShortString(size_t limit = 255) {
    size_t length = Byte();
    if (length > limit) length = limit;
    return std::string(Bytes(length));
  }
  std::string_view Rest() { return Bytes(remaining()); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Alerts are answered with their default button, so a target never waits
// for a user.
inline int AnswerAlertWithDefault(int defaultButton, const std::string&) { return defaultButton; }

// Handle memory, set up once per process (setting it up again would leak
// the handle records of the first set-up), alerts answered, and every hook
// table filled as the program's start-up fills them, so that a reader
// takes the paths it takes in the program (the seed replay test has them
// filled already; filling them again changes nothing).
inline void EnsureProcessState() {
  static const bool ready = [] {
    RegisterEveryHookTable();
    InitMemory();
    SetAlertObserver(&AnswerAlertWithDefault);
    return true;
  }();
  (void)ready;
}

// The home folder of the process's inputs (settings files are written
// there), named in ORVANDEL_HOME.  Made at the first input and removed with
// what it holds when the process ends; each input finds it empty, the files
// the previous input left removed.  In memory where the system has
// /dev/shm: every settings write syncs its file.  One folder a process, not
// one an input: making, naming and removing a folder for every input cost
// more than most inputs.
class HomeFolder {
 public:
  // The folder, emptied, for the input about to run.
  static const std::string& ForInput() {
    static HomeFolder folder;
    folder.Empty();
    return folder.path_;
  }

  HomeFolder(const HomeFolder&) = delete;
  HomeFolder& operator=(const HomeFolder&) = delete;

 private:
  HomeFolder() {
    char shared[] = "/dev/shm/orvandel-fuzz-XXXXXX";
    char temporary[] = "/tmp/orvandel-fuzz-XXXXXX";
    char* pattern = access("/dev/shm", W_OK) == 0 ? shared : temporary;
    if (!mkdtemp(pattern)) {
      std::perror("mkdtemp");
      std::abort();
    }
    path_ = pattern;
    setenv("ORVANDEL_HOME", path_.c_str(), 1);
  }
  ~HomeFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  void Empty() const {
    std::error_code error;
    std::filesystem::directory_iterator entries(path_, error);
    if (error) {
      std::fprintf(stderr, "%s: %s\n", path_.c_str(), error.message().c_str());
      std::abort();
    }
    for (const std::filesystem::directory_entry& entry : entries) {
      std::filesystem::remove_all(entry.path(), error);
      if (error) {
        std::fprintf(stderr, "%s: %s\n", entry.path().c_str(), error.message().c_str());
        std::abort();
      }
    }
  }

  std::string path_;
};

}  // namespace orvandel::fuzz
