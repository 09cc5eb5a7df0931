#include "ui/WidgetFactory.h"

#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "ui/UIConstants.h"

#include "core/DebugLog.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

WndPool* gpWndPool = nullptr;

namespace {

uint64_t gAutoNameCounter = 0;

CEGUI::WindowManager& Wm() {
    return CEGUI::WindowManager::getSingleton();
}

uint32_t MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

void SetPixelArea(CEGUI::Window* window, float x, float y, float width, float height) {
    window->setPosition(CEGUI::UVector2(CEGUI::UDim(0, x), CEGUI::UDim(0, y)));
    window->setSize(CEGUI::USize(CEGUI::UDim(0, width), CEGUI::UDim(0, height)));
}

CEGUI::Window* CreateFrameText(CEGUI::Window* frame, float y, uint32_t id, const CEGUI::String& text) {
    CEGUI::Window* line = GetPooledImageWindow();
    if (!line) return nullptr;
    ui::SetProperty(line, "VertFormatting", "TopAligned");
    line->setMousePassThroughEnabled(true);
    SetPixelArea(line, 41, y, 101, 18);
    if (CEGUI::FontManager::getSingleton().isDefined("hei9")) line->setFont("hei9");
    line->setID(id);
    frame->addChild(line);
    if (line->getText() != text) line->setText(text);
    return line;
}

} // namespace

CEGUI::String MakeAutoName(const char* prefix) {
    char digits[24];
    snprintf(digits, sizeof digits, "%llx", static_cast<unsigned long long>(gAutoNameCounter++));
    return CEGUI::String(prefix) + digits;
}

CEGUI::String GetItemIconImage(const CEGUI::String& pictureFile) {
    if (pictureFile.empty() || !gpGUI) return "";
    gpGUI->LoadImageset(pictureFile, 1, 1);
    CEGUI::String image;
    return gpGUI->MakeImageString(image, pictureFile, 0, 0);
}

CEGUI::Window* CreateImageWindow(const CEGUI::String& pictureFile) {
    if (pictureFile.empty()) return nullptr;
    const auto start = std::chrono::steady_clock::now();
    const CEGUI::String image = GetItemIconImage(pictureFile);
    DebugPrint("CreateImage use time : %d\n", MillisecondsSince(start));
    CEGUI::Window* window = Wm().createWindow(ui::kTypeStaticImage, MakeAutoName("PicAuto/"));
    DebugPrint("CreateImageWindow use time : %d\n", MillisecondsSince(start));
    window->setMousePassThroughEnabled(true);
    window->setID(ui::kIdPicture);
    window->setDestroyedByParent(true);
    ui::SetProperty(window, "FrameEnabled", "False");
    ui::SetProperty(window, "BackgroundEnabled", "False");
    if (!image.empty()) window->setProperty("Image", image);
    window->setArea(CEGUI::UDim(0, 2), CEGUI::UDim(0, 2), CEGUI::UDim(1, -4), CEGUI::UDim(1, -4));
    return window;
}

CEGUI::Window* CreateSlotWindow(CEGUI::Window* parent, const CEGUI::String& pictureFile) {
    CEGUI::Window* slot = Wm().createWindow(ui::kTypeStaticImage, MakeAutoName("SltAuto/"));
    ui::SetProperty(slot, "Image", ui::kSlotImageText);
    ui::SetProperty(slot, "FrameEnabled", "False");
    ui::SetProperty(slot, "BackgroundEnabled", "False");
    slot->setSize(CEGUI::USize(CEGUI::UDim(0, 36), CEGUI::UDim(0, 36)));
    slot->setID(ui::kIdSlot);
    if (parent) parent->addChild(slot);
    if (CEGUI::Window* picture = CreateImageWindow(pictureFile)) AttachChildPassThrough(picture, slot);
    return slot;
}

CEGUI::Window* CreateIconFrame(const SlotWindowDesc& desc) {
    CEGUI::Window* frame = Wm().createWindow(ui::kTypeStaticImage, MakeAutoName("IcoFrmX/"));
    ui::SetProperty(frame, "Image", ui::kSlotFrameImageText);
    ui::SetProperty(frame, "FrameEnabled", "False");
    ui::SetProperty(frame, "BackgroundEnabled", "False");
    frame->setID(ui::kIdFrame);
    SetPixelArea(frame, desc.x, desc.y, 145, 39);
    CreateFrameText(frame, 1, ui::kIdFrameUpper, desc.upperText);
    CreateFrameText(frame, 19, ui::kIdFrameLower, desc.lowerText);
    if (desc.parent) desc.parent->addChild(frame);
    return frame;
}

CEGUI::Window* CreateItemSlotWindow(const SlotWindowDesc& desc) {
    CEGUI::Window* frame = CreateIconFrame(desc);
    if (desc.onDrop)
        ui::SubscribeEventIfAbsent(frame, CEGUI::Window::EventDragDropItemDropped,
                                   CEGUI::Event::Subscriber(desc.onDrop));
    CEGUI::Window* slot = CreateSlotWindow(nullptr, desc.picture);
    AttachSlotInFrame(slot, frame);
    return slot;
}

void DestroyIconFrame(CEGUI::Window* frame) {
    if (!frame) return;
    for (uint32_t id : {ui::kIdFrameUpper, ui::kIdFrameLower}) {
        if (CEGUI::Window* line = frame->getChild(id)) PutBackChildrenToPool(line);
    }
    DestroyGuiWindow(frame);
}

void DestroyWindowAndRelayout(CEGUI::Window* slotWindow) {
    if (!slotWindow) return;
    CEGUI::Window* frame = slotWindow->getParent();
    DestroyGuiWindow(slotWindow);
    if (frame && frame->getID() == ui::kIdFrame) DestroyIconFrame(frame);
}

void DestroyGuiWindow(CEGUI::Window* window) {
    auto* wm = CEGUI::WindowManager::getSingletonPtr();
    // At exit the interface may be gone before the objects that held its windows.
    if (window && wm && wm->isAlive(window)) wm->destroyWindow(window);
}

bool IsWindowAlive(const CEGUI::Window* window) {
    auto* wm = CEGUI::WindowManager::getSingletonPtr();
    return window && wm && wm->isAlive(window);
}

void* GetSlotUserData(CEGUI::Window* window) {
    if (!window) return nullptr;
    for (size_t i = 0; i < window->getChildCount(); ++i) {
        CEGUI::Window* child = window->getChildAtIdx(i);
        if (child->getID() == ui::kIdSlot) return child->getUserData();
    }
    return nullptr;
}

void AttachChildPassThrough(CEGUI::Window* child, CEGUI::Window* parent) {
    if (!child || !parent) return;
    parent->addChild(child);
    child->setMousePassThroughEnabled(true);
}

void AttachAtOffset(CEGUI::Window* child, CEGUI::Window* parent) {
    if (!child || !parent) return;
    child->setPosition(CEGUI::UVector2(CEGUI::UDim(0, 3), CEGUI::UDim(0, 5)));
    parent->addChild(child);
}

void AttachSlotInFrame(CEGUI::Window* child, CEGUI::Window* parent) {
    if (!child || !parent) return;
    parent->addChild(child);
    child->setPosition(CEGUI::UVector2(CEGUI::UDim(0, 3), CEGUI::UDim(0, 1)));
}

// ---- window pool

namespace {

const char* const kPoolKey = "PoolWndtPoint";
int32_t gPoolNameCounter = 1;

const char* PoolWindowType(int32_t type) {
    return type == 0 ? "GameUI2/StaticText" : ui::kTypeStaticImage;
}

} // namespace

WndPool::WndPool() {
    gpWndPool = this;
    CreateWndPool(0, 1000);
    CreateWndPool(1, 100);
}

WndPool::~WndPool() {
    auto* wm = CEGUI::WindowManager::getSingletonPtr();
    for (auto& [type, records] : m_mapPools) {
        for (UIWnd_t* record : records) {
            if (!record) pErrorReporter->ReportAssert("pWnd", __FILE__, __LINE__, true);
            if (wm && wm->isAlive(record->window)) {
                DebugPrint("destory UIWnd_t %s\n", record->window->getName().c_str());
                wm->destroyWindow(record->window);
            }
            delete record;
        }
    }
    m_mapPools.clear();
    if (gpWndPool == this) gpWndPool = nullptr;
}

void WndPool::CreateWndPool(int32_t type, int32_t count) {
    if (type >= 2) return;
    if (m_mapPools.count(type)) {
        pErrorReporter->ReportAssert("0", __FILE__, __LINE__, true);
        return;
    }
    auto& records = m_mapPools[type];
    CEGUI::Window* sheet = GetRootWindow();
    for (int32_t i = 0; i < count; ++i) {
        const CEGUI::String name = "WndPool_Wnd" + CEGUI::PropertyHelper<int>::toString(gPoolNameCounter++);
        CEGUI::Window* window = Wm().createWindow(PoolWindowType(type), name);
        window->hide();
        window->setUserString(kPoolKey, CEGUI::PropertyHelper<int>::toString(type) + ":" +
                                            CEGUI::PropertyHelper<int>::toString(i));
        if (sheet) sheet->addChild(window);
        records.push_back(new UIWnd_t{window, false, i});
    }
}

UIWnd_t* WndPool::GetWndFromPool(int32_t type) {
    auto it = m_mapPools.find(type);
    if (type >= 2 || it == m_mapPools.end()) return nullptr;
    for (UIWnd_t* record : it->second) {
        if (record->inUse) continue;
        record->inUse = true;
        record->window->hide();
        return record;
    }
    DebugPrint("error : GetWndFromPool %d\n", type);
    pErrorReporter->ReportAssert("error : GetWndFromPool", __FILE__, __LINE__, true);
    return nullptr;
}

void WndPool::PutBackWndToPool(UIWnd_t* record) {
    if (!record) return;
    record->inUse = false;
    record->window->setText("");
    record->window->hide();
    CEGUI::Window* sheet = GetRootWindow();
    if (sheet && record->window->getParent() != sheet) sheet->addChild(record->window);
}

UIWnd_t* WndPool::FindRecord(CEGUI::Window* window) {
    if (!window || !window->isUserStringDefined(kPoolKey)) return nullptr;
    const std::string key = window->getUserString(kPoolKey).c_str();
    int type = -1, index = -1;
    if (sscanf(key.c_str(), "%d:%d", &type, &index) != 2) return nullptr;
    auto it = m_mapPools.find(type);
    if (it == m_mapPools.end() || index < 0 || index >= static_cast<int>(it->second.size())) return nullptr;
    UIWnd_t* record = it->second[index];
    return record->window == window ? record : nullptr;
}

bool WndPool::HasFreeWnd(int32_t type) const {
    auto it = m_mapPools.find(type);
    if (it == m_mapPools.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [](const UIWnd_t* record) { return !record->inUse; });
}

int32_t WndPool::CountInUse(int32_t type) const {
    auto it = m_mapPools.find(type);
    if (it == m_mapPools.end()) return 0;
    int32_t count = 0;
    for (const UIWnd_t* record : it->second)
        count += record->inUse ? 1 : 0;
    return count;
}

WndPool& GetWndPool() {
    if (!gpWndPool) new WndPool();
    return *gpWndPool;
}

CEGUI::Window* GetPooledImageWindow() {
    UIWnd_t* record = GetWndPool().GetWndFromPool(0);
    if (!record) return nullptr;
    CEGUI::Window* window = record->window;
    window->setDestroyedByParent(false);
    ui::SetProperty(window, "FrameEnabled", "False");
    ui::SetProperty(window, "BackgroundEnabled", "False");
    window->show();
    ui::SetProperty(window, "TextColours", ui::kColourWhite);
    ui::SetProperty(window, "HorzFormatting", "LeftAligned");
    return window;
}

void PutBackChildrenToPool(CEGUI::Window* window) {
    if (!IsWindowAlive(window) || !gpWndPool) return;
    gpWndPool->PutBackWndToPool(gpWndPool->FindRecord(window));
}
