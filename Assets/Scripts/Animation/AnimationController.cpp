/*
 * Builds the level's icon, badge and screen animations as tweens, and takes its flying icons and
 * goal badges from the object pool. Goal badges follow a path through several methods: they are
 * created edge-on in a cell, turned face-on, moved between cells, then shrunk and returned to the
 * pool. The goal methods return their sequences without calling Play, while the squeeze of a
 * matched three plays itself. The lose and win transitions share one curtain fade and open the end
 * screen only after it.
 */
#include "Animation/AnimationController.h"

#include "Animation/AnimationSettings.h"
#include "Matchers/MatchingObject.h"
#include "UI/EndLevelScreen.h"
#include "UI/MatchingFlyingIcon.h"
#include "UI/SpriteLibrary.h"
#include "UI/UI.h"
#include "UI/UICurtain.h"
#include "UI/UIGoal.h"
#include "UI/UIGoalsPadCell.h"
#include "Util/ObjectPooler.h"
#include "Util/Utils.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "scene/Camera.h"
#include "tween/Tweens.h"
#include "tween/UiTweens.h"
#include "ui/Image.h"
#include "ui/RectangleTransform.h"

namespace quarvel {

namespace {

// A move of the anchored x of an image's rectangle, stopped with the image.
std::shared_ptr<engine::Tween> AnchorX(engine::Image& image, float to, double duration, engine::Ease ease) {
  // The target is an absolute anchored x, not an offset from where the icon stands.
  auto tween = engine::UiTweens::AnchorMoveX(image.Rectangle(), to, duration);
  tween->SetEase(ease);
  return tween;
}

}  // namespace

// Takes a copy from the pool, makes sure it has a rectangle, places it over the object, then gives
// it its kind and sprite. Without a sprite library the flyer is still returned, prepared with a
// null sprite.
MatchingFlyingIcon* AnimationController::TransitFromObjectToUI(MatchingObject& spawner) {
  if (!FlyerTemplate) {
    engine::Log::Error("Required component are missing.");
    return nullptr;
  }
  engine::SceneObject* copy = ObjectPooler::Create(*FlyerTemplate, engine::Vector3(0, 0, 0), GetTransform().Rotation());
  if (!copy) {
    engine::Log::Error("[Level] The scene has no object pool; no flying icon can be made");
    return nullptr;
  }
  auto* flyer = copy->GetComponent<MatchingFlyingIcon>();
  if (!flyer || !flyer->Icon) {
    engine::Log::Error("Required component are missing.");
    // The copy already belongs to this call, so it has to go back to the pool before leaving.
    ObjectPooler::Return(copy);
    return nullptr;
  }
  engine::RectangleTransform* rect = engine::RectangleOf(*copy);
  // Placement works through pivot, anchors and anchored position, which need a rectangle
  // transform.
  if (!rect) rect = &copy->ReplaceTransform<engine::RectangleTransform>();
  ApplyStartingDisposition(*rect, spawner);
  flyer->Prepare(spawner.type, SpriteLibrary ? SpriteLibrary->GetSpriteByMatchingType(spawner.type) : nullptr);
  return flyer;
}

void AnimationController::ApplyStartingDisposition(engine::RectangleTransform& flyingObject, MatchingObject& spawner) {
  engine::RectangleTransform* canvas = UI ? engine::RectangleOf(UI->Owner()) : nullptr;
  // Parented before placing, because anchors are measured against the parent's rectangle.
  if (UI) flyingObject.Owner().SetParent(&UI->Owner(), true);
  // Viewport point of the object: 0..1 across the screen from the bottom left.
  engine::Vector3 v(0.5f, 0.5f, 0);
  if (engine::Camera* camera = engine::Camera::Main())
    v = camera->WorldToViewportPoint(spawner.GetTransform().Position());
  // With pivot and anchors at the centre, the anchored position is an offset from the canvas
  // centre, hence the 0.5 subtracted below.
  flyingObject.SetPivot({0.5f, 0.5f});
  flyingObject.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  const engine::Vector2 size = canvas ? canvas->Size() : engine::Vector2(0, 0);
  // On a 1080 by 1920 canvas, viewport point (0.75, 0.25) gives (270, -480). Without a main
  // camera, or without a canvas size, the result is (0, 0).
  flyingObject.SetAnchoredPosition({(v.x - 0.5f) * size.x, (v.y - 0.5f) * size.y});
}

void AnimationController::MatchThree(engine::Image* left, engine::Image* mid, engine::Image* right,
                                     std::function<void()> callback) {
  if (!left || !mid || !right) {
    // Nothing to animate: the three is still removed.
    if (callback) callback();
    return;
  }
  // The spacing of two cells, in the units of the anchored x it drives: the world distance of
  // the images read in the frame of left's icon, so a canvas scaled to the screen still moves
  // the icons by the same fraction of a cell.
  const engine::Vector3 leftWorld = left->GetTransform().Position();
  const engine::Vector3 midWorld = mid->GetTransform().Position();
  const engine::Transform* frame = left->GetTransform().Parent();
  // Subtracting two converted points cancels the frame's origin and keeps its scale: a world gap
  // of 2 in a frame scaled by 0.02 gives d = 100.
  const float d = frame ? frame->InverseTransformPoint(midWorld).x - frame->InverseTransformPoint(leftWorld).x
                        : midWorld.x - leftWorld.x;
  auto seq = engine::Tweens::Sequence();
  // The outer icons step apart...
  constexpr engine::Ease sine = engine::Ease::InOutSine;
  // The targets assume that each icon rests at anchored x 0 in its own cell and that the cells are
  // evenly spaced. With d = 100, left goes to -25 and then to 125, which is 25 past the middle
  // icon; right mirrors it with 25 and -125.
  seq->Append(AnchorX(*left, -0.25f * d, AnimationSettings::FastTime, sine));
  seq->Join(AnchorX(*right, 0.25f * d, AnimationSettings::FastTime, sine));
  // ...the middle one swells...
  seq->Append(engine::Tweens::Scale(mid->GetTransform(), AnimationSettings::FlyingIconScaleCoefficient,
                                    AnimationSettings::MediumTime));
  // ...and the outer ones slam into it, overshooting the middle by a quarter of a cell.
  seq->Append(AnchorX(*left, 1.25f * d, AnimationSettings::FastTime, sine));
  seq->Join(AnchorX(*right, -1.25f * d, AnimationSettings::FastTime, sine));
  // Bound to the three's row: leaving the level mid-squeeze kills the squeeze, and the removal
  // never runs over a tray that is gone.
  if (engine::SceneObject* row = left->Owner().Parent()) seq->SetLink(*row);
  seq->OnComplete(std::move(callback));
  seq->Play();
}

void AnimationController::LevelStartedAnimation(const std::function<void()>& /*endCallback*/) {
  if (EndLevelScreen) EndLevelScreen->Deconstruct();
  if (UICurtain) UICurtain->FadeOut(AnimationSettings::MediumTime, true);
}

// Without a fade to wait for, then runs inside this call, so callers must be ready for their
// callbacks to fire before the call returns. It is called unchecked and must not be empty.
void AnimationController::FadeInCurtainThen(std::function<void()> then) {
  std::shared_ptr<engine::Tween> fade = UICurtain ? UICurtain->FadeIn(AnimationSettings::MediumTime, true) : nullptr;
  if (!fade) {
    then();
    return;
  }
  fade->OnComplete(std::move(then));
}

void AnimationController::LevelFailedAnimation(std::function<void()> keepPlaying, std::function<void()> endCallback) {
  FadeInCurtainThen([self = engine::Ref<AnimationController>(this), keepPlaying = std::move(keepPlaying),
                     endCallback = std::move(endCallback)] {
    // The controller is tested when the fade ends, not when it starts. If it is gone, the screen
    // is skipped but endCallback still runs.
    if (self && self->EndLevelScreen) self->EndLevelScreen->InitLoseScreen(keepPlaying);
    if (endCallback) endCallback();
  });
}

void AnimationController::LevelBeatenAnimation(float timeLeft, std::function<void()> endCallback) {
  // timeLeft is captured by value, so the win screen shows the time at the moment of the call,
  // unaffected by the fade.
  FadeInCurtainThen([self = engine::Ref<AnimationController>(this), timeLeft, endCallback = std::move(endCallback)] {
    if (self && self->EndLevelScreen) self->EndLevelScreen->InitWinScreen(Utils::TimeToText(timeLeft));
    if (endCallback) endCallback();
  });
}

// The 90 degree turn about y leaves the badge edge-on until ShowUIGoals rotates it to zero.
UIGoal* AnimationController::CreateUIGoal(engine::RectangleTransform* parentCell, MatchingType type, int number) {
  if (!UIGoalTemplate || !parentCell) return nullptr;
  engine::SceneObject* copy =
      ObjectPooler::Create(*UIGoalTemplate, parentCell->Position(), engine::EulerDegrees(0, 90, 0));
  if (!copy) return nullptr;
  auto* goal = copy->GetComponent<UIGoal>();
  if (!goal) {
    ObjectPooler::Return(copy);
    return nullptr;
  }
  goal->AssignSprite(SpriteLibrary ? SpriteLibrary->GetSpriteByMatchingType(type) : nullptr);
  goal->SetValue(number);
  copy->SetParent(&parentCell->Owner(), true);
  // DissapearGoal sends badges back to the pool at scale 0, so a reused one needs its full size
  // set again, after the change of parent.
  copy->GetTransform().SetLocalScale(engine::Vector3(1, 1, 1));
  if (auto* rect = engine::RectangleOf(*copy)) rect->SetAnchoredPosition(engine::Vector2(0, 0));
  goal->isHidden = false;
  return goal;
}

// Null entries are skipped, and the rest are joined so that they turn at the same time.
std::shared_ptr<engine::Sequence> AnimationController::ShowUIGoals(const std::vector<UIGoal*>& goals) {
  auto seq = engine::Tweens::Sequence();
  for (UIGoal* goal : goals)
    if (goal)
      seq->Join(engine::Tweens::Rotate(goal->GetTransform(), engine::Vector3(0, 0, 0), AnimationSettings::FastTime));
  return seq;
}

std::shared_ptr<engine::Sequence> AnimationController::DissapearGoal(UIGoal& goal) {
  auto seq = engine::Tweens::Sequence();
  // The met goal's badge pops with its tick while it waits, then shrinks away.
  const float pop = AnimationSettings::GoalPopTime;
  seq->Append(
      engine::Tweens::Scale(goal.GetTransform(), AnimationSettings::GoalPopScale, pop)->SetEase(engine::Ease::OutBack));
  seq->Append(engine::Tweens::Scale(goal.GetTransform(), 1.0f, pop));
  // The two pop steps are taken out of the wait, so the shrink starts at SnailSlowTime whatever
  // the pop lasts. GoalPopTime must therefore stay at or below half of SnailSlowTime.
  seq->AppendInterval(AnimationSettings::SnailSlowTime - 2 * pop);
  seq->Append(engine::Tweens::Scale(goal.GetTransform(), 0.0f, AnimationSettings::SlowTime));
  // The return comes last, so the pool cannot hand the badge out again while it is still
  // shrinking.
  seq->AppendCallback([object = engine::Ref<engine::SceneObject>(&goal.Owner())] {
    if (object) ObjectPooler::Return(object.Get());
  });
  return seq;
}

std::shared_ptr<engine::Sequence> AnimationController::MoveGoal(UIGoal& goal, UIGoalsPadCell& newHome) {
  auto seq = engine::Tweens::Sequence();
  // The parent changes when the sequence reaches this step, not when MoveGoal is called, so a move
  // queued behind other animations leaves the badge in its old cell until then. It must precede
  // the slide, whose target (0, 0) is meant in the new cell.
  seq->AppendCallback([object = engine::Ref<engine::SceneObject>(&goal.Owner()),
                       home = engine::Ref<engine::SceneObject>(&newHome.Owner())] {
    if (object && home) object->SetParent(home.Get(), true);
  });
  if (auto* rect = engine::RectangleOf(goal.Owner()))
    seq->Append(engine::UiTweens::AnchorMove(*rect, engine::Vector2(0, 0), AnimationSettings::FastTime));
  return seq;
}

}  // namespace quarvel
