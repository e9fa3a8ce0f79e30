/*
 * Keeps the sign-in secret in one of three places behind the SessionStore interface: an owner-only
 * file under the data folder, the desktop keyring reached through a module loaded on first use, or
 * process memory. openSessionStore picks one from the requested SessionStorage. For the automatic
 * choice it looks for a session bus and a running keyring before falling back to the file. The
 * file and memory stores each serialise their own calls with a mutex, while the keyring store
 * hands every call to the shared module.
 */
#include "capture/session_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include "capture/keyring_module.h"
#include "common/module.h"

namespace quillary {
namespace {

// Reading stops once more than this has been read, and such a file loads as nothing. A file of
// exactly 1 MiB still loads; one of 1 MiB plus one byte does not.
constexpr std::size_t kMaxSessionBytes = 1u << 20;

// Loops because write() may accept only part of the text. An interrupted call is retried; any
// other error gives false, with an unknown amount already written.
bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

class FileSessionStore final : public SessionStore {
 public:
  explicit FileSessionStore(std::filesystem::path dataDir)
      : dataDir_(std::move(dataDir)), path_(dataDir_ / kSessionKey) {}

  std::optional<std::string> load() override {
    std::lock_guard lock(mutex_);
    // O_NOFOLLOW makes a symbolic link at the session path fail to open, so it reads as empty,
    // just like a missing file.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> text;
    struct stat info {};
    // Only a regular file owned by this process's effective user is read; anything else leaves
    // text empty.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) {
      if ((info.st_mode & 077) != 0) ::fchmod(fd, S_IRUSR | S_IWUSR);
      std::string read;
      char buffer[4096];
      while (read.size() <= kMaxSessionBytes) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
          // Text is kept only on a clean end of file. A read error or an oversized file returns
          // nothing rather than part of the secret.
          if (got == 0) text = std::move(read);
          break;
        }
        read.append(buffer, static_cast<std::size_t>(got));
      }
    }
    ::close(fd);
    return text;
  }

  bool save(const std::string& secret) override {
    std::lock_guard lock(mutex_);
    std::error_code error;
    // The folder is created and narrowed to owner-only access only when it did not exist; an
    // existing folder keeps its mode.
    if (!std::filesystem::exists(dataDir_, error)) {
      std::filesystem::create_directories(dataDir_, error);
      if (error) return false;
      ::chmod(dataDir_.c_str(), S_IRWXU);
    }
    // The process id and this counter keep temporary names apart between processes and between
    // threads, and O_EXCL refuses a name that is already taken.
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path temporary =
        dataDir_ / (std::string(kSessionKey) + ".tmp-" + std::to_string(::getpid()) + "-" +
                    std::to_string(counter++));
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) return false;
    // The mode given to open() is narrowed by the umask, never widened; this makes it exact.
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAll(fd, secret) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    // The rename replaces the old file in one step, and only after the data is flushed, so a
    // reader sees either the old session or the new one. Any failed step removes the temporary
    // file instead.
    if (ok) ok = ::rename(temporary.c_str(), path_.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
  }

  void remove() override {
    std::lock_guard lock(mutex_);
    ::unlink(path_.c_str());
  }

  const char* kind() const override { return "file"; }

 private:
  std::mutex mutex_;
  std::filesystem::path dataDir_;
  std::filesystem::path path_;
};

// The keyring's module, opened when a keyring is first asked for; none when it cannot be loaded,
// and then no keyring answers.
const KeyringModule* keyringModule() {
  // A function-local static is initialised once even under concurrent first calls, so a failed
  // load is remembered for the rest of the process.
  static const Outcome<const KeyringModule*> keyring =
      loadModule<KeyringModule>(kKeyringModuleName, kKeyringEntryPoint);
  return keyring ? *keyring : nullptr;
}

class KeyringSessionStore final : public SessionStore {
 public:
  // The absolute, lexically normalised folder is the item's key, so "data" and "./data" from the
  // same working directory name one item. Symbolic links are not resolved.
  explicit KeyringSessionStore(const std::filesystem::path& dataDir)
      : folder_(std::filesystem::absolute(dataDir).lexically_normal().string()) {}

  std::optional<std::string> load() override {
    const KeyringModule* keyring = keyringModule();
    return keyring ? keyring->lookup(folder_) : std::nullopt;
  }

  bool save(const std::string& secret) override {
    const KeyringModule* keyring = keyringModule();
    return keyring && keyring->store(folder_, "Quillary sign-in", secret);
  }

  void remove() override {
    if (const KeyringModule* keyring = keyringModule()) keyring->clear(folder_);
  }

  const char* kind() const override { return "keyring"; }

 private:
  std::string folder_;
};

class MemorySessionStore final : public SessionStore {
 public:
  std::optional<std::string> load() override {
    std::lock_guard lock(mutex_);
    return secret_;
  }
  bool save(const std::string& secret) override {
    std::lock_guard lock(mutex_);
    secret_ = secret;
    return true;
  }
  void remove() override {
    std::lock_guard lock(mutex_);
    secret_.reset();
  }
  const char* kind() const override { return "memory"; }

 private:
  std::mutex mutex_;
  std::optional<std::string> secret_;
};

}  // namespace

std::unique_ptr<SessionStore> makeFileSessionStore(const std::filesystem::path& dataDir) {
  return std::make_unique<FileSessionStore>(dataDir);
}

std::unique_ptr<SessionStore> makeKeyringSessionStore(const std::filesystem::path& dataDir) {
  return std::make_unique<KeyringSessionStore>(dataDir);
}

std::unique_ptr<SessionStore> makeMemorySessionStore() {
  return std::make_unique<MemorySessionStore>();
}

bool keyringRunning() {
  // Without a session bus address GLib would try to launch a bus; a machine without one has no
  // keyring either.
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  bool haveBus = address && *address;
  if (!haveBus) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    haveBus = runtime && *runtime &&
              std::filesystem::exists(std::filesystem::path(runtime) / "bus", error);
  }
  // Returning here means the keyring module is never loaded on a machine without a session bus.
  if (!haveBus) return false;

  const KeyringModule* keyring = keyringModule();
  return keyring && keyring->running();
}

std::unique_ptr<SessionStore> openSessionStore(const std::filesystem::path& dataDir,
                                               SessionStorage storage) {
  switch (storage) {
    // An explicit choice is honoured without checking that a keyring runs; a keyring store whose
    // module cannot be loaded then loads nothing and fails every save.
    case SessionStorage::keyring:
      return makeKeyringSessionStore(dataDir);
    case SessionStorage::file:
      return makeFileSessionStore(dataDir);
    case SessionStorage::memory:
      return makeMemorySessionStore();
    case SessionStorage::automatic:
      break;
  }
  // The decision is made once, when the store opens; a keyring that stops later does not switch
  // this store to the file.
  if (keyringRunning()) return makeKeyringSessionStore(dataDir);
  return makeFileSessionStore(dataDir);
}

}  // namespace quillary
