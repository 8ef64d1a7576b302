#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace velundra::platform {

enum class MailEncoding { Mime = 0, UUEncode = 1 };

// One message and how to send it.
struct MailSettings {
    // "host", "host:port", "smtp://host[:port]" or "smtps://host[:port]" (TLS from the
    // start; port 465 unless given). A plain server is reached on port 25.
    std::string smtpServer;
    std::string from;
    // Addresses separated by ";" or ","; "Name <address>" is understood.
    std::string to;
    std::string cc;
    std::string bcc;
    std::string subject;
    std::string body;
    std::vector<std::string> attachments;  // full paths
    bool htmlBody{false};
    MailEncoding encoding{MailEncoding::UUEncode};
    std::int32_t priority{3};  // 1 high, 3 normal, 5 low
    bool receipt{false};       // ask for a read receipt
    bool smtpLogin{false};
    bool popLogin{false};  // log in to the POP3 server before sending
    std::string userName;
    std::string password;
    // "host", "host:port", "pop3://..." or "pop3s://..." (port 110, 995 for pop3s).
    std::string popServer;
    // Certificates to trust instead of the system's; the server is always verified.
    std::string caFile;
};

// What a send tells its holder, on the sending thread.
struct MailEvents {
    std::function<void(std::int32_t percent)> Progress;
    std::function<void(const std::string& line)> Status;
    std::function<void(const std::string& explanation)> SendFailed;
    std::function<void()> SendSuccesful;
};

// The mail component: sends one message per Send through libcurl, which also puts the MIME
// form together (curl_mime).
//
// Credentials never travel or show in the clear: with a login, the SMTP connection must be
// encrypted (STARTTLS, required, or smtps), and the POP3 login before it likewise (STLS or
// pop3s); a server that cannot encrypt gets no login and the send fails with the reason.
// Status lines show the servers' replies and our commands, but never the login exchange.
class SmtpMail {
public:
    MailSettings Settings;
    MailEvents Events;

    // Sends and returns when the send has ended; exactly one of SendFailed and
    // SendSuccesful is raised.
    void Send();
    // The SMTP server setting, as the holder reads it back after a send.
    const std::string& SmtpServer() const { return Settings.smtpServer; }
};

// The message's own header lines, without line ends: date, addresses, subject, priority and
// the read receipt. No value carries a line end of its own, and text outside ASCII goes as
// an encoded word. In the MIME form libcurl adds the MIME version and the content type and
// writes the parts; the uuencoded form is one text part.
std::vector<std::string> MailHeaders(const MailSettings& settings, std::time_t date);

// The bare addresses of a list ("A <a@x>; b@y" -> a@x, b@y).
std::vector<std::string> MailAddresses(const std::string& list);

}  // namespace velundra::platform
