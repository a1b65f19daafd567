#pragma once
#include <QObject>
#include <functional>

#include "link/Session.h"
#include "ui/dialogs/ChannelNameDialog.h"

class QWidget;

namespace korvade {

class CopyDialog;
class LinkDialog;

// Whole channels: their link groups (the link dialog), the copy of one channel onto another, and
// their names (one from the Matrix view's name labels, or all eight in the name list). The dialogs
// belong to the main window and are made when first needed; the procedures run on the session.
class ChannelActions : public QObject {
    Q_OBJECT

  public:
    ChannelActions(QWidget& window, Session& session);

    void ShowLinks();
    void ShowCopy();
    void ShowNameList();
    // The name label of `channel` was clicked; `text` is what it shows.
    void AskName(int channel, const QString& text);
    // The link grids follow the record (every fill of the panels).
    void FillFromRecord();

    // After a Set that changed the groups.
    std::function<void()> onLinksChanged;
    // After a channel took a new name.
    std::function<void(int channel)> onRenamed;

  private:
    void Rename(int channel, const ChannelNameBytes& name);
    LinkDialog& Links();
    CopyDialog& Copy();
    ChannelNameDialog& Name();
    ChannelNamesDialog& Names();

    QWidget& window_;
    Session& session_;
    LinkDialog* linkDialog_ = nullptr;
    CopyDialog* copyDialog_ = nullptr;
    ChannelNameDialog* nameDialog_ = nullptr;
    ChannelNamesDialog* namesDialog_ = nullptr;
};

}  // namespace korvade
