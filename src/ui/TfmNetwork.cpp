#include "ui/TfmNetwork.h"

namespace korvade {

TfmNetwork::TfmNetwork(QWidget* parent) : QDialog(parent) { setObjectName(QStringLiteral("fmNetwork")); }

}  // namespace korvade
