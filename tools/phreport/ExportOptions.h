// The options of `phreport export`, read and checked: the connection (server, user, the variable
// that holds the password, company), the line, the first and last day, the report's choices, one
// to one with the window's (status = Situação, signature = Assinatura, the two check boxes), the
// emission moment and the files each day is written as; and those of `phreport verify`.
#pragma once

#include "reports/ph_register/ReportParameters.h"

#include <QStringList>

// The longest range one export runs (a year).
constexpr qint64 kLongestRangeDays = 366;

// The formats a day's register is written as, by their files' suffixes, in the order they are written.
QStringList registerFormats();

struct ExportOptions
{
    QString server;
    QString user;
    QString passwordVariable = QStringLiteral("HOSTDB_PASSWORD");
    QString company;
    bool allLines = false; // --line all: every line of the company (parameters.line is then unused)
    QDate to;
    QString out;
    QStringList formats{QStringLiteral("pdf")}; // among pdf, xlsx and csv, each once, in that order
    ph_register::ReportParameters parameters; // the first day in parameters.date; the emission moment (now, unless given)
};

// Reads the arguments after "export"; throws BadOptions with a message naming what is wrong.
ExportOptions parseExportOptions(const QStringList &arguments);

// `phreport verify`: the connection (the company comes from each file's entry) and the folder.
struct VerifyOptions
{
    QString server;
    QString user;
    QString passwordVariable = QStringLiteral("HOSTDB_PASSWORD");
    QString folder;
};

// Reads the arguments after "verify"; throws BadOptions.
VerifyOptions parseVerifyOptions(const QStringList &arguments);

// The words of the options for the report's choices, both ways: --status and --signature. The
// readers throw BadOptions for other words.
int situacaoOf(const QString &status);
QString statusOf(int situacao);
QString signatureOf(const QString &word);
QString signatureWordOf(const QString &signature);

class BadOptions : public std::runtime_error
{
public:
    explicit BadOptions(const QString &message) : std::runtime_error(message.toStdString()) {}
};
