#pragma once

#include <QString>

namespace TransferFolders {

// Where the import and export choosers open: the user's Documents folder when
// it exists, else the home folder (a missing folder would open the chooser
// elsewhere with its name typed in as the file to open).
QString startFolder();

} // namespace TransferFolders
