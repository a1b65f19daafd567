#pragma once
#include <QHash>
#include <QMainWindow>
#include <memory>
#include <optional>
#include <vector>

#include "fleet/UnitLink.h"
#include "fleet/Venue.h"
#include "link/LinkTimer.h"
#include "link/Session.h"
#include "link/SessionObserver.h"
#include "model/UnitState.h"
#include "ui/app/EditorOptions.h"
#include "ui/app/EditorSettings.h"
#include "ui/app/QtTranslations.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace korvade {

class EditorLink;
class GainControls;
class OutputResponses;
class GainView;
class ViewPanel;
struct PanelContext;
class MainMenu;
class AboutDialog;
class ExitDialog;
class InformationDialog;
class UnlockDialog;
class ScanDialog;
class EqResetDialog;
class ProgressDialog;
class PresetActions;
class ChannelActions;
class EditActions;
class ServiceActions;
class ConnectionDialog;
class EqFileActions;
class EditorSettings;
class UnitsWindow;

// The editor's main window: the function bar with the view buttons and the link button, the main
// area with one page per view, the preset bar and the menu. It owns the record holder and the
// session, and shows what the session reports.
class MainWindow : public QMainWindow, public SessionObserver {
  public:
    // The session and the search for a unit take their timers from `timers`: the Qt event loop in
    // the program, a clock of their own in tests.
    explicit MainWindow(const EditorOptions& options, TimerSource& timers = QtTimerSource(),
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    Session& GetSession() { return *session_; }
    UnitState& Unit() { return unit_; }
    EditorLink& Link() { return *link_; }
    MainMenu& Menu() { return *menu_; }
    PresetActions& Presets() { return *presets_; }
    ChannelActions& Channels() { return *channels_; }
    ServiceActions& Service() { return *service_; }
    InformationDialog& Information() { return *informationDialog_; }
    ProgressDialog& Process() { return *progressDialog_; }
    ExitDialog& ExitConfirmation() { return *exitDialog_; }
    GainView& Gain() { return *gainView_; }
    OutputResponses& Responses() { return *responses_; }
    // The panels of a view code (Out1..Out4 are 4..7); null until the view is first shown. A view is
    // built when it is first shown (the Gain view, where the editor starts, at once), in the
    // language in use and filled from the record.
    ViewPanel* View(int code) const { return views_.value(code, nullptr); }

    // Keeps the window's geometry, the language and the last connection in `settings` from now on,
    // and takes the window geometry kept there. Without a call nothing is kept.
    void UseSettings(EditorSettings* settings);
    // Where the window is now, as it is kept for the next start.
    WindowPlace CurrentPlace() const;
    // The connection window, filled with the place the editor looks for its unit.
    void ShowConnectionWindow();
    // Made when first asked for: listing the serial ports takes a while.
    ConnectionDialog& Connection();
    EqFileActions& EqFiles() { return *eqFiles_; }
    // The Units window (Connect › Units…), made when first asked for.
    UnitsWindow& Units();
    // Edits `unit` from now on: the editor leaves the unit it edits and connects to that one.
    void EditUnit(const VenueUnit& unit);

    // Shows the whole record in every control of the views built so far and renews the responses of
    // the outputs whose pages are not; nothing is sent while doing so.
    void FillPanelsFromRecord();
    // How much taller than its design height the window is.
    int ExtraHeight() const { return extraHeight_; }

    // Sets every text of the window and its menu from the current language.
    void ApplyLanguage();
    // The Language menu: "English" or "German". Choosing the language in use changes nothing.
    void SelectLanguage(std::string_view language);
    // Shows the panel pair of a view code (the handler of all nine view buttons).
    void ShowView(int code);
    int CurrentView() const { return currentView_; }
    // How many times the texts were applied (start-up counts once).
    int LanguageApplications() const { return languageApplications_; }

    // SessionObserver
    void LinkStateChanged(LinkState state) override;
    void RecordReplaced() override;
    void ProgressChanged(const Progress& progress) override;
    void Information(std::string_view keyOrText) override;
    void DeviceIdChanged(int id) override;
    void PresetNumberChanged(int number) override;
    void ReadFinished() override;
    void LevelsChanged(const LevelState& levels) override;
    void MetersReset() override;
    void SourceSwitchesShown(bool shown) override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QWidget* BuildFunctionBar();
    QWidget* BuildMainArea();
    // The view's page in the main area with its panels; the panels of a view built so far, in bar order.
    ViewPanel* BuildView(int code);
    ViewPanel* EnsureView(int code);
    std::vector<ViewPanel*> BuiltViews() const;
    // Shows the record in one view's controls (the caller decides about the language and the levels).
    void FillView(ViewPanel* panels);
    QWidget* BuildPresetBar();
    void ConnectMenu();
    void LinkButtonClick();
    void ShowPresetNumber(int number);
    void ShowPresetName();
    // The view buttons of the outputs: a follower's caption names its leader ("3=1"), every
    // button's hint is its channel's name.
    void ShowLinkCaptions();
    void ShowChannelHints();
    // The title and the function bar name the edited unit by its venue name, where it has one.
    void ShowEditedUnit();
    QString EditedUnitName() const;
    // Whether the link button and Connect may start a connection (not while a fleet run holds the unit).
    void EnableConnecting(bool enabled);

    UnitState unit_;
    QtTranslations qtTexts_;  // Qt's own buttons and dialogs in the chosen language
    std::unique_ptr<Session> session_;
    std::unique_ptr<EditorLink> link_;
    std::unique_ptr<MainMenu> menu_;
    std::unique_ptr<PresetActions> presets_;
    std::unique_ptr<ChannelActions> channels_;
    std::unique_ptr<ServiceActions> service_;
    std::unique_ptr<EqFileActions> eqFiles_;
    std::unique_ptr<EditActions> edits_;  // goes before the session, whose operations it watches
    InformationDialog* informationDialog_;
    ProgressDialog* progressDialog_;
    ExitDialog* exitDialog_;
    AboutDialog* aboutDialog_;
    ScanDialog* scanDialog_;
    ConnectionDialog* connectionDialog_ = nullptr;
    UnitsWindow* unitsWindow_ = nullptr;
    std::optional<Venue> venue_;  // the venue the command line named
    FleetTiming fleetTiming_;     // how the Units window's runs reach the units
    // The preset the unit last confirmed, which the preset bar shows.
    int confirmedPreset_ = 0;
    EditorSettings* settings_ = nullptr;
    bool connectionFromScan_ = false;  // the connection window was opened from the scan dialog
    EqResetDialog* eqResetDialog_ = nullptr;
    UnlockDialog* unlockDialog_;

    QButtonGroup* viewButtons_ = nullptr;
    QStackedWidget* viewStack_ = nullptr;
    GainView* gainView_ = nullptr;
    QHash<int, QWidget*> pages_;  // view code -> its page in rzgMain, once built
    std::unique_ptr<GainControls> gains_;
    std::unique_ptr<OutputResponses> responses_;
    std::unique_ptr<PanelContext> context_;
    QHash<int, ViewPanel*> views_;  // view code -> its panels, once built
    std::optional<LevelState> levels_;  // the levels last reported, for a view built later
    QLabel* interfaceLabel_ = nullptr;
    QPushButton* linkButton_ = nullptr;
    QLabel* addressTitle_ = nullptr;
    QLabel* deviceIdLabel_ = nullptr;
    QLabel* addressLabel_ = nullptr;
    QLabel* presetTitle_ = nullptr;
    QLabel* presetNumberLabel_ = nullptr;
    QLabel* presetNameLabel_ = nullptr;
    QPushButton* storeButton_ = nullptr;
    QPushButton* recallButton_ = nullptr;
    QTimer* startConnectTimer_ = nullptr;

    int currentView_;
    int currentPage_ = 10;  // view code of the panel pair on show (a follower's leader)
    std::string currentLanguage_;
    int languageApplications_ = 0;
    int extraHeight_ = 0;
};

}  // namespace korvade
