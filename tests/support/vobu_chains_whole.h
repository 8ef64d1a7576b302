#pragma once

// A player that lets a cell of a rebuilt disc run to its end reads no sector beyond the cell
// and follows each VOBU to the next (oracle::VobuChainFaults): every fault a test failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "oracle/dump/vobu_chains.h"

namespace velundra::testing {

inline void ExpectVobuChainsWhole(const std::filesystem::path& disc) {
    SCOPED_TRACE("the VOBU chains of " + disc.string());
    for (const std::string& fault : oracle::VobuChainFaults(disc)) {
        ADD_FAILURE() << fault;
    }
}

}  // namespace velundra::testing
