#include "updater/ResumableDownload.h"

#include "updater/IniFile.h"
#include "updater/ModulePath.h"
#include "platform/files/LinkSafe.h"
#include "platform/winsock/WinSock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

namespace {

std::mutex g_writeLock; // one seek and one write at a time, for every part of every download

// Unbuffered: each write reaches the kernel before it returns, so a record saved after it never claims more than a
// killed run leaves on disk.
// A link in the target's place is never followed (the open fails with ELOOP).
FILE* OpenTarget(const std::string& path, const char* mode) {
    FILE* file = platform::files::OpenNoFollow(path, mode);
    if (file) std::setvbuf(file, nullptr, _IONBF, 0);
    return file;
}

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
std::atomic<int64_t> g_lastReportMs{0}; // one report clock for all downloads

bool ContainsNoCase(const std::string& text, const char* word) {
    std::string lower = text;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find(word) != std::string::npos;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

void PutInt(std::string& out, int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(v >> (8 * i)));
}

bool GetInt(FILE* f, int32_t* value) {
    unsigned char b[4];
    if (std::fread(b, 1, 4, f) != 4) return false;
    *value = static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
    return true;
}

void SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

int BreakRecord::Load(const std::string& path) {
    FILE* f = platform::files::OpenNoFollow(path, "rb");
    if (!f) return 1;
    int32_t nameLength = 0, total = 0, count = 0;
    int result = 0;
    if (!GetInt(f, &nameLength) || !GetInt(f, &total) || !GetInt(f, &count)) {
        result = 3;
    } else if (nameLength < 1 || nameLength > 1024 || total <= 0 || count <= 0 || count > 64) {
        result = 2;
    } else {
        std::string text(static_cast<size_t>(nameLength), '\0');
        std::vector<std::pair<int32_t, int32_t>> list(static_cast<size_t>(count));
        if (std::fread(text.data(), 1, text.size(), f) != text.size()) result = 3;
        for (auto& p : list)
            if (result == 0 && (!GetInt(f, &p.first) || !GetInt(f, &p.second))) result = 3;
        if (result == 0) {
            name = text;
            this->total = total;
            parts = std::move(list);
        }
    }
    std::fclose(f);
    return result;
}

int BreakRecord::Save(const std::string& path) const {
    std::string data;
    PutInt(data, static_cast<int32_t>(name.size()));
    PutInt(data, total);
    PutInt(data, static_cast<int32_t>(parts.size()));
    data += name;
    for (const auto& p : parts) {
        PutInt(data, p.first);
        PutInt(data, p.second);
    }
    // Whole or not at all: a kill while it is written leaves the record before it.
    return platform::files::ReplaceFileWith(path, data) ? 0 : 1;
}

bool BreakRecord::Matches(const std::string& url, int64_t length, int partCount, const std::string& partialFile) const {
    if (!EqualNoCase(name, url) || total != length || static_cast<int>(parts.size()) != partCount) return false;
    std::error_code error;
    auto size = static_cast<int64_t>(std::filesystem::file_size(partialFile, error));
    if (error || size > length) return false;
    // A record that claims bytes the file does not hold is not ours to trust.
    for (int i = 0; i < partCount; ++i) {
        int64_t first, last, position = parts[static_cast<size_t>(i)].first;
        PartRange(length, partCount, i, &first, &last);
        if (position < first || position > last + 1 || (position > first && position > size)) return false;
    }
    return true;
}

void PartRange(int64_t length, int count, int index, int64_t* first, int64_t* last) {
    int64_t t = length / count;
    *first = index * t;
    *last = index == count - 1 ? length - 1 : index * t + t - 1;
}

ResumableDownload::ResumableDownload() = default;
ResumableDownload::~ResumableDownload() {
    Close();
}

int ResumableDownload::Start(const std::string& url, const std::string& target, IDownloadListener* listener,
                             int partCount) {
    if (!m_parts.empty() || m_file) Close();
    std::memset(m_memory, 0, sizeof m_memory);
    m_inMemory = false;
    m_resumed = false;
    m_cancel = false;
    m_writeFailed = false;
    m_writeErrno = 0;
    m_rangesIgnored = false;
    m_lastUnusableStatus = 0;
    m_singlePart = false;
    m_listener = listener;
    WSADATA data;
    if (WSAStartup(MAKEWORD_WS(2, 2), &data) != 0) return kSocketLibrary;
    m_url = url;

    int64_t length = 0;
    int http = m_http.GetHeader(url, &length);
    if (http != 0) {
        UpdaterDebug("header exchange for %s failed: %d\n", url.c_str(), http);
        return kHeaderFailed;
    }
    if (length < 1) return kNoLength;
    const bool zip = ContainsNoCase(url, ".zip");
    if (length > INT32_MAX || (!zip && length > static_cast<int64_t>(kMaxListBytes))) {
        UpdaterDebug("%s: declared length %lld is beyond the bound\n", url.c_str(), static_cast<long long>(length));
        return kTooLong;
    }
    m_length = length;

    m_zip = zip;
    int n = zip ? std::clamp(partCount, 1, 16) : 1;
    if (m_breakFile.empty()) m_breakFile = ModulePath("break.cfg");
    if (zip && platform::files::KindAt(m_breakFile) == platform::files::Kind::Link) return kTargetIsLink;
    m_deadlineMs = g_netTimeouts.deadlineSlackMs + length * 1000 / std::max(1, g_netTimeouts.rateFloorBytesPerSecond);

    std::vector<int64_t> positions(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        int64_t first, last;
        PartRange(length, n, i, &first, &last);
        positions[static_cast<size_t>(i)] = first;
    }

    bool resumed = false;
    BreakRecord stored;
    if (zip && stored.Load(m_breakFile) == 0 && stored.Matches(url, length, n, target)) {
        // The bytes already there are kept: the file is opened for update, not re-created.
        m_file = OpenTarget(target, "r+b");
        if (!m_file) return errno == ELOOP ? kTargetIsLink : kCannotReopen;
        for (int i = 0; i < n; ++i)
            positions[static_cast<size_t>(i)] = stored.parts[static_cast<size_t>(i)].first;
        resumed = true;
        m_resumed = true;
        UpdaterDebug("resuming %s\n", url.c_str());
    }
    if (!resumed) {
        // Not sized ahead: each part writes at its own offset as its bytes arrive, so a length that a server claims
        // costs nothing until the bytes come.
        m_file = OpenTarget(target, "wb");
        if (!m_file) {
            if (errno == ELOOP) return kTargetIsLink;
            if (zip) return kCannotCreateZip;
            if (static_cast<size_t>(length) > kMemorySize) return kMemoryTooSmall;
            m_inMemory = true;
        }
    }

    m_record.name = url;
    m_record.total = static_cast<int32_t>(length);
    StartParts(positions);
    return 0;
}

void ResumableDownload::StartParts(const std::vector<int64_t>& positions) {
    const int n = static_cast<int>(positions.size());
    m_record.parts.assign(static_cast<size_t>(n), {0, 0});
    for (int i = 0; i < n; ++i) {
        auto part = std::make_unique<DownloadPart>();
        part->index = i;
        PartRange(m_length, n, i, &part->start, &part->last);
        part->position = positions[static_cast<size_t>(i)];
        m_record.parts[static_cast<size_t>(i)] = {static_cast<int32_t>(part->position.load()),
                                                  static_cast<int32_t>(part->last)};
        m_active.push_back(part.get());
        m_parts.push_back(std::move(part));
    }
    for (auto& part : m_parts)
        part->thread = std::thread(&ResumableDownload::RunPart, this, part.get());
}

void ResumableDownload::FallBackToOnePart() {
    for (auto& part : m_parts)
        StopPart(part.get());
    m_parts.clear();
    m_active.clear();
    m_singlePart = true;
    m_lastUnusableStatus = 0; // the replies that showed it were answered by this fall-back
    UpdaterDebug("%s: the server ignores ranges; fetching it in one part\n", m_url.c_str());
    StartParts({0});
}

bool ResumableDownload::WriteAt(DownloadPart* part, const char* data, size_t size) {
    int64_t position = part->position.load();
    if (position > part->last) return true;
    // A part stops at its last byte; what the server sends beyond it belongs to the next part.
    size_t wanted = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(size), part->last - position + 1));
    if (wanted == 0) return true;
    if (m_inMemory) {
        if (position + static_cast<int64_t>(wanted) > static_cast<int64_t>(kMemorySize)) return false;
        std::memcpy(m_memory + position, data, wanted);
    } else {
        std::lock_guard<std::mutex> lock(g_writeLock);
        if (fseeko(m_file, static_cast<off_t>(position), SEEK_SET) != 0) {
            m_writeErrno = errno;
            return false;
        }
        if (std::fwrite(data, 1, wanted, m_file) != wanted) {
            m_writeErrno = errno;
            return false;
        }
    }
    part->position = position + static_cast<int64_t>(wanted);
    return true;
}

bool ResumableDownload::ConnectPart(DownloadPart* part, platform::http::Connection& connection) {
    connection.Close();
    if (!m_http.Open(connection)) return false;
    int64_t position = part->position.load();
    std::string request = HttpClient::BuildRequest(m_http.m_host, m_http.m_object, m_http.RequestCookie(), position);
    ReplyHead head;
    std::string body;
    if (HttpClient::Exchange(connection, request, &head, &body, &part->stop) != HttpClient::ExchangeResult::Ok) {
        connection.Close();
        return false;
    }
    // Only the asked range may reach the file: a partial answer that starts where we asked, or, from a part that
    // covers the whole file, the whole body (which then starts at byte 0). An error page is never written into a
    // patch. A server that answers a range with the whole body or with another range ignores ranges: the download
    // goes on in one part.
    bool usable = false, ignoresRanges = false;
    if (head.status == 206) {
        std::string range;
        usable = true;
        if (head.Header("Content-Range", &range)) {
            long long first = -1;
            usable = std::sscanf(range.c_str(), "bytes %lld-", &first) == 1 && first == position;
            ignoresRanges = !usable && !m_singlePart && m_parts.size() > 1;
        }
    } else if (head.status == 200) {
        usable = m_singlePart || m_parts.size() == 1;
        ignoresRanges = !usable;
        if (usable && position != 0) {
            part->position = 0;
            position = 0;
        }
    }
    if (!usable) {
        UpdaterDebug("part %d: unusable reply %d\n", part->index, head.status);
        m_lastUnusableStatus = head.status;
        if (ignoresRanges) {
            m_rangesIgnored = true;
            Wake();
        }
        connection.Close();
        return false;
    }
    if (!body.empty() && !WriteAt(part, body.data(), body.size())) {
        m_writeFailed = true;
        connection.Close();
        return false;
    }
    return true;
}

void ResumableDownload::RunPart(DownloadPart* part) {
    platform::http::Connection connection;
    std::unique_ptr<char[]> buffer(new char[kReceiveSize]);
    bool connected = false;
    int attemptsWithoutProgress = 0;
    int pauseMs = g_netTimeouts.retryPauseMs;
    int64_t lastByteMs = NowMs();
    // The rate floor is measured over whole windows that run on across broken connections (a window opens at the
    // first connection, and again after each drop for the floor), so that neither a trickle that keeps the stall
    // timer young nor a byte per connection lasts for long.
    int64_t windowStartMs = 0, windowStartPosition = 0;
    bool windowOpen = false;
    int slowDrops = 0;
    const int64_t floorBytes =
        static_cast<int64_t>(g_netTimeouts.rateFloorBytesPerSecond) * g_netTimeouts.rateWindowMs / 1000;
    // A failed or broken connection is made again after a pause that grows while nothing comes through.
    auto pause = [&] {
        for (int waited = 0; waited < pauseMs && !part->stop; waited += 50)
            SleepMs(std::min(50, pauseMs - waited));
        pauseMs = std::min(pauseMs * 2, g_netTimeouts.retryPauseMaxMs);
    };
    while (!part->stop && part->position.load() <= part->last && !m_writeFailed) {
        if (!connected) {
            if (m_stallLimit > 0 && attemptsWithoutProgress >= m_stallLimit) {
                part->failed = true;
                break;
            }
            ++attemptsWithoutProgress;
            int64_t before = part->position.load();
            connected = ConnectPart(part, connection);
            if (m_rangesIgnored && !m_singlePart) break; // Wait starts the download again in one part
            lastByteMs = NowMs();
            if (connected && !windowOpen) {
                windowOpen = true;
                windowStartMs = lastByteMs;
                windowStartPosition = before;
            }
            if (part->position.load() > before) {
                attemptsWithoutProgress = 0;
                pauseMs = g_netTimeouts.retryPauseMs;
            }
            if (!connected) pause();
            continue;
        }
        if (NowMs() - windowStartMs >= g_netTimeouts.rateWindowMs) {
            const int64_t gained = part->position.load() - windowStartPosition;
            if (gained < std::min(floorBytes, part->last + 1 - windowStartPosition)) {
                if (++slowDrops > g_netTimeouts.slowRetries) {
                    UpdaterDebug("part %d: below the rate floor %d times, giving up\n", part->index, slowDrops);
                    part->tooSlow = true;
                    part->failed = true;
                    break;
                }
                UpdaterDebug("part %d: %lld bytes in %d ms, below the floor; connecting again\n", part->index,
                             static_cast<long long>(gained), g_netTimeouts.rateWindowMs);
                connection.Close();
                connected = false;
                windowOpen = false;
                continue;
            }
            windowStartMs = NowMs();
            windowStartPosition = part->position.load();
        }
        // Waits for data at most 100 ms at a time, so that a stop is seen; no pause while data flows.
        int n = connection.Receive(buffer.get(), kReceiveSize, 100);
        if (n == platform::http::Connection::kTimedOut) {
            if (NowMs() - lastByteMs < g_netTimeouts.stallMs) continue;
            UpdaterDebug("part %d: no byte for %d ms, connecting again\n", part->index, g_netTimeouts.stallMs);
            n = 0;
        }
        if (n <= 0) {
            connection.Close();
            connected = false;
            pause();
            continue;
        }
        if (!WriteAt(part, buffer.get(), static_cast<size_t>(n))) {
            m_writeFailed = true;
            break;
        }
        lastByteMs = NowMs();
        attemptsWithoutProgress = 0;
        pauseMs = g_netTimeouts.retryPauseMs;
    }
    connection.Close();
    Wake();
}

void ResumableDownload::Wake() {
    std::lock_guard<std::mutex> lock(m_wakeLock);
    ++m_wakes;
    m_wake.notify_all();
}

void ResumableDownload::StopPart(DownloadPart* part) {
    part->stop = true;
    if (part->thread.joinable()) part->thread.join();
}

int ResumableDownload::Wait() {
    int64_t finished = 0;
    int result = 0;
    int64_t lastDownloaded = -1, lastProgressMs = NowMs();
    const int64_t startedMs = NowMs();
    int wakesSeen = 0;
    for (bool first = true; !m_active.empty(); first = false) {
        // A pass every 50 ms, or at once when a part ends.
        if (!first) {
            std::unique_lock<std::mutex> lock(m_wakeLock);
            m_wake.wait_for(lock, std::chrono::milliseconds(50), [&] { return m_wakes != wakesSeen; });
            wakesSeen = m_wakes;
        }
        if (m_cancel) {
            result = kCancelled;
            break;
        }
        if (m_writeFailed) {
            result = kWriteFailed;
            break;
        }
        if (m_rangesIgnored && !m_singlePart) {
            FallBackToOnePart();
            finished = 0;
            lastProgressMs = NowMs();
            continue;
        }
        int64_t running = 0;
        bool failed = false, tooSlow = false;
        for (auto it = m_active.begin(); it != m_active.end();) {
            DownloadPart* part = *it;
            int64_t position = part->position.load();
            int64_t done = std::min(position, part->last + 1) - part->start;
            bool complete = position > part->last;
            m_record.parts[static_cast<size_t>(part->index)] = {static_cast<int32_t>(position),
                                                                static_cast<int32_t>(part->last)};
            if (complete) {
                StopPart(part);
                it = m_active.erase(it);
                finished += done;
            } else {
                if (part->failed) failed = true;
                if (part->tooSlow) tooSlow = true;
                running += done;
                ++it;
            }
        }
        // Only a zip download can be resumed, so only it keeps the record: the version list fetched at every start
        // would otherwise overwrite the record of an interrupted patch before the patch is asked for again.
        if (m_zip) m_record.Save(m_breakFile);
        int64_t downloaded = finished + running;
        int64_t now = NowMs();
        if (downloaded > 0 && m_listener && now - g_lastReportMs.load() > 200) {
            g_lastReportMs = now;
            m_listener->OnProgress(m_length, downloaded);
        }
        if (failed) {
            result = tooSlow ? kTooSlow : kPartFailed;
            break;
        }
        if (now - startedMs > m_deadlineMs) {
            UpdaterDebug("%s: not done within %lld ms, giving up\n", m_url.c_str(),
                         static_cast<long long>(m_deadlineMs));
            result = kTooSlow;
            break;
        }
        if (downloaded != lastDownloaded) {
            lastDownloaded = downloaded;
            lastProgressMs = now;
        } else if (now - lastProgressMs >= g_netTimeouts.noProgressMs) {
            UpdaterDebug("%s: no byte for %d ms, giving up\n", m_url.c_str(), g_netTimeouts.noProgressMs);
            result = kNoProgress;
            break;
        }
    }
    if (result != 0) {
        for (DownloadPart* part : m_active)
            StopPart(part);
        m_active.clear();
    } else if (m_listener) {
        m_listener->OnProgress(m_length, m_length);
    }
    if (m_file) {
        if (std::fclose(m_file) != 0 && result == 0) result = kWriteFailed;
        m_file = nullptr;
    }
    return result;
}

void ResumableDownload::Close() {
    for (auto& part : m_parts)
        StopPart(part.get());
    m_parts.clear();
    m_active.clear();
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_url.clear();
    m_length = m_inMemory ? m_length : 0; // a memory-mode result stays readable until the next start
    WSACleanup();
}
