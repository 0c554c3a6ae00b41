// ENTRY POINT: see window_manager.h.
#include "platform/window_manager.h"

#include "host/user/message_queue.h"
#include "host/user/messages.h"
#include "host/user/window_calls.h"
#include "platform/cursors.h"

namespace orvandel {
namespace {

WindowRecord* current = nullptr;

}  // namespace

WindowRecord* ActiveWindowRecord() { return nullptr; }
WindowRecord* ActiveFloatingWindowRecord() { return nullptr; }
WindowRecord* CurrentWindowRecord() { return current; }
void SetCurrentWindowRecord(WindowRecord* record) { current = record; }

bool WindowRecordExists() { return false; }

void CallWindowHandler(WindowRecord* record, void (*routine)()) {
  WindowRecord* previous = current;
  current = record;
  if (routine) routine();
  current = previous;
}

void CloseWindowRecord(WindowRecord* record) {
  if (record && host::IsWindow(record->window)) host::SendMessageA(record->window, host::WM_CLOSE, 0, 0);
}

void AllocateWindowClassTable() {}

void UpdateCursorUnderMouse() {}

}  // namespace orvandel
