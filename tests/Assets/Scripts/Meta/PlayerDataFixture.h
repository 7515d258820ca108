#pragma once
// A fresh player-data world for one test: the persistent folder is a temporary folder, the
// save manager has no record, the log is captured and saves are stamped with a fixed time.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "EngineFixture.h"
#include "LevelEngine/LevelToLoad.h"
#include "Meta/Inventory.h"
#include "Meta/SaveManager.h"
#include "Startup/GameApp.h"
#include "Store/PurchaseService.h"
#include "Store/StoreCatalogService.h"
#include "Store/StoreRemote.h"
#include "UI/Toast/Toast.h"
#include "core/Log.h"
#include "core/WallClock.h"
#include "resources/PersistentFolder.h"
#include "resources/Resources.h"

namespace quarvel::testing {

inline constexpr std::int64_t kSaveTime = 1734450000000;

inline std::optional<std::string> ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// Every player-data service back to a fresh process.
inline void ResetServices() {
  SaveManager::Reset();
  Inventory::Reset();
  GameApp::Reset();
  Toast::Reset();
  StoreCatalogService::Reset();
  StoreRemote::Reset();
  PurchaseService::Reset();
  LevelToLoad::Reset();
  engine::Resources::Reset();
}

class PlayerDataFixture : public ::testing::Test {
 protected:
  PlayerDataFixture() {
    engine::PersistentFolder::Override(folder_.Path());
    ResetServices();
    engine::WallClock::Set([] { return kSaveTime; });
  }
  ~PlayerDataFixture() override {
    ResetServices();
    engine::WallClock::Set(nullptr);
    engine::PersistentFolder::Reset();
  }

  const std::filesystem::path& Folder() const { return folder_.Path(); }
  engine::CapturingLogSink& log() { return *log_; }
  std::vector<std::string> Warnings() { return log_->Lines(engine::LogLevel::Warning); }

 private:
  TempFolder folder_;
  engine::ScopedLogCapture log_;
};

}  // namespace quarvel::testing
