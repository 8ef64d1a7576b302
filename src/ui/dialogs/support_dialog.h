#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "job/support_files.h"
#include "job/support_mail_form.h"
#include "platform/smtp_mail.h"
#include "platform/zip_job.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace velundra::ui {

// The support mail dialog "Debug E-Mail Facility": the user picks a job's working folder,
// whose logs and scripts are zipped and attached, adds a note and mails it to the support
// address (the setting SupportAddress). Shown without being modal. A send runs on a thread
// of its own; its events come back on the window's thread, and the send button stays
// disabled until the send has ended.
class SupportDialog final : public QDialog, public SupportFilesView {
    Q_OBJECT

public:
    explicit SupportDialog(QWidget* parent = nullptr);
    ~SupportDialog() override;

    // Message boxes go through here (tests record them instead).
    std::function<void(const std::string& text, bool exclamation)> MessageBox;
    // Certificates to trust for the mail servers instead of the system's.
    void TrustCertificates(std::string caFile) { caFile_ = std::move(caFile); }
    // True while a send runs.
    bool Sending() const { return sender_.joinable(); }

    void ClearStatus() override;
    void AddStatus(const std::string& line) override;
    void SetWorkingDirText(const std::string& folder) override;
    void SetAttachText(const std::string& names) override;
    void SetProgressRange(std::int32_t minimum, std::int32_t maximum) override;
    std::int32_t ProgressMaximum() const override;
    void SetProgressValue(std::int32_t value) override;
    void ProcessPendingEvents() override;
    void ShowZipFailed(const std::string& message) override;

    const SupportFiles& Files() const { return files_; }

private:
    void ApplyForm();
    void Browse();
    void Send();
    void SendEnded();
    void Reset();

    SupportMailForm form_;
    SupportFiles files_;
    platform::cZip zip_;
    platform::SmtpMail mail_;
    std::thread sender_;
    std::string caFile_;

    QLineEdit* txtServer_;
    QLabel* lblPopServer_;
    QLineEdit* txtPopServer_;
    QLineEdit* txtFrom_;
    QLineEdit* txtTo_;
    QLineEdit* txtCc_;
    QLineEdit* txtBcc_;
    QLineEdit* txtSubject_;
    QPlainTextEdit* txtMsg_;
    QLineEdit* workingDirText_;
    QLineEdit* txtAttach_;
    QListWidget* lstStatus_;
    QProgressBar* progressBar1_;
    QGroupBox* fraOptions_;
    QButtonGroup* optEncodeType_;
    QComboBox* cboPriority_;
    QCheckBox* ckHtml_;
    QCheckBox* ckReceipt_;
    QCheckBox* ckLogin_;
    QCheckBox* ckPopLogin_;
    QLabel* label1_;
    QLabel* label2_;
    QLineEdit* txtUserName_;
    QLineEdit* txtPassword_;
    QPushButton* cmdBrowse_;
    QPushButton* cmdSend_;
    QPushButton* cmdReset_;
};

// Opens the support dialog (one at a time; a second call brings it to the front).
SupportDialog* OpenSupportDialog(QWidget* parent = nullptr);

}  // namespace velundra::ui
