#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace velundra::ui {

inline constexpr const char* kKeepOriginalsCaption = "I've changed my mind. Keep Original Assets";
inline constexpr const char* kEncodeAssetsCaption = "I've changed my mind. Encode Assets";
inline constexpr const char* kTransferringTitle =
    "Transferring Original Files by Request. Please wait....";

// The keep-originals button pressed: from the keep caption the choice is set and the
// button offers to encode; from any other caption it offers to keep and the choice clears.
struct KeepChoice {
    bool keep{false};
    std::string caption;
};
KeepChoice ToggleKeepOriginals(const std::string& caption, const std::string& keepCaption,
                               const std::string& encodeCaption);

// With keep set: marks the run so that the encoding stage skips re-encoding, and puts the
// source video stream of every kept menu asset into its title set's NEW_M2V folder (copied,
// or through the pulldown step when ProcessAssets is on) where no new stream is yet.
// showTransferring is called first, so the window can tell the user.
// pulldown (source, destination, display name, title-set position) is the pulldown step;
// empty: UpdateMPV.
using PulldownStep = std::function<void(const std::string&, const std::string&,
                                        const std::string&, std::int16_t)>;
void MoveFileForChangedMind(bool keep, const std::function<void()>& showTransferring,
                            const PulldownStep& pulldown = {});

}  // namespace velundra::ui
