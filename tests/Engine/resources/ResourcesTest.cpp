/*
 * Checks how resources are found by path and turned into records, text, textures and font files.
 * The fixture points AssetPaths at a Resources folder inside a temporary one, and tests plant
 * files there with Write before loading them. Loaded objects are cached and can be hidden by
 * registered ones, so the order of writing, loading, clearing and unregistering is what many
 * checks are about. The last two tests use the shipped resources instead, one of them on a Runtime
 * without a cache. The stb writer is compiled in to produce a real PNG.
 */
#include "resources/Resources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "EngineFixture.h"
#include "resources/AssetPaths.h"

namespace {

using namespace engine;

// Only these two members are visited, so the "unknown" member in the first test's JSON is passed
// over.
struct LevelRecord {
  std::int32_t time = 0;
  std::vector<std::string> kinds;
  template <class V>
  void VisitFields(V& v) {
    v("time", time);
    v("kinds", kinds);
  }
};

class ResourcesTest : public quarvel::testing::EngineFixture {
 protected:
  ResourcesTest() {
    AssetPaths::SetResourcesFolder(folder.Path() / "Resources");
    Resources::Reset();
  }
  ~ResourcesTest() override {
    // Cached and registered assets go first, then the folder setting, all before the temporary
    // folder itself is destroyed.
    Resources::Reset();
    AssetPaths::Reset();
  }

  // Creates missing parent folders and replaces an existing file. The stream is a temporary, so
  // the file is closed and complete when this returns.
  void Write(const std::string& relative, const std::string& contents) {
    const auto file = folder.Path() / "Resources" / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << contents;
  }

  quarvel::testing::TempFolder folder;
};

TEST_F(ResourcesTest, LoadsARecordFromJsonAndCachesIt) {
  Write("Levels/Level01.json", R"({"time":120,"kinds":["APPLE","CUP"],"unknown":1})");
  auto level = Resources::Load<LevelRecord>("Levels/Level01");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->time, 120);
  EXPECT_EQ(level->kinds, (std::vector<std::string>{"APPLE", "CUP"}));
  // The file changing does not change what was loaded: the same object comes back.
  Write("Levels/Level01.json", R"({"time":5})");
  EXPECT_EQ(Resources::Load<LevelRecord>("Levels/Level01"), level);
  // Without this the next load would return the cached object, whose time is still 120.
  Resources::ClearCache();
  EXPECT_EQ(Resources::Load<LevelRecord>("Levels/Level01")->time, 5);
}

TEST_F(ResourcesTest, MissingOrBrokenResourcesGiveNull) {
  // Valid JSON whose "time" is a text where an integer is needed, unlike the next file, which does
  // not parse at all.
  Write("Levels/Broken.json", R"({"time":"soon"})");
  Write("Levels/NotJson.json", "{time:");
  // The file after this one is given with its length because it holds zero bytes: 8 of signature,
  // 4 of chunk length, 4 of chunk type and 13 of header make 29.
  Write("Sprites/fake.png", "not a png");
  // A PNG signature and header with the image data cut off.
  Write("Sprites/cut.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x02\0\0\0\x02\x08\x02\0\0\0", 29));
  // Lies inside Resources, so both paths to it tried below lead to a real file. Null then shows
  // that the form of the path is refused, not that nothing was found.
  Write("outside.json", R"({"time":1})");
  EXPECT_EQ(Resources::Load<LevelRecord>("Levels/Missing"), nullptr);
  EXPECT_EQ(Resources::Load<LevelRecord>("Levels/Broken"), nullptr);
  EXPECT_EQ(Resources::Load<LevelRecord>("Levels/NotJson"), nullptr);
  EXPECT_EQ(Resources::LoadTexture("Sprites/fake"), nullptr);
  EXPECT_EQ(Resources::LoadTexture("Sprites/cut"), nullptr);
  EXPECT_EQ(Resources::LoadText("Store/none"), nullptr);
  // Paths may not climb out of the resources folder or name it absolutely.
  EXPECT_EQ(Resources::Load<LevelRecord>("Levels/../outside"), nullptr);
  EXPECT_EQ(Resources::Load<LevelRecord>((folder.Path() / "Resources/outside").string()), nullptr);
  EXPECT_EQ(Resources::Load<LevelRecord>(""), nullptr);
  // Only files that exist but cannot be decoded are worth a warning, each naming its resource.
  const auto warnings = log().Lines(LogLevel::Warning);
  // Broken, NotJson, fake and cut, in the order they were loaded. Missing files and refused paths
  // add none.
  ASSERT_EQ(warnings.size(), 4u);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix;
  // the reason follows it.
  EXPECT_EQ(warnings[0].rfind("[Resources] cannot read resource \"Levels/Broken\": ", 0), 0u) << warnings[0];
  EXPECT_EQ(warnings[2].rfind("[Resources] cannot read resource \"Sprites/fake\": ", 0), 0u) << warnings[2];
  EXPECT_EQ(warnings[3].rfind("[Resources] cannot read resource \"Sprites/cut\": ", 0), 0u) << warnings[3];
}

TEST_F(ResourcesTest, TextAssetsAreTheRawFileText) {
  const struct {
    const char* name;
    const char* file;
    // Normally has no extension, and the loader finds .txt or .json by itself; the last row shows
    // that a full file name works too.
    const char* path;
    const char* contents;
  } rows[] = {
      {"txt", "Notes/readme.txt", "Notes/readme", "line one\nline two\n"},
      {"json kept verbatim", "Store/store_fallback.json", "Store/store_fallback", "{ \"packs\" : [ ] }"},
      {"extension given", "Notes/other.txt", "Notes/other.txt", "x"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Write(row.file, row.contents);
    auto text = Resources::LoadText(row.path);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, row.contents);
  }
}

TEST_F(ResourcesTest, DecodesPngTexturesToRgba) {
  const std::uint8_t rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};  // 2 x 2
  // The PNG writer only opens the file, so the folder must be there already.
  std::filesystem::create_directories(folder.Path() / "Resources/Sprites");
  // Three channels and two pixels make a row stride of 6 bytes. The writer returns 0 on failure.
  ASSERT_NE(stbi_write_png((folder.Path() / "Resources/Sprites/grid.png").c_str(), 2, 2, 3, rgb, 6), 0);
  auto texture = Resources::LoadTexture("Sprites/grid");
  ASSERT_NE(texture, nullptr);
  EXPECT_TRUE(texture->IsValid());
  EXPECT_EQ(texture->name, "Sprites/grid");
  EXPECT_EQ(texture->width, 2);
  EXPECT_EQ(texture->height, 2);
  // Kept as its file until someone needs the pixels.
  EXPECT_TRUE(texture->IsEncoded());
  EXPECT_TRUE(texture->pixels.empty());
  // Each pixel gains an opaque alpha: 255, 0, 0 becomes 255, 0, 0, 255.
  const std::vector<std::uint8_t> expected = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  EXPECT_EQ(DecodePixels(*texture), expected);
  std::string error;
  // Unlike LoadTexture, this gives the pixels already decoded.
  const auto file = LoadPngFile(folder.Path() / "Resources/Sprites/grid.png", error);
  ASSERT_NE(file, nullptr) << error;
  EXPECT_EQ(file->pixels, expected);
}

TEST_F(ResourcesTest, RegisteredAssetsHideFilesUntilUnregistered) {
  Write("Levels/Level02.json", R"({"time":90})");
  Resources::Register("Levels/Level02", LevelRecord{300, {"TOMATO"}});
  Resources::Register("Built/Only", TextAsset{"made in code"});
  EXPECT_EQ(Resources::Load<LevelRecord>("Levels/Level02")->time, 300);
  EXPECT_EQ(Resources::LoadText("Built/Only")->text, "made in code");
  // Registration is per type: the same path as text still reads the file.
  EXPECT_EQ(Resources::LoadText("Levels/Level02")->text, R"({"time":90})");
  // The file was only hidden, so its 90 shows again. The type must be given, since registrations
  // are kept per type.
  Resources::Unregister<LevelRecord>("Levels/Level02");
  EXPECT_EQ(Resources::Load<LevelRecord>("Levels/Level02")->time, 90);
  // Reset drops registered assets as well, and no file stands behind "Built/Only".
  Resources::Reset();
  EXPECT_EQ(Resources::LoadText("Built/Only"), nullptr);
}

TEST_F(ResourcesTest, FontPathsResolveInTheShippedResources) {
  // Undoes the fixture's redirect, because the font is looked up in the default resources folder.
  AssetPaths::Reset();
  auto font = Resources::FontFile("Fonts/DejaVuSans");
  ASSERT_TRUE(font.has_value());
  EXPECT_EQ(font->filename(), "DejaVuSans.ttf");
  EXPECT_TRUE(std::filesystem::is_regular_file(*font));
  EXPECT_FALSE(Resources::FontFile("Fonts/NoSuchFont").has_value());
}

TEST(ResourcesWithoutACache, EveryLoadReadsItsFileAfresh) {
  Runtime bare(std::make_unique<ManualClock>());
  const auto first = Resources::LoadText("Store/store_fallback");
  ASSERT_NE(first, nullptr);
  const auto second = Resources::LoadText("Store/store_fallback");
  ASSERT_NE(second, nullptr);
  // Both objects are alive at once, so different addresses prove two separate loads.
  EXPECT_NE(first, second);
  EXPECT_EQ(first->text, second->text);
}

}  // namespace
