/*
 * Moves an output's equaliser bands in and out of text files, and fits them to a loudspeaker
 * measurement. The Ask methods choose a file and hand its path to a method that does the work. An
 * import and a fit both stop at a result held in members, the pending mapping or the fitted bands,
 * until the Apply signal of their dialog passes it to ParameterOperations and calls
 * onBandsChanged. A channel member of -1 means that nothing is waiting. Fit settings and targets
 * are kept per output, and the curves go to the shared MeasuredCurves.
 */
#include "ui/mainwindow/EqFileActions.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QScreen>
#include <span>

#include "model/FrequencyScales.h"
#include "model/ParameterOperations.h"
#include "model/UnitState.h"
#include "presets/AtomicFile.h"
#include "presets/FileError.h"
#include "response/BandFit.h"
#include "response/FilterMapping.h"
#include "response/Measurement.h"
#include "ui/app/ControlHints.h"
#include "ui/app/UiText.h"
#include "ui/dialogs/EqImportDialog.h"
#include "ui/dialogs/InformationDialog.h"
#include "ui/dialogs/WindowPlacement.h"
#include "ui/views/MeasuredCurves.h"

namespace korvade {

namespace {

// An EQ text file is a few hundred bytes; a megabyte is surely something else.
constexpr qint64 kFilterTextLimit = 1 << 20;

// Channels are numbered through, inputs first, so the outputs begin at kInputs: with four inputs,
// channel 4 is Out1 and channel 7 is Out4.
QString OutputName(int channel) { return QStringLiteral("Out%1").arg(channel - kInputs + 1); }

QString MeasurementFilters() {
    return Text("SID_EQFILE_MEASUREMENTS_TXT_FRD_CSV");
}

// Place of an output in the four-element arrays of the fit. The channel must be an output: an
// input would give a negative difference, which the cast turns into a huge index.
std::size_t OutputIndex(int channel) { return static_cast<std::size_t>(channel - kInputs); }

// Reads a whole file of at most `limit` bytes; an empty result and `problem` set when it cannot.
QByteArray ReadSmallFile(const QString& path, qint64 limit, const QString& tooLarge, QString& problem) {
    // Only a regular file is read: a pipe or a device would hold the window until it ends.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        problem = Text("SID_EQFILE_NOT_REGULAR_FILE").arg(info.fileName());
        return {};
    }
    if (info.size() > limit) {
        problem = tooLarge;
        return {};
    }
    try {
        const std::vector<std::uint8_t> bytes =
            ReadWholeFile(QFile::encodeName(path).toStdString(), static_cast<std::size_t>(limit));
        // The bytes are copied, as the vector ends with this block. An empty file gives an empty
        // result without a problem, so callers must test `problem` and not the result.
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    } catch (const FileError& e) {
        problem = Text("SID_EQFILE_CANNOT_OPEN_FILE").arg(QString::fromUtf8(e.what()));
    }
    return {};
}

// A measurement file; nullopt and `problem` set when it cannot be read.
std::optional<response::Measurement> ReadMeasurementFile(const QString& path, QString& problem) {
    const QByteArray bytes =
        ReadSmallFile(path, static_cast<qint64>(response::kMeasurementFileLimit),
                      Text("SID_EQFILE_FILE_TOO_LARGE_MEASUREMENT"),
                      problem);
    if (!problem.isEmpty()) return std::nullopt;
    try {
        return response::ReadMeasurement(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (const response::MeasurementError& e) {
        problem = QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), QString::fromStdString(e.what()));
    }
    return std::nullopt;
}

// A band as the unit holds it, its type in the editor's language: "Glocke 41.2Hz -7.8dB Q 8.00".
QString BandLine(const PeqBand& band) {
    // The caption's key is built from the type number, type 0 giving SID_EQ_TYPE0. The band holds
    // frequency and Q as indices, so both are converted before they are shown.
    QString text = Text("SID_EQ_TYPE" + std::to_string(band.type)) + QLatin1Char(' ') +
                   QString::fromStdString(FormatFrequencyPlain(FreqFromIndex(band.freq)));
    if (response::BandHasGain(band.type)) text += QLatin1Char(' ') + QString::fromStdString(FormatEqGain(band.gain));
    return text + QStringLiteral(" Q ") + QString::fromStdString(QIndexText(band.q));
}

QString Filters() {
    return Text("SID_EQFILE_EQ_FILES_TXT_CFG");
}

}  // namespace

EqFileActions::EqFileActions(QMainWindow& window, UnitState& unit, ParameterOperations& operations,
                             InformationDialog& information, MeasuredCurves& measurements)
    : window_(window), unit_(unit), operations_(operations), information_(information),
      measurements_(measurements) {}

// Made on first use and then reused, so Apply is connected once and one click gives one edit. The
// window is the parent and deletes the dialog.
EqImportDialog& EqFileActions::Report() {
    if (dialog_) return *dialog_;
    dialog_ = new EqImportDialog(&window_);
    connect(dialog_, &EqImportDialog::ApplyRequested, this, [this] {
        // No import is waiting: the channel is cleared below after each Apply, so a second click
        // does not set the same bands again.
        if (pendingChannel_ < 0) return;
        response::ApplyFilterMapping(operations_, pendingChannel_, pendingMapping_);
        pendingChannel_ = -1;
        if (onBandsChanged) onBandsChanged();
    });
    ApplyControlHints(dialog_);
    return *dialog_;
}

EqFitDialog& EqFileActions::Fit() {
    if (fitDialog_) return *fitDialog_;
    fitDialog_ = new EqFitDialog(&window_);
    connect(fitDialog_, &EqFitDialog::SettingsChanged, this, [this] { FitSettingsChanged(); });
    connect(fitDialog_, &EqFitDialog::FitRequested, this, [this] { RunFit(); });
    connect(fitDialog_, &EqFitDialog::ApplyRequested, this, [this] { ApplyFit(); });
    connect(fitDialog_, &EqFitDialog::TargetFileRequested, this, [this] {
        const QString path = QFileDialog::getOpenFileName(fitDialog_, Text("SID_EQFILE_TARGET"), QString(),
                                                          MeasurementFilters());
        if (!path.isEmpty()) LoadTarget(path);
    });
    // Escape and the window's close button end in rejected too, so this one connection takes the
    // preview off the graph in those cases as well.
    connect(fitDialog_, &QDialog::rejected, this, [this] { EndFit(); });
    ApplyControlHints(fitDialog_);
    return *fitDialog_;
}

void EqFileActions::AskImport(int channel) {
    const QString path = QFileDialog::getOpenFileName(
        &window_, Text("SID_EQFILE_IMPORT_EQ_INTO").arg(OutputName(channel)), QString(), Filters());
    if (!path.isEmpty()) ImportFile(channel, path);
}

void EqFileActions::AskExport(int channel) {
    const QString rew = Text("SID_EQFILE_REW_FILTER_SETTINGS_TXT");
    const QString apo = Text("SID_EQFILE_EQUALIZER_APO_CONFIGURATION_TXT");
    QString chosen;
    const QString path = QFileDialog::getSaveFileName(
        &window_, Text("SID_EQFILE_EXPORT_EQ").arg(OutputName(channel)),
        OutputName(channel) + QStringLiteral("-eq.txt"), rew + QStringLiteral(";;") + apo, &chosen);
    // The dialog reports the file kind as the filter text itself, hence the comparison with the
    // very string passed in; anything else, an empty answer included, gives the REW format.
    if (!path.isEmpty()) ExportFile(channel, path, chosen == apo ? FilterTextFormat::Apo : FilterTextFormat::Rew);
}

// Reads, parses and maps in turn, each step running only while `problem` is empty, so the first
// failure is the one told. Nothing is set here: success stores the mapping and the channel, and
// the dialog's Apply carries it out.
void EqFileActions::ImportFile(int channel, const QString& path) {
    const QString title = Text("SID_EQFILE_INTO").arg(QFileInfo(path).fileName(), OutputName(channel));
    QString problem;
    const QByteArray bytes = ReadSmallFile(
        path, kFilterTextLimit, Text("SID_EQFILE_FILE_TOO_LARGE_EQ"),
        problem);
    FilterTextContent content;
    if (problem.isEmpty()) {
        try {
            content = ReadFilterText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
            // Text that parses but holds no filter settings is refused: mapped as it is, it could
            // give no bands at all, and an import makes missing bands flat.
            if (!content.filterSettings)
                problem = Text("SID_EQFILE_FILE_HOLDS_NO_FILTER");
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
        Report().ShowReport(title, problem, false);
        return;
    }
    QStringList lines;
    int number = 0;
    for (const response::MappedFilter& m : mapping.bands) {
        // Each arg call fills the lowest markers still open, so the order must stay that of the
        // text: line in the file, filter asked for, band number from 1, band as the unit holds it,
        // worst deviation in dB.
        lines << Text("SID_EQFILE_LINE_BAND_DB_OFF")
                     .arg(m.asked.line)
                     .arg(QString::fromStdString(response::AskedText(m.asked)))
                     .arg(++number)
                     .arg(BandLine(m.band), QString::number(m.worstDeviationDb, 'f', 2));
    }
    for (const auto& crossover : {mapping.highPass, mapping.lowPass}) {
        if (!crossover) continue;
        QStringList lineNumbers;
        QStringList asked;
        for (const TextFilter& f : crossover->asked) {
            lineNumbers << QString::number(f.line);
            asked << QString::fromStdString(response::AskedText(f));
        }
        const QString slope = QString::fromStdString(std::string(SlopeSelectorText(crossover->slopeCode)));
        const QString at = QString::fromStdString(FormatFrequencyPlain(FreqFromIndex(crossover->freq)));
        const QString side = crossover->highPass ? Text("SID_EQFILE_HIGH_PASS") : Text("SID_EQFILE_LOW_PASS");
        lines << Text("SID_EQFILE_DB_OFF_MOST")
                     .arg(lineNumbers.size() == 1 ? Text("SID_EQFILE_LINE") : Text("SID_EQFILE_LINES"),
                          lineNumbers.join(QStringLiteral(", ")), asked.join(QStringLiteral(" + ")), side, slope, at,
                          QString::number(crossover->worstDeviationDb, 'f', 2));
    }
    // Bands the file does not fill are made flat. With 3 bands mapped the line names band 4 as the
    // first of them; a full set gets no such line.
    if (mapping.bands.size() < static_cast<std::size_t>(kBands))
        lines << Text("SID_EQFILE_BANDS_BECOME_FLAT").arg(mapping.bands.size() + 1);
    if (content.preampDb)
        lines << Text("SID_EQFILE_NOT_TAKEN_PREAMP_DB")
                     .arg(QString::number(*content.preampDb, 'f', 2));
    for (const std::string& line : content.notTaken)
        lines << Text("SID_EQFILE_NOT_TAKEN").arg(QString::fromStdString(line));
    pendingChannel_ = channel;
    pendingMapping_ = mapping;
    Report().ShowReport(title, lines.join(QLatin1Char('\n')), true);
}

bool EqFileActions::ExportFile(int channel, const QString& path, FilterTextFormat format) {
    const std::string text = WriteFilterText(response::FiltersOfOutput(unit_.record, channel), format);
    try {
        WriteFileAtomically(path.toStdString(),
                            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    } catch (const FileError& e) {
        information_.ShowMessage(QString::fromStdString(e.what()));
        return false;
    }
    return true;
}

// --- Measurements and the fit ---

void EqFileActions::AskMeasurement(int channel) {
    const QString path = QFileDialog::getOpenFileName(
        &window_, Text("SID_EQFILE_MEASUREMENT").arg(OutputName(channel)), QString(),
        MeasurementFilters());
    if (!path.isEmpty()) LoadMeasurement(channel, path);
}

// The measurement is brought onto the frequency grid, the form in which MeasuredCurves takes it.
// When the file cannot be read, the method returns before Set and the output keeps the measurement
// it had.
bool EqFileActions::LoadMeasurement(int channel, const QString& path) {
    QString problem;
    const std::optional<response::Measurement> measurement = ReadMeasurementFile(path, problem);
    if (!measurement) {
        information_.ShowMessage(problem);
        return false;
    }
    std::optional<response::Curve> phase;
    if (!measurement->phaseDegrees.empty()) phase = response::MeasuredPhaseOnGrid(*measurement);
    measurements_.Set(channel, response::MeasurementOnGrid(*measurement), QFileInfo(path).fileName(), std::move(phase));
    return true;
}

void EqFileActions::ShowFit(int channel) {
    if (!measurements_.Has(channel)) return;
    // Set before Start: a settings change the dialog reports is filed under fitChannel_ and would
    // otherwise land with the output fitted before.
    fitChannel_ = channel;
    const std::size_t k = OutputIndex(channel);
    Fit().Start(Text("SID_EQFILE_FIT_BANDS")
                    .arg(OutputName(channel), measurements_.Name(channel)),
                fitSettings_[k], targetNames_[k]);
    measurements_.SetShown(channel, MeasuredCurves::Kind::Target, true);
    FitSettingsChanged();
    PlaceFitBesideItsGraph(channel);
}

// Finds the graph by its object name, fftDrawOut1 for the first output, so that name must stay in
// step with the view's. With no such graph on show the dialog is left where it is. ShowFit has
// made the dialog by then, hence the direct use of fitDialog_.
void EqFileActions::PlaceFitBesideItsGraph(int channel) {
    // The fit describes the predicted curve on the output's graph: it must not hide it.
    const auto* graph = window_.findChild<QWidget*>(QStringLiteral("fftDrawOut%1").arg(channel - kInputs + 1));
    QScreen* screen = window_.screen();
    if (!graph || !graph->isVisible() || !screen) return;
    fitDialog_->adjustSize();
    const QRect graphArea(graph->mapToGlobal(QPoint(0, 0)), graph->size());
    // The frame's size may not be known before the window is first shown, so the larger of both
    // sizes is taken in each direction.
    const QSize outer = fitDialog_->frameGeometry().size().expandedTo(fitDialog_->size());
    const QPoint frameAt = PlaceBeside(graphArea, outer, screen->availableGeometry());
    fitDialog_->move(frameAt);
}

bool EqFileActions::LoadTarget(const QString& path) {
    if (fitChannel_ < 0) return false;
    QString problem;
    const std::optional<response::Measurement> target = ReadMeasurementFile(path, problem);
    if (!target) {
        Fit().ShowResult(problem, false);
        return false;
    }
    const std::size_t k = OutputIndex(fitChannel_);
    // Curve and name are stored before ChooseTargetFile, whose change signal leads to
    // FitSettingsChanged, and that reads the curve from here.
    targetCurves_[k] = response::MeasurementOnGrid(*target);
    targetNames_[k] = QFileInfo(path).fileName();
    // The dialog turns to the file target and reports the change, which draws it.
    Fit().ChooseTargetFile(targetNames_[k]);
    return true;
}

void EqFileActions::FitSettingsChanged() {
    if (fitChannel_ < 0) return;
    const std::size_t k = OutputIndex(fitChannel_);
    const FitSettings settings = Fit().Settings();
    fitSettings_[k] = settings;
    TargetSpec target;
    target.lowHz = settings.lowHz;
    target.highHz = settings.highHz;
    if (settings.target == FitSettings::Target::Tilted) target.tiltDbPerOctave = settings.tiltDbPerOctave;
    if (settings.target == FitSettings::Target::File) target.file = targetCurves_[k];
    // A prediction made with the earlier settings no longer fits, so it goes until the next fit.
    measurements_.SetPreview(fitChannel_, std::nullopt);
    measurements_.SetTarget(fitChannel_, target);
}

// Builds the request from the measurement, the target and the record, then puts in the range,
// limits and movable parts chosen in the dialog. The bands found are kept for ApplyFit and shown
// as a preview; no edit is made here.
void EqFileActions::RunFit() {
    if (fitChannel_ < 0 || !measurements_.Has(fitChannel_)) return;
    const int channel = fitChannel_;
    const FitSettings settings = Fit().Settings();
    response::FitRequest request = response::OutputFitRequest(
        measurements_.Measured(channel), measurements_.TargetCurve(channel), unit_.record, channel);
    request.lowHz = settings.lowHz;
    request.highHz = settings.highHz;
    request.limits = settings.limits;
    request.movable = settings.movable;
    response::FitResult result;
    try {
        result = response::FitBands(request);
    } catch (const std::invalid_argument&) {
        Fit().ShowResult(Text("SID_EQFILE_RANGE_HOLDS_TOO_LITTLE"),
                         false);
        return;
    }
    fittedBands_ = result.bands;
    QStringList lines;
    for (std::size_t b = 0; b < result.bands.size(); ++b)
        lines << Text("SID_EQFILE_BAND").arg(b + 1).arg(BandLine(result.bands[b]));
    lines << Text("SID_EQFILE_RMS_DIFFERENCE_DB_DB")
                 .arg(QString::number(result.rmsBeforeDb, 'f', 2), QString::number(result.rmsAfterDb, 'f', 2),
                      QString::number(result.worstBeforeDb, 'f', 2), QString::number(result.worstAfterDb, 'f', 2))
                 .arg(result.points);
    measurements_.SetShown(channel, MeasuredCurves::Kind::Predicted, true);
    measurements_.SetPreview(channel, response::ResponseWithBands(unit_.record, channel, result.bands));
    Fit().ShowResult(lines.join(QLatin1Char('\n')), true);
}

// EndFit comes first and clears fitChannel_, hence the local copy. It also drops the preview, so
// the graph is free to show the record's own curve once the bands are set.
void EqFileActions::ApplyFit() {
    if (fitChannel_ < 0) return;
    const int channel = fitChannel_;
    EndFit();
    operations_.SetOutputBands(channel, fittedBands_);
    if (onBandsChanged) onBandsChanged();
}

// Can be called again without effect, as the first call clears the channel. Settings, target name
// and target curve stay for the output's next fit.
void EqFileActions::EndFit() {
    if (fitChannel_ < 0) return;
    measurements_.SetPreview(fitChannel_, std::nullopt);
    fitChannel_ = -1;
}

}  // namespace korvade
