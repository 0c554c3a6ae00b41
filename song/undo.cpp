/*
 * Saves one undo step as a small song block of its own, next to a shared state with the step's
 * name, menu text, type and items. MakeUndo makes the image the current song for a while, copies
 * the items the type names into it, and starts over at double the size when a copy fails.
 * CopyForType decides which item goes to which image slot, and the restoring side reads the same
 * slots. Every failed save ends in ClearUndoStep, which frees the image and turns the menu text to
 * the one for no step.
 */
#include "song/undo.h"

#include <cstring>
#include <string>

#include "platform/alerts.h"
#include "platform/current_editor_window.h"
#include "platform/key_names.h"
#include "platform/window_hooks.h"
#include "song/arrangement_compile.h"
#include "song/change_queue.h"
#include "song/clipboard.h"
#include "song/event_copy.h"
#include "song/list_items.h"
#include "song/quiet_alerts.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_files.h"
#include "song/song_memory.h"
#include "song/undo_state.h"

namespace orvandel {
namespace {

UndoState state;

constexpr char kSaveFailed[] = "[3][Warning! Not enough memory!|This operation cannot|be undone][Exit]";
constexpr char kUnknownType[] = "[3][Unknown Undo type][Abort]";

const char* CantUndoText() { return ResolveTextID(MakeTextID('G', "c2")); }

void SetMenuTextToCantUndo() {
  std::strncpy(state.menuText, CantUndoText(), kUndoTextSize - 1);
  state.menuText[kUndoTextSize - 1] = 0;
  state.menuTextSet = true;
  WindowHooksTable().setUndoMenuText(state.menuText);
}

// Whether item n of a list of a song exists (so that a copy of it can only
// fail for want of room).
bool ItemExists(SongPtr song, SongListId list, int32_t n) {
  // A slot can answer 0 or the song's null object; both count as missing, as does a negative n.
  Ptr32 item = n >= 0 ? GetSongItem(song, list, n) : 0;
  return item && item != NullObjectOf(song);
}

// Copies the events of a source item of the song into an item of the
// image (the current song).  A copy that fails marks the attempt failed.
void CopyIntoImage(SongPtr song, SongListId list, int32_t from, int32_t to, uint32_t flags) {
  // A missing source is skipped without being marked as failed; otherwise the image would be
  // doubled up to the cap for an item no size can supply.
  if (!ItemExists(song, list, from)) return;
  if (CopyEvents(song, list, from, list, to, 0, flags) == kCopyError) SetCopyFailed(true);
}

void CopyFolderIntoImage(SongPtr song, int32_t folder, bool allowEmpty) {
  uint32_t flags = kCopyMerged | kCopyDeepSelected | (allowEmpty ? kCopyAllowEmpty : 0);
  CopyIntoImage(song, kSequenceList, folder, 4, flags);
}

// The copies of one type from the song into the image.
void CopyForType(SongPtr song, int type, int32_t a, int32_t b) {
  constexpr uint32_t kAll = kCopyMerged | kCopyAllowEmpty;
  switch (type) {
    case kUndoSequence:
      CopyIntoImage(song, kSequenceList, a, 4, kAll);
      break;
    case kUndoTwoSequences:
      CopyIntoImage(song, kSequenceList, a, 4, kAll);
      // Item 4 already holds sequence a, so b goes to item 0, where the restore looks for it.
      CopyIntoImage(song, kSequenceList, b, 0, kAll);
      break;
    case kUndoFolder:
      CopyFolderIntoImage(song, a, false);
      break;
    case kUndoFolderHeader:
      CopyFolderIntoImage(song, a, true);
      break;
    case kUndoFolderTempo:
      CopyIntoImage(song, kSequenceList, a, 4, kAll | kCopyDeep);
      CopyIntoImage(song, kTempoList, 0, 0, kAll);
      break;
    case kUndoTempo:
      CopyIntoImage(song, kTempoList, a, 0, kAll);
      break;
    case kUndoCycleList:
      CopyIntoImage(song, kCycleList, a, 0, kAll);
      break;
    case kUndoTempoSignatures:
      CopyIntoImage(song, kTempoList, 0, 0, kAll);
      CopyIntoImage(song, kSignatureList, 0, 0, kAll);
      CopyFolderIntoImage(song, a, false);
      break;
    case kUndoGlobalTexts:
      CopyIntoImage(song, kGlobalObjectList, kGlobalTextListItem, kGlobalTextListItem, kAll);
      // The nested step shares a and is limited to these three types, none of which reads b, so 0
      // is passed and the recursion ends after one level.
      if (b == kUndoFolder || b == kUndoFolderHeader || b == kUndoTempoSignatures) CopyForType(song, b, a, 0);
      break;
    case kUndoRecordItem:
      if (ItemExists(song, kUndoRecordList, b) &&
          CopyObjectToList(song, kUndoRecordList, b, kUndoRecordList, 0, 0) < 0)
        SetCopyFailed(true);
      // A negative a means no folder goes with the item, which is why MakeUndo accepts a negative
      // a for this type alone.
      if (a >= 0) CopyFolderIntoImage(song, a, false);
      break;
    default:
      break;
  }
}

// The undo name as the start of the undo text: "Undo" and a blank in
// front unless the name begins with that word.
void SetUndoTextFromName() {
  const char* word = ResolveTextID(MakeTextID('G', "c0"));
  std::string text;
  // With the word "Undo", the name "Cut" becomes "Undo Cut", while "Undo Cut" stays as it is.
  if (std::strncmp(state.name, word, std::strlen(word)) != 0) {
    text = word;
    text += ' ';
  }
  text += state.name;
  SetUndoText(text.c_str());
}

Ptr32 InitImage(Handle image, uint32_t size) {
  Ptr32 block = HandleData(image);
  if (!block) return 0;
  // NewSong takes no block and works on the current song, so the caller must have made the image
  // current before this.
  SongHeaderRef(block).SetBlockEnd(block + size - kBlockEndGap);
  NewSong();
  return IsSong(block) ? block : 0;
}

}  // namespace

UndoState& TheUndoState() { return state; }

// Keep this list in step with CopyForType and the restore: a type accepted here without a copy
// case would save an empty image and still count as a success.
bool UndoTypeRestorable(int type) {
  switch (type) {
    case kUndoSequence:
    case kUndoTwoSequences:
    case kUndoFolder:
    case kUndoFolderHeader:
    case kUndoFolderTempo:
    case kUndoTempo:
    case kUndoTempoSignatures:
    case kUndoCycleList:
    case kUndoRecordItem:
    case kUndoGlobalTexts:
      return true;
    default:
      return false;
  }
}

// The owner fields and the name stay as they were; with the image gone, UndoStepBelongsTo answers
// false whatever the owner says.
void ClearUndoStep() {
  state.type = kUndoNone;
  SetMenuTextToCantUndo();
  if (state.image) DisposeHandle(state.image);
  state.image = 0;
  state.complete = false;
}

void SetUndoName(const char* text) {
  state.name[0] = 0;
  if (!text) return;
  while (*text == ' ') ++text;
  size_t n = 0;
  // "  &Move(&M)|Now" gives "Move": the blanks and the '&' are dropped, the hot-key suffix is
  // skipped, and '|' ends the name.
  for (const char* p = text; *p && *p != '|' && n < kUndoTextSize - 1; ++p) {
    // p[2] is tested before p[3] is read, so a text ending in "(&" is not read past its
    // terminator.
    if (p[0] == '(' && p[1] == '&' && p[2] && p[2] != '|' && p[3] == ')') {
      p += 3;
      continue;
    }
    if (*p == '&') continue;
    state.name[n++] = *p;
  }
  state.name[n] = 0;
}

void SetUndoName(TextID id) { SetUndoName(IsTextID(id) ? ResolveTextID(id) : nullptr); }

const char* GetUndoName() { return state.name; }

void SetUndoText(const char* text) {
  std::string menu;
  size_t n = 0;
  // 193 characters and the TAB leave five for the key's text, since 199 and the terminator fill
  // the buffer. A longer result is reported and cut.
  for (const char* p = text ? text : ""; *p && *p != '\t' && n < 193; ++p, ++n) menu += *p;
  menu += '\t';
  menu += KeyCommandText(kUndoKeyCommand);
  if (menu.size() >= kUndoTextSize) {
    Alert(1, "[3][SetUndoText failed!][Please save your song.]");
    menu.resize(kUndoTextSize - 1);
  }
  std::memcpy(state.menuText, menu.c_str(), menu.size() + 1);
  state.menuTextSet = true;
  WindowHooksTable().setUndoMenuText(state.menuText);
}

const char* GetUndoText() {
  if (!state.menuTextSet) SetMenuTextToCantUndo();
  return state.menuText;
}

int ResizeCopyHandle(Handle handle, uint32_t size) {
  if (!handle) return -1;
  HUnlock(handle);
  // The sum is taken in 64 bits, so a huge size cannot wrap round and pass as a small one.
  if (uint64_t{size} + kMemoryReserve > INT32_MAX) {
    SetHandleSize(handle, 0);
    return -1;
  }
  // Growing to size plus the reserve is a probe: only if that fits is the handle shrunk to the
  // size asked for. On success it is left locked; on failure it is emptied but not disposed, and
  // its contents are lost.
  SetHandleSize(handle, size + kMemoryReserve);
  if (MemError() != 0) {
    SetHandleSize(handle, 0);
    return -1;
  }
  SetHandleSize(handle, size);
  if (MemError() != 0) {
    SetHandleSize(handle, 0);
    Alert(1, "[3][Not enough memory|to create clipboard/Undo!|Should never happen.][Abort]");
    return -1;
  }
  HLock(handle);
  return 0;
}

Ptr32 EnsureHandleSize(Handle* variable, uint32_t size) {
  if (!variable) return 0;
  if (!*variable) {
    *variable = NewHandle(size);
    if (!*variable) return 0;
    HLock(*variable);
    return HandleData(*variable);
  }
  // A handle that is already large enough is never shrunk. After a failed growth the variable
  // keeps its emptied handle, so a later call can try again.
  if (GetHandleSize(*variable) < size && ResizeCopyHandle(*variable, size) != 0) return 0;
  HLock(*variable);
  return HandleData(*variable);
}

int MakeUndo(int type, int32_t a, int32_t b) {
  SongPtr song = CurrentSong();
  // Building the image is an edit like any other to the song routines, so the compile flag and the
  // fill index are noted here and put back afterwards.
  int compileNeeded = CompileNeeded();
  uint16_t fill = FillIndex();
  if (a < 0 && type != kUndoRecordItem) Alert(1, "[1][MakeUndo: Illegal index][Abort]");
  // One copy covers both when they are the same sequence, and the step is then recorded as the
  // single type.
  if (type == kUndoTwoSequences && a == b) type = kUndoSequence;

  bool failed = false;
  if (!state.image) {
    // Four bytes are only a start; the loop below gives the handle its real size.
    state.image = NewHandle(4);
    if (!state.image) {
      Alert(1, kSaveFailed);
      failed = true;
    }
  }
  if (!failed) SetUndoTextFromName();
  if (failed || type == kUndoNothing) {
    ClearUndoStep();
    return -1;
  }
  if (!UndoTypeRestorable(type)) {
    // Types without a restore form are not offered as a step at all.
    if (type != kUndoSequenceDeep && type != kUndoEventListItem) Alert(1, kUnknownType);
    ClearUndoStep();
    return -1;
  }
  if (!IsSong(song)) {
    ClearUndoStep();
    return -1;
  }

  // The image never needs much more than the song itself: attempts stop
  // there, so that a copy failing for any reason cannot grow it forever.
  uint64_t songSize = BlockLimitOf(song) > song ? BlockLimitOf(song) - song : 0;
  // For a song of 100000 bytes the cap is 243008: sizes 21504, 43008, 86016 and 172032 are tried,
  // and 344064 gives up.
  uint64_t cap = songSize * 2 + 2 * kUndoImageFirstSize;
  state.complete = false;
  for (uint64_t size = kUndoImageFirstSize;; size *= 2) {
    // Drops the notices a previous, failed attempt posted.
    SetFillIndex(fill);
    if (size > cap || ResizeCopyHandle(state.image, static_cast<uint32_t>(size)) != 0) {
      Alert(1, kSaveFailed);
      SetCurrentSong(song);
      ClearUndoStep();
      return -1;
    }
    bool copyFailed;
    {
      // The block is looked up anew for each attempt, since resizing may have moved it.
      CurrentSongScope scope(HandleData(state.image));
      QuietAlertScope quiet;
      // Both failure flags are cleared first, so that only this attempt's copies can call for a
      // larger image.
      SetCopyFailed(false);
      SetInsFailureFlag(0);
      if (InitImage(state.image, static_cast<uint32_t>(size))) {
        CopyForType(song, type, a, b);
        copyFailed = CopyFailed() || InsFailureFlag() != 0;
      } else {
        copyFailed = true;
      }
      SetInsFailureFlag(0);
    }
    SetCurrentSong(song);
    if (!copyFailed) break;
  }
  // The notices the copies posted name the image, not a song.
  SetFillIndex(fill);
  state.type = type;
  state.a = a;
  state.b = b;
  NoteUndoStepOf(song);
  state.complete = true;
  SetCompileNeeded(compileNeeded);
  return 0;
}

int MakeUndoWin(int type) { return MakeUndo(type, WindowShownSequence(CurrentEditorWindow()), 0); }
int MakeUndoSeq(int type, int32_t a) { return MakeUndo(type, a, 0); }

namespace {

void ReattachImage(Handle image) {
  if (!image) return;
  HLock(image);
  Ptr32 block = HandleData(image);
  uint32_t size = GetHandleSize(image);
  // The size is checked before IsSong looks at the block, so an emptied or still tiny handle is
  // left alone.
  if (!block || size < kSongFixedPartBytes || !IsSong(block)) return;
  CurrentSongScope scope(block);
  // The end is an address inside the block, so it is worked out again from where the block lies
  // now.
  SongHeaderRef(block).SetBlockEnd(block + size - kBlockEndGap);
  RelocateSong();
  // The record area's address (+30) is not among the relocated slots.
  ClearRecordArea();
}

}  // namespace

void UnlockImages() {
  if (state.image) HUnlock(state.image);
  if (Handle clip = ClipboardImageHandle()) HUnlock(clip);
}

void RelocateImages() {
  ReattachUndoImage();
  ReattachClipboardImage();
}

Handle UndoImageHandle() { return state.image; }
int UndoStepType() { return state.type; }
int32_t UndoStepA() { return state.a; }
int32_t UndoStepB() { return state.b; }
bool UndoImageComplete() { return state.complete; }
void ReattachUndoImage() { ReattachImage(state.image); }

void ResetUndoForTesting() {
  if (state.image) DisposeHandle(state.image);
  state = UndoState{};
}

}  // namespace orvandel
