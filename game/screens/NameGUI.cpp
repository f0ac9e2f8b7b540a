/*
 * Fills the name field with the stored name or, when there is none, a generated one. The random
 * button replaces the field's text from the name list, and nothing reaches DataManagerB until the
 * player confirms.
 */
#include "game/screens/NameGUI.h"

#include "engine/math/Random.h"
#include "game/data/DataManagerB.h"
#include "orvextension/TimeFormat.h"

namespace game {

ORV_REGISTER_GUI(NameGUI)

void NameGUI::OnEnable() {
  if (enabledOnce) return;
  enabledOnce = true;
  if (engine::Button* b = confirmButton.get()) b->onClick.AddListener(this, [this] { ClickConfirm(); });
  if (engine::Button* b = randomButton.get()) b->onClick.AddListener(this, [this] { ClickRandom(); });
}

std::string NameGUI::DefaultName() {
  return "Player" + OrvExtension::StringExtension::FillBefore(std::to_string(engine::Random::Range(1, 1000)), "0", 5);
}

void NameGUI::Open() {
  BaseGUI::Open();
  std::string stored = DataManagerB::UserName();
  if (engine::InputField* field = nameField.get()) field->SetText(stored.empty() ? DefaultName() : stored);
}

void NameGUI::ClickConfirm() {
  engine::InputField* field = nameField.get();
  if (!field || field->text().empty()) return;
  DataManagerB::SetUserName(field->text());
  Close();
}

void NameGUI::ClickRandom() {
  DataManagerB* data = DataManagerB::Ins();
  engine::InputField* field = nameField.get();
  if (!field || !data || !data->NameDatas() || data->NameDatas()->Names.empty()) return;
  const auto& names = data->NameDatas()->Names;
  // Range leaves out its upper end for integers, so 20 names give an index from 0 to 19. The
  // empty-list test above is needed because an empty list has no valid index.
  field->SetText(names[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(names.size())))]);
}

}  // namespace game
