/*
 * Edits a UTF-8 string for the focused field, which a single weak reference names for the whole
 * program. InsertText and DeleteBackward each build a new string and hand it to SetText, the one
 * place that stores text_, refreshes what is shown and raises ValueChanged. DecodeAt steps through
 * the bytes for both counting and cutting, so the two agree on where a character ends.
 */
#include "ui/TextInputField.h"

#include "core/SceneObject.h"
#include "ui/Button.h"
#include "ui/Graphic.h"
#include "ui/GroupFader.h"
#include "ui/UiText.h"

namespace engine {
namespace {
// A weak reference: it empties when the field is destroyed, so focus never outlives its runtime.
Ref<TextInputField>& FocusedRef() {
  static Ref<TextInputField> focused;
  return focused;
}

// Decodes one code point at text[i]; returns its byte length (1 for an invalid byte, cp = U+FFFD).
std::size_t DecodeAt(std::string_view text, std::size_t i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray continuation
  // byte gives 0 and counts as invalid.
  std::size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + len > text.size()) {
    cp = 0xFFFD;
    return 1;
  }
  char32_t value = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) {
      cp = 0xFFFD;
      // Consumes the lead byte alone, so the bytes after it are decoded afresh and a valid
      // character among them is kept.
      return 1;
    }
    // For C3 A9: 3 << 6 is 0xC0, and the low bits 0x29 make it U+00E9.
    value = (value << 6) | (b & 0x3F);
  }
  cp = value;
  return len;
}

int Utf16Units(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }
}  // namespace

int Utf16Length(std::string_view utf8) {
  int units = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp;
    i += DecodeAt(utf8, i, cp);
    units += Utf16Units(cp);
  }
  return units;
}

TextInputField::~TextInputField() {
  if (FocusedRef().Get() == this) FocusedRef() = nullptr;
}

void TextInputField::SetText(std::string text) {
  if (characterLimit_ > 0 && Utf16Length(text) > characterLimit_) {
    int units = 0;
    std::size_t i = 0;
    while (i < text.size()) {
      char32_t cp;
      const std::size_t len = DecodeAt(text, i, cp);
      // With a limit of 3, "ab" plus a character above U+FFFF needs 4 units; the loop stops with i
      // at 2 and "ab" remains.
      if (units + Utf16Units(cp) > characterLimit_) break;
      units += Utf16Units(cp);
      i += len;
    }
    text.resize(i);
  }
  if (text == text_) return;
  text_ = std::move(text);
  ShowText();
  valueChanged_.Raise(text_);
}

void TextInputField::SetCharacterLimit(int limit) {
  characterLimit_ = limit < 0 ? 0 : limit;
  // SetText takes its argument by value, so it cuts a copy and can still compare it with text_.
  SetText(text_);
}

void TextInputField::SetInteractable(bool interactable) {
  if (interactable_ == interactable) return;
  interactable_ = interactable;
  // interactable_ is already false here, so an EndEdit listener that calls Select on this field is
  // refused.
  if (!interactable_ && IsFocused()) DeactivateInputField();
  RefreshLook();
}

bool TextInputField::IsInteractable() const {
  return interactable_ && IsActiveAndEnabled() && GroupsAllowInteraction(Owner());
}

UiText* TextInputField::TextComponent() const { return textComponent_.Get(); }

void TextInputField::SetTextComponent(UiText* text) {
  textComponent_ = text;
  ShowText();
}

void TextInputField::SetPlaceholder(Graphic* placeholder) {
  placeholder_ = placeholder;
  ShowText();
}

void TextInputField::SetTargetGraphic(Graphic* graphic) {
  target_ = graphic;
  RefreshLook();
}

void TextInputField::Select() {
  if (!IsInteractable()) return;
  TextInputField* current = Focused();
  if (current == this) return;
  if (current) current->DeactivateInputField();
  FocusedRef() = this;
}

void TextInputField::DeactivateInputField() {
  if (!IsFocused()) return;
  // Focus goes before the event is raised: a listener sees the field unfocused, and a nested call
  // returns at the check above instead of raising EndEdit again.
  FocusedRef() = nullptr;
  endEdit_.Raise(text_);
}

bool TextInputField::IsFocused() const { return FocusedRef().Get() == this; }

TextInputField* TextInputField::Focused() { return FocusedRef().Get(); }

void TextInputField::InsertText(std::string_view utf8) {
  if (!IsFocused() || !IsInteractable()) return;
  std::string next = text_;
  int units = Utf16Length(text_);
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp;
    const std::size_t len = DecodeAt(utf8, i, cp);
    // A genuine U+FFFD is three bytes long, so length 1 marks a bad byte, which is stored as the
    // encoded U+FFFD instead.
    const std::string_view piece = cp == 0xFFFD && len == 1 ? std::string_view("\xEF\xBF\xBD") : utf8.substr(i, len);
    i += len;
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) continue;
    // Stops at the first character that does not fit; the rest of the input is dropped, even a
    // narrower character that would fit.
    if (characterLimit_ > 0 && units + Utf16Units(cp) > characterLimit_) break;
    units += Utf16Units(cp);
    next += piece;
  }
  SetText(std::move(next));
}

void TextInputField::DeleteBackward() {
  if (!IsFocused() || !IsInteractable() || text_.empty()) return;
  // Backs up over continuation bytes to the lead byte, so a whole code point goes: for C3 A9, end
  // moves from 1 to 0.
  std::size_t end = text_.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) --end;
  SetText(text_.substr(0, end));
}

void TextInputField::ShowText() {
  if (UiText* t = textComponent_.Get()) t->SetText(text_);
  if (Graphic* p = placeholder_.Get()) p->SetEnabled(text_.empty());
}

void TextInputField::RefreshLook() {
  Graphic* g = target_.Get();
  if (!g) return;
  const ButtonTints tints;
  g->SetTint(IsInteractable() ? tints.normal : tints.disabled);
}

void TextInputField::OnDeactivated() {
  if (!IsFocused()) return;
  // A field that is being destroyed just lets go: its screen is going with it, and listeners
  // must not be called back from the teardown.
  if (Owner().IsDestroying())
    FocusedRef() = nullptr;
  else
    DeactivateInputField();
}

}  // namespace engine
