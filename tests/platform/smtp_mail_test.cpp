// The mail component against loopback servers that the tests start (tests/platform/
// mail_server.py): what the server received is read back, decoded by Python's mail parser.
#include "platform/smtp_mail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/loopback_mail.h"
#include "support/processes.h"
#include "support/test_env.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;
using platform::MailEncoding;
using platform::SmtpMail;


// A separate base64 encoder with the standard alphabet and = padding, used to spell out what must
// not appear in status lines. Each 3 bytes give 4 digits. A final group of one byte gives 2 digits
// and ==, and of two bytes 3 digits and =; for example "Ma" gives TWE=.
std::string TestBase64(std::string_view bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Bytes are taken as unsigned char so that values above 127 do not turn negative before
        // the shift.
        std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

// Every event a send raises, in order.
struct Outcome {
    std::vector<std::string> status;
    std::vector<int> progress;
    std::vector<std::string> failures;
    // Counts SendSuccesful events; a good send gives exactly one.
    int successes{0};

    std::string AllStatus() const {
        std::string all;
        for (const std::string& line : status) {
            all += line + "\n";
        }
        return all;
    }
};

// Installs handlers that record into a local Outcome, runs Send and returns what was recorded;
// callers read the result as soon as Send returns.
Outcome SendWith(SmtpMail& mail) {
    Outcome outcome;
    mail.Events.Status = [&](const std::string& line) { outcome.status.push_back(line); };
    mail.Events.Progress = [&](int percent) { outcome.progress.push_back(percent); };
    mail.Events.SendFailed = [&](const std::string& why) { outcome.failures.push_back(why); };
    mail.Events.SendSuccesful = [&] { ++outcome.successes; };
    mail.Send();
    return outcome;
}

class SmtpMailTest : public ::testing::Test {
protected:
    // The bytes come from i*7 % 256, and since 7 and 256 share no factor, each run of 256 bytes
    // holds every byte value. The attachment is therefore binary and must arrive byte for byte.
    void SetUp() override {
        for (int i = 0; i < 3000; ++i) {
            archiveBytes += static_cast<char>(i * 7 % 256);
        }
        std::ofstream(files / "Velundra_Files.zip", std::ios::binary) << archiveBytes;
        mail.Settings.from = "User <user@example.org>";
        // To mixes a named address and a bare one separated by ';'; the sent To header is expected
        // to use ',' instead.
        mail.Settings.to = "Support <support@example.org>; second@example.org";
        mail.Settings.cc = "copy@example.org";
        mail.Settings.bcc = "hidden@example.org";
        mail.Settings.subject = "Velundra support";
        // The body's second line starts with a dot, and the received message must still show that
        // line unchanged.
        mail.Settings.body = "Please include any additional information that is relevant\n.line with a dot";
        mail.Settings.attachments = {(files / "Velundra_Files.zip").string()};
        // The test's own certificate, so that TLS connections to the loopback server can be
        // verified.
        mail.Settings.caFile = (Certificates() / "cert.pem").string();
        mail.Settings.userName = kUser;
        mail.Settings.password = kPassword;
    }

    // Nothing of the login in the status lines: not the password, not its base64, not the
    // PLAIN or LOGIN exchange's base64.
    void ExpectNoSecrets(const Outcome& outcome) {
        // The PLAIN form is the base64 of NUL, user, NUL, password. LOGIN sends the user and the
        // password as separate base64 lines, hence the separate checks.
        const std::string all = outcome.AllStatus();
        for (const std::string& secret :
             {std::string(kPassword), TestBase64(kPassword),
              TestBase64(std::string("\0", 1) + kUser + std::string("\0", 1) + kPassword),
              TestBase64(kUser)}) {
            EXPECT_EQ(all.find(secret), std::string::npos) << secret << " in\n" << all;
        }
    }

    TempDir files;
    std::string archiveBytes;
    SmtpMail mail;
};

TEST_F(SmtpMailTest, PlainSendsCarryHeadersBodyAndTheAttachmentInBothEncodings) {
    // One server receives every case. Its files are numbered message-1, message-2 in send order,
    // and n follows that order.
    MailServer server({});
    ASSERT_TRUE(server.ready);
    mail.Settings.smtpServer = server.Smtp();
    struct Case {
        MailEncoding encoding;
        std::int32_t priority;
        bool receipt;
        const char* priorityHeader;
        const char* attachment;  // where the server put the decoded attachment
    };
    const std::vector<Case> cases = {
        {MailEncoding::Mime, 1, true, "X-Priority: 1 (Highest)", "Velundra_Files.zip"},
        {MailEncoding::UUEncode, 5, false, "X-Priority: 5 (Lowest)", "uu-Velundra_Files.zip"},
    };
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        mail.Settings.encoding = c.encoding;
        mail.Settings.priority = c.priority;
        mail.Settings.receipt = c.receipt;
        Outcome outcome = SendWith(mail);
        EXPECT_EQ(outcome.successes, 1) << n;
        EXPECT_TRUE(outcome.failures.empty()) << outcome.failures.front();
        EXPECT_EQ(outcome.progress.back(), 100);
        EXPECT_NE(outcome.AllStatus().find("250"), std::string::npos) << outcome.AllStatus();

        const fs::path base = server.folder / ("message-" + std::to_string(n));
        // The envelope lists all four recipients, Bcc included, while the message text must not
        // name the Bcc address.
        const std::string envelope = ReadFile(base.string() + ".json");
        for (const char* rcpt : {"support@example.org", "second@example.org", "copy@example.org",
                                 "hidden@example.org"}) {
            EXPECT_NE(envelope.find(rcpt), std::string::npos) << rcpt << " " << envelope;
        }
        EXPECT_NE(envelope.find("\"mail_from\": \"user@example.org\""), std::string::npos);
        const std::string message = ReadFile(base.string() + ".eml");
        EXPECT_NE(message.find("Subject: Velundra support\r\n"), std::string::npos);
        EXPECT_NE(message.find("To: Support <support@example.org>, second@example.org\r\n"),
                  std::string::npos);
        EXPECT_EQ(message.find("hidden@example.org"), std::string::npos) << "Bcc stays hidden";
        // Priority 1 gives the Highest header and 5 the Lowest. The receipt header appears only
        // when receipt is set, and only the MIME form is multipart/mixed. The server stores a
        // uuencoded attachment under a uu- prefix.
        EXPECT_NE(message.find(c.priorityHeader), std::string::npos);
        EXPECT_EQ(message.find("Disposition-Notification-To: <user@example.org>") != std::string::npos,
                  c.receipt);
        EXPECT_NE(message.find("\r\n.line with a dot\r\n"), std::string::npos);
        EXPECT_EQ(message.find("multipart/mixed") != std::string::npos,
                  c.encoding == MailEncoding::Mime);
        EXPECT_EQ(ReadFile(base / c.attachment), archiveBytes) << c.attachment;
    }
}

// Text outside ASCII in the subject and the body arrives as it was written, in both forms,
// with the attachment whole: the server's mail parser decodes what the message declares.
TEST_F(SmtpMailTest, TextOutsideAsciiArrivesAsWritten) {
    MailServer server({});
    ASSERT_TRUE(server.ready);
    mail.Settings.smtpServer = server.Smtp();
    // The subject also holds _, = and ?, which have meaning inside encoded header words.
    const std::string subject = "Velundra St\xC3\xB6rung \xE2\x80\x93 Men\xC3\xBC _=?";
    mail.Settings.subject = subject;
    mail.Settings.body = "Gr\xC3\xBC\xC3\x9F" "e\n.dot line\nEnde";
    int n = 0;
    for (const MailEncoding encoding : {MailEncoding::Mime, MailEncoding::UUEncode}) {
        ++n;
        SCOPED_TRACE(n);
        mail.Settings.encoding = encoding;
        const Outcome outcome = SendWith(mail);
        ASSERT_EQ(outcome.successes, 1) << (outcome.failures.empty() ? "" : outcome.failures[0]);
        const fs::path base = server.folder / ("message-" + std::to_string(n));
        const std::string envelope = ReadFile(base.string() + ".json");
        // The envelope holds the subject and body as the server decoded them, JSON-escaped, so the
        // body's line breaks appear as \n.
        EXPECT_NE(envelope.find("\"subject\": \"" + subject + "\""), std::string::npos) << envelope;
        EXPECT_NE(envelope.find("Gr\xC3\xBC\xC3\x9F" "e\\n.dot line\\nEnde"), std::string::npos)
            << envelope;
        const std::string raw = ReadFile(base.string() + ".eml");
        // The raw message must not carry the subject's non-ASCII bytes as they are, so the header
        // has to be encoded.
        EXPECT_EQ(raw.find("St\xC3\xB6rung"), std::string::npos) << "the subject is encoded";
        EXPECT_EQ(ReadFile(base / (encoding == MailEncoding::Mime ? "Velundra_Files.zip"
                                                                  : "uu-Velundra_Files.zip")),
                  archiveBytes);
    }
}

// Each case gets a new server, so it reads its own auth.log and message-1.json. Against a server
// without STARTTLS the send has to fail before any AUTH, so no auth.log exists and nothing is
// received.
TEST_F(SmtpMailTest, LoginGoesOnlyOverAnEncryptedConnection) {
    struct Case {
        const char* what;
        std::vector<std::string> serverOptions;
        std::string scheme;
        bool sent;
    };
    const std::vector<Case> cases = {
        {"STARTTLS", {"--starttls"}, "", true},
        {"TLS from the start", {"--smtps"}, "smtps", true},
        {"a server without STARTTLS gets no login", {}, "", false},
    };
    for (const Case& c : cases) {
        MailServer server(c.serverOptions);
        ASSERT_TRUE(server.ready) << c.what;
        mail.Settings.smtpServer = server.Smtp(c.scheme);
        mail.Settings.smtpLogin = true;
        Outcome outcome = SendWith(mail);
        ExpectNoSecrets(outcome);
        if (c.sent) {
            EXPECT_EQ(outcome.successes, 1) << c.what << ": "
                                            << (outcome.failures.empty() ? "" : outcome.failures[0]);
            // The log line, after its first space, must say that the login came over TLS and was
            // accepted.
            EXPECT_EQ(server.Log("auth.log").substr(server.Log("auth.log").find(' ')),
                      " helper tls=yes ok=yes\n") << c.what;
            EXPECT_NE(ReadFile(server.folder / "message-1.json").find("\"authenticated\": true"),
                      std::string::npos);
            // The status lines show this placeholder where the login exchange would be.
            EXPECT_NE(outcome.AllStatus().find("(login details not shown)"), std::string::npos)
                << outcome.AllStatus();
        } else {
            EXPECT_EQ(outcome.successes, 0) << c.what;
            ASSERT_EQ(outcome.failures.size(), 1u) << c.what;
            EXPECT_NE(outcome.failures[0].find("no encrypted connection"), std::string::npos)
                << outcome.failures[0];
            EXPECT_FALSE(fs::exists(server.folder / "auth.log")) << "the server saw an AUTH";
            EXPECT_FALSE(server.Received(1));
        }
    }
}

TEST_F(SmtpMailTest, TheServersCertificateIsAlwaysVerified) {
    MailServer server({"--starttls"});
    ASSERT_TRUE(server.ready);
    mail.Settings.smtpServer = server.Smtp();
    mail.Settings.smtpLogin = true;
    // The send must fail, and no login may reach the server, when the certificate cannot be
    // verified.
    mail.Settings.caFile.clear();  // the system's authorities do not know the test's certificate
    Outcome outcome = SendWith(mail);
    EXPECT_EQ(outcome.successes, 0);
    EXPECT_EQ(outcome.failures.size(), 1u);
    EXPECT_FALSE(fs::exists(server.folder / "auth.log"));
}

// For login before sending, STLS and POP3S carry the login over TLS and the mail goes through. A
// POP server without STLS receives no USER or PASS, and the send fails with a message naming POP3.
TEST_F(SmtpMailTest, PopLoginBeforeSendingNeedsEncryptionToo) {
    struct Case {
        const char* mode;
        std::string scheme;
        bool sent;
    };
    for (const Case& c : std::vector<Case>{{"stls", "", true}, {"pop3s", "pop3s", true},
                                           {"nostls", "", false}}) {
        MailServer server({"--pop", c.mode});
        ASSERT_TRUE(server.ready) << c.mode;
        mail.Settings.smtpServer = server.Smtp();
        mail.Settings.popLogin = true;
        mail.Settings.popServer = server.Pop(c.scheme);
        Outcome outcome = SendWith(mail);
        ExpectNoSecrets(outcome);
        const std::string pop = server.Log("pop.log");
        if (c.sent) {
            EXPECT_EQ(outcome.successes, 1) << c.mode << ": "
                                            << (outcome.failures.empty() ? "" : outcome.failures[0]);
            EXPECT_NE(pop.find("LOGIN ok=yes tls=yes"), std::string::npos) << pop;
            EXPECT_TRUE(server.Received(1));
        } else {
            EXPECT_EQ(outcome.successes, 0);
            ASSERT_EQ(outcome.failures.size(), 1u);
            EXPECT_NE(outcome.failures[0].find("POP3"), std::string::npos) << outcome.failures[0];
            EXPECT_EQ(pop.find("USER"), std::string::npos) << pop;
            EXPECT_EQ(pop.find("PASS"), std::string::npos) << pop;
            EXPECT_FALSE(server.Received(1));
        }
    }
}

// Each case starts from the fixture's settings and changes one thing. It must fail exactly once
// with a message containing the reason. A blank server string counts as no server, and a server
// given with a scheme or a path is refused.
TEST_F(SmtpMailTest, SendsThatCannotStartFailWithTheReason) {
    struct Case {
        const char* what;
        std::function<void(platform::MailSettings&)> change;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"no server", [](auto& s) { s.smtpServer = " "; }, "No SMTP server"},
        {"no recipient", [](auto& s) { s.to = s.cc = s.bcc = ""; }, "No recipient"},
        {"no sender", [](auto& s) { s.from = ""; }, "No sender"},
        {"login without password", [](auto& s) { s.smtpLogin = true; s.password = ""; },
         "user name and a password"},
        {"missing attachment", [](auto& s) { s.attachments.push_back("/nonexistent/x.zip"); },
         "/nonexistent/x.zip"},
        {"another protocol", [](auto& s) { s.smtpServer = "file:///etc/passwd"; }, "not a server name"},
        {"a path after the host", [](auto& s) { s.smtpServer = "host/../x"; }, "not a server name"},
    };
    for (const Case& c : cases) {
        SmtpMail one;
        one.Settings = mail.Settings;
        one.Settings.smtpServer = "127.0.0.1:1";
        c.change(one.Settings);
        Outcome outcome = SendWith(one);
        EXPECT_EQ(outcome.successes, 0) << c.what;
        ASSERT_EQ(outcome.failures.size(), 1u) << c.what;
        EXPECT_NE(outcome.failures[0].find(c.reason), std::string::npos)
            << c.what << ": " << outcome.failures[0];
    }
}

// MailAddresses takes the address inside angle brackets, or a bare one, and splits on ; or , but
// not inside a quoted name. It yields nothing for a list holding an address with a space, or an
// address followed by a line break and a command.
TEST(MailText, AddressesAndHeadersCarryNoCommandOrHeaderOfTheirOwn) {
    struct Case {
        const char* list;
        std::vector<std::string> addresses;
    };
    for (const Case& c : std::vector<Case>{
             {"Support <s@x.org>; b@y.org", {"s@x.org", "b@y.org"}},
             {"\"Doe, John\" <j@x.org>, k@y.org", {"j@x.org", "k@y.org"}},
             {"a b@x.org;;  ", {}},
             {"x@y.org>\r\nRCPT TO:<evil@z.org", {}},
         }) {
        EXPECT_EQ(platform::MailAddresses(c.list), c.addresses) << c.list;
    }
    platform::MailSettings s;
    s.from = "u@x.org";
    s.to = "s@x.org";
    s.subject = "Velundra\r\nBcc: evil@z.org";
    // MailHeaders turns each CR and each LF of the subject into a space, so "\r\n" becomes two
    // spaces and the Bcc text stays inside the Subject line. No header may start with Bcc: or hold
    // a line break.
    const std::vector<std::string> headers = platform::MailHeaders(s, 0);
    EXPECT_NE(std::find(headers.begin(), headers.end(), "Subject: Velundra  Bcc: evil@z.org"),
              headers.end());
    for (const std::string& line : headers) {
        EXPECT_FALSE(line.starts_with("Bcc:")) << line;
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace velundra::testing
