// BaseDataView<T>: an item view that shows a record's Name, Description and Avatar. T is a
// record with those members, or a pointer (raw or shared) to one; a null record clears
// the texts and the picture.
#pragma once

#include <memory>
#include <type_traits>

#include "engine/core/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "orvextension/gui/ItemView.h"

namespace OrvExtension::GUI {

namespace data_view_detail {
template <class T>
const auto* RecordOf(const T& data) {
  if constexpr (std::is_pointer_v<T>)
    return data;
  else if constexpr (requires { data.get(); })
    return data.get();
  else
    return &data;
}
}  // namespace data_view_detail

template <class T>
class BaseDataView : public ItemView<T> {
 public:
  void Reflect(engine::FieldVisitor& v) override {
    v("nameText", nameText);
    v("descriptionText", descriptionText);
    v("avatarImage", avatarImage);
    v("setNativeSizeAvatar", setNativeSizeAvatar);
  }

  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> descriptionText;
  engine::Ref<engine::Image> avatarImage;
  bool setNativeSizeAvatar = false;

  void SetData(const T& data, int itemIndex) override {
    ItemView<T>::SetData(data, itemIndex);
    const auto* record = data_view_detail::RecordOf(data);
    if (engine::Text* text = nameText.get()) text->SetText(record ? record->Name : std::string());
    if (engine::Text* text = descriptionText.get()) text->SetText(record ? record->Description : std::string());
    if (engine::Image* image = avatarImage.get()) {
      image->SetSprite(record ? record->Avatar : nullptr);
      if (setNativeSizeAvatar) image->SetNativeSize();
    }
  }
  void ResetView() override {}
};

}  // namespace OrvExtension::GUI
