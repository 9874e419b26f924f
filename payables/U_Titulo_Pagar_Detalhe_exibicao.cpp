// The payable detail's creation and its show: the datasets opened on the
// payable, the field rules by dataset state, approval, origin, invoice
// state and the user's rights (AtivaDesativaControle), the forecast rule
// and the collection company's rule. Every show re-derives what it touches.
#include <initializer_list>
#include <string>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_Detalhe_Custo.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/db/dataset.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

using Controles = std::initializer_list<ui::Control*>;

void Habilita(Controles controles, bool sim) {
    for (ui::Control* c : controles) c->Enabled = sim;
}
// An edit enabled and white, or disabled and grey (`cinza`).
void Campo(ui::Control* c, bool sim, ui::TColor cinza = ui::clBtnFace) {
    c->Enabled = sim;
    c->Color = sim ? ui::clWindow : cinza;
}

// The origin items: code and caption, "Acadêmico" only where the academic side is used.
struct ItemOrigem {
    const char* codigo;
    const char* caption;
    bool academico;
};
const ItemOrigem kOrigens[] = {
    {"M", "Notas de Entradas", false}, {"T", "Contratos", false}, {"A", "Adiantamento", false},
    {"D", "Outras Despesas", false},   {"P", "Previsões", false}, {"C", "Acadêmico", true},
    {"O", "Conversão", false},         {"L", "Folha Pagamento", false},
};

// Closes the dataset, binds every parameter named in `nomes` to `valor` and
// opens it; a dataset whose statement is not there yet stays closed.
void Abre(db::Query* q, std::initializer_list<const char*> nomes, const rtl::Variant& valor) {
    if (!q || rtl::Trim(q->SQL.Text()).empty()) return;
    q->Close();
    for (const char* n : nomes) q->ParamByName(n).Value = valor;
    q->Open();
}

}  // namespace

bool TF_Titulo_Pagar_Detalhe::Inserindo() const { return MainTable && MainTable->State() == db::dsInsert; }
bool TF_Titulo_Pagar_Detalhe::Editando() const { return MainTable && MainTable->State() == db::dsEdit; }
bool TF_Titulo_Pagar_Detalhe::EmEdicao() const { return Inserindo() || Editando(); }

int TF_Titulo_Pagar_Detalhe::IndiceOrigem(const std::string& codigo) const {
    for (int i = 0; i < RG_Origem->Values.Count(); ++i)
        if (RG_Origem->Values[i] == codigo) return i;
    return -1;
}

void TF_Titulo_Pagar_Detalhe::FormCreate(ui::Component* Sender) {
    TF_DetailGrid2::FormCreate(Sender);
    OnCommit = [this](uint8_t operacao) { GravaCommit(operacao); };
    nao_gravou = false;
    const bool academico = Numero(BuscaConfiguracao("utiliza_academico")) == 1;
    std::vector<std::string> itens, valores;
    for (const ItemOrigem& o : kOrigens)
        if (!o.academico || academico) {
            itens.push_back(o.caption);
            valores.push_back(o.codigo);
        }
    RG_Origem->Items = itens;
    RG_Origem->Values = valores;
    RG_Origem->SetItemEnabled(IndiceOrigem("A"), false);
    // The row editors of the cost rows and the payment instructions.
    TituloPagarEmEdicao titulo;
    titulo.Q_TituloPagar = dynamic_cast<db::Query*>(DS_TituloPagar->DataSet());
    titulo.DS_TituloPagar = DS_TituloPagar;
    titulo.Q_Titulo_Modalidade = Q_Titulo_Modalidade;
    titulo.DS_Titulo_Modalidade = DS_Titulo_Modalidade.get();
    titulo.Q_Custo_Titulo_Pagar = Q_Custo_Titulo_Pagar;
    titulo.DS_Custo_Titulo_Pagar = DS_Custo_Titulo_Pagar.get();
    titulo.Q_Total_Custo = Q_Total_Custo;
    titulo.DS_Total_Custo = DS_Total_Custo.get();
    titulo.ModoDevolucao = [] { return F_Titulo_Pagar && F_Titulo_Pagar->utiliza_devolucao == 1; };
    titulo.NotaEntradaFechada = [this] { return v_nota_entrada_fechado; };
    CriaEditorCusto(ui::Application, titulo);
    CriaEditorModalidade(this, titulo);
}

void TF_Titulo_Pagar_Detalhe::RegraReplicacao() {
    const bool replica = Numero(BuscaConfiguracao("utiliza_replicacao_dados")) == 1;
    DBEdit20->Enabled = !replica;
    DBEdit20->ReadOnly = replica;
    b_Empresa->Enabled = !replica;
}

void TF_Titulo_Pagar_Detalhe::CoresCampos() {
    for (ui::Control* c : Controles{DBEdit20, DBEdit15, DBEdit1, DBEdit7, DBEdit2, DBEdit4, DBDateEdit1, DBDateEdit2,
                                    DBDateEdit3})
        c->Color = c->Enabled() ? ui::clWindow : ui::clBtnFace;
}

void TF_Titulo_Pagar_Detalhe::MostraAbaNota(const std::string& origem) {
    const bool nota = origem == "M" || origem == "T" || origem == "A";
    Label32->Visible = nota;
    TabSheet6->TabVisible = nota;
}

void TF_Titulo_Pagar_Detalhe::AjustaEdicaoDataEmissao() {
    const bool livre = F_Titulo_Pagar && MainTable && F_Titulo_Pagar->habilitarDataEmissao(*MainTable);
    Campo(DBDateEdit1, livre);
}

void TF_Titulo_Pagar_Detalhe::AplicaLocalCobranca() {
    if (!MainTable || Texto(MainTable->FieldByName("ORIGEM")) != "M") return;
    const auto q = ConsultaAberta(
        "SELECT /*PRG #4043*/ P.CODIGO_EMPRESA_LOCAL, E.RAZAO_SOCIAL FROM KORVA_FIN.PARAMETRO_LOCAL_COBRANCA P\n"
        "  JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA_LOCAL\n"
        " WHERE P.CODIGO_EMPRESA = :empresa AND UPPER(P.USUARIO) = UPPER(:usuario)",
        {{"empresa", MainTable->FieldByName("CODIGO_EMPRESA").Value()}, {"usuario", rtl::Variant(UsuarioBanco())}});
    if (q->IsEmpty()) {
        Campo(DBEdit13, true);
        B_Local->Enabled = true;
        return;
    }
    db::Field& local = MainTable->FieldByName("CODIGO_EMPRESA_LOCAL");
    if (Inserindo() || local.IsNull() || local.AsFloat() == 0) {
        if (!EmEdicao()) MainTable->Edit();
        local.SetValue(q->Fields(0).Value());
        MainTable->FieldByName("RAZAO_SOCIAL_LOCAL").SetValue(q->Fields(1).Value());
    }
    Campo(DBEdit13, false, ui::clMenu);
    B_Local->Enabled = false;
}

void TF_Titulo_Pagar_Detalhe::FormShow(ui::Component* Sender) {
    db::Query& t = *MainTable;
    const rtl::Variant chave = t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    std::string origem = Texto(t.FieldByName("ORIGEM"));
    // 1. Observation pages, totals, the advance's compensation panels.
    tbsObservacao->Caption = "Observação";
    Abre(Q_Total, {"Chave"}, chave);
    const bool adiantamento = origem == "A";
    p_Total->Visible = adiantamento;
    gbTipoBaixa->Visible = adiantamento;
    if (adiantamento) {
        gbNotaEntrada->Align = ui::Align::alTop;
        gbNotaEntrada->Height = 132;
        gbTipoBaixa->Align = ui::Align::alClient;
    } else {
        gbNotaEntrada->Align = ui::Align::alClient;
    }
    TabSheet6->Caption = adiantamento ? "Compensação" : "Nota Entrada";
    // 2.
    aprovacao = false;
    sql_baixa = Q_Baixa->SQL.Text();
    const bool metodoC = Texto(BuscaConfiguracao("CALCULO_FATURAMENTO")) == "METODO_C";
    Label6->Caption = metodoC ? "Movimento" : "Emissão";
    // 3. The first field, focused by the base show.
    FirstTabField = RG_Origem->Enabled() ? static_cast<ui::Control*>(RG_Origem)
                    : DBEdit13->Enabled() ? static_cast<ui::Control*>(DBEdit13)
                    : DBEdit20->Enabled() ? static_cast<ui::Control*>(DBEdit20)
                                          : static_cast<ui::Control*>(DBEdit15);
    TF_DetailGrid2::FormShow(Sender);
    // 4.
    plano_contas_unificado = static_cast<int>(Numero(BuscaConfiguracao("plano_contas_unificado")));
    PageControl1->ActivePage = TabSheet1;
    const std::string formato = t.FieldByName("VALOR").DisplayFormat;
    for (const char* campo : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO", "VALOR_PAGO", "VALOR_LIQUIDO", "DESCONTO",
                              "DESCONTO_DIARIO"})
        t.FieldByName(campo).DisplayFormat = formato;
    // 5. "Cotação Dia" only for a currency other than the national and the first foreign one.
    const std::string indice = Texto(t.FieldByName("CODIGO_INDICE"));
    const bool cotacao = !indice.empty() && indice != Texto(BuscaConfiguracao("MOEDA_NACIONAL")) &&
                         indice != Texto(BuscaConfiguracao("MOEDA_ESTRANGEIRA1"));
    Label45->Visible = cotacao;
    DBText28->Visible = cotacao;
    const bool estrangeira = !indice.empty() && indice != Texto(BuscaConfiguracao("MOEDA_NACIONAL"));
    ExibePaineisMoeda(estrangeira);
    lbMoedaEstrangeira->Caption = estrangeira ? CifraMoeda(t.FieldByName("CODIGO_INDICE").Value()) : std::string("U$");
    // 6. The payable's datasets.
    if (!rtl::Trim(sql_baixa).empty()) ReabreBaixa();
    b_imprimir->Enabled = Q_Baixa->Active() && !Q_Baixa->IsEmpty();
    Abre(Q_ConfigKorva, {"sequencial_titulo_pagar"}, chave);
    Abre(Q_Resumo, {"sequencial_titulo_pagar"}, chave);
    Abre(Q_Cotacao, {}, chave);
    LegendasMoeda();
    Abre(Q_Custo_Titulo_Pagar, {"SEQUENCIAL_TITULO_PAGAR"}, chave);
    Abre(Q_Total_Custo, {"SEQUENCIAL_TITULO_PAGAR"}, chave);
    Abre(Q_Titulo_Modalidade, {"SEQUENCIAL_TITULO_PAGAR"}, chave);
    Abre(Q_Total_Modalidade, {"SEQUENCIAL_TITULO_PAGAR"}, chave);
    Abre(Q_HistoricoOcorrencia, {"SEQUENCIAL_TITULO_PAGAR"}, chave);
    Abre(Q_TituloPagarAnexos, {"SEQUENCIAL_TITULO_PAGAR"}, chave);
    Abre(Q_HistoricoCancelamentoPagFor, {"sequencial_titulo_pagar"}, chave);
    TabSheet7->TabVisible = !Q_HistoricoCancelamentoPagFor->IsEmpty();
    Abre(Q_Parametros, {"codigo_empresa"}, t.FieldByName("CODIGO_EMPRESA").Value());
    Abre(Q_HistoricoAprovacao, {"sequencial_titulo_pagar"}, chave);
    tbsHistoricoAprovacao->TabVisible =
        !Q_Parametros->IsEmpty() && Q_Parametros->FieldByName("QTDE_APROVACAO_FINANCEIRA").AsInteger() > 1;
    Abre(Q_NotaEntrada, {"SEQUENCIAL_TITULO_PAGAR"}, chave);
    Abre(Q_TipoBaixa, {"CHAVE"}, chave);
    // 7. A payable without origin is an invoice's.
    if (EmEdicao() && origem.empty()) {
        t.FieldByName("ORIGEM").SetAsString("M");
        origem = "M";
    }
    // 8.
    const rtl::Variant pedido =
        BuscaValorCampo("KORVA_FIN.TITULO_PAGAR", "PEDIDO_CHEQUE", "SEQUENCIAL_TITULO_PAGAR", "", chave);
    if (!pedido.IsNullOrEmpty() && pedido.AsInteger() == 1)
        ui::MessageDlg("ATENÇÃO: Já foi efetuado um pedido de cheque para este título !", ui::MsgDlgType::mtInformation,
                       ui::mbOK);
    // 9. Field rules by state and approval.
    const std::string situacao = Texto(t.FieldByName("SITUACAO_APROVACAO"));
    if (Inserindo()) {
        Habilita({DBEdit20, b_Empresa, DBEdit15, B_Especie, DBEdit1, DBDateEdit2, DBDateEdit3, DBEdit4, b_indice,
                  DBEdit7, DBEdit2, b_Fornecedor},
                 true);
        MostraAbaNota(origem);
    } else if (Numero(BuscaConfiguracao("APROVACAO_PAGAMENTO")) == 1) {
        const bool aprovado = situacao == "A" || situacao == "V";
        if (!aprovado) {
            Habilita({DBEdit15, DBEdit1, DBDateEdit2, DBDateEdit3, DBEdit4, DBEdit7, DBEdit2, AdrockDBCalcEdit4,
                      DBDateEdit4},
                     true);
            Campo(DBComboBox1, true);
            MostraAbaNota(origem);
        } else if (origem != "P") {
            Habilita({DBEdit13, DBEdit15, DBDateEdit1, DBDateEdit2, DBDateEdit3, DBEdit4, DBEdit7, DBEdit2,
                      AdrockDBCalcEdit4, DBDateEdit4},
                     false);
            Campo(DBComboBox1, false, ui::clMenu);
            DBEdit1->Enabled = true;
            TabSheet6->TabVisible = true;
            edmObservacao->ReadOnly = false;
            edmObservacaoPagEletronico->ReadOnly = false;
        } else {
            Habilita({DBEdit15, DBEdit1, DBDateEdit2, DBDateEdit3, DBEdit4, DBEdit7}, true);
            TabSheet6->TabVisible = false;
        }
        RegraReplicacao();
        if (aprovado) {
            const rtl::Variant altera =
                ValorConsulta("SELECT /*PRG #4043*/ ALTERAR_DISTRIBUICAO FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = :u",
                              {{"u", rtl::Trim(UsuarioBanco())}});
            if (!altera.IsEmpty()) {
                altera_distribuicao = !altera.IsNull() && altera.AsInteger() != 0;
                Habilita({b_adiciona, b_modifica, b_exclui}, altera_distribuicao);
            }
        }
    }
    // 10. The invoice editor's add.
    gerou_parcela = 0;
    const EditorNotaTitulos& editor = EditorNotaEntrada();
    if (editor.flag && *editor.flag == "Adiciona") {
        if (!editor.InsereDataVencimentoTitulo || editor.InsereDataVencimentoTitulo->empty()) {
            if (!EmEdicao()) t.Edit();
            t.FieldByName("DATA_VENCIMENTO_ORIGINAL").Clear();
            t.FieldByName("DATA_VENCIMENTO").Clear();
        }
        AplicaLocalCobranca();
        if (DBDateEdit2->CanFocus()) DBDateEdit2->SetFocus();
    }
    // 11.
    AtivaDesativaControle();
    // 12. Payables of the legacy integration and the billing method C.
    if (metodoC) {
        const rtl::Variant recno =
            BuscaValorCampo("KORVA_FIN.TITULO_PAGAR", "NUMERO_RECNO_DATAFLEX", "SEQUENCIAL_TITULO_PAGAR", "", chave);
        if (!recno.IsNullOrEmpty()) {
            Habilita({DBEdit13, B_Local, b_Fornecedor}, true);
            Campo(DBEdit2, true);
        }
        if (EmEdicao()) {
            auto q = ConsultaAberta(
                "SELECT /*PRG #4043*/ TRUNC(:vencimento) - TRUNC(SYSDATE) DIAS, NUMERO_RECNO_DATAFLEX,"
                " SITUACAO_APROVACAO\n"
                "  FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :k",
                {{"vencimento", t.FieldByName("DATA_VENCIMENTO_ORIGINAL").Value()}, {"k", chave}});
            if (!q->IsEmpty()) {
                bool local = !q->FieldByName("NUMERO_RECNO_DATAFLEX").IsNull();
                if (!local && Editando()) local = !q->FieldByName("DIAS").IsNull() && q->FieldByName("DIAS").AsFloat() > 1;
                if (Editando() && ((F_Titulo_Pagar && F_Titulo_Pagar->titulo) ||
                                   Texto(q->FieldByName("SITUACAO_APROVACAO")) == "N"))
                    local = true;
                Habilita({DBEdit13, B_Local}, local);
            }
        }
    }
    // 13. A payable with payments keeps its currency.
    if (DBEdit4->Enabled()) {
        const bool pago = Q_Baixa->Active() && !Q_Baixa->IsEmpty();
        Campo(DBEdit4, !pago);
        b_indice->Enabled = !pago;
    }
    // 14.
    if (Inserindo()) {
        Habilita({DBEdit20, b_Empresa}, true);
        DBEdit20->ReadOnly = false;
    }
    // 15, 16.
    AplicaLocalCobranca();
    Panel12->Visible = plano_contas_unificado == 1;
    if (DBGrid2->ColumnCount() > 2)
        DBGrid2->Columns(2)->Title.Caption = plano_contas_unificado == 1 ? "Conta Contábil" : "Empenho";
    // 17. Origin buttons.
    if (origem == "O") {
        RG_Origem->Enabled = false;
    } else {
        RG_Origem->SetItemEnabled(IndiceOrigem("O"), false);
        if (EmEdicao()) RG_Origem->SetItemEnabled(IndiceOrigem("L"), false);
    }
    // 18. A payroll payable: only its electronic-payment remark.
    if (origem == "L") {
        Habilita({DBEdit1, DBEdit2, DBEdit13, DBEdit15, DBEdit18, DBEdit20, DBEdit4, DBEdit7, dbMultaPerc, DBEdit8,
                  dbMoraPerc, DBEdit12, DBEdit9, DBEdit14, DBEdit11, DBEdit16, DBEdit10, dbEdtTaxaBoleto, dbdtDocumento,
                  B_Local, b_Empresa, B_Especie, b_Fornecedor, B_Contrato, b_Matricula, b_indice, b_Banco, DBDateEdit1,
                  DBDateEdit2, DBDateEdit3, DBDateEdit4, edmObservacao, DBComboBox1, AdrockDBCalcEdit4, RG_Origem},
                 false);
        edmObservacaoPagEletronico->Enabled = true;
        edmObservacaoPagEletronico->ReadOnly = false;
    }
    // 19, 20.
    AtualizaPainelFechamentoCambio();
    RG_Origem->SetItemEnabled(IndiceOrigem("A"), false);
    if (origem == "A") Habilita({RG_Origem, DBEdit2, b_Fornecedor, b_parcela}, false);
    // 21. A closed invoice's payable, or one that pays a retained tax.
    if (v_nota_entrada_fechado || !t.FieldByName("SEQUENCIAL_TRIBUTACAO_ENTRADA").IsNull()) {
        HabilitaControles(Panel1, false);
        HabilitaControles(PageControl1, false);
        Habilita({b_modifica, b_modifica_modalidade}, true);
        Habilita({b_adiciona, b_parcela, b_exclui_modalidade, b_exclui}, false);
        if (v_nota_entrada_fechado) {
            Habilita({AdrockDBCalcEdit4, DBComboBox1}, false);
        } else {
            for (ui::DBMemo* m : {edmObservacao, edmObservacaoPagEletronico}) {
                m->Enabled = true;
                m->ReadOnly = false;
            }
            Habilita({b_exclui_modalidade, TabSheet5, b_adiciona_ocorrencia, b_exclui_ocorrencia}, true);
        }
    }
    // 22, 23.
    habilita_origem_previsao();
    const rtl::Variant conversao = ValorConsulta(
        "SELECT MIN(SEQUENCIAL_CONVERSAO) FROM KORVA_FIN.ITEM_CONVERSAO_PAGAR"
        " WHERE SEQUENCIAL_TITULO_ORIGEM = :k OR SEQUENCIAL_TITULO_DESTINO = :k",
        {{"k", chave}});
    Abre(Q_ConversaoOrigem, {"SEQUENCIAL_CONVERSAO"}, conversao);
    Abre(Q_ConversaoDestino, {"SEQUENCIAL_CONVERSAO"}, conversao);
    tbs_Conversao->TabVisible = !Q_ConversaoDestino->IsEmpty();
    Abre(Q_TitulosAdiantamento, {"SEQUENCIAL_TITULO_PAGAR"}, chave);
    tabTitulosAdiantamento->TabVisible = Q_TitulosAdiantamento->Active() && !Q_TitulosAdiantamento->IsEmpty();
    // 24. A contract's payable has no New.
    if (origem == "T") {
        B_Novo->Visible = false;
        B_Novo->Enabled = false;
        B_Grava->Left = 0;
        B_Sair->Left = 76;
        ToolButton3->Left = 152;
        b_parcela->Left = 160;
        Novo1->Visible = false;
        Novo1->Enabled = false;
        Novo1->ShortCut = 0;
    }
    // 25, 26, 27.
    if (origem == "M") Habilita({DBEdit20, b_Empresa, DBEdit2, b_Fornecedor}, false);
    CoresCampos();
    AjustaEdicaoDataEmissao();
    Abre(Q_HistoricoCancelamento, {"sequencial_titulo"}, chave);
    ExibePainelOrdemVenda();
}

void TF_Titulo_Pagar_Detalhe::AtivaDesativaControle() {
    if (aprovacao) return;
    Controles encargos{DBEdit4, b_indice, dbMultaPerc, dbMoraPerc, DBEdit12, DBEdit8, DBEdit9, DBEdit16, DBEdit10,
                       b_Banco, DBEdit11, DBEdit14, dbEdtTaxaBoleto};
    if (AtivaOuDesativa) {
        RegraReplicacao();
        Habilita({DBEdit13, B_Local, b_parcela, b_adiciona, b_modifica, b_exclui}, true);
        for (ui::MenuItem* m : {Adiciona1, Modifica1, Exclui1}) m->Enabled = true;
        Habilita(encargos, true);
        Habilita({DBEdit1, b_Matricula, b_adiciona_ocorrencia, b_exclui_ocorrencia, DBGridAnexos}, true);
        edmObservacao->ReadOnly = false;
        edmObservacaoPagEletronico->ReadOnly = false;
        return;
    }
    Habilita({DBEdit13, B_Local}, false);
    b_parcela->Enabled = true;
    if (!altera_distribuicao) Habilita({b_adiciona, b_modifica, b_exclui}, false);
    for (ui::MenuItem* m : {Novo1, Adiciona1, Modifica1, Exclui1}) m->Enabled = false;
    B_Novo->Enabled = false;
    Habilita(encargos, false);
    Habilita({DBEdit15, B_Especie, DBEdit2, b_Fornecedor, DBDateEdit1, DBDateEdit2, DBDateEdit3, DBEdit7,
              AdrockDBCalcEdit4, DBDateEdit4, DBEdit1, b_Matricula},
             false);
    Campo(DBComboBox1, false, ui::clMenu);
    edmObservacao->ReadOnly = true;
    edmObservacaoPagEletronico->ReadOnly = true;
    RegraReplicacao();
}

void TF_Titulo_Pagar_Detalhe::habilita_origem_previsao() {
    if (!Editando() || RG_Origem->Value() != "P") return;
    const std::string situacao = Texto(MainTable->FieldByName("SITUACAO_APROVACAO"));
    if (situacao != "N" && situacao != "V") return;
    for (ui::Control* c : Controles{DBDateEdit2, DBDateEdit3, DBEdit7, DBEdit1, DBEdit15}) Campo(c, true);
    Habilita({B_Especie, edmObservacao, edmObservacaoPagEletronico, b_adiciona, b_modifica, b_exclui, RG_Origem},
             true);
    for (int i = 0; i < RG_Origem->Items.Count(); ++i) RG_Origem->SetItemEnabled(i, i == 3);
}

// No rule of its own: the origin choices are set by the record rules.
void TF_Titulo_Pagar_Detalhe::desabilita_origem_avulso() {}

}  // namespace korva
