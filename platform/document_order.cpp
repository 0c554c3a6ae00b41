/*
 * Keeps a window-layer record for each document in a map keyed by the document's address, next to
 * the last document topped and a flag that suspends topping during a screenset restore.
 * TopDocument is the main path: it makes the song and the document current, then renumbers the
 * front order through SetFrontDocument when either changed. The changed-flag helpers act on the
 * active document, while CurWindowSong goes by the current window's document. A document's record
 * has to be forgotten before its address can serve another one.
 */
#include "platform/document_order.h"

#include <map>

#include "engine/song_activation.h"
#include "host/kernel/files.h"
#include "host/kernel/handles.h"
#include "platform/song_pointers.h"
#include "platform/window_manager.h"
#include "song/documents.h"
#include "song/edit_lock.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

struct OrderState {
  std::map<const Document*, DocumentWindowState> documents;
  const Document* lastTopped = nullptr;
  bool screensetRestoring = false;
};

OrderState& O() {
  static OrderState state;
  return state;
}

}  // namespace

// A first lookup creates the record with its defaults, so even asking for the front order adds
// one. The reference stays valid while other documents come and go, until this one is forgotten or
// everything is reset.
DocumentWindowState& WindowStateOf(const Document* document) { return O().documents[document]; }
void ForgetDocumentWindowState(const Document* document) {
  O().documents.erase(document);
  // A later document at the same address must count as newly topped.
  if (O().lastTopped == document) O().lastTopped = nullptr;
}

int DocumentFrontOrder(const Document* document) { return document ? WindowStateOf(document).frontOrder : 2; }
void SetDocumentFrontOrder(Document* document, int order) {
  if (document) WindowStateOf(document).frontOrder = order;
}

void SetFrontDocument(Document* document) {
  // With A 0, B 1 and C 2, fronting C gives A 1, B 2 and C 0. Fronting A again finds no other
  // front document, so B keeps its 1.
  bool anyFront = false;
  for (Document* d : OpenDocuments()) anyFront |= d != document && DocumentFrontOrder(d) == 0;
  for (Document* d : OpenDocuments()) {
    if (d == document) continue;
    int& order = WindowStateOf(d).frontOrder;
    if (order == 0) {
      order = 1;
    } else if (order != 0 && !(order == 1 && !anyFront)) {
      order = 2;
    }
  }
  if (document) WindowStateOf(document).frontOrder = 0;
}

void SetScreensetRestoring(bool restoring) { O().screensetRestoring = restoring; }
bool ScreensetRestoring() { return O().screensetRestoring; }

void TopDocument(Document* document) {
  if (!document || O().screensetRestoring) return;
  SongPtr before = ActiveSong();
  SongPtr song = DocSong(document);
  TopSong(song);
  ActivateDocument(document, true);
  SetActiveDocument(document);
  const bool songChanged = song != before;
  // Two documents can have equal song values, such as 0 for none, so the document is compared as
  // well.
  if (songChanged || document != O().lastTopped) SetFrontDocument(document);
  O().lastTopped = document;
  if (songChanged && song) {
    SongHeaderRef header(song);
    header.SetEngineFlags(static_cast<uint8_t>(header.EngineFlags() | 0x01));
    SyncPlayTables();
  }
}

void SetDocChanged() {
  if (Document* d = ActiveDocument()) SetDocumentChanged(d, 1);
}
int DocChanged() {
  Document* d = ActiveDocument();
  return d && IsDocumentChanged(d) ? 1 : 0;
}
void ClearDocChanged() {
  if (Document* d = ActiveDocument()) SetDocumentChanged(d, 0);
}

SongPtr DocSong(const Document* document) { return document ? HandleData(document->songHandle) : 0; }

SongPtr CurWindowSong() {
  WindowRecord* r = CurrentWindowRecord();
  return r && r->document ? DocSong(r->document) : 0;
}

Document* FindDocumentByMenuId(uint16_t id) {
  for (Document* d : OpenDocuments()) {
    if (WindowStateOf(d).menuId == id) return d;
  }
  return nullptr;
}

void OpenFirstWindowOfDocument(Document* document) {
  if (!document) return;
  auto open = WindowStateOf(document).openWindow;
  if (!open) return;
  int index = 0;
  // The row of the first Windows-menu entry (rows are item values modulo 100).
  for (int i = 0; i < kWindowClassRows; ++i) {
    WindowClassEntry* row = WindowClassRow(i);
    if (row && row->commandId) {
      index = i;
      break;
    }
  }
  open(document, index);
}

int ReadWholeFile(Handle handle, const std::string& path) {
  host::HANDLE file = host::CreateFileA(path.c_str(), host::GENERIC_READ, host::FILE_SHARE_READ, nullptr,
                                        host::OPEN_EXISTING, 0, 0);
  if (file == host::INVALID_HANDLE_VALUE) return -1;
  host::DWORD high = 0;
  host::DWORD size = host::GetFileSize(file, &high);
  // Empty, unknown, or too large for the size + 1 to fit a handle.
  if (size == 0 || high != 0 || size == 0xFFFFFFFFu || size >= 0x7FFFFFFFu) {
    host::CloseHandle(file);
    return -1;
  }
  // The size is at most 0x7FFFFFFE here, so the sum cannot overflow. A read that fails later
  // leaves the handle resized and without its closing zero.
  if (!SetHandleSizeChecked(handle, size + 1)) {
    host::CloseHandle(file);
    return -1;
  }
  // Taken after the resize, so that the address belongs to the resized block.
  uint8_t* data = reinterpret_cast<uint8_t*>(host::HostPtr(HandleData(handle)));
  host::DWORD read = 0;
  host::BOOL ok = host::ReadFile(file, data, size, &read, nullptr);
  host::CloseHandle(file);
  // A short read is an end-of-file error, a failed one an I/O error.
  if (!ok) return -36;
  if (read != size) return -39;
  data[size] = 0;
  return 0;
}

void ResetDocumentOrderForTesting() { O() = OrderState{}; }

}  // namespace orvandel
