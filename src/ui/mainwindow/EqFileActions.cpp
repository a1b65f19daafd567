#include "ui/mainwindow/EqFileActions.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <span>

#include "model/ParameterOperations.h"
#include "model/UnitState.h"
#include "presets/AtomicFile.h"
#include "presets/FileError.h"
#include "response/FilterMapping.h"
#include "ui/app/UiText.h"
#include "ui/dialogs/EqImportDialog.h"
#include "ui/dialogs/InformationDialog.h"

namespace korvade {

namespace {

// An EQ text file is a few hundred bytes; a megabyte is surely something else.
constexpr qint64 kFilterTextLimit = 1 << 20;

QString OutputName(int channel) { return QStringLiteral("Out%1").arg(channel - kInputs + 1); }

QString Filters() {
    return OwnText("EQ files (*.txt *.cfg);;All files (*)", "EQ-Dateien (*.txt *.cfg);;Alle Dateien (*)");
}

}  // namespace

EqFileActions::EqFileActions(QMainWindow& window, UnitState& unit, ParameterOperations& operations,
                             InformationDialog& information)
    : window_(window), unit_(unit), operations_(operations), information_(information),
      dialog_(new EqImportDialog(&window)) {
    connect(dialog_, &EqImportDialog::ApplyRequested, this, [this] {
        if (pendingChannel_ < 0) return;
        operations_.SetOutputBands(pendingChannel_, pendingBands_);
        pendingChannel_ = -1;
        if (onBandsChanged) onBandsChanged();
    });
}

void EqFileActions::AskImport(int channel) {
    const QString path = QFileDialog::getOpenFileName(
        &window_, OwnText("Import EQ into %1", "EQ in %1 importieren").arg(OutputName(channel)), QString(), Filters());
    if (!path.isEmpty()) ImportFile(channel, path);
}

void EqFileActions::AskExport(int channel) {
    const QString rew = OwnText("REW filter settings (*.txt)", "REW-Filtereinstellungen (*.txt)");
    const QString apo = OwnText("Equalizer APO configuration (*.txt)", "Equalizer-APO-Konfiguration (*.txt)");
    QString chosen;
    const QString path = QFileDialog::getSaveFileName(
        &window_, OwnText("Export the EQ of %1", "EQ von %1 exportieren").arg(OutputName(channel)),
        OutputName(channel) + QStringLiteral("-eq.txt"), rew + QStringLiteral(";;") + apo, &chosen);
    if (!path.isEmpty()) ExportFile(channel, path, chosen == apo ? FilterTextFormat::Apo : FilterTextFormat::Rew);
}

void EqFileActions::ImportFile(int channel, const QString& path) {
    const QString title = OwnText("%1 into %2:", "%1 in %2:").arg(QFileInfo(path).fileName(), OutputName(channel));
    QFile file(path);
    QString problem;
    QByteArray bytes;
    if (!file.open(QIODevice::ReadOnly)) {
        problem = OwnText("Cannot open the file: %1", "Die Datei lässt sich nicht öffnen: %1").arg(file.errorString());
    } else if (file.size() > kFilterTextLimit) {
        problem = OwnText("The file is too large for an EQ file.", "Die Datei ist zu groß für eine EQ-Datei.");
    } else {
        bytes = file.read(kFilterTextLimit + 1);
    }
    FilterTextContent content;
    if (problem.isEmpty()) {
        try {
            content = ReadFilterText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
            if (content.filters.empty())
                problem = OwnText("The file holds no filter that is on.", "Die Datei enthält keinen eingeschalteten Filter.");
        } catch (const FilterTextError& e) {
            problem = QString::fromStdString(e.what());
        }
    }
    response::FilterMapping mapping;
    if (problem.isEmpty()) {
        mapping = response::MapFilters(content.filters);
        if (!mapping.ok()) problem = QString::fromStdString(mapping.refusal);
    }
    if (!problem.isEmpty()) {
        dialog_->ShowReport(title, problem, false);
        return;
    }
    QStringList lines;
    int number = 0;
    for (const response::MappedFilter& m : mapping.bands) lines << QString::fromStdString(response::MappingLine(m, ++number));
    if (mapping.bands.size() < static_cast<std::size_t>(kBands))
        lines << OwnText("bands %1 to 7 become flat", "Bänder %1 bis 7 werden flach").arg(mapping.bands.size() + 1);
    if (content.preampDb)
        lines << OwnText("not taken: Preamp %1 dB (set the output's gain for it)",
                         "nicht übernommen: Preamp %1 dB (dafür die Verstärkung des Ausgangs einstellen)")
                     .arg(QString::number(*content.preampDb, 'f', 2));
    for (const std::string& line : content.notTaken)
        lines << OwnText("not taken: %1", "nicht übernommen: %1").arg(QString::fromStdString(line));
    pendingChannel_ = channel;
    pendingBands_.clear();
    for (const response::MappedFilter& m : mapping.bands) pendingBands_.push_back(m.band);
    dialog_->ShowReport(title, lines.join(QLatin1Char('\n')), true);
}

bool EqFileActions::ExportFile(int channel, const QString& path, FilterTextFormat format) {
    std::array<PeqBand, kBands> bands{};
    for (int b = 0; b < kBands; ++b) bands[static_cast<std::size_t>(b)] = unit_.record.Band(channel, b);
    const std::string text =
        WriteFilterText(response::FiltersOfBands(bands, unit_.record.PeqBypassMask(channel)), format);
    try {
        WriteFileAtomically(path.toStdString(),
                            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    } catch (const FileError& e) {
        information_.ShowMessage(QString::fromStdString(e.what()));
        return false;
    }
    return true;
}

}  // namespace korvade
