// Spreadsheet files read back by an independent reader, tests/support/read_sheets.py: openpyxl for
// XLSX workbooks, Python's csv module for CSV files. Each answer is the reader's JSON.
#pragma once

#include <QJsonArray>
#include <QJsonObject>

// {"sheets": [{"name", "freeze", "autofilter", "widths", "formulas", "rows": [[{"type", "value",
// "format", "fill", "font", "bold"}]]}], "properties": {"title", "subject", "created"}, "entryDates":
// [the zip entries' dates]}; empty when the reader fails (its errors go to the test's log).
QJsonObject readXlsx(const QString &file);
// {"bom", "crlf", "rows": [[text]]}; empty when the reader fails.
QJsonObject readCsv(const QString &file);
// The sheet of that name in readXlsx's answer.
QJsonObject sheetNamed(const QJsonObject &workbook, const QString &name);
