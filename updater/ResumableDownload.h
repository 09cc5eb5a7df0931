// Downloads one file over HTTP in parallel range requests, each part on its own thread, into a file that grows only
// as bytes arrive (or into a small memory buffer when the file cannot be created). "break.cfg" records where each
// part stands, so that an interrupted zip download continues where it stopped.
#pragma once

#include "updater/HttpClient.h"

#include <atomic>
#include <cstdio>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class IDownloadListener {
public:
    virtual ~IDownloadListener() = default;
    virtual void OnProgress(int64_t total, int64_t done) = 0;
};

struct BreakRecord {
    std::string name; // the download's address
    int32_t total = 0;
    std::vector<std::pair<int32_t, int32_t>> parts; // (position, last byte)

    // 0, or 1 the file is missing, 2 a field is out of range, 3 the file is short.
    int Load(const std::string& path);
    // 0, or 1 when the file cannot be written.
    int Save(const std::string& path) const;
    // Same address (case ignored), length and part count; every position lies in its part's range and, past the
    // part's first byte, within the partial file, which is no longer than the stored length.
    bool Matches(const std::string& url, int64_t length, int partCount, const std::string& partialFile) const;
};

// Byte range [first, last] of part index of count over length bytes.
void PartRange(int64_t length, int count, int index, int64_t* first, int64_t* last);

class DownloadPart {
public:
    int index = 0;
    int64_t start = 0;
    int64_t last = 0;
    std::atomic<int64_t> position{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> failed{false};
    std::atomic<bool> tooSlow{false}; // failed after dropping its connection for the rate floor too often
    std::thread thread;
};

class ResumableDownload {
public:
    enum : int {
        kSocketLibrary = 82,
        kHeaderFailed = 91,
        kNoLength = 96,
        kTooLong = 97, // beyond what "break.cfg" can describe, or beyond the bound of a list download
        kCannotCreateZip = 115,
        kTargetIsLink = 116,   // a link stands in the place of the target or of the resume record
        kMemoryTooSmall = 120, // memory mode: the body does not fit the buffer
        kCannotReopen = 141,
        kCannotRestore = 146,
        kBusy = 150,
        // Wait
        kPartFailed = 601, // a part gave up: the server kept refusing or breaking off without progress
        kCancelled = 602,
        kWriteFailed = 603,
        kNoProgress = 604, // no byte arrived for g_netTimeouts.noProgressMs
        kTooSlow = 605,    // a part stayed below the rate floor, or the download passed its deadline
    };

    static constexpr size_t kMemorySize = 10240;
    // Large reads: per 10 KB the system calls of a read and a write cost more than the copying.
    static constexpr size_t kReceiveSize = 256 * 1024;

    ResumableDownload();
    ~ResumableDownload();

    int Start(const std::string& url, const std::string& target, IDownloadListener* listener, int partCount);
    int Wait();
    void Close();
    // From any thread: a running Wait ends with kCancelled.
    void Cancel() {
        m_cancel = true;
        Wake();
    }

    bool IsInMemory() const { return m_inMemory; }
    const char* MemoryBuffer() const { return m_memory; }
    size_t MemoryLength() const { return m_inMemory ? static_cast<size_t>(m_length) : 0; }
    int64_t TotalLength() const { return m_length; }
    // True when the last start continued from "break.cfg".
    bool Resumed() const { return m_resumed; }
    int PartCount() const { return static_cast<int>(m_parts.size()); }
    // True when the server ignored a range and the file came in one part from its start.
    bool FellBackToOnePart() const { return m_singlePart; }
    // The status of the last reply that could not be used for a part (0: none); errno of a failed write.
    int LastUnusableStatus() const { return m_lastUnusableStatus; }
    int WriteError() const { return m_writeErrno; }
    // How long the download may last: the slack plus its length at the floor rate.
    int64_t DeadlineMs() const { return m_deadlineMs; }
    HttpClient& Http() { return m_http; }

    // A part gives up after this many connection attempts in a row that brought no byte (a server that answers
    // 404 to a range, or breaks off every time); without a bound a dead server would hold the wait forever.
    void SetStallLimit(int attempts) { m_stallLimit = attempts; }
    // Where "break.cfg" lives; by default beside the updater.
    void SetBreakFile(const std::string& path) { m_breakFile = path; }

private:
    void RunPart(DownloadPart* part);
    bool ConnectPart(DownloadPart* part, platform::http::Connection& connection);
    // False when the write failed.
    bool WriteAt(DownloadPart* part, const char* data, size_t size);
    void StopPart(DownloadPart* part);
    // Tells Wait that a part ended (or the download was cancelled), so that it does not sleep out its pause.
    void Wake();
    // Makes and starts the parts over [0, length) from positions.
    void StartParts(const std::vector<int64_t>& positions);
    // Stops every part and fetches the file again in one part from its first byte.
    void FallBackToOnePart();

    HttpClient m_http;
    std::string m_url;
    int64_t m_length = 0;
    FILE* m_file = nullptr;
    bool m_inMemory = false;
    bool m_resumed = false;
    bool m_zip = false;
    char m_memory[kMemorySize] = {};
    IDownloadListener* m_listener = nullptr;
    std::vector<std::unique_ptr<DownloadPart>> m_parts;
    std::vector<DownloadPart*> m_active;
    BreakRecord m_record;
    std::string m_breakFile;
    int m_stallLimit = 300;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_writeFailed{false};
    std::atomic<int> m_writeErrno{0};
    std::atomic<bool> m_rangesIgnored{false};
    std::atomic<int> m_lastUnusableStatus{0};
    bool m_singlePart = false; // one part over the whole file: every part thread only reads it
    int64_t m_deadlineMs = 0;
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    int m_wakes = 0; // under m_wakeLock
};
