#pragma once

// Work on buffers, in the order they are handed over, on a thread of its own while the caller fills
// the next one: the trace's lines are made and written beside the play. At most a few buffers wait, so
// the memory held stays bounded: handing over another waits until the thread took the first of them.
// A build without threads (WebAssembly) does the work at once, in the caller.

#include <cstddef>
#include <functional>
#include <string>

#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#define SKARNET_BUFFER_WORKER_THREAD 1
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>
#else
#define SKARNET_BUFFER_WORKER_THREAD 0
#endif

class FBufferWorker
{
public:
    /// Work is called with each buffer handed over, one at a time; what it leaves in the buffer is dropped.
    /// At most MaxWaiting buffers wait beside the one worked on [>= 1]: room for more takes up the
    /// caller's bursts and the work's pauses (a disk's), for as many buffers' memory.
    explicit FBufferWorker(std::function<void(std::string& Buffer)> InWork, size_t MaxWaiting = 1);
    /// Finishes every buffer handed over first.
    ~FBufferWorker();
    FBufferWorker(const FBufferWorker&) = delete;
    FBufferWorker& operator=(const FBufferWorker&) = delete;

    /// Takes Buffer's contents for the work and leaves Buffer empty (holding the storage of a buffer
    /// done before, so that filling it again allocates nothing).
    void HandOver(std::string& Buffer);
    /// Returns once the work on every buffer handed over is done; what it touched is the caller's again.
    void Finish();

private:
    std::function<void(std::string& Buffer)> Work;
#if SKARNET_BUFFER_WORKER_THREAD
    void Run();

    std::mutex Mutex;
    std::condition_variable Changed;
    /// Handed over, not yet taken: WaitingCount of them from FirstWaiting on, in the order handed over
    /// (a ring); the others hold storage to give back.
    std::vector<std::string> Waiting;
    size_t FirstWaiting = 0;
    size_t WaitingCount = 0;
    /// The thread works on a buffer it took.
    bool bWorking = false;
    bool bStopping = false;
    std::thread Thread;
#endif
};
