#pragma once
// Player data in the browser: the data folder is an IndexedDB-backed folder (emscripten's IDBFS,
// mounted and read back by the page before the game starts, see WebPlatform.js), whose files live
// in memory until they are stored. A durable write (FileIo's folder sync, the last step of every
// save) marks the folder; the next frame starts storing it, and "[Storage] stored" goes to the
// console once IndexedDB has it: only then is the save kept across a reload or a closed tab.
// Writes that land while a store runs are stored by another one right after it.
namespace engine {

class WebStorage {
 public:
  WebStorage();
  ~WebStorage();
  WebStorage(const WebStorage&) = delete;
  WebStorage& operator=(const WebStorage&) = delete;

  // Main thread, once a frame: starts storing when something was written since the last start.
  void StoreIfWritten();
};

}  // namespace engine
