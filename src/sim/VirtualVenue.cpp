/*
 * Builds a row of virtual units on consecutive loopback addresses and runs a TCP and a UDP server
 * for each. The constructor checks the options, then creates the members with their addresses and
 * content; nothing listens until Start. Start serves the members in order and hands the port
 * numbers on by reference, so the numbers unit 1 obtains are the ones the others must bind. When
 * one bind fails, all servers are dropped, but the units and twins keep their content for the next
 * attempt.
 */
#include "sim/VirtualVenue.h"

#include <algorithm>
#include <stdexcept>

#include "sim/DemoPreset.h"

namespace korvade {

namespace {
// x.x.x.255 is left out, so unit addresses end in 1 to 254.
constexpr int kLastHostOctet = 254;
// The output whose first EQ band differs from unit to unit in each venue preset (Out1, Out3).
constexpr int kMainVariedOutput = 4;
constexpr int kBandVariedOutput = 6;
// That band's gain code: 9.0 dB below 0 dB for unit 1, one step (0.1 dB) more per unit.
constexpr int kVariedGainFirst = 30;
// The codes run from 30 to 210 and then start over: unit 182 has the same gain as unit 1.
constexpr int kVariedGainSteps = 181;

// Pads a short text with spaces and cuts a long one at the field size; no terminating zero is
// added.
std::array<std::uint8_t, rec::kPresetNameSize> PresetName(const std::string& text) {
    std::array<std::uint8_t, rec::kPresetNameSize> name;
    name.fill(' ');
    std::copy_n(text.begin(), std::min(text.size(), name.size()), name.begin());
    return name;
}

// The demonstration preset named `name`, with the first band of `output` at a gain that depends on k.
PresetRecord VenuePreset(int k, int output, const std::string& name) {
    PresetRecord record = DemonstrationRecord();
    // The band is read whole and written back with only its gain changed, so its other settings
    // stay those of the demonstration preset.
    PeqBand band = record.Band(output, 0);
    // Unit 5 gets 30 + 4 = 34, which is 8.6 dB below 0 dB.
    band.gain = static_cast<std::uint16_t>(kVariedGainFirst + (k - 1) % kVariedGainSteps);
    record.SetBand(output, 0, band);
    auto bytes = PresetName(name);
    std::copy(bytes.begin(), bytes.end(), record.PresetName().begin());
    return record;
}
}  // namespace

// The ports are read from options_, which is declared before them, because the parameter has
// already been moved from.
VirtualVenue::VirtualVenue(VenueOptions options)
    : options_(std::move(options)),
      tcpPort_(options_.tcpPort),
      udpPort_(options_.udpPort),
      discoveryPort_(options_.discoveryPort) {
    if (std::string why = CheckOptions(options_); !why.empty()) throw std::invalid_argument(why);
    const quint32 first = options_.firstAddress.toIPv4Address();
    for (int k = 1; k <= options_.units; ++k) {
        auto member = std::make_unique<Member>();
        member->address = QHostAddress(first + static_cast<quint32>(k - 1));
        // The member must be in the list before MakeUnit runs, since that reads the address
        // through At(k).
        units_.push_back(std::move(member));
        units_.back()->unit = MakeUnit(k);
    }
}

// A Member declares its servers last, so they are destroyed before the units and the twin filter
// they were given.
VirtualVenue::~VirtualVenue() = default;

std::string VirtualVenue::CheckOptions(const VenueOptions& options) {
    if (options.units < 1) return "a venue has at least 1 unit, not " + std::to_string(options.units);
    bool isIpv4 = false;
    const quint32 first = options.firstAddress.toIPv4Address(&isIpv4);
    const std::string text = options.firstAddress.toString().toStdString();
    if (!isIpv4 || !options.firstAddress.isLoopback()) return "the first address " + text + " is no IPv4 loopback address";
    const int lastOctet = static_cast<int>(first & 0xFF);
    if (lastOctet < 1) return "the first address " + text + " ends in 0";
    const int lastUnitOctet = lastOctet + options.units - 1;
    if (lastUnitOctet > kLastHostOctet)
        return std::to_string(options.units) + " units from " + text + " reach past x.x.x." +
               std::to_string(kLastHostOctet) + " (at most " + std::to_string(kLastHostOctet - lastOctet + 1) +
               " fit)";
    if (options.units > kMaxUnits)
        return "a venue has at most " + std::to_string(kMaxUnits) + " units, not " + std::to_string(options.units);
    return "";
}

VirtualVenue::Member& VirtualVenue::At(int k) {
    if (k < 1 || k > Size()) throw std::out_of_range("no venue unit " + std::to_string(k));
    return *units_[static_cast<std::size_t>(k - 1)];
}

const VirtualVenue::Member& VirtualVenue::At(int k) const {
    if (k < 1 || k > Size()) throw std::out_of_range("no venue unit " + std::to_string(k));
    return *units_[static_cast<std::size_t>(k - 1)];
}

// Used for twins as well: the result depends on the options and k alone, so a twin gets the
// starting content, not what unit k has been changed to since.
std::unique_ptr<VirtualUnit> VirtualVenue::MakeUnit(int k) const {
    UnitOptions options = options_.unit;
    const quint32 address = At(k).address.toIPv4Address();
    for (std::size_t i = 0; i < options.ipAddress.size(); ++i)
        options.ipAddress[i] = static_cast<std::uint8_t>(address >> (24 - 8 * i));
    auto unit = std::make_unique<VirtualUnit>(options);
    if (options_.state) {
        unit->LoadState(*options_.state);
    } else {
        const std::string number = std::to_string(k);
        PresetRecord main = VenuePreset(k, kMainVariedOutput, "Main " + number);
        PresetRecord band = VenuePreset(k, kBandVariedOutput, "Band " + number);
        unit->Memory().Store(0, main, main.PresetName());
        unit->Memory().Store(1, band, band.PresetName());
    }
    // Memory counts from 0 and Recall from 1, so both calls mean U01. A backup may leave that
    // place empty, and then nothing is recalled.
    if (unit->Memory().Used(0)) unit->Recall(1);
    return unit;
}

// Ports go in as requested and come out as bound. On failure the servers made so far stay in the
// member; Start clears them through StopAll.
bool VirtualVenue::Serve(Member& member, quint16& tcp, quint16& udp, quint16& discovery, std::string& error) {
    member.twins.Clear();
    // Both servers share the member's one twin filter, which is emptied before they are made.
    member.tcp = std::make_unique<UnitTcpServer>(*member.unit, &member.twins);
    member.udp = std::make_unique<UnitUdpServer>(*member.unit, &member.twins);
    member.udp->SetSecondUnit(member.twin.get());
    if (!member.tcp->Listen(tcp, error, member.address)) return false;
    // When 0 was asked for, this turns it into the number obtained, which the next member then has
    // to bind too.
    tcp = member.tcp->Port();
    if (!member.udp->Bind(udp, error, member.address)) return false;
    udp = member.udp->Port();
    if (!member.udp->BindDiscovery(discovery, error, member.address)) return false;
    discovery = member.udp->DiscoveryPort();
    return true;
}

// The ports are copies, so options_ keeps its zeros for another attempt, and the port fields
// change only after every unit is served.
bool VirtualVenue::ServeAll(quint16 tcp, quint16 udp, quint16 discovery, std::string& error) {
    for (auto& member : units_) {
        if (!Serve(*member, tcp, udp, discovery, error)) return false;
    }
    tcpPort_ = tcp;
    udpPort_ = udp;
    discoveryPort_ = discovery;
    return true;
}

// Also works after a partial start: resetting a server that was never made does nothing.
void VirtualVenue::StopAll() {
    for (auto& member : units_) {
        member->tcp.reset();
        member->udp.reset();
    }
    started_ = false;
}

bool VirtualVenue::Start(std::string& error) {
    if (started_) return true;
    // One port left at 0 is enough to make a retry worthwhile; with fixed numbers there is a
    // single attempt.
    const bool picksPorts = options_.tcpPort == 0 || options_.udpPort == 0 || options_.discoveryPort == 0;
    // Free numbers on unit 1's address may be taken on another one: then pick again.
    const int attempts = picksPorts ? kFreePortAttempts : 1;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        error.clear();
        if (ServeAll(options_.tcpPort, options_.udpPort, options_.discoveryPort, error)) {
            started_ = true;
            return true;
        }
        // Releases the ports bound before the failure, so the next attempt can pick afresh and a
        // final failure leaves nothing served.
        StopAll();
    }
    return false;
}

bool VirtualVenue::MulticastJoined() const {
    // started_ is tested first because the UDP servers do not exist before a start.
    return started_ && std::all_of(units_.begin(), units_.end(), [](const auto& m) { return m->udp->MulticastJoined(); });
}

// Gives the reason of the first unit that failed to join; empty when the venue runs and all have
// joined.
std::string VirtualVenue::MulticastError() const {
    for (const auto& member : units_)
        if (member->udp && !member->udp->MulticastJoined()) return member->udp->MulticastError();
    return started_ ? "" : "not started";
}

VirtualUnit& VirtualVenue::AddTwin(int k) {
    Member& member = At(k);
    if (!member.twin) {
        member.twin = MakeUnit(k);
        // On a venue not yet served there is no UDP server to tell; Serve hands the twin over
        // later.
        if (member.udp) member.udp->SetSecondUnit(member.twin.get());
    }
    return *member.twin;
}

}  // namespace korvade
