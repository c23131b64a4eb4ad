/*
 * Plays named clips on a model by joining a ClipMixer, which holds the clip states, to a
 * PoseBlender, which is bound to the model's parts. The non-const calls go through impl(), which
 * loads the clip set on first need and reloads it when `clipSet` differs from what was loaded; the
 * const queries read only what is already there. LateUpdate then advances the states and applies
 * them to the pose.
 */
#include "engine/anim/Animation.h"

#include <set>

#include "engine/anim/ClipMixer.h"
#include "engine/anim/ClipSet.h"
#include "engine/anim/PoseBlender.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"

namespace eng {

struct Animation::Impl {
    bool loaded = false;
    std::string loadedSet;
    std::shared_ptr<const ClipSet> set;
    ClipMixer mixer;
    PoseBlender pose;
    std::set<std::string> warned;  // each complaint once per player: games call Play every frame
};

// With no game object yet nothing is loaded and `loaded` stays false, so a later call tries again.
Animation::Impl& Animation::impl() {
    if (!impl_) impl_ = std::make_shared<Impl>();
    Impl& m = *impl_;
    // Loaded on first use (a script's Awake may play us before our own Awake) and again when
    // the clip set is changed.
    if ((!m.loaded || m.loadedSet != clipSet) && gameObject()) {
        m.pose.unbind();
        m.mixer.clear();
        m.set = clipSet.empty() ? nullptr : ClipSet::load(clipSet);
        // Recorded before the set is checked, so a set that failed to load is not asked for again
        // on every call, only after `clipSet` changes.
        m.loaded = true;
        m.loadedSet = clipSet;
        if (!m.set) return m;  // Play and CrossFade say so when called
        const std::string who = "Animation on '" + gameObject()->path() + "'";
        for (const auto& c : m.set->clips()) m.mixer.add(c->name, c);
        for (const std::string& p : m.pose.bind(gameObject(), m.set->parts()))
            Log::warning(who + ": clip set '" + clipSet + "' animates a part '" + p + "' the model lacks");
    }
    return m;
}

bool Animation::Play() { return Play(clip); }

bool Animation::Play(const std::string& name) {
    Impl& m = impl();
    if (m.mixer.play(name)) return true;
    // The clip name alone is the key, shared with CrossFade: a name reported by one is not
    // reported again by the other.
    if (m.warned.insert(name).second)
        Log::warning("Animation on '" + gameObject()->path() + "': no clip '" + name + "' in clip set '" + clipSet +
                     "'");
    return false;
}

void Animation::CrossFade(const std::string& name, float fadeLength) {
    Impl& m = impl();
    if (!m.mixer.crossFade(name, fadeLength) && m.warned.insert(name).second)
        Log::warning("Animation on '" + gameObject()->path() + "': no clip '" + name + "' in clip set '" + clipSet +
                     "'");
}

void Animation::Stop() { impl().mixer.stop(); }

bool Animation::IsPlaying(const std::string& name) const {
    if (!impl_) return false;
    const AnimationState* s = impl_->mixer.find(name);
    return s && s->enabled;
}

bool Animation::IsPlaying() const { return impl_ && impl_->mixer.anyPlaying(); }

AnimationState* Animation::state(const std::string& name) { return impl().mixer.find(name); }

std::string Animation::current() const {
    const AnimationState* s = impl_ ? impl_->mixer.strongest() : nullptr;
    return s ? s->name : std::string();
}

void Animation::Awake() { impl(); }

// The IsPlaying check keeps a clip that a script started earlier from being replaced by the
// default one.
void Animation::Start() {
    if (playAutomatically && !clip.empty() && !IsPlaying()) Play(clip);
}

void Animation::LateUpdate() {
    Impl& m = impl();
    m.mixer.advance(Time::deltaTime, wrapMode);
    // Set before apply, and on each frame, so a change of `cullingType` counts from the next pose
    // written.
    m.pose.setCulled(cullingType != AnimationCullingType::AlwaysAnimate);
    m.mixer.apply(m.pose, wrapMode);
}

void Animation::OnDisable() {
    // A model that goes is not posed on its way out.
    if (impl_ && !gameObject()->destroying()) impl_->pose.flush();
}

void Animation::playNamed(const std::string& name) { Play(name.empty() ? clip : name); }

void Animation::crossFadeNamed(const std::string& name) { CrossFade(name); }

void Animation::Reflect(ClassBuilder<Animation>& c) {
    c.field("clipSet", &Animation::clipSet);
    c.field("clip", &Animation::clip);
    c.field("playAutomatically", &Animation::playAutomatically);
    c.field("wrapMode", &Animation::wrapMode);
    c.field("cullingType", &Animation::cullingType);
    // The setter only warns, so writing "current" leaves playback as it was.
    c.property<std::string>(
        "current", [](const Animation& a) { return a.current(); },
        [](Animation& a, std::string) {
            Log::warning("Animation on '" + a.gameObject()->path() + "': 'current' is read-only; call Play");
        });
    // Play is overloaded and CrossFade takes a second argument, so the one-string wrappers are
    // registered instead.
    c.method("Play", &Animation::playNamed);
    c.method("CrossFade", &Animation::crossFadeNamed);
    c.method("Stop", &Animation::Stop);
}

}  // namespace eng
