/*
 * Runs blocking controller tasks on a second thread. Run performs one RunGameTask pass, then
 * sleeps until it is woken or 100 ms have gone by, and repeats until the controller asks to quit.
 * m_lock guards the wake and finished flags, and the one condition variable serves both
 * directions: Wake rouses the loop, and the loop's end rouses Join.
 */
#include "shell/WorkerThread.h"

#include "core/DebugLog.h"
#include "shell/GameControl.h"

#include "platform/process/Process.h"

#include <chrono>

WorkerThread::WorkerThread(CGameControl* control) : m_pControl(control) {
    m_thread = std::thread([this] { Run(); });
}

// Destroying a std::thread that is still joinable would terminate the process, hence the detach.
WorkerThread::~WorkerThread() {
    if (m_thread.joinable()) m_thread.detach();
}

void WorkerThread::Wake() {
    std::lock_guard<std::mutex> guard(m_lock);
    // Set under the lock, so a wake that arrives while a task is running is remembered and the
    // next wait returns at once.
    m_bWakeRequested = true;
    m_wake.notify_all();
}

bool WorkerThread::Join(int timeoutMs) {
    if (!m_thread.joinable()) return true;
    Wake();
    bool finished;
    {
        std::unique_lock<std::mutex> guard(m_lock);
        finished = m_wake.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return m_bFinished; });
    }
    if (finished) {
        m_thread.join();
        return true;
    }
    m_thread.detach();
    return false;
}

// Also false after Join has timed out, because a detached thread is no longer joinable even if its
// task goes on.
bool WorkerThread::IsRunning() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_thread.joinable() && !m_bFinished;
}

void WorkerThread::Run() {
    while (m_pControl && !m_pControl->IsQuitRequested()) {
        RunGameTask(m_pControl);
        std::unique_lock<std::mutex> guard(m_lock);
        m_wake.wait_for(guard, std::chrono::milliseconds(100),
                        [this] { return m_bWakeRequested || m_pControl->IsQuitRequested(); });
        m_bWakeRequested = false;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_bFinished = true;
    m_wake.notify_all();
}

void RunGameTask(CGameControl* control) {
    if (!control) return;
    switch (control->GetTask()) {
    case TASK_CONNECT: {
        bool connected = false;
        try {
            connected = control->ConnectServer(false);
        } catch (...) {
            // A failed report on this thread must not end it silently; the player sees the failure dialog.
            DebugPrint2("connect task failed with an exception\n");
        }
        // Reached after an exception too, with connected still false, so a failure is always
        // posted before the task is finished.
        control->PostConnectResult(connected);
        control->FinishTask(TASK_CONNECT);
        break;
    }
    case TASK_OPEN_LINK: {
        // The result is ignored: a link that cannot be opened is dropped.
        std::string link = control->GetOpenFile();
        if (!link.empty()) platform::process::OpenLink(link);
        control->FinishTask(TASK_OPEN_LINK);
        break;
    }
    default:
        break;
    }
}
