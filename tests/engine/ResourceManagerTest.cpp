// The resource manager over a real Ogre root (no render system): locations from "resources.cfg", bare-name lookups
// in folders and packs, whole-file reads and full paths.
#include "engine/PackArchive.h"
#include "engine/ResourceConfig.h"
#include "engine/ResourceManager.h"
#include "core/DebugLog.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <tinyxml.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Same layout as the packs in the archive tests, but with zeros as the 32 header bytes. The order
// of the files fixes where their data lies, since the directory stores only names and sizes.
std::string PackOf(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<std::pair<std::string, uint64_t>> entries;
    std::string data;
    for (const auto& [name, bytes] : files) {
        entries.emplace_back(name, bytes.size());
        data += bytes;
    }
    std::string area;
    pack::WriteDirectory(entries, area);
    std::string out(32, '\0');
    const uint32_t count = static_cast<uint32_t>(files.size());
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((count >> (8 * i)) & 0xff);
    return out + area + data;
}

class ResourceManagerTest : public testing::Test {
protected:
    // Runs once for the whole suite, and the order matters: the files must exist and the working
    // folder must be set before Init, because resources.cfg is found there and its locations are
    // relative, such as "./media".
    static void SetUpTestSuite() {
        s_previous = fs::current_path();
        s_folder = fs::temp_directory_path() /
                   ("resources_" + std::to_string(::getpid()));   // one folder per process: cases run side by side
        fs::remove_all(s_folder);
        WriteFile(s_folder / "media" / "Sound.WAV", "RIFFdata");
        WriteFile(s_folder / "media" / "doc.xml", "<root><item name=\"a\"/></root>");
        WriteFile(s_folder / "more" / "extra.txt", "more text");
        WriteFile(s_folder / "other" / "elsewhere.txt", "other group");
        WriteFile(s_folder / "media" / "res.pack",
                  PackOf({{"cfg/boot.cfg", "# comment\nBackgroundColour=0.5 0.25 0\n"}, {"notes.txt", "packed"}}));
        WriteFile(s_folder / "resources.cfg",
                  "# test locations\n[General]\nFileSystem=./media\nPack=./media/res.pack\nFileSystem=./more/\n"
                  "[Other]\nFileSystem\t./other\n");
        fs::current_path(s_folder);

        // Empty plugin and config names keep Ogre from loading plugins or saved settings, so no
        // render system is needed; only the log gets a path.
        s_root = new Ogre::Root("", "", (s_folder / "ogre.log").string());
        Ogre::LogManager::getSingleton().getDefaultLog()->setDebugOutputEnabled(false);
        s_pack = new CPackArchiveFactory();
        s_folderFactory = new CFolderArchiveFactory();
        // Both factories are registered after the root has created the archive manager, and before
        // Init opens locations of the types they serve.
        Ogre::ArchiveManager::getSingleton().addArchiveFactory(s_pack);
        Ogre::ArchiveManager::getSingleton().addArchiveFactory(s_folderFactory);
        SDK::IResourceManager::GetInstance()->Init();
    }
    // The root goes first, because its archive manager still needs the factories to destroy the
    // open archives and does not own them. The working folder is restored before the test folder,
    // which is the current one until then, is removed.
    static void TearDownTestSuite() {
        delete s_root;
        delete s_pack;
        delete s_folderFactory;
        fs::current_path(s_previous);
        fs::remove_all(s_folder);
    }
    void SetUp() override { pErrorReporter->ResetForTest(); }
    void TearDown() override { pErrorReporter->ResetForTest(); }

    static SDK::IResourceManager* Resources() { return SDK::IResourceManager::GetInstance(); }

    // Shared by all cases, as the Ogre root is set up once. A location added by one case therefore
    // stays visible to those that run after it.
    static inline fs::path s_previous;
    static inline fs::path s_folder;
    static inline Ogre::Root* s_root = nullptr;
    static inline CPackArchiveFactory* s_pack = nullptr;
    static inline CFolderArchiveFactory* s_folderFactory = nullptr;
};

} // namespace

TEST_F(ResourceManagerTest, FindsFilesByBareNameInFoldersAndPacks) {
    EXPECT_TRUE(Resources()->Exists("Sound.WAV"));
    EXPECT_TRUE(Resources()->Exists("sound.wav")); // our folders ignore case
    EXPECT_TRUE(Resources()->Exists("boot.cfg"));  // stored under a sub-folder of the pack
    EXPECT_TRUE(Resources()->Exists("NOTES.TXT"));
    EXPECT_TRUE(Resources()->Exists("extra.txt"));
    EXPECT_FALSE(Resources()->Exists("elsewhere.txt")); // another group
    EXPECT_FALSE(Resources()->Exists("absent.txt"));
    // No section of resources.cfg names "Temp", so this group has to come from the start-up
    // itself.
    EXPECT_TRUE(Ogre::ResourceGroupManager::getSingleton().resourceGroupExists("Temp"));

    std::string text;
    Resources()->ReadTextFile("notes.txt", text);
    EXPECT_EQ(text, "packed");
    Resources()->ReadTextFile("sound.wav", text);
    EXPECT_EQ(text, "RIFFdata");
    // The string still holds "RIFFdata" here, so this proves that a miss clears it instead of
    // leaving the old text.
    Resources()->ReadTextFile("absent.txt", text);
    EXPECT_EQ(text, "");
}

// resources.cfg gives "./media" without a closing slash and "./more/" with one, and both must join
// to a single slash. A miss returns false and empties the path.
TEST_F(ResourceManagerTest, FullPathHasExactlyOneSlash) {
    std::string path;
    EXPECT_TRUE(Resources()->GetFullPath("Sound.WAV", path));
    EXPECT_EQ(path, "./media/Sound.WAV");
    EXPECT_TRUE(Resources()->GetFullPath("extra.txt", path));
    EXPECT_EQ(path, "./more/extra.txt");
    EXPECT_FALSE(Resources()->GetFullPath("elsewhere.txt", path));
    EXPECT_EQ(path, "");

    std::string archive;
    EXPECT_TRUE(Resources()->GetArchiveName("notes.txt", archive));
    EXPECT_EQ(archive, "./media/res.pack");
}

TEST_F(ResourceManagerTest, ReadFileAsksTheSizeThenFills) {
    unsigned size = 12345;
    // With a null buffer the incoming size is ignored and replaced by the file's size; the second
    // call then passes that size as the room in the buffer.
    Resources()->ReadFile("notes.txt", nullptr, size);
    ASSERT_EQ(size, 6u);
    char buffer[16] = {};
    Resources()->ReadFile("notes.txt", buffer, size);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(std::string(buffer, size), "packed");

    // A buffer larger than the file: the size becomes what was really read.
    size = sizeof buffer;
    Resources()->ReadFile("Sound.WAV", buffer, size);
    EXPECT_EQ(size, 8u);

    // A name that cannot be found is fatal here, unlike in ReadTextFile, which just gives an empty
    // text. The size is set to 0 before the throw, so the caller is not left with the stale 99.
    size = 99;
    EXPECT_THROW(Resources()->ReadFile("media/sound/Sound.WAV", buffer, size), FatalReport);
    EXPECT_EQ(size, 0u);
}

TEST_F(ResourceManagerTest, ConfigFilesAndXml) {
    Ogre::ConfigFile* file = Resources()->OpenConfigFile("boot.cfg");
    ASSERT_NE(file, nullptr);
    std::string value;
    // The value keeps its inner spaces, so a colour comes back as one string. A missing key gives
    // an empty string, replacing the previous value.
    Resources()->GetConfigSetting(file, "BackgroundColour", value);
    EXPECT_EQ(value, "0.5 0.25 0");
    Resources()->GetConfigSetting(file, "Missing", value);
    EXPECT_EQ(value, "");
    Resources()->CloseConfigFile(file);
    // Closing also sets the caller's pointer to null, so the closed file cannot be used through
    // it.
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(Resources()->OpenConfigFile("absent.cfg"), nullptr);

    TiXmlDocument document;
    ASSERT_TRUE(Resources()->LoadXml("doc.xml", document));
    ASSERT_NE(document.RootElement(), nullptr);
    EXPECT_STREQ(document.RootElement()->FirstChildElement("item")->Attribute("name"), "a");
    TiXmlDocument missing;
    EXPECT_FALSE(Resources()->LoadXml("absent.xml", missing));
}

// The file has a name no other case asks for, because the added location stays in "General" for
// the rest of the run.
TEST_F(ResourceManagerTest, AddLocationAtRunTime) {
    WriteFile(s_folder / "late" / "Late.txt", "late");
    EXPECT_FALSE(Resources()->Exists("late.txt"));
    Resources()->AddLocation("./late", "General");
    EXPECT_TRUE(Resources()->Exists("late.txt"));
}

TEST(ResourceConfig, SectionsAndLinesInFileOrder) {
    // Covers spaces around the key and value, a "\r" at the line end, a tab in place of "=", and a
    // line with no separator, which is skipped. Three of the six location lines and broken ones
    // survive, in file order.
    const auto locations = SDK::ParseResourceConfig(
        "FileSystem=./outside\n# note\n[General]\n  FileSystem = ./media \r\nPack=./media/a.pack\n"
        "broken line\n[Bootstrap]\nFileSystem\t./boot\n[]\nFileSystem=./nameless\n");
    // Lines outside a section (and in the nameless one) are skipped.
    ASSERT_EQ(locations.size(), 3u);
    EXPECT_EQ(locations[0].group, "General");
    EXPECT_EQ(locations[0].type, "FileSystem");
    EXPECT_EQ(locations[0].location, "./media");
    EXPECT_EQ(locations[1].type, "Pack");
    EXPECT_EQ(locations[2].group, "Bootstrap");
    EXPECT_EQ(locations[2].location, "./boot");
}
