/*
 * Finds, watches and opens USB HID units through hidapi. The backend enumerates units and polls
 * for changes with a timer; Open() checks and locks a node, works out its report layout and wraps
 * it in a device with its own I/O thread. Outgoing reports reach that thread through a queue under
 * a mutex, while input reports and read errors come back as queued calls on the owner's thread.
 * hidapi is initialised once per process, so the backend and its open devices share a reference
 * count.
 */
#include "link/HidApiBackend.h"

#include <fcntl.h>
#include <hidapi/hidapi.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QObject>
#include <QString>
#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

namespace korvade {
namespace {

// The I/O thread waits at most this long for an input report before it looks for output reports.
constexpr int kReadTimeoutMs = 10;
constexpr std::size_t kMaxInputReport = 1024;

std::mutex initMutex;
int initCount = 0;

// Only the first holder runs hid_init. When that fails the count stays 0, so a later call tries
// again.
bool AcquireHidApi() {
    std::lock_guard lock(initMutex);
    if (initCount == 0 && hid_init() != 0) return false;
    ++initCount;
    return true;
}

// Must pair with one successful AcquireHidApi. The last release shuts hidapi down, so a device has
// to be closed before its own release.
void ReleaseHidApi() {
    std::lock_guard lock(initMutex);
    if (--initCount == 0) hid_exit();
}

// The text belongs to hidapi and must not be freed; it is copied into the result here.
std::string DeviceError(hid_device* device) {
    const wchar_t* text = hid_error(device);
    return text ? QString::fromWCharArray(text).toStdString() : std::string("the device does not answer");
}

// Joins the bytes lowest first: 2C 01 gives 0x012C, which is 300, and no bytes give 0. Takes at
// most four bytes, else the shift would reach the width of the value.
std::uint32_t ItemValue(std::span<const std::uint8_t> data) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < data.size(); ++i) value |= static_cast<std::uint32_t>(data[i]) << (8 * i);
    return value;
}

// The report descriptor of an open device: through hidapi where it offers that, else from sysfs
// for a hidraw node (/dev/hidrawN).
std::vector<std::uint8_t> ReadReportDescriptor([[maybe_unused]] hid_device* device, const std::string& path) {
#if HID_API_VERSION >= HID_API_MAKE_VERSION(0, 14, 0)
    std::vector<std::uint8_t> buffer(HID_API_MAX_REPORT_DESCRIPTOR_SIZE);
    const int n = hid_get_report_descriptor(device, buffer.data(), buffer.size());
    if (n > 0) {
        buffer.resize(static_cast<std::size_t>(n));
        return buffer;
    }
#endif
    const std::string prefix = "/dev/";
    // An empty descriptor fails to parse, and Open() then stays with its fallback layout. A path
    // such as /dev/hidraw3 leads to /sys/class/hidraw/hidraw3/device/report_descriptor.
    if (path.rfind(prefix, 0) != 0) return {};
    std::ifstream file("/sys/class/hidraw/" + path.substr(prefix.size()) + "/device/report_descriptor",
                       std::ios::binary);
    if (!file) return {};
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Owns the hidapi handle, the lock descriptor and one hidapi reference. From construction to the
// join in the destructor, only the I/O thread uses the handle.
class HidApiDevice : public HidDevice {
  public:
    HidApiDevice(hid_device* device, int lockFd, HidReportLayout layout)
        : device_(device), lockFd_(lockFd), layout_(layout) {
        // Started in the body, when every member is initialised, because Run() uses them at once.
        io_ = std::thread([this] { Run(); });
    }

    ~HidApiDevice() override {
        // The order matters: the thread has to be gone before the handle it uses is closed, and
        // the lock is held until after that close. An idle thread notices stop_ within one read
        // timeout; reports still queued by then are dropped.
        stop_ = true;
        io_.join();
        hid_close(device_);
        if (lockFd_ >= 0) ::close(lockFd_);
        ReleaseHidApi();
    }

    // True means queued, not sent. After a read error it returns false, since no thread is left to
    // empty the queue.
    bool WriteReport(std::span<const std::uint8_t> report) override {
        std::lock_guard lock(mutex_);
        if (failed_ || report.empty()) return false;
        outbox_.emplace_back(report.begin(), report.end());
        return true;
    }

    std::size_t OutputReportLength() const override { return layout_.outputReportLength; }

  private:
    // The I/O thread: writes what was queued, reads what came; touches nothing else.
    void Run() {
        std::array<std::uint8_t, kMaxInputReport> buffer{};
        while (!stop_) {
            std::vector<Bytes> writes;
            {
                std::lock_guard lock(mutex_);
                // Swapped out under the lock, so that WriteReport() callers do not wait while
                // hid_write runs.
                writes.swap(outbox_);
            }
            // A failed write shows as an unanswered frame; an unplugged device also fails the read.
            for (const Bytes& report : writes) hid_write(device_, report.data(), report.size());
            // Returns 0 on a timeout, and the loop goes round to look at stop_ and the queue
            // again. With no input, a queued report therefore waits about 10 ms at most.
            const int n = hid_read_timeout(device_, buffer.data(), buffer.size(), kReadTimeoutMs);
            if (n < 0) {
                Fail(DeviceError(device_));
                return;
            }
            if (n > 0) Hand(std::span(buffer.data(), static_cast<std::size_t>(n)));
        }
    }

    // Runs on the I/O thread with at least one byte. For numbered reports hidapi puts the ID
    // first: 02 10 20 becomes ID 2 with data 10 20. Otherwise the ID is 0 and all bytes are data.
    void Hand(std::span<const std::uint8_t> read) {
        std::uint8_t reportId = 0;
        if (layout_.numberedReports) {
            reportId = read.front();
            read = read.subspan(1);
        }
        // Copied because the queued call runs later, when the read buffer may already hold the
        // next report.
        Bytes data(read.begin(), read.end());
        QMetaObject::invokeMethod(
            &context_,
            [this, reportId, data] {
                if (onInputReport) onInputReport(reportId, data);
            },
            Qt::QueuedConnection);
    }

    void Fail(const std::string& reason) {
        {
            std::lock_guard lock(mutex_);
            // Set before the call is posted, so WriteReport() already refuses by the time
            // onReadError runs.
            failed_ = true;
        }
        QMetaObject::invokeMethod(
            &context_,
            [this, reason] {
                if (onReadError) onReadError(reason);
            },
            Qt::QueuedConnection);
    }

    hid_device* device_;
    int lockFd_;
    HidReportLayout layout_;
    // Guards outbox_ and failed_, which both threads use.
    std::mutex mutex_;
    std::vector<Bytes> outbox_;
    bool failed_ = false;
    std::atomic<bool> stop_{false};
    QObject context_;  // lives on the owner's thread; posted reports die with it
    std::thread io_;
};

}  // namespace

// Adds up the output bits of each report ID and returns the longest report in bytes, plus one for
// the ID byte that hidapi expects in front. Gives nothing for a cut-off item, a pop without a
// push, or a descriptor without output bits.
std::optional<HidReportLayout> ParseReportDescriptor(std::span<const std::uint8_t> descriptor) {
    // Global items hold for all items that follow until they are changed, so they are kept across
    // the loop; push and pop save and restore them as a set.
    struct Globals {
        std::uint32_t reportSize = 0;
        std::uint32_t reportCount = 0;
        std::uint32_t reportId = 0;
    };
    Globals globals;
    std::vector<Globals> stack;
    std::vector<std::pair<std::uint32_t, std::uint64_t>> outputBits;  // report id, bits
    bool numbered = false;

    std::size_t at = 0;
    while (at < descriptor.size()) {
        const std::uint8_t prefix = descriptor[at];
        if (prefix == 0xFE) {  // long item: size byte, tag byte, data
            if (at + 1 >= descriptor.size()) return std::nullopt;
            // The 3 covers the prefix, size and tag bytes, so FE 02 skips five bytes in all. A
            // length past the end simply ends the loop.
            at += 3 + descriptor[at + 1];
            continue;
        }
        // The low two bits code 0, 1, 2 or 4 data bytes. For 95 40 the size is 1, the type 1 and
        // the tag 9, which sets the report count to 64.
        const std::size_t size = (prefix & 0x03) == 3 ? 4 : (prefix & 0x03);
        if (at + 1 + size > descriptor.size()) return std::nullopt;
        const std::uint32_t value = ItemValue(descriptor.subspan(at + 1, size));
        const int type = (prefix >> 2) & 0x03;
        const int tag = prefix >> 4;
        at += 1 + size;
        if (type == 1) {  // global items
            switch (tag) {
                case 0x7:
                    globals.reportSize = value;
                    break;
                case 0x8:
                    globals.reportId = value;
                    numbered = true;
                    break;
                case 0x9:
                    globals.reportCount = value;
                    break;
                case 0xA:
                    stack.push_back(globals);
                    break;
                case 0xB:
                    if (stack.empty()) return std::nullopt;
                    globals = stack.back();
                    stack.pop_back();
                    break;
                default:
                    break;
            }
        } else if (type == 0 && tag == 0x9) {  // main item: Output
            // One report may be described by several Output items, so their bits add up under its
            // ID.
            auto entry = std::find_if(outputBits.begin(), outputBits.end(),
                                      [&](const auto& e) { return e.first == globals.reportId; });
            if (entry == outputBits.end()) entry = outputBits.insert(outputBits.end(), {globals.reportId, 0});
            // Widened before multiplying, because the product of two 32-bit values from the
            // descriptor may not fit in 32 bits.
            entry->second += static_cast<std::uint64_t>(globals.reportSize) * globals.reportCount;
        }
    }
    if (outputBits.empty()) return std::nullopt;
    std::uint64_t longest = 0;
    // Rounds up to whole bytes: 64 fields of 8 bits make 512 bits, thus 64 bytes and a returned
    // length of 65; 12 bits take 2 bytes.
    for (const auto& [id, bits] : outputBits) longest = std::max(longest, (bits + 7) / 8);
    if (longest == 0) return std::nullopt;
    return HidReportLayout{static_cast<std::size_t>(longest) + 1, numbered};
}

HidApiBackend::HidApiBackend() : available_(AcquireHidApi()) {
    // Taken before the timer starts, so units already plugged in are not announced as a change.
    for (const HidDeviceInfo& info : Enumerate()) known_.push_back(info.path);
    std::sort(known_.begin(), known_.end());
    watch_.setInterval(kWatchIntervalMs);
    QObject::connect(&watch_, &QTimer::timeout, [this] { CheckDevices(); });
    watch_.start();
}

HidApiBackend::~HidApiBackend() {
    watch_.stop();
    // Drops only the backend's own reference; an open device holds another, so hidapi stays up for
    // it.
    if (available_) ReleaseHidApi();
}

std::vector<HidDeviceInfo> HidApiBackend::Enumerate() {
    std::vector<HidDeviceInfo> found;
    if (!available_) return found;
    hid_device_info* list = hid_enumerate(kUnitVendorId, kUnitProductId);
    for (hid_device_info* d = list; d; d = d->next) {
        // The path is copied because the list is freed below. An entry without a path cannot be
        // opened and is left out.
        HidDeviceInfo info{d->path ? d->path : "", d->vendor_id, d->product_id};
        if (IsUnitDevice(info) && !info.path.empty()) found.push_back(std::move(info));
    }
    hid_free_enumeration(list);
    return found;
}

namespace {
// True when the open file is a character device of the hidraw subsystem.
bool IsHidrawNode(int fd) {
    // Checks the open descriptor, not the path, by its device number: for 240:3 the link
    // /sys/dev/char/240:3/subsystem has to end in "hidraw".
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) return false;
    std::error_code error;
    const std::filesystem::path subsystem = std::filesystem::read_symlink(
        "/sys/dev/char/" + std::to_string(major(info.st_rdev)) + ":" + std::to_string(minor(info.st_rdev)) +
            "/subsystem",
        error);
    return !error && subsystem.filename() == "hidraw";
}
}  // namespace

std::unique_ptr<HidDevice> HidApiBackend::Open(const std::string& path) {
    if (!available_) return nullptr;
    // hidraw knows no exclusive open; an advisory lock keeps a second editor off the device.
    const int lockFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (lockFd < 0) return nullptr;
    // hidapi takes any path on trust and fails badly on one that is no hidraw node.
    if (!IsHidrawNode(lockFd)) {
        ::close(lockFd);
        return nullptr;
    }
    // LOCK_NB fails at once instead of waiting for the other holder. The lock lasts as long as the
    // descriptor stays open, so the device keeps lockFd until it is destroyed.
    if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockFd);
        return nullptr;
    }
    hid_device* device = hid_open_path(path.c_str());
    if (!device) {
        ::close(lockFd);
        return nullptr;
    }
    // Holds when the descriptor cannot be read or parsed: a fixed output length and no report IDs.
    HidReportLayout layout{kFallbackOutputReportLength, false};
    if (auto parsed = ParseReportDescriptor(ReadReportDescriptor(device, path))) layout = *parsed;
    AcquireHidApi();  // the device keeps hidapi alive for as long as it is open
    return std::make_unique<HidApiDevice>(device, lockFd, layout);
}

void HidApiBackend::CheckDevices() {
    std::vector<std::string> paths;
    for (const HidDeviceInfo& info : Enumerate()) paths.push_back(info.path);
    // Sorted like known_, so that a different enumeration order does not count as a change.
    std::sort(paths.begin(), paths.end());
    if (paths == known_) return;
    // Stored before the handler runs, so a check made from within it does not announce the same
    // change again.
    known_ = std::move(paths);
    if (onDevicesChanged) onDevicesChanged();
}

}  // namespace korvade
