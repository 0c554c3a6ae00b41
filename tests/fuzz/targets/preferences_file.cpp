// The preferences file as any file may stand under its name: read (under
// the new or the old name), upgraded, searched by the key dispatcher, named
// and written back.  The upgraded record is of the current format or
// newer, carries the program's colour table and is written byte for byte.
//
// Input: a byte whose bit 0 picks the old name, then the file's bytes.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/colour_table.h"
#include "platform/key_commands.h"
#include "platform/preferences.h"
#include "platform/preferences_file.h"

namespace {

using orvandel::fuzz::FuzzInput;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvandel::fuzz::EnsureProcessState();
  const std::string& home = orvandel::fuzz::HomeFolder::ForInput();
  FuzzInput in(data, size);
  bool oldName = in.Byte() & 1;
  std::string_view file = in.Rest();
  {
    std::ofstream out(home + "/" + (oldName ? "Varno.prf" : "Varno32.prf"), std::ios::binary);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
  }
  orvandel::ClearPreferencesRecord();
  orvandel::ClearPreferencesChanged();
  orvandel::ResetPreferencesFileForTesting();
  orvandel::ResetKeyCommandsForTesting();
  orvandel::LoadPreferences();
  orvandel::UpgradePreferences();
  FUZZ_CHECK(orvandel::Preferences().Format() >= orvandel::kPrefCurrentFormat);
  FUZZ_CHECK(orvandel::ColourEntryRef(0).Red() == orvandel::kColourTableMarker);
  FUZZ_CHECK(!orvandel::ColourTableNeedsDefaults());

  // Every assignment named, and some keys searched in report mode (which
  // runs no command).
  for (int id = 0; id < orvandel::kKeyAssignmentCount; ++id) {
    std::string name = orvandel::KeyName(orvandel::KeyAssignmentRef(id).Get());
    FUZZ_CHECK(name.size() < 64);
  }
  for (int i = 0; i < 8 && i < static_cast<int>(file.size()); ++i) {
    orvandel::KeyAssignment key{static_cast<uint8_t>(file[static_cast<size_t>(i)]),
                                static_cast<uint8_t>(i % 2 ? orvandel::kKeyModShift : 0), {}, static_cast<uint8_t>(i & 5)};
    orvandel::FindKeyCommand(key, i % 2 ? 28745 : 0, orvandel::kKeyModeReport);
  }

  // Written back byte for byte under the new name.
  orvandel::SetPreferencesChanged();
  FUZZ_CHECK(orvandel::WritePreferences() == 0);
  std::ifstream back(home + "/Varno32.prf", std::ios::binary);
  std::vector<char> written((std::istreambuf_iterator<char>(back)), std::istreambuf_iterator<char>());
  auto record = orvandel::PreferencesRecord();
  FUZZ_CHECK(written.size() == record.size());
  FUZZ_CHECK(std::memcmp(written.data(), record.data(), record.size()) == 0);
  orvandel::ClearPreferencesRecord();
  orvandel::ClearPreferencesChanged();
  return 0;
}
