// Every device operation of the tool against every kind of bad day the virtual unit can have, over
// the serial and the network link. Each case ends either done and correct (the file or the unit's
// state compared) or with exit status 3 and one line; never a hang, never success after a failure.
// Time runs on a clock the test drives, shared by the tool's link and the unit's answer delays, so
// the time-outs of lost answers cost no real time.
#include <gtest/gtest.h>

#include <algorithm>

#include <QCoreApplication>

#include "E2eSupport.h"
#include "FastClock.h"
#include "cli/DeviceConnection.h"
#include "presets/AtomicFile.h"
#include "presets/PresetFile.h"
#include "presets/UnitFile.h"

namespace korvade::e2e {
namespace {

enum class Operation { Read, Load, Backup, Restore, Store, Recall };
enum class Fault { None, DropSecond, DropThird, Delay40, Delay150, Garbage, OtherId, Vanished };

const char* Name(Operation op) {
    switch (op) {
        case Operation::Read: return "read";
        case Operation::Load: return "load";
        case Operation::Backup: return "backup";
        case Operation::Restore: return "restore";
        case Operation::Store: return "store";
        case Operation::Recall: return "recall";
    }
    return "";
}

const char* Name(Fault fault) {
    switch (fault) {
        case Fault::None: return "none";
        case Fault::DropSecond: return "drop every 2nd answer";
        case Fault::DropThird: return "drop every 3rd answer";
        case Fault::Delay40: return "40 ms late";
        case Fault::Delay150: return "150 ms late";
        case Fault::Garbage: return "garbage";
        case Fault::OtherId: return "another id";
        case Fault::Vanished: return "vanished";
    }
    return "";
}

UnitFaults FaultsFor(Fault fault) {
    UnitFaults f;
    switch (fault) {
        case Fault::None: break;
        case Fault::DropSecond: f.dropEvery = 2; break;
        case Fault::DropThird: f.dropEvery = 3; break;
        case Fault::Delay40: f.delayMs = 40; break;
        case Fault::Delay150: f.delayMs = 150; break;
        case Fault::Garbage: f.garbage = true; break;
        case Fault::OtherId: f.answerId = 7; break;
        case Fault::Vanished: f.vanished = true; break;
    }
    return f;
}

bool Completes(Fault fault) { return fault != Fault::OtherId && fault != Fault::Vanished; }

std::string TempPath(const std::string& name) {
    static const ScratchDir dir;
    return dir.Path(name);
}

// What the unit holds before each case: a tuned current preset, U03 "Three" and U17 "Seventeen".
PresetRecord Tuned(std::uint16_t gain) {
    PresetRecord record = DefaultRecord();
    record.SetGain(1, gain);
    record.SetBand(5, 2, PeqBand{150, 210, 30, 1});
    return record;
}

void Prepare(VirtualUnit& unit) {
    UnitFileContent content;
    for (auto& block : content.blocks) block[0] = 100;  // an empty slot's mark
    auto put = [&](std::size_t k, const PresetRecord& record, const char* name) {
        PresetRecord named = record;
        std::fill(named.PresetName().begin(), named.PresetName().end(), ' ');
        for (std::size_t i = 0; name[i]; ++i) named.PresetName()[i] = static_cast<std::uint8_t>(name[i]);
        named.bytes[rec::SlotMark] = 255;
        content.blocks[k][0] = static_cast<std::uint8_t>(k + 1);
        std::copy_n(named.bytes.begin(), rec::kSize, content.blocks[k].begin() + 1);
    };
    put(2, Tuned(111), "Three");
    put(16, Tuned(222), "Seventeen");
    unit.LoadState(content);
    unit.Record() = Tuned(99);
}

struct Case {
    Operation op;
    Fault fault;
    bool network;
};

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (bool network : {false, true})
        for (Operation op : {Operation::Read, Operation::Load, Operation::Backup, Operation::Restore, Operation::Store,
                             Operation::Recall})
            for (Fault fault : {Fault::None, Fault::DropSecond, Fault::DropThird, Fault::Delay40, Fault::Delay150,
                                Fault::Garbage, Fault::OtherId, Fault::Vanished})
                cases.push_back({op, fault, network});
    return cases;
}

// The backup the restore cases send, and the preset file the load cases send.
struct Inputs {
    std::string backup = TempPath("source.unt");
    std::string preset = TempPath("source.prs");
    Bytes backupBytes;
    PresetRecord loaded = Tuned(177);

    Inputs() {
        UnitFixture f;
        Prepare(f.unit);
        f.unit.Record().SetGain(3, 33);
        if (f.Run(f.SerialArgs(), {"backup", backup}) != 0) throw std::runtime_error(f.err.str());
        backupBytes = ReadWholeFile(backup);
        loaded.SetBand(6, 4, PeqBand{90, 60, 20, 2});
        WritePresetFile(preset, loaded);
    }
};

class FaultMatrix : public ::testing::TestWithParam<Case> {
  protected:
    static void SetUpTestSuite() { inputs_ = new Inputs; }
    static void TearDownTestSuite() { delete inputs_; }
    static Inputs* inputs_;
};
Inputs* FaultMatrix::inputs_ = nullptr;

TEST_P(FaultMatrix, EndsCorrectOrWithOneLine) {
    const Case c = GetParam();
    SCOPED_TRACE(std::string(Name(c.op)) + " / " + Name(c.fault) + (c.network ? " / network" : " / serial"));
    FastClock clock;
    UnitFixture f;
    f.unit.SetAnswerTimers(&clock.timers);
    Prepare(f.unit);
    f.unit.SetFaults(FaultsFor(c.fault));
    const std::vector<std::string> link = c.network ? f.NetArgs() : f.SerialArgs();

    const std::string out = TempPath(std::string("out-") + Name(c.op) + (c.network ? ".net" : ".ser"));
    std::remove(out.c_str());
    std::vector<std::string> command;
    switch (c.op) {
        case Operation::Read: command = {"read", "-o", out + ".prs"}; break;
        case Operation::Load: command = {"load", inputs_->preset}; break;
        case Operation::Backup: command = {"backup", out + ".unt"}; break;
        case Operation::Restore: command = {"restore", inputs_->backup, "--yes"}; break;
        case Operation::Store: command = {"store", "U05", "Live"}; break;
        case Operation::Recall: command = {"recall", "U17"}; break;
    }
    const int status = f.Run(link, command);

    if (!Completes(c.fault)) {
        EXPECT_EQ(status, kExitNoUnit) << f.err.str();
        const std::string err = f.err.str();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        if (c.fault == Fault::OtherId) {
            EXPECT_NE(err.find("try --id 7"), std::string::npos) << err;
        }
        return;
    }
    ASSERT_EQ(status, 0) << f.err.str();
    f.unit.SetFaults({});
    switch (c.op) {
        case Operation::Read: {
            const std::string want = TempPath("want.prs");
            WritePresetFile(want, Tuned(99));
            EXPECT_EQ(ReadWholeFile(out + ".prs"), ReadWholeFile(want));
            break;
        }
        case Operation::Load:
            EXPECT_TRUE(std::equal(inputs_->loaded.Image().begin(), inputs_->loaded.Image().end(),
                                   f.unit.Record().Image().begin()));
            break;
        case Operation::Backup: {
            UnitFileContent content = ParseUnitFile(ReadWholeFile(out + ".unt"));
            for (std::size_t k = 0; k < kUserSlots; ++k) {
                EXPECT_EQ(content.SlotStored(k), k == 2 || k == 16) << k;
                if (content.SlotStored(k)) {
                    // The block: the slot number, then the stored image as the unit keeps it.
                    EXPECT_TRUE(std::equal(content.blocks[k].begin() + 1, content.blocks[k].begin() + 430,
                                           f.unit.Memory().Image(k).begin()))
                        << k;
                }
            }
            break;
        }
        case Operation::Restore: {
            // The unit now gives the same backup back.
            const std::string again = out + ".again.unt";
            ASSERT_EQ(f.Run(link, {"backup", again}), 0) << f.err.str();
            EXPECT_EQ(ReadWholeFile(again), inputs_->backupBytes);
            break;
        }
        case Operation::Store: {
            EXPECT_TRUE(f.unit.Memory().Used(4));
            EXPECT_EQ(NameText(f.unit.Memory().Name(4)), "Live          ");
            PresetRecord stored;
            std::copy_n(f.unit.Memory().Image(4).begin(), rec::kSize, stored.bytes.begin());
            EXPECT_EQ(stored.Gain(1), 99);
            break;
        }
        case Operation::Recall:
            EXPECT_EQ(f.unit.ActivePreset(), 17);
            EXPECT_EQ(f.unit.Record().Gain(1), 222);
            EXPECT_EQ(f.out.str(), "recalled U17 \"Seventeen\"\n");
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(AllOperations, FaultMatrix, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             const Case& c = param.param;
                             std::string name = std::string(Name(c.op)) + "_" + Name(c.fault) +
                                                (c.network ? "_network" : "_serial");
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace korvade::e2e

namespace korvade::e2e {
namespace {

// Silence at a named place is told with where to look next, fitting the kind of link.
TEST(Faults, SilenceAtANamedPlaceSaysWhereToLook) {
    struct Link {
        const char* name;
        bool network;
        const char* err;
    };
    const Link cases[] = {
        {"serial", false,
         "korvade: no unit answered as device id 1 (check the cable and the unit's device id: try --id N, or "
         "korvade discover for a network unit)\n"},
        // Nothing at all comes back: the tool says so within seconds, and why it thinks so.
        {"network", true,
         "korvade: no unit answered as device id 1 within 5 s (127.0.0.1 takes the connection on TCP port "},
    };
    for (const Link& c : cases) {
        SCOPED_TRACE(c.name);
        FastClock clock;
        UnitFixture f;
        f.unit.SetAnswerTimers(&clock.timers);
        f.unit.SetFaults(FaultsWith([](UnitFaults& x) { x.vanished = true; }));
        EXPECT_EQ(f.Run(c.network ? f.NetArgs() : f.SerialArgs(), {"info"}), kExitNoUnit);
        const std::string said = f.err.str();
        EXPECT_EQ(said.rfind(c.err, 0), 0u) << said;
        EXPECT_TRUE(said.ends_with("try --id N, or korvade discover)\n") ||
                    said.ends_with("korvade discover for a network unit)\n"))
            << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(f.out.str(), "");
    }
}

// A search that finds nothing says where it looked: at least the network unit's default address
// (no USB unit is plugged in where the tests run), and nothing while stderr is no terminal.
TEST(Search, FindingNothingListsWhatWasTried) {
    FastClock clock;
    EnsureQtApp();
    std::ostringstream out, err;
    std::istringstream in;
    EXPECT_EQ(RunCli({"info"}, out, err, in), kExitNoUnit);
    const std::string text = err.str();
    EXPECT_EQ(text.rfind("korvade: no unit found (tried: ", 0), 0u) << text;
    EXPECT_NE(text.find("169.254.67.10"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_EQ(text.find("trying"), std::string::npos) << text;
    EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace korvade::e2e
