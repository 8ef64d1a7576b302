// The support mail dialog offscreen: its option rules on the widgets, and the whole way from
// a job's working folder to the mail a loopback server receives.
#include "ui/dialogs/support_dialog.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <set>

#include "core/job_state.h"
#include "core/log.h"
#include "core/settings.h"
#include "job/working_folders.h"
#include "support/fake_view.h"
#include "support/fresh_settings.h"
#include "support/loopback_mail.h"
#include "support/qt_application.h"
#include "support/scripted_folder_picker.h"
#include "support/settings_folder.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;

// Reads every entry of the archive into a map from entry name to contents. An archive that cannot
// be opened gives an empty map, so a later comparison fails instead of crashing. libzip's error
// code is received but not reported.
std::map<std::string, std::string> Unzipped(const fs::path& archive) {
    std::map<std::string, std::string> entries;
    int error = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &error);
    if (zip == nullptr) {
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        std::string bytes;
        // An entry that zip_fopen_index cannot open still gets its name as a key, with empty
        // contents, so the name checks below still see it.
        if (zip_file_t* file = zip_fopen_index(zip, index, 0)) {
            char buffer[4096];
            // Reads in 4096-byte chunks until zip_fread returns 0 at the end or -1 on an error.
            // Either value ends the loop, so a read error leaves the entry cut short without any
            // failure.
            for (zip_int64_t n; (n = zip_fread(file, buffer, sizeof buffer)) > 0;) {
                bytes.append(buffer, static_cast<std::size_t>(n));
            }
            zip_fclose(file);
        }
        // Two entries with the same name share one key, and the later entry's bytes are the ones
        // kept.
        entries[zip_get_name(zip, index, 0)] = bytes;
    }
    // zip_discard closes the archive without writing anything back to it.
    zip_discard(zip);
    return entries;
}

class SupportDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshSettingsWithMainLog(dir / "test.log");
        // This must be set before the dialog is made, because the To field already shows this
        // address when the options test starts.
        Options().SupportAddress = "support@example.org";
        dialog = std::make_unique<ui::SupportDialog>();
        // Message boxes are replaced so that nothing blocks offscreen. Each text is collected in
        // messages for the tests to compare, and the bool argument is ignored.
        dialog->MessageBox = [this](const std::string& text, bool) { messages.push_back(text); };
        dialog->show();
    }
    void TearDown() override {
        // The dialog is destroyed first. After that the shared working directory and both logs are
        // reset, so the next test starts with neither.
        dialog.reset();
        WorkingDirectory.clear();
        MainLog.Active(false);
        RecoveryLog.Active(false);
    }

    template <typename T>
    T* Child(const char* name) {
        // When the widget is missing, EXPECT_NE records a failure naming it but still returns null
        // to the caller.
        T* child = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    std::vector<std::string> Status() {
        std::vector<std::string> lines;
        auto* list = Child<QListWidget>("lstStatus");
        for (int i = 0; i < list->count(); ++i) {
            lines.push_back(list->item(i)->text().toStdString());
        }
        return lines;
    }
    // Presses Send and lets the window's events run until the send has ended.
    bool SendAndWait() {
        QTest::mouseClick(Child<QPushButton>("cmdSend"), Qt::LeftButton);
        EXPECT_FALSE(Child<QPushButton>("cmdSend")->isEnabled());
        // WaitUntil polls for up to 60 seconds. The processEvents call inside is what lets the
        // dialog's queued events run on this thread, so the send can finish at all. The check
        // EXPECT_FALSE above first proves that Send disabled itself, so its re-enabling really
        // marks the end.
        return WaitUntil(
            [&] {
                QCoreApplication::processEvents();
                return !dialog->Sending() && Child<QPushButton>("cmdSend")->isEnabled();
            },
            std::chrono::seconds(60));
    }

    QApplication& app = TestApplication();
    TempDir dir;
    // Members are built in declaration order, so dir already exists when the settings folder is
    // placed inside it.
    SettingsFolder config{dir / "config"};
    ScopedEnv launcher{"VELUNDRA_LAUNCHER", ""};
    FakeView view;
    std::unique_ptr<ui::SupportDialog> dialog;
    std::vector<std::string> messages;
};

TEST_F(SupportDialogTest, AJobsWorkingFolderIsZippedAttachedAndMailedWithALogin) {
    // A working folder laid out as a job lays it out, with its logs; the source is a disc
    // made by dvdauthor.
    const char* discs = std::getenv("VELUNDRA_DISCS");
    // The disc fixtures come from VELUNDRA_DISCS, and without that variable the test stops here.
    ASSERT_NE(discs, nullptr);
    const fs::path source = fs::path(discs) / "pal" / "VIDEO_TS";
    // The ORIGINALS check below compares the copies with this source folder's files.
    view.SetText(platform::ViewText::SourceFolder, source.string());
    const std::string root = (dir / "job").string();
    fs::create_directories(root);
    workdir::CreateWorkingDirectory(root);
    const std::string title = workdir::TitleFolderOf(root, "VTS_01_0.VOB");
    workdir::CreateTitleFolders(title);
    workdir::PointLogsAtWorkingDirectory(root);
    // One line is written to each log so both log files exist with content when the folder is
    // zipped.
    MainLog.output("Initiating demux", 1);
    RecoveryLog.output("#ROOT FOLDER: " + root, 0);
    std::ofstream(workdir::InTitleFolder(title, workdir::TitleSub::Frameserving) + "/VTS_01_001.avs")
        << "MPEG2Source(\"x.d2v\")\r\n";
    std::ofstream(workdir::InTitleFolder(title, workdir::TitleSub::Subtitles) + "/VTS_01_0.VOB") << "sub";
    // The expected set below lists the frameserving and subtitle files but not this demuxed video,
    // so the archive must leave it out.
    std::ofstream(workdir::InTitleFolder(title, workdir::TitleSub::Demuxed) + "/VTS_01_001.m2v") << "video";

    // The picker answers Browse with the job folder. That single click both fills the folder field
    // and builds the zip.
    ScriptedFolderPicker picker(root);
    QTest::mouseClick(Child<QPushButton>("cmdBrowse"), Qt::LeftButton);
    // The last status line must read "Zip Complete", and on failure the first line is printed to
    // show where it went wrong.
    ASSERT_EQ(Status().back(), "Zip Complete") << Status().front();
    EXPECT_EQ(Child<QLineEdit>("WorkingDirText")->text().toStdString(), root);
    EXPECT_EQ(Child<QLineEdit>("txtAttach")->text(), "Velundra_Files.zip");
    const fs::path archive = fs::path(root) / "Velundra_Files.zip";
    std::map<std::string, std::string> packed = Unzipped(archive);
    std::set<std::string> names;
    for (const auto& [name, bytes] : packed) {
        names.insert(name);
    }
    std::set<std::string> expected = {"Velundra.LOG", "Velundra_Recovery.LOG",
                                      "D_VTS_01_0/FRAMESERVING/VTS_01_001.avs",
                                      "D_VTS_01_0/SUBTITLES/VTS_01_0.VOB"};
    // Every IFO and BUP file of the source must be copied byte for byte into ORIGINALS, but only
    // the IFO copies belong in the archive.
    for (const auto& e : fs::directory_iterator(source)) {
        const std::string name = e.path().filename().string();
        if (name.ends_with(".IFO") || name.ends_with(".BUP")) {
            EXPECT_EQ(ReadFile(fs::path(root) / "ORIGINALS" / name), ReadFile(e.path())) << name;
        }
        if (name.ends_with(".IFO")) {
            expected.insert("ORIGINALS/" + name);
        }
    }
    EXPECT_EQ(names, expected);

    // Sent with MIME and a login over STARTTLS to the loopback server.
    MailServer server({"--starttls"});
    ASSERT_TRUE(server.ready);
    // The loopback server's test certificate is trusted, so the STARTTLS handshake can succeed.
    dialog->TrustCertificates((Certificates() / "cert.pem").string());
    Child<QLineEdit>("txtServer")->setText(QString::fromStdString(server.Smtp()));
    Child<QLineEdit>("txtFrom")->setText("user@example.org");
    Child<QRadioButton>("optEncodeType0")->click();
    Child<QCheckBox>("ckLogin")->click();
    // Login only becomes available after MIME is picked (see the options test), so this assertion
    // guards the typing below.
    ASSERT_TRUE(Child<QLineEdit>("txtPassword")->isEnabled());
    Child<QLineEdit>("txtUserName")->setText(kUser);
    Child<QLineEdit>("txtPassword")->setText(kPassword);
    ASSERT_TRUE(SendAndWait());

    EXPECT_EQ(messages, std::vector<std::string>{"Send Successfull!"});
    // Message 1 arrived and message 2 did not, so exactly one mail was sent.
    ASSERT_TRUE(server.Received(1));
    EXPECT_FALSE(server.Received(2));
    EXPECT_NE(ReadFile(server.folder / "message-1.json").find("support@example.org"), std::string::npos);
    // The attachment taken from the mail must equal the packed map, so both names and bytes
    // survive the trip.
    EXPECT_EQ(Unzipped(server.folder / "message-1" / "Velundra_Files.zip"), packed);
    std::string status;
    for (const std::string& line : Status()) {
        status += line + "\n";
    }
    EXPECT_NE(status.find("Message sent"), std::string::npos) << status;
    // The password must never appear in the status list.
    EXPECT_EQ(status.find(kPassword), std::string::npos) << status;
    EXPECT_EQ(Child<QLineEdit>("txtServer")->text().toStdString(), server.Smtp());
}

TEST_F(SupportDialogTest, TheOptionsFollowTheEncodingAndEitherLogin) {
    auto enabled = [&](const char* name) { return Child<QWidget>(name)->isEnabled(); };
    // These are the defaults: encoding type 1 is selected and the To address is fixed.
    EXPECT_TRUE(Child<QRadioButton>("optEncodeType1")->isChecked());
    EXPECT_EQ(Child<QLineEdit>("txtTo")->text(), "support@example.org");
    EXPECT_TRUE(Child<QLineEdit>("txtTo")->isReadOnly());
    // Under type 1 all of these are disabled, and the POP login box is the only login still
    // enabled.
    for (const char* name : {"cboPriority", "ckHtml", "ckReceipt", "ckLogin", "txtUserName",
                             "txtPassword", "txtPopServer"}) {
        EXPECT_FALSE(enabled(name)) << name;
    }
    EXPECT_TRUE(enabled("ckPopLogin"));

    // MIME enables the HTML and login boxes. Ticking Login then enables the user name and
    // password, but not the POP server.
    Child<QRadioButton>("optEncodeType0")->click();
    Child<QCheckBox>("ckHtml")->click();
    Child<QCheckBox>("ckLogin")->click();
    EXPECT_TRUE(enabled("txtUserName") && enabled("txtPassword"));
    EXPECT_FALSE(enabled("txtPopServer"));

    // Typed letters do not change the priority; the arrow keys do.
    auto* priority = Child<QComboBox>("cboPriority");
    QTest::keyClick(priority, Qt::Key_L);
    EXPECT_EQ(priority->currentText(), "Normal");
    QTest::keyClick(priority, Qt::Key_Down);
    EXPECT_EQ(priority->currentText(), "High");

    // Going back to type 1 unticks and disables HTML and Login, and it also disables the fields
    // that Login had enabled.
    Child<QRadioButton>("optEncodeType1")->click();
    EXPECT_FALSE(Child<QCheckBox>("ckHtml")->isChecked() || Child<QCheckBox>("ckLogin")->isChecked());
    EXPECT_FALSE(enabled("ckLogin") || enabled("txtUserName"));

    // The POP login enables all three fields, including the POP server.
    Child<QCheckBox>("ckPopLogin")->click();
    EXPECT_TRUE(enabled("txtUserName") && enabled("txtPassword") && enabled("txtPopServer"));
}

TEST_F(SupportDialogTest, AFailedSendTellsWhyAndResetEmptiesTheAttachments) {
    // The connection to this address is expected to fail, so the send ends with an error.
    Child<QLineEdit>("txtServer")->setText("127.0.0.1:1");
    Child<QLineEdit>("txtFrom")->setText("user@example.org");
    ASSERT_TRUE(SendAndWait());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].starts_with("Your attempt to send mail failed for the following reason(s): \r\n"))
        << messages[0];
    // The fixed prefix, with its trailing CR LF, is 64 characters long. Passing 70 therefore needs
    // at least seven characters of explanation after it.
    EXPECT_GT(messages[0].size(), 70u) << "the component's explanation follows";

    Child<QLineEdit>("txtAttach")->setText("x.zip");
    // Reset empties both the attachment field and the dialog's attachment list, puts back the
    // default message and clears the status list.
    QTest::mouseClick(Child<QPushButton>("cmdReset"), Qt::LeftButton);
    EXPECT_TRUE(Child<QLineEdit>("txtAttach")->text().isEmpty());
    EXPECT_TRUE(dialog->Files().attachments.empty());
    EXPECT_EQ(Child<QPlainTextEdit>("txtMsg")->toPlainText(),
              "Please include any additional information that is relevant");
    EXPECT_TRUE(Status().empty());
}

}  // namespace
}  // namespace velundra::testing
