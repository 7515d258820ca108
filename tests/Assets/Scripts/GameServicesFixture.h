#pragma once
// The game's services as a fresh process has them: save data kept in a temporary folder and
// loaded, no inventory, toast or level to load left over, and tweens running on the engine
// fixture's manual clock.
#include "EngineFixture.h"
#include "LevelEngine/LevelToLoad.h"
#include "Meta/Inventory.h"
#include "Meta/SaveManager.h"
#include "Store/PurchaseService.h"
#include "Store/StoreCatalogService.h"
#include "Store/StoreRemote.h"
#include "UI/Toast/Toast.h"
#include "resources/PersistentFolder.h"
#include "tween/Tweens.h"

namespace quarvel::testing {

class GameServicesFixture : public EngineFixture {
 protected:
  GameServicesFixture() {
    engine::PersistentFolder::Override(folder.Path());
    ResetServices();
    SaveManager::Load();
    engine::Tweens::Install(runtime());
  }

  ~GameServicesFixture() override {
    ResetServices();
    engine::PersistentFolder::Reset();
  }

  static void ResetServices() {
    SaveManager::Reset();
    Inventory::Reset();
    Toast::Reset();
    StoreCatalogService::Reset();
    StoreRemote::Reset();
    PurchaseService::Reset();
    LevelToLoad::Reset();
  }

  TempFolder folder;
};

}  // namespace quarvel::testing
