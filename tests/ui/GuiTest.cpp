/*
 * Runs the game's interface on CEGUI's null renderer for the tests, and holds the helpers that
 * write files, make windows and fire events. One environment, registered before main, sets up
 * CEGUI, the resource groups and the interface once and takes them down after the last test. The
 * tests in between share that interface: SetUp notes the root's children, and TearDown destroys
 * those added since, apart from pooled windows. Temporary folders are listed as they are made and
 * removed at the very end.
 */
#include "GuiTest.h"

#include "ui/CeguiSetup.h"
#include "ui/WidgetFactory.h"

#include "core/DebugLog.h"

#include <CEGUI/RendererModules/Null/Renderer.h>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace uitest {

std::string MediaRoot() {
    return SH_MEDIA_ROOT;
}

namespace {
std::vector<std::filesystem::path>& TempFolders() {
    static std::vector<std::filesystem::path> folders;
    return folders;
}
} // namespace

std::string MakeTempFolder() {
    static int counter = 0;
    // The counter tells apart two calls that fall in the same clock tick. A leftover folder of the
    // same name is removed first, so the caller gets an empty one.
    auto folder = std::filesystem::temp_directory_path() /
                  ("ui_test_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "_" +
                   std::to_string(counter++));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    TempFolders().push_back(folder);
    return folder.string();
}

namespace {
// Highest byte first, as PNG stores its numbers: 0x11223344 becomes 11 22 33 44.
void PutUint32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}
// The length counts the data alone, while the checksum covers the four letters of the kind and the
// data.
void Chunk(std::string& png, const char* kind, const std::string& data) {
    PutUint32(png, static_cast<uint32_t>(data.size()));
    std::string body = std::string(kind, 4) + data;
    png += body;
    PutUint32(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}
} // namespace

void WritePng(const std::string& path, unsigned width, unsigned height, unsigned rgba) {
    std::string raw;
    for (unsigned y = 0; y < height; ++y) {
        // Each row starts with a filter byte, 0 for none, so a 2 by 2 image gives 2 * (1 + 2 * 4)
        // = 18 bytes before packing.
        raw.push_back(0);
        for (unsigned x = 0; x < width; ++x)
            PutUint32(raw, rgba);
    }
    // The buffer is sized for the worst case; compress then stores the real length in size, and
    // the rest is cut off.
    uLongf size = compressBound(raw.size());
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
    packed.resize(size);
    std::string header;
    PutUint32(header, width);
    PutUint32(header, height);
    // Bit depth 8 and colour type 6, which is RGBA. The length 5 is passed because the text would
    // otherwise end at its first zero byte.
    header += std::string("\x08\x06\x00\x00\x00", 5);
    std::string png = "\x89PNG\r\n\x1a\n";
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", "");
    std::ofstream(path, std::ios::binary) << png;
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

void RestoreResourceGroups() {
    auto* provider = static_cast<CEGUI::DefaultResourceProvider*>(CEGUI::System::getSingleton().getResourceProvider());
    ui::ConfigureFileProvider(*provider, MediaRoot());
}

CEGUI::Window* MakeWindow(const char* type, const char* name, CEGUI::Window* parent) {
    CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow(type, name);
    if (!parent) parent = gpGUI->GetRootWindow();
    parent->addChild(window);
    return window;
}

void FireEvent(CEGUI::Window* window, const CEGUI::String& event, const CEGUI::String& eventNamespace) {
    CEGUI::WindowEventArgs args(window);
    window->fireEvent(event, args, eventNamespace);
}

void GuiTest::SetUp() {
    pErrorReporter->ResetForTest();
    UIModuleManager::ResetStateForTest();
    m_before.clear();
    for (size_t i = 0; i < Root()->getChildCount(); ++i)
        m_before.push_back(Root()->getChildAtIdx(i));
}

void GuiTest::TearDown() {
    // Dialogs a test left open: silenced, hidden and swept, so the manager holds no window destroyed below.
    for (CEGUI::Window* dialog : gpGUI->GetDialogs()) {
        dialog->removeAllEvents();
        dialog->hide();
    }
    gpGUI->CloseDialogs(false);
    std::vector<CEGUI::Window*> added;
    for (size_t i = 0; i < Root()->getChildCount(); ++i) {
        CEGUI::Window* child = Root()->getChildAtIdx(i);
        // The pool makes its windows as they are first taken, and keeps them for the whole run as the client does.
        if (gpWndPool && gpWndPool->FindRecord(child)) continue;
        if (std::find(m_before.begin(), m_before.end(), child) == m_before.end()) added.push_back(child);
    }
    // Destroyed in a second pass, since removing a child shifts the indexes that the loop above
    // walks.
    for (CEGUI::Window* window : added)
        CEGUI::WindowManager::getSingleton().destroyWindow(window);
    CEGUI::WindowManager::getSingleton().cleanDeadPool();
    // The root outlives each test, and so would handlers subscribed on it.
    Root()->removeAllEvents();
    CEGUI::System::getSingleton().getDefaultGUIContext().injectMousePosition(1, 1);
    RestoreResourceGroups();
    pErrorReporter->ResetForTest();
}

namespace {

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // CEGUI reads the default parser name while it creates the system, so this must come
        // first.
        CEGUI::System::setDefaultXMLParserName(ui::kGuiXmlParser);
        CEGUI::NullRenderer::bootstrapSystem().setDisplaySize(CEGUI::Sizef(1024, 768));
        // The null renderer starts with an empty display: give it the game's window size.
        CEGUI::System::getSingleton().notifyDisplaySizeChanged(CEGUI::Sizef(1024, 768));
        CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor().setConstraintArea(nullptr);
        RestoreResourceGroups();
        ui::SetDefaultResourceGroups();
        ASSERT_TRUE(SetupGUI());
        ASSERT_NE(gpGUI->GetRootWindow(), nullptr) << "the root sheet of GUILoadFile.cfg";
    }
    void TearDown() override {
        // The interface goes first, while CEGUI still stands behind it, and the system goes last.
        // The error code lets a folder that cannot be removed be passed over without an exception.
        delete gpGUI;
        ui::WindowRegistry::Uninstall();
        ui::ImagesetManager::DestroyAll();
        CEGUI::NullRenderer::destroySystem();
        std::error_code ignored;
        for (const auto& folder : TempFolders())
            std::filesystem::remove_all(folder, ignored);
    }
};

// Initialised before main, so the environment is registered before the tests run; googletest owns
// and deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

} // namespace

} // namespace uitest
