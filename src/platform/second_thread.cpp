/*
 * Runs jobs one at a time on a single worker thread, or inside start() when no thread could be
 * created. The mutex guards busy_, quit_, job_ and error_, and one condition variable signals
 * every change in either direction.
 */
#include "platform/second_thread.h"

#include <system_error>
#include <utility>

namespace dv {

SecondThread::SecondThread() {
  try {
    thread_ = std::thread([this] { loop(); });
  } catch (const std::system_error&) {
    // No thread: start() runs each job itself.
  }
}

SecondThread::~SecondThread() {
  if (!thread_.joinable()) return;
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    quit_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void SecondThread::start(std::function<void()> job) {
  if (!thread_.joinable()) {
    job();
    return;
  }
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    job_ = std::move(job);
    busy_ = true;
  }
  changed_.notify_all();
}

void SecondThread::wait() {
  if (!thread_.joinable()) return;
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  // Clears error_ while rethrowing, so a job's exception is reported once. Without a worker, it
  // leaves start() directly instead.
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

void SecondThread::loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || quit_; });
    if (busy_) {
      std::function<void()> job = std::move(job_);
      // Unlocked while the job runs, so other callers can block on changed_.
      lock.unlock();
      std::exception_ptr error;
      try {
        job();
      } catch (...) {
        error = std::current_exception();
      }
      lock.lock();
      error_ = error;
      busy_ = false;
      changed_.notify_all();
    } else {
      return;
    }
  }
}

}  // namespace dv
