// The yardstick of the start benchmarks: a bare Qt Widgets window of the program's size, which
// writes the moment of its first paint the way the program writes its start moments.
#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <chrono>
#include <cstdio>

namespace {
class BareWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_painted) {
            m_painted = true;
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::fprintf(stderr, "velmora-mark window-painted %.3f\n",
                         std::chrono::duration<double, std::milli>(now).count());
            std::fflush(stderr);
        }
        QPainter(this).fillRect(rect(), QColor(0x34, 0x98, 0xDB));
    }

private:
    bool m_painted = false;
};
} // namespace

int main(int argc, char** argv)
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication app(argc, argv);
    BareWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.resize(1000, 700);
    window.show();
    return app.exec();
}
