// A live `EditorWindow` record for tests: a locked, cleared block of the
// record's size with its kind byte, window type and shown sequence set,
// owned by a window record without a native window (so the window has
// native state, as a window the window layer made has).
#pragma once

#include <cstdint>

#include "host/mem/bytes.h"
#include "platform/editor_window_record.h"
#include "platform/handle_memory.h"
#include "platform/window_manager.h"

namespace orvandel::testing {

class TestEditorWindow {
 public:
  explicit TestEditorWindow(int16_t sequence, uint16_t type = 8321) {
    handle_ = NewHandleClear(kEditorWindowSize);
    HLock(handle_);
    address_ = HandleData(handle_);
    EditorWindowRef(address_).SetKind(kEditorWindowKindLive);
    EditorWindowRef(address_).SetType(type);
    Show(sequence);
    owner_ = AdoptEditorWindowForTesting(address_);
  }
  ~TestEditorWindow() {
    ReleaseAdoptedEditorWindowForTesting(owner_);
    DisposeHandle(handle_);
  }
  TestEditorWindow(const TestEditorWindow&) = delete;
  TestEditorWindow& operator=(const TestEditorWindow&) = delete;

  EditorWindowPtr address() const { return address_; }
  void Show(int32_t sequence) { EditorWindowRef(address_).SetSequence(static_cast<int16_t>(sequence)); }
  // View byte 1 .. 4.
  void SetViewByte(int index, uint8_t value) { EditorWindowRef(address_).SetViewByte(index, value); }
  // The window goes and a new one opens at its address: the owning record
  // is freed with the window's native state, and a new record owns the
  // same bytes.
  void Reopen() {
    ReleaseAdoptedEditorWindowForTesting(owner_);
    owner_ = AdoptEditorWindowForTesting(address_);
  }

 private:
  Handle handle_ = 0;
  EditorWindowPtr address_ = 0;
  uint32_t owner_ = 0;
};

}  // namespace orvandel::testing
