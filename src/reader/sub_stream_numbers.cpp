/*
 * Keeps a title set's Normal, Wide, Letter and Pan sub-picture stream numbers at their highest
 * across PGCs. GetSubStream works out a candidate for all four modes first, then writes only the
 * modes that the menu video's aspect and letterbox and pan-scan permissions select.
 */
#include "reader/sub_stream_numbers.h"

#include <charconv>

#include "core/error_numbers.h"
#include "model/model.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

// Only a whole decimal text is accepted: an empty text, or one with trailing characters such as
// "3a", raises a type mismatch.
std::int64_t Number(const std::string& text) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        throw VError(kErrTypeMismatch, "Type mismatch: \"" + text + "\" is not a number");
    }
    return value;
}

}  // namespace

void GetSubStream(const SubStreamNumbers& numbers, std::int16_t position,
                  const VideoAttributeList& video) {
    OnErrorEnd(Proc{"NewCells", "GetSubStream"}, [&] {
        VTS_Properties& titleSet = DiscVTS().Item(position);
        std::array<std::string*, 4> fields{&titleSet.Normal, &titleSet.Wide, &titleSet.Letter,
                                           &titleSet.Pan};
        enum { kNormal, kWide, kLetter, kPan };
        std::array<std::string, 4> candidate;
        std::array<bool, 4> changed{};

        // When all four fields are empty, every number is stored in normal form ("07" becomes
        // "7"). After that, only a field that already holds a number can change, and only to a
        // greater one: "5" replaces "3", but "2" does not.
        const bool first = fields[kNormal]->empty() && fields[kWide]->empty() &&
                           fields[kLetter]->empty() && fields[kPan]->empty();
        for (std::size_t m = 0; m < 4; ++m) {
            if (first) {
                candidate[m] = std::to_string(Number(numbers[m]));
                changed[m] = true;
            } else if (!fields[m]->empty() && Number(numbers[m]) > Number(*fields[m])) {
                candidate[m] = numbers[m];
                changed[m] = true;
            }
        }

        auto store = [&](std::initializer_list<int> modes) {
            for (int m : modes) {
                if (changed[m]) {
                    *fields[m] = candidate[m];
                }
            }
        };
        const bool noLetterBox = video[kLetterBox] == "disallowed";
        const bool noPanScan = video[kPanScan] == "disallowed";
        // A 4:3 video whose Normal number rose writes Normal alone. Any other case, such as 4:3
        // with Normal unchanged, writes Wide, plus Letter and Pan where the video does not
        // disallow them.
        if (video[kAspect] == "4 : 3" && changed[kNormal]) {
            store({kNormal});
        } else if (noLetterBox && noPanScan) {
            store({kWide});
        } else if (noLetterBox) {
            store({kWide, kPan});
        } else if (noPanScan) {
            store({kWide, kLetter});
        } else {
            store({kWide, kLetter, kPan});
        }
    });
}

}  // namespace velundra
