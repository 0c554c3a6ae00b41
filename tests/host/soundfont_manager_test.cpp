// Libraries loaded by name and the sound card's SoundFont manager the host
// provides: loading, entries by ordinal and name, and the messages over
// records of the 32-bit space, with the card writing only inside them.
#include "host/soundcard/soundfont_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/kernel/errors.h"
#include "host/mem/address_space.h"
#include "host/mem/bytes.h"
#include "host/soundcard/libraries.h"

namespace host {
namespace {

DWORD Seven(DWORD, DWORD, DWORD, DWORD) { return 7; }
DWORD Eight(DWORD, DWORD, DWORD, DWORD) { return 8; }
using Entry = DWORD (*)(DWORD, DWORD, DWORD, DWORD);

class LibrariesTest : public ::testing::Test {
 protected:
  // Runs after each test, so a registration cannot leak into the test that expects the load to
  // fail.
  void TearDown() override { UnregisterLibrary("Example.dll"); }
};

TEST_F(LibrariesTest, WithoutARegistrationNothingLoads) {
  SetLastError(0);
  EXPECT_EQ(LoadLibraryA("Example.dll"), 0u);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(LoadLibraryA(kSoundFontManagerLibrary), 0u) << "no sound card by default";
}

TEST_F(LibrariesTest, EntriesByOrdinalAndByName) {
  // The first entry has an ordinal but no name, the second a name but ordinal 0. Each can
  // therefore be found in one way only.
  RegisterLibrary("Example.dll", {LibraryExport{2, "", reinterpret_cast<FARPROC>(&Seven)},
                                  LibraryExport{0, "Eight", reinterpret_cast<FARPROC>(&Eight)}});
  // Counts are compared with this starting value, so modules loaded elsewhere do not disturb the
  // test.
  int before = LoadedLibraryCount();
  HMODULE module = LoadLibraryA("EXAMPLE.DLL");
  ASSERT_NE(module, 0u) << "names are compared without regard to case";
  EXPECT_EQ(LoadLibraryA("example.dll"), module) << "a second load gives the same module";
  EXPECT_EQ(LoadedLibraryCount(), before + 1);

  // MAKEINTRESOURCE carries the number in the pointer argument itself; it does not point to a
  // string.
  auto byOrdinal = reinterpret_cast<Entry>(GetProcAddress(module, MAKEINTRESOURCE(2)));
  ASSERT_NE(byOrdinal, nullptr);
  EXPECT_EQ(byOrdinal(0, 0, 0, 0), 7u);
  auto byName = reinterpret_cast<Entry>(GetProcAddress(module, "Eight"));
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(byName(0, 0, 0, 0), 8u);

  struct Missing {
    LPCSTR name;
  };
  // Ordinal 0 finds nothing although "Eight" is registered with it, so 0 means no ordinal. "eight"
  // fails because entry names, unlike library names, are compared with regard to case.
  for (Missing m : {Missing{MAKEINTRESOURCE(3)}, Missing{MAKEINTRESOURCE(0)}, Missing{"Seven"}, Missing{"eight"}}) {
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(module, m.name), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  }
  EXPECT_EQ(GetProcAddress(module + 100, MAKEINTRESOURCE(2)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(LoadedLibraryCount(), before + 1) << "loaded twice, freed once";
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(LoadedLibraryCount(), before);
  // Two loads need two frees; a third is refused, since the module is already gone.
  EXPECT_FALSE(FreeLibrary(module));
  EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCE(2)), nullptr) << "a freed module has no entries";
}

// Unregistering stops new loads only. A module loaded before keeps its entries until it is freed.
TEST_F(LibrariesTest, AModuleOutlivesItsRegistration) {
  RegisterLibrary("Example.dll", {LibraryExport{2, "", reinterpret_cast<FARPROC>(&Seven)}});
  HMODULE module = LoadLibraryA("Example.dll");
  ASSERT_NE(module, 0u);
  UnregisterLibrary("Example.dll");
  EXPECT_EQ(LoadLibraryA("Example.dll"), 0u);
  auto entry = reinterpret_cast<Entry>(GetProcAddress(module, MAKEINTRESOURCE(2)));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry(0, 0, 0, 0), 7u);
  EXPECT_TRUE(FreeLibrary(module));
}

// The card's records, in one block of the 32-bit space with guard bytes
// behind each.
class SoundFontManagerTest : public ::testing::Test {
 protected:
  // Offsets from block_. Each larger record starts 16 bytes after the end of the one before, and
  // those gaps keep the guard value, so a write past a record can be seen.
  static constexpr uint32_t kHandle = 0;
  static constexpr uint32_t kCount = 8;
  static constexpr uint32_t kDevice = 16;
  static constexpr uint32_t kInfo = kDevice + kSfDeviceRecordBytes + 16;
  static constexpr uint32_t kBuffer = kInfo + kSfInfoRecordBytes + 16;
  static constexpr uint32_t kSelection = kBuffer + 256 + 16;
  static constexpr uint32_t kBytes = kSelection + kSfSelectionRecordBytes + 16;
  // Not zero, so that a stray terminator shows up as well.
  static constexpr uint8_t kGuard = 0xEE;

  void SetUp() override {
    block_ = SpaceAlloc(kBytes);
    ASSERT_NE(block_, 0u);
    std::memset(HostPtr(block_), kGuard, kBytes);
  }
  void TearDown() override {
    // The module is released before the card that provides it is removed. It is 0 when Install was
    // not reached or the load failed.
    if (module_) FreeLibrary(module_);
    RemoveSoundCard();
    SpaceFree(block_);
  }

  // An ASSERT here ends only this helper, not the test that called it.
  void Install(SoundCardSetup setup) {
    InstallSoundCard(std::move(setup));
    module_ = LoadLibraryA(kSoundFontManagerLibrary);
    ASSERT_NE(module_, 0u);
    entry_ =
        reinterpret_cast<SoundFontManagerEntry>(GetProcAddress(module_, MAKEINTRESOURCE(kSoundFontManagerOrdinal)));
    ASSERT_NE(entry_, nullptr);
  }
  DWORD Open() {
    DWORD r = entry_(0, kSfOpen, block_ + kHandle, 0);
    // Read back even when the open fails; the handle word then still holds whatever was in the
    // block.
    handle_ = Load32(block_, kHandle);
    return r;
  }
  // An information record for `length` bytes of the buffer.
  Addr32 Info(uint32_t length) {
    std::memset(HostPtr(block_ + kInfo), 0, kSfInfoRecordBytes);
    Store32(block_ + kInfo, kSfInfoLength, length);
    Store32(block_ + kInfo, kSfInfoBuffer, block_ + kBuffer);
    return block_ + kInfo;
  }
  Addr32 Selection(int bank, int preset) {
    std::memset(HostPtr(block_ + kSelection), 0, kSfSelectionRecordBytes);
    Store16(block_ + kSelection, kSfSelectionBank, static_cast<uint32_t>(bank));
    Store16(block_ + kSelection, kSfSelectionPreset, static_cast<uint32_t>(preset));
    return block_ + kSelection;
  }
  // Takes an exact number of bytes and does not stop at a zero, so terminators and unterminated
  // names can be compared.
  std::string Bytes(uint32_t offset, uint32_t n) const {
    return std::string(reinterpret_cast<const char*>(HostPtr(block_ + offset)), n);
  }

  Addr32 block_ = 0;
  HMODULE module_ = 0;
  SoundFontManagerEntry entry_ = nullptr;
  DWORD handle_ = 0;
};

TEST_F(SoundFontManagerTest, OpenCountAndCapabilities) {
  // Three devices, the second of which does not answer, no banks, and a manager that can be
  // opened.
  Install({{{"Synth One"}, {"Synth Two", false}, {"AWE Port"}}, {}, true});
  EXPECT_EQ(entry_(0, kSfDeviceCount, block_ + kCount, 0), kSfErrorHandle) << "nothing before the open";
  ASSERT_EQ(Open(), 0u);
  EXPECT_NE(handle_, 0u);
  ASSERT_EQ(entry_(handle_, kSfDeviceCount, block_ + kCount, 0), 0u);
  EXPECT_EQ(Load32(block_, kCount), 3u);

  Addr32 record = block_ + kDevice;
  std::memset(HostPtr(record), 0, kSfDeviceRecordBytes);
  EXPECT_EQ(entry_(handle_, kSfDeviceCaps, 2, record), kSfErrorParameter) << "the record's size word is not set";
  // The caller states the record's size in its first word; with 0 there the call above was
  // refused.
  Store16(record, 0, kSfDeviceRecordBytes);
  ASSERT_EQ(entry_(handle_, kSfDeviceCaps, 2, record), 0u);
  // Eight letters and the terminator make nine bytes.
  EXPECT_EQ(Bytes(kDevice + kSfDevicePortName, 9), std::string("AWE Port\0", 9));
  // The device count of 3 includes this one, so a device that is counted may still refuse its
  // capabilities.
  EXPECT_EQ(entry_(handle_, kSfDeviceCaps, 1, record), kSfErrorNoDevice) << "device 1 does not answer";
  // Devices are numbered from 0, so 3 is the first number past the end.
  EXPECT_EQ(entry_(handle_, kSfDeviceCaps, 3, record), kSfErrorNoDevice);
  EXPECT_EQ(entry_(handle_ + 1, kSfDeviceCaps, 0, record), kSfErrorHandle);
  EXPECT_EQ(entry_(handle_, 999, 0, 0), kSfErrorMessage);
  // The refused calls count too: one without a size, one that succeeded, two for devices that gave
  // no answer and one with a wrong handle.
  EXPECT_EQ(SoundCardMessageCount(kSfDeviceCaps), 5);

  EXPECT_EQ(entry_(handle_, kSfClose, 0, 0), 0u);
  EXPECT_EQ(entry_(handle_, kSfDeviceCount, block_ + kCount, 0), kSfErrorHandle) << "closed";
}

TEST_F(SoundFontManagerTest, AManagerThatCannotOpen) {
  Install({{{"AWE Port"}}, {}, false});
  EXPECT_EQ(Open(), kSfErrorOpen);
  // Four guard bytes read as one word, which shows that a failed open wrote nothing.
  EXPECT_EQ(Load32(block_, kHandle), 0xEEEEEEEEu) << "the handle word is left alone";
}

TEST_F(SoundFontManagerTest, NamesAsLongAsTheirFieldsFillThemWithoutTerminator) {
  // Eight characters longer than the 32-byte field, so the name has to be cut.
  std::string longPort(40, 'P');
  Install({{{longPort}}, {{1, std::string(300, 'B'), {{0, "Piano"}}}}, true});
  ASSERT_EQ(Open(), 0u);
  Addr32 record = block_ + kDevice;
  std::memset(HostPtr(record), 0, kSfDeviceRecordBytes);
  Store16(record, 0, kSfDeviceRecordBytes);
  ASSERT_EQ(entry_(handle_, kSfDeviceCaps, 0, record), 0u);
  EXPECT_EQ(Bytes(kDevice + kSfDevicePortName, kSfDevicePortNameBytes), std::string(32, 'P'));
  // The record was zeroed beforehand, so a 33rd 'P' would show here.
  EXPECT_EQ(Load8(record, kSfDevicePortName + kSfDevicePortNameBytes), 0u) << "the byte after the field";

  struct Case {
    uint32_t length;
    int bank;
    std::string written;
  };
  // The bank name has 300 characters. A length of 8 or 256 is filled completely, while the unknown
  // bank 2 succeeds and writes a single zero byte.
  const Case cases[] = {
      {8, 1, std::string(8, 'B')},  // cut to the buffer, no terminator
      {256, 1, std::string(256, 'B')},
      {16, 2, std::string("\0", 1)},  // no such bank: an empty name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    // The 16 bytes behind the buffer are reset as well, because with length 256 the check below
    // reads the byte at offset 256, the first one in the gap.
    std::memset(HostPtr(block_ + kBuffer), kGuard, 256 + 16);
    ASSERT_EQ(entry_(handle_, kSfBankInfo, static_cast<DWORD>(c.bank), Info(c.length)), 0u);
    EXPECT_EQ(Bytes(kBuffer, static_cast<uint32_t>(c.written.size())), c.written);
    EXPECT_EQ(Load8(block_ + kBuffer, static_cast<uint32_t>(c.written.size())), kGuard) << "nothing behind the name";
  }
}

TEST_F(SoundFontManagerTest, PresetsOfABank) {
  Install({{{"AWE Port"}}, {{3, "GM Bank", {{0, "Piano"}, {129, "Last"}}}}, true});
  ASSERT_EQ(Open(), 0u);
  struct Case {
    int bank, preset;
    DWORD result;
    std::string name;
  };
  // A bank that does not exist gives the same error as a missing preset in an existing bank.
  const Case cases[] = {
      {3, 0, 0, "Piano"},
      {3, 129, 0, "Last"},
      {3, 1, kSfErrorNoPreset, ""},
      {4, 0, kSfErrorNoPreset, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preset);
    // Zeroed so that a refused call leaves an empty string and the read below finds its end.
    std::memset(HostPtr(block_ + kBuffer), 0, 256);
    EXPECT_EQ(entry_(handle_, kSfPresetInfo, Selection(c.bank, c.preset), Info(256)), c.result);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(HostPtr(block_ + kBuffer))), c.name);
  }
}

TEST_F(SoundFontManagerTest, AddressesOutsideTheSpaceAreRefused) {
  Install({{{"AWE Port"}}, {{1, "Bank", {{0, "Piano"}}}}, true});
  EXPECT_EQ(entry_(0, kSfOpen, 0, 0), kSfErrorParameter);
  ASSERT_EQ(Open(), 0u);
  EXPECT_EQ(entry_(handle_, kSfDeviceCount, 0, 0), kSfErrorParameter);
  EXPECT_EQ(entry_(handle_, kSfDeviceCaps, 0, 0x10), kSfErrorParameter);
  EXPECT_EQ(entry_(handle_, kSfBankInfo, 1, 0), kSfErrorParameter);
  Addr32 info = Info(256);
  // The record itself is valid here; only the buffer address inside it is wrong.
  Store32(info, kSfInfoBuffer, 0x20);
  EXPECT_EQ(entry_(handle_, kSfBankInfo, 1, info), kSfErrorParameter) << "a buffer outside the space";
  Store32(info, kSfInfoBuffer, block_ + kBuffer);
  // Added to the buffer address in 32 bits, this length wraps round to 16 bytes below it, so a
  // check of the plain sum would let it through.
  Store32(info, kSfInfoLength, 0xFFFFFFF0u);
  EXPECT_EQ(entry_(handle_, kSfBankInfo, 1, info), kSfErrorParameter) << "a length past the space";
  EXPECT_EQ(entry_(handle_, kSfPresetInfo, 0x30, Info(256)), kSfErrorParameter);
}

}  // namespace
}  // namespace host
