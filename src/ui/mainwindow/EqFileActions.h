#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "model/FilterText.h"
#include "model/PresetRecord.h"

class QMainWindow;

namespace korvade {

class EqImportDialog;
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
                  InformationDialog& information);

    // The output page's buttons: choose a file, then as below.
    void AskImport(int channel);
    void AskExport(int channel);

    // Reads and maps the file and shows the report; Apply then sets the output's bands.
    void ImportFile(int channel, const QString& path);
    // Writes the output's bands; false (and the reason told) when the file cannot be written.
    bool ExportFile(int channel, const QString& path, FilterTextFormat format);

    EqImportDialog& Report() { return *dialog_; }

    // The bands of an output were set: the main window shows the record again.
    std::function<void()> onBandsChanged;

  private:
    QMainWindow& window_;
    UnitState& unit_;
    ParameterOperations& operations_;
    InformationDialog& information_;
    EqImportDialog* dialog_;
    int pendingChannel_ = -1;
    std::vector<PeqBand> pendingBands_;
};

}  // namespace korvade
