// PoolExtension::Recyle(list): recycles every element in list order, then empties the list.
#pragma once

#include <type_traits>

#include "engine/core/Object.h"

namespace OrvExtension {

class PoolExtension {
 public:
  // Elements are pointers or Refs to RecylableObject (or derived); dead Refs are skipped.
  template <class List>
  static void Recyle(List& list) {
    for (auto& item : list) {
      if constexpr (std::is_pointer_v<std::decay_t<decltype(item)>>) {
        if (item) item->Recyle();
      } else {
        if (auto* alive = item.get()) alive->Recyle();
      }
    }
    list.clear();
  }
};

}  // namespace OrvExtension
