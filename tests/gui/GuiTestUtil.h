#pragma once
// Helpers of the widget tests: answering modal windows from timers, waiting on conditions.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>

namespace numsieve::test {

// Runs act on the next modal widget of type T once it is up (polling every 10 ms).
template <class T> void OnNextModal(std::function<void(T*)> act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(w);
    });
    timer->start(10);
}

// Processes events until done() holds or the time runs out; returns done().
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// The folder the widget tests write their screenshots to, <build>/screenshots.
inline QString ScreenshotDir() {
    const QString dir = QCoreApplication::applicationDirPath() + "/../screenshots";
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

} // namespace numsieve::test
