#pragma once
// A CommandSink that keeps what it is handed, for tests of the parameter operations without a unit.
#include <string>
#include <vector>

#include "common/HexBytes.h"
#include "model/CommandSink.h"

namespace korvade::test {

class RecordingSink : public CommandSink {
  public:
    struct Sent {
        std::string frame;  // as a journal line, "10 02 00 01 ..."
        bool append;
    };

    explicit RecordingSink(std::uint8_t deviceId = 1) : deviceId_(deviceId) {}

    void SendCommand(const Message& command, bool append) override {
        sent.push_back({HexText(command.BuildFrame()), append});
    }
    std::uint8_t CurrentDeviceId() const override { return deviceId_; }

    // The frames only, in the order they were handed over.
    std::vector<std::string> Frames() const {
        std::vector<std::string> frames;
        for (const Sent& s : sent) frames.push_back(s.frame);
        return frames;
    }

    std::vector<Sent> sent;

  private:
    std::uint8_t deviceId_;
};

}  // namespace korvade::test
