#pragma once

#include "app/core/base_controller.h"
#include "app/library/custom_book_scanner.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class AppService;

// The rooms' steps of the start sequence, in their order: background steps start without
// waiting, awaited steps run in turn after the data root. The app's list is in start_sequence.cpp.
struct StartSteps
{
    using BackgroundStep = std::function<void()>;
    using AwaitedStep = std::function<QCoro::Task<>(AppService& service)>;
    std::vector<BackgroundStep> background;
    std::vector<AwaitedStep> awaited;
    // When set, awaited after the verse and the version are picked and before any other step:
    // the start page's first frame does not wait for the steps' work.
    std::function<QCoro::Task<>()> firstFrame;
};

// The app-wide service: the start page's verse and version, the shipped catalogue stamps,
// and the start sequence that runs once it is registered.
class AppService : public BaseController
{
    Q_OBJECT
    Q_PROPERTY(QString versionText READ versionText NOTIFY versionTextChanged)
    Q_PROPERTY(QStringList verseLines READ verseLines NOTIFY verseLinesChanged)
public:
    explicit AppService(StartSteps steps = {}, QObject* parent = nullptr);

    QString versionText() const { return m_versionText; }
    QStringList verseLines() const { return m_verseLines; }
    const QStringList& verses() const { return m_verses; }

    qint64 shippedBookTimestamp = 330178747;
    qint64 shippedImageTimestamp = 334242737;
    qint64 lastCustomBookId = 0;

    void setVersionText(const QString& text);
    // Picks verse number index (0..15) and splits it into its lines.
    void showVerse(int index);

    // The verse, the background steps, the version, the data root, then the awaited steps.
    QCoro::Task<> runStartSequence();
    bool startSequenceDone() const { return m_startDone; }
    // The shipped catalogue again, the books, the custom books, then the update; false when a
    // reset runs already.
    QCoro::Task<bool> resetCatalogueDatabase();
    // The custom-folder scan, counting new book ids on from lastCustomBookId while this lives.
    CustomBookScanner customBookScanner();

    static const QStringList& builtInVerses();

Q_SIGNALS:
    void versionTextChanged();
    void verseLinesChanged();
    void startSequenceFinished();

protected:
    void onStart() override;

private:
    QString m_versionText = QStringLiteral("0.1");
    QStringList m_verseLines;
    QStringList m_verses;
    StartSteps m_steps;
    bool m_startDone = false;
};
