#include "foundation/Threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

TEST(RunSideBySide, RunsEveryPartOnceAndPartZeroHere) {
  for (int count : {1, 2, 5, 16}) {
    std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
    std::thread::id zeroOn;
    RunSideBySide(count, [&](int K) {
      ++runs[size_t(K)];
      if (K == 0) zeroOn = std::this_thread::get_id();
    });
    for (int k = 0; k < count; ++k)
      EXPECT_EQ(runs[size_t(k)], 1) << count << " parts, part " << k;
    EXPECT_EQ(zeroOn, std::this_thread::get_id());
  }
}

TEST(RunSideBySide, ThrowsTheFirstFailureAfterAllFinished) {
  // A part on another thread fails while a slower one still works: the call
  // must wait for it and then throw here instead of ending the process.
  for (int failing : {0, 3}) {
    std::atomic<int> finished{0};
    try {
      RunSideBySide(4, [&](int K) {
        if (K == failing) throw std::runtime_error("part " + std::to_string(K));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ++finished;
      });
      ADD_FAILURE() << "no exception for part " << failing;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "part " + std::to_string(failing));
    }
    EXPECT_EQ(finished, 3);
  }
}
