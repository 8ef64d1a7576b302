#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace velundra {

// What the asset preparation asks of the stages around it, one call each: the audio check,
// the index run of a cell stream, the frames and rate of an asset (with its frame-server
// script written), its encoder control list, the pulldown pass of a kept stream, the audio
// scan of an asset, and the closing SoftEncode call. The run driver passes the stages' own
// operations; tests pass their stand-ins.
struct AssetStages {
    std::function<void()> audioCheck;
    // The demuxed cell stream and the output name VVV_CCC; the indexer follows the option.
    std::function<void(const std::string& stream, const std::string& name)> indexCell;
    struct Video {
        std::int32_t frames{0};
        double fps{0};
    };
    // The VOB id's index project, VVV, the cell (0: the whole VOB id), still or not.
    std::function<Video(const std::string& d2v, const std::string& vvv, std::int16_t cell,
                        bool still)>
        processVideo;
    // The list's path without extension, VOB number, still, cell (0: the whole VOB id).
    std::function<void(const std::string& base, std::int16_t vob, bool still, std::int16_t cell)>
        makeEcl;
    // Source, target, file name, title-set index.
    std::function<void(const std::string& source, const std::string& target,
                       const std::string& name, std::int16_t titleSetIndex)>
        updateMpv;
    // Demux folder, VVV, cell (0: the whole VOB id).
    std::function<void(const std::string& folder, const std::string& vvv, std::int16_t cell)>
        scanAudio;
    std::function<void()> softEncoder;
};

// The job's own stages: the audio check and scan, the indexer the option DGDecode chooses
// for a cell (DVD2AVI's DG build, or DGIndex), ProcessVideo, MakeECL, the pulldown update of
// a kept stream (UpdateMPV) and SoftEncode's closing call.
AssetStages JobAssetStages();

// Prepares every video asset of the current title set for the encoders: a "Video" VOB id
// whole, the cells of the other kinds one by one. Records each asset's frames and rate,
// decides by the threshold rule whether it is re-encoded, records the plan for the job's
// encoder (RejigFlag: Rejig's stream paths; otherwise the list, the output stream the
// encoder leaves and the script) and writes its control list, or keeps the source stream
// in NEW_M2V; hands each asset's audio to the audio scan.
void NewDVD2AVIProc(const AssetStages& stages);

// The audio scan of one asset: VVV from the VOB number.
void ProcessAC3(const AssetStages& stages, const std::string& folder, std::int16_t vobNumber,
                std::int16_t cellNumber);

}  // namespace velundra
