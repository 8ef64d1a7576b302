#include <gtest/gtest.h>

#include <string>

#include "model/model.h"
#include "support/test_env.h"

namespace velundra {
namespace {

// Lists and records announce their creation, child reads and release to the tracer.
TEST(ModelTracing, CreationChildReadsAndReleaseAreTraced) {
    testing::TempDir dir;
    {
        testing::ScopedEnv trace("VELUNDRA_TRACE", (dir / "trace.txt").string());
        CreateTracer();
    }
    {
        VTS disc;
        disc.Add(0, "", "", "")->Vob_Id().Add();
    }
    CreateTracer();  // tracing off again
    std::string trace = testing::ReadFile(dir / "trace.txt");

    for (const char* notice : {"> VTS.Class_Initialize", "> VTS.Add", "> VTS_Properties.Vob_Id",
                               "> VOB_ID.Class_Initialize", "> VOB_ID.Add", "> VTS.Class_Terminate",
                               "> VTS_Properties.Class_Terminate", "> VOB_ID.Class_Terminate",
                               "> VOB_ID_Properties.Class_Terminate"}) {
        EXPECT_NE(trace.find(std::string(notice) + "\r\n"), std::string::npos) << notice;
    }
    // Releasing the root releases the tree below it, outermost first.
    EXPECT_LT(trace.find("> VTS_Properties.Class_Terminate"),
              trace.find("> VOB_ID_Properties.Class_Terminate"));
}

}  // namespace
}  // namespace velundra
