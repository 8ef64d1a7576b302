/*
 * Checks the DEMUXED folder for one non-empty video stream per VOB id the title set uses, and
 * builds the message for any without one. Each file name is read with VideoOf and gathered into a
 * set of VOB ids. That set is then compared with the model's VOB ids in order, and IdList joins
 * the missing ones into the text.
 */
#include "pipeline/demux/demuxed_video.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "job/demux_files.h"
#include "job/job_messages.h"
#include "model/model.h"
#include "pipeline/demux/demux_naming.h"
#include "platform/file_search.h"
#include "platform/text.h"

namespace velundra {
namespace {

// The VOB id of a demuxed video stream by the name it has now; none for any other file.
std::optional<std::int16_t> VideoOf(const std::string& name, bool decrypterNames) {
    if (decrypterNames) {
        const std::optional<DecrypterRename> rename = DecrypterDemuxName(name);
        // Only a rename ending in .M2V counts; audio renames give none.
        if (rename && platform::EndsWithIgnoreCase(rename->name, ".M2V")) {
            return rename->vobId;
        }
        return std::nullopt;
    }
    // "VVV.m2v"
    const std::string digits = name.substr(0, 3);
    // The name must be exactly seven characters: "012.M2V" gives 12, while "12.m2v" or "0123.m2v"
    // give none.
    if (name.size() == 7 && platform::EndsWithIgnoreCase(name, ".M2V") &&
        digits.find_first_not_of("0123456789") == std::string::npos) {
        return static_cast<std::int16_t>(std::stoi(digits));
    }
    return std::nullopt;
}

// Joins the ids as prose: {4} gives "4", {4, 6} gives "4 and 6", and {4, 6, 9} gives "4, 6 and 9".
std::string IdList(const std::vector<std::int16_t>& ids) {
    std::string text;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        text += (k == 0 ? "" : k + 1 == ids.size() ? " and " : ", ") + std::to_string(ids[k]);
    }
    return text;
}

}  // namespace

std::string MissingDemuxedVideo(const std::string& menuVob, bool decrypterNames) {
    std::set<std::int16_t> found;
    for (const platform::FolderEntry& entry : platform::ListFolder(DemuxedFolder(), "*")) {
        // Empty files are not counted, so a stream file that was opened but never filled counts as
        // missing.
        if (!entry.isFolder && entry.size > 0) {
            if (const std::optional<std::int16_t> vob = VideoOf(entry.name, decrypterNames)) {
                found.insert(*vob);
            }
        }
    }
    std::vector<std::int16_t> expected;
    std::vector<std::int16_t> missing;
    // v is the 1-based position of each VOB id, dummies included, matching the numbers the file
    // names carry.
    std::int16_t v = 0;
    for (VOB_ID_Properties& vob : CurrentTitleSet().Vob_Id()) {
        ++v;
        if (vob.Dummy || vob.CELL_ID().Count() == 0) {
            continue;
        }
        expected.push_back(v);
        if (!found.contains(v)) {
            missing.push_back(v);
        }
    }
    if (missing.empty()) {
        return {};
    }
    // When every expected VOB id is missing, the list is left out, because the message then covers
    // the whole file.
    const std::string ids = missing.size() == expected.size()
                                ? ""
                                : " of VOB ID" + std::string(missing.size() > 1 ? "s " : " ") +
                                      IdList(missing);
    // A demuxer that met a full disk leaves what a damaged VOB leaves: the file is not to
    // blame then (the job's end names the disk).
    if (!NoSpaceNote(DemuxedFolder()).empty()) {
        return "The demuxer wrote no video" + ids + " of " + menuVob + " into " +
               DemuxedFolder() + ".";
    }
    return "The demuxer found no video" + ids + " in " + menuVob +
           ": the file is damaged, or holds other menus than its IFO describes.";
}

}  // namespace velundra
