// The document information and its XMP metadata.
#include "PdfMetadata.h"

#include "PdfSyntax.h"

namespace report::pdf {

namespace {

// The moment with its own offset from UTC.
QDateTime local(const QDateTime &moment) { return moment.toOffsetFromUtc(moment.offsetFromUtc()); }

QByteArray offset(const QDateTime &moment, const char *separator, const char *after)
{
    // The offset comes from the moment itself, so a moment carrying UTC−3 prints as −03 even on a
    // machine in another zone.
    const int seconds = moment.offsetFromUtc();
    // The sign is handled separately and the magnitude is split into hours and minutes. −10800 s
    // is 180 min, giving "-03" and "00".
    const int minutes = std::abs(seconds) / 60;
    return (seconds < 0 ? "-" : "+") + QByteArray::number(minutes / 60).rightJustified(2, '0') + separator
         + QByteArray::number(minutes % 60).rightJustified(2, '0') + after;
}

QByteArray xml(const QString &text) { return text.toHtmlEscaped().toUtf8(); }

} // namespace

QByteArray pdfDate(const QDateTime &moment)
{
    // The digits are rendered at the moment's own offset, so they agree with the suffix. For UTC−3
    // the PDF form ends in "-03'00'".
    return "D:" + local(moment).toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + offset(moment, "'", "'");
}

QByteArray xmpDate(const QDateTime &moment)
{
    // The XMP form uses the ISO separator, so the same moment ends in "-03:00".
    return local(moment).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + offset(moment, ":", "");
}

QByteArray informationDictionary(const DocumentInfo &info)
{
    // /Producer is always written. Each other entry appears only when its text is not empty.
    QByteArray out = "<< /Producer " + textString(QString::fromLatin1(kProducer));
    const std::pair<const char *, QString> entries[] = {
        {"Title", info.title}, {"Subject", info.subject}, {"Keywords", info.keywords}, {"Creator", info.creator}};
    for (const auto &[key, value] : entries)
        if (!value.isEmpty()) out += QByteArray(" /") + key + ' ' + textString(value);
    // Creation and modification get the same moment. An invalid date leaves both out instead of
    // writing a bogus one.
    if (info.created.isValid()) {
        const QByteArray date = pdfDate(info.created);
        out += " /CreationDate (" + date + ") /ModDate (" + date + ')';
    }
    return out + " >>";
}

QByteArray xmpMetadata(const DocumentInfo &info)
{
    // The packet header's attribute holds a byte order mark, and the UTF-8 content below follows
    // it.
    QByteArray out = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                     "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                     "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                     "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\""
                     " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\""
                     " xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
                     "<pdfaid:part>2</pdfaid:part>\n<pdfaid:conformance>B</pdfaid:conformance>\n"
                     "<dc:format>application/pdf</dc:format>\n";
    // dc:title and dc:description take a language alternative with a single x-default entry.
    // Values are XML-escaped, and empty ones are skipped.
    auto alternative = [&](const char *element, const QString &value) {
        if (!value.isEmpty())
            out += QByteArray("<") + element + "><rdf:Alt><rdf:li xml:lang=\"x-default\">" + xml(value) + "</rdf:li></rdf:Alt></" + element + ">\n";
    };
    // This takes bytes already escaped, so callers pass user text through xml first. kProducer
    // goes in as it is.
    auto simple = [&](const char *element, const QByteArray &value) {
        if (!value.isEmpty()) out += QByteArray("<") + element + '>' + value + "</" + element + ">\n";
    };
    // These mirror Title, Subject, Keywords, Producer and Creator in informationDictionary, so the
    // two records agree.
    alternative("dc:title", info.title);
    alternative("dc:description", info.subject);
    simple("pdf:Keywords", xml(info.keywords));
    simple("pdf:Producer", kProducer);
    simple("xmp:CreatorTool", xml(info.creator));
    if (info.created.isValid()) {
        // One moment fills all three XMP dates, matching /CreationDate and /ModDate in the
        // information dictionary.
        const QByteArray date = xmpDate(info.created);
        simple("xmp:CreateDate", date);
        simple("xmp:ModifyDate", date);
        simple("xmp:MetadataDate", date);
    }
    // end="r" closes the packet as read-only.
    return out + "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"r\"?>";
}

} // namespace report::pdf
