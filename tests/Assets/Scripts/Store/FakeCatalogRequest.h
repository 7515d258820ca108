#pragma once
// A catalog request that keeps each completion until the test answers it.
#include <deque>
#include <functional>
#include <string>

#include "Store/StoreCatalogRequest.h"

namespace quarvel::testing {

class FakeCatalogRequest final : public StoreCatalogRequest {
 public:
  bool ready = true;
  int sent = 0;
  std::deque<std::function<void(const std::string&)>> waiting;  // oldest first
  engine::Event<> resumed;

  bool IsReady() const override { return ready; }
  void Send(std::function<void(const std::string&)> completed) override {
    ++sent;
    waiting.push_back(std::move(completed));
  }
  engine::EventSink<> Resumed() override { return resumed; }

  // Completes the oldest waiting request with envelope.
  void Answer(const std::string& envelope) {
    auto completed = std::move(waiting.front());
    waiting.pop_front();
    completed(envelope);
  }
};

}  // namespace quarvel::testing
