#pragma once
// A one-line text input field.
//
// A field is focused (selected and active for typing) by a tap, or by Select/ActivateInputField
// from code; at most one field is focused at a time. Typed text reaches the focused field through
// the input system. The character limit counts UTF-16 code units, like the platform keyboards
// that report it; text that would pass it is cut at a whole character. Control characters are
// not typed. Editing ends (EndEdit is raised once) when the field loses focus: Enter, a tap
// elsewhere, DeactivateInputField, the field turning non-interactable or inactive (not when it
// is destroyed: then it only lets go of the focus).
//
// The on-screen keyboard follows Focused(): the platform layer opens it while a field is focused.
#include <string>
#include <string_view>

#include "core/Component.h"
#include "core/Event.h"
#include "core/Object.h"
#include "ui/Graphic.h"
#include "ui/UiText.h"

namespace engine {

class TextInputField : public Component {
 public:
  ~TextInputField() override;

  const std::string& Text() const { return text_; }
  // Cut to the character limit; raises ValueChanged when the text changes.
  void SetText(std::string text);

  // 0: no limit. Lowering the limit cuts the current text.
  int CharacterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable);
  // Interactable, active and enabled, and allowed by every group fader above.
  bool IsInteractable() const;

  // The text that shows the value, and the graphic shown while the value is empty.
  UiText* TextComponent() const;
  void SetTextComponent(UiText* text);
  Graphic* Placeholder() const { return placeholder_.Get(); }
  void SetPlaceholder(Graphic* placeholder);
  // The graphic greyed while the field is not interactable.
  Graphic* TargetGraphic() const { return target_.Get(); }
  void SetTargetGraphic(Graphic* graphic);

  // Focus the field for typing (both do the same on every platform we run on); refused while the
  // field is not interactable.
  void Select();
  void ActivateInputField() { Select(); }
  // Ends editing: the field loses focus and EndEdit is raised.
  void DeactivateInputField();
  bool IsFocused() const;
  static TextInputField* Focused();

  // Typing into the field (the input system calls these for the focused field).
  void InsertText(std::string_view utf8);
  void DeleteBackward();
  void Submit() { DeactivateInputField(); }

  EventSink<const std::string&> ValueChanged() { return valueChanged_; }
  EventSink<const std::string&> EndEdit() { return endEdit_; }

  void RefreshLook();

 protected:
  void OnDeactivated() override;

 private:
  void ShowText();

  std::string text_;
  int characterLimit_ = 0;
  bool interactable_ = true;
  Ref<UiText> textComponent_;
  Ref<Graphic> placeholder_;
  Ref<Graphic> target_;
  Event<const std::string&> valueChanged_;
  Event<const std::string&> endEdit_;
};

// UTF-16 code units of a UTF-8 text (invalid bytes count one each, as they become U+FFFD).
int Utf16Length(std::string_view utf8);

}  // namespace engine
