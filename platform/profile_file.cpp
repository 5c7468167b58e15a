#include "profile_file.h"

#include "ascii_text.h"
#include "posix_io.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zvu::platform {

namespace {

constexpr std::string_view kBlanks = " \t\v\f";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kNewLineEnd = "\r\n";

std::string_view trimLeft(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view trimRight(std::string_view text) {
    const std::size_t last = text.find_last_not_of(kBlanks);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view trim(std::string_view text) {
    return trimRight(trimLeft(text));
}

std::string_view withoutQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

bool holdsLineBreakOrNul(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

Descriptor openFile(const std::filesystem::path& path, int flags, mode_t mode = 0) {
    return openDescriptor(path.c_str(), flags, mode);
}

bool readAll(int fd, std::string& content) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = retryOnInterrupt([&] { return ::read(fd, buffer, sizeof buffer); });
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        content.append(buffer, static_cast<std::size_t>(got));
    }
}

// The file's bytes, or nothing when it is absent or cannot be read.
std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
    const Descriptor file = openFile(path, O_RDONLY | O_CLOEXEC);
    std::string content;
    if (!file.valid() || !readAll(file.get(), content))
        return std::nullopt;
    return content;
}

bool makeDirectories(const std::filesystem::path& dir, SystemError& error) {
    struct stat info {};
    if (retryOnInterrupt([&] { return ::stat(dir.c_str(), &info); }) == 0) {
        if (S_ISDIR(info.st_mode))
            return true;
        error = SystemError{ENOTDIR, "mkdir " + dir.string()};
        return false;
    }
    if (errno != ENOENT) {
        error = SystemError::fromErrno("stat " + dir.string());
        return false;
    }
    const std::filesystem::path parent = dir.parent_path();
    if (!parent.empty() && parent != dir && !makeDirectories(parent, error))
        return false;
    if (retryOnInterrupt([&] { return ::mkdir(dir.c_str(), 0777); }) == 0)
        return true;
    // Another writer may have made it a moment ago.
    if (errno == EEXIST && ::stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return true;
    error = SystemError::fromErrno("mkdir " + dir.string());
    return false;
}

enum class LineKind { Blank, Header, Entry, Bare };

// What one line says. The views point into the line's text.
struct LineMeaning {
    LineKind kind = LineKind::Blank;
    std::string_view name;      // a header's section name or an entry's key
    std::string_view value;     // an entry's value, trimmed, quotes kept
    std::size_t valueStart = 0; // where an entry's value starts in the line
};

LineMeaning interpret(std::string_view text) {
    LineMeaning meaning;
    const std::string_view line = trim(text);
    if (line.empty())
        return meaning;
    if (line.front() == '[') {
        if (const std::size_t close = line.rfind(']'); close != std::string_view::npos) {
            meaning.kind = LineKind::Header;
            meaning.name = trim(line.substr(1, close - 1));
            return meaning;
        }
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        meaning.kind = LineKind::Bare;
        return meaning;
    }
    meaning.kind = LineKind::Entry;
    meaning.name = trim(text.substr(0, equals));
    const std::string_view afterEquals = text.substr(equals + 1);
    const std::string_view value = trimLeft(afterEquals);
    meaning.valueStart = equals + 1 + (afterEquals.size() - value.size());
    meaning.value = trimRight(value);
    return meaning;
}

// The file as lines that keep their own ends, so a write changes only the lines it means to.
class ProfileText {
public:
    // Line indices of a section's body [begin, end); header is npos for the nameless part
    // before the first header.
    struct Section {
        std::size_t header;
        std::size_t begin;
        std::size_t end;
    };

    explicit ProfileText(std::string_view content) {
        if (content.starts_with(kByteOrderMark)) {
            m_byteOrderMark = kByteOrderMark;
            content.remove_prefix(kByteOrderMark.size());
        }
        std::size_t pos = 0;
        while (pos < content.size()) {
            const std::size_t stop = content.find_first_of("\r\n", pos);
            if (stop == std::string_view::npos) {
                m_lines.push_back({std::string(content.substr(pos)), std::string()});
                break;
            }
            const bool crLf =
                content[stop] == '\r' && stop + 1 < content.size() && content[stop + 1] == '\n';
            const std::size_t endSize = crLf ? 2 : 1;
            m_lines.push_back({std::string(content.substr(pos, stop - pos)),
                               std::string(content.substr(stop, endSize))});
            pos = stop + endSize;
        }
    }

    std::string bytes() const {
        std::string out = m_byteOrderMark;
        for (const Line& line : m_lines)
            out += line.text + line.end;
        return out;
    }

    LineMeaning meaning(std::size_t index) const { return interpret(m_lines[index].text); }

    // The first section of that name; the nameless part counts as the first section, "".
    std::optional<Section> findSection(std::string_view name) const {
        std::size_t end = nextHeader(0);
        if (name.empty())
            return Section{std::string_view::npos, 0, end};
        for (std::size_t header = end; header < m_lines.size(); header = end) {
            end = nextHeader(header + 1);
            if (equalsIgnoringAsciiCase(meaning(header).name, name))
                return Section{header, header + 1, end};
        }
        return std::nullopt;
    }

    std::optional<std::size_t> findKey(const Section& section, std::string_view key) const {
        for (std::size_t i = section.begin; i < section.end; ++i) {
            const LineMeaning line = meaning(i);
            if (line.kind == LineKind::Entry && equalsIgnoringAsciiCase(line.name, key))
                return i;
        }
        return std::nullopt;
    }

    // Where a new key of the section goes: after its last entry, so blank lines and notes
    // that end the section stay between the new key and the next section.
    std::size_t newKeyPosition(const Section& section) const {
        std::size_t position = section.begin;
        for (std::size_t i = section.begin; i < section.end; ++i) {
            if (meaning(i).kind == LineKind::Entry)
                position = i + 1;
        }
        return position;
    }

    // Keeps the line up to its value (the file's spelling and spacing of the key).
    void replaceValue(std::size_t index, std::string_view value) {
        Line& line = m_lines[index];
        line.text = line.text.substr(0, meaning(index).valueStart) + std::string(value);
    }

    void insertLine(std::size_t index, std::string text) {
        // A last line without an end needs one before anything can follow it.
        if (index > 0 && m_lines[index - 1].end.empty())
            m_lines[index - 1].end = kNewLineEnd;
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(index),
                       Line{std::move(text), std::string(kNewLineEnd)});
    }

    void appendLine(std::string text) { insertLine(m_lines.size(), std::move(text)); }

private:
    struct Line {
        std::string text;
        std::string end; // "\r\n", "\n", "\r", or "" for a last line without one
    };

    std::size_t nextHeader(std::size_t from) const {
        for (std::size_t i = from; i < m_lines.size(); ++i) {
            if (meaning(i).kind == LineKind::Header)
                return i;
        }
        return m_lines.size();
    }

    std::string m_byteOrderMark;
    std::vector<Line> m_lines;
};

// Section, key and value with their leading blanks already removed.
void storeValue(ProfileText& text, std::string_view section, std::string_view key,
                std::string_view value) {
    const std::string entry = std::string(key) + "=" + std::string(value);
    const std::optional<ProfileText::Section> found = text.findSection(trimRight(section));
    if (!found) {
        // Built piecewise: g++ 12 warns falsely (-Wrestrict) on "[" + std::string(...).
        std::string header(1, '[');
        header.append(section).append(1, ']');
        text.appendLine(header);
        text.appendLine(entry);
        return;
    }
    if (const std::optional<std::size_t> line = text.findKey(*found, trimRight(key))) {
        if (text.meaning(*line).value != value)
            text.replaceValue(*line, value);
        return;
    }
    text.insertLine(text.newKeyPosition(*found), entry);
}

// The file a write replaces: a symbolic link's target, so the link survives the rename.
std::filesystem::path replacedFile(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    std::error_code ignored;
    std::filesystem::path target = std::filesystem::weakly_canonical(path, ignored);
    return target.empty() ? path : target;
}

// Temporary copies are made and renamed only under the writers' lock, so one found while
// holding it was left by a writer that died mid-write; without this they pile up.
void removeLeftoverCopies(const std::filesystem::path& target) {
    const std::filesystem::path dir = target.parent_path().empty() ? "." : target.parent_path();
    const std::string prefix = target.filename().string() + ".tmp.";
    std::error_code error;
    for (std::filesystem::directory_iterator entry(dir, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().filename().string().starts_with(prefix))
            ::unlink(entry->path().c_str());
    }
}

// Overwrites target's bytes where they are: not atomic (a reader at that moment, or a crash,
// can see a mix), so only for when no copy can be made beside it. The writers' lock still
// keeps other writers out.
bool rewriteInPlace(const std::filesystem::path& target, const std::string& content, off_t oldSize,
                    SystemError& error) {
    Descriptor file = openFile(target, O_WRONLY | O_CLOEXEC);
    if (!file.valid()) {
        error = SystemError::fromErrno("open " + target.string());
        return false;
    }
    const auto size = static_cast<off_t>(content.size());
    // Room first, so a full disk fails the write before any old byte is overwritten. A file
    // system that cannot reserve space says so, and then the write itself has to tell.
    if (size > oldSize && retryOnInterrupt([&] {
                              return ::fallocate(file.get(), 0, oldSize, size - oldSize);
                          }) != 0 &&
        errno != EOPNOTSUPP) {
        error = SystemError::fromErrno("write " + target.string());
        return false;
    }
    auto fail = [&](const std::string& step) {
        error = SystemError::fromErrno(step + " " + target.string());
        return false;
    };
    if (!writeAll(file.get(), content))
        return fail("write");
    if (retryOnInterrupt([&] { return ::ftruncate(file.get(), size); }) != 0)
        return fail("truncate");
    if (retryOnInterrupt([&] { return ::fsync(file.get()); }) != 0)
        return fail("fsync");
    if (!file.close())
        return fail("close");
    return true;
}

// Writes content to a new file beside target and renames it over target.
bool replaceAtomically(const std::filesystem::path& target, const std::string& content,
                       const struct stat* existing, SystemError& error) {
    removeLeftoverCopies(target);
    const std::filesystem::path dir = target.parent_path();
    const mode_t mode = existing != nullptr ? (existing->st_mode & 07777) : 0666;
    std::filesystem::path temp;
    Descriptor file;
    // The writer's lock keeps other writers out; the counter steps over a crashed run's leftover.
    for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
        temp = dir / (target.filename().string() + ".tmp." + std::to_string(::getpid()) + "." +
                      std::to_string(attempt));
        file = openFile(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (!file.valid() && errno != EEXIST)
            break;
    }
    if (!file.valid()) {
        const int reason = errno;
        // A directory closed to us holding a file open to us (a shared settings file reached
        // through a link): Windows writes such a file, so it is rewritten where it is.
        if (existing != nullptr && (reason == EACCES || reason == EPERM))
            return rewriteInPlace(target, content, existing->st_size, error);
        error = SystemError{reason, "create " + temp.string()};
        return false;
    }
    auto fail = [&](const std::string& step) {
        error = SystemError::fromErrno(step + " " + temp.string());
        ::unlink(temp.c_str());
        return false;
    };
    if (existing != nullptr) {
        // The umask may have cut the mode at open. Owner and group only root can keep; a
        // user's own file keeps them anyway.
        if (::fchown(file.get(), existing->st_uid, existing->st_gid) != 0) {
            // Not ours to give away: the copy stays with its writer.
        }
        if (retryOnInterrupt([&] { return ::fchmod(file.get(), mode); }) != 0)
            return fail("chmod");
    }
    if (!writeAll(file.get(), content))
        return fail("write");
    if (retryOnInterrupt([&] { return ::fsync(file.get()); }) != 0)
        return fail("fsync");
    if (!file.close())
        return fail("close");
    if (retryOnInterrupt([&] { return ::rename(temp.c_str(), target.c_str()); }) != 0)
        return fail("rename");
    // Makes the rename itself durable; the data is safe either way.
    if (const Descriptor directory =
            openFile(dir.empty() ? "." : dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        directory.valid())
        retryOnInterrupt([&] { return ::fsync(directory.get()); });
    return true;
}

bool mayNotCreate(int reason) {
    return reason == EACCES || reason == EPERM || reason == EROFS;
}

// The descriptor that writers flock for their read-modify-write, and in lockedPath the file
// it belongs to. Normally the lock file beside the settings file. Its owner may be another
// user (a shared file): flock needs no write access, so reading it is enough. In a
// directory closed to us no lock file can be made; the settings file itself stands in then.
Descriptor openWritersLock(const std::filesystem::path& lockPath,
                           const std::filesystem::path& target, std::filesystem::path& lockedPath) {
    lockedPath = lockPath;
    Descriptor lock = openFile(lockPath, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (lock.valid() || !mayNotCreate(errno))
        return lock;
    const int refused = errno;
    lock = openFile(lockPath, O_RDONLY | O_CLOEXEC);
    if (lock.valid() || errno != ENOENT)
        return lock;
    lock = openFile(target, O_RDONLY | O_CLOEXEC);
    if (lock.valid())
        lockedPath = target;
    else
        errno = refused; // no settings file either: the directory is what stops us
    return lock;
}

bool storeInFile(const std::filesystem::path& path, const std::filesystem::path& lockPath,
                 std::string_view section, std::string_view key, std::string_view value,
                 SystemError& error) {
    if (holdsLineBreakOrNul(section) || holdsLineBreakOrNul(key) || holdsLineBreakOrNul(value)) {
        error = SystemError{EINVAL, "write " + path.string()};
        return false;
    }
    if (const std::filesystem::path dir = path.parent_path();
        !dir.empty() && !makeDirectories(dir, error))
        return false;

    const std::filesystem::path target = replacedFile(path);
    std::filesystem::path lockedPath;
    const Descriptor lock = openWritersLock(lockPath, target, lockedPath);
    if (!lock.valid()) {
        error = SystemError::fromErrno("open " + lockedPath.string());
        return false;
    }
    if (retryOnInterrupt([&] { return ::flock(lock.get(), LOCK_EX); }) != 0) {
        error = SystemError::fromErrno("lock " + lockedPath.string());
        return false;
    }

    std::string old;
    struct stat info {};
    bool exists = false;
    if (Descriptor file = openFile(target, O_RDONLY | O_CLOEXEC); file.valid()) {
        if (::fstat(file.get(), &info) != 0) {
            error = SystemError::fromErrno("stat " + target.string());
            return false;
        }
        if (!S_ISREG(info.st_mode)) {
            error = SystemError{S_ISDIR(info.st_mode) ? EISDIR : EINVAL, "open " + target.string()};
            return false;
        }
        if (!readAll(file.get(), old)) {
            error = SystemError::fromErrno("read " + target.string());
            return false;
        }
        exists = true;
    } else if (errno != ENOENT) {
        error = SystemError::fromErrno("open " + target.string());
        return false;
    }

    ProfileText text(old);
    storeValue(text, trimLeft(section), trimLeft(key), trimLeft(value));
    std::string updated = text.bytes();
    if (exists && updated == old)
        return true;
    return replaceAtomically(target, updated, exists ? &info : nullptr, error);
}

} // namespace

ProfileFile::ProfileFile(std::filesystem::path path) : m_path(std::move(path)) {}

std::filesystem::path ProfileFile::lockPath() const {
    std::filesystem::path lock = m_path;
    lock += ".lock";
    return lock;
}

std::string ProfileFile::readString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::size_t bufferSize) const {
    auto cut = [bufferSize](std::string_view text) {
        return std::string(text.substr(0, bufferSize == 0 ? 0 : bufferSize - 1));
    };
    if (const std::optional<std::string> content = readWholeFile(m_path)) {
        const ProfileText text(*content);
        if (const auto found = text.findSection(trim(section))) {
            if (const auto line = text.findKey(*found, trim(key)))
                return cut(withoutQuotes(text.meaning(*line).value));
        }
    }
    const std::size_t kept = defaultValue.find_last_not_of(' ');
    return cut(kept == std::string_view::npos ? std::string_view()
                                              : defaultValue.substr(0, kept + 1));
}

bool ProfileFile::writeString(std::string_view section, std::string_view key,
                              std::string_view value, SystemError* error) const {
    SystemError failure;
    const bool stored = storeInFile(m_path, lockPath(), section, key, value, failure);
    if (!stored && error != nullptr)
        *error = failure;
    return stored;
}

} // namespace zvu::platform
