// The framework's own time limit on a web request: a routine that awaits it resumes when the
// request is done, or aborts the request (it then counts as failed) once more than `limit`
// seconds of unscaled frame time have gone by, so a server that never answers, or answers a
// byte at a time, cannot hold the start-up.
#pragma once
#include <memory>

#include "engine/core/Routine.h"
#include "engine/net/WebRequest.h"

struct RequestDeadline {
    static eng::WaitUntil wait(std::shared_ptr<eng::WebRequest> request, float limit);
};
