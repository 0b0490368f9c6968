/*
 * Clears the store, writes that out, then deletes its file.
 */
#include "widgets/qtdialogstore.h"

#include <QFile>
#include <QSettings>

void removeQtDialogStore(QSettings &store)
{
    store.clear();
    store.sync();
    QFile::remove(store.fileName());
}
