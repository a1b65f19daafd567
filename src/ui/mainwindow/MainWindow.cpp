/*
 * Assembles the editor's main window and keeps it in step with the session, which it observes. The
 * views show the record in unit_: when that is replaced, FillPanelsFromRecord writes it to the
 * views built so far, and a view built later is brought up to date by EnsureView. Presets,
 * channels, services and equaliser files are handled by helper objects, which the window makes,
 * connects and destroys in a set order. Link state, levels, progress and preset numbers arrive as
 * observer calls, while connections are asked for through EditorLink.
 */
#include "ui/mainwindow/MainWindow.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "fleet/UnitPlace.h"
#include "link/LinkTimer.h"
#include "model/LinkGroup.h"
#include "model/PresetSlot.h"
#include "ui/mainwindow/EditorLink.h"
#include "ui/views/CompView.h"
#include "ui/views/DelayView.h"
#include "ui/views/GainControls.h"
#include "ui/views/GainView.h"
#include "ui/views/GateView.h"
#include "ui/views/MatrixView.h"
#include "ui/views/output/OutputPage.h"
#include "ui/views/PanelSupport.h"
#include "ui/widgets/ObjectNames.h"
#include "ui/views/OutputResponses.h"
#include "ui/mainwindow/MainMenu.h"
#include "ui/mainwindow/ChannelActions.h"
#include "ui/mainwindow/EditActions.h"
#include "ui/mainwindow/PresetActions.h"
#include "ui/mainwindow/ServiceActions.h"
#include "ui/app/ProductInfo.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/ExitDialog.h"
#include "ui/dialogs/InformationDialog.h"
#include "ui/dialogs/UnlockDialog.h"
#include "ui/dialogs/ScanDialog.h"
#include "ui/dialogs/ConnectionDialog.h"
#include "ui/app/EditorSettings.h"
#include "ui/app/ControlHints.h"
#include "ui/mainwindow/EqFileActions.h"
#include "ui/dialogs/EqResetDialog.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/app/UiText.h"
#include "ui/views/ViewTable.h"
#include "ui/units/UnitsWindow.h"

namespace korvade {

namespace {

constexpr int kFunctionBarHeight = 42;
constexpr int kPresetBarHeight = 40;
constexpr int kParamGroupHeight = 292;
constexpr int kStartConnectMs = 300;
// Room the menu bar and the window's own edges take from the design size, so that the design
// layout fits at 1118 x 720 without scroll bars.
constexpr int kMenuBarAllowance = 36;
constexpr int kFrameAllowance = 8;

// The selectors go by object name, so the names given in BuildFunctionBar must match; a renamed
// bar would lose its colours without any error.
constexpr char kFunctionBarStyle[] =
    "#rzgFunction { background: #1d2733; }"
    "#rzgFunction QPushButton { color: white; background: #2e3b4a; border: 1px solid #4a5a6c;"
    "  border-radius: 3px; padding: 4px 10px; font-weight: bold; }"
    "#rzgFunction QPushButton:checked { color: lime; background: #16202a; border-color: #7a8a9c; }"
    "#rzgFunction QPushButton:disabled { color: #8a96a3; }"
    "#rzgFunction QLabel { color: #d8dee6; }";
// On the bars themselves, not on the window's content: a style sheet makes Qt polish every widget
// below it through the style-sheet style, which costs the views' many controls at their creation.
constexpr char kPresetBarStyle[] =
    "#rzgPreset { background: #e4e8ec; border-top: 1px solid #b8c0c8; }"
    "#rzgPreset QLabel#lbPstNum, #rzgPreset QLabel#lbPstName, #rzgPreset QLabel#lbShowIdNumber,"
    "#rzgPreset QLabel#lbShowIp { background: white; border: 1px solid #a8b0b8; padding: 2px 6px; }";

// The Working Status items, in the order of the memory modes they choose.
constexpr const char* kMemoryModes[] = {"Memorize", "Forget", "U01"};

}  // namespace

// The order of the steps matters. The operations, gain controls and responses must exist before
// the context that refers to them, the context before the main area, which builds the Gain view,
// and the helpers before the first FillPanelsFromRecord, which uses service_ without a test. The
// first connect request waits for the timer at the end.
MainWindow::MainWindow(const EditorOptions& options, TimerSource& timers, QWidget* parent)
    : QMainWindow(parent),
      session_(std::make_unique<Session>(unit_, timers)),
      currentView_(view::Gain),
      currentLanguage_(language::English) {
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QLatin1String(kProductTitle));
    SetCurrentLanguage(language::English);
    session_->SetDeviceId(options.deviceId);  // the unit is addressed by this id from the start
    venue_ = options.venue;
    fleetTiming_.ports = NetPorts{static_cast<quint16>(options.udpPort), static_cast<quint16>(options.tcpPort)};

    menu_ = std::make_unique<MainMenu>(menuBar());
    eqResetDialog_ = new EqResetDialog(this);
    gains_ = std::make_unique<GainControls>(unit_, session_->Operations());
    responses_ = std::make_unique<OutputResponses>();
    responses_->pageOf = [this](int channel) { return LinkLeaderOf(unit_.record, channel); };
    // An edit of one output changes the curves of its whole link group. Inputs in the group are
    // passed over. Each output's curves are marked as changed, and are first worked out from the
    // record where the output is its own leader and has no page.
    session_->Operations().onCurvesChanged = [this](int channel) {
        for (int member : LinkGroupOf(unit_.record, channel)) {
            if (!IsOutput(member)) continue;
            // An output without a page of its own has no controls to recompute its curves from: the
            // overview and the comparisons take them from the record. (A follower's curve is its leader's.)
            if (!views_.contains(member) && LinkLeaderOf(unit_.record, member) == member)
                responses_->RecomputeFromRecord(member, unit_.record);
            responses_->MarkCurvesChanged(member);
        }
    };
    // The callbacks look up viewButtons_ and eqFiles_ when they run, not now: neither has been
    // made at this point. The views must therefore call them for user actions and not while they
    // are being built.
    context_ = std::make_unique<PanelContext>(PanelContext{
        unit_, session_->Operations(), *gains_, *responses_,
        [this](int code) {
            if (QAbstractButton* button = viewButtons_->button(code)) button->click();
        },
        [this] { return std::max(0, height() - kDesignHeight); },
        [this](std::function<void()> reset) { eqResetDialog_->Ask(std::move(reset)); },
        [this](int channel) { eqFiles_->AskImport(channel); }, [this](int channel) { eqFiles_->AskExport(channel); },
        [this](int channel) { eqFiles_->AskMeasurement(channel); }, [this](int channel) { eqFiles_->ShowFit(channel); }});
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("plContent"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildFunctionBar());
    layout->addWidget(BuildMainArea(), 1);
    layout->addWidget(BuildPresetBar());

    // Below the design size the content scrolls; above it the main area grows.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("sbMain"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    setCentralWidget(scroll);
    // The allowances are taken off the design size: at 1118 x 720 the content needs 1110 x 684. In
    // a smaller window the scroll area shows its bars.
    content->setMinimumSize(kDesignWidth - kFrameAllowance, kDesignHeight - kMenuBarAllowance);
    resize(kDesignWidth, kDesignHeight);

    informationDialog_ = new InformationDialog(this);
    progressDialog_ = new ProgressDialog(this);
    exitDialog_ = new ExitDialog(this);
    aboutDialog_ = new AboutDialog(this);
    connect(exitDialog_, &ExitDialog::Confirmed, this, &QWidget::close);

    session_->AddObserver(this);
    scanDialog_ = new ScanDialog(this);
    unlockDialog_ = new UnlockDialog(*session_, this);
    link_ = std::make_unique<EditorLink>(*session_, options);
    link_->SetScanDialog(scanDialog_);
    // LinkButtonClick switches both controls off; whichever way the scan dialog ends, they come
    // back here, except while the units window holds the edited unit.
    connect(scanDialog_, &QDialog::finished, this, [this] {
        const bool held = unitsWindow_ && unitsWindow_->HoldsEditedUnit();
        linkButton_->setEnabled(!held);
        menu_->Action(QStringLiteral("Connect"))->setEnabled(!held);
    });
    presets_ = std::make_unique<PresetActions>(*this, *session_, *link_);
    channels_ = std::make_unique<ChannelActions>(*this, *session_);
    channels_->onLinksChanged = [this] {
        if (session_->LinkConnected()) linkButton_->setFocus();
        ShowLinkCaptions();
        // Leaves any output page, since the new links may have put that output under another
        // leader.
        viewButtons_->button(view::Gain)->click();
    };
    channels_->onRenamed = [this](int) {
        if (auto* matrix = static_cast<MatrixView*>(View(view::Matrix))) matrix->ShowNames();
        ShowChannelHints();
    };
    service_ = std::make_unique<ServiceActions>(*this, *session_, *link_, *menu_, options);
    connect(scanDialog_, &ScanDialog::AddressSetupRequested, this, [this] { service_->ShowNetworkSetup(scanDialog_); });
    eqFiles_ = std::make_unique<EqFileActions>(*this, unit_, session_->Operations(), *informationDialog_,
                                               responses_->Measurements());
    eqFiles_->onBandsChanged = [this] { FillPanelsFromRecord(); };
    connect(scanDialog_, &ScanDialog::ConnectionWindowRequested, this, [this] {
        // The scan dialog stays on top: it steps aside while the choice is made.
        connectionFromScan_ = true;
        scanDialog_->CloseScan();
        ShowConnectionWindow();
    });
    connect(storeButton_, &QPushButton::clicked, this, [this] { presets_->ShowStore(); });
    connect(recallButton_, &QPushButton::clicked, this, [this] { presets_->ShowRecall(); });
    connect(link_.get(), &EditorLink::StatusText, this, [this](const QString& text) {
        // On line the bar names the interface instead.
        if (!session_->LinkOnline()) interfaceLabel_->setText(text);
    });
    ConnectMenu();
    edits_ = std::make_unique<EditActions>(*this, *session_, *menu_, [this] { FillPanelsFromRecord(); });

    deviceIdLabel_->setText(QStringLiteral("ID : %1").arg(session_->CurrentDeviceId()));
    addressLabel_->setText(EditorLink::DisconnectedText());
    interfaceLabel_->setText(link_->BarText());
    ShowEditedUnit();
    FillPanelsFromRecord();
    // SelectLanguage returns early for the language already set, and English was set above, so for
    // English the captions have to be applied directly.
    if (options.language == QLatin1String("de")) {
        SelectLanguage(language::German);
    } else {
        ApplyLanguage();
    }
    // The stack took the Gain page as its current one when it was added, so this merely checks the
    // Gain button.
    ShowView(view::Gain);

    // The timeout is delivered by the event loop, so the first connect request finds a finished
    // window whose observer methods can use the helpers.
    startConnectTimer_ = new QTimer(this);
    startConnectTimer_->setObjectName(QStringLiteral("tmStartConnect"));
    startConnectTimer_->setSingleShot(true);
    connect(startConnectTimer_, &QTimer::timeout, this, [this] { link_->RequestConnect(); });
    startConnectTimer_->start(kStartConnectMs);
}

// Members are destroyed before QObject deletes the window's children. A child that still uses the
// session must therefore be deleted here, while session_ lives.
MainWindow::~MainWindow() {
    // Windows that watch the session go before it.
    delete unitsWindow_;
    delete unlockDialog_;
    // Done before the link goes and before Disconnect: LinkStateChanged uses link_ and must not be
    // called once that is gone.
    session_->RemoveObserver(this);
    channels_.reset();
    presets_.reset();
    service_.reset();
    link_.reset();
    session_->Disconnect();
}

QWidget* MainWindow::BuildFunctionBar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("rzgFunction"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QLatin1String(kFunctionBarStyle));
    bar->setFixedHeight(kFunctionBarHeight);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
    viewButtons_ = new QButtonGroup(this);
    viewButtons_->setExclusive(true);
    for (const ViewInfo& info : kViews) {
        auto* button = new QPushButton(QLatin1String(info.caption), bar);
        button->setObjectName(QLatin1String(info.button));
        button->setCheckable(true);
        button->setMinimumWidth(78);
        // Reached with Tab (Space shows the view) and with Ctrl+1 .. Ctrl+9 in bar order.
        button->setFocusPolicy(Qt::TabFocus);
        // The count of buttons so far gives the key: the first view gets Ctrl+1, the ninth Ctrl+9.
        // A tenth would run past the digits to the colon key.
        const auto key = static_cast<Qt::Key>(Qt::Key_1 + static_cast<int>(viewButtons_->buttons().size()));
        button->setShortcut(QKeySequence(Qt::CTRL | key));
        viewButtons_->addButton(button, info.code);
        layout->addWidget(button);
    }
    // Raised by a click, real or through click(), but not by setChecked; ShowView can thus set the
    // check mark without calling itself.
    connect(viewButtons_, &QButtonGroup::idClicked, this, [this](int code) { ShowView(code); });
    layout->addSpacing(12);
    interfaceLabel_ = Named(new QLabel(bar), "lbConInterface");
    interfaceLabel_->setMinimumWidth(120);
    layout->addWidget(interfaceLabel_, 1);
    linkButton_ = new QPushButton(bar);
    linkButton_->setObjectName(QStringLiteral("rzbMenuLink"));
    linkButton_->setCheckable(true);
    linkButton_->setFixedWidth(72);
    linkButton_->setFocusPolicy(Qt::NoFocus);
    connect(linkButton_, &QPushButton::clicked, this, [this] { LinkButtonClick(); });
    layout->addWidget(linkButton_);
    return bar;
}

// Needs the context. The Gain view is built at once and its pointer kept, because
// SourceSwitchesShown uses it without a test.
QWidget* MainWindow::BuildMainArea() {
    viewStack_ = new QStackedWidget;
    viewStack_->setObjectName(QStringLiteral("rzgMain"));
    // The view the editor starts with; the others are built when first shown.
    gainView_ = static_cast<GainView*>(BuildView(view::Gain));
    return viewStack_;
}

// Builds the bare page of a view, a graph group above a parameter group of fixed height, and files
// it under the code in views_ and pages_. It is not filled or captioned here; EnsureView or, for
// the Gain view, the constructor does that. An unknown code, such as the -1 that ShowView can
// pass, gives nullptr.
ViewPanel* MainWindow::BuildView(int code) {
    const auto* info = std::find_if(kViews.begin(), kViews.end(), [code](const ViewInfo& v) { return v.code == code; });
    if (info == kViews.end()) return nullptr;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("plView%1").arg(QLatin1String(info->caption)));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(4);
    auto* graph = new QGroupBox(page);
    graph->setObjectName(QLatin1String(info->graphGroup));
    auto* param = new QGroupBox(page);
    param->setObjectName(QLatin1String(info->paramGroup));
    param->setFixedHeight(kParamGroupHeight);
    ViewPanel* panels = nullptr;
    switch (code) {
        case view::Gain: panels = new GainView(*context_, graph, param, this); break;
        case view::Gate: panels = new GateView(*context_, graph, param, this); break;
        case view::Comp: panels = new CompView(*context_, graph, param, this); break;
        case view::Delay: panels = new DelayView(*context_, graph, param, this); break;
        case view::Matrix: {
            auto* matrix = new MatrixView(*context_, graph, param, this);
            connect(matrix, &MatrixView::NameEditRequested, this,
                    [this](int channel, const QString& text) { channels_->AskName(channel, text); });
            panels = matrix;
            break;
        }
        // Any code left over is taken for an output, numbered from 1 for the page: Out3 gives 3. A
        // new kind of view needs a case of its own or it would become an output page.
        default: panels = new OutputPage(*context_, code - view::Out1 + 1, graph, param, this); break;
    }
    layout->addWidget(graph, 1);
    layout->addWidget(param);
    views_.insert(code, panels);
    pages_.insert(code, page);
    viewStack_->addWidget(page);
    return panels;
}

// Returns the view, building it when it is first needed, so start-up pays for the Gain view alone.
// A new view has missed the earlier fills, language changes and levels, and gets them here in one
// go.
ViewPanel* MainWindow::EnsureView(int code) {
    if (ViewPanel* built = View(code)) return built;
    ViewPanel* panels = BuildView(code);
    if (!panels) return nullptr;
    // As if it had been there all along: the record, the language, the hints and the levels.
    FillView(panels);
    gains_->ApplyLanguage();  // the captions of its gain controls
    panels->ApplyLanguage();
    ApplyControlHints(pages_.value(code));
    // Empty until the first levels arrive and again after MetersReset; a new view is then given
    // none.
    if (levels_) panels->ShowLevels(*levels_);
    // Its curves, now computed from its controls, are copied again by the other graphs.
    if (code >= view::Out1 && code <= view::Out4) responses_->MarkCurvesChanged(code);
    return panels;
}

std::vector<ViewPanel*> MainWindow::BuiltViews() const {
    std::vector<ViewPanel*> built;
    for (const ViewInfo& info : kViews)
        if (ViewPanel* panels = View(info.code)) built.push_back(panels);
    return built;
}

QWidget* MainWindow::BuildPresetBar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("rzgPreset"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QLatin1String(kPresetBarStyle));
    bar->setFixedHeight(kPresetBarHeight);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setSpacing(8);
    addressTitle_ = Named(new QLabel(bar), "lAddress");
    deviceIdLabel_ = Named(new QLabel(bar), "lbShowIdNumber");
    deviceIdLabel_->setMinimumWidth(70);
    addressLabel_ = Named(new QLabel(bar), "lbShowIp");
    addressLabel_->setMinimumWidth(180);
    presetTitle_ = Named(new QLabel(bar), "lPreset");
    presetNumberLabel_ = Named(new QLabel(bar), "lbPstNum");
    presetNumberLabel_->setMinimumWidth(44);
    presetNumberLabel_->setAlignment(Qt::AlignCenter);
    presetNameLabel_ = Named(new QLabel(bar), "lbPstName");
    presetNameLabel_->setMinimumWidth(150);
    storeButton_ = new QPushButton(bar);
    storeButton_->setObjectName(QStringLiteral("bStore"));
    recallButton_ = new QPushButton(bar);
    recallButton_->setObjectName(QStringLiteral("bRecall"));
    layout->addWidget(addressTitle_);
    layout->addWidget(deviceIdLabel_);
    layout->addWidget(addressLabel_);
    layout->addStretch(1);
    layout->addWidget(presetTitle_);
    layout->addWidget(presetNumberLabel_);
    layout->addWidget(presetNameLabel_);
    layout->addSpacing(12);
    layout->addWidget(storeButton_);
    layout->addWidget(recallButton_);
    return bar;
}

void MainWindow::ConnectMenu() {
    // Items without an action (hidden ones among them) stay disabled.
    static constexpr const char* kWaiting[] = {
        "SettingID", "ChineseSimplified", "ChineseTraditional", "BlockDiagram", "ConnectHelp"};
    for (const char* name : kWaiting) menu_->Action(QLatin1String(name))->setEnabled(false);
    const std::pair<const char*, void (PresetActions::*)()> kFileItems[] = {
        {"Open", &PresetActions::OpenPreset},     {"Save", &PresetActions::SavePreset},
        {"Upload", &PresetActions::UploadUnit},   {"Download", &PresetActions::DownloadUnit},
        {"FactoryDefault", &PresetActions::AskFactoryDefault}};
    // `action = action` copies the member pointer into the lambda, which outlives the loop;
    // presets_ is read at the time of the click.
    for (const auto& [name, action] : kFileItems) {
        connect(menu_->Action(QLatin1String(name)), &QAction::triggered, this,
                [this, action = action] { (presets_.get()->*action)(); });
    }
    connect(menu_->Action(QStringLiteral("Link")), &QAction::triggered, this, [this] { channels_->ShowLinks(); });
    connect(menu_->Action(QStringLiteral("Copy")), &QAction::triggered, this, [this] { channels_->ShowCopy(); });
    connect(menu_->Action(QStringLiteral("ChNameList")), &QAction::triggered, this,
            [this] { channels_->ShowNameList(); });
    menu_->Action(QStringLiteral("Open"))->setShortcut(QKeySequence::Open);
    menu_->Action(QStringLiteral("Save"))->setShortcut(QKeySequence::Save);
    menu_->Action(QStringLiteral("Exit"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    menu_->Action(QStringLiteral("About"))->setShortcut(QKeySequence(Qt::Key_F1));
    connect(menu_->Action(QStringLiteral("ChooseConnection")), &QAction::triggered, this,
            [this] { ShowConnectionWindow(); });
    connect(menu_->Action(QStringLiteral("Units")), &QAction::triggered, this, [this] {
        Units().show();
        Units().raise();
        Units().activateWindow();
    });
    connect(menu_->Action(QStringLiteral("Exit")), &QAction::triggered, this, [this] { exitDialog_->Ask(); });
    connect(menu_->Action(QStringLiteral("About")), &QAction::triggered, this, [this] { aboutDialog_->ShowAbout(); });
    connect(menu_->Action(QStringLiteral("English")), &QAction::triggered, this,
            [this] { SelectLanguage(language::English); });
    connect(menu_->Action(QStringLiteral("German")), &QAction::triggered, this,
            [this] { SelectLanguage(language::German); });
    // The place in kMemoryModes is the mode that is set: Memorize 0, Forget 1, U01 2. A change of
    // order there would change what the items do.
    for (int mode = 0; mode < 3; ++mode) {
        connect(menu_->Action(QLatin1String(kMemoryModes[mode])), &QAction::triggered, this,
                [this, mode] { session_->Operations().SetMemoryMode(static_cast<std::uint16_t>(mode)); });
    }
    // Goes the same way as the link button, so both are blocked and released together.
    connect(menu_->Action(QStringLiteral("Connected")), &QAction::triggered, this, [this] { LinkButtonClick(); });
}

void MainWindow::ApplyLanguage() {
    ++languageApplications_;
    bool online = session_->LinkOnline();
    menu_->ApplyLanguage(online);
    linkButton_->setText(Text(online ? "SID_ONLINE" : "SID_OFFLINE"));
    presetTitle_->setText(Text("SID_PRESET"));
    addressTitle_->setText(Text("SID_ADDRESS"));
    storeButton_->setText(Text("SID_BT_STORE"));
    recallButton_->setText(Text("SID_BT_RECALL"));
    // On line these two labels hold the unit's address and the kind of link, set by
    // LinkStateChanged, and a change of language must not overwrite them.
    if (!online) {
        addressLabel_->setText(EditorLink::DisconnectedText());
        interfaceLabel_->setText(link_->BarText());
    }
    gains_->ApplyLanguage();
    for (ViewPanel* panels : BuiltViews()) panels->ApplyLanguage();
    if (unitsWindow_) unitsWindow_->ApplyLanguage();
    ApplyControlHints(this);
}

// The language name doubles as the name of its menu item. The check mark is set before the early
// return, so that it is right even when the language stays as it is.
void MainWindow::SelectLanguage(std::string_view name) {
    menu_->CheckLanguage(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    if (name == currentLanguage_) return;
    if (!SetCurrentLanguage(name)) return;
    currentLanguage_ = std::string(name);
    qtTexts_.Follow(name);
    if (settings_) settings_->SetLanguage(name == language::German ? QStringLiteral("de") : QStringLiteral("en"));
    ApplyLanguage();
}

// For a maximized window the place to keep is the one it returns to, not the full screen. When Qt
// knows no such place, the present geometry is used.
WindowPlace MainWindow::CurrentPlace() const {
    const bool maximized = isMaximized();
    const QRect normal = maximized && !normalGeometry().isEmpty() ? normalGeometry() : geometry();
    return WindowPlace{normal, maximized};
}

void MainWindow::UseSettings(EditorSettings* settings) {
    settings_ = settings;
    if (!settings_) return;
    // The window's own area (without the frame) goes back where it was. A frame position would
    // depend on the window manager telling the frame's size before the window is shown: where it
    // does not, the window came back a title bar lower at every start.
    if (std::optional<WindowPlace> place = settings_->Place()) {
        // The centre decides: with it on a screen that exists, the window goes back to its old
        // place, even if an edge hangs over.
        if (QGuiApplication::screenAt(place->normal.center())) {
            setGeometry(place->normal);
        } else {
            resize(place->normal.size());  // the screen it was on is gone: the window manager places it
        }
        // The flag is added after the normal geometry is set, so leaving the maximized state gives
        // the saved size.
        if (place->maximized) setWindowState(windowState() | Qt::WindowMaximized);
    } else if (const QByteArray old = settings_->OldGeometry(); !old.isEmpty()) {
        restoreGeometry(old);
    }
}

// Made once. A choice is saved and handed to the link, which closes an open link and connects at
// once; the title follows, as the new place may belong to another unit of the venue.
ConnectionDialog& MainWindow::Connection() {
    if (connectionDialog_) return *connectionDialog_;
    connectionDialog_ = new ConnectionDialog(this);
    connect(connectionDialog_, &ConnectionDialog::ConnectRequested, this, [this](const ConnectionTarget& choice) {
        connectionFromScan_ = false;
        if (settings_) settings_->SetLastConnection(choice);
        link_->UseTarget(choice);
        ShowEditedUnit();
    });
    connect(connectionDialog_, &QDialog::rejected, this, [this] {
        // exchange reads the flag and clears it in one step: a cancel brings the scan dialog back
        // if the choice was opened from there, and a later cancel of a choice opened from the menu
        // does not.
        if (std::exchange(connectionFromScan_, false)) scanDialog_->ShowScan();
    });
    return *connectionDialog_;
}

UnitsWindow& MainWindow::Units() {
    if (unitsWindow_) return *unitsWindow_;
    unitsWindow_ = new UnitsWindow(*session_, *link_, venue_, fleetTiming_, this);
    connect(unitsWindow_, &UnitsWindow::EditRequested, this, [this](const VenueUnit& unit) { EditUnit(unit); });
    connect(unitsWindow_, &UnitsWindow::EditedUnitHeld, this, [this](bool held) { EnableConnecting(!held); });
    return *unitsWindow_;
}

void MainWindow::EditUnit(const VenueUnit& unit) {
    if (unitsWindow_ && unitsWindow_->HoldsEditedUnit()) return;
    // The id has to be set first, because UseTarget starts the connection at once and the unit is
    // addressed by that id.
    session_->SetDeviceId(unit.deviceId);
    link_->UseTarget(UnitTarget(unit, fleetTiming_.ports));
    ShowEditedUnit();
}

// Empty when there is no venue or none of its units is the edited one; the title and the interface
// label then leave the name out.
QString MainWindow::EditedUnitName() const {
    if (!venue_) return {};
    const std::optional<std::size_t> edited = link_->UnitIn(*venue_);
    return edited ? QString::fromStdString(venue_->units[*edited].name) : QString();
}

void MainWindow::ShowEditedUnit() {
    const QString name = EditedUnitName();
    setWindowTitle(name.isEmpty() ? QLatin1String(kProductTitle)
                                  : QStringLiteral("%1 \u2014 %2").arg(QLatin1String(kProductTitle), name));
}

// Permission alone is not enough: while a connection is being made, or stands at Connected but not
// yet Online, both controls stay off. Once on line they can be used again, as the same button then
// goes off line.
void MainWindow::EnableConnecting(bool enabled) {
    const bool busy = session_->LinkConnecting() || session_->State() == LinkState::Connected;
    linkButton_->setEnabled(enabled && !busy);
    menu_->Action(QStringLiteral("Connect"))->setEnabled(enabled && !busy);
}

void MainWindow::ShowConnectionWindow() {
    Connection().ShowChoice(link_->Target());
    Connection().open();
}

// `code` is the view asked for and `pageCode` the page that shows it. They differ for a linked
// output: with Out2 led by Out1 the Out2 button is checked and currentView_ is Out2, while the
// page and currentPage_ are those of Out1. This relies on the output view codes being the channel
// numbers too.
void MainWindow::ShowView(int code) {
    QWidget* previous = pages_.value(currentView_, nullptr);
    // For an output shown on its leader's page this test fails, as the page on show is not its
    // own, and the rest runs again.
    if (code == currentView_ && previous && viewStack_->currentWidget() == previous) {
        viewButtons_->button(code)->setChecked(true);
        return;
    }
    if (session_->Kind() == LinkKind::Serial) session_->SetGraceCount(1);
    int pageCode = code;
    if (code >= view::Out1 && code <= view::Out4) {
        // An output linked under another one is edited on its leader's panel pair.
        pageCode = ShownOnChannelOf(unit_.record, code).value_or(-1);
    }
    ViewPanel* panels = EnsureView(pageCode);
    if (!panels) {
        // Inconsistent link data: no panel pair shows this output; the view stays as it is.
        viewButtons_->button(currentView_)->setChecked(true);
        return;
    }
    // The page may serve several linked outputs, so it is told which one was asked for and not
    // which one it was built for.
    if (code >= view::Out1 && code <= view::Out4) static_cast<OutputPage*>(panels)->ShowOutput(code - view::Out1 + 1);
    viewStack_->setCurrentWidget(pages_.value(pageCode));
    viewButtons_->button(code)->setChecked(true);
    currentView_ = code;
    currentPage_ = pageCode;
    panels->Shown();
}

void MainWindow::LinkButtonClick() {
    // A fleet run has the edited unit: the editor connects again when it ends.
    if (unitsWindow_ && unitsWindow_->HoldsEditedUnit()) return;
    // Enabled again when the scan dialog closes or the link state settles.
    linkButton_->setEnabled(false);
    menu_->Action(QStringLiteral("Connect"))->setEnabled(false);
    // The click itself has toggled the button. It is cleared so that the check mark shows the link
    // and not the click; LinkStateChanged sets it when the link is on line.
    linkButton_->setChecked(false);
    link_->RequestConnect();
}

void MainWindow::ShowPresetNumber(int number) {
    presetNumberLabel_->setText(QString::fromStdString(PresetSlotLabel(number)));
}

void MainWindow::ShowPresetName() {
    std::string name = NameText(unit_.record.PresetName());
    presetNameLabel_->setText(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
}

void MainWindow::LinkStateChanged(LinkState state) {
    bool online = state == LinkState::Online;
    linkButton_->setText(Text(online ? "SID_ONLINE" : "SID_OFFLINE"));
    linkButton_->setChecked(online);
    menu_->Action(QStringLiteral("Connected"))->setText(Text(online ? "SID_DISCONNECT" : "SID_CONNECT"));
    // Ends the block set by LinkButtonClick once the state has settled, unless the units window
    // holds the unit.
    EnableConnecting(!(unitsWindow_ && unitsWindow_->HoldsEditedUnit()));
    ShowEditedUnit();
    if (online) {
        addressLabel_->setText(link_->Where());
        QString kind;
        switch (session_->Kind().value_or(LinkKind::Serial)) {
            case LinkKind::Serial: kind = QStringLiteral("RS232"); break;
            case LinkKind::Usb: kind = QStringLiteral("USB"); break;
            case LinkKind::Network: kind = QStringLiteral("Ethernet"); break;
        }
        const QString name = EditedUnitName();
        interfaceLabel_->setText(name.isEmpty() ? kind : QStringLiteral("%1 (%2)").arg(name, kind));
    } else if (state == LinkState::Offline) {
        // The link kind goes with the link; the search's line or "Disconnected" comes from the link.
        addressLabel_->setText(EditorLink::DisconnectedText());
    }
}

// An output that leads itself is captioned by its number, channel 6 as Out3. A linked one names
// its leader: channel 5 led by channel 4 gives "2=1".
void MainWindow::ShowLinkCaptions() {
    for (int channel = 4; channel < 8; ++channel) {
        int leader = LinkLeaderOf(unit_.record, channel);
        QString caption = leader == channel ? QStringLiteral("Out%1").arg(channel - 3)
                                            : QStringLiteral("%1=%2").arg(channel - 3).arg(leader - 3);
        viewButtons_->button(view::Out1 + channel - 4)->setText(caption);
    }
}

void MainWindow::ShowChannelHints() {
    for (int channel = 4; channel < 8; ++channel) {
        std::string name = NameText(unit_.record.Name(channel));
        viewButtons_->button(view::Out1 + channel - 4)
            ->setToolTip(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    }
}

// Writes the whole record to the window in phases: the built views prepare, then the shared gain
// controls and the views are filled, then the views finish. The phases must not be run view by
// view, since one call fills the gain controls of all built views. Of an output without a page,
// the curves alone are worked out.
void MainWindow::FillPanelsFromRecord() {
    const std::vector<ViewPanel*> built = BuiltViews();
    for (ViewPanel* panels : built) panels->PrepareFill();
    // The number is the confirmed one, not the session's current one, which may belong to a recall
    // still under way.
    ShowPresetNumber(confirmedPreset_);
    ShowPresetName();
    ShowLinkCaptions();
    ShowChannelHints();
    if (channels_) channels_->FillFromRecord();
    responses_->MarkAllCurvesChanged();
    gains_->FillFromRecord();
    service_->FillFromRecord();
    for (ViewPanel* panels : built) panels->FillFromRecord();
    // setChecked does not raise triggered, so showing the mode makes no edit.
    for (int mode = 0; mode < 3; ++mode)
        menu_->Action(QLatin1String(kMemoryModes[mode]))->setChecked(unit_.record.MemoryMode() == mode);
    // The outputs whose pages are not built: their curves from the record, for the overview and the
    // comparisons (a page recomputes its own from its controls as it finishes).
    for (int channel = view::Out1; channel <= view::Out4; ++channel)
        if (!View(channel)) responses_->RecomputeFromRecord(channel, unit_.record);
    for (ViewPanel* panels : built) panels->FinishFill();
    // The comparison curves of the view on show (the overview for the Gain view).
    if (ViewPanel* shown = views_.value(currentPage_, nullptr)) shown->Shown();
}

void MainWindow::RecordReplaced() {
    // A loaded, recalled or restored preset, or the unit read: the edits before it are not undone.
    if (edits_) edits_->History().Clear();
    FillPanelsFromRecord();
}

void MainWindow::ProgressChanged(const Progress& progress) { progressDialog_->ShowProgress(progress); }

void MainWindow::Information(std::string_view keyOrText) { informationDialog_->ShowMessage(MessageText(keyOrText)); }

void MainWindow::DeviceIdChanged(int id) { deviceIdLabel_->setText(QStringLiteral("ID : %1").arg(id)); }

// While a procedure is pending the number is dropped here, not queued. Recalling preset 5 thus
// leaves the old number on the bar until ReadFinished takes the new one from the session.
void MainWindow::PresetNumberChanged(int number) {
    // The unit's own word (its active preset, told while it is read) shows at once; the number a
    // recall or a store sets out with waits for the unit to confirm it (ReadFinished).
    if (session_->Pending() != PendingOperation::None) return;
    confirmedPreset_ = number;
    ShowPresetNumber(number);
}

void MainWindow::ReadFinished() {
    // The unit has confirmed its preset (read, recalled, stored, reset): the bar shows it. A number
    // set for a procedure that broke off never reaches the bar.
    confirmedPreset_ = session_->CurrentPresetNumber();
    ShowPresetNumber(confirmedPreset_);
    ShowPresetName();
}

void MainWindow::LevelsChanged(const LevelState& levels) {
    // Kept for views that are built later; EnsureView passes them on.
    levels_ = levels;
    for (ViewPanel* panels : BuiltViews()) panels->ShowLevels(levels);
}

void MainWindow::MetersReset() {
    levels_.reset();
    for (ViewPanel* panels : BuiltViews()) panels->ResetMeters();
}

// The same phases as FillPanelsFromRecord, for one view. gains_ has no call for a single view, so
// the controls of the others are written again with what the record holds.
void MainWindow::FillView(ViewPanel* panels) {
    panels->PrepareFill();
    gains_->FillFromRecord();  // its gain, mute and polarity controls among them
    panels->FillFromRecord();
    panels->FinishFill();
}

void MainWindow::SourceSwitchesShown(bool shown) { gainView_->ShowSourceSwitches(shown); }

// Height beyond the design size: 80 for a window 800 high at a design height of 720, and 0 for a
// smaller window.
void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    extraHeight_ = std::max(0, height() - kDesignHeight);
}

// The first request to close is turned down and the question asked instead. A confirmed exit
// raises Confirmed, which calls close() again, and this time ExitConfirmed lets it through. The
// place is saved on that second pass, so a declined exit writes nothing.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (exitDialog_->ExitConfirmed()) {
        if (settings_) settings_->SetPlace(CurrentPlace());
        event->accept();
        return;
    }
    event->ignore();
    exitDialog_->Ask();
}

}  // namespace korvade
