// The pH register of one run as a report: the layout bound to the run's data and to the print-time
// logic. The window and the export command generate it here; the logic's state (the logo read once)
// lives as long as this object.
#pragma once

#include "PrintTimeLogic.h"
#include "report/Document.h"

#include <functional>

namespace ph_register {

class RegisterReport
{
public:
    explicit RegisterReport(ReportRun &run);
    ~RegisterReport();

    report::Report &ppRelatorio() { return *m_layout.ppRelatorio; }
    PrintTimeLogic &logic() { return m_logic; }
    // Generates the document; onPage is told each page as it starts, with the pass.
    report::Document generate(const std::function<void(int page, int pass)> &onPage = {});

private:
    reportdata::DataSetSource m_header, m_items;
    PrintTimeLogic m_logic;
    RegisterLayout m_layout;
};

} // namespace ph_register
