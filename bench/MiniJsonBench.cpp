// MiniJson against nlohmann-json on the texts the game really reads: a remote store catalog
// (pretty-printed, as designers write the fallback), a cloud snapshot envelope and a full save
// file (500 granted transaction keys, the most a save keeps). nlohmann's ordered_json keeps key
// order as MiniJson does; plain json (sorted keys) is shown too.
#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

#include "Meta/MiniJson.h"

namespace {

const std::string& Sample(const char* name) {
  static std::map<std::string, std::string> cache;
  auto found = cache.find(name);
  if (found == cache.end()) {
    std::ifstream file(std::string(QUARVEL_BENCH_DATA_DIR) + "/" + name, std::ios::binary);
    if (!file) {
      throw std::runtime_error(std::string("missing benchmark sample ") + name);
    }
    std::ostringstream text;
    text << file.rdbuf();
    found = cache.emplace(name, text.str()).first;
  }
  return found->second;
}

void MiniJsonParse(benchmark::State& state, const char* name) {
  const std::string& text = Sample(name);
  for (auto _ : state) {
    quarvel::JsonValue value = quarvel::MiniJson::Parse(text);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void MiniJsonSerialize(benchmark::State& state, const char* name) {
  const quarvel::JsonValue value = quarvel::MiniJson::Parse(Sample(name));
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = quarvel::MiniJson::Serialize(value);
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

template <class Json>
void NlohmannParse(benchmark::State& state, const char* name) {
  const std::string& text = Sample(name);
  for (auto _ : state) {
    Json value = Json::parse(text);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

template <class Json>
void NlohmannSerialize(benchmark::State& state, const char* name) {
  const Json value = Json::parse(Sample(name));
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = value.dump();
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void Register(const char* label, const char* file) {
  const std::string l(label);
  benchmark::RegisterBenchmark(("Parse/" + l + "/MiniJson").c_str(), MiniJsonParse, file);
  benchmark::RegisterBenchmark(("Parse/" + l + "/nlohmann_ordered").c_str(), NlohmannParse<nlohmann::ordered_json>, file);
  benchmark::RegisterBenchmark(("Parse/" + l + "/nlohmann").c_str(), NlohmannParse<nlohmann::json>, file);
  benchmark::RegisterBenchmark(("Serialize/" + l + "/MiniJson").c_str(), MiniJsonSerialize, file);
  benchmark::RegisterBenchmark(("Serialize/" + l + "/nlohmann_ordered").c_str(),
                               NlohmannSerialize<nlohmann::ordered_json>, file);
  benchmark::RegisterBenchmark(("Serialize/" + l + "/nlohmann").c_str(), NlohmannSerialize<nlohmann::json>, file);
}

const int Registered = [] {
  Register("store_catalog", "store_catalog.json");
  Register("cloud_envelope", "cloud_envelope.json");
  Register("save_file", "save_file.json");
  return 0;
}();

}  // namespace
