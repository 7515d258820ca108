// The shop drawn in the real window, as the player sees it: with the shipped catalog, and while
// a purchase is under way (pack buttons greyed). The pictures are left beside this test's
// executable (shop.png, shop_busy.png) for a look; the test checks that they were drawn.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../Store/FakePurchaseBackend.h"
#include "EngineFixture.h"
#include "Meta/Inventory.h"
#include "Meta/ItemIds.h"
#include "Meta/SaveManager.h"
#include "Store/PurchaseService.h"
#include "Store/StoreCatalogService.h"
#include "Store/StoreRemote.h"
#include "UI/ShopPanel.h"
#include "app/App.h"
#include "core/Application.h"
#include "core/Scenes.h"
#include "core/Screen.h"
#include "render/Window.h"
#include "resources/PersistentFolder.h"
#include "resources/Resources.h"
#include "scene/RenderSettings.h"
#include "ui/Canvas.h"
#include "ui/UiObject.h"

namespace quarvel {
namespace {

class ShopScreenshotTest : public ::testing::Test {
 protected:
  ShopScreenshotTest() { engine::Window::PreferOffscreenWithoutDisplay(); }
  ~ShopScreenshotTest() override { ResetAll(); }

  // Back to a process that has not run the app yet.
  static void ResetAll() {
    engine::Application::Reset();
    engine::Scenes::Unregister("ShopScreenshot");
    SaveManager::Reset();
    Inventory::Reset();
    StoreCatalogService::Reset();
    StoreRemote::Reset();
    PurchaseService::Reset();
    engine::PersistentFolder::Reset();
  }

  // Draws the shop over a plain backdrop and returns the picture, or null when skipped.
  std::shared_ptr<engine::Texture> Shoot(const std::string& file, bool busy) {
    engine::Scenes::Register("ShopScreenshot", [busy] {
      auto& canvas = engine::CreateScreenCanvas("Canvas");
      ShopPanel::Open(canvas.Rectangle());
      if (busy) PurchaseService::Buy(StoreCatalogService::Current().iap[2]);
    });
    engine::LaunchOptions options;
    options.dataDir = folder.Path();
    options.frames = 40;
    options.screenshot = std::filesystem::path(QUARVEL_SHOT_DIR) / file;
    std::filesystem::remove(*options.screenshot);
    const int code = engine::App::Run(options, {}, [this] {
      engine::RenderSettings::SetClearColor({0.98f, 0.86f, 0.62f, 1});
      SaveManager::Load();
      Inventory::Add(ItemIds::Coin, 1250, "test");
      StoreCatalogService::LoadLocal();
      PurchaseService::SetBackend(backend);
      engine::Scenes::LoadAsync("ShopScreenshot");
    });
    for (const auto& line : log->Lines(engine::LogLevel::Error)) {
      if (line.starts_with("Cannot start the renderer")) return nullptr;
    }
    EXPECT_EQ(code, 0) << ::testing::PrintToString(log->Lines(engine::LogLevel::Error));
    std::string error;
    auto png = engine::LoadPngFile(*options.screenshot, error);
    EXPECT_NE(png, nullptr) << error;
    return png;
  }

  engine::ScopedLogCapture log;
  testing::TempFolder folder;
  std::shared_ptr<testing::FakePurchaseBackend> backend = std::make_shared<testing::FakePurchaseBackend>();
};

TEST_F(ShopScreenshotTest, TheShopIsDrawnWithItsPacksAndWhileBusy) {
  const auto idle = Shoot("shop.png", false);
  if (!idle) GTEST_SKIP() << "no OpenGL 3.3 context in this environment";
  ResetAll();
  const auto busy = Shoot("shop_busy.png", true);
  ASSERT_NE(busy, nullptr);
  ASSERT_EQ(idle->width, busy->width);
  ASSERT_EQ(idle->height, busy->height);
  EXPECT_TRUE(PurchaseService::Busy());
  // The greyed buttons change the picture; nothing else does.
  std::size_t differing = 0;
  for (std::size_t i = 0; i < idle->pixels.size(); i += 4) differing += idle->pixels[i] != busy->pixels[i] ? 1 : 0;
  EXPECT_GT(differing, 1000u);
}

}  // namespace
}  // namespace quarvel
