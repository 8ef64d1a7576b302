// The write-back's journal as text: any path the job accepts comes back as it was, and a
// journal that describes no write-back of this program (a hand-made one, one cut short, an
// earlier version's) is refused with its reason, so that a later start touches nothing.
#include "job/write_back_journal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace velundra {
namespace {

// The two digests differ, so a reader that swapped the two digest fields of a change would fail
// the round trip.
const FileDigest kRebuilt = DigestOfBytes("rebuilt");
const FileDigest kOwn = DigestOfBytes("own");

// Three changes: a lower-case name, a kept path holding a tab and spaces, and one with no own
// digest (std::nullopt) and an empty kept path. whole is left at its default.
WriteBackJournal Journal(const std::string& source) {
    WriteBackJournal journal;
    journal.source = source;
    journal.changes = {
        {"vts_01_0.ifo", "WRITEBACK/VTS_01_0.IFO", kRebuilt, kOwn, "BACKUP/VTS_01_0.IFO"},
        {"VTS_01_0.VOB", "VIDEO_TS/VTS_01_0.VOB", kRebuilt, kOwn,
         "BACKUP/MY\tDISC 2026-12-14 23-30-48/VTS_01_0.VOB"},
        {"VTS_01_0.BUP", "WRITEBACK/VTS_01_0.BUP", kRebuilt, std::nullopt, ""},
    };
    return journal;
}

// Compares source, whole and every field of every change in order. Names compare exactly, so the
// read must keep "vts_01_0.ifo" in lower case.
bool Same(const WriteBackJournal& a, const WriteBackJournal& b) {
    if (a.source != b.source || a.whole != b.whole || a.changes.size() != b.changes.size()) {
        return false;
    }
    for (std::size_t k = 0; k < a.changes.size(); ++k) {
        const WriteBackChange& x = a.changes[k];
        const WriteBackChange& y = b.changes[k];
        if (x.name != y.name || x.made != y.made || x.put != y.put || x.own != y.own ||
            x.kept != y.kept) {
            return false;
        }
    }
    return true;
}

// A source path holding a tab once made every later start refuse the journal, the source
// left half rebuilt.
TEST(WriteBackJournalText, AnyPathComesBackAsItWas) {
    // The journal separates fields with tabs and lines with newlines, so a source holding tabs,
    // line breaks, percent signs, control bytes or non-ASCII bytes must be escaped on writing and
    // restored on reading.
    const std::vector<std::string> sources = {
        "/media/disc/VIDEO_TS",
        "/media/my\tdisc/VIDEO_TS",
        "/media/my\ndisc\r\n/VIDEO_TS",
        "/media/100%25 % done/VIDEO_TS",
        "/media/\x01\x1f\x7f/VIDEO_TS",
        "/media/Caf\xc3\xa9 \xe6\x97\xa5/VIDEO_TS",
        "/media/latin \xe9\xff/VIDEO_TS",
    };
    for (const std::string& source : sources) {
        for (const bool whole : {false, true}) {
            SCOPED_TRACE(source);
            WriteBackJournal journal = Journal(source);
            journal.whole = whole;
            const std::string text = WriteBackJournalText(journal);
            // The header, SOURCE, three change lines and END make 6 lines, and whole adds one more
            // for 7. A newline inside the source must therefore come out escaped, or the count
            // would rise.
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), whole ? 7 : 6) << text;
            const WriteBackJournalRead read = ReadWriteBackJournal(text);
            // ASSERT stops this pass before read.journal is dereferenced when the read was
            // refused; problem carries the reason.
            ASSERT_TRUE(read.journal) << read.problem;
            EXPECT_TRUE(Same(*read.journal, journal)) << text;
        }
    }
}

TEST(WriteBackJournalText, AJournalOfNoWriteBackOfThisProgramIsRefusedWithItsReason) {
    const std::string good = WriteBackJournalText(Journal("/media/disc/VIDEO_TS"));
    // digest and own are the size, a tab, then the sha256 text, as a change line carries them.
    // They are built from the same constants as good.
    const std::string digest = std::to_string(kRebuilt.size) + "\t" + kRebuilt.sha256;
    const std::string own = std::to_string(kOwn.size) + "\t" + kOwn.sha256;
    // head is the valid start most cases share, so each case differs from an accepted journal only
    // in the part under test.
    const std::string head = "VELUNDRA WRITE-BACK 2\nSOURCE\t/media/disc/VIDEO_TS\n";
    struct Case {
        const char* what;
        std::string text;
        const char* reason;  // a part of the reason given
    };
    // Duplicate names are caught across case (VTS_01_0.BUP and vts_01_0.bup). A kept copy under
    // BACKUP is accepted in good, while one in VIDEO_TS, or one climbing out through "..", is
    // refused as outside. A broken percent escape leaves SOURCE unreadable, reported as no full
    // path.
    const std::vector<Case> cases = {
        {"a file that is no disc file", head + "ADD\timportant.txt\t" + digest +
                                            "\tWRITEBACK/VTS_01_0.IFO\nEND\n",
         "important.txt"},
        {"a name with a folder", head + "ADD\t../VTS_01_0.IFO\t" + digest +
                                     "\tWRITEBACK/VTS_01_0.IFO\nEND\n",
         "no DVD-Video file name"},
        {"a name twice", head + "ADD\tVTS_01_0.BUP\t" + digest + "\tWRITEBACK/VTS_01_0.BUP\n" +
                             "ADD\tvts_01_0.bup\t" + digest + "\tWRITEBACK/VTS_01_0.BUP\nEND\n",
         "named twice"},
        {"a kept copy outside the working folder",
         head + "REPLACE\tVTS_01_0.IFO\t" + digest + "\tWRITEBACK/VTS_01_0.IFO\t" + own +
             "\t/home/user/VTS_01_0.IFO\nEND\n",
         "outside"},
        {"a kept copy above the working folder",
         head + "REPLACE\tVTS_01_0.IFO\t" + digest + "\tWRITEBACK/VTS_01_0.IFO\t" + own +
             "\tBACKUP/../../VTS_01_0.IFO\nEND\n",
         "outside"},
        {"a kept copy elsewhere in the working folder",
         head + "REPLACE\tVTS_01_0.IFO\t" + digest + "\tWRITEBACK/VTS_01_0.IFO\t" + own +
             "\tVIDEO_TS/VTS_01_0.IFO\nEND\n",
         "outside"},
        {"new bytes outside the working folder",
         head + "ADD\tVTS_01_0.BUP\t" + digest + "\t/etc/passwd\nEND\n", "outside"},
        {"a digest that is none", head + "ADD\tVTS_01_0.BUP\t7\tnot-a-digest\tWRITEBACK/X\nEND\n",
         "digest"},
        {"a field too few", head + "ADD\tVTS_01_0.BUP\t" + digest + "\nEND\n", "fields"},
        {"a relative source", "VELUNDRA WRITE-BACK 2\nSOURCE\tdisc/VIDEO_TS\nEND\n",
         "no full path"},
        {"no source", "VELUNDRA WRITE-BACK 2\nEND\n", "no source"},
        {"cut short", good.substr(0, good.size() - 4), "no end"},
        {"a line after its end", good + "ADD\tVTS_02_0.BUP\t" + digest + "\tWRITEBACK/X\n",
         "follows"},
        {"an unknown line", head + "DELETE\tVTS_01_0.IFO\nEND\n", "no line"},
        {"a broken escape", "VELUNDRA WRITE-BACK 2\nSOURCE\t/media/%4\nEND\n", "no full path"},
        {"an earlier version's", "VELUNDRA WRITE-BACK 1\nSOURCE\t/media/disc\nEND\n",
         "earlier version"},
        {"another file", "[settings]\nkey=value\n", "first line"},
        {"empty", "", "empty"},
    };
    // good must itself be accepted, or the refusals below would prove nothing. Cutting its last
    // four characters, as "cut short" does, removes exactly "END\n".
    ASSERT_TRUE(ReadWriteBackJournal(good).journal);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each text must give no journal and a problem containing the case's fragment.
        const WriteBackJournalRead read = ReadWriteBackJournal(c.text);
        EXPECT_FALSE(read.journal) << c.text;
        EXPECT_NE(read.problem.find(c.reason), std::string::npos) << read.problem;
    }
}

}  // namespace
}  // namespace velundra
