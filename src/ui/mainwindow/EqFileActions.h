#pragma once
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "model/FilterText.h"
#include "model/PresetRecord.h"
#include "response/FilterMapping.h"
#include "response/FrequencyGrid.h"
#include "ui/dialogs/EqFitDialog.h"

class QMainWindow;

namespace korvade {

class EqImportDialog;
class MeasuredCurves;
class InformationDialog;
class ParameterOperations;
struct UnitState;

// An output's EQ in and out of the files of measurement programs (REW filter settings, Equalizer
// APO): an import is mapped onto the unit's bands and shown as a report first; Apply sets the bands
// in one edit, sent to the unit like any edit. An export writes the bands whole or not at all.
class EqFileActions : public QObject {
    Q_OBJECT

  public:
    EqFileActions(QMainWindow& window, UnitState& unit, ParameterOperations& operations,
                  InformationDialog& information, MeasuredCurves& measurements);

    // The output page's buttons: choose a file, then as below.
    void AskImport(int channel);
    void AskExport(int channel);

    // Reads and maps the file and shows the report; Apply then sets the output's bands.
    void ImportFile(int channel, const QString& path);
    // Writes the output's bands; false (and the reason told) when the file cannot be written.
    bool ExportFile(int channel, const QString& path, FilterTextFormat format);

    // The import report, made on first use.
    EqImportDialog& Report();

    // A measurement of the output's loudspeaker: choose a file, then as below.
    void AskMeasurement(int channel);
    // Reads the measurement and shows it on the output's graph; false (and why, told) when the file
    // cannot be read.
    bool LoadMeasurement(int channel, const QString& path);

    // Opens the fit of the output's bands to its measurement. Fit shows the bands found as the
    // predicted curve; Apply sets them in one edit, Cancel drops them.
    void ShowFit(int channel);
    // The fit window, made on first use.
    EqFitDialog& Fit();
    // A target file for the fit that is open; false (and why, in the fit's result) when unreadable.
    bool LoadTarget(const QString& path);

    // The bands of an output were set: the main window shows the record again.
    std::function<void()> onBandsChanged;

  private:
    void PlaceFitBesideItsGraph(int channel);
    void FitSettingsChanged();
    void RunFit();
    void ApplyFit();
    void EndFit();

    QMainWindow& window_;
    UnitState& unit_;
    ParameterOperations& operations_;
    InformationDialog& information_;
    EqImportDialog* dialog_ = nullptr;
    int pendingChannel_ = -1;
    response::FilterMapping pendingMapping_;

    MeasuredCurves& measurements_;
    EqFitDialog* fitDialog_ = nullptr;
    int fitChannel_ = -1;
    std::array<PeqBand, kBands> fittedBands_{};
    std::array<FitSettings, 4> fitSettings_{};  // by output, kept between fits
    std::array<QString, 4> targetNames_{};      // the target file each output's fit last read
    std::array<std::optional<response::Curve>, 4> targetCurves_{};
};

}  // namespace korvade
