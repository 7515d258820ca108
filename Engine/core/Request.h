#pragma once
// Something that finishes in a later frame (a scene load, a file request); routines wait for it.
namespace engine {

class Request {
 public:
  virtual ~Request() = default;
  virtual bool IsDone() const = 0;
};

}  // namespace engine
