#include "core/file_lists.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/job_state.h"

namespace velundra {

std::vector<std::string> FileList(1);
std::vector<std::string> InputVobList;

namespace {

bool IsMpv(const std::filesystem::path& name) {
    std::string ext = name.extension().string();
    for (char& c : ext) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return ext == ".mpv";
}

}  // namespace

std::int32_t GetFileCount(const std::string& folder, const std::string& keyword) {
    if (keyword != "M2V") {
        return 0;
    }
    std::int32_t count = 0;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (IsMpv(it->path().filename())) {
            ++count;
        }
    }
    return count;
}

Currency GetDirectorySize(std::string& path) {
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    std::int64_t total = 0;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(path, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (StopFlag) {
            break;
        }
        std::error_code sizeError;
        if (it->is_regular_file(sizeError)) {
            std::uintmax_t size = it->file_size(sizeError);
            if (!sizeError) {
                total += static_cast<std::int64_t>(size);
            }
        }
    }
    return Currency::FromInteger(total);
}

}  // namespace velundra
