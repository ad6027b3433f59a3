#include "platform/foundation/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace foundation::file_copy {

namespace {

std::error_code lastError() {
  return {errno, std::generic_category()};
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

// The portable way, for file systems (and pseudo-files) copy_file_range does not serve.
std::error_code copyByReading(int in, int out) {
  char buffer[1 << 16];
  for (;;) {
    ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return lastError();
    if (got == 0)
      return {};
    for (ssize_t written = 0; written < got;) {
      ssize_t n = ::write(out, buffer + written, static_cast<std::size_t>(got - written));
      if (n < 0 && errno == EINTR)
        continue;
      if (n < 0)
        return lastError();
      written += n;
    }
  }
}

}  // namespace

std::error_code copyRegularFile(const std::string& from, const std::string& to) {
  FileDescriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.valid())
    return lastError();
  struct stat info {};
  if (::fstat(in.get(), &info) != 0)
    return lastError();
  FileDescriptor out(
      ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 07777));
  if (!out.valid())
    return lastError();

  bool copiedAny = false;
  for (;;) {
    ssize_t n = ::copy_file_range(in.get(), nullptr, out.get(), nullptr, 1 << 30, 0);
    if (n < 0 && errno == EINTR)
      continue;
    if (n > 0) {
      copiedAny = true;
      continue;
    }
    if (n == 0 && copiedAny)
      break;
    // Not served here (other device, unsupported, or a pseudo-file that reports no data):
    // nothing was written yet, so reading from the start is still right.
    if (n == 0 || errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
        errno == EPERM) {
      if (copiedAny)
        return lastError();
      if (std::error_code ec = copyByReading(in.get(), out.get()))
        return ec;
      break;
    }
    return lastError();
  }
  // The creation mode passed through the umask; the copy keeps the source's permissions.
  if (::fchmod(out.get(), info.st_mode & 07777) != 0)
    return lastError();
  return {};
}

}  // namespace foundation::file_copy
