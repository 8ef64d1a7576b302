#pragma once

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

#include <cstdarg>

namespace velundra::testing {

// libdvdread's handles for std::unique_ptr, and a logger that keeps its complaints about
// damaged and hand-made discs out of the tests' output.
inline void QuietDvdLog(void*, dvd_logger_level_t, const char*, va_list) {}
struct DvdClose {
    void operator()(dvd_reader_t* dvd) const { DVDClose(dvd); }
};
struct FileClose {
    void operator()(dvd_file_t* file) const { DVDCloseFile(file); }
};
struct IfoClose {
    void operator()(ifo_handle_t* ifo) const { ifoClose(ifo); }
};

}  // namespace velundra::testing
