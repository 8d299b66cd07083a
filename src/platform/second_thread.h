// A second thread that runs one job at a time beside the caller, for work that
// splits into independent halves (formatting one block of cells while the
// caller formats the next). Where no thread can be started, a job runs in the
// caller when it is started, so the results are the same either way.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace dv {

class SecondThread {
 public:
  SecondThread();
  // Waits for the job in progress, then ends the thread.
  ~SecondThread();
  SecondThread(const SecondThread&) = delete;
  SecondThread& operator=(const SecondThread&) = delete;

  // Runs `job` on the thread; waits first for the job started before it.
  void start(std::function<void()> job);
  // Waits until the job started last has ended; an exception the job threw
  // is thrown here.
  void wait();

 private:
  void loop();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> job_;
  std::exception_ptr error_;
  bool busy_ = false;
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace dv
