// The pet family's database "pet.dc", opened once when first asked and shared by the pet panels.
#pragma once

#include <cstdint>
#include <string>

class CDcDatabase;

CDcDatabase& PetDb();
// The carry level text of a pet base id; empty when the pet has no row or the database cannot be read.
std::string GetPetXiedaiLevel(int32_t baseId);
