/*
 * Plays a fixed, timed sequence on the local player and a nearby NPC, saving pictures and logging
 * the state of the head windows. RunHeadWindowHook is called each frame, adds the frame time to a
 * clock and runs at most one step per call, so a long frame delays later steps but skips none. The
 * helpers share one Hook object, which holds the clock, the step and the chosen target. It stays
 * idle unless two environment variables switch it on.
 */
#include "gameui/HeadWindowHook.h"

#include "gameui/BuffIconStrip.h"
#include "gameui/BuffChanges.h"
#include "shell/GameControl.h"
#include "world/BaseObject.h"
#include "world/HeadWindows.h"
#include "world/ObjectManager.h"
#include "world/SceneControl.h"

#include "engine/EngineInterface.h"
#include "ui/Tooltips.h"
#include "ui/WidgetFactory.h"
#include "core/DebugLog.h"

#include <CEGUI/CEGUI.h>

#include <cstdlib>
#include <string>

namespace {

// The buff the hook gives: effect 101 of the sample table ("Swift"), key 10000 (a timed state of the client's own),
// 25 seconds.
constexpr uint32_t kEffect = 101;
constexpr int32_t kKey = 10000;
constexpr double kSeconds = 25.0;

struct Hook {
    bool checked = false;
    bool enabled = false;
    std::string folder;
    // Seconds spent in the world with a local player; it stands still otherwise and is not reset
    // on leaving.
    float clock = 0.0f;
    float nextReport = 0.0f;
    int step = 0;
    int popups = 0;
    // Weak, so the hook does not keep the NPC alive; each use locks it again and copes with null.
    std::weak_ptr<CBaseObject> target;
};

Hook& TheHook() {
    static Hook hook;
    return hook;
}

void Shot(const Hook& hook, const char* name) {
    if (!SDK::IEngineInterface::Exists()) return;
    const std::string path = hook.folder + "/" + name;
    SDK::IEngineInterface::GetInstance()->SaveScreenshot(path.c_str());
    DebugPrint("heads hook: picture %s\n", path.c_str());
}

bool BuffTooltipShown() {
    CEGUI::String expected;
    GetBuffTooltip(int32_t(kEffect), expected);
    // An empty expected text counts as not shown, otherwise it would match an empty tooltip.
    return !expected.empty() && GetTooltipText() == expected;
}

void Report(const Hook& hook, CBaseObject& me) {
    CEGUI::Window* icon = gPlayerBuffIconStrip.GetIcon(0);
    // The remaining time is read from the icon's first child, so the child count is checked before
    // indexing.
    CEGUI::Window* time = icon && icon->getChildCount() > 0 ? icon->getChildAtIdx(0) : nullptr;
    const ChatBubbleSlot& bubble = me.GetHeadWindows().bubbles[0];
    std::shared_ptr<CBaseObject> target = hook.target.lock();
    CEGUI::Window* marker = gSelIndicator.GetWindow();
    float popupY = -1;
    int popupsShown = 0;
    if (target) {
        for (const HpPopupSlot& slot : target->GetHeadWindows().popups) {
            if (!slot.window || !slot.window->isVisible()) continue;
            ++popupsShown;
            // Visible slots are all counted, but the height comes from the last active one; -1 in
            // the log means there was none.
            if (slot.active) popupY = slot.window->getYPosition().d_scale;
        }
    }
    auto tagShown = [](const CBaseObject* object) {
        const UIWnd_t* tag = object ? object->GetHeadWindows().headWindow : nullptr;
        return tag && tag->window && tag->window->isVisible() ? 1 : 0;
    };
    DebugPrint("heads hook: t=%.1f icon %d time '%s' tooltip %d bubble %d alpha %.2f marker %d x %.3f popups %d y %.3f "
               "tags me %d target %d\n",
               hook.clock, icon && icon->isVisible() ? 1 : 0, time && time->isVisible() ? time->getText().c_str() : "",
               BuffTooltipShown() ? 1 : 0, bubble.window && bubble.window->isVisible() ? 1 : 0,
               bubble.window ? bubble.window->getAlpha() : 0.0f, marker && marker->isVisible() ? 1 : 0,
               marker ? marker->getXPosition().d_scale : 0.0f, popupsShown, popupY, tagShown(&me),
               tagShown(target.get()));
}

void GiveBuff(CBaseObject& me) {
    MsgFight::OnBuffAdd(&me, int32_t(kEffect), kKey, kSeconds);
    DebugPrint("heads hook: buff %u given, the player holds %d\n", kEffect, int(me.GetBuffs().size()));
}

void PopDamage(Hook& hook) {
    std::shared_ptr<CBaseObject> target = hook.target.lock();
    // Without a target the counter stays put too, so the series would still begin with the miss.
    if (!target) return;
    HpPopupArgs args;
    // A miss, then numbers that grow, every third one a critical hit.
    args.value = hook.popups == 0 ? 0 : -15 * hook.popups;
    args.r = 1.0f, args.g = 0.25f, args.b = 0.15f;
    // The five calls of a run give 0, -15, -30, -45 and -60; only the third, with popups at 2, is
    // emphasised.
    args.emphasised = hook.popups % 3 == 2;
    target->SetHpArgs(&args);
    target->NewHPPopup(target->GetHpArgs(), false);
    ++hook.popups;
}

// The interface's pointer on the buff icon, as the mouse would rest there.
void HoverFirstIcon() {
    CEGUI::Window* icon = gPlayerBuffIconStrip.GetIcon(0);
    auto* system = CEGUI::System::getSingletonPtr();
    if (!icon || !system) return;
    const CEGUI::Rectf area = icon->getUnclippedOuterRect().get();
    system->getDefaultGUIContext().injectMousePosition(area.left() + area.getWidth() / 2,
                                                       area.top() + area.getHeight() / 2);
}

// The scene NPC nearest the player, picked as a click on its body picks it.
void SelectNearestNpc(CBaseObject& me) {
    std::shared_ptr<CBaseObject> nearest;
    float best = 0;
    for (const std::weak_ptr<CBaseObject>& entry : pSceneCtrl->GetSceneNpcs()) {
        std::shared_ptr<CBaseObject> npc = entry.lock();
        if (!npc || !npc->GetEntity()) continue;
        const float distance = npc->GetPositionVector().distance(me.GetPositionVector());
        // The first usable NPC is taken whatever its distance, so the starting 0 in best is never
        // compared; on a tie the earlier one stays.
        if (!nearest || distance < best) {
            nearest = npc;
            best = distance;
        }
    }
    if (nearest) pSceneCtrl->SelectObject(0, nearest->GetEntity(), 0, 0);
}

} // namespace

void RunHeadWindowHook(float seconds) {
    Hook& hook = TheHook();
    if (!hook.checked) {
        hook.checked = true;
        const char* folder = std::getenv("SUNHOLLOW_HEADS_HOOK");
        // The first variable only has to exist, while the folder must also be non-empty. The
        // result is kept for the whole run of the program.
        hook.enabled = std::getenv("SUNHOLLOW_NONINTERACTIVE") && folder && *folder;
        if (hook.enabled) hook.folder = folder;
    }
    if (!hook.enabled || !pGameCtrl || !pGameCtrl->IsInWorld() || !pObjectMgr) return;
    // This shared pointer keeps the player alive for the whole call, since the helpers take him by
    // plain reference.
    std::shared_ptr<CBaseObject> me = pObjectMgr->GetMe();
    if (!me) return;
    hook.clock += seconds;
    if (hook.clock >= hook.nextReport && hook.step > 0) {
        // Counted from the current clock, not from the missed due time, so a long frame yields one
        // report instead of a burst.
        hook.nextReport = hook.clock + 0.5f;
        Report(hook, *me);
    }
    switch (hook.step) {
    case 0:
        // SelectNearestNpc uses pSceneCtrl unchecked, so this step waits until it exists.
        if (hook.clock < 1.0f || !pSceneCtrl) return;
        SelectNearestNpc(*me);
        // Read back from the player after the selection; it may be empty, and the sequence then
        // goes on without pop-ups.
        hook.target = me->GetAttackObject();
        // The player's own change of target attaches the marker; until it does, the hook attaches it as it would.
        if (!gSelIndicator.GetOwner() && !hook.target.expired())
            gSelIndicator.Attach(hook.target, "set:MainUI2 image:Select");
        DebugPrint("heads hook: target %d\n", hook.target.lock() ? int(hook.target.lock()->GetID()) : -1);
        ++hook.step;
        break;
    case 1:
        if (hook.clock < 1.5f) return;
        GiveBuff(*me);
        ++hook.step;
        break;
    case 2:
        if (hook.clock < 2.0f) return;
        me->ShowChatBubble("Fine weather for the harvest!");
        PopDamage(hook);
        ++hook.step;
        break;
    case 3:
    case 4:
    case 5:
    case 6:
        // Steps 3 to 6 fall due at 3, 4, 5 and 6 seconds. The pointer moves at step 3, one second
        // before the picture of step 4.
        if (hook.clock < 2.0f + float(hook.step - 2)) return;
        PopDamage(hook);
        if (hook.step == 3) HoverFirstIcon();
        if (hook.step == 4) Shot(hook, "heads_buff_tooltip_popups.png");
        ++hook.step;
        break;
    case 7:
        // 0.3 seconds after the last pop-up's due time of 6.0.
        if (hook.clock < 6.3f) return;
        Shot(hook, "heads_popups_rising.png");
        ++hook.step;
        break;
    case 8:
        if (hook.clock < 14.0f) return;
        Shot(hook, "heads_bubble_gone.png");
        DebugPrint("heads hook: done\n");
        ++hook.step;
        break;
    // Step 9 is the end: nothing more is played, but the half-second reports above continue.
    default:
        break;
    }
}
