// The client as a hostile server would have it. Logged in and standing in the sample village, it receives for every
// id of its routing table frames of random length and content, an empty payload, a payload one byte short of each
// fixed record the handlers read, and counts of 0xFFFFFFFF; then every valid record of the sample scenarios with one
// field changed (counts and ids, negative and huge values, texts without their zero byte, one byte under and over
// its length). Afterwards it is alive, switches into the village again when told, draws it, keeps its connection
// (the keep-alive is answered) and has logged drops, not faults. A second storm finds it on the login screen, the
// line and role screens and the loading screen. Each prints its seed (SH_STORM_SEED replays it).
#include "../ChildProcess.h"
#include "../Picture.h"

#include "tools/testserver/Scenario.h"

#include "handlers/MsgRoutes.h"
#include "net/MsgRoutes.h"
#include "net/Records.h"
#include "shell/LocalCharData.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <random>

namespace {

constexpr int32_t kMarkerParam = 0x51524d21; // the end of the storm, on a system id the client only logs

void AppendFrame(std::string& out, uint32_t id, int32_t param, const std::string& payload) {
    const uint32_t header[3] = {uint32_t(payload.size()), id, uint32_t(param)};
    out.append(reinterpret_cast<const char*>(header), sizeof header);
    out += payload;
}

// Every id the client routes, and the system ids its dispatcher handles itself.
std::vector<uint32_t> RoutedIds() {
    InstallMsgRoutes();
    size_t count = 0;
    const netroutes::MsgRoute* routes = netroutes::AllRoutes(count);
    std::vector<uint32_t> ids = {0x10001, 0x10002, 0x10003, 0x10004, 0x10005, 0x10007, 0x10008, 0x10010, 0x10011};
    for (size_t k = 0; k < count; ++k)
        ids.push_back(routes[k].id);
    return ids;
}

// Frames of a storm from one seed: random payloads, appended as the wire carries them.
struct StormWriter {
    explicit StormWriter(uint32_t seed) : random(seed) {}
    std::string Bytes(size_t length) {
        std::string payload(length, '\0');
        for (char& c : payload)
            c = char(random());
        return payload;
    }
    void Add(uint32_t id, int32_t param, const std::string& payload) {
        AppendFrame(out, id, param, payload);
        ++frames;
    }
    std::mt19937 random;
    std::string out;
    size_t frames = 0;
};

// The demo's role (1001) as the role list carries it.
std::string DemoRole() {
    std::string role(sizeof(RoleRecord), '\0');
    const int32_t head[] = {1001};
    std::memcpy(&role[0], head, 4);
    std::memcpy(&role[4], "Demo", 4);
    role[21] = 1;
    role[22] = 1;
    const int32_t look[] = {1001, 1, 21000, 24006, 27006, 32006, 33006};
    std::memcpy(&role[24], look, sizeof look);
    const int32_t map = 101;
    std::memcpy(&role[136], &map, 4);
    role[144] = 1;
    return role;
}

std::string VillageSwitch() {
    const struct {
        int32_t map;
        uint16_t x, y, width, height;
    } village = {101, 20, 15, 64, 16};
    return std::string(reinterpret_cast<const char*>(&village), sizeof village);
}

// Every message the sample scenarios send, encoded as the test server encodes it: valid records of the handlers.
struct ValidFrame {
    uint32_t id;
    int32_t param;
    std::string payload;
};

std::vector<ValidFrame> ScenarioFrames() {
    std::vector<ValidFrame> out;
    const std::map<std::string, int64_t> vars;
    testserver::EvalContext context;
    context.unixTime = int64_t(std::time(nullptr));
    context.connection = 1;
    context.vars = &vars;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(SH_BIN_DIR) / "scenarios"))
        if (entry.path().extension() == ".scn") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        testserver::Scenario scenario;
        std::string error;
        if (!scenario.LoadFile(file.string(), error)) continue;
        for (const testserver::Rule& rule : scenario.Rules())
            for (const auto* actions : {&rule.actions, &rule.elseActions})
                for (const testserver::Action& action : *actions) {
                    if (action.kind != testserver::Action::Kind::Send) continue;
                    out.push_back({action.msgId, action.param ? int32_t(action.param->Eval(context)) : 0,
                                   testserver::BuildPayload(action, context)});
                }
    }
    return out;
}

// Each valid record with one field changed: the parameter (often the count), a 32-bit field at every fourth offset
// (counts, ids the client lacks, negative and huge indexes), a text run without its zero byte, one byte under and
// one over its length. fieldsPerRecord bounds the changed fields per record (0: all of them).
void AddMutatedRecords(std::mt19937& random, size_t fieldsPerRecord,
                       const std::function<void(uint32_t, int32_t, const std::string&)>& add) {
    static const int32_t values[] = {-1, 0, 1, 0x7fffffff, int32_t(0x80000000), 0xffff, 100000, -100000, 999999};
    auto value = [&] { return values[random() % std::size(values)]; };
    for (const ValidFrame& frame : ScenarioFrames()) {
        const std::string& payload = frame.payload;
        // Scene switches and entries load a whole map each: the screen storm covers them. The line and role lists
        // get the counts that do not add up, which keep the client in the world.
        if (frame.id == 0x12000d || frame.id == 0x10001a) continue;
        if (frame.id == 0x110002 || frame.id == 0x110004) {
            for (int32_t count : {-1, 0x7fffffff, frame.param + 1})
                add(frame.id, count, payload);
            continue;
        }
        add(frame.id, value(), payload);
        const size_t fields = payload.size() / 4;
        const size_t changed = fieldsPerRecord ? std::min(fields, fieldsPerRecord) : fields;
        for (size_t k = 0; k < changed; ++k) {
            const size_t field = fieldsPerRecord ? size_t(random()) % fields : k;
            std::string copy = payload;
            const int32_t v = value();
            std::memcpy(&copy[field * 4], &v, 4);
            add(frame.id, frame.param, copy);
        }
        if (!payload.empty()) {
            std::string text = payload;
            const size_t start = size_t(random()) % text.size();
            for (size_t i = start; i < text.size() && i < start + 40; ++i)
                text[i] = 'A' + char(i % 26);
            add(frame.id, frame.param, text);
            add(frame.id, frame.param, payload.substr(0, payload.size() - 1));
        }
        add(frame.id, frame.param, payload + char(random()));
    }
}

// The frames of the storm; randomPerId frames of random length (up to 4 KiB) and content for each id.
std::string StormFrames(uint32_t seed, int randomPerId, size_t& frames) {
    static const size_t records[] = {sizeof(FightTargetInfo),
                                     sizeof(FightResultInfo),
                                     sizeof(FightUnitData),
                                     sizeof(PlayerFightUnitData),
                                     sizeof(ItemEntry),
                                     sizeof(RoleItemInfo),
                                     sizeof(UnionItemList),
                                     sizeof(PersonalShopInfo),
                                     sizeof(MyCharInfo),
                                     sizeof(RoleRecord),
                                     sizeof(LineRecord),
                                     sizeof(sql_load_char_list_t),
                                     sizeof(FriendRecord),
                                     sizeof(sql_friend_self_t),
                                     sizeof(ServerSettings),
                                     size_t(kPlayerBaseSize),
                                     size_t(kPlayerAttriCount) * 4,
                                     size_t(MAX_PLAYER_PARAM_NUM) * 4};
    StormWriter writer(seed);
    std::mt19937& random = writer.random;
    auto bytes = [&](size_t length) { return writer.Bytes(length); };
    auto add = [&](uint32_t id, int32_t param, const std::string& payload) { writer.Add(id, param, payload); };
    for (uint32_t id : RoutedIds()) {
        add(id, 0, "");
        // Short of every small record and of every count of ints up to 24.
        for (size_t length = 1; length <= 96; ++length)
            add(id, int32_t(random() % 8), bytes(length));
        for (size_t record : records)
            add(id, int32_t(random() % 8), bytes(record - 1));
        for (int k = 0; k < randomPerId; ++k)
            add(id, int32_t(random()), bytes(random() % 4097));
        add(id, -1, "");
        add(id, -1, std::string(64, '\xff'));
        add(id, int32_t(random() % 8), std::string(16, '\xff'));
    }
    AddMutatedRecords(random, randomPerId > 4 ? 0 : 6, add);
    add(0x10004, kMarkerParam, "");
    // The demo's role list (the storm may have left an empty one, which drops a scene switch) and a scene switch into
    // the village, where the auto-login takes its picture again.
    add(0x110004, 1, DemoRole());
    add(0x12000d, 0, VillageSwitch());
    frames = writer.frames;
    return writer.out;
}

// The storms of the screens before the world: on the login screen, then after a line list on the line screen, after
// a role list on the role screen and after a scene switch during the loading. The ids that move between the screens
// are left out of each storm, so that the client stays on its screen while the storm lasts.
std::string ScreenStormFrames(uint32_t seed, int randomPerId, size_t& frames) {
    StormWriter writer(seed);
    std::mt19937& random = writer.random;
    auto bytes = [&](size_t length) { return writer.Bytes(length); };
    auto add = [&](uint32_t id, int32_t param, const std::string& payload) { writer.Add(id, param, payload); };
    const uint32_t movers[] = {0x110002, 0x110004, 0x12000d, 0x10001a};
    auto storm = [&] {
        for (uint32_t id : RoutedIds()) {
            if (std::find(std::begin(movers), std::end(movers), id) != std::end(movers)) continue;
            add(id, 0, "");
            for (size_t length : {1, 2, 3, 4, 7, 8, 12, 16, 24, 32, 64})
                add(id, int32_t(random() % 8), bytes(length));
            for (int k = 0; k < randomPerId; ++k)
                add(id, int32_t(random()), bytes(random() % 4097));
            add(id, -1, std::string(64, '\xff'));
        }
    };
    LineRecord line;
    line.nId = 1;
    std::strcpy(line.szName, "Storm");
    storm();
    add(0x110002, 1, std::string(reinterpret_cast<const char*>(&line), sizeof line));
    storm();
    add(0x110004, 1, DemoRole());
    storm();
    add(0x12000d, 0, VillageSwitch());
    storm();
    add(0x10004, kMarkerParam, "");
    frames = writer.frames;
    return writer.out;
}

bool Alive(const integration::ChildProcess& child) {
    int status = 0;
    return child.pid > 0 && waitpid(child.pid, &status, WNOHANG) == 0;
}

// Waits until the child's log holds text after offset; the position after it, or npos.
size_t WaitFor(const integration::ChildProcess& child, const std::string& text, size_t offset, int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
        const std::string log = child.Log();
        const size_t found = log.find(text, offset);
        if (found != std::string::npos) return found + text.size();
        if (!Alive(child)) return std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::string::npos;
}

size_t CountOf(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

int RandomPerId() {
    const char* perId = std::getenv("SH_STORM_RANDOM_PER_ID");
    return perId ? std::atoi(perId) : 4;
}

uint32_t StormSeed() {
    const char* seed = std::getenv("SH_STORM_SEED");
    return seed ? uint32_t(std::strtoul(seed, nullptr, 0)) : 20261227u;
}

// The frames in a file of the folder and a scenario that sends them when the test server gets SIGUSR1.
std::filesystem::path WriteStorm(const std::string& frames) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("storm-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / "frames.bin", std::ios::binary);
    out << frames;
    std::ofstream scenario(folder / "storm.scn");
    scenario << "on usr1\n  raw \"" << (folder / "frames.bin").string() << "\"\n";
    return folder;
}

// After the storm's marker: the keep-alive goes out and the server's answer comes back.
void ExpectKeepAliveAnswered(const integration::ChildProcess& client, size_t stormEnd) {
    const size_t at = WaitFor(client, "> SEND: Msg: 0x10001,", stormEnd, 45);
    ASSERT_NE(at, std::string::npos) << client.Log().substr(stormEnd);
    ASSERT_NE(WaitFor(client, "< RECV: Msg: 0x00010001,", at, 10), std::string::npos) << client.Log().substr(at);
}

void ExpectDropsNotFaults(const std::string& log) {
    EXPECT_GT(CountOf(log, "dropped"), 100u) << "drops are logged";
    for (const char* fault :
         {"[message box] ERROR", "[message box] WARNING", "Except function", "BugReport:", "The ExitGameTime is"}) {
        const size_t found = log.find(fault);
        EXPECT_EQ(found, std::string::npos) << fault << "\n" << log.substr(found > 3000 ? found - 3000 : 0, 4000);
    }
}

} // namespace

TEST(PayloadStorm, ClientSurvivesEveryRoutedId) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    const int randomPerId = RandomPerId();
    const uint32_t seed = StormSeed();
    const std::string tag = std::to_string(::getpid());
    size_t frames = 0;
    const std::filesystem::path folder = WriteStorm(StormFrames(seed, randomPerId, frames));
    std::printf("storm: seed %u, %zu frames, %d random frames per id\n", seed, frames, randomPerId);

    std::unique_ptr<integration::ChildProcess> server;
    const int port = integration::StartTestServer(server, {"--scenario", (folder / "storm.scn").string()});
    ASSERT_NE(port, 0);
    const std::string shot = (folder / "village.png").string();
    setenv("SUNHOLLOW_AUTOLOGIN", "test:secret", 1);
    setenv("SUNHOLLOW_AUTOLOGIN_SHOT", shot.c_str(), 1);
    integration::ChildProcess client("main", {"-ip", "127.0.0.1", "-port", std::to_string(port)},
                                     std::string(SH_BIN_DIR) + "/storm_integration_" + tag + ".log");
    unsetenv("SUNHOLLOW_AUTOLOGIN");
    unsetenv("SUNHOLLOW_AUTOLOGIN_SHOT");

    size_t at = WaitFor(client, "autologin: screenshot", 0, 150);
    ASSERT_NE(at, std::string::npos) << client.Log();
    std::filesystem::remove(shot);
    ASSERT_EQ(::kill(server->pid, SIGUSR1), 0);

    const std::string marker = "< RECV: Msg: 0x00010004, Param: " + std::to_string(kMarkerParam);
    at = WaitFor(client, marker, at, 600);
    ASSERT_NE(at, std::string::npos) << "the client did not take the whole storm\n" << client.Log().substr(0, 200000);
    const size_t stormEnd = at;
    // In the village again (a map load takes a minute and more on a busy machine), and the keep-alive answered.
    at = WaitFor(client, "EnterScene: map 101,", stormEnd, 240);
    ASSERT_NE(at, std::string::npos) << client.Log().substr(stormEnd);
    at = WaitFor(client, "autologin: screenshot", at, 120);
    ASSERT_NE(at, std::string::npos) << client.Log().substr(stormEnd);
    ExpectKeepAliveAnswered(client, stormEnd);
    EXPECT_TRUE(Alive(client));
    ExpectDropsNotFaults(client.Log());

    // The village drawn after the storm: many colours, sky at the top, ground at the bottom.
    ASSERT_TRUE(std::filesystem::exists(shot));
    Ogre::Root root("", "", (folder / "ogre.log").string());
    root.loadPlugin(std::string(SH_OGRE_PLUGIN_DIR) + "/Codec_STBI");
    const integration::PictureFacts picture = integration::ReadPicture(shot);
    EXPECT_GT(picture.colours, 100u);
    EXPECT_GT(picture.top.b, picture.top.r) << "sky at the top";
    std::filesystem::remove_all(folder);
}

TEST(PayloadStorm, ClientSurvivesStormsOnTheScreensBeforeTheWorld) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    const int randomPerId = RandomPerId();
    const uint32_t seed = StormSeed() + 1;
    const std::string tag = std::to_string(::getpid());
    size_t frames = 0;
    const std::filesystem::path folder = WriteStorm(ScreenStormFrames(seed, randomPerId, frames));
    std::printf("screen storm: seed %u (SH_STORM_SEED %u), %zu frames, %d random frames per id\n", seed, seed - 1,
                frames, randomPerId);

    std::unique_ptr<integration::ChildProcess> server;
    const int port = integration::StartTestServer(server, {"--scenario", (folder / "storm.scn").string()});
    ASSERT_NE(port, 0);
    // No automatic login: the client waits on the login screen, where the storm begins.
    integration::ChildProcess client("main", {"-ip", "127.0.0.1", "-port", std::to_string(port)},
                                     std::string(SH_BIN_DIR) + "/storm_screens_" + tag + ".log");
    size_t at = WaitFor(client, "gStateLogin Enter", 0, 150);
    ASSERT_NE(at, std::string::npos) << client.Log();
    ASSERT_EQ(::kill(server->pid, SIGUSR1), 0);

    const std::string marker = "< RECV: Msg: 0x00010004, Param: " + std::to_string(kMarkerParam);
    for (const char* screen : {"gStateSlectWorld Enter", "gStateSlectRole Enter", "gStateEnterScene Enter"}) {
        at = WaitFor(client, screen, at, 600);
        ASSERT_NE(at, std::string::npos) << screen << "\n" << client.Log().substr(0, 200000);
    }
    at = WaitFor(client, marker, at, 600);
    ASSERT_NE(at, std::string::npos) << "the client did not take the whole storm\n" << client.Log().substr(0, 200000);
    ExpectKeepAliveAnswered(client, at);
    EXPECT_TRUE(Alive(client));
    ExpectDropsNotFaults(client.Log());
    std::filesystem::remove_all(folder);
}
