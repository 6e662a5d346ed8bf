#include "runtime/picture_writer.h"

#include <cstdio>
#include <cstring>

#include "runtime/png.h"

namespace qv {

PictureWriter::PictureWriter(FileStore& files, Mode mode) : files_(files), mode_(mode) {
#ifdef __EMSCRIPTEN__
  mode_ = Mode::Deferred;  // no threads in the browser build
#endif
#ifndef __EMSCRIPTEN__
  if (mode_ == Mode::Worker) worker_ = std::thread([this] { work(); });
#endif
}

PictureWriter::~PictureWriter() {
  flush();
  if (worker_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
  }
}

void PictureWriter::save_png(const std::string& name, int width, int height, const uint8_t* rgba) {
  if (width <= 0 || height <= 0 || rgba == nullptr) return;
  const size_t bytes = size_t(width) * size_t(height) * 4;
  std::unique_lock<std::mutex> lock(mu_);
  // The newest waiting picture of the same name is replaced in place; one being written
  // is left alone and this one queues behind it.
  Job* job = nullptr;
  if (!pending_.empty() && pending_.back().name == name && !(busy_ && pending_.size() == 1)) {
    job = &pending_.back();
  } else {
    if (mode_ == Mode::Deferred) {
      // Another name: the waiting picture is final now.
      while (!pending_.empty()) {
        Job done = std::move(pending_.front());
        pending_.pop_front();
        lock.unlock();
        write(done);
        lock.lock();
        spare_.push_back(std::move(done.rgba));
      }
    }
    pending_.emplace_back();
    job = &pending_.back();
    job->name = name;
    if (!spare_.empty()) {
      job->rgba = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  quiet_ = 0;
  job->width = width;
  job->height = height;
  job->rgba.resize(bytes);
  std::memcpy(job->rgba.data(), rgba, bytes);
  lock.unlock();
  wake_.notify_one();
}

void PictureWriter::flush() {
  std::unique_lock<std::mutex> lock(mu_);
  if (mode_ == Mode::Worker && worker_.joinable()) {
    idle_.wait(lock, [this] { return pending_.empty() && !busy_; });
    return;
  }
  while (!pending_.empty()) {
    Job done = std::move(pending_.front());
    pending_.pop_front();
    lock.unlock();
    write(done);
    lock.lock();
    spare_.push_back(std::move(done.rgba));
  }
}

void PictureWriter::frame_tick(int quiet_frames) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (pending_.empty() || ++quiet_ < quiet_frames) return;
  }
  flush();
}

int PictureWriter::written() const {
  std::lock_guard<std::mutex> lock(mu_);
  return written_;
}

int PictureWriter::failed() const {
  std::lock_guard<std::mutex> lock(mu_);
  return failed_;
}

void PictureWriter::work() {
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
    if (pending_.empty()) return;  // stopping, nothing left
    busy_ = true;
    // The front job stays in the queue while it is written, so that a save of the same
    // name queues a new job instead of changing pixels under the encoder.
    Job& job = pending_.front();
    lock.unlock();
    write(job);
    lock.lock();
    spare_.push_back(std::move(job.rgba));
    pending_.pop_front();
    busy_ = false;
    if (pending_.empty()) idle_.notify_all();
  }
}

// Called without the lock held; only the counters are shared.
void PictureWriter::write(Job& job) {
  std::string png;
  const bool ok = encode_png(job.width, job.height, job.rgba.data(), png) && files_.write_atomic(job.name, png);
  bool first = false;
  {
    std::lock_guard<std::mutex> lock(mu_);
    (ok ? written_ : failed_) += 1;
    first = ok && !told_;
    if (first) told_ = true;
  }
  if (!ok) std::fprintf(stderr, "quorvane: cannot save the picture %s\n", job.name.c_str());
  if (first && on_first_written) {
    const std::string path = files_.path_of(job.name);
    on_first_written(path.empty() ? job.name : path);
  }
}

}  // namespace qv
