/*
 * Reads and writes the user's window place, language and last connection through a QSettings
 * store. The setters write values as they get them, and the getters do the checking, because the
 * file may have been edited or damaged in between. A value that fails its check reads as not kept,
 * so callers need only one fallback. Without a store, getters return empty results and setters do
 * nothing.
 */
#include "ui/app/EditorSettings.h"

#include <QHostAddress>
#include <QSettings>
#include <array>
#include <cstdlib>
#include <utility>

namespace korvade {

namespace {

// Only read and removed here; SetPlace writes the area and maximized keys instead.
constexpr char kOldGeometryKey[] = "window/geometry";
constexpr char kAreaKey[] = "window/area";
constexpr char kMaximizedKey[] = "window/maximized";
// A window smaller than this was not the editor's: a damaged or edited file.
constexpr int kLeastSide = 100;
// Limits the position as well as the size, in both directions from zero.
constexpr int kMostSide = 100000;
constexpr char kLanguageKey[] = "language";
constexpr char kKindKey[] = "connection/kind";
constexpr char kPortKey[] = "connection/port";
constexpr char kHostKey[] = "connection/host";
constexpr char kUdpKey[] = "connection/udpPort";
constexpr char kTcpKey[] = "connection/tcpPort";

// These names are what the settings file holds, so changing one makes connections saved under it
// read as not kept. A new kind needs an entry here, or SetLastConnection would leave the previous
// kind in the file.
constexpr std::array<std::pair<ConnectionTarget::Kind, const char*>, 4> kKindNames{{
    {ConnectionTarget::Kind::Scan, "scan"},
    {ConnectionTarget::Kind::Serial, "serial"},
    {ConnectionTarget::Kind::Network, "network"},
    {ConnectionTarget::Kind::Usb, "usb"},
}};

// The range check comes before the cast, as a quint16 would turn 65537 into 1.
std::optional<quint16> PortValue(const QVariant& value) {
    bool ok = false;
    const int port = value.toInt(&ok);
    if (!ok || port < 1 || port > 65535) return std::nullopt;
    return static_cast<quint16>(port);
}

}  // namespace

EditorSettings::EditorSettings(std::unique_ptr<QSettings> store) : store_(std::move(store)) {}

// Defined here, where QSettings is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
EditorSettings::~EditorSettings() = default;

std::unique_ptr<EditorSettings> EditorSettings::ForUser() {
    return std::make_unique<EditorSettings>(
        std::make_unique<QSettings>(QStringLiteral("Belmarq"), QStringLiteral("korvade-editor")));
}

std::optional<WindowPlace> EditorSettings::Place() const {
    if (!store_) return std::nullopt;
    const QVariant area = store_->value(QLatin1String(kAreaKey));
    // A missing key gives an invalid QVariant, which cannot convert and so ends here as well.
    if (!area.canConvert<QRect>()) return std::nullopt;
    WindowPlace place{area.toRect(), store_->value(QLatin1String(kMaximizedKey), false).toBool()};
    const QSize size = place.normal.size();
    // The limits themselves are accepted: a width of 100 is kept, 99 is not. Negative positions
    // such as x = -1920 pass, since a screen may lie to the left of the main one.
    if (size.width() < kLeastSide || size.height() < kLeastSide || size.width() > kMostSide ||
        size.height() > kMostSide || std::abs(place.normal.x()) > kMostSide || std::abs(place.normal.y()) > kMostSide)
        return std::nullopt;
    return place;
}

void EditorSettings::SetPlace(const WindowPlace& place) {
    if (!store_) return;
    store_->setValue(QLatin1String(kAreaKey), place.normal);
    store_->setValue(QLatin1String(kMaximizedKey), place.maximized);
    // Once a new place is written, OldGeometry() returns empty, so the outdated state cannot
    // compete with it.
    store_->remove(QLatin1String(kOldGeometryKey));
}

QByteArray EditorSettings::OldGeometry() const {
    return store_ ? store_->value(QLatin1String(kOldGeometryKey)).toByteArray() : QByteArray();
}

QString EditorSettings::Language() const {
    if (!store_) return {};
    const QString language = store_->value(QLatin1String(kLanguageKey)).toString();
    return language == QLatin1String("en") || language == QLatin1String("de") ? language : QString();
}

void EditorSettings::SetLanguage(const QString& language) {
    if (store_) store_->setValue(QLatin1String(kLanguageKey), language);
}

// Rebuilds the target from its keys and gives up as a whole when a needed part is bad, rather than
// returning a half-valid one.
std::optional<ConnectionTarget> EditorSettings::LastConnection() const {
    if (!store_) return std::nullopt;
    const QString kind = store_->value(QLatin1String(kKindKey)).toString();
    ConnectionTarget target;
    bool known = false;
    for (const auto& [value, name] : kKindNames) {
        if (kind == QLatin1String(name)) {
            target.kind = value;
            known = true;
        }
    }
    if (!known) return std::nullopt;
    // A missing port key falls back to the target's own default; a key with an unusable value
    // discards the connection.
    auto udp = PortValue(store_->value(QLatin1String(kUdpKey), target.ports.udp));
    auto tcp = PortValue(store_->value(QLatin1String(kTcpKey), target.ports.tcp));
    if (!udp || !tcp) return std::nullopt;
    target.ports = NetPorts{*udp, *tcp};
    target.port = store_->value(QLatin1String(kPortKey)).toString().toStdString();
    target.host = store_->value(QLatin1String(kHostKey)).toString().toStdString();
    // Only the field the kind depends on is checked; for a scan or USB, the port and host are
    // passed on as stored.
    if (target.kind == ConnectionTarget::Kind::Serial && target.port.empty()) return std::nullopt;
    if (target.kind == ConnectionTarget::Kind::Network) {
        QHostAddress address;
        if (!address.setAddress(QString::fromStdString(target.host)) ||
            address.protocol() != QAbstractSocket::IPv4Protocol)
            return std::nullopt;
    }
    return target;
}

void EditorSettings::SetLastConnection(const ConnectionTarget& target) {
    if (!store_) return;
    for (const auto& [value, name] : kKindNames)
        if (target.kind == value) store_->setValue(QLatin1String(kKindKey), QLatin1String(name));
    // Written for every kind, so that no field of an earlier target survives beside the new kind.
    store_->setValue(QLatin1String(kPortKey), QString::fromStdString(target.port));
    store_->setValue(QLatin1String(kHostKey), QString::fromStdString(target.host));
    store_->setValue(QLatin1String(kUdpKey), target.ports.udp);
    store_->setValue(QLatin1String(kTcpKey), target.ports.tcp);
}

}  // namespace korvade
