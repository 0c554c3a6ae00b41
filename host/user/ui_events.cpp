/*
 * Keeps one list of listeners in the order they were added and calls them in turn for each event;
 * ids count up from 1, so removing an id twice does nothing.
 */
#include "host/user/ui_events.h"

#include <utility>
#include <vector>

namespace host {
namespace {

struct Listeners {
  std::vector<std::pair<int, UiListener>> entries;
  int nextId = 1;
};

Listeners& L() {
  static Listeners listeners;
  return listeners;
}

}  // namespace

int AddUiListener(UiListener listener) {
  int id = L().nextId++;
  L().entries.emplace_back(id, std::move(listener));
  return id;
}

void RemoveUiListener(int id) {
  auto& entries = L().entries;
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->first == id) {
      entries.erase(it);
      return;
    }
  }
}

void NotifyUi(const UiEvent& event) {
  if (L().entries.empty()) return;
  // Iterating over a copy keeps the loop valid when a listener changes the list.
  std::vector<std::pair<int, UiListener>> now = L().entries;
  for (auto& entry : now) {
    if (entry.second) entry.second(event);
  }
}

}  // namespace host
