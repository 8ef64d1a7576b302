// The support mail form's rules and the default mail account lookup.
#include "job/support_mail_form.h"

#include <gtest/gtest.h>

#include "core/registry.h"
#include "support/settings_folder.h"
#include "support/test_env.h"

namespace velundra::testing {
namespace {

// A new form has the MIME options and the credentials disabled. Encoding 0 enables the MIME
// options. Encoding 1, UUEncode, clears the HTML body, the receipt and the SMTP login and disables
// the MIME options. The POP login stays ticked and keeps the credentials open until it too is
// cleared.
TEST(SupportMailForm, UUEncodeClearsTheMimeOptionsAndEitherLoginOpensTheCredentials) {
    SupportMailForm form;
    EXPECT_FALSE(form.mimeOptionsEnabled);
    EXPECT_FALSE(form.credentialsEnabled);

    ChooseEncoding(form, 0);
    EXPECT_EQ(form.encoding, 0);
    EXPECT_TRUE(form.mimeOptionsEnabled);
    form.htmlBody = form.askReceipt = true;
    TickLogin(form, true);
    EXPECT_TRUE(form.credentialsEnabled) << "SMTP login alone needs the user name and password";
    EXPECT_FALSE(form.popServerEnabled);
    TickPopLogin(form, true);
    EXPECT_TRUE(form.popServerEnabled);

    ChooseEncoding(form, 1);
    EXPECT_EQ(form.encoding, 1);
    EXPECT_FALSE(form.htmlBody || form.askReceipt || form.smtpAuth || form.mimeOptionsEnabled);
    EXPECT_TRUE(form.popAuth) << "POP login is not touched";
    EXPECT_TRUE(form.credentialsEnabled);
    TickPopLogin(form, false);
    EXPECT_FALSE(form.credentialsEnabled || form.popServerEnabled);

    // List positions map to priorities out of order: 0 gives 3, 1 gives 1, and 2 gives 5.
    EXPECT_EQ(PriorityOfListPosition(0), 3);
    EXPECT_EQ(PriorityOfListPosition(1), 1);
    EXPECT_EQ(PriorityOfListPosition(2), 5);

    SupportMailTexts texts;
    texts.to = "support@example.org";
    texts.password = "pw";
    form.priority = 1;
    // An attachment path holding ";" comes through as one entry. smtpLogin is false because
    // encoding 1 cleared smtpAuth.
    auto settings = MailSettingsOf(form, texts, {"/a;b/Velundra_Files.zip"});
    EXPECT_EQ(settings.attachments, std::vector<std::string>{"/a;b/Velundra_Files.zip"});
    EXPECT_EQ(settings.encoding, platform::MailEncoding::UUEncode);
    EXPECT_EQ(settings.priority, 1);
    EXPECT_FALSE(settings.smtpLogin);
}

// Each case deletes the account manager key first, so no value carries over. The "Default Mail
// Account" value names the account subkey that is read. An SMTP address, its reply-to, a POP3
// address or the POP3 reply-to is each found when it stands alone. A 260-character value, or a
// missing default account, gives an empty address and server.
TEST(SupportMailForm, TheSenderComesFromTheDefaultMailAccount) {
    TempDir config;
    SettingsFolder store(config.path());
    ScopedEnv noLauncher("VELUNDRA_LAUNCHER", "");
    const std::string manager = "Software\\Microsoft\\Internet Account Manager";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> values;  // of the account "00000001"
        bool defaultAccount;
        std::string address, server;
    };
    const std::string tooLong(260, 'x');
    const std::vector<Case> cases = {
        {"SMTP", {{"SMTP Email Address", "me@smtp"}, {"SMTP Server", "smtp.host"}}, true, "me@smtp", "smtp.host"},
        {"SMTP without server", {{"SMTP Email Address", "me@smtp"}, {"SMTP Server", ""}}, true, "me@smtp", ""},
        {"reply-to", {{"SMTP Reply To Email Address", "reply@smtp"}}, true, "reply@smtp", ""},
        {"POP3 only", {{"POP3 Email Address", "me@pop"}, {"POP3 Server", "pop.host"}}, true, "me@pop", "pop.host"},
        {"POP3 reply-to", {{"POP3 Reply To Email Address", "r@pop"}}, true, "r@pop", ""},
        {"too long for the buffer", {{"SMTP Email Address", tooLong}}, true, "", ""},
        {"no default account", {{"SMTP Email Address", "me@smtp"}}, false, "", ""},
    };
    for (const Case& c : cases) {
        DeleteKey(HKEY_CURRENT_USER, manager);
        if (c.defaultAccount) {
            savestring(HKEY_CURRENT_USER, manager, "Default Mail Account", "00000001");
        }
        for (const auto& [name, value] : c.values) {
            savestring(HKEY_CURRENT_USER, manager + "\\Accounts\\00000001", name, value);
        }
        // server is filled by the lookup with the matching server, or left empty.
        std::string server;
        EXPECT_EQ(GetDefaultEmailAddress(server), c.address) << c.what;
        EXPECT_EQ(server, c.server) << c.what;
    }
}

}  // namespace
}  // namespace velundra::testing
