// ItemView<T>: one interface element showing one record of type T (usually a pointer to a
// data asset) at a position of a list. Subclasses draw the record in ResetView.
#pragma once

#include "engine/core/Component.h"

namespace OrvExtension::GUI {

template <class T>
class ItemView : public engine::Component {
 public:
  using DataType = T;

  const T& HoldingData() const { return holdingData; }
  int Index() const { return index; }

  // Stores the record and its position, then redraws.
  virtual void SetData(const T& data, int itemIndex) {
    holdingData = data;
    index = itemIndex;
    ResetView();
  }
  // Redraws from HoldingData.
  virtual void ResetView() = 0;

 protected:
  T holdingData{};
  int index = 0;
};

}  // namespace OrvExtension::GUI
