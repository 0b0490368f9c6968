/*
 * Builds a bar that is laid in above a list's text area and stays hidden until say() has news
 * about the list's file. say() picks the sentence for the news and marks the file's folder as the
 * part of the text that gives way first. Either button hides the bar and emits its signal. The
 * colours are taken from the area's palette when the bar is made, on each say(), and on every
 * palette or style change.
 */
#include "filebar.h"

#include "elidedlabel.h"
#include "look.h"

#include <QBoxLayout>
#include <QDir>
#include <QEvent>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

FileBar::FileBar(QPlainTextEdit *area, const WatchTexts &texts)
    : QFrame(area->parentWidget()), m_area(area), m_texts(texts), m_text(new ElidedLabel(this)),
      m_reload(new QPushButton(texts.reload, this)), m_keep(new QPushButton(texts.keep, this))
{
    setObjectName(area->objectName() + u"FileBar"_s);
    m_text->setObjectName(u"fileBarText"_s);
    m_reload->setObjectName(u"fileBarReload"_s);
    m_keep->setObjectName(u"fileBarKeep"_s);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 2, 2);
    layout->setSpacing(4);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setElideMode(Qt::ElideMiddle);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_reload);
    layout->addWidget(m_keep);
    for (QPushButton *button : {m_reload, m_keep})
        button->setAutoDefault(false);
    hide();
    // Placed just before the area in the parent's box layout; under any other kind of layout the
    // bar is not laid in.
    if (auto *boxes = qobject_cast<QBoxLayout *>(parentWidget()->layout()))
        boxes->insertWidget(boxes->indexOf(area), this);
    connect(m_reload, &QPushButton::clicked, this, [this] {
        hide();
        emit reloadPressed();
    });
    connect(m_keep, &QPushButton::clicked, this, [this] {
        hide();
        emit keepPressed();
    });
    applyColours();
}

void FileBar::say(News news, const QString &path)
{
    m_news = news;
    const QString shown = QDir::toNativeSeparators(path);
    const QString &format = news == News::Changed ? m_texts.changed
        : news == News::Removed                   ? m_texts.removed
                                                  : m_texts.openElsewhere;
    const QString text = format.arg(shown);
    // The part is the folder, up to and including the last separator. For a shown path
    // "/a/b/list.txt" it is "/a/b/", so "list.txt" stays whole. A path with no separator gives a
    // length of 0, and then no part.
    m_text->setText(text, text.indexOf(shown), shown.lastIndexOf(QDir::separator()) + 1);
    // Reload is offered only when the file changed; after a removal or an open elsewhere, only
    // Keep is.
    m_reload->setVisible(news == News::Changed);
    // The window sets the list's colours after the bar is made, and again with the theme.
    applyColours();
    show();
}

QString FileBar::text() const
{
    return m_text->text();
}

void FileBar::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        applyColours();
}

// The list's own colours, so that the bar reads as part of the list it speaks of.
void FileBar::applyColours()
{
    const QPalette list = m_area->palette();
    setTextColours(this, QPalette::Window, list.color(QPalette::Base), QPalette::WindowText,
                   list.color(QPalette::Text));
    setTextColours(m_text, QPalette::Window, list.color(QPalette::Base), QPalette::WindowText,
                   list.color(QPalette::Text));
}
