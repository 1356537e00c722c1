// JACK cancels its process thread asynchronously when the device closes. The
// processor must let such a thread run to its next wait instead of unwinding
// through the block, where a function that may not throw would abort the program.
#include "SamplerRig.h"
#include <pthread.h>
#include <atomic>
#include <chrono>
#include <thread>

namespace
{
struct DeviceThread
{
    SamplerRig rig;
    std::atomic<int> blocks { 0 };

    static void* run (void* self)
    {
        pthread_setcanceltype (PTHREAD_CANCEL_ASYNCHRONOUS, nullptr);   // as JACK sets up its thread
        auto& thread = *static_cast<DeviceThread*> (self);

        for (;;)
        {
            thread.rig.run (256, [] (int, juce::int64 index) { return (float) (index % 97) / 97.0f; });
            ++thread.blocks;
            pthread_testcancel();   // JACK's wait for the next cycle
        }
    }
};
} // namespace

TEST (DeviceThreadCancellation, AnAsynchronousCancelEndsTheThreadBetweenBlocks)
{
    for (int round = 0; round < 40; ++round)
    {
        DeviceThread thread;
        thread.rig.arm();

        pthread_t handle;
        ASSERT_EQ (pthread_create (&handle, nullptr, &DeviceThread::run, &thread), 0);

        while (thread.blocks.load() < 3)
            std::this_thread::sleep_for (std::chrono::microseconds (200));

        pthread_cancel (handle);
        void* result = nullptr;
        ASSERT_EQ (pthread_join (handle, &result), 0);
        EXPECT_EQ (result, PTHREAD_CANCELED) << "round " << round;
    }
}
