/*
 * Takes the export from the user's selection to the file on disk. ExportMidiFile runs three steps
 * in a fixed order: CheckMidiExport, AskMidiFileName and WriteMidiFile; a cancel in either of the
 * first two ends the command before the file is touched. One MidiExportScan carries the source and
 * the start reference from the check to the write. The recursive scan gathers no bytes: it lowers
 * the start reference and counts tracks, and BuildMidiFileBytes then makes the file's content.
 */
#include "platform/midi_file_export_command.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "host/kernel/files.h"
#include "platform/alerts.h"
#include "platform/editor_window_record.h"
#include "platform/song_document_commands.h"
#include "platform/window_hooks.h"
#include "platform/window_records.h"
#include "song/documents.h"
#include "song/event_cells.h"
#include "song/event_selection.h"
#include "song/launches.h"
#include "song/midi_file_export.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"

namespace orvandel {

namespace {

// Ten steps of this size lead from the scan's default start reference 0x960000 to 0.
constexpr int32_t kExportBar = 0xF0000;
// Depths 0 to 32 are scanned; anything nested deeper is left out, which bounds the recursion.
constexpr int kMaxScanDepth = 32;

constexpr char kNothingSelected[] = "[1][No Tracks selected|or no MIDI Event found][Cancel]";
// CheckMidiExport switches on the number of the button, so the order Move all, Upbeat, Cancel must
// stay in step with its cases.
constexpr char kUpbeatQuestion[] =
    "[1][There are some events|before position '1 1 1  1'.|Move all selected tracks|or put all upbeat events|to "
    "position '1 1 1  1'][Move all|Upbeat|Cancel]";
constexpr char kNoMemory[] = "[1][Not enough Memory|to save MIDI File!][Cancel]";
constexpr char kNothingWritten[] = "[1][No tracks or no Events found!][Cancel]";

bool HasSelectedEvent(Ptr32 list) {
  CellSpan span = ListSpan(list);
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c))
    if (IsCellSelected(c)) return true;
  return false;
}

void Scan(MidiExportScan& scan, int32_t sequence, bool all, int64_t offset, int depth) {
  if (scan.done || depth > kMaxScanDepth) return;
  Ptr32 header = GetSeqPtr(sequence);
  if (!header) return;
  Ptr32 list = SequenceRef(header).Events();
  CellSpan span = ListSpan(list);
  if (IsFolder(sequence)) {
    int32_t startOffset = SongHeaderRef(CurrentSong()).StartOffset();
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c) && !scan.done; c = NextEvent(span, c)) {
      // The selection matters only in the folder the scan starts with: nested calls pass `all` as
      // true, so the whole content of a selected folder is scanned.
      if (!all && !IsCellSelected(c)) continue;
      int32_t played = GetLaunchSequence(c);
      if (played <= 0) return;  // a folder event that is no Launch
      // The number is entered before the nested scan, so folders that launch each other do not
      // recurse endlessly.
      if (!scan.visited.insert(played).second) continue;
      // With offset 0 and start offset 0x960000, a Launch at 0xA50000 passes 0xF0000 on; an event
      // at 0x960000 in its sequence then counts as 0xA50000.
      Scan(scan, played, true, int64_t{PositionOfWord(CellWord(c))} + offset - startOffset, depth + 1);
      // The nested scan moved through the song: the list may stand elsewhere.
      header = GetSeqPtr(sequence);
      if (!header) return;
    }
    return;
  }
  bool counted = false;
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    uint8_t status = CellStatus(c);
    if (status < 0x80 || status > 0xF0) continue;
    counted = true;
    int64_t at = int64_t{PositionOfWord(CellWord(c))} + offset;
    // From 0x960000, an event at 0x950000 takes one step to 0x870000 and one at 0x860000 takes
    // two, to 0x780000. At 0 nothing can move the reference further, so `done` ends the whole
    // scan.
    while (at < scan.startReference) {
      scan.startReference -= kExportBar;
      if (scan.startReference <= 0) {
        scan.startReference = 0;
        scan.done = true;
        break;
      }
    }
    if (scan.done) break;
  }
  if (counted) ++scan.tracks;
}

}  // namespace

int32_t MidiExportSource() {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return -1;
  int32_t shown = EditorWindowSeq(TopEditorWindow());
  // A window number that no longer resolves to a sequence falls through to the root folder.
  if (shown > 0 && GetSeqPtr(shown)) return shown;
  return SongHeaderRef(song).RootFolder();
}

void ScanMidiExport(MidiExportScan& scan, int32_t sequence, bool all, int64_t offset) {
  Scan(scan, sequence, all, offset, 0);
}

int CheckMidiExport(MidiExportScan& scan) {
  scan = MidiExportScan{};
  scan.source = MidiExportSource();
  Ptr32 header = scan.source > 0 ? GetSeqPtr(scan.source) : 0;
  if (!header) {
    Alert(1, kNothingSelected);
    return 1;
  }
  // This must come before the scan, which passes over unselected folder events and would find no
  // tracks.
  if (!HasSelectedEvent(SequenceRef(header).Events())) PostSelectionNotice(SelectAllOfSeq(scan.source));
  scan.startReference = kPositionBar1;
  ScanMidiExport(scan, scan.source, false, MidiExportTimeOffset(scan.source));
  if (scan.tracks == 0) {
    Alert(1, kNothingSelected);
    return 1;
  }
  if (scan.startReference < kPositionBar1) {
    switch (Alert(1, kUpbeatQuestion)) {
      case 1: break;                                         // Move all: the whole file shifts by those bars
      case 2: scan.startReference = kPositionBar1; break;    // Upbeat: earlier events at bar 1
      default: return 1;
    }
  }
  return 0;
}

int AskMidiFileName(std::string* path) {
  if (!path) return 0;
  Document* d = ActiveDocument();
  return SaveFileDialog(path, d ? ReplaceExtension(d->name, "MID") : std::string(), "Save MIDI File as:",
                        kMidiFileFilter, "MID");
}

int WriteMidiFile(const std::string& path, int32_t source, int32_t startReference) {
  WindowHooksTable().pushCursor();
  int result = 0;
  int tracks = 0;
  std::vector<uint8_t> bytes;
  try {
    bytes = BuildMidiFileBytes(tracks, source, startReference);
  } catch (const std::bad_alloc&) {
    // Caught here so that the cursor pushed above is still popped.
    result = kExportNoMemory;
  }
  // Tested before the track count, which says nothing reliable once the build has broken off.
  if (result == kExportNoMemory) {
    Alert(1, kNoMemory);
  } else if (tracks == 0) {
    Alert(1, kNothingWritten);
  } else {
    result = WriteFileReplacing(path, bytes);
  }
  WindowHooksTable().popCursor();
  return result;
}

int ExportMidiFile() {
  if (!IsSong(CurrentSong())) return kExportCancelled;
  MidiExportScan scan;
  if (CheckMidiExport(scan) != 0) return kExportCancelled;
  std::string path;
  if (!AskMidiFileName(&path)) return kExportCancelled;
  return WriteMidiFile(path, scan.source, scan.startReference);
}

}  // namespace orvandel
