/*
 * Opens the channel dialogs and turns what they report into session procedures. Each dialog is
 * built and wired on first use by its accessor, then kept and reused; as a child of the main
 * window it is deleted with that window. Results come back as signals, and new links or names are
 * passed on through two callbacks, either of which may be empty.
 */
#include "ui/mainwindow/ChannelActions.h"

#include "procedures/UnitProcedures.h"
#include "ui/dialogs/CopyDialog.h"
#include "ui/dialogs/LinkDialog.h"

namespace korvade {

ChannelActions::ChannelActions(QWidget& window, Session& session) : window_(window), session_(session) {}

LinkDialog& ChannelActions::Links() {
    if (linkDialog_) return *linkDialog_;
    linkDialog_ = new LinkDialog(&window_);
    connect(linkDialog_, &LinkDialog::SetRequested, this, [this](const std::array<int, 8>& follow) {
        // onLinksChanged runs only when SetLinkGroups returns true.
        if (SetLinkGroups(session_, follow) && onLinksChanged) onLinksChanged();
    });
    // Leaving without Set puts the grids back as the record has them.
    connect(linkDialog_, &QDialog::rejected, this, [this] {
        if (linkDialog_->Changed()) linkDialog_->SetFromRecord(session_.Unit().record);
    });
    // A new dialog has missed every earlier FillFromRecord, so it takes the record here.
    linkDialog_->SetFromRecord(session_.Unit().record);
    return *linkDialog_;
}

CopyDialog& ChannelActions::Copy() {
    if (copyDialog_) return *copyDialog_;
    copyDialog_ = new CopyDialog(&window_);
    connect(copyDialog_, &CopyDialog::CopyRequested, this,
            [this](int source, int destination) { CopyChannel(session_, source, destination, true); });
    return *copyDialog_;
}

ChannelNameDialog& ChannelActions::Name() {
    if (nameDialog_) return *nameDialog_;
    nameDialog_ = new ChannelNameDialog(&window_);
    connect(nameDialog_, &ChannelNameDialog::Renamed, this, &ChannelActions::Rename);
    return *nameDialog_;
}

ChannelNamesDialog& ChannelActions::Names() {
    if (namesDialog_) return *namesDialog_;
    namesDialog_ = new ChannelNamesDialog(&window_);
    connect(namesDialog_, &ChannelNamesDialog::Renamed, this, &ChannelActions::Rename);
    return *namesDialog_;
}

void ChannelActions::ShowLinks() { Links().ShowLinks(); }

void ChannelActions::ShowCopy() { Copy().ShowCopy(); }

void ChannelActions::ShowNameList() {
    // Starts zeroed, so a name field shorter than ChannelNameBytes ends in zeros; a longer one
    // would not fit the copy below.
    std::array<ChannelNameBytes, 8> names{};
    for (int channel = 0; channel < 8; ++channel) {
        auto field = session_.Unit().record.Name(channel);
        std::copy(field.begin(), field.end(), names[static_cast<std::size_t>(channel)].begin());
    }
    Names().Ask(names);
}

void ChannelActions::AskName(int channel, const QString& text) { Name().Ask(channel, text); }

void ChannelActions::FillFromRecord() {
    if (linkDialog_) linkDialog_->SetFromRecord(session_.Unit().record);
}

// Both name dialogs end here, so a single rename and one from the list take the same path.
void ChannelActions::Rename(int channel, const ChannelNameBytes& name) {
    session_.Operations().SetChannelName(channel, name);
    if (onRenamed) onRenamed(channel);
}

}  // namespace korvade
