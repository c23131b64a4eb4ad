// Loads the two configuration documents once per run, during the online start-up: the common
// document, then this game's, each from its address and, when the fetch fails (an error, an
// error status, no answer within `timeOut` seconds, more than `maxDocumentBytes`, or a text
// that is not a JSON object), from the copy packaged with the game. A packaged copy that is
// missing or broken gives the built-in default record. Each document falls back on its own.
// The records are never changed after loading; readers use them in place.
#pragma once
#include <memory>
#include <string>

#include "engine/core/Singleton.h"
#include "framework/core/BaseData.h"
#include "framework/core/CommonData.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class ServerDataHandler : public eng::Singleton<ServerDataHandler> {
public:
    std::shared_ptr<const ::CommonData> CommonData;
    std::shared_ptr<const ::BaseData> BaseData;
    bool isInitilized = false;
    // Base names (no extension) of the packaged copies in the game's assets (config/NAME.txt).
    std::string CommomDataFileName = "CommonData";
    std::string BaseDataFileName = "BaseData";
    float timeOut = 10;
    int maxDocumentBytes = 1 << 20;

    // Where each record came from: "server", "packaged" or "default" (empty until loaded).
    std::string commonSource, baseSource;

    eng::RoutineHandle LoadServerData();
    // The packaged copy's path for a base name.
    static std::string PackagedPath(const std::string& baseName);

    static void Reflect(eng::ClassBuilder<ServerDataHandler>& c);

private:
    eng::Routine loadServerData();
};
