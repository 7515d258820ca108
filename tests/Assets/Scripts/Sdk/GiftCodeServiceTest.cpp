/*
 * Follows a gift code from the typed text to coins in the save. Redeem trims and limits the input,
 * sends one request over the bridge and stays busy until a RedeemResult event answers it; the
 * result is then granted once per transaction key and told to the player by a toast and to
 * listeners by an outcome. Receipts left in the save are replayed, and redemptions the SDK
 * delivers again are granted, both without toast or outcome. The last tests fix the order that
 * protects a reward: save first, flush to disk, and only then tell the SDK that the redemption is
 * finished.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DiskGate.h"
#include "Json/TextTrim.h"
#include "Meta/Inventory.h"
#include "Meta/SaveManager.h"
#include "Sdk/GiftCodeService.h"
#include "SdkServicesFixture.h"
#include "core/DiskSync.h"

namespace quarvel::testing {
namespace {

using engine::LogLevel;

// A server reward of `coins` coins, as the text a RedeemResult carries.
std::string CoinReward(int coins) {
  // Item 1 is the coin item, so CoinReward(7) adds 7 to the coins of the save.
  return "{\"items\":[{\"item_id\":1,\"item_count\":" + std::to_string(coins) + "}]}";
}

// Makes a JSON string of the text, escaping only quotes and backslashes. That covers the codes and
// rewards used here; control characters would go through unescaped.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The reward is JSON held inside a JSON string, hence the quoting. The key is inserted as it is,
// so it must not contain quotes or backslashes.
std::string OkResult(const std::string& key, int coins) {
  return "{\"ok\":true,\"transactionKey\":\"" + key + "\",\"rewardJson\":" + Quoted(CoinReward(coins)) + "}";
}

class GiftCodeServiceTest : public SdkServicesFixture {
 protected:
  // Requests are tied to an account, so the sign-in comes before anything a test does.
  GiftCodeServiceTest() {
    SignIn();
    GiftCodeService::Finished().Add(
        engine::Event<RedeemOutcome>::Handler::Lambda([this](RedeemOutcome outcome) { outcomes.push_back(outcome); }));
  }
  // Outcomes in order of arrival. Tests that send several results clear it in between.
  std::vector<RedeemOutcome> outcomes;
};

TEST_F(GiftCodeServiceTest, InputIsTrimmedAndLimitedBeforeAnythingIsSent) {
  const std::string longest(128, 'A');
  const struct {
    const char* name;
    std::string input;
    bool sent;
    std::string toast;  // the refusal, when not sent
  } cases[] = {
      {"spaces around", "  GIFT-1 \t", true, ""},
      {"only spaces", "   ", false, "Enter a gift code first"},
      {"empty", "", false, "Enter a gift code first"},
      {"128 units", longest, true, ""},
      {"129 units", longest + "A", false, "This gift code is not valid"},
      {"64 emoji are 128 units", std::string(64 * 4, '\0'), true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string code = c.input;
    // The table holds 256 zero bytes as a marker for the emoji case, replaced here by 64 emoji.
    // Each takes 4 bytes in UTF-8 but two UTF-16 units, so the code is 256 bytes long and still
    // exactly at the limit of 128 units. A limit counted in bytes would refuse it.
    if (code.size() == 64 * 4 && code[0] == '\0') {
      code.clear();
      for (int i = 0; i < 64; ++i) code += "\xF0\x9F\x8E\x81";  // U+1F381, two UTF-16 units
    }
    Toast::Reset();
    // No result arrives in this loop, so without the reset the first sent code would stay open and
    // block the cases after it.
    GiftCodeService::ResetForColdStart();
    // The bridge keeps its calls across the cases, so each case looks at the difference.
    const int before = CountCalls("redeemCode(");
    EXPECT_EQ(GiftCodeService::Redeem(code), c.sent);
    EXPECT_EQ(CountCalls("redeemCode(") - before, c.sent ? 1 : 0);
    if (c.sent) {
      // What goes out is the trimmed code: "  GIFT-1 \t" is sent as "GIFT-1".
      EXPECT_EQ(bridge->Calls().back(), "redeemCode(" + Quoted(std::string(text::TrimWhiteSpace(code))) + ")");
    }
    EXPECT_EQ(ToastTexts("redeem"), c.sent ? std::vector<std::string>{} : std::vector<std::string>{c.toast});
  }
}

TEST_F(GiftCodeServiceTest, ALateResultAfterTheTimeOutIsStillGranted) {
  ASSERT_TRUE(GiftCodeService::Redeem("CODE"));
  // The two steps stop at 59.5 s and 60.5 s, one on each side of the time limit.
  StepFor(59.5);
  EXPECT_FALSE(GiftCodeService::TimedOut());
  StepFor(1.0);
  EXPECT_TRUE(GiftCodeService::TimedOut());
  // Timing out tells the player but does not close the request. It has to stay open, or the late
  // result below would have no request to belong to.
  EXPECT_TRUE(GiftCodeService::Busy());
  EXPECT_EQ(outcomes, std::vector<RedeemOutcome>{RedeemOutcome::TimedOut});
  EXPECT_FALSE(GiftCodeService::Redeem("OTHER")) << "the open request blocks a second code";
  EXPECT_EQ(CountCalls("redeemCode("), 1);

  Emit("RedeemResult", OkResult("tk-late", 50));
  EXPECT_EQ(outcomes, (std::vector<RedeemOutcome>{RedeemOutcome::TimedOut, RedeemOutcome::Success}));
  EXPECT_FALSE(GiftCodeService::Busy());
  EXPECT_EQ(SaveManager::Data()->coins, 50);
  EXPECT_TRUE(SaveManager::IsTransactionGranted("tk-late"));
  EXPECT_TRUE(SaveManager::Data()->pendingRedeems.empty());
  // The first text comes from the time-out, the second from the refused code OTHER, the third from
  // the late result.
  EXPECT_EQ(ToastTexts("redeem"),
            (std::vector<std::string>{"Redeem failed. Please try again later", "Redeem failed. Please try again later",
                                      "Redeemed successfully"}));
  EXPECT_TRUE(log().Contains(LogLevel::Info, "[Redeem] result ok=True code="));
}

TEST_F(GiftCodeServiceTest, AResultForAPreviousAccountGrantsNothing) {
  ASSERT_TRUE(GiftCodeService::Redeem("CODE"));
  // Changes the account while the request is open, so the result arrives for u1 when u2 is signed
  // in.
  SdkAccount::Clear();
  SdkAccount::SetReady("u2", "Bo");
  Emit("RedeemResult", OkResult("tk-old", 50));
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "[Redeem] result for a previous account, not granted"));
  EXPECT_EQ(SaveManager::Data()->coins, 0);
  EXPECT_TRUE(outcomes.empty());
  // The dropped result still closes the request; otherwise u2 could not redeem a code.
  EXPECT_FALSE(GiftCodeService::Busy());
}

TEST_F(GiftCodeServiceTest, ResultsBecomeOneTextEach) {
  const struct {
    const char* name;
    std::string payload;
    std::string text;
    RedeemOutcome outcome;
  } cases[] = {
      {"granted", OkResult("tk-a", 5), "Redeemed successfully", RedeemOutcome::Success},
      {"same key again", OkResult("tk-a", 5), "You have already used this gift code", RedeemOutcome::Failed},
      {"ok without a key", OkResult("", 5), "Redeem failed. Please try again later", RedeemOutcome::Failed},
      {"no usable reward", "{\"ok\":true,\"transactionKey\":\"tk-b\",\"rewardJson\":\"{\\\"gems\\\":3}\"}",
       "Redeem failed. Reward is invalid", RedeemOutcome::Failed},
      {"ok as text", "{\"ok\":\"true\",\"errorCode\":\"REDEEM_BUSY\"}", "Redeem failed. Please try again later",
       RedeemOutcome::Failed},
      {"rejected", "{\"ok\":false,\"errorCode\":\"SERVER_REJECTED\",\"message\":\"Code EXPIRED\"}",
       "This gift code has expired", RedeemOutcome::Failed},
  };
  // Toasts and outcomes start afresh for each case but the save does not: "same key again" relies
  // on the key granted by the case before it, so the order of the table matters.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Toast::Reset();
    outcomes.clear();
    // Succeeds only because the previous result, good or bad, has closed its request.
    ASSERT_TRUE(GiftCodeService::Redeem("CODE"));
    Emit("RedeemResult", c.payload);
    EXPECT_EQ(ToastTexts("redeem"), std::vector<std::string>{c.text});
    EXPECT_EQ(outcomes, std::vector<RedeemOutcome>{c.outcome});
  }
  // Only the first payload pays. The repeated key and the result without a key also offered 5
  // each, so a wrong grant would show as 10 or more.
  EXPECT_EQ(SaveManager::Data()->coins, 5) << "granted once";
}

TEST_F(GiftCodeServiceTest, FailureTextsFollowTheCodeThenTheMessage) {
  // Error codes are matched with their case, so "redeem_invalid_code" falls to the general text.
  // The message counts for some codes only: "expired" is ignored under OTHER but decides under
  // SERVER_REJECTED, where its case does not matter. When a message fits several texts, the rows
  // fix the priority: "closed and expired" is expired, and "you have reached it" makes a reached
  // usage limit mean used.
  const struct {
    const char* code;
    const char* message;
    std::string_view text;
  } cases[] = {
      {"ACTIVITY_UNAVAILABLE", "", GiftCodeService::TextEnded},
      {"AUTH_NETWORK", "", GiftCodeService::TextNetwork},
      {"NETWORK_ERROR", "", GiftCodeService::TextNetwork},
      {"REDEEM_INVALID_CODE", "", GiftCodeService::TextInvalid},
      {"EMPTY_INPUT", "Code TOO LONG", GiftCodeService::TextInvalid},
      {"EMPTY_INPUT", "whatever", GiftCodeService::TextEmpty},
      {"REDEEM_BUSY", "", GiftCodeService::TextTryLater},
      {"redeem_invalid_code", "not found", GiftCodeService::TextTryLater},
      {"OTHER", "expired", GiftCodeService::TextTryLater},
      {"", "", GiftCodeService::TextTryLater},
      {"SERVER_REJECTED", "USAGE LIMIT REACHED", GiftCodeService::TextInvalid},
      {"SERVER_REJECTED", "usage limit reached: you have reached it", GiftCodeService::TextUsed},
      {"SERVER_REJECTED", "closed and expired", GiftCodeService::TextExpired},
      {"SERVER_REJECTED", "兑换码已过期", GiftCodeService::TextExpired},
      {"SERVER_REJECTED", "活动已结束", GiftCodeService::TextEnded},
      {"SERVER_REJECTED", "兑换码无效", GiftCodeService::TextInvalid},
      {"SERVER_REJECTED", "code cannot be empty", GiftCodeService::TextEmpty},
      {"SERVER_REJECTED", "teapot", GiftCodeService::TextTryLater},
      {"SERVER_REJECTED", "", GiftCodeService::TextTryLater},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " / " + c.message);
    EXPECT_EQ(GiftCodeService::FailureText(c.code, c.message), c.text);
  }
}

TEST_F(GiftCodeServiceTest, ReplayGrantsThisAccountsReceiptsOnceAndLeavesOthers) {
  // Stands for a reward that was paid while its receipt stayed behind; the replay must clear that
  // receipt without paying its 3 coins again.
  SaveManager::MarkTransactionGranted("tk-done");
  // Refers to the live record, so assigning to it edits the save directly, and the Save call then
  // writes it.
  auto& receipts = SaveManager::Data()->pendingRedeems;
  receipts = {
      {"tk-mine", "u1", CoinReward(7), 1}, {"tk-theirs", "u2", CoinReward(9), 2}, {"tk-done", "u1", CoinReward(3), 3}};
  ASSERT_TRUE(SaveManager::Save("test"));
  std::vector<std::string> saves;
  SaveManager::Saved().Add(engine::Event<const std::string&>::Handler::Lambda(
      [&saves](const std::string& reason) { saves.push_back(reason); }));

  GiftCodeService::ReplayPendingReceipts();
  // The second replay must find nothing left to pay for u1.
  GiftCodeService::ReplayPendingReceipts();

  // Only tk-mine adds coins, 7 in all: the 9 belong to u2 and the 3 were granted earlier.
  EXPECT_EQ(SaveManager::Data()->coins, 7);
  ASSERT_EQ(SaveManager::Data()->pendingRedeems.size(), 1u);
  EXPECT_EQ(SaveManager::Data()->pendingRedeems[0].transactionKey, "tk-theirs");
  EXPECT_EQ(saves, (std::vector<std::string>{"redeem", "redeem_receipt_done"}));
  EXPECT_EQ(log().Count(LogLevel::Info, "[Redeem] replayed receipt granted=True"), 1);
  EXPECT_TRUE(ToastTexts("redeem").empty());
  EXPECT_TRUE(outcomes.empty());
}

TEST_F(GiftCodeServiceTest, AResultWithoutARequestIsIgnored) {
  Emit("RedeemResult", OkResult("tk-x", 5));
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "[Redeem] result without a request, ignored"));
  EXPECT_EQ(SaveManager::Data()->coins, 0);
}

// The SDK hears that a redemption is settled once its receipt or its grant is on the disk, and not
// before; a redemption it delivers again after a sign-in is granted without an open request.
TEST_F(GiftCodeServiceTest, ARedemptionIsFinishedOnlyOnceItsReceiptOrGrantIsSaved) {
  // The key is matched with its quotes and the closing bracket, so "tk-1" cannot also count a
  // longer key.
  const auto finished = [this](const std::string& key) { return CountCalls("finishRedeem(\"" + key + "\")"); };
  ASSERT_TRUE(GiftCodeService::Redeem("CODE"));
  std::filesystem::create_directories(SaveManager::PathTemp());  // no save can be written
  Emit("RedeemResult", OkResult("tk-1", 5));
  EXPECT_EQ(finished("tk-1"), 0) << "nothing on the disk: the SDK must deliver it again";
  // With the save refused, the coins must not stay in memory either, or the redelivery would pay
  // them a second time.
  EXPECT_EQ(SaveManager::Data()->coins, 0);
  // Takes the directory away again so that the next save can write its temporary file.
  std::filesystem::remove(SaveManager::PathTemp());
  outcomes.clear();

  // The same key as before, marked as a recovery. The first result already closed the request, so
  // this one is granted without one.
  const std::string recovery =
      R"({"ok":true,"transactionKey":"tk-1","rewardJson":)" + Quoted(CoinReward(5)) + R"(,"source":"recovery"})";
  Emit("RedeemResult", recovery);
  EXPECT_EQ(SaveManager::Data()->coins, 5);
  EXPECT_TRUE(SaveManager::Data()->pendingRedeems.empty());
  EXPECT_EQ(finished("tk-1"), 1);
  EXPECT_TRUE(log().Contains(LogLevel::Info, "[Redeem] redelivered redemption granted=True"));
  EXPECT_TRUE(outcomes.empty()) << "a redelivery is silent, as a replay is";

  Emit("RedeemResult", recovery);  // delivered again before the finish reached the server
  EXPECT_EQ(SaveManager::Data()->coins, 5) << "granted once";
  // A key already granted pays nothing but is finished again, since the SDK goes on delivering it
  // until a finish gets through.
  EXPECT_EQ(finished("tk-1"), 2);

  // An ordinary redemption afterwards works as usual: 5 coins plus 3 make the 8 checked below.
  ASSERT_TRUE(GiftCodeService::Redeem("CODE"));
  Emit("RedeemResult", OkResult("tk-2", 3));
  EXPECT_EQ(finished("tk-2"), 1);
  EXPECT_EQ(SaveManager::Data()->coins, 8);
}

TEST_F(GiftCodeServiceTest, ARedemptionIsFinishedOnlyOnceTheSaveHoldingItIsFlushed) {
  DiskWorker worker;  // flushes off the main thread, as in the game
  const auto finished = [this](const std::string& key) { return CountCalls("finishRedeem(\"" + key + "\")"); };
  ASSERT_TRUE(GiftCodeService::Redeem("CODE"));
  {
    // Holds back the flush for the length of this block. Its end has to come before the Flush call
    // below, which needs the flush to go through.
    DiskGate gate;
    Emit("RedeemResult", OkResult("tk-1", 5));
    EXPECT_EQ(SaveManager::Data()->coins, 5);
    // Reads the file directly: the grant is already visible there, yet being readable is not
    // enough to count as flushed.
    std::ifstream mainFile(SaveManager::PathMain());
    const std::string onDisk((std::istreambuf_iterator<char>(mainFile)), std::istreambuf_iterator<char>());
    EXPECT_EQ(SaveManager::FromJson(onDisk)->coins, 5) << "granted in the main file";
    // Gives finished flushes the chance to report. None has finished, so the SDK must not have
    // been told yet.
    engine::DiskSync::DeliverFinished();
    EXPECT_EQ(finished("tk-1"), 0) << "finished before the save holding it was flushed";
  }
  engine::DiskSync::Flush();
  EXPECT_EQ(finished("tk-1"), 1);
}

}  // namespace
}  // namespace quarvel::testing
