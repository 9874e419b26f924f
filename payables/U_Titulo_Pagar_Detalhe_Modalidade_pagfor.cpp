// The two older tabs, Bradesco PAG-FOR and HSBC: their own controls and
// names, the opening layout of each by the stored payment form (one table
// per tab), the DDA payee bank and its slip panel, and HSBC's
// social-security payment code.
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/db/dataset.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

using TF = TF_Titulo_Pagar_Detalhe_Modalidade;

// The opening layout of PAG-FOR: page, its caption, whether the amount
// may be changed, and what else the form shows.
struct InicialPagFor {
    const char* forma;
    ui::TabSheet* TF::*pagina;
    const char* caption;  // "" keeps the page's caption
    bool valorEditavel;
    int tipoDocumento;    // 1 shows the document type, 0 hides it, -1 leaves it
    int horaCredito;      // balance-query hour of the credit page: 1 shown, 0 hidden, -1 left
    int horaDoc;          // the same on the DOC page
};
constexpr InicialPagFor kLayoutsPagFor[] = {
    {"01", &TF::TabSheet_cc, "Crédito em Conta Corrente", true, 1, 0, -1},
    {"02", &TF::TabSheet_ChequeOp, "", false, -1, -1, -1},
    {"03", &TF::TabSheet_doc, "DOC - Documento de Ordem de Crédito", true, -1, -1, 0},
    {"05", &TF::TabSheet_cc, "Crédito em Conta Corrente Real Time", true, 0, 1, -1},
    {"07", &TF::TabSheet_doc, "TED CIP", false, -1, -1, 1},
    {"08", &TF::TabSheet_doc, "TED STR", true, -1, -1, 1},
    {"31", &TF::TabSheet_terceiro, "", false, -1, -1, -1},
};

// The opening layout of HSBC: page, caption, the service-type radio, the
// agency pair and the account pair editable, the amount, the INSS code.
struct LayoutHSBC {
    const char* forma;
    ui::TabSheet* TF::*pagina;
    const char* caption;
    bool servico, agencia, conta, valor, codigoINSS;
};
constexpr LayoutHSBC kLayoutsHSBC[] = {
    {"01", &TF::TabSheet1, "Crédito em Conta Corrente", true, true, true, true, false},
    {"02", &TF::TabSheet1, "Crédito Administrativo", true, true, false, true, false},
    {"03", &TF::TabSheet1, "DOC - Documento de Ordem de Crédito", true, true, true, true, false},
    {"05", &TF::TabSheet1, "Crédito em Conta Poupança", true, false, true, true, false},
    {"07", &TF::TabSheet1, "Emissão de Cheque Salário", true, false, false, true, false},
    {"34", &TF::TabSheet1, "Arrecadação de Tributos Federeais", false, false, false, true, true},
    {"30", &TF::TabSheet2, "Liquidação de Títulos em Carteira de Cobrança no HSBC", true, true, true, true, false},
    {"31", &TF::TabSheet2, "Liquidação de Títulos em Carteira em outros Bancos", true, true, true, true, false},
};

void Renomeia(ui::Component* c, const char* nome) {
    if (c) c->Name = nome;
}

// The own names of a payee block's controls on the two older tabs.
struct NomesFavorecido {
    const char *documento, *agencia, *digitoAgencia, *conta, *digitoConta, *valor, *tipoPessoa, *nomeBanco;
};
constexpr NomesFavorecido kNomesFavorecidoPagFor = {"DBEdit33", "DBEdit22", "DBEdit24", "DBEdit23",
                                                    "DBEdit25", "DBEdit1",  "AdrockDBRadioGroup2", "DBText1"};
constexpr NomesFavorecido kNomesFavorecidoHSBC = {"DBEdit5", "DBEdit7", "DBEdit9", "DBEdit8",
                                                  "DBEdit10", "DBEdit3", "AdrockDBRadioGroup4", "DBText3"};

void RenomeiaFavorecido(TF::Favorecido& f, const NomesFavorecido& n) {
    Renomeia(f.documento, n.documento);
    Renomeia(f.agencia, n.agencia);
    Renomeia(f.digitoAgencia, n.digitoAgencia);
    Renomeia(f.conta, n.conta);
    Renomeia(f.digitoConta, n.digitoConta);
    Renomeia(f.valor, n.valor);
    Renomeia(f.tipoPessoa, n.tipoPessoa);
    Renomeia(f.nomeBanco, n.nomeBanco);
}

void Mostra(ui::Control* c, int estado) {
    if (c && estado >= 0) c->Visible = estado == 1;
}

}  // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::MontaPagForHSBC() {
    db::DataSource* ds = titulo_.DS_Titulo_Modalidade;
    // The payee blocks of the two tabs by their own names.
    RenomeiaFavorecido(Favorecidos[0], kNomesFavorecidoPagFor);
    Favorecido& h = Favorecidos[1];
    RenomeiaFavorecido(h, kNomesFavorecidoHSBC);
    PageControl2 = TabSheet_cc->PageControl();
    PageControl2->Name = "PageControl2";
    PageControl3 = TabSheet1->PageControl();
    PageControl3->Name = "PageControl3";

    // PAG-FOR credit: document type and balance-query hour.
    Label45 = desenho::Rotulo(this, TabSheet_cc, "Label45", "Tipo de Documento", 8, 110);
    AdrockRadioGroup5 = desenho::Opcoes(
        this, TabSheet_cc, "AdrockRadioGroup5", "", ds, "TIPO_DOCUMENTO",
        {"01- Nota Fiscal / Fatura", "02 - Fatura", "03 - Nota Fiscal", "04 - Duplicata", "05 - Outros"},
        {"01", "02", "03", "04", "05"}, 8, 126, 600);
    Label3 = desenho::Rotulo(this, TabSheet_cc, "Label3", "Hora Consulta Saldo", 8, 180);
    AdrockDBDateTimeEdit1 =
        desenho::CampoRotulado(this, TabSheet_cc, "AdrockDBDateTimeEdit1", "", ds, "HORA_CONSULTA_SALDO", 8, 180, 60);
    Edit1 = desenho::CampoRotulado(this, TabSheet_ChequeOp, "Edit1", "Instrução", ds, "INSTRUCAO", 8, 4, 400);
    Label2 = desenho::Rotulo(this, TabSheet_doc, "Label2", "Hora Consulta Saldo", 8, 200);
    AdrockDBDateTimeEdit4 =
        desenho::CampoRotulado(this, TabSheet_doc, "AdrockDBDateTimeEdit4", "", ds, "HORA_CONSULTA_SALDO", 8, 200, 60);

    // PAG-FOR DOC/TED: holder kind, purpose (two lists by holder kind)
    // and account type.
    AdrockRadioGroup2 = desenho::Opcoes(this, TabSheet_doc, "AdrockRadioGroup2", "Tipo DOC/TED", ds, "CAMPO_LIVRE",
                                        {"C (Outra Titularidade)", "D (Mesma Titularidade)"}, {"C", "D"}, 8, 44, 400);
    AdrockRadioGroup3 = desenho::Opcoes(
        this, TabSheet_doc, "AdrockRadioGroup3", "Finalidade", ds, "FINALIDADE_DOC",
        {"Crédito em Conta Corrente", "Pagamento de Aluguel/Condomínios", "Pagamento de Duplicatas/Títulos",
         "Pagamento de Dividendos", "Pagamento de Mensalidades Escolares", "Pagamento de Salários",
         "Pagamento de Fornec/Honor.", "Operações de Câmbio/Fundos/Bolsa Valores", "Repasse Arrec./Pagto Tributos",
         "Transferência Internac. em Reais", "DOC/TED para Poupança", "DOC/TED para Depósito Judicial",
         "Pensão Alimentícia", "Restituição de Imposto de Renda", "Outros"},
        {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "99"}, 8, 90, 700);
    AdrockRadioGroup3->Columns = 3;
    AdrockRadioGroup3->Height = 100;
    AdrockRadioGroup4 =
        desenho::Opcoes(this, TabSheet_doc, "AdrockRadioGroup4", "Finalidade", ds, "FINALIDADE_DOC",
                        {"Crédito em Conta Corrente", "DOC para Depósito Judicial"}, {"1", "12"}, 8, 90, 700);
    AdrockRadioGroup4->Visible = false;
    AdrockDBRadioGroup1 = desenho::Opcoes(
        this, TabSheet_doc, "AdrockDBRadioGroup1", "Tipo Conta", ds, "TIPO_CONTA",
        {"Conta Corrente Individual", "Conta Poupança Individual", "Cota Depósito judicial/Dep. consignação Individual",
         "Conta Corrente Conjunta", "Conta Poupança Conjunta", "Conta depósito judicial/Dep. consignação conjunta"},
        {"01", "02", "03", "11", "12", "13"}, 8, 240, 700);
    AdrockDBRadioGroup1->Columns = 2;
    AdrockRadioGroup2->OnClick = [this](ui::Component* s) { AdrockRadioGroup2Click(s); };
    AdrockRadioGroup2->OnExit = [this](ui::Component* s) { AdrockRadioGroup2Exit(s); };
    AdrockRadioGroup3->OnExit = [this](ui::Component* s) { AdrockRadioGroup3Exit(s); };
    AdrockDBDateTimeEdit4->OnExit = [this](ui::Component* s) { AdrockDBDateTimeEdit4Exit(s); };

    // DDA: payee bank, and the slip fields of another bank's tracked slip.
    DBEdit115 = desenho::CampoRotulado(this, TabDDA, "DBEdit115", "Banco", ds, "CODIGO_BANCO_FORNECEDOR", 8, 4, 50);
    SpeedButton4 = desenho::BotaoPesquisa(this, DBEdit115, "SpeedButton4", "Pesquisa Banco");
    Panel14 = new ui::Panel(this);
    Panel14->Parent = TabDDA;
    Panel14->Name = "Panel14";
    Panel14->Caption = "";
    Panel14->SetBounds(8, 100, 700, 60);
    Panel14->Visible = false;
    const std::pair<const char*, const char*> campos[] = {{"DBEdit121", "MOEDA"},
                                                         {"DBEdit125", "CAMPO_LIVRE"},
                                                         {"DBEdit135", "DIGITO_CODIGO_BARRA"},
                                                         {"DBEdit136", "RECONHECIMENTO_DIVIDA"},
                                                         {"DBEdit148", "CODIGO_MOTIVO_ALEGACAO"}};
    int x = 4;
    for (const auto& [nome, coluna] : campos) {
        desenho::CampoRotulado(this, Panel14, nome, coluna, ds, coluna, x, 4, 120);
        x += 130;
    }
    DBEdit115->OnExit = [this](ui::Component* s) { DBEdit115Exit(s); };
    SpeedButton4->OnClick = [this](ui::Component*) {
        FocaControle(DBEdit115);
        F_PesquisaGlobal->Query->Close();
        F_PesquisaGlobal->Query->SQL.SetText(
            "SELECT /*PRG #6018 */ NOME \"Nome\", CODIGO_BANCO \"Código\" FROM KORVA_FIN.BANCO WHERE Nome Like "
            ":WordSearch");
        F_PesquisaGlobal->ResultField = 2;
        F_PesquisaGlobal->WordSearch = true;
        const rtl::Variant v = F_PesquisaGlobal->Open();
        if (v.IsNullOrEmpty() || !MainTable) return;
        if (!MainTable->Editing()) MainTable->Edit();
        MainTable->FieldByName("CODIGO_BANCO_FORNECEDOR").SetAsFloat(v.AsFloat());
        DBEdit115Exit(DBEdit115);
    };

    // DDA: account and document type.
    cxDBRadioGroup10 = desenho::Opcoes(this, TabDDA, "cxDBRadioGroup10", "Tipo da Conta", ds, "TIPO_CONTA",
                                       {"1 - Conta Corrente", "2 - Poupança"}, {"1", "2"}, 8, 44, 250);
    cxDBRadioGroup18 = desenho::Opcoes(
        this, TabDDA, "cxDBRadioGroup18", "Tipo de Documento", ds, "TIPO_DOCUMENTO",
        {"01- Nota Fiscal / Fatura", "02 - Fatura", "03 - Nota Fiscal", "04 - Duplicata", "05 - Outros"},
        {"01", "02", "03", "04", "05"}, 270, 44, 440);
    cxDBRadioGroup10->OnExit = [this](ui::Component* s) { cxDBRadioGroup10Exit(s); };

    // HSBC credit: service type and the social-security payment code.
    AdrockDBRadioGroup12 = desenho::Opcoes(
        this, TabSheet1, "AdrockDBRadioGroup12", "Tipo do Serviço / Tipo do Pagamento", ds, "FINALIDADE_DOC",
        {"Pagamento de Dividendos", "Pagamento de Fornecedores", "Paramento de Tributos de Impostos",
         "Pagamento de Empréstimos", "Pagamento de Comissões", "Pagamento de Lojistas ",
         "Pagamento Despesas Viajante em Trânsito", "Pag. Adiantamento/Acerto despesa de Viagens",
         "Reembolso de Despesas", "Reembolso Autorizado", "Pagamento de Benefícios (Complementação Aposentaria/Pensão)",
         "Pagamento Assistência Médica/Odontológica", "Pagamento PIS/PASEP", "Pagamento da Guia da Previdência Social",
         "Pagamento Salário", "Pagamento Adiantamento Salário", "Pagamento Décimo Terceiro", "Pagamento de Férias",
         "Pagamento Aposentadoria/Outras"},
        {"10", "20", "22", "34", "36", "40", "60", "61", "62", "70", "90", "91", "92", "95", "30", "31", "32", "33",
         "39"},
        8, 110, 600);
    AdrockDBRadioGroup12->Columns = 2;
    AdrockDBRadioGroup12->Height = 220;
    AdrockDBRadioGroup6 = desenho::Opcoes(this, TabSheet1, "AdrockDBRadioGroup6", "Tipo da Conta", ds, "TIPO_CONTA",
                                          {"1 - Conta Corrente", "2 - Poupança"}, {"1", "2"}, 620, 50, 200);
    AdrockDBRadioGroup16 = desenho::Opcoes(this, TabSheet1, "AdrockDBRadioGroup16", "Câmara de Compensação", ds,
                                           "CODIGO_COMPENSACAO", {"DOC", "TED"}, {"700", "018"}, 620, 110, 200);
    AdrockDBRadioGroup6->OnExit = [this](ui::Component* s) { DBEdit5Exit(s); };
    if (h.documento) h.documento->OnExit = [this](ui::Component* s) { DBEdit5Exit(s); };
    Label17 = desenho::Rotulo(this, TabSheet1, "Label17", "Código Pagamento INSS", 8, 340);
    DBEdit11 = desenho::CampoRotulado(this, TabSheet1, "DBEdit11", "", ds, "CODIGO_PARAMETRO_PAG_INSS", 8, 340, 60);
    SpeedButton9 = desenho::BotaoPesquisa(this, DBEdit11, "SpeedButton9", "Pesquisa Código de Pagamento");
    DBText4 = new ui::DBText(this);
    DBText4->Parent = TabSheet1;
    DBText4->Name = "DBText4";
    DBText4->SetBounds(100, 360, 500, 13);
    DBText4->DataSource = ds;
    DBText4->DataField = "DESCRICAO_PARAMETRO_PAG_INSS";
    DBEdit11->OnExit = [this](ui::Component*) {
        db::Dataset* m = MainTable;
        if (!(m && m->Editing())) return;
        const db::Field& codigo = m->FieldByName("CODIGO_PARAMETRO_PAG_INSS");
        if (codigo.IsNull() || codigo.AsInteger() == 0) return;
        try {
            auto q = ConsultaAberta(
                "SELECT /*PRG #6018 */ ID_PARAMETRO_PAGAMENTO_INSS, DESCRICAO  FROM"
                " KORVA_RH.PARAMETRO_PAGAMENTO_INSS WHERE CODIGO = :codigo",
                {{"codigo", codigo.AsInteger()}});
            if (q->IsEmpty()) return;  // an unknown code leaves both as they were
            m->FieldByName("ID_PARAMETRO_PAGAMENTO_INSS").SetValue(q->Fields(0).Value());
            m->FieldByName("DESCRICAO_PARAMETRO_PAG_INSS").SetValue(q->Fields(1).Value());
        } catch (const rtl::EAbort&) {
            throw;
        } catch (const std::exception&) {
            // The older tab says nothing about the lookup.
        }
    };
}

void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit115Exit(ui::Component*) {
    db::Dataset* m = MainTable;
    if (!(m && m->Editing())) return;
    const db::Field& banco = m->FieldByName("CODIGO_BANCO_FORNECEDOR");
    if (banco.IsNull()) return;
    try {
        rtl::Variant nome = BuscaValorCampo("KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", "", banco.AsFloat());
        if (nome.IsNullOrEmpty()) return;  // a bank the register lacks leaves name and panel as they were
        m->FieldByName("BANCO_CREDITO").SetValue(nome);
        Panel14->Visible = banco.AsFloat() != 237;
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception&) {
        // Ignored as the other lookups of this tab.
    }
}

namespace {

bool Vazio(const db::Field& f) { return f.IsNull() || f.AsString().empty(); }

}  // namespace

// Same-holder transfers offer only the two purposes of their own list.
void TF_Titulo_Pagar_Detalhe_Modalidade::AdrockRadioGroup2Click(ui::Component*) {
    const bool mesma = AdrockRadioGroup2->ItemIndex() == 1;
    AdrockRadioGroup3->Visible = !mesma;
    AdrockRadioGroup4->Visible = mesma;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AdrockRadioGroup2Exit(ui::Component*) {
    db::Dataset* m = MainTable;
    if (!(m && m->Editing()) || !Vazio(m->FieldByName("FINALIDADE_DOC"))) return;
    m->FieldByName("FINALIDADE_DOC").SetAsString("1");
    FocaControle(AdrockRadioGroup3->Visible() ? AdrockRadioGroup3 : AdrockRadioGroup4);
}

// The PAG-FOR credit page codes the account type "1"/"2"; DOC and TED use
// the two-digit codes.
void TF_Titulo_Pagar_Detalhe_Modalidade::AdrockRadioGroup3Exit(ui::Component*) {
    db::Dataset* m = MainTable;
    if (!(m && m->Editing())) return;
    db::Field& tipo = m->FieldByName("TIPO_CONTA");
    const std::string t = Vazio(tipo) ? "" : tipo.AsString();
    if (!t.empty() && t != "1" && t != "2") return;
    tipo.SetAsString("01");
    FocaControle(AdrockDBRadioGroup1);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AdrockDBDateTimeEdit4Exit(ui::Component*) {
    db::Dataset* m = MainTable;
    if (!(m && m->Editing())) return;
    db::Field& livre = m->FieldByName("CAMPO_LIVRE");
    const std::string v = Vazio(livre) ? "" : livre.AsString();
    if (v != "C" && v != "D") livre.SetAsString("C");
    FocaControle(AdrockRadioGroup2);
}

// HSBC: a credit without a purpose is a supplier payment.
void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit5Exit(ui::Component*) {
    db::Dataset* m = MainTable;
    if ((m && m->Editing()) && Vazio(m->FieldByName("FINALIDADE_DOC")))
        m->FieldByName("FINALIDADE_DOC").SetAsString("20");
}

void TF_Titulo_Pagar_Detalhe_Modalidade::cxDBRadioGroup10Exit(ui::Component*) {
    db::Dataset* m = MainTable;
    if (!(m && m->Editing()) || !cxDBRadioGroup18->Visible()) return;
    if (Vazio(m->FieldByName("TIPO_DOCUMENTO"))) m->FieldByName("TIPO_DOCUMENTO").SetAsString("01");
    FocaControle(cxDBRadioGroup18);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LayoutInicialPagForHSBC() {
    if (TabBradesco->TabVisible() && leiaute_pagfor != "CNAB 240")
        LayoutInicialPagFor();
    else if (TabHSBC->TabVisible())
        LayoutInicialHSBC(false);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LayoutInicialPagFor() {
    db::Dataset* m = MainTable;
    const std::string forma = m->FieldByName("MODALIDADE_PAGAMENTO").AsString();
    const db::Field& bancoFornecedor = m->FieldByName("CODIGO_BANCO_FORNECEDOR");
    const bool comBanco = !bancoFornecedor.IsNull() && bancoFornecedor.AsFloat() > 0;
    {
        for (const InicialPagFor& l : kLayoutsPagFor) {
            if (forma != l.forma) continue;
            ui::TabSheet* pagina = this->*l.pagina;
            PageControl2->Visible = true;
            for (ui::TabSheet* p : {TabSheet_cc, TabSheet_doc, TabSheet_terceiro, TabSheet_ChequeOp})
                p->TabVisible = p == pagina;
            PageControl2->ActivePage = pagina;
            if (*l.caption) pagina->Caption = l.caption;
            HabilitaEdicaoCampo(Favorecidos[0].valor, l.valorEditavel ? 1 : 0);
            Mostra(Label45, l.tipoDocumento);
            Mostra(AdrockRadioGroup5, l.tipoDocumento);
            Mostra(Label3, l.horaCredito);
            Mostra(AdrockDBDateTimeEdit1, l.horaCredito);
            Mostra(Label2, l.horaDoc);
            Mostra(AdrockDBDateTimeEdit4, l.horaDoc);
            if (pagina == TabSheet_doc) {
                for (ui::Control* c : std::initializer_list<ui::Control*>{AdrockRadioGroup2, AdrockRadioGroup3,
                                                                          AdrockRadioGroup4})
                    c->Enabled = true;
                AdrockRadioGroup2Click(AdrockRadioGroup2);
            }
            if (forma == "01") {
                Edit1->Clear();
                if (m->State() == db::dsInsert) m->FieldByName("TIPO_DOCUMENTO").SetAsString("05");
            }
            if (forma == "31" && comBanco)
                for (Boleto& b : Boletos)
                    if (b.banco == 237 && b.cnab240 == 0) BancoBoletoExit(b.bancoBoleto);
        }
    }
}

// From the list, "02" leaves the amount as it is, "31" names other banks'
// slips, and the slip bank's exit is the list's own default-bank rule.
void TF_Titulo_Pagar_Detalhe_Modalidade::LayoutInicialHSBC(bool daLista) {
    db::Dataset* m = MainTable;
    const std::string forma = m->FieldByName("MODALIDADE_PAGAMENTO").AsString();
    const db::Field& bancoFornecedor = m->FieldByName("CODIGO_BANCO_FORNECEDOR");
    const bool comBanco = !bancoFornecedor.IsNull() && bancoFornecedor.AsFloat() > 0;
    {
        for (const LayoutHSBC& l : kLayoutsHSBC) {
            if (forma != l.forma) continue;
            ui::TabSheet* pagina = this->*l.pagina;
            PageControl3->Visible = true;
            TabSheet1->TabVisible = pagina == TabSheet1;
            TabSheet2->TabVisible = pagina == TabSheet2;
            PageControl3->ActivePage = pagina;
            pagina->Caption = daLista && forma == "31" ? "Liquidação de Títulos em Carteira de Cobrança em outros Bancos"
                                                       : l.caption;
            if (pagina == TabSheet2) {
                if (comBanco && !daLista)
                    for (Boleto& b : Boletos)
                        if (b.banco == 399) BancoBoletoExit(b.bancoBoleto);
                continue;
            }
            AdrockDBRadioGroup12->ReadOnly = !l.servico;
            Favorecido& h = Favorecidos[1];
            for (ui::DBEdit* e : {h.agencia, h.digitoAgencia}) HabilitaEdicaoCampo(e, l.agencia ? 1 : 0);
            for (ui::DBEdit* e : {h.conta, h.digitoConta}) HabilitaEdicaoCampo(e, l.conta ? 1 : 0);
            if (l.valor && !(daLista && forma == "02")) HabilitaEdicaoCampo(h.valor, 1);
            for (ui::Control* c : std::initializer_list<ui::Control*>{Label17, DBEdit11, DBText4, SpeedButton9})
                c->Visible = l.codigoINSS;
        }
    }
}

}  // namespace korva
