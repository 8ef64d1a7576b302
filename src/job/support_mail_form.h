#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/smtp_mail.h"

namespace velundra {

// The mail options of the support dialog and which of its controls are enabled; the
// dialog mirrors this record, the rules below change it.
struct SupportMailForm {
    std::int32_t encoding{1};  // 0 MIME, 1 UUEncode
    std::int32_t priority{3};  // 1 high, 3 normal, 5 low
    bool htmlBody{false};
    bool askReceipt{false};
    bool smtpAuth{false};
    bool popAuth{false};

    // The MIME-only options: priority, HTML, receipt and SMTP login.
    bool mimeOptionsEnabled{false};
    // The user name and password boxes (and their labels): while either login is ticked.
    bool credentialsEnabled{false};
    // The POP3 server box and its label: while POP login is ticked.
    bool popServerEnabled{false};
};

// The texts the dialog sends.
struct SupportMailTexts {
    std::string server, popServer, from, to, cc, bcc, subject, body, userName, password;
};

// The encoding option buttons: index 0 MIME enables the MIME-only options; UUEncode clears
// HTML, receipt and SMTP login and disables them. POP login is left as it is.
void ChooseEncoding(SupportMailForm& form, int index);
// The priority list's position (0 "Normal", 1 "High", 2 "Low") as a priority.
std::int32_t PriorityOfListPosition(int position);
void TickLogin(SupportMailForm& form, bool ticked);
void TickPopLogin(SupportMailForm& form, bool ticked);

// What the mail component is given for a send.
platform::MailSettings MailSettingsOf(const SupportMailForm& form, const SupportMailTexts& texts,
                                      const std::vector<std::string>& attachments);

// The sender address of the user's default mail account, read from the registry of the
// current user; sets accountServer to the account's server when it names one. Empty when
// there is no default account or it holds no address.
std::string GetDefaultEmailAddress(std::string& accountServer);

}  // namespace velundra
