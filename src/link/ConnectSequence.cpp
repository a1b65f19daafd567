/*
 * Takes a new link step by step to the online state. Begin sends the first command and each
 * handler acts on one reply, then sends the next request, rejects the unit or hands over to the
 * unlock exchange or the read-all chain. The handlers therefore rely on being called in the order
 * opened, identity, status.
 */
#include "link/ConnectSequence.h"

#include "link/LinkProcessor.h"
#include "link/ReadAllChain.h"
#include "link/Session.h"
#include "link/UnlockExchange.h"
#include "protocol/Commands.h"
#include "protocol/Replies.h"

namespace korvade {

using namespace sessiontiming;

namespace {
constexpr bool kAppend = true;
}  // namespace

void ConnectSequence::Begin(LinkProcessor& link) {
    switch (link.Kind()) {
        case LinkKind::Serial:
            link.SetTimeout(kOpeningTimeoutMs);
            link.SetRetries(kSerialOpeningRetries);
            break;
        case LinkKind::Usb:
            link.SetTimeout(kOpeningTimeoutMs);
            link.SetRetries(kUsbOpeningRetries);
            break;
        case LinkKind::Network:
            link.SetTimeout(kNetworkOpeningTimeoutMs);
            link.SetRetries(kNetworkOpeningRetries);
            break;
    }
    session_.SetState(LinkState::Connecting);
    session_.Send(cmd::OpenLink, kAppend);
}

void ConnectSequence::HandleOpened(LinkProcessor& link) {
    link.SetTimeout(kOpeningTimeoutMs);
    session_.SetState(LinkState::Connected);
    session_.Send(cmd::Identity, kAppend);
    link.SetPollSuspended(false);
    link.SetRetries(1);
    link.SetTimeout(kIdentityTimeoutMs);
}

// The reject command goes out before the disconnect is scheduled, while the link is still there to
// carry it.
void ConnectSequence::RejectUnit(const char* infoKey) {
    session_.SendCommand(PlainCommand(kRejectDeviceId, cmd::Reject), kAppend);
    session_.link_->SetPollSuspended(true);
    session_.NotifyInformation(infoKey);
    session_.state_ = LinkState::Offline;  // reported when the link is dropped
    session_.ScheduleDisconnect();
}

void ConnectSequence::HandleIdentity(const Message& reply) {
    // The listener hears of a found unit before the model is checked, so a rejected unit counts as
    // found too.
    if (ScanListener* listener = session_.CurrentScanListener()) listener->ScanResult(true);
    model_ = ReadModelString(reply.payload);
    // "KORVADE V011" passes this test and fails the next one, so it is reported as a wrong
    // version, not a wrong unit.
    if (model_.compare(0, 7, kModelFamily) != 0 || model_.size() < 7) {
        RejectUnit("SID_INFO_ERROR_UNIT");
        return;
    }
    if (model_.size() < 12 || model_.compare(0, 12, kModelVersion) != 0) {
        RejectUnit("SID_INFO_ERROR_VERSION");
        return;
    }
    session_.SetState(LinkState::Online);
    LinkProcessor& link = *session_.link_;
    link.SetTimeout(link.Kind() == LinkKind::Usb ? kUsbOnlineTimeoutMs : kOnlineTimeoutMs);
    session_.Send(cmd::Status, kAppend);
}

void ConnectSequence::HandleStatus(const Message& reply) {
    UnitStatus status = ReadUnitStatus(reply.payload);
    sourceSwitch_ = status.sourceSwitch;
    // The source switch is stored before this branch, so it is known for a locked unit too.
    if (status.locked) {
        unlock_.Begin();
        return;
    }
    readAll_.Start(false);
}

}  // namespace korvade
