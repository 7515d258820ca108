#pragma once
// A headless runtime on a manual clock with the engine's state systems (as the app's runtime has
// them), with the log captured, for one test.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/Log.h"
#include "core/Runtime.h"
#include "core/Time.h"

namespace quarvel::testing {

// A fresh, empty folder removed when the test ends.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class EngineFixture : public ::testing::Test {
 protected:
  EngineFixture();
  ~EngineFixture() override;
  // Tears the runtime down while the derived fixture's members still exist, so destruction
  // calls may still reach them.
  void TearDown() override;

  // Advances the clock by seconds, then runs one frame.
  void Step(double seconds = 1.0 / 60.0);
  // Runs frames of 1/60 s until seconds of real time have passed.
  void StepFor(double seconds, double frame = 1.0 / 60.0);

  engine::ManualClock& clock() { return *clock_; }
  engine::Runtime& runtime() { return *runtime_; }
  engine::CapturingLogSink& log() { return *log_; }

 private:
  engine::ScopedLogCapture log_;
  engine::ManualClock* clock_;
  std::unique_ptr<engine::Runtime> runtime_;
};

}  // namespace quarvel::testing
