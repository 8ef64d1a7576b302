/*
 * Builds the non-modal support mail window and runs a send on a worker thread. Check boxes and
 * radio buttons write into form_, ChooseEncoding, TickLogin and TickPopLogin adjust it, and
 * ApplyForm then sets the controls back from form_, so form_ holds the options' checked and
 * enabled states. Send gathers the text boxes into the mail settings and runs mail_.Send on
 * sender_. Every event from that thread is queued back to the window thread, and SendEnded joins
 * the thread and re-enables sending. OpenSupportDialog keeps at most one window and shows the
 * existing one again.
 */
#include "ui/dialogs/support_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/language_messages.h"
#include "core/settings.h"

namespace velundra::ui {
namespace {

constexpr int kSendFailedMessage = 11;
constexpr int kSentMessage = 12;
// Reset puts back this text on one line, in place of the constructor's note, which breaks after
// "is".
const char* const kNote = "Please include any additional information that is relevant";

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

// Creates the widget with the forwarded arguments and names it. The layout it is added to later
// gives it its parent.
template <typename T, typename... Args>
T* Named(const char* name, Args&&... args) {
    auto* widget = new T(std::forward<Args>(args)...);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The priority changes only by mouse or the arrow keys: typed letters are not taken.
class ArrowKeysOnlyComboBox final : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    // Only Up and Down reach the list. Ignored keys travel on to the parent widget, as Qt does for
    // ignored events.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
            QComboBox::keyPressEvent(event);
        } else {
            event->ignore();
        }
    }
};

}  // namespace

SupportDialog::SupportDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("EMail"));
    setWindowTitle(QStringLiteral("Debug E-Mail Facility"));
    setModal(false);
    // A member callback that the send events and ShowZipFailed use. Each message is a modal box on
    // this window, with a warning icon when exclamation is set.
    MessageBox = [this](const std::string& text, bool exclamation) {
        QMessageBox box(exclamation ? QMessageBox::Warning : QMessageBox::NoIcon,
                        QStringLiteral("Velundra"), Q(text), QMessageBox::Ok, this);
        box.exec();
    };

    txtServer_ = Named<QLineEdit>("txtServer");
    lblPopServer_ = Named<QLabel>("lblPopServer", QStringLiteral("POP3 Server"));
    txtPopServer_ = Named<QLineEdit>("txtPopServer");
    txtFrom_ = Named<QLineEdit>("txtFrom");
    txtTo_ = Named<QLineEdit>("txtTo");
    txtTo_->setReadOnly(true);
    txtCc_ = Named<QLineEdit>("txtCc");
    txtBcc_ = Named<QLineEdit>("txtBcc");
    txtSubject_ = Named<QLineEdit>("txtSubject", QStringLiteral("Velundra Error Files"));
    txtSubject_->setReadOnly(true);
    txtMsg_ = Named<QPlainTextEdit>("txtMsg");
    txtMsg_->setPlainText(QStringLiteral("Please include any additional information that is \nrelevant\n"));
    workingDirText_ = Named<QLineEdit>("WorkingDirText");
    workingDirText_->setReadOnly(true);
    txtAttach_ = Named<QLineEdit>("txtAttach");
    txtAttach_->setReadOnly(true);
    lstStatus_ = Named<QListWidget>("lstStatus");
    progressBar1_ = Named<QProgressBar>("ProgressBar1");
    progressBar1_->setRange(0, 100);
    progressBar1_->setValue(0);

    auto* fields = new QGridLayout();
    // Each box beside its label; the language file reaches the labels by their names.
    const struct {
        const char* name;
        const char* caption;
        QWidget* field;
    } rows[] = {{"lblServer", "SMTP Server", txtServer_},
                {nullptr, nullptr, txtPopServer_},
                {"lblFrom", "Sender Email", txtFrom_},
                {"lblTo", "Recipient Email", txtTo_},
                {"lblCC", "Cc: Email", txtCc_},
                {"lblBcc", "Bcc: Email", txtBcc_},
                {"lblSubject", "Subject", txtSubject_},
                {"lblMsg", "Message", txtMsg_},
                {"WorkingDir", "Working Dir", workingDirText_},
                {"lblAttach", "Attachment", txtAttach_},
                {"lblStatus", "Status", lstStatus_},
                {nullptr, "", progressBar1_}};
    // Each entry takes one grid row, in table order: row 0 is the SMTP server, row 1 the POP3
    // server with the stored lblPopServer_ label, and the last row the progress bar with no label
    // because its caption is empty.
    int row = 0;
    for (const auto& entry : rows) {
        if (entry.caption == nullptr) {
            // The POP3 row uses the kept label pointer, so ApplyForm can enable and disable the
            // label with its box.
            fields->addWidget(lblPopServer_, row, 0, Qt::AlignTop);
        } else if (*entry.caption != '\0') {
            fields->addWidget(Named<QLabel>(entry.name, QString::fromLatin1(entry.caption)), row, 0,
                              Qt::AlignTop);
        }
        fields->addWidget(entry.field, row, 1);
        ++row;
    }

    fraOptions_ = Named<QGroupBox>("fraOptions", QStringLiteral("Options"));
    auto* options = new QVBoxLayout(fraOptions_);
    optEncodeType_ = new QButtonGroup(this);
    optEncodeType_->setObjectName(QStringLiteral("optEncodeType"));
    auto* mime = Named<QRadioButton>("optEncodeType0", QStringLiteral("MIME"));
    auto* uu = Named<QRadioButton>("optEncodeType1", QStringLiteral("UUEncode"));
    optEncodeType_->addButton(mime, 0);
    optEncodeType_->addButton(uu, 1);
    // ApplyForm at the end of the constructor sets the group again from form_.encoding, which
    // decides the final choice.
    uu->setChecked(true);
    cboPriority_ = Named<ArrowKeysOnlyComboBox>("cboPriority");
    cboPriority_->addItems({QStringLiteral("Normal"), QStringLiteral("High"), QStringLiteral("Low")});
    cboPriority_->setToolTip(QStringLiteral("Sets the Prioirty of the Mail Message"));
    ckHtml_ = Named<QCheckBox>("ckHtml", QStringLiteral("Html"));
    ckHtml_->setToolTip(QStringLiteral("Mail Body is HTML / Plain Text"));
    ckReceipt_ = Named<QCheckBox>("ckReceipt", QStringLiteral("Receipt"));
    ckReceipt_->setToolTip(QStringLiteral("Request a Return Receipt"));
    ckLogin_ = Named<QCheckBox>("ckLogin", QStringLiteral("Login"));
    ckPopLogin_ = Named<QCheckBox>("ckPopLogin", QStringLiteral("POP Login"));
    for (QCheckBox* box : {ckLogin_, ckPopLogin_}) {
        box->setToolTip(QStringLiteral("Use Login Authorization When Connecting to a Host"));
    }
    label1_ = Named<QLabel>("Label1", QStringLiteral("Username:"));
    txtUserName_ = Named<QLineEdit>("txtUserName");
    label2_ = Named<QLabel>("Label2", QStringLiteral("Password:"));
    txtPassword_ = Named<QLineEdit>("txtPassword");
    txtPassword_->setEchoMode(QLineEdit::Password);
    for (QWidget* w : std::initializer_list<QWidget*>{mime, uu, cboPriority_, ckHtml_, ckReceipt_, ckLogin_,
                                                      ckPopLogin_, label1_, txtUserName_, label2_,
                                                      txtPassword_}) {
        options->addWidget(w);
    }
    options->addStretch(1);

    cmdBrowse_ = Named<QPushButton>("cmdBrowse", QStringLiteral("Select Working Directory"));
    cmdSend_ = Named<QPushButton>("cmdSend", QStringLiteral("Send E-Mail"));
    cmdReset_ = Named<QPushButton>("cmdReset", QStringLiteral("Reset"));
    auto* side = new QVBoxLayout();
    side->addWidget(fraOptions_, 1);
    side->addWidget(cmdBrowse_);
    side->addWidget(cmdSend_);
    side->addWidget(cmdReset_);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(side);

    // The browse and reset buttons act when the mouse button goes down, the send on a click.
    connect(cmdBrowse_, &QPushButton::pressed, this, [this] { Browse(); });
    connect(cmdReset_, &QPushButton::pressed, this, [this] { Reset(); });
    connect(cmdSend_, &QPushButton::clicked, this, [this] { Send(); });
    // The id is 0 or 1, as registered above. ChooseEncoding can change other form fields, so the
    // whole form is applied again.
    connect(optEncodeType_, &QButtonGroup::idClicked, this, [this](int id) {
        ChooseEncoding(form_, id);
        ApplyForm();
    });
    connect(cboPriority_, &QComboBox::currentIndexChanged, this,
            [this](int position) { form_.priority = PriorityOfListPosition(position); });
    connect(ckHtml_, &QCheckBox::toggled, this, [this](bool on) { form_.htmlBody = on; });
    connect(ckReceipt_, &QCheckBox::toggled, this, [this](bool on) { form_.askReceipt = on; });
    // Ticking a login can change which fields are enabled, hence the ApplyForm after each tick.
    connect(ckLogin_, &QCheckBox::toggled, this, [this](bool on) {
        TickLogin(form_, on);
        ApplyForm();
    });
    connect(ckPopLogin_, &QCheckBox::toggled, this, [this](bool on) {
        TickPopLogin(form_, on);
        ApplyForm();
    });

    std::string accountServer;
    // GetDefaultEmailAddress returns the sender address and fills accountServer, which becomes the
    // SMTP server text.
    txtFrom_->setText(Q(GetDefaultEmailAddress(accountServer)));
    txtServer_->setText(Q(accountServer));
    // The recipient comes from the options and the box is read-only.
    txtTo_->setText(Q(Options().SupportAddress));
    ApplyForm();
}

SupportDialog::~SupportDialog() {
    // The send ends by itself within its bounded waits; its last events are dropped.
    if (sender_.joinable()) {
        sender_.join();
    }
}

void SupportDialog::ApplyForm() {
    // Signals are blocked so that setting the check boxes does not run the toggled handlers, which
    // would write form_ and call ApplyForm again. The radio group needs no blocker because
    // setChecked does not emit idClicked.
    const QSignalBlocker blockHtml(ckHtml_), blockReceipt(ckReceipt_), blockLogin(ckLogin_),
        blockPop(ckPopLogin_);
    // form_.encoding must be one of the registered ids, 0 or 1, for button to find a radio button.
    optEncodeType_->button(form_.encoding)->setChecked(true);
    ckHtml_->setChecked(form_.htmlBody);
    ckReceipt_->setChecked(form_.askReceipt);
    ckLogin_->setChecked(form_.smtpAuth);
    ckPopLogin_->setChecked(form_.popAuth);
    // The MIME options, ckPopLogin_ excepted, follow mimeOptionsEnabled, and the priority list is
    // included.
    for (QWidget* w : std::initializer_list<QWidget*>{cboPriority_, ckHtml_, ckReceipt_, ckLogin_}) {
        w->setEnabled(form_.mimeOptionsEnabled);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{label1_, txtUserName_, label2_, txtPassword_}) {
        w->setEnabled(form_.credentialsEnabled);
    }
    lblPopServer_->setEnabled(form_.popServerEnabled);
    txtPopServer_->setEnabled(form_.popServerEnabled);
}

void SupportDialog::Browse() {
    cmdBrowse_->setEnabled(false);
    // The send button is disabled during the browse. Afterwards it is enabled again only if it was
    // enabled before and no send is running by then.
    const bool sendWasEnabled = cmdSend_->isEnabled();
    cmdSend_->setEnabled(false);
    BrowseForSupportFiles(files_, *this, zip_);
    cmdBrowse_->setEnabled(true);
    cmdSend_->setEnabled(sendWasEnabled && !Sending());
}

void SupportDialog::Send() {
    // A second Send is ignored while one is running or while the files are being zipped.
    if (Sending() || files_.zipping) {
        return;
    }
    cmdSend_->setEnabled(false);
    lstStatus_->clear();
    setCursor(Qt::WaitCursor);
    // The range goes back to 0–100, because SetProgressRange can change it between sends.
    progressBar1_->setRange(0, 100);

    SupportMailTexts texts;
    texts.server = S(txtServer_->text());
    texts.popServer = S(txtPopServer_->text());
    texts.from = S(txtFrom_->text());
    texts.to = S(txtTo_->text());
    texts.cc = S(txtCc_->text());
    texts.bcc = S(txtBcc_->text());
    texts.subject = S(txtSubject_->text());
    texts.body = S(txtMsg_->toPlainText());
    texts.userName = S(txtUserName_->text());
    texts.password = S(txtPassword_->text());
    mail_.Settings = MailSettingsOf(form_, texts, files_.attachments);
    // Assigned after MailSettingsOf, so the dialog's caFile_ is the one the send uses.
    mail_.Settings.caFile = caFile_;

    // Each event of the sending thread is handed to the window's thread.
    auto post = [this](auto call) { QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection); };
    // Each event copies its argument into the queued call, so the window thread never reads the
    // sending thread's values.
    mail_.Events.Progress = [this, post](std::int32_t percent) {
        post([this, percent] { progressBar1_->setValue(percent); });
    };
    mail_.Events.Status = [this, post](const std::string& line) {
        post([this, line] { AddStatus(line); });
    };
    mail_.Events.SendFailed = [this, post](const std::string& explanation) {
        post([this, explanation] {
            // A failure restores the cursor at once. SendEnded restores it again later.
            unsetCursor();
            const std::string text = MessageText(kSendFailedMessage) + "\r\n" + explanation;
            MessageBox(text, false);
            progressBar1_->setValue(0);
        });
    };
    mail_.Events.SendSuccesful = [this, post] {
        post([this] {
            MessageBox(MessageText(kSentMessage), false);
            progressBar1_->setValue(0);
        });
    };
    // The thread starts only after every event is set. SendEnded is queued after mail_.Send
    // returns, so it runs after every event queued before it.
    sender_ = std::thread([this, post] {
        mail_.Send();
        post([this] { SendEnded(); });
    });
}

void SupportDialog::SendEnded() {
    // This runs on the window thread after the thread has queued its last call, so the join only
    // waits for the thread to finish.
    if (sender_.joinable()) {
        sender_.join();
    }
    // After the send, the server box shows the server the mail object reports.
    txtServer_->setText(Q(mail_.SmtpServer()));
    unsetCursor();
    // Sending stays disabled while the files are still being zipped.
    cmdSend_->setEnabled(!files_.zipping);
}

void SupportDialog::Reset() {
    // Only the attachments, the message, the status, the progress and the working folder are
    // reset. The addresses and the form options stay.
    files_.attachments.clear();
    txtAttach_->clear();
    progressBar1_->setValue(0);
    txtMsg_->setPlainText(QString::fromLatin1(kNote));
    lstStatus_->clear();
    workingDirText_->clear();
}

void SupportDialog::ClearStatus() { lstStatus_->clear(); }

void SupportDialog::AddStatus(const std::string& line) {
    lstStatus_->addItem(Q(line));
    lstStatus_->scrollToBottom();
    lstStatus_->clearSelection();
    // No row is left selected or current, so the list only scrolls to the newest line.
    lstStatus_->setCurrentRow(-1);
}

void SupportDialog::SetWorkingDirText(const std::string& folder) { workingDirText_->setText(Q(folder)); }

void SupportDialog::SetAttachText(const std::string& names) { txtAttach_->setText(Q(names)); }

void SupportDialog::SetProgressRange(std::int32_t minimum, std::int32_t maximum) {
    progressBar1_->setRange(minimum, maximum);
}

std::int32_t SupportDialog::ProgressMaximum() const { return progressBar1_->maximum(); }

void SupportDialog::SetProgressValue(std::int32_t value) { progressBar1_->setValue(value); }

// Lets a caller that holds the window thread in a long loop handle pending events, the queued send
// events included.
void SupportDialog::ProcessPendingEvents() { QCoreApplication::processEvents(); }

void SupportDialog::ShowZipFailed(const std::string& message) { MessageBox(message, true); }

SupportDialog* OpenSupportDialog(QWidget* parent) {
    // The QPointer becomes null once the window deletes itself on close, so the next call builds a
    // new one. Until then, every call shows and raises the same window, which keeps the parent of
    // the call that created it.
    static QPointer<SupportDialog> open;
    if (open == nullptr) {
        open = new SupportDialog(parent);
        open->setAttribute(Qt::WA_DeleteOnClose);
    }
    open->show();
    open->raise();
    open->activateWindow();
    return open;
}

}  // namespace velundra::ui
