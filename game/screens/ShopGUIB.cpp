/*
 * Builds one tab per catalogue list and sends the selected tab's entries to the item list and its
 * preview. Init is called at every opening but builds only once, as soon as both the lists and the
 * tab template are there. A tab gets the list and the preview at its own index, so the order of
 * previews matters. Every selection, by tap or by Open, passes through OnSelectTab.
 */
#include "game/screens/ShopGUIB.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "game/data/DataManagerB.h"

namespace game {

ORV_REGISTER_GUI(ShopGUIB)

std::vector<std::shared_ptr<ListShopDataB>> ShopGUIB::allShops() const {
  std::vector<std::shared_ptr<ListShopDataB>> lists;
  DataManagerB* data = DataManagerB::Ins();
  if (!data) return lists;
  if (data->ShopSkins()) lists.push_back(data->ShopSkins());
  if (data->BikeDatas()) lists.push_back(data->BikeDatas());
  return lists;
}

ShopPreview* ShopGUIB::PreviewAt(size_t index) const {
  return index < previews.size() ? previews[index].get() : nullptr;
}

void ShopGUIB::Open() {
  BasePopupGUI::Open();
  Init();
  if (spawnedTabs.empty() || !spawnedTabs.front().alive()) {
    engine::Log::Error("ShopGUIB: no shop list to show; the catalogues are not loaded yet or the tab template is missing");
    return;
  }
  OnSelectTab(spawnedTabs.front().get());
  const auto lists = allShops();
  // Passing true for renew puts the item in use on again even when the preview already holds that
  // ID.
  for (size_t i = 0; i < lists.size(); ++i)
    if (ShopPreview* preview = PreviewAt(i)) preview->Preview(lists[i]->Using(), true);
}

void ShopGUIB::Init() {
  if (isInitialized) return;
  const auto lists = allShops();
  TabB* source = tabTemplate.get();
  if (lists.empty() || !source) return;  // tried again at the next opening
  isInitialized = true;
  engine::Transform* parent = tabParent.get() ? tabParent.get() : transform();
  // The listener checks this reference before each use, because a tab could still raise OnSelect
  // after the popup is destroyed.
  engine::Ref<ShopGUIB> self = this;
  for (size_t i = 0; i < lists.size(); ++i) {
    TabB* tab = engine::Instantiate(source, parent);
    if (!tab) continue;
    tab->gameObject()->SetActive(true);
    tab->SetShopData(lists[i]);
    tab->OnSelect.Add(this, [self](TabB* selected) {
      if (self.alive()) self->OnSelectTab(selected);
    });
    tab->Select(false);
    tab->SetPreview(PreviewAt(i));
    spawnedTabs.emplace_back(tab);
  }
}

void ShopGUIB::OnSelectTab(TabB* tab) {
  if (!tab) return;
  // Selecting the tab that is already selected is not skipped: it is deselected and selected
  // again, so each opening refills the item list.
  if (TabB* previous = selectingTab.get()) {
    previous->Deselect();
    if (ShopPreview* preview = previous->Preview(); preview && previous->ShopData())
      preview->Preview(previous->ShopData()->Using(), false);
  }
  tab->Select();
  selectingTab = tab;
  // One picture at a time: the rider in the skin, or the bike, of the tab on show.
  for (const auto& spawned : spawnedTabs)
    if (spawned.alive() && spawned->Preview()) spawned->Preview()->SetShown(spawned.get() == tab);
  if (ListShopItemB* list = shopItemManager.get()) {
    // The preview must be set before Display: the list selects the entry in use as it is displayed
    // and hands it to the current preview, which would otherwise still be the previous tab's.
    list->SetPreview(tab->Preview());
    if (tab->ShopData()) list->Display(tab->ShopData()->Datas);
  }
}

}  // namespace game
