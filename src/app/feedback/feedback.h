// The feedback service's side of the feedback form: where reports go and
// the send itself. The form's operations are members of `VelmorApp`
// (feedback.cpp); the report's formats are `domain::feedback`.
#pragma once

#include <string>
#include <string_view>

#include "domain/feedback/report.h"
#include "platform/result.h"

namespace app::feedback {

// "VELMOR_FEEDBACK_URL" trimmed when it is set and not blank, used whole;
// else the build's feedback base and "/feedback"; empty when the build has
// no base.
std::string feedback_endpoint();

// Reads and encodes the screenshots, posts the report as JSON and reads
// the answer: the reference the service gave, or why it failed. Blocking:
// run it on the background executor.
platform::Result<std::string> send_feedback(domain::feedback::FeedbackReport const& report,
                                            std::string const& endpoint);

// Whether a client's error text says the server could not be reached.
bool is_connection_failure(std::string_view message);

}  // namespace app::feedback
