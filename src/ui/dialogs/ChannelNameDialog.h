#pragma once
#include <QDialog>
#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace korvade {

class NameField;

// A channel name as the unit keeps it: 8 one-byte characters (Latin-1), a shorter name completed
// with NUL bytes.
using ChannelNameBytes = std::array<std::uint8_t, 8>;
ChannelNameBytes ToChannelName(const QString& text);
// The name as text: the bytes before the first NUL.
QString ChannelNameText(const ChannelNameBytes& name);

// The name of one channel, opened from its name label in the Matrix view.
class ChannelNameDialog : public QDialog {
    Q_OBJECT

  public:
    explicit ChannelNameDialog(QWidget* parent = nullptr);

    // Shows the name of `channel` (0..7) for editing: the field holds `name` without trailing
    // blanks or carriage returns, fully selected (modal, without blocking the caller).
    void Ask(int channel, const QString& name);
    int Channel() const { return channel_; }

  signals:
    // OK or Enter: the channel and its new name.
    void Renamed(int channel, const ChannelNameBytes& name);

  private:
    void Confirm();

    QLabel* title_;
    QLabel* channelLabel_;
    NameField* nameField_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    int channel_ = 0;
};

// The names of all eight channels at once; OK renames the channels whose name was changed.
class ChannelNamesDialog : public QDialog {
    Q_OBJECT

  public:
    explicit ChannelNamesDialog(QWidget* parent = nullptr);

    // Shows every channel's current name (modal, without blocking the caller).
    void Ask(const std::array<ChannelNameBytes, 8>& names);

  signals:
    void Renamed(int channel, const ChannelNameBytes& name);

  private:
    std::array<QLineEdit*, 8> fields_{};
    std::array<ChannelNameBytes, 8> shown_{};
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};

}  // namespace korvade
