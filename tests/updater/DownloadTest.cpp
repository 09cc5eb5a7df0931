// The resumable downloader: part ranges, the resume record, parallel parts against nginx, a download killed
// half-way and resumed, memory mode, and servers that misbehave.
#include "TestSupport.h"

#include "platform/files/FileResolver.h"
#include "platform/process/Process.h"
#include "updater/IniFile.h"
#include "updater/ModulePath.h"
#include "updater/ResumableDownload.h"
#include "updater/UpdateManager.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using namespace updatertest;

TEST(UpdaterDownload, PartRanges) {
    struct Case {
        int64_t length;
        int count;
        int64_t ranges[4][2];
    };
    const Case cases[] = {
        {10, 4, {{0, 1}, {2, 3}, {4, 5}, {6, 9}}},
        {3, 4, {{0, -1}, {0, -1}, {0, -1}, {0, 2}}}, // shorter than the part count: the last part takes it all
        {7, 1, {{0, 6}}},
    };
    for (const Case& c : cases)
        for (int i = 0; i < c.count; ++i) {
            int64_t first, last;
            PartRange(c.length, c.count, i, &first, &last);
            EXPECT_EQ(first, c.ranges[i][0]) << c.length << " part " << i;
            EXPECT_EQ(last, c.ranges[i][1]) << c.length << " part " << i;
        }
}

TEST(UpdaterDownload, BreakRecordFile) {
    TempDir dir;
    BreakRecord record;
    record.name = "http://h/bin.zip";
    record.total = 10;
    record.parts = {{1, 1}, {3, 3}, {4, 5}, {8, 9}};
    ASSERT_EQ(record.Save(dir / "break.cfg"), 0);
    EXPECT_EQ(ReadFile(dir / "break.cfg").size(), 12u + record.name.size() + 32u);
    BreakRecord loaded;
    ASSERT_EQ(loaded.Load(dir / "break.cfg"), 0);
    EXPECT_EQ(loaded.parts, record.parts);
    WriteFile(dir / "bin.zip", std::string(10, 'x'));
    EXPECT_TRUE(loaded.Matches("HTTP://H/BIN.ZIP", 10, 4, dir / "bin.zip"));
    EXPECT_FALSE(loaded.Matches("http://h/other.zip", 10, 4, dir / "bin.zip"));
    EXPECT_FALSE(loaded.Matches("http://h/bin.zip", 10, 3, dir / "bin.zip"));
    // The file grows as bytes arrive: shorter is fine while it holds every position, longer never is.
    WriteFile(dir / "bin.zip", std::string(8, 'x'));
    EXPECT_TRUE(loaded.Matches("http://h/bin.zip", 10, 4, dir / "bin.zip"));
    WriteFile(dir / "bin.zip", std::string(7, 'x'));
    EXPECT_FALSE(loaded.Matches("http://h/bin.zip", 10, 4, dir / "bin.zip"));
    WriteFile(dir / "bin.zip", std::string(11, 'x'));
    EXPECT_FALSE(loaded.Matches("http://h/bin.zip", 10, 4, dir / "bin.zip"));
    BreakRecord outOfRange = loaded;
    outOfRange.parts[1].first = 5; // part 1 covers 2-3
    WriteFile(dir / "bin.zip", std::string(10, 'x'));
    EXPECT_FALSE(outOfRange.Matches("http://h/bin.zip", 10, 4, dir / "bin.zip"));

    std::string bytes = ReadFile(dir / "break.cfg");
    WriteFile(dir / "short.cfg", bytes.substr(0, bytes.size() - 3));
    EXPECT_EQ(loaded.Load(dir / "short.cfg"), 3);
    std::string badLength = bytes;
    badLength[0] = 0;
    badLength[1] = 8; // 2048 > 1024
    WriteFile(dir / "bad.cfg", badLength);
    EXPECT_EQ(loaded.Load(dir / "bad.cfg"), 2);
    EXPECT_EQ(loaded.Load(dir / "missing.cfg"), 1);
}

namespace {

class Progress : public IDownloadListener {
public:
    void OnProgress(int64_t total, int64_t done) override {
        if (first < 0) first = done;
        last = done;
        this->total = total;
    }
    int64_t first = -1, last = 0, total = 0;
};

int64_t RecordedDone(const BreakRecord& record) {
    int64_t done = 0;
    for (size_t i = 0; i < record.parts.size(); ++i) {
        int64_t first, last;
        PartRange(record.total, static_cast<int>(record.parts.size()), static_cast<int>(i), &first, &last);
        done += std::min<int64_t>(record.parts[i].first, last + 1) - first;
    }
    return done;
}

} // namespace

TEST(UpdaterDownload, PartsAgainstNginxAndResumeAfterKill) {
    TempDir root, work;
    const std::string source = PatternBytes(6 << 20, 7);
    WriteFile(root / "bin.zip", source);
    // nginx lets the first second of its rate go at once: slow enough that the parts are still running when killed.
    Nginx nginx(root.Path(), 512 << 10);
    ASSERT_TRUE(nginx.Running());

    // Four parts through a redirect with a cookie.
    {
        ResumableDownload download;
        download.SetBreakFile(work / "break.cfg");
        Progress progress;
        ASSERT_EQ(download.Start(nginx.Url("/moved/bin.zip"), work / "a.zip", &progress, 4), 0);
        EXPECT_EQ(download.PartCount(), 4);
        ASSERT_EQ(download.Wait(), 0);
        download.Close();
        EXPECT_EQ(progress.last, static_cast<int64_t>(source.size()));
        EXPECT_TRUE(ReadFile(work / "a.zip") == source);
    }

    // Killed half-way through a slow download; the record on disk lets the next run continue.
    const std::string url = nginx.Url("/slow/bin.zip");
    std::string helper = platform::files::ProgramFolder() + "updater_fetch_helper";
    platform::process::Pid pid =
        platform::process::Spawn(helper, {url, work / "bin.zip", work / "break.cfg", "4"}, work.Path());
    ASSERT_NE(pid, platform::process::kNoProcess);
    BreakRecord record;
    int64_t done = 0;
    for (int i = 0; i < 1000; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (record.Load(work / "break.cfg") == 0 && record.name == url && record.parts.size() == 4) {
            done = RecordedDone(record);
            if (done > static_cast<int64_t>(source.size()) / 3) break;
        }
    }
    platform::process::Terminate(pid);
    platform::process::WaitForExit(pid, 5000);
    ASSERT_EQ(record.Load(work / "break.cfg"), 0);
    done = RecordedDone(record);
    ASSERT_GT(done, 0);
    ASSERT_LT(done, static_cast<int64_t>(source.size())) << "the download ended before it was killed";

    // The version list fetched before the patches does not disturb the record of the patch.
    WriteFile(root / "version.txt", "[version+]\r\n");
    ResumableDownload list;
    list.SetBreakFile(work / "break.cfg");
    ASSERT_EQ(list.Start(nginx.Url("/files/version.txt"), work / "version.txt", nullptr, 4), 0);
    ASSERT_EQ(list.Wait(), 0);
    list.Close();

    ResumableDownload resumed;
    resumed.SetBreakFile(work / "break.cfg");
    Progress progress;
    ASSERT_EQ(resumed.Start(url, work / "bin.zip", &progress, 4), 0);
    EXPECT_TRUE(resumed.Resumed());
    ASSERT_EQ(resumed.Wait(), 0);
    resumed.Close();
    EXPECT_GE(progress.first, done); // it went on from the recorded positions
    EXPECT_EQ(Sha256OfFile(work / "bin.zip"), Sha256OfFile(root / "bin.zip"));

    // Another address: no resume, a fresh file.
    ResumableDownload other;
    other.SetBreakFile(work / "break.cfg");
    ASSERT_EQ(other.Start(nginx.Url("/files/bin.zip"), work / "bin.zip", nullptr, 4), 0);
    EXPECT_FALSE(other.Resumed());
    ASSERT_EQ(other.Wait(), 0);
    other.Close();
    EXPECT_TRUE(ReadFile(work / "bin.zip") == source);
}

TEST(UpdaterDownload, MemoryModeWhenTheFileCannotBeCreated) {
    TempDir root, work;
    WriteFile(root / "server.cfg", "id1=201001\n");
    WriteFile(root / "large.cfg", std::string(ResumableDownload::kMemorySize + 1, 'x'));
    Nginx nginx(root.Path());
    ASSERT_TRUE(nginx.Running());
    ResumableDownload download;
    download.SetBreakFile(work / "break.cfg");
    ASSERT_EQ(download.Start(nginx.Url("/files/server.cfg"), work / "no/such/folder/server.cfg", nullptr, 4), 0);
    EXPECT_EQ(download.PartCount(), 1); // not a zip: one part
    ASSERT_EQ(download.Wait(), 0);
    download.Close();
    ASSERT_TRUE(download.IsInMemory());
    EXPECT_EQ(std::string(download.MemoryBuffer(), download.MemoryLength()), "id1=201001\n");
    // A body larger than the buffer is refused, not written past it.
    EXPECT_EQ(download.Start(nginx.Url("/files/large.cfg"), work / "no/such/folder/x.cfg", nullptr, 1),
              ResumableDownload::kMemoryTooSmall);
    download.Close();
    // A zip download that cannot create its file fails.
    EXPECT_EQ(download.Start(nginx.Url("/files/server.cfg?.zip"), work / "no/such/folder/bin.zip", nullptr, 4),
              ResumableDownload::kCannotCreateZip);
}

namespace {

struct RangeServerOptions {
    size_t claimedLength = 0;  // Content-Length of the answer to "bytes=0-"; 0: the real length
    size_t cutAfter = 0;       // close after this many body bytes; 0: never
    bool ignoreRanges = false; // answer 200 with the whole body
    bool startAtZero = false;  // answer 206 with the whole body, whatever range was asked
    int partStatus = 0;        // answer every request after the first with this status
};

// Serves data honouring "Range: bytes=N-", with the faults the options ask for.
ScriptedServer::Handler RangeServer(const std::string& data, RangeServerOptions options) {
    auto calls = std::make_shared<int>(0);
    return [data, options, calls](const std::string& request) -> std::string {
        size_t from = 0;
        size_t at = request.find("Range: bytes=");
        if (at != std::string::npos) from = std::strtoul(request.c_str() + at + 13, nullptr, 10);
        if ((*calls)++ > 0 && options.partStatus)
            return "HTTP/1.1 " + std::to_string(options.partStatus) +
                   " Nope\r\nContent-Length: 16\r\n\r\n<html>error</ht>";
        size_t length = options.claimedLength ? options.claimedLength : data.size();
        if (from >= data.size() && from > 0) return "HTTP/1.1 416 Range Not Satisfiable\r\n\r\n";
        if (options.ignoreRanges || options.startAtZero) from = 0;
        std::string body = data.substr(from);
        if (options.cutAfter && body.size() > options.cutAfter) body.resize(options.cutAfter);
        std::string head = options.ignoreRanges ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 206 Partial Content\r\n";
        head += "Content-Length: " + std::to_string(length - from) + "\r\n";
        if (!options.ignoreRanges)
            head += "Content-Range: bytes " + std::to_string(from) + "-" + std::to_string(length - 1) + "/" +
                    std::to_string(length) + "\r\n";
        return head + "\r\n" + body;
    };
}

int Fetch(const std::string& url, const std::string& target, const std::string& breakFile, int parts) {
    ResumableDownload download;
    download.SetBreakFile(breakFile);
    download.SetStallLimit(5);
    int r = download.Start(url, target, nullptr, parts);
    if (r != 0) return r;
    r = download.Wait();
    download.Close();
    return r;
}

} // namespace

namespace {

// Short limits for a test; restored when it ends.
struct ShortTimeouts {
    ShortTimeouts() {
        g_netTimeouts.connectMs = 1000;
        g_netTimeouts.headMs = 1000;
        g_netTimeouts.stallMs = 400;
        g_netTimeouts.noProgressMs = 1500;
        g_netTimeouts.retryPauseMs = 20;
        g_netTimeouts.retryPauseMaxMs = 200;
    }
    ~ShortTimeouts() { g_netTimeouts = saved; }
    NetTimeouts saved = g_netTimeouts;
};

std::string Head(int64_t length, int64_t from = 0) {
    return "HTTP/1.1 206 Partial Content\r\nContent-Length: " + std::to_string(length - from) +
           "\r\nContent-Range: bytes " + std::to_string(from) + "-" + std::to_string(length - 1) + "/" +
           std::to_string(length) + "\r\n\r\n";
}

int64_t RangeFrom(const std::string& request) {
    size_t at = request.find("Range: bytes=");
    return at == std::string::npos ? 0 : std::strtoll(request.c_str() + at + 13, nullptr, 10);
}

} // namespace

TEST(UpdaterDownload, MisbehavingServers) {
    ShortTimeouts limits;
    TempDir work;
    const std::string data = PatternBytes(40000, 3);
    const std::string target = work / "bin.zip", breakFile = work / "break.cfg";

    // Breaks off every 3000 bytes: the parts reconnect and finish, bytes exact.
    {
        RangeServerOptions o;
        o.cutAfter = 3000;
        ScriptedServer server(RangeServer(data, o));
        ASSERT_EQ(Fetch(server.Url("/bin.zip"), target, breakFile, 4), 0);
        EXPECT_TRUE(ReadFile(target) == data);
        EXPECT_GT(server.Requests(), 5);
    }
    // Error pages for the parts: an error, and nothing of the page in the file.
    for (int status : {404, 500}) {
        RangeServerOptions o;
        o.partStatus = status;
        ScriptedServer server(RangeServer(data, o));
        EXPECT_EQ(Fetch(server.Url("/bin.zip"), target, breakFile, 4), ResumableDownload::kPartFailed) << status;
        EXPECT_EQ(ReadFile(target).find("<html>"), std::string::npos) << status;
    }
    // A length that the server cannot deliver.
    {
        RangeServerOptions o;
        o.claimedLength = data.size() + 5000;
        ScriptedServer server(RangeServer(data, o));
        EXPECT_EQ(Fetch(server.Url("/bin.zip"), target, breakFile, 4), ResumableDownload::kPartFailed);
    }
    // Ranges ignored (the whole body, or another range than the one asked): seen at the first such reply, and the
    // file comes in one part from its start.
    for (bool whole : {true, false}) {
        RangeServerOptions o;
        (whole ? o.ignoreRanges : o.startAtZero) = true;
        ScriptedServer server(RangeServer(data, o));
        ResumableDownload download;
        download.SetBreakFile(breakFile);
        download.SetStallLimit(5);
        ASSERT_EQ(download.Start(server.Url("/bin.zip"), target, nullptr, 4), 0) << whole;
        ASSERT_EQ(download.Wait(), 0) << whole;
        download.Close();
        EXPECT_TRUE(download.FellBackToOnePart()) << whole;
        EXPECT_TRUE(ReadFile(target) == data) << whole;
        EXPECT_LE(server.Requests(), 6) << whole; // the header, at most four parts, then the one part
        ASSERT_EQ(Fetch(server.Url("/bin.zip"), target, breakFile, 1), 0) << whole;
        EXPECT_TRUE(ReadFile(target) == data) << whole;
    }
    // More bytes than announced: each part stops at its last byte, the file keeps its length.
    {
        RangeServerOptions o;
        o.claimedLength = data.size() - 1000;
        ScriptedServer server(RangeServer(data, o));
        ASSERT_EQ(Fetch(server.Url("/bin.zip"), target, breakFile, 4), 0);
        EXPECT_TRUE(ReadFile(target) == data.substr(0, data.size() - 1000));
    }
}

TEST(UpdaterDownload, StallingServersAreGivenUpInBoundedTime) {
    ShortTimeouts limits;
    TempDir work;
    const int64_t kLength = 40000;
    using Server = MisbehavingServer;
    struct Case {
        const char* what;
        Server::Script script;
        int started; // the result of Start
        int waited;  // the result of Wait, when started
    };
    const Case cases[] = {
        {"head trickled byte by byte",
         [&](const std::string&, int) {
             return Server::Reply{Server::Trickle(Head(kLength), 20), false};
         },
         ResumableDownload::kHeaderFailed, 0},
        {"accepts and never answers",
         [](const std::string&, int) {
             return Server::Reply{{}, true};
         },
         ResumableDownload::kHeaderFailed, 0},
        {"a head, then nothing",
         [&](const std::string& request, int n) {
             return Server::Reply{{{Head(kLength, RangeFrom(request)), 0}}, n > 0};
         },
         0, ResumableDownload::kNoProgress},
        {"a few bytes, then nothing",
         [&](const std::string& request, int n) {
             // The first connection of each part brings a little; after that, heads and silence.
             bool some = n > 0 && n <= 4;
             return Server::Reply{{{Head(kLength, RangeFrom(request)) + std::string(some ? 100 : 0, 'b'), 0}}, n > 0};
         },
         0, ResumableDownload::kNoProgress},
        {"a head trickled to every part",
         [&](const std::string& request, int n) {
             if (n == 0) return Server::Reply{{{Head(kLength), 0}}, false};
             return Server::Reply{Server::Trickle(Head(kLength, RangeFrom(request)), 20), false};
         },
         0, ResumableDownload::kNoProgress},
    };
    for (const Case& c : cases) {
        Server server(c.script);
        auto began = std::chrono::steady_clock::now();
        ResumableDownload download;
        download.SetBreakFile(work / "break.cfg");
        int started = download.Start(server.Url("/bin.zip"), work / "bin.zip", nullptr, 4);
        EXPECT_EQ(started, c.started) << c.what;
        if (started == 0) {
            EXPECT_EQ(download.Wait(), c.waited) << c.what;
        }
        download.Close();
        // Hours before; now the limits above and their retries.
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10)) << c.what;
    }
}

TEST(UpdaterDownload, DeclaredLengthsCostNothingBeforeTheBytesCome) {
    ShortTimeouts limits;
    TempDir work;
    using Server = MisbehavingServer;
    // A patch of 2 GB of which nothing ever comes: the file stays empty.
    {
        const int64_t kLength = 2000000000;
        Server server([&](const std::string& request, int n) {
            return Server::Reply{{{Head(kLength, RangeFrom(request)), 0}}, n > 0};
        });
        ResumableDownload download;
        download.SetBreakFile(work / "break.cfg");
        ASSERT_EQ(download.Start(server.Url("/bin.zip"), work / "bin.zip", nullptr, 4), 0);
        EXPECT_EQ(std::filesystem::file_size(work / "bin.zip"), 0u);
        EXPECT_EQ(download.Wait(), ResumableDownload::kNoProgress);
        download.Close();
        EXPECT_EQ(std::filesystem::file_size(work / "bin.zip"), 0u);
    }
    // A version list that claims 400 MiB is refused before anything is written.
    {
        Server server([](const std::string&, int) {
            return Server::Reply{{{"HTTP/1.1 200 OK\r\nContent-Length: 419430400\r\n\r\n[version+]\r\n", 0}}, true};
        });
        ResumableDownload download;
        EXPECT_EQ(download.Start(server.Url("/version.txt"), work / "version.txt", nullptr, 4),
                  ResumableDownload::kTooLong);
        download.Close();
        EXPECT_FALSE(FileExists(work / "version.txt"));
    }
    // And one that is larger on disk than the bound is not loaded.
    IniFile list;
    WriteFile(work / "big.txt", "[version+]\r\n" + std::string(kMaxListBytes, 'x'));
    EXPECT_EQ(list.Load(work / "big.txt"), -1);
}

TEST(UpdaterDownload, ATrickleEndsAsTooSlowWithinTheDeadline) {
    ShortTimeouts limits;
    // The default run scales the limits down; SUNHOLLOW_TRICKLE_REAL (the soak run) keeps the shipped limits and
    // trickles a byte every 20 s.
    const bool real = std::getenv("SUNHOLLOW_TRICKLE_REAL") != nullptr;
    const int pauseMs = real ? 20000 : 100;
    if (real) {
        g_netTimeouts = NetTimeouts();
    } else {
        g_netTimeouts.stallMs = 5000; // longer than the trickle's pauses: the stall timer alone would never end it
        g_netTimeouts.noProgressMs = 60000;
        g_netTimeouts.rateFloorBytesPerSecond = 4096;
        g_netTimeouts.rateWindowMs = 500;
        g_netTimeouts.slowRetries = 2;
        g_netTimeouts.deadlineSlackMs = 2000;
    }
    const int slowRetries = g_netTimeouts.slowRetries;
    TempDir work;
    const std::string data = PatternBytes(8000, 11);
    const int64_t kLength = static_cast<int64_t>(data.size());
    using Server = MisbehavingServer;
    auto whole = [&](int64_t from) { return Server::Reply{{{Head(kLength, from) + data.substr(from), 0}}, false}; };
    auto trickle = [&](int64_t from) {
        std::vector<Server::Chunk> chunks = {{Head(kLength, from), 0}};
        auto bytes = Server::Trickle(data.substr(from), pauseMs);
        chunks.insert(chunks.end(), bytes.begin(), bytes.end());
        return Server::Reply{chunks, false};
    };
    // One byte per connection keeps every stall and progress timer young; the floor, measured across connections,
    // still sees it, and with the floor out of the way the deadline ends it.
    Server::Script bytePerConnection = [&](const std::string& request, int n) {
        int64_t from = RangeFrom(request);
        if (n == 0) return whole(0);
        return Server::Reply{{{Head(kLength, from) + data.substr(from, 1), 0}}, false};
    };
    struct Case {
        const char* what;
        Server::Script script;
        int slowRetries;
    };
    const Case cases[] = {
        {"one part trickles",
         [&](const std::string& request, int n) {
             int64_t from = RangeFrom(request);
             return n > 0 && from >= 4000 && from < 6000 ? trickle(from) : whole(from);
         },
         slowRetries},
        {"every part trickles",
         [&](const std::string& request, int n) { return n == 0 ? whole(0) : trickle(RangeFrom(request)); },
         slowRetries},
        {"one byte per connection", bytePerConnection, slowRetries},
        {"one byte per connection, floor retries without end", bytePerConnection, 1000},
    };
    for (const Case& c : cases) {
        g_netTimeouts.slowRetries = c.slowRetries;
        Server server(c.script);
        auto began = std::chrono::steady_clock::now();
        ResumableDownload download;
        download.SetBreakFile(work / "break.cfg");
        ASSERT_EQ(download.Start(server.Url("/bin.zip"), work / "bin.zip", nullptr, 4), 0) << c.what;
        EXPECT_EQ(download.Wait(), ResumableDownload::kTooSlow) << c.what;
        download.Close();
        auto took = std::chrono::steady_clock::now() - began;
        EXPECT_LT(took, std::chrono::milliseconds(download.DeadlineMs() + 1500)) << c.what;
    }

    // The engine says so in its own words.
    Server server([&](const std::string& request, int n) { return n == 0 ? whole(0) : trickle(RangeFrom(request)); });
    g_netTimeouts.slowRetries = slowRetries;
    SetModuleFolder(work.Path());
    UpdateManager engine;
    engine.SetStartRetrySeconds(0);
    EXPECT_EQ(engine.DownloadPatch("1.0.0.6", server.Url("/bin.zip"), work / "bin.zip", kLength), 0);
    EXPECT_EQ(engine.FailureKey(), "DOWN_TOO_SLOW") << engine.FailureDetail();
    SetModuleFolder("");
}

TEST(UpdaterDownload, RepliesUnusableForARangeAreNamed) {
    ShortTimeouts limits;
    TempDir work;
    const std::string data = PatternBytes(40000, 3);
    RangeServerOptions o;
    o.partStatus = 416;
    ScriptedServer server(RangeServer(data, o));
    SetModuleFolder(work.Path());
    UpdateManager engine;
    engine.SetStartRetrySeconds(0);
    engine.Downloader().SetStallLimit(3);
    EXPECT_EQ(engine.DownloadPatch("1.0.0.6", server.Url("/bin.zip"), work / "bin.zip", 40000), 0);
    EXPECT_EQ(engine.FailureKey(), "DOWN_RANGE_ERROR") << engine.FailureDetail();
    EXPECT_NE(engine.FailureText().find("status 416"), std::string::npos) << engine.FailureText();
    SetModuleFolder("");
}

TEST(UpdaterDownload, NoLinkInTheTargetsPlaceIsFollowed) {
    TempDir root, work, outside;
    WriteFile(root / "bin.zip", PatternBytes(5000, 2));
    WriteFile(root / "version.txt", "[version+]\r\n");
    WriteFile(outside / "victim", "untouched");
    Nginx nginx(root.Path());
    ASSERT_TRUE(nginx.Running());
    const std::string before = TreeListing(outside.Path());
    struct Case {
        const char* what;
        const char* url;
        const char* link; // in work, to outside/victim
    };
    const Case cases[] = {
        {"the patch", "/files/bin.zip", "bin.zip"},
        {"the resume record", "/files/bin.zip", "break.cfg"},
        {"the version list", "/files/version.txt", "version.txt"},
    };
    for (const Case& c : cases) {
        std::filesystem::create_symlink(outside / "victim", work / c.link);
        ResumableDownload download;
        download.SetBreakFile(work / "break.cfg");
        EXPECT_EQ(download.Start(nginx.Url(c.url), work / (c.url + 7), nullptr, 4), ResumableDownload::kTargetIsLink)
            << c.what;
        download.Close();
        EXPECT_EQ(TreeListing(outside.Path()), before) << c.what;
        std::filesystem::remove(work / c.link);
    }
}
