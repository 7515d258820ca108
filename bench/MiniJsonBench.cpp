// MiniJson against its peers, nlohmann-json and RapidJSON, side by side in one run, on the texts
// the game really reads: a remote store catalog (pretty-printed, as designers write the fallback),
// a cloud snapshot envelope, a full save file (500 granted transaction keys, the most a save
// keeps) and a 2 MB indented catalog with non-ASCII titles. nlohmann's ordered_json keeps key
// order as MiniJson does; plain json (sorted keys) is shown too. RapidJSON builds its usual DOM
// (Document with its pool allocator) and writes through its Writer.
#include <benchmark/benchmark.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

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

const std::string& Sample(const char* name) {
  static std::map<std::string, std::string> cache;
  auto found = cache.find(name);
  if (found == cache.end()) {
    std::string text;
    if (std::string(name) == "large_catalog") {
      text = LargeCatalog();
    } else {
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

void RapidJsonParse(benchmark::State& state, const char* name) {
  const std::string& text = Sample(name);
  for (auto _ : state) {
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    if (document.HasParseError()) throw std::runtime_error(std::string("RapidJSON cannot read ") + name);
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void RapidJsonSerialize(benchmark::State& state, const char* name) {
  const std::string& source = Sample(name);
  rapidjson::Document document;
  document.Parse(source.data(), source.size());
  std::size_t bytes = 0;
  for (auto _ : state) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    std::string text(buffer.GetString(), buffer.GetSize());
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void Register(const char* label, const char* file) {
  const std::string l(label);
  benchmark::RegisterBenchmark(("Parse/" + l + "/MiniJson").c_str(), MiniJsonParse, file);
  benchmark::RegisterBenchmark(("Parse/" + l + "/RapidJSON").c_str(), RapidJsonParse, file);
  benchmark::RegisterBenchmark(("Parse/" + l + "/nlohmann_ordered").c_str(), NlohmannParse<nlohmann::ordered_json>,
                               file);
  benchmark::RegisterBenchmark(("Parse/" + l + "/nlohmann").c_str(), NlohmannParse<nlohmann::json>, file);
  benchmark::RegisterBenchmark(("Serialize/" + l + "/MiniJson").c_str(), MiniJsonSerialize, file);
  benchmark::RegisterBenchmark(("Serialize/" + l + "/RapidJSON").c_str(), RapidJsonSerialize, file);
  benchmark::RegisterBenchmark(("Serialize/" + l + "/nlohmann_ordered").c_str(),
                               NlohmannSerialize<nlohmann::ordered_json>, file);
  benchmark::RegisterBenchmark(("Serialize/" + l + "/nlohmann").c_str(), NlohmannSerialize<nlohmann::json>, file);
}

const int Registered = [] {
  Register("store_catalog", "store_catalog.json");
  Register("cloud_envelope", "cloud_envelope.json");
  Register("save_file", "save_file.json");
  Register("large_catalog", "large_catalog");
  return 0;
}();

}  // namespace
