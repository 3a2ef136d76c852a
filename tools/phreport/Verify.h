// `phreport verify DIR`: every file of the folder's manifest is made again from the database, with
// the parameters and the emission moment it was made with, and compared with the file on disk and
// its recorded checksum. Each is reported unchanged; changed, with why (the file no longer matches
// its SHA-256, or the database now gives another register: the first page that reads differently
// and the words that differ there, and the counts that changed); or missing.
#pragma once

#include "DayExport.h"

// Returns 0 when every file is unchanged, 3 when one is changed or missing, 2 when the folder has
// no manifest to verify. Throws what the database or the disk refuses.
int verifyArchive(const VerifyOptions &options, const ExportSession &session, QTextStream &out, QTextStream &err);
