/*
 * Builds modal dialogs, tracks the open ones in a shared stack and takes them down again. Open
 * creates the object tree, pushes the modal and starts two tweens; the close button, the mask and
 * the back key all end in Close, which leaves the stack at once and destroys the object after the
 * fade. The stack and the frame of the last back-key close are static, so the modals can agree on
 * which of them reacts to a press.
 */
#include "UI/Kit/UiModal.h"

#include <algorithm>
#include <utility>

#include "UI/Kit/UiKit.h"
#include "UI/Kit/UiSkin.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "input/Input.h"
#include "tween/Tweens.h"
#include "tween/UiTweens.h"
#include "ui/Button.h"
#include "ui/GroupFader.h"
#include "ui/Image.h"
#include "ui/RectangleTransform.h"
#include "ui/UiText.h"

namespace quarvel {

namespace {
engine::Event<> anyOpened;
engine::Event<> anyClosing;
}  // namespace

std::vector<UiModal*> UiModal::stack;
long UiModal::backKeyFrame = -1;

bool UiModal::BackKeyTaken() { return backKeyFrame == engine::Time::FrameCount(); }

UiModal& UiModal::Open(engine::RectangleTransform& canvas, const std::string& title, engine::Vector2 panelSize) {
  const auto skin = UiSkin::Get();
  auto& root = UiKit::Stretch(UiKit::Rect("Modal_" + title, canvas));
  auto& modal = root.Owner().AddComponent<UiModal>();
  modal.group = &root.Owner().AddComponent<engine::GroupFader>();
  auto& mask = root.Owner().AddComponent<engine::Image>();
  mask.SetColor(MaskColor);
  // A tap on the mask around the panel closes the modal.
  auto& maskButton = root.Owner().AddComponent<engine::Button>();
  maskButton.SetTargetGraphic(&mask);
  maskButton.SetTransition(engine::ButtonTransition::None);
  maskButton.Clicked().Add(engine::Delegate<void()>::Lambda([self = engine::Ref<UiModal>(&modal)] {
    if (self) self->Close();
  }));

  auto& safeArea = UiKit::Rect("SafeArea", root);
  UiKit::FitSafeArea(safeArea);

  auto& panelImage = UiKit::Image(safeArea, "Panel", skin->panel, true);
  modal.panel = &UiKit::Place(panelImage.Rectangle(), {0.5f, 0.5f}, {0, -40}, panelSize);
  // The panel takes its own taps, so they never reach the mask's close button.
  auto& panelButton = panelImage.Owner().AddComponent<engine::Button>();
  panelButton.SetTargetGraphic(&panelImage);
  panelButton.SetTransition(engine::ButtonTransition::None);

  auto& ribbon = UiKit::Image(*modal.panel, "Ribbon", skin->titleRibbon, false);
  ribbon.SetTapTarget(false);
  UiKit::Place(ribbon.Rectangle(), {0.5f, 1}, {-20, 20}, {panelSize.x - 160, 210});
  auto& titleText = UiKit::Text(ribbon.Rectangle(), "Title", title, skin->sizeButton, true);
  UiKit::Stretch(titleText.Rectangle());
  titleText.SetMargins({90, 0, 90, 44});

  auto& close =
      UiKit::IconButton(*modal.panel, "Close", skin->iconClose, nullptr, [self = engine::Ref<UiModal>(&modal)] {
        if (self) self->Close();
      });
  UiKit::Place(*engine::RectangleOf(close.Owner()), {1, 1}, {-24, -24}, {110, 114});

  modal.content = &UiKit::Stretch(UiKit::Rect("Content", *modal.panel));
  // Leaves 56 units at the sides and bottom and 150 at the top, where the ribbon hangs: a 960 by
  // 900 panel gets a content area of 848 by 694.
  modal.content->SetOffsets({56, 56}, {-56, -150});

  // Pushed before AnyOpened is raised, so its handlers already see this modal on the stack.
  stack.push_back(&modal);
  modal.group->SetAlpha(0);
  (*modal.panel).SetLocalScale(engine::Vector3(0.92f));
  auto fade = engine::UiTweens::Fade(*modal.group, 1, OpenSeconds);
  fade->SetEase(engine::Ease::OutCubic).SetUpdate(true);
  modal.Animate(fade);
  auto scale = engine::Tweens::Scale((*modal.panel), 1.0f, OpenSeconds);
  scale->SetEase(engine::Ease::OutBack).SetUpdate(true);
  modal.Animate(scale);
  anyOpened.Raise();
  return modal;
}

engine::EventSink<> UiModal::AnyOpened() { return anyOpened; }

engine::EventSink<> UiModal::AnyClosing() { return anyClosing; }

void UiModal::Animate(std::shared_ptr<engine::Tween> tween) {
  // Finished tweens are dropped first, so the list doesn't grow with tweens that need no stopping.
  std::erase_if(animations, [](const auto& t) { return !t->IsActive(); });
  animations.push_back(std::move(tween));
}

void UiModal::Close() {
  if (closing) return;
  // Set before the event, so a handler of AnyClosing that calls Close again returns at once.
  closing = true;
  std::erase(stack, this);
  anyClosing.Raise();
  group->SetBlocksTaps(false);
  group->SetInteractable(false);
  auto fade = engine::UiTweens::Fade(*group, 0, CloseSeconds);
  fade->SetUpdate(true).OnComplete([self = engine::Ref<UiModal>(this)] {
    if (!self) return;
    self->closed.Raise();
    // Checked again because a handler of Closed may have destroyed the modal itself.
    if (self) engine::SceneObject::Destroy(&self->Owner());
  });
  Animate(fade);
}

void UiModal::OnFrame() {
  // When the top modal closes, the one below becomes the back of the stack at once; if its OnFrame
  // runs later in the same frame, BackKeyTaken keeps the same press from closing it too.
  if (closing || !engine::Input::BackKeyDown() || BackKeyTaken()) return;
  if (!stack.empty() && stack.back() == this) {
    backKeyFrame = engine::Time::FrameCount();
    Close();
  }
}

void UiModal::OnDestroyed() {
  // Finds nothing after Close, but an object destroyed while still open must not leave a dangling
  // pointer in the stack.
  std::erase(stack, this);
  for (auto& tween : animations) tween->Kill();
  animations.clear();
}

}  // namespace quarvel
