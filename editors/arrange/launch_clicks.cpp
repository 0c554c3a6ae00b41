#include "editors/arrange/launch_clicks.h"

namespace orvandel {

int ClickLaunch(SpecItem*, int, int, DataPtr data) {
  ++ContentClickLog().launch;
  ContentClickLog().lastData = data;
  return 0;
}

int ClickEmptyArea(SpecItem*, int, int, DataPtr data) {
  ++ContentClickLog().emptyArea;
  ContentClickLog().lastData = data;
  return 0;
}

ContentClickCalls& ContentClickLog() {
  static ContentClickCalls log;
  return log;
}

}  // namespace orvandel
