#include "AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "LevelEngine/LevelController.h"
#include "LevelEngine/LevelGoals.h"
#include "LevelEngine/LevelTimer.h"
#include "LevelEngine/LevelToLoad.h"
#include "Logic/MatchingPad.h"
#include "Logic/MatchingPadCell.h"
#include "Matchers/MatchingObject.h"
#include "Meta/Inventory.h"
#include "Meta/ItemIds.h"
#include "Meta/LevelProgress.h"
#include "Meta/MiniJson.h"
#include "Sdk/SdkAccount.h"
#include "UI/EndLevelScreen.h"
#include "UI/UICurtain.h"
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
#include "ui/UiSystem.h"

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

}  // namespace

AutoPlayer& AutoPlayer::Start(std::vector<int> levels, ReportSink sink) {
  auto& object = engine::SceneObject::Create("AutoPlayer");
  object.KeepAcrossScenes();
  auto& bot = object.AddComponent<AutoPlayer>();
  bot.levels = std::move(levels);
  bot.sink = std::move(sink);
  return bot;
}

std::string AutoPlayer::ReportLine(const Report& report) {
  JsonObject line;
  line.Set("level", report.level);
  line.Set("name", report.name);
  line.Set("result", report.result);
  line.Set("seconds", std::round(report.seconds * 100.0) / 100.0);
  line.Set("taps", report.taps);
  line.Set("coins", report.coins);
  return MiniJson::Serialize(JsonValue(std::move(line)));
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
    engine::Input::QueuePointerUp(pressPoint);
    releasePending = false;
  }
  switch (phase) {
    case Phase::Next:
      StartNextLevel();
      break;
    case Phase::Loading:
      if (engine::Scenes::Active().handle != sceneHandle) {
        controller = Find<LevelController>();
        if (controller) {
          phase = Phase::Playing;
          phaseStart = levelStart = now;
          nextTapAt = now + SettleTime;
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
      if ((shown && now - phaseStart >= EndScreenTime) || now - phaseStart > StuckTime) {
        report.coins = Inventory::Get(ItemIds::Coin) - coinsBefore;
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
  sceneHandle = engine::Scenes::Active().handle;
  phase = Phase::Loading;
  LevelProgress::Play(level - 1);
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
  const double now = engine::Time::GameTime();
  const auto* curtain = Find<UICurtain>(true);
  if (curtain && curtain->Owner().ActiveInHierarchy()) {
    // The curtain takes every tap; the heap gets its settling time once it has gone.
    nextTapAt = now + SettleTime;
    return;
  }
  if (releasePending || now < nextTapAt) return;
  // A choice that ran out of its rays goes on next frame, from where it stopped.
  if (TapBestObject()) nextTapAt = now + TapInterval;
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
  if (sink) sink(ReportLine(report));
  phase = Phase::Next;
}

AutoPlayer::Board AutoPlayer::ReadBoard() const {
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
  for (const MatchingObject* object : engine::Runtime::Current().FindComponents<MatchingObject>())
    if (!object->Owner().IsDestroying()) ++board.inBowl[object->type];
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
  // What a player sees there: a panel over the bowl, or another object in front of this one.
  if (engine::HitTestUi(point)) return false;
  const auto hit = engine::Physics::RaycastFromScreen(point, camera);
  return hit && hit->object == &object.Owner();
}

bool AutoPlayer::TapBestObject() {
  const double now = engine::Time::GameTime();
  if (scanFrom == 0) {
    // A tap that left its object in the bowl was refused or missed; give that object a rest.
    if (lastTarget && !lastTarget->Owner().IsDestroying())
      leftAloneUntil[lastTarget->Owner().InstanceId()] = now + RetryAfter;
    lastTarget = nullptr;
  }

  // Every candidate ranked without a ray: best score, then the kind with most objects left, then
  // the object nearest the camera. Rays go down the ranking only until one object is visible.
  const Board board = ReadBoard();
  const engine::Camera* camera = engine::Camera::Main();
  const engine::Vector3 eye = camera ? camera->GetTransform().Position() : engine::Vector3(0);
  struct Candidate {
    std::tuple<int, int, float> key;
    MatchingObject* object;
  };
  std::vector<Candidate> ranked;
  for (MatchingObject* object : engine::Runtime::Current().FindComponents<MatchingObject>()) {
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
    lastTarget = ranked[scanFrom].object;
    scanFrom = 0;
    pressPoint = point;
    engine::Input::QueuePointerDown(pressPoint);
    releasePending = true;
    ++report.taps;
    return true;
  }
  // Nothing in view: try again at the next tap.
  scanFrom = 0;
  return true;
}

}  // namespace quarvel
