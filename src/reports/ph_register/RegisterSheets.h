// The printed register as spreadsheets: an XLSX workbook with the sheets "Registro" (the page
// header's figures above one row per half carcass, its status cell red where the pages print it
// red), "Totais" (each chamber's status totals and the grand total), "Motivos" (the disqualification
// reasons) and "Legenda" (the general legend); and a CSV file with the rows of "Registro".
#pragma once

#include "PrintedRegister.h"

#include <QByteArray>

namespace ph_register {

// Throws std::runtime_error when the workbook cannot be made.
QByteArray registerXlsx(const PrintedRegister &printed);
QByteArray registerCsv(const PrintedRegister &printed);

} // namespace ph_register
