// rescomp: the build's resource compiler.
//
//   rescomp --root DIR --manifest FILE [--root DIR --manifest FILE ...]
//           --strings FILE --output FILE
//
// Each manifest's files are read relative to the root given before it (the
// second pair names the skin pictures the build draws).  Reads the manifests and the string table (formats in manifest.h), converts
// every listed file (convert.h) and writes one C++ source with the bytes and
// their registration.  Exits with 1 and a message on the first error,
// leaving no output behind.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/rescomp/codegen.h"
#include "tools/rescomp/convert.h"
#include "tools/rescomp/manifest.h"

namespace {

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return !in.bad();
}

int Fail(const std::string& message, const std::string& output) {
  std::cerr << "rescomp: error: " << message << "\n";
  if (!output.empty()) std::remove(output.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string root, stringsPath, output;
  std::vector<std::pair<std::string, std::string>> manifests;  // root, manifest
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string option = argv[i];
    if (option == "--root") root = argv[i + 1];
    else if (option == "--manifest") manifests.emplace_back(root, argv[i + 1]);
    else if (option == "--strings") stringsPath = argv[i + 1];
    else if (option == "--output") output = argv[i + 1];
    else return Fail("unknown option " + option, "");
  }
  if (argc % 2 == 0 || manifests.empty() || manifests.front().first.empty() || stringsPath.empty() ||
      output.empty()) {
    return Fail("usage: rescomp --root DIR --manifest FILE --strings FILE --output FILE", "");
  }

  std::string text, error;
  std::vector<rescomp::StringEntry> strings;
  if (!ReadFile(stringsPath, text)) return Fail("cannot read " + stringsPath, output);
  if (!rescomp::ParseStrings(text, stringsPath, strings, error)) return Fail(error, output);

  std::vector<rescomp::Resource> resources;
  for (const auto& [manifestRoot, manifestPath] : manifests) {
    std::vector<rescomp::ManifestEntry> entries;
    if (!ReadFile(manifestPath, text)) return Fail("cannot read " + manifestPath, output);
    if (!rescomp::ParseManifest(text, manifestPath, entries, error)) return Fail(error, output);
    for (const rescomp::ManifestEntry& entry : entries) {
      std::string path = manifestRoot + "/" + entry.file, bytes;
      if (!ReadFile(path, bytes)) {
        return Fail(manifestPath + ":" + std::to_string(entry.line) + ": cannot read " + path, output);
      }
      rescomp::Resource resource{entry.type, entry.name, {}};
      if (!rescomp::ConvertResource(entry, std::move(bytes), resource.bytes, error)) {
        return Fail(path + ": " + error, output);
      }
      resources.push_back(std::move(resource));
    }
  }

  std::string source = rescomp::GenerateSource(resources, strings);
  std::string temp = output + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << source;
    if (!out.flush()) {
      std::remove(temp.c_str());
      return Fail("cannot write " + temp, output);
    }
  }
  if (std::rename(temp.c_str(), output.c_str()) != 0) {
    std::remove(temp.c_str());
    return Fail("cannot write " + output, output);
  }
  return 0;
}
