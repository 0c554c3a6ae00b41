/*
 * Turns a key press into a change of the current field or a move to another one. FieldKeyDown
 * serves Return and Escape in dialogs first, then asks the window's own key handler, and what is
 * left becomes a step or a typed digit through SetFieldValue. KeyNavigate walks the form with a
 * callback that keeps the best candidate in FieldHit, then activates it. The typed number and the
 * search share one static record, so the search fields must be set up just before the walk.
 */
#include "forms/field_keys.h"

#include <cstdint>
#include <cstdlib>

#include "forms/field_click_handling.h"
#include "forms/field_values.h"
#include "forms/form_tree.h"
#include "forms/form_walker.h"
#include "forms/hit_testing.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "platform/key_state.h"
#include "platform/tick_clock.h"
#include "platform/window_hooks.h"
#include "song/change_queue.h"

namespace orvandel {
namespace {

constexpr int32_t kNavigateStartDistance = 64000;

struct FieldKeysState {
  int64_t accumulator = 0;
  bool negative = false;
  uint32_t deadline = 0;  // the digit entry runs while TickCount() is before it
  bool running = false;
  int resets = 0;
  // Navigation.
  int key = 0;
  int32_t refX = 0, refY = 0;
  int32_t best = kNavigateStartDistance;
  bool found = false;
};
FieldKeysState& KeysState() {
  static FieldKeysState state;
  return state;
}

bool DigitEntryRunning() {
  const FieldKeysState& s = KeysState();
  // The signed difference keeps working when the tick count wraps: a deadline of 0x10 seen at
  // 0xFFFFFFF0 still has 32 ticks left.
  return s.running && static_cast<int32_t>(s.deadline - TickCount()) > 0;
}

// The end-item callback of the navigation walk: records the nearest
// candidate in FieldHit.
int FieldKeyNavigateCandidate(SpecItem* item, int x, int y, DataPtr data) {
  FieldKeysState& s = KeysState();
  const WalkContext& w = Walk();
  bool take = false;
  if (item->flags == kKindFrame && As<FrameItem>(item)->style == 0xFFFF) {
    // The default button's frame: taken for every key.
    take = true;
    s.best = y;
  } else if (IsValueItem(item->flags) && s.key != kNavigateReturn) {
    const int64_t dx = int64_t{x} - s.refX;
    const int64_t dy = int64_t{y} - s.refY;
    int64_t along = 0, cross = 0;
    bool beyond = false;
    switch (s.key) {
      case kNavigateUp:
        beyond = y < s.refY;
        // Upwards dy is negative; adding the height measures to 3 pixels above the candidate's
        // lower edge: dy -20 and height 16 give -7, a distance of 7.
        along = dy + w.h - 3;
        cross = 2 * dx;
        break;
      case kNavigateLeft:
        beyond = x < s.refX;
        along = dx + w.w - 3;
        cross = 2 * dy;
        break;
      case kNavigateRight:
        beyond = x > s.refX;
        along = dx;
        cross = 2 * dy;
        break;
      default:
        beyond = y > s.refY;
        along = dy;
        cross = 2 * dx;
        break;
    }
    // Sideways offset counts double, so a field straight ahead is preferred: going down, one 30
    // below scores 30, while one 15 below and 10 aside scores 15 + 20 = 35.
    const int64_t distance = std::llabs(along) + std::llabs(cross);
    if (beyond && distance != 0 && distance < s.best) {
      take = true;
      s.best = static_cast<int32_t>(distance);
    }
  }
  if (take) {
    FieldHitRecord& hit = FieldHit();
    // The whole context is copied, since KeyNavigate restores the walk state before it activates
    // the hit.
    hit.context = Walk();
    hit.context.currentItem = item;
    hit.context.fieldData = data;
    hit.context.x = static_cast<int16_t>(x);
    hit.context.y = static_cast<int16_t>(y);
    hit.x = x;
    s.found = true;
  }
  return 0;
}

bool FieldKeyIsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

}  // namespace

void ResetFieldKeysForTesting() { KeysState() = FieldKeysState{}; }

int32_t DigitEntry(int digit) {
  FieldKeysState& s = KeysState();
  if (DigitEntryRunning()) {
    s.accumulator = s.accumulator * 10 + digit;
    // Pinned on each digit, so the next multiplication by 10 cannot overflow 64 bits.
    if (s.accumulator > INT32_MAX) s.accumulator = INT32_MAX;
  } else {
    s.accumulator = digit;
    s.negative = false;
  }
  s.running = true;
  s.deadline = TickCount() + kDigitEntryTicks;
  return static_cast<int32_t>(s.negative ? -s.accumulator : s.accumulator);
}

void ResetDigitEntry() {
  ++KeysState().resets;
  KeysState().running = false;
}
int DigitEntryResets() { return KeysState().resets; }
bool& DigitEntryNegative() { return KeysState().negative; }

bool KeyNavigate(int key) {
  if (key != kNavigateReturn && key != kNavigateUp && key != kNavigateLeft && key != kNavigateRight &&
      key != kNavigateDown)
    return false;
  FieldKeysState& s = KeysState();
  const WalkContext& w = Walk();
  s.key = key;
  // Right and down measure from 3 pixels inside the far edge of the current box, left and up from
  // its origin.
  s.refX = w.x + (key == kNavigateRight ? w.w - 3 : 0);
  s.refY = w.y + (key == kNavigateDown ? w.h - 3 : 0);
  s.best = kNavigateStartDistance;
  s.found = false;
  const SavedWalkState saved = SaveWalkState();
  ++WalkAllCount();
  WalkCurrentForm(&SpecRecursion, &FieldKeyNavigateCandidate, WALK_NAVIGATE);
  --WalkAllCount();
  if (!s.found) {
    RestoreWalkState(saved);
    return false;
  }
  RestoreWalkState(saved);
  ActivateFieldContext(&FieldHit());
  return true;
}

int FieldKeyDown() {
  ResetBlink(0);
  uint8_t c = CurrentKeyCharacter();
  if (WindowHooksTable().isDialogPort() && PopupDrawDepth() == 0) {
    if (c == 13) {
      if (KeyNavigate(kNavigateReturn)) HandleFieldClick();
      WindowHooksTable().postCloseIfDialog();
      return -1;
    }
    if (c == 27) {
      WindowHooksTable().postCloseIfDialog();
      return -1;
    }
  }
  const int32_t answer = WindowHooksTable().handleKeyInCurrentWindow();
  if (answer == -1) return -1;
  // Any other answer but "not used" is a command that took the key, whatever
  // it answered: passed on, the key hook would run it a second time.
  if (answer != -2) return 0;
  if (PopupDrawDepth() != 0) return -2;
  // Read again because the window's handler ran in between.
  c = CurrentKeyCharacter();
  if ((c == '+' || c == '-') && !(Input().modifiers & kModRightButton)) {
    SpecItem* item = Walk().currentItem ? Walk().currentItem : LastField();
    // A window that draws its own fields makes one current without a form
    // to find it in: it is stepped as it stands.
    const bool ownField = item && item == Walk().currentItem && !Walk().formRoot;
    if (item && (ownField || SelectField(item, Walk().fieldData)) && CurrentFieldIsValue()) {
      const uint16_t modifiers = kModShift | kModCtrl | kModAlt | kModRightButton;
      const int32_t step = (Input().modifiers & modifiers) ? 10 : 1;
      SetFieldValue(kSetRelative, c == '+' ? step : -step);
      return 0;
    }
    return -2;
  }
  if (FieldKeyIsDigit(c) && CurrentFieldIsValue()) {
    const int64_t number = DigitEntry(c - '0');
    SpecItem* item = Walk().currentItem;
    // The digits are what the field shows: with a display offset of 1, typing 5 stores 4.
    const int64_t value = number - GetDisplayOffset(item);
    const int32_t v = static_cast<int32_t>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
    // Asked before the change runs, as a change routine may make another field current. With a
    // maximum of 63 and no offset, typing 6 and 4 gives 64: 63 is stored, and the next digit
    // starts a new number.
    const bool above = FieldRangeCheck(v) == 2;
    SetFieldValue(kSetAbsolute, v);
    if (above) KeysState().running = false;
    return 0;
  }
  return -2;
}

}  // namespace orvandel
