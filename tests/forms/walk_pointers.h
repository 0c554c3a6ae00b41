// For the tests: the form walk's pointers into forms (the root, the
// container, the items, the object, the records) cleared, as at a program
// start.  A test's own forms go with it; a later test's redraw of "the
// current form" must not follow a pointer into them.
#pragma once

#include "forms/walk_context.h"

namespace orvandel::testing {

inline void ForgetWalkPointers() {
  WalkContext& w = Walk();
  w.formRoot = nullptr;
  w.currentContainer = nullptr;
  w.currentItem = nullptr;
  w.parentItem = nullptr;
  w.contextObject = nullptr;
  w.fieldData = nullptr;
  w.containerData = nullptr;
  FormData() = nullptr;
}

}  // namespace orvandel::testing
