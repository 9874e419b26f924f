// The DACTE of a CT-e, portrait, one page: the receipt stub, the issuer
// and document identification with the key's bar code and the protocol,
// the route, the four parties and the taker, the cargo, the components of
// the service's value, the ICMS, the originating documents, the remarks and
// the modal's own data.
#include <algorithm>
#include <vector>

#include "platform/fiscal/impressos.h"
#include "platform/fiscal/impressos_internos.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace fiscal {

using namespace impresso;
using report::Align;
using report::Page;
using report::Rect;

namespace {

// A code's text of the layout's small tables ("0" -> the first name ...).
std::string Nome(const std::string& codigo, std::initializer_list<const char*> nomes, int base = 0) {
    int i = rtl::StrToIntDef(codigo, -1) - base;
    if (i < 0 || i >= static_cast<int>(nomes.size())) return codigo;
    return *(nomes.begin() + i);
}

class Dacte {
public:
    Dacte(const std::string& xml, const std::string& logo)
        : p_(LeDocumento(xml, "CTe", "infCte", "protCTe")), logo_(LeLogotipo(logo)) {
        inf_ = p_.inf;
        ide_ = inf_.Child("ide");
        emit_ = inf_.Child("emit");
        chave_ = inf_.Attribute("Id");
        if (chave_.rfind("CTe", 0) == 0) chave_ = chave_.substr(3);
    }

    report::Document Monta() {
        report::Document doc;
        doc.Title = "DACTE " + chave_;
        Page& pg = doc.AddPage();
        if (Texto(ide_, "tpAmb") == "2") MarcaHomologacao(pg, Rect{kEsq, 150, kLarg, 60});
        double y = Canhoto(pg);
        y = Identificacao(pg, y);
        y = Partes(pg, y);
        y = Carga(pg, y);
        y = Prestacao(pg, y);
        y = Imposto(pg, y);
        y = Documentos(pg, y);
        y = Observacoes(pg, y);
        Modal(pg, y);
        return doc;
    }

private:
    double Canhoto(Page& pg) {
        pg.AddRect(Rect{kEsq, 5, kLarg, 14});
        report::TextItem& t = pg.AddText(
            Rect{kEsq + 1, 5.5, kLarg - 2, 4},
            "DECLARO QUE RECEBI OS VOLUMES DESTE CONHECIMENTO EM PERFEITO ESTADO PELO QUE DOU POR CUMPRIDO O PRESENTE "
            "CONTRATO DE TRANSPORTE",
            Conteudo(6));
        t.wordWrap = true;
        Campo(pg, kEsq, 10, 60, 9, "NOME", "");
        Campo(pg, kEsq + 60, 10, 40, 9, "RG", "");
        Campo(pg, kEsq + 100, 10, 50, 9, "ASSINATURA / CARIMBO", "");
        Campo(pg, kEsq + 150, 10, 50, 9, "CT-E", "Nº " + Texto(ide_, "nCT") + "  SÉRIE " + Texto(ide_, "serie"),
              Align::Center, 8, true);
        for (double x = kEsq; x < kEsq + kLarg; x += 2) pg.AddLine(x, 21, std::min(x + 1, kEsq + kLarg), 21, 0.15);
        return 23;
    }

    double Identificacao(Page& pg, double y) {
        xml::Node end = emit_.Child("enderEmit");
        pg.AddRect(Rect{kEsq, y, 85, 30});
        double xTexto = kEsq + 1, largTexto = 83;
        if (logo_) {
            Logotipo(pg, Rect{kEsq + 1, y + 1, 22, 22}, logo_);
            xTexto = kEsq + 24;
            largTexto = 60;
        }
        report::TextItem& nome =
            pg.AddText(Rect{xTexto, y + 1.5, largTexto, 8}, Texto(emit_, "xNome"), Conteudo(8, true), Align::Center);
        nome.wordWrap = true;
        std::string texto = Texto(end, "xLgr") + ", " + Texto(end, "nro") + " - " + Texto(end, "xBairro") + "\n" +
                            Texto(end, "xMun") + " - " + Texto(end, "UF") + " - CEP " + Cep(Texto(end, "CEP")) +
                            "\nCNPJ: " + Documento(Texto(emit_, "CNPJ")) + "  IE: " + Texto(emit_, "IE");
        if (!Texto(end, "fone").empty()) texto += "\nFone: " + Telefone(Texto(end, "fone"));
        report::TextItem& e = pg.AddText(Rect{xTexto, y + 10, largTexto, 19}, texto, Conteudo(6.5), Align::Center);
        e.wordWrap = true;

        const double xd = kEsq + 85;
        pg.AddRect(Rect{xd, y, 35, 30});
        pg.AddText(Rect{xd, y + 1, 35, 5}, "DACTE", Conteudo(12, true), Align::Center);
        report::TextItem& sub = pg.AddText(Rect{xd + 1, y + 6, 33, 9},
                                           "DOCUMENTO AUXILIAR DO CONHECIMENTO DE TRANSPORTE ELETRÔNICO", Conteudo(6),
                                           Align::Center);
        sub.wordWrap = true;
        Campo(pg, xd, y + 16, 35, 7, "MODAL",
              Nome(Texto(ide_, "modal"),
                   {"RODOVIÁRIO", "AÉREO", "AQUAVIÁRIO", "FERROVIÁRIO", "DUTOVIÁRIO", "MULTIMODAL"}, 1),
              Align::Center, 8, true);
        Campo(pg, xd, y + 23, 35, 7, "FOLHA", "1/1", Align::Center);

        const double xc = xd + 35, wc = kLarg - 120;
        QuadroChave(pg, xc, y, wc, {12, 7, 11, 6.5}, chave_,
                    "Consulta de autenticidade no portal nacional do CT-e, no site da Sefaz Autorizadora, ou em "
                    "http://www.cte.fazenda.gov.br/portal");
        y += 30;

        const std::string dh = Texto(ide_, "dhEmi");
        Campo(pg, kEsq, y, 20, 7, "MODELO", Texto(ide_, "mod"), Align::Center);
        Campo(pg, kEsq + 20, y, 20, 7, "SÉRIE", Texto(ide_, "serie"), Align::Center);
        Campo(pg, kEsq + 40, y, 25, 7, "NÚMERO", Texto(ide_, "nCT"), Align::Center, 8, true);
        Campo(pg, kEsq + 65, y, 55, 7, "DATA E HORA DE EMISSÃO", Data(dh) + " " + Hora(dh), Align::Center);
        Campo(pg, kEsq + 120, y, 80, 7, "PROTOCOLO DE AUTORIZAÇÃO DE USO", Protocolo(p_.infProt), Align::Center, 8,
              true);
        y += 7;
        Campo(pg, kEsq, y, 50, 7, "TIPO DO CT-E",
              Nome(Texto(ide_, "tpCTe"), {"NORMAL", "COMPLEMENTO DE VALORES", "ANULAÇÃO", "SUBSTITUTO"}));
        Campo(pg, kEsq + 50, y, 60, 7, "TIPO DO SERVIÇO",
              Nome(Texto(ide_, "tpServ"), {"NORMAL", "SUBCONTRATAÇÃO", "REDESPACHO", "REDESPACHO INTERMEDIÁRIO",
                                           "SERVIÇO VINCULADO A MULTIMODAL"}));
        Campo(pg, kEsq + 110, y, 90, 7, "CFOP - NATUREZA DA PRESTAÇÃO",
              Texto(ide_, "CFOP") + " - " + Texto(ide_, "natOp"));
        y += 7;
        Campo(pg, kEsq, y, 100, 7, "INÍCIO DA PRESTAÇÃO", Texto(ide_, "xMunIni") + " - " + Texto(ide_, "UFIni"));
        Campo(pg, kEsq + 100, y, 100, 7, "TÉRMINO DA PRESTAÇÃO", Texto(ide_, "xMunFim") + " - " + Texto(ide_, "UFFim"));
        return y + 8;
    }

    // One party's box: name, address, city, CEP, document, IE, state, phone.
    void Parte(Page& pg, double x, double y, double w, const char* titulo, xml::Node parte, const char* endereco) {
        xml::Node end = parte.Child(endereco);
        std::string doc = Texto(parte, "CNPJ");
        if (doc.empty()) doc = Texto(parte, "CPF");
        pg.AddRect(Rect{x, y, w, 20});
        pg.AddText(Rect{x + 0.6, y + 0.3, w - 1.2, 2.4}, titulo, Rotulo());
        std::string texto;
        if (parte) {
            texto = Texto(parte, "xNome") + "\n" + Texto(end, "xLgr") + ", " + Texto(end, "nro") + " - " +
                    Texto(end, "xBairro") + "\n" + Texto(end, "xMun") + " - " + Texto(end, "UF") + "  CEP " +
                    Cep(Texto(end, "CEP")) + "\nCNPJ/CPF: " + Documento(doc) + "  IE: " + Texto(parte, "IE");
            if (!Texto(parte, "fone").empty()) texto += "\nFone: " + Telefone(Texto(parte, "fone"));
        }
        report::TextItem& t = pg.AddText(Rect{x + 1, y + 3, w - 2, 16.5}, texto, Conteudo(6.5));
        t.wordWrap = true;
    }

    double Partes(Page& pg, double y) {
        Parte(pg, kEsq, y, 100, "REMETENTE", inf_.Child("rem"), "enderReme");
        Parte(pg, kEsq + 100, y, 100, "DESTINATÁRIO", inf_.Child("dest"), "enderDest");
        y += 20;
        Parte(pg, kEsq, y, 100, "EXPEDIDOR", inf_.Child("exped"), "enderExped");
        Parte(pg, kEsq + 100, y, 100, "RECEBEDOR", inf_.Child("receb"), "enderReceb");
        y += 20;
        // The taker: one of the four parties by its code, or its own group.
        xml::Node toma3 = ide_.Child("toma3"), toma4 = ide_.Child("toma4");
        std::string codigo = toma3 ? Texto(toma3, "toma") : Texto(toma4, "toma");
        xml::Node tomador;
        const char* endereco = "enderToma";
        if (toma4) {
            tomador = toma4;
        } else {
            static const char* const partes[][2] = {
                {"rem", "enderReme"}, {"exped", "enderExped"}, {"receb", "enderReceb"}, {"dest", "enderDest"}};
            int i = rtl::StrToIntDef(codigo, -1);
            if (i >= 0 && i < 4) {
                tomador = inf_.Child(partes[i][0]);
                endereco = partes[i][1];
            }
        }
        const std::string titulo =
            "TOMADOR DO SERVIÇO: " + Nome(codigo, {"REMETENTE", "EXPEDIDOR", "RECEBEDOR", "DESTINATÁRIO", "OUTROS"});
        Parte(pg, kEsq, y, kLarg, titulo.c_str(), tomador, endereco);
        return y + 21;
    }

    double Carga(Page& pg, double y) {
        xml::Node carga = No(inf_, "infCTeNorm/infCarga");
        Campo(pg, kEsq, y, 80, 7, "PRODUTO PREDOMINANTE", Texto(carga, "proPred"));
        Campo(pg, kEsq + 80, y, 80, 7, "OUTRAS CARACTERÍSTICAS DA CARGA", Texto(carga, "xOutCat"));
        Campo(pg, kEsq + 160, y, 40, 7, "VALOR TOTAL DA CARGA", Valor(Texto(carga, "vCarga")), Align::Right);
        y += 7;
        std::vector<xml::Node> qs = carga.Children("infQ");
        const size_t n = std::max<size_t>(1, std::min<size_t>(qs.size(), 5));
        const double w = kLarg / n;
        for (size_t i = 0; i < n; ++i) {
            std::string rotulo = "QUANTIDADE", valor;
            if (i < qs.size()) {
                rotulo = rtl::UpperCase(Texto(qs[i], "tpMed"));
                valor = Valor(Texto(qs[i], "qCarga"), 4);
            }
            Campo(pg, kEsq + i * w, y, w, 7, rotulo, valor, Align::Right);
        }
        return y + 8;
    }

    double Prestacao(Page& pg, double y) {
        xml::Node vp = inf_.Child("vPrest");
        Secao(pg, kEsq, y, "COMPONENTES DO VALOR DA PRESTAÇÃO DO SERVIÇO");
        y += 3;
        std::vector<xml::Node> comps = vp.Children("Comp");
        const int linhas = std::max<int>(3, (static_cast<int>(comps.size()) + 2) / 3);
        const double h = std::max(14.0, 4.0 * linhas + 1);
        pg.AddRect(Rect{kEsq, y, 150, h});
        for (size_t i = 0; i < comps.size(); ++i) {
            const double x = kEsq + (i % 3) * 50, yy = y + 0.5 + (i / 3) * 4.0;
            pg.AddText(Rect{x + 1, yy, 30, 3.5}, Texto(comps[i], "xNome"), Conteudo(6.5));
            pg.AddText(Rect{x + 30, yy, 19, 3.5}, Valor(Texto(comps[i], "vComp")), Conteudo(6.5), Align::Right);
        }
        Campo(pg, kEsq + 150, y, 50, h / 2, "VALOR TOTAL DO SERVIÇO", Valor(Texto(vp, "vTPrest")), Align::Right, 8, true);
        Campo(pg, kEsq + 150, y + h / 2, 50, h / 2, "VALOR A RECEBER", Valor(Texto(vp, "vRec")), Align::Right, 8, true);
        return y + h + 1;
    }

    double Imposto(Page& pg, double y) {
        xml::Node icms = No(inf_, "imp/ICMS").FirstChild();
        Secao(pg, kEsq, y, "INFORMAÇÕES RELATIVAS AO IMPOSTO");
        y += 3;
        std::string cst = Texto(icms, "CST");
        if (icms && icms.Name() == "ICMSSN") cst = "SIMPLES NACIONAL";
        Campo(pg, kEsq, y, 60, 7, "SITUAÇÃO TRIBUTÁRIA", cst);
        Campo(pg, kEsq + 60, y, 35, 7, "BASE DE CÁLCULO", Valor(Texto(icms, "vBC")), Align::Right);
        Campo(pg, kEsq + 95, y, 30, 7, "ALÍQ. ICMS", Valor(Texto(icms, "pICMS")), Align::Right);
        Campo(pg, kEsq + 125, y, 35, 7, "VALOR ICMS", Valor(Texto(icms, "vICMS")), Align::Right);
        Campo(pg, kEsq + 160, y, 40, 7, "% RED. BC", Valor(Texto(icms, "pRedBC")), Align::Right);
        return y + 8;
    }

    double Documentos(Page& pg, double y) {
        xml::Node doc = No(inf_, "infCTeNorm/infDoc");
        Secao(pg, kEsq, y, "DOCUMENTOS ORIGINÁRIOS");
        y += 3;
        std::vector<std::string> linhas;
        for (xml::Node n : doc.Children("infNFe")) linhas.push_back("NF-E  " + FormataChaveAcesso(Texto(n, "chave")));
        for (xml::Node n : doc.Children("infNF"))
            linhas.push_back("NF  " + Texto(n, "serie") + " / " + Texto(n, "nDoc") + "  " +
                             Documento(Texto(inf_, "rem/CNPJ")));
        for (xml::Node n : doc.Children("infOutros"))
            linhas.push_back("OUTROS  " + Texto(n, "descOutros") + " " + Texto(n, "nDoc"));
        const int porColuna = std::max<int>(3, (static_cast<int>(linhas.size()) + 1) / 2);
        const double h = std::min(3.2 * porColuna + 1, 40.0);
        pg.AddRect(Rect{kEsq, y, kLarg, h});
        for (size_t i = 0; i < linhas.size(); ++i) {
            const double x = kEsq + (i / porColuna) * 100, yy = y + 0.5 + (i % porColuna) * 3.2;
            if (yy + 3 > y + h) continue;
            pg.AddText(Rect{x + 1, yy, 98, 3}, linhas[i], Conteudo(6.5));
        }
        return y + h + 1;
    }

    double Observacoes(Page& pg, double y) {
        std::string texto = Texto(inf_, "compl/xObs");
        if (Texto(ide_, "tpAmb") == "2")
            texto = "CT-E EMITIDO EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL\n" + texto;
        Secao(pg, kEsq, y, "OBSERVAÇÕES");
        y += 3;
        pg.AddRect(Rect{kEsq, y, kLarg, 20});
        report::TextItem& t = pg.AddText(Rect{kEsq + 1, y + 0.5, kLarg - 2, 19}, texto, Conteudo(6.5));
        t.wordWrap = true;
        return y + 21;
    }

    void Modal(Page& pg, double y) {
        xml::Node modal = No(inf_, "infCTeNorm/infModal").FirstChild();
        if (!modal || y + 11 > kRodape) return;
        static const char* const nomes[][2] = {{"rodo", "RODOVIÁRIO"},       {"aereo", "AÉREO"},
                                               {"aquav", "AQUAVIÁRIO"},      {"ferrov", "FERROVIÁRIO"},
                                               {"duto", "DUTOVIÁRIO"},       {"multimodal", "MULTIMODAL"}};
        std::string nome = rtl::UpperCase(std::string(modal.Name()));
        for (const auto& n : nomes)
            if (modal.Name() == n[0]) nome = n[1];
        Secao(pg, kEsq, y, "INFORMAÇÕES ESPECÍFICAS DO MODAL " + nome);
        y += 3;
        if (modal.Name() == "rodo") {
            Campo(pg, kEsq, y, 60, 7, "RNTRC DA EMPRESA", Texto(modal, "RNTRC"));
            Campo(pg, kEsq + 60, y, 140, 7, "ESTE CONHECIMENTO DE TRANSPORTE ATENDE À LEGISLAÇÃO DE TRANSPORTE RODOVIÁRIO EM VIGOR", "");
        } else if (modal.Name() == "multimodal") {
            Campo(pg, kEsq, y, 60, 7, "COTM", Texto(modal, "COTM"));
            Campo(pg, kEsq + 60, y, 140, 7, "INDICADOR NEGOCIÁVEL",
                  Texto(modal, "indNegociavel") == "1" ? "NEGOCIÁVEL" : "NÃO NEGOCIÁVEL");
        } else {
            std::string texto;
            for (xml::Node c = modal.FirstChild(); c; c = c.Next())
                if (!c.FirstChild()) texto += std::string(c.Name()) + ": " + rtl::Trim(c.Text()) + "   ";
            Campo(pg, kEsq, y, kLarg, 7, "DADOS DO MODAL", texto);
        }
    }

    impresso::Partes p_;
    std::shared_ptr<const report::Image> logo_;
    xml::Node inf_, ide_, emit_;
    std::string chave_;
};

}  // namespace

report::Document MontaDacte(const std::string& xml, const std::string& logotipo) {
    return Dacte(xml, logotipo).Monta();
}

}  // namespace fiscal
