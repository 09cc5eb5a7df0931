/*
 * Shows the progress of a scene load and, apart from it, a timed bar. BeginLoading puts up the
 * mask with the map's picture and sets the fraction to 0, CountLoadSteps sets the total, and each
 * Advance widens the bar and redraws at once; EndLoading hides the mask and gives the picture
 * back. The LoadingScreen methods share one total and one fraction. A new total does not rescale
 * the fraction already reached, so it has to be set before the first step. LoadingBar keeps its
 * own time and shares only the window helpers.
 */
#include "world/LoadingScreen.h"

#include "world/SceneControl.h"

#include "shell/GameControl.h"

#include "engine/EngineInterface.h"
#include "engine/ResourceManager.h"
#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/Utility.h"

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include <cstdio>

LoadingBar gLoadingBar;

namespace {

float g_fTotal = 100.0f;
float g_fFraction = 0.0f;

// The width is relative to the parent window: 0.25 fills a quarter of it at any resolution.
void SetBarWidth(const char* window, float fraction) {
    if (CEGUI::Window* bar = ui::FindWindow(window))
        bar->setWidth(CEGUI::UDim(fraction, 0));
}

void SetAlpha(const char* window, float alpha) {
    if (CEGUI::Window* frame = ui::FindWindow(window)) frame->setAlpha(alpha);
}

// One read-only holder per database, opened by its first reader and kept.
CDcDatabase& Held(CDcDatabase& database, const char* file) {
    if (!database.IsOpen()) database.Open(file, DC_OPEN_READONLY, false);
    return database;
}

} // namespace

// The total is a divisor in SetProgress and Advance, so an empty scene (0 steps) counts as 1.
void LoadingScreen::SetTotal(float total) {
    g_fTotal = total > 0 ? total : 1.0f;
}

float LoadingScreen::GetTotal() {
    return g_fTotal;
}

float LoadingScreen::GetFraction() {
    return g_fFraction;
}

// Sets an absolute position: 50 done of 200 gives 0.25. Without the bar window the stored fraction
// stays as it was, so it matches what was last drawn.
void LoadingScreen::SetProgress(float done) {
    const float fraction = done / g_fTotal;
    if (fraction > 1.0f || !ui::FindWindow("ScrMask/PBImg")) return;
    SetBarWidth("ScrMask/PBImg", fraction);
    g_fFraction = fraction;
    Redraw();
}

// Adds to the fraction reached so far: with a total of 200, one step adds 0.005. A step that would
// pass 1 by more than the tolerance is dropped whole, not cut to 1.
void LoadingScreen::Advance(float steps) {
    // The steps add up in floats: the last one may land a hair above 1.
    float fraction = g_fFraction + steps / g_fTotal;
    if (fraction > 1.0f && fraction < 1.0f + 1e-4f) fraction = 1.0f;
    if (fraction > 1.0f || !ui::FindWindow("ScrMask/PBImg")) return;
    SetBarWidth("ScrMask/PBImg", fraction);
    g_fFraction = fraction;
    Redraw();
}

// Does nothing while the mask is hidden. The order matters: the window is rendered without a swap,
// the interface is drawn over it, and only then does the swap show both together. Marking the
// context dirty makes CEGUI draw the new bar width instead of its cached geometry.
void LoadingScreen::Redraw() {
    CEGUI::Window* mask = ui::FindWindow("ScrMask");
    if (!mask || !mask->isVisible() || !SDK::IEngineInterface::Exists()) return;
    if (Ogre::RenderWindow* window = SDK::IEngineInterface::GetInstance()->GetRenderWindow()) {
        // Only the window and the interface: a whole engine frame here would run the game's frame step again, and
        // the interface draws from the engine's frame listener, which a bare window update does not call.
        window->update(false);
        if (CEGUI::System* system = CEGUI::System::getSingletonPtr()) {
            system->getDefaultGUIContext().markAsDirty();
            system->renderAllGUIContexts();
        }
        window->swapBuffers();
    }
}

SceneLoadListener& SceneLoadListener::Instance() {
    static SceneLoadListener listener;
    return listener;
}

// The counts are cleared first, so a failed call leaves them at 0 and the loading screen's old
// total in place. With 120 entities, 30 NPCs and 10 players the total is 160, and each finished
// item moves the bar by 1/160.
bool SceneLoadListener::CountLoadSteps() {
    ResetCounts();
    if (!pSceneCtrl || !pUtl) return false;
    MapLinkInfo link;
    try {
        if (!pUtl->GetMapLink(pSceneCtrl->GetMapIndex(), link)) return false;
    } catch (const FatalReport&) {
        return false;
    }
    if (SceneManager* scene = SceneManager::GetInstancePtr())
        m_nEntityCount = scene->CountSceneEntities((link.szScene + ".osm").c_str());
    m_nNpcCount = pSceneCtrl->LoadSceneNpcIds();
    if (pGameCtrl)
        m_nPlayerCount = int(pSceneCtrl->GetSceneMode() == 2 ? pGameCtrl->m_mapSyncPlayerInfo.size()
                                                              : pGameCtrl->m_mapPlayerInfo.size());
    LoadingScreen::SetTotal(float(m_nEntityCount + m_nNpcCount + m_nUnused + m_nPlayerCount));
    return true;
}

void CSceneControl::BeginLoading(int32_t mapId) {
    try {
        ShowLoadingScreen(mapId);
    } catch (const std::exception& e) {
        DebugPrint("BeginLoading: %s\n", e.what());
        throw;
    }
}

// The previous map's picture is released before its name is cleared, since the name is the only
// record of what to unload.
void CSceneControl::ShowLoadingScreen(int32_t mapId) {
    if (gpGUI && !m_strLoadingPicture.empty()) gpGUI->UnloadImageset(m_strLoadingPicture);
    m_strLoadingPicture.clear();
    static CDcDatabase map;
    // Stays 0 when the map has no row, which makes the name "SCR0.dds"; a value of 12 gives
    // "SCR12.dds".
    int32_t picture = 0;
    CDcStatement statement;
    if (Held(map, "Map.dc").Prepare("select ScrSvr From BigMap Where MapIndex = ?1", statement) &&
        statement.BindInt(1, mapId) && statement.Step())
        picture = statement.GetInt();
    char name[16];
    std::snprintf(name, sizeof name, "SCR%d.dds", int(picture));
    CEGUI::Window* mask = ui::FindWindow("ScrMask");
    if (!mask) return;
    SDK::IResourceManager* resources = SDK::IResourceManager::GetInstance();
    // Map 0 or an absent picture file skips the block that shows the mask; a picture that fails to
    // load with a CEGUI exception still shows it, with the image it had before.
    if (mapId != 0 && gpGUI && resources && resources->Exists(name)) {
        try {
            if (gpGUI->LoadImageset(name, 1, 1)) {
                m_strLoadingPicture = name;
                CEGUI::String image;
                mask->setProperty("Image", gpGUI->MakeImageString(image, name, 0, 0));
            }
        } catch (const CEGUI::Exception& e) {
            DebugPrint("loading picture %s: %s\n", name, e.getMessage().c_str());
        }
        mask->show();
        mask->setAlwaysOnTop(true);
        mask->activate();
    }
    DebugPrint2("loading screen %s: %s, shown %d, parent %s, image %s\n", name, m_strLoadingPicture.c_str(),
                int(mask->isEffectiveVisible()), mask->getParent() ? mask->getParent()->getName().c_str() : "-",
                mask->getProperty("Image").c_str());
    // Returns the stored fraction to 0, so the next load's steps do not add to the last one's. The
    // tip is set after this drawing and appears with the next one.
    LoadingScreen::SetProgress(0);
    LoadingScreen::Redraw();
    static CDcDatabase tips;
    CDcStatement tip;
    if (Held(tips, "lovetips.dc").Prepare("select content from lovetips order by random() limit 1", tip) &&
        tip.Step()) {
        const std::string text = tip.GetText();
        if (CEGUI::Window* window = ui::FindWindow("ScrMask/lovetips"))
            window->setText(reinterpret_cast<const CEGUI::utf8*>(text.c_str()));
    }
    DebugPrint2("loading start....\n");
}

// Logs the fraction before anything is hidden: a value below 1 tells that fewer steps were
// reported than counted.
void CSceneControl::EndLoading() {
    DebugPrint2("loading bar reached %.2f of %.0f steps\n", double(LoadingScreen::GetFraction()),
                double(LoadingScreen::GetTotal()));
    if (gpGUI && !m_strLoadingPicture.empty()) gpGUI->UnloadImageset(m_strLoadingPicture);
    m_strLoadingPicture.clear();
    if (CEGUI::Window* mask = ui::FindWindow("ScrMask")) mask->hide();
    if (CEGUI::Window* window = ui::FindWindow("ScrMask/lovetips")) window->setText("");
    DebugPrint2("loading end....\n");
}

// A duration of 0 is ignored and leaves a running bar untouched. The fill is not reset here; the
// next Step sets it.
void LoadingBar::Start(float duration, bool show, bool hideWhenFull) {
    if (duration == 0) return;
    m_fDuration = duration;
    m_fElapsed = 0;
    m_bHideWhenFull = hideWhenFull;
    if (show) SetAlpha("YCBar", 1.0f);
}

// A duration of 0 means that nothing is running, and returning on it also keeps the division below
// valid. With a duration of 2 and 1.5 elapsed the fill is 0.75.
void LoadingBar::Step(float dt) {
    if (m_fDuration == 0) return;
    m_fElapsed += dt;
    SetFraction(m_fElapsed / m_fDuration, m_bHideWhenFull);
    if (m_fElapsed >= m_fDuration) m_fDuration = 0;
}

// Fractions are held between 0 and 1, so a late frame cannot push the fill beyond its frame.
void LoadingBar::SetFraction(float fraction, bool hideWhenFull) {
    if (!ui::FindWindow("YCBar/Bar")) return;
    if (fraction >= 1.0f) {
        if (hideWhenFull) {
            SetAlpha("YCBar", 0.0f);
            m_fElapsed = 0;
        }
        SetBarWidth("YCBar/Bar", 1.0f);
        return;
    }
    SetBarWidth("YCBar/Bar", fraction < 0 ? 0.0f : fraction);
}

void LoadingBar::Hide() {
    SetAlpha("YCBar", 0.0f);
    m_fElapsed = 0;
}
