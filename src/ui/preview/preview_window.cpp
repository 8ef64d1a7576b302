/*
 * Builds and runs the menu preview dialog: a tree of menu assets whose check marks strip or keep
 * them, a video area with a button overlay, link and command switches, a bitrate list with boxes
 * of size totals, and a script editor. The constructor lays out the widgets, then FormLoad fills
 * the model tree_ and totals_ from the files and copies them into the widget tree. A check mark
 * travels from the widget into tree_ through NodeChanged and back through SyncItem. The
 * fillingTree_ flag keeps these programmatic changes from re-entering, and each change recomputes
 * totals_ at the chosen bitrate. Clicking a VOB leaf loads its frame-server script and starts
 * playback, and closing by any path runs FormUnload once to stop playback and write the choices
 * out.
 */
#include "ui/preview/preview_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/log_writers.h"
#include "core/set_save.h"
#include "core/settings.h"
#include "core/target_standard.h"
#include "formats/asset_player.h"
#include "model/model.h"
#include "platform/main_view.h"
#include "platform/tracer.h"
#include "ui/controls/button_control.h"
#include "ui/controls/standard_pictures.h"
#include "ui/main/button_factory.h"
#include "ui/main/help_pages.h"
#include "ui/preview/button_overlay.h"
#include "ui/preview/ecl_correction.h"
#include "ui/preview/keep_originals.h"
#include "ui/preview/overlay_layer.h"
#include "ui/preview/tree_pictures.h"

namespace velundra::ui {
namespace {

// Form and procedure names handed to the OnError wrappers, so each wrapped handler is identified
// by the name of the form event it stands for.
constexpr Proc kFormLoad{"PreviewM2v", "Form_Load"};
constexpr Proc kFormUnload{"PreviewM2v", "Form_Unload"};
constexpr Proc kNodeCheck{"PreviewM2v", "PreviewTree_NodeCheck"};
constexpr Proc kNodeClick{"PreviewM2v", "PreviewTree_Click"};
constexpr Proc kComboClick{"PreviewM2v", "Combo1_Click"};

constexpr const char* kCaption = "VOB Preview (Clicking the actual VOB Name will start playback)";
// Each tree item keeps its node key in column 0 under this role, and Item and the click and check
// handlers map widgets back to tree_ nodes through it.
constexpr int kKeyRole = Qt::UserRole;
// White: the back colour a link direction button takes when switched off, replacing its own on
// colour.
constexpr std::int32_t kLinkOffColour = 0xFFFFFF;

}  // namespace

// The pictures of the command and link switches (ActionList): off and on of each.
ButtonPicture ActionPicture(int index) {
    // Indexes 1 to 4 map to these entries in order, so odd indexes are the off pictures and even
    // ones the on pictures.
    static const StandardPicture pictures[] = {StandardPicture::CommandsOff, StandardPicture::CommandsOn,
                                               StandardPicture::LinksOff, StandardPicture::LinksOn};
    // Out-of-range indexes are clamped rather than rejected: 0 gives CommandsOff and 7 gives
    // LinksOn.
    return StandardButtonPicture(pictures[std::clamp(index, 1, 4) - 1]);
}

namespace {

// A box wide enough for the largest value it shows: a byte count of a whole disc, or a size
// with its unit.
QLineEdit* SizeBox(QWidget* parent, const char* name, const char* widest) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    // The minimum width is the pixel width of the widest sample text plus 16 pixels of room for
    // the frame and margins.
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QString::fromLatin1(widest)) + 16);
    return box;
}

QLabel* Caption(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// A legend row: a small picture and its caption.
QHBoxLayout* Legend(QWidget* parent, const QPixmap& picture, const char* name, const char* text) {
    auto* row = new QHBoxLayout;
    auto* shown = new QLabel(parent);
    shown->setPixmap(picture);
    row->addWidget(shown);
    row->addWidget(Caption(parent, name, text));
    row->addStretch(1);
    return row;
}

// A 12 by 12 swatch of a colour value, with a one-pixel black border, used as a legend entry.
QPixmap ColourSquare(std::uint32_t colorref) {
    QPixmap square(12, 12);
    // Windows colour values: red in the low byte.
    square.fill(QColor(colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF));
    QPainter frame(&square);
    frame.setPen(Qt::black);
    frame.drawRect(0, 0, 11, 11);
    return square;
}

}  // namespace

// FormLoad reads and writes widgets, so it must run only after BuildControls has created all of
// them.
PreviewWindow::PreviewWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("PreviewM2v");
    setWindowTitle(kCaption);
    BuildControls();
    FormLoad();
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::BuildControls() {
    // Grid plan: tree in column 0 over rows 0 to 2, video in row 0, player bar in row 1 and link
    // bar in row 2 of column 1, size boxes and script editor side by side in row 3, and the close
    // button in row 4.
    auto* layout = new QGridLayout(this);
    auto* menuBar = new QMenuBar(this);
    QMenu* help = menuBar->addMenu(QStringLiteral("How Do I ...?"));
    help->setObjectName("Help");
    const struct {
        const char* name;
        const char* caption;
        int topic;
    } helpItems[] = {{"HelpMenu", "Menu Stripping", 10},
                     {"HelpButton", "Button Stripping", 11},
                     {"AVSScript", "AVS Script Editor", 12}};
    for (const auto& item : helpItems) {
        QAction* action = help->addAction(QString::fromUtf8(item.caption));
        action->setObjectName(item.name);
        const int topic = item.topic;
        // The topic is copied into the lambda, so each action opens its own page after the loop
        // variable is gone.
        connect(action, &QAction::triggered, this, [topic] { OpenHelpTopic(topic); });
    }
    layout->setMenuBar(menuBar);

    previewTree_ = new QTreeWidget(this);
    previewTree_->setObjectName("PreviewTree");
    previewTree_->setHeaderHidden(true);
    auto* treeSide = new QVBoxLayout;
    treeSide->addWidget(previewTree_, 1);
    const struct {
        int picture;
        const char* name;
        const char* text;
    } treeLegend[] = {{1, "Label19", "Intro"}, {2, "Label20", "Menu"}, {3, "Label21", "Locked"}};
    for (const auto& entry : treeLegend) {
        treeSide->addLayout(Legend(this, TreePicture(entry.picture).pixmap(16, 16), entry.name, entry.text));
    }
    layout->addLayout(treeSide, 0, 0, 3, 1);
    // itemChanged fires for text and icon changes as well as check changes, so NodeChanged sorts
    // out the real check toggles.
    connect(previewTree_, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int) { NodeChanged(item); });
    connect(previewTree_, &QTreeWidget::itemClicked, this, [this] { NodeClicked(); });

    picVideoWindow_ = new QWidget(this);
    picVideoWindow_->setObjectName("picVideoWindow");
    // A fixed video size; FormLoad resizes the overlay to match it, so both stay the same size.
    picVideoWindow_->setFixedSize(604, 371);
    picVideoWindow_->setAutoFillBackground(true);
    // picOverlay_ and overlayLayer_ point to the same widget: one is used as a plain QWidget, the
    // other with its OverlayLayer type.
    picOverlay_ = overlayLayer_ = new OverlayLayer(picVideoWindow_);
    picOverlay_->setObjectName("PicOverlay");
    layout->addWidget(picVideoWindow_, 0, 1);

    auto* player = new QHBoxLayout;
    slideAsset_ = new QSlider(Qt::Horizontal, this);
    slideAsset_->setObjectName("SlideAsset");
    player->addWidget(slideAsset_, 1);
    const struct {
        const char* name;
        const char* tip;
        StandardPicture picture;
    } playerButtons[] = {{"PlayAsset", "Play current selected VOB", StandardPicture::Play},
                         {"PauseAsset", "Pause current playing VOB", StandardPicture::Pause},
                         {"StopAsset", "Stop playback", StandardPicture::Stop},
                         {"NextSUB", "Next SubPicture of THIS Cell", StandardPicture::SeekForward},
                         {"PreviousSUB", "Previous SubPicture of THIS Cell", StandardPicture::SeekBackward},
                         {"NextCELL", "Next Cell that has Buttons", StandardPicture::SkipForward},
                         {"PreviousCELL", "Previous Cell that has Buttons", StandardPicture::SkipBackward}};
    // The seven entries above are walked by index because the index picks the wiring: index 2
    // stops playback, and indexes 3 to 6 pass GoToSubPicture codes 0 to 3 (next and previous
    // sub-picture, then next and previous cell).
    for (int i = 0; i < 7; ++i) {
        lvButtons_H* button = MakePictureButton(this, playerButtons[i].name, playerButtons[i].picture,
                                                QString::fromUtf8(playerButtons[i].tip));
        player->addWidget(button);
        if (i >= 3) {
            connect(button, &lvButtons_H::MouseDown, this,
                    [this, code = i - 3] { GoToSubPicture(code); });
        } else if (i == 2) {
            connect(button, &lvButtons_H::MouseDown, this, [this] { StopPlayback(); });
        }
    }
    player->addWidget(MakeButton(this, "lvButtons_H1", QStringLiteral("Half Size PREVIEW Window")));
    layout->addLayout(player, 1, 1);

    auto* links = new QHBoxLayout;
    const struct {
        const char* name;
        const char* tip;
        std::int32_t colour;
        // A pointer to one of the four direction members, so the shared lambda flips the window's
        // own field; FormLoad's reset of those fields is what the buttons then toggle.
        bool PreviewWindow::* flag;
        StandardPicture picture;
    } linkButtons[] = {{"LinkUP", "Show Button UP Links", 0x808080, &PreviewWindow::linkUpOn_,
                        StandardPicture::ArrowUp},
                       {"LinkDN", "Show Button Down Links", 0x00FFFF, &PreviewWindow::linkDownOn_,
                        StandardPicture::ArrowDown},
                       {"LinkLT", "Show Button LEFT Links", 0xFFFF00, &PreviewWindow::linkLeftOn_,
                        StandardPicture::ArrowLeft},
                       {"LinkRT", "Show Button RIGHT Links", 0xC000C0, &PreviewWindow::linkRightOn_,
                        StandardPicture::ArrowRight}};
    for (int i = 0; i < 4; ++i) {
        lvButtons_H* button = MakePictureButton(this, linkButtons[i].name, linkButtons[i].picture,
                                                QString::fromUtf8(linkButtons[i].tip));
        // Each direction starts with its on colour, matching the true initial values of the four
        // flags.
        button->SetBackColor(linkButtons[i].colour);
        linkButtons_[i] = button;
        links->addWidget(button);
        connect(button, &lvButtons_H::MouseDown, this,
                [this, button, flag = linkButtons[i].flag, colour = linkButtons[i].colour] {
                    ToggleLink(button, this->*flag, colour);
                });
    }
    showLinks_ = MakePictureButton(this, "ShowLinks", StandardPicture::LinksOff,
                                   QStringLiteral("Show Button Links"));
    displayCommand_ = MakePictureButton(this, "DisplayCommand", StandardPicture::CommandsOff,
                                        QStringLiteral("Display Actual Button Command"));
    connect(displayCommand_, &lvButtons_H::MouseDown, this, [this] { ToggleDisplayCommand(); });
    links->addWidget(showLinks_);
    links->addWidget(displayCommand_);
    links->addWidget(MakePictureButton(this, "RestoreMenus", StandardPicture::Undo,
                                       QStringLiteral("Reset Button State")));
    links->addSpacing(12);
    // The colours the overlay draws buttons in.
    const struct {
        std::uint32_t colour;
        const char* name;
        const char* text;
    } colourLegend[] = {{0x0000FF, "Label13", "Active Button"},
                        {0x00FF00, "Label14", "Removed Button"},
                        {0xFF00FF, "Label15", "Auto Action Button"}};
    for (const auto& entry : colourLegend) {
        links->addLayout(Legend(this, ColourSquare(entry.colour), entry.name, entry.text));
    }
    links->addStretch(1);
    layout->addLayout(links, 2, 1);

    auto* sizes = new QGridLayout;
    combo1_ = new QComboBox(this);
    combo1_->setObjectName("Combo1");
    // One entry per whole bitrate from kFirstBitrate to kLastBitrate inclusive; the entry text is
    // the number itself, which totals and sizes later read back.
    for (std::int32_t rate = kFirstBitrate; rate <= kLastBitrate; ++rate) {
        combo1_->addItem(QString::number(rate));
    }
    // activated fires only on user choice, not on setCurrentIndex, so FormLoad calls BitrateChosen
    // itself.
    connect(combo1_, &QComboBox::activated, this, [this] { BitrateChosen(); });
    int row = 0;
    sizes->addWidget(Caption(this, "Label5", "Average Bitrate (Global)"), row, 0);
    sizes->addWidget(combo1_, row++, 1);
    sizes->addWidget(Caption(this, "Label6", "Current Asset (Not Stills)"), row++, 0);
    constexpr const char* kWidestBytes = "99999999999";
    constexpr const char* kWidestUnit = "99999.99 MB";
    originalVideo_ = SizeBox(this, "OriginalVideo", kWidestBytes);
    newVideo_ = SizeBox(this, "NewVideo", kWidestBytes);
    sizes->addWidget(Caption(this, "Label8", "Original Video"), row, 0);
    sizes->addWidget(originalVideo_, row++, 1);
    sizes->addWidget(Caption(this, "Label9", "New Video"), row, 0);
    sizes->addWidget(newVideo_, row++, 1);
    sizes->addWidget(Caption(this, "Label10", "New Processed Menu Sizes"), row++, 0);
    audioText_ = SizeBox(this, "AudioText", kWidestBytes);
    videoText_ = SizeBox(this, "VideoText", kWidestBytes);
    totalText_ = SizeBox(this, "TotalText", kWidestBytes);
    totalMB_ = SizeBox(this, "TotalMB", kWidestUnit);
    original_ = SizeBox(this, "Original", kWidestBytes);
    originalMB_ = SizeBox(this, "OriginalMB", kWidestUnit);
    totalDVD_ = SizeBox(this, "TotalDVD", kWidestBytes);
    totalDVDMB_ = SizeBox(this, "TotalDVDMB", kWidestUnit);
    totalOriginalDVD_ = SizeBox(this, "TotalOriginalDVD", kWidestBytes);
    totalOriginalDVDMB_ = SizeBox(this, "TotalOriginalDVDMB", kWidestUnit);
    const struct {
        const char* name;
        const char* label;
        QLineEdit* bytes;
        QLineEdit* unit;
    } rows[] = {{"Label2", "Total Audio Size", audioText_, nullptr},
                {"Label3", "Total Video Size", videoText_, nullptr},
                {"Label4", "Total Menu Size (Re-encoding)", totalText_, totalMB_},
                {"Label16", "Total Menu Size (No Re-encoding)", original_, originalMB_},
                {"Label18", "Total DVD Size (Inc Titles) Re-encoded", totalDVD_, totalDVDMB_},
                {"Label7", "Total DVD Size (Inc Titles) No Re-encoding", totalOriginalDVD_,
                 totalOriginalDVDMB_}};
    // Each row puts a caption in column 0, the byte count in column 1 and, for the four menu and
    // disc totals, the same size with its unit in column 2.
    for (const auto& r : rows) {
        sizes->addWidget(Caption(this, r.name, r.label), row, 0);
        sizes->addWidget(r.bytes, row, 1);
        if (r.unit != nullptr) {
            sizes->addWidget(r.unit, row, 2);
        }
        ++row;
    }
    sizes->addWidget(Caption(this, "Label17", "Button Stripping only works if MUXMAN is used!!"),
                     row++, 0, 1, 3);
    // The button's caption holds the keep-or-encode state: ToggleChanged reads it to decide the
    // next state.
    changed_ = MakeButton(this, "Changed", QString::fromUtf8(kKeepOriginalsCaption));
    connect(changed_, &lvButtons_H::MouseDown, this, [this] { ToggleChanged(); });
    sizes->addWidget(changed_, row++, 0, 1, 3);
    sizes->setRowStretch(row, 1);
    layout->addLayout(sizes, 3, 0);

    frame1_ = new QGroupBox(QStringLiteral("AVS Script Editor (Add/Remove Filters as required)"), this);
    frame1_->setObjectName("Frame1");
    auto* editor = new QVBoxLayout(frame1_);
    text1_ = new QPlainTextEdit(frame1_);
    text1_->setObjectName("Text1");
    editor->addWidget(text1_);
    auto* editorButtons = new QHBoxLayout;
    editorButtons->addWidget(MakeButton(frame1_, "SaveNewAvs", QStringLiteral("Replace Actual AVS")));
    editorButtons->addWidget(MakeButton(frame1_, "Temp", QStringLiteral("Test Temporary Script")));
    editor->addLayout(editorButtons);
    layout->addWidget(frame1_, 3, 1);

    lvButtons_H* finish = MakeButton(this, "Finish", QStringLiteral("Close VOB Preview"));
    connect(finish, &lvButtons_H::MouseDown, this, [this] { close(); });
    layout->addWidget(finish, 4, 1, Qt::AlignRight);

    auto* popMenu = new QMenu(this);
    popMenu->setObjectName("PopMenu");
    popMenu_ = popMenu;
    BuildButtonMenus(popMenu);
    // The pixel submenu hangs under the SearchMenu that BuildButtonMenus creates, so this line
    // must come after that call.
    pixelMenu_ = popMenu->findChild<QMenu*>("SearchMenu")->addMenu(QStringLiteral("Pixel Threshold (+ or -)"));
    pixelMenu_->setObjectName("PixelMenu");
    for (int i = 0; i < 5; ++i) {
        // The items read 5, 10, 15, 20 and 25; SelectPixelThreshold turns the chosen text back
        // into the threshold value.
        pixelItems_[i] = pixelMenu_->addAction(QString::number(5 * (i + 1)));
        pixelItems_[i]->setObjectName(QStringLiteral("Pixel%1").arg(i));
        pixelItems_[i]->setCheckable(true);
        connect(pixelItems_[i], &QAction::triggered, this, [this, i] {
            SelectPixelThreshold(i);
            // The option keeps the item index, not the pixel value: choosing "15" stores 2 while
            // pixelThresholdValue_ becomes 15.
            Options().PixelThreshold = static_cast<std::int16_t>(i);
        });
    }

    ConnectButtonOverlay();

    timer1_ = new QTimer(this);
    timer1_->setObjectName("Timer1");
    // Single-shot in effect: the handler always stops the timer, and the flag keeps the deferred
    // checks from being applied twice.
    connect(timer1_, &QTimer::timeout, this, [this] {
        if (!deferredChecksApplied_) {
            deferredChecksApplied_ = true;
            for (const std::string& key : tree_.DeferredCheckKeys) {
                // Ticking an item here goes through itemChanged into NodeChanged like a user's
                // check, since fillingTree_ is not set; empty or unknown keys are skipped.
                if (QTreeWidgetItem* item = key.empty() ? nullptr : Item(QString::fromStdString(key))) {
                    item->setCheckState(0, Qt::Checked);
                }
            }
        }
        timer1_->stop();
    });
    BuildPlayback();
    BuildScriptEditor();
}

void PreviewWindow::FormLoad() {
    OnErrorEnd(kFormLoad, [this] {
        // Totals, selection state and the tree are all reset first, so a reload starts from
        // nothing.
        totals_ = {};
        assetShown_ = false;
        tree_.VobNodeSelected = false;
        const Settings_Properties& options = Options();
        // The combo shows the stored average bitrate through BitrateListIndex before any totals
        // are worked out.
        combo1_->setCurrentIndex(BitrateListIndex(options.CCE_Average_Bitrate));
        // The list's own click handler, as choosing the entry would run it.
        BitrateChosen();
        // BitrateChosen above ran against the old tree with VobNodeSelected false, so it only
        // recomputed totals; the tree is rebuilt afterwards.
        tree_ = AssetTree{};
        // The callback asks the user a yes/no question during loading and returns true only for
        // Yes.
        LoadFiles(tree_, totals_, [](const std::string& question) {
            return platform::View().ShowMessage({question, "Dummy Vob Selection",
                                                 platform::MessageButtons::YesNo,
                                                 platform::MessageIcon::Question}) ==
                   platform::MessageAnswer::Yes;
        });
        // The widget tree is built only after LoadFiles has filled the model, and the boxes
        // refreshed only after totals_ holds the loaded sizes.
        FillTree();
        RefreshTotals();
        picOverlay_->hide();
        picOverlay_->resize(picVideoWindow_->size());
        // In a standard conversion the keep-originals choice is frozen, and ToggleChanged then
        // ignores clicks because the button is disabled.
        if (ConvertsStandard(options.Conversion)) {
            changed_->SetCaption(QStringLiteral("Unavailable in Conversion"));
            changed_->setEnabled(false);
        }
        // A stored index outside 0 to 4 is ignored, leaving no item ticked and the threshold at
        // its default of 5.
        SelectPixelThreshold(options.PixelThreshold);
        // Only a stored 1 turns commands or links on; any other value leaves the off picture.
        if (options.ShowCommands == 1) {
            displayCommand_->SetPicture(ActionPicture(2));
            showCommandsOn_ = true;
        } else {
            displayCommand_->SetPicture(ActionPicture(1));
        }
        if (options.ShowLinks == 1) {
            showLinks_->SetPicture(ActionPicture(4));
            showLinksOn_ = true;
        } else {
            showLinks_->SetPicture(ActionPicture(3));
            SetLinkType(false);
        }
        // All four link directions are switched on at every load, regardless of what they were
        // before.
        linkUpOn_ = linkDownOn_ = linkLeftOn_ = linkRightOn_ = true;
    });
}

void PreviewWindow::FillTree() {
    // The flag makes NodeChanged ignore the itemChanged signals that setting check states and
    // icons fires while building.
    fillingTree_ = true;
    previewTree_->clear();
    for (const AssetNode& node : tree_.nodes) {
        auto* item = new QTreeWidgetItem;
        item->setData(0, kKeyRole, QString::fromStdString(node.key));
        item->setText(0, QString::fromStdString(node.text));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, node.checked ? Qt::Checked : Qt::Unchecked);
        item->setIcon(0, TreePicture(node.picture, node.selectedPicture));
        if (node.parentKey.empty()) {
            previewTree_->addTopLevelItem(item);
            item->setExpanded(true);
        } else if (QTreeWidgetItem* parent = Item(QString::fromStdString(node.parentKey))) {
            parent->addChild(item);
            parent->setExpanded(true);
        }
    }
    fillingTree_ = false;
}

QTreeWidgetItem* PreviewWindow::Item(const QString& key) const {
    // A depth-first walk over every item, returning the first whose stored key matches, or nullptr
    // if none does; each lookup is linear in the tree size.
    for (QTreeWidgetItemIterator it(previewTree_); *it != nullptr; ++it) {
        if ((*it)->data(0, kKeyRole).toString() == key) {
            return *it;
        }
    }
    return nullptr;
}

// Copies one model node's text, mark and icon onto its item under the fillingTree_ guard, so the
// write-back does not re-enter NodeChanged.
void PreviewWindow::SyncItem(const AssetNode& node) {
    QTreeWidgetItem* item = Item(QString::fromStdString(node.key));
    if (item == nullptr) {
        return;
    }
    fillingTree_ = true;
    item->setText(0, QString::fromStdString(node.text));
    item->setCheckState(0, node.checked ? Qt::Checked : Qt::Unchecked);
    item->setIcon(0, TreePicture(node.picture, node.selectedPicture));
    fillingTree_ = false;
}

void PreviewWindow::RefreshTotals() {
    // ShowTotals formats all ten strings at once; the pairs below route each string to its box.
    const TotalsTexts texts = ShowTotals(totals_);
    const std::pair<QLineEdit*, const std::string*> boxes[] = {
        {audioText_, &texts.AudioText},
        {videoText_, &texts.VideoText},
        {totalText_, &texts.TotalText},
        {totalMB_, &texts.TotalMB},
        {original_, &texts.Original},
        {originalMB_, &texts.OriginalMB},
        {totalDVD_, &texts.TotalDVD},
        {totalDVDMB_, &texts.TotalDVDMB},
        {totalOriginalDVD_, &texts.TotalOriginalDVD},
        {totalOriginalDVDMB_, &texts.TotalOriginalDVDMB}};
    for (const auto& [box, text] : boxes) {
        box->setText(QString::fromStdString(*text));
    }
}

void PreviewWindow::BitrateChosen() {
    // Two separately wrapped steps under the combo's procedure name: totals at the new bitrate
    // first, then the selected asset's sizes.
    OnErrorSkip(kComboClick, [this] {
        CalculateTotals(totals_, combo1_->currentText().toStdString());
        RefreshTotals();
    });
    OnErrorSkip(kComboClick, [this] {
        QTreeWidgetItem* item = previewTree_->currentItem();
        // Per-asset sizes are redone only once a VOB leaf has been clicked and the current item
        // has text; still cells are left alone.
        if (!tree_.VobNodeSelected || item == nullptr || item->text(0).isEmpty()) {
            return;
        }
        const AssetNode* node = tree_.Find(item->data(0, kKeyRole).toString().toStdString());
        if (node != nullptr && node->key.find("CELL") == std::string::npos) {
            ShowAssetSizes(*node);
        }
    });
}

void PreviewWindow::ShowAssetSizes(const AssetNode& node) {
    const std::int16_t titleSet = TitleSetOfNode(tree_, node);
    // This sets the current title set as a side effect; NodeClicked uses it for the output folder
    // and sub-picture times, and FormUnload for the ECL correction.
    tree_.CurrentVtsItem = titleSet;
    VOB_ID_Properties& record = DiscVTS().Item(titleSet).Vob_Id().Item(VobOfNode(node));
    originalVideo_->setText(QString::fromStdString(NumberText(record.cFileSize)));
    // The new size stays blank for still cells and whenever Fps is not positive; the negated test
    // also catches a NaN rate, and it comes before the division.
    if (node.key.find("CELL") != std::string::npos || !(record.Fps > 0)) {
        newVideo_->clear();
        return;
    }
    // Duration in seconds is Frames / Fps, such as 750 frames at 25 fps giving 30 seconds, priced
    // at the chosen bitrate.
    const Currency bytes =
        BitrateToBytes(record.Frames / record.Fps, combo1_->currentText().toInt());
    // Rounded to the nearest whole number and shown without decimals.
    newVideo_->setText(QString::number(std::nearbyint(bytes.ToDouble()), 'f', 0));
}

void PreviewWindow::NodeChanged(QTreeWidgetItem* item) {
    // After unload the model has been written out, so late signals must not change it.
    if (fillingTree_ || unloaded_) {
        return;
    }
    const std::string key = item->data(0, kKeyRole).toString().toStdString();
    const bool checked = item->checkState(0) == Qt::Checked;
    AssetNode* node = tree_.Find(key);
    // itemChanged also fires for text and icon edits; only a mark that differs from the model is a
    // real toggle.
    if (node == nullptr || node->checked == checked) {
        return;  // a change of text, not of the mark
    }
    OnErrorLeave(kNodeCheck, [&] {
        // NodeCheck may change more than this node or refuse the change, so the item is re-synced
        // from the model instead of trusting the widget's state.
        NodeCheck(tree_, totals_, key, checked);
        SyncItem(*tree_.Find(key));
        // Totals are recomputed at the bitrate the combo now shows, because a check mark changes
        // what is kept.
        CalculateTotals(totals_, combo1_->currentText().toStdString());
        RefreshTotals();
    });
}

void PreviewWindow::NodeClicked() {
    OnErrorLeave(kNodeClick, [this] {
        // A check that NodeCheck refused is undone on the following click, by clearing its mark in
        // the model and on screen.
        if (tree_.RefusedCheckPending) {
            if (AssetNode* refused = tree_.Find(tree_.RefusedNodeKey)) {
                refused->checked = false;
                SyncItem(*refused);
            }
        }
        QTreeWidgetItem* item = previewTree_->currentItem();
        if (item == nullptr) {
            return;
        }
        const std::string key = item->data(0, kKeyRole).toString().toStdString();
        const AssetNode* node = tree_.Find(key);
        // Only leaves are played: nodes with children and keys containing "NO" are ignored.
        if (node == nullptr || tree_.HasChildren(key) || key.find("NO") != std::string::npos) {
            return;
        }
        tree_.VobNodeSelected = true;
        // A check-box click also arrives here as a click; the pending flag swallows it so ticking
        // an item does not start playback.
        if (tree_.NodeCheckPending) {
            // The click that ends a click on the check box: it plays nothing.
            tree_.NodeCheckPending = false;
            return;
        }
        MarkSelectedAsset();
        assetShown_ = true;
        ShowAssetSizes(*node);
        stillAsset_ = node->key.find("CELL") != std::string::npos;
        // Three characters from offset 6 of the node text name the asset, both for the script
        // editor and for the script file.
        const std::string vvv = node->text.substr(6, 3);
        LoadAVS(vvv, stillAsset_ ? 1 : 0);
        const std::string& outputDir = DiscVTS().Item(tree_.CurrentVtsItem).OutputDir;
        // With vvv "012", a still cell and no conversion this is the output folder plus
        // "/FRAMESERVING/012_001.avs"; a conversion adds ".Conversion" before ".avs".
        LoadAsset(outputDir + "/FRAMESERVING/" + vvv + (stillAsset_ ? "_001" : "") +
                  (ConvertsStandard() ? ".Conversion" : "") + ".avs");
        // assetShown_ was set just above, so this only fails if the loading calls cleared it; then
        // neither the sub-picture times nor playback are started.
        if (assetShown_) {
            GetSUBTimes(tree_.CurrentVtsItem, VobOfNode(*node));
            StartAsset();
        }
    });
}

void PreviewWindow::SelectPixelThreshold(int index) {
    // Indexes outside 0 to 4 are ignored without changing the current choice.
    if (index < 0 || index > 4) {
        return;
    }
    // The items act as an exclusive group: all are unticked before the chosen one is ticked.
    for (QAction* item : pixelItems_) {
        item->setChecked(false);
    }
    pixelItems_[index]->setChecked(true);
    pixelThresholdValue_ = static_cast<std::int16_t>(pixelItems_[index]->text().toInt());
}

void PreviewWindow::ToggleChanged() {
    // Disabled in a standard conversion (see FormLoad), so clicks then do nothing.
    if (!changed_->isEnabled()) {
        return;
    }
    // The next state is worked out from the caption now shown, which switches between the two
    // caption constants.
    const KeepChoice choice = ToggleKeepOriginals(changed_->Caption().toStdString(),
                                                  kKeepOriginalsCaption, kEncodeAssetsCaption);
    keepOriginalAssets_ = choice.keep;
    changed_->SetCaption(QString::fromStdString(choice.caption));
}

void PreviewWindow::ToggleDisplayCommand() {
    // The on or off state is read from the button's current picture, not from showCommandsOn_.
    if (displayCommand_->Picture() == ActionPicture(2)) {
        displayCommand_->SetPicture(ActionPicture(1));
        Options().ShowCommands = 0;
        showCommandsOn_ = false;
        picOverlay_->setToolTip(QString());
    } else {
        displayCommand_->SetPicture(ActionPicture(2));
        showCommandsOn_ = true;
        // While on, the overlay's tooltip shows the command taken from the text of the
        // selected-button menu item.
        picOverlay_->setToolTip(CommandOfCaption(selectedButtonCommand_->text()));
        Options().ShowCommands = 1;
    }
    unsetCursor();
}

void PreviewWindow::ToggleLink(lvButtons_H* button, bool& flag, std::int32_t onColour) {
    // flag refers to one of the four direction members, so the window's own field flips, and the
    // button shows its on colour or white.
    flag = !flag;
    button->SetBackColor(flag ? onColour : kLinkOffColour);
    button->update();
    // The overlay is redrawn so the arrows follow the new set of directions.
    RedrawForLinks();
}

void PreviewWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Activated runs on the first show and, through changeEvent, each time the window becomes
    // active again.
    Activated();
}

void PreviewWindow::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        Activated();
    }
}

void PreviewWindow::Activated() {
    if (keepOriginalAssets_) {
        // While originals are kept, the title changes to the transferring text each time the
        // window is activated.
        setWindowTitle(kTransferringTitle);
    }
    // The first activation arms a 50 ms timer for the deferred tree checks; later ones do nothing
    // once the checks are applied or the timer is running.
    if (!deferredChecksApplied_ && !timer1_->isActive()) {
        timer1_->start(50);
    }
}

void PreviewWindow::closeEvent(QCloseEvent* event) {
    // Both closing paths call FormUnload; its unloaded_ guard makes sure the choices are written
    // only once.
    FormUnload();
    QDialog::closeEvent(event);
}

void PreviewWindow::done(int result) {
    FormUnload();
    QDialog::done(result);
}

void PreviewWindow::FormUnload() {
    // The flag is set before the wrapped steps, so a failure part way through never leads to a
    // second write, and NodeChanged ignores later signals.
    if (unloaded_) {
        return;
    }
    unloaded_ = true;
    OnErrorEnd(kFormUnload, [this] {
        WLOG("Unloading Preview");
        // Playback and the deferred-check timer are stopped first, so neither fires while the
        // model and files are written.
        StopPlayback();
        timer1_->stop();
        CheckForced();
        SetSave();
        WriteDummyVobs();
        WLOG("Correcting ECL Files");
        // The ECL correction uses the bitrate the combo shows at close and the title set last
        // selected in ShowAssetSizes.
        CorrectECL(combo1_->currentText().toStdString(), tree_.CurrentVtsItem);
        WriteBackButtonStates();
        // The callback retitles and repaints the window straight away, so the transferring title
        // is visible while files are moved.
        MoveFileForChangedMind(keepOriginalAssets_, [this] {
            setWindowTitle(kTransferringTitle);
            repaint();
        });
    });
}

}  // namespace velundra::ui
