#include "AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "Boosters/PlayerBoosters.h"
#include "Json/MiniJson.h"
#include "LevelEngine/LevelController.h"
#include "LevelEngine/LevelGoals.h"
#include "LevelEngine/LevelProgress.h"
#include "LevelEngine/LevelTimer.h"
#include "LevelEngine/LevelToLoad.h"
#include "Logic/MatchingPad.h"
#include "Logic/MatchingPadCell.h"
#include "Matchers/MatchingObject.h"
#include "Meta/Inventory.h"
#include "Meta/ItemIds.h"
#include "Scenes/CasualPlayer.h"
#include "Sdk/SdkAccount.h"
#include "UI/EndLevelScreen.h"
#include "UI/MainMenuHud.h"
#include "UI/MatchingFlyingIcon.h"
#include "UI/UIBoostersPad.h"
#include "UI/UIBoostersPadCell.h"
#include "UI/UICurtain.h"
#include "Util/RandomSource.h"
#include "core/Application.h"
#include "core/Log.h"
#include "core/Runtime.h"
#include "core/SceneObject.h"
#include "core/Scenes.h"
#include "core/Screen.h"
#include "core/Time.h"
#include "input/Input.h"
#include "physics/Physics.h"
#include "scene/Camera.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectangleTransform.h"
#include "ui/UiSystem.h"
#include "ui/UiText.h"

namespace quarvel {

namespace {

int Get(const std::map<MatchingType, int>& map, MatchingType kind) {
  const auto it = map.find(kind);
  return it == map.end() ? 0 : it->second;
}

template <class T>
T* Find(bool includeInactive = false) {
  return engine::Runtime::Current().FindComponent<T>(includeInactive);
}

// Whether object's button still holds presses off: a button shown holds them off for a moment
// of real time after it appears, and a press then would be lost.
bool HoldsPressesOff(const engine::SceneObject* object) {
  const auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
  return button && button->IsGuarded();
}

// Whether the end screen's buttons that are shown take presses yet.
bool EndScreenTakesPresses(const EndLevelScreen& screen) {
  for (const engine::SceneObject* part :
       {screen.ContinueButton ? &screen.ContinueButton->Owner() : nullptr, screen.retryButton,
        screen.CloseButton ? &screen.CloseButton->Owner() : nullptr}) {
    if (part && part->ActiveInHierarchy() && HoldsPressesOff(part)) return false;
  }
  return true;
}

}  // namespace

AutoPlayer& AutoPlayer::Start(std::vector<int> levels, ReportSink sink, Skill skill,
                              std::optional<std::uint32_t> seed) {
  auto& object = engine::SceneObject::Create("AutoPlayer");
  object.KeepAcrossScenes();
  auto& bot = object.AddComponent<AutoPlayer>();
  bot.levels = std::move(levels);
  bot.sink = std::move(sink);
  bot.seed = seed;
  if (skill == Skill::Casual) bot.casual = std::make_unique<CasualPlayer>();
  return bot;
}

AutoPlayer::~AutoPlayer() = default;

std::uint32_t AutoPlayer::LevelSeed(std::uint32_t seed, int level) {
  // Far apart for neighbouring levels: each level takes a run of seeds (one per generator).
  return seed * 0x9E3779B9u + static_cast<std::uint32_t>(level) * 0x85EBCA6Bu;
}

std::string AutoPlayer::ReportLine(const Report& report) {
  JsonObject line;
  line.Set("level", report.level);
  line.Set("name", report.name);
  line.Set("result", report.result);
  line.Set("seconds", std::round(report.seconds * 100.0) / 100.0);
  line.Set("taps", report.taps);
  line.Set("coins", report.coins);
  line.Set("magnets_used", report.magnetsUsed);
  line.Set("undos_used", report.undosUsed);
  line.Set("shuffles_used", report.shufflesUsed);
  return MiniJson::Serialize(JsonValue(std::move(line)));
}

bool AutoPlayer::WantsMagnet(const Board& board, int magnetsAvailable) {
  return magnetsAvailable > 0 && board.freeCells <= 2 && !board.threeWaiting;
}

bool AutoPlayer::WantsUndo(const Board& board, int undosAvailable) {
  if (undosAvailable <= 0 || board.threeWaiting || board.freeCells > 2 || !IsObjectKind(board.undoKind)) return false;
  return Get(board.inTray, board.undoKind) + Get(board.inBowl, board.undoKind) < 3;
}

bool AutoPlayer::WantsShuffle(int bestScoreInView, int shufflesAvailable) {
  // Below 400 a tap only digs through other kinds or ties a cell up; see TapScore.
  return shufflesAvailable > 0 && bestScoreInView < 400;
}

int AutoPlayer::TapScore(const Board& board, MatchingType kind) {
  int goalsLeft = 0;
  for (const auto& [type, count] : board.goals) goalsLeft += count;
  const int goal = Get(board.goals, kind);
  const int inTray = Get(board.inTray, kind);
  const int inBowl = Get(board.inBowl, kind);
  const int goalBonus = goal > 0 ? 100 : 0;

  // The win test comes before the full-tray test, so the last goal object may even take the
  // last cell.
  if (goal > 0 && goalsLeft == 1) return 1000;
  if (inTray == 2) return 800 + goalBonus;
  // Without a three waiting to free cells, taking the last free cell loses the level.
  const bool fillsTheTray = board.freeCells <= 1 && !board.threeWaiting;
  if (fillsTheTray) return 1;
  // Worth starting or growing a run only when the bowl still holds the rest of its three and the
  // tray keeps a cell for each of them.
  const int stillNeeded = 3 - inTray;
  const bool threeReachable = inBowl >= stillNeeded && board.freeCells >= stillNeeded;
  if (inTray == 1) return threeReachable ? 600 + goalBonus : 20;
  if (!threeReachable) return 10;
  if (goal > 0) return 400;
  // Digging through other kinds ties up cells; keep one spare for what the dig uncovers.
  return board.freeCells > stillNeeded ? 200 : 30;
}

void AutoPlayer::OnFrame() {
  if (!signedIn) {
    if (!SdkAccount::IsReady()) return;
    signedIn = true;
    startFrame = engine::Time::FrameCount();
  }
  const double now = engine::Time::GameTime();
  if (releasePending) {
    // Down in one frame, up in the next, like a quick finger.
    engine::Input::ScriptPointerUp(pressPoint);
    releasePending = false;
  }
  switch (phase) {
    case Phase::Next:
      StartNextLevel();
      break;
    case Phase::Menu:
      StartFromMenu();
      break;
    case Phase::Loading:
      if (engine::Scenes::Active().handle != sceneHandle) {
        controller = Find<LevelController>();
        if (controller) {
          // Built with the level, as the controller is; found once instead of at every tap.
          curtain = Find<UICurtain>(true);
          boosters = Find<PlayerBoosters>(true);
          boostersPad = Find<UIBoostersPad>(true);
          phase = Phase::Playing;
          phaseStart = levelStart = now;
          nextTapAt = SettleTime;
          coinsBefore = Inventory::Get(ItemIds::Coin);
          break;
        }
      }
      if (now - phaseStart > StuckTime) Finish("error");
      break;
    case Phase::Playing:
      Play();
      break;
    case Phase::Decided: {
      const auto* screen = Find<EndLevelScreen>(true);
      const bool shown = screen && screen->Owner().ActiveInHierarchy();
      // The win pays out as its screen opens, so the coins are counted once it shows.
      if ((shown && now - phaseStart >= EndScreenTime && EndScreenTakesPresses(*screen)) ||
          now - phaseStart > StuckTime) {
        report.coins = Inventory::Get(ItemIds::Coin) - coinsBefore;
        onEndScreen = shown;
        Finish(report.result);
      }
      break;
    }
    case Phase::Done:
      break;
  }
}

void AutoPlayer::StartNextLevel() {
  if (nextLevel >= levels.size()) {
    phase = Phase::Done;
    engine::Application::Quit();
    return;
  }
  const int level = levels[nextLevel++];
  report = Report{};
  report.level = level;
  leftAloneUntil.clear();
  lastTarget = nullptr;
  phaseStart = engine::Time::GameTime();
  // Checked before the hand-over: a level that cannot be built would make the scene fall back to
  // the frontier level, and the report would name the wrong one.
  const auto built = LevelProgress::BuildLevel(level - 1);
  if (!built) {
    Finish("missing");
    return;
  }
  report.name = built->name;
  if (LeaveEndScreen()) return;
  phase = Phase::Menu;
  menuRequested = false;
}

void AutoPlayer::AwaitLevel() {
  // Before the scene builds its generators: they, and the casual player, draw from here on.
  if (seed) RandomSource::SetSeedOverride(LevelSeed(*seed, report.level));
  if (casual) casual->StartLevel();
  sceneHandle = engine::Scenes::Active().handle;
  phase = Phase::Loading;
  phaseStart = engine::Time::GameTime();
}

bool AutoPlayer::LeaveEndScreen() {
  const bool fromEndScreen = std::exchange(onEndScreen, false);
  const auto* screen = Find<EndLevelScreen>(true);
  if (!fromEndScreen || !screen || !screen->Owner().ActiveInHierarchy()) return false;
  const auto shown = [](const engine::SceneObject* o) { return o && o->ActiveInHierarchy(); };
  const engine::SceneObject* next = screen->ContinueButton ? &screen->ContinueButton->Owner() : nullptr;
  const engine::SceneObject* press = nullptr;
  std::string what;
  if (lastResult == "win" && report.level == lastLevel + 1 && shown(next)) {
    press = next;
    what = "Next Level";
  } else if (lastResult != "win" && report.level == lastLevel && shown(screen->retryButton)) {
    press = screen->retryButton;
    what = "Retry";
  }
  if (press) {
    engine::Log::Info("[AutoPlay] " + report.name + ": " + what);
    PressAt(engine::RectangleOf(*press)->WorldCenter());
    AwaitLevel();
    return true;
  }
  // Any other level is chosen in the menu, which the close button leads back to.
  if (screen->CloseButton && shown(&screen->CloseButton->Owner()))
    PressAt(screen->CloseButton->Rectangle().WorldCenter());
  return false;
}

void AutoPlayer::StartFromMenu() {
  const double now = engine::Time::GameTime();
  if (releasePending) return;
  const std::string menuScene(LevelProgress::MenuScene);
  if (engine::Scenes::Active().name != menuScene) {
    // The game opens on the menu and the end screen leads back to it; a bot started anywhere
    // else asks for it after a moment.
    if (!menuRequested && now - phaseStart > 1.0 && engine::Scenes::IsRegistered(menuScene)) {
      engine::Scenes::LoadAsync(menuScene);
      menuRequested = true;
    }
    if (now - phaseStart > StuckTime) Finish("error");
    return;
  }
  MainMenuHud* hud = Find<MainMenuHud>();
  if (!hud || !hud->LevelButtons()[0].background) return;  // built on its first frame
  const int index = report.level - 1;
  if (index < LevelProgress::AuthoredLevelCount && LevelProgress::IsUnlocked(index)) {
    hud->ScrollToLevel(index);
    engine::Log::Info("[AutoPlay] " + report.name + ": pressed in the menu");
    PressAt(hud->LevelButtons()[static_cast<std::size_t>(index)].background->Rectangle().WorldCenter());
  } else if (index == LevelProgress::FrontierIndex() && hud->PlayLabel()) {
    // The play button takes presses only once it has been on screen for a moment.
    if (HoldsPressesOff(hud->PlayLabel()->Owner().Parent())) return;
    engine::Log::Info("[AutoPlay] " + report.name + ": Play");
    PressAt(hud->PlayLabel()->Rectangle().WorldCenter());
  } else {
    engine::Log::Info("[AutoPlay] " + report.name + " is not open in the menu; handed over directly");
    LevelProgress::Play(index);
  }
  AwaitLevel();
}

void AutoPlayer::PressAt(engine::Vector2 point) {
  pressPoint = point;
  engine::Input::ScriptPointerDown(pressPoint);
  releasePending = true;
}

bool AutoPlayer::WantsBooster(BoosterType type, const Board& board, int available) const {
  if (casual) {
    // The casual player thinks of a booster only in trouble.
    switch (type) {
      case BoosterType::MAGNET:
        return CasualPlayer::WantsMagnet(board, available);
      case BoosterType::UNDO:
        return CasualPlayer::WantsUndo(board, available);
      case BoosterType::SHUFFLE:
        return CasualPlayer::WantsShuffle(board, available);
    }
    return false;
  }
  switch (type) {
    case BoosterType::MAGNET:
      return WantsMagnet(board, available);
    case BoosterType::UNDO:
      return WantsUndo(board, available);
    case BoosterType::SHUFFLE:
      break;  // weighed against the best tap in view instead (UseShuffle)
  }
  return false;
}

bool AutoPlayer::PressBooster(BoosterType type) {
  const PlayerBoosters* owned = WhileActive(boosters);
  const UIBoostersPad* pad = WhileActive(boostersPad);
  if (!owned || !pad || owned->Available(type) <= 0) return false;
  const auto cell = pad->Cells().find(type);
  if (cell == pad->Cells().end()) return false;
  PressAt(engine::RectangleOf(cell->second->Owner())->WorldCenter());
  return true;
}

int AutoPlayer::AvailableBoosters(BoosterType type) const {
  const PlayerBoosters* owned = WhileActive(boosters);
  return owned ? owned->Available(type) : 0;
}

bool AutoPlayer::UseMagnetIfInDanger(const Board& board) {
  if (!WantsBooster(BoosterType::MAGNET, board, AvailableBoosters(BoosterType::MAGNET))) return false;
  MatchingType type = MatchingType::EMPTY;
  int count = 0;
  if (!controller->PickMagnetTarget(type, count) || !PressBooster(BoosterType::MAGNET)) return false;
  ++report.magnetsUsed;
  return true;
}

bool AutoPlayer::UseUndoIfStuck(const Board& board) {
  if (!WantsBooster(BoosterType::UNDO, board, AvailableBoosters(BoosterType::UNDO)) || !PressBooster(BoosterType::UNDO))
    return false;
  ++report.undosUsed;
  return true;
}

bool AutoPlayer::UseShuffleInTrouble(const Board& board) {
  const double now = engine::Time::GameTime();
  if (!casual || now - shuffledAt < ShuffleRest ||
      !WantsBooster(BoosterType::SHUFFLE, board, AvailableBoosters(BoosterType::SHUFFLE)) ||
      !controller->CanShuffle() || !PressBooster(BoosterType::SHUFFLE))
    return false;
  shuffledAt = now;
  ++report.shufflesUsed;
  return true;
}

bool AutoPlayer::UseShuffle(int bestScoreInView) {
  const double now = engine::Time::GameTime();
  if (now - shuffledAt < ShuffleRest || !WantsShuffle(bestScoreInView, AvailableBoosters(BoosterType::SHUFFLE)) ||
      !controller->CanShuffle() || !PressBooster(BoosterType::SHUFFLE))
    return false;
  shuffledAt = now;
  ++report.shufflesUsed;
  return true;
}

void AutoPlayer::Play() {
  if (!controller) {
    Finish("error");
    return;
  }
  if (controller->IsGameOver()) {
    Decide();
    return;
  }
  const double now = LevelClock();
  if (WhileActive(curtain)) {
    // The curtain takes every tap; the heap gets its settling time once it has gone.
    nextTapAt = now + SettleTime;
    return;
  }
  if (releasePending) return;
  const std::vector<MatchingObject*> objects = engine::Runtime::Current().FindComponents<MatchingObject>();
  // The casual player keeps looking at the heap between its taps.
  if (casual) casual->Look(objects, now, [this](MatchingObject& o, engine::Vector2& p) { return VisiblePoint(o, p); });
  if (now < nextTapAt) return;
  const Board board = ReadBoard(objects);
  const double pause = casual ? casual->NextTapDelay() : TapInterval;
  // A booster is weighed only between two choices of an object, never in the middle of one.
  if (scanFrom == 0 && (UseMagnetIfInDanger(board) || UseUndoIfStuck(board) || UseShuffleInTrouble(board))) {
    nextTapAt = now + pause;
    return;
  }
  // A choice that ran out of its rays goes on next frame, from where it stopped.
  if (casual ? TapNoticedObject(board) : TapBestObject(board, objects)) nextTapAt = now + pause;
}

bool AutoPlayer::TapNoticedObject(const Board& board) {
  engine::Vector2 point{0, 0};
  MatchingObject* object = casual->Choose(
      board, LevelClock(), [this](MatchingObject& o, engine::Vector2& p) { return VisiblePoint(o, p); }, point);
  // Nothing noticed yet: the player looks on and taps as soon as something catches its eye.
  if (!object) return false;
  PressAt(point);
  ++report.taps;
  return true;
}

void AutoPlayer::Decide() {
  const double now = engine::Time::GameTime();
  report.seconds = now - levelStart;
  bool goalsMet = true;
  if (controller->Goals)
    for (const auto& [type, count] : controller->Goals->Goals()) goalsMet = goalsMet && count <= 0;
  const bool trayFull = controller->MatchingPad && controller->MatchingPad->CheckIfGameOver();
  report.result = goalsMet ? "win" : trayFull ? "lose_tray" : "lose_time";
  engine::Log::Info("[AutoPlay] " + report.name + ": " + report.result + " at frame " +
                    std::to_string(engine::Time::FrameCount() - startFrame));
  phase = Phase::Decided;
  phaseStart = now;
}

void AutoPlayer::Finish(const std::string& result) {
  report.result = result;
  lastLevel = report.level;
  lastResult = result;
  if (sink) sink(ReportLine(report));
  phase = Phase::Next;
}

AutoPlayer::Board AutoPlayer::ReadBoard(const std::vector<MatchingObject*>& objects) const {
  Board board;
  if (const MatchingPad* tray = controller->MatchingPad) {
    for (const MatchingPadCell* cell : tray->cells) {
      if (cell->type == MatchingType::EMPTY)
        ++board.freeCells;
      else if (cell->type == MatchingType::MATCHED)
        board.threeWaiting = true;
      else
        ++board.inTray[cell->type];
    }
  }
  if (controller->Goals)
    for (const auto& [type, count] : controller->Goals->Goals())
      if (count > 0) board.goals[type] = count;
  for (const MatchingObject* object : objects)
    if (!object->Owner().IsDestroying()) ++board.inBowl[object->type];
  if (const MatchingFlyingIcon* icon = controller->LastUndoable()) board.undoKind = icon->type;
  if (controller->Timer) board.secondsLeft = controller->Timer->RemainingTime();
  return board;
}

bool AutoPlayer::VisiblePoint(MatchingObject& object, engine::Vector2& point) const {
  const engine::Camera* camera = engine::Camera::Main();
  if (!camera) return false;
  const engine::Vector3 screen = camera->WorldToScreenPoint(object.GetTransform().Position());
  if (screen.z <= 0 || screen.x < 0 || screen.y < 0 || screen.x >= static_cast<float>(engine::Screen::Width()) ||
      screen.y >= static_cast<float>(engine::Screen::Height()))
    return false;
  point = {screen.x, screen.y};
  // What a player sees there: another object in front of this one, or a panel over the bowl. The
  // ray goes first: in a heap most candidates are behind others, and the ray costs a tenth of the
  // walk through the interface.
  const auto hit = engine::Physics::RaycastFromScreen(point, camera);
  return hit && hit->object == &object.Owner() && !engine::HitTestUi(point);
}

double AutoPlayer::LevelClock() const {
  // Rounded to the microsecond: the same level started at another moment of the run reads the
  // same times, not times a rounding apart that fall on the other side of a frame.
  return std::round((engine::Time::GameTime() - levelStart) * 1e6) / 1e6;
}

bool AutoPlayer::TapBestObject(const Board& board, const std::vector<MatchingObject*>& objects) {
  const double now = LevelClock();
  if (scanFrom == 0) {
    // A tap that left its object in the bowl was refused or missed; give that object a rest.
    if (lastTarget && !lastTarget->Owner().IsDestroying())
      leftAloneUntil[lastTarget->Owner().InstanceId()] = now + RetryAfter;
    lastTarget = nullptr;
  }

  // Every candidate ranked without a ray: best score, then the kind with most objects left, then
  // the object nearest the camera. Rays go down the ranking only until one object is visible.
  const engine::Camera* camera = engine::Camera::Main();
  const engine::Vector3 eye = camera ? camera->GetTransform().Position() : engine::Vector3(0);
  struct Candidate {
    std::tuple<int, int, float> key;
    MatchingObject* object;
  };
  std::vector<Candidate> ranked;
  for (MatchingObject* object : objects) {
    if (object->Owner().IsDestroying() || object->isClicked || !IsObjectKind(object->type)) continue;
    const auto rest = leftAloneUntil.find(object->Owner().InstanceId());
    if (rest != leftAloneUntil.end() && rest->second > now) continue;
    const float distance = glm::distance(eye, object->GetTransform().Position());
    ranked.push_back({{TapScore(board, object->type), Get(board.inBowl, object->type), -distance}, object});
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const Candidate& a, const Candidate& b) { return a.key > b.key; });

  for (int rays = 0; scanFrom < ranked.size(); ++scanFrom) {
    if (rays++ == RaysPerFrame) return false;
    engine::Vector2 point{0, 0};
    if (!VisiblePoint(*ranked[scanFrom].object, point)) continue;
    const Candidate& best = ranked[scanFrom];
    scanFrom = 0;
    if (UseShuffle(std::get<0>(best.key))) return true;
    lastTarget = best.object;
    PressAt(point);
    ++report.taps;
    return true;
  }
  // Nothing in view: the heap is tossed when a shuffle is there, else the bot tries again at the
  // next tap.
  scanFrom = 0;
  UseShuffle(0);
  return true;
}

}  // namespace quarvel
