/*
 * Answers the questions item drawing has about menu commands, the front window and scroll bar
 * thumbs, mostly by forwarding to the window hooks or the port. One static state holds the lookup
 * routine and the pane switch.
 */
#include "forms/item_draw_services.h"

#include <algorithm>
#include <string>
#include <utility>

#include "forms/editor_frame.h"
#include "forms/scrolling.h"
#include "forms/walk_context.h"
#include "platform/cell_text.h"
#include "platform/drawing_port.h"
#include "platform/key_names.h"
#include "platform/window_hooks.h"
#include "platform/window_records.h"

namespace orvandel {
namespace {

struct ServicesState {
  KeyAssignmentLookup lookup = nullptr;
  bool paneFraming = true;
};
ServicesState& State() {
  static ServicesState state;
  return state;
}

}  // namespace

KeyAssignmentLookup SetKeyAssignmentLookup(KeyAssignmentLookup lookup) {
  // The previous routine is returned so that a caller can put it back.
  return std::exchange(State().lookup, lookup);
}

const char* FindCommandKey(MenuHandler command, int value) {
  if (!command) return nullptr;
  // An installed lookup replaces the hook path entirely, even when it answers null.
  if (State().lookup) return State().lookup(command, value);
  // The key assigned to the key command the menu item runs.
  static std::string text;
  const int keyCommand = WindowHooksTable().keyCommandOfMenuItem(command, value);
  // The static string keeps the returned pointer valid, but only until the next call that gets
  // this far.
  text = keyCommand ? KeyCommandText(keyCommand) : std::string();
  return text.c_str();
}

int KeyAssignmentWidth(const char* key) {
  if (!key || !*key) return 0;
  return TextWidth(key) + Port().charWidth;
}

void DrawKeyAssignment(const char* key, int x, int y, int w) {
  if (!key || !*key) return;
  DrawTextAt(x + w - TextWidth(key), y, key);
}

void SetItemEnabled(MenuCommandItem* entry, bool enabled) {
  if (!entry) return;
  entry->value = static_cast<uint16_t>(enabled ? entry->value & ~kMenuDisabled : entry->value | kMenuDisabled);
}

void MergeWindowMenus() { WindowHooksTable().mergeFrontWindowMenus(); }

// A port without a record is never the front window's, even when no window is active.
bool PortIsFrontWindow() { return Port().record && Port().record == ActiveWindowRecord(); }

bool& PaneFraming() { return State().paneFraming; }

// A track of 200 gives 25, one of 40 gives the minimum of 8.
int ComputeScrollThumb(int track) { return std::max(8, track / 8); }

int ComputeScrollThumb(const SpecItem* bar, int track) {
  EditorWindowPtr window = Walk().currentWindow;
  if (!IsFrameScrollBarItem(bar) || !EditorWindowRef(window).IsRecord()) return ComputeScrollThumb(track);
  // The ranges must be brought up to date before the frame's thumb sizes are read.
  UpdateScrollRanges(window);
  const EditorFrameRef w(window);
  return bar == FrameVScrollBarItem() ? w.VThumb() : w.HThumb();
}

void ResetItemDrawServicesForTesting() { State() = ServicesState{}; }

}  // namespace orvandel
