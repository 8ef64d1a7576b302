#pragma once

#include <cstdint>
#include <vector>

namespace velundra {

// One row of the disc's title table: title t of the disc is row t.
struct TitleArrayRow {
    std::int16_t Title{0};       // column 0: the title's number on the disc
    std::int16_t VTS{0};         // column 1: its title set; 0 matches no title set
    std::int16_t TTN{0};         // column 2: its number inside the title set
    std::int16_t MaxChapter{0};  // column 3: the highest chapter a navigation command jumps to
    std::int16_t MaxPGC{0};      // column 4: the program chain that holds that chapter
    std::int16_t MaxPG{0};       // column 5: the program of that chain where it begins

    // The row stands for title ttn of title set titleSet.
    bool IsTitle(std::int32_t titleSet, std::int32_t ttn) const {
        return VTS == titleSet && TTN == ttn;
    }
    // Program `program` of program chain `pgc` of the title is authored: both lie within the
    // limits of columns 4 and 5. The dummy title tracks and the scenario's title lists
    // both go only this far.
    bool Authors(std::int32_t pgc, std::int32_t program) const {
        return pgc <= MaxPGC && program <= MaxPG;
    }
};

// The title table, rows 0 to N (N the number of titles in TitleVTS): what GetTitleArray last
// built. Rows of title numbers no title carries, row 0 among them, stay all 0. The scenario
// and the Muxman project read it as the dummy tracks of the same script left it.
extern std::vector<TitleArrayRow> TitleArray;

// What the script authors of one title, as far as its row of TitleArray reaches: each of
// its program chains up to column 4 that has programs, with how many of them (up to column
// 5) get a dummy title track and a title program.
struct AuthoredChain {
    std::int16_t pgc{0};
    std::int16_t programs{0};
};
struct AuthoredTitle {
    std::int16_t title{0};  // its number inside the title set
    std::vector<AuthoredChain> chains;
};

// The titles of title set titleSet in title order, once for each row of TitleArray that
// stands for the title (a title no row stands for is not authored); none when TitleVTS
// does not know the title set. The dummy title tracks and the scenario's title lists both
// walk this, so that every title program plays a track the same script holds.
std::vector<AuthoredTitle> AuthoredTitles(std::int16_t titleSet);

// Builds TitleArray afresh from TitleVTS and TitleJumpList and writes it to the main log.
// The program chain and program of a title are those where its highest chapter begins;
// only a chapter that no program begins (a jump past the title's last chapter) takes the
// last program of the last program chain too short to hold it.
void GetTitleArray();

}  // namespace velundra
