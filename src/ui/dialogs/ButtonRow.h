#pragma once
#include <initializer_list>

class QHBoxLayout;
class QWidget;

namespace korvade {

// A window's row of buttons, at the right: a stretch, then the buttons in order.
QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> buttons);

}  // namespace korvade
