#include "host/kernel/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "host/kernel/errors.h"
#include "host/kernel/text_encoding.h"

namespace host {
namespace {

std::string EnvValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string UserHome() {
  std::string home = EnvValue("HOME");
  if (!home.empty()) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
    return found->pw_dir;
  }
  return "/tmp";
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string HomeFolderPath() {
  std::string home = EnvValue("ORVANDEL_HOME");
  if (home.empty()) {
    // The XDG rules ignore a relative config folder.
    std::string config = EnvValue("XDG_CONFIG_HOME");
    if (config.empty() || config.front() != '/') config = UserHome() + "/.config";
    home = config + "/orvandel";
  }
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(home, error);
  if (!error) home = absolute.lexically_normal().string();
  return WithoutTrailingSlashes(std::move(home));
}

// Copies `text` and its zero in the platform's shape of GetWindowsDirectory.
UINT CopyOrNeededSize(const std::string& text, char* buffer, UINT size) {
  if (!buffer || text.size() + 1 > size) return static_cast<UINT>(text.size() + 1);
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return static_cast<UINT>(text.size());
}

}  // namespace

std::string HomeFolder() {
  std::string home = HomeFolderPath();
  std::error_code error;
  std::filesystem::create_directories(home, error);  // a failure shows when a file is written
  return home;
}

std::string HomeFilePath(std::string_view fileName) {
  std::string path = HomeFolder();
  if (path != "/") path += '/';
  path += fileName;
  return path;
}

// The program's strings are Windows-1252; host paths are UTF-8.
UINT GetWindowsDirectory(char* buffer, UINT size) {
  return CopyOrNeededSize(Utf8ToCp1252(HomeFolder()), buffer, size);
}

std::string ProgramPath() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

namespace {
struct ProgramFolderOverride {
  bool active = false;
  std::string folder;
};
ProgramFolderOverride& Override() {
  static ProgramFolderOverride value;
  return value;
}
}  // namespace

ScopedProgramFolderForTesting::ScopedProgramFolderForTesting(std::string folder)
    : saved_(Override().folder), hadOverride_(Override().active) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  Override().folder = std::move(folder);
  Override().active = true;
}

ScopedProgramFolderForTesting::~ScopedProgramFolderForTesting() {
  Override().folder = saved_;
  Override().active = hadOverride_;
}

std::string ProgramFolder() {
  if (Override().active) return Override().folder;
  std::string path = ProgramPath();
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

DWORD GetModuleFileName(HMODULE module, char* buffer, DWORD size) {
  if (module != 0 && module != kProgramModule) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (!buffer || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::string path = Utf8ToCp1252(ProgramPath());
  if (path.size() < size) {
    std::memcpy(buffer, path.data(), path.size());
    buffer[path.size()] = '\0';
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
  }
  std::memcpy(buffer, path.data(), size - 1);
  buffer[size - 1] = '\0';
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return size;
}

HMODULE GetModuleHandle(const char* moduleName) {
  if (!moduleName) return kProgramModule;
  SetLastError(ERROR_MOD_NOT_FOUND);
  return 0;
}

}  // namespace host
