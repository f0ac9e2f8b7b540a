// ListItemView<T, S>: a list of records of type S shown with one item view T (an
// ItemView<S>) each. Item views are made once and never destroyed: a later display with
// fewer records only deactivates the rest, and one with more reuses them first.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "orvextension/gui/ItemView.h"

namespace OrvExtension::GUI {

template <class T, class S>
class ListItemView : public engine::Component {
  static_assert(std::is_base_of_v<ItemView<S>, T>, "ListItemView<T, S>: T must be an ItemView<S>");

 public:
  // Subclasses that list fields of their own call this first.
  void Reflect(engine::FieldVisitor& v) override {
    v("itemPrefab", itemPrefab);
    v("itemTemplate", itemTemplate);
    v("itemParent", itemParent);
  }

  // New item views are copied from itemPrefab (a template file) or, without one, from
  // itemTemplate (an item view in the same scene or template).
  std::shared_ptr<engine::Prefab> itemPrefab;
  engine::Ref<T> itemTemplate;
  engine::Ref<engine::Transform> itemParent;

  const std::vector<engine::Ref<T>>& UsingItems() const { return usingItems; }
  const std::vector<engine::Ref<T>>& UnuseItems() const { return unuseItems; }

  // Sample items laid out under the parent in the template are taken for reuse.
  void Awake() override { TakeSampleItems(); }

  void Display(const std::vector<S>& datas) {
    // A screen's parent can display before this list's own Awake has run (activation wakes
    // a tree object by object); the samples are taken first so that no view is held twice.
    TakeSampleItems();
    for (auto& item : unuseItems) usingItems.push_back(item);
    unuseItems.clear();
    // Items destroyed by other code are dropped rather than shown.
    std::erase_if(usingItems, [](const engine::Ref<T>& item) { return !item.alive(); });

    while (usingItems.size() < datas.size()) {
      T* item = SpawnItem();
      if (!item) break;
      OnItemSpawned(item);
      usingItems.emplace_back(item);
    }

    for (size_t i = 0; i < usingItems.size(); ++i) {
      T* item = usingItems[i].get();
      if (i < datas.size()) {
        item->gameObject()->SetActive(true);
        item->SetData(datas[i], static_cast<int>(i));
        item->transform()->SetSiblingIndex(static_cast<int>(i));
        OnItemDisplayed(item, static_cast<int>(i));
      } else {
        item->gameObject()->SetActive(false);
      }
    }

    while (usingItems.size() > datas.size()) {
      unuseItems.push_back(usingItems.back());
      usingItems.pop_back();
    }
    OnDisplay();
  }

  void AddUseItem(T* item) {
    if (!item) return;
    item->transform()->SetParent(ParentTransform(), false);
    usingItems.emplace_back(item);
    item->gameObject()->SetActive(true);
  }
  void AddUnuseItem(T* item) {
    if (!item) return;
    item->transform()->SetParent(ParentTransform(), false);
    unuseItems.emplace_back(item);
    item->gameObject()->SetActive(false);
  }
  void ResetView() {
    for (auto& item : usingItems)
      if (T* live = item.get()) live->ResetView();
  }

 protected:
  virtual void OnDisplay() {}
  virtual void OnItemSpawned(T* /*item*/) {}
  virtual void OnItemDisplayed(T* /*item*/, int /*index*/) {}

  std::vector<engine::Ref<T>> unuseItems;
  std::vector<engine::Ref<T>> usingItems;

 private:
  void TakeSampleItems() {
    if (samplesTaken) return;
    samplesTaken = true;
    for (T* item : ParentTransform()->gameObject()->template GetComponentsInChildren<T>(false))
      unuseItems.emplace_back(item);
  }

  engine::Transform* ParentTransform() const {
    engine::Transform* parent = itemParent.get();
    return parent ? parent : transform();
  }

  T* SpawnItem() {
    engine::Transform* parent = ParentTransform();
    if (itemPrefab) {
      engine::GameObject* copy = engine::Instantiate(*itemPrefab, parent);
      T* item = copy ? copy->GetComponent<T>() : nullptr;
      if (!item)
        engine::Log::Error(engine::Str("[ListItemView] ", gameObject()->name(), ": item template '",
                                       itemPrefab->resourcePath(), "' has no ", engine::TypeName<T>(),
                                       " on its root; fix the template"));
      return item;
    }
    if (T* source = itemTemplate.get()) return engine::Instantiate(source, parent);
    engine::Log::Error(engine::Str("[ListItemView] ", gameObject()->name(),
                                   ": no item template set, so records beyond the existing items are not shown; "
                                   "set itemPrefab or itemTemplate"));
    return nullptr;
  }

  bool samplesTaken = false;
};

}  // namespace OrvExtension::GUI
