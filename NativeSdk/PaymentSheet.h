#pragma once
// The stand-in's payment sheet, drawn over the game with engine UI: a dimmed screen that takes
// every tap, a panel naming the product and its price, and "Buy" and "Cancel" buttons. A choice
// closes the sheet and is reported once; a sheet destroyed without a choice (a scene change
// does not destroy it) reports a cancel. The back key cancels it, and is not seen by the game's
// screens under it.
#include <functional>
#include <string>
#include <string_view>

#include "core/Component.h"

namespace engine {
class Button;
}

namespace nativesdk {

class PaymentSheet final : public engine::Component {
 public:
  static constexpr std::string_view ObjectName = "TrelvoSdkPaymentSheet";
  static constexpr int SortingOrder = 32000;  // above every game canvas

  using Choice = std::function<void(bool bought)>;

  // Opens a sheet on the main thread.
  static PaymentSheet& Open(const std::string& productTitle, const std::string& priceLabel, Choice onChoice);

  engine::Button& BuyButton() const { return *buy_; }
  engine::Button& CancelButton() const { return *cancel_; }

 protected:
  void OnDestroyed() override;

 private:
  void Choose(bool bought);

  Choice onChoice_;
  engine::Button* buy_ = nullptr;
  engine::Button* cancel_ = nullptr;
};

}  // namespace nativesdk
