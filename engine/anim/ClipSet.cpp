/*
 * Turns clip set JSON into shared, read-only ClipSet objects. load looks in the cache, reads the
 * file and passes its text to build, which has readClip and readChannel check and convert each
 * clip. These helpers throw Error with a growing description of the place, and build catches it
 * and returns null with the message. parse takes the same route without the cache or the log.
 */
#include "engine/anim/ClipSet.h"

#include <algorithm>
#include <map>

#include "engine/anim/AnimJson.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace eng {

namespace {

using animjson::Error;
using animjson::Json;

std::map<std::string, std::shared_ptr<const ClipSet>>& cache() {
    static std::map<std::string, std::shared_ptr<const ClipSet>> c;
    return c;
}

KeyChannel readChannel(const Json& j, bool uniformAllowed, const std::string& where) {
    if (!j.is_array() || j.empty()) throw Error(where + ": expected a list of [time, value] keys");
    KeyChannel ch;
    for (size_t i = 0; i < j.size(); ++i) {
        const std::string at = where + " key " + std::to_string(i);
        const Json& k = j[i];
        if (!k.is_array() || k.size() != 2) throw Error(at + ": expected [time, value]");
        Keyframe key{animjson::number(k[0], at + " time"), animjson::vec3(k[1], uniformAllowed, at)};
        if (key.time < 0) throw Error(at + ": time is negative");
        // Equal times pass, as they make a jump; only a step backwards is refused. lastKeyTime
        // relies on this order.
        if (!ch.keys.empty() && key.time < ch.keys.back().time) throw Error(at + ": time goes back");
        ch.keys.push_back(key);
    }
    return ch;
}

float lastKeyTime(const AnimationTrack& t) {
    float last = 0;
    // The last key of a channel is also its latest, because readChannel refuses times that go
    // back.
    for (const KeyChannel* ch : {&t.rotation, &t.position, &t.scale})
        if (!ch->empty()) last = std::max(last, ch->keys.back().time);
    return last;
}

std::shared_ptr<AnimationClip> readClip(const Json& j, const std::string& where) {
    if (!j.is_object()) throw Error(where + ": expected an object");
    auto clip = std::make_shared<AnimationClip>();
    // The name is read before the other fields are checked so that later errors can quote it.
    clip->name = animjson::string(animjson::required(j, "name", where), where + " name");
    if (clip->name.empty()) throw Error(where + ": empty name");
    const std::string at = where + " '" + clip->name + "'";
    animjson::checkObject(j, {"name", "length", "wrap", "interp", "tracks"}, at);

    if (j.contains("wrap")) {
        const std::string w = animjson::string(j["wrap"], at + " wrap");
        const auto mode = wrapModeFromName(w);
        if (!mode) throw Error(at + ": unknown wrap '" + w + "'");
        clip->wrap = *mode;
    }
    if (j.contains("interp")) {
        const std::string in = animjson::string(j["interp"], at + " interp");
        if (in != "linear" && in != "smooth") throw Error(at + ": unknown interp '" + in + "'");
        clip->smooth = in == "smooth";
    }

    const Json& tracks = animjson::required(j, "tracks", at);
    if (!tracks.is_array()) throw Error(at + " tracks: expected a list");
    float last = 0;
    for (size_t i = 0; i < tracks.size(); ++i) {
        std::string tw = at + " tracks[" + std::to_string(i) + "]";
        const Json& tj = tracks[i];
        if (!tj.is_object()) throw Error(tw + ": expected an object");
        AnimationTrack t;
        t.path = animjson::string(animjson::required(tj, "path", tw), tw + " path");
        tw += " '" + t.path + "'";
        animjson::checkObject(tj, {"path", "rot", "pos", "scale"}, tw);
        if (tj.contains("rot")) t.rotation = readChannel(tj["rot"], false, tw + " rot");
        if (tj.contains("pos")) t.position = readChannel(tj["pos"], false, tw + " pos");
        if (tj.contains("scale")) t.scale = readChannel(tj["scale"], true, tw + " scale");
        // readChannel refuses an empty list, so an empty channel here means the field was left
        // out.
        if (t.rotation.empty() && t.position.empty() && t.scale.empty())
            throw Error(tw + ": animates nothing (give rot, pos or scale)");
        // Compares path text, since part indices are only given out later, in build.
        for (const AnimationTrack& other : clip->tracks)
            if (other.path == t.path) throw Error(tw + ": part animated twice in one clip");
        // Must come before the move below, which empties t.
        last = std::max(last, lastKeyTime(t));
        clip->tracks.push_back(std::move(t));
    }

    if (j.contains("length")) {
        clip->length = animjson::number(j["length"], at + " length");
        if (clip->length < 0) throw Error(at + ": length is negative");
        // The small tolerance absorbs float rounding: with length 1, a key at 1.000005 passes and
        // one at 1.001 is refused.
        if (last > clip->length + 1e-5f)
            throw Error(at + ": a key at " + std::to_string(last) + " s lies past the length " +
                        std::to_string(clip->length) + " s");
    } else {
        // A clip whose keys all sit at time 0 gets length 0, so players must cope with a zero
        // length.
        clip->length = last;
    }
    return clip;
}

}  // namespace

std::string ClipSet::pathFor(const std::string& name) { return Assets::path("anims/" + name + ".json"); }

std::shared_ptr<const ClipSet> ClipSet::parse(const std::string& text, const std::string& source, std::string& error) {
    return build(text, source, error);
}

std::shared_ptr<ClipSet> ClipSet::build(const std::string& text, const std::string& source, std::string& error) {
    Json doc;
    if (!animjson::parseText(text, source, doc, error)) return nullptr;
    auto set = std::make_shared<ClipSet>();
    try {
        animjson::checkObject(doc, {"clips"}, source);
        const Json& clips = animjson::required(doc, "clips", source);
        if (!clips.is_array()) throw Error(source + " clips: expected a list");
        for (size_t i = 0; i < clips.size(); ++i) {
            auto clip = readClip(clips[i], source + ": clip " + std::to_string(i));
            // Looks only at clips already added, so the error names the second use of a name.
            if (set->clip(clip->name))
                throw Error(source + ": clip " + std::to_string(i) + " '" + clip->name + "': name used twice");
            for (AnimationTrack& t : clip->tracks) {
                // Gives each distinct path one index across the whole set. If the first clip
                // animates LegL and LegR and the second LegR and Head, the tracks get 0, 1 and 1,
                // 2. A path not found yields the current size, which is the slot push_back then
                // fills. The index is taken first because push_back may invalidate the iterator.
                auto it = std::find(set->parts_.begin(), set->parts_.end(), t.path);
                t.part = static_cast<int>(it - set->parts_.begin());
                if (it == set->parts_.end()) set->parts_.push_back(t.path);
            }
            // From here the set holds the clip as const, so the part indices have to be filled in
            // before this.
            set->clips_.push_back(std::move(clip));
        }
    } catch (const Error& e) {
        error = e.what();
        // The partly filled set is dropped; a single bad clip rejects the whole document.
        return nullptr;
    }
    return set;
}

std::shared_ptr<const ClipSet> ClipSet::load(const std::string& name) {
    const std::string path = pathFor(name);
    auto& c = cache();
    // Failed sets are found here too, so a bad file is neither read nor logged again until
    // clearCache.
    if (auto it = c.find(path); it != c.end()) return it->second;

    std::string error;
    std::string text;
    std::shared_ptr<ClipSet> set;
    if (!Assets::readText(path, text))
        error = path + ": clip set '" + name + "' cannot be read";
    else
        set = build(text, path, error);
    if (!set) {
        Log::error("animation: " + error);
        // A fresh empty set stands in for the failed one, keeping the result non-null; callers
        // tell it apart by error().
        set = std::make_shared<ClipSet>();
        set->error_ = error;
    }
    // Set only here, so a set obtained through parse has an empty name.
    set->name_ = name;
    c[path] = set;
    return set;
}

// Sets still held elsewhere live on through their shared_ptr; only later loads read the files
// again.
void ClipSet::clearCache() { cache().clear(); }

// The returned pointer keeps the clip alive even after its set is gone. An unknown name gives
// null.
std::shared_ptr<const AnimationClip> ClipSet::clip(std::string_view name) const {
    for (const auto& c : clips_)
        if (c->name == name) return c;
    return nullptr;
}

}  // namespace eng
