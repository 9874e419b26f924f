// The certificate and transit-guide form (see the header).
#include "printing/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"

#include <algorithm>
#include <vector>

#include "frame/U_Funcoes.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/db/query.h"
#include "platform/report/dotmatrix.h"
#include "platform/report/printer.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"
#include "printing/U_ExportacaoConfigurada.h"

namespace korva {

// The print routines receive the address of this pointer and reach the form through it. The
// destructor clears it if it still points to the form being destroyed.
TF_Rel_Nota_Avulsa_Certificado_Inspecao* F_Rel_Nota_Avulsa_Certificado_Inspecao = nullptr;

namespace {

// One selection shared by all instances of the form, created on first use. It can be empty, so
// ImprimeBloco tests it before calling it.
SelecaoNFe& Selecao() {
    static SelecaoNFe selecao;
    return selecao;
}

// The certificate data of one exit invoice: one row per description, unit,
// product and invoice. `tulbane` adds the product's code with the plant's
// SIF number (and groups by it) and leaves the issue date out.
std::string SqlRelatorio(bool tulbane) {
    // Used both as a selected column and in the GROUP BY, so the two texts cannot drift apart.
    // Oracle rejects a plain column that is not grouped.
    const std::string produtoSif = "P.CODIGO_PRODUTO || '/' || E.SIF";
    // The smallest and largest client name, city and address travel side by side so that the outer
    // query can tell one value from several. The product comes by LEFT JOIN: an item without one
    // still gives a row, under its own description.
    std::string interno =
        "SELECT NVL(P.DESCRICAO_CERTIFICADO, I.DESCRICAO) DESCRICAO, I.UNIDADE VOLUME1,\n"
        "       E.CIDADE || ' - ' || E.UF PONTO_EMBARQUE, E.CIDADE, E.ENDERECO ENDERECO_ORIGEM,\n"
        "       E.RAZAO_SOCIAL REMETENTE, E.RAZAO_SOCIAL EMBARCADOR,\n"
        "       NVL((SELECT MAX(X.MARCA) FROM KORVA_MAT.NOTA_SAIDA X\n"
        "             WHERE X.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA), ' ') MARCA,\n"
        "       E.ESTABELECIMENTO_ORIGEM, E.SIF,\n"
        "       MIN(C.RAZAO_SOCIAL) CONSIGNATARIO_INI, MAX(C.RAZAO_SOCIAL) CONSIGNATARIO_FIM,\n"
        "       MIN(C.CIDADE || ' - ' || C.UF) DESTINO_INI, MAX(C.CIDADE || ' - ' || C.UF) DESTINO_FIM,\n"
        "       MIN(C.ENDERECO || ' ' || C.NUMERO) ENDERECO_DESTINO_INI,\n"
        "       MAX(C.ENDERECO || ' ' || C.NUMERO) ENDERECO_DESTINO_FIM,\n"
        "       SUM(I.QUANTIDADE) QUANTIDADE, SUM(I.PESO) PESO,\n";
    // The column added here needs its counterpart in the GROUP BY below: the issue date in one
    // variant, the product code with SIF in the other. Change both places together.
    if (!tulbane) interno += "       N.DATA_EMISSAO,\n";
    else interno += "       " + produtoSif + " CODIGO_PRODUTO_SIF,\n";
    interno +=
        "       P.NATUREZA_VOLUME VOLUME2, P.CODIGO_PRODUTO PRODUTO, N.NOTA_SAIDA\n"
        "  FROM KORVA_MAT.NOTA_SAIDA N\n"
        " INNER JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE\n"
        " INNER JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA\n"
        " INNER JOIN KORVA_MAT.ITEM_NOTA_SERVICO I ON I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA\n"
        "  LEFT JOIN KORVA_VEN.PRODUTO P ON P.CODIGO_PRODUTO = I.CODIGO_PRODUTO\n"
        " WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA\n"
        "   AND N.SITUACAO = 'I'\n"
        " GROUP BY NVL(P.DESCRICAO_CERTIFICADO, I.DESCRICAO), I.UNIDADE, P.CODIGO_PRODUTO, N.NOTA_SAIDA,\n"
        "          N.SEQUENCIAL_NOTA_SAIDA, E.CIDADE, E.UF, E.ENDERECO, E.RAZAO_SOCIAL, E.ESTABELECIMENTO_ORIGEM,\n"
        "          E.SIF, P.NATUREZA_VOLUME";
    interno += tulbane ? ", " + produtoSif : ", N.DATA_EMISSAO";
    // The inner query is pasted in five times: once for the rows, and four times for the lowest
    // and highest invoice number, the row count and the total weight, which repeat on each row.
    // Numbers 120 and 120 give "120", while 120 and 125 give "120 a 125". A minimum that differs
    // from its maximum becomes DIVERSOS, and an item without a product shows its own unit as the
    // volume kind.
    return "SELECT /*PRG 6005*/ R.*,\n"
           "       CASE WHEN R.NOTA_INI = R.NOTA_FIM THEN TO_CHAR(R.NOTA_INI)\n"
           "            ELSE R.NOTA_INI || ' a ' || R.NOTA_FIM END NOTAS,\n"
           "       DECODE(R.CONSIGNATARIO_INI, R.CONSIGNATARIO_FIM, R.CONSIGNATARIO_INI, 'DIVERSOS') CONSIGNATARIO,\n"
           "       DECODE(R.DESTINO_INI, R.DESTINO_FIM, R.DESTINO_INI, 'DIVERSOS') DESTINO,\n"
           "       DECODE(R.ENDERECO_DESTINO_INI, R.ENDERECO_DESTINO_FIM, R.ENDERECO_DESTINO_INI, 'DIVERSOS')\n"
           "         ENDERECO_DESTINO,\n"
           "       CASE WHEN R.PRODUTO IS NULL THEN R.VOLUME1 ELSE R.VOLUME2 END NATUREZA_VOLUME\n"
           "  FROM (SELECT G.*,\n"
           "               (SELECT MIN(G2.NOTA_SAIDA) FROM (" + interno + ") G2) NOTA_INI,\n"
           "               (SELECT MAX(G2.NOTA_SAIDA) FROM (" + interno + ") G2) NOTA_FIM,\n"
           "               (SELECT COUNT(*) FROM (" + interno + ") G2) QUANTIDADE_TOTAL,\n"
           "               (SELECT SUM(G2.PESO) FROM (" + interno + ") G2) PESO_TOTAL\n"
           "          FROM (" + interno + ") G) R\n"
           " ORDER BY R.DESCRICAO";
}

// ---------------------------------------------------------------- page table

enum Tipo { Guia = 0, Certificado = 1 };

// Lines, columns, lines per inch (6, 8) and font (17, 20 cpi); 0 keeps the
// value in force. The first row of a kind whose names hold the configured
// one applies; a kind's row without names is its "any other".
struct Pagina {
    Tipo tipo;
    std::vector<const char*> nomes;
    int linhas, colunas, lpi, fonte;
};
// Both kinds must keep their row without names, because PaginaDe falls back on it without a test.
// As an example, the Cormeva guide gets 57 lines of 155 columns at 8 lines per inch and 20 cpi,
// while the Calvento certificate changes only the line count, to 51.
const Pagina kPaginas[] = {
    {Guia, {"ex_impressao_guia_transito_zentrava_para"}, 51, 136, 0, 0},
    {Guia,
     {"ex_impressao_guia_transito_cormeva", "ex_ImpressaoGuiaTransitoCormevaBelvoro",
      "ex_impressao_guia_transito_cormeva_olmira"},
     57, 155, 8, 20},
    {Guia, {"ex_impressao_guia_transito_belvoro"}, 44, 136, 6, 20},
    {Guia, {"ex_impressao_guia_transito_dravenna"}, 64, 160, 8, 17},
    {Guia, {"ex_impressao_guia_transito_castrevi"}, 51, 136, 6, 17},
    {Guia, {"ex_ImpressaoGuiaTransitoUlmarco"}, 48, 133, 6, 17},
    {Guia, {"ex_impressao_guia_transito_terbosa"}, 64, 133, 8, 17},
    {Guia, {"ex_impressao_guia_transito_tulbane_mirevo"}, 48, 136, 0, 0},
    // "kelmiro": edible products 63 × 140 at 8; the others as here.
    {Guia, {"ex_impressao_guia_transito_kelmiro"}, 44, 136, 6, 17},
    {Guia, {"ex_impressao_guia_transito_tressolin"}, 44, 136, 6, 17},
    {Guia, {}, 44, 136, 0, 0},
    {Certificado,
     {"ex_impressao_certificado_sanitario_calvento", "ex_impressao_certificado_sanitario_zentrava_para"},
     51, 0, 0, 0},
    {Certificado,
     {"ex_impressao_certificado_sanitario_cormeva", "ex_impressao_certificado_sanitario_ostrana",
      "ex_impressao_certificado_sanitario_cormeva_olmira", "ex_ImpressaoCertificadoSanitarioCormevaBelvoro",
      "ex_impressao_certificado_sanitario_cormeva_pradelo"},
     57, 155, 8, 20},
    {Certificado, {"ex_impressao_certificado_sanitario_dravenna"}, 64, 160, 8, 17},
    {Certificado, {"ex_ImpressaoCertificadoSanitarioUlmarco"}, 48, 133, 6, 17},
    {Certificado, {"ex_impressao_certificado_sanitario_terbosa"}, 64, 133, 8, 17},
    {Certificado, {"ex_impressao_certificado_sanitario_kelmiro"}, 44, 136, 6, 17},
    {Certificado, {"ex_impressao_certificado_sanitario_tressolin"}, 48, 136, 6, 17},
    {Certificado, {}, 44, 0, 0, 0},
};

// B_VisualizaClick compares these with the configured name to pick a special query or layout. The
// spelling must equal the one in kPaginas, or the page and the special case no longer go together.
const char* const kGuiaKelmiro = "ex_impressao_guia_transito_kelmiro";
const char* const kGuiaTressolin = "ex_impressao_guia_transito_tressolin";
const char* const kGuiaBelvoro = "ex_impressao_guia_transito_belvoro";

// Only 8 and 20 are told apart: another nonzero lpi means six lines per inch, and another nonzero
// font means 17 cpi. It must run before the job is opened with the new page.
void AplicaPagina(report::TRDprint& rd, const Pagina& p) {
    if (p.linhas) rd.TamanhoQteLinhas = p.linhas;
    if (p.colunas) rd.TamanhoQteColunas = p.colunas;
    if (p.lpi) rd.TamanhoQteLPP = p.lpi == 8 ? report::Oito : report::Seis;
    if (p.fonte) rd.FonteTamanhoPadrao = p.fonte == 20 ? report::S20cpp : report::S17cpp;
}

// The routines a kind may call: the names its page table knows.
std::vector<std::string> RotinasDo(Tipo tipo) {
    // B_VisualizaClick hands this list on with the configured name, so a new routine has to be
    // entered in kPaginas. The row without names adds nothing.
    std::vector<std::string> nomes;
    for (const Pagina& p : kPaginas)
        if (p.tipo == tipo) nomes.insert(nomes.end(), p.nomes.begin(), p.nomes.end());
    return nomes;
}

// The match is exact, including upper and lower case. The nameless row is only remembered during
// the scan, so its position in the table does not matter; an unknown name ends up with it.
const Pagina& PaginaDe(Tipo tipo, const std::string& nome) {
    const Pagina* outra = nullptr;
    for (const Pagina& p : kPaginas) {
        if (p.tipo != tipo) continue;
        if (p.nomes.empty()) outra = &p;
        for (const char* n : p.nomes)
            if (nome == n) return p;
    }
    return *outra;
}

// ---------------------------------------------------------------- closing blocks

// The items of a closing block, in the order they print.
enum Item {
    // The values index both the rows of kCelulas and the texts in ImprimeBloco, so a new item
    // needs its table row at the same position. kItens stays last, as it gives the size of both.
    iNotas, iSerie, iPeso, iQuantidade, iGraus, iPontoEmbarque, iRemetente, iEmbarcador, iOrigem, iCidadeNFe,
    iEmpresaNFe, iFirma, iDiversosConsignatario, iConsignatario, iSif, iEmpresaNFe2, iTransporte,
    iTransporteComDados, iDiversosDestino, iDestino, iHoraLacre, iNumeroLacre, iVias, iCidade, iDia, iMes, iAno,
    kItens
};

// The placements: certificate N and M, Tulbane guide N and M, Tulbane-Mirevo
// guide N and M, Dravenna (both kinds), Castrevi guide.
enum Colocacao { cCertN, cCertM, cTulN, cTulM, cMirN, cMirM, cDravenna, cCastrevi, kColocacoes };

struct Celula {
    // The line is absolute, but the form's Col is added to the column on printing, which shifts
    // the whole block sideways.
    int lin, col;  // lin 0: not printed
};

const Celula kCelulas[kItens][kColocacoes] = {
    /* NOTAS */ {{23, 32}, {23, 24}, {23, 32}, {23, 25}, {24, 25}, {24, 25}, {38, 25}, {24, 25}},
    /* series */ {{23, 60}, {23, 44}, {23, 60}, {23, 55}, {24, 28}, {24, 55}, {38, 83}, {24, 55}},
    /* weight */ {{23, 76}, {23, 66}, {23, 76}, {23, 71}, {24, 92}, {24, 71}, {0, 0}, {24, 71}},
    /* quantity */ {{23, 97}, {23, 87}, {23, 97}, {23, 92}, {24, 92}, {24, 92}, {0, 0}, {24, 89}},
    /* degrees */ {{23, 113}, {23, 103}, {23, 113}, {23, 107}, {24, 107}, {24, 107}, {38, 135}, {24, 107}},
    /* PONTO_EMBARQUE */ {{0, 0}, {26, 31}, {0, 0}, {24, 31}, {0, 0}, {26, 26}, {41, 34}, {27, 28}},
    /* REMETENTE */ {{0, 0}, {26, 95}, {0, 0}, {24, 95}, {0, 0}, {26, 87}, {41, 101}, {27, 88}},
    /* EMBARCADOR */ {{0, 0}, {28, 97}, {0, 0}, {26, 97}, {0, 0}, {28, 87}, {43, 100}, {29, 90}},
    /* origin */ {{0, 0}, {0, 0}, {0, 0}, {26, 41}, {0, 0}, {28, 27}, {43, 41}, {29, 36}},
    /* NF-e city */ {{26, 37}, {26, 37}, {26, 37}, {26, 37}, {28, 37}, {28, 37}, {0, 0}, {29, 37}},
    /* NF-e company */ {{26, 103}, {26, 103}, {26, 103}, {26, 103}, {0, 0}, {0, 0}, {43, 41}, {29, 103}},
    /* firm text */ {{27, 33}, {27, 25}, {27, 33}, {25, 28}, {27, 26}, {27, 26}, {0, 0}, {28, 26}},
    /* "DIVERSOS" */ {{27, 103}, {27, 89}, {27, 103}, {25, 98}, {27, 90}, {27, 90}, {42, 103}, {28, 90}},
    /* Consignatario_Ini */ {{26, 95}, {27, 99}, {27, 103}, {25, 98}, {27, 87}, {27, 87}, {42, 103}, {28, 90}},
    /* "S.I.F. " */ {{28, 47}, {28, 47}, {28, 47}, {28, 47}, {0, 0}, {0, 0}, {43, 41}, {29, 47}},
    /* NF-e company */ {{28, 103}, {28, 103}, {28, 103}, {28, 103}, {28, 103}, {28, 103}, {0, 0}, {29, 103}},
    /* transport */ {{29, 35}, {29, 28}, {28, 35}, {27, 30}, {29, 26}, {29, 26}, {44, 33}, {30, 27}},
    /* "Rodoviário - " */ {{29, 39}, {29, 39}, {29, 39}, {29, 39}, {29, 26}, {29, 26}, {44, 33}, {30, 39}},
    /* "DIVERSOS" */ {{29, 96}, {29, 96}, {27, 92}, {27, 92}, {29, 87}, {29, 87}, {44, 98}, {30, 87}},
    /* DESTINO */ {{29, 96}, {29, 92}, {29, 96}, {27, 92}, {29, 87}, {29, 87}, {44, 98}, {30, 87}},
    /* seal time */ {{30, 47}, {30, 38}, {30, 47}, {28, 40}, {30, 50}, {30, 30}, {45, 48}, {31, 38}},
    /* seal number */ {{30, 100}, {30, 89}, {30, 100}, {28, 96}, {30, 87}, {30, 87}, {46, 30}, {31, 89}},
    /* copies */ {{31, 87}, {31, 79}, {31, 87}, {29, 80}, {31, 60}, {31, 56}, {47, 99}, {32, 78}},
    /* CIDADE */ {{0, 0}, {0, 0}, {0, 0}, {32, 25}, {0, 0}, {34, 23}, {51, 68}, {35, 28}},
    /* day */ {{34, 94}, {34, 87}, {34, 94}, {32, 77}, {34, 75}, {34, 70}, {51, 114}, {35, 73}},
    /* month */ {{34, 106}, {34, 97}, {34, 106}, {32, 95}, {34, 95}, {34, 93}, {51, 125}, {35, 96}},
    /* year */ {{34, 135}, {34, 122}, {34, 135}, {32, 126}, {34, 120}, {34, 117}, {51, 151}, {35, 121}},
};

// The blocks: their placement under "METODO_C" and otherwise, the firm text,
// and the settings column of the plant number after "S.I.F.".
struct Bloco {
    // The "METODO_C" placement comes first here, whereas Colocacao lists each N before its M.
    Colocacao m, n;
    // Printed as it stands, except in the Castrevi placement, where the plant number is appended
    // to it.
    const char* firma;
    const char* sif;
};
// These index kBlocos, so both lists must keep the same order.
enum { bCertificado, bCertificadoDravenna, bTulbane, bTulbaneMirevo, bGuiaDravenna, bCastrevi };
// Dravenna and Castrevi name the same placement twice: the "METODO_C" setting makes no difference
// to where their blocks print.
const Bloco kBlocos[] = {
    {cCertM, cCertN, "TULBANE", "SIF_CERTIFICADO_TULBANE"},
    {cDravenna, cDravenna, "", "SIF_CERTIFICADO_DRAVENNA"},
    {cTulM, cTulN, "TULBANE", "SIF_CERTIFICADO_TULBANE"},
    {cMirM, cMirN, "TULBANE", ""},
    {cDravenna, cDravenna, "", "SIF_CERTIFICADO_DRAVENNA"},
    {cCastrevi, cCastrevi, "CASTREVI - S.I.F.: ", "SIF_CERTIFICADO_CASTREVI"},
};

}  // namespace

// Installs a new source for the NF-e data and hands back the previous one, so a caller can put it
// back when done. The change applies to all instances of the form.
SelecaoNFe RegistraSelecaoNFe(SelecaoNFe selecao) {
    SelecaoNFe anterior = std::move(Selecao());
    Selecao() = std::move(selecao);
    return anterior;
}

// ---------------------------------------------------------------- form

TF_Rel_Nota_Avulsa_Certificado_Inspecao::TF_Rel_Nota_Avulsa_Certificado_Inspecao(ui::Component* owner)
    : TF_Print_Form(owner) {
    Name = "F_Rel_Nota_Avulsa_Certificado_Inspecao";
    Caption = "Parâmetros de Impressão do Certificado / Guia";
    SetBounds(0, 0, 560, 432);

    using namespace desenho;
    rgTipoDocumento = Cria<ui::RadioGroup>(this, this, "rgTipoDocumento", 12, 44, 530, 56);
    rgTipoDocumento->Caption = "Tipo Documento";
    rgTipoDocumento->Columns = 2;
    // The order must match Tipo, since B_VisualizaClick compares the item index directly with Guia
    // (0) and Certificado (1).
    rgTipoDocumento->Items = std::vector<std::string>{"Guia Trânsito", "Certificado Sanitário"};
    // Nothing is chosen at first, and printing is refused until the user picks a document.
    rgTipoDocumento->ItemIndex = -1;
    // Puts a label at `t` and its field 16 below. Fields created without it use the same offset by
    // hand: edGrau2 stands at 124 next to labels at 108.
    auto edicao = [this](const char* nome, const char* rotulo, int l, int t, int w) {
        Rotulo(this, this, std::string("lbl") + nome, rotulo, l, t);
        return Cria<ui::Edit>(this, this, nome, l, t + 16, w, 21);
    };
    edSerie = edicao("edSerie", "Série", 12, 108, 60);
    edSerie->Text = "1";
    edGrau1 = edicao("edGrau1", "Graus", 84, 108, 50);
    edGrau1->Text = "0";
    edGrau2 = Cria<ui::Edit>(this, this, "edGrau2", 138, 124, 70, 21);
    edGrau2->Text = "GRAUS";
    edVias = edicao("edVias", "Vias", 220, 108, 40);
    edVias->Text = "3";
    Rotulo(this, this, "lblAdrockDateTimeEdit3", "Hora Lacre", 272, 108);
    AdrockDateTimeEdit3 = Cria<ui::MaskEdit>(this, this, "AdrockDateTimeEdit3", 272, 124, 60, 21);
    AdrockDateTimeEdit3->EditMask = "!90:00;1;_";
    edNumeroLacre = edicao("edNumeroLacre", "Número Lacre", 344, 108, 120);
    edtEstabelecimentoOrigem = edicao("edtEstabelecimentoOrigem", "Estabelecimento de Origem", 12, 156, 330);
    edtEstabelecimentoOrigem->CharCase = ui::CharCase::ecUpperCase;
    LblSIF = Rotulo(this, this, "LblSIF", "SIF", 354, 156);
    EdtSif = Cria<ui::Edit>(this, this, "EdtSif", 354, 172, 90, 21);
    edMeioTransporte = edicao("edMeioTransporte", "Meio Transporte", 12, 204, 330);
    edMeioTransporte->CharCase = ui::CharCase::ecUpperCase;
    edPlaca = edicao("edPlaca", "Placa", 354, 204, 90);
    edPlaca->CharCase = ui::CharCase::ecUpperCase;
    Rotulo(this, this, "lblMemo1", "Observações", 12, 252);
    Memo1 = Cria<ui::Memo>(this, this, "Memo1", 12, 268, 530, 110);

    // An Epson-compatible form through the spooler, on the current queue.
    RDprint1 = std::make_unique<report::TRDprint>();
    RDprint1->UsaGerenciadorImpr = true;
    RDprint1->OpcoesPreview.Preview = false;
    // These values hold until AplicaPagina replaces them, and a 0 in kPaginas does not. If the
    // first print uses the certificate row without names, it runs with 44 lines and still 142
    // columns.
    RDprint1->TamanhoQteColunas = 142;
    RDprint1->TamanhoQteLinhas = 44;
    RDprint1->TamanhoQteLPP = report::Seis;
    RDprint1->FonteTamanhoPadrao = report::S17cpp;
    RDprint1->Copias = 1;
    RDprint1->Acentuacao = false;

    auto consulta = [](const char* nome, const std::string& sql) {
        auto q = std::make_unique<db::Query>("Data_Base");
        q->Name = nome;
        q->SQL.SetText(sql);
        return q;
    };
    Q_Relatorio = consulta("Q_Relatorio", SqlRelatorio(false));
    // B_VisualizaClick copies the text of this query into Q_Relatorio when the Belvoro guide is
    // configured, so the code that reads Q_Relatorio needs no second path.
    Q_RelatorioTulbane = consulta("Q_RelatorioTulbane", SqlRelatorio(true));
    Q_Verifica_Imprime_Dados = consulta(
        "Q_Verifica_Imprime_Dados",
        "SELECT /*PRG 6005*/ IMPRIME_DADOS_CERTIFICADO FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
    // For a null column NVL supplies the same defaults the fields got above: series 1, 0 degrees,
    // 3 copies. If the company has no row at all, FormShow leaves those fields as they are.
    Q_Parametro_Impressao =
        consulta("Q_Parametro_Impressao",
                 "SELECT /*PRG 6005*/ NVL(SERIE_CERTIFICADO, '1') SERIE, NVL(GRAUS_CERTIFICADO, 0) GRAUS,\n"
                 "       NVL(VIAS_CERTIFICADO, 3) VIAS, INFORMAR_NUMERO_SIF\n"
                 "  FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
}

TF_Rel_Nota_Avulsa_Certificado_Inspecao::~TF_Rel_Nota_Avulsa_Certificado_Inspecao() {
    // The test matters when a second instance exists: destroying one form must not clear a pointer
    // that belongs to the other.
    if (F_Rel_Nota_Avulsa_Certificado_Inspecao == this) F_Rel_Nota_Avulsa_Certificado_Inspecao = nullptr;
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::FormShow(ui::Component* Sender) {
    TF_Print_Form::FormShow(Sender);
    // Both queries are reopened on each showing, so they follow the current company. They stay
    // open afterwards, and ImprimeDadosCertificado reads the first one during printing.
    for (db::Query* q : {Q_Verifica_Imprime_Dados.get(), Q_Parametro_Impressao.get()}) {
        q->Close();
        q->ParamByName("CODIGO_EMPRESA").SetAsFloat(CodigoEmpresa);
        q->Open();
    }
    if (!Q_Parametro_Impressao->IsEmpty()) {
        edSerie->Text = Texto(Q_Parametro_Impressao->FieldByName("SERIE"));
        edGrau1->Text = rtl::FloatToStr(Numero(Q_Parametro_Impressao->FieldByName("GRAUS")));
        edVias->Text = rtl::FloatToStr(Numero(Q_Parametro_Impressao->FieldByName("VIAS")));
    }
    const bool informaSif = Numero(Q_Parametro_Impressao->FieldByName("INFORMAR_NUMERO_SIF")) == 1;
    // ImprimeBloco puts this text into the origin line even when the field is hidden, so it is
    // emptied when the company does not report the number.
    EdtSif->Text = informaSif ? Texto(BuscaValorCampo("KORVA_FIS.EMPRESA", "SIF", "CODIGO_EMPRESA", "",
                                                      rtl::FloatToStr(Numero(EmpresaAtual()))))
                              : std::string();
    EdtSif->Visible = informaSif;
    LblSIF->Visible = informaSif;
}

// Sender is passed on unchanged because it decides the output: B_VisualizaClick turns the preview
// on only for B_Visualiza and Visualiza1, so this button goes straight to the printer.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::B_ImprimeClick(ui::Component* Sender) { B_VisualizaClick(Sender); }

// Runs one print from start to end: choose the document, open the invoice data, set the page, open
// the job, call the configured routine, then close or abort. The routine works on the form's open
// query and open job, so those steps must come before the call.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::B_VisualizaClick(ui::Component* Sender) {
    const int tipo = rgTipoDocumento->ItemIndex();
    if (tipo != Guia && tipo != Certificado) {
        ui::MessageDlg("Informe o tipo de Documento para imprimir!", ui::MsgDlgType::mtInformation, ui::mbOK);
        return;
    }
    const std::string guia = NomeExportacaoConfigurada("imprime_guia_transito");
    const std::string certificado = NomeExportacaoConfigurada("imprime_certificado_inspecao");
    Q_Relatorio->Close();
    if (guia == kGuiaBelvoro) Q_Relatorio->SQL.SetText(Q_RelatorioTulbane->SQL.Text());
    Q_Relatorio->ParamByName("SEQUENCIAL_NOTA_SAIDA").SetAsFloat(SequencialNotaSaida);
    Q_Relatorio->Open();
    if (Q_Relatorio->IsEmpty()) Recusa("Não há produtos para imprimir!", ui::MsgDlgType::mtError);

    RDprint1->OpcoesPreview.Preview = Sender == B_Visualiza || Sender == Visualiza1;
    const std::string& nome = tipo == Guia ? guia : certificado;
    if (tipo == Guia) {
        RDprint1->TamanhoQteLinhas = 44;
        RDprint1->TamanhoQteColunas = 136;
        // Asked only for the two guides that have layouts by product kind. The value is stored in
        // the form and is also used below to choose the Kelmiro page.
        if (nome == kGuiaKelmiro || nome == kGuiaTressolin) layout_comestivel = VerificaProdutoComestivelNaoComestivel();
    }
    AplicaPagina(*RDprint1, PaginaDe(tipo == Guia ? Guia : Certificado, nome));
    // Has to follow the table's page, which it overrides: a nonzero result replaces 44 lines of
    // 136 columns with 63 lines of 140.
    if (tipo == Guia && nome == kGuiaKelmiro && layout_comestivel != 0)
        AplicaPagina(*RDprint1, Pagina{Guia, {}, 63, 140, 8, 17});

    RDprint1->Abrir();
    // Set only after the routine has returned. Both a caught loading error and an exception that
    // leaves this method therefore find it false, and the job is aborted. The guard is created
    // after Abrir, so an earlier exit never aborts a job that was not opened.
    bool impresso = false;
    // A call that fails drops the opened job: nothing half-printed reaches the queue.
    rtl::ScopeExit fecha([&] {
        if (impresso)
            RDprint1->Fechar();
        else
            RDprint1->Abortar();
    });
    try {
        // The library gives back an untyped entry point, and the cast is the only statement of its
        // signature. The compiler cannot check it, so ExportacaoCertificado and the exported
        // routines have to change together.
        auto rotina = reinterpret_cast<ExportacaoCertificado>(ExportacaoDaBiblioteca(nome, RotinasDo(tipo == Guia ? Guia : Certificado)));
        // The argument is the address of the global pointer and not `this`, so the global must
        // point to this form by now.
        rotina(&F_Rel_Nota_Avulsa_Certificado_Inspecao);
        impresso = true;
    } catch (const ErroCarregandoDll&) {
        ui::MessageDlg(tipo == Certificado ? "Não foi possível executar a impressão do(s) certificado(s) sanitário!"
                                           : "Não foi possível executar a impressão da(s) guia(s) de transito!",
                       ui::MsgDlgType::mtError, ui::mbOK);
    }
}

// ---------------------------------------------------------------- helpers

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::VerificaDiversos() {
    // The two end values are refreshed on each call, but the decision is made once and kept while
    // ChecouDiversos stays set. It needs both the consignee and the destination to differ from the
    // initial ones; if only one differs, the block prints the names and not DIVERSOS. The _Ini
    // values must be filled before the first call.
    Consignatario_Fim = Texto(Q_Relatorio->FieldByName("CONSIGNATARIO"));
    Destino_Fim = Texto(Q_Relatorio->FieldByName("DESTINO"));
    if (ChecouDiversos) return;
    ImprimeDiversos = Consignatario_Fim != Consignatario_Ini && Destino_Fim != Destino_Ini;
    ChecouDiversos = true;
}

std::string TF_Rel_Nota_Avulsa_Certificado_Inspecao::RemoveChar(const std::string& Line) {
    // A carriage return or line feed is replaced by a space, not removed, so the text keeps its
    // length. The scan covers as many characters as the trimmed text has.
    std::string linha = Line;
    const size_t n = std::min(linha.size(), rtl::Trim(linha).size());
    for (size_t i = 0; i < n; ++i)
        if (linha[i] == '\r' || linha[i] == '\n') linha[i] = ' ';
    return linha;
}

int TF_Rel_Nota_Avulsa_Certificado_Inspecao::VerificaProdutoComestivelNaoComestivel() {
    // Reads the edible flag through the invoice number and company, unlike the report query, which
    // uses the invoice's sequence. Items without a product drop out by the inner join, a null flag
    // counts as 0, and the value returned is that of the first row.
    db::Query q("Data_Base");
    q.SQL.SetText(
        "SELECT /*PRG#8939*/ DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL\n"
        "  FROM KORVA_MAT.NOTA_SAIDA N\n"
        " INNER JOIN KORVA_MAT.ITEM_NOTA_SERVICO I ON I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA\n"
        " INNER JOIN KORVA_VEN.PRODUTO PROD ON PROD.CODIGO_PRODUTO = I.CODIGO_PRODUTO\n"
        " WHERE N.NOTA_SAIDA = :NOTA_SAIDA AND N.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    q.ParamByName("NOTA_SAIDA").SetAsFloat(NotaSaida);
    q.ParamByName("CODIGO_EMPRESA").SetAsFloat(CodigoEmpresa);
    q.Open();
    if (q.IsEmpty()) Recusa("Não há produtos para imprimir!", ui::MsgDlgType::mtError);
    return static_cast<int>(Numero(q.FieldByName("COMESTIVEL")));
}

bool TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeDadosCertificado() {
    // A closed query or a company without a parameter row counts as "no", so the optional NF-e
    // data stay off unless the setting is exactly 1.
    return Q_Verifica_Imprime_Dados->Active() && !Q_Verifica_Imprime_Dados->IsEmpty() &&
           Numero(Q_Verifica_Imprime_Dados->FieldByName("IMPRIME_DADOS_CERTIFICADO")) == 1;
}

// Prints the closing block in two passes: it first builds the text of each item, then walks the
// items and lets the placement table and the two switches, `dados` and ImprimeDiversos, decide
// which of them appear. Total_Peso, Total_Quantidade, Consignatario_Ini and ImprimeDiversos must
// have their final values before the call.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeBloco(int indice) {
    const Bloco& bloco = kBlocos[indice];
    // The setting is read on each call, so a change takes effect with the next block printed.
    const Colocacao c = Texto(BuscaConfiguracao("calculo_faturamento")) == "METODO_C" ? bloco.m : bloco.n;
    const bool dados = ImprimeDadosCertificado();
    const std::string sif = *bloco.sif ? Texto(BuscaConfiguracao(bloco.sif)) : std::string();
    std::string cidadeNFe, empresaNFe;
    // The first test asks whether a source is registered, the second pair of parentheses calls it.
    // A null, closed or empty dataset leaves both names blank, and the block still prints.
    if (Selecao())
        if (db::Dataset* nfe = Selecao()(); nfe && nfe->Active() && !nfe->IsEmpty()) {
            cidadeNFe = Texto(nfe->FieldByName("CIDADE"));
            empresaNFe = Texto(nfe->FieldByName("NOME_EMPRESA"));
        }
    db::Query& r = *Q_Relatorio;
    auto campo = [&r](const char* nome) { return r.Active() ? Texto(r.FindField(nome)) : std::string(); };
    std::string origem = campo("ESTABELECIMENTO_ORIGEM") + "- S.I.F " + EdtSif->Text();
    // Only in the Castrevi placement does a typed origin replace the whole text, including the
    // S.I.F. part. A field holding just blanks counts as not filled in.
    if (c == cCastrevi && !rtl::Trim(edtEstabelecimentoOrigem->Text()).empty()) origem = edtEstabelecimentoOrigem->Text();
    rtl::TDateTime data = rtl::Now();
    // The Tulbane variant of the query has no DATA_EMISSAO column, so its presence is tested
    // before the field is read. Without a usable issue date, and in the other placements, the
    // block carries today's date.
    if (c == cCastrevi && r.Active() && r.FindField("DATA_EMISSAO") && !r.FieldByName("DATA_EMISSAO").IsNull())
        data = r.FieldByName("DATA_EMISSAO").AsDateTime();
    int ano = 0, mes = 0, dia = 0;
    rtl::DecodeDate(data, ano, mes, dia);

    std::string textos[kItens];
    textos[iNotas] = campo("NOTAS");
    textos[iSerie] = edSerie->Text();
    // The fixed width keeps the end of the number in place whatever its size: 1234.5 takes nine
    // characters with its separators and is right-aligned in 15.
    textos[iPeso] = AlinhaDireita(rtl::FormatFloat(",0.000", Total_Peso), 15);
    textos[iQuantidade] = AlinhaDireita(rtl::FormatFloat(",0.00", Total_Quantidade), 10);
    textos[iGraus] = edGrau1->Text() + " " + edGrau2->Text();
    textos[iPontoEmbarque] = campo("PONTO_EMBARQUE");
    textos[iRemetente] = campo("REMETENTE");
    textos[iEmbarcador] = campo("EMBARCADOR");
    textos[iOrigem] = origem;
    textos[iCidadeNFe] = cidadeNFe;
    textos[iEmpresaNFe] = empresaNFe;
    // The Castrevi text ends in a caption for the plant number, so the number follows it here and
    // not in an item of its own.
    textos[iFirma] = std::string(bloco.firma) + (c == cCastrevi ? sif : std::string());
    textos[iDiversosConsignatario] = "DIVERSOS";
    textos[iConsignatario] = Consignatario_Ini;
    textos[iSif] = "S.I.F. " + sif;
    // The two Mirevo placements take at most 35 characters of the company name; the others print
    // it in full.
    textos[iEmpresaNFe2] = (c == cMirN || c == cMirM) ? rtl::LeftStr(empresaNFe, 35) : empresaNFe;
    textos[iTransporte] = edMeioTransporte->Text();
    textos[iTransporteComDados] = "Rodoviário - " + edMeioTransporte->Text();
    textos[iDiversosDestino] = "DIVERSOS";
    textos[iDestino] = campo("DESTINO");
    textos[iHoraLacre] = AdrockDateTimeEdit3->Text();
    textos[iNumeroLacre] = edNumeroLacre->Text();
    // An empty field is read as 0 and prints as 00; 3 prints as 03.
    textos[iVias] = rtl::FormatFloat("00", rtl::StrToFloat(rtl::Trim(edVias->Text()).empty() ? "0" : edVias->Text()));
    // Right-aligning the city in 24 characters puts the comma in the 25th, next to the day that
    // follows on the same line. A nine-letter city gets 15 blanks in front.
    textos[iCidade] = AlinhaDireita(campo("CIDADE"), 24) + ",";
    textos[iDia] = rtl::FormatFloat("00", dia);
    textos[iMes] = NomeMes(static_cast<uint8_t>(mes));
    // The Mirevo "METODO_C" placement takes a two-digit year: 2031 % 100 gives 31, and 2005 gives
    // 05. The others print all four digits.
    textos[iAno] = c == cMirM ? rtl::FormatFloat("00", ano % 100) : std::to_string(ano);

    for (int item = 0; item < kItens; ++item) {
        const Celula& celula = kCelulas[item][c];
        if (celula.lin == 0) continue;
        // Inside this switch `continue` goes on to the next item and leaves this one out, while
        // `break` leads to the print call below.
        switch (item) {
            case iCidadeNFe: case iEmpresaNFe: case iSif: case iEmpresaNFe2: case iTransporteComDados:
                if (!dados) continue;
                break;
            // The counterpart of iTransporteComDados: exactly one of the two passes this test, so
            // the means of transport appears either alone or after "Rodoviário - ". They may
            // therefore share a cell, as they do in the Dravenna column.
            case iTransporte:
                if (dados) continue;
                break;
            case iOrigem:
                if (c == cDravenna && dados) continue;
                break;
            // DIVERSOS and the actual name exclude each other in the same way, for the consignee
            // and for the destination, which often occupy the same cell.
            case iDiversosConsignatario: case iDiversosDestino:
                if (!ImprimeDiversos) continue;
                break;
            case iConsignatario: case iDestino:
                if (ImprimeDiversos) continue;
                break;
            default:
                break;
        }
        // The place and date print in the normal font, everything else condensed.
        if (item == iCidade || item == iDia || item == iMes || item == iAno)
            RDprint1->Imp(celula.lin, Col + celula.col, textos[item]);
        else
            RDprint1->ImpF(celula.lin, Col + celula.col, textos[item], {report::comp17});
    }
}

// The public methods from here on differ only in the kBlocos row they choose. A new closing block
// needs an index, a row at the same position and a method like these.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisCertificadoSanitario() { ImprimeBloco(bCertificado); }
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisCertificadoSanitarioDravenna() {
    ImprimeBloco(bCertificadoDravenna);
}
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisGuiaTransitoTulbane() { ImprimeBloco(bTulbane); }
// Mirevo has its own row because its cells differ from the other Tulbane guide and some items have
// none, such as the S.I.F. line.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisGuiaTransitoTulbaneMirevo() {
    ImprimeBloco(bTulbaneMirevo);
}
// The output equals that of the Dravenna certificate, since both rows hold the same values. With
// separate rows one document can change without the other.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisGuiaTransitoDravenna() { ImprimeBloco(bGuiaDravenna); }
// The Castrevi placement has the most rules of its own in ImprimeBloco: the typed origin, the
// invoice's issue date and the plant number inside the firm text.
void TF_Rel_Nota_Avulsa_Certificado_Inspecao::ImprimeTotaisGuiaTransitoCastrevi() { ImprimeBloco(bCastrevi); }

}  // namespace korva
