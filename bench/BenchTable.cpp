// Reads the JSON results of the benchmark programs (--benchmark_format=json files named on the
// command line) and prints one table of figure, goal and ratio; tools/bench-table.sh runs every
// bench and then this. A ratio of 1 or more meets the goal: goal / figure for a time that must
// stay under a bound, speed-up / wanted speed-up for a peer that must be beaten. Figures without
// a goal follow in a second table.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Every benchmark run by name (aggregates left out). Of repeated runs the fastest is kept: on
// a shared machine the slower repetitions measure the neighbours.
std::map<std::string, json> LoadRuns(int argc, char** argv) {
  std::map<std::string, json> runs;
  for (int i = 1; i < argc; ++i) {
    std::ifstream file(argv[i]);
    if (!file) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      continue;
    }
    // Google Benchmark writes a bare NaN (not JSON) for the variation of a counter whose mean is
    // zero, as a page fault count often is; such figures read as null here.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const json results = json::parse(
        std::regex_replace(text, std::regex(R"(:\s*-?(NaN|nan|inf|Infinity)\b)"), ": null"), nullptr, false);
    if (results.is_discarded() || !results.contains("benchmarks")) {
      std::fprintf(stderr, "%s holds no benchmark results\n", argv[i]);
      continue;
    }
    for (const json& run : results["benchmarks"]) {
      if (run.value("run_type", "") != "iteration") continue;
      const std::string name = run.value("run_name", run.value("name", ""));
      const auto kept = runs.find(name);
      if (kept == runs.end() || run.value("real_time", 0.0) < kept->second.value("real_time", 0.0)) runs[name] = run;
    }
  }
  return runs;
}

// A benchmark's counter, or its real time in milliseconds for "time_ms".
std::optional<double> Figure(const std::map<std::string, json>& runs, const std::string& prefix,
                             const std::string& counter) {
  for (const auto& [name, run] : runs) {
    if (name.rfind(prefix, 0) != 0) continue;
    if (counter == "time_ms") {
      const std::string unit = run.value("time_unit", "ns");
      const double scale = unit == "ms" ? 1.0 : unit == "us" ? 1e-3 : unit == "s" ? 1e3 : 1e-6;
      return run.value("real_time", 0.0) * scale;
    }
    if (run.contains(counter)) return run[counter].get<double>();
  }
  return std::nullopt;
}

struct Bound {
  std::string what;
  std::string bench;
  std::string counter;
  double goal;  // the figure must stay at or under this
  const char* unit = "ms";
};

void Row(const std::string& what, const std::string& figure, const std::string& goal, std::optional<double> ratio) {
  char ratioText[32] = "n/a";
  if (ratio) std::snprintf(ratioText, sizeof ratioText, "%.2f %s", *ratio, *ratio >= 1.0 ? "ok" : "MISS");
  std::printf("| %-58s | %-16s | %-20s | %-10s |\n", what.c_str(), figure.c_str(), goal.c_str(), ratioText);
}

std::string Ms(double ms) {
  char text[32];
  std::snprintf(text, sizeof text, ms < 0.1 ? "%.4f ms" : "%.2f ms", ms);
  return text;
}

std::string Amount(double value, const char* unit) {
  char text[32];
  std::snprintf(text, sizeof text, *unit ? "%.2f %s" : "%.2f", value, unit);
  return text;
}

// The least-squares slope of y over x; none for fewer than two distinct x.
std::optional<double> GrowthExponent(const std::vector<std::pair<double, double>>& points) {
  if (points.size() < 2) return std::nullopt;
  double mx = 0, my = 0;
  for (const auto& [x, y] : points) {
    mx += x;
    my += y;
  }
  mx /= static_cast<double>(points.size());
  my /= static_cast<double>(points.size());
  double sxy = 0, sxx = 0;
  for (const auto& [x, y] : points) {
    sxy += (x - mx) * (y - my);
    sxx += (x - mx) * (x - mx);
  }
  if (sxx <= 0) return std::nullopt;
  return sxy / sxx;
}

}  // namespace

int main(int argc, char** argv) {
  const auto runs = LoadRuns(argc, argv);
  std::printf("| %-58s | %-16s | %-20s | %-10s |\n", "figure", "measured", "goal", "ratio");
  std::printf("|%s|%s|%s|%s|\n", std::string(60, '-').c_str(), std::string(18, '-').c_str(),
              std::string(22, '-').c_str(), std::string(12, '-').c_str());

  const std::vector<Bound> bounds = {
      {"Level68, heap falling, first 2 s: frame p99", "BM_LevelFrame_HeapFalling", "p99_ms", 2.0},
      {"Level68, heap falling, first 2 s: frame median", "BM_LevelFrame_HeapFalling", "median_ms", 2.0},
      {"Level68, bot playing, frames that choose a tap: p99", "BM_LevelFrame_BotPlaying", "choose_p99_ms", 2.0},
      {"Level68, bot playing, frames that choose a tap: max", "BM_LevelFrame_BotPlaying", "choose_max_ms", 2.0},
      {"Level68, bot playing, heap awake: frame p99", "BM_LevelFrame_BotPlaying", "awake_p99_ms", 2.0},
      {"Level68 at rest: frame p99 (holds)", "BM_LevelFrame_HeapResting", "p99_ms", 0.51},
      {"one press ray on Level68: median", "BM_LevelFrame_PressRay", "ray_median_ms", 0.05},
      {"one press ray on Level68: p99", "BM_LevelFrame_PressRay", "ray_p99_ms", 0.05},
      {"999-object heap awake: frame p99", "BM_HeapScale/objects:999/stock:0", "awake_p99_ms", 8.0},
      {"999-object heap: time until every object sleeps", "BM_HeapScale/objects:999/stock:0", "asleep_s", 10.0, "s"},
      {"501-object heap awake: frame p99", "BM_HeapScale/objects:501/stock:0", "awake_p99_ms", 4.0},
      {"menu frame, idle (software rasterizer, one thread): median", "BM_MenuFrame", "median_ms", 16.7},
      {"menu frame drawn whole (software rasterizer, one thread): median", "BM_MenuFrame_Whole", "median_ms", 16.7},
      {"menu frame while the level grid scrolls (software rasterizer, one thread): median", "BM_MenuFrame_Scrolling",
       "median_ms", 16.7},
      {"Level68 at rest drawn (software rasterizer, one thread): median", "BM_LevelAtRestFrame", "median_ms", 50.0},
      // The window loop's share of one core while nothing moves: only frames that change draw.
      {"idle CPU, main menu (software rasterizer, one thread)", "BM_IdleCpu_Menu", "cpu_percent", 5.0, "%"},
      {"idle CPU, Level68 at rest (software rasterizer, one thread)", "BM_IdleCpu_LevelAtRest", "cpu_percent", 5.0,
       "%"},
      // A save's flush runs on DiskSync's worker; what a frame still pays for a save (writing and
      // renaming its file, which can wait on the file system's journal) must never take a frame.
      {"a full save, main thread (flush on the worker): p99", "BM_SaveMainThread/full:1", "p99_ms", 1.0},
      {"a full save, main thread (flush on the worker): max", "BM_SaveMainThread/full:1", "max_ms", 16.7},
      // 3 % of a 60 Hz frame: the mix must never be what makes a frame late.
      {"mixer, one frame's block (735 frames), every voice busy", "BM_MixerBlock_AtVoiceLimit", "time_ms", 0.5},
  };
  for (const Bound& b : bounds) {
    const auto figure = Figure(runs, b.bench, b.counter);
    const auto text = [&](double value) { return b.unit == std::string("ms") ? Ms(value) : Amount(value, b.unit); };
    Row(b.what, figure ? text(*figure) : "not run", "<= " + text(b.goal),
        figure ? std::optional<double>(b.goal / std::max(*figure, 1e-9)) : std::nullopt);
  }

  // Every authored level's heap must still fall asleep after its load.
  if (const auto unsettled = Figure(runs, "BM_AuthoredLevelsSettle", "unsettled")) {
    const double levels = Figure(runs, "BM_AuthoredLevelsSettle", "levels").value_or(0);
    char figure[64];
    std::snprintf(figure, sizeof figure, "%.0f of %.0f; slowest %.1f s", levels - *unsettled, levels,
                  Figure(runs, "BM_AuthoredLevelsSettle", "settle_max_s").value_or(0));
    Row("authored levels whose heap sleeps within 30 s of the load", figure, "every level",
        *unsettled == 0 ? 1.0 : 0.0);
    const double lost = Figure(runs, "BM_AuthoredLevelsSettle", "lost").value_or(0);
    std::snprintf(figure, sizeof figure, "%.0f", lost);
    Row("authored levels: objects lost below the floor after the load", figure, "0", lost == 0 ? 1.0 : 0.0);
  }

  // How the awake heap's frame grows with its objects: the slope of log frame over log objects,
  // fitted through every size measured.
  {
    std::vector<std::pair<double, double>> points;
    for (const auto& [name, run] : runs)
      if (name.rfind("BM_HeapScale/", 0) == 0 && name.find("/stock:0") != std::string::npos &&
          run.contains("awake_mean_ms") && run["awake_mean_ms"].get<double>() > 0)
        points.emplace_back(std::log(run["objects"].get<double>()), std::log(run["awake_mean_ms"].get<double>()));
    std::optional<double> slope = GrowthExponent(points);
    constexpr double Wanted = 1.2;
    Row("heap awake: frame growth with objects (exponent, 102..999)", slope ? Amount(*slope, "") : "not run",
        "<= " + Amount(Wanted, ""), slope ? std::optional<double>(Wanted / std::max(*slope, 1e-9)) : std::nullopt);
  }

  // MiniJson against its peers on each text: at least as fast as RapidJSON, 3x nlohmann-json. The
  // libraries' calls are interleaved in one benchmark per text; each has its median call time.
  for (const char* operation : {"Parse", "Serialize"}) {
    for (const char* text : {"store_catalog", "cloud_envelope", "save_file", "large_catalog"}) {
      const std::string bench = std::string(operation) + "/" + text;
      const auto mini = Figure(runs, bench, "MiniJson_us");
      for (const auto& [peer, wanted] :
           std::vector<std::pair<std::string, double>>{{"RapidJSON", 1.0}, {"nlohmann_ordered", 3.0}}) {
        const auto other = Figure(runs, bench, peer + "_us");
        const std::string shown = peer == "RapidJSON" ? "RapidJSON" : "nlohmann";
        char figure[32] = "not run", goal[32];
        std::optional<double> ratio;
        if (mini && other) {
          std::snprintf(figure, sizeof figure, "%.2fx %s", *other / *mini, shown.c_str());
          ratio = *other / *mini / wanted;
        }
        std::snprintf(goal, sizeof goal, ">= %.0fx", wanted);
        Row("MiniJson " + std::string(operation) + " " + text + " vs " + shown + ", interleaved", figure, goal, ratio);
      }
    }
  }

  // The tuned physics beside Bullet's own code on the same scene (no goal: the baseline).
  std::printf("\n| %-58s | %-16s | %-20s | %-10s |\n", "physics: substep, or heap awake frame p99", "tuned",
              "stock Bullet", "speed-up");
  std::printf("|%s|%s|%s|%s|\n", std::string(60, '-').c_str(), std::string(18, '-').c_str(),
              std::string(22, '-').c_str(), std::string(12, '-').c_str());
  for (const auto& [name, run] : runs) {
    const std::size_t stockAt = name.find("/stock:1");
    if (stockAt == std::string::npos) continue;
    const std::string scene = name.substr(0, stockAt);
    std::string tunedName = name;
    tunedName.replace(stockAt, 8, "/stock:0");
    // A heap's awake frame where one is measured, else the time of one step.
    const char* figure = run.contains("awake_p99_ms") ? "awake_p99_ms" : "time_ms";
    const auto tuned = Figure(runs, tunedName, figure);
    const auto stock = Figure(runs, name, figure);
    if (!tuned || !stock) continue;
    char speedUp[32];
    std::snprintf(speedUp, sizeof speedUp, "%.2fx", *stock / std::max(*tuned, 1e-9));
    std::printf("| %-58s | %-16s | %-20s | %-10s |\n", scene.c_str(), Ms(*tuned).c_str(), Ms(*stock).c_str(), speedUp);
  }

  std::printf("\n| %-70s | %-16s |\n|%s|%s|\n", "other figures (no goal)", "measured", std::string(72, '-').c_str(),
              std::string(18, '-').c_str());
  for (const auto& [name, run] : runs) {
    // The JSON libraries' minor page faults per call, which show what their allocators cost.
    if (run.contains("MiniJson_faults")) {
      char figure[64];
      std::snprintf(figure, sizeof figure, "%.1f / %.1f / %.1f", run["MiniJson_faults"].get<double>(),
                    run.value("RapidJSON_faults", 0.0), run.value("nlohmann_ordered_faults", 0.0));
      std::printf("| %-70s | %-16s |\n", (name + ": faults per call, Mini/Rapid/nlohmann").c_str(), figure);
      continue;
    }
    if (name.rfind("BM_LevelFrame", 0) == 0 || name.rfind("BM_HeapScale", 0) == 0 ||
        name.rfind("BM_MenuFrame", 0) == 0 || name.rfind("BM_AuthoredLevelsSettle", 0) == 0 ||
        name.find("/stock:") != std::string::npos)
      continue;
    std::string figure = Ms(*Figure(runs, name, "time_ms"));
    if (run.contains("p99_ms")) figure = "p99 " + Ms(run["p99_ms"].get<double>());
    std::printf("| %-70s | %-16s |\n", name.c_str(), figure.c_str());
  }
  return 0;
}
