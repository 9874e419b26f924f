/*
 * Joins PDF files by copying their pages into a new document, and counts the pages of a single
 * file. Both tasks start from a common opening step that checks the path and parses the file, and
 * library errors come out as EPdfError. A merge ends by writing a temporary file, which is
 * committed only after the writer has succeeded.
 */
#include "platform/pdf/merge.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <filesystem>
#include <memory>

#include "platform/report/error.h"
#include "platform/report/file_util.h"

namespace pdf {

namespace {

std::unique_ptr<QPDF> Open(const std::string& path) {
    std::error_code ec;
    // With the error_code overload a failed lookup gives false instead of throwing, so it ends in
    // the same error as a directory or a missing file.
    if (!std::filesystem::is_regular_file(path, ec)) throw EPdfError("Arquivo PDF não encontrado: \"" + path + "\"");
    auto q = std::make_unique<QPDF>();
    q->setSuppressWarnings(true);
    try {
        q->processFile(path.c_str());
    } catch (const std::exception& e) {
        throw EPdfError("Arquivo PDF inválido: \"" + path + "\": " + e.what());
    }
    return q;
}

}  // namespace

void MergePdfs(const std::vector<std::string>& inputs, const std::string& output) {
    if (inputs.empty()) throw EPdfError("Nenhum arquivo PDF para mesclar");
    // The inputs stay open until the output is written: their pages are
    // copied from them lazily by the writer.
    std::vector<std::unique_ptr<QPDF>> sources;
    for (const std::string& in : inputs) sources.push_back(Open(in));
    try {
        QPDF out;
        out.emptyPDF();
        QPDFPageDocumentHelper dest(out);
        // The false argument appends each page at the end, which keeps the list order.
        for (auto& src : sources)
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*src).getAllPages()) dest.addPage(page, false);
        report::PendingFile file(output);
        QPDFWriter w(out, file.TempPath().c_str());
        w.setStaticID(false);
        w.write();
        file.Commit();
    } catch (const report::EReportError& e) {
        throw EPdfError(e.Message);
    } catch (const std::exception& e) {
        throw EPdfError("Erro ao mesclar os arquivos PDF em \"" + output + "\": " + e.what());
    }
}

int PageCount(const std::string& path) {
    auto q = Open(path);
    try {
        return static_cast<int>(QPDFPageDocumentHelper(*q).getAllPages().size());
    } catch (const std::exception& e) {
        throw EPdfError("Arquivo PDF inválido: \"" + path + "\": " + e.what());
    }
}

}  // namespace pdf
