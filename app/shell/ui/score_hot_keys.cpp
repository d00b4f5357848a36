/*
 * Builds the table that ties key usages and modifiers to actions on the score, the home panels and
 * the playback, and hands it row by row to the hot key service. The actions are closures that hold
 * guarded pointers or look a service up at the moment of the press, so they may outlive the
 * objects they act on, and this object too. rows() makes the table anew at each call, and
 * registerAll() gives each row an identifier on its way to the service.
 */
#include "app/shell/ui/score_hot_keys.h"

#include "app/core/registry.h"
#include "app/shell/home_controller.h"
#include "app/viewer/auto_scroll.h"
#include "app/viewer/score_controller.h"
#include "app/viewer/score_outputs.h"
#include "app/viewer/score_playback.h"
#include "app/viewer/score_shortcuts.h"

#include <QUuid>

namespace {
// Puts an id on usage page 0x07: key(0x3B) gives 0x07003B. The id must stay below 0x10000, or it
// would run into the page bits.
constexpr quint32 key(quint32 id)
{
    return 0x070000 | id;
}
constexpr quint32 consumer(quint32 id)
{
    return 0x0C0000 | id;
}
} // namespace

ScoreHotKeys::ScoreHotKeys(ScoreController* score, HomeController* home, std::function<void()> openNumberPad)
    : m_score(score), m_home(home), m_openNumberPad(std::move(openNumberPad))
{
}

// Drops the page and counts from 0x3A as F1: 0x07003B leaves 0x3B, and 0x3B - 0x3A + 1 gives "F2",
// while 0x43 gives "F10". The argument is not checked, so a usage outside the function keys gives
// a label without meaning.
QString ScoreHotKeys::labelOf(quint32 usage)
{
    return QStringLiteral("F%1").arg(int(usage & 0xFFFF) - 0x3A + 1);
}

QList<ScoreHotKeys::Row> ScoreHotKeys::rows() const
{
    const QPointer<ScoreController> score = m_score;
    const QPointer<HomeController> home = m_home;
    // The closure holds its own copy of the QPointer, which turns null when the controller is
    // destroyed; a press after that does nothing.
    const auto onScore = [score](auto&& run) {
        return [score, run]() {
            if (score)
                run(*score);
        };
    };
    const auto onHome = [home](auto&& run) {
        return [home, run]() {
            if (home)
                run(*home);
        };
    };
    const auto projection = [](bool toggle, ScoreController& s) {
        const auto service = Registry::service<ScoreProjection>();
        if (!service)
            return;
        // With toggle set, a state of 0 or less starts the projection and a higher one closes it;
        // without toggle the windows are closed whatever the state.
        if (toggle && s.projectionState() <= 0.0)
            service->startProjection();
        else
            service->closeProjectionWindows();
    };
    const auto numberPad = [score, open = m_openNumberPad]() {
        if (score && score->currentScoreBook() && open)
            open();
    };
    // The player is looked up at each press, so the keys may be registered before the service
    // exists and work once it does.
    const auto playback = [](auto&& run) {
        return [run]() {
            if (const auto player = Registry::service<ScorePlayback>())
                run(*player);
        };
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    QList<Row> table{
        {key(0x45), none, onScore([projection](ScoreController& s) { projection(true, s); })},
        {key(0x29), none, onScore([projection](ScoreController& s) { projection(false, s); })},
        {key(0x35), none, numberPad},
        {key(0x3A), none, numberPad},
        {key(0x50), ctrl, onScore([](ScoreController& s) { s.paging()->previousScore(); })},
        {key(0x4F), ctrl, onScore([](ScoreController& s) { s.paging()->nextScore(); })},
        {key(0x52), ctrl, onScore([](ScoreController& s) { s.scrollKeyHandler(Qt::Key_Up); })},
        {key(0x51), ctrl, onScore([](ScoreController& s) { s.scrollKeyHandler(Qt::Key_Down); })},
        {key(0x4A), none, onScore([](ScoreController& s) { s.scrollKeyHandler(Qt::Key_Home); })},
        {key(0x4D), none, onScore([](ScoreController& s) { s.scrollKeyHandler(Qt::Key_End); })},
        {key(0x4E), none, onScore([](ScoreController& s) { s.paging()->nextBook(); })},
        {key(0x4B), none, onScore([](ScoreController& s) { s.paging()->previousBook(); })},
        {key(0x10), ctrl, onHome([](HomeController& h) { h.sidePanels()->openSideMenu(); })},
        {key(0x05), ctrl, onHome([](HomeController& h) { h.sidePanels()->openCataloguePanel(); })},
        {key(0x16), ctrl, onHome([](HomeController& h) { h.sidePanels()->openSearchPanel(); })},
        {key(0x09), ctrl,
         [home, score]() {
             // This needs the home controller and a displayed score together, which neither onHome
             // nor onScore checks alone.
             if (home && score && score->displayedScore())
                 home->scoreOpeners()->openFavoritesPanel(score->displayedScore());
         }},
        {key(0x17), ctrl,
         [home, score]() {
             if (home && score && score->displayedScore())
                 home->scoreOpeners()->openEntryPanel(score->displayedScore());
         }},
        {key(0x0B), ctrl, onHome([](HomeController& h) { h.sidePanels()->openHistoryPanel(); })},
        {consumer(0xB0), none, playback([](ScorePlayback& p) { p.togglePlayCurrentScore(); })},
        {consumer(0xCD), none, playback([](ScorePlayback& p) { p.togglePlayCurrentScore(); })},
        {consumer(0xB5), none, playback([](ScorePlayback& p) { p.playNext(); })},
        {consumer(0xB6), none, playback([](ScorePlayback& p) { p.playPrevious(); })},
    };
    // Ctrl with 0x3B to 0x43 stores the displayed score under "F2" to "F10". The plain keys of the
    // next loop recall by the same text, so both loops must take it from labelOf().
    for (quint32 id = 0x3B; id <= 0x43; ++id) {
        const QString label = labelOf(key(id));
        table.append({key(id), ctrl, onScore([label](ScoreController& s) {
                          ScoreShortcuts::store(label, s.displayedScore());
                      })});
    }
    for (quint32 id = 0x3B; id <= 0x43; ++id) {
        const QString label = labelOf(key(id));
        table.append(
            {key(id), none, onScore([label](ScoreController& s) { ScoreShortcuts::recall(label, s); })});
    }
    // Keypad 0 sits after keypad 9 in the usage table, the main row's 0 after its 9.
    for (const auto& [zero, one] : {std::pair{key(0x62), key(0x59)}, std::pair{key(0x27), key(0x1E)}}) {
        for (int digit = 0; digit <= 9; ++digit) {
            // Keypad digit 7 is 0x59 + 6 = 0x5F, and main row digit 9 is 0x1E + 8 = 0x26. Digit 0
            // does not fit that sum and takes its own usage.
            const quint32 usage = digit == 0 ? zero : one + quint32(digit - 1);
            table.append(
                {usage, ctrl, onScore([digit](ScoreController& s) { s.autoScroll()->digitPressed(digit); })});
        }
    }
    return table;
}

void ScoreHotKeys::registerAll(HotKeyService& service) const
{
    for (const Row& row : rows()) {
        HotKey hotKey;
        hotKey.usage = row.usage;
        hotKey.modifiers = row.modifiers;
        // The identifier is new each time, so a second call registers the same rows under other
        // identifiers.
        hotKey.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
        service.registerHotKey(hotKey, row.action);
    }
}
