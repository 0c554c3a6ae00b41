// Opening, reading, saving, reverting and closing song documents, the
// messages they show, the song documents' callbacks, the autoload song and
// dropped files.
//
// Files are outside input: a read that brings fewer bytes than the file's
// size fails (-130), and what a read brings is checked by the song loader
// before anything walks it.  A save writes a temporary file beside the
// file (through a symbolic link, beside the file it names) and puts it in
// place of the old file only when the whole song was written, so a failed
// save leaves the old file as it was; the file keeps its links, mode, owner
// and group (host/kernel/file_replacement.h).
// Names reach alerts as alert parameters (shown as they are), never as
// part of an alert's text.  User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/mem/address_space.h"
#include "host/types.h"
#include "host/user/drop_files.h"
#include "song/documents.h"

namespace orvandel {

inline constexpr int kMessageOpenCopy = 10000;
inline constexpr int kAccessRead = 1;
inline constexpr int kAccessReadWrite = 3;

// Save kinds.
inline constexpr int kSavePlain = 0;
inline constexpr int kSaveAs = 1;
inline constexpr int kSaveBeforeClosing = 2;
inline constexpr int kSaveBeforeQuitting = 3;

// ---- Messages from string resources ----
// Loads string resource `id` (up to 256 characters) as the message: "^0"
// to "^3" stand for the arguments (a null argument gives its digit), "^"
// before any other character gives that character.  0 when the resource is
// missing (the remembered id is then -1).
int LoadMessage(int id, const char* p0, const char* p1, const char* p2, const char* p3);
// Shows the message as an alert, its arguments as alert parameters, when
// `id` is the one remembered; otherwise answers the default button.
int ShowMessageAlert(int id, int defaultButton);
// The message as the user reads it (arguments in place).
std::string MessageText();
// A string resource of up to 256 characters; empty when missing.
std::string LoadResString(int id);

// ---- The document list at start-up ----
// Empties the list and the active document.
void ClearDocumentList();
bool DocumentActive();

// ---- Opening, reading, writing ----
// Opens a file as a new document (the Open dialog without a spec): see the
// source for the copy question.  0 with *out set, or an error code (no
// document is left behind).  A file this user may not read is refused by
// an alert that names it (and -128), never offered as a copy.
int32_t OpenDocumentFile(Document** out, const DocumentFileSpec* spec, int access);
// The open routine of both document types: closes the active document
// (asking to save), then opens the file and finishes the open; the copy
// question's "New Document" makes a new song in its place.
int32_t OpenSongDocumentOfType(const DocumentFileSpec& spec);
// The registered open routine (a path, from the command line or a hand-over
// of a second start): queues OpenSongDocumentOfType of it (a relative path
// taken from the current folder) for the next idle pass, so that a
// hand-over never holds its sender while the open asks a question, and
// answers 0.  The start-up's autoload step runs the queue at once.  A
// failed open is reported at the next idle pass.
int OpenDocumentFile(const std::string& path, int mode, int flags);
// Runs the queued opens now; answers how many ran.
int RunQueuedOpens();
int32_t ReadDocument(Document* document);
int32_t WriteDocument(Document* document);
int32_t FinishOpenDocument(Document* document, bool open, int32_t status);
int32_t SaveDocument(Document* document, int kind);
// The name the Save dialog starts with: the document's name with the song
// extension when it is a valid file name, else empty.
std::string ProposedSaveName(const std::string& name);
int32_t RevertDocument(Document* document);
// Asks every window of the document to rebuild its title (the windows'
// document-saved handler), after a save gave it a new name; when it is the
// active document, the windows of no document (which show the active song)
// too.
void RetitleDocumentWindows(Document* document);
// Start-up: "AUTOLOAD.ZSG" from the current folder as an untitled
// document; without it the New command (the Open command with Shift).
// The queued opens run first; the autoload song comes only when no
// document is open after them and no song is active already.
void AutoloadSong();

// ---- Commands ----
// The New command: closes the active song; then a new document from
// "AUTOLOAD.ZSG" of the program folder as a template (not with `plain`),
// or an empty new song.
int32_t NewSongCommand(bool plain);
// The Open command (the Open dialog).
int32_t OpenSongCommand();
// The Close command: the save question, then the document is closed.
// -128 when the user cancelled.
int32_t CloseActiveSong();
// Opens a file spec after closing every document.
int32_t OpenFileSpecCommand(const DocumentFileSpec* spec);

// ---- File dialogs ----
// The Open and Save dialogs; 0 on Cancel, else 1 with the chosen path.
// A filter is the dialog's list of name and pattern pairs, each ended by a
// zero, the list by a second zero; a null title is the dialog's own.
inline constexpr char kOpenDocumentFilter[] = "All suitable files\0*.ZSG;*.MID\0Songs\0*.ZSG\0MIDI Files\0*.MID\0";
inline constexpr char kSongFileFilter[] = "Songs\0*.ZSG\0";
inline constexpr char kMidiFileFilter[] = "Standard MIDI Files\0*.MID\0";
int OpenFileDialog(std::string* path, const char* title, const char* filter = kOpenDocumentFilter);
int SaveFileDialog(std::string* path, const std::string& proposed, const char* title,
                   const char* filter = kSongFileFilter, const char* defaultExtension = "ZSG");

// ---- Song document callbacks ----
void InstallSongDocumentCallbacks(Document* document);
// The start-up's callback installer (a Document*).
void InstallDocumentCallbacks(void* document);
int32_t ActivateSongDocument(Document* document, int32_t argument);
int32_t DeactivateSongDocument(Document* document, int32_t argument);
int32_t NewSongDocument(Document* document, int32_t argument);
int32_t OpenSongDocument(Document* document, int32_t argument);
int32_t CloseSongDocument(Document* document, int32_t argument);
int32_t CloseSongWindows(Document* document, int32_t argument);

// ---- Dropped files ----
void AcceptDroppedFiles(host::HWND window);
void RefuseDroppedFiles(host::HWND window);
// Over an arrange window (`arrange` set) the first song or MIDI file is
// posted to it (CN_FILES_DROPPED with the dropped-file spec); over any
// other window every song file is opened.
void HandleDroppedFiles(uint32_t window, bool arrange, host::HDROP drop);
// The program-wide dropped-file spec (drive, spare, folder[260],
// name[260], extra) in the 32-bit space; 0 before the first drop.
host::Addr32 DroppedFileSpec();

// ---- Tests ----
// The paths the registered open routine was given, how often the autoload
// step ran, and how many files the commands opened.
const std::vector<std::string>& DocumentOpenRequests();
int AutoloadRuns();
int DocumentsOpened();
void ResetDocumentCommandsForTesting();

}  // namespace orvandel
