// Every facility's state belongs to a runtime: what one runtime changes, the next never sees, and
// a runtime without the facility's system reads its defaults and drops changes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "EngineFixture.h"
#include "app/StateSystems.h"
#include "core/Application.h"
#include "core/Runtime.h"
#include "core/Screen.h"
#include "core/Time.h"
#include "resources/AssetPaths.h"
#include "resources/MeshCache.h"
#include "resources/MeshPrimitives.h"
#include "resources/PersistentFolder.h"
#include "resources/Preferences.h"
#include "resources/Resources.h"
#include "scene/RenderSettings.h"
#include "ui/Button.h"

namespace {

using namespace engine;

// A change to one facility paired with a check that tells whether it took effect. The check must
// be false for the default state, or the test below could not tell a fresh runtime from a changed
// one.
struct Facility {
  std::string name;
  std::function<void()> change;
  std::function<bool()> changed;
};

// A new facility is covered by adding a row here. Its change should set something that differs
// from the default, and its check should read it back through the same public calls.
const Facility Facilities[] = {
    {"application", [] { Application::Quit(); }, [] { return Application::IsQuitting(); }},
    {"screen", [] { Screen::SetSafeAreaInsets(0, 30, 0, 60); }, [] { return Screen::SafeArea().y == 30; }},
    {"asset paths", [] { AssetPaths::SetResourcesFolder("/elsewhere"); },
     [] { return AssetPaths::ResourcesFolder() == "/elsewhere"; }},
    {"mesh cache", [] { MeshCache::Register("Box", [] {
                          return MeshPrimitives::Box({1, 1, 1});
                        }); },
     [] { return MeshCache::IsRegistered("Box"); }},
    {"render settings", [] { RenderSettings::SetShadowStrength(0.25f); },
     [] { return RenderSettings::ShadowStrength() == 0.25f; }},
    {"resources", [] { Resources::Register<TextAsset>("Notes/Registered", TextAsset{"x"}); },
     [] { return Resources::LoadText("Notes/Registered") != nullptr; }},
    {"any button's click", [] { Button::AnyClicked().Add(Delegate<void()>::Lambda([] {})); },
     [] { return !Button::AnyClicked().Empty(); }},
    {"preferences", [] { Preferences::SetInt("volume", 3); }, [] { return Preferences::HasKey("volume"); }},
};

TEST(StateSystems, EachRuntimeStartsFromTheDefaultsAndAMissingSystemDropsChanges) {
  quarvel::testing::TempFolder data;
  // The override is made before any runtime exists and holds for the whole loop, so stored data
  // stays inside the temporary folder.
  PersistentFolder::Override(data.Path());
  for (const Facility& facility : Facilities) {
    SCOPED_TRACE(facility.name);
    {
      Runtime first(std::make_unique<ManualClock>());
      InstallStateSystems(first);
      facility.change();
      EXPECT_TRUE(facility.changed());
    }
    {
      Runtime next(std::make_unique<ManualClock>());
      InstallStateSystems(next);
      EXPECT_FALSE(facility.changed());
    }
    // InstallStateSystems is left out on purpose: the same change must now be dropped quietly, and
    // reading must give the default.
    Runtime bare(std::make_unique<ManualClock>());
    facility.change();
    EXPECT_FALSE(facility.changed());
  }
  // The checks above do not leave the function when they fail, so the override is undone after a
  // failed check too.
  PersistentFolder::Reset();
}

}  // namespace
