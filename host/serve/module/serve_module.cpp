// The module quillary-serve.so's entry point: serve::Server for the executable
// (host/serve/serve_module.h).
#include "host/serve/serve_module.h"

#include "common/module.h"

namespace quillary {
namespace {

// The caller owns the returned server and must release it through closeServer, which deletes it in
// this module.
serve::Server* openServer(const serve::ServeOptions& options) {
  return new serve::Server(options);
}
void closeServer(serve::Server* server) {
  delete server;
}
std::string address(const serve::Server& server) {
  return server.address();
}
bool run(serve::Server& server) {
  return server.run();
}
void stop(serve::Server& server) {
  server.stop();
}

}  // namespace
}  // namespace quillary

// The table is a function-local static built on the first call, so every call returns the same
// address. Its first field is ServeModule::kVersion, followed by the five forwarding functions.
QUILLARY_MODULE_EXPORT const quillary::ServeModule* quillary_serve() {
  static const quillary::ServeModule table{quillary::ServeModule::kVersion,
                                           &quillary::openServer,
                                           &quillary::closeServer,
                                           &quillary::address,
                                           &quillary::run,
                                           &quillary::stop};
  return &table;
}
