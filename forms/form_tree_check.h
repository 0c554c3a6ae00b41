// A check of form trees: no value field wider than 16 bits may be bound to
// an odd data address (such a field would read as a 16-bit word, high byte
// first, on the platform the trees were designed for).
//
// The check follows the data offsets of a tree from a data block at an even
// address: container offsets and absolute data blocks, array cells (an odd
// data step puts every other cell on an odd address), the runs of a switch
// by value, the inner item of a custom type.  Every tree the program builds
// is registered, so that a test can check them all.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "forms/form_tree.h"

namespace orvandel {

struct OddWideField {
  const SpecItem* item = nullptr;
  int64_t offset = 0;  // from the tree's data block
};
std::vector<OddWideField> FindOddWideFields(SpecItem* root);

// The program's form trees, registered where they are defined.
void RegisterProgramFormTree(SpecItem* root);
std::span<SpecItem* const> ProgramFormTrees();

}  // namespace orvandel
