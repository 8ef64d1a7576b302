#include "core/responsive_io.h"

#include <algorithm>

#include "core/job_state.h"
#include "platform/main_view.h"
#include "platform/piece_copy.h"

namespace velundra {

bool CopyLettingEventsRun(const std::filesystem::path& source, const std::filesystem::path& target,
                          OnStop onStop, const CopyProgress& progress) {
    const platform::CopyEnd end = platform::CopyInPieces(
        source, target, [&](std::uint64_t copied, std::uint64_t total) {
            platform::View().ProcessPendingEvents();
            if (progress) {
                progress(copied, total);
            }
            return onStop == OnStop::Abandon && StopFlag;
        });
    return end == platform::CopyEnd::Copied;
}

std::size_t ReadLettingEventsRun(std::istream& in, char* data, std::size_t bytes) {
    std::size_t done = 0;
    while (done < bytes) {
        platform::View().ProcessPendingEvents();
        const std::size_t piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(bytes - done, platform::kCopyPieceBytes));
        in.read(data + done, static_cast<std::streamsize>(piece));
        const auto got = static_cast<std::size_t>(in.gcount());
        done += got;
        if (got < piece) {
            break;
        }
    }
    return done;
}

}  // namespace velundra
