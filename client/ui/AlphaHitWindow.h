// A push button that takes the mouse only where its hit-test picture is not transparent (the world map's irregular
// regions), and its window factory.
#pragma once

#include <CEGUI/widgets/PushButton.h>
#include <CEGUI/WindowFactory.h>

#include <OGRE/OgreImage.h>

class AlphaHitWindow : public CEGUI::PushButton {
public:
    static const CEGUI::String WidgetTypeName; // "CEGUI/AlphaHitWindow"
    static const CEGUI::String EventNamespace;

    AlphaHitWindow(const CEGUI::String& type, const CEGUI::String& name);

    // The push button's own test first; then, when the picture has a size, the picture's alpha at the point in
    // window pixels must be above 0. A point outside the picture is no hit.
    bool isHit(const CEGUI::Vector2f& position, const bool allowDisabled = false) const override;
    // The hit-test picture from the resource group "General"; false when it does not load.
    bool LoadHitImage(const CEGUI::String& fileName);
    bool HasHitImage() const { return m_image.getWidth() > 0 && m_image.getHeight() > 0; }
    // The picture as loaded, before any rescale (the region's place and size on a reference screen).
    uint32_t GetMaskWidth() const { return m_source.getWidth(); }
    uint32_t GetMaskHeight() const { return m_source.getHeight(); }
    // The hit test follows the button's size: the loaded picture rescaled (bilinear) to width x height; nothing
    // when it has that size already or none is loaded.
    void ScaleHitImage(uint32_t width, uint32_t height);
    // The name of the picture loaded last (empty without one).
    const CEGUI::String& GetHitImageName() const { return m_strFile; }

    // CEGUI 0.8 dropped the class-name test: ours answers for this class and the classes it derives from.
    static bool TestClassName(const CEGUI::String& className);

private:
    Ogre::Image m_source;
    Ogre::Image m_image;
    CEGUI::String m_strFile;
};

class AlphaHitWindowFactory : public CEGUI::WindowFactory {
public:
    AlphaHitWindowFactory() : CEGUI::WindowFactory(AlphaHitWindow::WidgetTypeName) {}
    CEGUI::Window* createWindow(const CEGUI::String& name) override;
    void destroyWindow(CEGUI::Window* window) override;

    // Registers the one factory with CEGUI's window factory manager, once per CEGUI system.
    static void Register();
};
