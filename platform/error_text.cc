#include "platform/error_text.h"

namespace psion {

std::string StatusText(const Status& status) { return status.Words(ErrorText(status)); }

std::string FailureText(ErrorNumber number) {
  if (number == ErrorNumber::kReadPastEnd) return "the file ends early";
  return "error " + std::to_string(static_cast<int>(number));
}

}  // namespace psion
