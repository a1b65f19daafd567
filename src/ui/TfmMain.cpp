/*
 * Builds the main window and keeps it in step with the session. The constructor sets up the
 * session and the objects the panels share, then the bars with one page per entry of kViews, then
 * the dialogs and the link. Session news arrives through the observer methods: a replaced record
 * refills the panels, while levels, progress and link state go to the widgets that show them.
 * Clicks go the other way, through ShowView, LinkButtonClick and the menu. currentView_ is the
 * view asked for and currentPage_ the page that shows it; they differ when a linked output is
 * edited on its leader's page.
 */
#include "ui/TfmMain.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "link/LinkTimer.h"
#include "model/LinkGroup.h"
#include "ui/EditorLink.h"
#include "ui/CompView.h"
#include "ui/DelayView.h"
#include "ui/GainControls.h"
#include "ui/GainView.h"
#include "ui/GateView.h"
#include "ui/MatrixView.h"
#include "ui/OutputPage.h"
#include "ui/PanelSupport.h"
#include "ui/ResponseGraphs.h"
#include "ui/MainMenu.h"
#include "ui/ProductInfo.h"
#include "ui/TfmAbout.h"
#include "ui/TfmExit.h"
#include "ui/TfmInformation.h"
#include "ui/TfmLockPassWord.h"
#include "ui/TfmNetwork.h"
#include "ui/TfmPeqRst.h"
#include "ui/TfmProcess.h"
#include "ui/UiText.h"
#include "ui/ViewTable.h"

namespace korvade {

namespace {

constexpr int kFunctionBarHeight = 42;
constexpr int kPresetBarHeight = 40;
constexpr int kParamGroupHeight = 292;
// Milliseconds from the end of the constructor's work to the first connection attempt.
constexpr int kStartConnectMs = 300;
// Room the menu bar and the window's own edges take from the design size, so that the design
// layout fits at 1118 x 720 without scroll bars.
constexpr int kMenuBarAllowance = 36;
constexpr int kFrameAllowance = 8;
constexpr char kStartPresetNumber[] = "F01";  // until the unit reports its preset

// The selectors match the object names set in BuildFunctionBar and BuildPresetBar, so a renamed
// bar or label loses its look without any error. One sheet on the common parent serves both bars.
constexpr char kFunctionBarStyle[] =
    "#rzgFunction { background: #1d2733; }"
    "#rzgFunction QPushButton { color: white; background: #2e3b4a; border: 1px solid #4a5a6c;"
    "  border-radius: 3px; padding: 4px 10px; font-weight: bold; }"
    "#rzgFunction QPushButton:checked { color: lime; background: #16202a; border-color: #7a8a9c; }"
    "#rzgFunction QPushButton:disabled { color: #8a96a3; }"
    "#rzgFunction QLabel { color: #d8dee6; }"
    "#rzgPreset { background: #e4e8ec; border-top: 1px solid #b8c0c8; }"
    "#rzgPreset QLabel#lbPstNum, #rzgPreset QLabel#lbPstName, #rzgPreset QLabel#lbShowIdNumber,"
    "#rzgPreset QLabel#lbShowIp { background: white; border: 1px solid #a8b0b8; padding: 2px 6px; }";

// The object name is more than a label for debugging here: the style sheet above selects some of
// these widgets by it.
QLabel* NamedLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// Numbers from 1 up get the letter U and lower ones F, padded with zeros to two digits: 5 becomes
// "U05" and 12 becomes "U12". The width is a minimum, so 100 would give "U100".
QString PresetNumberText(int number) {
    return QStringLiteral("%1%2").arg(number >= 1 ? QLatin1Char('U') : QLatin1Char('F')).arg(number, 2, 10,
                                                                                            QLatin1Char('0'));
}

}  // namespace

TfmMain::TfmMain(const EditorOptions& options, QWidget* parent)
    : QMainWindow(parent),
      session_(std::make_unique<Session>(unit_, QtTimerSource())),
      currentView_(view::Gain),
      currentLanguage_(language::English) {
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QLatin1String(kProductTitle));
    SetCurrentLanguage(language::English);

    menu_ = std::make_unique<MainMenu>(menuBar());
    fmPeqRst_ = new TfmPeqRst(this);
    // gains_ and responses_ come before context_, which dereferences both, and context_ comes
    // before BuildMainArea, which hands it to every panel.
    gains_ = std::make_unique<GainControls>(unit_, session_->Operations());
    responses_ = std::make_unique<ResponseGraphs>();
    // Maps a channel to the leader of its link group, because linked outputs are shown on the
    // leader's page.
    responses_->pageOf = [this](int channel) { return LinkLeaderOf(unit_.record, channel); };
    // A change on one channel touches the curves of its whole link group, so each output in the
    // group is marked. Inputs in the group are skipped.
    session_->Operations().onCurvesChanged = [this](int channel) {
        for (int member : LinkGroupOf(unit_.record, channel)) {
            if (IsOutput(member)) responses_->MarkCurvesChanged(member);
        }
    };
    // The callbacks read viewButtons_ and fmPeqRst_ when they run, not now. That matters for
    // viewButtons_, which BuildFunctionBar creates only further down; no panel may ask for another
    // view before then.
    context_ = std::make_unique<PanelContext>(PanelContext{
        unit_, session_->Operations(), *gains_, *responses_,
        [this](int code) {
            if (QAbstractButton* button = viewButtons_->button(code)) button->click();
        },
        [this] { return std::max(0, height() - kDesignHeight); },
        [this](std::function<void()> reset) { fmPeqRst_->Ask(std::move(reset)); }});
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("plContent"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildFunctionBar());
    layout->addWidget(BuildMainArea(), 1);
    layout->addWidget(BuildPresetBar());
    content->setStyleSheet(QLatin1String(kFunctionBarStyle));

    // Below the design size the content scrolls; above it the main area grows.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("sbMain"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    setCentralWidget(scroll);
    // Sets the size below which scroll bars appear. For a design size of 1118 x 720 this is 1110 x
    // 684, which leaves room for the window edges and the menu bar.
    content->setMinimumSize(kDesignWidth - kFrameAllowance, kDesignHeight - kMenuBarAllowance);
    resize(kDesignWidth, kDesignHeight);

    fmInformation_ = new TfmInformation(this);
    fmProcess_ = new TfmProcess(this);
    fmExit_ = new TfmExit(this);
    fmAbout_ = new TfmAbout(this);
    // Confirming closes the window a second time, and closeEvent then lets it through because
    // ExitConfirmed() is asked first.
    fmExit_->onConfirmed = [this] { close(); };

    // Observing starts only after the panels, labels and the message and progress dialogs exist,
    // since the observer methods use them without a null check.
    session_->AddObserver(this);
    fmNetwork_ = new TfmNetwork(this);
    fmLockPassWord_ = new TfmLockPassWord(*session_, this);
    link_ = std::make_unique<EditorLink>(*session_, options);
    link_->SetScanDialog(fmNetwork_);
    // finished comes for an accepted and a rejected dialog alike, so the entries that
    // LinkButtonClick disabled come back however the scan ends.
    connect(fmNetwork_, &QDialog::finished, this, [this] {
        rzbMenuLink_->setEnabled(true);
        menu_->Action(QStringLiteral("Connect"))->setEnabled(true);
    });
    link_->onStatusText = [this](const QString& text) {
        // On line the bar names the interface instead.
        if (!session_->LinkOnline()) lbConInterface_->setText(text);
    };
    ConnectMenu();

    lbShowIdNumber_->setText(QStringLiteral("ID : %1").arg(session_->CurrentDeviceId()));
    lbShowIp_->setText(QStringLiteral("Disconnected"));
    FillPanelsFromRecord();
    // Must follow FillPanelsFromRecord, which writes the session's preset number into the same
    // label and would replace this start text.
    lbPstNum_->setText(QLatin1String(kStartPresetNumber));
    // SelectLanguage applies the texts itself after a change. English is already current at this
    // point, so SelectLanguage would return early for it, and the texts are applied directly
    // instead.
    if (options.language == QLatin1String("de")) {
        SelectLanguage(language::German);
    } else {
        ApplyLanguage();
    }
    ShowView(view::Gain);

    tmStartConnect_ = new QTimer(this);
    tmStartConnect_->setObjectName(QStringLiteral("tmStartConnect"));
    tmStartConnect_->setSingleShot(true);
    // Runs from the event loop, so the first attempt starts after the constructor has returned. It
    // calls the link directly and leaves the link button enabled, unlike a click.
    connect(tmStartConnect_, &QTimer::timeout, this, [this] { link_->RequestConnect(); });
    tmStartConnect_->start(kStartConnectMs);
}

// The order matters. session_ is a member and dies before QWidget deletes the child windows, so
// the unlock window, which holds a reference to the session, is deleted by hand first. The window
// then stops observing, so that Disconnect() cannot call back into it, and link_ goes while the
// session it was built on still exists.
TfmMain::~TfmMain() {
    // Windows that watch the session go before it.
    delete fmLockPassWord_;
    session_->RemoveObserver(this);
    link_.reset();
    session_->Disconnect();
}

QWidget* TfmMain::BuildFunctionBar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("rzgFunction"));
    // Lets the plain widget paint the background that the style sheet gives to its object name.
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(kFunctionBarHeight);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
    viewButtons_ = new QButtonGroup(this);
    viewButtons_->setExclusive(true);
    // Each button carries its view code as the group id. ShowView and the panel context both find
    // buttons by that code, never by position.
    for (const ViewInfo& info : kViews) {
        auto* button = new QPushButton(QLatin1String(info.caption), bar);
        button->setObjectName(QLatin1String(info.button));
        button->setCheckable(true);
        button->setMinimumWidth(78);
        button->setFocusPolicy(Qt::NoFocus);
        viewButtons_->addButton(button, info.code);
        layout->addWidget(button);
    }
    // idClicked comes from a user's click or from click(), but not from setChecked(). ShowView can
    // therefore correct the checked button without calling itself again.
    connect(viewButtons_, &QButtonGroup::idClicked, this, [this](int code) { ShowView(code); });
    layout->addSpacing(12);
    lbConInterface_ = NamedLabel("lbConInterface", bar);
    lbConInterface_->setMinimumWidth(120);
    layout->addWidget(lbConInterface_, 1);
    rzbMenuLink_ = new QPushButton(bar);
    rzbMenuLink_->setObjectName(QStringLiteral("rzbMenuLink"));
    rzbMenuLink_->setCheckable(true);
    rzbMenuLink_->setFixedWidth(72);
    rzbMenuLink_->setFocusPolicy(Qt::NoFocus);
    connect(rzbMenuLink_, &QPushButton::clicked, this, [this] { LinkButtonClick(); });
    layout->addWidget(rzbMenuLink_);
    return bar;
}

QWidget* TfmMain::BuildMainArea() {
    rzgMain_ = new QStackedWidget;
    rzgMain_->setObjectName(QStringLiteral("rzgMain"));
    // Makes one page per view: a graph group that takes the spare height above a parameter group
    // of fixed height. The panel object fills both groups.
    for (const ViewInfo& info : kViews) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("plView%1").arg(QLatin1String(info.caption)));
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(3, 3, 3, 3);
        layout->setSpacing(4);
        auto* graph = new QGroupBox(page);
        graph->setObjectName(QLatin1String(info.graphGroup));
        auto* param = new QGroupBox(page);
        param->setObjectName(QLatin1String(info.paramGroup));
        param->setFixedHeight(kParamGroupHeight);
        ViewPanel* panels = nullptr;
        switch (info.code) {
            // The Gain panel is also kept under its own type, because SourceSwitchesShown calls a
            // method on it that the other views are not asked for.
            case view::Gain: panels = gainView_ = new GainView(*context_, graph, param, this); break;
            case view::Gate: panels = new GateView(*context_, graph, param, this); break;
            case view::Comp: panels = new CompView(*context_, graph, param, this); break;
            case view::Delay: panels = new DelayView(*context_, graph, param, this); break;
            case view::Matrix: panels = new MatrixView(*context_, graph, param, this); break;
            // Codes not named above count as outputs numbered from 1, so view::Out1 gives 1 and
            // view::Out1 + 2 gives 3. A new view that is not an output needs its own case, or it
            // would be built as an OutputPage and get a wrong number.
            default: panels = new OutputPage(*context_, info.code - view::Out1 + 1, graph, param, this); break;
        }
        views_.insert(info.code, panels);
        layout->addWidget(graph, 1);
        layout->addWidget(param);
        // Stores the index that the stack returns, so view codes need not match page positions.
        pageOfView_.insert(info.code, rzgMain_->addWidget(page));
    }
    return rzgMain_;
}

QWidget* TfmMain::BuildPresetBar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("rzgPreset"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(kPresetBarHeight);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setSpacing(8);
    lAddress_ = NamedLabel("lAddress", bar);
    lbShowIdNumber_ = NamedLabel("lbShowIdNumber", bar);
    lbShowIdNumber_->setMinimumWidth(70);
    lbShowIp_ = NamedLabel("lbShowIp", bar);
    lbShowIp_->setMinimumWidth(180);
    lPreset_ = NamedLabel("lPreset", bar);
    lbPstNum_ = NamedLabel("lbPstNum", bar);
    lbPstNum_->setMinimumWidth(44);
    lbPstNum_->setAlignment(Qt::AlignCenter);
    lbPstName_ = NamedLabel("lbPstName", bar);
    lbPstName_->setMinimumWidth(150);
    bStore_ = new QPushButton(bar);
    bStore_->setObjectName(QStringLiteral("bStore"));
    bRecall_ = new QPushButton(bar);
    bRecall_->setObjectName(QStringLiteral("bRecall"));
    // Store and recall open their dialogs once those exist.
    bStore_->setEnabled(false);
    bRecall_->setEnabled(false);
    layout->addWidget(lAddress_);
    layout->addWidget(lbShowIdNumber_);
    layout->addWidget(lbShowIp_);
    layout->addStretch(1);
    layout->addWidget(lPreset_);
    layout->addWidget(lbPstNum_);
    layout->addWidget(lbPstName_);
    layout->addSpacing(12);
    layout->addWidget(bStore_);
    layout->addWidget(bRecall_);
    return bar;
}

void TfmMain::ConnectMenu() {
    // Items whose windows are not part of the editor yet stay disabled.
    static constexpr const char* kWaiting[] = {
        "Open",     "Save",        "Upload",   "Download",          "FactoryDefault",     "Link",
        "Copy",     "Lock",        "SettingID",
        "NetworkSetup", "TestTone", "ChNameList", "ChineseSimplified", "ChineseTraditional", "Rs232Code",
        "MemoShow", "HidData",     "LockSetup", "BlockDiagram",     "ConnectHelp"};
    // The action is used without a null check here and below, so each name must be one that
    // MainMenu knows.
    for (const char* name : kWaiting) menu_->Action(QLatin1String(name))->setEnabled(false);
    connect(menu_->Action(QStringLiteral("Exit")), &QAction::triggered, this, [this] { fmExit_->Ask(); });
    connect(menu_->Action(QStringLiteral("About")), &QAction::triggered, this, [this] { fmAbout_->ShowAbout(); });
    connect(menu_->Action(QStringLiteral("English")), &QAction::triggered, this,
            [this] { SelectLanguage(language::English); });
    connect(menu_->Action(QStringLiteral("German")), &QAction::triggered, this,
            [this] { SelectLanguage(language::German); });
    // The position in this list is the mode value sent to the unit: Memorize is 0, Forget 1 and
    // U01 2. FillPanelsFromRecord has the same list to set the check marks, and both must keep the
    // same order.
    static constexpr const char* kMemoryModes[] = {"Memorize", "Forget", "U01"};
    for (int mode = 0; mode < 3; ++mode) {
        connect(menu_->Action(QLatin1String(kMemoryModes[mode])), &QAction::triggered, this,
                [this, mode] { session_->Operations().SetMemoryMode(static_cast<std::uint16_t>(mode)); });
    }
    // The menu entry shares the button's handler, so both routes disable the same controls while
    // the link is being set up.
    connect(menu_->Action(QStringLiteral("Connected")), &QAction::triggered, this, [this] { LinkButtonClick(); });
}

// Reads the link state afresh, because the texts of the link button and the menu depend on it as
// well as on the language. Panels of hidden views are updated too, so switching views needs no
// further text update.
void TfmMain::ApplyLanguage() {
    ++languageApplications_;
    bool online = session_->LinkOnline();
    menu_->ApplyLanguage(online);
    rzbMenuLink_->setText(Text(online ? "SID_ONLINE" : "SID_OFFLINE"));
    lPreset_->setText(Text("SID_PRESET"));
    lAddress_->setText(Text("SID_ADDRESS"));
    bStore_->setText(Text("SID_BT_STORE"));
    bRecall_->setText(Text("SID_BT_RECALL"));
    gains_->ApplyLanguage();
    for (ViewPanel* panels : views_) panels->ApplyLanguage();
}

void TfmMain::SelectLanguage(std::string_view name) {
    // Done before the early return, so that choosing the current language again still leaves its
    // menu entry marked.
    menu_->CheckLanguage(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    if (name == currentLanguage_) return;
    // When the language cannot be set, currentLanguage_ and the texts on screen stay as they were.
    if (!SetCurrentLanguage(name)) return;
    currentLanguage_ = std::string(name);
    ApplyLanguage();
}

// Switches to a view and, for an output, finds the page that edits it. The view buttons, the
// panels' requests and the constructor all come through here.
void TfmMain::ShowView(int code) {
    auto previous = pageOfView_.constFind(currentView_);
    // Nothing to do only if the view is current and its own page is on top. An output shown on its
    // leader's page fails the second test, so a repeated click runs the whole lookup again.
    if (code == currentView_ && previous != pageOfView_.cend() && rzgMain_->currentIndex() == *previous) {
        viewButtons_->button(code)->setChecked(true);
        return;
    }
    if (session_->Kind() == LinkKind::Serial) session_->SetGraceCount(1);
    int pageCode = code;
    if (code >= view::Out1 && code <= view::Out4) {
        // An output linked under another one is edited on its leader's panel pair.
        const PresetRecord& record = unit_.record;
        pageCode = -1;
        // An output with a link mask of its own has its own page. One with an empty mask is looked
        // up in the other outputs' masks, where bit 0 stands for Out1. For Out3 the shift is 2, so
        // a mask of binary 0101 on Out1 contains it and Out1's page is used. With no match
        // pageCode stays -1.
        if (record.LinkMask(code) != 0) {
            pageCode = code;
        } else {
            for (int j = view::Out1; j <= view::Out4; ++j) {
                if ((record.LinkMask(j) >> (code - view::Out1)) & 1) {
                    pageCode = j;
                    break;
                }
            }
        }
    }
    auto page = pageOfView_.constFind(pageCode);
    if (page == pageOfView_.cend()) {
        // Inconsistent link data: no panel pair shows this output; the view stays as it is.
        viewButtons_->button(currentView_)->setChecked(true);
        return;
    }
    // The cast holds because BuildMainArea creates an OutputPage for each output code. The page is
    // told which output was asked for, which may not be the one it was built for.
    if (code >= view::Out1 && code <= view::Out4)
        static_cast<OutputPage*>(views_.value(pageCode))->ShowOutput(code - view::Out1 + 1);
    rzgMain_->setCurrentIndex(*page);
    viewButtons_->button(code)->setChecked(true);
    currentView_ = code;
    currentPage_ = pageCode;
    // Called last, when the page is on top and currentView_ and currentPage_ already name it.
    views_.value(pageCode)->Shown();
}

// Starts a connection request from the button or the menu.
void TfmMain::LinkButtonClick() {
    // Enabled again when the scan dialog closes or the link state settles.
    rzbMenuLink_->setEnabled(false);
    menu_->Action(QStringLiteral("Connect"))->setEnabled(false);
    // The click has just toggled the checkable button. This takes the toggle back, so that the
    // button is checked only when LinkStateChanged reports Online.
    rzbMenuLink_->setChecked(false);
    link_->RequestConnect();
}

void TfmMain::ShowPresetNumber(int number) { lbPstNum_->setText(PresetNumberText(number)); }

void TfmMain::ShowPresetName() {
    lbPstName_->setText(QString::fromStdString(NameText(unit_.record.PresetName())));
}

// Brings the link button, the menu and the address labels in line with the state. Connecting and
// Connected both count as busy: the button is disabled, unchecked and still shows the offline
// text. Online and Offline enable it again.
void TfmMain::LinkStateChanged(LinkState state) {
    bool online = state == LinkState::Online;
    rzbMenuLink_->setText(Text(online ? "SID_ONLINE" : "SID_OFFLINE"));
    rzbMenuLink_->setChecked(online);
    menu_->Action(QStringLiteral("Connected"))->setText(Text(online ? "SID_DISCONNECT" : "SID_CONNECT"));
    bool busy = state == LinkState::Connecting || state == LinkState::Connected;
    rzbMenuLink_->setEnabled(!busy);
    menu_->Action(QStringLiteral("Connect"))->setEnabled(!busy);
    if (online) {
        lbShowIp_->setText(link_->Where());
        // A session that names no kind of link is shown as RS232.
        switch (session_->Kind().value_or(LinkKind::Serial)) {
            case LinkKind::Serial: lbConInterface_->setText(QStringLiteral("RS232")); break;
            case LinkKind::Usb: lbConInterface_->setText(QStringLiteral("USB")); break;
            case LinkKind::Network: lbConInterface_->setText(QStringLiteral("Ethernet")); break;
        }
    } else if (state == LinkState::Offline) {
        lbShowIp_->setText(QStringLiteral("Disconnected"));
        setWindowTitle(QLatin1String(kProductTitle));
    }
}

// Refills every panel from the record in three passes: all views prepare, all fill, all finish.
// Each code in kViews must have a panel in views_, since the lookups are not checked.
void TfmMain::FillPanelsFromRecord() {
    for (const ViewInfo& info : kViews) views_.value(info.code)->PrepareFill();
    {
        // The inner braces end this scope object before the FinishFill pass, so only the filling
        // runs under it. Moving FinishFill inside would change the conditions it runs in.
        UpdatingScope updating(session_->Operations());
        ShowPresetNumber(session_->CurrentPresetNumber());
        ShowPresetName();
        responses_->MarkAllCurvesChanged();
        gains_->FillFromRecord();
        for (const ViewInfo& info : kViews) views_.value(info.code)->FillFromRecord();
        static constexpr const char* kMemoryModes[] = {"Memorize", "Forget", "U01"};
        for (int mode = 0; mode < 3; ++mode)
            menu_->Action(QLatin1String(kMemoryModes[mode]))->setChecked(unit_.record.MemoryMode() == mode);
    }
    for (const ViewInfo& info : kViews) views_.value(info.code)->FinishFill();
    // The comparison curves of the view on show (the overview for the Gain view).
    if (ViewPanel* shown = views_.value(currentPage_, nullptr)) shown->Shown();
}

void TfmMain::RecordReplaced() { FillPanelsFromRecord(); }

void TfmMain::ProgressChanged(const Progress& progress) { fmProcess_->ShowProgress(progress); }

void TfmMain::Information(std::string_view keyOrText) { fmInformation_->ShowMessage(MessageText(keyOrText)); }

void TfmMain::DeviceIdChanged(int id) { lbShowIdNumber_->setText(QStringLiteral("ID : %1").arg(id)); }

void TfmMain::PresetNumberChanged(int number) { ShowPresetNumber(number); }

// Goes to all views, not just the one on show, so a hidden page already has the latest levels when
// it comes up.
void TfmMain::LevelsChanged(const LevelState& levels) {
    for (ViewPanel* panels : views_) panels->ShowLevels(levels);
}

void TfmMain::MetersReset() {
    for (ViewPanel* panels : views_) panels->ResetMeters();
}

void TfmMain::SourceSwitchesShown(bool shown) { gainView_->ShowSourceSwitches(shown); }

void TfmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The height beyond the design size, never negative: at a design height of 720, a window 800
    // high gives 80 and one 600 high gives 0.
    extraHeight_ = std::max(0, height() - kDesignHeight);
}

// Refuses to close until the exit dialog has been confirmed, and asks instead. The confirmation
// calls close() again, which brings control back here.
void TfmMain::closeEvent(QCloseEvent* event) {
    if (fmExit_->ExitConfirmed()) {
        event->accept();
        return;
    }
    event->ignore();
    fmExit_->Ask();
}

}  // namespace korvade
