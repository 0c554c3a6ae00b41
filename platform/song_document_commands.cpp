/*
 * Carries out the commands that create, open, save, revert and close a song document, and the
 * autoload and dropped-file steps that lead into them. An open has two stages: OpenDocumentFile
 * makes a document and reads the file's bytes into its song handle, then FinishOpenDocument
 * installs the song callbacks, activates the document and lets one of them turn the bytes into a
 * live song with windows. Results travel as int32_t, with 0 for success and otherwise a kDoc code
 * or a system error. Paths handed in from outside wait in a queue, emptied by posted calls or by
 * the autoload step. The queue, the loaded message, the counters and the drop block share one
 * CommandState.
 */
#include "platform/song_document_commands.h"
#include "song/undo.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/song_activation.h"
#include "host/kernel/errors.h"
#include "host/kernel/files.h"
#include "host/kernel/folders.h"
#include "host/kernel/resources.h"
#include "host/mem/bytes.h"
#include "host/user/common_dialogs.h"
#include "platform/alerts.h"
#include "platform/deferred_calls.h"
#include "platform/document_order.h"
#include "platform/document_types.h"
#include "platform/editor_windows.h"
#include "platform/main_loop.h"
#include "platform/os_error_alerts.h"
#include "platform/recent_files.h"
#include "platform/screensets.h"
#include "platform/selection_windows.h"
#include "platform/window_commands.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/change_notices.h"
#include "song/editor_hooks.h"
#include "song/memory_redistribution.h"
#include "song/midi_file_import.h"
#include "song/notice_codes.h"
#include "song/open_songs.h"
#include "song/song_files.h"
#include "song/song_load_hooks.h"

namespace orvandel {
namespace {

// AutoloadSong looks for this name in the current folder, NewSongCommand in the program's own
// folder.
constexpr char kAutoloadName[] = "AUTOLOAD.ZSG";
// SaveDocument reads answer 1 as "Don't save", 3 as "Save" and any other as "Cancel", so a change
// to the buttons here or in the next text must be matched there.
constexpr char kSaveBeforeCloseText[] = "[2][Save Changes to \"^0\" before closing?][Don't save||Cancel|Save]";
constexpr char kSaveBeforeQuitText[] = "[2][Save Changes to \"^0\" before quitting?][Don't save||Cancel|Save]";
constexpr char kCannotReadText[] = "[3][\"^0\" cannot be read:|you have no permission to read it.][Cancel]";
// RevertDocument goes on at answer 2 and takes any other as a refusal.
constexpr char kRevertText[] = "[1][Revert to the last saved version of \"^0\"? ][Cancel|Revert]";
constexpr char kNoMemoryForSong[] = "[3][Not enough Memory|for a new song][Abort]";
// Answer 1 makes OpenSongDocument try again; any other gives the open up.
constexpr char kMemoryShort[] = "[1][Warning! Memory is short!][Retry|Cancel]";
constexpr char kSaveTitle[] = "Save Document as:";
constexpr uint32_t kNewSongBytes = 80000;
constexpr uint32_t kOpenSongExtra = 30000;
constexpr uint32_t kLeastMaxMem = 40000;
constexpr int kMessageBytes = 256;
constexpr int kMemoryRetries = 8;  // Retry runs the redistribution again, a bounded number of times
// The layout HandleDroppedFiles fills: 2 leading bytes, a folder field and a name field of
// kDocumentPathBytes each, then 4 trailing bytes. The leading and trailing bytes stay zero.
constexpr uint32_t kDroppedSpecBytes = 2 + 2 * kDocumentPathBytes + 4;

struct CommandState {
  // Every path ever passed to OpenDocumentFile(path), kept after it has run; `queued` holds those
  // still waiting.
  std::vector<std::string> requests;
  int autoloads = 0;
  // Counts files read successfully by OpenDocumentFile, before the song callback has had its
  // chance to fail.
  int opened = 0;
  // The id of the message held below, or -1 when none is loaded; ShowMessageAlert compares against
  // it.
  int messageId = -1;
  std::string message;       // the resource text, "^n" kept for the parameters
  std::string shown;         // the text with the arguments in place
  std::string args[4];
  bool argGiven[4] = {};
  // Allocated at the first drop on an arrange window and reused by later ones, so each such drop
  // overwrites the one before.
  host::Addr32 droppedSpec = 0;
  std::vector<std::string> queued;  // opens asked for by path, run at the next idle pass
};

CommandState& Commands() {
  static CommandState state;
  return state;
}

// Cast to int32_t so that system errors and kDoc codes can share one return value.
int32_t LastError() { return static_cast<int32_t>(host::GetLastError()); }

// A file spec of a path, a name without a folder taken from the current
// folder.  False for a path whose folder or name is too long for a
// document's fields: it is never cut, since a prefix names another file.
bool SpecOfPath(const std::string& path, DocumentFileSpec* spec) {
  *spec = DocumentFileSpec{};
  if (SpecFromPath(path, spec)) return true;
  // A path with a slash that SpecFromPath refused stays refused. A bare name such as "TUNE.ZSG"
  // passes with an empty folder, which OpenDocumentFile and SaveDocument fill with the current
  // one.
  if (path.find('/') != std::string::npos || path.size() >= kDocumentPathBytes) return false;
  spec->name = path;
  return true;
}

bool ShowAlertWithName(const char* text, const std::string& name, int defaultButton, int* button) {
  // The name is passed as parameter 0, which stands for "^0" in the text. The answer comes back
  // through `button`, not through the return value.
  SetAlertParams(AlertParam(name), AlertParam(), AlertParam(), AlertParam());
  *button = Alert(defaultButton, text);
  return true;
}

}  // namespace

// ---- Messages ----

std::string LoadResString(int id) {
  char buffer[kMessageBytes + 1] = {};
  int n = host::LoadString(host::kProgramModule, static_cast<host::UINT>(id), buffer, sizeof buffer);
  // A missing resource gives an empty string, which LoadMessage takes as failure.
  return n > 0 ? std::string(buffer, static_cast<size_t>(std::min(n, kMessageBytes))) : std::string();
}

// Builds two texts at once: `message` keeps the "^n" marks for Alert to fill, `shown` has the
// arguments in place. With p0 "A.ZSG", "Open ^0?" is kept as it is in the first and becomes "Open
// A.ZSG?" in the second. Returns 1, or 0 when the resource has no text.
int LoadMessage(int id, const char* p0, const char* p1, const char* p2, const char* p3) {
  CommandState& s = Commands();
  std::string text = LoadResString(id);
  if (text.empty()) {
    // With the id at -1, ShowMessageAlert falls back to its default button instead of showing an
    // older message.
    s.messageId = -1;
    return 0;
  }
  const char* args[4] = {p0, p1, p2, p3};
  s.message.clear();
  s.shown.clear();
  for (int i = 0; i < 4; ++i) {
    s.argGiven[i] = args[i] != nullptr;
    // Copied, so the caller's strings need not outlive this call; the alert may be shown later. A
    // null argument is remembered as not given, which differs from an empty one.
    s.args[i] = args[i] ? std::string(args[i]).substr(0, kMessageBytes) : std::string();
  }
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // A '^' at the very end has nothing to mark and is kept as plain text.
    if (c != '^' || i + 1 >= text.size()) {
      s.message += c;
      s.shown += c;
      continue;
    }
    char next = text[++i];
    int n = next - '0';
    if (n >= 0 && n <= 3 && s.argGiven[n]) {
      s.message += '^';
      s.message += next;
      s.shown += s.args[n];
    } else {
      // When the mark names no given argument, the '^' is dropped and the next character kept:
      // "^1" with a null p1 becomes "1", and "^^" becomes "^".
      s.message += next;
      s.shown += next;
    }
  }
  s.messageId = id;
  return 1;
}

int ShowMessageAlert(int id, int defaultButton) {
  CommandState& s = Commands();
  // Shows nothing unless this id is the message loaded last, and answers with the default button.
  // Callers should therefore pass a default that is harmless as an answer: OpenDocumentFile passes
  // 2, which cancels.
  if (id != s.messageId || s.messageId < 0) return defaultButton;
  AlertParam params[4];
  for (int i = 0; i < 4; ++i) {
    if (s.argGiven[i]) params[i] = AlertParam(s.args[i]);
  }
  SetAlertParams(params[0], params[1], params[2], params[3]);
  return Alert(defaultButton, s.message.c_str());
}

std::string MessageText() { return Commands().shown; }

// ---- The list at start-up ----

void ClearDocumentList() { ForgetAllDocuments(); }

bool DocumentActive() { return ActiveDocument() != nullptr; }

// ---- File dialogs ----

namespace {

// The folder the program was started from (taken before it makes its own
// folder the current one).
const std::string& ProgramStartFolder() {
  // The lambda runs once, at the first call; when the folder cannot be read the string stays empty
  // for good.
  static const std::string folder = [] {
    std::error_code error;
    std::string path = std::filesystem::current_path(error).string();
    return error ? std::string() : path;
  }();
  return folder;
}
// Forces the first call to ProgramStartFolder while the globals are being initialised. Without it
// the folder would be taken at the first dialog, after the current folder may have changed.
const bool programStartFolderTaken = !ProgramStartFolder().empty() || true;

// The folder a file dialog opens in: the one the last file was chosen in,
// else the folder the program was started from.
std::string& LastDialogFolder() {
  static std::string folder;
  return folder;
}
// The pointer belongs to one of the two static strings. RememberDialogFolder may invalidate it, so
// that is called after the dialog has returned.
const char* DialogStartFolder() {
  const std::string& last = LastDialogFolder();
  return last.empty() ? ProgramStartFolder().c_str() : last.c_str();
}
void RememberDialogFolder(const char* chosen) {
  const std::string path = chosen ? chosen : "";
  const size_t slash = path.rfind('/');
  // "/songs/a.zsg" gives "/songs"; "/a.zsg" has its slash at 0 and gives "/" instead of an empty
  // string. A name without a slash leaves the remembered folder alone.
  if (slash != std::string::npos) LastDialogFolder() = path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

// Returns 1 with the chosen path, or 0 with `path` untouched when the dialog gives no file.
int OpenFileDialog(std::string* path, const char* title, const char* filter) {
  (void)programStartFolderTaken;
  char file[host::MAX_PATH + 1] = {};
  host::OPENFILENAMEA request;
  request.lpstrInitialDir = DialogStartFolder();
  request.lpstrFilter = filter;
  request.nFilterIndex = 1;
  request.lpstrFile = file;
  request.nMaxFile = host::MAX_PATH;
  request.lpstrTitle = title;
  request.Flags = host::OFN_FILEMUSTEXIST | host::OFN_PATHMUSTEXIST | host::OFN_HIDEREADONLY | host::OFN_NOCHANGEDIR;
  // Put back before the result is looked at, so that a cancelled dialog cannot leave another
  // current folder either; names without a folder are resolved against it.
  std::string before = GetCurrentFolder();
  bool ok = host::GetOpenFileNameA(&request);
  SetCurrentFolder(before);
  if (!ok) return 0;
  *path = file;
  RememberDialogFolder(file);
  return 1;
}

int SaveFileDialog(std::string* path, const std::string& proposed, const char* title, const char* filter,
                   const char* defaultExtension) {
  char file[host::MAX_PATH + 1] = {};
  // At most MAX_PATH - 1 bytes are copied into the zeroed buffer, so a long proposal is cut and
  // still ends with a zero.
  std::memcpy(file, proposed.data(), std::min<size_t>(proposed.size(), host::MAX_PATH - 1));
  host::OPENFILENAMEA request;
  request.lpstrInitialDir = DialogStartFolder();
  request.lpstrFilter = filter;
  request.nFilterIndex = 1;
  request.lpstrFile = file;
  request.nMaxFile = host::MAX_PATH;
  request.lpstrTitle = title;
  request.lpstrDefExt = defaultExtension;
  request.Flags = host::OFN_PATHMUSTEXIST | host::OFN_OVERWRITEPROMPT | host::OFN_NOCHANGEDIR;
  std::string before = GetCurrentFolder();
  bool ok = host::GetSaveFileNameA(&request);
  SetCurrentFolder(before);
  if (!ok) return 0;
  *path = file;
  RememberDialogFolder(file);
  return 1;
}

// ---- Opening ----

int32_t OpenDocumentFile(Document** out, const DocumentFileSpec* given, int access) {
  // Cleared first, so that every failure below leaves the caller with a null document.
  if (out) *out = nullptr;
  DocumentFileSpec spec;
  // A null spec, or one without a name, means asking the user; OpenSongCommand relies on this.
  if (given && !given->name.empty()) {
    spec = *given;
    // A given folder becomes the current folder, and an empty one is filled from it. Callers that
    // need the old folder afterwards must restore it, as NewSongCommand does.
    if (spec.folder.empty()) {
      spec.folder = GetCurrentFolder();
    } else if (int32_t e = SetCurrentFolder(spec.folder)) {
      return e;
    }
  } else {
    std::string path;
    if (!OpenFileDialog(&path, "Open Document:")) return kDocCancelled;
    if (!SpecOfPath(path, &spec)) return static_cast<int32_t>(host::ERROR_FILENAME_EXCED_RANGE);
  }
  if (spec.folder.size() >= kDocumentPathBytes || spec.name.size() >= kDocumentPathBytes) return kDocMemoryError;
  // Joined without a separator, so the folder has to end with '/'.
  std::string path = spec.folder + spec.name;
  host::DWORD attributes = host::GetFileAttributes(path.c_str());
  if (attributes == host::INVALID_FILE_ATTRIBUTES) return LastError();
  // A trial open for reading, closed again at once, so that a refused file is found before any
  // document has been made.
  if (!(attributes & host::FILE_ATTRIBUTE_DIRECTORY)) {
    // A file this user may not read is no copy to offer: say so, by name.
    host::HANDLE probe = host::CreateFile(path.c_str(), host::GENERIC_READ,
                                          host::FILE_SHARE_READ | host::FILE_SHARE_WRITE, nullptr,
                                          host::OPEN_EXISTING, 0, 0);
    if (probe == host::INVALID_HANDLE_VALUE) {
      int32_t e = LastError();
      if (e != static_cast<int32_t>(host::ERROR_ACCESS_DENIED)) return e;
      int button = 0;
      // The user has been told here, so the caller gets kDocCancelled, which RunQueuedOpen and
      // OpenFileSpecCommand do not report a second time.
      ShowAlertWithName(kCannotReadText, spec.name, 1, &button);
      return kDocCancelled;
    }
    host::CloseFileHandle(probe);
  }
  bool readOnly = (attributes & host::FILE_ATTRIBUTE_READONLY) != 0;
  bool alreadyOpen = IsFileOpen(spec);
  Document* document = nullptr;
  if (int32_t e = NewDocument(&document)) return e;
  if (int32_t e = SetCurrentFolder(spec.folder)) {
    CloseDocument(document);
    return e;
  }
  AddRecentFile(path);
  // The name NewDocument gave, kept because a writable copy gets it back once the file has been
  // read.
  std::string untitledName = document->name;
  // A file that is read-only or already open can be taken only as a copy, and the user is asked
  // first: 1 asks for a new song instead, 3 takes the copy, anything else cancels.
  if (readOnly || alreadyOpen) {
    document->copy = 1;
    if (readOnly) {
      document->readOnly = 1;
      access = kAccessRead;
    }
    LoadMessage(kMessageOpenCopy, spec.name.c_str(), nullptr, nullptr, nullptr);
    int button = ShowMessageAlert(kMessageOpenCopy, 2);
    if (button == 1) {
      CloseDocument(document);
      // The document made here is closed; the callers make a new one when they see this code.
      return kDocNewInstead;
    }
    if (button != 3) {
      CloseDocument(document);
      return kDocCancelled;
    }
  }
  host::DWORD desired = access == kAccessRead ? host::GENERIC_READ : host::GENERIC_READ | host::GENERIC_WRITE;
  host::HANDLE file = host::CreateFile(path.c_str(), desired, host::FILE_SHARE_READ, nullptr, host::OPEN_EXISTING,
                                       host::FILE_FLAG_SEQUENTIAL_SCAN, 0);
  if (file == host::INVALID_HANDLE_VALUE) {
    int32_t e = LastError();
    CloseDocument(document);
    // A failed open must not be returned as 0, so a missing error code is replaced.
    return e ? e : kDocShortRead;
  }
  // A copy does not take over the file's folder.
  if (!document->copy) SetDocumentField(document->folder, spec.folder);
  document->fileSpecExtra = spec.extra;
  // ReadDocument reads from this handle. The field goes back to 0 once the handle is closed, so
  // that no closed handle stays in the document.
  document->file = file;
  if (SetUniqueDocumentName(document, spec.name, true) == kDocAlreadyOpen) {
    CloseDocument(document);
    return kDocAlreadyOpen;
  }
  int32_t result = ReadDocument(document);
  host::CloseFileHandle(file);
  document->file = 0;
  if (result != 0) {
    CloseDocument(document);
    return result;
  }
  // A writable copy gets its untitled name back and loses its path, so it is no longer tied to the
  // file it came from. A read-only copy keeps the file's name.
  if (document->copy && !document->readOnly) {
    SetDocumentField(document->name, untitledName);
    ForgetDocumentPath(document);
  }
  ++Commands().opened;
  if (out) *out = document;
  return 0;
}

namespace {

// The busy cursor while a file is read or written; the shape before comes
// back on every way out.
struct BusyCursorScope {
  BusyCursorScope() { PushCursor(); }
  ~BusyCursorScope() { PopCursor(); }
  BusyCursorScope(const BusyCursorScope&) = delete;
  BusyCursorScope& operator=(const BusyCursorScope&) = delete;
};

}  // namespace

// Needs document->file open and at its start. A kDocRead callback replaces the built-in reading;
// the song callbacks install none. The caller closes the file.
int32_t ReadDocument(Document* document) {
  if (!document) return kDocMemoryError;
  BusyCursorScope busy;
  int32_t result = 0;
  if (document->callbacks[kDocRead]) {
    result = document->callbacks[kDocRead](document, 0);
  } else {
    host::DWORD high = 0;
    host::DWORD size = host::GetFileSize(document->file, &high);
    // A non-zero high half means 4 GiB or more; the limit for the low half is 1 GiB.
    if (size == host::INVALID_FILE_SIZE || high != 0 || size > 0x40000000u) return kDocMemoryError;
    if (!document->songHandle) document->songHandle = NewHandle(0);
    if (!document->songHandle) return kDocMemoryError;
    // The handle takes the file in place of what it held (a released song
    // when reverting): it may move.
    HUnlock(document->songHandle);
    SetHandleSize(document->songHandle, size);
    // The size is checked as well as the error, because the read below puts `size` bytes straight
    // into the block.
    if (MemError() || GetHandleSize(document->songHandle) != size) return kDocMemoryError;
    host::DWORD read = 0;
    if (size > 0 && !host::ReadFile(document->file, HandleBytes(document->songHandle), size, &read, nullptr))
      return LastError();
    if (read != size) return kDocShortRead;
  }
  // After a read this runs only on success, and its result becomes the result of the read.
  // WriteDocument calls the same callback after a failure too and drops its result, so that a
  // write error is kept.
  if (result == 0 && document->callbacks[kDocAfterReadOrWrite]) result = document->callbacks[kDocAfterReadOrWrite](document, 0);
  return result;
}

// Runs the prepare, write and after callbacks in that order on the open document->file. For songs
// the write is WriteSong; the built-in branch writes the handle's bytes as they stand.
int32_t WriteDocument(Document* document) {
  if (!document) return kDocMemoryError;
  BusyCursorScope busy;
  if (document->callbacks[kDocPrepareSave]) document->callbacks[kDocPrepareSave](document, 0);
  int32_t result = 0;
  if (document->callbacks[kDocWrite]) {
    result = document->callbacks[kDocWrite](document, 0);
  } else {
    uint32_t size = GetHandleSize(document->songHandle);
    host::DWORD written = 0;
    if (!host::WriteFile(document->file, HandleBytes(document->songHandle), size, &written, nullptr)) {
      result = LastError();
    } else if (written != size) {
      result = kDocShortWrite;
    }
  }
  if (result != 0) host::SetFilePointer(document->file, 0, nullptr, host::FILE_BEGIN);
  if (document->callbacks[kDocAfterReadOrWrite]) document->callbacks[kDocAfterReadOrWrite](document, 0);
  return result;
}

// Takes the status of the step before and returns it unchanged when it is not 0, so callers can
// pass on a failed open without testing it. `open` chooses between the kDocOpen and kDocNew
// callbacks.
int32_t FinishOpenDocument(Document* document, bool open, int32_t status) {
  if (status != 0) return status;
  if (!document) return kDocMemoryError;
  Document* before = PreviousActiveDocument();
  // Must come before the activation and the callback lookup below, since both depend on the
  // document's callback table.
  InstallSongDocumentCallbacks(document);
  ActivateDocument(document);
  DocumentCallback callback = document->callbacks[open ? kDocOpen : kDocNew];
  int32_t result = callback ? callback(document, 0) : 0;
  if (result != 0) {
    CloseDocument(document);
    // Compared with the list of open documents first, because `before` may have been closed in the
    // meantime.
    if (before && std::find(OpenDocuments().begin(), OpenDocuments().end(), before) != OpenDocuments().end())
      ActivateDocument(before);
  } else {
    document->opened = 1;
    // Activated a second time because the callback has only now built the song, whose block may
    // have a new handle or address.
    ActivateDocument(document);
  }
  return result;
}

std::string ProposedSaveName(const std::string& name) {
  // A document name that cannot be a file name gives an empty proposal, and the dialog starts
  // without a name.
  return IsValidFileName(name) ? ReplaceExtension(name, DefaultTypeExtension()) : std::string();
}

// Returns 0 also when there is nothing to save and when the user picks "Don't save"; kDocCancelled
// alone means that the user wants to stop. CloseActiveSong depends on this difference.
int32_t SaveDocument(Document* document, int kind) {
  if (!document) return 0;
  // Save As writes an unchanged song too, as the point is the new file.
  if (kind != kSaveAs && !document->changed) return 0;
  if (kind == kSaveBeforeClosing || kind == kSaveBeforeQuitting) {
    int button = 0;
    ShowAlertWithName(kind == kSaveBeforeClosing ? kSaveBeforeCloseText : kSaveBeforeQuitText, document->name, 3,
                      &button);
    if (button == 1) return 0;
    if (button != 3) return kDocCancelled;
  }
  DocumentFileSpec target;
  bool untitled = !DocumentHasFile(document);
  if (kind == kSaveAs || untitled) {
    std::string proposed = ProposedSaveName(document->name);
    std::string chosen;
    if (!SaveFileDialog(&chosen, proposed, kSaveTitle)) return kDocCancelled;
    if (!SpecOfPath(chosen, &target)) return static_cast<int32_t>(host::ERROR_FILENAME_EXCED_RANGE);
    if (target.folder.empty()) target.folder = GetCurrentFolder();
    target.name = ReplaceExtension(target.name, DefaultTypeExtension());
  } else {
    target.folder = document->folder;
    // A document loaded under another extension is also saved with the default one.
    target.name = ReplaceExtension(document->name, DefaultTypeExtension());
  }
  if (target.folder.size() >= kDocumentPathBytes || target.name.size() >= kDocumentPathBytes) return kDocMemoryError;
  std::string path = target.folder + target.name;
  // The song goes into a temporary file beside the file, which takes its
  // place only when the whole song was written; the file keeps its links,
  // mode, owner and group (host/kernel/file_replacement.h).
  host::HANDLE file = host::CreateReplacementFile(path.c_str());
  if (file == host::INVALID_HANDLE_VALUE) return LastError();
  document->file = file;
  // The song is written under its new name (its root takes it from the
  // file's name, and the windows' titles from the root); a failed write
  // leaves the old one.
  const std::string oldFolder = document->folder, oldName = document->name;
  SetDocumentField(document->folder, target.folder);
  SetDocumentField(document->name, target.name);
  int32_t result = WriteDocument(document);
  // The commit comes after the whole write; when it fails, the names are rolled back below just as
  // for a failed write.
  if (result == 0 && !host::CommitReplacementFile(file)) result = LastError();
  host::CloseFileHandle(file);  // removes the temporary when it did not go in place
  document->file = 0;
  if (result != 0) {
    SetDocumentField(document->folder, oldFolder);
    SetDocumentField(document->name, oldName);
    return result;
  }
  AddRecentFile(path);
  // Reached only after the commit. The song now has a file of its own, so it is no longer a copy.
  document->changed = 0;
  document->copy = 0;
  if (kind == kSaveAs || untitled) RetitleDocumentWindows(document);
  return 0;
}

void RetitleDocumentWindows(Document* document) {
  if (!document) return;
  // Collected first: a handler may change the window list.  A window of no
  // document (the Transport) shows the active song's name, so it follows
  // when that song is the one renamed.
  const bool active = document == ActiveDocument();
  std::vector<WindowRecord*> windows;
  for (WindowRecord* r = FirstWindow(); r; r = NextWindow(r)) {
    if (r->document == document || (active && !r->document)) windows.push_back(r);
  }
  for (WindowRecord* r : windows) {
    // A handler called earlier in this loop may have closed a window collected above, so each
    // record is checked again before use.
    if (IsLiveWindowRecord(r)) CallWindowHandler(r, kSlotDocumentSaved, 0, 0, 0);
  }
}

// Puts the file's bytes back into the same document and rebuilds the song through kDocReverted,
// which is OpenSongDocument, so a revert takes the same path as an open.
int32_t RevertDocument(Document* document) {
  if (!document) return 0;
  int button = 0;
  ShowAlertWithName(kRevertText, document->name, 2, &button);
  if (button != 2 || !DocumentHasFile(document)) return 0;
  // The windows close and the old song is released before ReadDocument overwrites the handle that
  // holds it.
  if (document->callbacks[kDocCloseWindows]) document->callbacks[kDocCloseWindows](document, 0);
  std::string path = DocumentPath(document);
  host::HANDLE file = host::CreateFile(path.c_str(), host::GENERIC_READ, host::FILE_SHARE_READ, nullptr,
                                       host::OPEN_EXISTING, host::FILE_FLAG_SEQUENTIAL_SCAN, 0);
  if (file == host::INVALID_HANDLE_VALUE) return LastError();
  AddRecentFile(path);
  document->file = file;
  int32_t result = ReadDocument(document);
  host::CloseFileHandle(file);
  document->file = 0;
  if (result == 0) document->changed = 0;
  ReportFileError(result);
  if (result == 0 && document->callbacks[kDocReverted]) result = document->callbacks[kDocReverted](document, 0);
  return result;
}

namespace {

// "New Document" in the copy question: a new song in place of the file, as
// the New command makes one.
int32_t NewDocumentInstead() {
  Document* fresh = nullptr;
  // Made before `fresh` is passed on: the order in which a call's
  // arguments are evaluated is the compiler's choice.
  const int32_t made = NewDocument(&fresh);
  return FinishOpenDocument(fresh, false, made);
}

}  // namespace

int32_t OpenSongDocumentOfType(const DocumentFileSpec& spec) {
  // The second test stops the open when a document is still active after the close. Errors are
  // returned unreported; RunQueuedOpen posts the alert.
  if (CloseActiveSong() == kDocCancelled || ActiveDocument()) return kDocCancelled;
  Document* document = nullptr;
  int32_t status = OpenDocumentFile(&document, &spec, kAccessReadWrite);
  int32_t result = FinishOpenDocument(document, true, status);
  if (result == kDocNewInstead) result = NewDocumentInstead();
  return result;
}

namespace {

// Undoes the casts made when the call was posted: -1 travels as 0xFFFFFFFF and comes back as -1.
void ReportOpenErrorLater(uintptr_t code) { ReportFileError(static_cast<int32_t>(static_cast<uint32_t>(code))); }

// Runs the oldest queued open; without a document afterwards (and unless
// the autoload step itself runs it) the autoload song takes its place.  A
// failure is reported at the next idle pass, so that neither the start nor
// a hand-over waits on its alert.
void RunQueuedOpen(bool autoloadAfter) {
  CommandState& s = Commands();
  if (s.queued.empty()) return;
  std::string path = s.queued.front();
  // Taken off the queue before it runs, so a call that arrives while the open is under way gets
  // the next path and not this one again.
  s.queued.erase(s.queued.begin());
  DocumentFileSpec spec;
  int32_t result = SpecOfPath(path, &spec) ? OpenSongDocumentOfType(spec)
                                           : static_cast<int32_t>(host::ERROR_FILENAME_EXCED_RANGE);
  if (result != 0 && result != kDocCancelled)
    PostCall(ReportOpenErrorLater, static_cast<uintptr_t>(static_cast<uint32_t>(result)));
  // AutoloadSong empties the queue itself through RunQueuedOpens, which passes false here;
  // otherwise the two would call each other.
  if (autoloadAfter && OpenDocuments().empty()) AutoloadSong();
}

void RunQueuedOpenLater(uintptr_t) { RunQueuedOpen(true); }

}  // namespace

// Queues the path and returns 0, which says nothing about whether the file will open. The two
// numbers are not used.
int OpenDocumentFile(const std::string& path, int, int) {
  CommandState& s = Commands();
  s.requests.push_back(path);
  s.queued.push_back(path);
  // One call is posted for each path. If the autoload step has emptied the queue by then, the call
  // finds nothing and returns. When posting fails, the open runs at once.
  if (!PostCall(RunQueuedOpenLater, 0)) RunQueuedOpen(true);
  return 0;
}

// Returns how many paths were tried, whether or not they opened.
int RunQueuedOpens() {
  int n = 0;
  while (!Commands().queued.empty()) {
    RunQueuedOpen(false);
    ++n;
  }
  return n;
}

void AutoloadSong() {
  ++Commands().autoloads;
  // The files asked for on the command line open first; the autoload song
  // comes only when none of them opened, and never replaces a song that is
  // active already.
  RunQueuedOpens();
  if (!OpenDocuments().empty() || ActiveSong() || PlayingSong()) return;
  DocumentFileSpec spec;
  // The folder stays empty, so OpenDocumentFile takes the current one.
  spec.name = kAutoloadName;
  Document* document = nullptr;
  int32_t status = OpenDocumentFile(&document, &spec, kAccessReadWrite);
  // The path is forgotten, so that the song serves as a starting point and is not tied to the
  // autoload file.
  if (status == 0 && FinishOpenDocument(document, true, 0) == 0) ForgetDocumentPath(document);
  if (!OpenDocuments().empty()) return;
  // With this modifier bit set the user gets the open dialog; otherwise NewSongCommand tries the
  // autoload song in the program's folder before it makes an empty one.
  if (GetModifierKeys() & 0x04) {
    OpenSongCommand();
  } else {
    NewSongCommand(false);
  }
}

// ---- Commands ----

int32_t CloseActiveSong() {
  // Without an active document there is nothing to ask, and 0 lets the caller go on. Callers test
  // ActiveDocument() afterwards as well, since 0 does not promise that no document is active.
  Document* active = ActiveDocument();
  if (!active) return 0;
  int32_t result = SaveDocument(active, kSaveBeforeClosing);
  if (result == kDocCancelled) return result;
  ReportFileError(result);
  CloseDocument(active);
  return 0;
}

int32_t NewSongCommand(bool plain) {
  if (CloseActiveSong() == kDocCancelled || ActiveDocument()) return kDocCancelled;
  if (!plain) {
    DocumentFileSpec spec;
    spec.folder = host::ProgramFolder();
    if (!spec.folder.empty() && spec.folder.back() != '/') spec.folder += '/';
    spec.name = kAutoloadName;
    // Tested first, so that a missing autoload file leads quietly to an empty song.
    if (host::GetFileAttributes((spec.folder + spec.name).c_str()) != host::INVALID_FILE_ATTRIBUTES) {
      std::string current = GetCurrentFolder();
      Document* document = nullptr;
      int32_t status = OpenDocumentFile(&document, &spec, kAccessRead);
      // Opening made the program's folder the current one; the user's folder comes back whether or
      // not the open worked.
      SetCurrentFolder(current);
      int32_t result = FinishOpenDocument(document, true, status);
      if (result == 0) {
        Document* opened = ActiveDocument();
        ForgetDocumentPath(opened);
        if (opened) SetUniqueDocumentName(opened, "Untitled", true);
      }
      // Any other result, kDocNewInstead included, falls through to the empty song below and is
      // not reported.
      if (result == 0 || result == kDocCancelled) return result;
    }
  }
  Document* document = nullptr;
  int32_t status = NewDocument(&document);
  int32_t result = FinishOpenDocument(document, false, status);
  ReportFileError(result);
  return result;
}

int32_t OpenSongCommand() { return OpenFileSpecCommand(nullptr); }

int32_t OpenFileSpecCommand(const DocumentFileSpec* spec) {
  // Closing one document may bring another to the front, hence the loop. The comparison with
  // `active` ends it when the close left the same document active, which would otherwise repeat
  // without end.
  while (Document* active = ActiveDocument()) {
    if (CloseActiveSong() == kDocCancelled || ActiveDocument() == active) return kDocCancelled;
  }
  Document* document = nullptr;
  int32_t status = OpenDocumentFile(&document, spec, kAccessReadWrite);
  if (status == kDocCancelled) return status;
  int32_t result = FinishOpenDocument(document, true, status);
  if (result == kDocNewInstead) result = NewDocumentInstead();
  ReportFileError(result);
  return result;
}

// ---- Song document callbacks ----

int32_t ActivateSongDocument(Document* document, int32_t) {
  // The size test comes before the header is read, so a handle too small for a song file is
  // refused, as is a block whose magic is not the valid one. Both end with no current song and -1.
  if (document && document->songHandle && GetHandleSize(document->songHandle) >= kSmallestSongFile) {
    Ptr32 block = HandleData(document->songHandle);
    SetCurrentSong(block);
    if (SongHeaderRef(block).Magic() == kSongMagicValid) {
      // A block that moved (the memory redistribution) leaves the open-song
      // list under its old address and joins it under the new one.
      if (document->listedSong != block) {
        if (document->listedSong) RemoveOpenSong(document->listedSong);
        AddOpenSong(block);
        document->listedSong = block;
      }
      RelocateSong();
      EditorHooksTable().loadGlobalFormat();
      return 0;
    }
  }
  SetCurrentSong(0);
  return -1;
}

int32_t DeactivateSongDocument(Document*, int32_t) {
  SetCurrentSong(0);
  return 0;
}

int32_t NewSongDocument(Document* document, int32_t) {
  if (!document) return kDocMemoryError;
  // An existing handle is reused. On failure it is disposed of and the field cleared, so the
  // document keeps no dead handle.
  if (!document->songHandle) document->songHandle = NewHandle(0);
  if (document->songHandle) SetHandleSize(document->songHandle, kNewSongBytes);
  if (!document->songHandle || MemError() || GetHandleSize(document->songHandle) < kNewSongBytes) {
    Alert(1, kNoMemoryForSong);
    if (document->songHandle) DisposeHandle(document->songHandle);
    document->songHandle = 0;
    return kDocMemoryError;
  }
  ResetScreensetStateFlag();
  // Locked because LoadSongImage gets the bare address of the block.
  HLock(document->songHandle);
  LoadSongImage(HandleData(document->songHandle), GetHandleSize(document->songHandle), LoadMode::kNew);
  // Noted before the redistribution, so that ActivateSongDocument can tell when the block has
  // moved and list it under its new address.
  document->listedSong = HandleData(document->songHandle);
  RedistributeSongMemory();
  // A non-zero result ends here as success, without this method opening any window.
  if (AttachLoadedSong() != 0) return 0;
  TopDocument(document);
  if (!OpenWindowOfType(WT_ARRANGE, -1)) return kDocMemoryError;
  FindWindowOfType(WT_TRANSPORT, -1, kFindOpen | kFindAnyDocument);
  return 0;
}

// Turns the file's bytes in the song handle into a running song, both for an open and for a
// revert: it makes room, lets ImportMidiFile convert the data, loads the image, attaches the song
// and restores its windows. On failure it disposes of the handle before returning.
int32_t OpenSongDocument(Document* document, int32_t) {
  if (!document || !document->songHandle) return kDocMemoryError;
  Handle handle = document->songHandle;
  const Handle initialHandle = handle;
  int32_t failure = 0;
  uint32_t fileBytes = 0;
  for (int attempt = 0;; ++attempt) {
    MakeUndo(kUndoNothing, 0, 0);  // the undo step goes: it names what is no longer there
    HUnlock(handle);
    // The length of the file's data, taken before the block grows; LoadSongImage gets it beside
    // the larger block size.
    fileBytes = GetHandleSize(handle);
    if (MaxMem(nullptr) < kLeastMaxMem) {
      failure = kDocMemoryError;
      break;
    }
    // The file plus spare room, but no less than a new song has: 20000 bytes ask for 80000, since
    // 50000 is too little, and 100000 bytes ask for 130000.
    uint32_t wanted = std::max<uint32_t>(fileBytes + kOpenSongExtra, kNewSongBytes);
    ClearMemError();
    SetHandleSize(handle, wanted);
    if (!MemError() && GetHandleSize(handle) == wanted) break;
    // Attempts 0 to 7 may ask and retry; attempt 8 gives up without asking. That makes at most
    // nine tries with eight redistributions between them.
    if (attempt >= kMemoryRetries || Alert(1, kMemoryShort) != 1) {
      failure = kDocMemoryError;
      break;
    }
    RedistributeSongMemory();
  }
  if (failure == 0) {
    HLock(handle);
    SetFrontDocument(document);
    if (ImportMidiFile(document, fileBytes) != 0) {
      failure = kDocCancelled;
    } else if (document->songHandle != handle) {
      // The import put another handle into the document, so the work goes on with that one. It is
      // unlocked to grow and locked again, since its bare address is used next.
      handle = document->songHandle;
      fileBytes = GetHandleSize(handle);
      HUnlock(handle);
      SetHandleSize(handle, std::max<uint32_t>(fileBytes + kOpenSongExtra, kNewSongBytes));
      HLock(handle);
    }
  }
  // Compared with the first handle, because `handle` has already followed the change.
  const bool imported = failure == 0 && document->songHandle != initialHandle;
  if (failure == 0) {
    LoadSongImage(HandleData(handle), GetHandleSize(handle), LoadMode::kOpen, fileBytes);
    // An imported file's song is named as its document ("From NAME"), so
    // that the windows' titles name it.
    if (imported) SetSongNameFromFile(document->name);
    document->listedSong = HandleData(handle);
    RedistributeSongMemory();
    if (AttachLoadedSong() != 0) return 0;
    ResetScreensetStateFlag();
    // Read again, as the redistribution may have moved the block.
    SongPtr song = HandleData(document->songHandle);
    const bool restored = RestoreScreenset(SongHeaderRef(song).Screenset()) > 0;
    // One restored window is enough. Without any, an arrange window is opened, and if that fails
    // too the song is taken down again.
    if (restored || OpenWindowOfType(WT_ARRANGE, -1)) return 0;
    failure = kDocMemoryError;
    // The song leaves the active or playing place and the open-song list before its memory goes,
    // so that neither refers to a freed block.
    if (song == ActiveSong() || song == PlayingSong()) TopSong(0);
    RemoveOpenSong(song);
    document->listedSong = 0;
  }
  handle = document->songHandle;
  // Marked as released before the block is freed, so that the valid magic does not linger in it;
  // the size test makes sure that the magic fits.
  if (handle && GetHandleSize(handle) >= 4) SongHeaderRef(HandleData(handle)).SetMagic(kSongMagicReleased);
  if (handle) DisposeHandle(handle);
  document->songHandle = 0;
  return failure;
}

// Ignores its document and works on the current song, so the document must be active when this is
// called. Returns 1 in every case.
int32_t CloseSongDocument(Document*, int32_t) {
  if (!CurrentSong()) return 1;
  if (SongValid()) {
    unbuild_memory();
    // The redistribution is posted rather than run here, unlike in the new and open callbacks.
    PostRedistributeSongMemory();
  } else {
    SetCurrentSong(0);
  }
  return 1;
}

int32_t CloseSongWindows(Document* document, int32_t) {
  SendCloseToDocumentWindows(document);
  // Activated after its windows have closed, because CloseSongDocument releases whichever song is
  // current.
  ActivateDocument(document);
  return CloseSongDocument(document, 0);
}

void InstallSongDocumentCallbacks(Document* document) {
  if (!document) return;
  document->callbacks[kDocActivate] = ActivateSongDocument;
  document->callbacks[kDocDeactivate] = DeactivateSongDocument;
  document->callbacks[kDocNew] = NewSongDocument;
  document->callbacks[kDocOpen] = OpenSongDocument;
  document->callbacks[kDocClose] = CloseSongDocument;
  document->callbacks[kDocPrepareSave] = PrepareSongSave;
  document->callbacks[kDocCloseWindows] = CloseSongWindows;
  // The open callback serves here too: after a revert the handle holds raw file bytes, as after an
  // open.
  document->callbacks[kDocReverted] = OpenSongDocument;
  document->callbacks[kDocWrite] = WriteSong;
  // A song brought to the front without a window opens one for the selection.
  WindowStateOf(document).openWindow = OpenDocumentWindowForSelection;
}

void InstallDocumentCallbacks(void* document) { InstallSongDocumentCallbacks(static_cast<Document*>(document)); }

// ---- Dropped files ----

void AcceptDroppedFiles(host::HWND window) { host::DragAcceptFiles(window, true); }
void RefuseDroppedFiles(host::HWND window) { host::DragAcceptFiles(window, false); }

// Gives 0 until a file has been dropped on an arrange window; after that the same block, with the
// latest drop in it.
host::Addr32 DroppedFileSpec() { return Commands().droppedSpec; }

// An arrange window gets the first usable file through a change notice and the rest are ignored.
// Elsewhere each .ZSG file is opened in turn, which closes the song opened before it.
void HandleDroppedFiles(uint32_t window, bool arrange, host::HDROP drop) {
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  host::UINT count = host::DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
  for (host::UINT i = 0; i < count; ++i) {
    char buffer[kDocumentPathBytes] = {};
    host::DragQueryFileA(drop, i, buffer, sizeof buffer);
    std::string path(buffer, strnlen(buffer, sizeof buffer));
    uint32_t type = FileTypeOfName(path);
    DocumentFileSpec spec;
    if (!SpecFromPath(path, &spec)) continue;
    if (arrange) {
      if (type != FileTypeCode(".MID") && type != FileTypeCode(".ZSG")) continue;
      CommandState& s = Commands();
      if (!s.droppedSpec) s.droppedSpec = AllocBlockClear(kDroppedSpecBytes);
      if (!s.droppedSpec) break;
      uint8_t* bytes = host::HostPtr(s.droppedSpec);
      std::memset(bytes, 0, kDroppedSpecBytes);
      // One byte less than the field is copied into the zeroed block, so both strings end with a
      // zero.
      std::memcpy(bytes + 2, spec.folder.data(), std::min(spec.folder.size(), kDocumentPathBytes - 1));
      std::memcpy(bytes + 2 + kDocumentPathBytes, spec.name.data(), std::min(spec.name.size(), kDocumentPathBytes - 1));
      // The notice carries the block's address, not a copy, so its contents last until the next
      // such drop.
      PostChangeNotice(CN_FILES_DROPPED, window, 0, 0, s.droppedSpec, 0);
      break;
    }
    if (type == FileTypeCode(".ZSG")) OpenFileSpecCommand(&spec);
  }
  // Reached also after the breaks above, so the drop handle is released once on every path.
  host::DragFinish(drop);
}

// ---- Tests ----

const std::vector<std::string>& DocumentOpenRequests() { return Commands().requests; }
int AutoloadRuns() { return Commands().autoloads; }
int DocumentsOpened() { return Commands().opened; }
void ResetDocumentCommandsForTesting() {
  CommandState& s = Commands();
  s.requests.clear();
  s.autoloads = 0;
  s.opened = 0;
  // The old message text stays, but with the id at -1 ShowMessageAlert will not show it. The drop
  // block is kept for reuse.
  s.messageId = -1;
  s.queued.clear();
}

}  // namespace orvandel
