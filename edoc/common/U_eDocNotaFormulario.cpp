// The notes printed on the company's pre-printed forms.
#include "edoc/common/U_eDocNotaFormulario.h"

#include <exception>
#include <utility>

#include "edoc/common/U_eDocValidaNumeroNota.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/C_Relatorio_Default.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/database.h"
#include "platform/report/template.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "printing/U_LayoutNotaFiscal.h"

namespace korva {

namespace {

// An amount as text with a decimal comma (the forms are Paraguayan).
std::string formulario_Decimal(const std::string& coluna) {
    return "REPLACE(TO_CHAR(NVL(" + coluna + ", 0), 'FM999999999990.00'), '.', ',')";
}

// One branch of the note's header for the forms: the exit notes read their
// order, load, payment condition and export order; the entry notes only
// their entry category (their amounts in words in the national currency).
std::string formulario_RamoNota(bool saida) {
    auto so = [saida](const std::string& expressao) { return saida ? expressao : std::string("NULL"); };
    std::string sql =
        "SELECT N.*, 1 SEL,"
        "       CASE WHEN LENGTH(KORVA.SO_NUMERO(E.CPF_CNPJ)) > 1 THEN"
        "            SUBSTR(KORVA.SO_NUMERO(E.CPF_CNPJ), 1, LENGTH(KORVA.SO_NUMERO(E.CPF_CNPJ)) - 1) || '-' ||"
        "            SUBSTR(KORVA.SO_NUMERO(E.CPF_CNPJ), LENGTH(KORVA.SO_NUMERO(E.CPF_CNPJ)), 1)"
        "       ELSE E.CPF_CNPJ END CNPJ_CPF_DEST,"
        "       CASE WHEN E.NUMERO IS NULL THEN E.ENDERECO ELSE E.ENDERECO || ', ' || E.NUMERO END ENDERECO_DEST,"
        "       E.CIDADE MUNICIPIO_DEST,";
    // The note's amounts the forms print as text.
    static const std::pair<const char*, const char*> kValoresTexto[] = {
        {"N.VALOR_TOTAL", "VALOR_TOTAL_TEXTO"},
        {"N.VALOR_PRODUTOS", "TOTAL_PRODUTOS"},
        {"N.BASE_ICMS", "BASE_CALCULO_ICMS"},
        {"N.VALOR_ICMS", "VALOR_ICMS_TEXTO"},
        {"N.VALOR_FRETE", "VALOR_FRETE_TEXTO"},
        {"N.VALOR_OUTRAS_DESPESAS", "DESPESAS_ACESSORIAS"},
        {"N.VALOR_SEGURO", "VALOR_SEGURO_TEXTO"},
        {"N.RET_TRANSP_ALIQUOTA_ICMS", "TRANSP_ALIQUOTA_ICMS_RETENCAO"},
        {"N.RET_TRANSP_BASE_ICMS", "TRANSP_BASE_ICMS_RETENCAO"},
        {"N.RET_TRANSP_VALOR_ICMS", "TRANSP_VALOR_ICMS_RETENCAO"},
        {"N.PESO_BRUTO", "PESO_BRUTO_TEXTO"},
        {"N.PESO_LIQUIDO", "PESO_LIQUIDO_TEXTO"},
    };
    for (const auto& [coluna, nome] : kValoresTexto) sql += "       " + formulario_Decimal(coluna) + " " + nome + ",";
    sql +=
        std::string("       KORVA.SO_NUMERO(EM.CGC) CNPJ_EMIT, ") + (saida ? "'Saída'" : "'Entrada'") + " TIPO,"
        "       SUBSTR(KORVA_NFE.DESCRICAO_SITUACAO(N.SITUACAO), 1, 100) SITUACAO_NOTA,"
        "       SUBSTR(KORVA_NFE.DESCRICAO_FORMA_EMISSAO(N.FORMA_EMISSAO), 1, 100) MODO,"
        "       NVL(C.ID_LAYOUT_NOTA_FISCAL, 0) ID_LAYOUT_NOTA_FISCAL, C.DESCRICAO DESC_CATEGORIA,"
        "       " + so("CP.DESCRICAO") + " FORMA_PAGAMENTO,"
        "       " + so("CASE WHEN CP.TIPO = 0 THEN 'CONTADO' ELSE 'CREDITO' END") + " CONDICAO_VENDA,"
        "       " + so("P.CODIGO_CONDICAO_PAGAMENTO") + " SEQUENCIAL_CONDICAO_PAGAMENTO,"
        "       " + so("(SELECT MAX(PC.QUANTIDADE_DIAS) FROM KORVA_VEN.PARCELA_CONDICAO PC"
                       " WHERE PC.CODIGO_CONDICAO_PAGAMENTO = P.CODIGO_CONDICAO_PAGAMENTO)") + " PRAZO,"
        "       KORVA.EXTENSO_ESPANHOL(N.VALOR_TOTAL, " + (saida ? "P.CODIGO_INDICE" : "1") + ") VALOR_TOTAL_EXTENSO,"
        "       KORVA.EXTENSO_INGLES(N.VALOR_TOTAL, " + (saida ? "P.CODIGO_INDICE" : "1") + ") VALOR_TOTAL_EXTENSO_INGLES,"
        "       (SELECT NVL(SUM(CASE WHEN I.ALIQUOTA_ICMS = 5 THEN I.VALOR_ICMS END), 0)"
        "          FROM KORVA_NFE.ITEM_NOTA I WHERE I.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL) VALOR_IVA_5,"
        "       (SELECT NVL(SUM(CASE WHEN I.ALIQUOTA_ICMS = 10 THEN I.VALOR_ICMS END), 0)"
        "          FROM KORVA_NFE.ITEM_NOTA I WHERE I.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL) VALOR_IVA_10,"
        "       (SELECT NVL(SUM(CASE WHEN I.ALIQUOTA_ICMS IN (5, 10) THEN I.VALOR_ICMS END), 0)"
        "          FROM KORVA_NFE.ITEM_NOTA I WHERE I.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL) VALOR_IVA,"
        "       " + so("R.DATA") + " DATA_SAIDA_ROMANEIO,"
        "       " + so("MB.DESCRICAO") + " DESC_MARCA_VEICULO,"
        "       T.RAZAO_SOCIAL RAZAO_SOCIAL_TRANSP, T.CGC CNPJ_TRANSP,"
        "       " + so("M.NOME") + " NOME_MOTORISTA,"
        "       " + so("EMO.RG_INSCRICAO") + " RG_MOTORISTA,"
        "       " + so("EMO.ENDERECO") + " ENDERECO_MOTORISTA,"
        "       EM.ENDERECO || ' ' || EM.NUMERO || ' - ' || EM.CIDADE PONTO_PARTIDA,"
        "       E.ENDERECO || ' ' || E.NUMERO || ' - ' || E.CIDADE PONTO_CHEGADA,"
        "       " + so("'EMBARQUE No.: ' || NVL(NS.SEQUENCIAL_ROMANEIO, P.SEQUENCIAL_ROMANEIO) || ' Pedido: ' ||"
                       " P.NUMERO_PEDIDO || ' NF: ' || N.NUMERO_DOCUMENTO") + " RODAPE,"
        "       N.VALOR_TOTAL - NVL(" + so("OV.VALOR_ADIANTAMENTO") + ", 0) VALOR_LIQUIDO,"
        "       " + so("OV.NUMERO_REFERENCIA_FRIGORIFICO") + " NUMERO_REFERENCIA_FRIGORIFICO,"
        "       " + so("OV.DESCRICAO") + " DESC_ORDEM_VENDA,"
        "       " + so("OV.VALOR_ADIANTAMENTO") + " VALOR_ADIANTAMENTO,"
        "       " + so("OV.NOME_NAVIO") + " NOME_NAVIO,"
        "       " + so("OV.CODIGO_INCOTERMS") + " CODIGO_INCOTERMS,"
        "       " + so("IC.DESCRICAO") + " DESC_INCOTERMS,"
        "       " + so("CT.NUMERO_CONTAINER") + " NUMERO_CONTAINER,"
        "       " + so("INV.NUMERO_INVOICE") + " NUMERO_INVOICE,"
        "       " + so("NS.OBSERVACOES_CORPO") + " OBSERVACOES_CORPO,"
        "       SUBSTR(N.NATUREZA_OPERACAO, 1, 4) CODIGO_NATUREZA_OPERACAO,"
        "       SUBSTR(N.NATUREZA_OPERACAO, 5) DESC_NATUREZA_OPERACAO,"
        "       TO_CHAR(SYSDATE, 'HH24:MI:SS') HORA_EMISSAO,"
        "       CASE WHEN T.NUMERO IS NULL THEN T.ENDERECO ELSE T.ENDERECO || ', ' || T.NUMERO END XENDER_TRANS,"
        "       T.CIDADE XMUN_TRANS, T.UF UF_TRANS, T.INSCRICAO_ESTADUAL IE_TRANS, T.CGC CPF_CNPJ_TRANS,"
        "       " + std::string(saida ? "NULL" : "'X'") + " ENTRADA,"
        "       " + std::string(saida ? "'X'" : "NULL") + " SAIDA"
        "  FROM KORVA_NFE.NOTA_FISCAL N"
        "  LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = N.ID_ENTIDADE_DEST"
        "  LEFT JOIN KORVA_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = N.CODIGO_EMPRESA";
    if (!saida)
        return sql +
               "  LEFT JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.CATEGORIA"
               "  LEFT JOIN KORVA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = N.SEQUENCIAL_TRANSPORTADORA"
               " WHERE N.ID_NOTA_FISCAL = :id_nota_fiscal AND NVL(N.TIPO_DOCUMENTO, 0) <> 1";
    return sql +
           "  LEFT JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"
           "  LEFT JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
           "  LEFT JOIN KORVA_VEN.CATEGORIA_PEDIDO C ON C.SEQUENCIAL_CATEGORIA_PEDIDO ="
           "       NVL(P.SEQUENCIAL_CATEGORIA_PEDIDO, NS.SEQUENCIAL_CATEGORIA_PEDIDO)"
           "  LEFT JOIN KORVA_VEN.CONDICAO_PAGAMENTO CP ON CP.CODIGO_CONDICAO_PAGAMENTO = P.CODIGO_CONDICAO_PAGAMENTO"
           "  LEFT JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NVL(NS.SEQUENCIAL_ROMANEIO, P.SEQUENCIAL_ROMANEIO)"
           "  LEFT JOIN KORVA_FRO.EQUIPAMENTO V ON V.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO"
           "  LEFT JOIN KORVA_FIS.BEM B ON B.ID_BEM = V.ID_BEM"
           "  LEFT JOIN KORVA_FIS.MARCA_BEM MB ON MB.ID_MARCA_BEM = B.ID_MARCA_BEM"
           "  LEFT JOIN KORVA_RH.FUNCIONARIO M ON M.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA"
           "  LEFT JOIN KORVA_VEN.ENTIDADE EMO ON EMO.ID_ENTIDADE = M.ID_ENTIDADE"
           "  LEFT JOIN KORVA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA ="
           "       NVL(N.SEQUENCIAL_TRANSPORTADORA, R.SEQUENCIAL_TRANSPORTADORA)"
           "  LEFT JOIN KORVA_VEN.CONTAINER CT ON CT.ID_CONTAINER = P.ID_CONTAINER"
           "  LEFT JOIN KORVA_VEN.INVOICE INV ON INV.ID_INVOICE = CT.ID_INVOICE"
           "  LEFT JOIN KORVA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = INV.ID_ORDEM_VENDA"
           "  LEFT JOIN KORVA_VEN.INCOTERMS IC ON IC.CODIGO_INCOTERMS = OV.CODIGO_INCOTERMS"
           " WHERE N.ID_NOTA_FISCAL = :id_nota_fiscal AND N.TIPO_DOCUMENTO = 1";
}

}  // namespace

TImpressaoFormulario::TImpressaoFormulario(ui::Component* dono) : dono_(dono) {
    Q_NotaFiscal = CriaConsulta(dono, "Q_NotaFiscal");
    Q_NotaFiscal->SQL.SetText(formulario_RamoNota(true) + " UNION ALL " + formulario_RamoNota(false));
    Q_NotaFiscal->ParamByName("id_nota_fiscal").DataType = db::FieldType::Float;

    Q_ItemNota = CriaConsulta(dono, "Q_ItemNota");
    // The stored layouts read the items by these names: the unit count
    // and the weight (of an item in "KG" the weight is its quantity), the
    // amount under each IVA rate and its sum over the note, and the
    // composed line with the weight cut (not rounded) to two decimals.
    Q_ItemNota->SQL.SetText(
        "SELECT X.*, " + formulario_Decimal("X.VALOR_UNITARIO_NUMERO") + " VALOR_UNITARIO,"
        "       REPLACE(TO_CHAR(NVL(X.VALOR_TOTAL, 0), 'FM999999999990.00000'), '.', ',') TOTAL_ITEM,"
        "       X.VALOR_TOTAL VALOR_TOTAL_ITEM, " + formulario_Decimal("X.PESO") + " PESO_TEXTO,"
        "       X.QUANTIDADE || ' UNID. ' || X.DESCRICAO || ' ' || " + formulario_Decimal("TRUNC(X.PESO, 2)") +
        " || ' KG.' DESC_ITEM,"
        "       SUM(X.QUANTIDADE) OVER () QUANTIDADE_TOTAL, SUM(X.PESO) OVER () PESO_TOTAL,"
        "       SUM(X.BASE_IVA_ISENTAS) OVER () TOTAL_IVA_ISENTAS, SUM(X.BASE_IVA_5) OVER () TOTAL_IVA_5,"
        "       SUM(X.BASE_IVA_10) OVER () TOTAL_IVA_10"
        "  FROM (SELECT I.ID_ITEM_NOTA, I.NUMERO_ITEM, I.CODIGO_PRODUTO, I.DESCRICAO, I.UNIDADE,"
        "               I.UNIDADE UNIDADE_MEDIDA, I.NCM CLASSIFICACAO_FISCAL,"
        "               I.QUANTIDADE_COMERCIAL QUANTIDADECOMERCIAL, I.VALOR_UNITARIO VALOR_UNITARIO_NUMERO,"
        "               I.VALOR_TOTAL,"
        "               CASE WHEN UPPER(I.UNIDADE) = 'KG' THEN NVL(ISP.QUANTIDADE, INS.QUANTIDADE)"
        "                    ELSE I.QUANTIDADE END QUANTIDADE,"
        "               CASE WHEN UPPER(I.UNIDADE) = 'KG' THEN I.QUANTIDADE"
        "                    ELSE NVL(ISP.QUANTIDADE, INS.QUANTIDADE) END PESO,"
        "               CASE WHEN NVL(I.ALIQUOTA_ICMS, 0) = 0 THEN I.VALOR_TOTAL ELSE 0 END BASE_IVA_ISENTAS,"
        "               CASE WHEN I.ALIQUOTA_ICMS = 5 THEN I.VALOR_TOTAL ELSE 0 END BASE_IVA_5,"
        "               CASE WHEN I.ALIQUOTA_ICMS = 10 THEN I.VALOR_TOTAL ELSE 0 END BASE_IVA_10,"
        "               LPAD(NVL(I.TAG_ICMS, '0'), 3, '0') SITUACAO_TRIBUTARIA"
        "          FROM KORVA_NFE.ITEM_NOTA I"
        "          LEFT JOIN KORVA_VEN.ITEM_SAIDA_PRODUTO ISP ON ISP.ID_ITEM_NOTA = I.ID_ITEM_NOTA"
        "          LEFT JOIN KORVA_MAT.ITEM_NOTA_SERVICO INS ON INS.ID_ITEM_NOTA = I.ID_ITEM_NOTA"
        "         WHERE I.ID_NOTA_FISCAL = :id_nota_fiscal) X"
        " ORDER BY X.NUMERO_ITEM");
    Q_ItemNota->ParamByName("id_nota_fiscal").DataType = db::FieldType::Float;
    // The items follow the header.
    Q_NotaFiscal->AfterScroll = [this](db::Dataset& d) {
        Q_ItemNota->Close();
        Q_ItemNota->ParamByName("id_nota_fiscal").SetValue(rtl::Variant(Numero(d.FieldByName("ID_NOTA_FISCAL"))));
        Q_ItemNota->Open();
    };

    ppQ_Reports = CriaConsulta(dono, "ppQ_Reports");
    ppQ_Reports->SQL.SetText(
        "SELECT * FROM KORVA_FIS.LAYOUT_NOTA_FISCAL WHERE ID_LAYOUT_NOTA_FISCAL = :ID_LAYOUT_NOTA_FISCAL");
}

TImpressaoFormulario::~TImpressaoFormulario() = default;

bool TImpressaoFormulario::validarNotasImpressao(db::Dataset& selecao) {
    bool resultado = true;
    if (selecao.IsEmpty()) {
        ui::MessageDlg("Atenção! Selecione uma nota para prosseguir! ", ui::MsgDlgType::mtWarning, ui::mbOK);
        resultado = false;
    }
    if (selecao.RecordCount() >= 51) {
        ui::MessageDlg("Atenção! Envio não permitido, selecione no máximo 50 Notas", ui::MsgDlgType::mtWarning,
                       ui::mbOK);
        return false;
    }
    const double emOutraSituacao = Numero(ValorConsulta(
        "SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL N"
        " WHERE N.ID_NOTA_FISCAL IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 1)"
        "   AND NVL(N.SITUACAO, ' ') <> 'D'"));
    if (emOutraSituacao > 0) {
        ui::MessageDlg("Atenção! Somente é permitido imprimir Notas em Digitação!", ui::MsgDlgType::mtWarning,
                       ui::mbOK);
        resultado = false;
    }
    return resultado;
}

void TImpressaoFormulario::AtribuiPropriedadesImpressora() {
    auto* layouts = ui::Create<TF_LayoutNotaFiscal>(dono_);
    rtl::ScopeExit libera([layouts] { layouts->Free(); });
    layouts->SetCustomForm("Custom", 18, 18);
}

void TImpressaoFormulario::CriaNovoReport() {
    Report = std::make_unique<report::BandedReport>();
    Report->Title = "Nota Fiscal";
}

void TImpressaoFormulario::removerPipelinesNota() {
    RBpp_NotaFiscal.reset();
    RBpp_ItemNota.reset();
}

void TImpressaoFormulario::criarPipelinesNota(double id_nota_fiscal) {
    removerPipelinesNota();
    Q_ItemNota->Close();
    Q_NotaFiscal->Close();
    Q_NotaFiscal->ParamByName("id_nota_fiscal").SetValue(rtl::Variant(id_nota_fiscal));
    Q_NotaFiscal->Open();
    if (!Q_ItemNota->Active()) {
        Q_ItemNota->ParamByName("id_nota_fiscal").SetValue(rtl::Variant(id_nota_fiscal));
        Q_ItemNota->Open();
    }
    RBpp_NotaFiscal = std::make_unique<report::DatasetSource>(*Q_NotaFiscal);
    RBpp_ItemNota = std::make_unique<report::DatasetSource>(*Q_ItemNota);
}

void TImpressaoFormulario::marcarNotaImpressa(double id_nota_fiscal) {
    try {
        EmTransacao(db::Database::Get("Data_Base"), [&] {
            ExecutaComando("BEGIN UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = :ID; END;",
                           {{"ID", rtl::Variant(id_nota_fiscal)}});
        });
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Problemas ao setar a situação da Nota para Impressa! \r") + e.what());
    }
}

std::string TImpressaoFormulario::ImpressoraPreferida() {
    const rtl::Variant v = ValorConsulta(
        "SELECT MAX(P.IMPRESSORA) FROM KORVA.USUARIO_PREFERENCIAS P"
        "  JOIN KORVA_RH.FUNCIONARIO F ON F.ID_ENTIDADE = P.ID_ENTIDADE"
        " WHERE F.USERNAME = USER");
    return v.IsNullOrEmpty() ? std::string() : rtl::Trim(v.AsString());
}

void TImpressaoFormulario::imprimirNotasLayout(db::Dataset& selecao, const std::function<void()>& remarcar) {
    if (!validarNotasImpressao(selecao)) return;
    rtl::ScopeExit fim([&] {
        Report.reset();
        removerPipelinesNota();
        if (remarcar) remarcar();
    });
    try {
        AtribuiPropriedadesImpressora();
        selecao.First();
        auto* confirma = ui::Create<TF_eDocValidaNumeroNota>(dono_);
        rtl::ScopeExit liberaConfirma([confirma] { confirma->Free(); });
        confirma->v_numero_nota = Numero(selecao.FieldByName("NUMERO_DOCUMENTO"));
        if (confirma->ShowModal() != ui::mrOk) return;
        const std::string impressora = ImpressoraPreferida();
        for (selecao.First(); !selecao.Eof(); selecao.Next()) {
            const double id = Numero(selecao.FieldByName("ID_NOTA_FISCAL"));
            CriaNovoReport();
            criarPipelinesNota(id);
            const double layout = Numero(Q_NotaFiscal->FieldByName("ID_LAYOUT_NOTA_FISCAL"));
            ppQ_Reports->Close();
            ppQ_Reports->ParamByName("ID_LAYOUT_NOTA_FISCAL").SetValue(rtl::Variant(layout));
            ppQ_Reports->Open();
            if (layout <= 0) {
                ui::MessageDlg("Layout não cadastrado na Categoria " + Texto(Q_NotaFiscal->FieldByName("DESC_CATEGORIA")) +
                                   "! Por favor, verifique!",
                               ui::MsgDlgType::mtError, ui::mbOK);
                return;
            }
            const std::string modelo =
                ppQ_Reports->IsEmpty() || ppQ_Reports->FieldByName("LAYOUT").IsNull()
                    ? std::string()
                    : ppQ_Reports->FieldByName("LAYOUT").AsString();
            report::LoadTemplate(*Report, modelo, [this](const std::string& nome) -> report::RowSource* {
                if (rtl::SameText(nome, "RBpp_NotaFiscal") || rtl::SameText(nome, "NotaFiscal"))
                    return RBpp_NotaFiscal.get();
                if (rtl::SameText(nome, "RBpp_ItemNota") || rtl::SameText(nome, "ItemNota")) return RBpp_ItemNota.get();
                return nullptr;
            });
            if (Report->Title.empty()) Report->Title = Texto(ppQ_Reports->FieldByName("DESCRICAO"));
            report::PrintOptions opcoes;
            opcoes.queue = impressora;
            opcoes.jobName = Report->Title;
            ImprimeRelatorio(*Report, opcoes);
            marcarNotaImpressa(id);
        }
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // The run ends at the failing note, saying why.
        if (Log) {
            Log("", ui::clBlack);
            Log(e.what(), ui::clRed);
        } else {
            ui::MessageDlg(e.what(), ui::MsgDlgType::mtError, ui::mbOK);
        }
    }
}

void HabilitaControlesImpressao(ui::Control* integral, ui::Control* formulario, ui::Control* comprovante,
                                ui::Control* documentos, bool abaRomaneioAtiva, bool habilitar,
                                bool habilitarCasoExcecao) {
    if (integral) integral->Enabled = habilitar;
    if (formulario) formulario->Enabled = habilitar && abaRomaneioAtiva;
    for (ui::Control* c : {comprovante, documentos})
        if (c) c->Enabled = habilitar || habilitarCasoExcecao;
}

void CancelaNotaImpressa(db::Query& cancelamento, double id_nota_fiscal, bool confirmado,
                         const std::function<void(rtl::TDateTime)>& cancelarNoBanco) {
    cancelamento.Close();
    cancelamento.ParamByName("ID_NOTA_FISCAL").SetValue(rtl::Variant(id_nota_fiscal));
    cancelamento.Open();
    if (Texto(cancelamento.FieldByName("SITUACAO")) != "A") {
        ui::MessageDlg("Atenção! Somente é permitido cancelar uma nota fiscal eletrônica na situação \"Impressa\"!",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    if (!confirmado) return;
    try {
        TransacaoPontoSalvo transacao(db::Database::Get("Data_Base"), "CANCELAMENTO_NOTA");
        cancelarNoBanco(cancelamento.FieldByName("DATA_CANCELAMENTO_NFE").AsDateTime());
        transacao.Confirma();
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        if (Numero(BuscaConfiguracao("CODIGO_PAIS_EMPRESA")) == 5860)
            ui::MessageDlg("Ocorreu um erro durante o cancelamento da Nota.\rVerifique a mensagem destacada em vermelho "
                           "no campo \"\"Progresso\"\" !",
                           ui::MsgDlgType::mtError, ui::mbOK);
        throw rtl::Exception(e.what());
    }
}

}  // namespace korva
