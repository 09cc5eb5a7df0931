/*
 * A function-local static holds the database, constructed on the first call.
 */
#include "panels/AdventnoteDb.h"

#include "core/DcDatabase.h"

CDcDatabase& AdventnoteDb() {
    static CDcDatabase database;
    return database;
}

bool OpenAdventnoteDb() {
    return OpenGameDb(AdventnoteDb(), "Adventnote.dc");
}
