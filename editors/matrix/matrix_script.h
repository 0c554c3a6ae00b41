// The script commands of the matrix window:
//   matrix open N          opens a matrix window on the sequence of the Nth
//                          object (from 1, in event order) of the front
//                          arrange window's folder
//   matrix list            logs one line per note of the front matrix
//                          window's sequence, in event order:
//     note PITCH bar B tick K length L velocity V selected S box X Y W H
//                          (bar from 1, tick inside the bar, length in
//                          ticks; the box in screen coordinates, or
//                          "box none" out of view)
//   matrix point BAR TICK PITCH
//                          logs "point X Y": the screen point of that
//                          position and pitch row (its row's middle)
//   matrix tool N          logs "point X Y": the screen point of the
//                          side column's toolbox cell N (0 pointer,
//                          1 pencil, 2 eraser, 3 length, 4 velocity,
//                          5 magnifier)
// Registered when the program starts.  User-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/editor_window_record.h"

namespace orvandel {

void RegisterMatrixScriptCommands();
// The lines `matrix list` logs for a window (its screen origin added).
std::vector<std::string> MatrixListLines(EditorWindowPtr window, int screenX, int screenY);
// Runs one step; "" on success, else the reason.
std::string RunMatrixStep(const std::vector<std::string>& args);

}  // namespace orvandel
