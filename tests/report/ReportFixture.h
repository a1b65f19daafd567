#pragma once
// Presets and backups with a distinct value in every channel, and the report's text as pdftotext
// reads it.
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <cstring>
#include <string>
#include <vector>

#include "common/ScratchDir.h"
#include "model/PresetRecord.h"
#include "presets/PresetFile.h"
#include "presets/UnitFile.h"

namespace korvade::test {

// A preset whose channels differ from each other in every field a table shows, so a value printed
// under the wrong channel is caught.
inline PresetRecord DistinctPreset(const std::string& name) {
    PresetRecord r = DefaultRecord();
    for (std::size_t i = 0; i < rec::kPresetNameSize; ++i)
        r.PresetName()[i] = i < name.size() ? static_cast<std::uint8_t>(name[i]) : ' ';
    for (int c = 0; c < kChannels; ++c) {
        const std::string channelName = "Ch" + std::to_string(c) + "x";
        auto field = r.Name(c);
        for (std::size_t i = 0; i < field.size(); ++i)
            field[i] = i < channelName.size() ? static_cast<std::uint8_t>(channelName[i]) : ' ';
        r.SetGain(c, static_cast<std::uint16_t>(100 + 37 * c));
        r.SetMute(c, c % 3 == 1);
        r.SetPolarity(c, static_cast<std::uint16_t>(c % 2));
    }
    for (int c = kInputs; c < kChannels; ++c) {
        const int k = c - kInputs;
        r.SetMatrixMask(c, static_cast<std::uint16_t>(1u << k | (k == 2 ? 1u : 0u)));
        r.SetDelay(c, static_cast<std::uint16_t>(441 * (k + 1) + 17));
        r.SetHighPass(c, static_cast<std::uint16_t>(40 + 5 * k), static_cast<std::uint8_t>(1 + k));
        r.SetLowPass(c, static_cast<std::uint16_t>(250 - 7 * k), static_cast<std::uint8_t>(k == 3 ? 0 : 5 + k));
        for (int b = 0; b < kBands; ++b)
            r.SetBand(
                c, b,
                PeqBand{static_cast<std::uint16_t>(60 + 13 * b + 3 * k), static_cast<std::uint16_t>(30 + 35 * b + k),
                        static_cast<std::uint8_t>(20 + 9 * b + k), static_cast<std::uint8_t>((b + k) % 7)});
        r.SetPeqBypassMask(c, static_cast<std::uint16_t>(1u << k));
    }
    return r;
}

inline std::vector<std::uint8_t> PresetBytes(const PresetRecord& record) {
    const auto bytes = PresetFileBytes(record);
    return {bytes.begin(), bytes.end()};
}

inline std::vector<std::uint8_t> BackupBytes(const UnitFileContent& content) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kUnitFileSize);
    for (std::size_t i = 0; i < kSignatureSize; ++i) bytes.push_back(static_cast<std::uint8_t>(kFileSignature[i]));
    bytes.insert(bytes.end(), content.header.begin(), content.header.end());
    for (const auto& block : content.blocks) bytes.insert(bytes.end(), block.begin(), block.end());
    return bytes;
}

// The text of a PDF with its layout kept (a table row on one line); empty when pdftotext fails.
inline QString PdfText(const std::string& pdfPath) {
    QProcess p;
    p.start("pdftotext", {"-layout", "-enc", "UTF-8", QString::fromStdString(pdfPath), "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A row of a two-column table as pdftotext lays it out: the name, blanks, the value, on one line.
inline QRegularExpression PdfRow(const std::string& name, const std::string& value) {
    return QRegularExpression("^\\s*" + QRegularExpression::escape(QString::fromStdString(name)) + "\\s{2,}" +
                                  QRegularExpression::escape(QString::fromStdString(value)) + "\\s*$",
                              QRegularExpression::MultilineOption);
}

}  // namespace korvade::test
