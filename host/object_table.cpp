/*
 * Creates the program's one object table on the first call.
 */
#include "host/object_table.h"

namespace host {

ObjectTable& Objects() {
  static ObjectTable table;
  return table;
}

}  // namespace host
