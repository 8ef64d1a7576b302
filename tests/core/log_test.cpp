/*
 * Exercises the Log class and the writer functions built on it: line prefixes chosen by option
 * bits, a severity threshold, ANSI conversion, switching off after a failed write, and reporting
 * that failure to standard error and the main log. LogTest pins the wall clock and the time zone
 * so stamps are fixed bytes, and points a fresh Log at a temp file. LogWritersTest also redirects
 * the global MainLog and RecoveryLog into that folder. Global settings and run state are cleared
 * after each test because the writers read them.
 */
#include "core/log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "core/log_writers.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "support/fake_view.h"
#include "support/test_env.h"

namespace velundra {
namespace {

using testing::ReadFile;
using testing::TempDir;

// Pins the clock and the time forms so that prefixes are known bytes.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Stamps are formatted in local time, so the zone is forced to UTC for the stamp field to
        // match on any machine.
        setenv("TZ", "UTC", 1);
        tzset();
        platform::SetWallClock([] {
            return std::chrono::system_clock::time_point(std::chrono::seconds(1796995507));
        });
        log.File((dir / "test.LOG").string());
    }
    void TearDown() override {
        platform::SetWallClock(nullptr);
        AppSettings.Clear();
        RunState.Clear();
    }
    std::string Contents() { return ReadFile(dir / "test.LOG"); }

    TempDir dir;
    Log log;
    const std::string stamp = "12/11/26 13:25:07";
};

TEST_F(LogTest, LineFormsFollowOptions) {
    struct Case {
        std::int32_t options;
        std::string expected;
    } cases[] = {
        {0, "text\r\n"},
        {1, stamp + "\ttext\r\n"},
        {2, "9\ttext\r\n"},
        {3, "9\t" + stamp + "\ttext\r\n"},
    };
    // Bit 1 adds the stamp and bit 2 the severity passed to output; with both set the severity
    // comes first. The file is removed each round because output appends.
    for (const auto& c : cases) {
        std::filesystem::remove(dir / "test.LOG");
        log.Options(c.options);
        log.output("text", 9);
        EXPECT_EQ(Contents(), c.expected) << "options " << c.options;
    }
}

TEST_F(LogTest, ThresholdDecidesWhatIsWritten) {
    log.Options(0);
    // At threshold 9 a line of severity 9 is written and one of 8 is not; a threshold of -1 writes
    // nothing, even at severity 32767.
    log.SeverityLevel(9);
    log.output("kept", 9);
    log.output("dropped", 8);
    log.SeverityLevel(-1);
    log.output("off", 9);
    log.output("off", 32767);
    EXPECT_EQ(Contents(), "kept\r\n");
}

TEST_F(LogTest, TextIsWrittenAsAnsi) {
    log.Options(0);
    log.output("Caf\xC3\xA9 \xE2\x82\xAC", 9);  // "Café €"
    // UTF-8 input is written as single-byte ANSI: é and € each become one byte.
    EXPECT_EQ(Contents(), "Caf\xE9 \x80\r\n");
}

TEST_F(LogTest, FailedWriteSwitchesLogOffUntilFileIsSetAgain) {
    std::filesystem::create_directory(dir / "blocked");  // a folder where the file should be
    log.File((dir / "blocked").string());
    try {
        log.output("lost", 9);
        FAIL() << "no error raised";
    } catch (const VError& e) {
        EXPECT_EQ(e.Number(), kErrLogOutput);
        EXPECT_EQ(e.Source(), "Log::Output");
    }
    // After the throw the log is inactive and later output is dropped without an error until File
    // is called again.
    EXPECT_FALSE(log.Active());
    EXPECT_NO_THROW(log.output("dropped quietly", 9));

    log.File((dir / "test.LOG").string());
    log.Options(0);
    log.output("back", 9);
    EXPECT_EQ(Contents(), "back\r\n");
}

TEST_F(LogTest, ResetDeletesTheFile) {
    log.output("x", 9);
    // The file is deleted outright, not emptied.
    log.Reset();
    EXPECT_FALSE(std::filesystem::exists(dir / "test.LOG"));
    EXPECT_NO_THROW(log.Reset());  // nothing to delete
}

class LogWritersTest : public LogTest {
protected:
    void SetUp() override {
        LogTest::SetUp();
        MainLog.File((dir / "main.LOG").string());
        // Options 0 on both globals so lines carry no prefix and contents compare as bare text.
        MainLog.Options(0);
        MainLog.SeverityLevel(1);
        RecoveryLog.File((dir / "recovery.LOG").string());
        RecoveryLog.Options(0);
    }
    // The writers read Default_Enable_Log from the first AppSettings record, so the record is
    // added on demand before the value is set.
    void EnableLogging(std::int16_t value) {
        if (AppSettings.Count() == 0) {
            AppSettings.Add();
        }
        AppSettings.Item(1).Default_Enable_Log = value;
    }
    std::string Main() { return ReadFile(dir / "main.LOG"); }
};

TEST_F(LogWritersTest, WlogHonoursTheLoggingSwitch) {
    WLOG("before any options");  // no record yet: nothing
    // Of the values tried, only 1 lets WLOG write; 0, 2 and -1 all leave the main log empty.
    for (std::int16_t off : {0, 2, -1}) {
        EnableLogging(off);
        WLOG("switched off");
    }
    EnableLogging(1);
    WLOG("written");
    EXPECT_EQ(Main(), "written\r\n");
}

TEST_F(LogWritersTest, WlfFramesTheHeading) {
    EnableLogging(1);
    // WLF writes a 52-dash rule, the upper-cased text between bars, then the rule again. Ten
    // letters get 19 spaces before and 21 after, 49 letters one space after, and text of 50 or
    // more letters is not padded, so 60 letters run past the rule.
    const std::string rule(52, '-');
    struct Case {
        std::string text;
        std::string heading;
    } cases[] = {
        {"abcdefghij", "|" + std::string(19, ' ') + "ABCDEFGHIJ" + std::string(21, ' ') + "|"},
        {"", "|" + std::string(50, ' ') + "|"},
        {std::string(49, 'x'), "|" + std::string(49, 'X') + " |"},
        {std::string(50, 'y'), "|" + std::string(50, 'Y') + "|"},
        {std::string(60, 'z'), "|" + std::string(60, 'Z') + "|"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(dir / "main.LOG");
        WLF(c.text);
        EXPECT_EQ(Main(), rule + "\r\n" + c.heading + "\r\n" + rule + "\r\n") << c.text;
    }
}

TEST_F(LogWritersTest, RlogWritesWithoutTheSwitch) {
    // No AppSettings record exists here, so RLOG is not gated by the logging switch.
    RLOG("#VVTS_01_0.VOB");
    EXPECT_EQ(ReadFile(dir / "recovery.LOG"), "#VVTS_01_0.VOB\r\n");
}

TEST_F(LogWritersTest, WlogRetriesAFailedWriteWhileTheUserAsks) {
    EnableLogging(1);
    testing::FakeView view;
    // Answers queued for the retry prompt; the first asks for a retry.
    view.retryAnswers = {1, 0};
    std::filesystem::create_directory(dir / "blocked");
    MainLog.File((dir / "blocked").string());
    WLOG("lost");  // fails, is reported, retried (log now off), then returns
    // The retry writes nothing because the failure already switched the log off, so only one error
    // reaches the view.
    EXPECT_EQ(view.errors.size(), 1u);
    EXPECT_NE(view.errors[0].find("Log::Output"), std::string::npos);
    EXPECT_FALSE(MainLog.Active());
}

// A log that cannot be written (a folder in its place, a full disk) says so where the person
// still hears it, naming its file and the error: on the standard error, and in the main log
// when that is another file. Such a failure once went only into the failed log itself, and an
// automated job ended without a word anywhere.
TEST_F(LogWritersTest, ALogThatCannotBeWrittenSaysSoNamingItsFileAndTheError) {
    std::filesystem::create_directory(dir / "blocked");
    struct Case {
        const char* name;
        Log& log;
        std::string file;
        std::string error;
        bool inMainLog;
    };
    const Case cases[] = {
        {"the recovery log, a folder in its place", RecoveryLog, (dir / "blocked").string(),
         std::strerror(EISDIR), true},
        // The disk takes the line only as the file closes, and refuses it there.
        {"the recovery log on a full disk", RecoveryLog, "/dev/full", std::strerror(ENOSPC),
         true},
        {"the main log, a folder in its place", MainLog, (dir / "blocked").string(),
         std::strerror(EISDIR), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without /dev/full the disk-full case cannot be produced, so it is reported as skipped
        // rather than failed.
        if (c.file == "/dev/full" && !std::filesystem::exists(c.file)) {
            std::cout << "[ SKIPPED  ] " << c.name << ": this machine has no /dev/full\n";
            continue;
        }
        // A fresh main log each case, so Main() shows only this case's report.
        std::filesystem::remove(dir / "main.LOG");
        MainLog.File((dir / "main.LOG").string());
        c.log.File(c.file);
        // FailedLogWrites counts across the whole process, so the check compares against its value
        // before this write.
        const std::uint64_t failedBefore = FailedLogWrites();
        ::testing::internal::CaptureStderr();
        EXPECT_THROW(c.log.output("a line", 9), VError);
        const std::string told = ::testing::internal::GetCapturedStderr();
        const std::string message = "The log " + c.file + " cannot be written: " + c.error + ".";
        EXPECT_EQ(told, "Velundra: " + message + "\n");
        // When the failing log is the main log itself, its report has nowhere to go but standard
        // error.
        EXPECT_EQ(Main(), c.inMainLog ? message + "\r\n" : "");
        EXPECT_EQ(FailedLogWrites(), failedBefore + 1);
    }
    // The cases redirected this global, so the fixture's recovery file is restored.
    RecoveryLog.File((dir / "recovery.LOG").string());
}

// Without a box, the main log is the only place that tells what a box would have said: where
// it takes no lines any more, the standard error says it.
TEST_F(LogWritersTest, WhatOnlyTheMainLogWouldTellGoesToTheStandardErrorWhereItTakesNone) {
    std::filesystem::create_directory(dir / "blocked");
    MainLog.File((dir / "blocked").string());
    ::testing::internal::CaptureStderr();
    // WLOGAlways writes without the logging switch; with the main log unwritable, each line, not
    // only the first, goes to standard error with the program prefix.
    WLOGAlways("Box \"Velundra\": the first");
    WLOGAlways("Box \"Velundra\": the second");
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("Velundra: Box \"Velundra\": the first\n"), std::string::npos) << told;
    EXPECT_NE(told.find("Velundra: Box \"Velundra\": the second\n"), std::string::npos) << told;

    MainLog.File((dir / "main.LOG").string());
    ::testing::internal::CaptureStderr();
    WLOGAlways("Box \"Velundra\": logged");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Main(), "Box \"Velundra\": logged\r\n");
}

TEST_F(LogWritersTest, LogWindowShowsTasksAndCompletion) {
    testing::FakeView view;
    LogWindow("", false);  // before any task
    RunState.Add();
    LogWindow("Demuxing by VOB ID", false);
    LogWindow("sub step", true);
    LogWindow("", false);
    // Now() returns the pinned wall clock, so this stamp matches the one LogWindow used.
    const std::string t = platform::TimeText(platform::Now());
    // An empty text closes the last task with an "is complete" line and adds a line with no text;
    // a sub step is indented five extra spaces and becomes the task that is later completed. The
    // first call has no task yet, so its completion line names nothing.
    std::vector<std::string> expected = {
        t + "  is complete", t + " ", t + " Demuxing by VOB ID", t + "      sub step",
        t + " sub step is complete", t + " ",
    };
    EXPECT_EQ(view.logLines, expected);
    // The view selects the last line added, index 5, and events are pumped once per call.
    EXPECT_EQ(view.selectedLogLine, 5);
    EXPECT_EQ(LastLogTask, "sub step");
    EXPECT_EQ(RunState.Item(1).CurrentProcedure, "sub step");
    EXPECT_EQ(view.eventPumps, 4);
}

}  // namespace
}  // namespace velundra
