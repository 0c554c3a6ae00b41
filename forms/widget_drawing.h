// Widget drawing: buttons, icon buttons in their states, arrow buttons.
//
// ENTRY POINT.  The widget-drawing work replaces this with the skinned and
// plain button faces.  What is here: `DrawButton` keeps the last request
// (icon, box, state) so that its callers' choices can be seen, and draws
// nothing yet.
#pragma once

#include "forms/form_tree.h"

namespace orvandel {

struct ButtonRequest {
  const IconRecord* icon = nullptr;
  int x = 0, y = 0, w = 0, h = 0;
  int state = 0;
  int count = 0;  // requests since the start
};

void DrawButton(const IconRecord* icon, int x, int y, int w, int h, int state);
const ButtonRequest& LastButtonRequest();

}  // namespace orvandel
