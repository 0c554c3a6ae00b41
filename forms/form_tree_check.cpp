/*
 * Searches a form tree without drawing it for wide bit fields that would land on an odd data
 * address. The descent adds up data offsets as the walker does, together with a flag saying that
 * array cells may fall on either parity. Fields that fail are collected with their offset, and a
 * separate registry holds the roots added by the program.
 */
#include "forms/form_tree_check.h"

#include "forms/form_walker.h"

namespace orvandel {
namespace {

// Subtrees below this depth are not checked; the limit also ends the descent in a tree that leads
// back to itself.
inline constexpr int kDepthLimit = 64;

struct Checker {
  std::vector<OddWideField> found;

  void CheckValue(SpecItem* item, int64_t offset, bool anyParity) {
    const ValueHead* v = As<ValueHead>(item);
    // The sum is the last bit the field reaches. Position 9 with width code 7 gives 16 and still
    // fits a word; position 2 with width code 15 gives 17 and counts as wide. Position 0, the
    // whole byte, is never wide.
    bool wide = v->bitPosition != 0 && v->bitPosition + v->widthCode > 16;
    if (wide && (anyParity || (offset & 1))) found.push_back(OddWideField{item, offset});
  }

  void Run(std::span<SpecItem* const> items, int64_t offset, bool anyParity, int depth) {
    for (SpecItem* item : items) Visit(item, offset, anyParity, depth);
  }

  void Visit(SpecItem* item, int64_t offset, bool anyParity, int depth) {
    if (!item || depth > kDepthLimit) return;
    uint16_t flags = item->flags;
    if (!IsContainer(flags)) {
      uint8_t kind = EndKind(flags);
      if (kind >= kKindNumber && kind <= kKindHScrollBar) CheckValue(item, offset, anyParity);
      if (kind == kKindCustom) CheckValue(As<CustomValueType>(item)->inner.spec(), offset, anyParity);
      return;
    }
    uint8_t kind = ContainerKind(flags);
    if (kind < kKindRoutine && kind != kKindWindowObject && kind <= kKindShadow) {
      const ContainerHead& head = *As<ContainerHead>(item);
      if (flags & kItemAbsoluteData) {
        // Only the parity of an absolute block matters, so the offset restarts at 0 or 1 and no
        // longer counts from the root. The address is the same in each cell of an outer array,
        // which settles the parity again.
        offset = static_cast<int64_t>(reinterpret_cast<uintptr_t>(head.absoluteData) & 1);
        anyParity = false;
      } else {
        offset += head.data;
      }
    }
    switch (kind) {
      case kKindClippedList:
      case kKindList: Run(As<ListItem>(item)->run, offset, anyParity, depth + 1); return;
      case kKindHArray:
      case kKindVArray: {
        ArrayItem* a = As<ArrayItem>(item);
        Visit(a->child, offset, anyParity || (a->dataStep & 1), depth + 1);
        return;
      }
      case kKindValueSwitch: {
        ValueSwitchItem* s = As<ValueSwitchItem>(item);
        // The selecting item reads from its own address, while the runs keep the data handed to
        // the container, as in WalkValueSwitch.
        int64_t at = s->absoluteData ? static_cast<int64_t>(reinterpret_cast<uintptr_t>(s->absoluteData) & 1)
                                     : offset + s->data;
        Visit(s->valueItem, at, s->absoluteData ? false : anyParity, depth + 1);
        for (const ItemRun& run : s->runs) Run(run, offset, anyParity, depth + 1);
        return;
      }
      case kKindOverlay:
      case kKindSwitchablePanel:
        Visit(As<OverlayItem>(item)->child, offset, anyParity, depth + 1);
        Visit(As<OverlayItem>(item)->second, offset, anyParity, depth + 1);
        return;
      case kKindMenuBar:
      case kKindMenuObject: Run(As<MenuContainerItem>(item)->children, offset, anyParity, depth + 1); return;
      default: Visit(FirstChild(item), offset, anyParity, depth + 1); return;
    }
  }
};

std::vector<SpecItem*>& Registry() {
  // A function-local static is built at first use, so trees can be registered from static
  // initialisers in any order.
  static std::vector<SpecItem*> trees;
  return trees;
}

}  // namespace

std::vector<OddWideField> FindOddWideFields(SpecItem* root) {
  Checker checker;
  checker.Visit(root, 0, false, 0);
  return checker.found;
}

void RegisterProgramFormTree(SpecItem* root) {
  if (root) Registry().push_back(root);
}

// The span views the registry's vector, so a later registration can invalidate it.
std::span<SpecItem* const> ProgramFormTrees() { return Registry(); }

}  // namespace orvandel
