#include "widgets/qtdialogstore.h"

#include <QSettings>

using namespace Qt::StringLiterals;

void removeQtDialogStore(QSettings &store)
{
    store.clear();
    store.sync();
    // The organisation's key, with the "OrganizationDefaults" key under it, which clearing keeps.
    QSettings software(u"HKEY_CURRENT_USER\\Software"_s, QSettings::NativeFormat);
    software.remove(store.organizationName());
}
