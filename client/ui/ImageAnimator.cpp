/*
 * Plays emoticon pictures whose frames lie in a grid inside one texture. The manager loads the
 * picture as an imageset and, for a list item, makes a private image over the same texture; the
 * update hook then moves that image's area from cell to cell and has the owning list redrawn.
 * Frame counts come from a config file read on first need and are cached by name. Images obtained
 * here go back through Release, which also gives up the imageset behind them.
 */
#include "ui/ImageAnimator.h"

#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "ui/UIServices.h"

#include "core/DebugLog.h"
#include "engine/ResourceManager.h"

#include <CEGUI/CEGUI.h>
#include <OGRE/OgreConfigFile.h>

#include <algorithm>
#include <cstdlib>

AnimatedImage::AnimatedImage(const CEGUI::String& name, ui::Imageset& set, int16_t columns, int16_t rows,
                             CEGUI::ListboxItem* item)
    : CEGUI::BasicImage(name), m_set(set), m_nColumns(columns < 1 ? 1 : columns), m_nRows(rows < 1 ? 1 : rows),
      m_pItem(item) {
    setTexture(set.getTexture());
    ShowCell();
}

void AnimatedImage::ShowCell() {
    const CEGUI::Rectf area = m_set.getImageArea(ui::GridCellName(m_nRow, m_nColumn));
    setArea(area);
    setOffset(CEGUI::Vector2f(0, 0));
}

// Steps at most one cell per call. The call that reaches kFrameTime only adds its time, and the
// next one steps and restarts from zero: with calls of half a kFrameTime, every third call steps.
void AnimatedImage::Update(float elapsed) {
    if (m_nColumns == 1 && m_nRows == 1) return;
    if (m_fElapsed < kFrameTime) {
        m_fElapsed += elapsed;
        return;
    }
    // Runs along a row, then down, then back to the start: with 3 columns and 2 rows, row 0 column
    // 2 is followed by row 1 column 0, and row 1 column 2 by row 0 column 0.
    if (++m_nColumn >= m_nColumns) {
        m_nColumn = 0;
        if (++m_nRow >= m_nRows) m_nRow = 0;
    }
    m_fElapsed = 0.0f;
    ShowCell();
    // The list keeps its drawn geometry until invalidated, so the new cell would not show by
    // itself. The item is a borrowed pointer: release the image before deleting the item.
    if (m_pItem) {
        CEGUI::Window* list = const_cast<CEGUI::Window*>(m_pItem->getOwnerWindow());
        if (list && list->isVisible()) list->invalidate();
    }
}

int16_t AnimatorImageManager::FrameCount(const CEGUI::String& fileName) {
    auto cached = m_cache.find(fileName);
    if (cached != m_cache.end()) return cached->second.first;
    if (!m_bConfigTried) {
        // Set before the attempt, so a missing file is not searched for again until Clear.
        m_bConfigTried = true;
        m_pConfig = SDK::IResourceManager::GetInstance()->OpenConfigFile("smilies.cfg");
        // The parser that asks reads players' chat: a missing file leaves the emoticons still, logged once.
        if (!m_pConfig) DebugPrint("AnimatorImageManager::SetAnimationImage: smilies.cfg not found\n");
    }
    std::string value;
    if (m_pConfig)
        SDK::IResourceManager::GetInstance()->GetConfigSetting(static_cast<Ogre::ConfigFile*>(m_pConfig),
                                                               fileName.c_str(), value);
    const int count = std::atoi(value.c_str());
    // A count that is missing, 0 or absurd is one frame: 0 columns would divide the grid by zero.
    const int16_t frames = static_cast<int16_t>(count < 1 || count > 64 ? 1 : count);
    m_cache[fileName] = {frames, 1};
    return frames;
}

CEGUI::Image* AnimatorImageManager::SetAnimationImage(const char* fileName, CEGUI::ListboxItem* item, int columns,
                                                      int rows) {
    if (!fileName) {
        pErrorReporter->ReportAssert("_fileName", __FILE__, __LINE__, true);
        return nullptr;
    }
    const CEGUI::String picture = CEGUI::String(fileName) + ".tga";
    if (!SDK::IResourceManager::GetInstance()->Exists(picture.c_str())) return nullptr;
    // A -1 in either argument discards both and takes a single row with the configured number of
    // columns.
    if (columns == -1 || rows == -1) {
        rows = 1;
        columns = FrameCount(fileName);
    }
    if (columns < 1 || rows < 1 || !gpGUI) return nullptr;
    ui::Imageset* set = gpGUI->LoadImageset(picture, static_cast<uint32_t>(columns), static_cast<uint32_t>(rows));
    if (!set) return nullptr;
    CEGUI::Image* cell = set->getImage(ui::GridCellName(0, 0));
    // Without an item there is no list to redraw, so the caller gets the imageset's own first
    // cell, which stays still.
    if (!item || !cell) return cell;
    const CEGUI::String name = "AnimatedImage/" + CEGUI::PropertyHelper<std::uint32_t>::toString(m_nNextId++);
    m_images.push_back(
        std::make_unique<AnimatedImage>(name, *set, static_cast<int16_t>(columns), static_cast<int16_t>(rows), item));
    // The manager owns the image; since the vector holds pointers, this address stays valid as
    // more are added.
    return m_images.back().get();
}

void AnimatorImageManager::Update(float elapsed) {
    for (auto& image : m_images)
        image->Update(elapsed);
}

void AnimatorImageManager::Release(const CEGUI::Image* image) {
    if (!image || !gpGUI) return;
    auto it = std::find_if(m_images.begin(), m_images.end(),
                           [image](const std::unique_ptr<AnimatedImage>& own) { return own.get() == image; });
    // An image not made here can only be a plain cell, so its imageset has to be found from the
    // image.
    if (it == m_images.end()) {
        gpGUI->ReleaseImageOfImageset(image);
        return;
    }
    // Taken before the erase, which destroys the image holding the reference; the image goes first
    // because it draws from the set's texture.
    ui::Imageset* set = &(*it)->Set();
    m_images.erase(it);
    gpGUI->ReleaseImageset(set);
}

// Destroys the animated images, so no list item may still point to one afterwards.
void AnimatorImageManager::Clear() {
    m_images.clear();
    m_cache.clear();
    delete static_cast<Ogre::ConfigFile*>(m_pConfig);
    m_pConfig = nullptr;
    m_bConfigTried = false;
}

AnimatorImageManager& GetAnimatorImageManager() {
    static AnimatorImageManager* manager = [] {
        auto* made = new AnimatorImageManager();
        // Installed on first use, so nothing is animated before someone asks for the manager. The
        // hook fetches the manager when it runs, by which time the static is set.
        ui::GetServices().updateAnimators = [](float elapsed) { GetAnimatorImageManager().Update(elapsed); };
        return made;
    }();
    return *manager;
}
