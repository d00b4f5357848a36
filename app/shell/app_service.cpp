/*
 * Drives the app's start and holds what the start page shows. onStart() launches the sequence:
 * verse and version first, then the optional first frame, the background steps, the data folder
 * and the awaited steps one by one. The service may be destroyed during any wait, so the sequence
 * checks a QPointer after each one. The scanner it hands out reads and writes lastCustomBookId in
 * the same guarded way.
 */
#include "app/shell/app_service.h"

#include "app/library/catalogue_update.h"

#include "app/core/app_environment.h"
#include "app/core/logger.h"
#include "app/core/paths.h"

#include <QDir>
#include <QPointer>
#include <QRandomGenerator>

const QStringList& AppService::builtInVerses()
{
    // A single bar separates lines and a double bar leaves an empty line before the reference: the
    // verse ending in 诗148:4 splits into four entries, two of text, one empty and the reference.
    static const QStringList verses = {
        QStringLiteral("用诗章、颂词、灵歌，彼此教导，|互相劝诫，心被恩感，歌颂  神。||西3:16下  "),
        QStringLiteral("当用诗章、颂词、灵歌彼此对说，|口唱心和的赞美主。||弗5:19  "),
        QStringLiteral("万国啊，你们都当赞美耶和华！|万民哪，你们都当颂赞他！||诗117:1  "),
        QStringLiteral("少年人和处女，|老年人和孩童，|都当赞美耶和华！||诗148:12  "),
        QStringLiteral(
            "航海的和海中所有的，|海岛和其上的居民，|都当向耶和华唱新歌，|从地极赞美他。||赛42:10  "),
        QStringLiteral("天上的天和天上的水，|你们都要赞美他！||诗148:4  "),
        QStringLiteral("又说：外邦啊，你们当赞美主！|万民哪，你们都当颂赞他！||罗15:11  "),
        QStringLiteral("你们要向耶和华唱新歌，|全地都要向耶和华歌唱。|要向耶和华歌唱，|称颂他的名，|"
                       "天天传扬他的救恩。||诗96:1/2  "),
        QStringLiteral("你们要赞美耶和华，|耶和华的仆人哪！|你们要赞美，|赞美耶和华的名。||诗113:1  "),
        QStringLiteral("神啊！|我心坚定，我心坚定；|我要唱诗，我要歌颂。||诗57:7  "),
        QStringLiteral("我要以诗歌赞美神的名，|以感谢称他为大，|这便叫耶和华喜悦，|胜似献牛，|"
                       "或是献有角有蹄的公牛。||诗69:30/31  "),
        QStringLiteral("我要一生向耶和华唱诗，|我还活的时候，|要向我神歌颂。||诗104:33  "),
        QStringLiteral("叫他的荣耀，|从我们这首先在基督里有盼望的人，|可以得着称赞。||弗1:12  "),
        QStringLiteral(
            "但愿他在教会中，|并在基督耶稣里，得着荣耀，|直到世世代代，永永远远。|阿们！||弗3:21  "),
        QStringLiteral(
            "我们应当靠着耶稣，|常常以颂赞为祭献给神，|这就是那承认主名之人嘴唇的果子。||来13:15  "),
        QStringLiteral("但你是圣洁的，|是用以色列的赞美为宝座的。||诗22:3  "),
    };
    return verses;
}

AppService::AppService(StartSteps steps, QObject* parent) : BaseController(parent), m_steps(std::move(steps))
{
    // Field order as the start page expects it.
    shippedBookTimestamp = 330178747;
    shippedImageTimestamp = 334242737;
    lastCustomBookId = 0;
    m_versionText = QStringLiteral("0.1");
    m_verseLines.clear();
    m_verses = builtInVerses();
}

void AppService::setVersionText(const QString& text)
{
    // An unchanged text emits nothing, whereas showVerse() signals on every call.
    if (text == m_versionText)
        return;
    m_versionText = text;
    Q_EMIT versionTextChanged();
}

void AppService::showVerse(int index)
{
    // Cleared first, so an index outside the list leaves no lines, and the signal still tells the
    // page.
    m_verseLines.clear();
    if (index >= 0 && index < m_verses.size())
        m_verseLines = m_verses.at(index).split(QLatin1Char('|'));
    Q_EMIT verseLinesChanged();
}

void AppService::onStart()
{
    // The task is not awaited; the sequence runs on by itself after onStart() has returned.
    runStartSequence();
}

QCoro::Task<> AppService::runStartSequence()
{
    QPointer<AppService> self(this);
    // bounded(16) gives 0 to 15, one index for each of the 16 built-in verses. Keep the number in
    // step with the list, or added verses are never picked.
    showVerse(static_cast<int>(QRandomGenerator::global()->bounded(16)));
    setVersionText(AppEnvironment::appVersion);
    if (m_steps.firstFrame) {
        co_await m_steps.firstFrame();
        if (!self)
            co_return;
    }

    for (const auto& step : m_steps.background)
        step();

    // A folder that cannot be created is logged, and the sequence goes on.
    const QString root = dataRootPath();
    if (!QDir(root).exists() && !QDir().mkpath(root))
        logError(QStringLiteral("createDataRoot"), QStringLiteral("cannot create ") + root);

    // Iterates over a copy held by the coroutine, so the step functions and their captures outlive
    // the service if it is destroyed during a wait.
    const auto steps = m_steps.awaited;
    for (const auto& step : steps) {
        co_await step(*this);
        if (!self)
            co_return;
    }
    // Set before the signal, so that a slot asking startSequenceDone() already gets true.
    m_startDone = true;
    Q_EMIT startSequenceFinished();
}

CustomBookScanner AppService::customBookScanner()
{
    // Once the service is gone, the scanner reads 0 as the last id and its new ids are dropped.
    QPointer<AppService> self(this);
    return CustomBookScanner([self]() { return self ? self->lastCustomBookId : qint64(0); },
                             [self](qint64 id) {
                                 if (self)
                                     self->lastCustomBookId = id;
                             });
}

QCoro::Task<bool> AppService::resetCatalogueDatabase()
{
    CustomBookScanner customBooks = customBookScanner();
    co_return co_await resetCatalogue(std::move(customBooks));
}
