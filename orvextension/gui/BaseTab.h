// BaseTab<T>: a button that stands for one value of type T in a tabbed popup. Clicking an
// unselected tab raises OnSelect; the popup then decides what is selected.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace OrvExtension::GUI {

template <class T>
class BaseTab : public engine::Component {
 public:
  void Reflect(engine::FieldVisitor& v) override {
    v("titleText", titleText);
    v("bgImage", bgImage);
    v("selectedSprite", selectedSprite);
    v("unselectedSprite", unselectedSprite);
    v("setBGNativeSize", setBGNativeSize);
    v("isSelected", isSelected);
  }

  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Image> bgImage;
  std::shared_ptr<engine::Sprite> selectedSprite;
  std::shared_ptr<engine::Sprite> unselectedSprite;
  bool setBGNativeSize = false;
  bool isSelected = false;

  // Raised with this tab when an unselected tab is clicked.
  engine::Event<BaseTab<T>*> OnSelect;

  const T& Data() const { return data; }

  void Start() override {
    if (auto* button = GetComponent<engine::Button>())
      button->onClick.AddListener(this, [this] { OnClick(); });
  }

  virtual void OnClick() {
    if (isSelected) return;
    OnSelect.Invoke(this);
  }
  virtual void SetData(const T& value) { data = value; }

  void SetSelect(bool select) {
    isSelected = select;
    if (engine::Image* image = bgImage.get()) {
      image->SetSprite(select ? selectedSprite : unselectedSprite);
      if (setBGNativeSize) image->SetNativeSize();
    }
  }
  // Authored titles use "_" where the label breaks onto a new line.
  void SetTitle(const std::string& title) {
    std::string shown = title;
    for (char& c : shown)
      if (c == '_') c = '\n';
    if (engine::Text* text = titleText.get()) text->SetText(std::move(shown));
  }

 protected:
  T data{};
};

}  // namespace OrvExtension::GUI
