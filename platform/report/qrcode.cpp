/*
 * Encodes bytes into a square module matrix with the quiet zone already inside it, and paints such
 * a matrix as an image. MakeQr copies what it needs out of libqrencode's result, so the QrCode
 * owns its modules. QrImage works from that matrix alone and adds no margin.
 */
#include "platform/report/qrcode.h"

#include <qrencode.h>

#include <cerrno>
#include <memory>

#include "platform/report/image.h"

namespace report {

QrCode MakeQr(std::string_view bytes, const QrOptions& options) {
    if (bytes.empty()) throw EReportError("QR Code sem conteúdo");
    if (options.quietZone < 0 || options.version < 0 || options.version > 40)
        throw EReportError("Parâmetros inválidos para o QR Code");
    QRecLevel level = QR_ECLEVEL_M;
    switch (options.level) {
        case QrLevel::L: level = QR_ECLEVEL_L; break;
        case QrLevel::M: level = QR_ECLEVEL_M; break;
        case QrLevel::Q: level = QR_ECLEVEL_Q; break;
        case QrLevel::H: level = QR_ECLEVEL_H; break;
    }
    // The null check below reads errno, and a stale ERANGE from an earlier call would be reported
    // as content too long.
    errno = 0;
    std::unique_ptr<QRcode, void (*)(QRcode*)> qr(
        QRcode_encodeData(static_cast<int>(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.data()),
                          options.version, level),
        QRcode_free);
    if (!qr) {
        if (errno == ERANGE) throw EReportError("Conteúdo grande demais para o QR Code");
        throw EReportError("Não foi possível gerar o QR Code");
    }
    // A fixed version smaller than the data needs comes back larger: refuse it.
    if (options.version != 0 && qr->version != options.version)
        throw EReportError("Conteúdo grande demais para a versão " + std::to_string(options.version) + " do QR Code");
    QrCode code;
    code.version = qr->version;
    code.quietZone = options.quietZone;
    code.size = qr->width + 2 * options.quietZone;
    code.modules.assign(static_cast<size_t>(code.size) * code.size, 0);
    // Bit 0 of a libqrencode module is its colour; the higher bits are flags, hence the mask. With
    // width 21 and quiet zone 4, size is 29 and module (0,0) lands at index 4 * 29 + 4 = 120.
    for (int y = 0; y < qr->width; ++y)
        for (int x = 0; x < qr->width; ++x)
            if (qr->data[y * qr->width + x] & 1)
                code.modules[static_cast<size_t>(y + options.quietZone) * code.size + x + options.quietZone] = 1;
    return code;
}

Image QrImage(const QrCode& code, int pixelsPerModule) {
    if (pixelsPerModule <= 0) throw EReportError("Parâmetros inválidos para a imagem do QR Code");
    // Starts all white, so the loops paint only dark modules: 29 modules at 3 pixels give 87 x 87.
    Image img(code.size * pixelsPerModule, code.size * pixelsPerModule, 0xFFFFFFFFu);
    for (int y = 0; y < code.size; ++y)
        for (int x = 0; x < code.size; ++x)
            if (code.Dark(x, y))
                for (int j = 0; j < pixelsPerModule; ++j)
                    for (int i = 0; i < pixelsPerModule; ++i)
                        img.SetPixel(x * pixelsPerModule + i, y * pixelsPerModule + j, 0xFF000000u);
    return img;
}

}  // namespace report
