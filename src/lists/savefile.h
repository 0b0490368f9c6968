#pragma once

class QSaveFile;

// Commits the file only once everything written stands in it: the buffered bytes are flushed
// by hand and the device's error read first, for QSaveFile::commit() lets a failed final flush
// pass (a full disk then puts an empty or cut file in the place of the whole earlier one).
// False, with the earlier file untouched and the new one cancelled, where any write failed.
bool commitChecked(QSaveFile &file);
