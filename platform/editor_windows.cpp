#include "platform/editor_windows.h"

#include <map>

namespace orvandel {
namespace {
uint32_t current = 0;
std::map<uint32_t, int32_t>& Shown() {
  static std::map<uint32_t, int32_t> shown;
  return shown;
}
}  // namespace

uint32_t CurrentEditorWindow() { return current; }
void SetCurrentEditorWindow(uint32_t window) { current = window; }

int32_t WindowShownSequence(uint32_t window) {
  if (!window) return -4;
  auto it = Shown().find(window);
  return it == Shown().end() ? -4 : it->second;
}

void SetWindowShownSequence(uint32_t window, int32_t sequence) {
  if (window) Shown()[window] = sequence;
}

}  // namespace orvandel
