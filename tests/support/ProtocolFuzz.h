// Lines for fuzzing the automation protocol: well-formed commands built from the names of a
// running game, then damaged at the JSON level (values swapped for extreme or wrongly typed
// ones) and at the byte level (flips, bytes that are not UTF-8, cuts, splices). The same seed
// gives the same lines. Lines never hold a newline and never ask for more than a few frames,
// so each one is answered quickly.
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace test {

struct FuzzVocabulary {
    std::vector<std::string> objects;                        // paths in the running scene
    std::vector<std::vector<std::string>> objectComponents;  // the components of each
    std::vector<std::string> components;                     // class names
    std::vector<std::string> fields;
    std::vector<std::string> methods;
    std::vector<std::string> scenes;
    std::string scratchDir;  // where a screenshot may be written
    // Fills components, fields and methods from the engine's registry (everything registered).
    void addRegistry();
    // Object paths from an "objects" answer.
    void addObjects(const nlohmann::json& objectsAnswer);
};

class ProtocolFuzz {
public:
    ProtocolFuzz(uint32_t seed, FuzzVocabulary vocabulary);
    std::string next();
    // A line that is printable, for a failure message.
    static std::string printable(const std::string& line);

private:
    nlohmann::json command();
    nlohmann::json nasty();
    void mutateJson(nlohmann::json& c);
    void mutateBytes(std::string& line);
    const std::string& pick(const std::vector<std::string>& from);
    // An object with, mostly, one of its own components and one of that class's fields or
    // methods, so that lines reach the game and not only the argument checks.
    void target(nlohmann::json& c, bool method);
    int below(int n);

    std::mt19937 rng_;
    FuzzVocabulary words_;
};

}  // namespace test
