/*
 * Looks up a pet's carry level over one shared connection; a failed open, prepare or bind gives
 * the same empty text as a missing row.
 */
#include "panels/PetDb.h"

#include "core/DcDatabase.h"

CDcDatabase& PetDb() {
    static CDcDatabase database;
    return database;
}

std::string GetPetXiedaiLevel(int32_t baseId) {
    CDcDatabase& database = PetDb();
    CDcStatement statement;
    if (!OpenGameDb(database, "pet.dc") ||
        !database.Prepare("select xiedai_level from pet where base_id = ?1", statement) ||
        !statement.BindInt(1, baseId) || !statement.Step())
        return std::string();
    return statement.GetText();
}
