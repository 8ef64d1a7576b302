/*
 * Holds constant DVD reference data: a table that pairs two-letter language codes with English
 * names, a separate list of names for selection lists, and the two default MPEG-2 quantiser
 * matrices. Everything is inline constexpr, so every file that includes the header shares one
 * definition and can use the data in constant expressions. The code table and the name list are
 * ordered differently: Albanian follows Afrikaans in the name list but sits under "sq" far down
 * the code table, so an index into one cannot be used directly in the other. Every matrix entry
 * lies between 8 and 83, inside the 8-bit range that MPEG-2 matrices allow.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace velundra {

// One row of kLanguageCodes. A name does not identify a single code: "English" stands under the
// two-blank code and "en", "Indonesian" under "id" and "in", "Hebrew" under "he" and "iw", and
// "Yiddish" under "ji" and "yi". A search from name to code therefore gets whichever of the two
// rows it meets.
struct LanguageCode {
    // Every code in the table is two characters long: two lowercase letters, or two blanks at
    // position 0. Both fields view string literals, so the table owns nothing and stays valid for
    // the whole run.
    std::string_view code;
    // The English name shown to the user. Some names hold two forms joined by ";" or ","
    // ("Bengali;Bangla", "Latvian,Lettish", "Pashto,Pushto"), and one begins with a bracket
    // ("(Afan)Oromo"), so splitting or sorting by name meets these characters.
    std::string_view name;
};

// Two-letter language codes and their English names. Position 0 is the code of two blanks;
// the rest run in alphabetical order and keep the older codes "in", "iw" and "ji" beside
// "id", "he" and "yi", because discs still carry them.
inline constexpr std::array<LanguageCode, 143> kLanguageCodes{{
    {"  ", "English"},
    {"aa", "Afar"},
    {"ab", "Abkhazian"},
    {"af", "Afrikaans"},
    {"am", "Amharic"},
    {"ar", "Arabic"},
    {"as", "Assamese"},
    {"ay", "Aymara"},
    {"az", "Azerbaijani"},
    {"ba", "Bashkir"},
    {"be", "Byelorussian"},
    {"bg", "Bulgarian"},
    {"bh", "Bihari"},
    {"bi", "Bislama"},
    {"bn", "Bengali;Bangla"},
    {"bo", "Tibetan"},
    {"br", "Breton"},
    {"ca", "Catalan"},
    {"co", "Corsican"},
    {"cs", "Czech"},
    {"cy", "Welsh"},
    {"da", "Danish"},
    {"de", "German"},
    {"dz", "Bhutani"},
    {"el", "Greek"},
    {"en", "English"},
    {"eo", "Esperanto"},
    {"es", "Spanish"},
    {"et", "Estonian"},
    {"eu", "Basque"},
    {"fa", "Persian"},
    {"fi", "Finnish"},
    {"fj", "Fiji"},
    {"fo", "Faroese"},
    {"fr", "French"},
    {"fy", "Frisian"},
    {"ga", "Irish"},
    {"gd", "Gaelic"},
    {"gl", "Galician"},
    {"gn", "Guarani"},
    {"gu", "Gujarati"},
    {"ha", "Hausa"},
    {"he", "Hebrew"},
    {"hi", "Hindi"},
    {"hr", "Croatian"},
    {"hu", "Hungarian"},
    {"hy", "Armenian"},
    {"ia", "Interlingua"},
    {"id", "Indonesian"},
    {"ie", "Interlingue"},
    {"ik", "Inupiak"},
    {"in", "Indonesian"},
    {"is", "Icelandic"},
    {"it", "Italian"},
    {"iu", "Inuktitut"},
    {"iw", "Hebrew"},
    {"ja", "Japanese"},
    {"ji", "Yiddish"},
    {"jw", "Javanese"},
    {"ka", "Georgian"},
    {"kk", "Kazakh"},
    {"kl", "Greenlandic"},
    {"km", "Cambodian"},
    {"kn", "Kannada"},
    {"ko", "Korean"},
    {"ks", "Kashmiri"},
    {"ku", "Kurdish"},
    {"ky", "Kirghiz"},
    {"la", "Latin"},
    {"ln", "Lingala"},
    {"lo", "Laothian"},
    {"lt", "Lithuanian"},
    {"lv", "Latvian,Lettish"},
    {"mg", "Malagasy"},
    {"mi", "Maori"},
    {"mk", "Macedonian"},
    {"ml", "Malayalam"},
    {"mn", "Mongolian"},
    {"mo", "Moldavian"},
    {"mr", "Marathi"},
    {"ms", "Malay"},
    {"mt", "Maltese"},
    {"my", "Burmese"},
    {"na", "Nauru"},
    {"ne", "Nepali"},
    {"nl", "Dutch"},
    {"no", "Norwegian"},
    {"oc", "Occitan"},
    {"om", "(Afan)Oromo"},
    {"or", "Oriya"},
    {"pa", "Punjabi"},
    {"pl", "Polish"},
    {"ps", "Pashto,Pushto"},
    {"pt", "Portuguese"},
    {"qu", "Quechua"},
    {"rm", "Rhaeto-Romance"},
    {"rn", "Kirundi"},
    {"ro", "Romanian"},
    {"ru", "Russian"},
    {"rw", "Kinyarwanda"},
    {"sa", "Sanskrit"},
    {"sd", "Sindhi"},
    {"sg", "Sangho"},
    {"sh", "Serbo-Croatian"},
    {"si", "Sinhalese"},
    {"sk", "Slovak"},
    {"sl", "Slovenian"},
    {"sm", "Samoan"},
    {"sn", "Shona"},
    {"so", "Somali"},
    {"sq", "Albanian"},
    {"sr", "Serbian"},
    {"ss", "Siswati"},
    {"st", "Sesotho"},
    {"su", "Sundanese"},
    {"sv", "Swedish"},
    {"sw", "Swahili"},
    {"ta", "Tamil"},
    {"te", "Telugu"},
    {"tg", "Tajik"},
    {"th", "Thai"},
    {"ti", "Tigrinya"},
    {"tk", "Turkmen"},
    {"tl", "Tagalog"},
    {"tn", "Setswana"},
    {"to", "Tonga"},
    {"tr", "Turkish"},
    {"ts", "Tsonga"},
    {"tt", "Tatar"},
    {"tw", "Twi"},
    {"ug", "Uighur"},
    {"uk", "Ukrainian"},
    {"ur", "Urdu"},
    {"uz", "Uzbek"},
    {"vi", "Vietnamese"},
    {"vo", "Volapuk"},
    {"wo", "Wolof"},
    {"xh", "Xhosa"},
    {"yi", "Yiddish"},
    {"yo", "Yoruba"},
    {"za", "Zhuang"},
    {"zh", "Chinese"},
    {"zu", "Zulu"},
}};

// Language names for selection lists ("Indonesian" stands twice, as the dialogs expect).
inline constexpr std::array<std::string_view, 140> kLanguageListNames{
    "Afar", "Abkhazian", "Afrikaans", "Albanian", "Amharic",
    "Arabic", "Armenian", "Assamese", "Aymara", "Azerbaijani",
    "Bashkir", "Basque", "Bhutani", "Byelorussian", "Bihari",
    "Bislama", "Bengali;Bangla", "Breton", "Bulgarian", "Burmese",
    "Cambodian", "Catalan", "Chinese", "Corsican", "Croatian",
    "Czech", "Danish", "Dutch", "English", "Esperanto",
    "Estonian", "Finnish", "Fiji", "Faroese", "French",
    "Frisian", "Irish", "Gaelic", "Galician", "German",
    "Greek", "Guarani", "Georgian", "Greenlandic", "Gujarati",
    "Hausa", "Hebrew", "Hindi", "Hungarian", "Icelandic",
    "Interlingua", "Indonesian", "Interlingue", "Inupiak", "Indonesian",
    "Italian", "Inuktitut", "Japanese", "Javanese", "Kazakh",
    "Kinyarwanda", "Kannada", "Kirundi", "Korean", "Kashmiri",
    "Kurdish", "Kirghiz", "Latin", "Lingala", "Laothian",
    "Lithuanian", "Latvian,Lettish", "Malagasy", "Maori", "Macedonian",
    "Malayalam", "Marathi", "Malay", "Maltese", "Moldavian",
    "Mongolian", "Nauru", "Nepali", "Norwegian", "Occitan",
    "(Afan)Oromo", "Oriya", "Persian", "Punjabi", "Polish",
    "Pashto,Pushto", "Portuguese", "Quechua", "Rhaeto-Romance", "Romanian",
    "Russian", "Samoan", "Sangho", "Sanskrit", "Setswana",
    "Sindhi", "Serbo-Croatian", "Sinhalese", "Slovak", "Slovenian",
    "Shona", "Somali", "Spanish", "Serbian", "Siswati",
    "Sesotho", "Sundanese", "Swedish", "Swahili", "Tamil",
    "Telugu", "Tajik", "Thai", "Tibetan", "Tigrinya",
    "Turkmen", "Tagalog", "Tonga", "Turkish", "Tsonga",
    "Tatar", "Twi", "Uighur", "Ukrainian", "Urdu",
    "Uzbek", "Vietnamese", "Volapuk", "Welsh", "Wolof",
    "Xhosa", "Yiddish", "Yoruba", "Zhuang", "Zulu",
};

// The MPEG-2 default intra quantiser matrix, row by row (entry 8 x row + column).
inline constexpr std::array<std::int16_t, 64> kDefaultIntraMatrix{
    8,  16, 19, 22, 26, 27, 29, 34,  //
    16, 16, 22, 24, 27, 29, 34, 37,  //
    19, 22, 26, 27, 29, 34, 34, 38,  //
    22, 22, 26, 27, 29, 34, 37, 40,  //
    22, 26, 27, 29, 32, 35, 40, 48,  //
    26, 27, 29, 32, 35, 40, 48, 58,  //
    26, 27, 29, 34, 38, 46, 56, 69,  //
    27, 29, 35, 38, 46, 56, 69, 83,  //
};

// The non-intra matrix of the MPEG-2 Test Model 5 (not the standard's flat 16), row by
// row: the custom-matrix dialog offers it as the non-intra default.
inline constexpr std::array<std::int16_t, 64> kDefaultNonIntraMatrix{
    16, 17, 18, 19, 20, 21, 22, 23,  //
    17, 18, 19, 20, 21, 22, 23, 24,  //
    18, 19, 20, 21, 22, 23, 24, 25,  //
    19, 20, 21, 22, 23, 24, 26, 27,  //
    20, 21, 22, 23, 25, 26, 27, 28,  //
    21, 22, 23, 24, 26, 27, 28, 30,  //
    22, 23, 24, 26, 27, 28, 30, 31,  //
    23, 24, 25, 27, 28, 30, 31, 33,  //
};

}  // namespace velundra
