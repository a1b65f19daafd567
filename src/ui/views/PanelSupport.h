#pragma once
#include <QHBoxLayout>
#include <QLabel>
#include <QString>
#include <vector>

#include "model/LinkGroup.h"
#include "model/PresetRecord.h"
#include "ui/widgets/ObjectNames.h"

namespace korvade {

// The look of a view's value fields and pressed buttons.
inline constexpr char kControlsStyle[] =
    "QLineEdit { background: #f4f6f8; }"
    "QPushButton:checked { background: #f0c040; }";

// The widget a view's controls sit in, centred across its parameter group with stretch either side.
inline QWidget* CentredContent(QWidget* paramGroup, const QString& name, const QString& styleSheet) {
    auto* content = new QWidget(paramGroup);
    content->setObjectName(name);
    content->setStyleSheet(styleSheet);
    auto* outer = new QHBoxLayout(paramGroup);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addStretch(1);
    outer->addWidget(content);
    outer->addStretch(1);
    return content;
}

// The other channels of a channel's link group: the ones whose controls follow its edits.
inline std::vector<int> FollowersOf(const PresetRecord& record, int channel) {
    std::vector<int> followers;
    for (int member : LinkGroupOf(record, channel)) {
        if (member != channel && member >= 0 && member < 8) followers.push_back(member);
    }
    return followers;
}

// Shows an edit of `channel` on the controls of the other members of its link group (`show` is
// called with each). `show` moves the controls without announcing it, so the unit hears the one
// command of the edit, which the parameter operations apply to the whole group.
template <typename Show>
void MirrorToFollowers(const PresetRecord& record, int channel, Show show) {
    for (int member : FollowersOf(record, channel)) show(member);
}

}  // namespace korvade
