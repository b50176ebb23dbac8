/*
 * Passes buffers from a caller to one thread through a ring of strings, swapping storage instead
 * of copying text. One mutex guards the ring and its flags, and one condition variable signals
 * every change of them. Without threads, HandOver runs the work itself and Finish has nothing to
 * wait for.
 */
#include "sim/play/BufferWorker.h"

#if SKARNET_BUFFER_WORKER_THREAD
#include <csignal>
#include <pthread.h>
#endif

#if SKARNET_BUFFER_WORKER_THREAD

FBufferWorker::FBufferWorker(std::function<void(std::string& Buffer)> InWork, size_t MaxWaiting)
    : Work(std::move(InWork)), Waiting(MaxWaiting < 1 ? 1 : MaxWaiting)
{
    // The signals that remove temporary files are taken by the thread that plays, as without a worker:
    // the new thread starts with them blocked.
    sigset_t Blocked, Previous;
    sigemptyset(&Blocked);
    for (const int Signal : {SIGINT, SIGTERM, SIGHUP})
    {
        sigaddset(&Blocked, Signal);
    }
    // A new thread inherits its creator's signal mask, so blocking must come before the start and
    // restoring after it.
    pthread_sigmask(SIG_BLOCK, &Blocked, &Previous);
    Thread = std::thread([this] { Run(); });
    pthread_sigmask(SIG_SETMASK, &Previous, nullptr);
}

FBufferWorker::~FBufferWorker()
{
    {
        std::lock_guard<std::mutex> Lock(Mutex);
        bStopping = true;
    }
    Changed.notify_all();
    Thread.join();
}

void FBufferWorker::HandOver(std::string& Buffer)
{
    std::unique_lock<std::mutex> Lock(Mutex);
    Changed.wait(Lock, [this] { return WaitingCount < Waiting.size(); });
    // With 3 places, first 2 and 2 waiting, the next goes to (2 + 2) % 3 = 1.
    Waiting[(FirstWaiting + WaitingCount) % Waiting.size()].swap(Buffer);
    ++WaitingCount;
    Lock.unlock();
    Changed.notify_all();
    Buffer.clear();
}

void FBufferWorker::Finish()
{
    std::unique_lock<std::mutex> Lock(Mutex);
    // A buffer being worked on has left the count, so bWorking must be checked too.
    Changed.wait(Lock, [this] { return WaitingCount == 0 && !bWorking; });
}

void FBufferWorker::Run()
{
    std::string Working;
    std::unique_lock<std::mutex> Lock(Mutex);
    while (true)
    {
        Changed.wait(Lock, [this] { return WaitingCount != 0 || bStopping; });
        // Stopping counts only once the ring is empty, so the destructor's join waits for all
        // remaining work.
        if (WaitingCount == 0)
        {
            return;
        }
        Working.swap(Waiting[FirstWaiting]);
        FirstWaiting = (FirstWaiting + 1) % Waiting.size();
        --WaitingCount;
        bWorking = true;
        // Work runs unlocked so that the caller can hand over more meanwhile.
        Lock.unlock();
        Changed.notify_all();
        Work(Working);
        Working.clear();
        Lock.lock();
        bWorking = false;
        Changed.notify_all();
    }
}

#else

FBufferWorker::FBufferWorker(std::function<void(std::string& Buffer)> InWork, size_t)
    : Work(std::move(InWork))
{
}

FBufferWorker::~FBufferWorker() = default;

void FBufferWorker::HandOver(std::string& Buffer)
{
    Work(Buffer);
    Buffer.clear();
}

void FBufferWorker::Finish() {}

#endif
