/*
 * Creates the menu's widgets once, on the first frame, and afterwards only restyles them. Build
 * fills the widget pointers and levelButtons and then sets built; Refresh reads coins and progress
 * afresh and rewrites the looks, so it can be called at any time and repeated. Coin changes and a
 * replaced save both lead to Refresh through subscriptions that OnDestroyed drops. Taps on levels
 * go to MainMenu, which calls Refresh after a purchase. Click and event handlers that need this
 * component hold a Ref to it and do nothing once it is gone.
 */
#include "UI/MainMenuHud.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Meta/Economy.h"
#include "Meta/Inventory.h"
#include "Meta/ItemIds.h"
#include "Meta/SaveManager.h"
#include "UI/GiftCodePanel.h"
#include "UI/Kit/UiKit.h"
#include "UI/Kit/UiSkin.h"
#include "UI/MainMenu.h"
#include "UI/SettingsPanel.h"
#include "UI/ShopPanel.h"
#include "UI/UICoinFlight.h"
#include "core/Application.h"
#include "core/SceneObject.h"
#include "tween/Tweens.h"
#include "ui/Button.h"
#include "ui/GridLayout.h"
#include "ui/Image.h"
#include "ui/Mask.h"
#include "ui/RectangleTransform.h"
#include "ui/ScrollIndicator.h"
#include "ui/ScrollView.h"
#include "ui/UiText.h"

namespace quarvel {

namespace {

// The result is dereferenced unchecked, so the part's object must have a rectangle.
engine::RectangleTransform& RectOf(engine::Component& part) { return *engine::RectangleOf(part.Owner()); }

// Pads to at least two digits and cuts nothing off: 7 gives "07" and 150 gives "150".
std::string TwoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

engine::Image& Picture(engine::RectangleTransform& parent, const char* name, UiKit::SpritePtr sprite) {
  auto& image = UiKit::Image(parent, name, std::move(sprite), false);
  // Pictures lie on top of buttons; as tap targets they would catch the taps meant for the button.
  image.SetTapTarget(false);
  return image;
}

}  // namespace

void MainMenuHud::OnFirstFrame() {
  menu = Owner().GetComponent<MainMenu>();
  Build();
  inventoryChanged = engine::ScopedSubscription<const ItemChange&>(
      Inventory::Changed(), engine::Delegate<void(const ItemChange&)>::Lambda(
                                [self = engine::Ref<MainMenuHud>(this)](const ItemChange& change) {
                                  if (self) self->OnInventoryChanged(change);
                                }));
  saveReplaced = engine::ScopedSubscription<>(SaveManager::Replaced(),
                                              engine::Delegate<void()>::Lambda([self = engine::Ref<MainMenuHud>(this)] {
                                                if (self) self->Refresh();
                                              }));
  Refresh();
  // Comes after Build, which creates the scroll view; before that the call would return without
  // scrolling.
  ScrollToLevel(LevelProgress::FrontierIndex());
}

void MainMenuHud::OnDestroyed() {
  // The pulse loops without end, so it has to be killed rather than left to finish.
  StopPulse();
  inventoryChanged.Reset();
  saveReplaced.Reset();
  toastLane.reset();
}

void MainMenuHud::OpenGiftCode() { GiftCodePanel::Open(); }

// Dialogs sit on the menu's whole canvas, above the safe-area frame.
void MainMenuHud::OpenSettings() { SettingsPanel::Open(*engine::RectangleOf(Owner())); }

void MainMenuHud::Build() {
  const auto skin = UiSkin::Get();
  auto& hud = UiKit::Rect("Hud", Owner());
  UiKit::FitSafeArea(hud);
  // Turns a pointer to one of this class's methods into a click handler, so that the buttons below
  // share one guarded form.
  const auto open = [self = engine::Ref<MainMenuHud>(this)](void (MainMenuHud::*what)()) {
    return [self, what] {
      if (self) (self.Get()->*what)();
    };
  };

  auto& coinBar = UiKit::Image(hud, "CoinBar", skin->panel, true);
  UiKit::Place(coinBar.Rectangle(), {0.5f, 1}, {0, -120}, {520, 150});
  // The whole bar opens the shop, not just the plus button added to it further down.
  auto& coinBarButton = coinBar.Owner().AddComponent<engine::Button>();
  coinBarButton.SetTargetGraphic(&coinBar);
  coinBarButton.Clicked().Add(engine::Delegate<void()>::Lambda(open(&MainMenuHud::OpenShop)));
  auto& coinIcon = Picture(coinBar.Rectangle(), "CoinIcon", skin->iconCoin).Rectangle();
  coinText = &UiKit::Text(coinBar.Rectangle(), "Amount", "0", 72, false);
  UiKit::Place(coinIcon, {0, 0.5f}, {78, 4}, {104, 104});
  UiKit::Place(coinText->Rectangle(), {0.5f, 0.5f}, {-6, 8}, {260, 110});
  // Coins gained here (a pack, a gift code) fly from the middle of the screen into the bar.
  auto& flightLayer = UiKit::Rect("CoinFlight", Owner());
  UiKit::Stretch(flightLayer);
  coinFlight = &flightLayer.Owner().AddComponent<UICoinFlight>();
  coinFlight->coinSprite = skin->iconCoin;
  coinFlight->target = &coinIcon;
  coinFlight->counter = coinText;
  // The start point is read through the layer's Ref when it is asked for, with the zero vector as
  // the fallback once the layer is gone.
  coinFlight->FollowCoinGains(nullptr, [layer = engine::Ref<engine::SceneObject>(&flightLayer.Owner())] {
    return layer ? layer->GetTransform().Position() : engine::Vector3(0);
  });
  toastLane.emplace(ToastLaneOffset);
  auto& add =
      UiKit::IconButton(coinBar.Rectangle(), "Add", skin->buttonRound, skin->iconPlus, open(&MainMenuHud::OpenShop));
  UiKit::Place(RectOf(add), {1, 0.5f}, {-72, 2}, {116, 116});

  auto& title = UiKit::Text(hud, "Title", engine::Application::ProductName(), skin->sizeTitle, true);
  UiKit::Place(title.Rectangle(), {0.5f, 1}, {0, -360}, {1080, 180});

  // The frontier is read at the moment of the click, so the button needs no rewiring when progress
  // moves on; Refresh only changes its label.
  auto& play =
      UiKit::PrimaryButton(hud, "PlayButton", "Play", [] { LevelProgress::Play(LevelProgress::FrontierIndex()); });
  UiKit::Place(RectOf(play), {0.5f, 0.5f}, {0, 500}, {760, 236});
  // Taps that were meant for the screen before (an end screen's "Next Level") must not start a level.
  play.SetTapGuard(UiKit::TapGuardSeconds);
  playLabel = UiKit::LabelOf(play);

  BuildLevelGrid(hud);

  // The centres are 370 apart and each button is 340 wide, which leaves gaps of 30.
  const struct {
    const char* name;
    const char* label;
    float x;
    void (MainMenuHud::*action)();
  } bottom[] = {{"ShopButton", "Shop", -370, &MainMenuHud::OpenShop},
                {"GiftCodeButton", "Gift Code", 0, &MainMenuHud::OpenGiftCode},
                {"SettingsButton", "Settings", 370, &MainMenuHud::OpenSettings}};
  for (const auto& b : bottom) {
    auto& button = UiKit::PanelButton(hud, b.name, b.label, open(b.action));
    UiKit::Place(RectOf(button), {0.5f, 0}, {b.x, 230}, {340, 170});
    UiKit::AutoSize(*UiKit::LabelOf(button), skin->sizeCaption, skin->sizeBody + 4);
  }
  // Set last, because Refresh uses coinText, playLabel and the level buttons without null checks
  // and relies on this flag.
  built = true;
}

void MainMenuHud::BuildLevelGrid(engine::RectangleTransform& hud) {
  auto& grid = UiKit::Rect("LevelGrid", hud);
  // The grid spans the lower half of the frame: 40 in from the sides, 350 up from the bottom, and
  // 340 past the middle at the top.
  grid.SetAnchors({0, 0}, {1, 0.5f});
  grid.SetOffsets({40, 350}, {-40, 340});
  grid.Owner().AddComponent<engine::Mask>();
  // Fully transparent, so that a drag anywhere on the grid scrolls it.
  grid.Owner().AddComponent<engine::Image>().SetColor({1, 1, 1, 0});

  auto& content = UiKit::Rect("Content", grid);
  // Anchored and pivoted at the top edge, so the content grows downwards and an anchored y of 0
  // shows the first row. ScrollToLevel counts its offset from there.
  content.SetAnchors({0, 1}, {1, 1});
  content.SetPivot({0.5f, 1});
  content.SetAnchoredPosition({0, 0});
  content.SetSizeDelta({0, 0});
  auto& layout = content.Owner().AddComponent<engine::GridLayout>();
  layout.SetCellSize(CellSize);
  layout.SetSpacing(CellSpacing);
  layout.SetColumnCount(GridColumns);
  layout.SetAlignment(engine::ChildAlignment::UpperCenter);
  layout.SetPadding({0, 0, GridPaddingTop, 48});
  // The layout sets the content's height, which ScrollToLevel reads to find the end of the list.
  layout.SetFitHeightToContent(true);

  levelScroll = &grid.Owner().AddComponent<engine::ScrollView>();
  levelScroll->SetViewport(&grid);
  levelScroll->SetContent(&content);
  levelScroll->SetVertical(true);
  levelScroll->SetHorizontal(false);
  levelScroll->SetSensitivity(40);

  // Buttons are added in index order, and ScrollToLevel relies on that when it works out a row as
  // index / GridColumns.
  for (int i = 0; i < LevelProgress::AuthoredLevelCount; ++i) CreateLevelButton(content, i);

  // A thin bar in the grid's right margin says that the grid goes on, and how far.
  auto& track = UiKit::Rect("ScrollTrack", hud);
  track.SetAnchors({1, 0}, {1, 0.5f});
  track.SetOffsets({-30, 374}, {-18, 316});
  auto& handle = UiKit::Image(track, "Handle", nullptr, true);
  handle.SetColor(ScrollHandleColor);
  handle.SetTapTarget(false);
  handle.Owner().AddComponent<engine::ScrollIndicator>().SetSource(levelScroll);
}

void MainMenuHud::CreateLevelButton(engine::RectangleTransform& parent, int index) {
  const auto skin = UiSkin::Get();
  // The array is indexed unchecked: index must lie in 0 to AuthoredLevelCount - 1.
  LevelButton& b = levelButtons[static_cast<std::size_t>(index)];
  // Object names count from one: index 0 is "Level01" and index 149 is "Level150".
  b.background = &UiKit::Image(parent, "Level" + TwoDigits(index + 1), skin->card, true);
  auto& button = b.background->Owner().AddComponent<engine::Button>();
  button.SetTargetGraphic(b.background);
  button.Clicked().Add(engine::Delegate<void()>::Lambda([self = engine::Ref<MainMenuHud>(this), index] {
    if (self && self->menu) self->menu->OnLevelSelected(index);
  }));
  engine::RectangleTransform& rect = b.background->Rectangle();
  rect.SetSizeDelta(CellSize);

  b.label = &UiKit::Text(rect, "Number", std::to_string(index + 1), skin->sizeButton, false);
  UiKit::Stretch(b.label->Rectangle());
  b.beatenMark = &Picture(rect, "Beaten", skin->iconCheck);
  UiKit::Place(b.beatenMark->Rectangle(), {1, 1}, {-30, -30}, {68, 68});

  // Every button gets a price badge; Refresh shows it only on a level that can be bought.
  auto& price = UiKit::Place(UiKit::Rect("Price", rect), {0.5f, 0}, {0, 40}, {170, 64});
  b.priceBadge = &price.Owner();
  UiKit::Place(Picture(price, "Coin", skin->iconCoin).Rectangle(), {0, 0.5f}, {30, 0}, {56, 56});
  auto& amount = UiKit::Text(price, "Amount", std::to_string(Economy::LevelUnlockCost), skin->sizeCaption, false);
  UiKit::Place(amount.Rectangle(), {1, 0.5f}, {-50, 4}, {100, 64});
}

void MainMenuHud::StopPulse() {
  if (currentPulse) currentPulse->Kill();
  // Cleared as well as killed, so that CurrentPulse does not hand out a dead tween.
  currentPulse = nullptr;
}

void MainMenuHud::Refresh() {
  if (!built) return;
  const auto skin = UiSkin::Get();
  const int frontier = LevelProgress::FrontierIndex();
  // While coins fly in, the bar counts up to the balance on its own.
  if (!coinFlight || !coinFlight->Flying()) coinText->SetText(UiKit::FormatCoins(Inventory::Get(ItemIds::Coin)));
  playLabel->SetText("Play " + LevelProgress::DisplayName(frontier));
  // Stopped before the loop resets the scales. Otherwise the old tween would go on scaling a
  // button that may no longer be the current one.
  StopPulse();
  for (int i = 0; i < LevelProgress::AuthoredLevelCount; ++i) {
    LevelButton& b = levelButtons[static_cast<std::size_t>(i)];
    const bool unlocked = LevelProgress::IsUnlocked(i);
    // An unlocked level is never buyable, so the price cannot show on a level that is already
    // open.
    const bool buyable = !unlocked && LevelProgress::CanBuyUnlock(i);
    const bool current = i == frontier;
    b.background->SetSprite(current ? skin->levelCurrent : skin->card);
    b.background->SetType(current ? engine::ImageType::Simple : engine::ImageType::Sliced);
    b.background->SetColor(unlocked ? engine::Color::White() : LockedTint);
    const auto material = current ? skin->fontOnButton : skin->fontOnPanel;
    b.label->SetMaterial(material.value_or(engine::FontMaterial::Default));
    engine::Color labelColour = current ? skin->textOnButton : skin->textOnPanel;
    labelColour.a = unlocked ? 1.0f : 0.6f;
    b.label->SetColor(labelColour);
    engine::TextMargins margins = b.label->Margins();
    // The larger bottom margin makes room for the price badge under the number.
    margins.bottom = buyable ? 70.0f : 14.0f;
    b.label->SetMargins(margins);
    b.beatenMark->Owner().SetActive(LevelProgress::IsBeaten(i));
    b.priceBadge->SetActive(buyable);
    const float scale = current ? CurrentScale : 1.0f;
    engine::RectangleTransform& rect = b.background->Rectangle();
    rect.SetLocalScale(engine::Vector3(scale));
    // Undoes the button's enlargement for the number: 1.3 times 1 / 1.3 is 1, so it is as large as
    // on the other buttons.
    b.label->Rectangle().SetLocalScale(engine::Vector3(1.0f / scale));
    if (current) {
      // Swings between 1.3 and 1.06 * 1.3 = 1.378, taking 0.8 s each way. The number's own scale
      // stays fixed, so it swells along with the button.
      currentPulse = engine::Tweens::Scale(rect, PulseScale * CurrentScale, PulseSeconds);
      currentPulse->SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo).SetLink(rect.Owner());
    }
  }
}

void MainMenuHud::ScrollToLevel(int index) {
  if (!levelScroll) return;
  engine::RectangleTransform& content = *levelScroll->Content();
  engine::RectangleTransform& viewport = *levelScroll->Viewport();
  // The content's height is needed below, so the layout is brought up to date now instead of
  // whenever it would next run.
  if (auto* layout = content.Owner().GetComponent<engine::GridLayout>()) layout->Rebuild();
  // The index is clamped first, so any value gives a real row. With four columns, index 9 is in
  // row 2.
  const int row = std::clamp(index, 0, LevelProgress::AuthoredLevelCount - 1) / GridColumns;
  const float viewportHeight = viewport.Size().y;
  // The scroll offset that puts the row's centre in the middle of the viewport.
  const float y = CellSize.y * 0.5f + (CellSize.y + CellSpacing.y) * static_cast<float>(row) + GridPaddingTop -
                  viewportHeight * 0.5f;
  // In a viewport 1000 high, row 0 gives 105 + 24 - 500 = -371, which is clamped to 0, and row 10
  // gives 105 + 2580 + 24 - 500 = 2209. Content shorter than the viewport makes most 0, so it
  // stays at the top.
  const float most = std::max(0.0f, content.Size().y - viewportHeight);
  content.SetAnchoredPosition({0, std::clamp(y, 0.0f, most)});
}

void MainMenuHud::OpenShop() {
  if (auto* canvas = engine::RectangleOf(Owner())) ShopPanel::Open(*canvas);
}

void MainMenuHud::OnInventoryChanged(const ItemChange& change) {
  // Other items do not appear on this screen, so their changes cost no refresh.
  if (change.itemId == ItemIds::Coin) Refresh();
}

}  // namespace quarvel
