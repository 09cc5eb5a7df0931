/*
 * Reads a fixed set of numbered bitmaps from one folder into a map and hands them out by number.
 * One that did not load is simply absent from the map and is answered with a shared empty picture.
 */
#include "updater/ui/Skin.h"

#include "updater/ModulePath.h"

namespace {

const int kResources[] = {128, 329, 331, 333, 335, 337, 338, 339, 340, 341, 342, 343, 344, 345, 346, 349, 351, 352,
                          353, 354, 355, 356, 357, 358, 359, 360, 361, 363, 364, 365, 367, 368, 370, 371, 373};

} // namespace

bool Skin::Load(const std::string& folder) {
    std::string where = folder.empty() ? ModulePath("skin") : folder;
    bool all = true;
    for (int resource : kResources) {
        auto picture = std::make_unique<platform::mfc::Picture>();
        if (!picture->Load(where + "/" + std::to_string(resource) + ".bmp")) {
            UpdaterDebug("skin: picture %d is missing in %s\n", resource, where.c_str());
            all = false;
            continue;
        }
        // A second Load destroys the picture held before, so pointers taken from Get go stale.
        m_pictures[resource] = std::move(picture);
    }
    return all;
}

const platform::mfc::Picture& Skin::Get(int resource) const {
    auto found = m_pictures.find(resource);
    return found == m_pictures.end() ? m_none : *found->second;
}
