#include "engine/EngineInterface.h"

#include "engine/PackArchive.h"
#include "engine/ResourceManager.h"
#include "core/DebugLog.h"
#include "core/TerminalLog.h"

#include "platform/win32/Windows.h"

#include <CEGUI/RenderTarget.h>
#include <CEGUI/Renderer.h>
#include <CEGUI/System.h>
#include <Ogre.h>
#include <OgreShadowCameraSetupFocused.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace SDK {

namespace engine_options {

int SelectRenderSystem(const std::vector<std::string>& names, bool* isDirect3D) {
    for (size_t i = 0; i < names.size(); ++i) {
        const bool direct3D = names[i] == "Direct3D9 Rendering Subsystem";
        if (direct3D || names[i] == "OpenGL Rendering Subsystem") {
            if (isDirect3D) *isDirect3D = direct3D;
            return static_cast<int>(i);
        }
    }
    if (isDirect3D) *isDirect3D = false;
    return -1;
}

int AntialiasLevel(const std::vector<std::string>& values) {
    int level = 0;
    for (const std::string& value : values) {
        if (value == "Level 2" || value == "2")
            level = 2;
        else if (value == "Level 4" || value == "4")
            level = 4;
        else if (value == "Level 6" || value == "6")
            level = 6;
    }
    return level;
}

std::string FsaaParameter(int level, bool antialiasing) {
    const int fsaa = level - 2;
    if (!antialiasing || fsaa < 1 || fsaa > 8) return std::string();
    return std::to_string(fsaa);
}

std::string VideoModeText(int width, int height) {
    char text[255] = {};
    snprintf(text, sizeof(text), "%d x %d @ 32-bit colour", width, height);
    return text;
}

} // namespace engine_options

namespace {

// Carries the controller's frame callbacks into Ogre's frame loop; a missing callback lets rendering go on.
class CallbackFrameListener : public Ogre::FrameListener {
public:
    FrameCallback started;
    FrameCallback ended;

    bool frameStarted(const Ogre::FrameEvent& event) override {
        return started ? started(event.timeSinceLastFrame) : true;
    }
    bool frameEnded(const Ogre::FrameEvent& event) override { return ended ? ended(event.timeSinceLastFrame) : true; }
};

class EngineInterface final : public IEngineInterface {
public:
    EngineInterface() { s_pInstance = this; }
    ~EngineInterface() override {
        Shutdown();
        if (s_pInstance == this) s_pInstance = nullptr;
    }

    bool Init(HWND window, bool antialiasing) override;
    void SetFullscreen(bool fullscreen, unsigned width, unsigned height) override {
        if (m_pWindow) m_pWindow->setFullscreen(fullscreen, width, height);
    }
    void EnableShadows(bool on) override {
        if (!m_pSceneManager) return;
        // Ogre draws shadows with programs of its own media; without them its first shadowed frame fails and the
        // next one faults, so shadows stay off.
        if (on && !ShadowProgramsPresent()) {
            static bool warned = false;
            if (!warned) DebugPrint2("shadows stay off: Ogre's shadow programs are not among the resources\n");
            warned = true;
            on = false;
        }
        m_pSceneManager->setShadowTechnique(on ? Ogre::SHADOWTYPE_TEXTURE_MODULATIVE : Ogre::SHADOWTYPE_NONE);
    }
    static bool ShadowProgramsPresent() {
        try {
            return bool(Ogre::GpuProgramManager::getSingleton().getByName("Ogre/ShadowBlendVP", Ogre::RGN_INTERNAL));
        } catch (const Ogre::Exception&) {
            return false;
        }
    }
    void SetShadowColour(float red, float green, float blue) override {
        if (m_pSceneManager) m_pSceneManager->setShadowColour(Ogre::ColourValue(red, green, blue, 1.0f));
    }
    void SaveScreenshot(const char* fileName) override;
    void RenderOneFrame() override;
    void StartRendering() override {
        if (m_pRoot) m_pRoot->startRendering();
    }
    float GetLastFPS() override { return m_pWindow ? m_pWindow->getStatistics().lastFPS : 0.0f; }
    unsigned GetTriangleCount() override {
        return m_pWindow ? static_cast<unsigned>(m_pWindow->getStatistics().triangleCount) : 0;
    }
    unsigned GetBatchCount() override {
        return m_pWindow ? static_cast<unsigned>(m_pWindow->getStatistics().batchCount) : 0;
    }
    void OpenConsole() override { m_pConsole = stdout; }
    void WriteConsole(const char* text) override {
        if (!m_pConsole || !text) return;
        fwrite(text, 1, strlen(text), m_pConsole);
        fflush(m_pConsole);
    }

    Ogre::Root* GetRoot() const override { return m_pRoot; }
    Ogre::RenderWindow* GetRenderWindow() const override { return m_pWindow; }
    Ogre::SceneManager* GetOgreSceneManager() const override { return m_pSceneManager; }

    void SetFrameCallbacks(FrameCallback started, FrameCallback ended) override {
        m_frameListener.started = std::move(started);
        m_frameListener.ended = std::move(ended);
    }
    void AddFrameListener(Ogre::FrameListener* listener) override {
        if (m_pRoot && listener) m_pRoot->addFrameListener(listener);
    }
    void RemoveFrameListener(Ogre::FrameListener* listener) override {
        if (m_pRoot && listener) m_pRoot->removeFrameListener(listener);
    }
    void AddShutdownHook(std::function<void()> hook) override {
        if (hook) m_shutdownHooks.push_back(std::move(hook));
    }
    unsigned GetWidth() const override { return m_pWindow ? m_pWindow->getWidth() : 0; }
    unsigned GetHeight() const override { return m_pWindow ? m_pWindow->getHeight() : 0; }

    void Shutdown();

    static EngineInterface* s_pInstance;

private:
    void CreateBootViewport();
    void FollowWindowSize();

    // Writes the engine's own warnings and errors to the terminal; the client's lines (masked) took their road.
    struct TerminalEcho : Ogre::LogListener {
        void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel level, bool maskDebug,
                           const Ogre::String&, bool&) override {
            if (maskDebug || (level < Ogre::LML_WARNING && !IsWarningOrError(message.c_str()))) return;
            OutputDebugStringA((message + "\n").c_str());
        }
    };

    FILE* m_pConsole = nullptr;
    TerminalEcho m_terminalEcho;
    std::unique_ptr<Ogre::LogManager> m_pLogManager;
    Ogre::Root* m_pRoot = nullptr;
    Ogre::SceneManager* m_pSceneManager = nullptr;
    Ogre::RenderWindow* m_pWindow = nullptr;
    HWND m_hWnd = nullptr;
    CallbackFrameListener m_frameListener;
    std::vector<std::function<void()>> m_shutdownHooks;
    std::unique_ptr<CPackArchiveFactory> m_pPackFactory;
    std::unique_ptr<CFolderArchiveFactory> m_pFolderFactory;
};

EngineInterface* EngineInterface::s_pInstance = nullptr;

bool EngineInterface::Init(HWND window, bool antialiasing) {
    if (m_pRoot) return m_pWindow != nullptr; // once per run
    m_hWnd = window;

    // Ogre's log is the client's debug log: DebugPrint writes into it once it exists. Its own echo to the terminal
    // is on only for a full trace; otherwise the engine's warnings and errors alone reach the terminal.
    if (!Ogre::LogManager::getSingletonPtr()) {
        m_pLogManager = std::make_unique<Ogre::LogManager>();
        Ogre::Log* log = m_pLogManager->createLog(kEngineLogName, true, TraceToTerminal(), false);
        if (!TraceToTerminal()) log->addListener(&m_terminalEcho);
    }
    m_pRoot = new Ogre::Root("Plugins.cfg", "", kEngineLogName);
    if (!m_pRoot) return false;
    Ogre::LogManager::getSingleton().setLogDetail(Ogre::LL_LOW);

    // Before any location is read, so that "resources.cfg" may name packs and case-blind folders.
    m_pPackFactory = std::make_unique<CPackArchiveFactory>();
    m_pFolderFactory = std::make_unique<CFolderArchiveFactory>();
    Ogre::ArchiveManager::getSingleton().addArchiveFactory(m_pPackFactory.get());
    Ogre::ArchiveManager::getSingleton().addArchiveFactory(m_pFolderFactory.get());

    RECT client;
    GetClientRect(window, &client);
    int width = client.right - client.left;
    int height = client.bottom - client.top;
    if (width <= 0 || height <= 0) {
        width = 1024;
        height = 768;
    }
    const std::string videoMode = engine_options::VideoModeText(width, height);

    const Ogre::RenderSystemList& systems = m_pRoot->getAvailableRenderers();
    std::vector<std::string> names;
    for (Ogre::RenderSystem* system : systems) {
        names.push_back(system->getName());
        DebugPrint("%s\n", system->getName().c_str());
    }
    bool direct3D = false;
    const int chosen = engine_options::SelectRenderSystem(names, &direct3D);
    if (chosen < 0) return false;
    Ogre::RenderSystem* renderSystem = systems[chosen];

    // Our GL system names its option "FSAA"; the rule reads whichever the system offers.
    const Ogre::ConfigOptionMap& options = renderSystem->getConfigOptions();
    auto option = options.find("Anti aliasing");
    if (option == options.end()) option = options.find("FSAA");
    const int level = option == options.end() ? 0 : engine_options::AntialiasLevel(option->second.possibleValues);
    DebugPrint("取得显卡抗锯齿支持%d \n", level);

    if (direct3D) {
        renderSystem->setConfigOption("Allow NVPerfHUD", "Yes");
        renderSystem->setConfigOption("Floating-point mode", "Fastest");
    }
    if (options.count("VSync")) renderSystem->setConfigOption("VSync", "No");
    if (options.count("Video Mode")) renderSystem->setConfigOption("Video Mode", videoMode);
    m_pRoot->setRenderSystem(renderSystem);
    m_pRoot->initialise(false, "OGRE Render Window");

    Ogre::NameValuePairList parameters;
    parameters["left"] = "0";
    parameters["top"] = "0";
    parameters["title"] = "render window";
    const std::string fsaa = engine_options::FsaaParameter(level, antialiasing);
    if (!fsaa.empty()) parameters["FSAA"] = fsaa;
    const unsigned long native = platform::win32::NativeWindowHandle(window);
    // Ogre's GL window becomes a child of the client window: it draws there and follows resizes, and mouse and key
    // events still reach the client window (the child selects none of them). As "externalWindowHandle" it would
    // draw too, but Ogre could not resize it.
    if (native != 0) parameters["parentWindowHandle"] = std::to_string(native);

    m_pWindow = m_pRoot->createRenderWindow(kRenderWindowName, width, height, false, &parameters);
    if (!m_pWindow) return false;

    // Ogre 1.12 has no terrain scene manager type: the octree manager takes its place, world geometry is the
    // scene layer's (the Terrain component).
    std::string type = Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME;
    for (const Ogre::SceneManagerMetaData* meta : Ogre::SceneManagerEnumerator::getSingleton().getMetaData())
        if (meta->typeName == "OctreeSceneManager") type = meta->typeName;
    m_pSceneManager = m_pRoot->createSceneManager(type, kPrimarySceneManagerName);
    m_pSceneManager->setShadowTechnique(Ogre::SHADOWTYPE_NONE);
    m_pSceneManager->setShadowCameraSetup(Ogre::ShadowCameraSetupPtr(new Ogre::FocusedShadowCameraSetup()));
    const Ogre::RenderSystemCapabilities* caps = renderSystem->getCapabilities();
    const bool strong = caps && caps->hasCapability(Ogre::RSC_HWRENDER_TO_TEXTURE) &&
                        caps->hasCapability(Ogre::RSC_VERTEX_PROGRAM) &&
                        caps->hasCapability(Ogre::RSC_FRAGMENT_PROGRAM);
    m_pSceneManager->setShadowTextureSettings(strong ? 1024 : 256, 1, Ogre::PF_X8R8G8B8);
    m_pSceneManager->setShadowFarDistance(10);

    Ogre::MaterialManager::getSingleton().setDefaultTextureFiltering(Ogre::FO_LINEAR, Ogre::FO_LINEAR, Ogre::FO_LINEAR);
    Ogre::TextureManager::getSingleton().setDefaultNumMipmaps(1);

    IResourceManager::GetInstance()->Init();

    CreateBootViewport();
    m_pRoot->addFrameListener(&m_frameListener);
    // The screen saver is left as the desktop has it: nothing here switches it off for good.
    return true;
}

// Until the scene layer adds its camera, the window shows a cleared frame; the viewport sits below every other (z-order
// -1000) and draws nothing but its clear colour (a scene manager of its own, so a scene clean-up never takes its
// camera away).
void EngineInterface::CreateBootViewport() {
    Ogre::SceneManager* boot =
        m_pRoot->createSceneManager(Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME, "EngineBootSceneManager");
    Ogre::Camera* camera = boot->createCamera("engine_boot_camera");
    Ogre::Viewport* viewport = m_pWindow->addViewport(camera, -1000);
    // The colour comes from boot.cfg in media/boot.pack: black means the pack was not read.
    Ogre::ColourValue colour = Ogre::ColourValue::Black;
    IResourceManager* resources = IResourceManager::GetInstance();
    if (Ogre::ConfigFile* file = resources->OpenConfigFile("boot.cfg")) {
        std::string value;
        resources->GetConfigSetting(file, "BackgroundColour", value);
        if (!value.empty()) colour = Ogre::StringConverter::parseColourValue(value, colour);
        resources->CloseConfigFile(file);
    }
    viewport->setBackgroundColour(colour);
    viewport->setOverlaysEnabled(false);
    viewport->setSkiesEnabled(false);
    viewport->setShadowsEnabled(false);
    viewport->setVisibilityMask(0);
}

// GL's window over a foreign X window does not notice a resize by itself (windowMovedOrResized keeps the old size),
// so the client window's size is handed to it whenever the two differ.
void EngineInterface::FollowWindowSize() {
    if (!m_hWnd || !m_pWindow) return;
    RECT client;
    if (!GetClientRect(m_hWnd, &client)) return;
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    if (width <= 0 || height <= 0) return;
    if (static_cast<unsigned>(width) == m_pWindow->getWidth() &&
        static_cast<unsigned>(height) == m_pWindow->getHeight())
        return;
    m_pWindow->resize(width, height);
    m_pWindow->windowMovedOrResized();
    // The interface's own viewport holds its area as a share of the window's size at the time it was set; the
    // display-size notice of the resize usually comes while the window still has its old size, so the interface
    // would draw scaled into a corner. Setting the same area again measures it against the new size.
    if (CEGUI::System* gui = CEGUI::System::getSingletonPtr()) {
        CEGUI::RenderTarget& target = gui->getRenderer()->getDefaultRenderTarget();
        target.setArea(target.getArea());
    }
}

void EngineInterface::RenderOneFrame() {
    if (!m_pRoot) return;
    FollowWindowSize();
    m_pRoot->renderOneFrame();
}

void EngineInterface::SaveScreenshot(const char* fileName) {
    if (!m_pWindow || !fileName || !*fileName) return;
    m_pWindow->writeContentsToFile(fileName);
}

void EngineInterface::Shutdown() {
    if (!m_pRoot) return;
    while (!m_shutdownHooks.empty()) {
        std::function<void()> hook = std::move(m_shutdownHooks.back());
        m_shutdownHooks.pop_back();
        try {
            hook();
        } catch (const std::exception& error) {
            DebugPrint("engine shutdown: %s\n", error.what());
        }
    }
    m_pRoot->removeFrameListener(&m_frameListener);
    m_pRoot->queueEndRendering();
    delete m_pRoot;
    m_pRoot = nullptr;
    m_pSceneManager = nullptr;
    m_pWindow = nullptr;
    m_pLogManager.reset();
    // The factories outlive the root: the archive manager refers to them until it goes.
    m_pPackFactory.reset();
    m_pFolderFactory.reset();
}

} // namespace

IEngineInterface* IEngineInterface::GetInstance() {
    if (!EngineInterface::s_pInstance) new EngineInterface();
    return EngineInterface::s_pInstance;
}

bool IEngineInterface::Exists() {
    return EngineInterface::s_pInstance != nullptr;
}

void IEngineInterface::Destroy() {
    EngineInterface* instance = EngineInterface::s_pInstance;
    if (!instance) return;
    instance->Shutdown();
    delete instance;
}

} // namespace SDK
