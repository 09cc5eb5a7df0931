// The load job queue: newly announced monsters are built over frames, one job per frame, each job running as many of
// its five stages in a frame as take under 5 milliseconds each, so that the frame rate holds when many appear.
#pragma once

#include "world/Npc.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

struct EnemyInfo;

class LoadJob {
public:
    enum { RUNNING = 0, DONE = 2 };
    virtual ~LoadJob() = default;
    virtual void Step() = 0;
    virtual void Reset() = 0;
    int32_t m_nState = RUNNING;
};

class MonsterLoadJob : public LoadJob {
public:
    void Step() override;
    void Reset() override { m_nStage = 0; }
    void SetBaseData(const monster_basedata* record);
    int32_t GetStage() const { return m_nStage; }
    const monster_basedata& GetBaseData() const { return m_stBaseData; }

private:
    // Each stage returns normally; a stage that ends the job sets the state to DONE.
    void LoadLocalInfo();
    void CreateEmptyEntity();
    void AddSubEntity();
    void CreateBaseObject();
    void LoadOver();

    int32_t m_nStage = 0;
    monster_basedata m_stBaseData;
    EnemyInfo* m_pEnemyInfo = nullptr;
    SDK::IEntity* m_pEntity = nullptr;
    std::weak_ptr<CBaseObject> m_wpObject;
    std::string m_strKey;
};

class LoadJobQueue {
public:
    // The per-frame step: only the front job works.
    void Update();
    // Removes and deletes every job, front first.
    void Clear();
    void Push(std::unique_ptr<LoadJob> job) { m_LoadList.push_back(std::move(job)); }
    size_t Size() const { return m_LoadList.size(); }

private:
    std::deque<std::unique_ptr<LoadJob>> m_LoadList;
};

extern LoadJobQueue gLoadJobQueue;

namespace MonsterLoader {
// Creates a job (state running, stage 0), appends it to the queue and returns it for its record.
MonsterLoadJob* Push();
} // namespace MonsterLoader
