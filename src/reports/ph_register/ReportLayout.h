// The printed pH register, "Registro de pH em Meias Carcaças" (R10), as a model of the report engine:
// A4 landscape with 6.35 mm margins, Arial throughout; the page header with the logo, the title,
// the frame of the run's parameters, the inspection line and the "R10" box; one section per chamber
// (a new page each) with its header (times, carcass count, lots in rows of seven), the half-carcass
// table in two newspaper columns (headed by a later opening's own times where its half carcasses
// begin), and the footer with the status totals and the pH legend; the summary page with the grand
// total, the general legend and the disqualification reasons; the page footer with the signature
// lines, the database user, the print date and the page caption. The elements the print-time logic
// reaches come back as members of the layout, named as the layout names them. Positions are in
// millimetres from the top left of their band.
#pragma once

#include "report/Model.h"

namespace ph_register {

// The rows each part of the report reads.
struct Pipelines
{
    report::DataSource *ppBDEPipeline1; // chamber openings (the report's own rows)
    report::DataSource *ppBDEPipeline2; // half carcasses of the current opening
    report::DataSource *ppBDEPipeline3; // status totals of the current chamber
    report::DataSource *ppBDEPipeline4; // pH legend of the current chamber
    report::DataSource *ppBDEPipeline5; // lots of the current chamber
    report::DataSource *ppBDEPipeline6; // disqualification reasons with their counts
    report::DataSource *ppBDEPipeline7; // status totals of every opening printed
    report::DataSource *ppBDEPipeline8; // the general legend
};

// The report and the elements its print-time logic reads and changes; the report owns them all.
struct RegisterLayout
{
    std::unique_ptr<report::Report> ppRelatorio;
    // Page header: the company logo and the texts of the run's list filters.
    report::ImageElement *ppImage1;
    report::TextElement *ppLblProcedencia, *ppLblLote, *ppLblCamara;
    // Chamber header: the collection dates and the total hours, printed on request.
    report::TextElement *ppLabel23, *ppDBText19, *ppLabel24, *ppDBText20, *ppLabel11, *ppDBText33;
    // The half-carcass table and its status cell; where the half carcasses of a chamber's later
    // opening begin, the table's title prints that opening's times, the collection rows in a region.
    report::SubReportElement *ppSubReport3;
    report::RegionElement *ppRegionColetaSeguinte;
    report::ShapeElement *ppShape18;
    report::TextElement *ppDBText24;
    // The chamber's status totals with its pH legend, and the legend's description.
    report::SubReportElement *ppSubReport1;
    report::TextElement *ppDBText13;
    // Summary: the general legend and the disqualification reasons.
    report::SubReportElement *ppSubReport7, *ppSubReport5;
    // Page footer: the signatures, the middle one's caption, the emission date and its label.
    report::RegionElement *ppRegion1;
    report::TextElement *ppTxtAssinatura, *ppSystemVariable1, *ppLabel7;
};

// The height of the band of a chamber's later opening's times, with the collection rows and without.
constexpr double kLaterOpeningHeight = 16.7, kLaterOpeningShortHeight = 8.2;

RegisterLayout buildLayout(const Pipelines &pipelines);

} // namespace ph_register
