#pragma once
// Brings the skin's gift-code panel to life: the code typed into its field goes to
// GiftCodeService, and the panel locks itself while a redemption is open.
//
//   free --claim sent--> locked (field, close and claim refused) --result or time-out--> free
//
// After a time-out the field and the close button work again, but claim stays refused until the
// late answer has been processed. At most one panel exists at a time; it is not on the modal
// stack (the back key closes it directly).
#include <optional>

#include "Sdk/GiftCodeService.h"
#include "UI/Toast/ToastLane.h"
#include "core/Component.h"
#include "core/Event.h"
#include "core/Math.h"

namespace engine {
class Button;
class TextInputField;
}  // namespace engine

namespace quarvel {

class GiftCodePanel final : public engine::Component {
 public:
  // Its answers go below the panel, clear of the field they answer and of the buttons.
  static inline const engine::Vector2 ToastLaneOffset{0, -480};

  // Opens the panel unless one is open already.
  static void Open();
  static GiftCodePanel* Current();

  engine::TextInputField& Input() const { return *input; }
  engine::Button& Claim() const { return *claim; }
  engine::Button& CloseButton() const { return *close; }

  void Refresh();
  void Close();

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  void OnClaim();
  void Refocus();
  void OnFinished(RedeemOutcome outcome);

  engine::TextInputField* input = nullptr;
  engine::Button* claim = nullptr;
  engine::Button* close = nullptr;
  engine::ScopedSubscription<RedeemOutcome> finished;
  std::optional<ToastLane> toastLane;
};

}  // namespace quarvel
