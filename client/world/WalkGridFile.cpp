// The walk-grid file of a map ("<scene>.ent": int32 width, int32 height, one byte per cell, bit 0 blocked). It is
// read through the resource stream so that maps inside packs work; a file that does not fit the map fails the load
// and leaves the previous grid in place.
#include "world/SceneControl.h"

#include "core/DebugLog.h"

#include <Ogre.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Checks the header against the expected size and copies the cells it has; cells the data does not reach stay
// blocked. False (and a warning) when the header does not fit.
bool ReadCells(const uint8_t* data, size_t size, int32_t width, int32_t height, std::vector<uint8_t>& cells,
               const char* source) {
    int32_t header[2] = {-1, -1};
    if (size >= 8) std::memcpy(header, data, 8);
    if (header[0] != width || header[1] != height) {
        DebugPrint("WARNING: MapEvtData Error! %s is %d x %d, the map needs %d x %d\n", source, int(header[0]),
                   int(header[1]), int(width), int(height));
        return false;
    }
    const size_t available = size - 8;
    std::memcpy(cells.data(), data + 8, std::min(available, cells.size()));
    return true;
}

} // namespace

bool CSceneControl::AllocWalkGrid() {
    m_vecWalkGrid.clear();
    // The bounds come from bounding boxes and carry float noise (16 arrives as 15.999999, which would lose a row):
    // they count in thousandths of a unit, as the path search does.
    auto cells = [](float size) {
        return int32_t(std::trunc((std::round(double(size) * 1000.0) / 1000.0 + 0.5) * 2.0));
    };
    m_nWalkGridWidth = cells(m_fMapWidth);
    m_nWalkGridHeight = cells(m_fMapHeight);
    if (m_nWalkGridWidth <= 0 || m_nWalkGridHeight <= 0) return false;
    try {
        m_vecWalkGrid.assign(size_t(m_nWalkGridWidth) * size_t(m_nWalkGridHeight), 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CSceneControl::ReadWalkGridFile(const char* path) {
    if (m_vecWalkGrid.empty()) return false;
    std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file) {
        DebugPrint("WARNING: fp (walk grid %s does not open)\n", path ? path : "");
        return false;
    }
    std::vector<uint8_t> data(8 + m_vecWalkGrid.size());
    const size_t size = std::fread(data.data(), 1, data.size(), file);
    std::fclose(file);
    return ReadCells(data.data(), size, m_nWalkGridWidth, m_nWalkGridHeight, m_vecWalkGrid, path);
}

bool CSceneControl::LoadWalkGrid(const char* name) {
    // The cells are read into a new buffer: a failed load keeps the grid of the previous map.
    const std::vector<uint8_t> previous = m_vecWalkGrid;
    const int32_t previousWidth = m_nWalkGridWidth, previousHeight = m_nWalkGridHeight;
    auto fail = [&] {
        m_vecWalkGrid = previous;
        m_nWalkGridWidth = previousWidth;
        m_nWalkGridHeight = previousHeight;
        return false;
    };
    if (!name || !AllocWalkGrid()) return fail();
    Ogre::DataStreamPtr stream;
    try {
        if (Ogre::ResourceGroupManager::getSingletonPtr() &&
            Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup(name))
            stream = Ogre::ResourceGroupManager::getSingleton().openResource(name, Ogre::RGN_AUTODETECT, nullptr,
                                                                              false);
    } catch (const Ogre::Exception& e) {
        DebugPrint2("%s\n", e.getDescription().c_str());
    }
    if (!stream) {
        DebugPrint("WARNING: fp (walk grid %s is not a resource)\n", name);
        return fail();
    }
    std::vector<uint8_t> data(8 + m_vecWalkGrid.size());
    const size_t size = stream->read(data.data(), data.size());
    if (!ReadCells(data.data(), size, m_nWalkGridWidth, m_nWalkGridHeight, m_vecWalkGrid, name)) return fail();
    m_pNavGrid->Free();
    m_pNavGrid->Build(m_nWalkGridWidth, m_nWalkGridHeight, 500, 500, m_vecWalkGrid.data());
    return true;
}
