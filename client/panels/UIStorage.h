// The storage panel's sort: batches of moves the server answers with 0x14002c.
#pragma once

class UIStorage {
public:
    bool IsSorting() const { return m_bSorting; }
    // The next batch of a running sort; the sort of the storage's own grid comes with the panel.
    void SendSort() { m_bSorting = false; }

private:
    bool m_bSorting = false;
};

extern UIStorage gUIStorage;
