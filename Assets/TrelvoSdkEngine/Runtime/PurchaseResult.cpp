#include "Runtime/PurchaseResult.h"

#include "Runtime/JsonTree.h"

namespace TrelvoSDK {

PurchaseResult PurchaseResult::Parse(std::string_view payloadJson) {
  const auto root = JsonTree::Parse(payloadJson);
  PurchaseResult result;
  result.TransactionKey = JsonTree::MemberText(root, "transactionKey").value_or("");
  result.Source = JsonTree::MemberText(root, "source").value_or("purchase");
  result.AuthorityMode = JsonTree::MemberText(root, "authorityMode").value_or("");
  result.ProductId = JsonTree::MemberText(root, "productId").value_or("");
  result.RewardJson = JsonTree::MemberText(root, "rewardJson");
  result.GrantId = JsonTree::MemberText(root, "grantId");
  // The projection is written back as JSON whatever it holds; only a missing member is none.
  if (const auto* projection = JsonTree::Member(root, "projection"))
    result.ProjectionJson = JsonTree::Dump(*projection);
  return result;
}

}  // namespace TrelvoSDK
