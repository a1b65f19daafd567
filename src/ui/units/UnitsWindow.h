#pragma once
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "fleet/FleetRun.h"
#include "fleet/Venue.h"
#include "link/SessionObserver.h"
#include "ui/units/UnitRow.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace korvade {

class EditorLink;
class Session;
class UnitsTable;
class VenueDiscovery;

// The units of the venue (or, without one, those discovery finds) with their state. Every unit but
// the edited one is looked at in the background while the window is shown; the edited unit's row
// shows what the editor's own session knows. A double click (or Edit) makes a unit the edited one.
// Back Up All… and Check All… run the fleet procedure over every unit, one progress row each; the
// editor is off line while the run holds the unit it edits, so that no unit has two links from it.
class UnitsWindow : public QDialog, public SessionObserver {
    Q_OBJECT

  public:
    // Asks for a folder, with this title; an empty answer cancels.
    using FolderChooser = std::function<QString(const QString& title)>;

    UnitsWindow(Session& session, EditorLink& link, std::optional<Venue> venue, const FleetTiming& timing,
                QWidget* parent = nullptr);
    ~UnitsWindow() override;

    // Replaces the folder dialog (tests answer without one).
    void SetFolderChooser(FolderChooser chooser) { chooseFolder_ = std::move(chooser); }
    void ApplyLanguage();

    const Venue& Units() const { return venue_; }
    const UnitRow& Row(std::size_t index) const { return rows_[index]; }
    // A Back Up All or Check All runs.
    bool Running() const { return job_ != nullptr; }
    // The running procedure holds the edited unit: the editor must not connect to it meanwhile.
    bool HoldsEditedUnit() const { return holding_; }
    // Looks at every unit but the edited one now (the timer does so while the window is shown); not
    // while a look or a run is under way.
    void Refresh();
    bool Looking() const { return refresh_ && !refresh_->Finished(); }
    void BackUpAll();
    void CheckAll();

    // SessionObserver: the edited unit's row follows the editor's session.
    void LinkStateChanged(LinkState state) override;
    void ReadFinished() override;
    void PresetNumberChanged(int number) override;
    void DeviceIdChanged(int id) override;

  signals:
    // Edit this unit: the editor leaves the one it edits and connects to it.
    void EditRequested(const korvade::VenueUnit& unit);
    // A run took the edited unit (true) or gave it back (false).
    void EditedUnitHeld(bool held);

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void Run(FleetJob kind);
    void FinishRun();
    void Edit(int row);
    void AddFoundUnits();
    void ShowRow(std::size_t index);
    void ShowRows();
    void ShowFindings();
    void UpdateButtons();
    void SetStatus(const QString& text);
    std::optional<std::size_t> EditedRow() const;

    Session& session_;
    EditorLink& link_;
    Venue venue_;
    bool listed_;  // the venue was given (else discovery fills it)
    FleetTiming timing_;
    std::vector<UnitRow> rows_;
    std::unique_ptr<VenueDiscovery> discovery_;
    std::unique_ptr<FleetRun> refresh_;
    std::vector<std::size_t> refreshRows_;  // the row of each unit of the refresh run
    std::unique_ptr<FleetRun> job_;
    FleetJob jobKind_ = FleetJob::BackUp;
    bool holding_ = false;
    bool reconnect_ = false;  // the editor was linked to the unit the run took
    FolderChooser chooseFolder_;

    UnitsTable* table_;
    QPlainTextEdit* findings_;
    QLabel* status_;
    QPushButton* edit_;
    QPushButton* backUpAll_;
    QPushButton* checkAll_;
    QPushButton* close_;
    QTimer* refreshTimer_;
};

}  // namespace korvade
