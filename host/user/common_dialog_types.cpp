/*
 * Does the common dialogs' work that needs no window: it parses filter texts, matches names,
 * decides what a typed file name means, and moves results and print structures to and from the
 * caller's memory. Parsed filters serve both the folder listing and DecideFileDialogInput, which
 * turns typed text into a folder to list, a refusal, a question or a final path.
 * StoreFileDialogResult then puts such a path into the request. Paths are split at '/', and names
 * are compared without regard to case through Fold.
 */
#include "host/user/common_dialog_types.h"

#include <algorithm>
#include <cstring>

#include "host/kernel/files.h"
#include "host/mem/bytes.h"

namespace host {
namespace {

// One code per thread, so a dialog call on one thread does not overwrite the code another is about
// to read.
thread_local DWORD lastCommDlgError = 0;

unsigned char Fold(char c) {
  // Where char is signed, bytes from 0x80 up would be negative and miss the range tests below.
  auto b = static_cast<unsigned char>(c);
  if (b >= 'A' && b <= 'Z') return static_cast<unsigned char>(b + 0x20);
  // 0xC4 becomes 0xE4. 0xD7 is the multiplication sign, not a letter; folding it would make it
  // equal to the division sign, 0xF7.
  if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return static_cast<unsigned char>(b + 0x20);  // 1252 capitals
  return b;
}

bool EqualFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// "*.bmp; *.dib" gives "*.bmp" and "*.dib". Empty parts are dropped, so a text of only semicolons
// and spaces gives an empty list, which matches no name.
std::vector<std::string> SplitPatterns(std::string_view pattern) {
  std::vector<std::string> out;
  while (true) {
    size_t semi = pattern.find(';');
    std::string_view part = Trim(pattern.substr(0, semi));
    if (!part.empty()) out.emplace_back(part);
    if (semi == std::string_view::npos) break;
    pattern.remove_prefix(semi + 1);
  }
  return out;
}

// Glob match with '*' and '?' by backtracking over the last star only,
// which is linear enough for file names.
bool Glob(std::string_view name, std::string_view pattern) {
  // starP is the last star seen and starN is where the name text after that star's share begins.
  size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    // A '*' in the pattern is kept out of the literal comparison, so it acts as a wildcard even
    // when the name itself holds a '*'.
    if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && Fold(pattern[p]) == Fold(name[n])))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      // On a mismatch the last star takes one more character and matching resumes after it. For
      // "abcb" against "*b", the first 'b' uses up the pattern too early, so the star grows until
      // the final 'b' matches.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up here; whatever is left of the pattern after trailing stars means no match.
  return p == pattern.size();
}

// Answers the index after the last slash. A path ending in '/' gives its own size, and so an empty
// name.
size_t NameStart(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// The extension typed in the name part of `path` ("" when none).
std::string_view ExtensionOf(std::string_view path) {
  std::string_view name = path.substr(NameStart(path));
  size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
}

std::string_view WithoutLeadingDot(std::string_view ext) {
  if (!ext.empty() && ext.front() == '.') ext.remove_prefix(1);
  return ext;
}

}  // namespace

DWORD CommDlgExtendedError() { return lastCommDlgError; }
void SetCommDlgExtendedError(DWORD code) { lastCommDlgError = code; }

std::vector<FileFilter> ParseFileFilter(const char* filter) {
  if (!filter) return {};
  // Find the empty text that ends the list, without reading past the cap.
  size_t length = 0;
  while (length < kMaxFilterTextBytes) {
    // Stops at the second zero of the closing pair: "Text\0*.txt\0\0" gives length 11, which keeps
    // the zero ending the pattern. The length == 0 case handles a list that is empty from the
    // start, without reading before the buffer.
    if (filter[length] == '\0' && (length == 0 || filter[length - 1] == '\0')) break;
    ++length;
  }
  return ParseFileFilterBytes(std::string_view(filter, length));
}

std::vector<FileFilter> ParseFileFilterBytes(std::string_view bytes) {
  std::vector<FileFilter> out;
  auto next = [&bytes]() -> std::string_view {
    size_t zero = bytes.find('\0');
    std::string_view text = bytes.substr(0, zero);
    // A last text without a zero takes all that remains, which empties the view and ends the loop.
    bytes.remove_prefix(zero == std::string_view::npos ? bytes.size() : zero + 1);
    return text;
  };
  while (!bytes.empty()) {
    std::string_view description = next();
    if (description.empty()) break;
    std::string_view pattern = next();
    // A description without a pattern ends the list and is dropped, so "Text\0*.txt\0All\0" gives
    // one filter.
    if (pattern.empty()) break;
    out.push_back({std::string(description), std::string(pattern), SplitPatterns(pattern)});
  }
  return out;
}

std::string BuildFileFilter(const std::vector<FileFilter>& filters) {
  std::string out;
  for (const FileFilter& f : filters) {
    out.append(f.description);
    out.push_back('\0');
    out.append(f.pattern);
    out.push_back('\0');
  }
  out.push_back('\0');
  // With no filters there is no text whose own zero could be the first of the closing pair, so
  // both are written here.
  if (filters.empty()) out.push_back('\0');
  return out;
}

// The answer counts from 1, as nFilterIndex does, and is 0 only when there are no filters. With
// three filters, both 0 and 5 give 1; subtract 1 before indexing.
size_t EffectiveFilterIndex(DWORD nFilterIndex, size_t filterCount) {
  if (filterCount == 0) return 0;
  if (nFilterIndex >= 1 && nFilterIndex <= filterCount) return nFilterIndex;
  return 1;
}

bool FileNameMatchesPattern(std::string_view name, std::string_view pattern) {
  // "*.*" takes names without a dot too, which Glob alone would refuse.
  if (pattern == "*.*" || pattern == "*") return true;
  // A pattern ending in a dot asks for names without an extension: "README" against "*." is
  // matched as "*", while "a.txt" keeps the full pattern and fails.
  if (pattern.size() >= 2 && pattern.back() == '.' && name.find('.') == std::string_view::npos) {
    return Glob(name, pattern.substr(0, pattern.size() - 1));
  }
  return Glob(name, pattern);
}

bool FileNameMatchesFilter(std::string_view name, const FileFilter& filter) {
  return std::any_of(filter.patterns.begin(), filter.patterns.end(),
                     [name](const std::string& p) { return FileNameMatchesPattern(name, p); });
}

// For "/a/b.txt" the name starts at 3 and the extension at 5. A name without a dot gives the
// offset of the terminator, and one ending in a dot gives 0.
FileNameOffsets ComputeFileNameOffsets(std::string_view path) {
  FileNameOffsets out;
  out.nameOffset = NameStart(path);
  std::string_view name = path.substr(out.nameOffset);
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    out.extensionOffset = path.size();
  } else if (dot + 1 == name.size()) {
    out.extensionOffset = 0;
  } else {
    out.extensionOffset = out.nameOffset + dot + 1;
  }
  return out;
}

// A null default means nothing is added, whatever the filter says. Otherwise a plain first pattern
// wins and is used whole: "*.html" gives "html". Patterns such as "*.*" or "*.tar.gz" fall back to
// the default, cut to three characters, so "html" gives "htm".
std::string DefaultExtensionToAdd(const char* defaultExtension, const FileFilter* chosenFilter) {
  if (!defaultExtension) return {};
  if (chosenFilter && !chosenFilter->patterns.empty()) {
    std::string_view first = chosenFilter->patterns.front();
    if (first.size() > 2 && first.substr(0, 2) == "*." &&
        first.find_first_of("*?", 2) == std::string_view::npos && first.find('.', 2) == std::string_view::npos) {
      return std::string(first.substr(2));
    }
  }
  std::string_view ext = WithoutLeadingDot(defaultExtension);
  return std::string(ext.substr(0, 3));
}

std::string ApplyDefaultExtension(std::string_view path, std::string_view extension) {
  std::string out(path);
  extension = WithoutLeadingDot(extension);
  std::string_view name = path.substr(NameStart(path));
  // Any dot in the name counts as an extension, so "notes." stays as typed. Dots in folder names
  // do not count, because only the name part is searched.
  if (extension.empty() || name.empty() || name.find('.') != std::string_view::npos) return out;
  out.push_back('.');
  out.append(extension);
  return out;
}

DWORD StoreFileDialogResult(OPENFILENAMEA* request, std::string_view path) {
  if (!request || !request->lpstrFile) return CDERR_INITIALIZATION;
  size_t cut = path.find('\0');
  if (cut != std::string_view::npos) path = path.substr(0, cut);
  // One byte is needed for the terminator, and the 0xFFFE limit keeps both offsets within their
  // 16-bit fields.
  if (path.size() + 1 > request->nMaxFile || path.size() > 0xFFFE) {
    // When the buffer is too small, its first two bytes carry the size needed, terminator included
    // and capped at 0xFFFF; a buffer under two bytes is left untouched.
    if (request->nMaxFile >= 2) {
      size_t needed = std::min<size_t>(path.size() + 1, 0xFFFF);
      Store16(reinterpret_cast<uint8_t*>(request->lpstrFile), static_cast<uint32_t>(needed));
    }
    return FNERR_BUFFERTOOSMALL;
  }
  std::memcpy(request->lpstrFile, path.data(), path.size());
  request->lpstrFile[path.size()] = '\0';
  FileNameOffsets offsets = ComputeFileNameOffsets(path);
  request->nFileOffset = static_cast<WORD>(offsets.nameOffset);
  request->nFileExtension = static_cast<WORD>(offsets.extensionOffset);
  // The title is cut to fit without an error. The zero test must come first, because subtracting 1
  // from an unsigned 0 would wrap.
  if (request->lpstrFileTitle && request->nMaxFileTitle > 0) {
    std::string_view name = path.substr(offsets.nameOffset);
    size_t n = std::min<size_t>(name.size(), request->nMaxFileTitle - 1);
    std::memcpy(request->lpstrFileTitle, name.data(), n);
    request->lpstrFileTitle[n] = '\0';
  }
  // Cleared first so that a flag left from an earlier call with the same structure does not
  // survive.
  request->Flags &= ~OFN_EXTENSIONDIFFERENT;
  if (request->lpstrDefExt) {
    std::string_view want = WithoutLeadingDot(request->lpstrDefExt);
    if (!EqualFolded(ExtensionOf(path), want)) request->Flags |= OFN_EXTENSIONDIFFERENT;
  }
  return 0;
}

// Works on the text alone and never asks the disk. Empty parts and "." vanish, so doubled and
// trailing slashes do too.
std::string NormalizeDialogPath(std::string_view path) {
  bool absolute = !path.empty() && path.front() == '/';
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // ".." removes the part before it. At the root it is dropped, so "/a/../../b" gives "/b"; in
      // a relative path it is kept, so "a/../../b" gives "../b".
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!absolute) {
        parts.push_back(part);
      }
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  if (absolute) out.push_back('/');
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out.push_back('/');
    out.append(parts[i].data(), parts[i].size());
  }
  // A relative path that cancels out, such as "a/..", still has to name a folder.
  if (out.empty()) out.push_back('.');
  return out;
}

std::string JoinDialogPath(std::string_view folder, std::string_view typed) {
  if (!typed.empty() && typed.front() == '/') return NormalizeDialogPath(typed);
  std::string joined(folder);
  joined.push_back('/');
  joined.append(typed);
  return NormalizeDialogPath(joined);
}

std::string DialogPathFolder(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // The root's slash is the folder itself; cutting before it would leave an empty path for "/a".
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

namespace {

// Names that differ only in case compare as equal, so std::sort may leave them in either order.
bool LessFolded(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = Fold(a[i]), y = Fold(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

// A path that does not exist is neither a folder nor a file, so the negation of one test does not
// imply the other.
bool IsFolder(const std::string& path) {
  DWORD a = GetFileAttributes(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::string& path) {
  DWORD a = GetFileAttributes(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

FolderListing ListFolderForDialog(const std::string& folder, const FileFilter* filter) {
  FolderListing out;
  WIN32_FIND_DATA data;
  std::string pattern = folder == "/" ? "/*" : folder + "/*";
  HANDLE find = FindFirstFile(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return out;
  do {
    std::string name = data.cFileName;
    // Leaves out "." and ".." along with every other name that starts with a dot.
    if (name.empty() || name.front() == '.') continue;
    // The filter is applied to files only, so folders stay available for moving around.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      out.folders.push_back(name);
    } else if (!filter || FileNameMatchesFilter(name, *filter)) {
      out.files.push_back(name);
    }
  } while (FindNextFile(find, &data));
  FindClose(find);
  std::sort(out.folders.begin(), out.folders.end(), LessFolded);
  std::sort(out.files.begin(), out.files.end(), LessFolded);
  return out;
}

// The steps depend on their order: wildcards and folders are settled first, then the extension is
// added, the length checked and the name on disk looked up. Saving "notes" in /home with default
// "txt" and no filter becomes /home/notes.txt; if the disk holds Notes.txt, that name replaces it,
// and OFN_OVERWRITEPROMPT then leads to kAskOverwrite. Blank input returns the default decision.
FileDialogDecision DecideFileDialogInput(bool save, DWORD flags, const char* defaultExtension,
                                         const FileFilter* chosenFilter, std::string_view folder,
                                         std::string_view typed) {
  FileDialogDecision d;
  typed = Trim(typed);
  if (typed.empty()) return d;
  std::string path = JoinDialogPath(folder, typed);
  std::string parent = DialogPathFolder(path);
  std::string name = path.substr(NameStart(path));
  if (name.find_first_of("*?") != std::string::npos) {
    if (!IsFolder(parent)) {
      d.action = FileDialogAction::kRefuse;
      d.message = parent + "\nThe folder does not exist.";
      return d;
    }
    d.action = FileDialogAction::kList;
    d.folder = parent;
    d.pattern = name;
    return d;
  }
  // Tested before the extension is added, so typing the name of a folder opens it instead of
  // naming a new file.
  if (IsFolder(path)) {
    d.action = FileDialogAction::kList;
    d.folder = path;
    return d;
  }
  if (!IsFolder(parent)) {
    d.action = FileDialogAction::kRefuse;
    d.message = path + "\nThe path does not exist.\nCheck the path and try again.";
    return d;
  }
  // The Open dialog takes an existing file of the name as typed; otherwise
  // the default extension goes on a name without one.
  if (save || !IsFile(path)) path = ApplyDefaultExtension(path, DefaultExtensionToAdd(defaultExtension, chosenFilter));
  // MAX_PATH counts the terminator, hence >=. The test comes after the extension is added, since
  // that can push a path over the limit.
  if (path.size() >= MAX_PATH) {
    d.action = FileDialogAction::kRefuse;
    d.message = path.substr(NameStart(path)) + "\nThe file name is too long.";
    return d;
  }
  // Names are found without regard to case, as the program expects: the
  // name on disk replaces the typed one.
  if (!IsFile(path) && !IsFolder(path) && path.find_first_of("*?") == std::string::npos) {
    WIN32_FIND_DATA data;
    HANDLE find = FindFirstFile(path.c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      // The search answers a bare name, so the folder is put back in front, without doubling the
      // slash at the root.
      std::string found = parent == "/" ? "/" + std::string(data.cFileName) : parent + "/" + data.cFileName;
      FindClose(find);
      path = found;
    }
  }
  bool exists = IsFile(path);
  // Asked a second time because the extension or the name found on disk may have turned the path
  // into a folder's.
  if (IsFolder(path)) {
    d.action = FileDialogAction::kList;
    d.folder = path;
    return d;
  }
  if ((flags & OFN_FILEMUSTEXIST) && !exists) {
    d.action = FileDialogAction::kRefuse;
    d.message = path + "\nFile not found.\nCheck the file name and try again.";
    return d;
  }
  d.path = path;
  d.action = save && exists && (flags & OFN_OVERWRITEPROMPT) ? FileDialogAction::kAskOverwrite
                                                              : FileDialogAction::kAccept;
  if (d.action == FileDialogAction::kAskOverwrite) {
    d.message = path + " already exists.\nDo you want to replace it?";
  }
  return d;
}

// Limits in the wrong order matter only when CF_LIMITSIZE puts them in force.
bool FontSizeLimitsValid(const CHOOSEFONTA& request) {
  if (!(request.Flags & CF_LIMITSIZE)) return true;
  return request.nSizeMin <= request.nSizeMax;
}

// Sizes of zero or less are refused even without limits. Both limits are inclusive: 8 to 72 allows
// 8 and 72.
bool FontSizeAllowed(const CHOOSEFONTA& request, int points) {
  if (points <= 0) return false;
  if (!(request.Flags & CF_LIMITSIZE)) return true;
  return points >= request.nSizeMin && points <= request.nSizeMax;
}

// Reads field by field at fixed offsets because the image is packed. A short image is refused
// before any read, leaving *out untouched.
bool LoadPrintDlg(std::span<const uint8_t> image, PRINTDLGA* out) {
  if (image.size() < kPrintDlgSize || !out) return false;
  const uint8_t* p = image.data();
  out->lStructSize = Load32(p + 0);
  out->hwndOwner = Load32(p + 4);
  out->hDevMode = Load32(p + 8);
  out->hDevNames = Load32(p + 12);
  out->hDC = Load32(p + 16);
  out->Flags = Load32(p + 20);
  out->nFromPage = Load16(p + 24);
  out->nToPage = Load16(p + 26);
  out->nMinPage = Load16(p + 28);
  out->nMaxPage = Load16(p + 30);
  out->nCopies = Load16(p + 32);
  // Follows the 16-bit nCopies at 32 without padding, so this and the later 32-bit fields are not
  // 4-byte aligned and a plain structure copy would not fit.
  out->hInstance = Load32(p + 34);
  out->lCustData = LoadS32(p + 38);
  out->lpfnPrintHook = Load32(p + 42);
  out->lpfnSetupHook = Load32(p + 46);
  out->lpPrintTemplateName = Load32(p + 50);
  out->lpSetupTemplateName = Load32(p + 54);
  out->hPrintTemplate = Load32(p + 58);
  out->hSetupTemplate = Load32(p + 62);
  return true;
}

// Uses the same offsets as LoadPrintDlg; change both together. Bytes after the last field, which
// ends at 66, are left as they were.
bool StorePrintDlg(const PRINTDLGA& r, std::span<uint8_t> image) {
  if (image.size() < kPrintDlgSize) return false;
  uint8_t* p = image.data();
  Store32(p + 0, r.lStructSize);
  Store32(p + 4, r.hwndOwner);
  Store32(p + 8, r.hDevMode);
  Store32(p + 12, r.hDevNames);
  Store32(p + 16, r.hDC);
  Store32(p + 20, r.Flags);
  Store16(p + 24, r.nFromPage);
  Store16(p + 26, r.nToPage);
  Store16(p + 28, r.nMinPage);
  Store16(p + 30, r.nMaxPage);
  Store16(p + 32, r.nCopies);
  Store32(p + 34, r.hInstance);
  Store32(p + 38, static_cast<uint32_t>(r.lCustData));
  Store32(p + 42, r.lpfnPrintHook);
  Store32(p + 46, r.lpfnSetupHook);
  Store32(p + 50, r.lpPrintTemplateName);
  Store32(p + 54, r.lpSetupTemplateName);
  Store32(p + 58, r.hPrintTemplate);
  Store32(p + 62, r.hSetupTemplate);
  return true;
}

namespace {
// A rectangle takes 16 bytes, which is why the page setup image has its two at 28 and 44 and goes
// on at 60.
void LoadRect(const uint8_t* p, RECT* r) {
  r->left = LoadS32(p);
  r->top = LoadS32(p + 4);
  r->right = LoadS32(p + 8);
  r->bottom = LoadS32(p + 12);
}
void StoreRect(uint8_t* p, const RECT& r) {
  Store32(p, static_cast<uint32_t>(r.left));
  Store32(p + 4, static_cast<uint32_t>(r.top));
  Store32(p + 8, static_cast<uint32_t>(r.right));
  Store32(p + 12, static_cast<uint32_t>(r.bottom));
}
}  // namespace

// All fields here are 32 bits wide, so the offsets stay multiples of 4 up to the end at 84.
// StorePageSetupDlg must keep the same offsets.
bool LoadPageSetupDlg(std::span<const uint8_t> image, PAGESETUPDLGA* out) {
  if (image.size() < kPageSetupDlgSize || !out) return false;
  const uint8_t* p = image.data();
  out->lStructSize = Load32(p + 0);
  out->hwndOwner = Load32(p + 4);
  out->hDevMode = Load32(p + 8);
  out->hDevNames = Load32(p + 12);
  out->Flags = Load32(p + 16);
  out->ptPaperSize.x = LoadS32(p + 20);
  out->ptPaperSize.y = LoadS32(p + 24);
  LoadRect(p + 28, &out->rtMinMargin);
  LoadRect(p + 44, &out->rtMargin);
  out->hInstance = Load32(p + 60);
  out->lCustData = LoadS32(p + 64);
  out->lpfnPageSetupHook = Load32(p + 68);
  out->lpfnPagePaintHook = Load32(p + 72);
  out->lpPageSetupTemplateName = Load32(p + 76);
  out->hPageSetupTemplate = Load32(p + 80);
  return true;
}

bool StorePageSetupDlg(const PAGESETUPDLGA& r, std::span<uint8_t> image) {
  if (image.size() < kPageSetupDlgSize) return false;
  uint8_t* p = image.data();
  Store32(p + 0, r.lStructSize);
  Store32(p + 4, r.hwndOwner);
  Store32(p + 8, r.hDevMode);
  Store32(p + 12, r.hDevNames);
  Store32(p + 16, r.Flags);
  Store32(p + 20, static_cast<uint32_t>(r.ptPaperSize.x));
  Store32(p + 24, static_cast<uint32_t>(r.ptPaperSize.y));
  StoreRect(p + 28, r.rtMinMargin);
  StoreRect(p + 44, r.rtMargin);
  Store32(p + 60, r.hInstance);
  Store32(p + 64, static_cast<uint32_t>(r.lCustData));
  Store32(p + 68, r.lpfnPageSetupHook);
  Store32(p + 72, r.lpfnPagePaintHook);
  Store32(p + 76, r.lpPageSetupTemplateName);
  Store32(p + 80, r.hPageSetupTemplate);
  return true;
}

// The block starts with four 16-bit values: the byte offsets of the driver, device and output
// names, then the flags. One bad name refuses the whole block.
std::optional<DevNames> ParseDevNames(std::span<const uint8_t> block) {
  constexpr size_t kHeader = 8;
  if (block.size() < kHeader) return std::nullopt;
  auto name = [&block](WORD offset) -> std::optional<std::string> {
    // An offset inside the header or past the end cannot point to a name.
    if (offset < kHeader || offset >= block.size()) return std::nullopt;
    const uint8_t* start = block.data() + offset;
    // The search stops at the end of the block, so a name without a terminator is refused instead
    // of read past it.
    const void* zero = std::memchr(start, 0, block.size() - offset);
    if (!zero) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(start), static_cast<const uint8_t*>(zero) - start);
  };
  auto driver = name(Load16(block.data()));
  auto device = name(Load16(block.data() + 2));
  auto output = name(Load16(block.data() + 4));
  if (!driver || !device || !output) return std::nullopt;
  DevNames out;
  out.driver = std::move(*driver);
  out.device = std::move(*device);
  out.output = std::move(*output);
  out.isDefault = (Load16(block.data() + 6) & DN_DEFAULTPRN) != 0;
  return out;
}

std::vector<uint8_t> BuildDevNames(const DevNames& names) {
  // The header is reserved first, so names start at 8, the lowest offset ParseDevNames accepts.
  // Driver "ps" goes to 8, device "lp" to 11 and the output to 14.
  std::vector<uint8_t> out(8, 0);
  auto put = [&out](const std::string& text, size_t at) {
    // Offsets are 16-bit: a name that would start beyond them is cut off.
    size_t offset = std::min<size_t>(out.size(), 0xFFFF);
    Store16(out.data() + at, static_cast<uint32_t>(offset));
    // Leaves the terminator at index 0xFFFF at the latest. After a name cut there, the next one
    // gets offset 0xFFFF, lands on that terminator and reads back as empty.
    size_t room = 0xFFFF - offset;
    size_t n = std::min(text.size(), room);
    out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
    out.push_back(0);
  };
  put(names.driver, 0);
  put(names.device, 2);
  put(names.output, 4);
  Store16(out.data() + 6, names.isDefault ? DN_DEFAULTPRN : 0);
  return out;
}

}  // namespace host
