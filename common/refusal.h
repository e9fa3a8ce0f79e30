#pragma once
// An operation refused because of the state of what it would act on: a finalized note, an
// approved plan, a workspace or patient that is not there. The message is written for the person
// at the screen.
//
//   if (visit.status != VisitStatus::Draft)
//     throw quillary::Refusal("This note is finalized and can no longer be changed.");
//
// Thrown inside a transaction it leaves the store as it was. A caller that asked on someone's
// behalf answers with the message; the command table answers "invalid_arguments".

#include <stdexcept>

namespace quillary {

class Refusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace quillary
