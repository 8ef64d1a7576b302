/*
 * Sends one mail message over SMTP with libcurl, optionally after a POP3 login, and reports status
 * lines, progress and the outcome through the caller's event callbacks. Send copies the settings
 * and checks them, then builds the headers, body and attachments before any connection. It then
 * runs the optional POP3 login and the SMTP transfer. A SendError from any of these steps becomes
 * a single SendFailed call. The message goes either as a MIME body that libcurl assembles or as
 * one uploaded text with uuencoded attachments. A StatusFilter sees each connection's protocol
 * traffic and passes it on as status lines, hiding login challenges and credentials.
 */
#include "platform/smtp_mail.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "platform/compiler_warnings.h"
#include "platform/text.h"

namespace velundra::platform {
namespace {

constexpr const char* kCrLf = "\r\n";

// A text made only of blanks and line ends gives an empty string.
std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Each 45 bytes as one line of the classic uuencode, then the closing lines.
std::string UuEncode(const std::string& name, std::string_view bytes) {
    // Each 6-bit value v is written as v + 32, but 0 becomes a backquote rather than a blank. The
    // line's length character uses the same mapping, e.g. a full 45-byte line starts with 'M'.
    auto digit = [](std::uint32_t v) { return static_cast<char>(v == 0 ? '`' : v + 32); };
    std::string out = "begin 644 " + name + kCrLf;
    for (std::size_t i = 0; i < bytes.size(); i += 45) {
        // The last line may be short: its length character gives the real byte count, while its
        // final group of three is padded with zero bytes.
        const std::size_t count = std::min<std::size_t>(45, bytes.size() - i);
        out.push_back(digit(static_cast<std::uint32_t>(count)));
        for (std::size_t k = 0; k < count; k += 3) {
            std::uint32_t n = 0;
            for (std::size_t b = 0; b < 3; ++b) {
                // Three bytes make a 24-bit number, with missing ones as zero, which is then read
                // out as four 6-bit digits from the top.
                n = (n << 8) | (k + b < count ? static_cast<unsigned char>(bytes[i + k + b]) : 0u);
            }
            for (int shift = 18; shift >= 0; shift -= 6) {
                out.push_back(digit((n >> shift) & 63));
            }
        }
        out += kCrLf;
    }
    // A zero-length line, a lone backquote, and "end" close the block.
    out += std::string("`") + kCrLf + "end" + kCrLf;
    return out;
}

// A header text outside ASCII as an encoded word (RFC 2047, "Q" form): letters, digits and
// a few marks as they are, a blank as "_", every other byte as "=" and two hex digits.
std::string HeaderText(const std::string& text) {
    // Pure ASCII needs no encoding and is returned unchanged.
    if (IsAscii(text)) {
        return text;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string word = "=?UTF-8?Q?";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Uses the unsigned byte, so every byte above 0x7F goes through the hex branch. For
        // example, a blank becomes _ and "?" becomes =3F.
        if (std::isalnum(byte) != 0 || std::strchr("!*+-/", c) != nullptr) {
            word += c;
        } else if (c == ' ') {
            word += '_';
        } else {
            word += '=';
            word += kHex[byte >> 4];
            word += kHex[byte & 0x0F];
        }
    }
    return word + "?=";
}

// Header values never carry a line end of their own: a CR or LF would start a header.
std::string OneLine(std::string text) {
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return text;
}

std::string WithCrLf(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // CR is added only before a bare LF, so lines already ending in CR LF are not doubled:
        // "a\nb\r\nc" gives "a\r\nb\r\nc".
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            out += '\r';
        }
        out += text[i];
    }
    return out;
}

std::string RfcDate(std::time_t date) {
    std::tm tm{};
    // UTC, so the zone is always +0000; the day and month names come from fixed English tables,
    // not from the locale.
    gmtime_r(&date, &tm);
    static constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000",
                  kDays[static_cast<std::size_t>(tm.tm_wday)], tm.tm_mday,
                  kMonths[static_cast<std::size_t>(tm.tm_mon)], tm.tm_year + 1900, tm.tm_hour,
                  tm.tm_min, tm.tm_sec);
    return text;
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // The path goes into the text that SendFailed later receives.
        throw std::runtime_error("The attachment " + path + " cannot be read");
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string AttachmentName(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    // Quotes and line ends are dropped because the name goes into a part header or the uuencode
    // begin line.
    name.erase(std::remove_if(name.begin(), name.end(),
                              [](char c) { return c == '"' || c == '\r' || c == '\n'; }),
               name.end());
    return name;
}

// The entries of an address list, split at ";" and "," outside quotes.
std::vector<std::string> AddressEntries(const std::string& list) {
    std::vector<std::string> entries;
    std::string current;
    auto flush = [&] {
        std::string entry = OneLine(Trim(current));
        if (!entry.empty()) {
            entries.push_back(entry);
        }
        current.clear();
    };
    bool quoted = false;
    for (char c : list) {
        if (c == '"') {
            quoted = !quoted;
        }
        if (!quoted && (c == ';' || c == ',')) {
            flush();
        } else {
            current += c;
        }
    }
    // The last entry has no separator after it. flush drops empty entries, such as those from
    // doubled separators.
    flush();
    return entries;
}

std::string JoinAddresses(const std::string& list) {
    std::string joined;
    for (const std::string& entry : AddressEntries(list)) {
        // Entries are joined with ", " whatever separators the user typed.
        joined += (joined.empty() ? "" : ", ") + entry;
    }
    return joined;
}

// A server setting split into its parts; nullopt for anything but a host and a port.
struct Endpoint {
    std::string scheme;  // smtp, smtps, pop3, pop3s
    std::string host;
    int port{0};
};

std::optional<Endpoint> ParseServer(const std::string& text, const std::string& plain,
                                    const std::string& secure, int plainPort, int securePort) {
    std::string rest = Trim(text);
    // Without a scheme, the plain scheme and its port apply, e.g. "mail.example.com:587" gives
    // smtp on port 587.
    Endpoint e{plain, {}, plainPort};
    const std::size_t scheme = rest.find("://");
    if (scheme != std::string::npos) {
        const std::string name = LowerAscii(rest.substr(0, scheme));
        if (name != plain && name != secure) {
            return std::nullopt;
        }
        e.scheme = name;
        e.port = name == secure ? securePort : plainPort;
        rest = rest.substr(scheme + 3);
        // Trailing slashes after the host are dropped; any other path text fails the host check
        // below.
        while (!rest.empty() && rest.back() == '/') {
            rest.pop_back();
        }
    }
    std::string host = rest;
    std::string port;
    // A bracketed address keeps its brackets in host, and a port may follow only as "]:" and
    // digits.
    if (rest.starts_with('[')) {
        const std::size_t close = rest.find(']');
        if (close == std::string::npos) {
            return std::nullopt;
        }
        host = rest.substr(0, close + 1);
        if (close + 1 < rest.size()) {
            if (rest[close + 1] != ':') {
                return std::nullopt;
            }
            port = rest.substr(close + 2);
        }
    } else if (const std::size_t colon = rest.rfind(':'); colon != std::string::npos) {
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
    }
    const bool hostOk = !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '[' ||
               c == ']' || c == ':' || c == '_';
    });
    if (!hostOk) {
        return std::nullopt;
    }
    if (!port.empty()) {
        // At most five digits keep stoi in range before the range check; e.g. 70000 passes the
        // digit test but fails 1 to 65535.
        if (port.size() > 5 || !std::all_of(port.begin(), port.end(),
                                             [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
            return std::nullopt;
        }
        e.port = std::stoi(port);
        if (e.port < 1 || e.port > 65535) {
            return std::nullopt;
        }
    }
    e.host = host;
    return e;
}

std::string Url(const Endpoint& e) {
    return e.scheme + "://" + e.host + ":" + std::to_string(e.port) + "/";
}

void InitCurlOnce() {
    static std::once_flag once;
    // libcurl's global setup runs once per process, on the first send, even when sends run on
    // several threads.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL* curl) const noexcept { curl_easy_cleanup(curl); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
};
struct MimeDeleter {
    void operator()(curl_mime* mime) const noexcept { curl_mime_free(mime); }
};

// Commands whose text may be shown; everything else we send belongs to a login.
bool ShowableCommand(const std::string& verb) {
    // Only these verbs are shown in full. AUTH and USER are shown in part, and every other command
    // is not shown.
    static const std::array<const char*, 13> kShown = {"EHLO", "HELO", "STARTTLS", "MAIL", "RCPT",
                                                       "DATA", "QUIT", "RSET", "NOOP", "CAPA",
                                                       "STLS", "LIST", "STAT"};
    return std::any_of(kShown.begin(), kShown.end(), [&](const char* v) { return verb == v; });
}

// One connection's traffic as status lines: the servers' replies, and our commands but
// for those of the login, of which only the mechanism is told.
class StatusFilter {
public:
    explicit StatusFilter(const MailEvents& events) : events_(events) {}

    void Traffic(curl_infotype type, std::string_view data) {
        if (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT) {
            return;  // curl's own texts and the message itself are not shown
        }
        // Incoming and outgoing traffic are buffered apart, because a line may arrive over several
        // callbacks; a partial line waits in in_ or out_.
        std::string& pending = type == CURLINFO_HEADER_IN ? in_ : out_;
        pending.append(data);
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            // The CR of CR LF is removed so that status lines carry no line end.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (type == CURLINFO_HEADER_IN) {
                Reply(line);
            } else {
                Command(line);
            }
        }
    }

private:
    void Tell(const std::string& line) const {
        // Empty lines are not passed on, and nothing is passed when there is no Status callback.
        if (events_.Status && !line.empty()) {
            events_.Status(line);
        }
    }
    void Reply(const std::string& line) {
        // 334 (SMTP) and "+ " (POP3) lines are challenges of a login in progress.
        if (line.starts_with("334") || line.starts_with("+ ")) {
            return;
        }
        Tell(line);
    }
    void Command(const std::string& line) {
        // The verb is the text before the first blank, upper-cased, so commands match whatever
        // their case.
        const std::string verb = UpperAscii(line.substr(0, line.find(' ')));
        if (ShowableCommand(verb)) {
            Tell(line);
        } else if (verb == "AUTH") {
            const std::size_t space = line.find(' ');
            // Only the word after AUTH is kept, and any initial response after it is dropped:
            // "AUTH PLAIN <data>" shows as "AUTH PLAIN".
            std::string mechanism =
                UpperAscii(line.substr(space + 1, line.find(' ', space + 1) - space - 1));
            Tell("AUTH " + mechanism + " (login details not shown)");
        } else if (verb == "USER") {
            Tell("USER (login details not shown)");
        }
    }

    const MailEvents& events_;
    std::string in_;
    std::string out_;
};

int DebugCallback(CURL*, curl_infotype type, char* data, size_t size, void* filter) {
    static_cast<StatusFilter*>(filter)->Traffic(type, std::string_view(data, size));
    // The filter pointer is the one set as DEBUGDATA; returning 0 lets libcurl go on.
    return 0;
}

struct Upload {
    std::string_view message;
    std::size_t offset{0};
};

size_t ReadCallback(char* buffer, size_t size, size_t count, void* state) {
    auto* upload = static_cast<Upload*>(state);
    const std::size_t room = size * count;
    // Copies as much of the rest of the message as the buffer holds; returning 0 once the offset
    // reaches the end tells libcurl the upload is complete.
    const std::size_t n = std::min(room, upload->message.size() - upload->offset);
    std::memcpy(buffer, upload->message.data() + upload->offset, n);
    upload->offset += n;
    return n;
}

struct ProgressState {
    const MailEvents* events;
    // last starts at -1, so the first computed percent is always reported.
    std::int32_t last{-1};
};

int ProgressCallback(void* state, curl_off_t, curl_off_t, curl_off_t total, curl_off_t now) {
    auto* progress = static_cast<ProgressState*>(state);
    // The upload counters drive the percent, and nothing is reported while the total is unknown.
    // For example, 1500 of 6000 bytes gives 25, and a percent equal to the last one is not
    // repeated.
    if (total > 0 && progress->events->Progress) {
        const auto percent = static_cast<std::int32_t>(std::min<curl_off_t>(100, now * 100 / total));
        if (percent != progress->last) {
            progress->last = percent;
            progress->events->Progress(percent);
        }
    }
    return 0;
}

// Settings shared by both connections: verified TLS, only the protocols named, bounded
// waits, no signals (the send runs on a thread of its own).
void CommonOptions(CURL* curl, const MailSettings& s, const std::string& protocols,
                   StatusFilter& filter, char* errorBuffer) {
    // Limiting the protocols keeps the URL from selecting any other scheme libcurl supports.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A connection attempt may take up to 30 seconds, and a transfer slower than 1 byte per second
    // for 60 seconds is aborted. There is no overall time limit.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // A host setting of 2 checks that the certificate names the server's host.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!s.caFile.empty()) {
        // When a CA file is given, it replaces libcurl's default certificate store.
        curl_easy_setopt(curl, CURLOPT_CAINFO, s.caFile.c_str());
    }
    // VERBOSE makes libcurl pass its traffic to the debug callback, and the filter then decides
    // what is shown.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &DebugCallback);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &filter);
    // errorBuffer must stay alive until the transfer ends, so callers keep it on their stack
    // across curl_easy_perform.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
}

std::string Explain(CURLcode code, const char* errorBuffer, const char* server) {
    std::string why;
    switch (code) {
        case CURLE_USE_SSL_FAILED:
            why = std::string("The ") + server +
                  " server offers no encrypted connection, so the login was not sent";
            break;
        case CURLE_LOGIN_DENIED:
            why = std::string("The ") + server + " server refused the user name or password";
            break;
        default:
            // Other codes use libcurl's detailed message when it wrote one, otherwise the generic
            // text for the code.
            why = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code);
    }
    return why;
}

// An error of the send, with its explanation for the holder.
struct SendError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void PopLogin(const MailSettings& s, const MailEvents& events) {
    std::optional<Endpoint> pop = ParseServer(s.popServer, "pop3", "pop3s", 110, 995);
    if (!pop) {
        throw SendError("The POP3 server \"" + s.popServer + "\" is not a server name");
    }
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        throw SendError("The mail library could not start");
    }
    StatusFilter filter(events);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    if (events.Status) {
        events.Status("Logging in to the POP3 server " + pop->host);
    }
    CommonOptions(curl.get(), s, "pop3,pop3s", filter, errorBuffer);
    const std::string url = Url(*pop);
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    // Requiring TLS makes the login fail with CURLE_USE_SSL_FAILED rather than go out unencrypted.
    curl_easy_setopt(curl.get(), CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(curl.get(), CURLOPT_USERNAME, s.userName.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, s.password.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_NOBODY, 1L);  // the login is all we want
    const CURLcode code = curl_easy_perform(curl.get());
    if (code != CURLE_OK) {
        // Any failure here stops the send before the SMTP server is contacted.
        throw SendError(Explain(code, errorBuffer, "POP3"));
    }
}

// What a send carries, made before any connection: the header lines and the parts, every
// attachment read whole (one that cannot be read fails the send before the servers are
// asked).
struct Attachment {
    std::string name;
    std::string bytes;
};
struct MailContent {
    std::vector<std::string> headers;
    std::string textType;
    std::string body;  // CR LF lines, ending with one
    std::vector<Attachment> attachments;
};

MailContent PrepareContent(const MailSettings& s, std::time_t date) {
    MailContent content;
    content.headers = MailHeaders(s, date);
    content.textType =
        std::string(s.htmlBody ? "text/html" : "text/plain") + "; charset=UTF-8";
    content.body = WithCrLf(s.body);
    // Exactly one CR LF is added when the body lacks a final line end, so an empty body stays
    // empty.
    if (!content.body.empty() && !content.body.ends_with(kCrLf)) {
        content.body += kCrLf;
    }
    for (const std::string& path : s.attachments) {
        // Reading every attachment now means a missing file fails before any connection; Send
        // turns ReadWhole's runtime_error into a SendError.
        content.attachments.push_back({AttachmentName(path), ReadWhole(path)});
    }
    return content;
}

// The uuencoded form is no MIME message: one text whose attachments follow the body as
// uuencoded blocks.
std::string UuEncodedMessage(const MailContent& content) {
    std::string m;
    for (const std::string& line : content.headers) {
        m += line + kCrLf;
    }
    // This form writes its own MIME version and content type headers, which the MIME path leaves
    // to libcurl.
    m += "MIME-Version: 1.0" + std::string(kCrLf);
    m += "Content-Type: " + content.textType + kCrLf;
    VELUNDRA_GCC12_STRING_WARNINGS_OFF
    m += std::string("Content-Transfer-Encoding: ") + (IsAscii(content.body) ? "7bit" : "8bit") +
         kCrLf + kCrLf;
    VELUNDRA_GCC12_STRING_WARNINGS_ON
    m += content.body;
    for (const Attachment& attachment : content.attachments) {
        // Each uuencoded block follows the body after a blank line.
        m += kCrLf + UuEncode(attachment.name, attachment.bytes);
    }
    return m;
}

void Require(CURLcode code, const char* what) {
    if (code != CURLE_OK) {
        throw SendError(std::string("The message could not be put together (") + what + "): " +
                        curl_easy_strerror(code));
    }
}

// The MIME form, put together by libcurl: the body as the first part, each attachment a part
// of its own in base64; libcurl writes the boundaries, the part headers and the encodings.
std::unique_ptr<curl_mime, MimeDeleter> MimeMessage(CURL* curl, const MailContent& content) {
    std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(curl));
    if (!mime) {
        throw SendError("The mail library could not start");
    }
    curl_mimepart* text = curl_mime_addpart(mime.get());
    Require(curl_mime_data(text, content.body.data(), content.body.size()), "body");
    Require(curl_mime_type(text, content.textType.c_str()), "body type");
    // A non-ASCII body goes as base64 rather than raw 8-bit bytes.
    Require(curl_mime_encoder(text, IsAscii(content.body) ? "7bit" : "base64"), "body encoding");
    for (const Attachment& attachment : content.attachments) {
        // Only a .zip extension, in any case, gets its own type; every other file is sent as
        // generic binary.
        const bool zip =
            EqualsIgnoreCase(std::filesystem::path(attachment.name).extension().string(), ".zip");
        curl_mimepart* part = curl_mime_addpart(mime.get());
        Require(curl_mime_data(part, attachment.bytes.data(), attachment.bytes.size()),
                "attachment");
        // The file name is encoded when it is not ASCII, as the subject is.
        Require(curl_mime_filename(part, HeaderText(attachment.name).c_str()), "attachment name");
        Require(curl_mime_type(part, zip ? "application/zip" : "application/octet-stream"),
                "attachment type");
        Require(curl_mime_encoder(part, "base64"), "attachment encoding");
    }
    return mime;
}

void SmtpSend(const MailSettings& s, const MailEvents& events, const MailContent& content) {
    std::optional<Endpoint> smtp = ParseServer(s.smtpServer, "smtp", "smtps", 25, 465);
    if (!smtp) {
        throw SendError("The SMTP server \"" + s.smtpServer + "\" is not a server name");
    }
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        throw SendError("The mail library could not start");
    }
    StatusFilter filter(events);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    if (events.Status) {
        events.Status("Connecting to " + smtp->host + " port " + std::to_string(smtp->port));
    }
    CommonOptions(curl.get(), s, "smtp,smtps", filter, errorBuffer);
    const std::string url = Url(*smtp);
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    // Without a login there is nothing secret to protect, but a server that can encrypt
    // is still asked to.
    curl_easy_setopt(curl.get(), CURLOPT_USE_SSL,
                     static_cast<long>(s.smtpLogin ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    if (s.smtpLogin) {
        curl_easy_setopt(curl.get(), CURLOPT_USERNAME, s.userName.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, s.password.c_str());
    }
    // The envelope sender is the first From address; Check has already made sure one exists.
    const std::string from = "<" + MailAddresses(s.from).front() + ">";
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_FROM, from.c_str());
    std::unique_ptr<curl_slist, SlistDeleter> recipients;
    // To, Cc and Bcc all become envelope recipients, but Bcc appears in no header, so those
    // recipients stay hidden from the others.
    for (const std::string& list : {s.to, s.cc, s.bcc}) {
        for (const std::string& address : MailAddresses(list)) {
            const std::string rcpt = "<" + address + ">";
            // curl_slist_append returns the new list head. Releasing and resetting keeps the list
            // owned by the unique_ptr across each append.
            recipients.reset(curl_slist_append(recipients.release(), rcpt.c_str()));
        }
    }
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_RCPT, recipients.get());

    std::unique_ptr<curl_slist, SlistDeleter> headers;
    std::unique_ptr<curl_mime, MimeDeleter> mime;
    std::string message;
    Upload upload{};
    if (s.encoding == MailEncoding::Mime) {
        // The message's own headers; libcurl adds the MIME version and the content type.
        for (const std::string& line : content.headers) {
            headers.reset(curl_slist_append(headers.release(), line.c_str()));
        }
        // The message's own headers go through HTTPHEADER, which libcurl also uses for mail sent
        // with MIMEPOST.
        curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
        mime = MimeMessage(curl.get(), content);
        curl_easy_setopt(curl.get(), CURLOPT_MIMEPOST, mime.get());
    } else {
        message = UuEncodedMessage(content);
        // upload only views message, which lives until perform returns; the read callback serves
        // it from offset onward.
        upload.message = message;
        curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl.get(), CURLOPT_READFUNCTION, &ReadCallback);
        curl_easy_setopt(curl.get(), CURLOPT_READDATA, &upload);
        // Giving the size up front lets the progress callback compute a percent for the uuencoded
        // form.
        curl_easy_setopt(curl.get(), CURLOPT_INFILESIZE_LARGE,
                         static_cast<curl_off_t>(message.size()));
    }
    ProgressState progress{&events};
    // Progress callbacks are off by default, and setting NOPROGRESS to 0 turns them on.
    curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, &ProgressCallback);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &progress);
    const CURLcode code = curl_easy_perform(curl.get());
    if (code != CURLE_OK) {
        throw SendError(Explain(code, errorBuffer, "SMTP"));
    }
}

void Check(const MailSettings& s) {
    // Check parses with the same helpers as the send, so an address that MailAddresses drops
    // counts as missing.
    if (Trim(s.smtpServer).empty()) {
        throw SendError("No SMTP server was given");
    }
    if (MailAddresses(s.from).empty()) {
        throw SendError("No sender address was given");
    }
    if (MailAddresses(s.to).empty() && MailAddresses(s.cc).empty() && MailAddresses(s.bcc).empty()) {
        throw SendError("No recipient was given");
    }
    // Either login needs both a user name and a password, and both logins use the same pair.
    if ((s.smtpLogin || s.popLogin) && (s.userName.empty() || s.password.empty())) {
        throw SendError("A login needs a user name and a password");
    }
    if (s.popLogin && Trim(s.popServer).empty()) {
        throw SendError("No POP3 server was given");
    }
}

}  // namespace

std::vector<std::string> MailAddresses(const std::string& list) {
    std::vector<std::string> addresses;
    for (std::string one : AddressEntries(list)) {
        const std::size_t open = one.rfind('<');
        const std::size_t close = one.rfind('>');
        if (open != std::string::npos && close != std::string::npos && close > open) {
            one = one.substr(open + 1, close - open - 1);
        }
        one = Trim(one);
        // No brackets, quotes, blanks or line ends: the address goes into a command as it is.
        if (!one.empty() && one.find_first_of("<>\" \t\r\n") == std::string::npos) {
            addresses.push_back(one);
        }
    }
    return addresses;
}

std::vector<std::string> MailHeaders(const MailSettings& s, std::time_t date) {
    std::vector<std::string> lines;
    auto header = [&lines](const std::string& name, const std::string& value) {
        // Empty values, such as an empty Cc, produce no header line.
        if (!value.empty()) {
            lines.push_back(name + ": " + value);
        }
    };
    header("Date", RfcDate(date));
    header("From", JoinAddresses(s.from));
    header("To", JoinAddresses(s.to));
    header("Cc", JoinAddresses(s.cc));
    // The subject is flattened to one line before it is encoded.
    header("Subject", HeaderText(OneLine(s.subject)));
    header("X-Mailer", "Velundra");
    // Any priority other than 1 or 5 counts as normal, e.g. 2 gives "3 (Normal)".
    const std::int32_t priority = s.priority == 1 || s.priority == 5 ? s.priority : 3;
    header("X-Priority", priority == 1   ? "1 (Highest)"
                         : priority == 5 ? "5 (Lowest)"
                                         : "3 (Normal)");
    header("Importance", priority == 1 ? "High" : priority == 5 ? "Low" : "Normal");
    // Receipts are requested for the first From address, under both receipt headers.
    if (s.receipt && !MailAddresses(s.from).empty()) {
        header("Disposition-Notification-To", "<" + MailAddresses(s.from).front() + ">");
        header("Return-Receipt-To", "<" + MailAddresses(s.from).front() + ">");
    }
    return lines;
}

void SmtpMail::Send() {
    InitCurlOnce();
    // Settings is copied once, so the whole send works on one fixed snapshot.
    const MailSettings s = Settings;
    try {
        if (Events.Progress) {
            Events.Progress(0);
        }
        Check(s);
        MailContent content;
        // Only errors from preparing the content are rewrapped as SendError; the outer catch
        // handles SendError alone.
        try {
            content = PrepareContent(s, std::time(nullptr));
        } catch (const std::runtime_error& e) {
            throw SendError(e.what());
        }
        if (s.popLogin) {
            PopLogin(s, Events);
        }
        SmtpSend(s, Events, content);
    } catch (const SendError& e) {
        if (Events.SendFailed) {
            Events.SendFailed(e.what());
        }
        // A failure produces SendFailed only, with no "Message sent" status and no 100 percent.
        return;
    }
    if (Events.Status) {
        Events.Status("Message sent");
    }
    if (Events.Progress) {
        Events.Progress(100);
    }
    // The callback is used under the name it has.
    if (Events.SendSuccesful) {
        Events.SendSuccesful();
    }
}

}  // namespace velundra::platform
