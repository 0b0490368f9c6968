/*
 * Installs an application-wide event filter that, on the first expose event of an exposed window,
 * runs an optional callback and queues a quit, so the event loop ends after that first frame.
 */
#include "exposequit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

namespace {
class ExposeWatcher : public QObject
{
public:
    ExposeWatcher(std::function<void()> beforeFirstFrame, QObject *parent)
        : QObject(parent), m_beforeFirstFrame(std::move(beforeFirstFrame))
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The window paints while it handles the expose event; the queued quit runs after that.
        if (event->type() == QEvent::Expose && !m_seen) {
            const auto *window = qobject_cast<QWindow *>(watched);
            if (window && window->isExposed()) {
                // Set before the callback runs, so later expose events neither call it again nor
                // queue another quit.
                m_seen = true;
                if (m_beforeFirstFrame)
                    m_beforeFirstFrame();
                QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
            }
        }
        return false;
    }

private:
    std::function<void()> m_beforeFirstFrame;
    bool m_seen = false;
};
} // namespace

void quitAfterFirstExpose(std::function<void()> beforeFirstFrame)
{
    // The filter is parented to qApp, which deletes it; once it has fired it stays installed but
    // does nothing.
    qApp->installEventFilter(new ExposeWatcher(std::move(beforeFirstFrame), qApp));
}
