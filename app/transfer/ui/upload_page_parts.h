#pragma once

#include <QLabel>
#include <QString>
#include <functional>

class QWidget;
class UploadingController;
struct Song;

// Pieces the two upload pages build the same way.
namespace UploadPageParts {
inline constexpr int kBarHeight = 46;

// A bar in the theme colour with white text; push buttons on it get a white frame.
QWidget* themeBar(const QString& name, QWidget* parent);
// The page's top bar: the side-menu button, the middle widget centred, and "返回主界面".
QWidget* headerBar(const QString& name, std::function<void()> openSideMenu, QWidget* middle, QWidget* parent);
// The white list column on the page's left.
QWidget* listColumn(const QString& name, int width, QWidget* parent);
// The white info mark whose tooltip holds the page's notes.
QLabel* infoMark(const QString& tip, QWidget* parent);
// A list row named for its style sheet; the selected one gets a light theme background.
void styleRow(QWidget* row, const QString& name, bool selected);
// "附12a 名": the score's number, its letters and its name.
QString scoreTitle(const Song& score);
} // namespace UploadPageParts

// The round percentage in the middle of the page while one of its uploads is in flight.
class UploadProgressBadge : public QLabel
{
    Q_OBJECT
public:
    static constexpr int kSize = 90;

    UploadProgressBadge(UploadingController* controller, const QString& name, QWidget* page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void place();

    UploadingController* m_controller;
};
