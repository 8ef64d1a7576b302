#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velundra {

// The fixed reference tables for DVD work: language codes and names, the names for
// selection lists and the two default quantiser matrices. One shared instance,
// DvdTables() (model_roots.h).
class CLsDVD {
public:
    // The English name of a two-letter code, compared exactly (case counts); "English" for
    // any text that is not a code of the table.
    std::string priv_LangCodeToLangName(std::string_view LanCode) const;
    // The same whatever the case of the letters ("EN" is English, as "en" is): what a disc
    // carries is matched this way, so that every reader of disc codes names them alike.
    std::string LangCodeToLangNameAnyCase(std::string_view LanCode) const;
    // Entry Code (0 to 63) of a matrix, row by row. A position outside the matrix raises
    // "Subscript out of range" for the caller's handler.
    std::int16_t Intra(std::int16_t Code) const;
    std::int16_t NonIntra(std::int16_t Code) const;
    // Entry Code (0 to 139) of the list names; a position outside reports and ends.
    std::string Language_Array(std::int16_t Code) const;
};

}  // namespace velundra
