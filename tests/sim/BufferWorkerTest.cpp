/*
 * Checks that a buffer worker works through what it is handed in order, returns empty storage to
 * the caller, and makes a hand-over wait while its queue is full. The first test compares contents
 * and thread identity. The two that follow are built where the worker has its own thread: their
 * work blocks on a mutex the test holds, so the queue fills and the number of completed hand-overs
 * shows where it stopped. Results are read after Finish or after the worker is gone.
 */
#include "sim/play/BufferWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
TEST(BufferWorker, WorksOnEveryBufferInTheOrderHandedOverAndHandsBackEmptyStorage)
{
    // Both outlive the worker's scope, because its callback writes them by reference and may still
    // be running for the last 100 buffers while the worker is being destroyed.
    std::vector<std::string> Done;
    std::thread::id WorkedOn;
    {
        FBufferWorker Worker(
            [&](std::string& Buffer)
            {
                Done.push_back(Buffer);
                WorkedOn = std::this_thread::get_id();
                // The work leaves the buffer non-empty, so the caller's emptiness check cannot
                // pass merely because the callback cleared it.
                Buffer.assign("dropped");
            });
        std::string Buffer;
        for (int Index = 0; Index < 200; ++Index)
        {
            Buffer.assign(std::to_string(Index) + std::string(static_cast<size_t>(Index), 'x'));
            Worker.HandOver(Buffer);
            EXPECT_TRUE(Buffer.empty()) << Index;
            if (Index == 99)
            {
                Worker.Finish();
                // After Finish, what the work touched is the caller's to read.
                ASSERT_EQ(Done.size(), 100u);
            }
        }
        // The rest are finished as the worker ends.
    }
    ASSERT_EQ(Done.size(), 200u);
    for (int Index = 0; Index < 200; ++Index)
    {
        EXPECT_EQ(Done[Index], std::to_string(Index) + std::string(static_cast<size_t>(Index), 'x'));
    }
#if SKARNET_BUFFER_WORKER_THREAD
    EXPECT_NE(WorkedOn, std::this_thread::get_id()) << "the work runs beside the caller";
#else
    EXPECT_EQ(WorkedOn, std::this_thread::get_id());
#endif
}

#if SKARNET_BUFFER_WORKER_THREAD
TEST(BufferWorker, HoldsAtMostOneBufferWaitingBesideTheOneWorkedOn)
{
    std::mutex Gate;
    // Taken before the worker exists, so the first buffer's work counts itself in Started and then
    // blocks.
    std::unique_lock<std::mutex> Closed(Gate);
    std::atomic<int> Started{0};
    FBufferWorker Worker(
        [&](std::string&)
        {
            ++Started;
            std::lock_guard<std::mutex> Pass(Gate);
        });
    std::atomic<int> HandedOver{0};
    std::thread Filler(
        [&]
        {
            for (int Index = 0; Index < 3; ++Index)
            {
                std::string Buffer = "batch";
                Worker.HandOver(Buffer);
                ++HandedOver;
            }
        });
    // One buffer in the work, one waiting: the third hand-over waits for the work to go on.
    while (Started.load() == 0 || HandedOver.load() < 2)
    {
        std::this_thread::yield();
    }
    // Gives a third hand-over that failed to wait the time to raise the count; without the pause
    // the check could pass too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(HandedOver.load(), 2);
    // Must come before the join: Filler sits in its last HandOver until the work can take the
    // gate.
    Closed.unlock();
    Filler.join();
    Worker.Finish();
    EXPECT_EQ(Started.load(), 3);
}

TEST(BufferWorker, HoldsAsManyBuffersWaitingAsItHasRoomForAndWorksOnThemInOrder)
{
    for (const size_t MaxWaiting : {size_t(2), size_t(4)})
    {
        std::mutex Gate;
        std::unique_lock<std::mutex> Closed(Gate);
        std::atomic<int> Started{0};
        std::vector<std::string> Done;
        FBufferWorker Worker(
            [&](std::string& Buffer)
            {
                ++Started;
                std::lock_guard<std::mutex> Pass(Gate);
                Done.push_back(Buffer);
            },
            MaxWaiting);
        // One more than fits: with MaxWaiting 2 there are 4 batches, one in the work, two waiting
        // and the last held back, so the count rests at 3.
        const int Batches = static_cast<int>(MaxWaiting) + 2;
        std::atomic<int> HandedOver{0};
        std::thread Filler(
            [&]
            {
                std::string Buffer;
                for (int Index = 0; Index < Batches; ++Index)
                {
                    Buffer.assign("batch " + std::to_string(Index));
                    Worker.HandOver(Buffer);
                    ++HandedOver;
                }
            });
        // One buffer in the work and MaxWaiting waiting: the hand-over after them waits.
        while (Started.load() == 0 || HandedOver.load() < Batches - 1)
        {
            std::this_thread::yield();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(HandedOver.load(), Batches - 1) << MaxWaiting;
        Closed.unlock();
        Filler.join();
        Worker.Finish();
        ASSERT_EQ(Done.size(), static_cast<size_t>(Batches)) << MaxWaiting;
        for (int Index = 0; Index < Batches; ++Index)
        {
            EXPECT_EQ(Done[static_cast<size_t>(Index)], "batch " + std::to_string(Index)) << MaxWaiting;
        }
    }
}
#endif
} // namespace
