// The client as a hostile server would have it: logged in and standing in the sample village, it receives for every
// id of its routing table frames of random length and content, an empty payload, a payload one byte short of each
// fixed record the handlers read, and counts of 0xFFFFFFFF. Afterwards it is alive, switches into the village again
// when told, draws it, keeps its connection (the keep-alive is answered) and has logged drops, not faults.
#include "../ChildProcess.h"
#include "../ClientRoad.h"
#include "../Picture.h"

#include "handlers/MsgRoutes.h"
#include "net/MsgRoutes.h"
#include "net/Records.h"
#include "shell/LocalCharData.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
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
    std::mt19937 random(seed);
    auto bytes = [&](size_t length) {
        std::string payload(length, '\0');
        for (char& c : payload)
            c = char(random());
        return payload;
    };
    std::string out;
    frames = 0;
    auto add = [&](uint32_t id, int32_t param, const std::string& payload) {
        AppendFrame(out, id, param, payload);
        ++frames;
    };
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
    add(0x10004, kMarkerParam, "");
    // The demo's role list (the storm may have left an empty one, which drops a scene switch) and a scene switch into
    // the village, where the auto-login takes its picture again.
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
    add(0x110004, 1, role);
    const struct {
        int32_t map;
        uint16_t x, y, width, height;
    } village = {101, 20, 15, 64, 16};
    add(0x12000d, 0, std::string(reinterpret_cast<const char*>(&village), sizeof village));
    return out;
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

} // namespace

TEST(PayloadStorm, ClientSurvivesEveryRoutedId) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    const char* perId = std::getenv("SH_STORM_RANDOM_PER_ID");
    const int randomPerId = perId ? std::atoi(perId) : 4;
    const uint32_t seed =
        std::getenv("SH_STORM_SEED") ? uint32_t(std::strtoul(std::getenv("SH_STORM_SEED"), nullptr, 0)) : 20261227u;
    const std::string tag = std::to_string(::getpid());
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("storm-" + tag);
    std::filesystem::create_directories(folder);
    size_t frames = 0;
    {
        std::ofstream out(folder / "frames.bin", std::ios::binary);
        out << StormFrames(seed, randomPerId, frames);
        std::ofstream scenario(folder / "storm.scn");
        scenario << "on usr1\n  raw \"" << (folder / "frames.bin").string() << "\"\n";
    }
    std::printf("storm: seed %u, %zu frames, %d random frames per id\n", seed, frames, randomPerId);

    const std::string shot = (folder / "village.png").string();
    integration::ClientRoad road;
    ASSERT_TRUE(road.Launch({{"SUNHOLLOW_AUTOLOGIN", "test:secret"}, {"SUNHOLLOW_AUTOLOGIN_SHOT", shot}},
                            "storm_integration", {"--scenario", (folder / "storm.scn").string()}));
    integration::ChildProcess& client = *road.client;

    size_t at = WaitFor(client, "autologin: screenshot", 0, 150);
    ASSERT_NE(at, std::string::npos) << client.Log();
    std::filesystem::remove(shot);
    ASSERT_EQ(::kill(road.server->pid, SIGUSR1), 0);

    const std::string marker = "< RECV: Msg: 0x00010004, Param: " + std::to_string(kMarkerParam);
    at = WaitFor(client, marker, at, 600);
    ASSERT_NE(at, std::string::npos) << "the client did not take the whole storm\n" << client.Log().substr(0, 200000);
    const size_t stormEnd = at;
    // In the village again, and the keep-alive (every 30 s) answered.
    at = WaitFor(client, "EnterScene: map 101,", stormEnd, 60);
    ASSERT_NE(at, std::string::npos) << client.Log().substr(stormEnd);
    at = WaitFor(client, "autologin: screenshot", at, 60);
    ASSERT_NE(at, std::string::npos) << client.Log().substr(stormEnd);
    at = WaitFor(client, "> SEND: Msg: 0x10001,", stormEnd, 45);
    ASSERT_NE(at, std::string::npos) << client.Log().substr(stormEnd);
    ASSERT_NE(WaitFor(client, "< RECV: Msg: 0x00010001,", at, 10), std::string::npos) << client.Log().substr(at);
    EXPECT_TRUE(Alive(client));

    const std::string log = client.Log();
    EXPECT_GT(CountOf(log, "dropped"), 100u) << "drops are logged";
    for (const char* fault : {"[message box] ERROR", "Except function", "BugReport:", "The ExitGameTime is"}) {
        const size_t found = log.find(fault);
        EXPECT_EQ(found, std::string::npos) << fault << "\n" << log.substr(found > 3000 ? found - 3000 : 0, 4000);
    }

    // The village drawn after the storm: many colours, sky at the top, ground at the bottom.
    ASSERT_TRUE(std::filesystem::exists(shot));
    Ogre::Root root("", "", (folder / "ogre.log").string());
    root.loadPlugin(std::string(SH_OGRE_PLUGIN_DIR) + "/Codec_STBI");
    const integration::PictureFacts picture = integration::ReadPicture(shot);
    EXPECT_GT(picture.colours, 100u);
    EXPECT_GT(picture.top.b, picture.top.r) << "sky at the top";
    std::filesystem::remove_all(folder);
}
