// The native state of a program window: what the window's parts keep about
// one window that is not byte-exact (the frame's forms, a split window's
// second pane, a mark for the update pass, an editor's own view).
//
// Each part keeps one value of a type of its own (declared in the part's
// .cpp), made on first use.  The window's record holds them all and frees
// them when it goes, so no part needs a routine to forget a window, and a
// window opened later at the same address starts with nothing.
//
// Program-wide references to one window (the last one clicked, the one
// whose scroll ranges were computed) are `EditorWindowMark`s: they read as
// no window once the record that owned the window has gone.
//
// User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/editor_window_record.h"

namespace orvandel {

class WindowNativeState {
 public:
  WindowNativeState() = default;
  WindowNativeState(const WindowNativeState&) = delete;
  WindowNativeState& operator=(const WindowNativeState&) = delete;
  WindowNativeState(WindowNativeState&&) = default;
  WindowNativeState& operator=(WindowNativeState&&) = default;

  // The part's value, made (value-initialised) on first use.  It stays at
  // its address until it is dropped or the window goes, so fields may take
  // it as their data.
  template <class T>
  T& Part() {
    if (T* found = Find<T>()) return *found;
    auto holder = std::make_unique<Holder<T>>();
    T& value = holder->value;
    parts_.push_back(std::move(holder));
    return value;
  }

  // The part's value when it was made, else null.
  template <class T>
  T* Find() {
    for (const auto& part : parts_) {
      if (part->type == &kTypeTag<T>) return &static_cast<Holder<T>*>(part.get())->value;
    }
    return nullptr;
  }
  template <class T>
  const T* Find() const {
    for (const auto& part : parts_) {
      if (part->type == &kTypeTag<T>) return &static_cast<const Holder<T>*>(part.get())->value;
    }
    return nullptr;
  }

  // Frees the part's value (nothing happens when it was not made).
  template <class T>
  void Drop() {
    for (auto it = parts_.begin(); it != parts_.end(); ++it) {
      if ((*it)->type == &kTypeTag<T>) {
        parts_.erase(it);
        return;
      }
    }
  }

  // The number of parts made.
  size_t PartCount() const { return parts_.size(); }

 private:
  // One address per type: the type's identity without run-time type data.
  template <class T>
  static inline const char kTypeTag = 0;

  struct PartBase {
    explicit PartBase(const void* t) : type(t) {}
    virtual ~PartBase() = default;
    const void* type;
  };
  template <class T>
  struct Holder final : PartBase {
    Holder() : PartBase(&kTypeTag<T>) {}
    T value{};
  };

  std::vector<std::unique_ptr<PartBase>> parts_;
};

// The native state of the live record whose editor block holds `window`;
// null for a template, a window no record owns, or one whose record went.
// The window layer finds the record (platform/window_hooks.h).
WindowNativeState* NativeStateOf(EditorWindowPtr window);

// A program-wide reference to an editor window.  It names the window
// together with the object handle of the record that owns it (0 for a
// window no record owns), so a window that went, and a new one that got
// its address, never pass for it.
class EditorWindowMark {
 public:
  void Set(EditorWindowPtr window);
  void Clear() { *this = EditorWindowMark{}; }
  // The window, or 0 when none was set or its record has gone since.
  EditorWindowPtr Get() const;

 private:
  EditorWindowPtr window_ = 0;
  uint32_t owner_ = 0;
};

}  // namespace orvandel
