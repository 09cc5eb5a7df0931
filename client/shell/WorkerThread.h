// The controller's worker thread: polls the task word every 100 ms and runs the work that may block (the first
// connection, opening a link). It touches no state object and no interface window: outcomes go back to the main
// thread through the controller.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

class CGameControl;

class WorkerThread {
public:
    explicit WorkerThread(CGameControl* control);
    ~WorkerThread();

    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Wakes the thread early (after a quit request or a new task).
    void Wake();
    // Waits up to timeoutMs for the thread to end after the controller's quit flag was set, then joins it. False when
    // it did not end in time; the thread is then detached and ends by itself after its running task.
    bool Join(int timeoutMs);
    bool IsRunning() const;

private:
    void Run();

    CGameControl* m_pControl;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_bWakeRequested = false;
    bool m_bFinished = false;
    std::thread m_thread;
};

// One pass over the task word: runs the task it names and clears it; other codes stay and do nothing.
void RunGameTask(CGameControl* control);
