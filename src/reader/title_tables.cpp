/*
 * Builds the title model from IFO images. GetVIDEOTSTitle, run on the video manager, creates one
 * TitleVTS item per title set and files each entry of the title search pointer table under its
 * set. GetVTSTitle then walks one set's filed titles in order and marks, from the part-of-title
 * table, the PGC program where each chapter starts. Counts and indexes read from the file are
 * checked, and a bad one is passed to the image's Fail together with its offset.
 */
#include "reader/title_tables.h"

#include "core/byte_reader.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "model/model.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

constexpr std::int64_t kTitleSetCountAt = 0x3E;
constexpr std::int64_t kTitleTableSectorAt = 0xC4;
constexpr std::int64_t kTitleEntrySize = 12;
constexpr std::int64_t kPartOfTitleTableSectorAt = 0xC8;
constexpr std::int64_t kTableHeaderSize = 8;
constexpr std::int64_t kChapterEntrySize = 4;
constexpr std::int64_t kPgcSearchPointerSize = 8;

// Title sets are the files VTS_01 to VTS_99.
constexpr std::uint16_t kMaxTitleSets = 99;
// A PGC holds its program count in one byte.
constexpr std::uint16_t kMaxPrograms = 255;

}  // namespace

void GetVIDEOTSTitle(const IfoImage& image) {
    OnErrorEnd(Proc{"NewCells", "GetVIDEOTSTitle"}, [&] {
        const std::uint16_t titleSets = image.U16(kTitleSetCountAt);
        if (titleSets > kMaxTitleSets) {
            image.Fail(kErrOutsideData, kTitleSetCountAt,
                       "Title set count " + std::to_string(titleSets) + " above 99");
        }
        VTS& titles = TitleVTS();
        for (std::uint16_t v = 0; v < titleSets; ++v) {
            titles.Add(0, "", "", "");
        }

        const std::int64_t table = image.SectorOffset(kTitleTableSectorAt);
        std::int64_t counted = 0;
        // A table offset of 0 means there is no title table: no titles are filed and MaxTitles
        // becomes 0.
        if (table > 0) {
            const std::uint16_t count = image.U16(table);
            image.RequireTable(table, kTableHeaderSize, count, kTitleEntrySize,
                               "Title search pointer table");
            for (std::int64_t k = 0; k < count; ++k) {
                const std::int64_t entry = table + kTableHeaderSize + kTitleEntrySize * k;
                // counted numbers the titles across the disc from 1 in table order, so the third
                // entry becomes TitleNumber 3 whatever its set.
                ++counted;
                const std::uint16_t chapters = image.U16(entry + 2);
                const std::uint8_t titleSet = image.U8(entry + 6);
                const std::uint8_t number = image.U8(entry + 7);
                // Sets count from 1, so 0 is rejected, as is any value above the count read at
                // 0x3E.
                if (titleSet == 0 || titleSet > titles.Count()) {
                    image.Fail(kErrOutsideData, entry + 6,
                               "Title set " + std::to_string(titleSet) + " of " +
                                   std::to_string(titles.Count()));
                }
                if (number == 0) {
                    image.Fail(kErrOutsideData, entry + 7, "Title number 0");
                }
                TITLES_Properties& title = DenseItem(titles.Item(titleSet).TITLES(), number);
                title.Chapter_Count = image.Int16(chapters, entry + 2, "chapter count");
                title.VTS = titleSet;
                title.VTS_TTN = number;
                title.TitleNumber = image.Int16(counted, entry, "title count");
            }
        }
        Run().MaxTitles = static_cast<std::int16_t>(counted);
    });
}

void GetVTSTitle(const IfoImage& image, std::int16_t titleSet) {
    OnErrorEnd(Proc{"NewCells", "GetVTSTitle"}, [&] {
        const std::int64_t table = image.SectorOffset(kPartOfTitleTableSectorAt);
        VTS& titleSets = TitleVTS();
        if (titleSet > titleSets.Count()) {
            WLOG("EXTRA TITLES FOUND NOT IN VIDEO_TS.IFO");
            // Each missing set up to titleSet gets one single-chapter title numbered after the
            // last title. For example, with 2 sets, MaxTitles 10 and titleSet 4, sets 3 and 4 are
            // added with titles 11 and 12.
            while (titleSets.Count() < titleSet) {
                auto added = titleSets.Add(0, "", "", "");
                TITLES_Properties& title = *added->TITLES().Add();
                Temp_Settings_Properties& run = Run();
                ++run.MaxTitles;
                title.Chapter_Count = 1;
                title.VTS = static_cast<std::int16_t>(titleSets.Count());
                title.TitleNumber = run.MaxTitles;
                title.VTS_TTN = 1;
            }
        }

        TITLES& titles = titleSets.Item(titleSet).TITLES();
        std::int64_t i = 0;
        for (TITLES_Properties& title : titles) {
            // The post-increment reads the first pointer at index 0 and leaves i 1-based, so the
            // first title's error text reads "title 1".
            const std::int64_t pointer = table + kTableHeaderSize + kChapterEntrySize * i++;
            const std::int64_t chapterList = table + image.U32(pointer);
            if (title.Chapter_Count > 0) {
                image.RequireTable(chapterList, 0, title.Chapter_Count, kChapterEntrySize,
                                   "Chapter list of title " + std::to_string(i));
            }
            std::int16_t chapter = 0;
            for (std::int64_t m = 0; m < title.Chapter_Count; ++m) {
                const std::int64_t entry = chapterList + kChapterEntrySize * m;
                const std::uint16_t pgc = image.U16(entry);
                const std::uint16_t program = image.U16(entry + 2);
                // A zero PGC or program is skipped without taking a chapter number, so chapters
                // stay consecutive: entries (1,1), (0,0), (1,5) give chapters 1 and 2.
                if (pgc == 0 || program == 0) {
                    continue;  // not a chapter
                }
                // Each PGC has an 8-byte search pointer in this file; each program one
                // byte of a one-byte-counted program map.
                if (pgc * kPgcSearchPointerSize > image.Size() || program > kMaxPrograms) {
                    image.Fail(kErrOutsideData, entry,
                               "Chapter in PGC " + std::to_string(pgc) + ", program " +
                                   std::to_string(program) + " that the file cannot hold");
                }
                PGC_Number_Properties& chain = DenseItem(title.PGC_Number(), pgc);
                // DenseItem is called with the PGC and program numbers read from the entry, so a
                // chapter is filed under the PGC and program it starts at.
                DenseItem(chain.PG(), program).Chapter = ++chapter;
            }
        }
    });
}

}  // namespace velundra
