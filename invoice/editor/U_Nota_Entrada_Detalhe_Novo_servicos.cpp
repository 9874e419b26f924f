// Small routines of the invoice editor that the close and reopen, the
// divergence evaluation, the payables, the item deletion, the tax generation
// and the show call: a suggested due date, the DIFAL payables, the automatic
// reimbursement, the inventory lock, the header refresh, the state and
// tax-authority codes, the tax grids and the card-paid return bulletins.
// Each runs its own short query and frees it; database errors reach the caller.
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "platform/db/database.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

std::string TF_Nota_Entrada_Detalhe_Novo::SugereDataVencimento(bool ordemCompra) {
    const db::Field& emissao = MainTable->FieldByName("DATA_EMISSAO");
    if (emissao.IsNull()) return std::string();
    const rtl::TDateTime base = rtl::DateOf(emissao.AsDateTime());
    db::Query q("Data_Base");
    if (ordemCompra) {
        // The purchases' payment schedule, in the order of its own due dates.
        q.SQL.Add(
            "SELECT /*PRG #1754*/ FP.DIAS\n"
            "  FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE OCE\n"
            " INNER JOIN KORVA_MAT.ORDEM_COMPRA OC ON OC.ANO_ORDEM_COMPRA = OCE.ANO_ORDEM_COMPRA\n"
            "       AND OC.NUMERO_ORDEM_COMPRA = OCE.NUMERO_ORDEM_COMPRA\n"
            " INNER JOIN KORVA_MAT.PAGAMENTO_COMPRA PC ON PC.CODIGO_FORNECEDOR = OC.CODIGO_FORNECEDOR\n"
            "       AND PC.ANO_COTACAO = OC.ANO_COTACAO AND PC.PROCESSO = OC.PROCESSO\n"
            " INNER JOIN KORVA_MAT.FORMA_PAGAMENTO FP ON FP.CODIGO_FORMA_PAGAMENTO = PC.CODIGO_FORMA_PAGAMENTO\n"
            " WHERE OCE.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
            " ORDER BY PC.DATA_VENCIMENTO");
        q.ParamByName("sequencial_nota_entrada").SetAsFloat(Chave());
        q.Open();
        for (; !q.Eof(); q.Next()) {
            const rtl::TDateTime vencimento = base + q.FieldByName("DIAS").AsFloat();
            if (vencimento >= base) return rtl::DateToStr(vencimento);
        }
        const rtl::Variant minimo = ParametroEmpresa("KORVA_FIN.PARAMETROS", "DIAS_MINIMO_VENCIMENTO");
        if (!minimo.IsNullOrEmpty() && minimo.AsFloat() > 0) return rtl::DateToStr(base + minimo.AsFloat());
        return std::string();
    }
    // The sales orders the caller listed under key 70: the instalment of fewest days.
    q.SQL.Add(
        "SELECT /*PRG #1754*/ MIN(PCO.QUANTIDADE_DIAS) DIAS\n"
        "  FROM KORVA.CLAUSULA_IN CI\n"
        " INNER JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = CI.NUMERO\n"
        " INNER JOIN KORVA_VEN.CONDICAO_PAGAMENTO CP ON CP.CODIGO_CONDICAO_PAGAMENTO = P.CODIGO_CONDICAO_PAGAMENTO\n"
        " INNER JOIN KORVA_VEN.PARCELA_CONDICAO PCO ON PCO.CODIGO_CONDICAO_PAGAMENTO = CP.CODIGO_CONDICAO_PAGAMENTO\n"
        " WHERE CI.CHAVE = 70");
    q.Open();
    if (q.FieldByName("DIAS").IsNull()) return std::string();
    return rtl::DateToStr(base + q.FieldByName("DIAS").AsFloat());
}

void TF_Nota_Entrada_Detalhe_Novo::ExcluiTitulosDifal(double codigoEmpresa, double sequencialNotaEntrada) {
    const rtl::Variant gera = BuscaValorCampo("KORVA_MAT.PARAMETRO_MATERIAIS", "NVL(GERAR_TITULO_PAGAR_DIFAL, 0)",
                                              "CODIGO_EMPRESA", "", rtl::Variant(codigoEmpresa));
    if (gera.IsNullOrEmpty() || gera.AsFloat() != 1) return;
    // In the caller's transaction: the item deletion writes or undoes both.
    korva::ExecutaComando(
        "DELETE /*PRG #1754*/ FROM KORVA_FIN.TITULO_PAGAR\n"
        " WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
        "   AND SEQUENCIAL_TRIBUTACAO_ENTRADA IN (SELECT T.SEQUENCIAL_TRIBUTACAO_ENTRADA\n"
        "                                           FROM KORVA_MAT.TRIBUTACAO_ENTRADA T\n"
        "                                          WHERE T.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
        "                                            AND T.CODIGO_TIPO_TRIBUTACAO = 4\n"
        "                                            AND T.DIFERENCIAL_ALIQUOTA IS NOT NULL\n"
        "                                            AND T.CODIGO_TIPO_IMPOSTO = 1)",
        {{"sequencial_nota_entrada", sequencialNotaEntrada}});
}

void TF_Nota_Entrada_Detalhe_Novo::AtualizaValorRessarcimento() {
    double valor = 0;
    if (V_Ressarcimento_Automatico != "N") {
        ReabreComChave(Qr_Ressarcimento);
        if (!Qr_Ressarcimento->IsEmpty()) {
            valor = Qr_Ressarcimento->FieldByName("TOTAL_SALDO_COMPENSAR").AsFloat();
            if (V_Ressarcimento_Automatico == "P" && MainTable->FieldByName("VALOR_RESSARCIMENTO").AsFloat() == 0) {
                auto dinheiro = [](double v) { return rtl::FormatFloat("#,###,##0.00", v); };
                const std::string pergunta = "O(s) adiantamentos(s) selecionados(s) de (R$ " +
                                             dinheiro(Qr_Ressarcimento->FieldByName("SALDO_ADIANTAMENTO").AsFloat()) +
                                             ") ultrapassam o Valor do Acerto (R$ " +
                                             dinheiro(MainTable->FieldByName("VALOR_TOTAL").AsFloat()) +
                                             "), restando um Saldo a Compensar de (R$ " + dinheiro(valor) +
                                             ").  Deseja gerar um ressarcimento neste valor?";
                if (ui::MessageDlg(pergunta, ui::MsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) valor = 0;
            }
        }
    }
    if (!EditaCabecalho()) return;
    MainTable->FieldByName("VALOR_RESSARCIMENTO").SetAsFloat(valor);
}

bool TF_Nota_Entrada_Detalhe_Novo::VerificaInventarioFinalizado(const std::string& operacao) {
    if (operacao != "Fechar" && operacao != "Reabrir") return false;
    auto q = ConsultaAberta(
        "SELECT /*PRG #1754*/ MIN(I.ID_INVENTARIO) ID_INVENTARIO\n"
        "  FROM KORVA_MAT.NOTA_ENTRADA N\n"
        " INNER JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C\n"
        "         ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA\n"
        " INNER JOIN KORVA_MAT.ITEM_ENTRADA IE ON IE.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA\n"
        " INNER JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = IE.CODIGO_MATERIAL\n"
        " INNER JOIN KORVA_VEN.PRODUTO P ON P.CODIGO_MATERIAL = M.CODIGO_MATERIAL\n"
        " INNER JOIN KORVA_PCP.INVENTARIO_PRODUTO IP ON IP.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO\n"
        " INNER JOIN KORVA_PCP.INVENTARIO I ON I.ID_INVENTARIO = IP.ID_INVENTARIO\n"
        "  LEFT JOIN KORVA_PCP.PARAMETROS PP ON PP.CODIGO_EMPRESA = N.CODIGO_EMPRESA\n"
        " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
        "   AND I.SITUACAO = 2\n"
        "   AND I.CODIGO_EMPRESA = N.CODIGO_EMPRESA\n"
        "   AND C.ATUALIZA_ESTOQUE_ENTRADA = 'N'\n"
        "   AND ((:operacao = 'Fechar'\n"
        "         AND ((NVL(PP.UTILIZA_DATA_BASE_INVENTARIO, 0) = 1\n"
        "               AND TRUNC(N.DATA_ENTRADA) < TRUNC(I.DATA_BASE_ESTOQUE))\n"
        "           OR (NVL(PP.UTILIZA_DATA_BASE_INVENTARIO, 0) = 0\n"
        "               AND TRUNC(N.DATA_ENTRADA) < TRUNC(I.DATA_FIM_CONTAGEM))))\n"
        "     OR (:operacao = 'Reabrir'\n"
        "         AND ((NVL(PP.UTILIZA_DATA_BASE_INVENTARIO, 0) = 1\n"
        "               AND TRUNC(N.DATA_ENTRADA) <= TRUNC(I.DATA_BASE_ESTOQUE))\n"
        "           OR (NVL(PP.UTILIZA_DATA_BASE_INVENTARIO, 0) = 0\n"
        "               AND (TRUNC(N.DATA_ENTRADA) < TRUNC(I.DATA_FIM_CONTAGEM)\n"
        "                    OR (TRUNC(N.DATA_ENTRADA) = TRUNC(N.DATA_CRIACAO)\n"
        "                        AND N.DATA_CRIACAO <= I.DATA_FIM_CONTAGEM))))))",
        {{"sequencial_nota_entrada", Chave()}, {"operacao", operacao}});
    if (q->FieldByName("ID_INVENTARIO").IsNull()) return false;
    ui::MessageDlg("Atenção! Não é possível " + operacao + " a Nota pois existe o Inventário " +
                       q->FieldByName("ID_INVENTARIO").AsString() +
                       " finalizado com data posterior a data de Entrada da Nota.",
                   ui::MsgDlgType::mtError, ui::mbOK);
    return true;
}

void TF_Nota_Entrada_Detalhe_Novo::ReabreCabecalho() {
    MainTable->DisableControls();
    rtl::ScopeExit liga([this] { MainTable->EnableControls(); });
    const rtl::Variant chave = MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value();
    MainTable->Close();
    MainTable->Open();
    MainTable->Locate("sequencial_nota_entrada", chave, db::loCaseInsensitive);
}

std::string TF_Nota_Entrada_Detalhe_Novo::CodigoOrgaoSefazPorUF(const std::string& uf) {
    const rtl::Variant v = BuscaValorCampo("KORVA_MAT.ESTADO", "CODIGO_ORGAO_SEFAZ", "UF", "", rtl::Variant(uf));
    return v.IsNullOrEmpty() ? std::string() : v.AsString();
}

std::string TF_Nota_Entrada_Detalhe_Novo::UFPorCodigoOrgaoSefaz(int codigo) {
    auto q = ConsultaAberta(
        "SELECT /*PRG #1754*/ UF FROM KORVA_MAT.ESTADO WHERE CODIGO_ORGAO_SEFAZ = :codigo_orgao_sefaz",
        {{"codigo_orgao_sefaz", codigo}});
    return q->IsEmpty() ? std::string() : rtl::Trim(q->FieldByName("UF").AsString());
}

void TF_Nota_Entrada_Detalhe_Novo::AtualizaGradesTributacao(ui::Component* Sender) {
    if (rtl::Trim(Edit1->Text()).empty()) return;
    ReabreGradeTributacao();
    const rtl::Variant pais = Q_Outra_Tributacao->ParamByName("codigo_pais").Value;
    Q_Outra_Tributacao->Close();
    Q_Outra_Tributacao->ParamByName("sequencial_nota_entrada").SetAsFloat(Chave());
    Q_Outra_Tributacao->ParamByName("codigo_pais").Value = pais;
    Q_Outra_Tributacao->ParamByName("frete").SetAsFloat(MainTable->FieldByName("EH_FRETE").AsFloat());
    Q_Outra_Tributacao->Open();
    const std::string texto = rtl::Trim(Edit1->Text());
    b_gera_tributacao->Enabled = !texto.empty() && texto != "0";
    if (!Q_Grid_Tributacao->IsEmpty()) {
        Edit1->Text = Q_Grid_Tributacao->FieldByName("CODIGO_NATUREZA_OPERACAO").AsString();
        Edit1Exit(Sender);
    }
    if (!rtl::Trim(Edit1->Text()).empty()) Edit1Exit(Sender);
}

bool TF_Nota_Entrada_Detalhe_Novo::BoletimPedidoCartao(double sequencialNotaEntrada) {
    auto q = ConsultaAberta(
        "SELECT /*PRG #1754*/ COUNT(*) QUANTIDADE\n"
        "  FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV B\n"
        " INNER JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO\n"
        " INNER JOIN KORVA_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA\n"
        " WHERE B.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
        "   AND E.TIPO = 'CT'",
        {{"sequencial_nota_entrada", sequencialNotaEntrada}});
    return q->FieldByName("QUANTIDADE").AsInteger() > 0;
}

}  // namespace korva
