/*
 * Shows the units of a venue and runs looks, backups and checks over them. With no venue given,
 * units come from discovery and are appended as they are heard. Two kinds of run report into the
 * rows: refresh_, a periodic look that leaves out the edited unit, and job_, a backup or check
 * over all units. They never run together, and the editor's own link gives way to a job and is
 * asked back afterwards. A unit has the same index in venue_.units, in rows_ and in the table, so
 * units are only ever added at the end.
 */
#include "ui/units/UnitsWindow.h"

#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "fleet/FleetProcedures.h"
#include "fleet/VenueDiscovery.h"
#include "link/Session.h"
#include "model/Latin1.h"
#include "model/PresetSlot.h"
#include "ui/app/UiText.h"
#include "ui/dialogs/ButtonRow.h"
#include "ui/mainwindow/EditorLink.h"
#include "ui/units/UnitsTable.h"
#include "ui/widgets/ObjectNames.h"

namespace korvade {

namespace {

// How often the units are looked at while the window is shown.
constexpr int kRefreshMs = 10000;

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// Drops the padding at the end of a fixed-length name, blanks and zero bytes in any mix: "Club",
// two blanks and a zero byte give "Club". Blanks in front stay, and a name of padding alone
// becomes empty.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
}

QString PresetText(int number, const std::string& name) {
    return Utf8(PresetSlotLabel(number) + " \"" + name + "\"");
}

}  // namespace

UnitsWindow::UnitsWindow(Session& session, EditorLink& link, std::optional<Venue> venue, const FleetTiming& timing,
                         QWidget* parent)
    : QDialog(parent),
      session_(session),
      link_(link),
      venue_(venue.value_or(Venue{})),
      listed_(venue.has_value()),
      timing_(timing),
      table_(new UnitsTable),
      findings_(Named(new QPlainTextEdit, "txtUnitFindings")),
      status_(Named(new QLabel, "lblUnitsStatus")),
      edit_(Named(new QPushButton, "btnEdit")),
      backUpAll_(Named(new QPushButton, "btnBackupAll")),
      checkAll_(Named(new QPushButton, "btnCheckAll")),
      close_(Named(new QPushButton, "btnClose")),
      refreshTimer_(new QTimer(this)) {
    setObjectName(QStringLiteral("fmUnits"));
    setModal(false);
    findings_->setReadOnly(true);
    findings_->setMaximumHeight(110);
    status_->setWordWrap(true);
    // In a dialog the Enter key presses an auto-default button; with that off, Enter cannot start
    // a run over all units by accident.
    for (QPushButton* button : {edit_, backUpAll_, checkAll_, close_}) button->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_, 1);
    layout->addWidget(findings_);
    layout->addWidget(status_);
    layout->addLayout(ButtonRow({edit_, backUpAll_, checkAll_, close_}));
    resize(820, 420);

    refreshTimer_->setObjectName(QStringLiteral("tmUnitsRefresh"));
    refreshTimer_->setInterval(kRefreshMs);
    connect(refreshTimer_, &QTimer::timeout, this, [this] { Refresh(); });
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { Edit(row); });
    connect(table_, &QTableWidget::itemSelectionChanged, this, [this] {
        ShowFindings();
        UpdateButtons();
    });
    connect(edit_, &QPushButton::clicked, this, [this] { Edit(table_->currentRow()); });
    connect(backUpAll_, &QPushButton::clicked, this, [this] { BackUpAll(); });
    connect(checkAll_, &QPushButton::clicked, this, [this] { CheckAll(); });
    connect(close_, &QPushButton::clicked, this, &QDialog::close);

    chooseFolder_ = [this](const QString& title) { return QFileDialog::getExistingDirectory(this, title); };
    // Keeps rows_ in step with the venue from the start; every callback that gets an index relies
    // on it.
    for (const VenueUnit& unit : venue_.units) rows_.push_back(UnitRow{unit, {}, {}, FleetJob::BackUp});
    session_.AddObserver(this);
    ApplyLanguage();
}

UnitsWindow::~UnitsWindow() {
    session_.RemoveObserver(this);
    // The runs' links go before the window they report to.
    job_.reset();
    refresh_.reset();
}

void UnitsWindow::ApplyLanguage() {
    setWindowTitle(Text("SID_UNITS_TITLE"));
    table_->ApplyLanguage();
    edit_->setText(Text("SID_UNITS_EDIT"));
    backUpAll_->setText(Text("SID_UNITS_BACKUP_ALL"));
    checkAll_->setText(Text("SID_UNITS_CHECK_ALL"));
    close_->setText(Text("SID_UNITS_CLOSE"));
    edit_->setToolTip(Text("SID_UNITS_EDIT_HINT"));
    backUpAll_->setToolTip(Text("SID_UNITS_BACKUP_ALL_HINT"));
    checkAll_->setToolTip(Text("SID_UNITS_CHECK_ALL_HINT"));
    ShowRows();
}

void UnitsWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Discovery is made once, on the first show, and only when no venue was given; later shows
    // reuse it.
    if (!listed_ && !discovery_) {
        discovery_ = std::make_unique<VenueDiscovery>(timing_.ports.udp);
        discovery_->onFound = [this] { AddFoundUnits(); };
        SetStatus(Text(discovery_->Start() ? "SID_UNITS_LOOKING" : "SID_UNITS_NO_DISCOVERY"));
    }
    ShowRows();
    // During a job no look may start. FinishRun starts the timer again if the window is still
    // visible.
    if (!job_) {
        Refresh();
        refreshTimer_->start();
    }
}

void UnitsWindow::hideEvent(QHideEvent* event) {
    // Only the periodic looks stop. A backup or check under way goes on while the window is
    // hidden.
    refreshTimer_->stop();
    QDialog::hideEvent(event);
}

// Empty when the editor's unit is not among those of the venue; otherwise the index fits rows_ as
// well.
std::optional<std::size_t> UnitsWindow::EditedRow() const { return link_.UnitIn(venue_); }

// The host tells units apart: one already listed is skipped as it stands, even if discovery now
// reports other details. New ones go to the end, so indices held by a run under way stay right.
void UnitsWindow::AddFoundUnits() {
    const bool first = venue_.units.empty();
    for (const VenueUnit& found : discovery_->Found().units) {
        const bool known = std::any_of(venue_.units.begin(), venue_.units.end(),
                                       [&](const VenueUnit& unit) { return unit.host == found.host; });
        if (known) continue;
        venue_.units.push_back(found);
        rows_.push_back(UnitRow{found, {}, {}, FleetJob::BackUp});
        ShowRow(rows_.size() - 1);
    }
    // The first unit found takes away the message about looking. Later finds leave the status
    // alone, as it may hold a run's summary by then.
    if (first && !venue_.units.empty()) SetStatus({});
    UpdateButtons();
    // A unit heard while the window waits for its next look is looked at now.
    if (!job_ && (!refresh_ || refresh_->Finished())) Refresh();
}

void UnitsWindow::Refresh() {
    // A look still under way is left to finish, so a slow one makes the timer's next tick do
    // nothing instead of starting over.
    if (job_ || (refresh_ && !refresh_->Finished())) return;
    if (discovery_) discovery_->Start();  // units switched on since are heard too
    const std::optional<std::size_t> edited = EditedRow();
    Venue others;
    others.name = venue_.name;
    refreshRows_.clear();
    for (std::size_t i = 0; i < venue_.units.size(); ++i) {
        // The editor's own link serves the edited unit, so the look leaves it out. The run's
        // indices then differ from the rows, and refreshRows_ maps them back: with units 0, 1 and
        // 2 and unit 1 edited, it holds 0 and 2, so the run's index 1 means row 2.
        if (edited == i) continue;
        others.units.push_back(venue_.units[i]);
        refreshRows_.push_back(i);
    }
    refresh_.reset();
    if (others.units.empty()) return;
    refresh_ = std::make_unique<FleetRun>(std::move(others), timing_, session_.Timers());
    refresh_->onStatus = [this](std::size_t index, const UnitStatus& status) {
        if (!Ended(status.phase)) return;  // only what a look found shows
        const std::size_t row = refreshRows_[index];
        rows_[row].Seen(status);
        ShowRow(row);
        if (static_cast<int>(row) == table_->currentRow()) ShowFindings();
    };
    // Discovery has heard already whether two units share an address; a venue's addresses are asked.
    const std::vector<std::string> conflicts = discovery_ ? discovery_->Conflicts() : std::vector<std::string>{};
    refresh_->Start(IdentifyUnits(listed_, conflicts));
}

void UnitsWindow::BackUpAll() { Run(FleetJob::BackUp); }

void UnitsWindow::CheckAll() { Run(FleetJob::Check); }

void UnitsWindow::Run(FleetJob kind) {
    if (job_ || venue_.units.empty()) return;
    const QString folder =
        chooseFolder_(Text(kind == FleetJob::BackUp ? "SID_UNITS_BACKUP_FOLDER" : "SID_UNITS_DESIGN_FOLDER"));
    // An empty name means the user cancelled; nothing has been stopped or taken off line up to
    // here.
    if (folder.isEmpty()) return;
    // No look at a unit goes on beside the run: each unit has one link at a time.
    refreshTimer_->stop();
    refresh_.reset();
    jobKind_ = kind;
    // Worked out after the folder dialog, which runs its own event loop: the editor's link may
    // have changed while it was open.
    const std::optional<std::size_t> edited = EditedRow();
    holding_ = edited.has_value();
    // Must be read before GoOffline, which ends the very state it records. An attempt still
    // connecting counts as well, so it is taken up again after the run.
    reconnect_ = holding_ && (session_.HasLink() || session_.State() != LinkState::Offline);
    if (holding_) {
        link_.GoOffline();
        emit EditedUnitHeld(true);
    }
    // Every row gets a fresh status, so an outcome of the run before, a drift included, is not
    // taken for one of this run.
    for (UnitRow& row : rows_) {
        row.job = UnitStatus{};
        row.jobKind = kind;
    }
    const QString running = Text(kind == FleetJob::BackUp ? "SID_UNITS_BACKING_UP" : "SID_UNITS_CHECKING")
                                .arg(static_cast<qulonglong>(venue_.units.size()));
    SetStatus(holding_ ? running + QLatin1Char(' ') +
                             Text("SID_UNITS_EDITOR_OFF_LINE").arg(Utf8(venue_.units[*edited].Label()))
                       : running);
    // This run covers the whole venue, so its index is the row itself and needs no map as in
    // Refresh.
    job_ = std::make_unique<FleetRun>(venue_, timing_, session_.Timers());
    job_->onStatus = [this](std::size_t index, const UnitStatus& status) {
        rows_[index].job = status;
        ShowRow(index);
        if (static_cast<int>(index) == table_->currentRow()) ShowFindings();
    };
    // Reported from the run's own timer: the run is let go of outside it.
    job_->onFinished = [this] { QTimer::singleShot(0, this, [this] { FinishRun(); }); };
    ShowRows();
    UpdateButtons();
    const std::string where = folder.toStdString();
    job_->Start(kind == FleetJob::BackUp ? BackUpInto(where) : CheckAgainst(where));
}

void UnitsWindow::FinishRun() {
    // FinishRun is reached through a queued call, so it first makes sure there is still a run to
    // finish.
    if (!job_) return;
    // Outcomes and size are taken while the run exists; it is let go before the editor is asked to
    // reconnect, so its links are gone by then.
    const RunOutcomes outcomes = CountOutcomes(*job_);
    const std::size_t size = job_->Size();
    job_.reset();
    const QString units =
        size == 1 ? Text("SID_UNITS_COUNT_ONE") : Text("SID_UNITS_COUNT").arg(static_cast<qulonglong>(size));
    if (jobKind_ == FleetJob::BackUp) {
        SetStatus(Text("SID_UNITS_SUMMARY_BACKUP")
                      .arg(units)
                      .arg(static_cast<qulonglong>(outcomes.done))
                      .arg(static_cast<qulonglong>(outcomes.failed)));
    } else {
        SetStatus(Text("SID_UNITS_SUMMARY_CHECK")
                      .arg(units)
                      .arg(static_cast<qulonglong>(outcomes.done))
                      .arg(static_cast<qulonglong>(outcomes.drifted))
                      .arg(static_cast<qulonglong>(outcomes.failed)));
    }
    // Reads each flag and clears it in one step, so the hold is released once. Listeners hear of
    // the release before the connection is requested, and a unit that was off line before the run
    // stays so.
    if (std::exchange(holding_, false)) {
        emit EditedUnitHeld(false);
        if (std::exchange(reconnect_, false)) link_.RequestConnect();
    }
    ShowRows();
    ShowFindings();
    UpdateButtons();
    if (isVisible()) refreshTimer_->start();
}

void UnitsWindow::Edit(int row) {
    // The Edit button passes the table's current row, which is -1 when there is none.
    if (job_ || row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return;
    if (EditedRow() == static_cast<std::size_t>(row)) return;
    // The look under way may hold that unit: it goes before the editor connects.
    refresh_.reset();
    emit EditRequested(venue_.units[static_cast<std::size_t>(row)]);
    ShowRows();
    // The unit left is one to look at now.
    if (isVisible()) Refresh();
}

// Fills a row from the best source at hand: the editor's session for the edited unit while
// connected, else what the unit last said of itself, else the venue's own entry. An edited unit
// without a connection takes the second way, so its last known model does not vanish.
void UnitsWindow::ShowRow(std::size_t index) {
    const UnitRow& row = rows_[index];
    const bool edited = EditedRow() == index;
    UnitsTable::RowTexts texts;
    texts.name = Utf8(row.unit.name);
    texts.address = Utf8(row.unit.Where());
    texts.edited = edited;
    texts.id = QString::number(row.unit.deviceId);
    if (edited && session_.LinkConnected()) {
        // What the editor's own session knows: no second link asks the unit.
        texts.id = QString::number(session_.CurrentDeviceId());
        texts.model = Utf8(session_.ModelString());
        if (session_.LinkOnline())
            texts.preset = PresetText(session_.CurrentPresetNumber(),
                                      Trimmed(NameUtf8(session_.Unit().record.PresetName())));
    } else if (const UnitIdentity* id = row.Identity()) {
        if (id->deviceId) texts.id = QString::number(*id->deviceId);
        texts.model = Utf8(id->model);
        if (id->activePreset) texts.preset = PresetText(*id->activePreset, id->presetName);
    }
    texts.state = StateText(row, edited, session_.LinkOnline());
    texts.hint = row.Problem();
    // With no problem to tell, the tooltip carries the outcome text of the finished procedure.
    if (texts.hint.isEmpty() && row.job && Ended(row.job->phase)) texts.hint = Utf8(row.job->outcome);
    table_->ShowRow(static_cast<int>(index), texts);
}

void UnitsWindow::ShowRows() {
    // Fitting the row count first removes rows beyond the list; ShowRow then makes or updates the
    // rest.
    table_->setRowCount(static_cast<int>(rows_.size()));
    for (std::size_t i = 0; i < rows_.size(); ++i) ShowRow(i);
    UpdateButtons();
}

// A drifted unit lists its differences line by line; any other shows its problem, if it has one.
// With no row chosen the box is emptied, so it never keeps the text of another unit.
void UnitsWindow::ShowFindings() {
    const int current = table_->currentRow();
    QStringList lines;
    if (current >= 0 && static_cast<std::size_t>(current) < rows_.size()) {
        const UnitRow& row = rows_[static_cast<std::size_t>(current)];
        if (row.Drifted()) {
            for (const std::string& line : row.job->findings) lines << Utf8(line);
        } else if (const QString problem = row.Problem(); !problem.isEmpty()) {
            lines << problem;
        }
    }
    findings_->setPlainText(lines.join(QLatin1Char('\n')));
}

void UnitsWindow::UpdateButtons() {
    const int current = table_->currentRow();
    const bool idle = !job_;
    // An empty EditedRow differs from every row number, so while no listed unit is edited any
    // chosen row can be.
    edit_->setEnabled(idle && current >= 0 && EditedRow() != static_cast<std::size_t>(current));
    backUpAll_->setEnabled(idle && !rows_.empty());
    checkAll_->setEnabled(idle && !rows_.empty());
}

void UnitsWindow::SetStatus(const QString& text) { status_->setText(text); }

void UnitsWindow::LinkStateChanged(LinkState state) {
    // A unit the editor now connects to is left to it: a look under way at it stops.
    if (state == LinkState::Connecting && refresh_ && !refresh_->Finished()) {
        const std::optional<std::size_t> edited = EditedRow();
        // refreshRows_ tells whether the look includes this unit. If so the whole look is dropped,
        // not just its part for that unit, and the others wait for the next one; if not, it
        // carries on.
        if (edited && std::find(refreshRows_.begin(), refreshRows_.end(), *edited) != refreshRows_.end())
            refresh_.reset();
    }
    ShowRows();
}

void UnitsWindow::ReadFinished() {
    // Of all rows only the edited one draws on the session, so it alone is redrawn after a read.
    if (const auto edited = EditedRow()) ShowRow(*edited);
}

void UnitsWindow::PresetNumberChanged(int) {
    if (const auto edited = EditedRow()) ShowRow(*edited);
}

void UnitsWindow::DeviceIdChanged(int) { ShowRows(); }

}  // namespace korvade
