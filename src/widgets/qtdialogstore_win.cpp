#include "widgets/qtdialogstore.h"

#include <QSettings>

using namespace Qt::StringLiterals;

void removeQtDialogStore(QSettings &store)
{
    // The organisation's key, with the "OrganizationDefaults" key under it, which clearing the
    // store would keep.
    QSettings software(u"HKEY_CURRENT_USER\\Software"_s, QSettings::NativeFormat);
    software.remove(store.organizationName());
}
