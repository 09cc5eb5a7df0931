// The scene entry and the scene switch as a player sees them: the demo road's auto-login enters the village, the
// loading bar fills, the player stands at its cell on the ground and the NPCs at theirs; the server then moves the
// client to the meadow, whose entry releases the village's objects and brings the meadow's fog; after the next switch
// the interface (the loading screen) still draws. Pictures of the loading screen and both maps are saved.
#include "../ChildProcess.h"
#include "../ClientRoad.h"

#include "../Picture.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <filesystem>

namespace {

size_t CountOf(const std::string& text, const std::string& needle) {
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

testing::AssertionResult InOrder(const std::string& text, const std::vector<std::string>& steps) {
    size_t at = 0;
    for (const std::string& step : steps) {
        const size_t found = text.find(step, at);
        if (found == std::string::npos) return testing::AssertionFailure() << "missing or out of order: " << step;
        at = found + step.size();
    }
    return testing::AssertionSuccess();
}

// The client's game window (the largest top-level window shown: the client may own a hidden side chat window too) as
// a picture.
bool CaptureClient(const std::string& file, Ogre::Image& picture) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    bool ok = XQueryTree(display, root, &root, &parent, &children, &count) && count > 0;
    Window client = 0;
    XWindowAttributes attributes;
    long best = 0;
    for (unsigned k = 0; ok && k < count; ++k) {
        XWindowAttributes shown;
        if (!XGetWindowAttributes(display, children[k], &shown) || shown.map_state != IsViewable) continue;
        if (long(shown.width) * shown.height > best) best = long(shown.width) * shown.height, client = children[k];
    }
    ok = ok && client;
    if (ok) {
        XGetWindowAttributes(display, client, &attributes);
        XImage* image = XGetImage(display, client, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                                  AllPlanes, ZPixmap);
        ok = image && image->bits_per_pixel == 32;
        if (image && !ok) XDestroyImage(image);
        if (ok) {
            // 24-bit visuals come as 32-bit pixels, blue first.
            picture.create(Ogre::PF_BYTE_RGB, uint32_t(attributes.width), uint32_t(attributes.height));
            uint8_t* out = picture.getData();
            for (int y = 0; y < attributes.height; ++y) {
                const auto* row = reinterpret_cast<const uint8_t*>(image->data + size_t(y) * image->bytes_per_line);
                for (int x = 0; x < attributes.width; ++x, out += 3) {
                    out[0] = row[x * 4 + 2];
                    out[1] = row[x * 4 + 1];
                    out[2] = row[x * 4 + 0];
                }
            }
            picture.save(file);
            XDestroyImage(image);
            picture.save(file);
        }
    }
    if (children) XFree(children);
    XCloseDisplay(display);
    return ok;
}

class SceneSwitch : public ::testing::Test, protected integration::ClientRoad {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
        root =
            std::make_unique<Ogre::Root>("", "", (std::filesystem::temp_directory_path() / "switch_ogre.log").string());
        root->loadPlugin(std::string(SH_OGRE_PLUGIN_DIR) + "/Codec_STBI");
        folder = std::filesystem::path(SH_BIN_DIR) / "screenshots";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(Launch({integration::kDemoLogin}, "switch_integration", {"--scenario", SH_SWITCH_SCENARIO}));
    }

    // Waits until the log holds the text count times.
    bool WaitFor(const std::string& text, size_t count, int seconds) {
        for (int i = 0; i < seconds * 50; ++i) {
            if (CountOf(client->Log(), text) >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    std::string Shot(const char* name) { return (folder / name).string(); }
    // Captures until the picture shows what the step waits for; false when the seconds pass first.
    template <typename Done> bool CaptureUntil(const char* name, Ogre::Image& picture, Done done, int seconds = 20) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        do {
            if (CaptureClient(Shot(name), picture) && done(picture)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } while (std::chrono::steady_clock::now() < until);
        return false;
    }
    // A scene drawn and standing still: a capture nearly equal to the one before it.
    bool CaptureSettled(const char* name, Ogre::Image& picture) {
        Ogre::Image last;
        bool first = true;
        return CaptureUntil(name, picture, [&](const Ogre::Image& now) {
            const bool settled = !first && integration::ChangedShare(last, now, 0.0f, 0.0f, 1.0f, 1.0f) < 0.02;
            last = now;
            first = false;
            return settled;
        });
    }
    // The meadow's loading picture: grey-blue above its horizon.
    static bool ShowsMeadowLoading(const Ogre::Image& picture) {
        const Ogre::ColourValue top = picture.getColourAt(picture.getWidth() / 2, picture.getHeight() / 4, 0);
        return top.b > top.r && std::abs(top.r - 150 / 255.0f) < 0.08f;
    }

    std::unique_ptr<Ogre::Root> root;
    std::filesystem::path folder;
};

} // namespace

TEST_F(SceneSwitch, VillageThenMeadowThroughTheLoadingScreen) {
    // The village: entered, the loading screen gone, a moment for the frames after it.
    ASSERT_TRUE(WaitFor("loading bar reached 1.00", 1, 120)) << client->Log();
    Ogre::Image town;
    ASSERT_TRUE(CaptureSettled("world_town101.png", town));

    // The switch: the loading screen is up from the unload until a second after the meadow has loaded.
    ASSERT_TRUE(WaitFor("loading start....", 2, 30)) << client->Log();
    Ogre::Image loading;
    EXPECT_TRUE(CaptureUntil("world_loading.png", loading, &ShowsMeadowLoading));

    ASSERT_TRUE(WaitFor("loading bar reached 1.00", 2, 30)) << client->Log();
    Ogre::Image meadow;
    // The loading screen has given way to the meadow.
    ASSERT_TRUE(CaptureUntil("world_field102.png", meadow, [&](const Ogre::Image& now) {
        return integration::ChangedShare(loading, now, 0.0f, 0.0f, 1.0f, 1.0f) > 0.5;
    }));

    // Another switch (the meadow again): the interface still draws its loading screen.
    ASSERT_TRUE(WaitFor("loading start....", 3, 30)) << client->Log();
    Ogre::Image again;
    EXPECT_TRUE(CaptureUntil("world_loading_again.png", again, &ShowsMeadowLoading));

    const std::string text = client->Log();
    // The player's cell at the announced 129 x 33 cells over 64 x 16 units (2.04 cells a unit), on the ground.
    EXPECT_TRUE(
        InOrder(text, {"gStateEnterScene Enter", "LoadScene 101: town101",
                       "EnterScene: map 101, cell (40, 30) at (19.62, 1.00, 0.00)", "npc 46001 at (12.00, 1.00, -0.00)",
                       "npc 46002 at (20.00, 1.00, -0.00)", "npc 46003 at (40.00, 1.00, -0.00)",
                       "loading bar reached 1.00", "remove object id is 46001", "remove object id is 1001",
                       "LoadScene 102: field102", "scene fog of map 102: 6.0 to 38.0, colour FFA8B0B8",
                       "EnterScene: map 102, cell (8, 30) at (3.92, 1.00, 0.00)", "loading bar reached 1.00"}))
        << text;
    EXPECT_EQ(text.find("[message box]"), std::string::npos) << text;
    EXPECT_EQ(text.find("did not load"), std::string::npos) << text;

    // The loading screen shows the meadow's picture (grey-blue above its horizon), both times alike.
    const Ogre::ColourValue top = loading.getColourAt(loading.getWidth() / 2, loading.getHeight() / 4, 0);
    EXPECT_GT(top.b, top.r);
    EXPECT_NEAR(top.r, 150 / 255.0f, 0.08f);
    const Ogre::ColourValue topAgain = again.getColourAt(again.getWidth() / 2, again.getHeight() / 4, 0);
    EXPECT_NEAR(topAgain.r, top.r, 0.02f);
    EXPECT_NEAR(topAgain.b, top.b, 0.02f);
    // The bar's back and its full fill near the bottom differ from the picture.
    const Ogre::ColourValue bar = loading.getColourAt(loading.getWidth() / 2, loading.getHeight() - 52, 0);
    EXPECT_GT(std::abs(bar.r - top.r) + std::abs(bar.g - top.g) + std::abs(bar.b - top.b), 0.1f);

    // The meadow's fog greys its distance: far hills are nearer the fog colour than the village's.
    const auto greyness = [](const Ogre::ColourValue& c) { return std::abs(c.r - c.g) + std::abs(c.g - c.b); };
    const Ogre::ColourValue meadowFar = meadow.getColourAt(meadow.getWidth() / 2, meadow.getHeight() / 2 - 40, 0);
    const Ogre::ColourValue townFar = town.getColourAt(town.getWidth() / 2, town.getHeight() / 2 - 40, 0);
    EXPECT_LT(greyness(meadowFar), greyness(townFar));
}
