#include "platform/error_text.h"

namespace psion {

std::string FailureText(ErrorNumber number) {
  if (number == ErrorNumber::kReadPastEnd) return "the file ends early";
  return "error " + std::to_string(static_cast<int>(number));
}

}  // namespace psion
