// The maker's service for the screens: its configuration, sign-in by e-mailed link (then the
// practice workspace of that account), the session's e-mail, and transcription jobs for a
// visit's stored recording. The session itself never crosses into a reply.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "capture/service_client.h"
#include "host/commands/command_args.h"
#include "host/commands/command_table.h"
#include "records/meta_db.h"
#include "records/record_types.h"
#include "records/workspace_db.h"
#include "workspace/visit_lifecycle.h"
#include "workspace/workspaces.h"

namespace quillary::commands {
namespace {

// One client per data folder for the life of the process: the configuration is fetched once per
// run, and every window or browser tab of the run shares the same session.
ServiceClient& serviceClient(const CommandContext& context) {
  static std::mutex mutex;
  static std::map<std::filesystem::path, std::unique_ptr<ServiceClient>> clients;
  std::lock_guard lock(mutex);
  auto& client = clients[context.dataDir];
  if (!client)
    client = std::make_unique<ServiceClient>(serviceOptionsFromEnvironment(context.dataDir));
  return *client;
}

Json orNull(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json(nullptr);
}

Json serviceConfigCommand(const Json& /*args*/, const CommandContext& context) {
  const auto config = serviceClient(context).fetchServiceConfig();
  return Json{{"transcription", transcriptionReadiness(config.get())}};
}

Json requestSignInLinkCommand(const Json& args, const CommandContext& context) {
  SignUpRequest request{requireString(args, "name"), requireString(args, "email"),
                        requireString(args, "practice"), requireString(args, "seats"),
                        optionalString(args, "ref")};
  const SignUpResult result = serviceClient(context).requestSignInLink(request);
  Json reply{{"ok", result.ok}};
  if (result.reason) reply["reason"] = *result.reason;
  return reply;
}

Json verifySignInLinkCommand(const Json& args, const CommandContext& context) {
  const Outcome<SignedIn> result =
      serviceClient(context).verifySignInLink(requireString(args, "link"));
  if (!result) return Json{{"ok", false}, {"reason", result.message()}};
  const std::string workspaceId =
      enterPracticeWorkspace(context.dataDir, result->accountId, result->email.value_or(""));
  return Json{{"ok", true},
              {"accountId", result->accountId},
              {"email", orNull(result->email)},
              {"workspaceId", workspaceId}};
}

Json sessionEmailCommand(const Json& /*args*/, const CommandContext& context) {
  return Json{{"email", orNull(serviceClient(context).sessionEmail())}};
}

// The recording to send: the file named by `fileId`, else the visit's latest recording.
StoredFile recordingToSend(const Json& args, const CommandContext& context) {
  const OpenWorkspace open = openWorkspace(args, context);
  const std::optional<std::string> fileId = optionalString(args, "fileId");
  const std::string visitId = fileId ? std::string() : requireString(args, "visitId");
  StoredFile file = storedRecording(open.db, visitId, fileId);
  open.db.close();
  return file;
}

Json startTranscriptionCommand(const Json& args, const CommandContext& context) {
  const double duration = optionalNumber(args, "duration").value_or(0);
  const StoredFile file = recordingToSend(args, context);
  const RecordedAudio audio{std::string(file.blob.begin(), file.blob.end()), file.type};
  const Outcome<TranscriptionJob> job = serviceClient(context).startTranscription(audio, duration);
  Json reply{{"ok", job.ok()}};
  if (job && job->id) reply["jobId"] = *job->id;
  if (!job && !job.message().empty()) reply["message"] = job.message();
  return reply;
}

Json transcriptionStatusCommand(const Json& args, const CommandContext& context) {
  return serviceClient(context).transcriptionStatus(requireString(args, "jobId")).toJson();
}

}  // namespace

QUILLARY_COMMAND(service_config, serviceConfigCommand);
QUILLARY_COMMAND(request_sign_in_link, requestSignInLinkCommand);
QUILLARY_COMMAND(verify_sign_in_link, verifySignInLinkCommand);
QUILLARY_COMMAND(session_email, sessionEmailCommand);
QUILLARY_COMMAND(start_transcription, startTranscriptionCommand);
QUILLARY_COMMAND(transcription_status, transcriptionStatusCommand);

}  // namespace quillary::commands
