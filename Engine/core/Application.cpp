/*
 * Keeps the application's settings in one AppState held by a StateSystem, which the getters reach
 * through Read and the setters change through Modify. Quit only raises a flag for IsQuitting to
 * report; nothing here ends the process.
 */
#include "core/Application.h"

#include "core/StateSystem.h"

namespace engine {
namespace {
struct AppState {
  std::string productName;
  std::string version;
  int targetFrameRate = -1;
  bool quitting = false;
  bool awaitingOutside = false;
};
using AppSystem = StateSystem<AppState>;
}  // namespace

void Application::Install(Runtime& runtime) { AppSystem::Install(runtime); }

const std::string& Application::ProductName() { return AppSystem::Read().productName; }
const std::string& Application::Version() { return AppSystem::Read().version; }
void Application::SetIdentity(std::string productName, std::string version) {
  AppSystem::Modify([&](AppState& s) {
    // Both strings are the function's own copies, so they can be moved into the state.
    s.productName = std::move(productName);
    s.version = std::move(version);
  });
}
int Application::TargetFrameRate() { return AppSystem::Read().targetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) {
  AppSystem::Modify([&](AppState& s) { s.targetFrameRate = framesPerSecond; });
}
bool Application::AwaitingOutside() { return AppSystem::Read().awaitingOutside; }
void Application::SetAwaitingOutside(bool awaiting) {
  AppSystem::Modify([&](AppState& s) { s.awaitingOutside = awaiting; });
}
bool Application::IsQuitting() { return AppSystem::Read().quitting; }
void Application::Quit() {
  AppSystem::Modify([](AppState& s) { s.quitting = true; });
}
void Application::Reset() {
  // Replaces the whole struct, so identity, frame rate and both flags return to their member
  // defaults together.
  AppSystem::Modify([](AppState& s) { s = AppState{}; });
}

}  // namespace engine
