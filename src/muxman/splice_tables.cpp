/*
 * Turns splice results into text. GetLBA formats a sector number in hexadecimal, and
 * WriteSpliceRecords writes the navigation-pack sectors and the cell rows as two files in the
 * given folder.
 */
#include "muxman/splice_tables.h"

#include <cstdio>

#include "platform/text.h"
#include "platform/tracer.h"

namespace velundra::muxman {

std::string GetLBA(std::int32_t sector) {
    TraceScope scope(Proc{"Muxman", "GetLBA"});
    char digits[9];
    // The nine-byte buffer holds eight digits plus the terminating NUL, and the unsigned cast
    // turns a negative sector into its two's complement, so -1 prints as FFFFFFFF.
    std::snprintf(digits, sizeof digits, "%08X", static_cast<std::uint32_t>(sector));
    return digits;
}

void WriteSpliceRecords(const std::string& folder, const FinishedNavs& navs,
                        const NavArray& cells) {
    std::string text;
    for (const std::int32_t n : navs) {
        // A non-negative value gets a leading space where a minus sign would stand, so 5 writes "
        // 5" and -5 writes "-5".
        text += (n < 0 ? std::to_string(n) : " " + std::to_string(n)) + "\r\n";
    }
    platform::WriteAnsiFile(folder + "/FinishedNavs.DAT", text);
    text.clear();
    for (const NavRow& row : cells) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            text += (c == 0 ? "" : "\t") + std::to_string(row[c]);
        }
        text += "\r\n";
    }
    platform::WriteAnsiFile(folder + "/NavArray.DAT", text);
}

}  // namespace velundra::muxman
