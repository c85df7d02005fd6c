/*
 * Opens names beneath one held folder descriptor and reads, probes or lists what is there. Read
 * and Probe go through OpenFile, which adds a file type check to Open, while List calls Open
 * directly. Open asks the kernel first and falls back to OpenByWalk; when neither succeeds,
 * Explain turns the errno into a status and a message. That errno links these steps, so it has to
 * survive until Open copies it. One process-wide flag decides for every ContentFolder whether the
 * kernel is asked.
 */
#include "engine/data/content_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef TRAPDOOR_WEB
#include <linux/openat2.h>
#include <sys/syscall.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

namespace engine {
namespace {

constexpr const char* NO_LINKS = " (the content folder takes no symbolic links)";

// Whether the kernel resolves names beneath a folder itself; once it says it
// cannot (an old kernel, a sandbox that filters the call), names are walked.
std::atomic<bool> kernelResolvesBeneath{true};

// Gives a descriptor, or -1 with the cause in errno. The web build reports ENOSYS, as a kernel
// without the call does, so Open needs no special case for it.
int OpenBeneathByKernel(int root, const std::string& relative, int flags) {
#ifdef TRAPDOOR_WEB
    // The browser's file system has no such call: names are walked.
    (void)root, (void)relative, (void)flags;
    errno = ENOSYS;
    return -1;
#else
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags);
    // A name that leaves the folder fails with EXDEV and a link with ELOOP, the two codes Explain
    // reports as Refused.
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    return static_cast<int>(syscall(SYS_openat2, root, relative.c_str(), &how, sizeof how));
#endif
}

// Splits at slashes and drops empty and "." parts: "a//b/./c" gives a, b, c, and "" gives no
// parts. A ".." is kept so that the callers can refuse it.
std::vector<std::string> Components(const std::string& relative) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= relative.size()) {
        // With no further slash, find gives npos, which min cuts to the size; start then becomes
        // size + 1 and ends the loop.
        const std::size_t end = std::min(relative.find('/', start), relative.size());
        std::string part = relative.substr(start, end - start);
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        start = end + 1;
    }
    return parts;
}

std::string SystemReason(int error) { return std::strerror(error); }

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    // Without this test a self-move would close the descriptor and then store its number again, to
    // be closed twice.
    if (this != &other) {
        if (_fd >= 0) ::close(_fd);
        _fd = other.Release();
    }
    return *this;
}

UniqueFd::~UniqueFd() {
    if (_fd >= 0) ::close(_fd);
}

// Leaves -1 behind, so the destructor closes nothing and closing falls to the caller.
int UniqueFd::Release() { return std::exchange(_fd, -1); }

// Passing true makes Open try the kernel again, even after ENOSYS or EPERM had switched it off.
void ContentFolder::SetKernelResolution(bool allowed) { kernelResolvesBeneath.store(allowed); }

// A failure does not throw: the reason is kept, and Open later answers Unreadable with it.
ContentFolder::ContentFolder(const std::filesystem::path& root)
    : _root(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {
    if (!_root) _openError = SystemReason(errno);
}

// For "Characters/character0.json" this opens Characters as a bare handle, then the file from that
// handle with the caller's flags. On failure the cause is left in errno.
ContentFolder::Status ContentFolder::OpenByWalk(const std::string& relative, int flags, UniqueFd& fd) const {
    const std::vector<std::string> parts = Components(relative);
    UniqueFd current(::openat(_root.get(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!current) return Status::Unreadable;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i] == "..") {
            // The kernel's own code for leaving the folder, so Explain can treat both ways alike.
            errno = EXDEV;
            return Status::Refused;
        }
        UniqueFd next(::openat(current.get(), parts[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next) return Status::Unreadable;
        current = std::move(next);
    }
    // No parts means the content folder itself.
    const std::string last = parts.empty() ? std::string(".") : parts.back();
    if (last == "..") {
        errno = EXDEV;
        return Status::Refused;
    }
    fd = UniqueFd(::openat(current.get(), last.c_str(), flags));
    return fd ? Status::Ok : Status::Unreadable;
}

ContentFolder::Status ContentFolder::Open(const std::string& relative, bool folder, UniqueFd& fd,
                                          std::string& reason) const {
    if (!_root) {
        reason = "the content folder is not open: " + _openError;
        return Status::Unreadable;
    }
    // A pipe or a device must not block the game or change anything by being opened.
    const int flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | (folder ? O_DIRECTORY : O_NONBLOCK);
    // openat fails with ENOENT on an empty name, so the folder itself is asked for as ".".
    const std::string name = relative.empty() ? std::string(".") : relative;
    int error = 0;
    if (kernelResolvesBeneath.load(std::memory_order_relaxed)) {
        fd = UniqueFd(OpenBeneathByKernel(_root.get(), name, flags));
        if (fd) return Status::Ok;
        error = errno;
        // Only these two codes mean the call itself is unavailable. The flag is read again below,
        // so this same open goes on to the walk; any other error is final.
        if (error == ENOSYS || error == EPERM) kernelResolvesBeneath.store(false, std::memory_order_relaxed);
    }
    if (!kernelResolvesBeneath.load(std::memory_order_relaxed)) {
        if (OpenByWalk(name, flags, fd) == Status::Ok) return Status::Ok;
        error = errno;
    }
    return Explain(relative, error, folder, reason);
}

// Names what stopped an open: the first link on the way, a missing name, or
// the system's reason. Only the message comes from this second look; nothing
// is opened through it.
ContentFolder::Status ContentFolder::Explain(const std::string& relative, int error, bool folder,
                                             std::string& reason) const {
    const std::vector<std::string> parts = Components(relative);
    UniqueFd current(::openat(_root.get(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    std::string walked;
    for (std::size_t i = 0; current && i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        walked += (walked.empty() ? "" : "/") + parts[i];
        if (parts[i] == "..") {
            reason = "climbs out of the content folder";
            return Status::Refused;
        }
        // The link itself is examined, not its target; otherwise it would pass for a file or
        // folder.
        struct stat info {};
        if (::fstatat(current.get(), parts[i].c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT || errno == ENOTDIR) return Status::Absent;
            break;
        }
        if (S_ISLNK(info.st_mode)) {
            reason = (last ? std::string("is a symbolic link") : "leads through the symbolic link " + walked) + NO_LINKS;
            return Status::Refused;
        }
        if (!last && !S_ISDIR(info.st_mode)) return Status::Absent;  // a file where a folder would be: no such asset
        if (last && folder && !S_ISDIR(info.st_mode)) {
            reason = "is a file, not a folder";
            return Status::NotAFolder;
        }
        // If this fails, current is empty, the loop ends and the original error decides below.
        if (!last) current = UniqueFd(::openat(current.get(), parts[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    // Reached when the second look found no cause, for instance because the folder changed since
    // the open failed.
    switch (error) {
        case ENOENT: return Status::Absent;
        case ELOOP:
        case EXDEV:
            reason = std::string("leads through a symbolic link") + NO_LINKS;
            return Status::Refused;
        case ENOTDIR:
            if (!folder) return Status::Absent;
            reason = "is a file, not a folder";
            return Status::NotAFolder;
        default:
            reason = "cannot be opened: " + SystemReason(error);
            return Status::Unreadable;
    }
}

ContentFolder::Status ContentFolder::OpenFile(const std::string& relative, UniqueFd& fd, struct stat& info,
                                              std::string& reason) const {
    if (const Status opened = Open(relative, false, fd, reason); opened != Status::Ok) return opened;
    // Asks the open descriptor, not the name, so the type and size belong to the very file that
    // Read goes on to read.
    if (::fstat(fd.get(), &info) != 0) {
        reason = "cannot be read: " + SystemReason(errno);
        return Status::Unreadable;
    }
    // Opening a folder read-only succeeds, so it has to be turned away here.
    if (S_ISDIR(info.st_mode)) {
        reason = "is a folder, not a file";
        return Status::NotAFile;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = "is not a regular file";
        return Status::NotAFile;
    }
    return Status::Ok;
}

ContentFolder::Status ContentFolder::Probe(const std::string& relative, std::string& reason) const {
    UniqueFd fd;
    struct stat info {};
    return OpenFile(relative, fd, info, reason);
}

// On failure bytes may hold a partial file; only Ok makes it valid.
ContentFolder::Status ContentFolder::Read(const std::string& relative, std::size_t limit,
                                          std::vector<std::uint8_t>& bytes, std::string& reason) const {
    UniqueFd fd;
    struct stat info {};
    if (const Status opened = OpenFile(relative, fd, info, reason); opened != Status::Ok) return opened;
    const auto tooLarge = [&](std::uint64_t size) {
        reason = "file of " + std::to_string(size) + " bytes is larger than the " + std::to_string(limit) +
                 " bytes the game reads";
        return Status::TooLarge;
    };
    if (static_cast<std::uint64_t>(info.st_size) > limit) return tooLarge(static_cast<std::uint64_t>(info.st_size));
    // The size is only a first guess. For 100 bytes and a large limit, the buffer fills at 100,
    // grows to 4196, the next read gives 0, and it is cut back to 100.
    bytes.assign(static_cast<std::size_t>(info.st_size), 0);
    std::size_t filled = 0;
    for (;;) {
        // One byte more than the size said: a file that grew is read to its end or to the limit.
        if (filled == bytes.size()) {
            // The buffer may reach limit + 1 bytes: a file of exactly limit bytes still has room
            // to meet its end, and one byte more proves it too large.
            if (filled >= limit + 1) return tooLarge(filled);
            bytes.resize(std::min(limit + 1, std::max<std::size_t>(filled * 2, filled + 4096)));
        }
        const ssize_t got = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            // A signal interrupted the read before any byte arrived; it is simply repeated.
            if (errno == EINTR) continue;
            reason = "cannot be read: " + SystemReason(errno);
            return Status::Unreadable;
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled > limit) return tooLarge(filled);
    bytes.resize(filled);
    return Status::Ok;
}

// The caller's entries are cleared only once the folder is open, so an earlier failure leaves them
// as they were.
ContentFolder::Status ContentFolder::List(const std::string& relative, std::vector<Entry>& entries,
                                          std::string& reason) const {
    UniqueFd fd;
    if (const Status opened = Open(relative, true, fd, reason); opened != Status::Ok) return opened;
    DIR* const folder = ::fdopendir(fd.get());
    if (folder == nullptr) {
        reason = "cannot be listed: " + SystemReason(errno);
        return Status::Unreadable;
    }
    // Without this, both closedir and the UniqueFd would close the same descriptor.
    fd.Release();  // the listing owns it now
    const std::unique_ptr<DIR, int (*)(DIR*)> closer(folder, ::closedir);
    entries.clear();
    errno = 0;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        unsigned char type = entry->d_type;
        // Some file systems give no type with the name, so it is looked up without following
        // links; if that fails too, the entry is listed as Other.
        if (type == DT_UNKNOWN) {
            struct stat info {};
            if (::fstatat(::dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
                type = S_ISREG(info.st_mode) ? DT_REG : S_ISDIR(info.st_mode) ? DT_DIR : S_ISLNK(info.st_mode) ? DT_LNK : DT_UNKNOWN;
            }
        }
        const EntryType kind = type == DT_REG   ? EntryType::File
                               : type == DT_DIR ? EntryType::Folder
                               : type == DT_LNK ? EntryType::Link
                                                : EntryType::Other;
        entries.push_back({name, kind});
    }
    return Status::Ok;
}

}  // namespace engine
