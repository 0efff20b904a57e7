#pragma once

#include <atomic>
#include <thread>
#include <vector>

// Runs `work(i)` on `count` threads that all start at once.
template <typename Work>
void runTogether(int count, Work work)
{
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&go, &work, i] {
            while (!go)
                std::this_thread::yield();
            work(i);
        });
    }
    go = true;
    for (std::thread &thread : threads)
        thread.join();
}
