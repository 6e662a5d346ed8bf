// Saving pictures as PNG files through a file store, without making a frame late.
//
// The frame thread only copies the pixels. Encoding and writing happen on a worker thread
// (Mode::Worker) or, where there are no threads or no real time to save (the headless
// driver), when the next picture of another name comes or at flush() (Mode::Deferred).
// Saves of one name that come faster than they are written collapse into the last one, so
// a screenshot button held for a second costs one copy per frame and one encode, and the
// file holds the picture of the last save of that name.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services.h"

namespace qv {

class PictureWriter : public PictureStore {
 public:
  enum class Mode { Worker, Deferred };

  PictureWriter(FileStore& files, Mode mode);
  // Writes whatever is still pending.
  ~PictureWriter() override;
  PictureWriter(const PictureWriter&) = delete;
  PictureWriter& operator=(const PictureWriter&) = delete;

  void save_png(const std::string& name, int width, int height, const uint8_t* rgba) override;
  // Returns once every picture saved so far is written (or has failed).
  void flush();
  // Once a frame, for a frontend that hands each written file on (the browser's download):
  // after `quiet_frames` frames without a save, what is pending is written, so a held
  // button gives one file per name, not one per frame.
  void frame_tick(int quiet_frames);

  // Runs once, on the writing thread, after the first picture is written, with where it
  // went (the file store's path, else the name).
  std::function<void(const std::string& where)> on_first_written;
  // Pictures written and failed so far.
  int written() const;
  int failed() const;

 private:
  struct Job {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
  };
  void work();
  void write(Job& job);

  FileStore& files_;
  Mode mode_;
  mutable std::mutex mu_;
  std::condition_variable wake_, idle_;
  std::deque<Job> pending_;
  std::vector<std::vector<uint8_t>> spare_;  // pixel buffers to reuse
  bool busy_ = false;
  bool stopping_ = false;
  bool told_ = false;
  int quiet_ = 0;
  int written_ = 0, failed_ = 0;
  std::thread worker_;
};

}  // namespace qv
