// The options of `phreport export`, read and checked: the connection (server, user, the variable
// that holds the password, company), the line, the first and last day, and the report's choices,
// one to one with the window's (status = Situação, signature = Assinatura, the two check boxes), and
// the files each day is written as.
#pragma once

#include "reports/ph_register/ReportParameters.h"

#include <QStringList>

struct ExportOptions
{
    QString server;
    QString user;
    QString passwordVariable = QStringLiteral("HOSTDB_PASSWORD");
    QString company;
    QDate to;
    QString out;
    QStringList formats{QStringLiteral("pdf")}; // among pdf, xlsx and csv, each once, in that order
    ph_register::ReportParameters parameters; // the first day in parameters.date
};

// Reads the arguments after "export"; throws BadOptions with a message naming what is wrong.
ExportOptions parseExportOptions(const QStringList &arguments);

class BadOptions : public std::runtime_error
{
public:
    explicit BadOptions(const QString &message) : std::runtime_error(message.toStdString()) {}
};
