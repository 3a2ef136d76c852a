// Reading a PDF file as other programs do, to check what the writer promises: its structure as qpdf
// reads it, the fonts' programs, the operators of its content streams, and where pdftotext finds
// words on a page.
#pragma once

#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QStringList>

// A PDF file's structure as qpdf reads it: its objects with their dictionaries as written, and again
// with each stream's data decoded. Empty objects when qpdf cannot read it.
struct PdfStructure
{
    explicit PdfStructure(const QString &path);

    QString file;
    QByteArray bytes;
    QJsonObject json;             // qpdf's whole answer: pages, outlines, encryption, objects
    QJsonObject objects, decoded; // "obj:N 0 R" and "trailer"

    // The object a reference names (a stream's dictionary), or the value itself.
    QJsonValue resolve(const QJsonValue &v) const;
    QJsonObject dict(const QJsonValue &v) const { return resolve(v).toObject(); }
    // A stream's data, decoded.
    QByteArray data(const QJsonValue &reference) const;
    QJsonObject trailer() const { return objects["trailer"].toObject()["value"].toObject(); }
    QJsonObject catalog() const { return dict(trailer()["/Root"]); }
    QList<QJsonObject> streamDictionaries() const;
    // Every key of every dictionary in the file.
    QSet<QString> keys() const;
    // The fonts the pages name, by reference.
    QStringList fonts() const;
    // The XMP packet's properties by name; an alternative's by the property's name.
    QMap<QString, QString> xmp() const;
};

// A text string of qpdf's JSON ("u:..."), without its prefix.
QString jsonText(const QJsonValue &v);
// A PDF date, D:YYYYMMDDHHmmSS+HH'mm', as XMP writes it.
QString xmpDate(const QString &pdfDate);
// Whether a TrueType program has a Microsoft Unicode (3,1) subtable in its cmap.
bool hasUnicodeCmap(const QByteArray &font);
// The operators of a content stream: its tokens outside strings.
QStringList contentTokens(const QByteArray &content);
// The words pdftotext finds on a page (from 1) with their top within a point of `top` (points from
// the page's top), in reading order.
QString wordsAt(const QString &file, int page, double top);
