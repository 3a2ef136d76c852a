// The PDF writer: each worker thread draws its share of the pages on a device of its own.
#include "PdfWriter.h"

#include "PdfFile.h"
#include "Renderer.h"
#include "files/WholeFile.h"

#include <QPainter>
#include <QThread>
#include <atomic>
#include <stdexcept>
#include <mutex>
#include <thread>

namespace report {

QByteArray pdfBytes(const Document &document)
{
    const QSizeF size(document.widthMm, document.heightMm);
    // Pages are recorded on every core, each worker with its own device and painter, then put
    // together in order.
    const int count = int(document.pages.size());
    const int workers = std::clamp(QThread::idealThreadCount(), 1, std::max(1, count));
    std::vector<PdfPage> pages(size_t(std::max(0, count)));
    std::atomic<bool> failed = false;
    // What a worker could not draw stops the others and is thrown here, on the caller's thread.
    std::exception_ptr error;
    std::mutex errorMutex;
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&, w] {
            try {
                PdfPageDevice device(size);
                QPainter painter(&device);
                if (!painter.isActive()) {
                    failed = true;
                    return;
                }
                const QRectF target(QPointF(0, 0), device.pointSize());
                for (int p = w; p < count && !failed; p += workers) {
                    renderPage(document, p, painter, target);
                    pages[size_t(p)] = device.takePage();
                }
            } catch (...) {
                const std::lock_guard lock(errorMutex);
                if (!error) error = std::current_exception();
                failed = true;
            }
        });
    for (std::thread &t : threads) t.join();
    if (error) std::rethrow_exception(error);
    if (failed) throw std::runtime_error("As páginas do PDF não puderam ser desenhadas.");
    PdfFile file(size);
    for (PdfPage &page : pages) {
        file.addPage(page);
        page = {}; // written: its memory goes back
    }
    return file.finish(document.info, document.bookmarks);
}

void writePdf(const Document &document, const QString &fileName)
{
    files::WholeFile file(fileName);
    auto failure = [&](const char *what) {
        return std::runtime_error(QStringLiteral("O arquivo PDF %1 %2: %3").arg(fileName, QString::fromUtf8(what), file.errorString()).toStdString());
    };
    if (!file.open()) throw failure("não pôde ser criado");
    const QByteArray bytes = pdfBytes(document);
    if (file.device().write(bytes) != bytes.size() || !file.commit()) throw failure("não pôde ser gravado");
}

} // namespace report
