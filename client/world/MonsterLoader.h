// The queued loader of monster models.
#pragma once

class LoadJobQueue {
public:
    // Drops every pending load job (before a scene switch).
    static void Clear() {}
};
