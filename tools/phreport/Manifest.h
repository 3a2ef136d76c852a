// The archive's manifest, DIR/manifest.json: for every file an export wrote there, its SHA-256, the
// parameters it was made with (line, day, company, filters, signature options), the emission
// moment, its pages, half carcasses and grand total, the database it read (the server and the user,
// never a password) and the program and version that wrote it. An export updates the entries of the
// files it rewrites and keeps the others; the file is written whole or not at all.
#pragma once

#include "reports/ph_register/ReportParameters.h"

#include <QJsonObject>
#include <map>

struct ManifestEntry
{
    QString file; // the name in the folder
    QByteArray sha256; // in hex
    ph_register::ReportParameters parameters;
    QString company;
    int pages = 0;
    qint64 halfCarcasses = 0;
    qint64 grandTotal = 0;
    QString server, user;
    QString program, version;
};

class Manifest
{
public:
    // The manifest of a folder; empty when it has none. Throws std::runtime_error when it is there
    // but cannot be read.
    static Manifest load(const QString &folder);
    static QString fileName(const QString &folder);

    const std::map<QString, ManifestEntry> &entries() const { return m_entries; }
    void set(const ManifestEntry &entry) { m_entries[entry.file] = entry; }
    // Throws std::runtime_error when it cannot be written.
    void save(const QString &folder) const;
    // Sets one entry of the folder's manifest as it is on disk now, while no other run changes it, so
    // that runs writing into one folder at once keep each other's entries.
    static void record(const QString &folder, const ManifestEntry &entry);

private:
    std::map<QString, ManifestEntry> m_entries; // by file name, so the file lists them in order
};

// The hex SHA-256 of some bytes.
QByteArray sha256(const QByteArray &bytes);
