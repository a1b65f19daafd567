/*
 * Lets the user say where the unit is to be looked for and turns the fields into a
 * ConnectionTarget. ShowChoice writes a target into the fields and Choice reads one back. A change
 * of the kind, the device or the address runs UpdateState, which asks Choice whether the fields
 * are usable and sets the problem line and the Connect button accordingly. Connect reads the
 * choice again, closes the window and emits it; no link is opened here.
 */
#include "ui/dialogs/ConnectionDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "link/SerialPorts.h"
#include "ui/app/UiText.h"
#include "ui/widgets/ObjectNames.h"
#include "ui/dialogs/ButtonRow.h"

namespace korvade {

namespace {

QSpinBox* PortField(const char* name) {
    auto* field = Named(new QSpinBox, name);
    // The upper limit is the largest 16-bit number, so the casts to quint16 in Choice lose
    // nothing.
    field->setRange(1, 65535);
    return field;
}

// Four dotted decimal numbers up to 255: the short forms ("127.1") that an address parser also
// takes are more likely a typing slip here.
bool IsIpv4(const QString& text) {
    // Empty parts are kept by the split: "1..2.3" gives four parts and fails on the empty one
    // below, while "127.1" gives two and fails at the count.
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4) return false;
    for (const QString& part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        // The number parser also accepts a sign, so the test of the first character is what
        // refuses "-1", which is short enough and not above 255. The test for an empty part must
        // stay before it, because front() needs at least one character.
        if (!ok || part.isEmpty() || part.size() > 3 || value > 255 || !part.front().isDigit()) return false;
    }
    return true;
}

}  // namespace

// The widgets are made without a parent; the dialog becomes their owner when they are placed in
// its layout. An empty `listPorts` is replaced by the system's list, so RefreshPorts can call the
// function without a test.
ConnectionDialog::ConnectionDialog(QWidget* parent, std::function<std::vector<std::string>()> listPorts)
    : QDialog(parent),
      listPorts_(listPorts ? std::move(listPorts) : [] { return SerialPortList(); }),
      scan_(Named(new QRadioButton, "rbScan")),
      serial_(Named(new QRadioButton, "rbSerial")),
      network_(Named(new QRadioButton, "rbNetwork")),
      usb_(Named(new QRadioButton, "rbUsb")),
      portTitle_(new QLabel),
      port_(Named(new QComboBox, "cbPort")),
      refresh_(Named(new QPushButton, "btnRefresh")),
      hostTitle_(new QLabel),
      host_(Named(new QLineEdit, "edHost")),
      udpTitle_(new QLabel),
      udpPort_(PortField("seUdpPort")),
      tcpTitle_(new QLabel),
      tcpPort_(PortField("seTcpPort")),
      problem_(Named(new QLabel, "lblProblem")),
      connect_(Named(new QPushButton, "btnConnectTo")),
      cancel_(Named(new QPushButton, "btnCancel")) {
    setObjectName(QStringLiteral("fmConnection"));
    setWindowModality(Qt::WindowModal);
    // The group is exclusive: checking one kind unchecks the others, which lets Choice test them
    // one after the other.
    auto* kinds = new QButtonGroup(this);
    for (QRadioButton* kind : {scan_, serial_, network_, usb_}) kinds->addButton(kind);
    port_->setEditable(true);  // a device the list does not show may be typed
    port_->setInsertPolicy(QComboBox::NoInsert);
    port_->setMinimumContentsLength(18);
    host_->setPlaceholderText(QLatin1String(kDefaultUnitAddress));
    portTitle_->setBuddy(port_);
    hostTitle_->setBuddy(host_);
    udpTitle_->setBuddy(udpPort_);
    tcpTitle_->setBuddy(tcpPort_);
    problem_->setStyleSheet(QStringLiteral("color: #b00000;"));
    connect_->setDefault(true);

    auto* serialRow = new QHBoxLayout;
    serialRow->addWidget(portTitle_);
    serialRow->addWidget(port_, 1);
    serialRow->addWidget(refresh_);
    auto* networkRows = new QGridLayout;
    networkRows->addWidget(hostTitle_, 0, 0);
    networkRows->addWidget(host_, 0, 1, 1, 3);
    networkRows->addWidget(udpTitle_, 1, 0);
    networkRows->addWidget(udpPort_, 1, 1);
    networkRows->addWidget(tcpTitle_, 1, 2);
    networkRows->addWidget(tcpPort_, 1, 3);
    networkRows->setColumnStretch(1, 1);
    networkRows->setColumnStretch(3, 1);
    // Sets the fields of a kind in from the left, so that they read as belonging to the radio
    // button above them.
    auto indented = [](QLayout* inner) {
        auto* row = new QHBoxLayout;
        row->addSpacing(24);
        row->addLayout(inner, 1);
        return row;
    };
    auto* buttons = ButtonRow({connect_, cancel_});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scan_);
    layout->addWidget(serial_);
    layout->addLayout(indented(serialRow));
    layout->addWidget(network_);
    layout->addLayout(indented(networkRows));
    layout->addWidget(usb_);
    layout->addWidget(problem_);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // The kind, the device and the address decide whether the choice is usable. The two port
    // numbers are held in range by their boxes, so they need no connection here.
    for (QRadioButton* kind : {scan_, serial_, network_, usb_})
        connect(kind, &QRadioButton::toggled, this, [this] { UpdateState(); });
    connect(port_, &QComboBox::editTextChanged, this, [this] { UpdateState(); });
    connect(host_, &QLineEdit::textChanged, this, [this] { UpdateState(); });
    connect(refresh_, &QPushButton::clicked, this, [this] { RefreshPorts(); });
    connect(connect_, &QPushButton::clicked, this, [this] { ConnectClicked(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Runs UpdateState while no kind is checked yet; Choice finds no problem in that state.
    // ShowChoice then puts the default target into the fields.
    ApplyTexts();
    ShowChoice(ConnectionTarget{});
}

void ConnectionDialog::ApplyTexts() {
    setWindowTitle(Text("SID_CONN_CONNECTION"));
    scan_->setText(Text("SID_CONN_SEARCH_UNIT_USB_NETWORK"));
    serial_->setText(Text("SID_CONN_SERIAL_PORT"));
    network_->setText(Text("SID_CONN_NETWORK"));
    usb_->setText(Text("SID_CONN_USB"));
    portTitle_->setText(Text("SID_CONN_DEVICE"));
    refresh_->setText(Text("SID_CONN_REFRESH"));
    hostTitle_->setText(Text("SID_CONN_IP_ADDRESS"));
    udpTitle_->setText(Text("SID_CONN_UDP_PORT"));
    tcpTitle_->setText(Text("SID_CONN_TCP_PORT"));
    connect_->setText(Text("SID_CONN_CONNECT"));
    cancel_->setText(Text("SID_CONN_CANCEL"));
    scan_->setToolTip(Text("SID_CONN_TRY_USB_UNIT_NETWORK"));
    port_->setToolTip(Text("SID_CONN_SERIAL_DEVICE_UNIT_EXAMPLE"));
    refresh_->setToolTip(Text("SID_CONN_READ_MACHINE_SERIAL_PORTS"));
    host_->setToolTip(Text("SID_CONN_UNIT_IPV4_ADDRESS_B"));
    udpPort_->setToolTip(Text("SID_CONN_UNIT_UDP_PORT_USUALLY"));
    tcpPort_->setToolTip(Text("SID_CONN_UNIT_TCP_PORT_USUALLY"));
    usb_->setToolTip(Text("SID_CONN_FIRST_KORVADE_PLUGGED_OVER"));
    // The problem line holds translated text as well, so it has to be made again after a change of
    // language.
    UpdateState();
}

void ConnectionDialog::RefreshPorts() {
    // Clearing the list also clears the edit line, and the first item added to the empty list
    // becomes the current one and puts its name there. The text is therefore saved first and put
    // back last, even when it was empty.
    const QString typed = port_->currentText();
    port_->clear();
    for (const std::string& name : listPorts_()) port_->addItem(QString::fromStdString(name));
    port_->setEditText(typed);
}

// Reads the ports first, because the device field may need the first one of the list. The spin
// boxes move a port number below 1 up to 1.
void ConnectionDialog::ShowChoice(const ConnectionTarget& choice) {
    RefreshPorts();
    switch (choice.kind) {
        case ConnectionTarget::Kind::Scan: scan_->setChecked(true); break;
        case ConnectionTarget::Kind::Serial: serial_->setChecked(true); break;
        case ConnectionTarget::Kind::Network: network_->setChecked(true); break;
        case ConnectionTarget::Kind::Usb: usb_->setChecked(true); break;
    }
    // A port named in the choice is shown even when the list lacks it. Without one, text already
    // in the field stays, and only an empty field takes the first listed port.
    if (!choice.port.empty())
        port_->setEditText(QString::fromStdString(choice.port));
    else if (port_->count() > 0 && port_->currentText().isEmpty())
        port_->setEditText(port_->itemText(0));
    host_->setText(QString::fromStdString(choice.host));
    udpPort_->setValue(choice.ports.udp);
    tcpPort_->setValue(choice.ports.tcp);
    UpdateState();
}

// Both pointers may be null. The target is returned even when it is not usable, holding what was
// typed, so the caller must look at `valid` before using it. The port numbers are filled in for
// every kind, the device and the address only for their own. With the search checked, no branch
// applies and the target keeps its default kind.
ConnectionTarget ConnectionDialog::Choice(bool* valid, QString* problem) const {
    ConnectionTarget choice;
    QString why;
    choice.ports = NetPorts{static_cast<quint16>(udpPort_->value()), static_cast<quint16>(tcpPort_->value())};
    if (serial_->isChecked()) {
        choice.kind = ConnectionTarget::Kind::Serial;
        choice.port = port_->currentText().trimmed().toStdString();
        if (choice.port.empty()) why = Text("SID_CONN_PICK_TYPE_SERIAL_DEVICE");
    } else if (network_->isChecked()) {
        choice.kind = ConnectionTarget::Kind::Network;
        choice.host = host_->text().trimmed().toStdString();
        if (!IsIpv4(host_->text()))
            why = Text("SID_CONN_TYPE_UNIT_IPV4_ADDRESS");
    } else if (usb_->isChecked()) {
        choice.kind = ConnectionTarget::Kind::Usb;
    }
    // The problem text itself decides: no text means a usable choice, so the texts of both problem
    // keys must not be empty.
    if (valid) *valid = why.isEmpty();
    if (problem) *problem = why;
    return choice;
}

void ConnectionDialog::UpdateState() {
    // The casts give the list one element type, without which the loop over different widget
    // classes would not compile.
    for (QWidget* field : {static_cast<QWidget*>(portTitle_), static_cast<QWidget*>(port_), static_cast<QWidget*>(refresh_)})
        field->setEnabled(serial_->isChecked());
    for (QWidget* field : {static_cast<QWidget*>(hostTitle_), static_cast<QWidget*>(host_), static_cast<QWidget*>(udpTitle_),
                           static_cast<QWidget*>(udpPort_), static_cast<QWidget*>(tcpTitle_), static_cast<QWidget*>(tcpPort_)})
        field->setEnabled(network_->isChecked());
    bool valid = false;
    QString problem;
    Choice(&valid, &problem);
    problem_->setText(problem);
    connect_->setEnabled(valid);
}

void ConnectionDialog::ConnectClicked() {
    bool valid = false;
    // Read afresh and tested again, so that nothing is emitted for an unusable choice however this
    // is reached.
    ConnectionTarget choice = Choice(&valid);
    if (!valid) return;
    // The window is closed before receivers run; they get the copy taken above and need not read
    // the fields.
    accept();
    emit ConnectRequested(choice);
}

void ConnectionDialog::showEvent(QShowEvent* event) {
    ApplyTexts();  // the language may have changed since the window was last up
    QDialog::showEvent(event);
}

}  // namespace korvade
