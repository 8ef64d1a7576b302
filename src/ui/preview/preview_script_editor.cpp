// The preview's frame-server script editor: the script of the chosen asset shown for
// editing (completed on disk when the encoding stage has not finished it), tried on a test
// copy and written over the real script.
#include <QPlainTextEdit>

#include <exception>
#include <fstream>
#include <iterator>

#include "core/settings.h"
#include "model/model.h"
#include "platform/file_search.h"
#include "platform/main_view.h"
#include "platform/text.h"
#include "ui/controls/button_control.h"
#include "ui/preview/preview_window.h"
#include "ui/preview/script_editor.h"

namespace velundra::ui {
namespace {

constexpr char kEditorTitle[] = "AVS Script Editor";

// The editor box holds lines ended by its own line breaks; scripts use CR LF.
std::string EditorTextToScript(const QString& boxText) {
    return boxText.toStdString().empty() ? std::string()
                                          : QString(boxText).replace('\n', "\r\n").toStdString();
}

QString ScriptToEditorText(const std::string& text) {
    return QString::fromStdString(text).replace("\r\n", "\n");
}

}  // namespace

void PreviewWindow::BuildScriptEditor() {
    saveNewAvs_ = findChild<lvButtons_H*>("SaveNewAvs");
    temp_ = findChild<lvButtons_H*>("Temp");
    // Nothing to write until a script has been loaded.
    saveNewAvs_->setEnabled(false);
    temp_->setEnabled(false);
    connect(saveNewAvs_, &lvButtons_H::MouseDown, this, [this] { SaveScript(); });
    connect(temp_, &lvButtons_H::MouseDown, this, [this] { TestTemporaryScript(); });
}

void PreviewWindow::ScriptMessage(const std::string& text) {
    platform::View().ShowMessage(
        {text, kEditorTitle, platform::MessageButtons::Ok, platform::MessageIcon::Exclamation});
}

void PreviewWindow::LoadAVS(const std::string& asset, int splitByCells) {
    const Settings_Properties& options = Options();
    const std::string path = platform::ActualPath(ScriptFileName(
        DiscVTS().Item(tree_.CurrentVtsItem).OutputDir, asset, splitByCells, options.Conversion));
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // The window stays open: the editor is emptied and its buttons wait for a script.
        scriptPath_.clear();
        text1_->clear();
        saveNewAvs_->setEnabled(false);
        temp_->setEnabled(false);
        ScriptMessage("The AVS script " + path + " could not be read.");
        return;
    }
    const EditorScript script = ScriptForEditor(
        platform::FromAnsi(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())),
        options.Conversion, options.UseQuenc, options.Avisynth_Footer_Interlaced);
    scriptPath_ = path;
    text1_->setPlainText(ScriptToEditorText(script.text));
    saveNewAvs_->setEnabled(true);
    temp_->setEnabled(true);
    if (script.writeBack) {
        WriteNewAvs(scriptPath_);
    }
}

bool PreviewWindow::WriteNewAvs(const std::string& path) {
    try {
        platform::WriteAnsiFile(path, ScriptFileText(EditorTextToScript(text1_->toPlainText())));
        return true;
    } catch (const std::exception&) {
        ScriptMessage("The AVS script " + path + " could not be written.");
        return false;
    }
}

void PreviewWindow::TestTemporaryScript() {
    if (scriptPath_.empty()) {
        return;
    }
    const std::string test = TestScriptName(scriptPath_);
    if (WriteNewAvs(test)) {
        LoadAsset(test);
    }
}

void PreviewWindow::SaveScript() {
    if (!scriptPath_.empty()) {
        WriteNewAvs(scriptPath_);
    }
}

}  // namespace velundra::ui
