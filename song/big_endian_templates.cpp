#include "song/big_endian_templates.h"

namespace orvandel {

// Steps: 7 w32, 8-10 2-4 x w32, {1, 7, n} n x w32; 11 w16, 12-14 2-4 x w16,
// {1, 11, n} n x w16; 3-6 1-4 bytes, {1, 3, n} n bytes, {2, 3, hi, lo} more;
// 15 a cell.
const uint8_t kGlobalFormatTemplate[] = {4,  13, 4, 11, 1, 3, 14, 1, 11, 6, 2, 3, 0x04, 0x0E, 11, 4, 12, 10,
                                         1,  3, 130,
                                         4,  1, 11, 6, 4, 1, 11, 6, 4, 1, 11, 6, 4, 1, 11, 6, 0};
const uint8_t kUndoRecordTemplate[] = {11, 11, 6, 12, 10, 1, 3, 36, 0};
// Seven groups of four 32-bit fields and two bytes would end at +128; the
// cells stand at +126 and the record is 138 bytes, so the last group ends
// without its two bytes.
const uint8_t kFixedRecordTemplate[] = {4, 10, 4, 10, 4, 10, 4, 10, 4, 10, 4, 10, 4, 10, 15, 15, 0};
const uint8_t kCountedRecordTemplate[] = {12, 6, 11, 1, 3, 160, 1, 7, 5, 12, 9, 13, 1, 7, 5, 4, 11, 1, 7, 8, 0};
const uint8_t kCountedRecordEntryTemplate[] = {12, 4, 1, 7, 5, 4, 11, 1, 3, 74, 7, 12, 7, 0};
const uint8_t kObjectExtraTemplate[] = {7, 7, 7, 6, 1, 11, 8, 0};
const uint8_t kObjectSubRecordTemplate[] = {15, 15, 8, 0};

namespace {

const uint8_t kType0[] = {4, 15, 6, 11, 4, 11, 0};
const uint8_t kType1[] = {4, 8, 0};
const uint8_t kType6[] = {15, 15, 1, 3, 10, 13, 0};
const uint8_t kType7[] = {14, 11, 7, 1, 3, 22, 4, 12, 0};
const uint8_t kType10[] = {1, 3, 6, 7, 0};
const uint8_t kType11[] = {1, 3, 40, 12, 0};
const uint8_t kType17[] = {11, 6, 7, 12, 6, 8, 12, 6, 8, 12, 4, 0};
const uint8_t kType18[] = {4, 15, 6, 11, 4, 11, 14, 12, 6, 12, 4, 12, 0};
const uint8_t kType23[] = {13, 4, 11, 4, 14, 0};
const uint8_t kType24[] = {9, 12, 0};
const uint8_t kType26[] = {7, 0};

}  // namespace

SwapTemplate EnvObjectTypeTemplate(uint8_t type) {
  switch (type) {
    case 0:
    case 4:
    case 5:
    case 13: return kType0;
    case 1:
    case 2:
    case 3:
    case 14:
    case 16: return kType1;
    case 6: return kType6;
    case 7: return kType7;
    case 10: return kType10;
    case 11: return kType11;
    case 15: return kFixedRecordTemplate;
    case 17: return kType17;
    case 18: return kType18;
    case 23: return kType23;
    case 24: return kType24;
    case 26: return kType26;
    default: return nullptr;
  }
}

}  // namespace orvandel
