/*
 * Binds the component classes of the level layer to text names in the engine's registry. Before
 * that it registers the shared front-end statics and hands the audio side a function for the
 * starting volume. The function is passed, not its result, so the preference is read when audio
 * calls it. A class added to this layer needs its own line here.
 */
#include "game/GameComponents.h"

#include "engine/audio/Audio.h"
#include "engine/reflect/Registry.h"
#include "game/MusicPlayer.h"
#include "game/SoundOnOff.h"
#include "game/SoundsScript.h"
#include "game/level/Controller.h"
#include "game/level/Enemy.h"
#include "game/level/Explosion.h"
#include "game/level/GameManager.h"
#include "game/level/PauseGame.h"
#include "game/level/PowerPoleEffect.h"
#include "game/level/SmooothCamera.h"
#include "game/level/TimeManager.h"
#include "game/level/charmoving.h"
#include "game/level/charmoving1.h"
#include "game/level/charmoving2.h"
#include "game/level/wpObstacle2.h"
#include "game/level/wpObstacle3.h"
#include "game/level/wpObstacle4.h"
#include "game/level/wpobstacle.h"
#include "game/progress/FrontEndChoices.h"
#include "game/results/LevelComplete.h"
#include "game/results/LevelFail.h"

void registerGameLayerComponents() {
    using eng::registerComponent;
    FrontEndChoices::registerStatics();
    // The sound switch's stored choice holds from the first frame of a run, before the menu's
    // switch has started.
    eng::Audio::setStartupVolume(&SoundOnOff::storedVolume);
    // The compiler checks the class in the angle brackets but not the string, so a slip in the
    // text shows up only at run time.
    registerComponent<MusicPlayer>("MusicPlayer");
    registerComponent<GameManager>("GameManager");
    registerComponent<TimeManager>("TimeManager");
    registerComponent<Controller>("Controller");
    registerComponent<Enemy>("Enemy");
    registerComponent<Explosion>("Explosion");
    registerComponent<PowerPoleEffect>("PowerPoleEffect");
    // Lower case o here, capital O in the numbered ones: the strings follow the class names letter
    // for letter, odd spellings included.
    registerComponent<wpobstacle>("wpobstacle");
    registerComponent<wpObstacle2>("wpObstacle2");
    registerComponent<wpObstacle3>("wpObstacle3");
    registerComponent<wpObstacle4>("wpObstacle4");
    registerComponent<charmoving>("charmoving");
    registerComponent<charmoving1>("charmoving1");
    registerComponent<charmoving2>("charmoving2");
    registerComponent<SmooothCamera>("SmooothCamera");
    registerComponent<PauseGame>("PauseGame");
    registerComponent<LevelComplete>("LevelComplete");
    registerComponent<LevelFail>("LevelFail");
    registerComponent<SoundOnOff>("SoundOnOff");
    registerComponent<SoundsScript>("SoundsScript");
}
