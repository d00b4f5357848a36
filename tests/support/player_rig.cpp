#include "tests/support/player_rig.h"

PlayerRig::PlayerRig(Start start, AudioPlayerFactory* factory)
{
    if (!factory) {
        m_fakeFactory = std::make_unique<FakeAudioPlayerFactory>();
        factory = m_fakeFactory.get();
    }
    m_registrar = std::make_unique<PluginRegistrar>();
    m_registrar->provide<AudioPlayerFactory>(factory);
    PluginRegistrar::setMainRegistrar(m_registrar.get());
    m_controller = std::make_unique<PlayController>();
    if (start == Start::yes)
        m_controller->start();
}

PlayerRig::~PlayerRig()
{
    // The controller's player goes before the factory that made it.
    m_controller.reset();
    PluginRegistrar::setMainRegistrar(nullptr);
    m_fakeFactory.reset();
    m_registrar.reset();
}

PlayController::Lookups PlayerRig::offlineLookups()
{
    PlayController::Lookups lookups;
    lookups.scoreEntryOf = [](qint64 id) -> QCoro::Task<SongPtr> {
        auto song = SongPtr::create();
        song->id = id;
        co_return song;
    };
    lookups.musicInfo = [](qint64, QString) -> QCoro::Task<RequestResult<Music>> {
        co_return RequestResult<Music>::failure(QStringLiteral("no service here"));
    };
    return lookups;
}
