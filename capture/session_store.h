#pragma once
// Where the sign-in session rests between runs. The session is a secret: it stays in this
// process, is never handed to the page, and is never written where other users can read it.
//
//   std::unique_ptr<SessionStore> store = openSessionStore(dataDir, SessionStorage::automatic);
//   store->save(sessionJson);                       // keyring, or <dataDir>/quillary.gate.session
//   std::optional<std::string> saved = store->load();
//   store->remove();

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace quillary {

// The name under which the session is kept: the keyring item's key, and the file's name.
inline constexpr const char* kSessionKey = "quillary.gate.session";

class SessionStore {
 public:
  virtual ~SessionStore() = default;
  // What is stored, or nothing. A store that cannot be read counts as empty.
  virtual std::optional<std::string> load() = 0;
  // False when it could not be kept (the session then lasts only for this run).
  virtual bool save(const std::string& secret) = 0;
  virtual void remove() = 0;
  // "keyring", "file" or "memory": said in reports, never the secret itself.
  virtual const char* kind() const = 0;
};

enum class SessionStorage {
  automatic,  // the desktop keyring when one is running, otherwise the file
  keyring,
  file,
  memory,  // nothing outlives the run
};

// A file readable and writable only by its owner (mode 0600), replaced whole on every save so
// that a crash leaves the old session or the new one, never a torn one. A file that others can
// read is narrowed to 0600 before it is read.
std::unique_ptr<SessionStore> makeFileSessionStore(const std::filesystem::path& dataDir);
// The desktop keyring through the Secret Service; items are told apart by the data folder, so
// two data folders keep two sessions.
std::unique_ptr<SessionStore> makeKeyringSessionStore(const std::filesystem::path& dataDir);
std::unique_ptr<SessionStore> makeMemorySessionStore();

// True when a Secret Service answers on the session bus (asked without starting anything).
bool keyringRunning();

std::unique_ptr<SessionStore> openSessionStore(const std::filesystem::path& dataDir,
                                               SessionStorage storage);

}  // namespace quillary
