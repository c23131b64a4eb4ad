// Answers "which of these classes is this component?" once per component class rather than
// with a dynamic_cast per component per frame: systems that walk every object each frame
// (drawing, the interface) ask it instead.
#pragma once
#include <unordered_map>

#include "engine/core/Component.h"

namespace eng {

template <class... Kinds>
class KindCache {
public:
    // Index of the first of Kinds that `c` is, or -1.
    int kindOf(const Component* c) {
        const ClassInfo* info = c->classInfo();
        if (info) {
            auto it = byClass_.find(info);
            if (it != byClass_.end()) return it->second;
        }
        const int k = classify(c);
        if (info) byClass_.emplace(info, k);
        return k;
    }

private:
    template <class K, class... Rest>
    static int classifyFrom(const Component* c, int index) {
        if (dynamic_cast<const K*>(c)) return index;
        if constexpr (sizeof...(Rest) > 0) return classifyFrom<Rest...>(c, index + 1);
        return -1;
    }
    static int classify(const Component* c) { return classifyFrom<Kinds...>(c, 0); }

    std::unordered_map<const ClassInfo*, int> byClass_;
};

}  // namespace eng
