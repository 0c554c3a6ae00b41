/*
 * Keeps the fore, back and text colours of the drawing walk current, and lets callers save and
 * restore them. The current pointers live in the walk context; the fore and back setters also pass
 * them on to the device when DeviceOutput allows it. The three save stacks sit in one static
 * object, and a pop is a reselect of the top slot followed by a step down. Pushes and pops have to
 * be paired by the caller, since the depth alone decides which slot a pop restores.
 */
#include "forms/color_records.h"

#include <array>

#include "forms/walk_context.h"
#include "platform/drawing_port.h"

namespace orvandel {

const ColorRecord kWhiteColor = ColorFromBytes(255, 255, 255);
const ColorRecord kMidGreyColor = ColorFromBytes(160, 160, 160);
const ColorRecord kLightGreyColor = ColorFromBytes(192, 192, 192);
const ColorRecord kGreenColor = ColorFromBytes(0, 247, 133);
const ColorRecord kLightCyanColor = ColorFromBytes(49, 225, 240);
const ColorRecord kDarkNavyColor = ColorFromBytes(0, 0, 38);
const ColorRecord kLightYellowColor = ColorFromBytes(255, 255, 208);
const ColorRecord kPaleYellowColor = ColorFromBytes(255, 255, 228);
const ColorRecord kRoseColor = ColorFromBytes(232, 108, 118);
const ColorRecord kAmberColor = ColorFromBytes(255, 231, 140);
const ColorRecord kLightBlueColor = ColorFromBytes(99, 157, 255);
const ColorRecord kDarkGreyColor = ColorFromBytes(48, 48, 48);
const ColorRecord kArrowGreyColor = ColorFromBytes(72, 72, 72);

namespace {

inline constexpr int kStackSlots = 9;

struct ColorStack {
  // Counts the outstanding pushes, so it can exceed kStackSlots; slot 0 stays unused.
  int depth = 0;
  std::array<const ColorRecord*, kStackSlots + 1> slots{};  // slots 1 to 9
};

struct Stacks {
  ColorStack fore, back, text;
};

Stacks& S() {
  static Stacks stacks;
  return stacks;
}

// Without a device context, or with colour output suppressed, a colour change reaches the walk
// context alone.
bool DeviceOutput() { return Port().dc != 0 && !Port().colorOutputSuppressed; }

void Push(ColorStack& stack, const ColorRecord* current) {
  ++stack.depth;
  // A tenth push makes the depth 10 and stores nothing; the pop that answers it restores nothing
  // and goes back to 9, and the next pop restores slot 9 as usual.
  if (stack.depth <= kStackSlots) stack.slots[static_cast<size_t>(stack.depth)] = current;
}

// The slot of the current depth, or false when there is none to restore.
bool SlotAtDepth(const ColorStack& stack, const ColorRecord** out) {
  if (stack.depth < 1 || stack.depth > kStackSlots) return false;
  *out = stack.slots[static_cast<size_t>(stack.depth)];
  return true;
}

void Pop(ColorStack& stack) {
  if (stack.depth > 0) --stack.depth;
}

void ReselectFore() {
  const ColorRecord* r = nullptr;
  if (!SlotAtDepth(S().fore, &r)) return;
  Walk().fore = r;
  // A null pointer that was saved goes back into the walk context, but there is no colour to hand
  // to the device.
  if (r && DeviceOutput()) SetTextColorEntry(r);
}

void ReselectBack() {
  const ColorRecord* r = nullptr;
  if (!SlotAtDepth(S().back, &r)) return;
  Walk().back = r;
  if (r && DeviceOutput()) SetBackColorEntry(r);
}

void ReselectText() {
  const ColorRecord* r = nullptr;
  if (SlotAtDepth(S().text, &r)) Walk().text = r;
}

}  // namespace

const ColorRecord* ForeColor() { return Walk().fore; }
const ColorRecord* BackColor() { return Walk().back; }
const ColorRecord* TextColorRecord() { return Walk().text; }

void SetForeColor(const ColorRecord* record) {
  Walk().fore = record;
  if (DeviceOutput()) SetTextColorEntry(record);
}

void SetBackColor(const ColorRecord* record) {
  Walk().back = record;
  if (DeviceOutput()) SetBackColorEntry(record);
}

void SetTextColorRecord(const ColorRecord* record) { Walk().text = record; }

void SetColors(const ColorRecord* fore, const ColorRecord* back) {
  SetForeColor(fore);
  SetBackColor(back);
}

void SetAllColors(const ColorRecord* fore, const ColorRecord* back, const ColorRecord* text) {
  SetColors(fore, back);
  SetTextColorRecord(text);
}

void SelectCurrentColors() {
  const WalkContext& w = Walk();
  if (!DeviceOutput() || !w.fore || !w.back) return;
  SetTextColorEntry(w.fore);
  SetBackColorEntry(w.back);
}

void PushForeColor() { Push(S().fore, Walk().fore); }
void PopForeColor() {
  // The slot is read before the depth drops; the other order would look at the slot of the push
  // before.
  ReselectFore();
  Pop(S().fore);
}
void PushBackColor() { Push(S().back, Walk().back); }
void PopBackColor() {
  ReselectBack();
  Pop(S().back);
}
void PushTextColor() { Push(S().text, Walk().text); }
void PopTextColor() {
  ReselectText();
  Pop(S().text);
}
void ReselectForeColor() { ReselectFore(); }
void ReselectBackColor() { ReselectBack(); }
void ReselectTextColor() { ReselectText(); }

void PushColors() {
  PushForeColor();
  PushBackColor();
}
void PopColors() {
  PopForeColor();
  PopBackColor();
}
void ReselectColors() {
  ReselectForeColor();
  ReselectBackColor();
}
void PushAllColors() {
  PushColors();
  PushTextColor();
}
void PopAllColors() {
  PopColors();
  PopTextColor();
}

int ForeColorDepth() { return S().fore.depth; }
int BackColorDepth() { return S().back.depth; }
int TextColorDepth() { return S().text.depth; }

// The current colours in the walk context stay as they are.
void ResetColorStacks() { S() = Stacks{}; }

}  // namespace orvandel
