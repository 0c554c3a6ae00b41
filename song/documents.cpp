/*
 * Holds the open documents in one static record, reached through Docs(), and takes a document from
 * creation through activation to closing. NewDocument names a record, gives it a song handle and
 * callbacks, links it and activates it; CloseDocument activates it once more, runs its close
 * callback, then unlinks and frees it. Callbacks go through CallSlot, which tolerates empty slots.
 * The Window-menu entries are derived from the list, so a change to the list has to be followed by
 * RebuildWindowMenu. The file-name and folder helpers use none of this state.
 */
#include "song/documents.h"

#include <algorithm>
#include <cstring>

#include "host/kernel/errors.h"
#include "host/kernel/files.h"
#include "host/kernel/text_case.h"
#include "platform/song_pointers.h"
#include "platform/window_hooks.h"
#include "song/engine_hooks.h"
#include "song/open_songs.h"

namespace orvandel {
namespace {

constexpr uint16_t kFirstDocumentMenuId = 1800;
constexpr uint16_t kLastDocumentMenuId = 1999;
constexpr int kUniqueNameSteps = 10;

// `list` is what is open, while `created` owns the records that must be deleted. OpenDocuments
// hands out `list` for changing, so the two may differ, and only `created` decides what the
// destructor frees.
struct DocumentState {
  std::vector<Document*> list;  // newest first
  Document* active = nullptr;
  // The document whose activation must run again when asked for: it was not opened yet, or its
  // activate callback answered nonzero.
  Document* repeatActivation = nullptr;
  Document* previousActive = nullptr;
  DocumentInstaller installer = nullptr;
  std::vector<WindowMenuEntry> menu;
  bool menuSeparator = false;
  std::vector<Document*> created;  // the records NewDocument made and CloseDocument has not freed

  DocumentState() = default;
  // A copy would delete the same records a second time.
  DocumentState(const DocumentState&) = delete;
  DocumentState& operator=(const DocumentState&) = delete;
  // Documents still open when the program ends are this layer's records:
  // they are freed with it (plain data, nothing else is called).
  ~DocumentState() {
    for (Document* d : created) delete d;
  }
};

DocumentState& Docs() {
  static DocumentState state;
  return state;
}

bool InList(const Document* document) {
  const auto& list = Docs().list;
  return std::find(list.begin(), list.end(), document) != list.end();
}

// A null document, a slot out of range or an empty slot answers 0, which ActivateDocument takes as
// success.
int32_t CallSlot(Document* document, int slot, int32_t argument) {
  if (!document || slot < 0 || slot >= kDocCallbackCount || !document->callbacks[slot]) return 0;
  return document->callbacks[slot](document, argument);
}

// Whether another open document has this name (case ignored); answers it.
Document* OtherWithName(const Document* document, const std::string& name) {
  for (Document* other : Docs().list) {
    if (other != document && host::EqualNoCase1252(other->name, name)) return other;
  }
  return nullptr;
}

// The extension of the part after the last '/': its position (the '.'),
// or npos when there is none of 1 to 3 characters.
size_t ShortExtensionAt(const std::string& name) {
  size_t slash = name.rfind('/');
  size_t start = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = name.rfind('.');
  // A '.' in the folder part is no extension: in "/a.b/song" the dot is at 2 but the name starts
  // at 5.
  if (dot == std::string::npos || dot < start) return std::string::npos;
  size_t length = name.size() - dot - 1;
  return length <= 3 ? dot : std::string::npos;
}

}  // namespace

void SetDocumentField(char (&field)[kDocumentPathBytes], const std::string& text) {
  size_t n = std::min(text.size(), kDocumentPathBytes - 1);
  // Clearing the whole field first leaves the final 0 in place and no tail of a longer old text.
  std::memset(field, 0, kDocumentPathBytes);
  std::memcpy(field, text.data(), n);
}

std::string DocumentPath(const Document* document) {
  if (!document) return "";
  // The folder carries its own trailing '/', so an untitled document yields just its name.
  return std::string(document->folder) + document->name;
}

std::vector<Document*>& OpenDocuments() { return Docs().list; }
Document* ActiveDocument() { return Docs().active; }
void SetActiveDocument(Document* document) { Docs().active = document; }
Document* PreviousActiveDocument() { return Docs().previousActive; }
void SetDocumentCallbackInstaller(DocumentInstaller installer) { Docs().installer = installer; }

void ActivateDocument(Document* document) {
  DocumentState& s = Docs();
  // The retry mark lets a second call through for the active document. With null asked for and
  // both fields null the call also goes on, and clears the current song again.
  if (document == s.active && document != s.repeatActivation) return;
  if (document && !InList(document)) return;
  Document* old = s.active;
  if (old && old != document) CallSlot(old, kDocDeactivate, 0);
  // Set before the activate callback runs, so that a callback asking for the active document gets
  // the new one.
  s.active = document;
  if (document) {
    // A document not yet opened counts as failed without its callback being called. Calling
    // ActivateDocument again once `opened` is set then runs the activation that was held back.
    bool failed = !document->opened || CallSlot(document, kDocActivate, 0) != 0;
    s.repeatActivation = failed ? document : nullptr;
  } else {
    s.repeatActivation = nullptr;
    SetCurrentSong(0);
  }
  // Between no document and some document the bar's document entries
  // change state.
  if ((old == nullptr) != (document == nullptr)) WindowHooksTable().enableDocumentMenuEntries(document != nullptr);
}

// Runs the callbacks only: the active document and the retry mark stay as they are, and the
// callback's result is ignored.
void ActivateDocument(Document* document, bool activate) {
  if (!document) return;
  if (!activate) {
    CallSlot(document, kDocDeactivate, 0);
    return;
  }
  if (document->callbacks[kDocActivate]) {
    CallSlot(document, kDocActivate, 0);
  } else if (document->songHandle) {
    SetCurrentSong(HandleData(document->songHandle));
  }
}

int32_t CallDocumentHook(int slot, int32_t argument) { return CallSlot(Docs().active, slot, argument); }

int32_t NewDocument(Document** out) {
  if (out) *out = nullptr;
  auto* document = new (std::nothrow) Document;
  if (!document) return kDocMemoryError;
  SetUniqueDocumentName(document, kUntitledDocumentName, true);
  document->songHandle = NewHandle(0);
  if (!document->songHandle) {
    delete document;
    return kDocMemoryError;
  }
  // The callbacks must be in place before the activation below, which may already call one.
  if (Docs().installer) Docs().installer(document);
  DocumentState& s = Docs();
  s.created.push_back(document);
  s.list.insert(s.list.begin(), document);
  // Must be read before ActivateDocument replaces the active document.
  s.previousActive = s.active;
  ActivateDocument(document);
  RebuildWindowMenu();
  if (out) *out = document;
  return 0;
}

void CloseDocument(Document* document) {
  // The list check comes before any read through the pointer, so closing a document that has
  // already left the list does nothing.
  if (!document || !InList(document)) return;
  DocumentState& s = Docs();
  WindowHooksTable().closeDocumentWindows(document);
  // The close callback then runs with its own document as the active one.
  ActivateDocument(document);
  CallSlot(document, kDocClose, 0);
  // Cleared directly and not through ActivateDocument, so no deactivate callback follows the close
  // callback. The test is needed because a callback may have activated another document.
  if (s.active == document) {
    s.active = nullptr;
    s.repeatActivation = nullptr;
  }
  if (s.previousActive == document) s.previousActive = nullptr;
  s.list.erase(std::remove(s.list.begin(), s.list.end(), document), s.list.end());
  RemoveWindowMenuItems();
  if (document->file) host::CloseFileHandle(document->file);
  if (document->songHandle) {
    // The song leaves the engine and the open-song list before its block
    // is freed.
    SongPtr song = HandleData(document->songHandle);
    if (song && (song == ActiveSong() || song == PlayingSong())) EngineHooksTable().topSong(0);
    if (song == CurrentSong()) SetCurrentSong(0);
    RemoveOpenSong(song);
    // The open-song list may still know the song by the address it had when it joined, if the
    // block has moved since; both addresses have to go.
    if (document->listedSong && document->listedSong != song) RemoveOpenSong(document->listedSong);
    DisposeHandle(document->songHandle);
  }
  s.created.erase(std::remove(s.created.begin(), s.created.end(), document), s.created.end());
  delete document;
  RebuildWindowMenu();
  if (!s.list.empty()) ActivateDocument(s.list.front());
  // The last document gone takes the windows without document (the
  // transport) with it.
  if (!s.active) WindowHooksTable().closeDocumentWindows(nullptr);
}

bool IsDocumentChanged(const Document* document) { return document && document->changed != 0; }

int32_t SetDocumentChanged(Document* document, int32_t value) {
  if (!document) return 0;
  int32_t old = document->changed;
  document->changed = value;
  if (value) document->readOnly = 0;
  return old;
}

// Only the folder decides. ForgetDocumentPath therefore leaves the name, which still serves as the
// menu text.
bool DocumentHasFile(const Document* document) { return document && document->folder[0] != 0; }
void ForgetDocumentPath(Document* document) {
  if (document) std::memset(document->folder, 0, kDocumentPathBytes);
}

void CloseDocFile(Document* document) {
  if (!document) return;
  if (document->file) host::CloseFileHandle(document->file);
  document->file = 0;
  ForgetDocumentPath(document);
}

bool IsFileOpen(const DocumentFileSpec& spec) {
  for (const Document* d : Docs().list) {
    // Untitled documents are passed over. The folders are compared as text, so the one in `spec`
    // must end in '/' too.
    if (DocumentHasFile(d) && host::EqualNoCase1252(d->name, spec.name) && host::EqualNoCase1252(d->folder, spec.folder))
      return true;
  }
  return false;
}

int32_t SetUniqueDocumentName(Document* document, const std::string& wanted, bool allowSame) {
  if (!document) return 0;
  std::string name = wanted.substr(0, kDocumentPathBytes - 1);
  for (int step = 0; step < kUniqueNameSteps && !name.empty(); ++step) {
    Document* other = OtherWithName(document, name);
    if (!other) break;
    // Returns before the document's name is touched. A namesake without a file never causes this;
    // the name is stepped instead.
    if (DocumentHasFile(other) && !allowSame) return kDocAlreadyOpen;
    size_t dot = name.find('.');
    // With "Untitled" taken, the last letter changes and gives "Untitle1", then "Untitle2";
    // "song.mid" becomes "son1.mid". The length never changes, and the loop condition rules out an
    // empty name, so size() - 1 cannot wrap.
    size_t at = dot == std::string::npos ? name.size() - 1 : (dot == 0 ? 0 : dot - 1);
    char& c = name[at];
    c = (c >= '1' && c <= '9') ? static_cast<char>(c + 1) : '1';
  }
  SetDocumentField(document->name, name);
  return 0;
}

// ---- Window menu ----

void SetWindowMenuEntry(Document* document) {
  if (!document) return;
  DocumentState& s = Docs();
  bool active = document == s.active;
  // An existing entry only has its check mark updated; a changed name shows after
  // RebuildWindowMenu.
  if (document->menuId) {
    for (WindowMenuEntry& e : s.menu) {
      if (e.id == document->menuId) e.checked = active;
    }
    return;
  }
  // Takes the lowest free id. When all 200 are used, the document gets no entry and its menuId
  // stays 0.
  for (uint16_t id = kFirstDocumentMenuId; id <= kLastDocumentMenuId; ++id) {
    bool used = std::any_of(s.menu.begin(), s.menu.end(), [id](const WindowMenuEntry& e) { return e.id == id; });
    if (used) continue;
    s.menu.push_back({id, document->name, active});
    document->menuId = id;
    return;
  }
}

void RemoveWindowMenuItems() {
  DocumentState& s = Docs();
  s.menu.clear();
  // Without this reset SetWindowMenuEntry would look for the old entry and add none.
  for (Document* d : s.list) d->menuId = 0;
  s.menuSeparator = false;
}

void RebuildWindowMenu() {
  RemoveWindowMenuItems();
  DocumentState& s = Docs();
  s.menuSeparator = true;
  // Ids follow the list order, so the newest document gets 1800.
  for (auto it = s.list.begin(); it != s.list.end(); ++it) SetWindowMenuEntry(*it);
}

const std::vector<WindowMenuEntry>& WindowMenuEntries() { return Docs().menu; }

// ---- File names ----

std::string ReplaceExtension(const std::string& name, const std::string& extension) {
  std::string bare = !extension.empty() && extension[0] == '.' ? extension.substr(1) : extension;
  size_t dot = ShortExtensionAt(name);
  if (dot != std::string::npos) {
    // Returned unchanged, so the name keeps its own spelling: "Take.mid" with ".MID" stays
    // "Take.mid". "Take.mid" with "ZSG" becomes "Take.ZSG", while "Take.song" has too long an
    // ending and becomes "Take.song.ZSG".
    if (host::EqualNoCase1252(name.substr(dot + 1), bare)) return name;
    return name.substr(0, dot + 1) + bare;
  }
  return name + "." + bare;
}

std::string StripExtension(const std::string& name) {
  size_t dot = ShortExtensionAt(name);
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string DefaultTypeExtension() { return ".ZSG"; }

bool IsValidFileName(const std::string& name) {
  if (name.empty()) return false;
  for (unsigned char c : name) {
    if (c <= ' ' || c == '*' || c == '/' || c == ':' || c == '?' || c == '\\' || c == 127 || c >= 128) return false;
  }
  return true;
}

bool SpecFromPath(const std::string& path, DocumentFileSpec* spec) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash + 1 >= path.size() || !spec) return false;
  // Folder and name may each have at most 259 characters, so both fit a document's fields uncut.
  if (slash + 1 >= kDocumentPathBytes || path.size() - slash - 1 >= kDocumentPathBytes) return false;
  spec->drive = 0;
  spec->folder = path.substr(0, slash + 1);
  spec->name = path.substr(slash + 1);
  spec->extra = 0;
  return true;
}

std::string GetCurrentFolder() {
  char buffer[host::MAX_PATH + 2] = {};
  host::DWORD n = host::GetCurrentDirectory(host::MAX_PATH, buffer);
  // The cap keeps the length inside the buffer whatever count the call answers; an empty result
  // becomes "/".
  std::string folder(buffer, std::min<host::DWORD>(n, host::MAX_PATH));
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

int32_t SetCurrentFolder(const std::string& path) {
  std::string folder = path;
  // The root "/" keeps its slash, as removing it would leave an empty path.
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (!host::SetCurrentDirectory(folder.c_str())) return static_cast<int32_t>(host::GetLastError());
  return 0;
}

// Runs no callbacks and closes no files or windows; the callback installer stays set.
void ForgetAllDocuments() {
  DocumentState& s = Docs();
  // The records this layer made go; their song handles belong to the
  // handle memory, which the start-up set up anew.
  for (Document* d : s.created) delete d;
  s.created.clear();
  s.list.clear();
  s.active = nullptr;
  s.repeatActivation = nullptr;
  s.previousActive = nullptr;
  s.menu.clear();
  s.menuSeparator = false;
}

// Leaves `created` alone, so records from NewDocument are still freed by ForgetAllDocuments or at
// program end.
void ResetDocumentsForTesting() {
  DocumentState& s = Docs();
  s.list.clear();
  s.active = nullptr;
  s.repeatActivation = nullptr;
  s.previousActive = nullptr;
  s.menu.clear();
  s.menuSeparator = false;
}

}  // namespace orvandel
