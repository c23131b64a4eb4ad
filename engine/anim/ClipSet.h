// The clips of one model family, read from assets/anims/<name>.json and shared by every
// Animation and Animator that names it.
//
// Clip set file (assets/anims/<name>.json):
//   {"clips": [
//     {"name": "walk",            // unique in the file
//      "length": 1.0,             // seconds; optional, defaults to the last key's time
//      "wrap": "loop",            // once | loop | pingpong | clampforever | default (= once)
//      "interp": "linear",        // linear (default) | smooth (Catmull-Rom through the keys)
//      "tracks": [
//        {"path": "LegL",          // part below the animated object, "Body/Head"; "" = itself
//         "rot":   [[0, [30, 0, 0]], [0.5, [-30, 0, 0]], [1, [30, 0, 0]]],
//         "pos":   [[0, [0, 0, 0]], [0.5, [0, 0.05, 0]]],
//         "scale": [[0, 1], [0.25, [1, 1.1, 1]]]}]}]}
//   Each key is [time, value]; times rise (equal times make a jump) and lie in 0..length.
//   rot: Euler degrees (z, x, y order, as everywhere in the engine) turned in the part's rest
//   frame, interpolated as angles so 0 -> 360 spins once; pos: added to the rest position (in
//   the parent's space); scale: multiplies the rest scale (a number is uniform). A channel a
//   track leaves out stays at rest. Rest is the part's local pose when the player first binds
//   the model (its Awake). A track on "" owns the animated object's own local pose, so do not
//   use one on an object that game code moves. Any object may carry "note" for remarks.
//
// Controller file (assets/anims/controllers/<name>.json), used by Animator:
//   {"clipSet": "example_biped",   // optional when the Animator names one
//    "parameters": [{"name": "Walk", "type": "bool", "default": false},
//                   {"name": "anim", "type": "int", "default": 0},
//                   {"name": "Bite", "type": "trigger"}],
//    "default": "Idle",            // optional: the first state
//    "states": [{"name": "Idle", "clip": "idle", "speed": 1, "loop": true}],
//    "transitions": [
//      {"from": "Idle", "to": "Walk", "duration": 0.2,
//       "conditions": [{"param": "Walk", "mode": "if"}]},
//      {"from": "any", "to": "Run", "conditions": [{"param": "anim", "mode": "equals", "value": 1}]},
//      {"from": "Bite", "to": "Idle", "exitTime": 1.0}]}
//   State "loop" (optional): true loops, false holds the last pose; left out, loop and
//   pingpong clips repeat and the others hold their last pose (a state machine never drops
//   back to rest). "speed" defaults to 1 (negative plays backwards). Condition modes: bool
//   if / ifnot; int equals / notequal / greater / less with "value"; trigger if (used up when
//   its transition fires). "duration" is the cross-fade in seconds of scaled time (default
//   0.25); "exitTime" (in plays of the state's clip since it was entered) must also be
//   reached when given. A transition needs conditions or an exitTime. "any" transitions are
//   checked first (never into the current state), then the current state's, in file order;
//   the first that holds fires, one per frame.
//
// A file that cannot be read or breaks these rules is logged once (file, clip or state, and
// field) and gives an empty clip set or no controller; the components go on without clips.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace eng {

// Main thread only, like the components that use it.
class ClipSet {
public:
    // Cached by name for the whole run; never null. A set that failed to load is empty and
    // has `error()` set; its error was logged when it was first loaded.
    static std::shared_ptr<const ClipSet> load(const std::string& name);
    static std::string pathFor(const std::string& name);
    // Null, with `error` naming `source`, the clip and the field, when the document is wrong.
    static std::shared_ptr<const ClipSet> parse(const std::string& text, const std::string& source, std::string& error);
    // Forgets cached sets (files edited while running, tests writing their own sets).
    static void clearCache();

    const std::string& name() const { return name_; }
    const std::string& error() const { return error_; }
    std::shared_ptr<const AnimationClip> clip(std::string_view name) const;
    const std::vector<std::shared_ptr<const AnimationClip>>& clips() const { return clips_; }
    // Every part path any clip animates; AnimationTrack::part indexes this list.
    const std::vector<std::string>& parts() const { return parts_; }

private:
    static std::shared_ptr<ClipSet> build(const std::string& text, const std::string& source, std::string& error);

    std::string name_;
    std::string error_;
    std::vector<std::shared_ptr<const AnimationClip>> clips_;
    std::vector<std::string> parts_;
};

}  // namespace eng
