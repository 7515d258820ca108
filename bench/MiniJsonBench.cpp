// MiniJson against its peers, nlohmann-json and RapidJSON, on the texts the game really reads: a
// remote store catalog (pretty-printed, as designers write the fallback), a cloud snapshot
// envelope, a full save file (500 granted transaction keys, the most a save keeps) and a 2 MB
// indented catalog with non-ASCII titles.
//
// The libraries' calls are interleaved: every iteration parses (or writes) the text once with
// each library in turn, starting with a different one each time, so that none of them has the
// caches or the allocator's state to itself as it would in a loop of its own calls. Each call is
// timed on its own; the counters are the median call (<library>_us: a call that another program
// on a shared machine interrupted does not move it) and the minor page faults per call
// (<library>_faults), which show the cost of the allocator's choices.
// nlohmann's ordered_json keeps key order as MiniJson does; plain json (sorted keys) is shown
// too. RapidJSON builds its usual DOM (a Document with its pool allocator) and writes through
// its Writer.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Json/MiniJson.h"

namespace {

// About 2 MB of catalog entries, indented by two spaces per level as a designer's editor writes
// them, with titles and badges in several scripts.
std::string LargeCatalog() {
  static const char* const titles[] = {"Größe Packung",        "Набор монет", "コインの袋",
                                       "Paquete de monedas ✨", "金币礼包",    "Sac à pièces — édition d'été"};
  std::string text = "{\n  \"revision\": 7,\n  \"iap\": [\n";
  for (int i = 0; text.size() < 2'000'000; ++i) {
    if (i > 0) text += ",\n";
    const std::string n = std::to_string(i);
    text += "    {\n      \"productId\": \"pack_" + n + "\",\n      \"priceUsd\": \"" + std::to_string(i % 50) +
            ".99\",\n      \"rewards\": {\n        \"1\": " + std::to_string(500 + i * 10) +
            ",\n        \"100\": " + std::to_string(i % 7) + "\n      },\n      \"title\": \"" + titles[i % 6] + " " +
            n + "\",\n      \"badge\": \"" + (i % 3 ? "" : "best value ★") +
            "\",\n      \"sortOrder\": " + std::to_string(i * 10) +
            ",\n      \"discount\": " + std::to_string((i % 20) * 0.05).substr(0, 4) +
            ",\n      \"tags\": [\"coins\", \"sale\", null, true]\n    }";
  }
  text += "\n  ],\n  \"generatedAt\": \"2026-12-01T10:00:00Z\",\n  \"notes\": \"generated\"\n}\n";
  return text;
}

// Gives the text for a name, read or generated on first use and then kept. A std::map never moves
// its entries, so the returned reference stays valid while later samples are added.
const std::string& Sample(const char* name) {
  static std::map<std::string, std::string> cache;
  auto found = cache.find(name);
  if (found == cache.end()) {
    std::string text;
    if (std::string(name) == "large_catalog") {
      text = LargeCatalog();
    } else {
      // Binary mode keeps the bytes as they are on disk, so the throughput counts the file's real
      // size.
      std::ifstream file(std::string(QUARVEL_BENCH_DATA_DIR) + "/" + name, std::ios::binary);
      if (!file) throw std::runtime_error(std::string("missing benchmark sample ") + name);
      std::ostringstream read;
      read << file.rdbuf();
      text = read.str();
    }
    found = cache.emplace(name, std::move(text)).first;
  }
  return found->second;
}

rapidjson::Document RapidJsonDocument(const std::string& text, const char* name) {
  rapidjson::Document document;
  document.Parse(text.data(), text.size());
  if (document.HasParseError()) throw std::runtime_error(std::string("RapidJSON cannot read ") + name);
  return document;
}

// One library's part of the run: what a call does, and what its calls took.
struct Library {
  const char* name;
  std::function<void()> call;
  std::vector<double> seconds = {};  // each call's
  long faults = 0;
};

double Median(std::vector<double> values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

void Interleave(benchmark::State& state, std::vector<Library> libraries, std::size_t bytes) {
  std::size_t first = 0;
  for (auto _ : state) {
    for (std::size_t k = 0; k < libraries.size(); ++k) {
      Library& library = libraries[(first + k) % libraries.size()];
      const long faults = MinorFaults();
      const auto start = std::chrono::steady_clock::now();
      library.call();
      const auto stop = std::chrono::steady_clock::now();
      library.faults += MinorFaults() - faults;
      library.seconds.push_back(std::chrono::duration<double>(stop - start).count());
    }
    first = (first + 1) % libraries.size();
  }
  for (const Library& library : libraries) {
    const std::string name = library.name;
    state.counters[name + "_us"] = Median(library.seconds) * 1e6;
    state.counters[name + "_faults"] =
        benchmark::Counter(static_cast<double>(library.faults), benchmark::Counter::kAvgIterations);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes * libraries.size()));
}

template <class Json>
std::function<void()> NlohmannParse(const std::string& text) {
  return [&text] { benchmark::DoNotOptimize(Json::parse(text)); };
}

// Parsing includes freeing what was read, as it is at every call site.
void Parse(benchmark::State& state, const char* name) {
  const std::string& text = Sample(name);
  Interleave(state,
             {{"MiniJson", [&text] { benchmark::DoNotOptimize(quarvel::MiniJson::Parse(text)); }},
              {"RapidJSON", [&text, name] { benchmark::DoNotOptimize(RapidJsonDocument(text, name)); }},
              {"nlohmann_ordered", NlohmannParse<nlohmann::ordered_json>(text)},
              {"nlohmann", NlohmannParse<nlohmann::json>(text)}},
             text.size());
}

template <class Json>
std::function<void()> NlohmannSerialize(const Json& value) {
  return [&value] { benchmark::DoNotOptimize(value.dump()); };
}

void Serialize(benchmark::State& state, const char* name) {
  const std::string& text = Sample(name);
  const quarvel::JsonValue mini = quarvel::MiniJson::Parse(text);
  const rapidjson::Document rapid = RapidJsonDocument(text, name);
  const auto ordered = nlohmann::ordered_json::parse(text);
  const auto sorted = nlohmann::json::parse(text);
  Interleave(state,
             {{"MiniJson", [&mini] { benchmark::DoNotOptimize(quarvel::MiniJson::Serialize(mini)); }},
              {"RapidJSON",
               [&rapid] {
                 rapidjson::StringBuffer buffer;
                 rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
                 rapid.Accept(writer);
                 benchmark::DoNotOptimize(std::string(buffer.GetString(), buffer.GetSize()));
               }},
              {"nlohmann_ordered", NlohmannSerialize(ordered)},
              {"nlohmann", NlohmannSerialize(sorted)}},
             quarvel::MiniJson::Serialize(mini).size());
}

const int Registered = [] {
  for (const char* file : {"store_catalog.json", "cloud_envelope.json", "save_file.json", "large_catalog"}) {
    std::string label = file;
    label = label.substr(0, label.find('.'));
    benchmark::RegisterBenchmark(("Parse/" + label).c_str(), Parse, file);
    benchmark::RegisterBenchmark(("Serialize/" + label).c_str(), Serialize, file);
  }
  return 0;
}();

}  // namespace
