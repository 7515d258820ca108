/*
 * Lays out the gift-code panel as an object tree and wraps that layout in a named template. The
 * template is given Build as its builder function, which turns a bare root object into a canvas of
 * its own and then adds backdrop, panel, code field and buttons in the look of the current skin.
 * Siblings are added from back to front, so the order of the calls is also the drawing order.
 */
#include "UI/Kit/GiftCodePanelTemplate.h"

#include "UI/Kit/UiKit.h"
#include "UI/Kit/UiSkin.h"
#include "core/SceneObject.h"
#include "core/Template.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectangleTransform.h"
#include "ui/TextInputField.h"
#include "ui/UiText.h"

namespace quarvel {

namespace {

// Above the menu, below the toasts.
constexpr int PanelSortingOrder = 100;

void Build(engine::SceneObject& root) {
  const auto skin = UiSkin::Get();
  root.SetLayer(engine::SceneObject::UiLayer);
  // The root's transform is replaced first, because the children below are parented through this
  // rectangle.
  auto& rootRect = root.ReplaceTransform<engine::RectangleTransform>();
  UiKit::FitToScreen(root);
  root.AddComponent<engine::Canvas>().SetSortingOrder(PanelSortingOrder);

  auto& backdrop = root.AddComponent<engine::Image>();
  backdrop.SetColor({0, 0, 0, 0.6f});

  auto& openAnim = UiKit::Rect("OpenAnim", rootRect);
  UiKit::FitSafeArea(openAnim);

  auto& panel = UiKit::Image(openAnim, "Panel", skin->panel, true);
  UiKit::Place(panel.Rectangle(), {0.5f, 0.5f}, {0, 60}, {960, 900});
  auto& ribbon = UiKit::Image(panel.Rectangle(), "Ribbon", skin->titleRibbon, false);
  ribbon.SetTapTarget(false);
  UiKit::Place(ribbon.Rectangle(), {0.5f, 1}, {-20, 20}, {800, 210});
  auto& title = UiKit::Text(ribbon.Rectangle(), "Title", "Gift Code", skin->sizeButton, true);
  UiKit::Stretch(title.Rectangle());
  title.SetMargins({90, 0, 90, 44});

  auto& prompt = UiKit::Text(panel.Rectangle(), "Prompt", "Enter your code", skin->sizeBody, false);
  UiKit::Place(prompt.Rectangle(), {0.5f, 1}, {0, -270}, {800, 90});

  // A sibling of the panel, not its child: the offset counts from the centre of OpenAnim, and {0,
  // 60} is the panel's own centre.
  auto& codePanel = UiKit::Rect("RedeemCodePanel", openAnim);
  UiKit::Place(codePanel, {0.5f, 0.5f}, {0, 60}, {800, 150});
  auto& bg = UiKit::Image(codePanel, "Bg", skin->card, true);
  UiKit::Stretch(bg.Rectangle());
  auto& typed = UiKit::Text(bg.Rectangle(), "Text", "", skin->sizeBody, false);
  UiKit::Stretch(typed.Rectangle());
  typed.SetMargins({40, 0, 40, 8});
  auto& placeholder = UiKit::Text(bg.Rectangle(), "Placeholder", "CODE", skin->sizeBody, false);
  UiKit::Stretch(placeholder.Rectangle());
  placeholder.SetColor({skin->textOnPanel.r, skin->textOnPanel.g, skin->textOnPanel.b, 0.35f});
  auto& field = bg.Owner().AddComponent<engine::TextInputField>();
  field.SetTargetGraphic(&bg);
  field.SetTextComponent(&typed);
  field.SetPlaceholder(&placeholder);

  // No action is passed, so MakeButton adds no click handler; one has to be attached to the
  // instance.
  auto& claim = UiKit::PrimaryButton(openAnim, "ClaimBtn", "Claim", nullptr);
  UiKit::Place(*engine::RectangleOf(claim.Owner()), {0.5f, 0.5f}, {0, -220}, {560, 190});
  auto& close = UiKit::IconButton(openAnim, "CloseBtn", skin->iconClose, nullptr, nullptr);
  // The panel's top right corner is at {480, 510} (half of 960, and 60 plus half of 900), so the
  // button's centre lies 24 units inside it on both axes.
  UiKit::Place(*engine::RectangleOf(close.Owner()), {0.5f, 0.5f}, {456, 486}, {110, 114});
}

}  // namespace

std::shared_ptr<const engine::Template> MakeGiftCodePanelTemplate() {
  return std::make_shared<engine::Template>(std::string(GiftCodePanelTemplateName), Build);
}

}  // namespace quarvel
