/*
 * Turns queued monster records into visible objects in small steps. Push hands out a job that the
 * queue owns, the caller fills in its record, and LoadJobQueue::Update then steps the front job
 * alone until it is done. The five stages run in order and pass their results on through members:
 * the enemy row, a hidden entity, its mesh, the registered object, and last the record's place,
 * speed and flags. A stage that cannot go on sets m_nState to DONE, which ends the job without the
 * later stages.
 */
#include "world/MonsterLoader.h"

#include "world/ObjectManager.h"

#include "engine/Entity.h"
#include "engine/SceneManager.h"
#include "core/DebugLog.h"
#include "core/ReportedStep.h"
#include "core/Utility.h"
#include "ui/CeguiLayer.h"

#include <chrono>
#include <cstring>

LoadJobQueue gLoadJobQueue;

namespace {

constexpr const char* kSource = ".\\src_main\\MonsterLoader";
// Held against the time of a single stage, not the sum: four stages of 4 ms each still run on
// within one call of Step.
constexpr long kStageBudgetMs = 5;

long NowMs() {
    using namespace std::chrono;
    // A steady clock, so a change of the system time cannot distort the difference Step takes.
    return long(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

// The queue owns the job. The returned pointer serves to fill in the record and is dead once
// Update retires the job or Clear drops it.
MonsterLoadJob* MonsterLoader::Push() {
    auto job = std::make_unique<MonsterLoadJob>();
    MonsterLoadJob* raw = job.get();
    gLoadJobQueue.Push(std::move(job));
    return raw;
}

void MonsterLoadJob::SetBaseData(const monster_basedata* record) {
    // The whole record is copied, so the caller's own need not outlive the call; null leaves the
    // job's record as it was.
    if (record) std::memcpy(&m_stBaseData, record, sizeof m_stBaseData);
}

// Runs stages until one uses up the budget, then leaves the rest to the next call. With stages of
// 1, 2 and 7 ms, the first call runs stages 0 to 2 and the next one goes on at stage 3, because
// m_nStage is raised before the return.
void MonsterLoadJob::Step() {
    while (m_nState != DONE) {
        const long start = NowMs();
        const int32_t stage = m_nStage;
        RunReportedStep(kSource, __LINE__, [&] {
            switch (stage) {
            case 0:
                LoadLocalInfo();
                break;
            case 1:
                CreateEmptyEntity();
                break;
            case 2:
                AddSubEntity();
                break;
            case 3:
                CreateBaseObject();
                break;
            default:
                LoadOver();
                break;
            }
        });
        const long took = NowMs() - start;
        DebugPrint2("use time is %d\n", int(took));
        // The last stage ends the job here too, whether or not LoadOver got as far as setting
        // DONE.
        if (stage >= 4) {
            m_nState = DONE;
            return;
        }
        if (m_nState == DONE) return;
        ++m_nStage;
        if (took >= kStageBudgetMs) return;
    }
}

void MonsterLoadJob::LoadLocalInfo() {
    DebugPrint2("LoadLocalInfo start\n");
    m_pEnemyInfo = nullptr;
    // The enemy id comes from the server: one the data lacks ends this job, not the client.
    if (!pUtl || !pUtl->FindEnemy(m_stBaseData.nType, m_pEnemyInfo) || !m_pEnemyInfo) {
        DebugPrint("WARNING: monster %d dropped: no enemy row %d (bVal)\n", int(m_stBaseData.nId),
                   int(m_stBaseData.nType));
        m_nState = DONE;
    }
    DebugPrint2("LoadLocalInfo End\n");
}

void MonsterLoadJob::CreateEmptyEntity() {
    DebugPrint2("CreateEmptyEntity start\n");
    char key[32];
    m_strKey = CObjectManager::MakeEnemyKey(m_stBaseData.nId, key);
    SDK::ISceneManager* scene = SDK::ISceneManager::GetInstance();
    if (!scene || scene->GetEntity(m_strKey)) {
        // Announced twice: the first job built it (or is building it).
        m_nState = DONE;
    } else if ((m_pEntity = scene->CreateEntity(m_strKey))) {
        // Hidden until LoadOver has given the object its place from the record.
        m_pEntity->SetVisible(false);
    } else {
        m_nState = DONE;
    }
    DebugPrint2("CreateEmptyEntity End\n");
}

void MonsterLoadJob::AddSubEntity() {
    DebugPrint2("AddSubEntity start\n");
    if (m_pEntity && m_pEnemyInfo) {
        if (!m_pEntity->SetPart(0, m_pEnemyInfo->szMesh.c_str(), false, false)) {
            // Without a body the monster could be neither seen nor clicked: it is dropped.
            DebugPrint("WARNING: monster %s: enemy %d has no mesh %s; not shown\n", m_strKey.c_str(),
                       int(m_stBaseData.nType), m_pEnemyInfo->szMesh.c_str());
            if (SDK::ISceneManager* scene = SDK::ISceneManager::GetInstance()) scene->RemoveEntity(m_strKey);
            // The scene has just removed the entity, so the pointer must not stay behind.
            m_pEntity = nullptr;
            m_nState = DONE;
            return;
        }
        m_pEntity->ApplyColour();
        m_pEntity->SetVisible(false);
    }
    DebugPrint2("AddSubEntity End\n");
}

void MonsterLoadJob::CreateBaseObject() {
    DebugPrint2("CreateBaseObject start\n");
    m_wpObject.reset();
    if (!pObjectMgr || !m_pEntity) {
        m_nState = DONE;
    } else if (pObjectMgr->AddObject(m_strKey.c_str(), m_pEntity, true, 2, m_wpObject, false) &&
               !m_wpObject.expired()) {
        std::shared_ptr<CBaseObject> object = m_wpObject.lock();
        // A row without a positive scale falls back to 1. The row itself is present, since
        // LoadLocalInfo ends the job when it finds none.
        object->SetScale(m_pEnemyInfo->fScale > 0 ? m_pEnemyInfo->fScale : 1.0f);
        object->ResetNameTag(ui::CodePageString(m_pEnemyInfo->szName.c_str()),
                             "tl:FFF10000 tr:FFF10000 bl:FFF10000 br:FFF10000", false);
        // A row speed of 50 gives 1.0 here; LoadOver later puts the record's own speed in its
        // place.
        object->SetMoveSpeed(m_pEnemyInfo->fSpeed * 0.02f);
        object->SetVisible(false);
    } else {
        // The key is the server's: an object already under it keeps it, and this job ends without a second one.
        DebugPrint("??????? monset %s already exist \n", m_strKey.c_str());
        if (SDK::ISceneManager* scene = SDK::ISceneManager::GetInstance()) scene->RemoveEntity(m_strKey);
        m_pEntity = nullptr;
        m_nState = DONE;
    }
    DebugPrint2("CreateBaseObject End\n");
}

void MonsterLoadJob::LoadOver() {
    DebugPrint2("LoadOver start\n");
    std::shared_ptr<CBaseObject> object = m_wpObject.lock();
    if (auto* monster = dynamic_cast<CNpc*>(object.get())) {
        if (monster->UpdateEnemyInfo(&m_stBaseData)) {
            std::weak_ptr<CBaseObject> registered;
            pObjectMgr->GetObjectPtr(monster, registered);
            pObjectMgr->ShowObject(registered);
            monster->SetMoveSpeed(float(m_stBaseData.nSpeed) / 85.0f);
            // Set bits forbid: bit 0 stops walking and bit 1 stops skills, so flags of 2 leave a
            // monster that walks but uses no skill.
            monster->SetMoveFlag((m_stBaseData.nFlags & 1) == 0);
            monster->SetUseSkillFlag((m_stBaseData.nFlags & 2) == 0);
            monster->SetVisible(true);
            DebugPrint2("==================monster %d is loaded \n", int(m_stBaseData.nId));
        } else {
            // UpdateEnemyInfo refused the record, so the object registered one stage earlier is
            // taken back.
            pObjectMgr->ReleaseObject(m_wpObject);
        }
    }
    m_nState = DONE;
    DebugPrint2("LoadOver End\n");
}

void LoadJobQueue::Update() {
    if (m_LoadList.empty()) return;
    LoadJob* job = m_LoadList.front().get();
    job->Step();
    if (job->m_nState != LoadJob::DONE) return;
    // The job leaves the list before it is destroyed, so the list is already in order while the
    // destructor runs.
    std::unique_ptr<LoadJob> done = std::move(m_LoadList.front());
    m_LoadList.pop_front();
    try {
        done.reset();
    } catch (...) {
        DebugPrint2("a finished load job failed in its destructor\n");
    }
    DebugPrint2("******************m_LoadList size is %d********************\n", int(m_LoadList.size()));
}

void LoadJobQueue::Clear() {
    while (!m_LoadList.empty())
        m_LoadList.pop_front();
}
