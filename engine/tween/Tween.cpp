// Timing of a tween: delay, run time and loop modes.
#include "engine/tween/Tween.h"

#include <cmath>

namespace eng {
// A negative delay starts the countdown at 0, while delay() still reports the value as given.
Tween::Tween(const Setup& setup)
    : id_(setup.id),
      owner_(setup.owner),
      target_(setup.target),
      kind_(setup.kind),
      time_(setup.time),
      delay_(setup.delay),
      delayLeft_(setup.delay > 0 ? setup.delay : 0),
      ease_(setup.ease),
      loop_(setup.loop),
      replaceRunning_(setup.replaceRunning) {}

float Tween::progress(bool& finished) const {
    finished = false;
    // Avoids dividing by zero, and the negated test also catches NaN. A looping tween of this kind
    // holds progress 1 and never finishes.
    if (!(time_ > 0)) {
        finished = loop_ == LoopType::none;
        return 1;
    }
    const double phase = elapsed_ / time_;
    switch (loop_) {
        case LoopType::none:
            // Returning exactly 1 lands the final update on the end value even when elapsed_ is
            // slightly short.
            if (elapsed_ >= time_ - kTimeSlack) {
                finished = true;
                return 1;
            }
            return static_cast<float>(phase);
        case LoopType::loop:
            return static_cast<float>(phase - std::floor(phase));
        case LoopType::pingPong: {
            const double run = std::floor(phase);
            const double f = phase - run;
            // Odd runs go backwards: phase 1.25 is run 1 with f = 0.25, so progress is 0.75.
            return static_cast<float>(std::fmod(run, 2.0) == 0 ? f : 1 - f);
        }
    }
    return 1;
}

}  // namespace eng
