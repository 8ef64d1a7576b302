// An arbitrary index project (.d2v) and indexer log (fuzz_frame.h's pair), classified as the
// asset stages classify a stream, and the log read for each value the stages ask of it.
#include <string>

#include "formats/index_log.h"
#include "fuzz_frame.h"
#include "pipeline/video/index_analysis.h"

namespace velundra::fuzz {

void OneInput(Bytes input) {
    const auto [project, log] = SplitPair(input);
    const std::string d2v = WriteInput("FRAMESERVING/001.d2v", project).string();
    const std::string logFile = WriteInput("FRAMESERVING/001.log", log).string();
    (void)AnalyseD2V(d2v, logFile);
    for (const char* key : {"D2VFRAMES", "FIELD", "FILM"}) {
        (void)ParseLog(logFile, key);
    }
    std::string().swap(LogFieldOrder);
}

}  // namespace velundra::fuzz
