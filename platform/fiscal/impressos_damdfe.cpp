// The DAMDFE of an MDF-e, portrait A4: the issuer with the QR code of the
// manifest's query, the identification (model, series, number, sheet,
// emission, loading and unloading states), the key with its bar code and
// the authorisation protocol, the road modal's totals, vehicles and
// drivers, the loading towns, the linked documents per unloading town and
// the remarks. Documents that do not fit run onto further pages.
#include <algorithm>
#include <vector>

#include "platform/fiscal/impressos.h"
#include "platform/fiscal/impressos_internos.h"
#include "platform/report/qrcode.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace fiscal {

using namespace impresso;
using report::Align;
using report::Page;
using report::Rect;

namespace {

// The published query address of the manifests (the national portal of the
// MDF-e, hosted by SVRS for every state).
constexpr const char* kConsultaMDFe = "https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode";
// Printed in the header for a person to open by hand. The QR code falls back on kConsultaMDFe
// instead, which takes the key as a parameter, so the two addresses are not interchangeable.
constexpr const char* kPortalMDFe = "https://dfe-portal.svrs.rs.gov.br/MDFE/Consulta";

// The key is the Id attribute without its "MDFe" prefix: "MDFe3524..." gives "3524...". The rfind
// from position 0 is a starts-with test, so the letters are cut only at the front and an Id
// without them passes unchanged.
std::string damdfe_Chave(xml::Node inf) {
    std::string chave = inf.Attribute("Id");
    if (chave.rfind("MDFe", 0) == 0) chave = chave.substr(4);
    return chave;
}

// The text the manifest carries in infMDFeSupl wins, so the printed code matches the XML. Only
// when it is empty is the address put together from the key and the environment (tpAmb). The
// header and QrCodeMDFe both come through here and so agree.
std::string damdfe_Qr(const Partes& p) {
    std::string qr = Texto(p.documento, "infMDFeSupl/qrCodMDFe");
    if (!qr.empty()) return qr;
    return std::string(kConsultaMDFe) + "?chMDFe=" + damdfe_Chave(p.inf) + "&tpAmb=" + Texto(p.inf, "ide/tpAmb");
}

// One linked document: its kind and key, under the unloading town.
struct DocumentoVinculado {
    // The town's name is repeated in each document, so a row can be printed on whatever page it
    // lands without looking back at its group.
    std::string tipo, chave, municipio;
};

// The constructor reads the XML once and flattens the linked documents into docs_. Monta then
// splits that list into pages and draws them. The drawing methods take the y where they begin, in
// millimetres from the top, and those that return a value answer where the next block begins.
class Damdfe {
public:
    Damdfe(const std::string& xml, const std::string& logo)
        : p_(LeDocumento(xml, "MDFe", "infMDFe", "protMDFe")), logo_(LeLogotipo(logo)) {
        inf_ = p_.inf;
        ide_ = inf_.Child("ide");
        emit_ = inf_.Child("emit");
        chave_ = damdfe_Chave(inf_);
        // The order of docs_ is the printing order: town by town as in the XML, and within a town
        // the CT-e, then the NF-e, then the MDF-e.
        for (xml::Node mun : No(inf_, "infDoc").Children("infMunDescarga")) {
            const std::string nome = Texto(mun, "xMunDescarga");
            for (xml::Node d : mun.Children("infCTe")) docs_.push_back({"CT-e", Texto(d, "chCTe"), nome});
            for (xml::Node d : mun.Children("infNFe")) docs_.push_back({"NF-e", Texto(d, "chNFe"), nome});
            for (xml::Node d : mun.Children("infMDFeTransp")) docs_.push_back({"MDF-e", Texto(d, "chMDFe"), nome});
        }
    }

    report::Document Monta() {
        report::Document doc;
        doc.Title = "DAMDFE " + chave_;
        // Linked documents: rows of 4.5 mm from below the modal block to the
        // remarks on the first page, from below the header on the others.
        constexpr double kLinha = 4.5;
        // Each pair is a half-open range [first, last) into docs_, so the end of one page is the
        // beginning of the next.
        std::vector<std::pair<size_t, size_t>> paginas;
        size_t i = 0;
        const size_t primeira = 20, demais = 50;
        // The body runs once before the test, so a manifest with no linked documents still gets
        // its first page, with the range [0, 0). With 30 documents the ranges are [0, 20) and [20,
        // 30).
        do {
            const size_t n = std::min(docs_.size() - i, paginas.empty() ? primeira : demais);
            paginas.push_back({i, i + n});
            i += n;
        } while (i < docs_.size());
        // The ranges are settled before anything is drawn, because the header of each page prints
        // the sheet number together with this total.
        const int total = static_cast<int>(paginas.size());
        for (int n = 0; n < total; ++n) {
            Page& pg = doc.AddPage();
            // tpAmb 2 is the homologation environment. The mark goes on each page, and is added
            // before the page's other blocks.
            if (Texto(ide_, "tpAmb") == "2") MarcaHomologacao(pg, Rect{kEsq, 140, kLarg, 60});
            double y = Cabecalho(pg, n + 1, total);
            if (n == 0) y = Modal(pg, y);
            y = Documentos(pg, y, paginas[n].first, paginas[n].second, kLinha);
            // The remarks begin at 250 mm unless the table above reaches further. With one vehicle
            // row and 20 documents the table ends at 220.5 mm, so 250 holds. More vehicles or
            // drivers push the table down, and past 248 mm the remarks follow 2 mm below it.
            if (n == 0) Observacoes(pg, std::max(y + 2, 250.0));
        }
        return doc;
    }

private:
    // Drawn on each page, always with the same height: from 5 mm the blocks take 34, 7, 8, 14, 8
    // and 8 mm, so the answer is 84. Only the sheet number changes between pages.
    double Cabecalho(Page& pg, int folha, int folhas) {
        const double y0 = 5;
        xml::Node end = emit_.Child("enderEmit");
        pg.AddRect(Rect{kEsq, y0, 160, 34});
        // The text keeps its right edge at 159 mm from the left margin in both cases: 1 + 158
        // without a logo, 33 + 126 beside one.
        double xTexto = kEsq + 1, largTexto = 158;
        if (logo_) {
            Logotipo(pg, Rect{kEsq + 1, y0 + 1, 30, 30}, logo_);
            xTexto = kEsq + 33;
            largTexto = 126;
        }
        report::TextItem& nome = pg.AddText(Rect{xTexto, y0 + 2, largTexto, 6}, Texto(emit_, "xNome"),
                                            Conteudo(10, true), Align::Left);
        nome.wordWrap = true;
        std::string texto = "CNPJ: " + Documento(Texto(emit_, "CNPJ")) + "   IE: " + Texto(emit_, "IE");
        // An issuer identified by CPF replaces the whole CNPJ line built above. The address lines
        // are appended afterwards, so this must stay before them.
        if (!Texto(emit_, "CPF").empty()) texto = "CPF: " + Documento(Texto(emit_, "CPF")) + "   IE: " + Texto(emit_, "IE");
        texto += "\n" + Texto(end, "xLgr") + ", " + Texto(end, "nro") + " - " + Texto(end, "xBairro") + "\n" +
                 Texto(end, "xMun") + " - " + Texto(end, "UF") + " - CEP " + Cep(Texto(end, "CEP"));
        if (!Texto(end, "fone").empty()) texto += "\nFone: " + Telefone(Texto(end, "fone"));
        if (!Texto(inf_, "infModal/rodo/infANTT/RNTRC").empty())
            texto += "\nRNTRC: " + Texto(inf_, "infModal/rodo/infANTT/RNTRC");
        report::TextItem& e = pg.AddText(Rect{xTexto, y0 + 9, largTexto, 24}, texto, Conteudo(7.5), Align::Left);
        e.wordWrap = true;

        // The QR code of the manifest's query, beside the issuer.
        pg.AddRect(Rect{kEsq + 160, y0, 40, 34});
        // It takes the whole frame but for a clearance from the lines, its
        // four modules of quiet zone inside: modules as large as the frame
        // allows, which a scan at 150 dpi still reads.
        pg.AddQr(Rect{kEsq + 160.5, y0 + 0.5, 39, 33}, report::MakeQr(damdfe_Qr(p_)));

        double y = y0 + 34;
        pg.AddRect(Rect{kEsq, y, kLarg, 7}, 0.2).fill = report::Color::Rgb(235, 235, 235);
        pg.AddText(Rect{kEsq, y + 1.5, kLarg, 5},
                   "DAMDFE - Documento Auxiliar de Manifesto Eletrônico de Documentos Fiscais", Conteudo(10, true),
                   Align::Center);
        y += 7;
        const std::string dh = Texto(ide_, "dhEmi");
        // The widths of the seven fields add up to 200 mm (20, 20, 30, 20, 50, 30, 30) and each x
        // is the sum of the widths before it. Widening one field means moving those to its right.
        Campo(pg, kEsq, y, 20, 8, "MODELO", Texto(ide_, "mod"), Align::Center);
        Campo(pg, kEsq + 20, y, 20, 8, "SÉRIE", Texto(ide_, "serie"), Align::Center);
        Campo(pg, kEsq + 40, y, 30, 8, "NÚMERO", Texto(ide_, "nMDF"), Align::Center, 8, true);
        Campo(pg, kEsq + 70, y, 20, 8, "FL", std::to_string(folha) + "/" + std::to_string(folhas), Align::Center);
        Campo(pg, kEsq + 90, y, 50, 8, "DATA E HORA DE EMISSÃO", Data(dh) + " " + Hora(dh), Align::Center);
        Campo(pg, kEsq + 140, y, 30, 8, "UF CARREG.", Texto(ide_, "UFIni"), Align::Center);
        Campo(pg, kEsq + 170, y, 30, 8, "UF DESCARREG.", Texto(ide_, "UFFim"), Align::Center);
        y += 8;

        pg.AddRect(Rect{kEsq, y, kLarg, 14});
        CodigoBarrasChave(pg, Rect{kEsq + 30, y + 1.5, kLarg - 60, 11}, chave_);
        y += 14;
        CampoChave(pg, kEsq, y, 120, 8, chave_);
        std::string protocolo = Protocolo(p_.infProt);
        // Without a protocol the field stays empty, except in contingency (tpEmis 2), where the
        // notice takes its place. A protocol, once there, prevails over the emission type.
        if (protocolo.empty() && Texto(ide_, "tpEmis") == "2") protocolo = "EMISSÃO EM CONTINGÊNCIA";
        Campo(pg, kEsq + 120, y, 80, 8, "PROTOCOLO DE AUTORIZAÇÃO DE USO", protocolo, Align::Center, 8, true);
        y += 8;
        pg.AddRect(Rect{kEsq, y, kLarg, 6});
        pg.AddText(Rect{kEsq + 1, y + 1.2, kLarg - 2, 4},
                   std::string("Consulte a autenticidade em ") + kPortalMDFe, Conteudo(7), Align::Center);
        // The 8 mm are the 6 mm of the address box and a gap of 2.
        return y + 8;
    }

    // Only the first page has this block. Its height grows with the vehicles and drivers, so the
    // caller has to use the returned y and not a fixed one.
    double Modal(Page& pg, double y) {
        // An absent modal counts as road (1). Another modal changes only this title; the fields
        // below are still read from infModal/rodo.
        Secao(pg, kEsq, y, Texto(ide_, "modal") == "1" || Texto(ide_, "modal").empty()
                               ? "MODAL RODOVIÁRIO DE CARGA"
                               : "MODAL");
        y += 3.5;
        xml::Node tot = inf_.Child("tot");
        // cUnid 02 means tonnes; another value, or none, is labelled as kilograms. Only the label
        // changes, the figure in qCarga is not converted.
        const std::string unidade = Texto(tot, "cUnid") == "02" ? "TON" : "KG";
        // A counter the manifest leaves out is printed as 0 and not as an empty field. The two
        // counters that follow do the same.
        Campo(pg, kEsq, y, 40, 8, "QTDE. CT-E", Texto(tot, "qCTe").empty() ? "0" : Texto(tot, "qCTe"), Align::Center);
        Campo(pg, kEsq + 40, y, 40, 8, "QTDE. NF-E", Texto(tot, "qNFe").empty() ? "0" : Texto(tot, "qNFe"),
              Align::Center);
        Campo(pg, kEsq + 80, y, 40, 8, "QTDE. MDF-E", Texto(tot, "qMDFe").empty() ? "0" : Texto(tot, "qMDFe"),
              Align::Center);
        Campo(pg, kEsq + 120, y, 40, 8, "PESO TOTAL (" + unidade + ")", Valor(Texto(tot, "qCarga"), 4),
              Align::Right);
        Campo(pg, kEsq + 160, y, 40, 8, "VALOR TOTAL DA CARGA", "R$ " + Valor(Texto(tot, "vCarga")), Align::Right,
              8, true);
        y += 10;

        // Vehicles on the left, drivers on the right.
        xml::Node rodo = No(inf_, "infModal/rodo");
        const std::string rntrc = Texto(rodo, "infANTT/RNTRC");
        std::vector<xml::Node> veiculos;
        // The tractor goes first and the trailers follow in XML order, which is also the order of
        // the rows.
        if (xml::Node t = rodo.Child("veicTracao")) veiculos.push_back(t);
        for (xml::Node r : rodo.Children("veicReboque")) veiculos.push_back(r);
        // Drivers are recorded under the tractor and not under the modal, hence the path through
        // veicTracao.
        std::vector<xml::Node> condutores = rodo.Child("veicTracao").Children("condutor");

        Secao(pg, kEsq, y, "VEÍCULO");
        Secao(pg, kEsq + 100, y, "CONDUTOR");
        y += 3.5;
        // Both frames share the height of the longer list, and at least one row is kept when both
        // are empty. A tractor with two trailers and one driver gives 3 rows and a height of 5 + 4
        // * 3 = 17 mm.
        const double linhas = static_cast<double>(std::max<size_t>({veiculos.size(), condutores.size(), 1}));
        const double h = 5 + 4 * linhas;
        pg.AddRect(Rect{kEsq, y, 99, h});
        pg.AddRect(Rect{kEsq + 100, y, 100, h});
        const report::Font titulo = Conteudo(6.5, true), valor = Conteudo(7.5);
        pg.AddText(Rect{kEsq + 1, y + 1, 25, 3}, "PLACA", titulo);
        pg.AddText(Rect{kEsq + 26, y + 1, 12, 3}, "UF", titulo);
        pg.AddText(Rect{kEsq + 38, y + 1, 25, 3}, "RNTRC", titulo);
        pg.AddText(Rect{kEsq + 63, y + 1, 35, 3}, "TARA / CAP. (KG)", titulo);
        pg.AddText(Rect{kEsq + 101, y + 1, 30, 3}, "CPF", titulo);
        pg.AddText(Rect{kEsq + 131, y + 1, 68, 3}, "NOME", titulo);
        double yl = y + 5;
        for (xml::Node v : veiculos) {
            pg.AddText(Rect{kEsq + 1, yl, 25, 3.5}, Texto(v, "placa"), valor);
            pg.AddText(Rect{kEsq + 26, yl, 12, 3.5}, Texto(v, "UF"), valor);
            // A vehicle with an owner's registration in prop shows that one; the others show the
            // issuer's.
            const std::string rntrcVeic = Texto(v, "prop/RNTRC").empty() ? rntrc : Texto(v, "prop/RNTRC");
            pg.AddText(Rect{kEsq + 38, yl, 25, 3.5}, rntrcVeic, valor);
            std::string peso = Valor(Texto(v, "tara"), 0);
            if (!Texto(v, "capKG").empty()) peso += " / " + Valor(Texto(v, "capKG"), 0);
            pg.AddText(Rect{kEsq + 63, yl, 35, 3.5}, peso, valor);
            yl += 4;
        }
        // Back to the first row: the drivers are listed beside the vehicles, and a driver's row
        // has no tie to the vehicle printed on the same line.
        yl = y + 5;
        for (xml::Node c : condutores) {
            pg.AddText(Rect{kEsq + 101, yl, 30, 3.5}, Documento(Texto(c, "CPF")), valor);
            pg.AddText(Rect{kEsq + 131, yl, 68, 3.5}, Texto(c, "xNome"), valor);
            yl += 4;
        }
        y += h + 2;

        // Loading towns and the route's states.
        std::string carrega;
        for (xml::Node m : ide_.Children("infMunCarrega")) {
            // The separator goes in only when a name is already there, so there is none at either
            // end: "A", then "A, B".
            if (!carrega.empty()) carrega += ", ";
            carrega += Texto(m, "xMunCarrega");
        }
        std::string percurso;
        for (xml::Node uf : ide_.Children("infPercurso")) {
            if (!percurso.empty()) percurso += " / ";
            percurso += Texto(uf, "UFPer");
        }
        Campo(pg, kEsq, y, 120, 8, "MUNICÍPIOS DE CARREGAMENTO", carrega);
        Campo(pg, kEsq + 120, y, 80, 8, "PERCURSO (UF)", percurso);
        return y + 10;
    }

    // Draws the documents [de, ate) and answers the bottom of the frame with no gap added; Monta
    // adds it for the remarks. It needs de <= ate <= docs_.size(), since the difference is
    // unsigned.
    double Documentos(Page& pg, double y, size_t de, size_t ate, double linha) {
        Secao(pg, kEsq, y, "DOCUMENTOS VINCULADOS");
        y += 3.5;
        const report::Font titulo = Conteudo(6.5, true), valor = Conteudo(7.5);
        // The 5 mm hold the column heads. An empty range still gets one blank row, so the frame is
        // then 5 + 4.5 = 9.5 mm tall.
        const double h = 5 + linha * static_cast<double>(std::max<size_t>(ate - de, 1));
        pg.AddRect(Rect{kEsq, y, kLarg, h});
        pg.AddText(Rect{kEsq + 1, y + 1, 20, 3}, "TIPO", titulo);
        pg.AddText(Rect{kEsq + 22, y + 1, 110, 3}, "CHAVE DE ACESSO", titulo);
        pg.AddText(Rect{kEsq + 135, y + 1, 64, 3}, "MUNICÍPIO DE DESCARREGAMENTO", titulo);
        double yl = y + 5;
        for (size_t i = de; i < ate; ++i) {
            pg.AddText(Rect{kEsq + 1, yl, 20, 3.5}, docs_[i].tipo, valor);
            pg.AddText(Rect{kEsq + 22, yl, 110, 3.5}, FormataChaveAcesso(docs_[i].chave), valor);
            pg.AddText(Rect{kEsq + 135, yl, 64, 3.5}, docs_[i].municipio, valor);
            yl += linha;
        }
        return y + h;
    }

    // The frame runs from y down to kRodape, so a larger y leaves less room for the text.
    void Observacoes(Page& pg, double y) {
        std::string obs = Texto(inf_, "infAdic/infCpl");
        const std::string fisco = Texto(inf_, "infAdic/infAdFisco");
        // The tax authority's text comes before the issuer's own, with a line break only when both
        // exist.
        if (!fisco.empty()) obs = fisco + (obs.empty() ? "" : "\n" + obs);
        Campo(pg, kEsq, y, kLarg, kRodape - y, "OBSERVAÇÃO", obs);
    }

    // Holds the parsed manifest from which inf_, ide_ and emit_ are taken.
    Partes p_;
    std::shared_ptr<const report::Image> logo_;
    xml::Node inf_, ide_, emit_;
    std::string chave_;
    std::vector<DocumentoVinculado> docs_;
};

}  // namespace

// Answers the same text that the printed QR code holds, without drawing the page.
std::string QrCodeMDFe(const std::string& xml) {
    return damdfe_Qr(LeDocumento(xml, "MDFe", "infMDFe", "protMDFe"));
}

report::Document MontaDamdfe(const std::string& xml, const std::string& logotipo) {
    return Damdfe(xml, logotipo).Monta();
}

}  // namespace fiscal
