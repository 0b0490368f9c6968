#pragma once

class QSettings;

// Qt's file dialog keeps its state in a store that every Qt program of the user shares, and in
// the registry on Windows: `QSettings(QSettings::UserScope, "QtProject")`, whatever the program's
// own format. Removes that store where the editor's dialog made it.
void removeQtDialogStore(QSettings &store);
