// The report bound to its data and logic.
#include "RegisterReport.h"

#include "report/Generator.h"

namespace ph_register {

// m_logic is declared before m_layout, so the logic is built first and the layout, built from its
// pipelines, is bound to it afterwards.
RegisterReport::RegisterReport(ReportRun &run)
    : m_header(&run.cds_Relatorio), m_items(&run.cds_RelatorioItem), m_logic(run)
{
    m_layout = buildLayout({&m_header, &m_items, &m_logic.ppBDEPipeline3, &m_logic.ppBDEPipeline4, &m_logic.ppBDEPipeline5,
                            &m_logic.ppBDEPipeline6, &m_logic.ppBDEPipeline7, &m_logic.CDS_LegendaGeral});
    m_logic.bind(m_layout);
}

RegisterReport::~RegisterReport() = default;

// Each call runs a full generation on this object's report, so the logic's per-generation state is
// rebuilt, while the logo is still read only once.
report::Document RegisterReport::generate(const std::function<void(int page, int pass)> &onPage)
{
    report::Generator generator(*m_layout.ppRelatorio);
    generator.onPage = onPage;
    return generator.generate();
}

} // namespace ph_register
