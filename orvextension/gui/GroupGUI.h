// GroupGUI<T>: a popup with one tab per record of type T. The tabs are made once, at
// set-up; opening selects OpenTabIndex, and selecting a tab shows its record.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "orvextension/gui/BaseGUI.h"
#include "orvextension/gui/BaseTab.h"

namespace OrvExtension::GUI {

// Builds a popup's tabs from the subclass's records and keeps one of them selected. SetUp passes
// Datas() to SetDatas, which spawns, fills and stores a tab per record. Open picks an index
// through SetTab, and a tab's own OnSelect leads to the same SelectTab, which moves the highlight
// and calls Display. SetUp has to run before Open, since SetTab refuses an index that has no tab.
template <class T>
class GroupGUI : public BasePopupGUI {
 public:
  using Tab = BaseTab<T>;

  void Reflect(engine::FieldVisitor& v) override {
    ReflectPopup(v);
    v("tabPrefab", tabPrefab);
    v("tabTemplate", tabTemplate);
    v("tabsParent", tabsParent);
  }

  // Tabs are copied from tabPrefab (a template file) or, without one, from tabTemplate.
  std::shared_ptr<engine::Prefab> tabPrefab;
  engine::Ref<Tab> tabTemplate;
  engine::Ref<engine::Transform> tabsParent;

  void Open() override {
    BasePopupGUI::Open();
    SetTab(OpenTabIndex());
  }

  void SetTab(int index) {
    // With three tabs, 0 to 2 are accepted. A destroyed tab keeps its slot and is refused here, so
    // the other indices do not shift.
    if (index < 0 || index >= static_cast<int>(tabs.size()) || !tabs[index].alive()) {
      engine::Log::Warning(engine::Str("[", GuiName(), "] no tab ", index, " among ", tabs.size(),
                                       "; the selection stays as it is"));
      return;
    }
    SelectTab(tabs[index].get());
  }
  // Has no effect unless the subclass overrides GoTo.
  void SetPosition(float position) { GoTo(position); }

  void SetDatas(const std::vector<T>& datas) {
    const std::vector<std::string> titles = Titles();
    engine::Transform* parent = tabsParent.get() ? tabsParent.get() : transform();
    for (size_t i = 0; i < datas.size(); ++i) {
      Tab* tab = SpawnTab(parent);
      // Later records would use the same template, so the loop ends at the first failure; tabs
      // already made stay.
      if (!tab) return;
      tab->OnSelect.Add(this, [this](Tab* selected) { SelectTab(selected); });
      tab->SetData(datas[i]);
      tab->SetSelect(false);
      // Titles may be fewer than records: with three records and two titles, the third tab gets an
      // empty title.
      tab->SetTitle(i < titles.size() ? titles[i] : std::string());
      // Appended in record order, so after a single call tab i shows record i; another call adds
      // its tabs behind the existing ones.
      tabs.emplace_back(tab);
    }
  }

  const std::vector<engine::Ref<Tab>>& Tabs() const { return tabs; }
  Tab* SelectedTab() const { return selectedTab.get(); }

 protected:
  void SetUp() override {
    BasePopupGUI::SetUp();
    SetDatas(Datas());
  }

  // The records, one per tab, and their titles ("_" breaks a title onto two lines).
  virtual std::vector<T> Datas() = 0;
  virtual std::vector<std::string> Titles() = 0;
  // Shows the selected record.
  virtual void Display(const T& data) = 0;
  virtual int OpenTabIndex() { return 0; }
  virtual void GoTo(float /*position*/) {}

  void SelectTab(Tab* tab) {
    if (!tab) return;
    // Deselecting comes first so that choosing the current tab again still leaves it selected.
    if (Tab* previous = selectedTab.get()) previous->SetSelect(false);
    tab->SetSelect(true);
    selectedTab = tab;
    // Called last, so Display can already rely on SelectedTab().
    Display(tab->Data());
  }

  std::vector<engine::Ref<Tab>> tabs;
  engine::Ref<Tab> selectedTab;

 private:
  Tab* SpawnTab(engine::Transform* parent) {
    if (tabPrefab) {
      engine::GameObject* copy = engine::Instantiate(*tabPrefab, parent);
      Tab* tab = copy ? copy->GetComponent<Tab>() : nullptr;
      if (!tab)
        engine::Log::Error(engine::Str("[", GuiName(), "] tab template '", tabPrefab->resourcePath(),
                                       "' has no tab component on its root; fix the template"));
      return tab;
    }
    if (Tab* source = tabTemplate.get()) {
      Tab* tab = engine::Instantiate(source, parent);
      // The source tab may be kept inactive in the scene as a mere pattern, so the copy is
      // switched on explicitly.
      if (tab) tab->gameObject()->SetActive(true);
      return tab;
    }
    engine::Log::Error(engine::Str("[", GuiName(), "] no tab template set, so no tabs are made; set tabPrefab or tabTemplate"));
    return nullptr;
  }
};

}  // namespace OrvExtension::GUI
