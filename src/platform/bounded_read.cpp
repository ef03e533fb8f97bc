// The regular-file opener and the bounded whole-file reader.
#include "platform/bounded_read.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace vtl {

namespace {

// The open flags of an fopen mode, without truncation: that waits until
// the file is known to be a regular one.
bool mode_flags(const char *mode, int &flags, bool &truncate) {
    // The plus counts wherever it stands, so "rb+" and "r+b" both ask for reading and writing.
    bool plus = std::strchr(mode, '+') != nullptr;
    truncate = false;
    switch (mode[0]) {
    case 'r': flags = plus ? O_RDWR : O_RDONLY; return true;
    case 'w': flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT; truncate = true; return true;
    case 'a': flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; return true;
    default: return false;
    }
}

template <typename Buffer> int read_into(const char *path, size_t limit, Buffer &out) {
    out.clear();
    int status = file_ok;
    FILE *file = open_regular_file(path, "rb", &status);
    if (!file) return status;
    struct stat st;
    if (::fstat(::fileno(file), &st) != 0) {
        // Closing the stream may change errno, which the caller needs to explain file_read_failed.
        int saved = errno;
        std::fclose(file);
        errno = saved;
        return file_read_failed;
    }
    // Compared at full width before the cast to size_t and before the buffer is made; a file of
    // exactly limit bytes still passes.
    if (static_cast<unsigned long long>(st.st_size) > limit) {
        std::fclose(file);
        return file_too_large;
    }
    size_t size = static_cast<size_t>(st.st_size);
    try {
        out.resize(size);
    } catch (const std::bad_alloc &) {
        std::fclose(file);
        return file_no_memory;
    }
    size_t got = size ? std::fread(out.data(), 1, size, file) : 0;
    // The stream's error flag and errno must both be taken before fclose, which ends the stream
    // and may overwrite errno.
    bool failed = std::ferror(file) != 0;
    int saved = errno;
    std::fclose(file);
    if (failed) {
        out.clear();
        errno = saved;
        return file_read_failed;
    }
    out.resize(got); // a file cut short meanwhile is what it now holds
    return file_ok;
}

} // namespace

FILE *open_regular_file(const char *path, const char *mode, int *status) {
    int ignored;
    int &result = status ? *status : ignored;
    // Preset so that the early returns below need not set it; only a file of the wrong kind and
    // the final success change it.
    result = file_cannot_open;
    int flags;
    bool truncate;
    if (!path || !mode || !mode_flags(mode, flags, truncate)) {
        errno = EINVAL;
        return nullptr;
    }
    // With O_NONBLOCK, opening a pipe to read returns at once instead of waiting for a writer, so
    // the type check below is reached. The umask still trims 0666 for a new file.
    int fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        // A directory, or a pipe nobody reads, refuses the open itself.
        int saved = errno;
        struct stat st;
        // This second look only refines the answer: if stat fails too, as for a missing name,
        // file_cannot_open and the errno of the open stand.
        if (::stat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
            result = file_not_regular;
            saved = S_ISDIR(st.st_mode) ? EISDIR : saved;
        }
        errno = saved;
        return nullptr;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result = file_not_regular;
        // Messages say "is a directory" for the commonest mistake.
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return nullptr;
    }
    // Blocking again from here: a regular file never waits for long.
    int fl = ::fcntl(fd, F_GETFL);
    // Clears this one bit and writes the others back, so that O_APPEND from an "a" mode stays in
    // force.
    if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    if (truncate && ::ftruncate(fd, 0) != 0) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return nullptr;
    }
    // On success the stream owns fd and fclose closes both; on failure fd is still ours and has to
    // be closed here.
    FILE *file = ::fdopen(fd, mode);
    if (!file) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return nullptr;
    }
    result = file_ok;
    return file;
}

int read_regular_file(const char *path, size_t limit, std::vector<uint8_t> &out) {
    return read_into(path, limit, out);
}

int read_regular_file(const char *path, size_t limit, std::string &out) {
    return read_into(path, limit, out);
}

// The file's total size is not checked here. A file shorter than size gives a smaller count, and
// an empty one gives 0, so callers must compare the result with what they need.
long read_file_head(const char *path, void *out, size_t size) {
    int status = file_ok;
    FILE *file = open_regular_file(path, "rb", &status);
    if (!file) return status;
    size_t got = std::fread(out, 1, size, file);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return failed ? static_cast<long>(file_read_failed) : static_cast<long>(got);
}

std::string file_status_text(int status, size_t limit, int saved_errno) {
    switch (status) {
    case file_ok: return "no error";
    case file_not_regular: return saved_errno == EISDIR ? "is a directory" : "not a regular file";
    case file_too_large: {
        // The largest unit that divides the limit evenly is used: 16777216 gives "16 MiB", 10240
        // gives "10 KiB", and 1536 leaves 512 over 1024 and so gives "1536 bytes".
        std::string amount = limit % (1 << 20) == 0 ? std::to_string(limit >> 20) + " MiB"
                             : limit % 1024 == 0    ? std::to_string(limit >> 10) + " KiB"
                                                    : std::to_string(limit) + " bytes";
        return "larger than " + amount;
    }
    case file_no_memory: return "not enough memory to read it";
    default: return std::strerror(saved_errno);
    }
}

} // namespace vtl
