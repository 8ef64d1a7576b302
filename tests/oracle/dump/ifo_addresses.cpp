/*
 * Checks the sector addresses in a disc's IFO headers against the sizes of the files actually in
 * its VIDEO_TS folder. The code first walks the folder and groups each IFO, BUP and VOB into a Set
 * by its title-set number, with 0 for VIDEO_TS, and adds up their sizes in whole sectors. It also
 * notes stray files and BUPs that differ from their IFO. It then opens the disc with libdvdread
 * and compares each header field, and each title's set start, with what the sizes give when the
 * sets lie end to end in number order. The listing must finish before any comparison, since every
 * start depends on the sizes of all earlier sets.
 */
#include "ifo_addresses.h"

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/ifo_types.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>

#include "support/dvdread_handles.h"

namespace velundra::oracle {
namespace {

namespace fs = std::filesystem;

// Sizes round up to whole sectors, so a 2049-byte file counts as 2 sectors.
constexpr std::uint64_t kSectorSize = 2048;

using Reader = std::unique_ptr<dvd_reader_t, testing::DvdClose>;
using Ifo = std::unique_ptr<ifo_handle_t, testing::IfoClose>;

// A set's files by their sizes in sectors: VIDEO_TS (set 0) or VTS_nn.
struct Set {
    // Sector counts of the set's IFO and of its menu VOB (VIDEO_TS.VOB or VTS_nn_0.VOB), and of
    // all its files together, BUP and title VOBs included.
    std::int64_t ifo{0};
    std::int64_t menu{0};
    std::int64_t total{0};
    fs::path ifoFile;
    fs::path bupFile;
};

// A file that cannot be opened reads as an empty string, so it only compares equal to another
// empty or unreadable file.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Names are compared in upper case, so "video_ts.ifo" matches like "VIDEO_TS.IFO".
std::string Upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// Collects one line per mismatch; Field adds nothing when the header value and the value from the
// files agree.
class Faults {
public:
    void Field(const std::string& file, const std::string& field, std::int64_t says,
               std::int64_t files) {
        if (says != files) {
            list.push_back(file + ": " + field + " is " + std::to_string(says) +
                           ", the files give " + std::to_string(files));
        }
    }
    std::vector<std::string> list;
};

}  // namespace

std::vector<std::string> IfoAddressFaults(const fs::path& disc_folder) {
    const bool isVideoTs = Upper(disc_folder.filename().string()) == "VIDEO_TS";
    const fs::path videoTs = isVideoTs ? disc_folder : disc_folder / "VIDEO_TS";
    Faults faults;
    // m[2] is the two-digit set number and m[3] the file's part; both stay unmatched for VIDEO_TS
    // files, and m[4] is the extension.
    static const std::regex kDiscFile(R"((VIDEO_TS|VTS_(\d\d)_(\d))\.(IFO|BUP|VOB))");
    std::map<int, Set> sets;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(videoTs, ec)) {
        const std::string name = Upper(e.path().filename().string());
        // What a desktop leaves in any folder it showed is no part of the disc, and no
        // player or image maker counts it.
        if (e.is_regular_file() &&
            (name == "THUMBS.DB" || name == "DESKTOP.INI" || name == ".DS_STORE")) {
            continue;
        }
        std::smatch m;
        if (!e.is_regular_file() || !std::regex_match(name, m, kDiscFile) ||
            (m[4] != "VOB" && m[2].matched && m[3] != "0")) {
            faults.list.push_back(e.path().filename().string() + " is no file of a disc");
            continue;
        }
        // std::map keeps sets ordered by number, which the start computation below relies on to
        // lay them out 0, 1, 2 and so on.
        Set& set = sets[m[2].matched ? std::stoi(m[2]) : 0];
        const auto sectors =
            static_cast<std::int64_t>((e.file_size() + kSectorSize - 1) / kSectorSize);
        set.total += sectors;
        if (m[4] == "IFO") {
            set.ifo = sectors;
            set.ifoFile = e.path();
        } else if (m[4] == "BUP") {
            set.bupFile = e.path();
        } else if (!m[2].matched || m[3] == "0") {
            set.menu = sectors;
        }
    }
    // When listing fails, the iterator reports it through ec, and the partial results are replaced
    // by this single line.
    if (ec) {
        return {"cannot list " + videoTs.string() + ": " + ec.message()};
    }
    for (const auto& [n, set] : sets) {
        if (set.ifoFile.empty() || set.bupFile.empty()) {
            faults.list.push_back("set " + std::to_string(n) + " lacks its IFO or its BUP");
        } else if (ReadAll(set.bupFile) != ReadAll(set.ifoFile)) {
            faults.list.push_back(set.bupFile.filename().string() + " is not its IFO");
        }
    }

    static const dvd_logger_cb logger{testing::QuietDvdLog};
    const Reader dvd(DVDOpen2(nullptr, &logger, videoTs.c_str()));
    if (!dvd) {
        faults.list.push_back("libdvdread cannot open " + videoTs.string());
        return faults.list;
    }
    const Ifo vmg(ifoOpen(dvd.get(), 0));
    if (!vmg || !vmg->vmgi_mat || !vmg->tt_srpt) {
        faults.list.push_back("libdvdread cannot read VIDEO_TS.IFO of " + videoTs.string());
        return faults.list;
    }
    const vmgi_mat_t& mat = *vmg->vmgi_mat;
    // sets[0] inserts an empty Set when VIDEO_TS has no files, so the expected values become -1
    // and the fields are reported rather than the lookup failing.
    const Set& manager = sets[0];
    faults.Field("VIDEO_TS.IFO", "the last sector of the video manager", mat.vmg_last_sector,
                 manager.total - 1);
    faults.Field("VIDEO_TS.IFO", "the last sector of its IFO", mat.vmgi_last_sector,
                 manager.ifo - 1);
    faults.Field("VIDEO_TS.IFO", "the start of its menu VOB", mat.vmgm_vobs,
                 manager.menu > 0 ? manager.ifo : 0);
    // Each set starts where the sets before it end.
    std::map<int, std::int64_t> starts;
    std::int64_t start = 0;
    // For example, VIDEO_TS files totalling 30 sectors and VTS_01 totalling 500 give starts of 0
    // and 30, and VTS_02 then starts at 530.
    for (const auto& [n, set] : sets) {
        starts[n] = start;
        start += set.total;
    }
    for (int t = 0; t < vmg->tt_srpt->nr_of_srpts; ++t) {
        const title_info_t& title = vmg->tt_srpt->title[t];
        const auto at = starts.find(title.title_set_nr);
        faults.Field("VIDEO_TS.IFO",
                     "the start of title " + std::to_string(t + 1) + "'s title set " +
                         std::to_string(title.title_set_nr),
                     title.title_set_sector, at == starts.end() ? -1 : at->second);
    }
    // Goes by the count in the header, not by the sets found on disk; sets[n] gives an empty Set
    // for a title set with no files.
    for (int n = 1; n <= mat.vmg_nr_of_title_sets; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "VTS_%02d_0.IFO", n);
        const Ifo vts(ifoOpen(dvd.get(), n));
        if (!vts || !vts->vtsi_mat) {
            faults.list.push_back(std::string("libdvdread cannot read ") + name);
            continue;
        }
        const vtsi_mat_t& v = *vts->vtsi_mat;
        const Set& set = sets[n];
        faults.Field(name, "the last sector of the title set", v.vts_last_sector, set.total - 1);
        faults.Field(name, "the last sector of its IFO", v.vtsi_last_sector, set.ifo - 1);
        faults.Field(name, "the start of its menu VOB", v.vtsm_vobs, set.menu > 0 ? set.ifo : 0);
        // Title VOBs follow the IFO and the menu VOB: a 10-sector IFO and a 40-sector menu VOB put
        // them at sector 50.
        faults.Field(name, "the start of its title VOBs", v.vtstt_vobs, set.ifo + set.menu);
    }
    return faults.list;
}

}  // namespace velundra::oracle
