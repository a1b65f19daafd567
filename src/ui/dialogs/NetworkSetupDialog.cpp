/*
 * Lets the user edit the device id and the four address octets, then passes them to the procedures
 * that tell the unit. ShowSetup refreshes the texts and the enable rules before it opens the
 * window, and SetClicked later relies on the enabled state of the id group as its gate. A field's
 * text passes through Clamp when its editing ends, while eventFilter selects the whole text again
 * on focus or click. The session is held by reference, so it has to outlive the use of the dialog.
 */
#include "ui/dialogs/NetworkSetupDialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include "link/Session.h"
#include "procedures/UnitProcedures.h"
#include "protocol/DeviceId.h"
#include "ui/app/UiText.h"
#include "ui/dialogs/ButtonRow.h"

namespace korvade {

namespace {

constexpr int kFieldDigits = 3;
constexpr int kHighestOctet = 255;
constexpr char kSilver[] = "QLineEdit:disabled { background: silver; }";

QLineEdit* NumberField(const char* name, const char* text, QWidget* parent) {
    auto* field = new QLineEdit(QLatin1String(text), parent);
    field->setObjectName(QLatin1String(name));
    field->setMaxLength(kFieldDigits);
    field->setAlignment(Qt::AlignCenter);
    // Zero digits must be acceptable too: QLineEdit reports the end of editing only for text its
    // validator accepts, and a user has to be able to empty the field. Signs and letters are
    // refused here, but 999 still passes and is left to Clamp.
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), field));
    field->setStyleSheet(QLatin1String(kSilver));
    return field;
}

}  // namespace

// Members are initialised in the order of their declaration, so each group box has to stay
// declared ahead of the widgets that take it as their parent.
NetworkSetupDialog::NetworkSetupDialog(Session& session, QWidget* parent)
    : QDialog(parent),
      session_(session),
      idGroup_(new QGroupBox(this)),
      idMessage_(new QLabel(idGroup_)),
      idField_(NumberField("edId", "1", idGroup_)),
      ipGroup_(new QGroupBox(this)),
      ipFields_{NumberField("edIp1", "192", ipGroup_), NumberField("edIp2", "168", ipGroup_),
                NumberField("edIp3", "1", ipGroup_), NumberField("edIp4", "101", ipGroup_)},
      manualSetting_(new QRadioButton(ipGroup_)),
      autoSetting_(new QRadioButton(ipGroup_)),
      setButton_(new QPushButton(this)),
      exitButton_(new QPushButton(this)) {
    setObjectName(QStringLiteral("fmNetworkSetup"));
    setModal(true);
    idGroup_->setObjectName(QStringLiteral("gbIdSetting"));
    idMessage_->setObjectName(QStringLiteral("lbMessage"));
    ipGroup_->setObjectName(QStringLiteral("gbIpSetting"));
    manualSetting_->setObjectName(QStringLiteral("rbManualSetting"));
    autoSetting_->setObjectName(QStringLiteral("rbAutoSetting"));
    // Both radio buttons are hidden below, so a user cannot leave the manual choice made here. It
    // is set before toggled is connected and therefore does not run the enable rules yet.
    manualSetting_->setChecked(true);
    manualSetting_->hide();
    autoSetting_->hide();
    setButton_->setObjectName(QStringLiteral("bnSet"));
    exitButton_->setObjectName(QStringLiteral("bnExit"));
    // Push buttons in a dialog are auto-default unless told otherwise; Enter in a field would then
    // press one of them instead of just clamping the entry.
    setButton_->setAutoDefault(false);
    exitButton_->setAutoDefault(false);
    // ShowSetup does not refill this field; after construction the id shown changes through
    // ShowDeviceId, Clamp or typing.
    idField_->setText(QString::number(session_.CurrentDeviceId()));

    for (QLineEdit* field : {idField_, ipFields_[0], ipFields_[1], ipFields_[2], ipFields_[3]}) {
        field->installEventFilter(this);
        // Enter raises both signals, so Clamp runs twice; the second run finds a value already in
        // range and leaves it as it is. The lambda copies the field pointer because the loop
        // variable ends with each pass.
        connect(field, &QLineEdit::returnPressed, this, [this, field] { Clamp(field); });
        connect(field, &QLineEdit::editingFinished, this, [this, field] { Clamp(field); });
    }
    // The two radio buttons share a parent and exclude each other, so a change of either one
    // toggles this one and a single connection is enough.
    connect(manualSetting_, &QRadioButton::toggled, this, [this] { ApplyEnableRules(); });
    connect(setButton_, &QPushButton::clicked, this, &NetworkSetupDialog::SetClicked);
    // Leaving without Set drops a typed id by showing the session's own again. The octets are not
    // put back here; the next ShowSetup overwrites them if it gets a four-part address.
    connect(exitButton_, &QPushButton::clicked, this, [this] {
        ShowDeviceId(session_.CurrentDeviceId());
        reject();
    });

    auto* idLayout = new QHBoxLayout(idGroup_);
    idLayout->addWidget(idMessage_);
    idLayout->addWidget(idField_);
    idLayout->addStretch(1);
    idField_->setFixedWidth(48);
    auto* ipLayout = new QGridLayout(ipGroup_);
    // Fields and dots alternate: fields land in columns 0, 2, 4 and 6, dots in 1, 3 and 5, and
    // column ends at 7. Column 7 then takes the spare width, and the radio buttons span columns 0
    // to 6.
    int column = 0;
    for (QLineEdit* field : ipFields_) {
        field->setFixedWidth(48);
        if (column > 0) ipLayout->addWidget(new QLabel(QStringLiteral("."), ipGroup_), 0, column++);
        ipLayout->addWidget(field, 0, column++);
    }
    ipLayout->setColumnStretch(column, 1);
    ipLayout->addWidget(manualSetting_, 1, 0, 1, column);
    ipLayout->addWidget(autoSetting_, 2, 0, 1, column);
    auto* buttons = ButtonRow({setButton_, exitButton_});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(idGroup_);
    layout->addWidget(ipGroup_);
    layout->addLayout(buttons);
    ApplyTexts();
}

NetworkSetupDialog::~NetworkSetupDialog() {
    // The fields outlive this part of the dialog while its base tears them down, and a field that
    // had the focus then reports the end of its editing: it must reach nothing of this class.
    for (QLineEdit* field : {idField_, ipFields_[0], ipFields_[1], ipFields_[2], ipFields_[3]}) {
        field->removeEventFilter(this);
        // The lambdas were connected with this dialog as their context, so this one call drops
        // both of the field's Clamp connections.
        disconnect(field, nullptr, this, nullptr);
    }
}

void NetworkSetupDialog::ApplyTexts() {
    setWindowTitle(Text("SID_SET_NETWORK"));
    manualSetting_->setText(Text("SID_MANU_NETWORK"));
    autoSetting_->setText(Text("SID_AUTO_NETWORK"));
    idGroup_->setTitle(Text("SID_INPUT_ID").trimmed());
    ipGroup_->setTitle(Text("SID_IP_ADDRESS").trimmed());
    idMessage_->setText(Text("SID_IP_NUMBER"));
    setButton_->setText(Text("SID_SET"));
    exitButton_->setText(Text("SID_EXIT"));
}

// Works from the session's state at the moment of the call. It runs when the window is shown and
// when the radio choice changes, so a link that changes while the window is open is not noticed
// until then.
void NetworkSetupDialog::ApplyEnableRules() {
    bool locked = !AddressSetupAllowed(session_);
    bool usb = session_.Kind() == LinkKind::Usb;
    idGroup_->setEnabled(!locked);
    ipGroup_->setEnabled(!locked);
    manualSetting_->setEnabled(!locked);
    autoSetting_->setEnabled(!locked);
    // Over USB the octets are open whatever the radio choice; otherwise they need the manual
    // choice and an unlocked session. A disabled group still wins, because Qt keeps the children
    // of a disabled widget disabled.
    bool addressOpen = usb || !(autoSetting_->isChecked() || locked);
    for (QLineEdit* field : ipFields_) field->setEnabled(addressOpen);
}

void NetworkSetupDialog::ShowSetup(QWidget* over, const QString& unitAddress) {
    // setParent without flags would turn the dialog into a plain child embedded in the other
    // widget, so the present window flags are handed over again.
    if (over && parentWidget() != over) setParent(over, windowFlags());
    ApplyTexts();
    ApplyEnableRules();
    QStringList octets = unitAddress.split(QLatin1Char('.'));
    // Text that does not split into four parts, such as "10.0.0" or an empty string, leaves the
    // octets of the last showing in place.
    if (octets.size() == 4) {
        for (std::size_t i = 0; i < ipFields_.size(); ++i) ipFields_[i]->setText(octets[static_cast<qsizetype>(i)]);
    }
    open();
    raise();
    activateWindow();
}

void NetworkSetupDialog::ShowDeviceId(int id) { idField_->setText(QString::number(id)); }

bool NetworkSetupDialog::AutoSetting() const { return autoSetting_->isChecked(); }

// Brings a finished entry into range and normal form: an octet of 999 becomes 255, an id of 0
// becomes 1, and "007" becomes 7. An empty field fails the conversion and stays empty. Setting the
// text from code does not raise editingFinished, so this cannot call itself again.
void NetworkSetupDialog::Clamp(QLineEdit* field) {
    bool ok = false;
    int value = field->text().toInt(&ok);
    if (ok) {
        if (field == idField_) {
            value = std::clamp(value, kMinDeviceId, kMaxDeviceId);
        } else {
            // No lower bound is needed for typed text, since the validator admits no minus sign.
            value = std::min(value, kHighestOctet);
        }
        field->setText(QString::number(value));
    }
    field->selectAll();
}

bool NetworkSetupDialog::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (field && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)) {
        // After the field's own handling, which places the cursor.
        QTimer::singleShot(0, field, &QLineEdit::selectAll);
    }
    return QDialog::eventFilter(watched, event);
}

// When the id group is disabled nothing is sent and the window simply closes. Otherwise the id
// goes first and the address second, each on its own: a refused id does not hold back the address.
void NetworkSetupDialog::SetClicked() {
    if (idGroup_->isEnabled()) {
        bool ok = false;
        int id = idField_->text().toInt(&ok);
        // Clamp has already limited typed numbers, so this mostly catches an empty field.
        if (!ok || !IsValidDeviceId(id)) {
            session_.NotifyInformation("SID_ID_NUMBER_ERROR");
            ShowDeviceId(session_.CurrentDeviceId());
        } else {
            SetUnitDeviceId(session_, id);
        }
        if (manualSetting_->isChecked()) {
            std::array<std::uint8_t, 4> address{};
            for (std::size_t i = 0; i < ipFields_.size(); ++i)
                address[i] = static_cast<std::uint8_t>(ipFields_[i]->text().toInt() & 0xFF);
            SetUnitIpAddress(session_, address);
            // The callback is optional and runs after the address was handed to the unit's
            // procedure, while the window is still open.
            if (onAddressSet) onAddressSet(address);
        }
    }
    accept();
}

}  // namespace korvade
