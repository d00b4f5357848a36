#pragma once

#include "app/platform/multi_window.h"
#include "app/platform/screen_list.h"

#include <QHash>
#include <QRegularExpression>
#include <QSize>
#include <QStringList>

// Screens given by the test, in its order.
class FakeScreenList : public ScreenList
{
    Q_OBJECT
public:
    using ScreenList::ScreenList;
    QList<ScreenInfo> list;
    std::optional<int> mainIndex;

    void setSizes(const QList<QSize>& sizes, std::optional<int> main = 0)
    {
        list.clear();
        int left = 0;
        for (const QSize& size : sizes) {
            list << ScreenInfo{QRectF(left, 0, size.width(), size.height()),
                               QRectF(left, 0, size.width(), size.height()), 1.0};
            left += size.width();
        }
        mainIndex = main;
    }
    QList<ScreenInfo> screens() const override { return list; }
    std::optional<ScreenInfo> mainWindowScreen() const override
    {
        if (!mainIndex || *mainIndex >= list.size())
            return std::nullopt;
        return list.at(*mainIndex);
    }
    void remove(int index) { Q_EMIT screenRemoved(list.takeAt(index).frame); }
};

// Records every call as "name id argument"; windows exist until closed.
class FakeMultiWindow : public MultiWindow
{
    Q_OBJECT
public:
    using MultiWindow::MultiWindow;
    QStringList calls;
    QList<qint64> open;
    QHash<qint64, QRectF> frames;
    qint64 nextId = 1;

    qint64 createWindow(const QString& arguments) override
    {
        const qint64 id = nextId++;
        open << id;
        calls << QStringLiteral("create ") + arguments;
        return id;
    }
    void setFrame(qint64 id, const QRectF& frame) override
    {
        frames.insert(id, frame);
        calls << QStringLiteral("setFrame %1").arg(id);
    }
    void center(qint64 id) override { calls << QStringLiteral("center %1").arg(id); }
    void setTitle(qint64 id, const QString& title) override
    {
        calls << QStringLiteral("setTitle %1 ").arg(id) + title;
    }
    void show(qint64 id) override { calls << QStringLiteral("show %1").arg(id); }
    void close(qint64 id) override
    {
        open.removeAll(id);
        calls << QStringLiteral("close %1").arg(id);
    }
    QList<qint64> windows() const override { return open; }
    void send(qint64 id, const QString& method, const QString& arguments) override
    {
        calls << QStringLiteral("send %1 %2 ").arg(id).arg(method) + arguments;
    }
    WindowChannel* channel(qint64) const override { return nullptr; }
    // The calls that start with prefix.
    QStringList callsOf(const QString& prefix) const
    {
        return calls.filter(QRegularExpression(u'^' + prefix));
    }
};
