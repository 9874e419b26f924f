// The modality editor's opening and its bank tab: FormShow in its order
// (the supplier's account for a new row, the PIX rows' clearing, the locks
// of a closed invoice and of a separate payee), the tab of the modality
// bank, and the modality bank's entry and search.
#include <utility>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

using TF = TF_Titulo_Pagar_Detalhe_Modalidade;

// The bank tabs by modality bank; 237 goes by its payment layout.
struct TabBanco {
    ui::TabSheet* TF::*aba;
    int banco;
    int cnab240;  // -1 any layout, 0 other than "CNAB 240", 1 "CNAB 240"
};
constexpr TabBanco kTabsBanco[] = {
    {&TF::TabBrasil, 1, -1},      {&TF::TabSantander, 33, -1},        {&TF::tabBanrisul, 41, -1},
    {&TF::TabBradesco, 237, 0},   {&TF::TabBradescoCNAB240, 237, 1},  {&TF::TabItau, 341, -1},
    {&TF::TabReal, 356, -1},      {&TF::TabHSBC, 399, -1},            {&TF::TabUnibanco, 409, -1},
    {&TF::TabCitibank, 745, -1},  {&TF::tabSofisa, 637, -1},          {&TF::TbSSicoob, 756, -1},
    {&TF::tabSafra, 422, -1},     {&TF::TabSicredi, 748, -1},
};

// The payee account of a new row, taken from the supplier register where
// the row has none: modality column, supplier column.
constexpr std::pair<const char*, const char*> kContaFornecedor[] = {
    {"codigo_banco_fornecedor", "codigo_banco"},
    {"conta_corrente_fornecedor", "conta_corrente_fornecedor"},
    {"digito_conta_fornecedor", "digito_conta_corrente"},
    {"codigo_agencia_fornecedor", "codigo_agencia"},
    {"digito_agencia_fornecedor", "digito_agencia"},
};

// The columns of the payee that a payable with a payee of its own fixes.
constexpr const char* kColunasFavorecido[] = {
    "CODIGO_BANCO_FORNECEDOR", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR",
    "RAZAO_SOCIAL_FAVORECIDO", "CONTA_CORRENTE_FORNECEDOR", "CNPJ_CPF_FAVORECIDO",
};

// The payee's bank as the row would show it when read again: the stored
// row's, else the supplier's, else that of the supplier entity's first
// active account.
constexpr const char* kSqlBancoFornecedor =
    "SELECT /*PRG #4044*/ NVL(NVL((SELECT M.CODIGO_BANCO_FORNECEDOR\n"
    "                                FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE M\n"
    "                               WHERE M.ID_TITULO_PAGAR_MODALIDADE = :titulo_modalidade),\n"
    "                             F.CODIGO_BANCO),\n"
    "                         (SELECT C.CODIGO_BANCO\n"
    "                            FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE C\n"
    "                           WHERE C.ID_CONTA_CORRENTE_ENTIDADE =\n"
    "                                 (SELECT MIN(C2.ID_CONTA_CORRENTE_ENTIDADE)\n"
    "                                    FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE C2\n"
    "                                   WHERE C2.ID_ENTIDADE = F.ID_ENTIDADE AND C2.ATIVA = 1))) CODIGO_BANCO\n"
    "  FROM KORVA_FIN.TITULO_PAGAR T, KORVA_MAT.FORNECEDOR F\n"
    " WHERE F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
    "   AND T.SEQUENCIAL_TITULO_PAGAR = :titulo";

std::string NomeBanco(const rtl::Variant& codigo) {
    if (codigo.IsNullOrEmpty()) return {};
    return Texto(BuscaValorCampo("KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", "", codigo));
}

}  // namespace

double TF_Titulo_Pagar_Detalhe_Modalidade::CodigoFornecedor() const {
    return titulo_.Q_TituloPagar->FieldByName("CODIGO_FORNECEDOR").AsFloat();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::FormShow(ui::Component* Sender) {
    FirstTabField = DBEdit2;
    MainTable = titulo_.Q_Titulo_Modalidade;
    db::Dataset* m = MainTable;
    B_Novo->Enabled = !titulo_.Devolucao();
    if (m->State() == db::dsEdit) leiaute_pagfor = m->FieldByName("LEIAUTE_PAGFOR").AsString();
    pnlPagadorItau->Visible = false;
    MostraTabBanco();
    TF_DetailGrid2::FormShow(Sender);
    Q_Grid->Close();

    const std::string forma = m->FieldByName("MODALIDADE_PAGAMENTO").AsString();
    const bool pix = forma == "45" || forma == "47";
    if (!pix && !DBEdit19->Text().empty() && (m && m->Editing()))
        m->FieldByName("BANCO_CREDITO").SetAsString(NomeBanco(m->FieldByName("CODIGO_BANCO_FORNECEDOR").Value()));

    // The first nine slip sub-tabs start empty on the bar code; the newer
    // tabs keep their last text while the editor lives.
    for (Boleto& b : Boletos)
        if (!b.avisaBanco) {
            b.codigo->Clear();
            b.layout->ItemIndex = 0;
        }
    for (Conta& c : Contas)
        if (c.banco == 237 || c.banco == 33 || c.banco == 756) c.layout->ItemIndex = 0;
    LayoutInicialPagForHSBC();

    TraducaoBancoBrasil();
    AjustaLayoutModalidade();

    if (m->State() == db::dsInsert) {
        for (const auto& [coluna, doFornecedor] : kContaFornecedor) {
            try {
                db::Field& f = m->FieldByName(coluna);
                if (!f.IsNull()) continue;
                rtl::Variant v = BuscaValorCampo("KORVA_MAT.Fornecedor", doFornecedor, "Codigo_Fornecedor", "",
                                                 CodigoFornecedor());
                if (!v.IsNullOrEmpty()) f.SetValue(v);
            } catch (const rtl::EAbort&) {
                throw;
            } catch (const std::exception&) {
                // One column the supplier cannot give leaves it as it was; the next is tried.
            }
        }
    }

    if ((m && m->Editing()) && (forma == "45" || (forma == "47" && m->State() == db::dsEdit))) {
        for (const char* c : {"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO", "CODIGO_AGENCIA_FORNECEDOR",
                              "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"})
            m->FieldByName(c).Clear();
        if (forma == "45")
            m->FieldByName("PIX_QRCODE").Clear();
        else {
            m->FieldByName("TIPO_CHAVE").Clear();
            m->FieldByName("CHAVE_PIX").Clear();
        }
    }
    for (const PixAba& p : pix_) p.chave->MaxLength = TamanhoMaximoChavePix(p.tipo->Value());

    const db::Field& favorecido = titulo_.Q_TituloPagar->FieldByName("CODIGO_FAVORECIDO");
    const bool semFavorecido = favorecido.IsNull() || favorecido.AsFloat() == 0;
    B_AtualizaCadForn->Enabled = semFavorecido;
    AbreLeitor();

    if (titulo_.NotaFechada()) {
        HabilitaControles(PageControl1, false);
        for (ui::Control* c : std::initializer_list<ui::Control*>{DBEdit2, SpeedButton6, SpeedButton7, B_Novo, B_Grava,
                                                                  B_AtualizaCadForn, B_Leitor})
            c->Enabled = false;
    }
    if (!semFavorecido) TravaFavorecido();
    NovoCodBanco = m->FieldByName("CODIGO_BANCO_FORNECEDOR").AsFloat();
    MostraFormaGuardada();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::TravaFavorecido() {
    for (ui::SpeedButton* b : {SpeedButton29, SpeedButton2, SpeedButton8, psqBancoBB1, psqBancoReal1, psqBancoUnb1,
                               psqBancoCtb1, psqBancoItau1, psqBancoSantander1, psqBancoBradesco})
        b->Enabled = false;
    for (ui::Component* c : ComponentList()) {
        if (auto* e = dynamic_cast<ui::DBEdit*>(c)) {
            if (e->DataSource() != titulo_.DS_Titulo_Modalidade) continue;
            for (const char* coluna : kColunasFavorecido)
                if (rtl::SameText(e->DataField(), coluna)) e->ReadOnly = true;
            if (e->ReadOnly()) e->Color = ui::clBtnFace;
        } else if (auto* g = dynamic_cast<ui::DBRadioGroup*>(c)) {
            if (rtl::SameText(g->DataField(), "TIPO_PESSOA_FAVORECIDO")) g->ReadOnly = true;
        }
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraTabBanco() {
    db::Dataset* m = MainTable ? MainTable : titulo_.Q_Titulo_Modalidade;
    const bool aberto = m && m->Active();
    const double banco = aberto ? m->FieldByName("CODIGO_BANCO_MODALIDADE").AsFloat() : 0;
    const bool cnab240 = leiaute_pagfor == "CNAB 240";
    ui::TabSheet* visivel = nullptr;
    for (const TabBanco& t : kTabsBanco) {
        const bool mostra = aberto && banco == t.banco && (t.cnab240 < 0 || (t.cnab240 == 1) == cnab240);
        (this->*t.aba)->TabVisible = mostra;
        if (mostra) visivel = this->*t.aba;
    }
    if (visivel) PageControl1->ActivePage = visivel;
    V_ModalidadePagamento.clear();
    if (aberto && (banco == 41 || banco == 422 || banco == 637 || banco == 748 || banco == 756)) ReabreListasBanco();
    AjustaLayoutModalidade();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LeBancoFornecedor() {
    db::Dataset* m = MainTable;
    rtl::Variant banco = ValorConsulta(
        kSqlBancoFornecedor, {{"titulo", titulo_.Q_TituloPagar->FieldByName("SEQUENCIAL_TITULO_PAGAR").Value()},
                              {"titulo_modalidade", m->FieldByName("ID_TITULO_PAGAR_MODALIDADE").Value()}});
    if (banco.IsNullOrEmpty()) return;
    db::Field& f = m->FieldByName("CODIGO_BANCO_FORNECEDOR");
    // A payee fixed by the payable keeps its bank.
    const db::Field& favorecido = titulo_.Q_TituloPagar->FieldByName("CODIGO_FAVORECIDO");
    const bool travado = f.ReadOnly || (!favorecido.IsNull() && favorecido.AsFloat() > 0);
    if (!travado && (m->State() == db::dsEdit || f.IsNull())) f.SetValue(banco);
    m->FieldByName("BANCO_CREDITO").SetAsString(NomeBanco(f.Value()));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit2Exit(ui::Component*) {
    db::Dataset* m = MainTable;
    if (!m) return;
    const db::Field& banco = m->FieldByName("CODIGO_BANCO_MODALIDADE");
    if (banco.IsNull() || banco.AsFloat() == 0) {
        MostraTabBanco();
        return;
    }
    if ((m && m->Editing())) LeBancoFornecedor();
    const std::string remessa = "REMESSA_PAGAMENTO_ELETRONICO IS NOT NULL";
    rtl::Variant nome = BuscaValorCampo("KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", remessa, banco.Value());
    rtl::Variant leiaute = BuscaValorCampo("KORVA_FIN.BANCO", "LEIAUTE_PAGFOR", "CODIGO_BANCO", remessa, banco.Value());
    if ((m && m->Editing())) m->FieldByName("BANCO_MODALIDADE").SetValue(nome);
    leiaute_pagfor = Texto(leiaute);
    if (rtl::Trim(leiaute_pagfor).empty()) {
        for (const TabBanco& t : kTabsBanco) (this->*t.aba)->TabVisible = false;
        Recusa("Banco não Localizado! Por favor, verifique!", ui::MsgDlgType::mtError);
    }
    MostraTabBanco();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SpeedButton6Click(ui::Component*) {
    DBEdit2->SetFocus();
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL.SetText(
        "SELECT /*PRG #6018 */ Nome \"Nome\", Codigo_Banco \"Código\""
        "  FROM Korva_Fin.Banco"
        " WHERE REMESSA_PAGAMENTO_ELETRONICO is not null and Nome like :wordsearch ");
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    rtl::Variant escolhido = F_PesquisaGlobal->Open();
    if (escolhido.IsNullOrEmpty()) return;
    if (!MainTable->Editing()) MainTable->Edit();
    MainTable->FieldByName("CODIGO_BANCO_MODALIDADE").SetValue(escolhido);
    DBEdit2Exit(DBEdit2);
}

}  // namespace korva
