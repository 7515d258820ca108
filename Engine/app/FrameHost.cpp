/*
 * Gathers the runtime, a hand-driven clock and the engine's systems behind one object, and a
 * driver then steps it by calling Frame. Quitting goes through the shared Application state, so a
 * quit from the game and one from the platform look the same to the driver.
 */
#include "app/FrameHost.h"

#include "app/LaunchOptions.h"
#include "app/StateSystems.h"
#include "core/Application.h"
#include "core/DiskSync.h"
#include "input/Input.h"
#include "physics/PhysicsWorld.h"
#include "physics/WorldPress.h"
#include "tween/Tweens.h"

namespace engine {

FrameHost::FrameHost(std::unique_ptr<RuntimeSystem> renderer) {
  auto clock = std::make_unique<ManualClock>();
  // The runtime takes ownership of the clock; this raw pointer stays so Frame can advance it.
  clock_ = clock.get();
  runtime_ = std::make_unique<Runtime>(std::move(clock));
  InstallStateSystems(*runtime_);
  Input::Install(*runtime_);
  Input::SetWorldPressHandler([](Vector2 point) { PressWorldAt(point); });
  PhysicsWorld::Install(*runtime_);
  Tweens::Install(*runtime_);
  DiskSync::Install(*runtime_);
  if (renderer) runtime_->AddSystem(FrameStage::Render, std::move(renderer));
  if (const auto& file = LaunchOptions::Current().frameLog) frameLog_ = std::make_unique<FrameLog>(*file);
}

FrameHost::~FrameHost() { Finish(); }

void FrameHost::Frame(double dt) {
  clock_->Advance(dt);
  if (frameLog_) {
    frameLog_->Time(frames_, [this] { runtime_->RunFrame(); });
  } else {
    runtime_->RunFrame();
  }
  // Counted after the frame, so the log numbers frames from 0.
  ++frames_;
}

void FrameHost::SetPaused(bool paused) { runtime_->SetPaused(paused); }
void FrameHost::Quit() { Application::Quit(); }
bool FrameHost::IsQuitting() const { return Application::IsQuitting(); }

void FrameHost::Finish() {
  if (finished_) return;
  // Set before the quit calls go out, so a nested Finish returns at once.
  finished_ = true;
  runtime_->DeliverQuit();
  Application::Quit();
}

}  // namespace engine
