/*
 * Covers the link between the SDK's purchase events and PurchaseService. A purchase starts with
 * Buy, which stores a pending entry and passes its id to the SDK; the verification that comes back
 * with that id grants the product, removes the entry and finishes the order. The other tests cover
 * the ways off that path: failed starts, a verification under another authority, a closed payment
 * sheet, an account that is not ready, and several backends alive at once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Sdk/SdkPurchaseBackend.h"
#include "SdkServicesFixture.h"
#include "Store/PurchaseService.h"

namespace quarvel::testing {
namespace {

using engine::LogLevel;
using Failure = SdkPurchaseBackend::StartFailure;

class SdkPurchaseBackendTest : public SdkServicesFixture {};

TEST_F(SdkPurchaseBackendTest, StartFailuresAreClassified) {
  // A billing code outranks the error code: AUTH_NETWORK alone means failed before payment, but
  // with "3" it is a billing error. Even "0" counts, because what matters is that a code is
  // present. Names are matched with their case, and unknown ones set no flag.
  const struct {
    const char* errorCode;
    const char* billing;
    Failure expected;  // canceled, beforePayment, billingError
  } cases[] = {
      {"AUTH_NETWORK", "", {false, true, false}},
      {"AUTH_NETWORK", "3", {false, false, true}},
      {"PURCHASE_BUSY", "0", {false, false, true}},
      {"USER_CANCELED", "", {true, false, false}},
      {"SDK_NOT_READY", "", {false, true, false}},
      {"sdk_not_ready", "", {false, false, false}},
      {"", "", {false, false, false}},
      {"SOMETHING_ELSE", "", {false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.errorCode) + " billing=" + c.billing);
    EXPECT_EQ(SdkPurchaseBackend::ClassifyStartFailure(c.errorCode, c.billing), c.expected);
  }
}

TEST_F(SdkPurchaseBackendTest, StartFailureIsLoggedWithItsBillingCode) {
  SignIn();
  Emit("PurchaseStartFailed", "{\"errorCode\":\"AUTH_NETWORK\",\"billingResponseCode\":3,\"clientPurchaseId\":\"c\"}");
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "[Purchase] start failed: AUTH_NETWORK billing=3"));
  Emit("PurchaseStartFailed", "{\"errorCode\":\"AUTH_NETWORK\",\"clientPurchaseId\":\"c\"}");
  // Without a billing code the warning ends after the error code. The count of one leaves out the
  // earlier warning, which begins with the same words.
  EXPECT_EQ(log().Count(LogLevel::Warning, "[Purchase] start failed: AUTH_NETWORK"), 1);
}

TEST_F(SdkPurchaseBackendTest, AVerificationUnderAnotherAuthorityIsKeptNotGranted) {
  SignIn();
  // The mode is compared with its case, so this lower-case spelling is another authority than the
  // DIRECT_GAMECENTER accepted in the next test.
  Emit("PurchaseVerified",
       "{\"transactionKey\":\"tk1\",\"authorityMode\":\"direct_gamecenter\",\"clientPurchaseId\":\"c\","
       "\"productId\":\"coins_s\",\"rewardJson\":\"{\\\"items\\\":[{\\\"item_id\\\":1,\\\"item_count\\\":100}]}\"}");
  EXPECT_TRUE(log().Contains(LogLevel::Error, "[Purchase] unexpected authorityMode direct_gamecenter, order kept"));
  EXPECT_EQ(SaveManager::Data()->coins, 0);
  EXPECT_FALSE(SaveManager::IsTransactionGranted("tk1"));
  // The order is answered with false, which tells the SDK that the game did not handle it.
  EXPECT_EQ(CountCalls("finishPurchase(\"tk1\", false)"), 1);
}

TEST_F(SdkPurchaseBackendTest, ADirectVerificationOfAStartedPurchaseIsGrantedAndFinished) {
  SignIn();
  // Both answers must be set before Buy, which asks whether payments are possible and then starts
  // the purchase.
  bridge->answers["canUsePayments"] = engine::JavaValue(true);
  bridge->answers["startConsumablePurchase"] = engine::JavaValue(true);
  PurchaseService::Buy({"coins_s", "0.99", {{1, 100}}});
  ASSERT_EQ(SaveManager::Data()->pendingPurchases.size(), 1u);
  // The id is made during Buy, so it is read back from the save. The verification has to repeat it
  // to be matched with this purchase.
  const std::string id = SaveManager::Data()->pendingPurchases[0].clientPurchaseId;
  EXPECT_EQ(CountCalls("startConsumablePurchase(\"coins_s\", \"" + id + "\")"), 1);

  // The reward text is empty, so the 100 coins come from the product that was bought.
  Emit("PurchaseVerified",
       "{\"transactionKey\":\"tk2\",\"authorityMode\":\"DIRECT_GAMECENTER\",\"clientPurchaseId\":\"" + id +
           "\",\"productId\":\"coins_s\",\"rewardJson\":\"\"}");
  EXPECT_TRUE(SaveManager::IsTransactionGranted("tk2"));
  EXPECT_EQ(SaveManager::Data()->coins, 100);
  EXPECT_TRUE(SaveManager::Data()->pendingPurchases.empty());
  EXPECT_EQ(CountCalls("finishPurchase(\"tk2\", true)"), 1);
}

TEST_F(SdkPurchaseBackendTest, PaymentSheetClosingEndsTheBusyPurchaseUnlessVisibleIsTrue) {
  SignIn();
  bridge->answers["canUsePayments"] = engine::JavaValue(true);
  bridge->answers["startConsumablePurchase"] = engine::JavaValue(true);
  const StoreCatalog::Product pack{"coins_s", "0.99", {{1, 100}}};
  const struct {
    const char* payload;
    bool closes;
  } cases[] = {
      {"{\"visible\":true}", false},
      {"{\"visible\":false}", true},
      {"{\"visible\":\"false\"}", true},
      {"{}", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload);
    // Only visible:true leaves the purchase open, and the next case then goes on with it. After a
    // case that closed it, a new purchase is needed.
    if (!PurchaseService::Busy()) PurchaseService::Buy(pack);
    ASSERT_TRUE(PurchaseService::Busy());
    Emit("PaymentUiStateChanged", c.payload);
    // Only a real true keeps the purchase busy. The text "false" and a missing member both count
    // as closed, so a faulty payload cannot leave the shop blocked.
    EXPECT_EQ(!PurchaseService::Busy(), c.closes);
  }
}

TEST_F(SdkPurchaseBackendTest, CanPurchaseAsksTheSdkOnlyOnceTheAccountIsReady) {
  BootUntilBootstrapCalled();
  SdkPurchaseBackend backend;
  EXPECT_FALSE(backend.CanPurchase());
  // Before the account is ready the answer is no without asking the SDK.
  EXPECT_FALSE(HasCall("canUsePayments("));
  Emit("BootstrapReady", "{\"userId\":\"u1\"}");
  bridge->answers["canUsePayments"] = engine::JavaValue(true);
  EXPECT_TRUE(backend.CanPurchase());
  EXPECT_EQ(backend.AccountId(), "u1");
}

TEST_F(SdkPurchaseBackendTest, MoreBackendsStillHandleEachEventOnce) {
  SignIn();
  // The sign-in has already put one backend in place, so three exist when the event arrives, and
  // still it may be logged only once.
  auto second = std::make_shared<SdkPurchaseBackend>();
  SdkPurchaseBackend third;
  Emit("PurchaseFinished", "{\"localHandled\":true,\"finalizationState\":\"done\"}");
  EXPECT_EQ(log().Count(LogLevel::Info, "[Purchase] finished localHandled=True state=done"), 1);
  // The newest backend is the one that detaches. The earlier ones do not take over its events, so
  // the next one is logged by none of them.
  third.Detach();
  Emit("PurchaseFinished", "{\"localHandled\":false,\"finalizationState\":\"x\"}");
  EXPECT_EQ(log().Count(LogLevel::Info, "[Purchase] finished localHandled=False state=x"), 0);
}

}  // namespace
}  // namespace quarvel::testing
