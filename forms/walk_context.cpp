/*
 * Holds the state of the running form walk in one record created on first use, and saves and
 * restores it around nested walks. The accessors return references into that record, so a write
 * through them is seen at once by all users. Restoring also brings the device in line with the
 * context: text mode and font first, then the context with its clip and colours.
 */
#include "forms/walk_context.h"

#include "forms/color_records.h"
#include "forms/walk_clip.h"
#include "platform/drawing_port.h"

namespace orvandel {
namespace {

const ColorRecord kBlackColor{0, 0, 0};

struct Globals {
  WalkContext context;
  ContainerCallback containerCallback = nullptr;
  EndItemCallback endItemCallback = nullptr;
  // This and the three members after it are not part of SavedWalkState, so RestoreWalkState does
  // not undo changes to them.
  DataPtr formData = nullptr;
  bool gate = false;
  int walkAll = 0;
  int defaultFont = 2;
  const ColorRecord* standardText = &kBlackColor;
};

Globals& G() {
  static Globals g;
  return g;
}

}  // namespace

WalkContext& Walk() { return G().context; }
ContainerCallback& WalkContainerCallback() { return G().containerCallback; }
EndItemCallback& WalkEndItemCallback() { return G().endItemCallback; }
DataPtr& FormData() { return G().formData; }
bool& FormGateSwitch() { return G().gate; }
int& WalkAllCount() { return G().walkAll; }
int& FormDefaultFontIndex() { return G().defaultFont; }
const ColorRecord*& StandardTextColor() { return G().standardText; }

int NoFieldChange(int32_t, int32_t, int32_t) { return 0; }
void NoActivation(WalkContext*) {}

// The current item, its data, the box, the clip and the mode are left as they are; the caller has
// to set those it needs.
void ClearWalkForLoneField(EditorWindowPtr window) {
  WalkContext& w = Walk();
  w.formRoot = nullptr;
  w.currentContainer = nullptr;
  w.containerData = nullptr;
  w.parentItem = nullptr;
  w.contextObject = nullptr;
  w.currentWindow = window;
  w.changeRoutine = &NoFieldChange;
  w.changeIsClickFilter = false;
  w.clickFilter = nullptr;
  w.activationRoutine = &NoActivation;
  w.tag = 0;
  w.tag2 = 0;
}

void ForgetWalkInto(const void* begin, size_t bytes) {
  const auto from = reinterpret_cast<uintptr_t>(begin);
  auto inside = [&](const void* p) {
    const auto at = reinterpret_cast<uintptr_t>(p);
    // Subtracting instead of adding the length to the start avoids wrapping at the top of the
    // address space. The end is exclusive: from 1000 with 100 bytes, 1099 is inside and 1100 is
    // not.
    return p && at >= from && at - from < bytes;
  };
  WalkContext& w = Walk();
  if (inside(w.formRoot)) w.formRoot = nullptr;
  if (inside(w.currentContainer)) w.currentContainer = nullptr;
  if (inside(w.currentItem)) w.currentItem = nullptr;
  if (inside(w.parentItem)) w.parentItem = nullptr;
  if (inside(w.contextObject)) w.contextObject = nullptr;
}

void SaveWalkContext(WalkContext* buffer) {
  if (buffer) *buffer = Walk();
}

void RestoreWalkContext(const WalkContext& buffer) {
  Walk() = buffer;
  // Must follow the assignment, since ApplyClip reads the edges from the live context.
  ApplyClip();
  if (Port().dc) SelectCurrentColors();
}

SavedWalkState SaveWalkState() {
  SavedWalkState s;
  s.context = Walk();
  s.containerCallback = WalkContainerCallback();
  s.endItemCallback = WalkEndItemCallback();
  s.fontSizeIndex = Port().fontSizeIndex;
  s.textMode = Port().textMode;
  return s;
}

void RestoreWalkState(const SavedWalkState& state) {
  WalkContainerCallback() = state.containerCallback;
  WalkEndItemCallback() = state.endItemCallback;
  Port().textMode = static_cast<uint16_t>(state.textMode);
  if (state.fontSizeIndex >= 0) ForceFontSize(state.fontSizeIndex);
  // The context goes last, so anything the steps above may have changed in it is overwritten by
  // the saved copy.
  RestoreWalkContext(state.context);
}

void ResetWalkContextForTesting() { G() = Globals{}; }

}  // namespace orvandel
