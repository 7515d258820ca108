#pragma once
// The store's services as a fresh process has them (see GameServicesFixture), with helpers for
// the catalog's files and the log lines the store writes.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "../GameServicesFixture.h"
#include "Store/StoreCatalogService.h"
#include "UI/Toast/Toast.h"
#include "resources/AssetPaths.h"
#include "resources/Resources.h"

namespace quarvel::testing {

inline std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

class StoreFixture : public GameServicesFixture {
 protected:
  // Content comes from a folder of the test's own, empty until SetFallback writes into it.
  StoreFixture() { engine::AssetPaths::SetResourcesFolder(resources_.Path()); }
  ~StoreFixture() override {
    engine::Resources::Reset();
    engine::AssetPaths::Reset();
  }

  // Writes the fallback resource in place of the shipped one.
  void SetFallback(const std::string& text) {
    std::filesystem::create_directories(resources_.Path() / "Store");
    WriteFile(resources_.Path() / "Store" / "store_fallback.json", text);
  }

  std::vector<std::string> Lines(engine::LogLevel level) { return log().Lines(level); }

  // The texts of the toasts shown since the last call.
  static std::vector<std::string> ToastTexts() {
    std::vector<std::string> texts;
    for (const ToastRequest& request : Toast::TakeRequests()) texts.push_back(request.text);
    return texts;
  }

 private:
  TempFolder resources_;
};

}  // namespace quarvel::testing
