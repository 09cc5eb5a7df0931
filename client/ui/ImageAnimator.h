// Animated emoticons and icons inside rich-text list items: a picture holds its frames side by side (a grid
// imageset, Part of COgreCegui), and an animated image steps over the grid's cells twelve times a second. CEGUI 0.8
// copies no images, so the animated image is an image of ours whose area moves over the cells.
#pragma once

#include <CEGUI/BasicImage.h>
#include <CEGUI/String.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace CEGUI {
class ListboxItem;
}
namespace ui {
class Imageset;
}

class AnimatedImage : public CEGUI::BasicImage {
public:
    static constexpr float kFrameTime = 0.083333336f; // 1/12 s

    AnimatedImage(const CEGUI::String& name, ui::Imageset& set, int16_t columns, int16_t rows,
                  CEGUI::ListboxItem* item);

    // Gathers time; once 1/12 s has gathered, the next cell (the gathered time restarts at 0).
    void Update(float elapsed);
    int16_t Column() const { return m_nColumn; }
    int16_t Row() const { return m_nRow; }
    int16_t Columns() const { return m_nColumns; }
    int16_t Rows() const { return m_nRows; }
    CEGUI::ListboxItem* Item() const { return m_pItem; }
    ui::Imageset& Set() const { return m_set; }
    // The texture area shown now.
    const CEGUI::Rectf& Area() const { return d_area; }

private:
    void ShowCell();

    ui::Imageset& m_set;
    float m_fElapsed = 0.0f;
    int16_t m_nRow = 0;
    int16_t m_nColumn = 0;
    int16_t m_nColumns = 1;
    int16_t m_nRows = 1;
    CEGUI::ListboxItem* m_pItem = nullptr; // not owned
};

class AnimatorImageManager {
public:
    ~AnimatorImageManager() { Clear(); }

    // The picture fileName + ".tga" as a grid of columns x rows; -1 takes the frame count of "smilies.cfg" (one
    // row). With an item, an animated image shown by that item; without one, the first cell. Null when the picture
    // is missing or does not load.
    CEGUI::Image* SetAnimationImage(const char* fileName, CEGUI::ListboxItem* item, int columns, int rows);
    void Update(float elapsed);
    void Clear();
    // Gives back an image SetAnimationImage returned: an animated one stops (its item is going) and its grid loses
    // the reference the call took, as does a plain first cell.
    void Release(const CEGUI::Image* image);

    size_t Count() const { return m_images.size(); }
    // The frame count of a picture as "smilies.cfg" gives it (0 when missing), cached.
    int16_t FrameCount(const CEGUI::String& fileName);

private:
    std::vector<std::unique_ptr<AnimatedImage>> m_images;
    std::map<CEGUI::String, std::pair<int16_t, int16_t>> m_cache;
    bool m_bConfigTried = false;
    void* m_pConfig = nullptr; // Ogre::ConfigFile, kept open once read
    uint32_t m_nNextId = 0;
};

// The manager the interface owns; UIModuleManager::Update advances it first.
AnimatorImageManager& GetAnimatorImageManager();
