// Writing divergences off through an approval request: the request row
// written with the editor's save in one transaction, the editor locked
// while the newest request of the invoice is pending or endorsed and freed
// when there is none or it was rejected; reopening the divergences; the
// cost-distribution check before payables; and the payment protocol.
#include <set>
#include <string>
#include <vector>

#include "frame/U_KORVA.h"
#include "frame/forms/U_Preview.h"
#include "invoice/register/U_Consulta_Divergencia_Baixar.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/U_Consultas.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo_sql.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/db/database.h"
#include "platform/report/dataset_source.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

using namespace sql_editor;

int ContaDivergencias(double chave, const char* tipo) {
    return Inteiro(ValorConsulta("SELECT /*PRG #1754*/ COUNT(*) TOTAL FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA"
                 " WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND TIPO = :tipo",
                 {{"sequencial_nota_entrada", rtl::Variant(chave)}, {"tipo", rtl::Variant(std::string(tipo))}}));
}

// Header fields the free state leaves as the rest of the editor set them,
// and those it keeps closed.
const std::set<std::string> kCamposMantidos = {"CODIGO_EMPRESA",     "SEQUENCIAL_CATEGORIA_ENTRADA", "FRETE",
                                               "CODIGO_INDICE",      "CGC_FORNECEDOR",               "CODIGO_FORNECEDOR",
                                               "CGC_CLIENTE",        "CODIGO_CLIENTE",               "SUBSTITUICAO_ICMS"};
const std::set<std::string> kCamposFechados = {"NOTA_ENTRADA",         "DOCUMENTO", "NUMERO_COMPLEMENTO",
                                               "ID_PROPRIEDADE_RURAL", "ESPECIE",   "SERIE"};
const std::set<std::string> kDatas = {"DATA_ENTRADA", "DATA_EMISSAO"};

}  // namespace

void TF_Nota_Entrada_Detalhe_Novo::LigaWorkflow() {
    qryWorkflow = CriaConsulta(this, "qryWorkflow");
    // The newest request decides: an old rejection must not free an invoice whose newer request is pending.
    qryWorkflow->SQL.SetText(
        "SELECT W.DATA, W.USUARIO, CASE SITUACAO WHEN 'R' THEN 'Reprovado' WHEN 'A' THEN 'Aprovado' WHEN 'V' THEN "
        "'Vistado' ELSE 'Pendente' END SITUACAO, JUSTIFICATIVA FROM KORVA_MAT.APROVACAO_DIVERGENCIA_WORKFLOW W WHERE "
        "W.SEQUENCIAL_NOTA_ENTRADA =:SEQUENCIAL_NOTA_ENTRADA ORDER BY W.DATA DESC, W.ID_APROVACAO_DIVERG_WORKFLOW DESC");
    Panel36 = pnlBaixaDivergencia;
    b_ReabrirDivergencias->Caption = "Rea&brir Divergências da Nota";
    b_ReabrirDivergencias->Hint = "Liberar alteração nota";
    b_ReabrirDivergencias->Width = 8 * static_cast<int>(b_ReabrirDivergencias->Caption().size()) + 16;
    b_ReabrirDivergencias->OnClick = [this](ui::Component* s) { b_reabrirClick(s); };
    btnProtocolo->OnClick = [this](ui::Component* s) { btnProtocoloClick(s); };
    // The invoice's payables but advances: its own ones not on its schedule, and those of its schedule.
    const char* const protocolo =
        "SELECT /*PRG #1754*/ T.SEQUENCIAL_TITULO_PAGAR CHAVE, T.NUMERO_TITULO TITULO, T.DATA_VENCIMENTO,"
        " T.DATA_EMISSAO, T.CODIGO_EMPRESA, T.CODIGO_EMPRESA_LOCAL, T.NUMERO_TITULO_BANCO,"
        " KORVA.FORMATA_CNPJ(F.CGC) CNPJ_FORNECEDOR, F.CODIGO_FORNECEDOR || ' - ' || F.RAZAO_SOCIAL"
        " RAZAO_SOCIAL_FORNECEDOR, F.NOME_FANTASIA FANTASIA_FORNECEDOR, E.ENDERECO || ', ' || E.NUMERO"
        " ENDERECO_FORNECEDOR1, 'CEP ' || E.CEP || ' - ' || E.BAIRRO || ' - ' || E.CIDADE || ' - ' || E.UF"
        " ENDERECO_FORNECEDOR2, N.ESPECIE, N.NOTA_ENTRADA, N.DATA_ENTRADA DATA_ENTRADA_NOTA,"
        " C.SEQUENCIAL_CATEGORIA_ENTRADA || ' - ' || C.DESCRICAO CATEGORIA_NOTA, T.VALOR VALOR_TITULO,"
        " N.VALOR_TOTAL VALOR_NOTA, T.OBSERVACAO, FV.NOME_VENDEDOR NOME_VENDEDOR_FAV,"
        " CASE WHEN NVL(FV.CODIGO_BANCO, 0) = 0 THEN NULL ELSE FV.CODIGO_BANCO || ' - ' || B.NOME END BANCO_FAV,"
        " FV.CODIGO_AGENCIA CODIGO_AGENCIA_FAV, FV.DIGITO_AGENCIA DIGITO_AGENCIA_FAV,"
        " FV.CONTA_CORRENTE_FORNECEDOR CONTA_CORRENTE_FORNECEDOR_FAV, FV.DIGITO_CONTA_CORRENTE DIGITO_CONTA_CORRENTE_FAV"
        "  FROM KORVA_FIN.V_TITULO_PAGAR T"
        " INNER JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada"
        "  LEFT JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA"
        "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR"
        "  LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE"
        "  LEFT JOIN KORVA_MAT.FORNECEDOR FV ON FV.CODIGO_FORNECEDOR = NVL(T.CODIGO_FAVORECIDO, T.CODIGO_FORNECEDOR)"
        "  LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = FV.CODIGO_BANCO"
        " WHERE NVL(T.ORIGEM, ' ') <> 'A'"
        "   AND ((T.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND T.SEQUENCIAL_TITULO_PAGAR NOT IN"
        "         (SELECT V.SEQUENCIAL_TITULO_PAGAR FROM KORVA_MAT.VENCIMENTOS_NOTA V"
        "           WHERE V.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada))"
        "     OR T.SEQUENCIAL_TITULO_PAGAR IN (SELECT V.SEQUENCIAL_TITULO_PAGAR FROM KORVA_MAT.VENCIMENTOS_NOTA V"
        "           WHERE V.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada))"
        " ORDER BY T.DATA_VENCIMENTO";
    Q_Protocolo->Close();
    Q_Protocolo->SQL.SetText(protocolo);
}

void TF_Nota_Entrada_Detalhe_Novo::MontaProtocolo(report::BandedReport& r, report::RowSource& linhas) {
    r.Title = "Protocolo de Pagamento";
    r.Margins = {6.35, 6.35, 6.35, 6.35};
    r.DataSet = &linhas;
    const bool exterior = Inteiro(BuscaConfiguracao("CODIGO_PAIS_EMPRESA")) == 5860;
    report::Band& d = r.AddBand(report::BandKind::Detail, "ppDetailBand1", 128);
    report::Font titulo;
    titulo.Size = 14;
    titulo.Bold = true;
    d.AddLabel("ppTitulo", {0, 2, 197, 8}, "Protocolo de Pagamento").font = titulo;
    struct Linha {
        const char* rotulo;
        const char* campo;
        double x, y;
    };
    const Linha linhasProtocolo[] = {
        {"Título:", "CHAVE", 0, 14},          {"Número:", "TITULO", 100, 14},
        {"Vencimento:", "DATA_VENCIMENTO", 0, 22}, {"Valor:", "VALOR_TITULO", 100, 22},
        {"Nota:", "NOTA_ENTRADA", 0, 30},     {"Entrada:", "DATA_ENTRADA_NOTA", 100, 30},
        {"Categoria:", "CATEGORIA_NOTA", 0, 38}, {"Valor Nota:", "VALOR_NOTA", 100, 46},
        {"Número Boleto:", "NUMERO_TITULO_BANCO", 0, 46},
        {"Fornecedor:", "RAZAO_SOCIAL_FORNECEDOR", 0, 58}, {"CNPJ:", "CNPJ_FORNECEDOR", 0, 66},
        {"Fantasia:", "FANTASIA_FORNECEDOR", 100, 66}, {"Endereço:", "ENDERECO_FORNECEDOR1", 0, 74},
        {"", "ENDERECO_FORNECEDOR2", 0, 80},   {"Observação:", "OBSERVACAO", 0, 90},
    };
    for (const Linha& l : linhasProtocolo) {
        if (*l.rotulo) d.AddLabel(std::string("lbl") + l.campo, {l.x, l.y, 32, 6}, l.rotulo).font.Bold = true;
        d.AddDBText(std::string("db") + l.campo, {l.x + 33, l.y, l.x < 100 ? 90.0 : 60.0, 6}, l.campo);
    }
    // The payee's salesperson, and the payee's bank account in a region of its own.
    d.AddLabel("lblVendedor", {100, 74, 32, 6}, "Vendedor:").font.Bold = true;
    d.AddDBText("dbNOME_VENDEDOR_FAV", {133, 74, 60, 6}, "NOME_VENDEDOR_FAV");
    const Linha banco[] = {{"Banco:", "BANCO_FAV", 0, 100},
                           {"Agência:", "CODIGO_AGENCIA_FAV", 0, 108},
                           {"-", "DIGITO_AGENCIA_FAV", 60, 108},
                           {"Conta:", "CONTA_CORRENTE_FORNECEDOR_FAV", 100, 108},
                           {"-", "DIGITO_CONTA_CORRENTE_FAV", 160, 108}};
    std::vector<std::string> regiao;
    for (const Linha& l : banco) {
        const bool digito = std::string(l.rotulo) == "-";
        const std::string rotulo = std::string("lblB") + l.campo, valor = std::string("db") + l.campo;
        d.AddLabel(rotulo, {l.x + (digito ? 2.0 : 0.0), l.y, digito ? 3.0 : 32.0, 6}, l.rotulo).font.Bold = !digito;
        d.AddDBText(valor, {l.x + (digito ? 5.0 : 33.0), l.y, digito ? 10.0 : 26.0, 6}, l.campo);
        regiao.push_back(rotulo);
        regiao.push_back(valor);
    }
    d.AddShape("ppLine1", {0, 120, 197, 1});
    // The number formats of the company's country.
    Q_Protocolo->FieldByName("TITULO").DisplayFormat = exterior ? "000-000-0000000-0" : "0";
    if (exterior) Q_Protocolo->FieldByName("NOTA_ENTRADA").DisplayFormat = "000-000-0000000";
    for (const char* c : {"VALOR_TITULO", "VALOR_NOTA"}) Q_Protocolo->FieldByName(c).DisplayFormat = "#,0.00;(#,0.00)";
    // Two protocols to a page: the separator between them only.
    int contagem = 0;
    d.BeforePrint = [&d, &linhas, regiao, contagem](report::Band&, bool&) mutable {
        ++contagem;
        if (auto* linha = d.Find("ppLine1")) linha->Enabled = contagem % 2 != 0;
        const bool vendedor = !rtl::Trim(linhas.DisplayText("NOME_VENDEDOR_FAV")).empty();
        for (const char* e : {"lblVendedor", "dbNOME_VENDEDOR_FAV"})
            if (auto* elemento = d.Find(e)) elemento->Enabled = vendedor;
        const bool banco = !rtl::Trim(linhas.DisplayText("BANCO_FAV")).empty();
        for (const std::string& e : regiao)
            if (auto* elemento = d.Find(e)) elemento->Enabled = banco;
    };
}

void TF_Nota_Entrada_Detalhe_Novo::verificaAdvertencia() {
    const double chave = Chave();
    ValidaNota(chave);
    if (ContaDivergencias(chave, "O") > 0) {
        ui::MessageDlg("Para baixar divergências pelo workflow é necessário resolver todas as divergências do tipo "
                       "\"Obrigatório!\"",
                       ui::MsgDlgType::mtInformation, ui::mbOK);
        rtl::Abort();
    }
    if (ContaDivergencias(chave, "A") == 0) return;
    if (!F_Consulta_Divergencia_Baixar)
        F_Consulta_Divergencia_Baixar = ui::Create<TF_Consulta_Divergencia_Baixar>(ui::Application);
    F_Consulta_Divergencia_Baixar->Memo1->Text = "";
    if (F_Consulta_Divergencia_Baixar->ShowModal() != ui::mrOk) return;
    if (!EditaCabecalho()) return;
    MainTable->FieldByName("JUSTIFICATIVA_BAIXA_DIVERGEN").SetAsString(F_Consulta_Divergencia_Baixar->Memo1->Text());
    // In the write-off command's transaction: the request and the save stand or fall together.
    korva::ExecutaComando("INSERT INTO KORVA_MAT.APROVACAO_DIVERGENCIA_WORKFLOW (ID_APROVACAO_DIVERG_WORKFLOW,"
            " SEQUENCIAL_NOTA_ENTRADA, DATA, USUARIO, SITUACAO) VALUES (:id, :nota, :data, :usuario, 'P')",
            {{"id", rtl::Variant(ProximoSequencial("korva_mat.sq_aprovacao_diverg_workflow"))},
             {"nota", rtl::Variant(chave)},
             {"data", rtl::Variant::FromDateTime(DataHoraServidor())},
             {"usuario", rtl::Variant(UsuarioBanco())}});
    if (Editando()) {
        Grava();
        EditaCabecalho();
    }
}

void TF_Nota_Entrada_Detalhe_Novo::verificaWorkflow() {
    travaWorkflow_ = false;
    if (Inteiro(ParametroEmpresa("KORVA_MAT.NOTA_ENTRADA_PARAMETROS", "FORMA_BAIXAR_DIVERGENCIA")) == 0) {
        b_ReabrirDivergencias->Enabled = false;
        b_ReabrirDivergencias->Visible = false;
        btnProtocolo->Left = 510;
        ReabrirDivergencias1->Enabled = false;
        Panel36->Visible = true;
        pnlWorkflow->Visible = false;
        return;
    }
    btnProtocolo->Left = 646;
    b_ReabrirDivergencias->Visible = true;
    Panel36->Visible = false;
    pnlWorkflow->Visible = true;
    qryWorkflow->Close();
    qryWorkflow->ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(Chave());
    qryWorkflow->Open();
    if (b_conferir_nota->Caption() != "&Fechar Nota") {
        b_ReabrirDivergencias->Enabled = false;
        return;
    }
    const std::string estado = qryWorkflow->IsEmpty() ? "" : rtl::Trim(qryWorkflow->FieldByName("SITUACAO").AsString());
    if (estado == "Aprovado") return;
    TravaWorkflow(estado == "Pendente" || estado == "Vistado");
}

void TF_Nota_Entrada_Detalhe_Novo::TravaWorkflow(bool trava) {
    travaWorkflow_ = trava;
    FecharNota1->Enabled = !trava;
    BaixarDivergencias1->Enabled = !trava;
    ReabrirDivergencias1->Enabled = trava;
    const db::DataSource* cabecalho = DBEdit5->DataSource();
    const bool inserindo = Inserindo();
    auto cor = [](ui::Control* c, bool liberado, ui::TColor corLiberado) {
        c->Enabled = liberado;
        c->Color = liberado ? corLiberado : ui::clMenu;
    };
    for (ui::Component* c : ComponentList()) {
        if (auto* b = dynamic_cast<ui::SpeedButton*>(c)) {
            if (trava) {
                const bool fica = b == B_Novo || b == B_Grava || b == B_Sair || b == b_ReabrirDivergencias;
                // What the lock closed is opened again by the free state, nothing else.
                if (!fica && b->Enabled()) travadosWorkflow_.insert(b);
                b->Enabled = fica;
            } else if (travadosWorkflow_.count(b)) {
                b->Enabled = true;
            }
            continue;
        }
        if (auto* e = dynamic_cast<ui::DBEdit*>(c)) {
            if (trava) {
                cor(e, false, ui::clWindow);
                continue;
            }
            if (e->DataSource() != cabecalho) continue;
            const std::string campo = rtl::UpperCase(e->DataField());
            if (kCamposMantidos.count(campo)) continue;
            if (kDatas.count(campo)) {
                cor(e, inserindo, ui::clWindow);
                continue;
            }
            e->Enabled = !kCamposFechados.count(campo);
            e->Color = ui::clWindow;
            continue;
        }
        if (dynamic_cast<ui::DBLookupComboBox*>(c) || dynamic_cast<ui::DBMemo*>(c) || dynamic_cast<ui::ComboBox*>(c) ||
            dynamic_cast<ui::Edit*>(c)) {
            cor(static_cast<ui::Control*>(c), !trava, ui::clWindow);
            continue;
        }
        if (auto* r = dynamic_cast<ui::DBRadioGroup*>(c)) r->Enabled = !trava;
    }
    if (trava) return;
    travadosWorkflow_.clear();
    if (inserindo) {
        for (ui::DBEdit* e : {DBEdtCNPJPessoa, DBEdit1}) cor(e, true, ui::clWindow);
    }
    b_ReabrirDivergencias->Enabled = false;
    const std::string situacao = Situacao();
    b_BaixarDivergencias->Enabled = situacao == "D" || (situacao == "V" && !inserindo);
    ExibeChaveAcesso();
}

void TF_Nota_Entrada_Detalhe_Novo::b_reabrirClick(ui::Component*) {
    ValidaNota(Chave());
    verificaWorkflow();
}

bool TF_Nota_Entrada_Detalhe_Novo::ItemComDivergenciaRateio() {
    db::Dataset& i = *Q_Item_Entrada;
    db::Dataset& n = *MainTable;
    auto num = [](const db::Field& f) { return f.IsNull() ? 0.0 : f.AsFloat(); };
    double base = num(i.FieldByName("VALOR_TOTAL"));
    if (num(n.FieldByName("DESCONTOS")) > 0 && num(n.FieldByName("TOTAL_PRODUTOS")) + num(n.FieldByName("VALOR_SERVICO")) > 0)
        base -= num(i.FieldByName("DESCONTO_NOTA"));
    const std::string mascara = "##,###,###,##0.00";
    const std::string valorItem =
        num(i.FieldByName("VALOR_TOTAL")) == 0
            ? std::string()
            : rtl::FormatFloat(mascara, base + num(i.FieldByName("VALOR_FRETE")) + num(i.FieldByName("DESPESAS_ACESSORIAS")));
    auto distribuido = ConsultaAberta("SELECT NVL(SUM(VALOR),0) TOTAL FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA"
                            " WHERE SEQUENCIAL_NOTA_ENTRADA = :nota AND CODIGO_MATERIAL = :material"
                            "   AND CODIGO_ALMOXARIFADO = :almoxarifado",
                            {{"nota", rtl::Variant(Chave())},
                             {"material", i.FieldByName("CODIGO_MATERIAL").Value()},
                             {"almoxarifado", i.FieldByName("CODIGO_ALMOXARIFADO").Value()}});
    return valorItem != rtl::FormatFloat(mascara, distribuido->FieldByName("TOTAL").AsFloat());
}

void TF_Nota_Entrada_Detalhe_Novo::verificaDivergenciaRateioItem() {
    if (!Q_Item_Entrada->Active()) ReabreComChave(Q_Item_Entrada);
    db::Dataset& i = *Q_Item_Entrada;
    const rtl::Variant categoria = F_Nota_Entrada_Novo
                                       ? F_Nota_Entrada_Novo->Q_Nota_Entrada->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").Value()
                                       : MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").Value();
    const bool porCategoria = Inteiro(BuscaValorCampo("KORVA_MAT.CATEGORIA_NOTA_ENTRADA", "OBJETO_CUSTO_ITEM_NOTA_ENTRADA",
                                                      "SEQUENCIAL_CATEGORIA_ENTRADA", "", categoria)) == 1;
    std::string itens;
    {
        rtl::ScopeExit volta([&i] { i.First(); });
        for (i.First(); !i.Eof(); i.Next()) {
            if (!porCategoria && Inteiro(i.FieldByName("APLICACAO_DIRETA").Value()) != 1) continue;
            if (!ItemComDivergenciaRateio()) continue;
            itens += (itens.empty() ? "" : ",") + i.FieldByName("CODIGO_MATERIAL").AsString();
        }
    }
    if (itens.empty()) return;
    ui::MessageDlg("Existem os itens (" + itens +
                       ") com divergência de rateio de custo. Necessário ajustar antes de adicionar os títulos a pagar!",
                   ui::MsgDlgType::mtInformation, ui::mbOK);
    rtl::Abort();
}

bool TF_Nota_Entrada_Detalhe_Novo::VerificaApuracoesFechadas(double SequencialNotaEntrada) {
    return VerificaApuracaoFechada(SequencialNotaEntrada);
}

void TF_Nota_Entrada_Detalhe_Novo::btnProtocoloClick(ui::Component*) {
    Q_Protocolo->Close();
    Q_Protocolo->ParamByName("sequencial_nota_entrada").SetAsFloat(Chave());
    Q_Protocolo->Open();
    rtl::ScopeExit fecha([this] { Q_Protocolo->Close(); });
    Q_Protocolo->Last();
    Q_Protocolo->First();
    if (Q_Protocolo->IsEmpty()) {
        ui::MessageDlg("Não existe Protocolo a ser impresso!", ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    report::DatasetSource linhas(*Q_Protocolo);
    TppReport ppProtocolo;
    MontaProtocolo(ppProtocolo, linhas);
    auto* preview = ui::Create<TF_Preview>(ui::Application);
    rtl::ScopeExit libera([preview] { preview->Free(); });
    preview->Execute(&ppProtocolo);
}

}  // namespace korva
