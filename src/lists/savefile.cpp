/*
 * Checks QSaveFile's flush and error state before commit, cancelling on failure.
 */
#include "lists/savefile.h"

#include <QSaveFile>

bool commitChecked(QSaveFile &file)
{
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
