#pragma once
#include <QLatin1String>
#include <QString>

#include "model/LinkGroup.h"

namespace korvade {

// Gives a new control the object name tests and tools find it by, and returns it.
template <typename Widget>
Widget* Named(Widget* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
    return Named(widget, QString(QLatin1String(name)));
}

// The suffix of a channel's control names: "InA".."InD", "Out1".."Out4".
inline QString ChannelSuffix(int channel) { return QString::fromStdString(ChannelLabel(channel)); }

// Names a control after its role and channel ("isGateThreshold" + "InA") and tags it with the channel.
template <typename Widget>
Widget* Tagged(Widget* widget, const char* role, int channel) {
    Named(widget, QLatin1String(role) + ChannelSuffix(channel));
    widget->setProperty("tag", channel);
    return widget;
}

}  // namespace korvade
