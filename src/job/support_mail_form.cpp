/*
 * Keeps the support dialog's mail options consistent and turns them into the mail component's
 * settings. ChooseEncoding, TickLogin and TickPopLogin change the form record, and the two ticks
 * end by recomputing whether the credential boxes are enabled; MailSettingsOf copies the form and
 * the texts into one send. GetDefaultEmailAddress reads the default mail account from the current
 * user's registry.
 */
#include "job/support_mail_form.h"

#include "core/registry.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

constexpr const char* kSupportMailFormModule = "EMail";
constexpr const char* kAccountManager = "Software\\Microsoft\\Internet Account Manager";
// The account values were read into a buffer of 260 bytes: a longer one read as nothing.
constexpr std::size_t kValueBuffer = 260;

// A value of 260 characters or more comes back empty: a 259-character value is kept, a
// 260-character one dropped.
std::string GetRegValue(const std::string& key, const char* name) {
    std::string value = getstring(HKEY_CURRENT_USER, key, name);
    return value.size() >= kValueBuffer ? std::string() : value;
}

void UpdateCredentials(SupportMailForm& form) {
    form.credentialsEnabled = form.smtpAuth || form.popAuth;
}

}  // namespace

void ChooseEncoding(SupportMailForm& form, int index) {
    // Choosing MIME only re-enables its options; ticks cleared by an earlier UUEncode choice stay
    // cleared.
    if (index == 0) {
        form.encoding = 0;
        form.mimeOptionsEnabled = true;
        return;
    }
    form.encoding = 1;
    form.htmlBody = false;
    form.askReceipt = false;
    // Goes through TickLogin so the credential boxes follow; they stay enabled only while POP
    // login is ticked.
    TickLogin(form, false);
    form.mimeOptionsEnabled = false;
}

std::int32_t PriorityOfListPosition(int position) {
    // Position 1 gives 1, position 2 gives 5, and position 0 or any other gives the normal 3.
    return position == 1 ? 1 : position == 2 ? 5 : 3;
}

void TickLogin(SupportMailForm& form, bool ticked) {
    form.smtpAuth = ticked;
    UpdateCredentials(form);
}

void TickPopLogin(SupportMailForm& form, bool ticked) {
    form.popAuth = ticked;
    form.popServerEnabled = ticked;
    UpdateCredentials(form);
}

platform::MailSettings MailSettingsOf(const SupportMailForm& form, const SupportMailTexts& texts,
                                      const std::vector<std::string>& attachments) {
    platform::MailSettings s;
    s.smtpServer = texts.server;
    s.from = texts.from;
    s.to = texts.to;
    s.cc = texts.cc;
    s.bcc = texts.bcc;
    s.subject = texts.subject;
    s.body = texts.body;
    s.attachments = attachments;
    s.htmlBody = form.htmlBody;
    // Any encoding other than 0 is sent as UUEncode.
    s.encoding = form.encoding == 0 ? platform::MailEncoding::Mime : platform::MailEncoding::UUEncode;
    s.priority = form.priority;
    s.receipt = form.askReceipt;
    s.smtpLogin = form.smtpAuth;
    s.popLogin = form.popAuth;
    s.userName = texts.userName;
    s.password = texts.password;
    s.popServer = texts.popServer;
    return s;
}

std::string GetDefaultEmailAddress(std::string& accountServer) {
    return OnErrorEnd(Proc{kSupportMailFormModule, "GetDefaultEmailAddress"}, [&] {
        const std::string account = GetRegValue(kAccountManager, "Default Mail Account");
        if (account.empty()) {
            return std::string();
        }
        const std::string key = std::string(kAccountManager) + "\\Accounts\\" + account;
        std::string address = GetRegValue(key, "SMTP Email Address");
        // The SMTP server is set when present; a POP3 server found later replaces it, but only
        // when the lookup falls through to the POP3 entries.
        if (std::string server = GetRegValue(key, "SMTP Server"); !server.empty()) {
            accountServer = server;
        }
        if (!address.empty()) {
            return address;
        }
        // The reply-to address is tried before the POP3 entries, so an account with one never
        // reads the POP3 server.
        if (address = GetRegValue(key, "SMTP Reply To Email Address"); !address.empty()) {
            return address;
        }
        address = GetRegValue(key, "POP3 Email Address");
        if (std::string server = GetRegValue(key, "POP3 Server"); !server.empty()) {
            accountServer = server;
        }
        if (!address.empty()) {
            return address;
        }
        // The last entry tried; empty when no address entry exists or each one read as too long.
        return GetRegValue(key, "POP3 Reply To Email Address");
    });
}

}  // namespace velundra
