// The printed bank slip: the four layout forms a slip is printed on, as
// banded reports on an A4 page drawn on a grid of design pixels (96 per
// inch; the band is 718 pixels wide). Each form has the same four bands:
// the delivery receipt (title band), the payer's receipt and the
// registration slip (sub-details) and the compensation slip with the bar
// code (summary). A part's value components carry its suffix: none for the
// payer's receipt, "2" for the registration slip, "3" for the compensation
// slip and "Entrega" for the delivery receipt.
//
// The forms only hold the design (bands, boxes, captions, fonts, logos); the
// fillers that put a slip on them are private operations of TgbTitulo
// (gbBoleto.cpp), so the forms never read a slip themselves.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/banded.h"

namespace gbCobranca {

enum class TModeloBoleto { mbGeral, mb104, mb021, mbSemRegistro };

// The parts of a slip, in the order of a logo row's names.
enum TParteBoleto { pbRecibo, pbRegistro, pbCompensacao, pbEntrega };
// A part's suffix on its value components: "", "2", "3", "Entrega".
std::string SufixoParte(TParteBoleto Parte);

class TBoleto : public report::BandedReport {
public:
    TBoleto() : TBoleto(TModeloBoleto::mbGeral) {}
    ~TBoleto() override;
    TModeloBoleto Modelo() const { return modelo_; }

    // The report's printer: a CUPS queue, or empty for the default one.
    std::string Impressora;

    report::Band& QRBandComprovanteEntrega() const { return *entrega_; }
    report::Band& QRSubDetail1() const { return *recibo_; }
    report::Band& QRFichaRegistro() const { return *registro_; }
    report::Band& bandDetalhe() const { return *detalhe_; }

    // The components by name; a name the form does not have raises, so a
    // filler never writes into nothing.
    report::Element& Componente(const std::string& Nome) const;
    report::Label& Rotulo(const std::string& Nome) const;
    report::Memo& Memorando(const std::string& Nome) const;
    report::ImageElement& Figura(const std::string& Nome) const;
    bool Possui(const std::string& Nome) const { return FindComponent(Nome) != nullptr; }
    // The band holding a component.
    report::Band& BandaDe(const std::string& Nome) const;

    // The picture a logo image was designed with (empty when it has none).
    std::shared_ptr<const report::Image> FiguraOriginal(const std::string& Nome) const;

    // The picture the filler gave the bar code; the compensation band's
    // handler puts it on imgCodigoBarras3 before the band prints.
    std::shared_ptr<const report::Image> CodigoBarras;
    void bandDetalheBeforePrint(report::Band& Sender, bool& PrintBand);

protected:
    explicit TBoleto(TModeloBoleto Modelo);

private:
    void Montar();
    void AjustarTextos();
    TModeloBoleto modelo_;
    report::Band* entrega_ = nullptr;
    report::Band* recibo_ = nullptr;
    report::Band* registro_ = nullptr;
    report::Band* detalhe_ = nullptr;
    std::map<std::string, std::shared_ptr<const report::Image>> figuras_;
};

// Bank 104.
class TBoleto104 : public TBoleto {
public:
    TBoleto104() : TBoleto(TModeloBoleto::mb104) {}
};

// Bank 021.
class TBoleto021 : public TBoleto {
public:
    TBoleto021() : TBoleto(TModeloBoleto::mb021) {}
};

// Bank 399 when the collection is not registered.
class TBoletoSemRegistro : public TBoleto {
public:
    TBoletoSemRegistro() : TBoleto(TModeloBoleto::mbSemRegistro) {}
};

// The logo images of one bank on a form: the payer's receipt's, the
// registration slip's, the compensation slip's and the delivery receipt's
// (empty where the part has none).
struct TLogoBanco {
    const char* Banco;
    const char* Nomes[4];
    const char* Texto;  // what the neutral picture shows
};
// The logos a form carries, in the form's order.
const std::vector<TLogoBanco>& LogosDoModelo(TModeloBoleto Modelo);
// The logo of a bank on a form, or nullptr when it has none there.
const TLogoBanco* LogoDoBanco(TModeloBoleto Modelo, const std::string& Banco);

}  // namespace gbCobranca
