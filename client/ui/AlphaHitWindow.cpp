/*
 * Narrows a button's hits to the parts of a picture that are not transparent. Loading fills
 * m_source and m_image alike, scaling rebuilds m_image from m_source, and isHit reads m_image
 * alone, so the picture has to be rescaled when the button's size changes. The factory lets CEGUI
 * create and delete these buttons by type name.
 */
#include "ui/AlphaHitWindow.h"

#include "core/DebugLog.h"

#include <CEGUI/CEGUI.h>
#include <OGRE/OgreColourValue.h>
#include <OGRE/OgreException.h>
#include <OGRE/OgreResourceGroupManager.h>

#include <algorithm>

const CEGUI::String AlphaHitWindow::WidgetTypeName("CEGUI/AlphaHitWindow");
const CEGUI::String AlphaHitWindow::EventNamespace("AlphaHitWindow");

AlphaHitWindow::AlphaHitWindow(const CEGUI::String& type, const CEGUI::String& name) : CEGUI::PushButton(type, name) {}

bool AlphaHitWindow::isHit(const CEGUI::Vector2f& position, const bool allowDisabled) const {
    if (!CEGUI::PushButton::isHit(position, allowDisabled)) return false;
    if (!HasHitImage()) return true;
    const CEGUI::Vector2f local = CEGUI::CoordConverter::screenToWindow(*this, position);
    // Must come before the cast: -0.5 would truncate to 0 and pass as the first column.
    if (local.d_x < 0 || local.d_y < 0) return false;
    const size_t x = static_cast<size_t>(local.d_x), y = static_cast<size_t>(local.d_y);
    if (x >= m_image.getWidth() || y >= m_image.getHeight()) return false;
    return m_image.getColourAt(x, y, 0).a > 0.0f;
}

bool AlphaHitWindow::LoadHitImage(const CEGUI::String& fileName) {
    // Without the engine's resources (the interface-only tests) there is nothing to load from.
    if (!Ogre::ResourceGroupManager::getSingletonPtr()) return false;
    try {
        m_source.load(fileName.c_str(), "General");
        m_image = m_source;
        m_strFile = fileName;
        return HasHitImage();
    } catch (const Ogre::Exception& error) {
        DebugPrint("AlphaHitWindow: %s\n", error.getDescription().c_str());
        // Both pictures are emptied, so HasHitImage turns false and the button falls back to the
        // push button's own test.
        m_source = Ogre::Image();
        m_image = Ogre::Image();
        m_strFile.clear();
        return false;
    }
}

void AlphaHitWindow::ScaleHitImage(uint32_t width, uint32_t height) {
    if (m_source.getWidth() == 0 || m_source.getHeight() == 0 || width == 0 || height == 0) return;
    if (m_image.getWidth() == width && m_image.getHeight() == height) return;
    try {
        // Starting from the loaded picture each time keeps the blur of repeated rescales from
        // adding up.
        m_image = m_source;
        // The size is capped because resize takes 16-bit values: 65536 would wrap to 0.
        m_image.resize(Ogre::ushort(std::min<uint32_t>(width, 0xFFFF)),
                       Ogre::ushort(std::min<uint32_t>(height, 0xFFFF)), Ogre::Image::FILTER_BILINEAR);
    } catch (const Ogre::Exception& error) {
        DebugPrint("AlphaHitWindow: the hit picture cannot be rescaled: %s\n", error.getDescription().c_str());
        m_image = m_source;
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
    // The manager keeps a pointer to the factory, so the object is static and outlives this call.
    static AlphaHitWindowFactory factory;
    CEGUI::WindowFactoryManager& manager = CEGUI::WindowFactoryManager::getSingleton();
    if (!manager.isFactoryPresent(factory.getTypeName())) manager.addFactory(&factory);
}
