#include "firstframe.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {
class FirstFrame : public QObject
{
public:
    FirstFrame(QWidget *window, std::function<void()> work)
        : QObject(window), m_window(window), m_work(std::move(work))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The platform window exists once the widget shows; its expose is what paints.
        if (watched == m_window && event->type() == QEvent::Show && m_window->windowHandle())
            m_window->windowHandle()->installEventFilter(this);
        if (event->type() == QEvent::Expose && watched == m_window->windowHandle()
            && m_window->windowHandle()->isExposed()) {
            m_window->removeEventFilter(this);
            watched->removeEventFilter(this);
            // Queued: the window paints its frame while it handles this very event.
            QTimer::singleShot(0, m_window, std::move(m_work));
            deleteLater();
        }
        return false;
    }

private:
    QWidget *m_window;
    std::function<void()> m_work;
};
} // namespace

void afterFirstFrame(QWidget *window, std::function<void()> work)
{
    new FirstFrame(window, std::move(work));
}
