#include "TripleMatchLumo.h"

#include <cmath>
#include <memory>
#include <string>

#include "Animation/AnimationController.h"
#include "Audio/LevelSounds.h"
#include "Boosters/PlayerBoosters.h"
#include "LevelEngine/BowlCameraFit.h"
#include "LevelEngine/LevelController.h"
#include "LevelEngine/LevelGenerator.h"
#include "LevelEngine/LevelGoals.h"
#include "LevelEngine/LevelTimer.h"
#include "LevelEngine/ObjectGenerator.h"
#include "Logic/MatchingPad.h"
#include "Logic/MatchingPadCell.h"
#include "Matchers/CalmingWall.h"
#include "Matchers/ObjectTemplates.h"
#include "UI/EndLevelScreen.h"
#include "UI/FlyingIconFeedback.h"
#include "UI/Kit/UiKit.h"
#include "UI/Kit/UiSkin.h"
#include "UI/LevelHudBand.h"
#include "UI/MatchingFlyingIcon.h"
#include "UI/Palette.h"
#include "UI/ReturnToMenu.h"
#include "UI/SpriteLibraryLoader.h"
#include "UI/UI.h"
#include "UI/UIBoostersPad.h"
#include "UI/UIBoostersPadCell.h"
#include "UI/UICoinFlight.h"
#include "UI/UICurtain.h"
#include "UI/UIFirstLevelGuide.h"
#include "UI/UIGoal.h"
#include "UI/UIGoalsPad.h"
#include "UI/UIGoalsPadCell.h"
#include "UI/UILevelNumber.h"
#include "UI/UIParticleBurst.h"
#include "UI/UITimer.h"
#include "UI/UITimerAlarm.h"
#include "UI/UITrayWarning.h"
#include "Util/ObjectPooler.h"
#include "core/Log.h"
#include "core/Runtime.h"
#include "core/SceneObject.h"
#include "core/Scenes.h"
#include "core/Template.h"
#include "physics/Collider.h"
#include "physics/PhysicsWorld.h"
#include "resources/MeshCache.h"
#include "resources/MeshPrimitives.h"
#include "resources/Resources.h"
#include "scene/Camera.h"
#include "scene/MeshRenderer.h"
#include "text/Font.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/SafeArea.h"
#include "ui/Sprite.h"
#include "ui/UiObject.h"
#include "ui/UiText.h"

namespace quarvel {

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

// The bowl: a floor with four walls, open at the top, high enough to hold the heaviest heap.
constexpr float WallHeight = 1.6f;
constexpr float WallThickness = 0.25f;
constexpr float MaxHeightToFall = 6.0f;
// A small object that lands lying flat, fast, can sink past its middle into a floor as thin as
// the walls within one substep and be pushed on through it: 7 of the 69 levels lost an object so
// at their load. A collider a unit deep below the drawn floor pushes such an object back up.
constexpr float FloorColliderDepth = 1.0f;
// The generator keeps 1.5 from each marker; markers this far outside the walls let the heap
// pour over the whole floor, a little clear of the walls.
constexpr float SpawnMarkerOutset = 1.5f - 0.35f;

// The camera looks down on the bowl's centre from high in front of it, steep enough that the
// near wall hides little of the floor, and far enough that an apple is about 60 pixels wide on a
// 585 x 1266 screen.
constexpr float CameraPitch = 72.0f;
constexpr float CameraDistance = 13.9f;
// Set on the camera and also handed to BowlCameraFit as its reference, so the two start from the
// same angle.
constexpr float CameraFieldOfView = 40.0f;

constexpr int TrayCells = 7;
// Distance between cell centres; with cells of 140 it leaves gaps of 12. The tray is 7 * 152 + 40
// = 1104 units wide, and an eighth cell would make it 1256.
constexpr float TrayCellSpacing = 152.0f;
constexpr float TrayCellSize = 140.0f;
// As many badges as the authored levels have goal kinds at most, in one row across the screen.
constexpr int GoalCells = 8;
constexpr float GoalCellSpacing = 136.0f;
constexpr float GoalBadgeSize = 128.0f;

const Color TextColor{0.16f, 0.22f, 0.38f, 1.0f};
// Alpha is zero, so the glow is invisible until something raises it.
const Color TrayWarningColor{0.90f, 0.22f, 0.20f, 0.0f};
const Color LevelNumberColor{0.45f, 0.40f, 0.52f, 1.0f};

std::shared_ptr<const engine::FontAsset> LevelFont() {
  static std::shared_ptr<const engine::FontAsset> font = [] {
    std::string error;
    const auto file = engine::Resources::FontFile("Fonts/DejaVuSans-Bold");
    auto loaded = file ? engine::FontAsset::Load(*file, error) : nullptr;
    if (!loaded)
      engine::Log::Warning("[Level] No font for the level screen: " + (file ? error : "Fonts/DejaVuSans-Bold missing"));
    return std::shared_ptr<const engine::FontAsset>(std::move(loaded));
  }();
  return font;
}

// A picture of the level screen's own, or none (logged) when its texture is missing.
std::shared_ptr<const engine::Sprite> ScreenSprite(const char* path) {
  // Callers pass a null result straight on to SetSprite or a sprite field, so a missing picture
  // does not stop the scene from being built.
  auto texture = engine::Resources::LoadTexture(path);
  if (!texture) {
    engine::Log::Warning(std::string("[Level] No picture for the level screen: ") + path + " missing");
    return nullptr;
  }
  return engine::Sprite::FromTexture(std::move(texture));
}

// Both anchors are the same point, so the size delta is the real size, and with the pivot in the
// middle the position is the offset of the centre from that point. For the tray, anchor {0.5, 0},
// position {0, 300} and height 180 give a box from 210 to 390 above the bottom edge. The object
// must already have a RectangleTransform, because the result of RectangleOf is used unchecked.
engine::RectangleTransform& Place(SceneObject& object, Vector2 anchor, Vector2 position, Vector2 size) {
  auto& rect = *engine::RectangleOf(object);
  rect.SetAnchors(anchor, anchor);
  rect.SetPivot({0.5f, 0.5f});
  rect.SetAnchoredPosition(position);
  rect.SetSizeDelta(size);
  return rect;
}

// With the anchors on opposite corners the size delta is measured against the parent, so zero
// means exactly the parent's size, and the rectangle follows when the parent is resized.
void Stretch(SceneObject& object) {
  auto& rect = *engine::RectangleOf(object);
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetSizeDelta({0, 0});
  rect.SetAnchoredPosition({0, 0});
}

// A picture or panel that lets taps through to the bowl.
engine::Image& Decoration(SceneObject& object, Color color) {
  auto& image = object.AddComponent<engine::Image>();
  image.SetColor(color);
  image.SetTapTarget(false);
  return image;
}

// Text is centred both ways, so callers place a label by the middle of its box. Taps pass through,
// which matters for a label lying on a button: the press has to reach the button's own image.
engine::UiText& Label(SceneObject& object, float size, Color color = TextColor) {
  auto& text = object.AddComponent<engine::UiText>();
  text.SetFont(LevelFont());
  text.SetFontSize(size);
  text.SetColor(color);
  text.SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  text.SetTapTarget(false);
  return text;
}

void BuildCamera() {
  auto& cameraObject = SceneObject::Create("Main Camera");
  const float pitch = glm::radians(CameraPitch);
  // The eye sits CameraDistance from the origin along the line of sight, so changing the pitch
  // moves the camera on an arc and keeps the bowl's centre in the middle of the view. At 72
  // degrees and 13.9 units this is about 13.2 up and 4.3 back.
  const Vector3 eye{0, CameraDistance * std::sin(pitch), -CameraDistance * std::cos(pitch)};
  cameraObject.GetTransform().SetPositionAndRotation(eye, engine::EulerDegrees(CameraPitch, 0, 0));
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.SetMain(true);
  camera.SetFieldOfView(CameraFieldOfView);
  camera.SetBackgroundColor(Palette::Backdrop);
  auto& fit = cameraObject.AddComponent<BowlCameraFit>();
  fit.referenceFieldOfView = CameraFieldOfView;
}

SceneObject& BuildBowl() {
  auto& bowl = SceneObject::Create("Bowl");
  const float spanX = 2 * (BowlInnerHalfWidth + WallThickness);
  const float spanZ = 2 * (BowlInnerHalfLength + WallThickness);
  const auto part = [&](const char* name, Vector3 position, Vector3 size, bool calming) -> SceneObject& {
    auto& p = SceneObject::Create(name, &bowl);
    p.GetTransform().SetLocalPosition(position);
    p.AddComponent<engine::BoxCollider>().SetSize(size);
    const std::string recipe =
        "Level/Bowl/" + std::to_string(size.x) + "x" + std::to_string(size.y) + "x" + std::to_string(size.z);
    p.AddComponent<engine::MeshRenderer>(
        engine::MeshCache::GetOrBuild(recipe, [size] { return engine::MeshPrimitives::Box(size); }),
        calming ? Palette::Wall : Palette::Floor);
    if (calming) p.AddComponent<CalmingWall>();
    return p;
  };
  const float h = WallHeight, t = WallThickness, w = BowlInnerHalfWidth, l = BowlInnerHalfLength;
  // The floor's collider reaches FloorColliderDepth down, its top where the drawn floor's is.
  auto* floor = part("Floor", {0, -t / 2, 0}, {spanX, t, spanZ}, false).GetComponent<engine::BoxCollider>();
  floor->SetSize({spanX, FloorColliderDepth, spanZ});
  floor->SetCenter({0, (t - FloorColliderDepth) / 2, 0});
  part("NorthWall", {0, h / 2, l + t / 2}, {spanX, h, t}, true);
  part("SouthWall", {0, h / 2, -l - t / 2}, {spanX, h, t}, true);
  part("EastWall", {w + t / 2, h / 2, 0}, {t, h, 2 * l}, true);
  part("WestWall", {-w - t / 2, h / 2, 0}, {t, h, 2 * l}, true);
  return bowl;
}

// An object with nothing but a position, read by the object generator as a boundary of the spawn
// area.
SceneObject& Marker(const char* name, Vector3 position) {
  auto& marker = SceneObject::Create(name);
  marker.GetTransform().SetPosition(position);
  return marker;
}

std::shared_ptr<engine::Template> FlyerTemplate() {
  return std::make_shared<engine::Template>("FlyingIcon", [](SceneObject& root) {
    root.SetLayer(SceneObject::UiLayer);
    root.ReplaceTransform<engine::RectangleTransform>().SetSizeDelta({TrayCellSize, TrayCellSize});
    auto& iconObject = engine::CreateUiObject("Icon", &root);
    engine::RectangleOf(iconObject)->SetSizeDelta({TrayCellSize - 16, TrayCellSize - 16});
    auto& icon = Decoration(iconObject, Color{1, 1, 1, 0});
    icon.SetPreserveAspect(true);
    auto& flyer = root.AddComponent<MatchingFlyingIcon>();
    flyer.Icon = &icon;
    auto& feedback = root.AddComponent<FlyingIconFeedback>();
    feedback.icon = &flyer;
  });
}

// The tick sprite is loaded once, outside the lambda, and captured as a shared pointer, so the
// badges share one picture and the template keeps it alive.
std::shared_ptr<engine::Template> GoalTemplate() {
  auto tickSprite = ScreenSprite("Sprites/Icons/Tick");
  return std::make_shared<engine::Template>("GoalBadge", [tickSprite](SceneObject& root) {
    root.SetLayer(SceneObject::UiLayer);
    root.ReplaceTransform<engine::RectangleTransform>().SetSizeDelta({GoalBadgeSize, GoalBadgeSize});
    auto& goal = root.AddComponent<UIGoal>();
    auto& iconObject = engine::CreateUiObject("Icon", &root);
    engine::RectangleOf(iconObject)->SetSizeDelta({GoalBadgeSize - 24, GoalBadgeSize - 24});
    goal.Icon = &Decoration(iconObject, Color::White());
    goal.Icon->SetPreserveAspect(true);
    // The count and the tick share the badge's lower right corner; only one shows at a time.
    auto& counter = engine::CreateUiObject("Counter", &root);
    // The box is centred 16 left of and 20 above the badge's lower right corner. Being 80 wide, it
    // reaches 24 units past the right edge.
    Place(counter, {1, 0}, {-16, 20}, {80, 54});
    goal.counterText = &Label(counter, 46);
    auto& tick = engine::CreateUiObject("Tick", &root);
    Place(tick, {1, 0}, {-18, 22}, {56, 56});
    // Starts fully transparent, so a new badge shows its count and not the tick.
    goal.achieved = &Decoration(tick, Color{1, 1, 1, 0});
    goal.achieved->SetSprite(tickSprite);
  });
}

MatchingPad& BuildTray(SceneObject& canvas) {
  const Vector2 traySize{TrayCellSpacing * TrayCells + 40, TrayCellSize + 40};
  // Behind the tray, a red glow pulses round its edge while the tray is in danger.
  auto& warningObject = engine::CreateUiObject("TrayWarning", &canvas);
  // Same anchor and position as the tray but 28 larger each way, so 14 units show on every side.
  // Move the two together, or the glow becomes lopsided.
  Place(warningObject, {0.5f, 0}, {0, 300}, traySize + Vector2(28, 28));
  auto& warning = warningObject.AddComponent<UITrayWarning>();
  warning.glow = &Decoration(warningObject, TrayWarningColor);
  auto& trayObject = engine::CreateUiObject("MatchingPad", &canvas);
  Place(trayObject, {0.5f, 0}, {0, 300}, traySize);
  Decoration(trayObject, Palette::Panel);
  auto& tray = trayObject.AddComponent<MatchingPad>();
  warning.tray = &tray;
  for (int i = 0; i < TrayCells; ++i) {
    auto& cellObject = engine::CreateUiObject("Cell" + std::to_string(i), &trayObject);
    // Subtracting half of the last index centres the row: with seven cells, index 0 lands at 152 *
    // (0 - 3) = -456, index 3 at 0 and index 6 at 456. Dividing by 2.0f keeps the half step that
    // an even count needs.
    Place(cellObject, {0.5f, 0.5f}, {TrayCellSpacing * (static_cast<float>(i) - (TrayCells - 1) / 2.0f), 0},
          {TrayCellSize, TrayCellSize});
    Decoration(cellObject, Palette::Cell);
    // The cells are stored in the order they are made, so the index in the list runs from left to
    // right on screen.
    tray.cells.push_back(&cellObject.AddComponent<MatchingPadCell>());
  }
  return tray;
}

UIGoalsPad& BuildGoalsPad(SceneObject& canvas) {
  auto& padObject = engine::CreateUiObject("UIGoalsPad", &canvas);
  // The panel is 136 * 8 + 24 = 1112 units wide, and its centre is 350 below the top of the safe
  // area. It starts 266 below that top, 36 under the timer panel, which ends at 230.
  Place(padObject, {0.5f, 1}, {0, -350}, {GoalCellSpacing * GoalCells + 24, GoalBadgeSize + 40});
  Decoration(padObject, Palette::Panel);
  auto& pad = padObject.AddComponent<UIGoalsPad>();
  for (int i = 0; i < GoalCells; ++i) {
    auto& cellObject = engine::CreateUiObject("GoalCell" + std::to_string(i), &padObject);
    // Eight cells have no middle one, so the centres fall on half steps: index 0 at 136 * -3.5 =
    // -476 and index 7 at 476.
    Place(cellObject, {0.5f, 0.5f}, {GoalCellSpacing * (static_cast<float>(i) - (GoalCells - 1) / 2.0f), 0},
          {GoalBadgeSize, GoalBadgeSize});
    pad.Cells.push_back(&cellObject.AddComponent<UIGoalsPadCell>());
  }
  return pad;
}

// The timer panel, with the level's number above the time.
UITimer& BuildTimerText(SceneObject& canvas) {
  auto& timerObject = engine::CreateUiObject("UITimer", &canvas);
  Place(timerObject, {0.5f, 1}, {0, -140}, {420, 180});
  Decoration(timerObject, Palette::Panel);
  auto& numberObject = engine::CreateUiObject("LevelNumber", &timerObject);
  // In the panel of 180 the number takes the heights 125 to 175 and the time below takes 7 to 117,
  // which leaves 8 units between them. A larger box for either one needs a taller panel.
  Place(numberObject, {0.5f, 1}, {0, -30}, {400, 50});
  numberObject.AddComponent<UILevelNumber>().text = &Label(numberObject, 40, LevelNumberColor);
  auto& textObject = engine::CreateUiObject("Text", &timerObject);
  Place(textObject, {0.5f, 0}, {0, 62}, {420, 110});
  auto& uiTimer = timerObject.AddComponent<UITimer>();
  uiTimer.timer = &Label(textObject, 96);
  auto& alarm = timerObject.AddComponent<UITimerAlarm>();
  // The alarm works on the same text object as the timer, so this has to follow the line that
  // creates the label. Its normal colour equals the label's own starting colour.
  alarm.text = uiTimer.timer;
  alarm.normalColor = TextColor;
  return uiTimer;
}

UICurtain& BuildCurtain(SceneObject& canvas) {
  auto& curtainObject = engine::CreateUiObject("UICurtain", &canvas);
  Stretch(curtainObject);
  // Clear and inactive when the scene opens, so that the first frame already shows the level; a
  // loss or a win fades it in. While it shows it takes every tap, so the bowl cannot be played
  // behind the end screens.
  curtainObject.AddComponent<engine::Image>().SetColor(Color{0, 0, 0, 0});
  auto& curtain = curtainObject.AddComponent<UICurtain>();
  curtainObject.SetActive(false);
  return curtain;
}

// One booster button of the pad, centred at x: the picture, and the red badge for its count.
void BuildBoosterCell(engine::RectangleTransform& padRect, const std::string& name, float x,
                      const std::shared_ptr<const SpriteLibrary>& sprites) {
  const auto skin = UiSkin::Get();
  auto& button = UiKit::IconButton(padRect, name, skin->buttonRound, nullptr, nullptr);
  UiKit::Place(*engine::RectangleOf(button.Owner()), {0.5f, 0}, {x, 187}, {180, 180});
  auto& cell = button.Owner().AddComponent<UIBoostersPadCell>();
  cell.Button = &button;
  cell.SpriteLibrary = sprites;
  auto& icon = UiKit::Image(*engine::RectangleOf(button.Owner()), "Icon", nullptr, false);
  icon.SetTapTarget(false);
  UiKit::Stretch(icon.Rectangle()).SetOffsets({26, 26}, {-26, -26});
  cell.Icon = &icon;
  auto& badge = UiKit::Image(*engine::RectangleOf(button.Owner()), "Counter", skin->buttonRound, false);
  badge.SetTapTarget(false);
  badge.SetColor(Color{1, 0.45f, 0.45f, 1});  // the round button tinted red
  UiKit::Place(badge.Rectangle(), {1, 1}, {-14, -14}, {76, 76});
  auto& counterText = engine::CreateUiObject("CounterText", &badge.Owner());
  cell.CounterText = &counterText;
  button.AddSceneListener(engine::Delegate<void()>::Lambda([c = engine::Ref<UIBoostersPadCell>(&cell)] {
    if (c) c->OnClick();
  }));
}

// The booster pad floats above the tray: magnet, undo and shuffle from the left; the exit button
// joins it on the right when the level starts.
UIBoostersPad& BuildBoostersPad(SceneObject& canvas, std::shared_ptr<const SpriteLibrary> sprites) {
  auto& padRect = UiKit::Rect("UIBoostersPad", canvas);
  UiKit::Place(padRect, {0.5f, 0}, {0, 585}, {1170, 370});
  auto& pad = padRect.Owner().AddComponent<UIBoostersPad>();
  pad.SpriteLibrary = sprites;
  BuildBoosterCell(padRect, "MagnetCell", -434, sprites);
  BuildBoosterCell(padRect, "UndoCell", -224, sprites);
  BuildBoosterCell(padRect, "ShuffleCell", -14, sprites);
  return pad;
}

EndLevelScreen& BuildEndLevelScreen(SceneObject& canvas) {
  auto& screenObject = engine::CreateUiObject("EndLevelScreen", &canvas);
  Stretch(screenObject);
  auto& screen = screenObject.AddComponent<EndLevelScreen>();

  auto& ribbon = engine::CreateUiObject("Ribbon", &screenObject);
  Place(ribbon, {0.5f, 0.5f}, {0, 520}, {900, 262});
  // The skin's ribbon for a win, a slate one of the same cut for a loss.
  screen.Ribbon = &Decoration(ribbon, Color::White());
  screen.RibbonPositive = UiSkin::Get()->titleRibbon;
  screen.RibbonNegative = ScreenSprite("Sprites/Skin/RibbonNegative");
  auto& ribbonText = engine::CreateUiObject("RibbonText", &ribbon);
  Stretch(ribbonText);
  screen.RibbonText = &Label(ribbonText, 80, Color::White());
  screen.RibbonText->SetMargins({80, 0, 80, 56});
  screen.RibbonText->SetWordWrapping(false);

  // Leaves for the menu; its action is bound to the scene's ReturnToMenu once that exists.
  auto& close =
      UiKit::IconButton(*engine::RectangleOf(screenObject), "CloseButton", UiSkin::Get()->iconClose, nullptr, nullptr);
  UiKit::Place(*engine::RectangleOf(close.Owner()), {0.5f, 0.5f}, {440, 650}, {130, 134});
  screen.CloseButton = close.Owner().GetComponent<engine::Image>();

  auto& stars = engine::CreateUiObject("Stars", &screenObject);
  Place(stars, {0.5f, 0.5f}, {0, 230}, {720, 240});
  screen.Stars = &stars;
  const auto starSprite = ScreenSprite("Sprites/Icons/Star");
  const auto star = [&](const char* name, float x, float y, float size) {
    auto& s = engine::CreateUiObject(name, &stars);
    Place(s, {0.5f, 0.5f}, {x, y}, {size, size});
    auto& image = Decoration(s, Color::White());
    image.SetSprite(starSprite);
    image.SetPreserveAspect(true);
    return &image;
  };
  screen.StarLeft = star("StarLeft", -230, -20, 190);
  screen.StarMid = star("StarMid", 0, 20, 250);
  screen.StarRight = star("StarRight", 230, -20, 190);

  auto& timeLeft = engine::CreateUiObject("TimeLeft", &screenObject);
  Place(timeLeft, {0.5f, 0.5f}, {0, -40}, {520, 230});
  auto& timeBox = Decoration(timeLeft, Color::White());
  timeBox.SetSprite(UiSkin::Get()->panel);
  timeBox.SetType(engine::ImageType::Sliced);
  screen.TimeLeft = &timeLeft;
  auto& timeCaption = engine::CreateUiObject("Caption", &timeLeft);
  Place(timeCaption, {0.5f, 1}, {0, -45}, {480, 60});
  Label(timeCaption, 48).SetText("Time left");
  auto& timeText = engine::CreateUiObject("TimeLeft_Text", &timeLeft);
  Place(timeText, {0.5f, 0}, {0, 70}, {480, 120});
  screen.TimeLeft_Text = &Label(timeText, 96);

  auto& continueObject = engine::CreateUiObject("ContinueButton", &screenObject);
  Place(continueObject, {0.5f, 0.5f}, {0, -420}, {560, 190});
  auto& continueImage = continueObject.AddComponent<engine::Image>();
  continueImage.SetSprite(UiSkin::Get()->buttonPrimary);
  continueImage.SetType(engine::ImageType::Sliced);
  screen.ContinueButton = &continueImage;
  continueObject.AddComponent<engine::Button>().SetTargetGraphic(&continueImage);
  auto& continueLabel = engine::CreateUiObject("Label", &continueObject);
  Stretch(continueLabel);
  Label(continueLabel, 80, Color::White()).SetText("Next Level");

  // The player's coins above the ribbon; the win's coins fly in from the stars, counting it up.
  const auto skin = UiSkin::Get();
  auto& coins = engine::CreateUiObject("Coins", &screenObject);
  Place(coins, {0.5f, 0.5f}, {0, 940}, {380, 130});
  auto& coinsBox = Decoration(coins, Color::White());
  coinsBox.SetSprite(skin->panel);
  coinsBox.SetType(engine::ImageType::Sliced);
  auto& coinIcon = engine::CreateUiObject("CoinIcon", &coins);
  Place(coinIcon, {0, 0.5f}, {72, 2}, {96, 96});
  Decoration(coinIcon, Color::White()).SetSprite(skin->iconCoin);
  auto& amount = engine::CreateUiObject("Amount", &coins);
  Place(amount, {0.5f, 0.5f}, {40, 4}, {250, 110});
  screen.Coins = &coins;
  auto& flightObject = engine::CreateUiObject("CoinFlight", &screenObject);
  Stretch(flightObject);
  auto& flight = flightObject.AddComponent<UICoinFlight>();
  flight.coinSprite = skin->iconCoin;
  flight.target = engine::RectangleOf(coinIcon);
  flight.counter = &Label(amount, 72);
  flight.FollowCoinGains([](const ItemChange& change) { return change.source == "level_win"; },
                         [star = engine::Ref<engine::SceneObject>(&screen.StarMid->Owner())] {
                           return star ? star->GetTransform().Position() : engine::Vector3(0);
                         });

  auto& boosterChoice = engine::CreateUiObject("Booster_Choice", &screenObject);
  Place(boosterChoice, {0.5f, 0.5f}, {0, -700}, {800, 200});
  screen.Booster_Choice = &boosterChoice;
  return screen;
}

}  // namespace

void BuildTripleMatchLumo() {
  // Every level starts on a fresh physics world: nothing of Bullet's bookkeeping (body ids, the
  // order of touching pairs, the step accumulator) carries over from earlier levels, so a level
  // plays the same whatever was played before it.
  if (const engine::PhysicsWorld* world = engine::PhysicsWorld::Current()) {
    const engine::PhysicsSettings settings = world->Settings();
    engine::PhysicsWorld::Install(engine::Runtime::Current(), settings);
  }
  BuildCamera();
  SceneObject& bowl = BuildBowl();

  auto& poolObject = SceneObject::Create("ObjectPooler");
  poolObject.AddComponent<ObjectPooler>();

  engine::Canvas& canvas = UiKit::ScreenCanvas("LevelCanvas");
  SceneObject& canvasObject = canvas.Owner();
  auto& ui = canvasObject.AddComponent<quarvel::UI>();
  // Timer, goals and tray stay inside the safe area, clear of notches and rounded corners.
  auto& hud = engine::CreateUiObject("Hud", &canvasObject);
  hud.AddComponent<engine::SafeArea>();
  auto& band = engine::CreateUiObject("Band", &hud);
  band.AddComponent<LevelHudBand>();
  UITimer& uiTimer = BuildTimerText(band);
  UIGoalsPad& goalsPad = BuildGoalsPad(band);
  MatchingPad& tray = BuildTray(band);
  auto sprites = LoadSpriteLibrary();
  UIBoostersPad& boostersPad = BuildBoostersPad(band, sprites);
  // Over the tray and under the curtain: a three's confetti.
  auto& burstObject = engine::CreateUiObject("Bursts", &canvasObject);
  Stretch(burstObject);
  auto& burst = burstObject.AddComponent<UIParticleBurst>();
  burst.SpriteLibrary = sprites;
  burst.Follow(tray);
  // Over the bowl and under the curtain: the first level's pointing hand.
  auto& guideObject = engine::CreateUiObject("FirstLevelGuide", &canvasObject);
  Stretch(guideObject);
  auto& guide = guideObject.AddComponent<UIFirstLevelGuide>();
  guide.handSprite = ScreenSprite("Sprites/Icons/Hand");
  UICurtain& curtain = BuildCurtain(canvasObject);
  EndLevelScreen& endScreen = BuildEndLevelScreen(canvasObject);
  auto& returnToMenu = canvasObject.AddComponent<ReturnToMenu>();
  returnToMenu.Curtain = &curtain;
  endScreen.CloseButton->Owner().GetComponent<engine::Button>()->AddSceneListener(
      engine::Delegate<void()>::Lambda([back = engine::Ref<ReturnToMenu>(&returnToMenu)] {
        if (back) back->OnReturnButtonClick();
      }));

  auto& level = SceneObject::Create("Level");
  auto& animation = level.AddComponent<AnimationController>();
  animation.UI = &ui;
  animation.UICurtain = &curtain;
  animation.EndLevelScreen = &endScreen;
  animation.FlyerTemplate = FlyerTemplate();
  animation.UIGoalTemplate = GoalTemplate();
  animation.SpriteLibrary = sprites;
  tray.AnimationController = &animation;
  goalsPad.animationController = &animation;

  auto& goals = level.AddComponent<LevelGoals>();
  goals.UIGoalsPad = &goalsPad;
  auto& timer = level.AddComponent<LevelTimer>();
  timer.uiTimer = &uiTimer;
  uiTimer.Owner().GetComponent<UITimerAlarm>()->timer = &timer;
  auto& boosters = level.AddComponent<PlayerBoosters>();
  boosters.UIBoostersPad = &boostersPad;
  auto& controller = level.AddComponent<LevelController>();
  boosters.controller = &controller;
  guide.controller = &controller;
  controller.animationController = &animation;
  controller.MatchingPad = &tray;
  controller.Goals = &goals;
  controller.Timer = &timer;

  auto& sounds = level.AddComponent<LevelSounds>();
  sounds.controller = &controller;
  sounds.pad = &tray;
  sounds.goals = &goals;
  sounds.alarm = uiTimer.Owner().GetComponent<UITimerAlarm>();
  sounds.endScreen = &endScreen;

  auto& objects = level.AddComponent<ObjectGenerator>();
  objects.MatchersLibrary = LoadMatchersLibrary();
  objects.Crib = &bowl;
  const float x = BowlInnerHalfWidth + SpawnMarkerOutset, z = BowlInnerHalfLength + SpawnMarkerOutset;
  objects.NorthBoundary = &Marker("NorthBoundary", {0, 0, z});
  objects.SouthBoundary = &Marker("SouthBoundary", {0, 0, -z});
  objects.WestBoundary = &Marker("WestBoundary", {-x, 0, 0});
  objects.EastBoundary = &Marker("EastBoundary", {x, 0, 0});
  objects.BottomBoundary = &Marker("BottomBoundary", {0, 0, 0});
  objects.MaxHeightToFall = MaxHeightToFall;
  controller.Objects = &objects;

  auto& generator = level.AddComponent<LevelGenerator>();
  generator.objectGenerator = &objects;
  generator.controller = &controller;
  generator.goals = &goals;
  generator.boosters = &boosters;
}

void RegisterTripleMatchLumo() { engine::Scenes::Register(std::string(TripleMatchLumoScene), BuildTripleMatchLumo); }

}  // namespace quarvel
