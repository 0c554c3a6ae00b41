// The walk's clip rectangle (in the walk context) and its device clip.
//
// Every clip operation ends with `ApplyClip`, which selects the clip into
// the drawing port's device context.  User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

// The clip becomes the port rectangle.
void ClipToPort();
// Intersects the clip with the box; false when the intersection is empty.
bool ClipRect(int x, int y, int w, int h);
// Each narrows one or two edges, never past the opposite edge.
void ClipLeft(int x);
void ClipTop(int y);
void ClipRight(int x);
void ClipBottom(int y);
void ClipRightBottom(int x, int y);
// Without a device context nothing happens.  A clip equal to the port
// rectangle selects the window's own region unchanged; any other clip is
// normalised (right at least left, bottom at least top) and selected as a
// rectangle, intersected with the window's own region when it has one.
void ApplyClip();

// 0 when the box grown by 2 pixels on every side is not visible in the
// device context or does not meet the clip, 2 when it lies wholly inside the
// clip, 1 otherwise.
int ItemVisibility(int x, int y, int w, int h);

// The walk's clip as it stood when the scope began, put back and applied
// to the device context when it ends.  A routine that draws through the
// walk (texts, fields) with a clip of its own uses one, so that neither a
// clip left by an earlier walk reaches it nor its own reaches the next.
class SavedWalkClip {
 public:
  enum class Start : uint8_t {
    Keep,  // the scope starts with the clip unchanged
    Port,  // the scope starts with the clip as the port rectangle
  };
  explicit SavedWalkClip(Start start = Start::Keep);
  ~SavedWalkClip();
  SavedWalkClip(const SavedWalkClip&) = delete;
  SavedWalkClip& operator=(const SavedWalkClip&) = delete;

 private:
  int32_t left_, top_, right_, bottom_;
};

}  // namespace orvandel
