// The DANFE of an NF-e, portrait. The first page carries the receipt stub,
// the identification of the issuer and of the document, the recipient, the
// delivery place when the note has one, the instalments, the tax totals
// (with those of IBS and CBS when the note carries them), the transport
// and, at its foot, the additional information; the items fill the rest
// and run onto continuation pages that repeat the identification block.
#include <algorithm>
#include <variant>
#include <vector>

#include "platform/fiscal/impressos.h"
#include "platform/fiscal/impressos_internos.h"
#include "platform/report/render.h"
#include "platform/rtl/format.h"

namespace fiscal {

using namespace impresso;
using report::Align;
using report::Page;
using report::Rect;

namespace {

// Columns of the items table.
struct Coluna {
    // The column's width is in millimetres. The alignment is for the cells; the heads are centred
    // whatever it says.
    const char* titulo;
    double largura;
    Align align;
};
// The widths add up to 200 mm. The position in this table is the column's identity: LeItens fills
// the cells in the same order, and index 1 is treated as the description both when measuring and
// when drawing.
const Coluna kColunas[] = {
    {"CÓDIGO PRODUTO", 15, Align::Left}, {"DESCRIÇÃO DO PRODUTO / SERVIÇO", 54, Align::Left},
    {"NCM/SH", 12, Align::Center},       {"O/CST", 8, Align::Center},
    {"CFOP", 8, Align::Center},          {"UN", 7, Align::Center},
    {"QUANT.", 12, Align::Right},        {"VALOR UNIT.", 13, Align::Right},
    {"VALOR TOTAL", 13, Align::Right},   {"VALOR DESC.", 10, Align::Right},
    {"B.CÁLC. ICMS", 12, Align::Right},  {"VALOR ICMS", 10, Align::Right},
    {"VALOR IPI", 9, Align::Right},      {"ALÍQ. ICMS", 8.5, Align::Right},
    {"ALÍQ. IPI", 8.5, Align::Right},
};
// Taken from the table, so the cell arrays and the loops follow when a column is added; the list
// of values in LeItens still has to be extended by hand.
constexpr size_t kNumColunas = std::size(kColunas);

// The cells are already formatted for print. Monta uses altura to decide the page breaks and Itens
// to draw the rows, so both work from one measure.
struct Item {
    std::string celulas[kNumColunas];
    double altura = 0;
};

// The first element under the group whatever its name (ICMS00, ICMSSN102...).
xml::Node Grupo(xml::Node pai, std::string_view nome) {
    xml::Node g = pai.Child(nome);
    // The group holds a single element whose name varies with the tax situation, so it is taken by
    // position. A missing group gives an empty node.
    return g ? g.FirstChild() : xml::Node();
}

// One font for measuring in LeItens and drawing in Itens. If the two differed, the row heights
// would no longer match the wrapped text.
report::Font FonteItem() { return Conteudo(5.5); }

std::vector<Item> LeItens(xml::Node inf) {
    std::vector<Item> itens;
    const report::Font fonte = FonteItem();
    for (xml::Node det : inf.Children("det")) {
        xml::Node prod = det.Child("prod"), imposto = det.Child("imposto");
        xml::Node icms = Grupo(imposto, "ICMS");
        xml::Node ipi = No(imposto, "IPI/IPITrib");
        Item it;
        std::string descricao = Texto(prod, "xProd");
        const std::string adicional = Texto(det, "infAdProd");
        // The item's additional information becomes part of the description cell, on a line of its
        // own, and so counts in the row's height.
        if (!adicional.empty()) descricao += "\n" + adicional;
        std::string cst = Texto(icms, "CST");
        // Issuers under the Simples Nacional regime have a CSOSN in place of the CST. The column
        // shows the origin digit followed by either: "0" and "00" give "000", "0" and "102" give
        // "0102".
        if (cst.empty()) cst = Texto(icms, "CSOSN");
        // One value for each entry of kColunas, in the same order. Swapping two here puts amounts
        // under the wrong heads without any error.
        const std::string valores[kNumColunas] = {
            Texto(prod, "cProd"),           descricao,
            Texto(prod, "NCM"),             Texto(icms, "orig") + cst,
            Texto(prod, "CFOP"),            Texto(prod, "uCom"),
            Valor(Texto(prod, "qCom"), 4),  Valor(Texto(prod, "vUnCom"), 4),
            Valor(Texto(prod, "vProd")),    Valor(Texto(prod, "vDesc")),
            Valor(Texto(icms, "vBC")),      Valor(Texto(icms, "vICMS")),
            Valor(Texto(ipi, "vIPI")),      Valor(Texto(icms, "pICMS")),
            Valor(Texto(ipi, "pIPI")),
        };
        for (size_t c = 0; c < kNumColunas; ++c) it.celulas[c] = valores[c];
        // The row is as tall as the wrapped description, but never less than one line, plus 0.8 mm
        // of air. The text is measured at 54 - 1 = 53 mm, the width Itens gives the cell when it
        // draws it.
        it.altura = std::max(report::TextHeight(fonte, descricao, kColunas[1].largura - 1, true),
                             report::LineHeight(fonte)) +
                    0.8;
        itens.push_back(std::move(it));
    }
    return itens;
}

// "street, number complement" of an address group.
std::string Logradouro(xml::Node end) {
    std::string r = Texto(end, "xLgr") + ", " + Texto(end, "nro");
    if (!Texto(end, "xCpl").empty()) r += " " + Texto(end, "xCpl");
    return r;
}

// The CNPJ, else the CPF, else the foreign id of a party, formatted.
std::string DocumentoParte(xml::Node parte) {
    // The order of the tags is the order of preference, and the first one with text ends the
    // search.
    for (const char* tag : {"CNPJ", "CPF", "idEstrangeiro"})
        if (!Texto(parte, tag).empty()) return Documento(Texto(parte, tag));
    return "";
}

const char* ModalidadeFrete(const std::string& m) {
    static const char* const nomes[] = {"0-Emitente", "1-Destinatário", "2-Terceiros", "3-Próprio Remetente",
                                        "4-Próprio Destinatário"};
    // The test on length and range guards the index into nomes: "3" becomes 3 and picks the fourth
    // name. "9" stands apart, as 5 to 8 have no name here, and they print as blank.
    if (m.size() == 1 && m[0] >= '0' && m[0] <= '4') return nomes[m[0] - '0'];
    return m == "9" ? "9-Sem Transporte" : "";
}

// The constructor prepares the key, number and series. Monta draws in two passes: the first lays
// out the fixed blocks and finds which items go on which page, the second draws the items and
// writes the page numbers, which need the final count.
class Danfe {
public:
    Danfe(const std::string& xml, const std::string& logo)
        : p_(LeDocumento(xml, "NFe", "infNFe", "protNFe")), logo_(LeLogotipo(logo)) {
        inf_ = p_.inf;
        ide_ = inf_.Child("ide");
        emit_ = inf_.Child("emit");
        chave_ = inf_.Attribute("Id");
        if (chave_.rfind("NFe", 0) == 0) chave_ = chave_.substr(3);
        // Padded for print: 12345 becomes "000.012.345", and the series 1 becomes "001". A missing
        // value counts as zero. The stub and the identification block both use the two texts.
        numero_ = rtl::FormatFloat("000,000,000", rtl::StrToFloatDef(Texto(ide_, "nNF"), 0, rtl::FormatSettings::Invariant()),
                                   rtl::FormatSettings::PtBR());
        serie_ = rtl::FormatFloat("000", rtl::StrToFloatDef(Texto(ide_, "serie"), 0, rtl::FormatSettings::Invariant()),
                                  rtl::FormatSettings::PtBR());
    }

    report::Document Monta() {
        std::vector<Item> itens = LeItens(inf_);
        // Each page's blocks are laid out once, on the page: the items
        // begin below them, and the number of pages each one shows is
        // written in when the last page is known.
        report::Document doc;
        doc.Title = "DANFE " + chave_;
        // The bottom of the items frame on the first page, in millimetres. The additional
        // information starts 1 mm below and takes the rest down to kRodape, so raising this value
        // shrinks that block.
        const double fimPrimeira = 256;
        struct Folha {
            double topo;     // where the items begin
            size_t de, ate;  // [first, last) item
        };
        std::vector<Folha> folhas;
        // Positions are kept and not references, because a position stays right while more items
        // are appended to the page.
        std::vector<size_t> textosFolha;  // the page's "FOLHA n/N" among its items
        const auto abre = [&](size_t de) {
            Page& pg = doc.AddPage();
            // Has to be read before the push_back below, since an empty list is what marks the
            // first page.
            const bool primeira = folhas.empty();
            if (Texto(ide_, "tpAmb") == "2") MarcaHomologacao(pg, Rect{kEsq, 120, kLarg, 60});
            // Cabecalho draws the blocks and leaves the position of the sheet text in folha_, so
            // folha_ is read only afterwards. The end of the range is provisional and is set when
            // the page closes.
            folhas.push_back({Cabecalho(pg, primeira), de, de});
            textosFolha.push_back(folha_);
        };
        // Opened before the loop, so a note without items still gets its page with the other
        // blocks.
        abre(0);
        double y = folhas.back().topo + kCabecalhoItens, fim = fimPrimeira;
        for (size_t i = 0; i < itens.size(); ++i) {
            // An item that would pass the bottom closes the page and opens the next, so a row is
            // not split. If the rows begin at 159 mm and are 3 mm tall, 32 of them end at 255 and
            // the 33rd moves on. The second condition keeps the first item on the first page
            // whatever its height; otherwise that page would have no items.
            if (y + itens[i].altura > fim && i > folhas.back().de) {
                folhas.back().ate = i;
                abre(i);
                y = folhas.back().topo + kCabecalhoItens;
                // Continuation pages have no additional information at their foot, so their items
                // run down to kRodape.
                fim = kRodape;
            }
            y += itens[i].altura;
        }
        // Closes the last page, which the loop leaves open; with no items its range is [0, 0).
        folhas.back().ate = itens.size();

        const size_t total = folhas.size();
        for (size_t n = 0; n < total; ++n) {
            Page& pg = doc.GetPage(n);
            // The bottom passed here has to be the limit that the first pass used for the same
            // page, or the rows would not fit the frame.
            Itens(pg, folhas[n].topo, itens, folhas[n].de, folhas[n].ate, n == 0 ? fimPrimeira : kRodape);
            if (n == 0) DadosAdicionais(pg, fimPrimeira + 1);
            // Replaces the placeholder "FOLHA" drawn by Identificacao, so the second of three
            // pages reads "FOLHA 2/3". std::get throws if the position does not hold a text, so
            // nothing may be inserted ahead of it on the page after the first pass.
            std::get<report::TextItem>(pg.Items()[textosFolha[n]]).text =
                "FOLHA " + std::to_string(n + 1) + "/" + std::to_string(total);
        }
        return doc;
    }

private:
    // The section title and the column heads above the first item row.
    static constexpr double kCabecalhoItens = 9;

    // The blocks above the items: all of them on the first page, the
    // identification alone on the others. Answers where the items begin.
    double Cabecalho(Page& pg, bool primeira) {
        // Continuation pages have no stub and begin at 5 mm. On the first page each block takes
        // the y that the previous one answered, so an optional or taller block moves the ones
        // below without further changes.
        double topo = primeira ? Canhoto(pg) : 5;
        topo = Identificacao(pg, topo);
        if (!primeira) return topo;
        topo = Destinatario(pg, topo);
        topo = LocalEntrega(pg, topo);
        topo = Duplicatas(pg, topo);
        topo = Impostos(pg, topo);
        return Transporte(pg, topo);
    }

    // The stub has fixed positions: its boxes go from 5 to 21 mm, the cut line is at 23 and the
    // next block starts at 25.
    double Canhoto(Page& pg) {
        const std::string texto = "RECEBEMOS DE " + Texto(emit_, "xNome") +
                                  " OS PRODUTOS E/OU SERVIÇOS CONSTANTES DA NOTA FISCAL ELETRÔNICA INDICADA AO LADO";
        pg.AddRect(Rect{kEsq, 5, 160, 7});
        report::TextItem& t = pg.AddText(Rect{kEsq + 0.6, 5.3, 158, 6.4}, texto, Conteudo(6));
        t.wordWrap = true;
        // Left empty on purpose in print: whoever receives the goods fills in the date and the
        // signature.
        Campo(pg, kEsq, 12, 40, 9, "DATA DE RECEBIMENTO", "");
        Campo(pg, kEsq + 40, 12, 120, 9, "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR", "");
        pg.AddRect(Rect{kEsq + 160, 5, 40, 16});
        pg.AddText(Rect{kEsq + 160, 6, 40, 5}, "NF-e", Conteudo(10, true), Align::Center);
        pg.AddText(Rect{kEsq + 160, 11, 40, 4}, "Nº " + numero_, Conteudo(8, true), Align::Center);
        pg.AddText(Rect{kEsq + 160, 15.5, 40, 4}, "SÉRIE " + serie_, Conteudo(8, true), Align::Center);
        // The cut line.
        for (double x = kEsq; x < kEsq + kLarg; x += 2) pg.AddLine(x, 23, std::min(x + 1, kEsq + kLarg), 23, 0.15);
        return 25;
    }

    // Keeps in folha_ where the page's "FOLHA n/N" stands among its items,
    // for the page numbers to be written in.
    double Identificacao(Page& pg, double y) {
        xml::Node end = emit_.Child("enderEmit");
        // Issuer.
        pg.AddRect(Rect{kEsq, y, 80, 32});
        // The text ends at 79 mm from the left margin either way: 1 + 78 alone, 24 + 55 beside the
        // 22 mm logo.
        double xTexto = kEsq + 1, largTexto = 78;
        if (logo_) {
            Logotipo(pg, Rect{kEsq + 1, y + 1, 22, 22}, logo_);
            xTexto = kEsq + 24;
            largTexto = 55;
        }
        pg.AddText(Rect{kEsq, y + 0.5, 80, 3}, "IDENTIFICAÇÃO DO EMITENTE", Rotulo(), Align::Center);
        report::TextItem& nome = pg.AddText(Rect{xTexto, y + 4, largTexto, 8}, Texto(emit_, "xNome"), Conteudo(8, true),
                                            Align::Center);
        nome.wordWrap = true;
        std::string endereco = Logradouro(end) + "\n" + Texto(end, "xBairro") + " - " + Cep(Texto(end, "CEP")) +
                               "\n" + Texto(end, "xMun") + " - " + Texto(end, "UF");
        if (!Texto(end, "fone").empty()) endereco += "\nFone: " + Telefone(Texto(end, "fone"));
        report::TextItem& e = pg.AddText(Rect{xTexto, y + 13, largTexto, 18}, endereco, Conteudo(6.5), Align::Center);
        e.wordWrap = true;

        // Document.
        const double xd = kEsq + 80;
        pg.AddRect(Rect{xd, y, 32, 32});
        pg.AddText(Rect{xd, y + 1, 32, 5}, "DANFE", Conteudo(12, true), Align::Center);
        report::TextItem& sub = pg.AddText(Rect{xd + 1, y + 6, 30, 7}, "DOCUMENTO AUXILIAR DA NOTA FISCAL ELETRÔNICA",
                                           Conteudo(6), Align::Center);
        sub.wordWrap = true;
        pg.AddText(Rect{xd + 2, y + 14, 20, 3}, "0 - ENTRADA", Conteudo(6));
        pg.AddText(Rect{xd + 2, y + 17, 20, 3}, "1 - SAÍDA", Conteudo(6));
        pg.AddRect(Rect{xd + 23, y + 14, 6, 6});
        // tpNF is 0 or 1, the same digits as in the legend at its left, so it goes into the box as
        // it is.
        pg.AddText(Rect{xd + 23, y + 14.5, 6, 5}, Texto(ide_, "tpNF"), Conteudo(10, true), Align::Center);
        pg.AddText(Rect{xd, y + 21, 32, 3.5}, "Nº " + numero_, Conteudo(8, true), Align::Center);
        pg.AddText(Rect{xd, y + 24.5, 32, 3.5}, "SÉRIE " + serie_, Conteudo(8, true), Align::Center);
        // The size before the addition is the position the next item will get. This line has to
        // stay directly before the text it points to.
        folha_ = pg.Items().size();
        pg.AddText(Rect{xd, y + 28, 32, 3.5}, "FOLHA", Conteudo(7), Align::Center);

        // Key.
        const double xc = xd + 32, wc = kLarg - 112;
        QuadroChave(pg, xc, y, wc, {13, 8, 11, 7}, chave_,
                    "Consulta de autenticidade no portal nacional da NF-e www.nfe.fazenda.gov.br/portal ou no site da "
                    "Sefaz Autorizadora");
        y += 32;

        Campo(pg, kEsq, y, 112, 7, "NATUREZA DA OPERAÇÃO", Texto(ide_, "natOp"));
        Campo(pg, kEsq + 112, y, 88, 7, "PROTOCOLO DE AUTORIZAÇÃO DE USO", Protocolo(p_.infProt), Align::Center, 8,
              true);
        y += 7;
        Campo(pg, kEsq, y, 67, 7, "INSCRIÇÃO ESTADUAL", Texto(emit_, "IE"));
        Campo(pg, kEsq + 67, y, 67, 7, "INSCRIÇÃO ESTADUAL DO SUBST. TRIBUT.", Texto(emit_, "IEST"));
        Campo(pg, kEsq + 134, y, 66, 7, "CNPJ / CPF", DocumentoParte(emit_));
        // The last row's 7 mm and a gap of 1 mm, the spacing that the other blocks down to the
        // transport also leave.
        return y + 8;
    }

    double Destinatario(Page& pg, double y) {
        xml::Node dest = inf_.Child("dest"), end = dest.Child("enderDest");
        Secao(pg, kEsq, y, "DESTINATÁRIO / REMETENTE");
        y += 3;
        // One XML field with date and time feeds two boxes: the date in the second row and the
        // hour in the third.
        const std::string saida = Texto(ide_, "dhSaiEnt");
        Campo(pg, kEsq, y, 120, 7, "NOME / RAZÃO SOCIAL", Texto(dest, "xNome"));
        Campo(pg, kEsq + 120, y, 50, 7, "CNPJ / CPF", DocumentoParte(dest), Align::Center);
        Campo(pg, kEsq + 170, y, 30, 7, "DATA DA EMISSÃO", Data(Texto(ide_, "dhEmi")), Align::Center);
        y += 7;
        Campo(pg, kEsq, y, 100, 7, "ENDEREÇO", Logradouro(end));
        Campo(pg, kEsq + 100, y, 45, 7, "BAIRRO / DISTRITO", Texto(end, "xBairro"));
        Campo(pg, kEsq + 145, y, 25, 7, "CEP", Cep(Texto(end, "CEP")), Align::Center);
        Campo(pg, kEsq + 170, y, 30, 7, "DATA DA SAÍDA/ENTRADA", Data(saida), Align::Center);
        y += 7;
        Campo(pg, kEsq, y, 80, 7, "MUNICÍPIO", Texto(end, "xMun"));
        Campo(pg, kEsq + 80, y, 35, 7, "FONE / FAX", Telefone(Texto(end, "fone")));
        Campo(pg, kEsq + 115, y, 10, 7, "UF", Texto(end, "UF"), Align::Center);
        Campo(pg, kEsq + 125, y, 45, 7, "INSCRIÇÃO ESTADUAL", Texto(dest, "IE"));
        Campo(pg, kEsq + 170, y, 30, 7, "HORA DA SAÍDA/ENTRADA", Hora(saida), Align::Center);
        return y + 8;
    }

    // Where the goods are delivered when it is not the recipient's address
    // (the note's entrega group); nothing when the note has none.
    double LocalEntrega(Page& pg, double y) {
        xml::Node ent = inf_.Child("entrega");
        // Answering y unchanged makes the instalments move up into the space. With the group
        // present the block takes 3 + 7 + 8 = 18 mm.
        if (!ent) return y;
        Secao(pg, kEsq, y, "LOCAL DE ENTREGA");
        y += 3;
        Campo(pg, kEsq, y, 100, 7, "NOME / RAZÃO SOCIAL", Texto(ent, "xNome"));
        Campo(pg, kEsq + 100, y, 40, 7, "CNPJ / CPF", DocumentoParte(ent), Align::Center);
        Campo(pg, kEsq + 140, y, 30, 7, "INSCRIÇÃO ESTADUAL", Texto(ent, "IE"));
        Campo(pg, kEsq + 170, y, 30, 7, "FONE / FAX", Telefone(Texto(ent, "fone")));
        y += 7;
        // The address fields lie directly in the entrega group, not in a group of their own as the
        // recipient's do, so ent itself is passed.
        Campo(pg, kEsq, y, 80, 7, "ENDEREÇO", Logradouro(ent));
        Campo(pg, kEsq + 80, y, 40, 7, "BAIRRO / DISTRITO", Texto(ent, "xBairro"));
        Campo(pg, kEsq + 120, y, 20, 7, "CEP", Cep(Texto(ent, "CEP")), Align::Center);
        Campo(pg, kEsq + 140, y, 50, 7, "MUNICÍPIO", Texto(ent, "xMun"));
        Campo(pg, kEsq + 190, y, 10, 7, "UF", Texto(ent, "UF"), Align::Center);
        return y + 8;
    }

    double Duplicatas(Page& pg, double y) {
        std::vector<xml::Node> dups = No(inf_, "cobr").Children("dup");
        Secao(pg, kEsq, y, "FATURA / DUPLICATAS");
        y += 3;
        // Six instalments a row; the block keeps one row when there are none.
        const int porLinha = 6;
        // Division rounded up: 13 instalments give (13 + 5) / 6 = 3 rows. At most two rows are
        // shown, so 12 of the 13 are printed and the block never takes more than 14 mm from the
        // items.
        const int linhas = std::max<int>(1, (static_cast<int>(dups.size()) + porLinha - 1) / porLinha);
        const int mostradas = std::min(2, linhas);
        const double w = kLarg / porLinha;
        pg.AddRect(Rect{kEsq, y, kLarg, 7.0 * mostradas});
        for (size_t i = 0; i < dups.size() && i < static_cast<size_t>(porLinha * mostradas); ++i) {
            // The remainder gives the column and the quotient the row: instalment 7, counted from
            // zero, stands in column 1 of row 1.
            const double x = kEsq + (i % porLinha) * w, yy = y + (i / porLinha) * 7.0;
            const std::string texto = "Nº " + Texto(dups[i], "nDup") + "\nVenc. " + Data(Texto(dups[i], "dVenc")) +
                                      "\nR$ " + Valor(Texto(dups[i], "vDup"));
            pg.AddText(Rect{x + 1, yy + 0.3, w - 2, 6.6}, texto, Conteudo(5.5));
        }
        return y + 7.0 * mostradas + 1;
    }

    double Impostos(Page& pg, double y) {
        xml::Node t = No(inf_, "total/ICMSTot");
        Secao(pg, kEsq, y, "CÁLCULO DO IMPOSTO");
        y += 3;
        struct C {
            const char* rotulo;
            const char* tag;
        };
        // The two rows are drawn by one loop, a pair for each column, so both lists need exactly
        // eight entries. A tag is a field of ICMSTot.
        const C linha1[] = {{"BASE DE CÁLC. DO ICMS", "vBC"},        {"VALOR DO ICMS", "vICMS"},
                            {"BASE DE CÁLC. ICMS S.T.", "vBCST"},    {"VALOR DO ICMS SUBST.", "vST"},
                            {"V. IMP. IMPORTAÇÃO", "vII"},           {"V. ICMS UF REMET.", "vICMSUFRemet"},
                            {"V. FCP UF DEST.", "vFCPUFDest"},       {"V. TOTAL PRODUTOS", "vProd"}};
        const C linha2[] = {{"VALOR DO FRETE", "vFrete"},            {"VALOR DO SEGURO", "vSeg"},
                            {"DESCONTO", "vDesc"},                   {"OUTRAS DESPESAS", "vOutro"},
                            {"VALOR TOTAL IPI", "vIPI"},             {"V. ICMS UF DEST.", "vICMSUFDest"},
                            {"V. TOT. TRIB.", "vTotTrib"},           {"V. TOTAL DA NOTA", "vNF"}};
        const double w = kLarg / 8;
        for (int i = 0; i < 8; ++i) {
            Campo(pg, kEsq + i * w, y, w, 7, linha1[i].rotulo, Valor(Texto(t, linha1[i].tag)), Align::Right);
            // The last column of the second row is the note's total, the only one of these sixteen
            // in bold.
            Campo(pg, kEsq + i * w, y + 7, w, 7, linha2[i].rotulo, Valor(Texto(t, linha2[i].tag)), Align::Right, 8,
                  i == 7);
        }
        y += 14;
        // The consumption-tax reform's totals, on a row of their own when
        // the note carries them: IBS and CBS and the total they make with
        // the note's value.
        xml::Node total = inf_.Child("total"), reforma = total.Child("IBSCBSTot");
        // Either of the two groups is enough for the row. It adds 7 mm to the block, which leaves
        // less of the first page to the items.
        if (reforma || total.Child("vNFTot")) {
            // These paths start at total and not at ICMSTot, since vNFTot lies beside IBSCBSTot.
            // Four fields of double width fill the same row as eight.
            const C linha3[] = {{"BASE DE CÁLC. IBS/CBS", "IBSCBSTot/vBCIBSCBS"},
                                {"VALOR DO IBS", "IBSCBSTot/gIBS/vIBS"},
                                {"VALOR DA CBS", "IBSCBSTot/gCBS/vCBS"},
                                {"VALOR TOTAL DA NF-E", "vNFTot"}};
            for (int i = 0; i < 4; ++i)
                Campo(pg, kEsq + i * 2 * w, y, 2 * w, 7, linha3[i].rotulo, Valor(Texto(total, linha3[i].tag)),
                      Align::Right, 8, i == 3);
            y += 7;
        }
        return y + 1;
    }

    double Transporte(Page& pg, double y) {
        xml::Node tr = inf_.Child("transp"), ta = tr.Child("transporta"), vei = tr.Child("veicTransp");
        xml::Node vol = tr.Child("vol");
        Secao(pg, kEsq, y, "TRANSPORTADOR / VOLUMES TRANSPORTADOS");
        y += 3;
        Campo(pg, kEsq, y, 70, 7, "NOME / RAZÃO SOCIAL", Texto(ta, "xNome"));
        Campo(pg, kEsq + 70, y, 32, 7, "FRETE POR CONTA", ModalidadeFrete(Texto(tr, "modFrete")));
        Campo(pg, kEsq + 102, y, 22, 7, "CÓDIGO ANTT", Texto(vei, "RNTC"));
        Campo(pg, kEsq + 124, y, 22, 7, "PLACA DO VEÍCULO", Texto(vei, "placa"));
        Campo(pg, kEsq + 146, y, 10, 7, "UF", Texto(vei, "UF"), Align::Center);
        Campo(pg, kEsq + 156, y, 44, 7, "CNPJ / CPF", DocumentoParte(ta));
        y += 7;
        Campo(pg, kEsq, y, 90, 7, "ENDEREÇO", Texto(ta, "xEnder"));
        Campo(pg, kEsq + 90, y, 56, 7, "MUNICÍPIO", Texto(ta, "xMun"));
        Campo(pg, kEsq + 146, y, 10, 7, "UF", Texto(ta, "UF"), Align::Center);
        Campo(pg, kEsq + 156, y, 44, 7, "INSCRIÇÃO ESTADUAL", Texto(ta, "IE"));
        y += 7;
        Campo(pg, kEsq, y, 28, 7, "QUANTIDADE", Texto(vol, "qVol"), Align::Right);
        Campo(pg, kEsq + 28, y, 36, 7, "ESPÉCIE", Texto(vol, "esp"));
        Campo(pg, kEsq + 64, y, 36, 7, "MARCA", Texto(vol, "marca"));
        Campo(pg, kEsq + 100, y, 36, 7, "NUMERAÇÃO", Texto(vol, "nVol"));
        Campo(pg, kEsq + 136, y, 32, 7, "PESO BRUTO", Valor(Texto(vol, "pesoB"), 3), Align::Right);
        Campo(pg, kEsq + 168, y, 32, 7, "PESO LÍQUIDO", Valor(Texto(vol, "pesoL"), 3), Align::Right);
        return y + 8;
    }

    // Draws the items [de, ate) in a frame that reaches down to fim even when the rows end
    // earlier, with the column lines along its whole height.
    void Itens(Page& pg, double y, const std::vector<Item>& itens, size_t de, size_t ate, double fim) {
        Secao(pg, kEsq, y, "DADOS DOS PRODUTOS / SERVIÇOS");
        y += 3;
        const double topo = y;
        pg.AddRect(Rect{kEsq, topo, kLarg, fim - topo});
        double x = kEsq;
        for (const Coluna& c : kColunas) {
            report::TextItem& t = pg.AddText(Rect{x + 0.3, y + 0.5, c.largura - 0.6, 5}, c.titulo, Rotulo(), Align::Center);
            t.wordWrap = true;
            x += c.largura;
            // The line after the last column is skipped, because the frame already has that edge.
            if (x < kEsq + kLarg) pg.AddLine(x, topo, x, fim, 0.15);
        }
        // The 3 mm of the title and these 6 make the 9 of kCabecalhoItens. Monta counts on that
        // sum for the page breaks, so the three have to change together.
        y += 6;
        pg.AddLine(kEsq, y, kEsq + kLarg, y, 0.2);
        const report::Font fonte = FonteItem();
        for (size_t i = de; i < ate; ++i) {
            x = kEsq;
            for (size_t c = 0; c < kNumColunas; ++c) {
                // The cell loses 0.5 mm at each side. For the description this gives the 53 mm
                // used in LeItens, and a different margin here would change where the lines break.
                report::TextItem& t = pg.AddText(Rect{x + 0.5, y + 0.4, kColunas[c].largura - 1, itens[i].altura - 0.4},
                                                 itens[i].celulas[c], fonte, kColunas[c].align);
                t.wordWrap = c == 1;
                x += kColunas[c].largura;
            }
            // The same step that Monta added up when it chose the page breaks.
            y += itens[i].altura;
            pg.AddLine(kEsq, y, kEsq + kLarg, y, 0.05);
        }
    }

    void DadosAdicionais(Page& pg, double y) {
        xml::Node adic = inf_.Child("infAdic");
        Secao(pg, kEsq, y, "DADOS ADICIONAIS");
        y += 3;
        std::string texto = Texto(adic, "infCpl");
        const std::string fisco = Texto(adic, "infAdFisco");
        // Here the issuer's text comes first and the tax authority's after it, with a line break
        // only when both exist.
        if (!fisco.empty()) texto += (texto.empty() ? "" : "\n") + fisco;
        // In homologation the notice is put ahead of the other text, so it is also the first thing
        // read in this block, besides the mark across the page.
        if (Texto(ide_, "tpAmb") == "2")
            texto = "NF-E EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL\n" + texto;
        Campo(pg, kEsq, y, 130, kRodape - y, "INFORMAÇÕES COMPLEMENTARES", texto, Align::Left, 6);
        Campo(pg, kEsq + 130, y, 70, kRodape - y, "RESERVADO AO FISCO", "");
    }

    Partes p_;
    std::shared_ptr<const report::Image> logo_;
    xml::Node inf_, ide_, emit_;
    std::string chave_, numero_, serie_;
    // Valid only right after Cabecalho, as the next page overwrites it; Monta therefore copies it
    // into its list at once.
    size_t folha_ = 0;
};

}  // namespace

// A new Danfe is built for each call, so nothing is carried over from one note to the next.
report::Document MontaDanfe(const std::string& xml, const std::string& logotipo) {
    return Danfe(xml, logotipo).Monta();
}

}  // namespace fiscal
