/*
 * Writes the structure of a DVD-Video folder or image as "key = value" lines, as libdvdread reads
 * it. Dump::Disc walks the video manager first (header sectors and table pointers, title set
 * attributes, title search table, menus), then each title set in order (header, menus, title cell
 * and VOBU address maps, time maps, part-of-title table, title PGCs). Menu attributes appear
 * twice: as the raw bytes read straight from the IFO, and as libdvdread's decoded fields. For each
 * cell in a cell address table, the navigation pack at its start sector is read to print its
 * highlight buttons. DumpDisc and ImageFiles share Open, whose logger collects libdvdread's
 * warnings and errors into a string that DumpDisc turns into error text or warnings.
 */
#include "dvd_dump.h"

#include <cstring>
#include <dvdread/dvd_reader.h>
#include <dvdread/dvd_udf.h>
#include <dvdread/ifo_read.h>
#include <dvdread/ifo_types.h>
#include <dvdread/nav_read.h>
#include <dvdread/nav_types.h>

#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <vector>

#include "support/dvdread_handles.h"

namespace velundra::oracle {
namespace {

// One logical block, the unit DVDReadBlocks reads; NavPack reads a single block into a buffer of
// this size.
constexpr int kSectorSize = 2048;

// The menu attribute block of both IFO kinds: video 0x100, audio count 0x102, the one menu
// audio stream 0x104, sub-picture count 0x154, the one menu sub-picture stream 0x156.
constexpr int kMenuAttributesStart = 0x100;
// 0x5C = 92 bytes, from offset 0x100 up to 0x15B, so the 6-byte sub-picture entry at 0x156 ends
// exactly at the buffer's end.
constexpr int kMenuAttributesSize = 0x15C - 0x100;

using Reader = std::unique_ptr<dvd_reader_t, testing::DvdClose>;
using Ifo = std::unique_ptr<ifo_handle_t, testing::IfoClose>;
using File = std::unique_ptr<dvd_file_t, testing::FileClose>;

// Uppercase two-digit hex joined by single spaces, e.g. {0x0A, 0xFF} gives "0A FF"; an empty span
// gives "". `pair` has room for two digits and the terminator.
std::string HexBytes(std::span<const std::uint8_t> bytes) {
    std::string text;
    char pair[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", b);
        if (!text.empty()) text += ' ';
        text += pair;
    }
    return text;
}

// Zero-padded to at least `digits` hex digits, e.g. HexWord(0x1F, 4) gives "001F"; wider values
// are not cut. 12 chars hold the 8 digits of any 32-bit value.
std::string HexWord(std::uint32_t value, int digits) {
    char text[12];
    std::snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(value));
    return text;
}

// Applies HexWord to every element of a fixed-size array and joins the results with spaces, as
// used for PGC control words and palettes.
template <typename T, std::size_t N>
std::string HexWords(const T (&values)[N], int digits) {
    std::string text;
    for (const T& v : values) {
        if (!text.empty()) text += ' ';
        text += HexWord(v, digits);
    }
    return text;
}

// The four bytes as stored, printed as hex, without turning them into a time.
std::string TimeBytes(const dvd_time_t& t) {
    const std::array<std::uint8_t, 4> bytes{t.hour, t.minute, t.second, t.frame_u};
    return HexBytes(bytes);
}

// A language code as its two letters, or empty when it holds none (0x0000 or 0xFFFF).
std::string LangText(std::uint16_t code) {
    // The high byte is the first letter: 0x656E gives "en". Both bytes must be ASCII letters,
    // otherwise the result is empty.
    const char a = static_cast<char>(code >> 8);
    const char b = static_cast<char>(code & 0xFF);
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(a) || !letter(b)) return "";
    return std::string{a, b};
}

// Key("vmg.tt_srpt", "title", 3) gives "vmg.tt_srpt.title[3]"; every caller passes a 1-based
// index.
std::string Key(const std::string& prefix, const char* name, unsigned index) {
    return prefix + "." + name + "[" + std::to_string(index) + "]";
}

// Turns libdvdread's parsed structures into output lines; every line goes through Put. It borrows
// the reader, which DumpDisc owns and keeps open for the Dump's whole life.
class Dump {
public:
    Dump(std::ostream& out, dvd_reader_t* dvd) : out_(out), dvd_(dvd) {}

    void Put(const std::string& key, const std::string& value) { out_ << key << " = " << value << '\n'; }
    // Numeric fields, bit fields included, print in decimal; this overload wins for integer
    // arguments, even a literal 0.
    void Put(const std::string& key, unsigned long long value) { Put(key, std::to_string(value)); }

    bool Disc(std::string& error);

private:
    bool Menus(const std::string& prefix, int title_set, const ifo_handle_t& ifo, std::string& error);
    void VideoAttributes(const std::string& prefix, std::span<const std::uint8_t> raw, const video_attr_t& a);
    void AudioAttributes(const std::string& prefix, std::span<const std::uint8_t> raw, const audio_attr_t& a);
    void SubpictureAttributes(const std::string& prefix, std::span<const std::uint8_t> raw, const subp_attr_t& a);
    void CellAddresses(const std::string& prefix, int title_set, const c_adt_t* table,
                       dvd_read_domain_t domain = DVD_READ_MENU_VOBS);
    void VobuAddresses(const std::string& key, const vobu_admap_t* map);
    void NavPack(const std::string& prefix, dvd_file_t* vobs, std::uint32_t sector);
    void VmgTables(const ifo_handle_t& vmg);
    void VtsTables(const std::string& prefix, const ifo_handle_t& vts);
    void Pgc(const std::string& prefix, const pgc_t& pgc);
    void TitleTable(const tt_srpt_t* table);
    void TitleSet(const std::string& prefix, int title_set, const ifo_handle_t& ifo);
    void TimeMaps(const std::string& prefix, const vts_tmapt_t* table);

    std::ostream& out_;
    // Not owned: used to open IFO and VOBS files while dumping.
    dvd_reader_t* dvd_;
};

// The raw menu attribute bytes, read through libdvdread's own file access: libdvdread gives
// the attributes only as bit fields of its own layout, and callers need the bytes as stored.
bool ReadMenuAttributeBytes(dvd_reader_t* dvd, int title_set, std::vector<std::uint8_t>& bytes) {
    // DVD_READ_INFO_FILE opens the IFO itself; title set 0 is the video manager's VIDEO_TS.IFO.
    // The handle closes when the function returns.
    File file(DVDOpenFile(dvd, title_set, DVD_READ_INFO_FILE));
    if (!file) return false;
    // Sized and zeroed before the read; a short read still returns false, so callers never use a
    // partly filled buffer.
    bytes.assign(kMenuAttributesSize, 0);
    // Succeeds only when the seek lands exactly on 0x100 and all 92 bytes are read.
    return DVDFileSeek(file.get(), kMenuAttributesStart) == kMenuAttributesStart &&
           DVDReadBytes(file.get(), bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// Stops at the first IFO or menu attribute read that fails, with `error` set; lines already
// written stay in the output.
bool Dump::Disc(std::string& error) {
    Ifo vmg(ifoOpen(dvd_, 0));
    // A handle without vmgi_mat did not parse as a video manager, and the VMG steps below
    // dereference it unchecked.
    if (!vmg || !vmg->vmgi_mat) {
        error = "libdvdread cannot read VIDEO_TS.IFO";
        return false;
    }
    // The loop below counts title sets from the VMG header, not from the attribute table that
    // VmgTables prints.
    const int title_sets = vmg->vmgi_mat->vmg_nr_of_title_sets;
    Put("title_sets", title_sets);
    VmgTables(*vmg);
    TitleTable(vmg->tt_srpt);
    if (!Menus("vmg", 0, *vmg, error)) return false;

    for (int n = 1; n <= title_sets; ++n) {
        // Each title set's handle closes at the end of its iteration; a set whose header cannot be
        // read ends the whole dump.
        Ifo vts(ifoOpen(dvd_, n));
        if (!vts || !vts->vtsi_mat) {
            error = "libdvdread cannot read the IFO of title set " + std::to_string(n);
            return false;
        }
        // Keys of title set n start with "vts[n]", e.g. "vts[2].menu.lu_count".
        const std::string prefix = "vts[" + std::to_string(n) + "]";
        VtsTables(prefix, *vts);
        if (!Menus(prefix, n, *vts, error)) return false;
        TitleSet(prefix, n, *vts);
    }
    return true;
}

// Shared by the video manager and the title sets: it picks the header fields by whichever of
// vmgi_mat and vtsi_mat is set, and fails only if the raw attribute bytes cannot be read.
bool Dump::Menus(const std::string& prefix, int title_set, const ifo_handle_t& ifo, std::string& error) {
    const std::string menu = prefix + ".menu";
    std::vector<std::uint8_t> raw;
    if (!ReadMenuAttributeBytes(dvd_, title_set, raw)) {
        error = "libdvdread cannot read the menu attributes of " + prefix;
        return false;
    }
    const std::span<const std::uint8_t> bytes(raw);
    // Maps an IFO offset to a buffer index: at(0x156, 6) covers buffer bytes 0x56 to 0x5B, the
    // last six.
    auto at = [&](int offset, std::size_t count) { return bytes.subspan(offset - kMenuAttributesStart, count); };

    // Only the video manager's handle has vmgi_mat; title set handles reach here with vtsi_mat
    // already checked by Disc.
    if (ifo.vmgi_mat) {
        const vmgi_mat_t& mat = *ifo.vmgi_mat;
        Put(menu + ".pgci_ut_sector", mat.vmgm_pgci_ut);
        Put(menu + ".c_adt_sector", mat.vmgm_c_adt);
        // Video is 2 bytes at 0x100, the first audio stream 8 bytes at 0x104, the first
        // sub-picture stream 6 bytes at 0x156; only one stream of each is printed, whatever the
        // counts say.
        VideoAttributes(menu + ".video", at(0x100, 2), mat.vmgm_video_attr);
        Put(menu + ".audio.count", mat.nr_of_vmgm_audio_streams);
        AudioAttributes(menu + ".audio[1]", at(0x104, 8), mat.vmgm_audio_attr);
        Put(menu + ".subp.count", mat.nr_of_vmgm_subp_streams);
        SubpictureAttributes(menu + ".subp[1]", at(0x156, 6), mat.vmgm_subp_attr);
    } else {
        const vtsi_mat_t& mat = *ifo.vtsi_mat;
        Put(menu + ".pgci_ut_sector", mat.vtsm_pgci_ut);
        Put(menu + ".c_adt_sector", mat.vtsm_c_adt);
        VideoAttributes(menu + ".video", at(0x100, 2), mat.vtsm_video_attr);
        Put(menu + ".audio.count", mat.nr_of_vtsm_audio_streams);
        AudioAttributes(menu + ".audio[1]", at(0x104, 8), mat.vtsm_audio_attr);
        Put(menu + ".subp.count", mat.nr_of_vtsm_subp_streams);
        SubpictureAttributes(menu + ".subp[1]", at(0x156, 6), mat.vtsm_subp_attr);
    }

    // Menu cells use the default domain, so their navigation packs are read from the menu VOBS.
    CellAddresses(menu + ".c_adt", title_set, ifo.menu_c_adt);
    VobuAddresses(menu + ".vobu_admap", ifo.menu_vobu_admap);

    const pgci_ut_t* ut = ifo.pgci_ut;
    // A missing unit table prints a count of 0 and no language entries.
    Put(menu + ".lu_count", ut ? ut->nr_of_lus : 0);
    for (unsigned l = 0; ut && l < ut->nr_of_lus; ++l) {
        const pgci_lu_t& lu = ut->lu[l];
        const std::string lk = Key(menu, "lu", l + 1);
        Put(lk + ".lang_code", HexWord(lu.lang_code, 4));
        Put(lk + ".lang", LangText(lu.lang_code));
        Put(lk + ".lang_extension", lu.lang_extension);
        Put(lk + ".exists", HexWord(lu.exists, 2));
        Put(lk + ".start_byte", lu.lang_start_byte);
        const pgcit_t* pgcit = lu.pgcit;
        Put(lk + ".pgc_count", pgcit ? pgcit->nr_of_pgci_srp : 0);
        for (unsigned p = 0; pgcit && p < pgcit->nr_of_pgci_srp; ++p) {
            const pgci_srp_t& srp = pgcit->pgci_srp[p];
            const std::string pk = Key(lk, "pgc", p + 1);
            Put(pk + ".category", srp.entry_id);
            Put(pk + ".block_mode", srp.block_mode);
            Put(pk + ".block_type", srp.block_type);
            Put(pk + ".ptl_id_mask", HexWord(srp.ptl_id_mask, 4));
            Put(pk + ".start_byte", srp.pgc_start_byte);
            // Without a parsed PGC only its search pointer fields are printed.
            if (srp.pgc) Pgc(pk, *srp.pgc);
        }
    }
    return true;
}

// Prints the stored bytes first, then libdvdread's reading of them, so both appear under the same
// prefix.
void Dump::VideoAttributes(const std::string& prefix, std::span<const std::uint8_t> raw, const video_attr_t& a) {
    // The named fields are libdvdread's reading of the two bytes, in libdvdread's bit layout.
    Put(prefix + ".raw", HexBytes(raw));
    Put(prefix + ".mpeg_version", a.mpeg_version);
    Put(prefix + ".video_format", a.video_format);
    Put(prefix + ".display_aspect_ratio", a.display_aspect_ratio);
    Put(prefix + ".permitted_df", a.permitted_df);
    Put(prefix + ".line21_cc_1", a.line21_cc_1);
    Put(prefix + ".line21_cc_2", a.line21_cc_2);
    Put(prefix + ".unknown1", a.unknown1);
    Put(prefix + ".bit_rate", a.bit_rate);
    Put(prefix + ".picture_size", a.picture_size);
    Put(prefix + ".letterboxed", a.letterboxed);
    Put(prefix + ".film_mode", a.film_mode);
}

void Dump::AudioAttributes(const std::string& prefix, std::span<const std::uint8_t> raw, const audio_attr_t& a) {
    Put(prefix + ".raw", HexBytes(raw));
    Put(prefix + ".audio_format", a.audio_format);
    Put(prefix + ".multichannel_extension", a.multichannel_extension);
    Put(prefix + ".lang_type", a.lang_type);
    Put(prefix + ".application_mode", a.application_mode);
    Put(prefix + ".quantization", a.quantization);
    Put(prefix + ".sample_frequency", a.sample_frequency);
    Put(prefix + ".channels", a.channels);
    Put(prefix + ".lang_code", HexWord(a.lang_code, 4));
    Put(prefix + ".lang", LangText(a.lang_code));
    Put(prefix + ".lang_extension", a.lang_extension);
    Put(prefix + ".code_extension", a.code_extension);
}

void Dump::SubpictureAttributes(const std::string& prefix, std::span<const std::uint8_t> raw, const subp_attr_t& a) {
    Put(prefix + ".raw", HexBytes(raw));
    Put(prefix + ".code_mode", a.code_mode);
    Put(prefix + ".type", a.type);
    Put(prefix + ".lang_code", HexWord(a.lang_code, 4));
    Put(prefix + ".lang", LangText(a.lang_code));
    Put(prefix + ".lang_extension", a.lang_extension);
    Put(prefix + ".code_extension", a.code_extension);
}

// The sector fields and table pointers of the IFO's header, and the tables libdvdread reads
// besides the menus and titles.
void Dump::VmgTables(const ifo_handle_t& vmg) {
    // Safe to dereference only because Disc checks vmgi_mat before calling.
    const vmgi_mat_t& mat = *vmg.vmgi_mat;
    Put("vmg.sectors.last", mat.vmg_last_sector);
    Put("vmg.sectors.ifo_last", mat.vmgi_last_sector);
    Put("vmg.sectors.menu_vobs", mat.vmgm_vobs);
    Put("vmg.tables.tt_srpt", mat.tt_srpt);
    Put("vmg.tables.menu_pgci_ut", mat.vmgm_pgci_ut);
    Put("vmg.tables.ptl_mait", mat.ptl_mait);
    Put("vmg.tables.vts_atrt", mat.vts_atrt);
    Put("vmg.tables.txtdt_mgi", mat.txtdt_mgi);
    Put("vmg.tables.menu_c_adt", mat.vmgm_c_adt);
    Put("vmg.tables.menu_vobu_admap", mat.vmgm_vobu_admap);
    const vts_atrt_t* atrt = vmg.vts_atrt;
    // A missing attribute table prints count 0 and no entries.
    Put("vmg.vts_atrt.count", atrt ? atrt->nr_of_vtss : 0);
    for (unsigned n = 0; atrt && n < atrt->nr_of_vtss; ++n) {
        const vts_attributes_t& a = atrt->vts[n];
        const std::string key = Key("vmg.vts_atrt", "vts", n + 1);
        Put(key + ".category", a.vts_cat);
        Put(key + ".menu_audio_streams", a.nr_of_vtsm_audio_streams);
        Put(key + ".menu_subp_streams", a.nr_of_vtsm_subp_streams);
        Put(key + ".title_audio_streams", a.nr_of_vtstt_audio_streams);
        Put(key + ".title_subp_streams", a.nr_of_vtstt_subp_streams);
    }
}

// Header sector fields and table pointers of a title set; Disc checks vtsi_mat before calling.
void Dump::VtsTables(const std::string& prefix, const ifo_handle_t& vts) {
    const vtsi_mat_t& mat = *vts.vtsi_mat;
    Put(prefix + ".sectors.last", mat.vts_last_sector);
    Put(prefix + ".sectors.ifo_last", mat.vtsi_last_sector);
    Put(prefix + ".sectors.menu_vobs", mat.vtsm_vobs);
    Put(prefix + ".sectors.title_vobs", mat.vtstt_vobs);
    Put(prefix + ".tables.ptt_srpt", mat.vts_ptt_srpt);
    Put(prefix + ".tables.pgcit", mat.vts_pgcit);
    Put(prefix + ".tables.menu_pgci_ut", mat.vtsm_pgci_ut);
    Put(prefix + ".tables.tmapt", mat.vts_tmapt);
    Put(prefix + ".tables.menu_c_adt", mat.vtsm_c_adt);
    Put(prefix + ".tables.menu_vobu_admap", mat.vtsm_vobu_admap);
    Put(prefix + ".tables.c_adt", mat.vts_c_adt);
    Put(prefix + ".tables.vobu_admap", mat.vts_vobu_admap);
}

// Prints the VOBU start sectors as one space-separated value; a missing map prints "none", and a
// map with no entries prints an empty value.
void Dump::VobuAddresses(const std::string& key, const vobu_admap_t* map) {
    if (!map) {
        Put(key, "none");
        return;
    }
    // The entry count comes from the table's end address: a last_byte of VOBU_ADMAP_SIZE + 11
    // leaves 12 bytes after the header, three 4-byte sectors.
    const std::size_t count = (map->last_byte + 1 - VOBU_ADMAP_SIZE) / sizeof(std::uint32_t);
    std::string sectors;
    for (std::size_t k = 0; k < count; ++k) {
        sectors += (k ? " " : "") + std::to_string(map->vobu_start_sectors[k]);
    }
    Put(key, sectors);
}

// Prints each cell's VOB id, cell id and sector range, then the navigation pack at its start
// sector; menu tables read the menu VOBS by default, and title tables pass the title VOBS.
void Dump::CellAddresses(const std::string& prefix, int title_set, const c_adt_t* table,
                         dvd_read_domain_t domain) {
    // A missing table prints zero counts and no last_byte key.
    if (!table) {
        Put(prefix + ".vobs", 0);
        Put(prefix + ".cell_count", 0);
        return;
    }
    // libdvdread sizes the entry list from the table's end address, as the disc gives no count.
    const std::size_t count = (table->last_byte + 1 - C_ADT_SIZE) / sizeof(cell_adr_t);
    Put(prefix + ".vobs", table->nr_of_vobs);
    Put(prefix + ".last_byte", table->last_byte);
    Put(prefix + ".cell_count", count);
    // Opened once for all cells; if it cannot be opened, the null handle makes NavPack print
    // "none" for each cell.
    File vobs(DVDOpenFile(dvd_, title_set, domain));
    for (std::size_t k = 0; k < count; ++k) {
        const cell_adr_t& cell = table->cell_adr_table[k];
        const std::string ck = Key(prefix, "cell", static_cast<unsigned>(k + 1));
        Put(ck + ".vob_id", cell.vob_id);
        Put(ck + ".cell_id", cell.cell_id);
        Put(ck + ".start_sector", cell.start_sector);
        Put(ck + ".last_sector", cell.last_sector);
        NavPack(ck, vobs.get(), cell.start_sector);
    }
}

// The highlight information of the navigation pack that opens a menu cell: the buttons of a
// menu live there, not in the IFO.
void Dump::NavPack(const std::string& prefix, dvd_file_t* vobs, std::uint32_t sector) {
    // Zeroed, so a failed read cannot leave old bytes to be taken for a pack.
    std::array<unsigned char, kSectorSize> block{};
    // The sector is relative to the opened VOBS file; only a return of exactly 1 block counts as
    // read.
    const bool read = vobs && DVDReadBlocks(vobs, static_cast<int>(sector), 1, block.data()) == 1;
    // Pack header, system header, then the private stream 2 packet with sub-stream 0 (PCI).
    const bool nav = read && block[0] == 0 && block[1] == 0 && block[2] == 1 && block[3] == 0xBA &&
                     block[0x26] == 0 && block[0x27] == 0 && block[0x28] == 1 && block[0x29] == 0xBF &&
                     block[0x2C] == PS2_PCI_SUBSTREAM_ID;
    // "none" covers both a failed read and a sector that is not a navigation pack.
    Put(prefix + ".nav", nav ? "pci" : "none");
    if (!nav) return;
    pci_t pci{};
    navRead_PCI(&pci, block.data() + 0x2D);
    const hl_gi_t& gi = pci.hli.hl_gi;
    const std::string nk = prefix + ".nav";
    Put(nk + ".nv_pck_lbn", pci.pci_gi.nv_pck_lbn);
    Put(nk + ".hli_ss", gi.hli_ss);
    Put(nk + ".btngr_ns", gi.btngr_ns);
    Put(nk + ".btngr_dsp_ty",
        std::to_string(gi.btngr1_dsp_ty) + " " + std::to_string(gi.btngr2_dsp_ty) + " " + std::to_string(gi.btngr3_dsp_ty));
    Put(nk + ".btn_ofn", gi.btn_ofn);
    Put(nk + ".btn_ns", gi.btn_ns);
    Put(nk + ".nsl_btn_ns", gi.nsl_btn_ns);
    Put(nk + ".fosl_btnn", gi.fosl_btnn);
    Put(nk + ".foac_btnn", gi.foac_btnn);
    // libdvdread's packed structure leaves the table unaligned: copy it out before reading.
    std::uint32_t coli[3][2];
    std::memcpy(coli, &pci.hli.btn_colit.btn_coli, sizeof coli);
    Put(nk + ".btn_colit", HexWord(coli[0][0], 8) + " " + HexWord(coli[0][1], 8) + " " + HexWord(coli[1][0], 8) + " " +
                               HexWord(coli[1][1], 8) + " " + HexWord(coli[2][0], 8) + " " + HexWord(coli[2][1], 8));
    // Without highlight information or button groups no buttons are printed; this also keeps the
    // division below away from zero.
    if (gi.hli_ss == 0 || gi.btngr_ns == 0) return;
    // The 36 button slots are shared out evenly between the button groups.
    const unsigned per_group = 36 / gi.btngr_ns;
    for (unsigned g = 0; g < gi.btngr_ns; ++g) {
        // Buttons per group are capped at the group's share, e.g. btngr_ns 2 and btn_ns 20 print
        // 18 buttons per group, with group 2 starting at slot 18.
        for (unsigned j = 0; j < gi.btn_ns && j < per_group; ++j) {
            const btni_t& b = pci.hli.btnit[g * per_group + j];
            // Keys nest as prefix.nav.group[g].btn[j], both 1-based.
            const std::string bk = Key(Key(nk, "group", g + 1), "btn", j + 1);
            Put(bk + ".coln", b.btn_coln);
            Put(bk + ".rect", std::to_string(b.x_start) + " " + std::to_string(b.y_start) + " " +
                                  std::to_string(b.x_end) + " " + std::to_string(b.y_end));
            Put(bk + ".auto_action", b.auto_action_mode);
            Put(bk + ".up", b.up);
            Put(bk + ".down", b.down);
            Put(bk + ".left", b.left);
            Put(bk + ".right", b.right);
            Put(bk + ".cmd", HexBytes(b.cmd.bytes));
        }
    }
}

// Each named flag goes back to its bit, from zero at bit 25 down to title_or_time_play at bit 0;
// e.g. only title_play set gives 0x00000004, printed as eight hex digits.
std::uint32_t UopMask(const user_ops_t& u) {
    // Rebuilt from libdvdread's named bits; bit 0 is the last bit of the fourth byte.
    return (static_cast<std::uint32_t>(u.zero) << 25) | (u.video_pres_mode_change << 24) |
           (u.karaoke_audio_pres_mode_change << 23) | (u.angle_change << 22) | (u.subpic_stream_change << 21) |
           (u.audio_stream_change << 20) | (u.pause_on << 19) | (u.still_off << 18) |
           (u.button_select_or_activate << 17) | (u.resume << 16) | (u.chapter_menu_call << 15) |
           (u.angle_menu_call << 14) | (u.audio_menu_call << 13) | (u.subpic_menu_call << 12) |
           (u.root_menu_call << 11) | (u.title_menu_call << 10) | (u.backward_scan << 9) | (u.forward_scan << 8) |
           (u.next_pg_search << 7) | (u.prev_or_top_pg_search << 6) | (u.time_or_chapter_search << 5) |
           (u.go_up << 4) | (u.stop << 3) | (u.title_play << 2) | (u.chapter_search_or_play << 1) |
           u.title_or_time_play;
}

// Prints a PGC's header, command tables, program map and cells; any table pointer libdvdread left
// null just drops its entries, while the counts still come from the header.
void Dump::Pgc(const std::string& prefix, const pgc_t& pgc) {
    Put(prefix + ".programs", pgc.nr_of_programs);
    Put(prefix + ".cells", pgc.nr_of_cells);
    Put(prefix + ".playback_time", TimeBytes(pgc.playback_time));
    Put(prefix + ".uops", HexWord(UopMask(pgc.prohibited_ops), 8));
    Put(prefix + ".audio_control", HexWords(pgc.audio_control, 4));
    Put(prefix + ".subp_control", HexWords(pgc.subp_control, 8));
    Put(prefix + ".next_pgc", pgc.next_pgc_nr);
    Put(prefix + ".prev_pgc", pgc.prev_pgc_nr);
    Put(prefix + ".goup_pgc", pgc.goup_pgc_nr);
    Put(prefix + ".pg_playback_mode", pgc.pg_playback_mode);
    Put(prefix + ".still_time", pgc.still_time);
    Put(prefix + ".palette", HexWords(pgc.palette, 8));
    Put(prefix + ".command_tbl_offset", pgc.command_tbl_offset);
    Put(prefix + ".program_map_offset", pgc.program_map_offset);
    Put(prefix + ".cell_playback_offset", pgc.cell_playback_offset);
    Put(prefix + ".cell_position_offset", pgc.cell_position_offset);

    const pgc_command_tbl_t* cmds = pgc.command_tbl;
    // Counts print as 0 when there is no command table.
    Put(prefix + ".pre_count", cmds ? cmds->nr_of_pre : 0);
    Put(prefix + ".post_count", cmds ? cmds->nr_of_post : 0);
    Put(prefix + ".cell_cmd_count", cmds ? cmds->nr_of_cell : 0);
    if (cmds) {
        for (unsigned i = 0; i < cmds->nr_of_pre; ++i) Put(Key(prefix, "pre", i + 1), HexBytes(cmds->pre_cmds[i].bytes));
        for (unsigned i = 0; i < cmds->nr_of_post; ++i) Put(Key(prefix, "post", i + 1), HexBytes(cmds->post_cmds[i].bytes));
        for (unsigned i = 0; i < cmds->nr_of_cell; ++i) Put(Key(prefix, "cell_cmd", i + 1), HexBytes(cmds->cell_cmds[i].bytes));
    }

    // Each program's entry cell number, keyed by 1-based program index.
    for (unsigned p = 0; pgc.program_map && p < pgc.nr_of_programs; ++p) {
        Put(Key(prefix, "program", p + 1) + ".entry_cell", pgc.program_map[p]);
    }

    // Loops over the header's cell count; playback and position fields print only for the tables
    // present, so a cell with neither prints nothing.
    for (unsigned c = 0; c < pgc.nr_of_cells; ++c) {
        const std::string ck = Key(prefix, "cell", c + 1);
        if (pgc.cell_playback) {
            const cell_playback_t& cp = pgc.cell_playback[c];
            // The first byte of the entry as stored, rebuilt from libdvdread's named bits.
            const unsigned category = (cp.block_mode << 6) | (cp.block_type << 4) | (cp.seamless_play << 3) |
                                      (cp.interleaved << 2) | (cp.stc_discontinuity << 1) | cp.seamless_angle;
            // Printed in decimal: block_mode 1, block_type 1 and seamless_play 1 give 0x40 | 0x10
            // | 0x08 = 88.
            Put(ck + ".category", category);
            Put(ck + ".block_mode", cp.block_mode);
            Put(ck + ".block_type", cp.block_type);
            Put(ck + ".seamless_play", cp.seamless_play);
            Put(ck + ".interleaved", cp.interleaved);
            Put(ck + ".stc_discontinuity", cp.stc_discontinuity);
            Put(ck + ".seamless_angle", cp.seamless_angle);
            Put(ck + ".playback_mode", cp.playback_mode);
            Put(ck + ".restricted", cp.restricted);
            Put(ck + ".cell_type", cp.cell_type);
            Put(ck + ".still_time", cp.still_time);
            Put(ck + ".cell_cmd_nr", cp.cell_cmd_nr);
            Put(ck + ".playback_time", TimeBytes(cp.playback_time));
            Put(ck + ".first_sector", cp.first_sector);
            Put(ck + ".first_ilvu_end_sector", cp.first_ilvu_end_sector);
            Put(ck + ".last_vobu_start_sector", cp.last_vobu_start_sector);
            Put(ck + ".last_sector", cp.last_sector);
        }
        if (pgc.cell_position) {
            Put(ck + ".vob_id", pgc.cell_position[c].vob_id_nr);
            Put(ck + ".cell_id", pgc.cell_position[c].cell_nr);
        }
    }
}

// Prints the video manager's title search table under "vmg.tt_srpt"; a missing table prints 0
// titles.
void Dump::TitleTable(const tt_srpt_t* table) {
    Put("vmg.tt_srpt.titles", table ? table->nr_of_srpts : 0);
    for (unsigned t = 0; table && t < table->nr_of_srpts; ++t) {
        const title_info_t& title = table->title[t];
        const std::string tk = Key("vmg.tt_srpt", "title", t + 1);
        const playback_type_t& pb = title.pb_ty;
        // Rebuilds the stored playback type byte from zero_1 at bit 7 down to title_or_time_play
        // at bit 0; with only the two lowest flags set it prints "03".
        const std::uint8_t type = static_cast<std::uint8_t>(
            (pb.zero_1 << 7) | (pb.multi_or_random_pgc_title << 6) | (pb.jlc_exists_in_cell_cmd << 5) |
            (pb.jlc_exists_in_prepost_cmd << 4) | (pb.jlc_exists_in_button_cmd << 3) | (pb.jlc_exists_in_tt_dom << 2) |
            (pb.chapter_search_or_play << 1) | pb.title_or_time_play);
        Put(tk + ".vts", title.title_set_nr);
        Put(tk + ".vts_ttn", title.vts_ttn);
        Put(tk + ".ptts", title.nr_of_ptts);
        Put(tk + ".angles", title.nr_of_angles);
        Put(tk + ".playback_type", HexWord(type, 2));
        Put(tk + ".parental_id", HexWord(title.parental_id, 4));
        Put(tk + ".vts_sector", title.title_set_sector);
    }
}

// Prints each time map's unit and its entries as eight-digit hex; a missing table prints count 0,
// a map with no entries an empty value.
void Dump::TimeMaps(const std::string& prefix, const vts_tmapt_t* table) {
    Put(prefix + ".count", table ? table->nr_of_tmaps : 0);
    for (unsigned t = 0; table && t < table->nr_of_tmaps; ++t) {
        const vts_tmap_t& map = table->tmap[t];
        const std::string key = Key(prefix, "tmap", t + 1);
        Put(key + ".tmu", map.tmu);
        std::string entries;
        for (unsigned e = 0; e < map.nr_of_entries; ++e) {
            entries += (e ? " " : "") + HexWord(map.map_ent[e], 8);
        }
        Put(key + ".entries", entries);
    }
}

// The title-domain counterparts of Menus: cell addresses read their navigation packs from the
// title VOBS, followed by time maps, parts of titles and title PGCs.
void Dump::TitleSet(const std::string& prefix, int title_set, const ifo_handle_t& ifo) {
    CellAddresses(prefix + ".title_c_adt", title_set, ifo.vts_c_adt, DVD_READ_TITLE_VOBS);
    VobuAddresses(prefix + ".title_vobu_admap", ifo.vts_vobu_admap);
    TimeMaps(prefix + ".tmapt", ifo.vts_tmapt);
    // vtsi_mat is dereferenced directly; Disc has checked it before calling.
    Put(prefix + ".ptt_srpt_sector", ifo.vtsi_mat->vts_ptt_srpt);
    const vts_ptt_srpt_t* ptt = ifo.vts_ptt_srpt;
    Put(prefix + ".ptt.titles", ptt ? ptt->nr_of_srpts : 0);
    for (unsigned t = 0; ptt && t < ptt->nr_of_srpts; ++t) {
        const ttu_t& unit = ptt->title[t];
        const std::string tk = Key(prefix + ".ptt", "title", t + 1);
        // Each title unit's offset, then the PGC and program number of each of its parts.
        Put(tk + ".offset", ptt->ttu_offset[t]);
        Put(tk + ".parts", unit.nr_of_ptts);
        for (unsigned k = 0; k < unit.nr_of_ptts; ++k) {
            const std::string kk = Key(tk, "part", k + 1);
            Put(kk + ".pgcn", unit.ptt[k].pgcn);
            Put(kk + ".pgn", unit.ptt[k].pgn);
        }
    }

    const pgcit_t* pgcit = ifo.vts_pgcit;
    // A missing PGC table prints 0 and no PGCs; title PGCs have no language units or block fields,
    // unlike menu PGCs.
    Put(prefix + ".title.pgc_count", pgcit ? pgcit->nr_of_pgci_srp : 0);
    for (unsigned p = 0; pgcit && p < pgcit->nr_of_pgci_srp; ++p) {
        const pgci_srp_t& srp = pgcit->pgci_srp[p];
        const std::string pk = Key(prefix + ".title", "pgc", p + 1);
        Put(pk + ".category", srp.entry_id);
        Put(pk + ".start_byte", srp.pgc_start_byte);
        if (srp.pgc) Pgc(pk, *srp.pgc);
    }
}

// libdvdread reports through this; only its warnings and errors are kept, for the message
// of a failed open.
void Collect(void* messages, dvd_logger_level_t level, const char* format, va_list args) {
    if (level != DVD_LOGGER_LEVEL_ERROR && level != DVD_LOGGER_LEVEL_WARN) return;
    char line[512];
    // A message longer than 511 chars is cut to fit `line`.
    std::vsnprintf(line, sizeof line, format, args);
    auto& text = *static_cast<std::string*>(messages);
    text += text.empty() ? "" : "; ";
    text += line;
}

// The disc or image, with libdvdread's messages collected into `messages`, which must live as
// long as the reader. The logger too must outlive the reader, hence static.
Reader Open(const std::filesystem::path& disc, std::string& messages, std::string& error) {
    static const dvd_logger_cb logger{Collect};
    // `messages` is handed over as libdvdread's opaque pointer, and Collect receives it back as
    // its first argument.
    Reader dvd(DVDOpen2(&messages, &logger, disc.c_str()));
    // The error carries what was collected, e.g. "libdvdread cannot open X: first; second".
    if (!dvd) error = "libdvdread cannot open " + disc.string() + (messages.empty() ? "" : ": " + messages);
    return dvd;
}

}  // namespace

// Returns false with `error` set if the open or the dump fails; on success `warnings` holds only
// what libdvdread reported during the dump.
bool DumpDisc(const std::filesystem::path& disc_folder, std::ostream& out, std::string& error,
              std::string& warnings) {
    std::string messages;
    Reader dvd = Open(disc_folder, messages, error);
    if (!dvd) return false;
    // What the open said (no decryption library, no device name) is the same for every disc.
    messages.clear();
    Dump dump(out, dvd.get());
    // On failure the messages from the dump are appended to the error, so the caller sees
    // libdvdread's own reason.
    if (!dump.Disc(error)) {
        if (!messages.empty()) error += ": " + messages;
        return false;
    }
    warnings = messages;
    return true;
}

// The same dump, with the warnings dropped.
bool DumpDisc(const std::filesystem::path& disc_folder, std::ostream& out, std::string& error) {
    std::string warnings;
    return DumpDisc(disc_folder, out, error, warnings);
}

// The caller fills in each name; each entry gets its start sector and size from a UDF lookup. Once
// the image opens this returns true, and the reader's messages are dropped.
bool ImageFiles(const std::filesystem::path& image, std::vector<ImageFile>& files, std::string& error) {
    std::string messages;
    Reader dvd = Open(image, messages, error);
    if (!dvd) return false;
    for (ImageFile& file : files) {
        // Reset before each lookup, so no value from the caller is kept.
        file.size = 0;
        file.sector = UDFFindFile(dvd.get(), file.name.c_str(), &file.size);
    }
    return true;
}

}  // namespace velundra::oracle
