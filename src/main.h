#pragma once

#include "lists/listdocument.h"
#include "rules/eventline.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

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

// The editor's one window: it turns its controls into values, lets the rules and lists compute,
// and shows the result. The controls are public so that tests drive the real ones.
class TForm1 : public QMainWindow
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

    QTabWidget *PagesType = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QWidget *TabSheet3 = nullptr;

    QGroupBox *GroupBox1 = nullptr;
    QTabWidget *pagesTrigger = nullptr;
    QLineEdit *edSpeed = nullptr;
    QCheckBox *cbSpeedReverse = nullptr;
    QLineEdit *edTimerSec = nullptr;
    QCheckBox *cbMoveMode = nullptr;
    QLineEdit *edLat = nullptr;
    QLineEdit *edLon = nullptr;
    QLineEdit *edRadius = nullptr;
    QCheckBox *cbLocationReverse = nullptr;
    QCheckBox *cbPowerOut = nullptr;
    QCheckBox *cbProgramOut = nullptr;

    QGroupBox *GroupBox2 = nullptr;
    QTabWidget *pagesActions = nullptr;
    QLineEdit *edPhrase = nullptr;
    QComboBox *edApp = nullptr;
    QComboBox *edApiActionID = nullptr;

    QGroupBox *GroupBox3 = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *lblTriggerPreview = nullptr;
    QListWidget *listActions = nullptr;
    QLineEdit *edTitle = nullptr;
    QPushButton *btnAddEvent = nullptr;

    QGroupBox *GroupBox4 = nullptr;
    QPlainTextEdit *listResults = nullptr;
    QPushButton *btnSaveAs = nullptr;
    QPushButton *btnLoad = nullptr;
    QPushButton *btnClear = nullptr;

    QGroupBox *GroupBox5 = nullptr;
    QLineEdit *edAppTitle = nullptr;
    QLineEdit *edAppPackage = nullptr;
    QLineEdit *edAppClass = nullptr;
    QComboBox *edAppIcon = nullptr;
    QPushButton *btnAppAddList = nullptr;

    QGroupBox *GroupBox6 = nullptr;
    QPlainTextEdit *edListApps = nullptr;
    QPushButton *btnAppSave = nullptr;
    QPushButton *btnAppLoad = nullptr;
    QPushButton *btnAppClear = nullptr;

    LazyFileDialog OpenDialog1 {this, false, "OpenDialog1"};
    LazyFileDialog SaveDialog1 {this, true, "SaveDialog1"};

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createEventsPage();
    QWidget *createAppsPage();
    QWidget *createTriggerBox();
    QWidget *createActionsBox();
    QWidget *createPreviewBox();
    QWidget *createEventsListBox();
    QWidget *createLaunchBox();
    QWidget *createAppsListBox();
    QLineEdit *createLineEdit(QStringView caption, QLabel **label = nullptr);
    QComboBox *createComboBox(QStringView caption, const QStringList &presets, bool editable);
    QPlainTextEdit *createListArea(QStringView caption);
    QWidget *createButtonBar(int tag, QPushButton **save, QStringView saveCaption,
                             QPushButton **load, QStringView loadCaption, QPushButton **clear,
                             QStringView clearCaption);

    ListDocument *listForTag(QObject *sender);
    std::optional<QString> chooseFile(QFileDialog *dialog);
    void runFileCommand(const std::function<std::optional<QString>()> &command);
    void showError(const QString &message);
    void showAppended(QPlainTextEdit *area, const QTextCursor &cursor);
    bool typeAhead(QKeyEvent *event);

    ListDocument m_events {nullptr};
    ListDocument m_apps {nullptr};
    QList<QLabel *> m_variableLabels;
    QString m_typedPrefix;
    QElapsedTimer m_sinceTyped;
};
