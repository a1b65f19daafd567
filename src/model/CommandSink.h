#pragma once

#include "protocol/Message.h"

namespace korvade {

// Where parameter operations hand their commands: the session's SendCommand when a unit is
// connected. `append`: the frame must never be replaced by a later frame of the same command.
class CommandSink {
public:
    virtual ~CommandSink() = default;
    virtual void SendCommand(const Message& command, bool append) = 0;
    // The device id commands are addressed to.
    virtual std::uint8_t CurrentDeviceId() const = 0;
};

}  // namespace korvade
