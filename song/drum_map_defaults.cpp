/*
 * Writes a fixed table of score display values into the key rows of a mapped instrument record,
 * changing only the values the table sets. The record is checked for address, type and size before
 * any row is written.
 */
#include "song/drum_map_defaults.h"

#include <array>

#include "song/environment_object.h"
#include "song/environment_objects.h"

namespace orvandel {

namespace {

// One key's defaults; kDrumMapKeep leaves a value as it stands.
constexpr int kDrumMapKeep = 1000;
constexpr uint8_t kDrumMapMappedType = 5;
struct DrumMapDefault {
  int line;
  int group;
  int head;
};
constexpr int K = kDrumMapKeep;
// Indexed by key minus 35: entry 6 is key 41 and sets line -10, group 3 and head 2. An entry left
// out would be all zeros, not "keep".
constexpr std::array<DrumMapDefault, kDrumMapDefaultKeys> kDrumMapTable{{
    {0, 0, K},   {0, 0, 5},  {0, 1, K},  {0, 1, 2},  {0, 1, K},  {0, 1, K},  {-10, 3, 2}, {K, 2, K},
    {-8, 3, 2},  {K, 2, K},  {-6, 3, 3}, {K, 2, K},  {-4, 3, K}, {-2, 3, 3}, {K, 4, K},   {0, 3, 2},
    {K, 4, 2},   {K, 4, 2},  {K, 4, K},  {K, K, 3},  {K, 4, 6},  {K, 6, 3},  {K, 4, K},   {K, K, 2},
    {K, 4, K},   {-2, 7, K}, {0, 7, K},  {-4, 5, K}, {-2, 5, K}, {0, 5, K},
}};

}  // namespace

void InitDrumMapDefaults(host::Addr32 object) {
  if (!object || !host::InSpace(object, 4)) return;
  EnvObjectRef common(object);
  if (common.Type() != kDrumMapMappedType || common.Size() < kMappedInstrumentMinSize) return;
  // The size above is only what the record states; this checks the actual range.
  if (!host::InSpace(object, static_cast<uint32_t>(kMappedInstrumentMinSize))) return;
  MappedPartRef mapped(object);
  for (int k = 0; k < kDrumMapDefaultKeys; ++k) {
    const DrumMapDefault& d = kDrumMapTable[static_cast<size_t>(k)];
    KeyRowRef row = mapped.Row(static_cast<uint32_t>(kDrumMapFirstKey + k));
    // Test before narrowing: 1000 would become -24 here.
    if (d.line != kDrumMapKeep) row.SetScoreLine(static_cast<int8_t>(d.line));
    if (d.group != kDrumMapKeep) row.SetScoreGroup(static_cast<uint8_t>(d.group));
    if (d.head != kDrumMapKeep) row.SetScoreHead(static_cast<uint8_t>(d.head));
  }
}

}  // namespace orvandel
