/*
 * Looks up the fixed reference tables: language codes by a linear scan, matrix and list-name
 * entries by position through At, whose bounds check throws on a bad position. The language and
 * list-name lookups run inside OnErrorEnd under their class and method names.
 */
#include "model/dvd_tables.h"

#include "model/dvd_reference_tables.h"
#include "platform/text.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

template <class Table>
auto At(const Table& table, std::int16_t position) {
    // at() on a negative position converted to size_t fails as well.
    return table.at(static_cast<std::size_t>(position));
}

}  // namespace

std::string CLsDVD::priv_LangCodeToLangName(std::string_view LanCode) const {
    return OnErrorEnd(Proc{"CLsDVD", "priv_LangCodeToLangName"}, [&] {
        for (const LanguageCode& entry : kLanguageCodes) {
            if (entry.code == LanCode) {
                return std::string(entry.name);
            }
        }
        // An unknown code, an empty one or one in the wrong case falls back to English rather than
        // failing.
        return std::string("English");
    });
}

std::string CLsDVD::LangCodeToLangNameAnyCase(std::string_view LanCode) const {
    return priv_LangCodeToLangName(platform::LowerAscii(LanCode));
}

std::int16_t CLsDVD::Intra(std::int16_t Code) const { return At(kDefaultIntraMatrix, Code); }

std::int16_t CLsDVD::NonIntra(std::int16_t Code) const {
    return At(kDefaultNonIntraMatrix, Code);
}

std::string CLsDVD::Language_Array(std::int16_t Code) const {
    return OnErrorEnd(Proc{"CLsDVD", "Language_Array"},
                      [&] { return std::string(At(kLanguageListNames, Code)); });
}

}  // namespace velundra
