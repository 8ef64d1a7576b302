/*
 * Builds the names that a Muxman project's items declare and reference. Each name is joined from a
 * block prefix, a language part and 1-based positions. Menu names start with BlockName and the
 * language part that UnitItemLanguage gives. Title names grow by steps: title, then chain,
 * program, cell, segment and scene, each adding to the one before. Only UnitItemLanguage reads the
 * model, through the DiscVTS language units and the DvdTables code-to-name lookup.
 */
#include "muxman/item_names.h"

#include <algorithm>
#include <vector>

#include "core/bits.h"
#include "model/model.h"

namespace velundra::muxman {
namespace {

std::string Number(std::int64_t n) {
    return std::to_string(n);
}

// Item names end at these characters in some of Muxman's lines, so none may hold them.
bool Unfit(char c) {
    return c == ';' || c == ',' || c == '(' || c == ')' || c == '[' || c == ']' || c == '{' ||
           c == '}' || c == ' ' || c == '\t';
}

std::string Fit(std::string text) {
    // Erase-remove keeps the fit characters in order: "Bengali;Bangla" becomes "BengaliBangla" and
    // "(Afan)Oromo" becomes "AfanOromo".
    text.erase(std::remove_if(text.begin(), text.end(), Unfit), text.end());
    return text;
}

// The code as a name part: letters and digits only (a disc's code bytes may be anything).
std::string CodePart(std::string_view code) {
    std::string part;
    for (char c : code) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            part += c;
        }
    }
    return part;
}

}  // namespace

std::string BlockName(std::int16_t v) {
    // v 3 is title set 2, so the result is "VTS" followed by PadThreeDigits(2).
    return v == 1 ? std::string("VMG") : "VTS" + PadThreeDigits(static_cast<std::int16_t>(v - 1));
}

std::string UnitLanguageCode(std::string_view languageFolder) {
    return languageFolder.empty() ? std::string("en") : std::string(languageFolder);
}

std::string UnitItemLanguage(std::int16_t v, std::int16_t j) {
    // Units 1 to j are named again on every call, so a clash is settled the same way for every j.
    // When j is 0 or less the loop does not run and the name is empty.
    Language& units = DiscVTS().Item(v).Language();
    std::vector<std::string> taken;
    std::string name;
    for (std::int16_t u = 1; u <= j; ++u) {
        const std::string code = units.Item(u).Language_Folder;
        name = Fit(DvdTables().LangCodeToLangNameAnyCase(code));
        if (std::find(taken.begin(), taken.end(), name) != taken.end()) {
            // Say units 1 ("in") and 2 ("id") map to one name N. Unit 2 becomes N+"id". A third
            // "id" unit would also make N+"id", so it becomes N+"id3". An empty code appends "en".
            name += CodePart(UnitLanguageCode(code));
            // Two units of one code: the position tells them apart.
            if (std::find(taken.begin(), taken.end(), name) != taken.end()) {
                name += Number(u);
            }
        }
        taken.push_back(name);
    }
    return name;
}

std::string MenuChainName(std::int16_t v, std::string_view L, std::int32_t k) {
    // Only this chain has no block prefix. MenuProgramName builds on it and gives L
    // "TitleMenuPG1", but MenuCellName does not and gives "VMG" L "PGC1C" plus three digits.
    if (v == 1 && k == 1) {
        return std::string(L) + "TitleMenu";
    }
    return BlockName(v) + std::string(L) + "PGC" + Number(k);
}

std::string MenuProgramName(std::int16_t v, std::string_view L, std::int32_t k, std::int32_t g) {
    return MenuChainName(v, L, k) + "PG" + Number(g);
}

std::string MenuCellName(std::int16_t v, std::string_view L, std::int32_t k, std::int32_t c) {
    // The chain number stays unpadded here, while the cell number is padded.
    return BlockName(v) + std::string(L) + "PGC" + Number(k) + "C" +
           PadThreeDigits(static_cast<std::int16_t>(c));
}

std::string DummyChainName(std::int16_t v, std::string_view L) {
    return BlockName(v) + std::string(L) + "DummyPGC";
}

std::string DummyProgramName(std::int16_t v, std::string_view L) {
    return BlockName(v) + std::string(L) + "DummyProgram";
}

std::string DummyCellName(std::int16_t v, std::string_view L, std::int32_t j) {
    return BlockName(v) + std::string(L) + "DummyCell" + Number(j);
}

std::string SegmentName(std::int16_t v, std::int16_t n) {
    // The title-set number is not padded here, unlike BlockName: v 3 and n 4 give "VTS2_VOBID4".
    return v == 1 ? "VMG_VOBID" + Number(n) : "VTS" + Number(v - 1) + "_VOBID" + Number(n);
}

std::string SceneName(std::int16_t v, std::int16_t n, std::int32_t c) {
    const std::string domain = v == 1 ? std::string("VMG") : "VTS" + Number(v - 1);
    // v 3, n 4 and c 5 give "VTS2_", PadThreeDigits(4), "_Scene_" and PadThreeDigits(5).
    return domain + "_" + PadThreeDigits(static_cast<std::int16_t>(n)) + "_Scene_" +
           PadThreeDigits(static_cast<std::int16_t>(c));
}

std::string DummyMenuSegmentName(std::int16_t v) {
    return v == 1 ? std::string("DummyVIDEOMenu") : "DummyVTS" + Number(v - 1) + "Menu";
}

std::string DummyMenuSceneName(std::int16_t v) {
    return v == 1 ? std::string("DummyVIDEOScene") : "DummyVTS" + Number(v - 1) + "Scene";
}

std::string TitleName(std::int32_t t, std::int32_t j) {
    // t is the title-set number itself, not a DiscVTS position: t 1 and j 2 give "VTS1T2".
    return "VTS" + Number(t) + "T" + Number(j);
}

std::string TitleChainName(std::int32_t t, std::int32_t j, std::int32_t c) {
    return TitleName(t, j) + "PGC" + Number(c);
}

std::string TitleProgramName(std::int32_t t, std::int32_t j, std::int32_t c, std::int32_t g) {
    return TitleChainName(t, j, c) + "PG" + Number(g);
}

std::string TitleCellName(std::int32_t t, std::int32_t j, std::int32_t c, std::int32_t g) {
    // t 1, j 2, c 1 and g 3 give "VTS1T2PGC1PG3C". The segment is "Dummy_VTS1T2PGC1PG3" and the
    // scene is "VTS1T2PGC1PG3_scn".
    return TitleProgramName(t, j, c, g) + "C";
}

std::string TitleSegmentName(std::int32_t t, std::int32_t j, std::int32_t c, std::int32_t g) {
    return "Dummy_" + TitleProgramName(t, j, c, g);
}

std::string TitleSceneName(std::int32_t t, std::int32_t j, std::int32_t c, std::int32_t g) {
    return TitleProgramName(t, j, c, g) + "_scn";
}

}  // namespace velundra::muxman
