#pragma once
// The level record: one data asset per authored level, at the resource path "Levels/LevelNN".
//
//   {"Objects":[{"type":2,"count":9,"goal":6},...],"Boosters":[{"type":0,"count":1}],"Time":120}
//
// Each kind occurs at most once in Objects and each booster type at most once in Boosters.
// Time is in seconds and used clamped to 60..300; a goal is used reduced to a multiple of 3.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Boosters/BoosterType.h"
#include "LevelEngine/LevelLimits.h"
#include "Logic/MatchingType.h"
#include "resources/Resources.h"

namespace quarvel {

struct ObjectCountGoals {
  MatchingType type = MatchingType::EMPTY;
  std::int32_t count = 0;  // objects of this kind spawned
  std::int32_t goal = 0;   // objects of this kind the player must collect

  template <class V>
  void VisitFields(V& v) {
    v("type", type);
    v("count", count);
    v("goal", goal);
  }
  friend bool operator==(const ObjectCountGoals&, const ObjectCountGoals&) = default;
};

struct Level {
  struct BoosterWithCount {
    BoosterType type = BoosterType::MAGNET;
    std::int32_t count = 0;

    template <class V>
    void VisitFields(V& v) {
      v("type", type);
      v("count", count);
    }
    friend bool operator==(const BoosterWithCount&, const BoosterWithCount&) = default;
  };

  // The asset's name ("Level05"), taken from its resource path; not stored in the file.
  std::string name;
  std::vector<ObjectCountGoals> Objects;
  std::vector<BoosterWithCount> Boosters;
  std::int32_t Time = 0;

  template <class V>
  void VisitFields(V& v) {
    v("Objects", Objects);
    v("Boosters", Boosters);
    v("Time", Time);
  }
  friend bool operator==(const Level&, const Level&) = default;
};

}  // namespace quarvel

namespace engine {

// A level asset is named after the last part of its resource path. A level beyond the size
// bounds of LevelLimits.h is refused as unreadable: playing it would stall the game.
template <>
struct ResourceLoader<quarvel::Level> {
  static std::shared_ptr<const quarvel::Level> Load(std::string_view path) {
    auto file = resources_detail::FindFile(path, {".json"});
    if (!file) return nullptr;
    auto text = resources_detail::ReadFile(*file);
    if (!text) return nullptr;
    try {
      auto level = std::make_shared<quarvel::Level>(RecordSerializer::FromJson<quarvel::Level>(*text));
      const auto slash = path.rfind('/');
      level->name = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
      if (const std::string problem = quarvel::LevelSizeProblem(*level); !problem.empty()) {
        resources_detail::WarnUnreadable(path, problem);
        return nullptr;
      }
      return level;
    } catch (const RecordFormatError& e) {
      resources_detail::WarnUnreadable(path, e.what());
      return nullptr;
    }
  }
};

}  // namespace engine
