// XLSX workbooks through libxlsxwriter, which writes to a file: a temporary one, read back whole.
#include "Xlsx.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <xlsxwriter.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <tuple>

namespace sheets {

namespace {

constexpr lxw_color_t kRed = 0xFF0000;
constexpr lxw_color_t kWhite = 0xFFFFFF;
constexpr lxw_color_t kHeaderGrey = 0xEEEEEE;
// Column width bounds in character units, applied after the 2 characters of padding.
constexpr double kMinWidth = 6, kMaxWidth = 80;

[[noreturn]] void fail(const QString &what, lxw_error error)
{
    throw std::runtime_error(QStringLiteral("A planilha não pôde ser gerada (%1): %2").arg(what, QString::fromUtf8(lxw_strerror(error))).toStdString());
}

void check(lxw_error error, const QString &what)
{
    if (error != LXW_NO_ERROR) fail(what, error);
}

enum class Role { Cell, Caption, Header };

// One format for each combination a sheet uses, made on first use; the workbook owns them.
class Formats
{
public:
    explicit Formats(lxw_workbook *workbook) : m_workbook(workbook) {}

    lxw_format *get(Role role, const Cell &c)
    {
        // Decimals are part of the key only for numbers, so all text cells of one role and colour
        // share a format; one Formats serves every sheet of the workbook.
        const int decimals = c.kind() == Cell::Kind::Number ? c.decimals() : 0;
        const auto key = std::make_tuple(role, c.kind(), decimals, c.isRed());
        if (auto found = m_formats.find(key); found != m_formats.end()) return found->second;
        lxw_format *f = workbook_add_format(m_workbook);
        if (role != Role::Cell) format_set_bold(f);
        if (role == Role::Header) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, kHeaderGrey);
        }
        if (c.kind() == Cell::Kind::Number)
            format_set_num_format(f, (decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0")).toUtf8().constData());
        if (c.kind() == Cell::Kind::Date) format_set_num_format(f, "dd/mm/yyyy");
        if (c.kind() == Cell::Kind::DateTime) format_set_num_format(f, "dd/mm/yyyy hh:mm:ss");
        if (c.kind() == Cell::Kind::Text) format_set_align(f, LXW_ALIGN_LEFT);
        // Set after the header's grey, so a red fill wins over it.
        if (c.isRed()) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, kRed);
            format_set_font_color(f, kWhite);
        }
        m_formats.emplace(key, f);
        return f;
    }

private:
    lxw_workbook *m_workbook;
    std::map<std::tuple<Role, Cell::Kind, int, bool>, lxw_format *> m_formats;
};

// How many characters the cell shows, for the column's width.
int shownLength(const Cell &c)
{
    switch (c.kind()) {
    case Cell::Kind::Empty: return 0;
    case Cell::Kind::Text: {
        int longest = 0;
        // A text with several lines counts its longest one: "ab\ncdef" gives 4.
        for (const QString &line : c.text().split(u'\n')) longest = std::max(longest, int(line.size()));
        return longest;
    }
    // The same text the cell shows: 1234.5 with 2 decimals is "1234.50", 7 characters.
    case Cell::Kind::Number: return int(QString::number(c.number(), 'f', c.decimals()).size());
    // The lengths of dd/mm/yyyy (10) and dd/mm/yyyy hh:mm:ss (19).
    case Cell::Kind::Date: return 10;
    case Cell::Kind::DateTime: return 19;
    }
    return 0;
}

void write(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t column, const Cell &c, lxw_format *format)
{
    lxw_error error = LXW_NO_ERROR;
    switch (c.kind()) {
    case Cell::Kind::Empty: error = worksheet_write_blank(sheet, row, column, format); break;
    case Cell::Kind::Text: error = worksheet_write_string(sheet, row, column, c.text().toUtf8().constData(), format); break;
    case Cell::Kind::Number: error = worksheet_write_number(sheet, row, column, c.number(), format); break;
    case Cell::Kind::Date:
    case Cell::Kind::DateTime: {
        const QDate d = c.moment().date();
        const QTime t = c.moment().time();
        // Milliseconds go into the fraction of the second; the moment is taken in its own time
        // spec, with no conversion.
        lxw_datetime when{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
        error = worksheet_write_datetime(sheet, row, column, &when, format);
        break;
    }
    }
    // The message counts from one: column 0 of row 0 is "célula 1 da linha 1".
    check(error, QStringLiteral("célula %1 da linha %2").arg(column + 1).arg(row + 1));
}

void writeTable(lxw_workbook *workbook, Formats &formats, const Table &table)
{
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, table.name.toUtf8().constData());
    // A null sheet throws, naming the table.
    if (!sheet) throw std::runtime_error(QStringLiteral("A planilha não pôde ser gerada: a folha \"%1\" não pôde ser criada.").arg(table.name).toStdString());
    const int columns = int(table.columns.size());
    // Each column as wide as what it shows: its cells, and above the table the captions in the first
    // column and the values in the second, except texts, which run on over the empty cells beside them.
    std::vector<int> widths(std::max(columns, table.heading.isEmpty() ? 0 : 2), 0);
    lxw_row_t row = 0;
    for (const auto &[caption, value] : table.heading) {
        const Cell text = Cell::text(caption);
        write(sheet, row, 0, text, formats.get(Role::Caption, text));
        write(sheet, row, 1, value, formats.get(Role::Cell, value));
        widths[0] = std::max(widths[0], shownLength(text));
        // A text value is left out of the width because it runs on over the empty cells beside it.
        if (value.kind() != Cell::Kind::Text) widths[1] = std::max(widths[1], shownLength(value));
        ++row;
    }
    // Three caption lines fill rows 0 to 2, row 3 stays blank and the header goes to row 4.
    if (!table.heading.isEmpty()) ++row; // a blank line between the captions and the table
    const lxw_row_t header = row;
    for (int c = 0; c < columns; ++c) {
        const Cell caption = Cell::text(table.columns[c]);
        write(sheet, header, lxw_col_t(c), caption, formats.get(Role::Header, caption));
        widths[c] = std::max(widths[c], shownLength(caption));
    }
    for (const QList<Cell> &cells : table.rows) {
        ++row;
        // Cells past the header's columns are dropped; a shorter row leaves its remaining cells
        // unwritten.
        for (int c = 0; c < std::min(columns, int(cells.size())); ++c) {
            const Cell &cell = cells[c];
            // An empty cell is written only when red, as a blank with its fill; it still counts 0
            // towards the width.
            if (cell.kind() != Cell::Kind::Empty || cell.isRed()) write(sheet, row, lxw_col_t(c), cell, formats.get(Role::Cell, cell));
            widths[c] = std::max(widths[c], shownLength(cell));
        }
    }
    for (size_t c = 0; c < widths.size(); ++c)
        check(worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::clamp(widths[c] + 2.0, kMinWidth, kMaxWidth), nullptr),
              QStringLiteral("largura das colunas"));
    if (columns > 0) {
        // Freezes every row through the header: a header at row 4 freezes rows 0 to 4.
        worksheet_freeze_panes(sheet, header + 1, 0);
        // From the header to the last row written; with no rows the filter covers the header only.
        check(worksheet_autofilter(sheet, header, 0, row, lxw_col_t(columns - 1)), QStringLiteral("filtro"));
    }
}

} // namespace

QByteArray xlsx(const QList<Table> &tables, const Properties &properties)
{
    // Opened only to get a unique name, then closed so libxlsxwriter can write it by path; the
    // file is removed when this object goes.
    QTemporaryFile file;
    if (!file.open())
        throw std::runtime_error(QStringLiteral("A planilha não pôde ser gerada: arquivo temporário: %1").arg(file.errorString()).toStdString());
    file.close();
    const QByteArray path = QFile::encodeName(file.fileName());

    lxw_workbook *workbook = workbook_new(path.constData());
    if (!workbook) throw std::runtime_error("A planilha não pôde ser gerada: sem memória.");
    // Closing frees the workbook; on an error it is closed all the same, into the temporary file only.
    auto closeOnError = qScopeGuard([&] { workbook_close(workbook); });
    QByteArray title = properties.title.toUtf8(), subject = properties.subject.toUtf8();
    // Zero-initialised, so the fields left unset stay null; title and subject live to the end of
    // the function, past workbook_close.
    lxw_doc_properties info{};
    info.title = title.data();
    info.subject = subject.data();
    // An invalid moment passes 0.
    info.created = properties.created.isValid() ? time_t(properties.created.toSecsSinceEpoch()) : 0;
    check(workbook_set_properties(workbook, &info), QStringLiteral("propriedades"));
    Formats formats(workbook);
    for (const Table &table : tables) writeTable(workbook, formats, table);
    // Dismissed first so the workbook is closed once, with a close error reported as "gravação".
    closeOnError.dismiss();
    check(workbook_close(workbook), QStringLiteral("gravação"));

    // Reopened to read back the whole file libxlsxwriter wrote.
    if (!file.open()) throw std::runtime_error(QStringLiteral("A planilha gerada não pôde ser lida: %1").arg(file.errorString()).toStdString());
    return file.readAll();
}

} // namespace sheets
