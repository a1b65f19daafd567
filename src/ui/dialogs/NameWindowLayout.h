#pragma once

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace korvade {

// The layout both name windows (a channel's and a preset's) share: the title across the top, the
// caption beside the name field, OK and Cancel at the right below. OK is the default button and
// Cancel rejects the window.
void LayOutNameWindow(QDialog* window, QLabel* title, QLabel* caption, QWidget* field, QPushButton* ok,
                      QPushButton* cancel);

}  // namespace korvade
