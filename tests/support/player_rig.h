#pragma once

#include "app/platform/plugin_registrar.h"
#include "app/songs/play_controller.h"
#include "tests/support/fake_audio_player.h"

#include <memory>

// One play controller over an audio player factory provided through a registrar of its own:
// the scripted player unless the test brings another. The test's environment must outlive it.
class PlayerRig
{
public:
    enum class Start
    {
        yes,
        no
    };
    explicit PlayerRig(Start start = Start::yes, AudioPlayerFactory* factory = nullptr);
    ~PlayerRig();
    PlayerRig(const PlayerRig&) = delete;
    PlayerRig& operator=(const PlayerRig&) = delete;

    PlayController* controller() const { return m_controller.get(); }
    // The last scripted player made, or null when the test brought its own factory.
    FakeAudioBackend* backend() const { return m_fakeFactory ? m_fakeFactory->last() : nullptr; }

    // No service: a score entry is a bare entry of that id and the song details fail.
    static PlayController::Lookups offlineLookups();

private:
    std::unique_ptr<FakeAudioPlayerFactory> m_fakeFactory;
    std::unique_ptr<PluginRegistrar> m_registrar;
    std::unique_ptr<PlayController> m_controller;
};
