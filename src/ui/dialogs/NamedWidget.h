#pragma once
#include <QLatin1String>

namespace korvade {

// Gives a new control the object name tests and tools find it by, and returns it.
template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

}  // namespace korvade
