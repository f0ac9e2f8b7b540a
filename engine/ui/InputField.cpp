/*
 * Edits a UTF-8 string at a caret counted in code points, and shows the result through a text, a
 * placeholder and a blinking caret image. A click or selection starts the edit and captures the
 * keyboard; Update then feeds keys and typed text to the editing methods. Typed edits pass through
 * Changed, which redraws before it notifies. Deselecting, disabling or Return ends the edit
 * through DeactivateInputField.
 */
#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(InputField)

namespace {
// Byte offset of code point `index` in `s` (s.size() past the end).
size_t ByteOffset(const std::string& s, int index) {
  size_t pos = 0;
  for (int i = 0; i < index && pos < s.size(); ++i) {
    // Steps over the lead byte, then over its continuation bytes (top bits 10). In "aéb", where é
    // takes two bytes, index 2 gives offset 3.
    ++pos;
    while (pos < s.size() && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80) ++pos;
  }
  return pos;
}
}  // namespace

int InputField::Length() const { return static_cast<int>(DecodeUtf8(value).size()); }

void InputField::SetText(std::string v) {
  std::string old = value;
  SetTextWithoutNotify(std::move(v));
  // Compared after the cut, so a longer text that is cut back to the old one raises nothing.
  if (value != old) onValueChanged.Invoke(value);
}

void InputField::SetTextWithoutNotify(std::string v) {
  // Cuts at a code point boundary, so no character is left half there.
  if (characterLimit > 0) v.resize(ByteOffset(v, characterLimit));
  value = std::move(v);
  // A text put in by code replaces what was typed: the caret goes after it, where typing
  // goes on.
  caret = Length();
  RefreshVisuals();
}

void InputField::SetCaretPosition(int pos) {
  // The clamp lets the arrow keys pass caret - 1 or caret + 1 without checking the ends.
  caret = Mathf::Clamp(pos, 0, Length());
  blinkStart = Time::unscaledTime();
  PlaceCaret();
}

void InputField::AppendText(std::string_view utf8) {
  if (!IsInteractable()) return;
  bool changed = false;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    // The decoder moves pos past the character; start keeps its beginning so that its original
    // bytes can be copied.
    std::size_t start = pos;
    std::uint32_t cp = Font::DecodeUtf8(utf8, pos);
    if (cp == '\b') {
      // Backspace notifies by itself, while inserted characters share one notification after the
      // loop.
      Backspace();
      continue;
    }
    // A one-line field drops control characters (Return is handled as a key).
    if (cp < 0x20 || cp == 0x7F) continue;
    // The rest of the input is dropped: with a limit of 5 and 4 characters present, "xyz" adds
    // only the x.
    if (characterLimit > 0 && Length() >= characterLimit) break;
    value.insert(ByteOffset(value, caret), utf8.substr(start, pos - start));
    ++caret;
    changed = true;
  }
  if (changed) Changed(true);
}

void InputField::Backspace() {
  if (!IsInteractable() || caret <= 0) return;
  // Both offsets are taken before the erase, so a character of several bytes goes as a whole.
  size_t from = ByteOffset(value, caret - 1), to = ByteOffset(value, caret);
  value.erase(from, to - from);
  --caret;
  Changed(true);
}

void InputField::Changed(bool notify) {
  blinkStart = Time::unscaledTime();
  RefreshVisuals();
  if (notify) onValueChanged.Invoke(value);
}

void InputField::ActivateInputField() {
  if (!IsInteractable() || focused) return;
  // Set before the selection changes: an OnSelect that comes back from it calls this method again
  // and stops at the check above.
  focused = true;
  Input::CaptureKeyboard(this);
  caret = Length();
  blinkStart = Time::unscaledTime();
  if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() != gameObject())
    es->SetSelectedGameObject(gameObject());
  RefreshVisuals();
}

void InputField::DeactivateInputField() {
  if (!focused) return;
  // Cleared first, so a listener or an OnDeselect that calls back in returns at once and onEndEdit
  // is not raised twice for one edit.
  focused = false;
  Input::ReleaseKeyboard(this);
  RefreshVisuals();
  onEndEdit.Invoke(value);
  // Clears the selection only while it is still this object; one that has already moved to another
  // field stays there.
  if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
    es->SetSelectedGameObject(nullptr);
}

void InputField::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  ActivateInputField();
}
void InputField::OnSelect() { ActivateInputField(); }
void InputField::OnDeselect() { DeactivateInputField(); }
void InputField::OnDisable() {
  // Ends the edit first, so a disabled field does not keep the keyboard.
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::Update() {
  Selectable::Update();
  if (!focused) return;
  if (!IsInteractable()) {
    DeactivateInputField();
    return;
  }
  if (Input::GetCapturedKeyDown(KeyCode::Backspace)) Backspace();
  if (Input::GetCapturedKeyDown(KeyCode::Delete) && caret < Length()) {
    size_t from = ByteOffset(value, caret), to = ByteOffset(value, caret + 1);
    value.erase(from, to - from);
    Changed(true);
  }
  if (Input::GetCapturedKeyDown(KeyCode::LeftArrow)) SetCaretPosition(caret - 1);
  if (Input::GetCapturedKeyDown(KeyCode::RightArrow)) SetCaretPosition(caret + 1);
  if (Input::GetCapturedKeyDown(KeyCode::Home)) SetCaretPosition(0);
  if (Input::GetCapturedKeyDown(KeyCode::End)) SetCaretPosition(Length());
  if (const std::string& typed = Input::inputString(); !typed.empty()) AppendText(typed);
  // Handled after the typed text, so characters that arrive in the same frame are part of what
  // onEndEdit reports.
  if (Input::GetCapturedKeyDown(KeyCode::Return)) {
    DeactivateInputField();
    return;
  }
  // Runs on each focused frame, since the blink depends on the time.
  PlaceCaret();
}

void InputField::RefreshVisuals() {
  if (Text* t = textRef.get()) t->SetText(value);
  if (Graphic* p = placeholderRef.get()) p->SetEnabled(value.empty() && !focused);
  PlaceCaret();
}

void InputField::PlaceCaret() {
  Text* t = textRef.get();
  if (!t) return;
  // Made on the first focus as a child of the text, then reused. It takes no touches, so clicks
  // reach what lies beneath it.
  if (!caretImage && focused) {
    GameObject* go = GameObject::Create("Caret");
    go->transform()->SetParent(t->transform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(Vector2(0, 0), Vector2(0, 1));
    rt->SetPivot(Vector2(0.5f, 0.5f));
    auto* img = go->AddComponent<Image>();
    img->raycastTarget = false;
    caretImage.Reset(img);
  }
  Image* img = caretImage.get();
  if (!img) return;
  // Counts half periods since blinkStart and shows the caret on even ones: at 0.85 blinks per
  // second each lasts about 0.59 s. Resetting blinkStart makes it visible at once; a rate of 0 or
  // less keeps it steady.
  bool blinkOn = caretBlinkRate <= 0 ||
                 static_cast<int>((Time::unscaledTime() - blinkStart) * caretBlinkRate * 2.0f) % 2 == 0;
  img->SetEnabled(focused && blinkOn);
  img->SetColor(caretColor);
  // The caret sits after the glyph before it, on the first line.
  TextLayoutResult layout = t->Layout();
  float x = 0, top = 0, height = 0;
  if (!layout.lines.empty()) {
    const LaidLine& line = layout.lines.front();
    // The first line may hold fewer glyphs than the caret's index, so the index is limited to its
    // end.
    int index = Mathf::Min(caret, static_cast<int>(line.glyphs.size()));
    x = layout.lineX.front() + (index > 0 ? line.glyphs[index - 1].x + line.glyphs[index - 1].advance : 0);
    top = line.top;
    height = layout.lines.size() > 1 ? layout.lines[1].top - line.top : layout.height;
  }
  // An empty layout gives no height; the font size stands in.
  if (height <= 0) height = static_cast<float>(t->fontSize);
  RectTransform* crt = img->rectTransform();
  crt->SetAnchors(Vector2(0, 1), Vector2(0, 1));
  crt->SetSizeDelta(Vector2(caretWidth, height));
  // The anchor is the text's top-left and y runs up, so going down is negative; half the height is
  // added because the pivot is centred.
  crt->SetAnchoredPosition(Vector2(x, -top - height * 0.5f));
}

}  // namespace engine
