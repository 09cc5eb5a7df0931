#include "ui/AlphaHitWindow.h"

#include "core/DebugLog.h"

#include <CEGUI/CEGUI.h>
#include <OGRE/OgreColourValue.h>
#include <OGRE/OgreException.h>

const CEGUI::String AlphaHitWindow::WidgetTypeName("CEGUI/AlphaHitWindow");
const CEGUI::String AlphaHitWindow::EventNamespace("AlphaHitWindow");

AlphaHitWindow::AlphaHitWindow(const CEGUI::String& type, const CEGUI::String& name) : CEGUI::PushButton(type, name) {}

bool AlphaHitWindow::isHit(const CEGUI::Vector2f& position, const bool allowDisabled) const {
    if (!CEGUI::PushButton::isHit(position, allowDisabled)) return false;
    if (!HasHitImage()) return true;
    const CEGUI::Vector2f local = CEGUI::CoordConverter::screenToWindow(*this, position);
    if (local.d_x < 0 || local.d_y < 0) return false;
    const size_t x = static_cast<size_t>(local.d_x), y = static_cast<size_t>(local.d_y);
    if (x >= m_image.getWidth() || y >= m_image.getHeight()) return false;
    return m_image.getColourAt(x, y, 0).a > 0.0f;
}

bool AlphaHitWindow::LoadHitImage(const CEGUI::String& fileName) {
    try {
        m_image.load(fileName.c_str(), "General");
        return HasHitImage();
    } catch (const Ogre::Exception& error) {
        DebugPrint("AlphaHitWindow: %s\n", error.getDescription().c_str());
        m_image = Ogre::Image();
        return false;
    }
}

bool AlphaHitWindow::TestClassName(const CEGUI::String& className) {
    return className == "AlphaHitWindow" || className == "PushButton" || className == "ButtonBase" ||
           className == "Window";
}

CEGUI::Window* AlphaHitWindowFactory::createWindow(const CEGUI::String& name) {
    return new AlphaHitWindow(d_type, name);
}

void AlphaHitWindowFactory::destroyWindow(CEGUI::Window* window) {
    delete window;
}

void AlphaHitWindowFactory::Register() {
    static AlphaHitWindowFactory factory;
    CEGUI::WindowFactoryManager& manager = CEGUI::WindowFactoryManager::getSingleton();
    if (!manager.isFactoryPresent(factory.getTypeName())) manager.addFactory(&factory);
}
