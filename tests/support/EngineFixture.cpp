/*
 * Builds per-test scratch folders and a runtime on a hand-advanced clock, so tests decide when
 * time passes and frames run.
 */
#include "EngineFixture.h"

#include <unistd.h>
#include <atomic>
#include <cctype>

#include "app/StateSystems.h"

namespace quarvel::testing {

TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
  std::string safe;
  for (char c : name) safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '.') ? c : '_';
  // The process id separates parallel test programs; the counter separates folders within one.
  path_ = std::filesystem::temp_directory_path() /
          ("quarvel-" + safe + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

EngineFixture::EngineFixture() {
  auto clock = std::make_unique<engine::ManualClock>();
  // The runtime takes ownership below, so this pointer is valid only until runtime_ is reset.
  clock_ = clock.get();
  runtime_ = std::make_unique<engine::Runtime>(std::move(clock));
  engine::InstallStateSystems(*runtime_);
}

EngineFixture::~EngineFixture() { runtime_.reset(); }

void EngineFixture::TearDown() { runtime_.reset(); }

void EngineFixture::Step(double seconds) {
  clock_->Advance(seconds);
  runtime_->RunFrame();
}

void EngineFixture::StepFor(double seconds, double frame) {
  // The small slack absorbs rounding in the summed frames: one second at 1/60 runs 60 frames, not
  // 61.
  const double end = clock_->Now() + seconds - 1e-9;
  while (clock_->Now() < end) Step(frame);
}

}  // namespace quarvel::testing
