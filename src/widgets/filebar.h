#pragma once

#include "messages/texts.h"

#include <QFrame>

class ElidedLabel;
class QPlainTextEdit;
class QPushButton;

// The bar over a list that says what became of the list's own file while the list held it:
// another program changed it or replaced it (Reload, Keep), removed or renamed it (Keep), or
// another editor window has it open too (Keep). In the list's colours and its page's language;
// hidden until it has something to say, and again once a button is pressed.
class FileBar : public QFrame
{
    Q_OBJECT

public:
    enum class News { Changed, Removed, OpenElsewhere };

    // Laid in over the area, in the area's own layout.
    FileBar(QPlainTextEdit *area, const WatchTexts &texts);

    void say(News news, const QString &path);
    News news() const { return m_news; }
    QString text() const;
    QPushButton *reloadButton() const { return m_reload; }
    QPushButton *keepButton() const { return m_keep; }

signals:
    void reloadPressed();
    void keepPressed();

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColours();

    QPlainTextEdit *m_area;
    const WatchTexts &m_texts;
    ElidedLabel *m_text;
    QPushButton *m_reload;
    QPushButton *m_keep;
    News m_news = News::Changed;
};
