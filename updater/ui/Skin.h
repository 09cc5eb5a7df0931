// The updater's pictures, loaded from "skin/<resource>.bmp" beside the program; pure blue is transparent.
#pragma once

#include "platform/mfc/Canvas.h"

#include <map>
#include <memory>
#include <string>

enum SkinPicture : int {
    kPicIcon = 128,
    kPicServerBackground = 329,
    kPicUpdateBackground = 331,
    kPicPagePanel = 333,
    kPicEntry = 335,
    kPicMarker = 337,
    kPicState0 = 338, // 338 to 342 for states 0 to 4
    kPicAreaSelected = 343,
    kPicArea = 344,
    kPicEntrySelected = 345,
    kPicNextNormal = 346,
    kPicNextPressed = 349,
    kPicNextHover = 351,
    kPicOkPressed = 352,
    kPicOkNormal = 353,
    kPicOkHover = 354,
    kPicUpPressed = 355,
    kPicUpNormal = 356,
    kPicUpHover = 357,
    kPicClosePressed = 358,
    kPicCloseNormal = 359,
    kPicCloseHover = 360,
    kPicMinPressed = 361,
    kPicMinNormal = 363,
    kPicMinHover = 364,
    kPicManualPressed = 365,
    kPicManualNormal = 367,
    kPicManualHover = 368,
    kPicProgressPanel = 370,
    kPicBarCurrent = 371,
    kPicBarAll = 373,
};

class Skin {
public:
    // Loads every picture from folder ("skin" beside the program when empty). False when any is missing; those
    // that loaded stay usable.
    bool Load(const std::string& folder = "");
    void Free() { m_pictures.clear(); }
    // An empty picture (drawing nothing) for a resource that did not load.
    const platform::mfc::Picture& Get(int resource) const;

private:
    std::map<int, std::unique_ptr<platform::mfc::Picture>> m_pictures;
    platform::mfc::Picture m_none;
};
