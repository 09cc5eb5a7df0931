#include "panels/UIPetChart.h"

#include "panels/PetDb.h"

#include "core/DcDatabase.h"

void UIPetChart::QueryPetVari(int32_t type, int32_t form, int32_t& formTotal, std::string& describe,
                              std::string& texture) {
    CDcDatabase& database = PetDb();
    if (!database.IsOpen()) return;
    CDcStatement statement;
    if (!database.Prepare("select FormTotal, Describe, change_texure from petvari where Type = ?1 and Form = ?2",
                          statement) ||
        !statement.BindInt(1, type) || !statement.BindInt(2, form) || !statement.Step())
        return;
    formTotal = statement.GetInt();
    describe = statement.GetText();
    texture = statement.GetText();
}
