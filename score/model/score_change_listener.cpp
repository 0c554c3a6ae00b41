/*
 * Hands each change buffer to one replaceable observer and does nothing while none is set; setting
 * one returns its predecessor.
 */
#include "score/model/score_change_listener.h"

namespace orvandel {
namespace {
ScoreListenerObserver observer = nullptr;
}  // namespace

ScoreListenerObserver SetScoreListenerObserver(ScoreListenerObserver o) {
  ScoreListenerObserver old = observer;
  observer = o;
  return old;
}

void ScoreChangeListener(uint8_t* buffer) {
  if (observer) observer(buffer);
}

}  // namespace orvandel
