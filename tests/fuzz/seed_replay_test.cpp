// Feeds every file of each fuzz target's seed corpus (tests/data/fuzz/
// <target>/) through that target, so inputs the fuzzers found stay
// regression cases in the normal test run.  A target that breaks one of
// its checks aborts, and the sanitizer build catches what it reads or
// writes out of bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

// Each target's LLVMFuzzerTestOneInput, built here under its own name.
#define ORVANDEL_FUZZ_TARGET(name) extern "C" int FuzzTarget_##name(const uint8_t* data, size_t size);
#include "fuzz_targets.inc"
#undef ORVANDEL_FUZZ_TARGET

namespace {

namespace fs = std::filesystem;

struct Target {
  const char* name;
  int (*run)(const uint8_t*, size_t);
};

const std::vector<Target>& Targets() {
  static const std::vector<Target> targets = {
#define ORVANDEL_FUZZ_TARGET(name) {#name, &FuzzTarget_##name},
#include "fuzz_targets.inc"
#undef ORVANDEL_FUZZ_TARGET
  };
  return targets;
}

fs::path CorpusRoot() { return fs::path(ORVANDEL_TEST_DATA) / "fuzz"; }

struct Seed {
  Target target;
  fs::path file;
};

std::vector<Seed> AllSeeds() {
  std::vector<Seed> seeds;
  for (const Target& target : Targets()) {
    fs::path folder = CorpusRoot() / target.name;
    if (!fs::is_directory(folder)) continue;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) seeds.push_back({target, file});
  }
  return seeds;
}

std::vector<uint8_t> ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SeedReplay : public ::testing::TestWithParam<Seed> {};

TEST_P(SeedReplay, RunsThroughItsTarget) {
  const Seed& seed = GetParam();
  std::vector<uint8_t> bytes = ReadFile(seed.file);
  ASSERT_EQ(bytes.size(), fs::file_size(seed.file)) << seed.file;
  // libFuzzer keeps an input only when the target answers 0.
  EXPECT_EQ(seed.target.run(bytes.data(), bytes.size()), 0) << seed.file;
}

std::string SeedName(const ::testing::TestParamInfo<Seed>& info) {
  std::string name = std::string(info.param.target.name) + "_" + info.param.file.filename().string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Corpus, SeedReplay, ::testing::ValuesIn(AllSeeds()), SeedName);

// Every target has seeds, and every corpus folder belongs to a target.
TEST(SeedCorpus, EachTargetHasSeedsAndEachFolderATarget) {
  std::set<std::string> names;
  for (const Target& target : Targets()) {
    names.insert(target.name);
    fs::path folder = CorpusRoot() / target.name;
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_GE(files, 2u) << "a seed corpus of a few inputs for " << target.name;
  }
  for (const auto& entry : fs::directory_iterator(CorpusRoot())) {
    EXPECT_TRUE(names.count(entry.path().filename().string())) << "no target for " << entry.path();
  }
  EXPECT_FALSE(names.empty());
}

}  // namespace
