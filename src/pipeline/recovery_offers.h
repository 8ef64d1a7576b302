#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velundra {

// One step of an interrupted job that a restart can resume after: a stage tag the recovery
// log holds under a title's marker.
struct RecoveryOffer {
    std::string marker;  // "VID", "VTS1", ...
    std::string tag;     // "DVD2AVI", ...
    // The title-set index to resume at: 1 for "VID", n + 1 for "VTS" n.
    std::int16_t recoveryVTS{0};
    // The stage of the tag; none for a line that is no known tag (choosing it leaves the
    // run state's RecoveryModule as it is).
    std::optional<std::int16_t> recoveryModule;

    // As the recovery dialog lists it: the marker, " - " and the tag.
    std::string Text() const { return marker + " - " + tag; }
};

// What a recovery log holds, read by the rules its format guarantees.
struct RecoveryLogRead {
    std::string language;    // "#LANGUAGE: "
    std::string rootFolder;  // "#ROOT FOLDER: "
    std::string volumeName;  // "#VOLUME NAME: "
    std::string folder;      // "#FOLDER: " (the source folder)
    bool conversion{false};  // "#CONVERSION"
    bool muxman{false};      // "#MUXMAN"
    bool scenarist{false};   // "#SCENARIST"
    // The menu VOBs of the job ("#VTS_01_0.VOB" gives "VTS_01_0.VOB"), in the log's order.
    std::vector<std::string> menuVobs;
    // Every stage line after the first separator, under the title marker before it, in order.
    std::vector<RecoveryOffer> offers;
};

// Reads the text of a recovery log (lines ended by CR LF or LF; empty lines ignored). A line
// beginning with "#" is a header or menu line; one beginning with "-" a separator; one
// beginning with "VTS" or "VID" a title marker; any other line a stage of the current title,
// offered once a separator has been read.
RecoveryLogRead RecoveryOffers(std::string_view logText);

// Arms the next job to resume after the offer (ArmRecovery).
void ArmRecoveryAt(const RecoveryOffer& offer);

}  // namespace velundra
