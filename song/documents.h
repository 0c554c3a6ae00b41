// Song documents: the open files (song files and Standard MIDI Files turned
// into songs), the list of open documents and the active one, the names
// and folders of their files, and the per-document callbacks through which
// the song model does its part of every step.
//
// A `Document` is a runtime record of the user interface (never written to
// a file).  Its folder and name are bounded fields of 260 bytes: a longer
// text is cut, so no name ever runs past its field.  An empty folder means
// the document is untitled.  User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/mem/address_space.h"
#include "host/types.h"
#include "platform/handle_memory.h"

namespace orvandel {

struct Document;

// The callback slots, in the record's order.
enum DocumentSlot : int {
  kDocActivate,
  kDocDeactivate,
  kDocNew,
  kDocOpen,
  kDocClose,
  kDocPrepareSave,
  kDocAfterReadOrWrite,
  kDocOpenWindow,
  kDocSpare1,
  kDocSpare2,
  kDocCloseWindows,
  kDocReverted,
  kDocWrite,
  kDocRead,
  kDocCallbackCount
};
using DocumentCallback = int32_t (*)(Document* document, int32_t argument);

inline constexpr size_t kDocumentPathBytes = 260;
// The name a new document starts from (made unique).
inline constexpr char kUntitledDocumentName[] = "Untitled";

// Result codes of the document layer.
inline constexpr int32_t kDocMemoryError = -108;
inline constexpr int32_t kDocCancelled = -128;
inline constexpr int32_t kDocShortWrite = -129;
inline constexpr int32_t kDocShortRead = -130;
inline constexpr int32_t kDocAlreadyOpen = -148;
inline constexpr int32_t kDocNewInstead = -29999;

struct Document {
  int32_t changed = 0;            // unsaved changes
  int32_t copy = 0;               // opened as a copy (already open or read-only); cleared by a save
  int32_t readOnly = 0;           // cleared when the changed flag is set
  host::HANDLE file = 0;          // while a read or write is under way
  uint8_t drive = 0;              // always 0: there are no drive letters
  char folder[kDocumentPathBytes] = {};  // ends in '/'; empty: untitled
  char name[kDocumentPathBytes] = {};    // the file name and Window-menu text
  uint32_t fileSpecExtra = 0;
  DocumentCallback callbacks[kDocCallbackCount] = {};
  Handle songHandle = 0;          // the song block
  uint16_t menuId = 0;            // Window-menu command id, 0 without an entry
  int32_t opened = 0;             // the new or open callback succeeded
  host::Addr32 listedSong = 0;    // where its song block stood when it joined the open-song list
};

// A file as it reaches the document layer (Open dialog, recent files,
// command line, dropped files): folder (ending in '/') and name.
struct DocumentFileSpec {
  uint8_t drive = 0;
  std::string folder;
  std::string name;
  uint32_t extra = 0;
};

// Copies `text` into a 260-byte field, cut to 259 characters.
void SetDocumentField(char (&field)[kDocumentPathBytes], const std::string& text);
// The folder and name joined.
std::string DocumentPath(const Document* document);

// ---- The list ----
// The open documents, newest first.
std::vector<Document*>& OpenDocuments();
Document* ActiveDocument();
// Sets the active document without calling any callback (memory moves
// and tests).
void SetActiveDocument(Document* document);
// Activates a document (or none, null): the old one's deactivate callback,
// then the new one's activate callback once it has been opened; a document
// that is not in the list is ignored, and activating the active one again
// does nothing unless its activation failed before.
void ActivateDocument(Document* document);
// The memory redistribution's re-activation: with `activate` false the
// document's deactivate callback runs, with true its activate callback
// (or, without one, its song block becomes the current song).
void ActivateDocument(Document* document, bool activate);
// The active document's callback in a slot; 0 without one.
int32_t CallDocumentHook(int slot, int32_t argument);
// Allocates a document named "Untitled" (made unique), with an empty song
// handle and its callbacks installed, links it first and activates it.
int32_t NewDocument(Document** out);
// Sends close to its windows, runs its close callback, unlinks it, frees
// its song handle and the record, and activates the first remaining one.
void CloseDocument(Document* document);
bool IsDocumentChanged(const Document* document);
// Answers the old value; a nonzero value also clears the read-only flag.
int32_t SetDocumentChanged(Document* document, int32_t value);
bool DocumentHasFile(const Document* document);
void ForgetDocumentPath(Document* document);
// Closes the document's open file, if any, and marks it as having no file,
// so a plain save asks for one and never writes over the file it came from.
void CloseDocFile(Document* document);
// Whether an open document has this name and folder (case ignored).
bool IsFileOpen(const DocumentFileSpec& spec);
// Gives the document the name, made unique against the other open
// documents (case ignored): the character in front of the first '.' (the
// last one without a '.') is stepped, a digit 1-9 to the next code, any other
// to '1', at most 10 times.  -148 when a document with a file has that
// name and `allowSame` is false.
int32_t SetUniqueDocumentName(Document* document, const std::string& name, bool allowSame);
// The document that was active before the newest one was created.
Document* PreviousActiveDocument();
// The callback installer every new document runs (set by the start-up).
using DocumentInstaller = void (*)(void* document);
void SetDocumentCallbackInstaller(DocumentInstaller installer);

// ---- Window menu ----
// The Window-menu entries of the documents: command id (1800 ..) and text.
struct WindowMenuEntry {
  uint16_t id = 0;
  std::string text;
  bool checked = false;
};
void SetWindowMenuEntry(Document* document);
void RemoveWindowMenuItems();
void RebuildWindowMenu();
const std::vector<WindowMenuEntry>& WindowMenuEntries();

// ---- File names ----
// Keeps an extension (of at most 3 characters after the last '/') equal to
// `extension` (case ignored); otherwise replaces or appends it.
std::string ReplaceExtension(const std::string& name, const std::string& extension);
std::string StripExtension(const std::string& name);
std::string DefaultTypeExtension();
// False for control characters, space, '*', '/', ':', '?', '\\', 127 and
// every byte from 128.
bool IsValidFileName(const std::string& name);
// Splits a full path into folder (through the last '/') and name; false
// for a path without a '/'.
bool SpecFromPath(const std::string& path, DocumentFileSpec* spec);
// The current folder with a trailing '/'.
std::string GetCurrentFolder();
int32_t SetCurrentFolder(const std::string& path);

// Empties the list (start-up): the records it made are freed, their song
// handles left to the handle memory.
void ForgetAllDocuments();
// Tests: no documents, no menu entries (records are left to their owners).
void ResetDocumentsForTesting();

}  // namespace orvandel
