// The delivery receipts and the stub list of the e-document screens.
#include "edoc/common/U_eDocComprovante.h"

#include "edoc/common/U_eDocImpressao.h"
#include "frame/U_KORVA.h"
#include "frame/forms/C_Relatorio_Default.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Preview.h"
#include "platform/report/barcode.h"
#include "platform/report/dataset_source.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/ui/application.h"

namespace korva {

namespace {

void comprovante_Reabre(db::Query* q, const std::string& parametro, const rtl::Variant& valor) {
    q->Close();
    q->ParamByName(parametro).SetValue(valor);
    q->Open();
}

void comprovante_Formata(db::Dataset& d) {
    FormataColunas(d, {"VALOR_UNITARIO", "VALOR_TOTAL", "VALOR_ICMS_ST", "VALOR", "TOTAL_NOTA", "PESO_TOTAL"}, "#,0.00");
    FormataColunas(d, {"DATA_VENCIMENTO", "DATA_EMISSAO", "DATA_ABATE"}, "dd/mm/yyyy");
}

// To the screen in the viewer, or to the printer named.
void comprovante_Sai(ui::Component* dono, report::BandedReport& r, bool visualiza, const std::string& impressora) {
    if (visualiza) {
        auto* preview = ui::Create<TF_Preview>(dono);
        rtl::ScopeExit libera([preview] { preview->Free(); });
        preview->Execute(&r);
        return;
    }
    report::PrintOptions opcoes;
    opcoes.queue = impressora;
    opcoes.jobName = r.Title;
    ImprimeRelatorio(r, opcoes);
}

report::Label& comprovante_Rotulo(report::Band& b, const std::string& nome, const report::Rect& box,
                                  const std::string& texto, double tamanho = 7, bool negrito = true) {
    report::Label& l = b.AddLabel(nome, box, texto);
    l.font.Size = tamanho;
    l.font.Bold = negrito;
    return l;
}

report::DBText& comprovante_Campo(report::Band& b, const std::string& nome, const report::Rect& box,
                                  const std::string& campo, double tamanho = 7) {
    report::DBText& t = b.AddDBText(nome, box, campo);
    t.font.Size = tamanho;
    return t;
}

}  // namespace

TComprovanteEntrega::TComprovanteEntrega(ui::Component* dono, db::Query* parametrosVendas)
    : Q_ParametrosVendas(parametrosVendas) {
    Q_ComprovanteQuebra = CriaConsulta(dono, "Q_ComprovanteQuebra");
    Q_ComprovanteQuebra->SQL.SetText(
        "SELECT Q.ID_NOTA_FISCAL, Q.NUMERO_DOCUMENTO, Q.QUEBRA, Q.QUEBRA_FINAL,"
        "       Q.QUEBRA * :LINHAS - (:LINHAS - 1) INICIO_SELECAO, Q.QUEBRA * :LINHAS FIM_SELECAO"
        "  FROM (SELECT DISTINCT L.ID_NOTA_FISCAL, L.NUMERO_DOCUMENTO, CEIL(L.LINHA / :LINHAS) QUEBRA,"
        "               CEIL(L.ITENS / :LINHAS) QUEBRA_FINAL"
        "          FROM (SELECT I.ID_NOTA_FISCAL, NF.NUMERO_DOCUMENTO,"
        "                       ROW_NUMBER() OVER (PARTITION BY I.ID_NOTA_FISCAL ORDER BY I.NUMERO_ITEM, I.ID_ITEM_NOTA) LINHA,"
        "                       COUNT(*) OVER (PARTITION BY I.ID_NOTA_FISCAL) ITENS"
        "                  FROM KORVA_NFE.ITEM_NOTA I"
        "                  JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL"
        "                 WHERE I.ID_NOTA_FISCAL IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 1)) L) Q"
        " ORDER BY Q.NUMERO_DOCUMENTO, Q.ID_NOTA_FISCAL, Q.QUEBRA");
    Q_Comprovante = CriaConsulta(dono, "Q_Comprovante");
    Q_Comprovante->SQL.SetText(
        "SELECT L.* FROM ("
        "SELECT I.ID_NOTA_FISCAL, ROW_NUMBER() OVER (ORDER BY I.NUMERO_ITEM, I.ID_ITEM_NOTA) LINHA,"
        "       I.CODIGO_PRODUTO, I.DESCRICAO, NVL(I.QUANTIDADE_COMERCIAL, I.QUANTIDADE) QUANTIDADE,"
        "       I.QUANTIDADE PESO, I.UNIDADE, I.VALOR_UNITARIO, NVL(I.VALOR_ICMS_ST, 0) VALOR_ICMS_ST,"
        "       ROUND(DECODE(I.UNIDADE, 'KG', I.QUANTIDADE, NVL(I.QUANTIDADE_COMERCIAL, I.QUANTIDADE)) * I.VALOR_UNITARIO"
        "             + NVL(I.VALOR_ICMS_ST, 0), 2) VALOR_TOTAL,"
        "       NF.NUMERO_DOCUMENTO, NF.SERIE, NF.DATA_EMISSAO, NF.NOME_DEST, E.FANTASIA FANTASIA_DEST,"
        "       E.ENDERECO || ', ' || E.NUMERO || ' - ' || E.BAIRRO ENDERECO_DEST,"
        "       E.CIDADE || ' - ' || E.UF || '  CEP ' || E.CEP CIDADE_DEST, E.FONE FONE_DEST,"
        "       EMP.RAZAO_SOCIAL EMITENTE, EMP.CGC CNPJ_EMITENTE, P.NUMERO_PEDIDO, P.SEQUENCIAL_PEDIDO,"
        "       P.ORDEM_CARREGAMENTO, CP.DESCRICAO CATEGORIA, R.NUMERO_ROMANEIO, R.PLACA_VEICULO,"
        "       EC.DESCRICAO ESPECIE_COBRANCA, CPG.DESCRICAO CONDICAO_PAGAMENTO"
        "  FROM KORVA_NFE.ITEM_NOTA I"
        "  JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL"
        "  LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = NF.ID_ENTIDADE_DEST"
        "  LEFT JOIN KORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = NF.CODIGO_EMPRESA"
        "  LEFT JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL"
        "  LEFT JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
        "  LEFT JOIN KORVA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = NS.SEQUENCIAL_CATEGORIA_PEDIDO"
        "  LEFT JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO"
        "  LEFT JOIN KORVA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = NVL(NS.ID_ESPECIE_COBRANCA, P.ID_ESPECIE_COBRANCA)"
        "  LEFT JOIN KORVA_VEN.CONDICAO_PAGAMENTO CPG ON CPG.CODIGO_CONDICAO_PAGAMENTO = P.CODIGO_CONDICAO_PAGAMENTO"
        " WHERE I.ID_NOTA_FISCAL = :ID_NOTA_FISCAL) L"
        " WHERE L.LINHA BETWEEN :INICIO AND :FIM"
        " ORDER BY L.LINHA");
    Q_Comprovante->AfterOpen = [](db::Dataset& d) { comprovante_Formata(d); };
    Q_ComprovanteTitulos = CriaConsulta(dono, "Q_ComprovanteTitulos");
    Q_ComprovanteTitulos->SQL.SetText(
        "SELECT /*9038*/ T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.VALOR"
        "  FROM KORVA_MAT.NOTA_SAIDA NS"
        "  JOIN KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA"
        "  JOIN KORVA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER"
        " WHERE NS.ID_NOTA_FISCAL = :ID_NOTA_FISCAL"
        " ORDER BY T.DATA_VENCIMENTO, T.NUMERO_TITULO");
    Q_ComprovanteTitulos->AfterOpen = [](db::Dataset& d) { comprovante_Formata(d); };
    Q_ComprovanteTotal = CriaConsulta(dono, "Q_ComprovanteTotal");
    Q_ComprovanteTotal->SQL.SetText(
        "SELECT /*9038*/ COUNT(*) ITENS, SUM(NVL(I.QUANTIDADE_COMERCIAL, I.QUANTIDADE)) VOLUMES,"
        "       SUM(I.QUANTIDADE) PESO_TOTAL,"
        "       SUM(ROUND(DECODE(I.UNIDADE, 'KG', I.QUANTIDADE, NVL(I.QUANTIDADE_COMERCIAL, I.QUANTIDADE))"
        "                 * I.VALOR_UNITARIO + NVL(I.VALOR_ICMS_ST, 0), 2)) TOTAL_NOTA,"
        "       'Recebemos de ' || MAX(NF.NOME_DEST) || ' - CNPJ/CPF ' || MAX(E.CPF_CNPJ) || ' a importância de R$ ' ||"
        "       TO_CHAR(SUM(ROUND(DECODE(I.UNIDADE, 'KG', I.QUANTIDADE, NVL(I.QUANTIDADE_COMERCIAL, I.QUANTIDADE))"
        "                 * I.VALOR_UNITARIO + NVL(I.VALOR_ICMS_ST, 0), 2)), 'FM999G999G990D00') ||"
        "       ' referente à nota fiscal ' || MAX(NF.NUMERO_DOCUMENTO) || '.' DADOS_RECIBO"
        "  FROM KORVA_NFE.ITEM_NOTA I"
        "  JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL"
        "  LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = NF.ID_ENTIDADE_DEST"
        " WHERE I.ID_NOTA_FISCAL = :ID_NOTA_FISCAL");
    Q_ComprovanteTotal->AfterOpen = [](db::Dataset& d) { comprovante_Formata(d); };
    Q_ComprovanteRastreabilidade = CriaConsulta(dono, "Q_ComprovanteRastreabilidade");
    Q_ComprovanteRastreabilidade->SQL.SetText(
        "SELECT R.ESPECIE, R.SEQUENCIA_ABATE, R.DATA_ABATE, R.QUANTIDADE, R.PRODUTO, R.PESO, R.VALOR"
        "  FROM KORVA_VEN.VW_RASTREABILIDADE_COMPROVANTE R"
        " WHERE R.SEQUENCIAL_PEDIDO IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 13)"
        " ORDER BY R.DATA_ABATE, R.SEQUENCIA_ABATE, R.PRODUTO");
    Q_ComprovanteRastreabilidade->AfterOpen = [](db::Dataset& d) { comprovante_Formata(d); };
    Monta();
}

TComprovanteEntrega::~TComprovanteEntrega() = default;

void TComprovanteEntrega::Monta() {
    paginas_ = std::make_unique<report::DatasetSource>(*Q_ComprovanteQuebra);
    itens_ = std::make_unique<report::DatasetSource>(*Q_Comprovante);
    titulos_ = std::make_unique<report::DatasetSource>(*Q_ComprovanteTitulos);
    ppComprovante = std::make_unique<report::BandedReport>();
    report::BandedReport& r = *ppComprovante;
    r.Title = "Comprovante de Entrega";
    r.Page = report::PageSize::A4();
    r.Margins = {8, 8, 8, 8};
    r.PrintIfEmpty = false;
    r.DataSet = paginas_.get();
    r.BeforePrint = [this](report::BandedReport&) {
        detalheImpresso_ = false;
        rastreabilidade_ = false;
    };

    // One group per receipt page: its header is the page's heading.
    report::Group& pagina = r.AddGroup("ppGroupPagina", "");
    pagina.Key = [](const report::RowSource& s) {
        return s.Value("ID_NOTA_FISCAL").ToString() + "/" + s.Value("QUEBRA").ToString();
    };
    report::Band& titulo = r.AddBand(report::BandKind::GroupHeader, "ppTitleBand4", 52);
    pagina.Header = &titulo;
    comprovante_Rotulo(titulo, "ppLabelTituloComprovante", {0, 0, 120, 7}, "Comprovante de Entrega", 13);
    comprovante_Rotulo(titulo, "ppLabelDocumento", {125, 1, 20, 5}, "Documento", 8);
    comprovante_Campo(titulo, "ppDBDocumento", {146, 1, 24, 5}, "NUMERO_DOCUMENTO", 9).font.Bold = true;
    comprovante_Rotulo(titulo, "ppLabelPag", {150, 7, 10, 4}, "Pag.", 7, false);
    comprovante_Rotulo(titulo, "ppLabelPagina", {160, 7, 8, 4}, "", 7, false).Alignment = report::Align::Right;
    comprovante_Rotulo(titulo, "ppLabelBarra", {168, 7, 3, 4}, "/", 7, false);
    comprovante_Rotulo(titulo, "ppLabelUltimaPagina", {171, 7, 8, 4}, "", 7, false);
    comprovante_Rotulo(titulo, "ppLabelVia", {180, 7, 14, 4}, "1a. Via", 7);
    titulo.AddShape("ppLinhaTitulo", {0, 12, 194, 0});
    struct CampoTitulo {
        const char* rotulo;
        const char* campo;
        double x, y, wr, wc;
    };
    static const CampoTitulo kCampos[] = {
        {"Emitente:", "EMITENTE", 0, 14, 16, 100},       {"CNPJ:", "CNPJ_EMITENTE", 120, 14, 10, 64},
        {"Cliente:", "NOME_DEST", 0, 19, 16, 100},       {"Emissão:", "DATA_EMISSAO", 120, 19, 15, 59},
        {"", "FANTASIA_DEST", 16, 23, 0, 100},           {"Pedido:", "NUMERO_PEDIDO", 120, 23, 15, 59},
        {"", "ENDERECO_DEST", 16, 27, 0, 100},           {"Categoria:", "CATEGORIA", 120, 27, 17, 57},
        {"", "CIDADE_DEST", 16, 31, 0, 100},             {"Agente:", "ESPECIE_COBRANCA", 120, 31, 15, 59},
        {"Fone:", "FONE_DEST", 0, 35, 16, 100},          {"Ordem Embarque/Entrega:", "ORDEM_CARREGAMENTO", 120, 35, 38, 36},
        {"Romaneio:", "NUMERO_ROMANEIO", 0, 39, 16, 40}, {"Placa:", "PLACA_VEICULO", 60, 39, 12, 40},
    };
    int n = 0;
    for (const CampoTitulo& c : kCampos) {
        ++n;
        if (*c.rotulo) comprovante_Rotulo(titulo, "ppLabelCab" + std::to_string(n), {c.x, c.y, c.wr, 4}, c.rotulo);
        comprovante_Campo(titulo, "ppDBCab" + std::to_string(n), {c.x + c.wr, c.y, c.wc, 4}, c.campo);
    }
    titulo.AddShape("ppLinhaColunas", {0, 45, 194, 0});
    struct Coluna {
        const char* titulo;
        const char* campo;
        double x, w;
        bool direita;
    };
    static const Coluna kColunas[] = {
        {"Produto", "CODIGO_PRODUTO", 0, 18, false}, {"Descrição", "DESCRICAO", 19, 75, false},
        {"Qtde", "QUANTIDADE", 95, 15, true},        {"Peso", "PESO", 111, 17, true},
        {"Und.", "UNIDADE", 130, 9, false},          {"Unitário", "VALOR_UNITARIO", 140, 17, true},
        {"Total", "VALOR_TOTAL", 158, 20, true},     {"ICMS ST", "VALOR_ICMS_ST", 179, 15, true},
    };
    report::Band& linhas = r.AddBand(report::BandKind::Detail, "ppDetailBand8", 0.1);
    report::Band& item = r.AddBand(report::BandKind::SubDetail, "ppDetailBand10", 4.2);
    item.DataSet = itens_.get();
    n = 0;
    for (const Coluna& c : kColunas) {
        ++n;
        report::Label& t = comprovante_Rotulo(titulo, "ppLabelColuna" + std::to_string(n), {c.x, 46.5, c.w, 4}, c.titulo);
        report::DBText& v = comprovante_Campo(item, std::string("ppDBItem") + c.campo, {c.x, 0.2, c.w, 4}, c.campo);
        if (c.direita) {
            t.Alignment = report::Align::Right;
            v.Alignment = report::Align::Right;
        }
    }
    titulo.BeforePrint = [this](report::Band& b, bool&) {
        // Each receipt page starts a sheet of its own.
        b.ForceNewPage = detalheImpresso_;
        ppTitleBand4BeforePrint();
    };
    linhas.BeforePrint = [this](report::Band&, bool&) { ppDetailBand8BeforePrint(); };
    item.AfterPrint = [this](report::Band&) { ppDetailBand10AfterPrint(); };

    report::Band& rodapeNota = r.AddBand(report::BandKind::GroupFooter, "ppGroupFooterBand4", 46);
    pagina.Footer = &rodapeNota;
    rodapeNota.AddShape("ppLinhaRodapeNota", {0, 1, 194, 0});
    comprovante_Rotulo(rodapeNota, "ppLabelVencimentos", {0, 2, 30, 4}, "Vencimentos");
    rodapeNota.AddMemo("ppMemoVencimentos", {0, 6, 90, 16}).font.Size = 7;
    comprovante_Rotulo(rodapeNota, "ppLabelContinua", {100, 4, 94, 5}, "............ continua na próxima página ............", 8, false)
        .Alignment = report::Align::Center;
    comprovante_Rotulo(rodapeNota, "ppLabelItens", {100, 2, 14, 4}, "Itens");
    comprovante_Rotulo(rodapeNota, "ppLabelItensValor", {114, 2, 12, 4}, "", 7, false);
    comprovante_Rotulo(rodapeNota, "ppLabelVolumes", {128, 2, 14, 4}, "Volumes");
    comprovante_Rotulo(rodapeNota, "ppLabelPeso", {156, 2, 12, 4}, "Peso");
    comprovante_Rotulo(rodapeNota, "ppLabelTotalTexto", {100, 7, 40, 4}, "Total Geral R$");
    comprovante_Rotulo(rodapeNota, "ppLabelVolumesValor", {142, 2, 14, 4}, "", 7, false);
    comprovante_Rotulo(rodapeNota, "ppLabelPesoValor", {168, 2, 26, 4}, "", 7, false);
    comprovante_Rotulo(rodapeNota, "ppLabelTotalGeral", {140, 7, 54, 4}, "", 8).Alignment = report::Align::Right;
    comprovante_Rotulo(rodapeNota, "ppLabelCondicoes", {0, 23, 60, 4}, "Condições Comerciais");
    comprovante_Rotulo(rodapeNota, "ppLabelEspecie", {0, 27, 30, 4}, "Espécie de Cobrança:");
    comprovante_Rotulo(rodapeNota, "ppLabelEspecieValor", {30, 27, 60, 4}, "", 7, false);
    comprovante_Rotulo(rodapeNota, "ppLabelCondicao", {95, 27, 25, 4}, "Condição Pagto:");
    comprovante_Rotulo(rodapeNota, "ppLabelCondicaoValor", {120, 27, 74, 4}, "", 7, false);
    for (const auto& [nome, x, texto] : {std::tuple{"ppShapeTransportadora", 0.0, "Transportadora/Entregador"},
                                         std::tuple{"ppShapeCliente", 70.0, "Cliente"},
                                         std::tuple{"ppShapeData", 140.0, "Data"}}) {
        rodapeNota.AddShape(nome, {x, 33, x == 140.0 ? 54.0 : 68.0, 12}, report::ShapeKind::Rectangle);
        comprovante_Rotulo(rodapeNota, std::string(nome) + "Rotulo", {x + 1, 40, 60, 4}, texto, 6, false);
    }
    rodapeNota.BeforePrint = [this](report::Band& b, bool&) {
        ppGroupFooterBand4BeforePrint();
        const bool ultima = paginaAtual_ == paginaFinal_;
        b.Find("ppLabelContinua")->Enabled = !ultima;
        for (const char* nome : {"ppLabelItens", "ppLabelItensValor", "ppLabelVolumes", "ppLabelPeso", "ppLabelTotalTexto",
                                 "ppLabelVolumesValor", "ppLabelPesoValor", "ppLabelTotalGeral"})
            b.Find(nome)->Enabled = ultima;
        b.FindAs<report::Label>("ppLabelItensValor")->Caption = Texto(Q_ComprovanteTotal->FieldByName("ITENS"));
        Q_Comprovante->First();
        if (!Q_Comprovante->Eof()) {
            b.FindAs<report::Label>("ppLabelEspecieValor")->Caption = Texto(Q_Comprovante->FieldByName("ESPECIE_COBRANCA"));
            b.FindAs<report::Label>("ppLabelCondicaoValor")->Caption =
                Texto(Q_Comprovante->FieldByName("CONDICAO_PAGAMENTO"));
        }
        b.FindAs<report::Label>("ppLabelVolumesValor")->Caption =
            rtl::FormatFloat("#,##0.###", Numero(Q_ComprovanteTotal->FieldByName("VOLUMES")));
        b.FindAs<report::Label>("ppLabelPesoValor")->Caption =
            rtl::FormatFloat("#,##0.000", Numero(Q_ComprovanteTotal->FieldByName("PESO_TOTAL")));
        b.FindAs<report::Label>("ppLabelTotalGeral")->Caption =
            rtl::FormatFloat("#,##0.00", Numero(Q_ComprovanteTotal->FieldByName("TOTAL_NOTA")));
        std::string vencimentos;
        for (Q_ComprovanteTitulos->First(); !Q_ComprovanteTitulos->Eof(); Q_ComprovanteTitulos->Next())
            vencimentos += Texto(Q_ComprovanteTitulos->FieldByName("NUMERO_TITULO")) + "   " +
                           Q_ComprovanteTitulos->FieldByName("DATA_VENCIMENTO").DisplayText() + "   R$ " +
                           Q_ComprovanteTitulos->FieldByName("VALOR").DisplayText() + "\n";
        b.FindAs<report::Memo>("ppMemoVencimentos")->Lines = vencimentos;
    };

    // The traceability of the orders printed, on a page of its own.
    report::Band& resumo = r.AddBand(report::BandKind::Summary, "ppSummaryBand5", 60);
    ppImage1SbrCompRast = &resumo.AddImage("ppImage1SbrCompRast", {0, 0, 30, 15});
    ppImage1SbrCompRast->Stretch = false;
    comprovante_Rotulo(resumo, "ppLabelRastreabilidade", {35, 4, 159, 7}, "Comprovante de entrega de mercadorias", 12);
    static const char* const kColunasRastro[] = {"Especie", "Cab.", "Data Abate", "Qtde", "Peso", "Valor", "Total",
                                                 "Produto"};
    for (int i = 0; i < 8; ++i)
        comprovante_Rotulo(resumo, "ppLabelRastro" + std::to_string(i), {i * 24.0, 17, 23, 4}, kColunasRastro[i]);
    resumo.AddMemo("ppMemoRastreabilidade", {0, 22, 194, 8}, "", true).font.Size = 7;
    comprovante_Rotulo(resumo, "ppLabelRecebi", {0, 32, 194, 5}, "Recebi (emos) a Mercadoria em Perfeito Estado", 8);
    for (const auto& [nome, x, texto] : {std::tuple{"ppShapeRastroTransp", 0.0, "Transportadora"},
                                         std::tuple{"ppShapeRastroCliente", 65.0, "Cliente Assinatura e Carimbo"},
                                         std::tuple{"ppShapeRastroData", 130.0, "Data"}}) {
        resumo.AddShape(nome, {x, 38, 64, 14}, report::ShapeKind::Rectangle);
        comprovante_Rotulo(resumo, std::string(nome) + "Rotulo", {x + 1, 47, 60, 4}, texto, 6, false);
    }
    resumo.BeforePrint = [this](report::Band& b, bool& imprime) {
        ppSummaryBand5BeforePrint(imprime);
        b.ForceNewPage = imprime;
        if (!imprime) return;
        ppGroupHeaderBand7BeforePrint();
        std::string linhas;
        db::Query& q = *Q_ComprovanteRastreabilidade;
        for (q.First(); !q.Eof(); q.Next()) {
            std::string l;
            for (const char* c : {"ESPECIE", "SEQUENCIA_ABATE", "DATA_ABATE", "QUANTIDADE", "PESO", "VALOR"})
                l += q.FieldByName(c).DisplayText() + "   ";
            const double total = Numero(q.FieldByName("PESO")) * Numero(q.FieldByName("VALOR"));
            linhas += l + rtl::FormatFloat("#,##0.00", total) + "   " + q.FieldByName("PRODUTO").DisplayText() + "\n";
        }
        b.FindAs<report::Memo>("ppMemoRastreabilidade")->Lines = linhas;
    };
    resumo.AfterPrint = [this](report::Band&) { ppSummaryBand5AfterPrint(); };

    // The payment-on-delivery receipt, at the foot of the pages.
    report::Band& recibo = r.AddBand(report::BandKind::PageFooter, "ppFooterBand4", 24);
    recibo.AddShape("ppShapeRecibo", {0, 0, 194, 23}, report::ShapeKind::Rectangle);
    comprovante_Rotulo(recibo, "ppLabelRecibo", {2, 1, 30, 5}, "RECIBO", 10);
    comprovante_Rotulo(recibo, "ppLabelReciboEmpresa", {40, 1, 100, 4}, "", 7, false);
    comprovante_Rotulo(recibo, "ppLabelReciboEmissao", {145, 1, 25, 4}, "", 7, false);
    comprovante_Rotulo(recibo, "ppLabelReciboPedido", {172, 1, 20, 4}, "", 7, false);
    recibo.AddMemo("ppMemoRecibo", {2, 7, 190, 8}).font.Size = 8;
    comprovante_Rotulo(recibo, "ppLabelReciboAssinatura", {2, 17, 190, 4},
                       "Data: ____/____/______   Assinatura: ________________________________________", 8, false);
    recibo.BeforePrint = [this](report::Band& b, bool& imprime) {
        const bool paga = Q_ParametrosVendas && ComLinha(Q_ParametrosVendas) &&
                          Numero(Q_ParametrosVendas->FieldByName("IMPRIME_RECIBO_PGTO_ENTREGA")) == 1;
        Q_ComprovanteRastreabilidade->Close();
        Q_ComprovanteRastreabilidade->Open();
        imprime = paga && Q_ComprovanteRastreabilidade->IsEmpty();
        if (!imprime) return;
        if (ComLinha(Q_ComprovanteTotal))
            b.FindAs<report::Memo>("ppMemoRecibo")->Lines = Texto(Q_ComprovanteTotal->FieldByName("DADOS_RECIBO"));
        Q_Comprovante->First();
        if (!Q_Comprovante->Eof()) {
            b.FindAs<report::Label>("ppLabelReciboEmpresa")->Caption = Texto(Q_Comprovante->FieldByName("EMITENTE"));
            b.FindAs<report::Label>("ppLabelReciboEmissao")->Caption =
                Q_Comprovante->FieldByName("DATA_EMISSAO").DisplayText();
            b.FindAs<report::Label>("ppLabelReciboPedido")->Caption = Texto(Q_Comprovante->FieldByName("NUMERO_PEDIDO"));
        }
    };
    // The heading's texts read the page's item lines (note, customer, order).
    for (const auto& e : titulo.Elements())
        if (auto* t = dynamic_cast<report::DBText*>(e.get())) t->Source = itens_.get();
}

void TComprovanteEntrega::ppTitleBand4BeforePrint() {
    report::BandedReport& r = *ppComprovante;
    notaAtual_ = Numero(Q_ComprovanteQuebra->FieldByName("ID_NOTA_FISCAL"));
    paginaAtual_ = Numero(Q_ComprovanteQuebra->FieldByName("QUEBRA"));
    paginaFinal_ = Numero(Q_ComprovanteQuebra->FieldByName("QUEBRA_FINAL"));
    static_cast<report::Label*>(r.FindComponent("ppLabelPagina"))->Caption =
        Texto(Q_ComprovanteQuebra->FieldByName("QUEBRA"));
    static_cast<report::Label*>(r.FindComponent("ppLabelUltimaPagina"))->Caption =
        Texto(Q_ComprovanteQuebra->FieldByName("QUEBRA_FINAL"));
    // The heading reads the page's first line (its note, customer, order).
    ppDetailBand8BeforePrint();
}

void TComprovanteEntrega::ppDetailBand8BeforePrint() {
    db::Query& pagina = *Q_ComprovanteQuebra;
    Q_Comprovante->Close();
    Q_Comprovante->ParamByName("ID_NOTA_FISCAL").SetValue(rtl::Variant(Numero(pagina.FieldByName("ID_NOTA_FISCAL"))));
    Q_Comprovante->ParamByName("INICIO").SetValue(rtl::Variant(Numero(pagina.FieldByName("INICIO_SELECAO"))));
    Q_Comprovante->ParamByName("FIM").SetValue(rtl::Variant(Numero(pagina.FieldByName("FIM_SELECAO"))));
    Q_Comprovante->Open();
    if (ComLinha(Q_Comprovante) && Numero(Q_Comprovante->FieldByName("SEQUENCIAL_PEDIDO")) != 0) {
        const rtl::Variant pedido(Numero(Q_Comprovante->FieldByName("SEQUENCIAL_PEDIDO")));
        InsereClausulaIn(13, pedido);
    }
    comprovante_Reabre(Q_ComprovanteTitulos, "ID_NOTA_FISCAL", rtl::Variant(Numero(pagina.FieldByName("ID_NOTA_FISCAL"))));
    static_cast<report::Label*>(ppComprovante->FindComponent("ppLabelVia"))->Caption =
        detalheImpresso_ ? "2a. Via" : "1a. Via";
}

void TComprovanteEntrega::ppDetailBand10AfterPrint() { detalheImpresso_ = true; }

void TComprovanteEntrega::ppGroupFooterBand4BeforePrint() {
    comprovante_Reabre(Q_ComprovanteTotal, "ID_NOTA_FISCAL", rtl::Variant(notaAtual_));
}

void TComprovanteEntrega::ppSummaryBand5BeforePrint(bool& imprime) {
    Q_ComprovanteRastreabilidade->Close();
    Q_ComprovanteRastreabilidade->Open();
    rastreabilidade_ = !Q_ComprovanteRastreabilidade->IsEmpty();
    imprime = rastreabilidade_;
}

void TComprovanteEntrega::ppSummaryBand5AfterPrint() {
    ppComprovante->FindBand("ppFooterBand4")->Enabled =
        !rastreabilidade_ && Q_ParametrosVendas && ComLinha(Q_ParametrosVendas) &&
        Numero(Q_ParametrosVendas->FieldByName("IMPRIME_RECIBO_PGTO_ENTREGA")) == 1;
}

void TComprovanteEntrega::ppGroupHeaderBand7BeforePrint() { CarregaLogotipoRelatorio(ppImage1SbrCompRast); }

void TComprovanteEntrega::imprimeComprovante(int linhas, bool Visualiza, const std::string& impressora) {
    Q_ComprovanteQuebra->Close();
    Q_ComprovanteQuebra->ParamByName("LINHAS").SetValue(rtl::Variant(linhas));
    Q_ComprovanteQuebra->Open();
    comprovante_Sai(nullptr, *ppComprovante, Visualiza, impressora);
}

// ---- the stub list

TRelacaoCanhotos::TRelacaoCanhotos(ui::Component* dono) {
    Q_Canhotos = CriaConsulta(dono, "Q_Canhotos");
    const std::string colunas =
        "NF.ID_NOTA_FISCAL, NF.NUMERO_DOCUMENTO, NF.SERIE, NF.DATA_EMISSAO, NF.VALOR_TOTAL, NF.CHAVE_ACESSO codBarra,"
        " NF.SITUACAO, DECODE(LENGTH(KORVA.SO_NUMERO(E.CPF_CNPJ)), 14, SUBSTR(KORVA.SO_NUMERO(E.CPF_CNPJ), 1, 2) || '.' || SUBSTR(KORVA.SO_NUMERO(E.CPF_CNPJ), 3, 3) || '.' || SUBSTR(KORVA.SO_NUMERO(E.CPF_CNPJ), 6, 3) || '/' || SUBSTR(KORVA.SO_NUMERO(E.CPF_CNPJ), 9, 4) || '-' || SUBSTR(KORVA.SO_NUMERO(E.CPF_CNPJ), 13, 2), 11, SUBSTR(KORVA.SO_NUMERO(E.CPF_CNPJ), 1, 3) || '.' || SUBSTR(KORVA.SO_NUMERO(E.CPF_CNPJ), 4, 3) || '.' || SUBSTR(KORVA.SO_NUMERO(E.CPF_CNPJ), 7, 3) || '-' || SUBSTR(KORVA.SO_NUMERO(E.CPF_CNPJ), 10, 2), E.CPF_CNPJ) CNPJ_CLIENTE, NVL(E.NOME, NF.NOME_DEST) NOME_CLIENTE,"
        " R.NUMERO_ROMANEIO, R.PLACA_VEICULO, EMP.RAZAO_SOCIAL NOME_EMPRESA, 'SÉRIE : ' || NF.SERIE SERIE_TEXTO,"
        " 'No. ' || NF.NUMERO_DOCUMENTO NUMERO_TEXTO, USER USUARIO";
    const std::string juncoes =
        "  LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = NF.ID_ENTIDADE_DEST"
        "  LEFT JOIN KORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = NF.CODIGO_EMPRESA";
    const std::string filtro =
        " WHERE NF.ID_NOTA_FISCAL IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 13)"
        "   AND UPPER(NF.ESPECIE) = 'NFE'"
        "   AND NF.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS P)";
    Q_Canhotos->SQL.SetText(
        "SELECT C.* FROM ("
        "SELECT " + colunas +
        "  FROM KORVA_NFE.NOTA_FISCAL NF"
        "  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL"
        "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
        "  LEFT JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NVL(NS.SEQUENCIAL_ROMANEIO, P.SEQUENCIAL_ROMANEIO)" +
        juncoes + filtro +
        " UNION "
        "SELECT " + colunas +
        "  FROM KORVA_NFE.NOTA_FISCAL NF"
        "  LEFT JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL"
        "  LEFT JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO" +
        juncoes + filtro + "   AND NVL(NF.ORIGEM, ' ') <> 'A' AND NS.SEQUENCIAL_PEDIDO IS NULL) C"
        " ORDER BY C.NUMERO_ROMANEIO, C.DATA_EMISSAO, C.NUMERO_DOCUMENTO");
    Q_Canhotos->AfterOpen = [](db::Dataset& d) { comprovante_Formata(d); };

    fonte_ = std::make_unique<report::DatasetSource>(*Q_Canhotos);
    ppCanhotos = std::make_unique<report::BandedReport>();
    report::BandedReport& r = *ppCanhotos;
    r.Title = "Relação de Canhotos";
    r.Page = report::PageSize::A4();
    r.Margins = {10, 10, 10, 10};
    r.PrintIfEmpty = false;
    r.DataSet = fonte_.get();
    report::Band& cabecalho = r.AddBand(report::BandKind::PageHeader, "ppHeaderBandCanhotos", 14);
    comprovante_Rotulo(cabecalho, "ppLabelTituloCanhotos", {0, 0, 190, 7}, "Relação de Canhotos", 12).Alignment =
        report::Align::Center;
    comprovante_Campo(cabecalho, "ppDBEmpresaCanhotos", {0, 8, 150, 5}, "NOME_EMPRESA", 8);
    cabecalho.AddSysData("ppSysDataEmissao", {150, 8, 40, 5}, report::SysDataKind::Date, "Emissão: ");
    report::Band& detalhe = r.AddBand(report::BandKind::Detail, "ppDetailBandCanhotos", 26);
    detalhe.AddShape("ppShapeCanhoto", {0, 0, 190, 25}, report::ShapeKind::Rectangle);
    comprovante_Campo(detalhe, "ppDBCanhotoCliente", {2, 1, 120, 4}, "NOME_CLIENTE", 8).font.Bold = true;
    comprovante_Campo(detalhe, "ppDBCanhotoCnpj", {125, 1, 63, 4}, "CNPJ_CLIENTE", 8);
    comprovante_Campo(detalhe, "ppDBCanhotoNumero", {2, 6, 30, 4}, "NUMERO_TEXTO", 8);
    comprovante_Campo(detalhe, "ppDBCanhotoSerie", {33, 6, 25, 4}, "SERIE_TEXTO", 8);
    comprovante_Campo(detalhe, "ppDBCanhotoEmissao", {60, 6, 25, 4}, "DATA_EMISSAO", 8);
    comprovante_Campo(detalhe, "ppDBCanhotoValor", {88, 6, 30, 4}, "VALOR_TOTAL", 8).Alignment = report::Align::Right;
    comprovante_Rotulo(detalhe, "ppLabelCanhotoRomaneio", {122, 6, 17, 4}, "Romaneio:", 7);
    comprovante_Campo(detalhe, "ppDBCanhotoRomaneio", {139, 6, 20, 4}, "NUMERO_ROMANEIO", 8);
    comprovante_Rotulo(detalhe, "ppLabelCanhotoPlaca", {160, 6, 10, 4}, "Placa:", 7);
    comprovante_Campo(detalhe, "ppDBCanhotoPlaca", {170, 6, 18, 4}, "PLACA_VEICULO", 8);
    comprovante_Campo(detalhe, "ppDBCanhotoChave", {2, 21, 110, 3.5}, "codBarra", 6);
    comprovante_Rotulo(detalhe, "ppLabelCanhotoRecebido", {120, 20, 70, 4}, "Canhoto recebido: ____/____/______", 8,
                       false);
    // The key's bar code (Code 128, set C), drawn for each note.
    detalhe.BeforePrint = [this](report::Band& b, bool&) {
        if (report::Element* anterior = b.Find("ppBarCodeCanhoto")) b.Remove(anterior);
        const std::string chave = TextoAparado(Q_Canhotos->FieldByName("codBarra"));
        if (chave.empty()) return;
        report::Code128Options o;
        o.height = 9;
        o.module = 0.25;
        b.AddBarCode("ppBarCodeCanhoto", 2, 11, report::MakeCode128(chave, o));
    };
    report::Band& rodape = r.AddBand(report::BandKind::PageFooter, "ppFooterBandCanhotos", 8);
    comprovante_Campo(rodape, "ppDBUsuarioCanhotos", {0, 2, 60, 4}, "USUARIO", 7);
    rodape.AddSysData("ppSysDataPaginaCanhotos", {150, 2, 40, 4}, report::SysDataKind::PageOfPages);
}

TRelacaoCanhotos::~TRelacaoCanhotos() = default;

void TRelacaoCanhotos::imprime(bool visualiza, const std::string& impressora) {
    Q_Canhotos->Close();
    Q_Canhotos->Open();
    if (Q_Canhotos->IsEmpty()) return;
    comprovante_Sai(nullptr, *ppCanhotos, visualiza, impressora);
}

}  // namespace korva
