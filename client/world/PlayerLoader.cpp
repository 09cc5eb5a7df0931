#include "world/PlayerLoader.h"

#include "world/ObjectManager.h"
#include "world/SceneControl.h"

#include "shell/GameControl.h"

#include "core/ReportedStep.h"

#include <algorithm>
#include <chrono>

PlayerLoadQueue gPlayerLoadQueue;

namespace {

constexpr const char* kSource = ".\\src_main\\PlayerLoader";

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::shared_ptr<CBaseObject> FindPlayerObject(int32_t id) {
    char key[32];
    std::weak_ptr<CBaseObject> found;
    pObjectMgr->GetObject(CObjectManager::MakeRoleKey(id, key), found);
    return found.lock();
}

} // namespace

void PlayerLoadQueue::Push(int32_t id, Built built, bool sync) {
    m_pending.push_back({id, false, sync, std::move(built)});
}

bool PlayerLoadQueue::IsPending(int32_t id) const {
    return std::any_of(m_pending.begin(), m_pending.end(), [id](const Pending& p) { return p.id == id; });
}

void PlayerLoadQueue::SetLeftArea(int32_t id, bool left) {
    for (Pending& pending : m_pending)
        if (pending.id == id) pending.leftArea = left;
}

void PlayerLoadQueue::Update() {
    const int64_t start = NowMs();
    do {
        if (m_pending.empty()) return;
        BuildFront();
    } while (NowMs() - start < kFrameBudgetMs);
}

void PlayerLoadQueue::BuildFront() {
    // Taken off the queue first: whatever the build reports (a report can end in a scene change that clears the
    // queue), the next entry is not removed in its place.
    Pending pending = std::move(m_pending.front());
    m_pending.pop_front();
    if (!pGameCtrl || !pSceneCtrl || !pObjectMgr) return;
    const sql_load_char_list_t* stored =
        pending.sync ? pGameCtrl->FindSyncPlayerInfo(pending.id, false) : pGameCtrl->FindPlayerInfo(pending.id, false);
    // Left the scene while it waited, or built already (announced again after a leave and a return).
    if (!stored || FindPlayerObject(pending.id)) return;
    std::weak_ptr<CBaseObject> out;
    if (pending.sync) {
        // The mode's model reads the record the controller keeps for it.
        CBaseObject* made = nullptr;
        RunReportedStep(kSource, __LINE__, [&] { made = pSceneCtrl->LoadPlayerRole(stored); });
        if (made) pObjectMgr->GetObjectPtr(made, out);
    } else {
        const sql_load_char_list_t record = *stored;
        RunReportedStep(kSource, __LINE__, [&] { pSceneCtrl->LoadPlayer(&record, out); });
    }
    std::shared_ptr<CBaseObject> object = out.lock();
    if (object && pending.built) RunReportedStep(kSource, __LINE__, [&] { pending.built(object, pending.leftArea); });
}
