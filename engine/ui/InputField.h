// InputField: a one-line text box. A click focuses it; while focused it takes the text the
// player types (Input::inputString: SDL text input, or scripted text), Backspace, Delete,
// Left/Right and Home/End; Return or a touch elsewhere ends the edit. While focused it holds
// the keyboard (Input::CaptureKeyboard), so the keys typed reach nothing else. The caret
// blinks after the character at caretPosition; a text set by code puts it at the end.
#pragma once

#include "engine/core/Reflect.h"
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Text;
class Image;

class InputField : public Selectable, public IPointerClickHandler, public ISelectHandler, public IDeselectHandler {
 public:
  ENGINE_COMPONENT(InputField)
  void Reflect(FieldVisitor& v) override {
    ReflectSelectable(v);
    v("text", value);
    v("characterLimit", characterLimit);
    v("textComponent", textRef);
    v("placeholder", placeholderRef);
    v("caretColor", caretColor);
    v("caretWidth", caretWidth);
    v("caretBlinkRate", caretBlinkRate);
  }

  const std::string& text() const { return value; }
  // Cut to characterLimit; raises onValueChanged when the text changes.
  void SetText(std::string v);
  void SetTextWithoutNotify(std::string v);
  // Code points; 0 means no limit.
  int characterLimit = 0;

  Text* textComponent() const { return textRef.get(); }
  void SetTextComponent(Text* t) { textRef.Reset(t); }
  // Shown while the text is empty.
  Graphic* placeholder() const { return placeholderRef.get(); }
  void SetPlaceholder(Graphic* g) { placeholderRef.Reset(g); }
  Color caretColor{0.2f, 0.2f, 0.2f, 1.0f};
  float caretWidth = 3.0f;
  float caretBlinkRate = 0.85f;  // blinks per second

  bool isFocused() const { return focused; }
  void ActivateInputField();
  void DeactivateInputField();
  int caretPosition() const { return caret; }
  void SetCaretPosition(int pos);

  // Typing by hand, as the keyboard would (scripted input, on-screen keyboards).
  void AppendText(std::string_view utf8);
  void Backspace();

  UIEvent<const std::string&> onValueChanged;
  UIEvent<const std::string&> onEndEdit;

  void OnPointerClick(PointerEventData& e) override;
  void OnSelect() override;
  void OnDeselect() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Changed(bool notify);
  void RefreshVisuals();
  void PlaceCaret();
  int Length() const;

  std::string value;
  Ref<Text> textRef;
  Ref<Graphic> placeholderRef;
  Ref<Image> caretImage;
  bool focused = false;
  int caret = 0;
  float blinkStart = 0;
};

}  // namespace engine
