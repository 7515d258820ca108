/*
 * Keeps the process-wide application settings in one struct behind static accessors. Quit only
 * raises a flag and returns, so the loop that drives the frames has to poll IsQuitting.
 */
#include "core/Application.h"

namespace engine {
namespace {
struct AppState {
  std::string productName = "Quarvel";
  std::string version = "0.1.0";
  int targetFrameRate = -1;
  bool quitting = false;
  bool awaitingOutside = false;
};
// Built on first use, so static initialisers in other source files can call it in any order.
AppState& State() {
  static AppState state;
  return state;
}
}  // namespace

const std::string& Application::ProductName() { return State().productName; }
const std::string& Application::Version() { return State().version; }
void Application::SetIdentity(std::string productName, std::string version) {
  State().productName = std::move(productName);
  State().version = std::move(version);
}
int Application::TargetFrameRate() { return State().targetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) { State().targetFrameRate = framesPerSecond; }
bool Application::AwaitingOutside() { return State().awaitingOutside; }
void Application::SetAwaitingOutside(bool awaiting) { State().awaitingOutside = awaiting; }
bool Application::IsQuitting() { return State().quitting; }
void Application::Quit() { State().quitting = true; }
// Assigning a fresh AppState also restores the identity, and covers fields added later.
void Application::Reset() { State() = AppState{}; }

}  // namespace engine
