// The main-thread action queue: work posted from other threads (the ad service's callbacks)
// runs in the frame's action step, on the main thread, each action once, in posting order.

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

#include "support/TestWorld.h"

namespace rollway::test {
namespace {

TEST(ActionQueue, ActionsPostedFromOtherThreadsRunOnTheMainThreadOnceEachInOrder) {
    TestWorld world;
    Engine& e = world.engine();
    constexpr int posters = 4, each = 300;
    const std::thread::id main = std::this_thread::get_id();
    std::vector<std::pair<int, int>> ran;   // (poster, number), touched on the main thread only
    bool offMain = false;
    std::vector<std::thread> threads;
    for (int t = 0; t < posters; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < each; ++i)
                e.actions().post([&, t, i] {
                    offMain = offMain || std::this_thread::get_id() != main;
                    ran.emplace_back(t, i);
                });
        });
    // Frames run while the posters post.
    for (int frame = 0; frame < 10000 && ran.size() < std::size_t(posters * each); ++frame) world.frames(1);
    for (auto& t : threads) t.join();
    world.frames(1);
    ASSERT_EQ(ran.size(), std::size_t(posters * each));
    EXPECT_FALSE(offMain);
    std::vector<int> next(posters, 0);
    for (auto [t, i] : ran) {
        ASSERT_EQ(i, next[t]) << "poster " << t;
        ++next[t];
    }
}

TEST(ActionQueue, AnActionPostedByAnActionRunsNextFrame) {
    TestWorld world;
    Engine& e = world.engine();
    std::vector<std::int64_t> frames;
    e.actions().post([&] {
        frames.push_back(e.time().frameCount);
        e.actions().post([&] { frames.push_back(e.time().frameCount); });
    });
    world.frames(1);
    ASSERT_EQ(frames.size(), 1u);
    world.frames(1);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], frames[0] + 1);
}

}  // namespace
}  // namespace rollway::test
