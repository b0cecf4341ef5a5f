#pragma once
// The factory defaults of the options dialog's data and the repair of the backup
// folder setting. They work on the settings in Ini() only, so the configuration
// reader and the dialog share them.

#include <string>

// Both print-option sets and the report header to their factory values.
void PrefDefaults();
// Cellar print options: entries 0..6 and 8 on, 21 (vintages per wine) 1; 7, 13..18,
// 23, 24, 26 and 27 off; others untouched.
void PrefCellarPrintOptionDefaults();
// Guide print options: entries 0..6 on, 21 = 1; 7, 14, 15, 19, 20, 26 and 27 off.
void PrefGuidePrintOptionDefaults();
// Report logo, the seven header cells, the header font, summary font size and footer.
void PrefDefaultReportHeader();
// The default report footer text.
std::string PrefDefaultReportFooter();

// Repairs "Backup Directory" (Ini().sIniBackupDirectory) in place: blank, equal to
// the cellar folder, inside "Program Files" or not an existing folder becomes the
// standard backups folder Ini().BACKUP_DIR.
void PrefCheckBackupDirectory();
