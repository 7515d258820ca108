/*
 * Lays out the account choice on a sheet canvas and routes both buttons into Choose, which passes
 * the index to the caller's callback.
 */
#include "SignInSheet.h"

#include "SheetUi.h"
#include "core/SceneObject.h"
#include "ui/Button.h"
#include "ui/Image.h"

namespace nativesdk {

SignInSheet& SignInSheet::Open(const std::string& configuredName, const std::string& guestName, Choice onChoice) {
  auto& sheet = sheets::Canvas(ObjectName, SortingOrder).AddComponent<SignInSheet>();
  sheet.onChoice_ = std::move(onChoice);

  auto& panel = sheets::Box(sheet.Owner(), "Panel", {0, 0}, {1000, 820}, {0.97f, 0.97f, 0.99f, 1}).Owner();
  sheets::Line(panel, "Heading", "Local sign-in", {0, 290}, {900, 110}, 56, {0.35f, 0.35f, 0.42f, 1});
  sheets::Line(panel, "Question", "Choose an account", {0, 100}, {900, 130}, 72, {0.1f, 0.1f, 0.15f, 1});

  const std::string names[2] = {configuredName, guestName};
  // Buttons are 420 wide, so these centres span -440 to -20 and 20 to 440, leaving a gap of 40.
  const float x[2] = {-230, 230};
  for (int i = 0; i < 2; ++i) {
    engine::Button& button =
        sheets::Button(panel, i == 0 ? "Configured" : "Guest", names[i], x[i], {0.2f, 0.4f, 0.75f, 1});
    // The index is captured by value because the loop variable is gone when the click comes.
    button.Clicked().Add(engine::Delegate<void()>::Lambda([&sheet, i] { sheet.Choose(i); }));
    sheet.buttons_[i] = &button;
  }
  return sheet;
}

// Owner() is the canvas object, so a choice destroys the whole sheet.
void SignInSheet::Choose(int account) { sheets::ChooseOnce(onChoice_, Owner(), account); }

}  // namespace nativesdk
