/*
 * Parses a recovery log's text line by line into its header values, its menu VOBs and its
 * resumable stage offers. Each offer gets the title-set index of its marker and the stage of its
 * tag. ArmRecoveryAt then hands a chosen offer to ArmRecovery.
 */
#include "pipeline/recovery_offers.h"

#include <algorithm>

#include "core/settings.h"
#include "job/job_reset.h"
#include "job/recovery_log.h"

namespace velundra {
namespace {

bool Begins(std::string_view line, std::string_view start) {
    return line.substr(0, start.size()) == start;
}

// The value of a keyed header line: what follows its key and the blank after the colon.
std::string After(std::string_view line, std::size_t keyLength) {
    return std::string(line.substr(std::min(keyLength, line.size())));
}

// The title-set index a marker names: 1 for "VID", the number after "VTS" plus 1 (a marker
// without digits counts as number 0).
std::int16_t MarkerIndex(std::string_view marker) {
    if (Begins(marker, "VID")) {
        return 1;
    }
    // Markers come only from lines that begin with "VTS" or "VID", so substr(3) is in range. For
    // example, "VTS12" gives 12 + 1 = 13.
    std::int32_t number = 0;
    for (char c : marker.substr(3)) {
        if (c < '0' || c > '9' || number > 9999) {
            break;
        }
        number = number * 10 + (c - '0');
    }
    return static_cast<std::int16_t>(number + 1);
}

}  // namespace

RecoveryLogRead RecoveryOffers(std::string_view logText) {
    RecoveryLogRead read;
    std::string marker;
    bool separatorRead = false;
    while (!logText.empty()) {
        const std::size_t end = logText.find('\n');
        std::string_view line = logText.substr(0, end);
        // With no final newline, find returns npos: the rest of the text is the last line, and the
        // loop ends after it.
        logText = end == std::string_view::npos ? std::string_view() : logText.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            continue;
        }
        if (line.front() == '#') {
            if (Begins(line, "#FOLDER")) {
                // Each key length counts the whole key with its colon and blank ("#FOLDER: " is
                // 9), though only a shorter prefix is matched.
                read.folder = After(line, 9);
            } else if (Begins(line, "#ROOT")) {
                read.rootFolder = After(line, 14);
            } else if (Begins(line, "#LANG")) {
                read.language = After(line, 11);
            } else if (Begins(line, "#VOLUME")) {
                read.volumeName = After(line, 14);
            } else if (line == "#SCENARIST") {
                read.scenarist = true;
            } else if (line == "#MUXMAN") {
                read.muxman = true;
            } else if (line == "#CONVERSION") {
                read.conversion = true;
            } else if (Begins(line, "#V")) {
                read.menuVobs.push_back(After(line, 1));
            }
        } else if (line.front() == '-') {
            separatorRead = true;
        } else if (Begins(line, "VTS") || Begins(line, "VID")) {
            marker = std::string(line);
        } else if (separatorRead && !marker.empty()) {
            RecoveryOffer offer;
            offer.marker = marker;
            offer.tag = std::string(line);
            offer.recoveryVTS = MarkerIndex(marker);
            offer.recoveryModule = StageOfTag(line);
            read.offers.push_back(std::move(offer));
        }
    }
    return read;
}

void ArmRecoveryAt(const RecoveryOffer& offer) {
    ArmRecovery(offer.recoveryVTS, offer.recoveryModule.value_or(Run().RecoveryModule));
}

}  // namespace velundra
