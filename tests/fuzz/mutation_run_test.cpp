// A short, bounded fuzzing run in the normal test run: each fuzz target is
// fed inputs made from its seed corpus by the same kinds of change a
// fuzzer makes (flipped bits, bytes set to edge values, 16- and 32-bit
// fields set to huge or negative numbers, cut or repeated stretches,
// spliced seeds).  The mutations come from a fixed seed, so a failing
// input is made again by the next run; the run of one target stops after
// kMutationsPerTarget inputs or kSecondsPerTarget, whichever comes first.
// A target that breaks one of its checks aborts; the sanitizer build
// catches what a reader reads or writes out of bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#define ORVANDEL_FUZZ_TARGET(name) extern "C" int FuzzTarget_##name(const uint8_t* data, size_t size);
#include "fuzz_targets.inc"
#undef ORVANDEL_FUZZ_TARGET

namespace {

namespace fs = std::filesystem;

constexpr int kMutationsPerTarget = 1500;
constexpr double kSecondsPerTarget = 4.0;
// Inputs grow by repeated stretches; past this size a mutation cuts
// instead, so the run stays in the sizes the readers are built for.
constexpr size_t kMaxInputSize = 1 << 16;

struct FuzzEntry {
  const char* name;
  int (*run)(const uint8_t*, size_t);
};

const std::vector<FuzzEntry>& FuzzEntries() {
  static const std::vector<FuzzEntry> targets = {
#define ORVANDEL_FUZZ_TARGET(name) {#name, &FuzzTarget_##name},
#include "fuzz_targets.inc"
#undef ORVANDEL_FUZZ_TARGET
  };
  return targets;
}

std::vector<std::vector<uint8_t>> SeedInputs(const char* target) {
  std::vector<fs::path> files;
  fs::path folder = fs::path(ORVANDEL_TEST_DATA) / "fuzz" / target;
  if (fs::is_directory(folder)) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  std::vector<std::vector<uint8_t>> seeds;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return seeds;
}

// The kinds of change, one per call; `other` is another seed to splice in.
void Mutate(std::vector<uint8_t>& bytes, const std::vector<uint8_t>& other, std::mt19937& random) {
  auto below = [&](size_t n) { return n == 0 ? size_t{0} : std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  static constexpr uint32_t kEdgeWords[] = {0,          1,          0x7F,       0x80,       0xFF,       0x7FFF,
                                            0x8000,     0xFFFF,     0x10000,    0x7FFFFFFF, 0x80000000, 0xFFFFFFFF,
                                            0xFFFFFFFE, 0x00FFFFFF, 0x01000000, 0x00010000};
  switch (below(bytes.empty() ? 1 : 7)) {
    case 0:  // a stretch of another seed in place of the tail
      if (!other.empty()) {
        size_t from = below(other.size());
        bytes.resize(below(bytes.size() + 1));
        bytes.insert(bytes.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
      } else {
        bytes.push_back(static_cast<uint8_t>(random()));
      }
      break;
    case 1:  // one bit
      bytes[below(bytes.size())] ^= static_cast<uint8_t>(1u << below(8));
      break;
    case 2:  // one byte to an edge value
      bytes[below(bytes.size())] = static_cast<uint8_t>(kEdgeWords[below(std::size(kEdgeWords))]);
      break;
    case 3:    // a 16- or 32-bit field, in either byte order
    case 4: {  // (aligned, as the records' fields are, or not)
      size_t width = below(2) ? 4 : 2;
      if (bytes.size() < width) break;
      size_t at = below(bytes.size() - width + 1);
      if (below(2)) at &= ~(width - 1);
      uint32_t value = kEdgeWords[below(std::size(kEdgeWords))];
      bool big = below(2) != 0;
      for (size_t i = 0; i < width; ++i) {
        size_t shift = 8 * (big ? width - 1 - i : i);
        bytes[at + i] = static_cast<uint8_t>(value >> shift);
      }
      break;
    }
    case 5:  // cut short
      bytes.resize(below(bytes.size()));
      break;
    case 6: {  // a stretch repeated, or removed when the input is large
      size_t from = below(bytes.size());
      size_t length = 1 + below(std::min<size_t>(bytes.size() - from, 64));
      if (bytes.size() + length > kMaxInputSize) {
        bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                    bytes.begin() + static_cast<std::ptrdiff_t>(from + length));
      } else {
        std::vector<uint8_t> stretch(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                     bytes.begin() + static_cast<std::ptrdiff_t>(from + length));
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(below(bytes.size() + 1)), stretch.begin(),
                     stretch.end());
      }
      break;
    }
  }
}

class MutationRun : public ::testing::TestWithParam<FuzzEntry> {};

TEST_P(MutationRun, TargetTakesMutatedSeeds) {
  const FuzzEntry& target = GetParam();
  std::vector<std::vector<uint8_t>> seeds = SeedInputs(target.name);
  ASSERT_FALSE(seeds.empty()) << "no seeds for " << target.name;

  std::seed_seq seed(target.name, target.name + std::char_traits<char>::length(target.name));
  std::mt19937 random(seed);
  const auto start = std::chrono::steady_clock::now();
  int inputs = 0;
  size_t distinct_sizes = 0;
  std::vector<size_t> sizes;
  for (; inputs < kMutationsPerTarget; ++inputs) {
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > kSecondsPerTarget) break;
    // A few changes stacked on one seed, as a fuzzer stacks them.
    std::vector<uint8_t> bytes = seeds[random() % seeds.size()];
    const std::vector<uint8_t>& other = seeds[random() % seeds.size()];
    for (int changes = 1 + static_cast<int>(random() % 4); changes > 0; --changes) Mutate(bytes, other, random);
    sizes.push_back(bytes.size());
    // libFuzzer keeps an input only when the target answers 0.
    ASSERT_EQ(target.run(bytes.data(), bytes.size()), 0) << target.name << ", input " << inputs;
  }
  std::sort(sizes.begin(), sizes.end());
  distinct_sizes = static_cast<size_t>(std::unique(sizes.begin(), sizes.end()) - sizes.begin());
  std::printf("%s: %d mutated inputs, %zu sizes\n", target.name, inputs, distinct_sizes);
  EXPECT_GT(inputs, 0);
  // The inputs do vary: cut, grown and spliced, not the seeds over again.
  EXPECT_GE(distinct_sizes, std::min<size_t>(static_cast<size_t>(inputs), 8)) << target.name;
}

std::string EntryName(const ::testing::TestParamInfo<FuzzEntry>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Targets, MutationRun, ::testing::ValuesIn(FuzzEntries()), EntryName);

}  // namespace
