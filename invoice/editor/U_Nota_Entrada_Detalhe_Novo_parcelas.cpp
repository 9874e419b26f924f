// The invoice's payables schedule (the payables list of the "Fin&anceiro"
// tab): what is still to be scheduled (the total less advances linked and
// retained taxes), the supplier's advances and the customer's receivables to
// offset, then either the carrier's instalment rule, generated here in one
// transaction, or one payable through the accounts-payable screens, which
// also change and delete the invoice's payables.
#include <cmath>
#include <string>

#include <algorithm>

#include "frame/U_Consultas.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_Funcoes.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Titulo_Adiantamento.h"
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Titulos_Compensacao.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "invoice/U_Nota_Entrada_Situacao.h"
#include "invoice/U_Transacao.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/database.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

[[noreturn]] void Aviso(const std::string& texto, ui::MsgDlgType tipo = ui::MsgDlgType::mtWarning) {
    ui::MessageDlg(texto, tipo, ui::mbOK);
    throw rtl::EAbort();
}

// The payable number the server gives an invoice's payable.
std::string NumeroTitulo(double nota, const rtl::Variant& complemento, const rtl::Variant& numeroComplemento) {
    db::StoredProc sp("Data_Base");
    sp.StoredProcName = "KORVA_FIN.COMPLEMENTO_TITULO";
    sp.Params.CreateParam(db::FieldType::Float, "P_SEQUENCIAL_NOTA_ENTRADA", db::ParamDir::Input).SetAsFloat(nota);
    sp.Params.CreateParam(db::FieldType::String, "P_COMPLEMENTO_TITULO", db::ParamDir::Input).SetValue(complemento);
    sp.Params.CreateParam(db::FieldType::Float, "p_numero_complemento", db::ParamDir::Input)
        .SetValue(numeroComplemento);
    sp.Params.CreateParam(db::FieldType::String, "P_COMPLEMENTO_TITULO_NUMERO", db::ParamDir::Output);
    sp.ExecProc();
    return sp.ParamByName("P_COMPLEMENTO_TITULO_NUMERO").AsString();
}

// Whether the database user may issue payables of the species.
bool EspeciePermitida(const rtl::Variant& especie) {
    if (Numero(especie) == 0) return false;
    return Numero(ValorConsulta("SELECT COUNT(*) FROM KORVA_FIN.ESPECIE_TITULO_USUARIO U\n"
                                " WHERE U.ID_ESPECIE_TITULO = :especie AND U.USUARIO = UPPER(TRIM(USER))",
                                {{"especie", especie}})) > 0;
}

constexpr const char* kTitulosDaNota =
    "SELECT /*PRG #1754*/ X.* FROM (\n"
    "SELECT T.*, T.VALOR VALOR_TITULO,\n"
    "       (SELECT SUM(T2.VALOR) FROM KORVA_FIN.V_TITULO_PAGAR T2\n"
    "         WHERE T2.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
    "           AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V2\n"
    "                            WHERE V2.SEQUENCIAL_TITULO_PAGAR = T2.SEQUENCIAL_TITULO_PAGAR)) VALOR_TOTAL\n"
    "  FROM KORVA_FIN.V_TITULO_PAGAR T\n"
    " WHERE T.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
    "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V\n"
    "                    WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n"
    "UNION ALL\n"
    "SELECT T.*, V.VALOR_PAGO VALOR_TITULO,\n"
    "       (SELECT SUM(V2.VALOR_PAGO) FROM KORVA_MAT.VENCIMENTOS_NOTA V2\n"
    "         WHERE V2.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada) VALOR_TOTAL\n"
    "  FROM KORVA_FIN.V_TITULO_PAGAR T\n"
    "  JOIN KORVA_MAT.VENCIMENTOS_NOTA V ON V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
    " WHERE V.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
    ") X\n"
    " ORDER BY X.DATA_VENCIMENTO, X.SEQUENCIAL_TITULO_PAGAR";


// The payables rules read the editor's invoice row, flag and due-date switch.
void RegistraEditor(TF_Nota_Entrada_Detalhe_Novo& e) {
    EditorNotaEntrada() = EditorNotaTitulos{e.MainTable, &e.flag, &e.InsereDataVencimentoTitulo};
}

struct TituloDaNota {
    double nota;
    double total;  // the invoice's, the contractual discount's base
    double valor;
    rtl::Variant fornecedor, local, complemento;
};

// A payable stored at once on an invoice entered since the system keeps
// costs takes its cost from the first purchase order whose company has a
// cost object and whose order a commitment: the order's share of the
// invoice, in the invoice's currency at its emission.
void CustoPelaOrdemCompra(db::Dataset& nota, const rtl::Variant& titulo, double total, double valor) {
    const rtl::Variant inicio = BuscaConfiguracao("Data_Sistema_Custo_NE");
    const db::Field& entrada = nota.FieldByName("DATA_ENTRADA");
    if (inicio.IsNullOrEmpty() || entrada.IsNull() || inicio.AsDateTime() > entrada.AsDateTime() || total <= 0) return;
    auto ordem = ConsultaAberta(
        "SELECT /*PRG #1754*/ E.CODIGO_OBJETO_CUSTO, OC.CODIGO_EMPENHO, NVL(OC.VALOR_TOTAL, 0) VALOR_TOTAL,\n"
        "       KORVA_FIN.VALOR_INDICE(OC.CODIGO_INDICE, N.DATA_EMISSAO) FATOR\n"
        "  FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE OCE\n"
        " INNER JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = OCE.SEQUENCIAL_NOTA_ENTRADA\n"
        " INNER JOIN KORVA_MAT.ORDEM_COMPRA OC ON OC.ANO_ORDEM_COMPRA = OCE.ANO_ORDEM_COMPRA\n"
        "       AND OC.NUMERO_ORDEM_COMPRA = OCE.NUMERO_ORDEM_COMPRA\n"
        " INNER JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = OC.CODIGO_EMPRESA\n"
        " WHERE OCE.SEQUENCIAL_NOTA_ENTRADA = :nota AND E.CODIGO_OBJETO_CUSTO IS NOT NULL\n"
        "   AND OC.CODIGO_EMPENHO IS NOT NULL\n"
        " ORDER BY OCE.ANO_ORDEM_COMPRA, OCE.NUMERO_ORDEM_COMPRA",
        {{"nota", nota.FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value()}});
    if (ordem->IsEmpty()) return;
    double fator = Numero(ordem->FieldByName("FATOR"));
    if (fator == 0) fator = 1;
    ExecutaComando("INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO,"
                   " VALOR) VALUES (:titulo, :objeto, :empenho, :valor)",
                   {{"titulo", titulo},
                    {"objeto", ordem->FieldByName("CODIGO_OBJETO_CUSTO").Value()},
                    {"empenho", ordem->FieldByName("CODIGO_EMPENHO").Value()},
                    {"valor", rtl::Variant(ArredondaCasas(
                                  2, ordem->FieldByName("VALOR_TOTAL").AsFloat() * fator / total * valor))}});
}

// One payable of the invoice through the payables screens: inserted and
// filled from the invoice, stored at once when the system inserts payables
// automatically, then edited in the detail dialog. The key of the stored
// payable, 0 when none was stored.
double TituloPelaTela(TF_Nota_Entrada_Detalhe_Novo& e, const TituloDaNota& novo) {
    // The category's species, else the company's default, must be the user's;
    // with neither set the payables screen proposes one the user may use.
    const rtl::Variant daCategoria =
        BuscaValorCampo("KORVA_MAT.CATEGORIA_NOTA_ENTRADA", "SEQUENCIAL_ESPECIE_TITULO", "SEQUENCIAL_CATEGORIA_ENTRADA",
                        "", e.MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").Value());
    const rtl::Variant padrao = BuscaValorCampo("KORVA_MAT.PARAMETRO_MATERIAIS", "SEQUENCIAL_ESPECIE_DEFAULT",
                                                "CODIGO_EMPRESA", "", e.MainTable->FieldByName("CODIGO_EMPRESA").Value());
    if ((Numero(daCategoria) != 0 || Numero(padrao) != 0) && !EspeciePermitida(daCategoria) && !EspeciePermitida(padrao))
        Aviso("Espécie de Título não permitida para o usuário! Verifique!", ui::MsgDlgType::mtError);
    // A due date the return's sales orders, else the purchase orders, suggest.
    LimpaClausulaIn(70);
    std::string sugerida;
    if (e.Q_BO->Active() && !e.Q_BO->IsEmpty()) {
        for (e.Q_BO->First(); !e.Q_BO->Eof(); e.Q_BO->Next())
            InsereClausulaIn(70, e.Q_BO->FieldByName("SEQUENCIAL_PEDIDO").Value());
        sugerida = e.SugereDataVencimento(false);
    } else if (e.Q_Ordem_Compra_Entregue->Active() && !e.Q_Ordem_Compra_Entregue->IsEmpty()) {
        sugerida = e.SugereDataVencimento(true);
    }
    RegistraEditor(e);
    LiberaTituloPagar libera;
    TF_Titulo_Pagar* form = CriaTituloPagar(1);
    form->titulo = true;
    db::Query& t = *form->Q_TituloPagar;
    db::Dataset& nota = *e.MainTable;
    t.Insert();
    const rtl::Variant empresa = nota.FieldByName("CODIGO_EMPRESA").Value();
    const rtl::TDateTime entrada = nota.FieldByName("DATA_ENTRADA").AsDateTime();
    const double dias =
        Numero(BuscaValorCampo("KORVA_FIN.PARAMETROS", "DIAS_MINIMO_VENCIMENTO", "CODIGO_EMPRESA", "", empresa));
    t.FieldByName("CODIGO_EMPRESA_LOCAL").SetValue(novo.local);
    t.FieldByName("RAZAO_SOCIAL_LOCAL").SetValue(
        BuscaValorCampo("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", novo.local));
    t.FieldByName("CODIGO_FORNECEDOR").SetValue(novo.fornecedor);
    t.FieldByName("RAZAO_SOCIAL_FORNECEDOR").SetValue(
        BuscaValorCampo("KORVA_MAT.FORNECEDOR", "RAZAO_SOCIAL", "CODIGO_FORNECEDOR", "", novo.fornecedor));
    t.FieldByName("DATA_EMISSAO").SetValue(rtl::Variant::FromDateTime(entrada));
    rtl::TDateTime vencimento = dias > 0 ? entrada + dias : entrada;
    if (!sugerida.empty()) vencimento = std::max(vencimento, rtl::StrToDateDef(sugerida, rtl::Date()));
    t.FieldByName("DATA_VENCIMENTO_ORIGINAL").SetValue(rtl::Variant::FromDateTime(vencimento));
    t.FieldByName("DATA_VENCIMENTO").SetValue(rtl::Variant::FromDateTime(vencimento));
    e.InsereDataVencimentoTitulo = "S";
    if (!nota.FieldByName("CODIGO_INDICE").IsNull()) {
        t.FieldByName("CODIGO_INDICE").SetValue(nota.FieldByName("CODIGO_INDICE").Value());
        t.FieldByName("DESCRICAO_INDICE").SetValue(
            BuscaValorCampo("KORVA_FIN.INDICE", "DESCRICAO", "CODIGO_INDICE", "", nota.FieldByName("CODIGO_INDICE").Value()));
    }
    t.FieldByName("ORIGEM").SetValue(std::string("M"));
    t.FieldByName("VALOR").SetValue(rtl::Variant(novo.valor));
    // A return's payable carries the highest discount agreed on its bulletins' order items.
    if (Numero(BuscaValorCampo("KORVA_VEN.PARAMETROS", "GERA_DESC_TIT_ACORDO_COMERCIAL", "CODIGO_EMPRESA", "",
                               nota.FieldByName("CODIGO_EMPRESA").Value())) == 1) {
        const double percentual = Numero(ValorConsulta(
            "SELECT /*PRG #1754*/ NVL(MAX(IP.DESCONTO_CONTRATUAL), 0) FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV B\n"
            " INNER JOIN KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM I ON I.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV\n"
            " INNER JOIN KORVA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO"
            " AND IP.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
            " WHERE B.SEQUENCIAL_NOTA_ENTRADA = :nota",
            {{"nota", rtl::Variant(novo.nota)}}));
        if (ArredondaCasas(2, percentual * novo.total / 100) > 0) {
            t.FieldByName("DESCONTO").SetAsFloat(percentual);
            t.FieldByName("DESC_TIPO_DESCONTO").SetAsString("%");
            t.FieldByName("DATA_DESCONTO")
                .SetValue(rtl::Variant::FromDateTime(std::max(vencimento, rtl::DateOf(DataHoraServidor()))));
        }
    }
    t.FieldByName("NUMERO_TITULO_BANCO").SetValue(std::string("."));
    if (db::Field* empenho = nota.FindField("CODIGO_EMPENHO"); empenho && !empenho->IsNull())
        t.FieldByName("CODIGO_EMPENHO").SetValue(empenho->Value());
    t.FieldByName("NUMERO_TITULO").SetValue(
        NumeroTitulo(novo.nota, novo.complemento, nota.FieldByName("NUMERO_COMPLEMENTO").Value()));
    const rtl::Variant chave = t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    const rtl::Variant automatico = BuscaConfiguracao("insere_titulo_automatico_nf");
    if (!automatico.IsNullOrEmpty() && automatico.AsInteger() == 1) {
        if (novo.valor > 0) {
            detalhe::GravaRegistro(t, nullptr, [&t] { t.Edit(); });
            CustoPelaOrdemCompra(nota, chave, novo.total, novo.valor);
            t.Close();
            t.ParamByName("CHAVE").Value = chave;
            form->AbreTitulos();
            t.Edit();
        } else {
            t.Cancel();
        }
    }
    TF_Titulo_Pagar_Detalhe& tela = *F_Titulo_Pagar_Detalhe;
    tela.AtivaOuDesativa = true;
    PreparaDetalheNota(tela);
    tela.ShowModal();
    return Numero(ValorConsulta("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :k", {{"k", chave}})) > 0
               ? chave.AsFloat()
               : 0;
}

}  // namespace

void TF_Nota_Entrada_Detalhe_Novo::LigaParcelas() {
    Q_Titulo_Pagar->SQL.SetText(kTitulosDaNota);
    Q_Titulo_Pagar->AfterOpen = [](db::Dataset& d) {
        for (const char* campo : {"VALOR", "VALOR_TITULO", "VALOR_PAGO", "VALOR_TOTAL", "DESPESAS", "ABATIMENTO",
                                  "DESCONTO", "MULTA", "MORA_DIARIA"})
            if (db::Field* f = d.FindField(campo)) f->DisplayFormat = ",0.00";
    };
    Q_Titulo_Pagar->AfterScroll = [this](db::Dataset& d) { Q_Titulo_PagarAfterScroll(d); };
    // The offset receivables of the invoice, read only.
    Q_Titulo_Compensacao->SQL.SetText(
        "SELECT /*PRG #1754*/ R.SEQUENCIAL_TITULO_RECEBER, R.NUMERO_TITULO, R.DATA_EMISSAO, R.DATA_VENCIMENTO,\n"
        "       R.VALOR, R.MORA_DIARIA, R.MULTA, I.CIFRA,\n"
        "       KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(R.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO,\n"
        "       NVL((SELECT SUM(RF.VALOR_LIQUIDO) FROM KORVA_FIN.RECEBIMENTO_FATURA RF\n"
        "             WHERE RF.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER\n"
        "               AND RF.ID_TRANSACAO_LIQUIDACAO IN (SELECT C.ID_TRANSACAO_LIQUIDACAO\n"
        "                                                    FROM KORVA_MAT.NOTA_ENTRADA_COMPENSACAO C\n"
        "                                                   WHERE C.SEQUENCIAL_NOTA_ENTRADA ="
        " :sequencial_nota_entrada\n"
        "                                                     AND C.SEQUENCIAL_TITULO_RECEBER = "
        "R.SEQUENCIAL_TITULO_RECEBER)), 0)\n"
        "         VALOR_COMPENSADO\n"
        "  FROM KORVA_FIN.TITULO_RECEBER R\n"
        "  LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = R.CODIGO_INDICE\n"
        " WHERE R.SEQUENCIAL_TITULO_RECEBER IN (SELECT C.SEQUENCIAL_TITULO_RECEBER FROM"
        " KORVA_MAT.NOTA_ENTRADA_COMPENSACAO C\n"
        "                                        WHERE C.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada)\n"
        " ORDER BY R.DATA_VENCIMENTO");
    for (db::StringList* s : {&Up_Titulo_Compensacao->InsertSQL, &Up_Titulo_Compensacao->ModifySQL,
                              &Up_Titulo_Compensacao->DeleteSQL})
        s->Clear();
    Q_Titulo_Compensacao->AfterOpen = [](db::Dataset& d) {
        for (const char* campo : {"VALOR", "VALOR_ABERTO", "MULTA", "MORA_DIARIA", "VALOR_COMPENSADO"})
            if (db::Field* f = d.FindField(campo)) f->DisplayFormat = ",0.00";
    };
    // The carrier's instalment rule, one row per instalment (one row without a rule).
    Q_VerificaTransportadora = CriaConsulta(this, "Q_VerificaTransportadora");
    Q_VerificaTransportadora->SQL.SetText(
        "SELECT /*PRG #1754*/ CASE WHEN NVL(CAT.FRETE, 0) = 1 AND NVL(TR.ID_TRANSP_PARAMETROS_REGRAS, 0) > 0\n"
        "                           AND NVL(CK.UTILIZA_FECHAMENTO_FIN_FRETE, 0) = 1 THEN 1 ELSE 0 END\n"
        "         GERA_TITULO_FRETE_AUTO,\n"
        "       P.NUMERO, P.PERCENTUAL, P.DIAS_VENCIMENTO, NVL(TR.CRITERIO_APROVACAO_PARCELAS, 'T')\n"
        "         CRITERIO_APROVACAO_PARCELAS,\n"
        "       (SELECT MAX(P2.NUMERO) FROM KORVA_VEN.TRANSP_PARAMETROS_PARCELAS P2\n"
        "         WHERE P2.ID_TRANSP_PARAMETROS_REGRAS = TR.ID_TRANSP_PARAMETROS_REGRAS) ULTIMA_PARCELA\n"
        "  FROM KORVA_MAT.NOTA_ENTRADA N\n"
        "  LEFT JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA CAT\n"
        "    ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA\n"
        "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR\n"
        "  LEFT JOIN KORVA_VEN.TRANSPORTADORA TR ON TR.ID_ENTIDADE = F.ID_ENTIDADE\n"
        "  LEFT JOIN KORVA_VEN.TRANSP_PARAMETROS_PARCELAS P\n"
        "    ON P.ID_TRANSP_PARAMETROS_REGRAS = TR.ID_TRANSP_PARAMETROS_REGRAS\n"
        "  LEFT JOIN KORVA.CONFIG_KORVA CK ON 1 = 1\n"
        " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
        " ORDER BY P.NUMERO");

    b_add_vencimento->OnClick = [this](ui::Component* s) { b_add_vencimentoClick(s); };
    b_modifica_vencimento->OnClick = [this](ui::Component* s) { b_modifica_vencimentoClick(s); };
    b_exclui_vencimento->OnClick = [this](ui::Component* s) { b_exclui_vencimentoClick(s); };
    GrTitulosPagar->OnDblClick = [this](ui::Component*) {
        if (b_modifica_vencimento->Enabled()) b_modifica_vencimento->Click();
    };
}

bool TF_Nota_Entrada_Detalhe_Novo::Valida_GeracaoTitPagar_ImpostosRetidos(double Sequencial_Nota_Entrada) {
    auto q = ConsultaAberta(
        "SELECT /*PRG #1754*/ TI.CODIGO_TIPO_IMPOSTO, TI.DESCRICAO, SUM(T.IMPOSTO_CREDITADO) IMPOSTO\n"
        "  FROM KORVA_MAT.TRIBUTACAO_ENTRADA T\n"
        "  JOIN KORVA_FIS.TIPO_IMPOSTO TI ON TI.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO\n"
        "  JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA\n"
        " WHERE T.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
        "   AND NVL(TI.RETENCAO_FONTE, 0) = 1 AND NVL(TI.GERA_TITULO_PAGAR, 0) = 1\n"
        "   AND NOT EXISTS (SELECT 1 FROM KORVA_FIS.TIPO_IMPOSTO_TITULO TT\n"
        "                    WHERE TT.CODIGO_TIPO_IMPOSTO = TI.CODIGO_TIPO_IMPOSTO\n"
        "                      AND TT.CODIGO_EMPRESA = N.CODIGO_EMPRESA)\n"
        " GROUP BY TI.CODIGO_TIPO_IMPOSTO, TI.DESCRICAO\n"
        " ORDER BY TI.CODIGO_TIPO_IMPOSTO",
        {{"sequencial_nota_entrada", Sequencial_Nota_Entrada}});
    if (q->IsEmpty()) return true;
    std::string texto = "Configure os parâmetros para Geração do Título a Pagar Em Detalhes do Cadastro Tipo Imposto!"
                        "\rTipo Imposto: ";
    for (q->First(); !q->Eof(); q->Next())
        texto += "\r" + q->FieldByName("CODIGO_TIPO_IMPOSTO").AsString() + "-" + q->FieldByName("DESCRICAO").AsString();
    ui::MessageDlgCaption("Atenção", texto, ui::MsgDlgType::mtWarning, ui::mbOK);
    return false;
}

void TF_Nota_Entrada_Detalhe_Novo::Verifica_Vencimento() {
    const double total = MainTable->FieldByName("VALOR_TOTAL").AsFloat();
    const rtl::Variant obrigatorio =
        BuscaValorCampo("KORVA_MAT.CATEGORIA_NOTA_ENTRADA", "OBRIGATORIO_TITULO_PAGAR", "SEQUENCIAL_CATEGORIA_ENTRADA",
                        "", MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").Value());
    if (total == 0 || Numero(obrigatorio) != 1) return;
    const double titulos = Numero(ValorConsulta(
        "SELECT NVL((SELECT SUM(T.VALOR) FROM KORVA_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_NOTA_ENTRADA = :nota\n"
        "              AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V\n"
        "                               WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)), 0)\n"
        "     + NVL((SELECT SUM(LEAST(T.VALOR, V.VALOR)) FROM KORVA_MAT.VENCIMENTOS_NOTA V\n"
        "              JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = V.SEQUENCIAL_TITULO_PAGAR\n"
        "             WHERE V.SEQUENCIAL_NOTA_ENTRADA = :nota), 0) FROM DUAL",
        {{"nota", rtl::Variant(Chave())}}));
    const std::string textoTitulos = rtl::FormatFloat("##,###,###,##0.00", titulos);
    const std::string textoTotal = rtl::FormatFloat("##,###,###,##0.00", total);
    if (textoTitulos == textoTotal) return;
    ui::MessageDlg("O total dos vencimentos ( " + textoTitulos + " ) não confere com o \r\nvalor total da nota ( " +
                       textoTotal + " ) !",
                   ui::MsgDlgType::mtError, ui::mbOK);
    EditaCabecalho();
    throw rtl::EAbort();
}

void TF_Nota_Entrada_Detalhe_Novo::b_add_vencimentoClick(ui::Component*) {
    if (!b_add_vencimento->Enabled()) return;
    verificaDivergenciaRateioItem();
    const double nota = Chave();
    if (!Valida_GeracaoTitPagar_ImpostosRetidos(nota)) return;
    flag = "Adiciona";
    if (Editando()) {
        TF_DetailGrid2::Grava();
        TF_DetailGrid2::Altera();
    }
    // The payable is built on the invoice as stored, and its screens save it
    // for real: what the tabs generated goes to the store with the header
    // first, or leaving the invoice with "Não" would take the saved payable
    // back with it.
    ConfirmaGeracao();
    db::Query& registro = *F_Nota_Entrada_Novo->Q_Nota_Entrada;
    auto somaVinculada = [nota] {
        return Numero(ValorConsulta("SELECT NVL(SUM(VALOR_PAGO), 0) FROM KORVA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = :nota",
                    {{"nota", rtl::Variant(nota)}}));
    };
    double vinculado = somaVinculada();
    double total = MainTable->FieldByName("VALOR_TOTAL").AsFloat();
    if (total == 0 && NFE_transferenciaICMS == 1)
        total = Numero(ValorConsulta("SELECT NVL(SUM(IMPOSTO_CREDITADO), 0) FROM KORVA_MAT.TRIBUTACAO_ENTRADA"
                     " WHERE SEQUENCIAL_NOTA_ENTRADA = :nota AND CODIGO_TIPO_TRIBUTACAO = 1 AND IMPOSTO_CREDITADO > 0",
                     {{"nota", rtl::Variant(nota)}}));

    // The supplier's advances.
    if (vinculado < total) {
        auto* adiantamentos = new TF_Nota_Entrada_Detalhe_Titulo_Adiantamento(ui::Application);
        F_Nota_Entrada_Detalhe_Titulo_Adiantamento = adiantamentos;
        rtl::ScopeExit libera([adiantamentos] { adiantamentos->Free(); });
        adiantamentos->AbreAdiantamentos(registro.FieldByName("CGC_FORNECEDOR").AsString(),
                                         registro.FieldByName("CODIGO_EMPRESA").AsFloat());
        vinculado = somaVinculada();
        if (vinculado < total && !adiantamentos->Q_Titulo_Adiantamento->IsEmpty()) adiantamentos->ShowModal();
    }

    const double vinculadoProprio = Numero(ValorConsulta(
        "SELECT NVL(SUM(V.VALOR_PAGO), 0) FROM KORVA_MAT.VENCIMENTOS_NOTA V\n"
        "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = V.SEQUENCIAL_TITULO_PAGAR\n"
        " WHERE V.SEQUENCIAL_NOTA_ENTRADA = :nota AND T.SEQUENCIAL_TRIBUTACAO_ENTRADA IS NULL",
        {{"nota", rtl::Variant(nota)}}));
    if (vinculadoProprio == 0 && total == 0)
        Aviso("Atenção! Não é possível adicionar título, pois o valor total da nota é igual a zero!");
    if (vinculadoProprio > total)
        Aviso("Atenção! Não é possível adicionar título, pois a somatória dos títulos é superior ao valor total da "
              "nota!");
    const double restante = total - vinculadoProprio;

    // The customer's receivables to offset.
    const rtl::Variant compensa = BuscaValorCampo("KORVA_FIN.PARAMETROS", "UTILIZA_COMPENSACAO_FINANCEIRA",
                                                  "CODIGO_EMPRESA", "", EmpresaAtual());
    const bool utilizaCompensacao = Numero(compensa) == 1;
    InseriuCompensacao = false;
    if (Numero(registro.FieldByName("DEVOLUCAO").Value()) == 0) {
        LimpaClausulaIn(3);
        const rtl::Variant cliente = registro.FieldByName("CODIGO_CLIENTE_FORNECEDOR").Value();
        const double aberto =
            utilizaCompensacao
                ? Numero(ValorConsulta("SELECT NVL(SUM(A.ABERTO), 0) FROM (SELECT KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO("
                       "R.SEQUENCIAL_TITULO_RECEBER) ABERTO FROM KORVA_FIN.TITULO_RECEBER R"
                       " WHERE R.CODIGO_CLIENTE = :cliente AND R.DATA_BAIXA IS NULL) A WHERE A.ABERTO > 0",
                       {{"cliente", cliente}}))
                : 0.0;
        if (aberto > 0 && ui::MessageDlg("Existem Títulos a Receber abertos a compensar. Deseja utiliza-los?",
                                         ui::MsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
            auto* compensacao = new TF_Nota_Entrada_Detalhe_Titulos_Compensacao(ui::Application);
            F_Nota_Entrada_Detalhe_Titulos_Compensacao = compensacao;
            rtl::ScopeExit libera([compensacao] { compensacao->Free(); });
            compensacao->Caption = "Adicionar Títulos a Receber";
            compensacao->vSequencialNotaEntrada = nota;
            db::Query& q = *compensacao->Q_Titulo_Compensacao;
            q.ParamByName("CODIGO_CLIENTE").SetValue(cliente);
            q.ParamByName("CODIGO_EMPRESA").SetValue(registro.FieldByName("CODIGO_EMPRESA").Value());
            q.ParamByName("MOEDA").SetValue(registro.FieldByName("CODIGO_INDICE").Value());
            q.Open();
            if (!q.IsEmpty()) {
                compensacao->ShowModal();
                InseriuCompensacao = compensacao->InseriuCompensacao;
            }
        }
    }

    // Retained taxes the supplier is not paid.
    const double retido = Numero(ValorConsulta(
        "SELECT NVL(SUM(T.IMPOSTO_CREDITADO), 0) FROM KORVA_MAT.TRIBUTACAO_ENTRADA T\n"
        "  JOIN KORVA_FIS.TIPO_IMPOSTO TI ON TI.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO\n"
        " WHERE T.SEQUENCIAL_NOTA_ENTRADA = :nota AND NVL(TI.RETENCAO_FONTE, 0) = 1\n"
        "   AND ((NVL(TI.GERA_TITULO_PAGAR, 0) = 1 AND NVL(TI.CONSIDERA_VALOR_FINANCEIRO, 0) = 1)\n"
        "        OR NVL(TI.GERA_TITULO_PAGAR, 0) = 0)",
        {{"nota", rtl::Variant(nota)}}));

    double novoTitulo = 0;
    if (ArredondaCasas(2, restante) - ArredondaCasas(2, retido) > 0) {
        // Local company.
        rtl::Variant local = BuscaValorCampo("KORVA_FIN.PARAMETROS", "CODIGO_EMPRESA_LOCAL_TIT_PAGAR",
                                             "CODIGO_EMPRESA", "", EmpresaAtual());
        if (local.IsNullOrEmpty()) {
            auto q = ConsultaAberta(
                "SELECT /*PRG #1754*/ CODIGO_EMPRESA_LOCAL FROM KORVA_FIN.PARAMETRO_LOCAL_COBRANCA WHERE USUARIO ="
                " TRIM(USER) AND CODIGO_EMPRESA = :empresa",
                {{"empresa", MainTable->FieldByName("CODIGO_EMPRESA").Value()}});
            local = q->IsEmpty() ? EmpresaAtual() : q->Fields(0).Value();
        }
        // Supplier: the invoice's, else its customer when that is also a supplier.
        rtl::Variant fornecedor = registro.FieldByName("CODIGO_FORNECEDOR").Value();
        if (Numero(fornecedor) == 0) {
            fornecedor = MainTable->FieldByName("CODIGO_CLIENTE").Value();
            const double ehFornecedor = Numero(ValorConsulta(
                "SELECT COUNT(*) FROM KORVA_FIN.CLIENTE C\n"
                "  JOIN KORVA_VEN.RELACIONAMENTO_ENTIDADE RE ON RE.ID_ENTIDADE = C.ID_ENTIDADE\n"
                "  JOIN KORVA_VEN.TIPO_ENTIDADE TE ON TE.ID_TIPO_ENTIDADE = RE.ID_TIPO_ENTIDADE\n"
                " WHERE C.CODIGO_CLIENTE = :cliente AND TE.CODIGO_TIPO_ENTIDADE = 3",
                {{"cliente", fornecedor}}));
            if (ehFornecedor == 0) Aviso("Atenção! Este cliente não é um fornecedor!");
        }
        ReabreComChave(Q_VerificaTransportadora);
        if (Q_VerificaTransportadora->FieldByName("GERA_TITULO_FRETE_AUTO").AsInteger() == 0) {
            novoTitulo = TituloPelaTela(
                *this, {nota, total, ArredondaCasas(2, restante) - ArredondaCasas(2, retido), fornecedor, local,
                        ParametroEmpresa("KORVA_MAT.PARAMETRO_MATERIAIS", "COMPLEMENTO_TITULO")});
        } else {

        // The carrier's rule: every instalment or none.
        const rtl::Variant especie = BuscaValorCampo("KORVA_MAT.CATEGORIA_NOTA_ENTRADA", "SEQUENCIAL_ESPECIE_TITULO",
                                                     "SEQUENCIAL_CATEGORIA_ENTRADA", "",
                                                     MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").Value());
        if (!EspeciePermitida(especie)) Aviso("Espécie de Título não permitida para o usuário! Por favor, verifique!");
        const rtl::Variant complemento = ParametroEmpresa("KORVA_MAT.PARAMETRO_MATERIAIS", "COMPLEMENTO_TITULO");
        const rtl::Variant especieDefault =
            ParametroEmpresa("KORVA_MAT.PARAMETRO_MATERIAIS", "SEQUENCIAL_ESPECIE_DEFAULT");
        // The retained taxes come off the rule's base once, not off every instalment.
        const double base = restante - ArredondaCasas(2, retido);
        const rtl::TDateTime entrada = MainTable->FieldByName("DATA_ENTRADA").AsDateTime();
        TransacaoComando transacao(*DataModule_Library->Database1);
        double acumulado = 0;
        db::Query& regra = *Q_VerificaTransportadora;
        for (regra.First(); !regra.Eof(); regra.Next()) {
            const double chave = ProximoSequencial("KORVA_FIN.SQ_TITULO_PAGAR");
            const bool ultima = regra.FieldByName("NUMERO").AsFloat() == regra.FieldByName("ULTIMA_PARCELA").AsFloat();
            double parcela;
            if (ultima) {
                parcela = base - acumulado;
            } else {
                parcela = ArredondaCasas(2, regra.FieldByName("PERCENTUAL").AsFloat() * base / 100);
                acumulado += parcela;
            }
            const rtl::TDateTime vencimento = entrada + Numero(regra.FieldByName("DIAS_VENCIMENTO").Value());
            korva::ExecutaComando(
                "INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, DATA_EMISSAO,\n"
                "  DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, NUMERO_TITULO, MULTA, MORA_DIARIA, DESCONTO,\n"
                "  VALOR_PAGO, ABATIMENTO, DESPESAS, DESCONTO_DIARIO, JUROS_MULTA, JUROS_MORA,\n"
                "  SEQUENCIAL_ESPECIE_TITULO, ORIGEM, CODIGO_EMPRESA, CODIGO_INDICE, NUMERO_TITULO_BANCO,\n"
                "  SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA_LOCAL, USUARIO_CRIACAO)\n"
                "VALUES (:chave, :fornecedor, :emissao, :vencimento, :vencimento, :valor, :numero, 0, 0, 0, 0, 0, 0,"
                " 0, 0, 0, :especie, 'M', :empresa, :indice, '.', :nota, :local, USER)",
                {{"chave", rtl::Variant(chave)},
                 {"fornecedor", fornecedor},
                 {"emissao", rtl::Variant::FromDateTime(entrada)},
                 {"vencimento", rtl::Variant::FromDateTime(vencimento)},
                 {"valor", rtl::Variant(parcela)},
                 {"numero", rtl::Variant(NumeroTitulo(nota, complemento,
                                                      MainTable->FieldByName("NUMERO_COMPLEMENTO").Value()))},
                 {"especie", especieDefault},
                 {"empresa", MainTable->FieldByName("CODIGO_EMPRESA").Value()},
                 {"indice", MainTable->FieldByName("CODIGO_INDICE").Value()},
                 {"nota", rtl::Variant(nota)},
                 {"local", local}});
            korva::ExecutaComando("BEGIN KORVA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(:SEQUENCIAL_NOTA_ENTRADA,"
                    ":SEQUENCIAL_TITULO_PAGAR); END;",
                    {{"SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(nota)}, {"SEQUENCIAL_TITULO_PAGAR", rtl::Variant(chave)}});
            // With the carrier's approval criterion the first instalment of
            // several stands approved.
            if (regra.FieldByName("CRITERIO_APROVACAO_PARCELAS").AsString() == "S" &&
                regra.FieldByName("NUMERO").AsInteger() == 1 && regra.FieldByName("ULTIMA_PARCELA").AsInteger() > 1)
                korva::ExecutaComando("UPDATE KORVA_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'A'"
                        " WHERE SEQUENCIAL_TITULO_PAGAR = :chave AND NVL(SITUACAO_APROVACAO, ' ') <> 'A'",
                        {{"chave", rtl::Variant(chave)}});
            novoTitulo = chave;
        }
        transacao.Confirma();
        ReabreComChave(Q_Titulo_Pagar);
        Q_Titulo_Pagar->Last();
        }
    }

    // The offset receivables take the new payable.
    if (utilizaCompensacao) {
        const double titulo = novoTitulo != 0 ? novoTitulo
                              : Q_Titulo_Pagar->Active() && !Q_Titulo_Pagar->IsEmpty()
                                  ? Q_Titulo_Pagar->FieldByName("SEQUENCIAL_TITULO_PAGAR").AsFloat()
                                  : 0;
        TransacaoComando transacao(*DataModule_Library->Database1);
        if (InseriuCompensacao) {
            korva::ExecutaComando("UPDATE KORVA_MAT.NOTA_ENTRADA_COMPENSACAO SET SEQUENCIAL_TITULO_PAGAR = :titulo\n"
                    " WHERE SEQUENCIAL_NOTA_ENTRADA = :nota\n"
                    "   AND SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 3)",
                    {{"titulo", rtl::Variant(titulo)}, {"nota", rtl::Variant(nota)}});
        } else if (titulo != 0 &&
                   Numero(ValorConsulta("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_COMPENSACAO WHERE SEQUENCIAL_NOTA_ENTRADA = :nota"
                        " AND SEQUENCIAL_TITULO_PAGAR = :titulo",
                        {{"nota", rtl::Variant(nota)}, {"titulo", rtl::Variant(titulo)}})) == 0) {
            korva::ExecutaComando("INSERT INTO KORVA_MAT.NOTA_ENTRADA_COMPENSACAO (ID_NOTA_ENTRADA_COMPENSACAO, SEQUENCIAL_NOTA_ENTRADA,"
                    " SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_TITULO_PAGAR)\n"
                    "SELECT DISTINCT NULL, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_RECEBER, :titulo\n"
                    "  FROM KORVA_MAT.NOTA_ENTRADA_COMPENSACAO WHERE SEQUENCIAL_NOTA_ENTRADA = :nota",
                    {{"titulo", rtl::Variant(titulo)}, {"nota", rtl::Variant(nota)}});
        }
        transacao.Confirma();
        ReabreComChave(Q_Titulo_Compensacao);
    }
    ReabreComChave(Q_Titulo_Pagar);
    nao_gravou_detalhe = false;
    habilitaDesabilitaCampos();
}

void TF_Nota_Entrada_Detalhe_Novo::b_modifica_vencimentoClick(ui::Component*) {
    if (!b_modifica_vencimento->Enabled() || !Q_Titulo_Pagar->Active() || Q_Titulo_Pagar->IsEmpty()) return;
    flag = "Modifica";
    vImportacaoSilenciosa = false;
    const rtl::Variant titulo = Q_Titulo_Pagar->FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    {
        RegistraEditor(*this);
        LiberaTituloPagar libera;
        TF_Titulo_Pagar* form = CriaTituloPagar(Numero(titulo));
        // The selection is the right to see the payable.
        if (form->Q_TituloPagar->IsEmpty()) {
            ui::MessageDlg("Usuário não possui direitos para alterar este vencimento !", ui::MsgDlgType::mtInformation,
                           ui::mbOK);
            return;
        }
        TF_Titulo_Pagar_Detalhe& tela = *F_Titulo_Pagar_Detalhe;
        PreparaDetalheNota(tela);
        // The change is saved for real, with what the tabs generated (see the add).
        ConfirmaGeracao();
        ReabreComChave(Q_VerificaTransportadora);
        const std::string situacao = Situacao();
        tela.v_nota_entrada_fechado = NotaEncerrada(situacao) ||
                                      Q_VerificaTransportadora->FieldByName("GERA_TITULO_FRETE_AUTO").AsInteger() == 1;
        form->B_AlteraClick(form->B_Altera);
    }
    ReabreComChave(Q_Titulo_Pagar);
    Q_Titulo_Pagar->Locate("SEQUENCIAL_TITULO_PAGAR", titulo);
}

void TF_Nota_Entrada_Detalhe_Novo::b_exclui_vencimentoClick(ui::Component*) {
    if (!b_exclui_vencimento->Enabled() || !Q_Titulo_Pagar->Active() || Q_Titulo_Pagar->IsEmpty()) return;
    const double nota = Chave();
    b_exclui_vencimento->Enabled = false;
    rtl::ScopeExit fim([this] {
        if (Q_Titulo_Pagar->Active() && !Q_Titulo_Pagar->IsEmpty())
            b_exclui_vencimento->Enabled = v_credito_icms_ativo_permanente == 0;
        if (tbsTitulosCompensados->TabVisible()) ReabreComChave(Q_Titulo_Compensacao);
    });
    ReabreComChave(Q_VerificaTransportadora);
    // Advances and contract payables are only unlinked; the rest is deleted.
    auto desvincula = [nota](const rtl::Variant& titulo) {
        korva::ExecutaComando("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = NULL WHERE SEQUENCIAL_TITULO_PAGAR = :titulo",
                {{"titulo", titulo}});
        korva::ExecutaComando("DELETE FROM KORVA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = :nota"
                " AND SEQUENCIAL_TITULO_PAGAR = :titulo",
                {{"nota", rtl::Variant(nota)}, {"titulo", titulo}});
    };
    // A delete is saved for real, with what the tabs generated (see the add).
    if (Q_VerificaTransportadora->FieldByName("GERA_TITULO_FRETE_AUTO").AsInteger() != 0) {
        ConfirmaGeracao();
        TransacaoComando transacao(*DataModule_Library->Database1);
        db::Query q("Data_Base");
        q.SQL.SetText(kTitulosDaNota);
        q.ParamByName("sequencial_nota_entrada").SetAsFloat(nota);
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            const rtl::Variant titulo = q.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
            const std::string origem = q.FieldByName("ORIGEM").AsString();
            if (origem == "A" || origem == "T") {
                desvincula(titulo);
            } else {
                korva::ExecutaComando("DELETE FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :titulo",
                        {{"titulo", titulo}});
                korva::ExecutaComando("DELETE FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :titulo",
                        {{"titulo", titulo}});
            }
        }
        transacao.Confirma();
        ReabreComChave(Q_Titulo_Pagar);
        return;
    }
    const std::string origem = Q_Titulo_Pagar->FieldByName("ORIGEM").AsString();
    if (origem != "A" && origem != "T") {
        const rtl::Variant titulo = Q_Titulo_Pagar->FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
        RegistraEditor(*this);
        LiberaTituloPagar libera;
        TF_Titulo_Pagar* form = CriaTituloPagar(Numero(titulo));
        if (form->Q_TituloPagar->IsEmpty()) {
            ui::MessageDlg("Usuário não possui direitos para excluir este vencimento !", ui::MsgDlgType::mtInformation,
                           ui::mbOK);
            return;
        }
        // The payable goes with its cost rows and payment instructions, in the delete's transaction.
        TF_Titulo_Pagar_Detalhe& tela = *F_Titulo_Pagar_Detalhe;
        tela.OnCommit = [titulo](uint8_t operacao) {
            if (operacao != 1) return;
            korva::ExecutaComando("DELETE FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :titulo", {{"titulo", titulo}});
            korva::ExecutaComando("DELETE FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = :titulo",
                    {{"titulo", titulo}});
        };
        Q_Titulo_Pagar->Locate("SEQUENCIAL_TITULO_PAGAR", titulo);
        ConfirmaGeracao();
        tela.ExcluiRegistro(Q_Titulo_Pagar);
        ReabreComChave(Q_Titulo_Pagar);
        return;
    }
    if (origem == "A" && ui::MessageDlg("Deseja DESVINCULAR o título de adiantamento da Nota?",
                                        ui::MsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    {
        ConfirmaGeracao();
        TransacaoComando transacao(*DataModule_Library->Database1);
        desvincula(Q_Titulo_Pagar->FieldByName("SEQUENCIAL_TITULO_PAGAR").Value());
        transacao.Confirma();
    }
    ReabreComChave(Q_Titulo_Pagar);
}

void TF_Nota_Entrada_Detalhe_Novo::Q_Titulo_PagarAfterScroll(db::Dataset& d) {
    if (Situacao() == "F") return;
    const bool livre = v_credito_icms_ativo_permanente == 0 && PodeAlterar();
    if (d.IsEmpty()) {
        b_exclui_vencimento->Enabled = false;
        b_modifica_vencimento->Enabled = false;
        return;
    }
    const bool retencao = !d.FieldByName("SEQUENCIAL_TRIBUTACAO_ENTRADA").IsNull();
    b_exclui_vencimento->Enabled = livre && !retencao;
    b_modifica_vencimento->Enabled = livre;
}

}  // namespace korva
