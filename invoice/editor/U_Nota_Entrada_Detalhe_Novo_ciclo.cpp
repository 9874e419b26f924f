// The invoice editor's life cycle: its creation, every show (settings,
// reopened child datasets, layout by the settings, enabling by origin and
// situation, workflow, IBS/CBS, offsets tab), the enabling of the editing
// surface by the invoice's situation, what the close asks before the editor
// may go, and the routines the show relies on.
//
// A user without the update right gets the editor read-only: the header is
// not put into edit, the header and child datasets refuse every write while
// the editor is open, and the routines that would write the header on the
// way (energy defaults, financial rule, rural property) leave it as stored.
#include <cmath>

#include "frame/U_Consultas.h"
#include "frame/forms/U_Campos.h"
#include "frame/U_KORVA.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "invoice/U_Nota_Entrada_Situacao.h"
#include "platform/db/database.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

bool Vazio(const rtl::Variant& v) { return v.IsNullOrEmpty() || rtl::Trim(v.AsString()).empty(); }


void Cor(ui::Control* c, bool liberado) {
    c->Enabled = liberado;
    c->Color = liberado ? ui::clWindow : ui::clMenu;
}

}  // namespace

// ---------------------------------------------------------------- helpers

double TF_Nota_Entrada_Detalhe_Novo::Chave() const {
    return MainTable && MainTable->Active() ? MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsFloat() : 0;
}

std::string TF_Nota_Entrada_Detalhe_Novo::Situacao() const {
    return MainTable && MainTable->Active() ? MainTable->FieldByName("SITUACAO").AsString() : std::string();
}

bool TF_Nota_Entrada_Detalhe_Novo::Inserindo() const { return MainTable && MainTable->State() == db::dsInsert; }

bool TF_Nota_Entrada_Detalhe_Novo::Editando() const {
    return MainTable && MainTable->Editing();
}

bool TF_Nota_Entrada_Detalhe_Novo::EditaCabecalho() {
    if (!MainTable || !PodeAlterar() || MainTable->ReadOnly) return false;
    if (!Editando()) MainTable->Edit();
    return true;
}

rtl::Variant TF_Nota_Entrada_Detalhe_Novo::ParametroEmpresa(const std::string& tabela,
                                                            const std::string& coluna) const {
    return BuscaValorCampo(tabela, coluna, "CODIGO_EMPRESA", "", MainTable->FieldByName("CODIGO_EMPRESA").Value());
}

void TF_Nota_Entrada_Detalhe_Novo::ReabreComChave(db::Query* consulta) {
    consulta->Close();
    consulta->ParamByName("sequencial_nota_entrada").SetAsFloat(Chave());
    consulta->Open();
}

void TF_Nota_Entrada_Detalhe_Novo::TravaConjuntos(bool trava) {
    if (trava == travado_) return;
    travado_ = trava;
    if (MainTable) MainTable->ReadOnly = trava;
    for (db::Query* q : ConjuntosFilhos()) q->ReadOnly = trava;
}

void TF_Nota_Entrada_Detalhe_Novo::Altera() {
    // Without the update right nothing is put into edit, and nothing can be:
    // the header and the child lists stay read-only until the editor closes.
    if (!PodeAlterar()) {
        if (MainTable->State() == db::dsEdit) MainTable->Cancel();
        TravaConjuntos(true);
        return;
    }
    TF_DetailGrid2::Altera();
}

// ---------------------------------------------------------------- form events

void TF_Nota_Entrada_Detalhe_Novo::FormCreate(ui::Component* Sender) {
    TF_DetailGrid2::FormCreate(Sender);
    LblResultadoSefaz->Caption = std::string();
    // The row dialogs of the tabs are created by the commands that open them.
    tamanho_form = 0;
    codigo_fornecedor_pesquisa_lupa = 0;
    OnHide = [this](ui::Component*) { EsqueceNota(); };
}

void TF_Nota_Entrada_Detalhe_Novo::EsqueceNota() {
    // The form is kept between invoices: what the clerk left on this one
    // must not reach the next. The control that had the focus is forgotten
    // without its exit check (on a hidden form this only names the control),
    // so that check never runs against the next invoice; the nature typed on
    // the taxes tab and the divergence a refused nature raised go with it.
    ActiveControl = nullptr;
    Edit1->Text = std::string();
    Label32->Caption = std::string();
    encontrouDivergencia = false;
}

void TF_Nota_Entrada_Detalhe_Novo::FormDestroy(ui::Component*) { TravaConjuntos(false); }

void TF_Nota_Entrada_Detalhe_Novo::FormShow(ui::Component* Sender) {
    db::Query& nota = *MainTable;
    auto campo = [&nota](const char* nome) -> db::Field& { return nota.FieldByName(nome); };
    const std::string situacao = Situacao();

    // The state of the previous invoice goes.
    V_Carrega_CPF_CNPJ = false;
    WindowState = ui::WindowState::wsMaximized;
    v_credito_icms_ativo_permanente = 0;
    nao_gravou_detalhe = false;
    v_larguracoluna = 193;
    OnCommit = [this](uint8_t operacao) { GanchoCommit(operacao); };
    utiliza_registroc100 = 0;
    vObrigatorioTituloPagar = 0;
    vRealizaApontamentoRetornoNotaRemessa = 0;
    FirstTabField = DBEdit1;
    vCGCFornecedorold = campo("CODIGO_FORNECEDOR").AsString();
    pnlPageControl2->Height = 95;
    pnlIbsCbs->Visible = false;

    // The base show, then the values captured at show.
    TF_DetailGrid2::FormShow(Sender);
    quebraPeso = 0;
    utilizaQuantidadeCaixa = 0;
    vNFE_Produtor_Rural = 0;
    vNF_Frete = 0;
    auxT = Inserindo() ? 0 : 1;
    v_codigo_cliente_old = campo("CODIGO_CLIENTE").AsFloat();
    v_codigo_fornecedor_old = campo("CODIGO_FORNECEDOR").AsFloat();
    GERAR_ITEM_ENTRADA = static_cast<uint8_t>(Inteiro(BuscaConfiguracao("GERAR_ITEM_ENTRADA")));

    // The lists of the invoice.
    Q_Parametros->Close();
    Q_Parametros->ParamByName("codigo_empresa").SetAsFloat(campo("CODIGO_EMPRESA").AsFloat());
    Q_Parametros->Open();
    for (db::Query* q : {Q_NotaEntradaAnexos, Q_Ordem_Compra_Entregue, Q_Titulo_Pagar, Q_ExigeGTA}) ReabreComChave(q);
    tbsGTA->TabVisible = !Q_ExigeGTA->IsEmpty();
    {
        vSelecao = true;
        rtl::ScopeExit fim([this] { vSelecao = false; });
        ReabreComChave(Q_Item_Entrada);
    }
    // Amounts of the lists as the invoice shows them, where the list gave
    // its field no format of its own (the unit values keep their places).
    for (db::Query* q : {Q_Item_Entrada, Q_Titulo_Pagar, Q_NotaEntradaAnexos})
        for (int i = 0; i < q->FieldCount(); ++i)
            if (db::Field& f = q->Fields(i);
                f.DataType() == db::FieldType::Float && f.DisplayFormat.empty() &&
                (f.FieldName().rfind("VALOR", 0) == 0 || f.FieldName().rfind("BASE", 0) == 0))
                f.DisplayFormat = "###,###,##0.00";
    ReabreComChave(Q_Frete_Nota);
    ReabreGradeTributacao();
    for (db::Query* q : {qryTipoLigacao, qryGrupoTensao}) {
        q->Close();
        q->Open();
    }

    // Energy tab, the tax grid's formats and nature, the other taxes in the company's country.
    AtualizaAbaEnergia();
    // The nature belongs to this invoice: one typed on the invoice shown before
    // (the form is kept between invoices) does not carry over.
    Edit1->Text = Q_Grid_Tributacao->IsEmpty() ? std::string()
                                               : Q_Grid_Tributacao->FieldByName("CODIGO_NATUREZA_OPERACAO").AsString();
    Q_Outra_Tributacao->Close();
    Q_Outra_Tributacao->ParamByName("sequencial_nota_entrada").SetAsFloat(Chave());
    {
        auto pais = ConsultaAberta(
            "SELECT /*PRG #1754*/ P.CODIGO_PAIS FROM KORVA_FIS.PAIS P\n"
            " INNER JOIN KORVA_FIS.EMPRESA E ON E.ID_PAIS = P.ID_PAIS\n"
            " WHERE E.CODIGO_EMPRESA = :codigo_empresa",
            {{"codigo_empresa", campo("CODIGO_EMPRESA").AsFloat()}});
        Q_Outra_Tributacao->ParamByName("codigo_pais").SetAsFloat(pais->FieldByName("CODIGO_PAIS").AsFloat());
    }
    Q_Outra_Tributacao->ParamByName("frete").SetAsFloat(campo("EH_FRETE").AsFloat());
    Q_Outra_Tributacao->Open();

    // Related documents fix their kind and apportionment once they exist.
    ReabreComChave(Q_DistribuicaoCusto);
    ReabreComChave(q_DocumentosRelacionados);
    Q_TipoDocRelacionados->Close();
    Q_TipoDocRelacionados->Open();
    if (!q_DocumentosRelacionados->IsEmpty()) {
        dbcomboTipo->Enabled = false;
        checkRateioManual->Enabled = false;
    } else {
        dbcomboTipo->Enabled = true;
        const bool entrada = campo("TIPO_DOCUMENTOS_RELACIONADOS").AsString() == "NE";
        checkRateioManual->Visible = entrada;
        checkRateioManual->Enabled = entrada;
    }
    for (int i = 0; i < GrDocumentosRelacionados->ColumnCount(); ++i)
        if (ui::Column* c = GrDocumentosRelacionados->Columns(i); c->FieldName == "VALOR_RATEIO")
            c->Visible = campo("RATEIO_MANUAL").AsInteger() != 0;
    HabilitaControles(tsDocumentosRelacionados, situacao != "F" && situacao != "C");
    const bool custoAutomatico =
        !Q_DistribuicaoCusto->IsEmpty() && Q_DistribuicaoCusto->FieldByName("ORIGEM").AsString() == "A";
    b_exclui_custo->Enabled = !custoAutomatico;
    ExcluiCusto1->Enabled = !custoAutomatico;
    ReabreComChave(Q_Total_Custo);
    ReabreComChave(Q_NotaEntradaInvoice);
    double despesas = 0;
    for (int i = 0; i < Q_NotaEntradaInvoice->RecordCount(); ++i)
        despesas += Q_NotaEntradaInvoice->ValueAt(i, Q_NotaEntradaInvoice->FieldByName("VALOR_DESPESA")).AsFloat();
    valor_total_invoice = rtl::Variant(despesas);

    // The nature's description; the items page first.
    if (!rtl::Trim(Edit1->Text()).empty() && nota.State() == db::dsEdit) {
        if (Edit1->CanFocus())
            Edit1Exit(Edit1);
        else
            Label32->Caption = std::string();
    } else {
        Label32->Caption = std::string();
    }
    PageControl1->ActivePage = TabSheetItens;
    pgcConferencia->ActivePage = tbsDivergenciaNota;

    // The document number, its complement and the accounting tab by the settings.
    const bool complemento = Inteiro(BuscaConfiguracao("VISUALIZA_NUMERO_COMPLEMENTO")) == 1;
    DBEdtNumeroComplemento->Visible = complemento;
    lblA->Visible = complemento;
    if (Inteiro(BuscaConfiguracao("Documento_Nota_Entrada")) == 1) {
        DBEdtDocumento->Visible = true;
        DBEdtDocumento->Left = 240;
        DBEdtDocumento->TabOrder = 3;
        DBEdtNumeroComplemento->Left = 316;
        DBEdtNumeroComplemento->TabOrder = 4;
        lblA->Visible = DBEdtNumeroComplemento->Visible();
    } else {
        DBEdtDocumento->Visible = false;
        lblA->Visible = false;
        DBEdtNumeroComplemento->Left = 240;
        DBEdtNumeroComplemento->TabOrder = 3;
        DBEdtDocumento->Left = 316;
        DBEdtDocumento->TabOrder = 4;
    }
    if (auto* rotulo = dynamic_cast<ui::Label*>(FindComponent("lblDocumento")))
        rotulo->Visible = DBEdtDocumento->Visible();
    tbsContabil->TabVisible = Inteiro(BuscaConfiguracao("Utiliza_Objeto_Custo_Entrada")) == 1;

    // An invoice of origin "R" takes neither items nor payables.
    const bool origemR = campo("ORIGEM").AsString() == "R";
    for (ui::Control* b :
         std::initializer_list<ui::Control*>{b_add_vencimento, b_modifica_vencimento, b_exclui_vencimento})
        b->Enabled = !origemR && v_credito_icms_ativo_permanente == 0;
    for (ui::MenuItem* m : {AdicionaVencimento1, ModificaVencimento1, ExcluiVencimento1})
        m->Enabled = !origemR && v_credito_icms_ativo_permanente == 0;
    GrTitulosPagar->Enabled = true;
    grpOrdemCompra->Enabled = !origemR;
    b_add_item->Enabled = !origemR;
    b_exclui_item->Enabled = !origemR;
    AplicaRegraOrigem();

    // The category's configuration; a new invoice chooses its category and currency.
    DBEdit28Exit(Sender);
    categoriaFixa_ = !Inserindo();
    if (Inserindo()) {
        Cor(DBEdit28, true);
        b_categoria->Enabled = true;
        Cor(DBEdtMoeda, true);
        b_moeda->Enabled = true;
        for (ui::Control* c :
             std::initializer_list<ui::Control*>{DBEdit28, DBEdtCNPJPessoa, DBEdit2, DBEdtDocumento,
                                                 DBEdtNumeroComplemento, DBEdtNotaComplemento, DBEdtSerieComplemento})
            if (c->CanFocus()) {
                FocusControl(c);
                break;
            }
    } else {
        Cor(DBEdit28, false);
        b_categoria->Enabled = false;
        if (DBEdit2->CanFocus())
            FocusControl(DBEdit2);
        else if (PageControl1->CanFocus())
            FocusControl(PageControl1);
        Cor(DBEdtMoeda, false);
        b_moeda->Enabled = false;
    }

    // Divergence and protocol commands; the number the invoice had when opened.
    b_ReabrirDivergencias->Enabled = false;
    ReabrirDivergencias1->Enabled = false;
    b_BaixarDivergencias->Enabled = situacao == "V" && !b_ReabrirDivergencias->Enabled();
    BaixarDivergencias1->Enabled = situacao == "V";
    b_conferir_nota->Enabled = situacao != "C" && situacao != "R";
    btnProtocolo->Enabled = situacao == "F";
    Protocolo1->Enabled = situacao == "F";
    if (nota.State() == db::dsEdit) numero_antigo = campo("NOTA_ENTRADA").AsFloat();

    // The cost distribution from the date the system starts keeping it.
    const rtl::Variant inicioCusto = BuscaConfiguracao("Data_Sistema_Custo_NE");
    if (Inserindo()) {
        GrCusto->Visible = !inicioCusto.IsNullOrEmpty();
        if (GrCusto->Visible()) {
            GrTitulosPagar->Enabled = true;
            for (ui::Control* b :
                 std::initializer_list<ui::Control*>{b_add_vencimento, b_modifica_vencimento, b_exclui_vencimento})
                b->Enabled = false;
            for (ui::MenuItem* m : {AdicionaVencimento1, ModificaVencimento1, ExcluiVencimento1}) m->Enabled = false;
        }
    } else {
        GrCusto->Visible = !inicioCusto.IsNullOrEmpty() && !campo("DATA_ENTRADA").IsNull() &&
                           rtl::DateOf(inicioCusto.AsDateTime()) <= campo("DATA_ENTRADA").AsDateTime();
    }

    // One chart of accounts, or commitments and ledger accounts apart.
    plano_contas_unificado = Inteiro(BuscaConfiguracao("plano_contas_unificado"));
    const bool unificado = plano_contas_unificado == 1;
    pnDistribuicaoFinanceiraTopo->Visible = unificado && !TabSheetItens->TabVisible();
    lblEmpenho->Caption = unificado ? "Conta Contábil" : "Empenho";
    for (int i = 0; i < GrDistribuicao->ColumnCount(); ++i) {
        ui::Column* c = GrDistribuicao->Columns(i);
        if (c->FieldName == "CODIGO_EMPENHO") c->Title.Caption = unificado ? "Conta Contábil" : "Empenho";
        if (c->FieldName == "CONTA_CONTABIL") c->Visible = !unificado;
    }

    // The category's switches.
    {
        auto cat = ConsultaAberta(
            "SELECT /*PRG #1754*/ NVL(OBRIGATORIO_ORDEM_COMPRA, 1) OBRIGATORIO_ORDEM_COMPRA,\n"
            "       NVL(CONTRATO_DESPESA, 0) CONTRATO_DESPESA, VALIDA_COMISSAO, VALIDA_COMISSAO_COMPRA,\n"
            "       VALIDA_FECHAMENTO_FRETE_COMPRA, SOLICITAR_BOLETIM_OCORRENCIA, EXIGE_ORDEM_ABASTECIMENTO,\n"
            "       EFD_REGISTROC100, OBRIGATORIO_TITULO_PAGAR,\n"
            "       NVL(REALIZAR_APONTAMENTO_RET_REM, 0) REALIZAR_APONTAMENTO_RET_REM\n"
            "  FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA\n"
            " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :sequencial_categoria_entrada",
            {{"sequencial_categoria_entrada", campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat()}});
        auto valor = [&cat](const char* n) { return Inteiro(cat->FieldByName(n).Value()); };
        obriga_ordem_compra = cat->IsEmpty() ? 1 : valor("OBRIGATORIO_ORDEM_COMPRA");
        contrato_despesa = valor("CONTRATO_DESPESA");
        valida_comissao = valor("VALIDA_COMISSAO") == 1;
        valida_comissao_compra = valor("VALIDA_COMISSAO_COMPRA") == 1;
        valida_fechamento_frete_compra = valor("VALIDA_FECHAMENTO_FRETE_COMPRA") == 1;
        solicita_boletim_ocorrencia = valor("SOLICITAR_BOLETIM_OCORRENCIA");
        exige_ordem_abastecimento = valor("EXIGE_ORDEM_ABASTECIMENTO");
        utiliza_registroc100 = valor("EFD_REGISTROC100");
        vObrigatorioTituloPagar = valor("OBRIGATORIO_TITULO_PAGAR");
        vRealizaApontamentoRetornoNotaRemessa = valor("REALIZAR_APONTAMENTO_RET_REM");
    }
    SpeedButton8->Enabled = nota.State() == db::dsEdit && solicita_boletim_ocorrencia == 1;
    SpeedButton9->Enabled = SpeedButton8->Enabled();

    // Workflow requester, vehicle plate, commission panels.
    ExibeSolicitanteEComissao();
    if (tbsTransporte->TabVisible()) ExibePlacaVeiculo(campo("UTILIZA_PLACA").AsInteger() == 1);

    // Bulletins, supply and livestock orders; the totals as opened; country captions; the freight letter.
    for (db::Query* q : {Q_BO, Q_OrdemAbastecimento, qryOrdCompAnimais}) ReabreComChave(q);
    valida_ordem_compra_animais = true;
    new_despesas_acessorias = old_despesas_acessorias = campo("DESPESAS_ACESSORIAS").AsFloat();
    new_total_produtos = old_total_produtos = campo("TOTAL_PRODUTOS").AsFloat();
    new_descontos = old_descontos = campo("DESCONTOS").AsFloat();
    ConfiguraCampoDesconto(0, 0, false);
    const bool paisIVA = Inteiro(BuscaConfiguracao("CODIGO_PAIS_EMPRESA")) == 5860;
    view_ItensEntradaVALOR_TOTAL->Caption = paisIVA ? "IVA" : "Total";
    GrImpostos->Caption = paisIVA ? "IVA" : "ICMS/IPI/PIS/COFINS/ISS";
    if (campo("TIPO_ENTIDADE").AsString() == "E") {
        campo("NOTA_ENTRADA").DisplayFormat = std::string();
        campo("NOTA_ENTRADA").EditMask = std::string();
    }
    ReabreComChave(Q_VerificaNotasReferenciadas);
    if (campo("SEQUENCIAL_CARTA_FRETE").IsNull()) {
        grpCartaFrete->Visible = false;
    } else {
        Q_CartaFrete->Close();
        Q_CartaFrete->ParamByName("sequencial_carta_frete").SetAsFloat(campo("SEQUENCIAL_CARTA_FRETE").AsFloat());
        Q_CartaFrete->Open();
        grpCartaFrete->Visible = true;
    }

    // Party placeholders, workflow, field locks, the editing surface.
    PosicionaCamposTransparentes();
    verificaWorkflow();
    habilitaDesabilitaCampos();
    ativaDesativaTela(!NotaTravada(situacao));
    exibePageControlInferior();

    // The financial rule of a return.
    Q_EspecieSerie->Close();
    Q_EspecieSerie->ParamByName("codigo_empresa").SetAsFloat(campo("CODIGO_EMPRESA").AsFloat());
    Q_EspecieSerie->Open();
    if (GRB_RegraFinanceira->Visible() && BoletimPedidoCartao(Chave())) {
        cxDB_RegraFinanceira->Enabled = false;
    } else {
        cxDB_RegraFinanceira->Enabled =
            Q_Parametros->FieldByName("DEV_PERMITE_REGRA_FINANCEIRA").AsInteger() == 1 && situacao != "F";
        // Only a return that shows the rule takes the company's default.
        if (GRB_RegraFinanceira->Visible() && campo("REGRA_FINANCEIRA_DEVOLUCAO").IsNull() && Editando()) {
            const int indice = static_cast<int>(Q_Parametros->FieldByName("DEV_REGRA_FINANCEIRA").AsInteger());
            cxDB_RegraFinanceira->ItemIndex = indice;
            campo("REGRA_FINANCEIRA_DEVOLUCAO").SetAsString(indice == 1 ? "C" : "R");
        }
    }

    // The tax authority's state of the key; the access-key panel and the rural property.
    v_codigo_modelo_documento_old = campo("CODIGO_MODELO_DOCUMENTO").AsString();
    v_sequencial_categoria_entrada_old = campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
    ErroChaveAcessoSefaz = "N";
    v_ChaveAcessoNfe.clear();
    SincronizaTecnoSpeed = 0;
    imgChaveValidaSefaz->Visible = false;
    imgChaveInvalidaSefaz->Visible = false;
    btnSincronizarSefaz->Enabled = false;
    btnConsultarSefaz->Enabled = false;
    ConfiguraConsultaChaveAcesso();
    AjustaCamposParte();

    // Divergences found open the checking tab; an invoice under analysis locks the surface.
    // The tab is shown without a page change: it reads its lists as its show would.
    if (encontrouDivergencia) {
        PageControl1->ActivePage = TabSheetConferencia;
        TabSheetConferenciaShow(TabSheetConferencia);
    }
    V_Carrega_CPF_CNPJ = true;
    if (campo("SITUACAO_NOTA").AsString() == "O") {
        HabilitaTelaAnalise(false);
        ativaDesativaTela(false);
        b_conferir_nota->Caption = "&Fechar Nota";
        FecharNota1->Caption = "Fechar Nota";
    } else {
        HabilitaTelaAnalise(true);
    }

    // The instalment an XML import left for an expense contract.
    if (vImportacaoSilenciosa && contrato_despesa == 1 && F_Nota_Entrada_Novo && EditaCabecalho())
        campo("NUMERO_TITULO").SetAsString(F_Nota_Entrada_Novo->v_numero_titulo);

    // Receivables offset against the invoice.
    const bool compensacao = Q_Parametros->FieldByName("UTILIZA_COMPENSACAO_FINANCEIRA").AsInteger() == 1 &&
                             campo("DEVOLUCAO").AsInteger() == 0;
    tbsTitulosCompensados->TabVisible = compensacao;
    pgcTitulos->Visible = compensacao;
    GrCusto->Height = TabSheetCusto->Height() / 2;
    if (compensacao) {
        ReabreComChave(Q_Titulo_Compensacao);
        GrTitulo->Parent = tbsTitulosPagar;
        GrTitulo->Caption = std::string();
    } else {
        GrTitulo->Caption = " Títulos a Pagar ";
        GrTitulo->Parent = TabSheetCusto;
    }

    // Automatic reimbursement and IBS/CBS.
    V_Ressarcimento_Automatico = BuscaRessarcimentoAutomatico();
    AtualizaTributacaoIBSCBS();

    // The distribution's size, and the payables waiting for what is left to distribute.
    if (Q_DistribuicaoCusto->Active()) Q_DistribuicaoCusto->AfterOpen(*Q_DistribuicaoCusto);
    if (Q_Total_Custo->Active()) Q_Total_CustoAfterOpen(*Q_Total_Custo);
}

void TF_Nota_Entrada_Detalhe_Novo::ativaDesativaTela(bool status) {
    const std::string situacao = Situacao();
    // The close button reads what it will do.
    const bool fecha = status || situacao == "O";
    b_conferir_nota->Caption = fecha ? "&Fechar Nota" : "&Reabrir Nota";
    FecharNota1->Caption = fecha ? "Fechar Nota" : "Reabrir Nota";
    // A user without the update right never gets an editable surface.
    const bool liberado = status && PodeAlterar();
    // The editing surface.
    for (ui::Control* c : std::initializer_list<ui::Control*>{
             Panel1, pnBotoesItens, pnPesquisaItens, grdItens, pnNatureza, GrTributacao, pnBotoesTributacao,
             GrOutraTributacao, pnBotoesOutraTributacao, GrFrete, pnBotoesFrete, pnDistribuicaoFinanceiraTopo,
             pnBotoesCusto, GrDistribuicao, GrTitulo, pgcTitulos, pnObservacao, pnTotais})
        HabilitaControles(c, liberado);
    // The identifying fields stay locked once the invoice has items or payables.
    if (liberado) habilitaDesabilitaCampos();
    cbCampoPesquisaItens->Enabled = liberado;
    b_del_tributacao->Enabled = liberado;
    Edit1->Enabled = liberado;
    for (ui::Control* c :
         std::initializer_list<ui::Control*>{GrTributacao, GrOutraTributacao, GrFrete, GrDistribuicao, GrTitulosPagar})
        c->Enabled = liberado;
    // A permanent-asset ICMS credit keeps the payables fixed.
    if (liberado && v_credito_icms_ativo_permanente == 1) {
        for (ui::Control* b :
             std::initializer_list<ui::Control*>{b_add_vencimento, b_modifica_vencimento, b_exclui_vencimento})
            b->Enabled = false;
        for (ui::MenuItem* m : {AdicionaVencimento1, ModificaVencimento1, ExcluiVencimento1}) m->Enabled = false;
    }
    // The other tabs' surfaces.
    for (ui::Control* c : std::initializer_list<ui::Control*>{TabSheetConferencia, TabSheetEquipamento, TabInvoice,
                                                              pnBotoesAnexos, tbsGTA})
        HabilitaControles(c, liberado);
    // Related documents typed by hand only where the category allows it.
    if (situacao != "F") {
        rtl::Variant manual;
        if (!MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").IsNull())
            manual = BuscaValorCampo("KORVA_MAT.CATEGORIA_NOTA_ENTRADA", "PERMITIR_DIGITACAO_MANUAL",
                                     "SEQUENCIAL_CATEGORIA_ENTRADA", "",
                                     MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").Value());
        HabilitaControles(tsDocumentosRelacionados,
                          PodeAlterar() && !manual.IsNullOrEmpty() && manual.AsString() == "1");
    }
    // Rows can still be viewed.
    HabilitaControles(pnTopoEsquerdo, liberado);
    if (empresaFixa_) b_empresa->Enabled = false;
    if (categoriaFixa_) {
        b_categoria->Enabled = false;
        b_moeda->Enabled = false;
    }
    HabilitaControles(pnBotoesDocumentos, liberado);
    if (!status) {
        b_modifica_item->Enabled = true;
        b_modifica_custo->Enabled = true;
        b_modifica_vencimento->Enabled = v_credito_icms_ativo_permanente == 0;
    }
    // Divergence and protocol commands (an invoice under analysis keeps the close button locked with the surface).
    b_BaixarDivergencias->Enabled = situacao == "V" && !b_ReabrirDivergencias->Enabled();
    BaixarDivergencias1->Enabled = situacao == "V";
    ReabrirDivergencias1->Enabled = false;
    b_conferir_nota->Enabled = situacao != "C" && situacao != "R" && situacao != "O";
    btnProtocolo->Enabled = situacao == "F";
    Protocolo1->Enabled = situacao == "F";
    // The expense contract while the invoice is open or in divergence.
    const bool contrato = PodeAlterar() && (situacao == "A" || situacao == "D");
    for (ui::Control* c :
         std::initializer_list<ui::Control*>{edtContrato, edtParcela, edtDataVencimento, btnContrato, btnParcela})
        c->Enabled = contrato;
    // Generated other taxes cannot be changed or deleted.
    if (Q_Outra_Tributacao->Active() && !Q_Outra_Tributacao->IsEmpty()) {
        const bool automatica = Q_Outra_Tributacao->FieldByName("ORIGEM").AsString() == "A";
        b_modifica_tributacao->Enabled = !automatica;
        if (automatica) b_del_tributacao->Enabled = false;
    }
    // An imported invoice keeps what its XML brought.
    const bool importada = MainTable->FieldByName("IMPORTADA").AsInteger() == 1;
    if (!importada || Inserindo()) {
        b_add_ordem->Enabled = liberado && (situacao == "A" || situacao == "D");
    } else {
        for (ui::Control* c : std::initializer_list<ui::Control*>{pnPropriedadeRural, pnChaveAcesso, tbsTransporte,
                                                                  tbsContabil, tbsEnergia, pnRecepcao, PnlContaCorrente})
            c->Enabled = false;
        b_add_item->Enabled = false;
        if (PodeAlterar() && !NotaTravada(situacao))
            if (auto* ipi = static_cast<ui::DBEdit*>(FindComponent("DBEdtValorIPI"))) {
                ipi->Enabled = true;
                ipi->ReadOnly = false;
            }
        b_add_ordem->Enabled = false;
        grpOrdemCompraAnimais->Enabled = true;
    }
    btnAdicionaOc->Enabled = grpOrdemCompraAnimais->Enabled() && liberado;
    btnExcluiOc->Enabled = btnAdicionaOc->Enabled();
    if (!grpOrdemCompra->Enabled()) {
        b_add_ordem->Enabled = false;
        b_exclui_ordem->Enabled = false;
    }
    AplicaRegraOrigem();
    // The financial rule of a return.
    if (GRB_RegraFinanceira->Visible())
        cxDB_RegraFinanceira->Enabled = !BoletimPedidoCartao(Chave()) && Q_Parametros->Active() &&
                                        Q_Parametros->FieldByName("DEV_PERMITE_REGRA_FINANCEIRA").AsInteger() == 1 &&
                                        situacao != "F";
    // A pending approval request keeps the editor locked whatever the surface enabled.
    if (travaWorkflow_) TravaWorkflow(true);
}

void TF_Nota_Entrada_Detalhe_Novo::FormClose(ui::Component* Sender, ui::CloseAction& Action) {
    // The import invoices' expenses make up the invoice's total.
    if (TabInvoice->TabVisible()) {
        const double total = MainTable->FieldByName("VALOR_TOTAL").AsFloat();
        const double despesas = valor_total_invoice.IsNullOrEmpty() ? 0 : valor_total_invoice.AsFloat();
        if (std::fabs(total - despesas) > 0.004 &&
            ui::MessageDlg(
                "A soma das despesas por Invoices deverá ser igual ao Valor total da Nota! Deseja continuar?",
                ui::MsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) {
            Action = ui::CloseAction::caNone;
            return;
        }
    }
    // Leaving with divergences open is asked.
    if (Situacao() == "D" && ui::MessageDlg("Ainda possue(m) divergência(s) para esta nota. Deseja realmente sair?",
                                            ui::MsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) {
        Action = ui::CloseAction::caNone;
        if (PodeAlterar() && !Editando()) MainTable->Edit();
        return;
    }
    // The base close (the changed-data question), and what the tabs generated.
    FechaComGeracao(Sender, Action);
    if (Action == ui::CloseAction::caNone) return;
    // The register shows the stored row again.
    FechaConsultas(this);
    TravaConjuntos(false);
    const double chave = Chave();
    if (MainTable->Editing()) MainTable->Cancel();
    MainTable->Close();
    MainTable->Open();
    if (chave != 0) MainTable->Locate("SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(chave));
    TimerSefaz->Enabled = false;
}

void TF_Nota_Entrada_Detalhe_Novo::TimerSefazTimer(ui::Component*) {
    if (!LblResultadoSefaz->Visible()) return;
    LblResultadoSefaz->Caption = std::string();
    LblResultadoSefaz->Visible = false;
    LblResultadoSefaz->Font.Color = ui::clWindowText;
}

// ---------------------------------------------------------------- routines of the show

void TF_Nota_Entrada_Detalhe_Novo::AtualizaAbaEnergia() {
    const std::string modelo = MainTable->FieldByName("CODIGO_MODELO_DOCUMENTO").AsString();
    const bool energia = modelo == "06" || modelo == "28" || modelo == "29" || modelo == "66";
    tbsEnergia->TabVisible = energia;
    if (!Editando()) return;
    db::Field& ligacao = MainTable->FieldByName("CODIGO_TIPO_LIGACAO");
    db::Field& tensao = MainTable->FieldByName("CODIGO_GRUPO_TENSAO");
    if (!energia) {
        // Null already reads as none: only a stored code is zeroed, so that
        // opening an invoice does not count as a change.
        if (ligacao.AsFloat() != 0) ligacao.SetAsFloat(0);
        if (tensao.AsFloat() != 0) tensao.SetAsFloat(0);
        return;
    }
    auto p = ConsultaAberta(
        "SELECT /*PRG #1754*/ CODIGO_TIPO_LIGACAO, CODIGO_GRUPO_TENSAO FROM KORVA_MAT.PARAMETRO_MATERIAIS\n"
        " WHERE CODIGO_EMPRESA = :codigo_empresa",
        {{"codigo_empresa", MainTable->FieldByName("CODIGO_EMPRESA").AsFloat()}});
    if (p->IsEmpty()) return;
    for (auto [cabecalho, parametro] :
         {std::pair{&ligacao, "CODIGO_TIPO_LIGACAO"}, std::pair{&tensao, "CODIGO_GRUPO_TENSAO"}})
        if ((cabecalho->IsNull() || cabecalho->AsFloat() == 0) && p->FieldByName(parametro).AsFloat() > 0)
            cabecalho->SetAsFloat(p->FieldByName(parametro).AsFloat());
}

void TF_Nota_Entrada_Detalhe_Novo::exibePageControlInferior() {
    pnlPageControl2->Visible = tbsTransporte->TabVisible() || tbsContabil->TabVisible() || tbsEnergia->TabVisible();
}

void TF_Nota_Entrada_Detalhe_Novo::habilitaDesabilitaCampos() {
    if (!Q_Titulo_Pagar->Active()) ReabreComChave(Q_Titulo_Pagar);
    const bool temLinhas = !Q_Item_Entrada->IsEmpty() || !Q_Titulo_Pagar->IsEmpty();
    for (ui::DBEdit* e : {DBEdtDocumento, DBEdtNumeroComplemento, DBEdit1, DBEdtCNPJPessoa, DBEdtMoeda, DBEdtEspecie,
                          DBEdtSerie, DBDateEdit1, dbDataEmissao})
        e->ReadOnly = temLinhas;
    // The number is typed only while the category can still be chosen.
    DBEdit2->ReadOnly = temLinhas || !DBEdit28->Enabled();
}

void TF_Nota_Entrada_Detalhe_Novo::HabilitaTelaAnalise(bool habilita) {
    pnTopoEsquerdo->Enabled = habilita;
    B_Grava->Enabled = habilita && PodeAlterar();
    b_conferir_nota->Enabled = habilita;
    btnProtocolo->Enabled = habilita && Situacao() == "F";
    for (int i = 0; i < PageControl1->ControlCount(); ++i)
        if (auto* aba = dynamic_cast<ui::TabSheet*>(PageControl1->Controls(i)))
            if (aba != TabSheetConferencia && aba != TabSheetItens) aba->Enabled = habilita;
    for (int i = 0; i < pgcConferencia->ControlCount(); ++i)
        if (auto* aba = dynamic_cast<ui::TabSheet*>(pgcConferencia->Controls(i)))
            if (aba != tbsDivergenciaCompra) aba->Enabled = habilita;
    for (ui::Component* c : ComponentList())
        if (auto* g = dynamic_cast<ui::GroupBox*>(c)) g->Enabled = habilita;
    b_EnviarAnalise->Enabled = true;
    AplicaRegraOrigem();
}

void TF_Nota_Entrada_Detalhe_Novo::AplicaRegraOrigem() {
    // An invoice of origin "R" takes neither items, nor payables, nor orders,
    // whatever the surface enables around them; its payables stay in view.
    if (!MainTable || MainTable->FieldByName("ORIGEM").AsString() != "R") return;
    for (ui::Control* c : std::initializer_list<ui::Control*>{
             b_add_vencimento, b_modifica_vencimento, b_exclui_vencimento, grpOrdemCompra, b_add_item, b_exclui_item})
        c->Enabled = false;
    for (ui::MenuItem* m : {AdicionaVencimento1, ModificaVencimento1, ExcluiVencimento1}) m->Enabled = false;
}

void TF_Nota_Entrada_Detalhe_Novo::ExibePlacaVeiculo(bool visivel) {
    Label18->Visible = visivel;
    DBEdit14->Visible = visivel;
    DBEdit15->Visible = visivel;
}

void TF_Nota_Entrada_Detalhe_Novo::PosicionaCamposTransparentes() {
    const bool vazios = rtl::Trim(DBEdit1->Text()).empty() && rtl::Trim(DBEdtCNPJPessoa->Text()).empty() &&
                        !DBEdit1->Focused() && !DBEdtCNPJPessoa->Focused();
    edtCodigoTransparente->Visible = vazios;
    edtCNPJTransparente->Visible = vazios;
    HabilitaFornecedorOuCliente(ModoParte);
}

void TF_Nota_Entrada_Detalhe_Novo::ConfiguraConsultaChaveAcesso() {
    LblResultadoSefaz->Visible = false;
    LblResultadoSefaz->Caption = std::string();
    TimerSefaz->Enabled = false;
    const bool consulta =
        MainTable->FieldByName("CODIGO_MODELO_DOCUMENTO").AsString() == "55" &&
        Inteiro(ParametroEmpresa("KORVA_MAT.NOTA_ENTRADA_PARAMETROS", "CONSULTA_CHAVE_ACESSO_SEFAZ")) > 0 &&
        DBEdtChaveAcesso->Enabled() && auxT == 0 && MainTable->FieldByName("IMPORTADA").AsInteger() != 1;
    pnConsultaChaveAcesso->Visible = consulta;
    if (consulta) TimerSefaz->Enabled = true;
}

void TF_Nota_Entrada_Detalhe_Novo::ExibeChaveAcesso() {
    const rtl::Variant eletronico =
        BuscaValorCampo("KORVA_FIS.MODELO_DOCUMENTO_EFD", "ELETRONICO", "CODIGO_MODELO_DOCUMENTO", "",
                        MainTable->FieldByName("CODIGO_MODELO_DOCUMENTO").Value());
    Cor(DBEdtChaveAcesso, MainTable->FieldByName("IMPRIME_NOTA").AsInteger() == 0 && Inteiro(eletronico) == 1);
}

bool TF_Nota_Entrada_Detalhe_Novo::RegraFinanceiraDevolucaoAtiva() {
    const rtl::Variant inicio = BuscaConfiguracao("INICIO_NOVA_DEV_FINANCEIRA");
    if (inicio.IsNullOrEmpty()) return false;
    return MainTable->FieldByName("DATA_ENTRADA").AsDateTime() >= rtl::DateOf(inicio.AsDateTime());
}

void TF_Nota_Entrada_Detalhe_Novo::AtualizaTributacaoIBSCBS() {
    const rtl::Variant reforma = BuscaConfiguracao("INICIO_REFORMA_TRIBUTARIA");
    const rtl::Variant vigor = BuscaConfiguracao("INICIO_VIGOR_REF_TRIBUTARIA");
    const db::Field& emissao = MainTable->FieldByName("DATA_EMISSAO");
    vTributacaoIBSCBS = false;
    if (!vigor.IsNullOrEmpty() && !emissao.IsNull()) {
        const rtl::TDateTime dia = rtl::DateOf(emissao.AsDateTime());
        vTributacaoIBSCBS = dia >= rtl::DateOf(vigor.AsDateTime()) &&
                            (reforma.IsNullOrEmpty() || dia >= rtl::DateOf(reforma.AsDateTime()));
    }
    pnlIbsCbs->Visible = vTributacaoIBSCBS;
    for (int b = 8; b <= 11 && b < view_ItensEntrada->BandCount(); ++b)
        view_ItensEntrada->Bands(b).Visible = vTributacaoIBSCBS;
    view_ItensEntrada->Refresh();
}

std::string TF_Nota_Entrada_Detalhe_Novo::BuscaRessarcimentoAutomatico() {
    const rtl::Variant modo = ParametroEmpresa("KORVA_MAT.PARAMETRO_MATERIAIS", "NVL(RESSARCIMENTO_AUTOMATICO, 'N')");
    return Vazio(modo) ? "N" : modo.AsString();
}

int TF_Nota_Entrada_Detalhe_Novo::ContaItensSelecionados() {
    int n = 0;
    for (int r = 0; r < view_ItensEntrada->RecordCount(); ++r)
        if (view_ItensEntrada->DisplayText(r, view_ItensEntradaSELECIONADO) == "True") ++n;
    return n;
}

}  // namespace korva
