// The pet chart "PetChart": the forms of the selected pet's type, its own form marked, any other form previewed with
// its description while the mouse rests on its label. Its form query serves the pet previews too.
#pragma once

#include <cstdint>
#include <string>

class UIPetChart {
public:
    // The form row of the pet database: the number of forms of the type, the form's description and its texture.
    // Reads only a database some pet panel already opened; without a row the outputs keep what they held.
    static void QueryPetVari(int32_t type, int32_t form, int32_t& formTotal, std::string& describe,
                             std::string& texture);
};
