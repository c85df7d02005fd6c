#pragma once
// A folder opened once by its path; every file and folder beneath it is then
// opened relative to that open folder, one name at a time, never through a
// symbolic link and never outside it. Nothing is checked by name and opened
// again afterwards, so a link swapped in between cannot redirect a read.
//
// The shipped content holds no links, so a link anywhere beneath the folder is
// refused with its name; the folder itself may be reached through links (the
// player chose that path).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct stat;  // <sys/stat.h>

namespace engine {

// An open file descriptor, closed with its owner.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : _fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : _fd(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();

    int get() const { return _fd; }
    explicit operator bool() const { return _fd >= 0; }
    int Release();

private:
    int _fd = -1;
};

class ContentFolder {
public:
    enum class Status {
        Ok,
        Absent,      // nothing of that name (quiet)
        Refused,     // a link on the way, or a name that climbs out
        NotAFile,    // a folder, a device or a pipe where a file should be
        NotAFolder,  // a file where a folder should be
        Unreadable,  // there, but the system will not give it
        TooLarge,    // larger than the caller takes
    };
    enum class EntryType { File, Folder, Link, Other };
    struct Entry {
        std::string name;
        EntryType type = EntryType::Other;
    };

    explicit ContentFolder(const std::filesystem::path& root);

    // Names are resolved by the kernel (openat2, beneath the folder, no links)
    // where it can; otherwise, or once this is turned off, one name at a time
    // from the folder with O_NOFOLLOW. Both refuse the same things; tests run
    // each.
    static void SetKernelResolution(bool allowed);

    bool is_open() const { return static_cast<bool>(_root); }
    // Why the folder did not open; empty when it did.
    const std::string& openError() const { return _openError; }

    // Reads the regular file at `relative` ("Characters/character0.json"),
    // refusing one larger than `limit` bytes. `reason` is set on every status
    // but Ok and Absent.
    Status Read(const std::string& relative, std::size_t limit, std::vector<std::uint8_t>& bytes,
                std::string& reason) const;

    // Whether a regular file is at `relative`, with the same refusals as Read.
    Status Probe(const std::string& relative, std::string& reason) const;

    // The entries of the folder at `relative` ("" for the folder itself), in
    // no particular order, "." and ".." left out.
    Status List(const std::string& relative, std::vector<Entry>& entries, std::string& reason) const;

private:
    Status Open(const std::string& relative, bool folder, UniqueFd& fd, std::string& reason) const;
    // Open, and only a regular file: `info` is its status.
    Status OpenFile(const std::string& relative, UniqueFd& fd, struct stat& info, std::string& reason) const;
    Status OpenByWalk(const std::string& relative, int flags, UniqueFd& fd) const;
    Status Explain(const std::string& relative, int error, bool folder, std::string& reason) const;

    UniqueFd _root;
    std::string _openError;
};

}  // namespace engine
