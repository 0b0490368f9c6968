#pragma once

#include "lists/listdocument.h"
#include "rules/eventline.h"

#include "ui_main.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QMessageBox>

#include <functional>
#include <optional>

class QFileDialog;

// A file dialog made on first use. Where the platform has no native dialog, building one reads
// icons and lists a folder, which costs more than the rest of the window, and the first frame
// needs none of it.
class LazyFileDialog
{
public:
    LazyFileDialog(QWidget *parent, bool save, const char *name)
        : m_parent(parent), m_save(save), m_name(name)
    { }
    QFileDialog *operator->() { return get(); }
    QFileDialog *get();

private:
    QWidget *m_parent;
    bool m_save;
    const char *m_name;
    QFileDialog *m_dialog = nullptr;
};

// The editor's one window: the form declared in main.ui, and the behaviour behind it. It turns
// its controls into values, lets the rules and lists compute, and shows the result. The controls
// are public so that tests drive the real ones.
class TForm1 : public QMainWindow, public Ui::TForm1
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // The title of message boxes, made from the executable's file name: "VTXEvents.exe" gives
    // "Vtxevents".
    static QString applicationTitle(const QString &executablePath);
    // An error's text as the error display shows it: with a full stop after a letter, a digit or
    // a closing bracket.
    static QString withFullStop(const QString &text);

    EventDraft eventDraft() const;
    int getApiActionID() const;
    void realtimeUpdate();

    ListDocument &eventsList() { return m_events; }
    ListDocument &appsList() { return m_apps; }

    // Handlers; the list commands tell the lists apart by the sender's Tag.
    void FormCreate();
    void pagesTriggerChange();
    void edSpeedChange();
    void lblSayTemplatesClick(QObject *sender);
    void btnAddEventClick();
    void btnSaveAsClick(QObject *sender);
    void btnLoadClick(QObject *sender);
    void btnClearClick(QObject *sender);
    void btnAppAddListClick();

    LazyFileDialog OpenDialog1 {this, false, "OpenDialog1"};
    LazyFileDialog SaveDialog1 {this, true, "SaveDialog1"};

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // One list with what the window keeps of it: its area, its status line, the file it was
    // last saved to or loaded from, and the language of its page.
    struct ListSide
    {
        ListDocument *list;
        QPlainTextEdit *area;
        QLabel *status;
        QString defaultName;
        bool russian;
        QString path;
    };

    ListSide *sideForTag(QObject *sender);
    ListSide *sideInFront();
    bool saveAs(ListSide &side);
    void load(ListSide &side, const std::optional<QString> &dropped = std::nullopt);
    bool maySetAside(ListSide &side);
    void showStatus(ListSide &side, const QString &russian, const QString &english);
    void showDone(ListSide &side, const QString &path, const QString &russian,
                  const QString &english);
    void showModified();
    std::optional<QString> chooseFile(QFileDialog *dialog, const ListSide &side);
    bool runFileCommand(const std::function<std::optional<QString>()> &command);
    void showMessage(QMessageBox::Icon icon, const QString &text);
    void showAppended(QPlainTextEdit *area, const QTextCursor &cursor);
    void applyColours();
    bool typeAhead(QKeyEvent *event);
    bool variablesKey(QKeyEvent *event);
    void showVariableFocus();

    ListDocument m_events {nullptr};
    ListDocument m_apps {nullptr};
    ListSide m_sides[2];
    QString m_lastFolder;
    QList<QLabel *> m_variableLabels;
    qsizetype m_currentVariable = 0;
    QString m_typedPrefix;
    QElapsedTimer m_sinceTyped;
};
