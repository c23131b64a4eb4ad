// The Play Games service's own screens (leaderboards, achievements) as the stand-in draws
// them over the game: a layout canvas above the game's interface with a title, one row per
// entry the service holds and a close button that runs the client's "CloseScreen". Built at
// run time on a root object of its own that survives scene loads; headless runs build the
// same objects, they are just not drawn.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace eng {
class GameObject;
class Component;
}  // namespace eng

namespace platform::playgames {

class PlayGamesScreen {
public:
    PlayGamesScreen() = default;
    PlayGamesScreen(const PlayGamesScreen&) = delete;
    PlayGamesScreen& operator=(const PlayGamesScreen&) = delete;
    ~PlayGamesScreen();

    void show(const std::string& title, const std::vector<std::string>& rows, const eng::Component& closer);
    void hide();
    // The title of the screen on show, or "".
    std::string shown() const;
    eng::GameObject* root() const { return root_.get(); }

private:
    eng::Ref<eng::GameObject> root_;
    std::string title_;
};

}  // namespace platform::playgames
