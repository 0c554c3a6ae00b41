/*
 * Looks up extended controllers first, because their numbers from 121 to 127 also have standard
 * names.
 */
#include "engine/windows/mixer_controller_names.h"

#include "engine/mixer_tables.h"
#include "forms/display_lists.h"

namespace orvandel {

std::string MixerControllerName(int number) {
  if (const ExtendedController* e = FindExtendedController(number)) return e->name;
  return StandardControllerName(number);
}

}  // namespace orvandel
