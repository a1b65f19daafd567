#include "ui/mainwindow/ChannelActions.h"

#include "procedures/UnitProcedures.h"
#include "ui/dialogs/CopyDialog.h"
#include "ui/dialogs/LinkDialog.h"

namespace korvade {

ChannelActions::ChannelActions(QWidget& window, Session& session)
    : session_(session),
      linkDialog_(new LinkDialog(&window)),
      copyDialog_(new CopyDialog(&window)),
      nameDialog_(new ChannelNameDialog(&window)),
      namesDialog_(new ChannelNamesDialog(&window)) {
    connect(linkDialog_, &LinkDialog::SetRequested, this, [this](const std::array<int, 8>& follow) {
        if (SetLinkGroups(session_, follow) && onLinksChanged) onLinksChanged();
    });
    // Leaving without Set puts the grids back as the record has them.
    connect(linkDialog_, &QDialog::rejected, this, [this] {
        if (linkDialog_->Changed()) linkDialog_->SetFromRecord(session_.Unit().record);
    });
    connect(copyDialog_, &CopyDialog::CopyRequested, this,
            [this](int source, int destination) { CopyChannel(session_, source, destination, true); });
    connect(nameDialog_, &ChannelNameDialog::Renamed, this, &ChannelActions::Rename);
    connect(namesDialog_, &ChannelNamesDialog::Renamed, this, &ChannelActions::Rename);
    FillFromRecord();
}

void ChannelActions::ShowLinks() { linkDialog_->ShowLinks(); }

void ChannelActions::ShowCopy() { copyDialog_->ShowCopy(); }

void ChannelActions::ShowNameList() {
    std::array<ChannelNameBytes, 8> names{};
    for (int channel = 0; channel < 8; ++channel) {
        auto field = session_.Unit().record.Name(channel);
        std::copy(field.begin(), field.end(), names[static_cast<std::size_t>(channel)].begin());
    }
    namesDialog_->Ask(names);
}

void ChannelActions::AskName(int channel, const QString& text) { nameDialog_->Ask(channel, text); }

void ChannelActions::FillFromRecord() { linkDialog_->SetFromRecord(session_.Unit().record); }

void ChannelActions::Rename(int channel, const ChannelNameBytes& name) {
    session_.Operations().SetChannelName(channel, name);
    if (onRenamed) onRenamed(channel);
}

}  // namespace korvade
