// The program-wide hook slots: the key entry, the idle call, the document
// callbacks, the quit, the activation and the port rectangle.  The windows
// call through them; the start-up fills them (FillDocumentTypesAndHooks,
// app/app_startup.h: the windows' slots through
// FillDocumentTypesAndProgramHooks, platform/window_system_start.h, the
// quit itself), and an empty slot does nothing.
// User-interface thread only.
#pragma once

namespace orvandel {

struct WindowRecord;

struct AppHooks {
  // Program-level key entry: `handled` arrives false.
  void (*keyHook)(int key, bool* handled) = nullptr;
  void (*idleHook)() = nullptr;
  // Installs a new or opened song document's callbacks.
  void (*documentCallbackInstaller)(void* document) = nullptr;
  void (*quitHook)() = nullptr;
  // 1: the program went to the background; 0: it came to the front.
  void (*activationHook)(int background) = nullptr;
  void (*portRectHook)(WindowRecord* record) = nullptr;
};
AppHooks& Hooks();

}  // namespace orvandel
