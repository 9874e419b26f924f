// The summary of several loads: four queries over the items of the
// selected loads (boxes and pieces, per product and per product line),
// each printed as its own list with its totals, and the general totals of
// boxes and pieces together.
#include "printing/U_Relatorio_Resumo_Expedicao.h"

#include <algorithm>

#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/query.h"
#include "platform/report/banded.h"
#include "platform/report/dataset_source.h"
#include "platform/report/printer.h"
#include "platform/rtl/format.h"

namespace korva {

namespace {

enum class Lista { ProdutoCaixa, ProdutoPeca, LinhaCaixa, LinhaPeca };

// The item-level quantity, weight and restriction of one list. Quantities:
// the shipped quantity of a shipped item, else the ordered one (in boxes for
// weight items; a product without net weight counts 0 boxes instead of
// dividing by zero). Weights follow the list's rule for unit items.
std::string SqlResumo(Lista lista) {
    const bool pecas = lista == Lista::ProdutoPeca || lista == Lista::LinhaPeca;
    const bool linha = lista == Lista::LinhaCaixa || lista == Lista::LinhaPeca;
    const std::string quantidade =
        "CASE WHEN NVL(I.EXPEDIDO, 0) = 1 THEN NVL(I.QUANTIDADE_EXPEDIDO, 0)\n"
        "     WHEN I.TIPO_UNIDADE_MEDIDA = 'P' THEN\n"
        "          CASE WHEN NVL(PR.PESO_LIQUIDO, 0) = 0 THEN 0 ELSE ROUND(I.QUANTIDADE / PR.PESO_LIQUIDO, 2) END\n"
        "     ELSE NVL(I.QUANTIDADE, 0) END";
    const std::string pesoUnidade = lista == Lista::ProdutoCaixa
                                        ? "CASE WHEN I.MODO_EMBARQUE = 'L' THEN NVL(LT.PESO, 0) ELSE NVL(I.QUANTIDADE_PESO, 0) END"
                                        : "NVL(LT.PESO, 0)";
    const std::string peso = "CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'P' THEN\n"
                             "          CASE WHEN NVL(LT.PESO, 0) <> 0 THEN LT.PESO ELSE NVL(I.QUANTIDADE, 0) END\n"
                             "     WHEN " + pesoUnidade + " <> 0 THEN " + pesoUnidade + "\n"
                             "     ELSE (" + quantidade + ") * NVL(PR.PESO_LIQUIDO, 0) END";
    std::string itens =
        "SELECT " + std::string(linha ? "L.CODIGO_LINHA CODIGO, L.DESCRICAO" : "PR.CODIGO_PRODUTO CODIGO, PR.DESCRICAO") +
        ",\n"
        "       " + quantidade + " QUANTIDADE,\n"
        "       " + peso + " PESO,\n"
        // Of a shipped item, its batches that the client's line admits; of
        // the others, what the shipment computation allocated to them.
        "       CASE WHEN NVL(I.EXPEDIDO, 0) = 1 THEN NVL(LT.LOTES_ADMITIDOS, 0)\n"
        "            ELSE NVL(AL.QUANTIDADE_ALOCADA, 0) END QTDE_UNIDADE_RESTRICAO,\n"
        "       CASE WHEN NVL(I.EXPEDIDO, 0) = 1 THEN NVL(LT.PESO_ADMITIDO, 0)\n"
        "            ELSE ROUND(NVL(AL.QUANTIDADE_ALOCADA, 0) * NVL(PR.PESO_LIQUIDO, 0), 2) END QTDE_QUILOS_RESTRICAO\n"
        "  FROM KORVA_VEN.ITEM_PEDIDO I\n"
        "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO\n"
        "  JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
        "  LEFT JOIN KORVA_VEN.LINHA L ON L.CODIGO_LINHA = PR.CODIGO_LINHA\n"
        "  LEFT JOIN KORVA_VEN.LINHA_CLIENTE LC ON LC.CODIGO_CLIENTE = P.CODIGO_CLIENTE AND LC.CODIGO_LINHA = PR.CODIGO_LINHA\n"
        "  LEFT JOIN (SELECT IL.SEQUENCIAL_ITEM_PEDIDO, SUM(NVL(IL.PESO, 0)) PESO,\n"
        "                    SUM(CASE WHEN (NVL(LC2.LIMITE_DATA_PRODUCAO, 0) = 0\n"
        "                                   OR LE.DATA_PRODUCAO >= TRUNC(NVL(NS.DATA_SAIDA, SYSDATE)) - LC2.LIMITE_DATA_PRODUCAO)\n"
        "                              AND (NVL(LC2.SIF_BLOQUEADO, '0') = '0' OR LE.CODIGO_SIF IS NULL\n"
        "                                   OR INSTR(',' || REPLACE(LC2.SIF_BLOQUEADO, ' ', '') || ',',\n"
        "                                            ',' || LE.CODIGO_SIF || ',') = 0)\n"
        "                             THEN 1 ELSE 0 END) LOTES_ADMITIDOS,\n"
        "                    SUM(CASE WHEN (NVL(LC2.LIMITE_DATA_PRODUCAO, 0) = 0\n"
        "                                   OR LE.DATA_PRODUCAO >= TRUNC(NVL(NS.DATA_SAIDA, SYSDATE)) - LC2.LIMITE_DATA_PRODUCAO)\n"
        "                              AND (NVL(LC2.SIF_BLOQUEADO, '0') = '0' OR LE.CODIGO_SIF IS NULL\n"
        "                                   OR INSTR(',' || REPLACE(LC2.SIF_BLOQUEADO, ' ', '') || ',',\n"
        "                                            ',' || LE.CODIGO_SIF || ',') = 0)\n"
        "                             THEN NVL(IL.PESO, 0) ELSE 0 END) PESO_ADMITIDO\n"
        "               FROM KORVA_VEN.ITEM_PEDIDO_LOTE IL\n"
        "               JOIN KORVA_VEN.ITEM_PEDIDO I2 ON I2.SEQUENCIAL_ITEM_PEDIDO = IL.SEQUENCIAL_ITEM_PEDIDO\n"
        "               JOIN KORVA_VEN.PEDIDO P2 ON P2.SEQUENCIAL_PEDIDO = I2.SEQUENCIAL_PEDIDO\n"
        "               JOIN KORVA_VEN.PRODUTO PR2 ON PR2.SEQUENCIAL_PRODUTO = I2.SEQUENCIAL_PRODUTO\n"
        "               LEFT JOIN KORVA_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = IL.ID_LOTE_ENTRADA\n"
        "               LEFT JOIN KORVA_VEN.LINHA_CLIENTE LC2 ON LC2.CODIGO_CLIENTE = P2.CODIGO_CLIENTE\n"
        "                                                    AND LC2.CODIGO_LINHA = PR2.CODIGO_LINHA\n"
        "               LEFT JOIN (SELECT SEQUENCIAL_PEDIDO, MAX(DATA_SAIDA) DATA_SAIDA FROM KORVA_MAT.NOTA_SAIDA\n"
        "                           GROUP BY SEQUENCIAL_PEDIDO) NS ON NS.SEQUENCIAL_PEDIDO = P2.SEQUENCIAL_PEDIDO\n"
        "              GROUP BY IL.SEQUENCIAL_ITEM_PEDIDO) LT ON LT.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO\n"
        "  LEFT JOIN (SELECT SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, SUM(QUANTIDADE_ALOCADA) QUANTIDADE_ALOCADA\n"
        "               FROM KORVA_VEN.ESTOQUE_ALOCADO_EMBARQUE_TMP GROUP BY SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) AL\n"
        "         ON AL.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND AL.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
        " WHERE NVL(P.SITUACAO, ' ') NOT IN ('E', 'C')\n"
        "   AND I.ROTULO IS NULL\n"
        "   AND (P.ID_EQUIPE_VENDA IS NULL OR P.ID_EQUIPE_VENDA IN\n"
        "        (SELECT EU.ID_EQUIPE_VENDA FROM KORVA_VEN.EQUIPE_VENDA_USUARIO EU WHERE EU.USERNAME = TRIM(USER)))\n"
        "   AND NVL(PR.ESPECIE_VOLUME, ' ') " + std::string(pecas ? "= 'PC'" : "<> 'PC'") + "\n"
        "   /*FILTRO*/\n";
    return "SELECT /*PRG #4630*/ S.*,\n"
           "       SUM(S.QUANTIDADE) OVER () QUANTIDADE_ACUMULADA, SUM(S.PESO) OVER () PESO_ACUMULADO,\n"
           "       SUM(S.QTDE_UNIDADE_RESTRICAO) OVER () QTDE_UNIDADE_RESTRICAO_ACUMUL,\n"
           "       SUM(S.QTDE_QUILOS_RESTRICAO) OVER () QTDE_QUILOS_RESTRICAO_ACUMUL\n"
           "  FROM (SELECT CODIGO, DESCRICAO, SUM(QUANTIDADE) QUANTIDADE, SUM(PESO) PESO,\n"
           "               SUM(QTDE_UNIDADE_RESTRICAO) QTDE_UNIDADE_RESTRICAO, SUM(QTDE_QUILOS_RESTRICAO) QTDE_QUILOS_RESTRICAO\n"
           "          FROM (" +
           itens +
           ") GROUP BY CODIGO, DESCRICAO) S\n"
           " ORDER BY S.DESCRICAO";
}

double Soma(db::Query& q, const char* campo) { return q.Active() && !q.IsEmpty() ? Numero(q.FieldByName(campo)) : 0; }

report::Label& Rotulo(report::Band& b, const std::string& nome, const report::Rect& r, const std::string& texto,
                      bool negrito = false, report::Align a = report::Align::Left) {
    auto& l = b.AddLabel(nome, r, texto);
    l.font.Size = 8;
    l.font.Bold = negrito;
    l.Alignment = a;
    return l;
}

}  // namespace

TF_Relatorio_Resumo_Expedicao::TF_Relatorio_Resumo_Expedicao(const std::string& clausula_in, bool resumoLinha)
    : clausula_in_(clausula_in), resumoLinha_(resumoLinha) {
    Title = "Resumo por Produto";
    QRLabel1->Caption = "Resumo por Produto";
    Q_ProdutoCaixa = std::make_unique<db::Query>("Data_Base");
    Q_ProdutoPeca = std::make_unique<db::Query>("Data_Base");
    Q_LinhaCaixa = std::make_unique<db::Query>("Data_Base");
    Q_LinhaPeca = std::make_unique<db::Query>("Data_Base");
    const std::pair<db::Query*, Lista> consultas[] = {{Q_ProdutoCaixa.get(), Lista::ProdutoCaixa},
                                                       {Q_ProdutoPeca.get(), Lista::ProdutoPeca},
                                                       {Q_LinhaCaixa.get(), Lista::LinhaCaixa},
                                                       {Q_LinhaPeca.get(), Lista::LinhaPeca}};
    for (const auto& [q, l] : consultas) {
        q->SQL.SetText(SqlResumo(l));
        q->AfterOpen = [](db::Dataset& d) {
            for (const char* campo : {"PESO", "QTDE_QUILOS_RESTRICAO"})
                if (db::Field* f = d.FindField(campo)) f->DisplayFormat = ",0.000";
        };
    }
    fonteProdutoCaixa_ = std::make_unique<report::DatasetSource>(*Q_ProdutoCaixa);
    fonteProdutoPeca_ = std::make_unique<report::DatasetSource>(*Q_ProdutoPeca);
    fonteLinhaCaixa_ = std::make_unique<report::DatasetSource>(*Q_LinhaCaixa);
    fonteLinhaPeca_ = std::make_unique<report::DatasetSource>(*Q_LinhaPeca);
    const double largura = PageWidth();

    // The loads of the run.
    report::Band& cab = AddBand(report::BandKind::Detail, "QRBandRomaneios", 8);
    Rotulo(cab, "QRLabelRomaneios", {0, 1, 24, 5}, "Romaneio (s)", true);
    auto& romaneios = cab.AddMemo("QRMemoRomaneios", {26, 1, largura - 26, 5}, "", true);
    romaneios.font.Size = 8;
    cab.BeforePrint = [this, &romaneios](report::Band&, bool&) {
        if (romaneios.Lines.empty()) romaneios.Lines = SubstituiTexto(clausula_in_, ",", ", ");
    };

    // One list: its header (captions only when it has rows), its rows, its
    // footer with the list's sums.
    struct Colunas {
        const char* unidade;
        double x[6];
    };
    auto lista = [&](const std::string& sufixo, report::DatasetSource* fonte, db::Query* q, const std::string& unidade,
                     const std::string& total, bool porLinha) {
        report::Band& h = AddBand(report::BandKind::SubDetail, "QRBandCabecalho" + sufixo, 14);
        const std::string titulo = porLinha ? "Resumo por Linha de Produto" : "Resumo por Produto";
        Rotulo(h, "QRLabelTitulo" + sufixo, {0, 1, 120, 5}, titulo + " - " + unidade, true).font.Size = 10;
        if (porLinha) {
            Rotulo(h, "QRLabelCodigo" + sufixo, {0, 8, 70, 4}, "Linha Produto", true);
            Rotulo(h, "QRLabelQtde" + sufixo, {90, 8, 30, 4}, "Total (Unidades)", true, report::Align::Right);
            Rotulo(h, "QRLabelPeso" + sufixo, {125, 8, 30, 4}, "Total (Quilos)", true, report::Align::Right);
        } else {
            Rotulo(h, "QRLabelCodigo" + sufixo, {0, 8, 16, 4}, "Produto", true);
            Rotulo(h, "QRLabelDescricao" + sufixo, {17, 8, 70, 4}, "Descrição", true);
            Rotulo(h, "QRLabelTotal" + sufixo, {95, 4, 55, 4}, "TOTAL", true, report::Align::Center);
            Rotulo(h, "QRLabelRestricoes" + sufixo, {150, 4, 45, 4}, "TOTAL RESTRIÇÕES", true, report::Align::Center);
            Rotulo(h, "QRLabelQtde" + sufixo, {95, 8, 25, 4}, unidade == "Peças" ? "Peça" : "Caixa", true,
                   report::Align::Right);
            Rotulo(h, "QRLabelPeso" + sufixo, {122, 8, 28, 4}, "Peso", true, report::Align::Right);
            Rotulo(h, "QRLabelUnidades" + sufixo, {150, 8, 20, 4}, "Unidades", true, report::Align::Right);
            Rotulo(h, "QRLabelPesoRestricao" + sufixo, {172, 8, 24, 4}, "Peso", true, report::Align::Right);
        }
        h.AddShape("QRShape" + sufixo, {0, 13, largura, 0});
        h.BeforePrint = [q, &h](report::Band&, bool&) {
            const bool linhas = q->Active() && !q->IsEmpty();
            h.Height = linhas ? 14 : 1.3;
            for (const auto& e : h.Elements()) e->Enabled = linhas;
        };
        report::Band& d = AddBand(report::BandKind::SubDetail, "QRBandDetalhe" + sufixo, 4.5);
        d.DataSet = fonte;
        auto numero = [&d](const std::string& nome, double x, double w, const std::string& campo) {
            auto& t = d.AddDBText(nome, {x, 0.3, w, 4}, campo);
            t.font.Size = 8;
            t.Alignment = report::Align::Right;
        };
        if (porLinha) {
            d.AddDBText("QRDBDescricao" + sufixo, {0, 0.3, 88, 4}, "DESCRICAO").font.Size = 8;
            numero("QRDBQtde" + sufixo, 90, 30, "QUANTIDADE");
            numero("QRDBPeso" + sufixo, 125, 30, "PESO");
        } else {
            d.AddDBText("QRDBCodigo" + sufixo, {0, 0.3, 16, 4}, "CODIGO").font.Size = 8;
            d.AddDBText("QRDBDescricao" + sufixo, {17, 0.3, 76, 4}, "DESCRICAO").font.Size = 8;
            numero("QRDBQtde" + sufixo, 95, 25, "QUANTIDADE");
            numero("QRDBPeso" + sufixo, 122, 28, "PESO");
            numero("QRDBUnidades" + sufixo, 150, 20, "QTDE_UNIDADE_RESTRICAO");
            numero("QRDBPesoRestricao" + sufixo, 172, 24, "QTDE_QUILOS_RESTRICAO");
        }
        report::Band& f = AddBand(report::BandKind::SubDetail, "QRBandRodape" + sufixo, 6);
        f.FrameTop = true;
        Rotulo(f, "QRLabelTotalLista" + sufixo, {17, 1, 60, 4}, total, true);
        auto& fq = Rotulo(f, "QRLabelSomaQtde" + sufixo, {porLinha ? 90.0 : 95.0, 1, porLinha ? 30.0 : 25.0, 4}, "",
                          true, report::Align::Right);
        auto& fp = Rotulo(f, "QRLabelSomaPeso" + sufixo, {porLinha ? 125.0 : 122.0, 1, porLinha ? 30.0 : 28.0, 4}, "",
                          true, report::Align::Right);
        auto& fu = Rotulo(f, "QRLabelSomaUnidades" + sufixo, {150, 1, 20, 4}, "", true, report::Align::Right);
        auto& fr = Rotulo(f, "QRLabelSomaRestricao" + sufixo, {172, 1, 24, 4}, "", true, report::Align::Right);
        fu.Enabled = fr.Enabled = !porLinha;
        f.BeforePrint = [q, &fq, &fp, &fu, &fr](report::Band&, bool& imprime) {
            imprime = q->Active() && !q->IsEmpty();
            fq.Caption = rtl::FormatFloat("0.00", Soma(*q, "QUANTIDADE_ACUMULADA"));
            fp.Caption = rtl::FormatFloat(",0.000", Soma(*q, "PESO_ACUMULADO"));
            fu.Caption = rtl::FormatFloat("0.00", Soma(*q, "QTDE_UNIDADE_RESTRICAO_ACUMUL"));
            fr.Caption = rtl::FormatFloat(",0.000", Soma(*q, "QTDE_QUILOS_RESTRICAO_ACUMUL"));
        };
    };
    // The general totals of boxes and pieces, under the last list printed.
    auto totalGeral = [&](const std::string& sufixo, db::Query* caixas, db::Query* pecas, bool unidades) {
        report::Band& t = AddBand(report::BandKind::SubDetail, "QRChildBandTotal" + sufixo, 7);
        Rotulo(t, "QRLabelTotalGeral" + sufixo, {17, 1.5, 40, 4}, "Total:", true);
        auto& q = Rotulo(t, "QRLabelTotalQtde" + sufixo, {unidades ? 95.0 : 90.0, 1.5, unidades ? 25.0 : 30.0, 4}, "",
                         true, report::Align::Right);
        auto& p = Rotulo(t, "QRLabelTotalPeso" + sufixo, {unidades ? 122.0 : 125.0, 1.5, unidades ? 28.0 : 30.0, 4}, "",
                         true, report::Align::Right);
        auto& u = Rotulo(t, "QRLabelTotalUnidades" + sufixo, {150, 1.5, 20, 4}, "", true, report::Align::Right);
        auto& r = Rotulo(t, "QRLabelTotalRestricao" + sufixo, {172, 1.5, 24, 4}, "", true, report::Align::Right);
        u.Enabled = r.Enabled = unidades;
        t.BeforePrint = [caixas, pecas, &q, &p, &u, &r](report::Band&, bool& imprime) {
            imprime = caixas->Active() && pecas->Active();
            q.Caption = rtl::FormatFloat("0.00", Soma(*caixas, "QUANTIDADE_ACUMULADA") + Soma(*pecas, "QUANTIDADE_ACUMULADA"));
            p.Caption = rtl::FormatFloat(",0.000", Soma(*caixas, "PESO_ACUMULADO") + Soma(*pecas, "PESO_ACUMULADO"));
            u.Caption = rtl::FormatFloat("0.00", Soma(*caixas, "QTDE_UNIDADE_RESTRICAO_ACUMUL") +
                                                     Soma(*pecas, "QTDE_UNIDADE_RESTRICAO_ACUMUL"));
            r.Caption = rtl::FormatFloat(",0.000", Soma(*caixas, "QTDE_QUILOS_RESTRICAO_ACUMUL") +
                                                       Soma(*pecas, "QTDE_QUILOS_RESTRICAO_ACUMUL"));
        };
    };
    lista("Caixa", fonteProdutoCaixa_.get(), Q_ProdutoCaixa.get(), "Caixas", "Total Caixas:", false);
    lista("Peca", fonteProdutoPeca_.get(), Q_ProdutoPeca.get(), "Peças", "Total Peças:", false);
    totalGeral("Produto", Q_ProdutoCaixa.get(), Q_ProdutoPeca.get(), true);
    lista("LinhaCaixa", fonteLinhaCaixa_.get(), Q_LinhaCaixa.get(), "Caixas", "Total Caixas:", true);
    lista("LinhaPeca", fonteLinhaPeca_.get(), Q_LinhaPeca.get(), "Peças", "Total Peças:", true);
    totalGeral("Linha", Q_LinhaCaixa.get(), Q_LinhaPeca.get(), false);
    if (!resumoLinha_)
        for (const char* nome : {"QRBandCabecalhoLinhaCaixa", "QRBandDetalheLinhaCaixa", "QRBandRodapeLinhaCaixa",
                                 "QRBandCabecalhoLinhaPeca", "QRBandDetalheLinhaPeca", "QRBandRodapeLinhaPeca",
                                 "QRChildBandTotalLinha"}) {
            FindBand(nome)->Enabled = false;
            FindBand(nome)->DataSet = nullptr;
        }
}

TF_Relatorio_Resumo_Expedicao::~TF_Relatorio_Resumo_Expedicao() = default;

void TF_Relatorio_Resumo_Expedicao::Abre() {
    // The loads reach the queries through the key list, never as text.
    for (db::Query* q : {Q_ProdutoCaixa.get(), Q_ProdutoPeca.get(), Q_LinhaCaixa.get(), Q_LinhaPeca.get()}) {
        q->Close();
        SubstituiTextoSQL(*q, "/*FILTRO*/",
                          "AND P.SEQUENCIAL_ROMANEIO IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 0)");
    }
    Q_ProdutoCaixa->Open();
    Q_ProdutoPeca->Open();
    // Without the line summary those queries stay closed and print nothing.
    if (resumoLinha_) {
        Q_LinhaCaixa->Open();
        Q_LinhaPeca->Open();
    }
}

void TF_Relatorio_Resumo_Expedicao::Preview() {
    Abre();
    VisualizaRelatorio(*this);
}

void TF_Relatorio_Resumo_Expedicao::Imprime(const std::string& impressora, int copias) {
    Abre();
    report::PrintOptions o;
    o.queue = impressora;
    o.copies = copias;
    o.jobName = Title;
    report::PrintDocument(Prepare(), o);
}

}  // namespace korva
