// Speech: a bubble that types out a list of lines, one after another. A line advances by
// itself maxTimeWait seconds of game time after it is typed (so it waits while the game is
// paused); a tap completes the line being typed, or moves on to the next.
//
//   speech->StartConversation({"Hold the stick_to ride", "Tap <color=#FFB833>JUMP</color>"}, [] { ... });
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

class Speech : public engine::Component {
 public:
  ENGINE_COMPONENT(Speech)
  void Reflect(engine::FieldVisitor& v) override {
    v("mainButton", mainButton);
    v("speechText", speechText);
    v("timeDoText", timeDoText);
    v("maxTimeWait", maxTimeWait);
    v("conversationContents", conversationContents);
  }

  void OnEnable() override;
  void Update() override;

  // Shows the bubble and types the first line; "_" in a line is a line break. `finish`
  // runs after the last line, when the bubble hides.
  void StartConversation(std::vector<std::string> contents, std::function<void()> finish);
  void NextSpeech();
  void OnClick();

  bool IsTexting() const { return isTexting; }
  int ConversationIndex() const { return conversationIndex; }

  // The first `visibleCount` characters of `line` with every rich-text tag kept whole.
  static std::string TypedText(const std::string& line, int visibleCount);
  // Characters that show (UTF-8 code points outside tags).
  static int VisibleLength(const std::string& line);

  engine::Ref<engine::Button> mainButton;
  engine::Ref<engine::Text> speechText;
  // Seconds per character.
  float timeDoText = 0.04f;
  float maxTimeWait = 1.0f;
  std::vector<std::string> conversationContents;

 private:
  void ShowText(const std::string& text);

  int conversationIndex = -1;
  std::function<void()> onFinishConversation;
  engine::Tween textingTween;
  std::string currentLine;
  bool isTexting = false;
  bool inConversation = false;
  float timeFinish = 0.0f;
  bool wired = false;
};

}  // namespace game
