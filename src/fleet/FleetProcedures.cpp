/*
 * Supplies the per-unit work of a fleet run: identify, back up, restore, check against a design,
 * load a preset or apply an edit. Each factory at the end copies its arguments into a lambda that
 * builds one procedure per unit. A procedure first gets the chance to refuse, then to prepare its
 * link, and begins work once the unit has been read. From there callbacks carry the work on, and
 * the procedure's part ends with Succeed or Fail on the link. Anything the callbacks need lives in
 * the procedure object, because Begin returns long before a transfer is over.
 */
#include "fleet/FleetProcedures.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "fleet/Drift.h"
#include "presets/AtomicFile.h"
#include "presets/FileError.h"
#include "presets/UnitFile.h"
#include "procedures/PresetMemory.h"
#include "procedures/UnitTransfer.h"

namespace korvade {

namespace {

// How often an edit looks whether the unit has answered every command.
constexpr int kIdleCheckMs = 20;

std::string InFolder(const std::string& folder, const VenueUnit& unit) {
    return (std::filesystem::path(folder) / unit.BackupFileName()).string();
}

// "reading slot 3 of 12" from a transfer's progress (the position counts the slots done).
std::string SlotStep(const char* verb, const Progress& progress) {
    // A transfer that has done 2 of 12 slots is on slot 3. At the end the position is 12, and the
    // minimum keeps the text from saying slot 13.
    const int next = std::min(progress.position + 1, progress.maximum);
    return std::string(verb) + " slot " + std::to_string(next) + " of " + std::to_string(progress.maximum);
}

// Succeeds on the earliest sign of which preset is running, so the full state need not be read. If
// no such name comes, Begin ends the unit once the read is over; whichever end comes second is
// ignored by the link.
class Identify : public UnitProcedure {
  public:
    Identify(bool probe, bool conflict) : probe_(probe), conflict_(conflict) {}
    std::optional<std::string> Refusal() override {
        // A refusal comes before the link exists, so a conflicting address is not contacted at
        // all.
        if (conflict_) return std::string(kAddressConflict);
        return std::nullopt;
    }
    void Prepare(UnitLink& link) override {
        link.SetLockedIsResult(true);
        link.SetAddressProbe(probe_);
        // Who it is and what it runs are known before the whole state is read.
        link.onActivePresetNamed = [&link] { link.Succeed("on line"); };
    }
    void Begin(UnitLink& link) override { link.Succeed("on line"); }

  private:
    bool probe_;
    bool conflict_;
};

// Collects the whole backup in memory and writes the file from the completion callback, so a
// transfer that stops halfway never reaches the write.
class BackUp : public UnitProcedure {
  public:
    explicit BackUp(std::string path) : path_(std::move(path)) {}
    std::optional<std::string> Refusal() override {
        try {
            // Finds out about an unusable folder now rather than after a long transfer.
            CheckWritable(path_);
        } catch (const FileError& e) {
            return std::string(e.what());
        }
        return std::nullopt;
    }
    void Begin(UnitLink& link) override {
        transfer_ = std::make_unique<UnitTransfer>(link.GetSession());
        // Set here and not in Prepare because it uses transfer_, which exists only from this
        // point.
        link.failureNote = [this] { return transfer_->Abandon(); };
        link.onProgress = [&link](const Progress& p) {
            // Progress without a maximum has no slot count to show, so the previous step text
            // stays.
            if (p.visible && p.maximum > 0) link.SetStep(SlotStep("reading", p));
        };
        transfer_->onBackupComplete = [this, &link](const UnitState& state) {
            try {
                // The write can still fail although CheckWritable passed earlier, for instance on
                // a full disk; the unit then fails with the file's error.
                WriteFileAtomically(path_, UnitFileBytes(state));
            } catch (const FileError& e) {
                return link.Fail(e.what());
            }
            link.Succeed("backed up to " + path_);
        };
        transfer_->onFailed = [&link](bool, const std::string& detail) { link.Fail(detail); };
        link.SetStep("reading the header");
        transfer_->StartBackup();  // a refusal comes as the session's information: the unit fails
    }

  private:
    std::string path_;
    std::unique_ptr<UnitTransfer> transfer_;
};

// Reads and checks the file in Refusal and keeps the content for Begin, so the bytes that were
// checked are the ones sent, even if the file changes while the unit waits its turn. Begin
// therefore relies on Refusal having run.
class Restore : public UnitProcedure {
  public:
    explicit Restore(std::string path) : path_(std::move(path)) {}
    std::optional<std::string> Refusal() override {
        try {
            content_ = ReadUnitFile(path_);
            try {
                CheckUnitFileSlots(content_);
            } catch (const FileError& e) {
                // Adds the path to the slot error and throws it on to the outer handler, which
                // appends that nothing was sent.
                throw FileError(path_ + ": " + e.what());
            }
        } catch (const FileError& e) {
            return std::string(e.what()) + "; nothing was sent to the unit";
        }
        return std::nullopt;
    }
    void Begin(UnitLink& link) override {
        transfer_ = std::make_unique<UnitTransfer>(link.GetSession());
        link.failureNote = [this] { return transfer_->Abandon(); };
        link.onProgress = [&link](const Progress& p) {
            if (p.visible && p.maximum > 0) link.SetStep(SlotStep("writing", p));
        };
        // The end of the transfer is not yet success: the unit still has to drop the link. From
        // here on a drop leads to onDisconnected, while before this point it counts as a broken
        // link.
        transfer_->onRestoreComplete = [&link] { link.ExpectDisconnect(); };
        link.onDisconnected = [this, &link] { link.Succeed("restored from " + path_ + "; the unit restarts"); };
        transfer_->onFailed = [&link](bool, const std::string& detail) { link.Fail(detail); };
        link.SetStep("resetting the unit");
        transfer_->StartRestore(content_);
    }

  private:
    std::string path_;
    UnitFileContent content_;
    std::unique_ptr<UnitTransfer> transfer_;
};

// Gathers what the unit runs and what its slots hold into reading_, then compares both with the
// design in one go. The design comes either from a path, read in Refusal, or ready-made, in which
// case given_ skips the reading.
class Check : public UnitProcedure {
  public:
    explicit Check(std::string path) : path_(std::move(path)) {}
    explicit Check(Design design) : design_(std::move(design)), given_(true) {}
    std::optional<std::string> Refusal() override {
        if (given_) return std::nullopt;
        try {
            design_ = ReadDesign(path_);
        } catch (const FileError& e) {
            return "cannot read its design: " + std::string(e.what());
        }
        return std::nullopt;
    }
    void Begin(UnitLink& link) override {
        reading_.live = link.State().record;
        reading_.activePreset = link.GetSession().CurrentPresetNumber();
        const auto& flags = link.State().slotFlags;
        // With no slot flag set there is nothing to transfer: stored stays absent and the
        // comparison runs at once on the live record alone.
        if (std::none_of(flags.begin(), flags.end(), [](std::uint8_t f) { return f != 0; })) return Compare(link);
        transfer_ = std::make_unique<UnitTransfer>(link.GetSession());
        link.failureNote = [this] { return transfer_->Abandon(); };
        link.onProgress = [&link](const Progress& p) {
            if (p.visible && p.maximum > 0) link.SetStep(SlotStep("reading", p));
        };
        transfer_->onBackupComplete = [this, &link](const UnitState& state) {
            // Writing the state out as file bytes and parsing it again gives the stored side the
            // same form as a design read from a backup file.
            reading_.stored = ParseUnitFile(UnitFileBytes(state));
            Compare(link);
        };
        transfer_->onFailed = [&link](bool, const std::string& detail) { link.Fail(detail); };
        link.SetStep("reading the header");
        transfer_->StartBackup();
    }

  private:
    void Compare(UnitLink& link) {
        std::vector<std::string> findings = CompareWithDesign(design_, reading_);
        // Counted before the move below, which leaves the vector in an unspecified state.
        const std::size_t count = findings.size();
        // Must come before Succeed, whose report is what carries the findings out.
        link.SetFindings(std::move(findings));
        // No findings give "same", one gives "drifted: 1 difference" and three give "drifted: 3
        // differences".
        link.Succeed(count == 0 ? "same" : "drifted: " + std::to_string(count) + (count == 1 ? " difference" : " differences"));
    }

    std::string path_;
    Design design_;
    bool given_ = false;
    UnitReading reading_;
    std::unique_ptr<UnitTransfer> transfer_;
};

// Success needs three things together: the image was handed over, the progress display has gone,
// and the session no longer waits for the load to be taken.
class Load : public UnitProcedure {
  public:
    Load(const PresetImage& image, std::string name) : image_(image), name_(std::move(name)) {}
    void Begin(UnitLink& link) override {
        Session& session = link.GetSession();
        link.onProgress = [&link, &session, this](const Progress& p) {
            // sent_ is still false while LoadPresetImage runs, so progress that ends during that
            // call cannot be mistaken for the end of the load.
            if (!p.visible && sent_ && !session.LoadTakenAwaited()) link.Succeed("loaded " + name_);
        };
        link.SetStep("loading " + name_);
        sent_ = LoadPresetImage(session, image_);
        if (!sent_) link.Fail("the preset could not be sent");
    }

  private:
    PresetImage image_;
    std::string name_;
    bool sent_ = false;
};

// Runs the caller's function on the session, then polls until the session is idle. The polling
// sets no time limit of its own; a unit that stops answering is ended by its link, after which a
// late Succeed has no effect.
class Edit : public UnitProcedure {
  public:
    explicit Edit(UnitEdit edit) : edit_(std::move(edit)) {}
    void Begin(UnitLink& link) override {
        Session& session = link.GetSession();
        try {
            // An edit that cannot be done on this unit throws std::invalid_argument, and its text
            // becomes the outcome.
            what_ = edit_(session);
        } catch (const std::invalid_argument& e) {
            return link.Fail(e.what());
        }
        link.SetStep(what_);
        idle_ = session.Timers().CreateTimer();
        idle_->onTimeout = [this, &link, &session] {
            if (session.Idle()) return link.Succeed(what_);
            // Each tick arms the next one, so the polling stops by itself once the session is
            // idle.
            idle_->Start(kIdleCheckMs);
        };
        idle_->Start(kIdleCheckMs);
    }

  private:
    UnitEdit edit_;
    std::string what_;
    std::unique_ptr<LinkTimer> idle_;
};

}  // namespace

ProcedureFactory IdentifyUnits(bool probe, const std::vector<std::string>& conflicts) {
    return [probe, conflicts](const VenueUnit& unit) {
        // The host is compared as text, so a conflict entry must be spelled exactly as the venue
        // spells the host.
        const bool conflict = std::find(conflicts.begin(), conflicts.end(), unit.host) != conflicts.end();
        return std::make_unique<Identify>(probe, conflict);
    };
}

ProcedureFactory BackUpInto(const std::string& folder) {
    // Every unit gets its own file in the folder, named by BackupFileName; restore and check build
    // the same path through InFolder.
    return [folder](const VenueUnit& unit) { return std::make_unique<BackUp>(InFolder(folder, unit)); };
}

ProcedureFactory RestoreFrom(const std::string& folder) {
    return [folder](const VenueUnit& unit) { return std::make_unique<Restore>(InFolder(folder, unit)); };
}

ProcedureFactory CheckAgainst(const std::string& folder) {
    return [folder](const VenueUnit& unit) {
        // A design named by the venue is used as it stands and is not joined to the folder.
        return std::make_unique<Check>(unit.design.empty() ? InFolder(folder, unit) : unit.design);
    };
}

ProcedureFactory CheckAgainstDesign(const Design& design) {
    // Each Check gets its own copy of the design, so the caller's object need not outlive this
    // call.
    return [design](const VenueUnit&) { return std::make_unique<Check>(design); };
}

ProcedureFactory LoadInto(const PresetImage& image, const std::string& name) {
    return [image, name](const VenueUnit&) { return std::make_unique<Load>(image, name); };
}

ProcedureFactory ApplyToEach(UnitEdit edit) {
    // The same function is copied for each unit and called with a different session each time, so
    // state it captures by reference is shared by the whole run.
    return [edit](const VenueUnit&) { return std::make_unique<Edit>(edit); };
}

}  // namespace korvade
