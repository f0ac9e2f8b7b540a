/*
 * Types a list of lines into a bubble, one at a time. NextSpeech loads a line and starts a tween
 * over its visible characters, and each tween step redraws the line cut by TypedText. Once a line
 * is complete, a tap or the timeout in Update calls NextSpeech again; past the last line it runs
 * the finish callback and hides the bubble.
 */
#include "game/tutorial/Speech.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Speech)

namespace {
// UTF-8 bytes after the first of a character have the form 10xxxxxx; they must stay with their
// lead byte or the cut would leave broken text.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Length of the tag starting at `i` ('<' up to its '>'), or 0 when it is plain text.
size_t TagLength(const std::string& s, size_t i) {
  if (s[i] != '<') return 0;
  const size_t close = s.find('>', i + 1);
  if (close == std::string::npos) return 0;
  // Another '<' before the '>' means this one is plain text: in "a < b <i>" the first counts as a
  // character and only "<i>" is a tag.
  const size_t reopen = s.find('<', i + 1);
  if (reopen != std::string::npos && reopen < close) return 0;
  return close - i + 1;
}
}  // namespace

// Tags are copied without being counted: "<b>Hi</b>" cut at 1 gives "<b>H</b>".
std::string Speech::TypedText(const std::string& line, int visibleCount) {
  std::string out;
  int shown = 0;
  for (size_t i = 0; i < line.size();) {
    if (size_t tag = TagLength(line, i)) {
      out.append(line, i, tag);
      i += tag;
      continue;
    }
    size_t end = i + 1;
    while (end < line.size() && IsContinuationByte(line[end])) ++end;
    // Tags after the cut are still copied, so every colour closes.
    if (shown < visibleCount) out.append(line, i, end - i);
    ++shown;
    i = end;
  }
  return out;
}

// Must step through tags and characters exactly as TypedText does, because its result is the count
// at which typing ends.
int Speech::VisibleLength(const std::string& line) {
  int count = 0;
  for (size_t i = 0; i < line.size();) {
    if (size_t tag = TagLength(line, i)) {
      i += tag;
      continue;
    }
    ++count;
    ++i;
    while (i < line.size() && IsContinuationByte(line[i])) ++i;
  }
  return count;
}

void Speech::OnEnable() {
  if (wired || !mainButton) return;
  wired = true;
  mainButton->onClick.AddListener(this, [this] { OnClick(); });
}

void Speech::StartConversation(std::vector<std::string> contents, std::function<void()> finish) {
  conversationContents = std::move(contents);
  onFinishConversation = std::move(finish);
  conversationIndex = -1;
  inConversation = true;
  gameObject()->SetActive(true);
  NextSpeech();
}

void Speech::NextSpeech() {
  ++conversationIndex;
  if (conversationIndex >= static_cast<int>(conversationContents.size())) {
    inConversation = false;
    isTexting = false;
    textingTween.Kill(false);
    auto finish = std::move(onFinishConversation);
    onFinishConversation = nullptr;
    if (finish) finish();
    gameObject()->SetActive(false);
    return;
  }
  currentLine = conversationContents[conversationIndex];
  for (char& c : currentLine)
    if (c == '_') c = '\n';
  // The old tween reads currentLine through the object, so left running it would type the new line
  // at its own pace.
  textingTween.Kill(false);
  ShowText("");
  isTexting = true;
  const int length = VisibleLength(currentLine);
  engine::Ref<Speech> self = this;
  // The value climbs from 0 to the character count at constant speed: 11 characters at 0.04 take
  // 0.44 seconds, and a value of 4.9 shows 4 of them.
  textingTween = engine::Tweens::Value(0.0f, static_cast<float>(length), timeDoText * length,
                                       [self](float typed) {
                                         if (self.alive())
                                           self->ShowText(TypedText(self->currentLine, static_cast<int>(std::floor(typed))));
                                       })
                     .SetEase(engine::Ease::Linear)
                     .SetTarget(this)
                     .OnComplete([self] {
                       if (!self.alive()) return;
                       self->ShowText(self->currentLine);
                       self->isTexting = false;
                       self->timeFinish = engine::Time::time();
                     });
}

void Speech::OnClick() {
  if (!inConversation) return;
  if (isTexting) {
    // The tween is stopped early, so its closing steps are done here: full text, typing flag off,
    // and the time from which Update measures the wait.
    textingTween.Kill(false);
    ShowText(currentLine);
    isTexting = false;
    timeFinish = engine::Time::time();
    return;
  }
  NextSpeech();
}

void Speech::Update() {
  if (inConversation && !isTexting && engine::Time::time() - timeFinish > maxTimeWait) NextSpeech();
}

void Speech::ShowText(const std::string& text) {
  if (speechText) speechText->SetText(text);
}

}  // namespace game
