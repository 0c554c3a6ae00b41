// Where the movie libraries come from: a build that loads them at the first
// movie links none of them (the executable names none among the libraries
// it needs, so a start maps none), and once the movie source answers that it
// decodes, they are loaded; a build linking them names them.
#include <gtest/gtest.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/dshow/movie_source.h"

namespace host {
namespace {

// The libraries this executable names as needed (its DT_NEEDED entries),
// read from its dynamic section (link.h's _DYNAMIC) as the dynamic linker
// left it.
std::vector<std::string> NeededLibraries() {
  const char* strings = nullptr;
  for (const ElfW(Dyn)* d = _DYNAMIC; d->d_tag != DT_NULL; ++d)
    if (d->d_tag == DT_STRTAB) strings = reinterpret_cast<const char*>(d->d_un.d_ptr);
  std::vector<std::string> names;
  if (!strings) return names;
  for (const ElfW(Dyn)* d = _DYNAMIC; d->d_tag != DT_NULL; ++d)
    if (d->d_tag == DT_NEEDED) names.emplace_back(strings + d->d_un.d_val);
  return names;
}

bool NamesMovieLibrary(const std::string& name) {
  for (const char* prefix : {"libavformat.so", "libavcodec.so", "libavutil.so", "libswscale.so", "libswresample.so"})
    if (name.rfind(prefix, 0) == 0) return true;
  return false;
}

// The file names of the loaded objects that are movie libraries.
std::vector<std::string> LoadedMovieLibraries() {
  std::vector<std::string> found;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        const char* path = info->dlpi_name ? info->dlpi_name : "";
        const char* slash = std::strrchr(path, '/');
        std::string name = slash ? slash + 1 : path;
        if (NamesMovieLibrary(name)) static_cast<std::vector<std::string>*>(data)->push_back(name);
        return 0;
      },
      &found);
  return found;
}

TEST(MovieLibrariesTest, TheExecutableNamesTheMovieLibrariesOnlyWhenTheBuildLinksThem) {
  std::vector<std::string> needed = NeededLibraries();
  ASSERT_FALSE(needed.empty()) << "no DT_NEEDED entry read";
  bool names = false;
  for (const std::string& n : needed) names = names || NamesMovieLibrary(n);
#if ORVANDEL_MOVIE_LIBRARIES_LINKED
  if (!MovieDecodingBuiltIn()) GTEST_SKIP() << "built without movie decoding";
  EXPECT_TRUE(names) << "the build links the movie libraries";
#else
  EXPECT_FALSE(names) << "a start would map the movie libraries";
#endif
}

TEST(MovieLibrariesTest, ADecodingMovieSourceHasItsLibrariesLoaded) {
  if (!MovieDecodingBuiltIn()) GTEST_SKIP() << "built without movie decoding";
  std::vector<std::string> loaded = LoadedMovieLibraries();
  for (const char* want : {"libavformat.so", "libavcodec.so", "libavutil.so", "libswscale.so", "libswresample.so"}) {
    bool found = false;
    for (const std::string& n : loaded) found = found || n.rfind(want, 0) == 0;
    EXPECT_TRUE(found) << want << " is not loaded";
  }
}

}  // namespace
}  // namespace host
