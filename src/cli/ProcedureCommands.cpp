/*
 * Registers the subcommands that run a whole procedure on the unit and computes the channel grids
 * for link and unlink. The parser fills one shared ProcedureArgs; a subcommand's callback then
 * reads it, refuses bad input or asks for confirmation where that needs no unit, and hands a
 * lambda to WithUnit. The lambda works on the open DeviceConnection, and its return value becomes
 * the command's exit status. Procedures that end in a fresh read of the unit count finished reads
 * before sending and wait for that count to grow. Success messages are printed after the waiting
 * is over.
 */
#include "cli/ProcedureCommands.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <QHostAddress>
#include <algorithm>
#include <functional>
#include <iostream>
#include <ostream>

#include "cli/Choices.h"
#include "cli/Cli.h"
#include "cli/Confirm.h"
#include "cli/DeviceCommands.h"
#include "cli/DeviceConnection.h"
#include "cli/SettingCommand.h"
#include "cli/StreamFiles.h"
#include "model/Latin1.h"
#include "presets/AtomicFile.h"
#include "presets/FileError.h"
#include "presets/PresetFile.h"
#include "presets/UnitFile.h"
#include "model/PresetSlot.h"
#include "procedures/PresetMemory.h"
#include "procedures/UnitProcedures.h"
#include "procedures/UnitTransfer.h"
#include "protocol/DeviceId.h"
#include "model/QuotedText.h"

namespace korvade {

namespace {

// Runs a check of a file's content; its refusal names the file.
void CheckFile(const std::string& path, const std::function<void()>& check) {
    // A FileError alone is caught and thrown again with the path in front, as in "a.prs: reason";
    // any other exception passes through unchanged.
    try {
        check();
    } catch (const FileError& e) {
        throw FileError(path + ": " + e.what());
    }
}

// One instance serves all the subcommands, so fields are shared: file by load, backup and restore,
// slot by store and recall, mode by test-signal and memory-mode, channels by link and unlink. The
// callbacks hold it through a shared_ptr, which keeps it alive after AddProcedureCommands has
// returned.
struct ProcedureArgs {
    std::shared_ptr<DeviceOptions> unit;
    std::string file;
    std::string slot;
    // A list, so that a name of several words can be typed without quotes; store joins the words
    // with single blanks.
    std::vector<std::string> name;
    std::string source;
    std::string destination;
    std::string channels;
    std::string mode;
    // Stays empty when FREQ is left out, which test-signal uses to tell whether a frequency was
    // given.
    std::string frequency;
    int id = 0;
    std::string address;
    std::string code;
    bool yes = false;
};

// Splits at the commas and parses each piece, in the order typed and with duplicates kept. The
// result has at least one element, since text without a comma is parsed whole. An empty piece, as
// in "InA,,InB", goes to ParseChannel too, and what that throws reaches the caller.
std::vector<int> ChannelList(const std::string& text) {
    std::vector<int> channels;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = text.find(',', start);
        // For "InA,InB" the first comma is at 3, so the piece is 3 characters from 0; the next
        // search starts at 4, finds none, and npos as the length takes the rest of the text.
        channels.push_back(ParseChannel(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return channels;
}

// Channels that follow a channel which no longer leads lead themselves again.
void FreeOrphans(std::array<int, 8>& follow) {
    // A channel leads when its entry is its own number. With {0,0,1,3,...} channel 2 follows 1,
    // but 1 now follows 0, so 2 is set to lead itself: {0,0,2,3,...}. Entries serve as indexes
    // here, so they must lie within 0..7.
    for (int c = 0; c < kChannels; ++c) {
        int leader = follow[static_cast<std::size_t>(c)];
        if (leader != c && follow[static_cast<std::size_t>(leader)] != leader) follow[static_cast<std::size_t>(c)] = c;
    }
}

// The wait comes before the message: if it throws, nothing is printed that claims success.
int Finish(DeviceConnection& c, std::ostream& out, const std::string& message) {
    c.WaitIdle();
    out << message << "\n";
    return kExitOk;
}

// Waits for the re-read that closes recall, factory default, copy and link changes.
void AwaitRead(DeviceConnection& c, int before) {
    // The caller must take `before` ahead of sending its command. Taken later, the count could
    // already include the closing read, and this wait would look for one more that does not come.
    c.RunUntil([&] { return c.ReadsFinished() > before; }, 60000, "the unit");
}

// The values of test-signal and memory-mode, in the order of their codes.
const std::vector<std::string> kTestSignalModes{"analog", "pink", "white", "sine"};
const std::vector<std::string> kMemoryModes{"memorize", "forget", "u01"};

}  // namespace

// Works on a copy and leaves unnamed channels where they are, unless their leader was demoted.
// Linking 1 and 2 in {0,0,2,3,...} gives {0,1,1,3,...}: channel 1 leaves the group of 0 and leads
// 2.
std::array<int, 8> GridAfterLink(const std::array<int, 8>& current, const std::string& text) {
    std::vector<int> members = ChannelList(text);
    if (members.size() < 2) throw std::invalid_argument("link: name at least two channels, for example InA,InB");
    // The first name sets the kind, and the loop holds the others to it, so a mixed list is
    // refused before the grid is touched.
    bool inputs = IsInput(members[0]);
    for (int m : members)
        if (IsInput(m) != inputs) throw std::invalid_argument("link: inputs link with inputs, outputs with outputs");
    // The size check above guarantees an element to dereference here.
    int leader = *std::min_element(members.begin(), members.end());
    std::array<int, 8> follow = current;
    for (int m : members) follow[static_cast<std::size_t>(m)] = leader;
    // Needed when a named channel led others that were not named: linking 0 and 1 in {0,1,1,3,...}
    // first gives {0,0,1,3,...}, which leaves 2 behind a channel that follows.
    FreeOrphans(follow);
    return follow;
}

// Starting from {0,0,0,3,...}, unlinking 1 gives {0,1,0,3,...}, with 2 still following 0, while
// unlinking the leader 0 gives {0,1,2,3,...}. A channel in no group leads only itself, so its grid
// comes back unchanged.
std::array<int, 8> GridAfterUnlink(const std::array<int, 8>& current, const std::string& text) {
    int channel = ParseChannel(text);
    std::array<int, 8> follow = current;
    int leader = follow[static_cast<std::size_t>(channel)];
    if (leader == channel) {
        for (int c = 0; c < kChannels; ++c)
            if (follow[static_cast<std::size_t>(c)] == channel) follow[static_cast<std::size_t>(c)] = c;
    } else {
        follow[static_cast<std::size_t>(channel)] = channel;
    }
    return follow;
}

// The callbacks run when the app parses its command line, after this function has returned. They
// keep references to the streams and to `result`, so those must outlive the parse.
void AddProcedureCommands(CLI::App& app, const std::shared_ptr<DeviceOptions>& unit, std::ostream& out,
                          std::ostream& err, std::istream& in, CommandResult& result) {
    auto a = std::make_shared<ProcedureArgs>();
    a->unit = unit;
    // For refusals outside a connection. It returns nothing, which lets a callback write `return
    // refused(...)`. Inside the WithUnit lambdas a refusal is a DeviceError or a returned status
    // instead.
    auto refused = [&err, &result](const std::string& why) {
        err << "korvade: " << why << "\n";
        result.status = kExitRefused;
    };

    CLI::App* load = app.add_subcommand("load", "Send a preset file (.prs) to the unit");
    load->add_option("FILE", a->file, "Preset file; - reads standard input")->required();
    load->callback([a, &out, &err, &in, &result, refused] {
        PresetImage image;
        try {
            image = ReadPresetInput(a->file, in);  // a refused file sends nothing
            CheckFile(InputName(a->file), [&] { CheckImageRanges(image); });
        } catch (const FileError& e) {
            refused(e.what());
            return;
        }
        result.status = WithUnit(*a->unit, err, [&](DeviceConnection& c) {
            LoadPresetImage(c.session(), image);
            // Two waits in a row: this one until the session no longer awaits the unit's taking of
            // the preset, then the one for idle in Finish.
            c.RunUntil([&] { return !c.session().LoadTakenAwaited(); }, 60000, "the unit to take the preset");
            return Finish(c, out, "loaded " + InputName(a->file));
        });
    });

    CLI::App* store = app.add_subcommand("store", "Store the unit's current parameters into a user slot");
    store->add_option("SLOT", a->slot, "U01..U30 or 1..30")->required();
    store->add_option("NAME", a->name, "Preset name, at most 14 characters")->required();
    store->add_flag("-y,--yes", a->yes,
                    "Replace a preset the slot holds without asking (needed when not on a terminal)");
    store->callback([a, &out, &err, &in, &result, refused] {
        // F00 parses to 0 and unreadable text to a negative number, so the test for less than 1
        // below refuses both.
        int number = ParsePresetSlot(a->slot);
        std::string name;
        for (std::size_t i = 0; i < a->name.size(); ++i) name += (i ? " " : "") + a->name[i];
        if (number < 1) return refused("store: the slot is U01..U30 (F00 cannot be stored into), not " + Quoted(a->slot));
        std::optional<std::string> latin1 = Latin1FromUtf8(name);
        if (!latin1) return refused("store: only Latin-1 characters can be stored in a name");
        // Measured after the conversion, since the limit counts stored bytes: an "é" is two bytes
        // in the UTF-8 name but one in Latin-1.
        if (latin1->size() > rec::kPresetNameSize) return refused("store: the name has at most 14 characters");
        result.status = WithUnit(*a->unit, err, [&](DeviceConnection& c) {
            // The slot flags and names come with the unit's state: a stored preset is not
            // overwritten by accident.
            if (c.unit().slotFlags[static_cast<std::size_t>(number - 1)]) {
                const std::string held = PresetSlotLabel(number) + " \"" + NameUtf8(c.SlotName(number)) + "\"";
                if (!Confirmed("store", "Replace " + held + " with \"" + name + "\"?", a->yes, in, err, held))
                    return kExitRefused;
            }
            int before = c.ReadsFinished();
            // StorePreset counts the user slots from 0, like slotFlags, while SlotName and
            // PresetSlotLabel take the slot's own number: U05 is 4 here and 5 there.
            StorePreset(c.session(), number - 1, PaddedPresetName(*latin1));
            c.RunUntil([&] { return c.ReadsFinished() > before; }, 60000, "the unit to store");
            return Finish(c, out, "stored " + PresetSlotLabel(number) + " \"" + name + "\"");
        });
    });

    CLI::App* recall = app.add_subcommand("recall", "Recall a preset slot into the unit and read it");
    recall->add_option("SLOT", a->slot, "F00, U01..U30 or 0..30")->required();
    recall->callback([a, &out, &err, &result, refused] {
        int number = ParsePresetSlot(a->slot);
        // Unlike in store, 0 (F00) is accepted. It has no slot flag, so the check below skips it,
        // which also keeps the index number - 1 from going below 0.
        if (number < 0) return refused("recall: the slot is F00 or U01..U30, not " + Quoted(a->slot));
        result.status = WithUnit(*a->unit, err, [&](DeviceConnection& c) {
            // The slot flags come with the unit's state; an empty user slot would change nothing.
            if (number > 0 && !c.unit().slotFlags[static_cast<std::size_t>(number - 1)])
                throw DeviceError(kExitRefused, PresetSlotLabel(number) + " holds no preset");
            int before = c.ReadsFinished();
            // Takes the slot number as parsed, F00 being 0, without the shift that StorePreset
            // needs.
            RecallPreset(c.session(), number);
            AwaitRead(c, before);
            // The name of the preset read back, not of the one active before.
            return Finish(c, out, "recalled " + PresetSlotLabel(number) + " \"" + NameUtf8(c.unit().record.PresetName()) + "\"");
        });
    });

    CLI::App* backup = app.add_subcommand("backup", "Copy every stored preset of the unit into a backup file (.unt)");
    backup->add_option("FILE", a->file, "Backup file to write; - writes standard output")->required();
    backup->callback([a, &out, &err, &result, refused] {
        // A file that cannot be written is found out before the unit is asked for anything.
        try {
            CheckOutput(a->file, out);
        } catch (const FileError& e) {
            return refused(e.what());
        }
        result.status = WithUnit(*a->unit, err, [&](DeviceConnection& c) {
            // The transfer and the flag its callbacks set are locals of this lambda, so every wait
            // on them has to end before it returns. The callbacks are attached before the start,
            // so that an early failure is not missed.
            UnitTransfer transfer(c.session());
            bool written = false;
            // Called from the event loop: failures are handed to the connection, never thrown.
            transfer.onBackupComplete = [&](const UnitState& control) {
                try {
                    WriteOutput(a->file, UnitFileBytes(control), out);
                    // Reached only when the write did not throw. After a failed write the flag
                    // stays false, and the wait below ends through the failure handed to the
                    // connection.
                    written = true;
                } catch (const FileError& e) {
                    c.Fail(kExitRefused, e.what());
                }
            };
            transfer.onFailed = [&](bool, const std::string& detail) { c.Fail(kExitNoUnit, detail); };
            if (!transfer.StartBackup()) c.RunUntil([] { return false; }, 0, "");  // reports the refusal
            c.RunUntil([&] { return written; }, 120000, "the unit's presets");
            if (IsStandardStream(a->file)) {  // standard output holds the backup alone
                // The same wait as in Finish, without its message, which would otherwise end up
                // inside the backup data.
                c.WaitIdle();
                return kExitOk;
            }
            return Finish(c, out, "backed up to " + a->file);
        });
    });

    CLI::App* restore = app.add_subcommand("restore", "Write a backup file (.unt) into the unit; the unit restarts");
    restore->add_option("FILE", a->file, "Backup file to read; - reads standard input (then --yes is needed)")
        ->required();
    restore->add_flag("-y,--yes", a->yes, "Go ahead without asking (needed when not on a terminal)");
    restore->callback([a, &out, &err, &in, &result, refused] {
        UnitFileContent content;
        try {
            content = ReadUnitInput(a->file, in);  // a refused file sends nothing
            CheckFile(InputName(a->file), [&] { CheckUnitFileSlots(content); });
        } catch (const FileError& e) {
            refused(e.what());
            return;
        }
        // The backup took standard input: no answer can come from there.
        if (IsStandardStream(a->file) && !a->yes)
            return refused("restore: with the backup on standard input no question can be asked; add --yes to go ahead");
        // Asked before connecting, because the question needs nothing from the unit; store has to
        // connect first to learn what the slot holds.
        if (!Confirmed("restore", "Replace every preset of the unit with " + a->file + "?", a->yes, in, err)) {
            result.status = kExitRefused;
            return;
        }
        result.status = WithUnit(*a->unit, err, [&](DeviceConnection& c) {
            UnitTransfer transfer(c.session());
            bool sent = false;
            transfer.onRestoreComplete = [&] {
                sent = true;
                // The unit restarts after taking the backup, so the loss of the link is announced
                // to the connection as expected.
                c.ExpectDisconnect();
            };
            transfer.onFailed = [&](bool, const std::string& detail) { c.Fail(kExitNoUnit, detail); };
            // Stands outside the try block: a restore that could not start is reported without the
            // remark about a partly written unit.
            if (!transfer.StartRestore(content)) c.RunUntil([] { return false; }, 0, "");
            try {
                // Both halves are needed. Once everything is sent the unit still has to drop the
                // link, and a link lost before that is no finished restore.
                c.RunUntil([&] { return sent && !c.session().HasLink(); }, 120000, "the unit to take the backup");
            } catch (const DeviceError& e) {
                // Once the unit has been reset, a restore broken off leaves it with part of the backup.
                if (transfer.Running())
                    throw DeviceError(e.status, std::string(e.what()) +
                                                    "; the restore was broken off and the unit holds only part of "
                                                    "the backup");
                // With the transfer no longer running, the error goes on as it is; the branch
                // above keeps the status and only extends the text.
                throw;
            }
            // Finish is not used here, because the link is already gone and there is nothing left
            // to wait on.
            out << "restored " << InputName(a->file) << "; the unit restarts\n";
            return kExitOk;
        });
    });

    CLI::App* factory = app.add_subcommand("factory-reset", "Return the unit to its factory settings and read it");
    factory->add_flag("-y,--yes", a->yes, "Go ahead without asking (needed when not on a terminal)");
    factory->callback([a, &out, &err, &in, &result] {
        if (!Confirmed("factory-reset", "Return the unit to its factory settings?", a->yes, in, err)) {
            result.status = kExitRefused;
            return;
        }
        result.status = WithUnit(*a->unit, err, [&](DeviceConnection& c) {
            int before = c.ReadsFinished();
            FactoryDefault(c.session());
            AwaitRead(c, before);
            return Finish(c, out, "factory settings restored");
        });
    });

    CLI::App* copy = app.add_subcommand("copy", "Copy every setting of one channel onto another: copy SRC DST");
    copy->add_option("SRC", a->source, "InA..InD or Out1..Out4")->required();
    copy->add_option("DST", a->destination, "A channel of the same kind")->required();
    copy->callback([a, &out, &err, &result, refused] {
        int s = 0, d = 0;
        // Both names are parsed before connecting, so a misspelt channel is refused without
        // involving the unit.
        try {
            s = ParseChannel(a->source);
            d = ParseChannel(a->destination);
        } catch (const std::invalid_argument& e) {
            return refused(e.what());
        }
        if (IsInput(s) != IsInput(d)) return refused("copy: inputs copy onto inputs, outputs onto outputs");
        result.status = WithUnit(*a->unit, err, [&](DeviceConnection& c) {
            // Compares the parsed channels. Nothing is sent, so no re-read would follow to wait
            // for, and the command still succeeds.
            if (s == d) return Finish(c, out, "nothing to copy");
            int before = c.ReadsFinished();
            CopyChannel(c.session(), s, d, true);
            AwaitRead(c, before);
            return Finish(c, out, "copied " + a->source + " onto " + a->destination);
        });
    });

    // Shared by link and unlink. The channel text is parsed only once connected, because the new
    // grid is worked out from the grid the unit holds at that moment.
    auto linkCommand = [a, &out, &err, &result](bool link) {
        result.status = WithUnit(*a->unit, err, [&](DeviceConnection& c) {
            FollowGrid current = FollowGridOf(c.unit().record);
            FollowGrid wanted = link ? GridAfterLink(current, a->channels) : GridAfterUnlink(current, a->channels);
            int before = c.ReadsFinished();
            // On false there is no change to wait for; going on to AwaitRead would wait for a read
            // that nothing has started.
            if (!SetLinkGroups(c.session(), wanted)) return Finish(c, out, "no change");
            AwaitRead(c, before);
            return Finish(c, out, link ? "linked " + a->channels : "unlinked " + a->channels);
        });
    };
    CLI::App* link = app.add_subcommand("link", "Link channels: the lowest leads, the others follow (link InA,InB)");
    link->add_option("CHANNELS", a->channels, "Comma-separated inputs or outputs")->required();
    link->callback([linkCommand] { linkCommand(true); });
    CLI::App* unlink = app.add_subcommand("unlink", "Take a channel out of its link group (a group it leads dissolves)");
    unlink->add_option("CHANNEL", a->channels, "InA..InD or Out1..Out4")->required();
    unlink->callback([linkCommand] { linkCommand(false); });

    CLI::App* signal = app.add_subcommand("test-signal", "Feed the inputs: analog, pink, white, or sine FREQ");
    signal->add_option("MODE", a->mode, "analog, pink, white or sine")
        ->required()
        ->check(Choices(kTestSignalModes));
    signal->add_option("FREQ", a->frequency, "With sine: 20Hz .. 20KHz in third octaves (for example 1KHz)")
        ->check(Choices(std::vector<std::string>(kSineFrequencyTexts.begin(), kSineFrequencyTexts.end())));
    signal->callback([a, &out, &err, &result, refused] {
        const std::vector<std::string>& modes = kTestSignalModes;
        // The position in the list is the code sent to the unit: "white" gives 2. A text that is
        // not found gives 4, which the next line refuses.
        int mode = static_cast<int>(std::find(modes.begin(), modes.end(), a->mode) - modes.begin());
        if (mode > 3) return refused("test-signal: expected analog, pink, white or sine, not " + Quoted(a->mode));
        int index = 0;
        if (mode == 3) {
            auto lower = [](std::string t) {
                // The character goes through unsigned char because std::tolower is undefined for
                // negative values, which a plain char may hold.
                std::transform(t.begin(), t.end(), t.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
                return t;
            };
            // Letter case is ignored and the unit may be left off: "1k" becomes "1khz" and matches
            // "1KHz". An omitted FREQ matches no entry, so sine without a frequency is refused
            // below.
            auto found = std::find_if(kSineFrequencyTexts.begin(), kSineFrequencyTexts.end(),
                                      [&](const char* t) { return lower(t) == lower(a->frequency) || lower(t) == lower(a->frequency + "hz"); });
            if (found == kSineFrequencyTexts.end())
                return refused("test-signal sine: the frequency is one of 20Hz, 25Hz, 31.5Hz ... 1KHz ... 20KHz, not " + Quoted(a->frequency));
            index = static_cast<int>(found - kSineFrequencyTexts.begin());
        } else if (!a->frequency.empty()) {
            return refused("test-signal: only sine takes a frequency");
        }
        result.status = WithUnit(*a->unit, err, [&](DeviceConnection& c) {
            // For the modes other than sine the index is still 0, as no frequency was chosen.
            SelectTestSignal(c.session(), mode, index);
            return Finish(c, out, "test signal " + a->mode + (mode == 3 ? std::string(" ") + kSineFrequencyTexts[static_cast<std::size_t>(index)] : ""));
        });
    });

    CLI::App* setId = app.add_subcommand("set-id", "Give the unit a new device id (over USB)");
    setId->add_option("ID", a->id, DeviceIdRangeText())->required()->check(CLI::Range(kMinDeviceId, kMaxDeviceId));
    setId->callback([a, &out, &err, &result] {
        result.status = WithUnit(*a->unit, err, [&](DeviceConnection& c) {
            // How the unit is connected is known only from the session, so this check has to sit
            // inside the connection, ahead of the change.
            if (!AddressSetupAllowed(c.session()))
                throw DeviceError(kExitRefused, "the device id can be changed only over USB");
            SetUnitDeviceId(c.session(), a->id);
            return Finish(c, out, "device id " + std::to_string(a->id));
        });
    });

    CLI::App* setIp = app.add_subcommand("set-ip", "Give a network unit a new IPv4 address (over USB)");
    setIp->add_option("ADDRESS", a->address, "A.B.C.D")->required();
    setIp->callback([a, &out, &err, &result, refused] {
        QHostAddress parsed;
        // QHostAddress also accepts IPv6 text, hence the second test on the protocol.
        if (!parsed.setAddress(QString::fromStdString(a->address)) || parsed.protocol() != QAbstractSocket::IPv4Protocol)
            return refused("set-ip: " + Quoted(a->address) + " is not an IPv4 address");
        quint32 v = parsed.toIPv4Address();
        // toIPv4Address gives the number in host byte order with the first octet on top, and each
        // cast keeps the low 8 bits: 0x0A0B0C0D becomes 10, 11, 12, 13.
        std::array<std::uint8_t, 4> octets = {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                                              static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
        result.status = WithUnit(*a->unit, err, [&](DeviceConnection& c) {
            if (!AddressSetupAllowed(c.session()))
                throw DeviceError(kExitRefused, "the address can be changed only over USB");
            SetUnitIpAddress(c.session(), octets);
            return Finish(c, out, "address " + a->address);
        });
    });

    CLI::App* lock = app.add_subcommand("lock", "Lock the unit with a four-character code; the link is dropped");
    lock->add_option("CODE", a->code, kCodeArgumentHelp)->required();
    lock->callback([a, &out, &err, &in, &result, refused] {
        std::optional<std::string> code = CodeArgument(a->code, in);
        if (!code) return refused("lock: no code on standard input");
        // Only longer codes are refused here; a shorter one goes on to SendLockCode as given.
        if (code->size() > 4) return refused("lock: the code has at most 4 characters");
        result.status = WithUnit(*a->unit, err, [&](DeviceConnection& c) {
            // Stopped first, so that level polling adds no requests of its own around the lock
            // code.
            c.session().StopLevelPolling();
            if (!SendLockCode(c.session(), *code)) throw DeviceError(kExitNoUnit, "link broken");
            // Locked only once the unit has acknowledged the code: a unit that never answers it
            // breaks the link here, and that is reported instead.
            c.WaitIdle();
            // Announced before the link is closed, so that the connection already expects the loss
            // when Disconnect brings it about.
            c.ExpectDisconnect();
            c.session().Disconnect();
            out << "locked\n";
            return kExitOk;
        });
    });

    CLI::App* memory = app.add_subcommand("memory-mode", "How the unit keeps edits: memorize, forget or u01");
    memory->add_option("MODE", a->mode, "memorize, forget or u01")->required()->check(Choices(kMemoryModes));
    memory->callback([a, &out, &err, &result, refused] {
        const std::vector<std::string>& modes = kMemoryModes;
        // As in test-signal, the position is the code: "forget" gives 1, and a text that is not
        // found gives 3 and is refused.
        int mode = static_cast<int>(std::find(modes.begin(), modes.end(), a->mode) - modes.begin());
        if (mode > 2) return refused("memory-mode: expected memorize, forget or u01, not " + Quoted(a->mode));
        result.status = WithUnit(*a->unit, err, [&](DeviceConnection& c) {
            SelectMemoryMode(c.session(), mode);
            return Finish(c, out, "memory mode " + a->mode);
        });
    });
}

}  // namespace korvade
