#include "foundation/Threads.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

int WorkerThreads() {
  return int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

void RunSideBySide(int Count, const std::function<void(int)>& Work) {
  std::exception_ptr first;
  std::mutex lock;
  // An exception must not leave a thread's function: that ends the process.
  const auto run = [&](int K) {
    try {
      Work(K);
    } catch (...) {
      const std::lock_guard<std::mutex> g(lock);
      if (!first) first = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  int k = 1;
  try {
    for (; k < Count; ++k)
      threads.emplace_back(run, k);
  } catch (const std::system_error&) {
    // No more threads to be had: the rest runs here.
  }
  run(0);
  for (; k < Count; ++k)
    run(k);
  for (std::thread& t : threads)
    t.join();
  if (first) std::rethrow_exception(first);
}
