// The program's own C++ objects that must sit in a 32-bit field (a window's
// extra bytes, a dialog's DWL_USER, a message's lParam, the state of a
// running dialog or property sheet) are named there by a 32-bit handle from
// this one table, never by a pointer.
//
// A handle answers its object only for the type it was added as:
// Get<T>(handle) is null for a stale handle (the object was removed), for a
// handle added as another type, and for any value that is not an object
// handle.  Handle values have the prefix of HandleKind::Object, so they never
// collide with an Addr32, a small id, a TextID or another kind of host
// handle; as LONG values they are negative.
//
// Window extra bytes.  A window class reserves 4 bytes of cbWndExtra for
// each object it keeps; the window stores the handle there with
// SetWindowObject (host/user/window_objects.h) when it is made and reads it
// with WindowObject<T>.  The window manager keeps its per-window record
// this way.  Dialogs keep theirs in DWL_USER (DialogObject<T>).
//
// Threads: as HandleTable (host/handle_table.h).
// Engine threads call: Get, Use, Contains.
// Engine threads never call: Add, Remove, Handles.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/handle_table.h"

namespace host {

using ObjectHandle = uint32_t;

class ObjectTable {
 public:
  ObjectTable() : entries_(HandleKind::Object) {}

  // Enters the object as a T and answers its handle (0 when the table is
  // full or memory is short).
  template <class T>
  ObjectHandle Add(std::shared_ptr<T> object) {
    if (!object) return 0;
    auto entry = std::make_shared<Entry>();
    entry->type = &kTypeTag<T>;
    entry->object = std::move(object);
    return entries_.Add(std::move(entry));
  }

  // The object added as a T under this handle, else null.  Wait-free.
  template <class T>
  std::shared_ptr<T> Get(ObjectHandle handle) const {
    std::shared_ptr<T> out;
    entries_.Use(handle, [&](const std::shared_ptr<Entry>& entry) {
      if (entry->type == &kTypeTag<T>) out = std::static_pointer_cast<T>(entry->object);
    });
    return out;
  }

  // Calls f(T&) with the object added as a T and answers true; false (f not
  // called) otherwise.  A Remove of the handle waits until f returns: f must
  // be short and must not add or remove objects.  Wait-free apart from f;
  // holds no ownership, so the object is never destroyed on the caller's
  // thread.
  template <class T, class F>
  bool Use(ObjectHandle handle, F&& f) const {
    bool match = false;
    entries_.Use(handle, [&](const std::shared_ptr<Entry>& entry) {
      if (entry->type != &kTypeTag<T>) return;
      match = true;
      f(*static_cast<T*>(entry->object.get()));
    });
    return match;
  }

  // Whether the handle names a live object of any type.  Wait-free.
  bool Contains(ObjectHandle handle) const { return entries_.Contains(handle); }

  // Removes the object when it was added as a T and answers it; null (and
  // nothing removed) for a stale or other-type handle.
  template <class T>
  std::shared_ptr<T> Remove(ObjectHandle handle) {
    auto entry = entries_.RemoveIf(
        handle, [](const std::shared_ptr<Entry>& found) { return found->type == &kTypeTag<T>; });
    return entry ? std::static_pointer_cast<T>(entry->object) : nullptr;
  }

  // The handles of the live objects added as a T, oldest first.
  template <class T>
  std::vector<ObjectHandle> Handles() const {
    std::vector<ObjectHandle> out;
    for (ObjectHandle handle : entries_.Handles()) {
      entries_.Use(handle, [&](const std::shared_ptr<Entry>& entry) {
        if (entry->type == &kTypeTag<T>) out.push_back(handle);
      });
    }
    return out;
  }

 private:
  // One address per type: the type's identity without run-time type data.
  template <class T>
  static inline const char kTypeTag = 0;

  struct Entry {
    const void* type = nullptr;
    std::shared_ptr<void> object;
  };

  HandleTable<Entry> entries_;
};

// The program's object table.
ObjectTable& Objects();

}  // namespace host
