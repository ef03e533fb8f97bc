// The temporary-file-and-rename writer and the sweep of dead writers' files.
#include "platform/atomic_write.h"
#include "platform/storage_sync.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vtl {

namespace {

// temporary_name writes this prefix and the sweep looks for it; files left under a different
// prefix would no longer be found.
constexpr const char *temporary_prefix = ".vtltmp-";

// Atomic, so that writers on several threads of one process draw different serials.
std::atomic<unsigned> next_serial{0};

void split(const std::string &path, std::string &dir, std::string &base) {
    size_t slash = path.find_last_of('/');
    // The directory keeps its slash, so dir + name is a valid path even when dir is empty: "a/b"
    // splits into "a/" and "b", plain "b" into "" and "b".
    dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    base = slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads "PID-SERIAL-" at the start of text; the pid, or -1.
long parse_writer(const char *text, const char *&rest) {
    char *end;
    // strtol reports overflow only through errno, which therefore has to be cleared first.
    errno = 0;
    long pid = std::strtol(text, &end, 10);
    // Zero and negative numbers are refused because kill would take them for process groups. For
    // "12-7-save" the pid is 12 and rest ends up at "save".
    if (end == text || *end != '-' || pid <= 0 || errno) return -1;
    const char *serial = end + 1;
    std::strtoul(serial, &end, 10);
    if (end == serial || *end != '-') return -1;
    rest = end + 1;
    return pid;
}

bool writer_gone(long pid) {
    // This process may still have other writes open, so its own files are left alone.
    if (pid == static_cast<long>(::getpid())) return false;
    // Signal 0 only tests for existence. A failure with EPERM means the process exists under
    // another user, so only ESRCH counts as gone.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// The file a rename should replace: the path itself, or for a symbolic link
// the regular file it leads to. write_not_regular for anything else.
int settle_target(const char *path, std::string &target) {
    struct stat st;
    // lstat looks at the link itself; a path that does not exist yet is a valid target for a new
    // file.
    if (::lstat(path, &st) != 0) {
        if (errno != ENOENT) return write_failed;
        target = path;
        return write_ok;
    }
    if (S_ISREG(st.st_mode)) {
        target = path;
        return write_ok;
    }
    // A link that leads nowhere is refused here too, since stat fails on it.
    if (!S_ISLNK(st.st_mode) || ::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return write_not_regular;
    }
    // Renaming over the link would replace the link and leave its file unchanged, so the real path
    // is used. realpath allocates the result, which is freed below.
    char *real = ::realpath(path, nullptr);
    if (!real) return write_failed;
    target = real;
    std::free(real);
    return write_ok;
}

} // namespace

std::string temporary_name(const std::string &path, long pid, unsigned serial) {
    std::string dir, base;
    split(path, dir, base);
    // The temporary stays in the target's directory, because rename cannot cross file systems. For
    // "/a/save", pid 12 and serial 3 it is "/a/.vtltmp-12-3-save", the form parse_writer reads
    // back.
    return dir + temporary_prefix + std::to_string(pid) + "-" + std::to_string(serial) + "-" + base;
}

int sweep_dead_temporaries(const std::string &path) {
    std::string dir, base;
    split(path, dir, base);
    DIR *d = ::opendir(dir.empty() ? "." : dir.c_str());
    // A directory that cannot be opened counts as nothing to sweep, unlike one that fails while
    // being read.
    if (!d) return 0;
    size_t prefix_length = std::strlen(temporary_prefix);
    int removed = 0;
    for (;;) {
        // readdir returns null both at the end and on an error; only errno, cleared before each
        // call, tells them apart.
        errno = 0;
        struct dirent *entry = ::readdir(d);
        if (!entry) break;
        const char *name = entry->d_name;
        if (std::strncmp(name, temporary_prefix, prefix_length) != 0) continue;
        const char *rest = nullptr;
        long pid = parse_writer(name + prefix_length, rest);
        // Only temporaries of this same target are considered, and only once their writer has
        // ended.
        if (pid < 0 || base != rest || !writer_gone(pid)) continue;
        std::string full = dir + name;
        struct stat st;
        if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (::unlink(full.c_str()) == 0) removed++;
    }
    // Kept before closedir, which may change errno.
    int why = errno;
    ::closedir(d);
    // A directory that cannot be read to its end is one the write should
    // not go on in: the caller reports the cause.
    if (why) {
        errno = why;
        return -1;
    }
    return removed;
}

// On success the caller owns the open file and must pass f to atomic_finish or atomic_abandon; on
// failure f is left without an open file.
int atomic_begin(atomic_file &f, const char *path) {
    f = atomic_file{};
    if (!path || !*path) {
        errno = ENOENT;
        return write_failed;
    }
    int status = settle_target(path, f.target);
    if (status != write_ok) return status;
    // A write that stays open (a sound capture) must still finish in the
    // right place after the program has entered another directory.
    if (f.target[0] != '/') {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd)) f.target = std::string(cwd) + "/" + f.target;
    }
    if (sweep_dead_temporaries(f.target) < 0) {
        f = atomic_file{};
        return write_failed;
    }
    struct stat old;
    // Taken before the temporary is made, so the old mode is known when the new file needs it.
    bool replacing = ::stat(f.target.c_str(), &old) == 0;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; attempt++) {
        f.temporary = temporary_name(f.target, ::getpid(), next_serial++);
        // O_EXCL refuses a name already in use; the loop then tries the next serial, up to 16
        // times, and stops at once on any other error.
        fd = ::open(f.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        f = atomic_file{};
        return write_failed;
    }
    // The replacement keeps the permissions the old file had.
    if (replacing) ::fchmod(fd, old.st_mode & 07777);
    f.file = ::fdopen(fd, "wb");
    if (!f.file) {
        // The clean-up calls may change errno, so the cause is kept for the caller.
        int saved = errno;
        ::close(fd);
        ::unlink(f.temporary.c_str());
        f = atomic_file{};
        errno = saved;
        return write_failed;
    }
    return write_ok;
}

int atomic_finish(atomic_file &f) {
    if (!f.file) {
        errno = EBADF;
        return write_failed;
    }
    // ferror catches a write that failed earlier even if this flush succeeds.
    bool ok = std::fflush(f.file) == 0 && !std::ferror(f.file);
    // The data is forced to storage before the rename, so the target's name does not pass to
    // contents still unwritten.
    ok = ok && ::fsync(::fileno(f.file)) == 0;
    int saved = errno;
    // A close error counts only if nothing failed before it, so the first cause is the one
    // reported.
    if (std::fclose(f.file) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    f.file = nullptr;
    if (ok && std::rename(f.temporary.c_str(), f.target.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    // On failure the target has not been replaced; only the temporary is removed.
    if (!ok) ::unlink(f.temporary.c_str());
    f = atomic_file{};
    if (ok) storage_changed();
    errno = saved;
    return ok ? write_ok : write_failed;
}

// Does nothing to an f that holds no file and no name. It may change errno, so a caller that
// reports an error saves it first.
void atomic_abandon(atomic_file &f) {
    if (f.file) std::fclose(f.file);
    if (!f.temporary.empty()) ::unlink(f.temporary.c_str());
    f = atomic_file{};
}

int write_file_atomically(const char *path, const void *data, size_t size) {
    atomic_file f;
    int status = atomic_begin(f, path);
    if (status != write_ok) return status;
    // With size 0 data is never read and the result is an empty file.
    if (size && std::fwrite(data, 1, size, f.file) != size) {
        int saved = errno;
        atomic_abandon(f);
        errno = saved;
        return write_failed;
    }
    return atomic_finish(f);
}

std::string write_status_text(int status, int saved_errno) {
    if (status == write_ok) return "no error";
    // This status has a text of its own; saved_errno is used only for other failures.
    if (status == write_not_regular) return "not a regular file";
    return std::strerror(saved_errno);
}

} // namespace vtl
