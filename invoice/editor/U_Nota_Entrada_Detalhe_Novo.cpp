// The invoice editor's form: the tool bar, the header panels, the lower and
// main page controls with their tabs, the bottom totals, and the child
// datasets keyed by the invoice with their update objects. What the register
// asks of the editor is here too.
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"

#include "frame/U_KORVA.h"
#include "frame/forms/C_Global_Form.h"
#include "frame/forms/U_Desenho.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "payables/U_Titulo_Pagar.h"
#include "platform/db/database.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"

namespace korva {

// Global handle through which the register reaches the open editor. The constructor does not set
// it: CriaEditorDoRegistro assigns it once ui::Create has returned, so during construction it
// still holds its earlier value and code run from there has to use this. EditorAberto answers
// nullptr while it is null. LiberaEditorDoRegistro clears it before calling Free, and the
// destructor clears it when the form goes by another way.
TF_Nota_Entrada_Detalhe_Novo* F_Nota_Entrada_Detalhe_Novo = nullptr;
// Process-wide switch rather than a member, so its value outlives one editor and is still there
// for the next. AlteraNota sets it back to false before opening an invoice from the register.
bool vImportacaoSilenciosa = false;

namespace {

// The builders of the design.
using namespace desenho;

}  // namespace

// Builds the form in two passes: the Cria methods make the queries and controls, then the Liga
// methods run on a form whose members exist. Owner matters beyond lifetime, because the builders
// look in it for the register that supplies the header's data source.
TF_Nota_Entrada_Detalhe_Novo::TF_Nota_Entrada_Detalhe_Novo(ui::Component* owner) : TF_DetailGrid2(owner) {
    Name = "F_Nota_Entrada_Detalhe_Novo";
    Caption = "Detalhes Nota Entrada";
    SetBounds(0, 0, 1260, 760);
    // Has to be the first builder. CriaCabecalhoDireito wraps Q_CartaFrete in a data source and
    // CriaPaginas reads the name of each query it wraps, so a query not yet created would be a
    // null pointer there.
    CriaConsultas();
    CriaBarra();
    CriaRodape();
    CriaCabecalho();
    CriaPaginasInferiores();
    CriaPaginas();
    TimerSefaz = new ui::Timer(this);
    TimerSefaz->Name = "TimerSefaz";
    TimerSefaz->Interval = 6000;
    // The timer starts switched off, so the synchronisation handler does not fire while the form
    // is still being built or before some code asks for it.
    TimerSefaz->Enabled = false;
    TimerSefaz->OnTimer = [this](ui::Component* s) { TimerSefazTimer(s); };
    OnDestroy = [this](ui::Component* s) { FormDestroy(s); };
    LigaComandos();
    // Header fields, lists and the DF-e synchronisation take over their buttons.
    LigaCampos();
    LigaListas();
    LigaSefaz();
    LigaItens();
    LigaImpostos();
    // Orders, freight notes, related documents and attachments.
    LigaPedidos();
    LigaFretes();
    LigaDocumentos();
    LigaAnexos();
    LigaBoletins();
    LigaOrdens();
    LigaComissao();
    LigaContrato();
    // The party, the recomputation over the items, the model and the carrier.
    LigaPartes();
    LigaRecalculo();
    LigaModelo();
    LigaTransportadora();
    LigaChave();
    LigaWorkflow();
    LigaConsole();
}

TF_Nota_Entrada_Detalhe_Novo::~TF_Nota_Entrada_Detalhe_Novo() {
    // The comparison keeps a dying editor from clearing the handle of another one that has taken
    // its place. After LiberaEditorDoRegistro the handle is already null, so the test fails and
    // nothing more is done; when the owner frees the form instead, this line is what stops
    // EditorAberto from handing out a dead editor.
    if (F_Nota_Entrada_Detalhe_Novo == this) F_Nota_Entrada_Detalhe_Novo = nullptr;
    // The shared record behind EditorNotaEntrada() may hold the address of this form's own flag
    // member. It is emptied when it points here, since the address dies with the form, and left
    // alone when it belongs to another editor.
    if (EditorNotaEntrada().flag == &flag) EditorNotaEntrada() = EditorNotaTitulos{};
}

// Adds the invoice commands to the tool bar and repeats four of them in the popup menu. ToolBar1
// and PopupMenu1 are not created here, so they have to exist before this runs. Sending to analysis
// has a button and no menu entry.
void TF_Nota_Entrada_Detalhe_Novo::CriaBarra() {
    b_conferir_nota = CriaBotaoBarra(this, ToolBar1, "b_conferir_nota", "&Fechar Nota", "Fecha/Reabre a Nota");
    btnProtocolo = CriaBotaoBarra(this, ToolBar1, "btnProtocolo", "Protocolo", "Imprime Protocolo de Pagamento");
    b_BaixarDivergencias = CriaBotaoBarra(this, ToolBar1, "b_BaixarDivergencias", "&Baixar Divergências da Nota",
                                          "Baixa as divergências da nota");
    b_ReabrirDivergencias = CriaBotaoBarra(this, ToolBar1, "b_ReabrirDivergencias", "Reabrir Divergências",
                                           "Reabre as divergências baixadas");
    b_EnviarAnalise = CriaBotaoBarra(this, ToolBar1, "b_EnviarAnalise", "Enviar para Análise",
                                     "Envia as divergências da ordem de compra para análise");
    // Widths follow the caption's length: 8 per character plus 16 of margin. "Protocolo" has 9
    // characters and gets 8 * 9 + 16 = 88; "&Fechar Nota" counts its ampersand too, 12 characters,
    // and gets 112. A caption changed later does not resize its button, because the sum is done
    // once here.
    for (ui::SpeedButton* b :
         {b_conferir_nota, btnProtocolo, b_BaixarDivergencias, b_ReabrirDivergencias, b_EnviarAnalise})
        b->Width = 8 * static_cast<int>(b->Caption().size()) + 16;
    N2 = PopupMenu1->AddItem("N2", "-");
    FecharNota1 = PopupMenu1->AddItem("FecharNota1", "Fechar Nota");
    BaixarDivergencias1 = PopupMenu1->AddItem("BaixarDivergencias1", "Baixar Divergências");
    ReabrirDivergencias1 = PopupMenu1->AddItem("ReabrirDivergencias1", "Reabrir Divergências");
    Protocolo1 = PopupMenu1->AddItem("Protocolo1", "Protocolo");
    // Menu entries press the matching button instead of holding a handler of their own. The member
    // is looked up at the moment of the click, so whatever handler the button has by then is the
    // one that runs, even though the Liga methods run after this. A command therefore needs wiring
    // in one place, its button.
    FecharNota1->OnClick = [this](ui::Component*) { b_conferir_nota->Click(); };
    BaixarDivergencias1->OnClick = [this](ui::Component*) { b_BaixarDivergencias->Click(); };
    ReabrirDivergencias1->OnClick = [this](ui::Component*) { b_ReabrirDivergencias->Click(); };
    Protocolo1->OnClick = [this](ui::Component*) { btnProtocolo->Click(); };
}

// The header columns are the register's: every header control is bound to
// its data source.
static db::DataSource* FonteCabecalho(ui::Component* dono) {
    // The register keeps ownership of the data source and the editor borrows the pointer, so the
    // register has to outlive the header controls. With an owner of another class the cast gives
    // null, and the header controls are then built with no data source rather than failing here.
    if (auto* registro = dynamic_cast<TF_Nota_Entrada_Novo*>(dono)) return registro->DS_Nota_Entrada.get();
    return nullptr;
}

// Splits the header in three: 420 on the left for company and party, 400 on the right for the
// optional groups, and the document fields in what remains, about 440 at the form's starting width
// of 1260. The access key panel ends at 4 + 420 = 424, so widening a side panel eats directly into
// its room.
void TF_Nota_Entrada_Detalhe_Novo::CriaCabecalho() {
    db::DataSource* ds = FonteCabecalho(Owner());
    Panel1 = Painel(this, this, "Panel1", ui::Align::alTop, 196);

    pnTopoEsquerdo = Painel(this, Panel1, "pnTopoEsquerdo", ui::Align::alLeft, 420);
    Pesquisas(this, pnTopoEsquerdo, ds,
              {{"lblEmpresa", "Empresa", 8, 6, "DBEdit5", &DBEdit5, "CODIGO_EMPRESA", 44, "b_empresa", &b_empresa,
                "Pesquisa empresa", "DBTextEmpresa", &DBTextEmpresa, "RAZAO_SOCIAL_EMPRESA", 82, 230, 14}});
    Rotulo(this, pnTopoEsquerdo, "lblDataEntrada", "Entrada", 318, 6);
    DBDateEdit1 = Campo(this, pnTopoEsquerdo, "DBDateEdit1", ds, "DATA_ENTRADA", 318, 20, 92);
    // The party controls start bound to the supplier's columns. HabilitaFornecedorOuCliente later
    // changes this caption and the columns of the code, CNPJ and name controls, so the bindings
    // given here are a starting state and a new party control has to be added there as well.
    Label1 = Rotulo(this, pnTopoEsquerdo, "Label1", "Fornecedor", 8, 46);
    DBEdit1 = Campo(this, pnTopoEsquerdo, "DBEdit1", ds, "CODIGO_FORNECEDOR", 8, 60, 64);
    DBEdtCNPJPessoa = Campo(this, pnTopoEsquerdo, "DBEdtCNPJPessoa", ds, "CGC_FORNECEDOR", 74, 60, 130);
    // Grey captions, "Código" and "CNPJ", for the two party fields. They are read-only and out of
    // the tab order, so keyboard entry goes past them to the real fields. The loop goes through
    // the addresses of the members because the edits do not exist until Cria returns them.
    for (auto [edit, nome, texto] : {std::tuple{&edtCodigoTransparente, "edtCodigoTransparente", "Código"},
                                     std::tuple{&edtCNPJTransparente, "edtCNPJTransparente", "CNPJ"}}) {
        *edit = Cria<ui::Edit>(this, pnTopoEsquerdo, nome);
        (*edit)->Text = texto;
        (*edit)->Font.Color = ui::clGray;
        (*edit)->TabStop = false;
        (*edit)->ReadOnly = true;
    }
    // These bounds copy those of DBEdit1 (8, 60, 64 wide) and DBEdtCNPJPessoa (74, 60, 130 wide),
    // so that the hint lies exactly over its field. Moving or resizing a field means changing its
    // hint here too.
    edtCodigoTransparente->SetBounds(8, 60, 64, 21);
    edtCNPJTransparente->SetBounds(74, 60, 130, 21);
    b_fornecedor = Botao(this, pnTopoEsquerdo, "b_fornecedor", "...", "Pesquisa fornecedor ou cliente", 206, 59);
    DBText1 = Texto(this, pnTopoEsquerdo, "DBText1", ds, "RAZAO_SOCIAL_FORNECEDOR", 234, 63, 180);
    // Each row describes one search group: label, edit with its column, search button, and the
    // text that shows the description. The addresses let the builder store the controls in the
    // form's members. The currency row passes nullptr for its text, so that control is reachable
    // by name but not through a member.
    Pesquisas(this, pnTopoEsquerdo, ds,
              {{"lblCategoria", "Categoria", 8, 86, "DBEdit28", &DBEdit28, "SEQUENCIAL_CATEGORIA_ENTRADA", 64,
                "b_categoria", &b_categoria, "Pesquisa categoria", "DBTextCategoria", &DBTextCategoria,
                "NOME_CATEGORIA", 102, 300, 14},
               {"lblMoeda", "Moeda", 8, 126, "DBEdtMoeda", &DBEdtMoeda, "CODIGO_INDICE", 44, "b_moeda", &b_moeda,
                "Pesquisa moeda", "DBTextMoeda", nullptr, "DESCRICAO_INDICE", 82, 160, 14}});

    CriaCabecalhoDireito();

    pnDocumento = Painel(this, Panel1, "pnDocumento", ui::Align::alClient, 0);
    CamposRotulados(this, pnDocumento, ds,
                    {{"lblNota", "Nota", 8, 6, "DBEdit2", &DBEdit2, "NOTA_ENTRADA", 80, 14},
                     {"lblDocumento", "Documento", 240, 6, "DBEdtDocumento", &DBEdtDocumento, "DOCUMENTO", 72, 14}});
    // The small "a" reads as a range between the two number fields. DBEdtDocumento ends at 240 +
    // 72 = 312 and DBEdtNumeroComplemento starts at 316, so the label has exactly 4 units; a wider
    // document field would cover it.
    lblA = Rotulo(this, pnDocumento, "lblA", "a", 312, 24);
    lblA->Width = 4;
    DBEdtNumeroComplemento = Campo(this, pnDocumento, "DBEdtNumeroComplemento", ds, "NUMERO_COMPLEMENTO", 316, 20, 72);
    Rotulo(this, pnDocumento, "lblNotaComplemento", "NF Origem", 92, 6);
    Rotulo(this, pnDocumento, "lblSerieComplemento", "Série NF Origem", 184, 6);
    DBEdtNotaComplemento = Campo(this, pnDocumento, "DBEdtNotaComplemento", ds, "NOTA_COMPLEMENTO", 92, 20, 90);
    DBEdtSerieComplemento = Campo(this, pnDocumento, "DBEdtSerieComplemento", ds, "SERIE_COMPLEMENTO", 184, 20, 40);
    CamposRotulados(this, pnDocumento, ds,
                    {{"lblModelo", "Modelo", 8, 46, "DBEdtModelo", &DBEdtModelo, "CODIGO_MODELO_DOCUMENTO", 40, 14},
                     {"lblEspecie", "Espécie", 52, 46, "DBEdtEspecie", &DBEdtEspecie, "ESPECIE", 50, 14},
                     {"lblSerie", "Série", 106, 46, "DBEdtSerie", &DBEdtSerie, "SERIE", 40, 14},
                     {"lblUFDestino", "UF Dest.", 150, 46, "DBEdtUFDestino", &DBEdtUFDestino, "UF_DESTINO", 40, 14}});
    // "UF Dest." is wider than its two-letter field: the date starts clear of it.
    Rotulo(this, pnDocumento, "lblDataEmissao", "Emissão", 202, 46);
    dbDataEmissao = Campo(this, pnDocumento, "dbDataEmissao", ds, "DATA_EMISSAO", 202, 60, 88);

    pnPropriedadeRural = Cria<ui::Panel>(this, pnDocumento, "pnPropriedadeRural");
    pnPropriedadeRural->Caption = "";
    pnPropriedadeRural->BevelOuter = ui::BevelCut::bvNone;
    pnPropriedadeRural->SetBounds(4, 84, 390, 40);
    Rotulo(this, pnPropriedadeRural, "lblPropriedadeRural", "Propriedade Rural", 4, 0);
    DBEdtPropriedadeRural =
        Campo(this, pnPropriedadeRural, "DBEdtPropriedadeRural", ds, "DESC_PROPRIEDADE_RURAL", 4, 14, 330);
    b_PropriedadeRural =
        Botao(this, pnPropriedadeRural, "b_PropriedadeRural", "...", "Pesquisa propriedade rural", 336, 13);

    pnChaveAcesso = Cria<ui::Panel>(this, pnDocumento, "pnChaveAcesso");
    pnChaveAcesso->Caption = "";
    pnChaveAcesso->BevelOuter = ui::BevelCut::bvNone;
    pnChaveAcesso->SetBounds(4, 124, 420, 68);
    Rotulo(this, pnChaveAcesso, "lblChaveAcesso", "Chave de Acesso", 4, 0);
    DBEdtChaveAcesso = Campo(this, pnChaveAcesso, "DBEdtChaveAcesso", ds, "CHAVE_ACESSO_NFE", 4, 14, 330);
    // Both result images occupy the same 16 by 16 square beside the key and both start hidden, so
    // a key not yet checked shows neither. Code that shows one has to hide the other, or they
    // overlap.
    imgChaveValidaSefaz = Cria<ui::Image>(this, pnChaveAcesso, "imgChaveValidaSefaz");
    imgChaveValidaSefaz->SetBounds(338, 16, 16, 16);
    imgChaveValidaSefaz->Visible = false;
    imgChaveInvalidaSefaz = Cria<ui::Image>(this, pnChaveAcesso, "imgChaveInvalidaSefaz");
    imgChaveInvalidaSefaz->SetBounds(338, 16, 16, 16);
    imgChaveInvalidaSefaz->Visible = false;
    pnConsultaChaveAcesso = Cria<ui::Panel>(this, pnChaveAcesso, "pnConsultaChaveAcesso");
    pnConsultaChaveAcesso->Caption = "";
    pnConsultaChaveAcesso->BevelOuter = ui::BevelCut::bvNone;
    pnConsultaChaveAcesso->SetBounds(0, 38, 420, 28);
    btnConsultarSefaz = Botao(this, pnConsultaChaveAcesso, "btnConsultarSefaz", "Consultar SEFAZ",
                              "Consulta a chave de acesso na SEFAZ", 4, 2, 110);
    btnSincronizarSefaz = Botao(this, pnConsultaChaveAcesso, "btnSincronizarSefaz", "Sincronizar com SEFAZ",
                                "Sincroniza os documentos com a SEFAZ", 118, 2, 140);
    LblResultadoSefaz = Rotulo(this, pnConsultaChaveAcesso, "LblResultadoSefaz", "", 262, 6);
    LblResultadoSefaz->Width = 150;

    grpSituacao = Cria<ui::GroupBox>(this, pnDocumento, "grpSituacao");
    grpSituacao->Caption = " Situação ";
    grpSituacao->SetBounds(296, 44, 120, 60);
    DBTextSituacao = Texto(this, grpSituacao, "DBTextSituacao", ds, "DESCRICAO_SITUACAO", 8, 16, 104);
    DBTextSituacao->Font.Style = ui::fsBold;
    // Despite its caption "Senha", this text shows the invoice's own key, SEQUENCIAL_NOTA_ENTRADA.
    // It is the number by which the child queries of this form select their rows, not a password.
    lblSenha = Rotulo(this, grpSituacao, "lblSenha", "Senha", 8, 36);
    DBTextSenha = Texto(this, grpSituacao, "DBTextSenha", ds, "SEQUENCIAL_NOTA_ENTRADA", 50, 36, 64);
}

// Stacks the optional strips and groups from top to bottom. Their heights add up to 552 against
// the 196 of Panel1, so they cannot be on show together: the design relies on most of them being
// hidden for a given invoice. Any new group competes for the same height.
void TF_Nota_Entrada_Detalhe_Novo::CriaCabecalhoDireito() {
    db::DataSource* ds = FonteCabecalho(Owner());
    pnTopoDireito = Painel(this, Panel1, "pnTopoDireito", ui::Align::alRight, 400);
    // Makes one strip across the right column and names its label after the panel, so pnRecepcao
    // gets lblpnRecepcao. An empty title would give a strip without a label; the calls below all
    // pass one. The returned panel is the parent for the strip's field and button.
    auto painel = [&](const char* nome, const char* titulo, int altura) {
        ui::Panel* p = Painel(this, pnTopoDireito, nome, ui::Align::alTop, altura);
        if (*titulo) Rotulo(this, p, (std::string("lbl") + nome).c_str(), titulo, 4, 2);
        return p;
    };
    pnRecepcao = painel("pnRecepcao", "Recepção Produto", 22);
    DBEdit16 = Campo(this, pnRecepcao, "DBEdit16", ds, "ID_RECEPCAO_PRODUTO", 150, 0, 90);
    SpeedButton7 = Botao(this, pnRecepcao, "SpeedButton7", "...", "Pesquisa recepção de produto", 242, 0);
    PnlContaCorrente = painel("PnlContaCorrente", "Fechamento Comissão Venda", 22);
    DBContaCorrente = Campo(this, PnlContaCorrente, "DBContaCorrente", ds, "ID_CONTA_CORRENTE_AGENTE", 190, 0, 90);
    SbtContaCorrente =
        Botao(this, PnlContaCorrente, "SbtContaCorrente", "...", "Pesquisa fechamento de comissão", 282, 0);
    Pnl_FechamentoComissaEntidade = painel("Pnl_FechamentoComissaEntidade", "Fechamento Comissão Compra", 22);
    DBE_ComissaoEntidade = Campo(this, Pnl_FechamentoComissaEntidade, "DBE_ComissaoEntidade", ds,
                                 "ID_CONTA_CORRENTE_ENTIDADE", 190, 0, 90);
    b_comissaoentidade = Botao(this, Pnl_FechamentoComissaEntidade, "b_comissaoentidade", "...",
                               "Pesquisa fechamento da entidade", 282, 0);
    grbContratoDespesas = Grupo(this, pnTopoDireito, "grbContratoDespesas", " Contrato Despesas ", ui::Align::alTop, 84);
    Pesquisas(this, grbContratoDespesas, ds,
              {{"lblContrato", "Contrato", 8, 14, "edtContrato", &edtContrato, "ID_CONTRATO", 70, "btnContrato",
                &btnContrato, "Pesquisa contrato", "txtContrato", &txtContrato, "DESCRICAO_CONTRATO", 108, 280, 14}});
    Rotulo(this, grbContratoDespesas, "lblParcela", "Parcela", 8, 50);
    edtParcela = Campo(this, grbContratoDespesas, "edtParcela", ds, "NUMERO_TITULO", 8, 62, 90);
    // The instalment number cannot be typed. It shows NUMERO_TITULO of the header record, and
    // btnParcela beside it stays available for choosing one.
    edtParcela->Enabled = false;
    btnParcela = Botao(this, grbContratoDespesas, "btnParcela", "...", "Pesquisa parcela do contrato", 100, 61);
    Rotulo(this, grbContratoDespesas, "lblValorTitulo", "Valor", 130, 50);
    txtValor = Texto(this, grbContratoDespesas, "txtValor", ds, "VALOR_TITULO", 130, 65, 100);
    Rotulo(this, grbContratoDespesas, "lblVencimentoParcela", "Vencimento", 240, 50);
    edtDataVencimento = Campo(this, grbContratoDespesas, "edtDataVencimento", ds, "VENCIMENTO_PARCELA", 240, 62, 92);
    grpCartaFrete = Grupo(this, pnTopoDireito, "grpCartaFrete", "Carta Frete", ui::Align::alTop, 116);
    // The data sources live in fontes for as long as the form does. The vector holds owning
    // pointers, so it may grow without moving the data sources themselves, and the raw pointers
    // handed to the controls stay good.
    fontes.push_back(std::make_unique<db::DataSource>(Q_CartaFrete));
    fontes.back()->Name = "DS_CartaFrete";
    struct CampoCarta {
        const char *nome, *rotulo, *campo;
        int l, t, w;
    };
    // Lays the freight letter out in rows of label over text, the text 15 below its label.
    // CHAVE_CTE has its label at 14 and its text at 29; the last row, EMPRESA_CTE, has them at 78
    // and 93, inside the group's 116. The column names are the aliases given in Q_CartaFrete, so
    // renaming one there leaves its text here without a field.
    for (const CampoCarta& c : {CampoCarta{"CHAVE_CTE", "Chave CTe", "CHAVE_CTE", 8, 14, 90},
                                {"NUMERO_CTE", "Número CTe", "NUMERO_CTE", 106, 14, 90},
                                {"VALOR_CTE", "Valor CTe", "VALOR_CTE", 204, 14, 100},
                                {"CHAVE_CARTA_FRETE", "Chave Carta Frete", "CHAVE_CARTA_FRETE", 8, 46, 90},
                                {"NUMERO_CARTA_FRETE", "Número Carta Frete", "NUMERO_CARTA_FRETE", 106, 46, 90},
                                {"VALOR_CARTA_FRETE", "Valor Carta Frete", "VALOR_CARTA_FRETE", 204, 46, 100},
                                {"EMPRESA_CTE", "Empresa CTe", "EMPRESA_CTE", 8, 78, 380}}) {
        // The loop leans on fontes.back() being the freight letter's source. Adding another source
        // to fontes between the push above and this loop would bind these texts to the wrong
        // query.
        Rotulo(this, grpCartaFrete, std::string("lbl") + c.nome, c.rotulo, c.l, c.t);
        Texto(this, grpCartaFrete, std::string("txt") + c.nome, fontes.back().get(), c.campo, c.l, c.t + 15, c.w);
    }
    GRB_BoletimOcorrencia =
        Grupo(this, pnTopoDireito, "GRB_BoletimOcorrencia", " Boletim Ocorrência ", ui::Align::alTop, 44);
    SpeedButton8 = Botao(this, GRB_BoletimOcorrencia, "SpeedButton8", "+", "Adiciona registro ", 8, 16);
    SpeedButton9 = Botao(this, GRB_BoletimOcorrencia, "SpeedButton9", "-", "Exclui registro ", 32, 16);
    GRB_RegraFinanceira = Grupo(this, pnTopoDireito, "GRB_RegraFinanceira", " Regra Financeira ", ui::Align::alTop, 44);
    cxDB_RegraFinanceira = Cria<ui::DBRadioGroup>(this, GRB_RegraFinanceira, "cxDB_RegraFinanceira");
    cxDB_RegraFinanceira->SetBounds(8, 14, 380, 26);
    cxDB_RegraFinanceira->Columns = 2;
    // Captions and stored values pair up by position: "Reembolso" writes R and "Compensação"
    // writes C to REGRA_FINANCEIRA_DEVOLUCAO. Both lists need the same length and order, otherwise
    // the user picks one rule and the record keeps the other.
    cxDB_RegraFinanceira->Items = std::vector<std::string>{"Reembolso", "Compensação"};
    cxDB_RegraFinanceira->Values = std::vector<std::string>{"R", "C"};
    cxDB_RegraFinanceira->DataSource = ds;
    cxDB_RegraFinanceira->DataField = "REGRA_FINANCEIRA_DEVOLUCAO";
    grpOrdemCompraAnimais =
        Grupo(this, pnTopoDireito, "grpOrdemCompraAnimais", " Ordens de Compra de Animais ", ui::Align::alTop, 44);
    btnAdicionaOc =
        Botao(this, grpOrdemCompraAnimais, "btnAdicionaOc", "+", "Adiciona ordem de compra de animais", 8, 16);
    btnExcluiOc = Botao(this, grpOrdemCompraAnimais, "btnExcluiOc", "-", "Exclui ordem de compra de animais", 32, 16);
    grpOrdemCompra = Grupo(this, pnTopoDireito, "grpOrdemCompra", " Ordens de Compra ", ui::Align::alTop, 44);
    b_add_ordem = Botao(this, grpOrdemCompra, "b_add_ordem", "+", "Adiciona ordem de compra", 8, 16);
    b_exclui_ordem = Botao(this, grpOrdemCompra, "b_exclui_ordem", "-", "Exclui ordem de compra", 32, 16);
    btnHistoricoOC =
        Botao(this, grpOrdemCompra, "btnHistoricoOC", "Histórico", "Histórico da ordem de compra", 60, 16, 70);
    panel_Solicitante = painel("panel_Solicitante", "Solicitante", 22);
    grpOrdemAbastecimento =
        Grupo(this, pnTopoDireito, "grpOrdemAbastecimento", "Ordem Abastecimento", ui::Align::alTop, 44);
    btnAdicionaOrdemAbastecimento = Botao(this, grpOrdemAbastecimento, "btnAdicionaOrdemAbastecimento", "+",
                                          "Adiciona ordem de abastecimento", 8, 16);
    pnlBaixaDivergencia = painel("pnlBaixaDivergencia", "Baixa de Divergências", 22);
    pnlWorkflow = painel("pnlWorkflow", "Workflow de Aprovação", 22);
    // Panels and groups of particular categories are shown by the category's configuration.
    for (ui::Control* c : std::initializer_list<ui::Control*>{
             pnRecepcao, PnlContaCorrente, Pnl_FechamentoComissaEntidade, grbContratoDespesas, GRB_BoletimOcorrencia,
             GRB_RegraFinanceira, grpOrdemCompraAnimais, grpOrdemAbastecimento})
        c->Visible = false;
}

// Builds the short band of tabs under the header. The transport tab is filled by its own method,
// which gets the header's data source as an argument, while the accounting and energy tabs are
// filled here. The energy tab shows the description columns of the header as plain text, so
// nothing can be typed there.
void TF_Nota_Entrada_Detalhe_Novo::CriaPaginasInferiores() {
    db::DataSource* ds = FonteCabecalho(Owner());
    pnlPageControl2 = Painel(this, this, "pnlPageControl2", ui::Align::alTop, 95);
    PageControl2 = Cria<ui::PageControl>(this, pnlPageControl2, "PageControl2");
    PageControl2->Align = ui::Align::alClient;
    tbsTransporte = Aba(this, PageControl2, "tbsTransporte", "Transporte");
    tbsContabil = Aba(this, PageControl2, "tbsContabil", "Contábil");
    tbsEnergia = Aba(this, PageControl2, "tbsEnergia", "Energia");
    CriaAbaTransporte(ds);
    lblEmpenho = Rotulo(this, tbsContabil, "lblEmpenho", "Empenho", 8, 4);
    DBEdtEmpenho = Campo(this, tbsContabil, "DBEdtEmpenho", ds, "CODIGO_EMPENHO", 8, 18, 80);
    Texto(this, tbsContabil, "DBTextEmpenho", ds, "DESCRICAO_EMPENHO", 92, 21, 300);
    Rotulo(this, tbsEnergia, "lblTipoLigacao", "Tipo Ligação", 8, 4);
    Texto(this, tbsEnergia, "DBTextTipoLigacao", ds, "DESC_TIPO_LIGACAO", 8, 20, 200);
    Rotulo(this, tbsEnergia, "lblGrupoTensao", "Grupo Tensão", 220, 4);
    Texto(this, tbsEnergia, "DBTextGrupoTensao", ds, "DESC_GRUPO_TENSAO", 220, 20, 200);
}

// Builds the main tabs from the queries made by CriaConsultas. A tab mostly follows one pattern: a
// strip of buttons, then a grid over one child query. Grid columns are given by field name, so a
// column here has to match a column or alias in the text of its query.
void TF_Nota_Entrada_Detalhe_Novo::CriaPaginas() {
    db::DataSource* ds = FonteCabecalho(Owner());
    // Wraps a query in a data source owned by fontes and names it after the query, so Q_Frete_Nota
    // gives DS_Q_Frete_Nota. Call it once per query: a second call would add another source with
    // the same name. The query must already exist, since its name is read.
    auto fonte = [this](db::Query* q) {
        fontes.push_back(std::make_unique<db::DataSource>(q));
        fontes.back()->Name = "DS_" + q->Name;
        return fontes.back().get();
    };
    PageControl1 = Cria<ui::PageControl>(this, this, "PageControl1");
    PageControl1->Align = ui::Align::alClient;
    TabSheetItens = Aba(this, PageControl1, "TabSheetItens", "I&tens");
    TabSheetImpostos = Aba(this, PageControl1, "TabSheetImpostos", "Imp&ostos");
    TabSheetFrete = Aba(this, PageControl1, "TabSheetFrete", "Rateio de Frete");
    TabSheetCusto = Aba(this, PageControl1, "TabSheetCusto", "Fin&anceiro");
    TabSheetEquipamento = Aba(this, PageControl1, "TabSheetEquipamento", "Histórico do Bem");
    TabInvoice = Aba(this, PageControl1, "TabInvoice", "Invoices");
    tsDocumentosRelacionados = Aba(this, PageControl1, "tsDocumentosRelacionados", "Documentos Relacionados");
    tabAnexos = Aba(this, PageControl1, "tabAnexos", "Anexos");
    TabSheetConferencia = Aba(this, PageControl1, "TabSheetConferencia", "Conferência");
    tbsGTA = Aba(this, PageControl1, "tbsGTA", "Guia de Trânsito Animal");
    // Import invoices only for the categories that show them.
    TabInvoice->TabVisible = false;

    // ---- items: a banded view, the IBS/CBS bands last
    pnBotoesItens = Botoes(this, TabSheetItens, "pnBotoesItens",
                           {{"b_add_item", &b_add_item, kAdiciona},
                            {"b_modifica_item", &b_modifica_item, kModifica},
                            {"b_exclui_item", &b_exclui_item, kExclui}});
    pnPesquisaItens = Painel(this, TabSheetItens, "pnPesquisaItens", ui::Align::alTop, 28);
    cbCampoPesquisaItens = Cria<ui::ComboBox>(this, pnPesquisaItens, "cbCampoPesquisaItens");
    // The list style allows choosing but not typing, and the first entry is preselected, so the
    // search has a field from the start. The position carries the meaning: index 0 is the material
    // code and index 1 the description.
    cbCampoPesquisaItens->Style = ui::ComboBoxStyle::csDropDownList;
    cbCampoPesquisaItens->Items = std::vector<std::string>{"Material", "Descrição"};
    cbCampoPesquisaItens->ItemIndex = 0;
    cbCampoPesquisaItens->SetBounds(4, 4, 120, 21);
    edtPesquisaItens = Cria<ui::Edit>(this, pnPesquisaItens, "edtPesquisaItens");
    edtPesquisaItens->SetBounds(128, 4, 240, 21);
    // Kept in a member as well as in fontes, because the banded view below is made by hand and
    // needs it. fontes remains the owner, so this pointer is not to be deleted.
    DS_Item_Entrada = fonte(Q_Item_Entrada);
    grdItens = Cria<ui::Grid>(this, TabSheetItens, "grdItens");
    grdItens->Align = ui::Align::alClient;
    view_ItensEntrada = new ui::GridBandedTableView(this);
    view_ItensEntrada->Name = "view_ItensEntrada";
    view_ItensEntrada->DataSource = DS_Item_Entrada;
    // The view does not edit its cells in place, so an item changes through the buttons and code
    // around the grid. That holds for the tick column too, although it is drawn as a check box.
    view_ItensEntrada->Editing = false;
    // The position in this list is the band number used in colunasItem: "Item" is 0, "ICMS" is 3
    // and "IBS/CBS" is 11. Putting a new band in the middle shifts those after it, and each column
    // numbered from there on must be changed with it. Adding at the end disturbs nothing.
    const char* const bandas[] = {"Item",       "Quantidade", "Valores", "ICMS",     "ICMS ST", "IPI",
                                  "PIS/COFINS", "Outros",     "IBS UF",  "IBS Mun.", "CBS",     "IBS/CBS"};
    for (const char* b : bandas) view_ItensEntrada->AddBand(b);
    // One column of the item grid: its field, its heading, the number of its band and its width.
    // Headings such as "Valor" and "Base" repeat on purpose and are told apart by the band above
    // them, which is why a wrong band number misleads the reader without causing an error.
    struct ColunaItem {
        const char* campo;
        const char* titulo;
        int banda;
        int largura;
    };
    const ColunaItem colunasItem[] = {
        {"SELECIONADO", "Sel.", 0, 30},
        {"CODIGO_MATERIAL", "Material", 0, 64},
        {"DESCRICAO_MATERIAL", "Descrição", 0, 240},
        {"CODIGO_NATUREZA_OPERACAO", "CFOP", 0, 48},
        {"QUANTIDADE_UND", "Quantidade", 1, 80},
        {"UNIDADE_ENTRADA", "Un.", 1, 36},
        {"VALOR_UNITARIO", "Unitário", 2, 80},
        {"VALOR_MERCADORIA", "Mercadoria", 2, 88},
        {"VALOR_TOTAL", "Total", 2, 88},
        {"BASE_CALCULO_ICMS", "Base", 3, 80},
        {"ICMS", "%", 3, 56},
        {"VALOR_ICMS_NFE", "Valor", 3, 72},
        {"VALOR_ICMS_ISENTAS", "Isentas", 3, 72},
        {"VALOR_ICMS_OUTRAS", "Outras", 3, 72},
        {"VALOR_ICMS_ST", "Valor", 4, 72},
        {"IPI", "%", 5, 40},
        {"VALOR_IPI", "Valor", 5, 72},
        {"VALOR_IPI_ISENTAS", "Isentas", 5, 72},
        {"VALOR_IPI_OUTRAS", "Outras", 5, 72},
        {"VALOR_PIS_NFE", "PIS", 6, 60},
        {"VALOR_COFINS_NFE", "COFINS", 6, 60},
        // the credit by the market of the revenue it serves
        {"BASE_PIS_MI", "Base PIS MI", 6, 72},
        {"VALOR_PIS_MI", "PIS MI", 6, 60},
        {"BASE_PIS_NT", "Base PIS NT", 6, 72},
        {"VALOR_PIS_NT", "PIS NT", 6, 60},
        {"BASE_PIS_EX", "Base PIS EX", 6, 72},
        {"VALOR_PIS_EX", "PIS EX", 6, 60},
        {"BASE_COFINS_MI", "Base COFINS MI", 6, 72},
        {"VALOR_COFINS_MI", "COFINS MI", 6, 60},
        {"BASE_COFINS_NT", "Base COFINS NT", 6, 72},
        {"VALOR_COFINS_NT", "COFINS NT", 6, 60},
        {"BASE_COFINS_EX", "Base COFINS EX", 6, 72},
        {"VALOR_COFINS_EX", "COFINS EX", 6, 60},
        {"BASE_CREDITO_PIS", "Base Créd. PIS", 6, 80},
        {"VALOR_CREDITO_PIS", "Créd. PIS", 6, 64},
        {"BASE_CREDITO_COFINS", "Base Créd. COFINS", 6, 80},
        {"VALOR_CREDITO_COFINS", "Créd. COFINS", 6, 64},
        {"DESPESAS_ACESSORIAS", "Despesas", 7, 72},
        {"VALOR_IBS_UF", "Valor", 8, 60},
        {"VALOR_IBS_MUN", "Valor", 9, 60},
        {"VALOR_CBS", "Valor", 10, 60},
        {"CST_IBS_CBS", "CST", 11, 40},
    };
    // Column names are the view's name followed by the field, so VALOR_TOTAL becomes
    // view_ItensEntradaVALOR_TOTAL, the same name as the member that keeps it. Two columns are
    // kept in members, the tick and the total, for code that needs them directly. The others can
    // be found by name.
    for (const ColunaItem& c : colunasItem) {
        ui::GridBandedColumn* col = view_ItensEntrada->CreateBandedColumn(std::string("view_ItensEntrada") + c.campo,
                                                                          c.campo, c.titulo, c.banda);
        col->Width = c.largura;
        // The conversion to std::string makes this a comparison of text; comparing the two char
        // pointers would compare addresses. The ticked state is the text "True" and the unticked
        // one "False", so the query's SELECIONADO field has to use those same words for the box to
        // follow it.
        if (std::string(c.campo) == "SELECIONADO") {
            view_ItensEntradaSELECIONADO = col;
            col->Properties.Kind = ui::EditKind::CheckBox;
            col->Properties.ValueChecked = "True";
            col->Properties.ValueUnchecked = "False";
        }
        if (std::string(c.campo) == "VALOR_TOTAL") view_ItensEntradaVALOR_TOTAL = col;
    }
    grdItens->ActiveView = view_ItensEntrada;

    // ---- taxes
    pnNatureza = Painel(this, TabSheetImpostos, "pnNatureza", ui::Align::alTop, 30);
    Rotulo(this, pnNatureza, "lblNatureza", "Natureza", 4, 8);
    // A combo box in spite of its name: it holds the nature code to process. The label beside it
    // starts blank and has a fixed width, so that a text put in later does not run under the
    // button at 480.
    Edit1 = Cria<ui::ComboBox>(this, pnNatureza, "Edit1");
    Edit1->SetBounds(64, 4, 80, 21);
    Label32 = Rotulo(this, pnNatureza, "Label32", "", 150, 8);
    Label32->Width = 320;
    b_gera_tributacao = Botao(this, pnNatureza, "b_gera_tributacao", "Processar", "Gera a tributação da natureza", 480, 4, 80);
    // The other taxes take a fixed 150 at the bottom, and the main tax group gets what is left of
    // the tab. Both grids show rows of their own query, so a change to one list does not refresh
    // the other by itself.
    GrOutrosImpostos = Grupo(this, TabSheetImpostos, "GrOutrosImpostos", " Outros Impostos ", ui::Align::alBottom, 150);
    pnBotoesOutraTributacao = Botoes(this, GrOutrosImpostos, "pnBotoesOutraTributacao",
                                     {{"b_add_tributacao", &b_add_tributacao, kAdiciona},
                                      {"b_modifica_tributacao", &b_modifica_tributacao, kModifica},
                                      {"b_del_tributacao", &b_del_tributacao, kExclui}});
    GrOutraTributacao = Grade(this, GrOutrosImpostos, "GrOutraTributacao", fonte(Q_Outra_Tributacao),
                              {{"DESCRICAO_TIPO_IMPOSTO", "Imposto", 200},
                               {"BASE_CALCULO", "Base Cálculo", 100},
                               {"ALIQUOTA", "Alíquota", 70},
                               {"IMPOSTO_CREDITADO", "Valor", 100},
                               {"ORIGEM", "Origem", 50}});
    GrImpostos = Grupo(this, TabSheetImpostos, "GrImpostos", "ICMS/IPI/PIS/COFINS/ISS", ui::Align::alClient, 0);
    pnBotoesTributacao = Botoes(this, GrImpostos, "pnBotoesTributacao",
                                {{"b_adiciona_tributacao", &b_adiciona_tributacao, kAdiciona},
                                 {"b_exclui_tributacao", &b_exclui_tributacao, kExclui}});
    GrTributacao = Grade(this, GrImpostos, "GrTributacao", fonte(Q_Grid_Tributacao),
                         {{"DESCRICAO_TIPO", "Tributo", 70},
                          {"CODIGO_NATUREZA_OPERACAO", "Natureza", 70},
                          {"BASE_CALCULO", "Base Cálculo", 110},
                          {"ALIQUOTA", "Alíquota", 80},
                          {"IMPOSTO_CREDITADO", "Imposto Creditado", 120}});

    // ---- freight apportionment
    pnBotoesFrete = Botoes(this, TabSheetFrete, "pnBotoesFrete",
                           {{"b_add_frete", &b_add_frete, kAdiciona}, {"b_exclui_frete", &b_exclui_frete, kExclui}});
    GrFrete = Grade(this, TabSheetFrete, "GrFrete", fonte(Q_Frete_Nota),
                    {{"NOTA_ENTRADA", "Nota Entrada", 80},
                     {"SERIE", "Série", 50},
                     {"ESPECIE", "Espécie", 60},
                     {"DATA_ENTRADA", "Data Entrada", 80},
                     {"RAZAO_SOCIAL", "Fornecedor", 260},
                     {"VALOR_TOTAL", "Valor Total", 100}});

    // ---- "Fin&anceiro": the cost distribution over the payables
    GrCusto = Grupo(this, TabSheetCusto, "GrCusto", " Distribuição Financeira ", ui::Align::alTop, 160);
    pnDistribuicaoFinanceiraTopo = Painel(this, GrCusto, "pnDistribuicaoFinanceiraTopo", ui::Align::alTop, 24);
    Rotulo(this, pnDistribuicaoFinanceiraTopo, "lblDistribuicao", "Distribuído / A Distribuir", 4, 6);
    pnBotoesCusto = Botoes(this, GrCusto, "pnBotoesCusto",
                           {{"b_add_custo", &b_add_custo, kAdiciona},
                            {"b_modifica_custo", &b_modifica_custo, kModifica},
                            {"b_exclui_custo", &b_exclui_custo, kExclui}});
    // The description column comes from a joined table and is there to be read. The fields that a
    // save sends to the cost table are those listed for Upd_DistribuicaoCusto in CriaConsultas.
    GrDistribuicao = Grade(this, GrCusto, "GrDistribuicao", fonte(Q_DistribuicaoCusto),
                           {{"CODIGO_EMPENHO", "Empenho", 80},
                            {"DESCRICAO_EMPENHO", "Descrição", 220},
                            {"CODIGO_OBJETO_CUSTO", "Objeto Custo", 90},
                            {"CONTA_CONTABIL", "Conta", 90},
                            {"VALOR", "Valor", 100},
                            {"ORIGEM", "Origem", 50}});
    pgcTitulos = Cria<ui::PageControl>(this, TabSheetCusto, "pgcTitulos");
    pgcTitulos->Align = ui::Align::alClient;
    tbsTitulosPagar = Aba(this, pgcTitulos, "tbsTitulosPagar", " Títulos a Pagar ");
    tbsTitulosCompensados = Aba(this, pgcTitulos, "tbsTitulosCompensados", " Título a Receber Compensados ");
    GrCompensacao = Grade(this, tbsTitulosCompensados, "GrCompensacao", fonte(Q_Titulo_Compensacao),
                          {{"NUMERO_TITULO", "Título", 100}, {"VALOR_COMPENSADO", "Valor", 100}});
    GrTitulo = Grupo(this, TabSheetCusto, "GrTitulo", " Títulos a Pagar ", ui::Align::alClient, 0);
    pnBotoesTitulos = Botoes(this, GrTitulo, "pnBotoesTitulos",
                             {{"b_add_vencimento", &b_add_vencimento, kAdiciona},
                              {"b_modifica_vencimento", &b_modifica_vencimento, kModifica},
                              {"b_exclui_vencimento", &b_exclui_vencimento, kExclui}});
    GrTitulosPagar = Grade(this, GrTitulo, "GrTitulosPagar", fonte(Q_Titulo_Pagar),
                           {{"NUMERO_TITULO", "Título", 110},
                            {"DATA_EMISSAO", "Emissão", 80},
                            {"DATA_VENCIMENTO", "Vencimento", 80},
                            {"VALOR", "Valor", 100},
                            {"ORIGEM", "Origem", 50}});
    // Right-click menus for the two lower grids. The payables offer add, change and delete as
    // their button strip does, while the cost distribution offers just the delete.
    PopupMenuTitulos = new ui::PopupMenu(this);
    PopupMenuTitulos->Name = "PopupMenuTitulos";
    AdicionaVencimento1 = PopupMenuTitulos->AddItem("AdicionaVencimento1", "&Adiciona");
    ModificaVencimento1 = PopupMenuTitulos->AddItem("ModificaVencimento1", "&Modifica");
    ExcluiVencimento1 = PopupMenuTitulos->AddItem("ExcluiVencimento1", "&Exclui");
    GrTitulosPagar->PopupMenu = PopupMenuTitulos;
    PopupMenuCusto = new ui::PopupMenu(this);
    PopupMenuCusto->Name = "PopupMenuCusto";
    ExcluiCusto1 = PopupMenuCusto->AddItem("ExcluiCusto1", "&Exclui");
    GrDistribuicao->PopupMenu = PopupMenuCusto;

    // ---- equipment history, import invoices
    pnBotoesEquipamento = Botoes(this, TabSheetEquipamento, "pnBotoesEquipamento",
                                 {{"b_add_equipamento", &b_add_equipamento, kAdiciona},
                                  {"b_exclui_equipamento", &b_exclui_equipamento, kExclui}});
    GrHistoricoEquip =
        Grade(this, TabSheetEquipamento, "GrHistoricoEquip", fonte(Q_HistoricoEquip),
              {{"CODIGO_BEM", "Bem", 80}, {"DESCRICAO", "Descrição", 260}, {"OBSERVACAO", "Observações", 300}});
    pnBotoesInvoice =
        Botoes(this, TabInvoice, "pnBotoesInvoice",
               {{"b_add_invoice", &b_add_invoice, kAdiciona}, {"b_exclui_invoice", &b_exclui_invoice, kExclui}});
    GrInvoice = Grade(this, TabInvoice, "GrInvoice", fonte(Q_NotaEntradaInvoice),
                      {{"CODIGO_EMPRESA", "Empresa", 60},
                       {"NUMERO_INVOICE", "Número Invoice", 110},
                       {"ID_ORDEM_VENDA", "Ordem de Venda", 100},
                       {"DESCRICAO", "Descrição", 240},
                       {"VALOR_DESPESA", "Valor Despesa", 100}});

    // ---- related documents
    pnTipoDocumentos = Painel(this, tsDocumentosRelacionados, "pnTipoDocumentos", ui::Align::alTop, 30);
    Rotulo(this, pnTipoDocumentos, "lblTipoDocumentos", "Tipo", 4, 8);
    // The list stores the two-letter TIPO in the header and shows DESCRICAO to the user; its rows
    // come from Q_TipoDocRelacionados, so that query has to be open for the descriptions to
    // appear.
    dbcomboTipo = Lista(this, pnTipoDocumentos, "dbcomboTipo", ds, "TIPO_DOCUMENTOS_RELACIONADOS",
                        fonte(Q_TipoDocRelacionados), "TIPO", "DESCRICAO", 40, 4, 200);
    checkRateioManual = Cria<ui::DBCheckBox>(this, pnTipoDocumentos, "checkRateioManual");
    checkRateioManual->Caption = "Rateio Manual";
    checkRateioManual->SetBounds(252, 6, 120, 17);
    checkRateioManual->DataSource = ds;
    checkRateioManual->DataField = "RATEIO_MANUAL";
    // The stored values are the texts 1 and 0. They have to match what the RATEIO_MANUAL column
    // holds, since the box recognises its state by comparing with them.
    checkRateioManual->ValueChecked = "1";
    checkRateioManual->ValueUnchecked = "0";
    pnBotoesDocumentos = Botoes(this, tsDocumentosRelacionados, "pnBotoesDocumentos",
                                {{"b_addDocumentosRelacionados", &b_addDocumentosRelacionados, kAdiciona},
                                 {"B_modificaRef", &B_modificaRef, kModifica},
                                 {"b_excluiRef", &b_excluiRef, kExclui}});
    // Three of these columns are computed by the query: DESCRICAO_TIPO, DESCRICAO_FORNECEDOR and
    // VALOR_FRETE_DOCUMENTO. The last one is used in place of the stored VALOR_FRETE so that an
    // exit invoice shows the freight of its sales order. Since they are not stored columns, they
    // are absent from the update statements.
    GrDocumentosRelacionados =
        Grade(this, tsDocumentosRelacionados, "GrDocumentosRelacionados", fonte(q_DocumentosRelacionados),
              {{"DESCRICAO_TIPO", "Tipo", 110},
               {"ESPECIE", "Espécie", 60},
               {"NUMERO_DOCUMENTO", "Número", 90},
               {"SERIE", "Série", 50},
               {"CLIENTE_FORNECEDOR", "Cliente/Fornecedor", 240},
               {"DESCRICAO_FORNECEDOR", "Observação", 140},
               {"DATA_EMISSAO", "Data Emissão", 80},
               {"DATA_ENTRADA", "Data Entrada", 80},
               {"CHAVE_ACESSO", "Chave de Acesso", 330},
               {"VALOR_TOTAL", "Valor Total", 90},
               {"VALOR_FRETE_DOCUMENTO", "Valor Frete", 90},
               {"VALOR_RATEIO", "Rateio", 90}});

    // ---- attachments
    pnBotoesAnexos = Botoes(this, tabAnexos, "pnBotoesAnexos",
                            {{"B_AdicionaAnexos", &B_AdicionaAnexos, kAdiciona},
                             {"B_ModificaAnexos", &B_ModificaAnexos, kModifica},
                             {"B_ExcluiAnexos", &B_ExcluiAnexos, kExclui}});
    // The list mixes the invoice's own files with those of its payables. ORIGEM tells them apart,
    // reading "Nota Entrada" for the former and "Título - " with the payable's number for the
    // latter.
    GrAnexos = Grade(this, tabAnexos, "GrAnexos", fonte(Q_NotaEntradaAnexos),
                     {{"ORIGEM", "Origem", 140}, {"DESCRICAO", "Descrição", 260}, {"NOME_ARQUIVO", "Arquivo", 200}});

    // ---- "Conferência"
    pgcConferencia = Cria<ui::PageControl>(this, TabSheetConferencia, "pgcConferencia");
    pgcConferencia->Align = ui::Align::alClient;
    tbsDivergenciaNota = Aba(this, pgcConferencia, "tbsDivergenciaNota", "Divergências Nota");
    tbsDivergenciaCompra = Aba(this, pgcConferencia, "tbsDivergenciaCompra", "Divergências Ordem Compra x Nota");
    tbsDivergenciaConsole = Aba(this, pgcConferencia, "tbsDivergenciaConsole", "Divergências Resolvidas pelo Console");
    grdConferencia = Cria<ui::Grid>(this, tbsDivergenciaNota, "grdConferencia");
    grdConferencia->Align = ui::Align::alClient;
    view_Conferencia = new ui::GridTableView(this);
    view_Conferencia->Name = "view_Conferencia";
    view_Conferencia->Editing = false;
    // Its data and columns, and the reception grid's, are the console's (_console.cpp).
    grdConferencia->ActiveView = view_Conferencia;
    grdRecepcaoFisica = Cria<ui::Grid>(this, tbsDivergenciaCompra, "grdRecepcaoFisica");
    grdRecepcaoFisica->Align = ui::Align::alClient;
    view_RecepcaoFisica = new ui::GridBandedTableView(this);
    view_RecepcaoFisica->Name = "view_RecepcaoFisica";
    view_RecepcaoFisica->Editing = false;
    grdRecepcaoFisica->ActiveView = view_RecepcaoFisica;
    view_RecepcaoFisicaDet = new ui::GridTableView(this);
    view_RecepcaoFisicaDet->Name = "view_RecepcaoFisicaDet";
    // Shows the divergences whose SITUACAO is R, through a query separate from the one for the
    // full list. A row whose situation changes therefore does not appear here until this query is
    // opened again.
    GrDivergenciaConsole = Grade(this, tbsDivergenciaConsole, "GrDivergenciaConsole", fonte(Q_DivergenciaConsole),
                                 {{"DESCRICAO", "Divergência", 460}, {"SITUACAO", "Situação", 70}});

    // ---- GTA
    Rotulo(this, tbsGTA, "lblGTA", "Número / Série / UF", 8, 8);
    DBEdtGTANumero = Campo(this, tbsGTA, "DBEdtGTANumero", ds, "GTA_NUMERO", 8, 24, 100);
    DBEdtGTASerie = Campo(this, tbsGTA, "DBEdtGTASerie", ds, "GTA_SERIE", 112, 24, 50);
    DBEdtGTAUF = Campo(this, tbsGTA, "DBEdtGTAUF", ds, "GTA_UF", 166, 24, 32);
    b_UFGTa = Botao(this, tbsGTA, "b_UFGTa", "...", "Pesquisa estado", 200, 23);
}

// Builds the bottom strip: notes on the right with a fixed 420 and totals in the remaining width.
// The totals are columns of the header record, so they show what that record holds and are not
// summed from the item grid.
void TF_Nota_Entrada_Detalhe_Novo::CriaRodape() {
    db::DataSource* ds = FonteCabecalho(Owner());
    pnBottom = Painel(this, this, "pnBottom", ui::Align::alBottom, 132);
    pnObservacao = Painel(this, pnBottom, "pnObservacao", ui::Align::alRight, 420);
    Rotulo(this, pnObservacao, "lblObservacoes", "Observações", 4, 2);
    DBMemoObservacoes = Cria<ui::DBMemo>(this, pnObservacao, "DBMemoObservacoes");
    DBMemoObservacoes->SetBounds(4, 16, 410, 42);
    DBMemoObservacoes->DataSource = ds;
    DBMemoObservacoes->DataField = "OBSERVACOES";
    // Limits what can be typed to 512 characters here and 2000 in the tax authority's box below.
    // The limit belongs to the control: a text assigned to the field by code does not pass through
    // it.
    DBMemoObservacoes->MaxLength = 512;
    grpInformacoesFisco = Cria<ui::GroupBox>(this, pnObservacao, "grpInformacoesFisco");
    grpInformacoesFisco->Caption = " Informações Adicionais do Fisco  ";
    grpInformacoesFisco->SetBounds(4, 60, 410, 68);
    DBMemoInformacoesFisco = Cria<ui::DBMemo>(this, grpInformacoesFisco, "DBMemoInformacoesFisco");
    DBMemoInformacoesFisco->SetBounds(6, 16, 398, 46);
    DBMemoInformacoesFisco->DataSource = ds;
    DBMemoInformacoesFisco->DataField = "INFORMACOES_ADICIONAIS_FISCO";
    DBMemoInformacoesFisco->MaxLength = 2000;
    // On a narrow screen the notes give their width to the totals beside them.
    for (ui::Control* c : std::initializer_list<ui::Control*>{DBMemoObservacoes, grpInformacoesFisco, DBMemoInformacoesFisco})
        c->Anchors = ui::akLeft | ui::akTop | ui::akRight;

    pnTotais = Painel(this, pnBottom, "pnTotais", ui::Align::alClient, 0);
    struct Total {
        ui::DBEdit** membro;
        const char* nome;
        const char* titulo;
        const char* campo;
    };
    // Receives the fields that no member needs. The loop stores each control through t.membro, and
    // pointing those rows at this local spares a null test. Its value is overwritten row after row
    // and then dropped, which loses nothing because the form is the owner of the controls.
    ui::DBEdit* semMembro = nullptr;
    const Total totais[] = {
        {&DBEdtTotalProdutos, "DBEdtTotalProdutos", "Valor Produtos", "TOTAL_PRODUTOS"},
        {&semMembro, "DBEdtValorServico", "Valor Serviço", "VALOR_SERVICO"},
        {&DBEdtDescontos, "DBEdtDescontos", "Descontos", "DESCONTOS"},
        {&DBEdtDespesasAcessorias, "DBEdtDespesasAcessorias", "Desp. Acessórias", "DESPESAS_ACESSORIAS"},
        {&semMembro, "DBEdtSubstituicao", "ICMS Substituição", "SUBSTITUICAO_ICMS"},
        {&semMembro, "DBEdtFrete", "Frete", "FRETE"},
        {&semMembro, "DBEdtValorIPI", "IPI", "VALOR_IPI"},
        {&semMembro, "DBEdtFCPST", "FCP-ST", "VALOR_FCP_ST"},
        {&semMembro, "DBEdtValorTotal", "Valor Total", "VALOR_TOTAL"},
        {&semMembro, "DBEdtPesoBruto", "Peso Bruto", "PESO_BRUTO"},
        {&semMembro, "DBEdtPesoLiquido", "Peso Líquido", "PESO_LIQUIDO"},
    };
    int i = 0;
    for (const Total& t : totais) {
        // Six fields to a row, 118 apart, rows 40 apart. "Descontos" is index 2 and lands at 8 + 2
        // * 118 = 244 in the first row; "Valor Total" is index 8 and lands at 244 in the second,
        // at 4 + 40 = 44. The eleven fields leave one free place. A thirteenth would start a third
        // row at 84, where pnlIbsCbs stands.
        const int l = 8 + (i % 6) * 118, top = 4 + (i / 6) * 40;
        Rotulo(this, pnTotais, (std::string("lbl") + t.nome).c_str(), t.titulo, l, top);
        *t.membro = Campo(this, pnTotais, t.nome, ds, t.campo, l, top + 14, 110);
        ++i;
    }
    pnlIbsCbs = Cria<ui::Panel>(this, pnTotais, "pnlIbsCbs");
    pnlIbsCbs->Caption = "";
    pnlIbsCbs->BevelOuter = ui::BevelCut::bvNone;
    // Sits at 84, where a third row of totals would begin, and ends at 124 within the strip's 132.
    // It has a panel of its own so that the IBS and CBS totals can be shown or hidden together.
    pnlIbsCbs->SetBounds(4, 84, 480, 40);
    Rotulo(this, pnlIbsCbs, "lblTotalIBS", "Total IBS", 4, 0);
    Campo(this, pnlIbsCbs, "DBEdtTotalIBS", ds, "VALOR_TOTAL_IBS", 4, 14, 110);
    Rotulo(this, pnlIbsCbs, "lblTotalCBS", "Total CBS", 122, 0);
    Campo(this, pnlIbsCbs, "DBEdtTotalCBS", ds, "VALOR_TOTAL_CBS", 122, 14, 110);
}

// ---------------------------------------------------------------- datasets

void TF_Nota_Entrada_Detalhe_Novo::CriaConsultas() {
    // Creates a named query and adds each piece of text as its own line, so the line break
    // separates pieces that have no space at the end. Literals written side by side without a
    // comma are one piece and join with nothing between them, which is why those continuations
    // begin with a space.
    auto consulta = [this](const char* nome, std::initializer_list<const char*> linhas) {
        db::Query* q = CriaConsulta(this, nome);
        for (const char* l : linhas) q->SQL.Add(l);
        return q;
    };
    // Child rows are cached until the editor's save, each list with one
    // statement per kind of write keyed by the old key.
    // `chave` names the key's columns, joined by ";".
    auto atualizacao = [](std::unique_ptr<db::UpdateSql>& u, const char* nome, const char* tabela, const char* chave,
                          std::initializer_list<const char*> colunas) {
        // The form's member owns the update object and the query gets a plain pointer to it. The
        // member must therefore not be reset while the query may still apply its changes.
        u = std::make_unique<db::UpdateSql>();
        u->Name = nome;
        std::string lista, valores, atribuicoes, onde;
        for (const char* c : colunas) {
            // Builds three lists in one pass. For columns A and B they become "A, B", ":A, :B" and
            // "A = :A, B = :B". The columns have to be real columns of the target table: a joined
            // or computed one would make the statement fail, and a stored one left out is
            // displayed but not saved.
            lista += std::string(lista.empty() ? "" : ", ") + c;
            valores += std::string(valores.empty() ? ":" : ", :") + c;
            atribuicoes += std::string(atribuicoes.empty() ? "" : ", ") + c + " = :" + c;
        }
        // The key is matched on the values the row had when it was read, so a row is still found
        // after its key fields were edited. The key
        // "SEQUENCIAL_NOTA_FRETE;SEQUENCIAL_NOTA_ENTRADA" gives WHERE SEQUENCIAL_NOTA_FRETE =
        // :OLD_SEQUENCIAL_NOTA_FRETE AND SEQUENCIAL_NOTA_ENTRADA = :OLD_SEQUENCIAL_NOTA_ENTRADA.
        // This is the sole condition of the update and the delete, so chave has to name the full
        // key.
        for (const std::string& k : rtl::SplitString(chave, ";"))
            onde += std::string(onde.empty() ? " WHERE " : " AND ") + k + " = :OLD_" + k;
        u->InsertSQL.Add(std::string("INSERT INTO ") + tabela + " (" + lista + ") VALUES (" + valores + ")");
        u->ModifySQL.Add(std::string("UPDATE ") + tabela + " SET " + atribuicoes + onde);
        u->DeleteSQL.Add(std::string("DELETE FROM ") + tabela + onde);
    };

    // The item and tax datasets are made by their own methods. They have to run before the loop at
    // the end of this method, which reads the update object of each listed query to decide on
    // caching.
    CriaConsultasItens();
    CriaConsultasImpostos();

    // The link is read from the freight side: the open invoice is matched with
    // SEQUENCIAL_NOTA_FRETE, and the SEQUENCIAL_NOTA_ENTRADA of a row is the invoice that the
    // freight was for. Number, series, date and supplier shown in the grid are those of that other
    // invoice. The left joins keep a link in the list even when its invoice or supplier is not
    // found.
    Q_Frete_Nota =
        consulta("Q_Frete_Nota",
                 {"SELECT /*PRG #1754*/ FN.*, N.NOTA_ENTRADA, N.SERIE, N.ESPECIE, N.DATA_ENTRADA, N.VALOR_TOTAL,",
                  "       F.RAZAO_SOCIAL, F.CODIGO_FORNECEDOR", "  FROM KORVA_MAT.FRETE_NOTA_ENTRADA FN",
                  "  LEFT JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = FN.SEQUENCIAL_NOTA_ENTRADA",
                  "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR",
                  " WHERE FN.SEQUENCIAL_NOTA_FRETE = :sequencial_nota_entrada",
                  " ORDER BY FN.SEQUENCIAL_FRETE_NOTA_ENTRADA"});
    // Keyed by the pair, which is unique as the link's own key is.
    atualizacao(Upd_Frete_Nota, "Upd_Frete_Nota", "KORVA_MAT.FRETE_NOTA_ENTRADA",
                "SEQUENCIAL_NOTA_FRETE;SEQUENCIAL_NOTA_ENTRADA",
                {"SEQUENCIAL_FRETE_NOTA_ENTRADA", "SEQUENCIAL_NOTA_FRETE", "SEQUENCIAL_NOTA_ENTRADA", "VALOR_FRETE"});
    Q_Frete_Nota->UpdateObject = Upd_Frete_Nota.get();
    // The orders the invoice delivers, with the order's payment terms.
    Q_Ordem_Compra_Entregue = consulta(
        "Q_Ordem_Compra_Entregue",
        {"SELECT /*PRG #1754*/ V.*, O.DATA_EMISSAO, O.VALOR_TOTAL,",
         "       SUBSTR(KORVA_MAT.PKG_ORDEM_COMPRA.CONCATENA_FORMA_PAGAMENTO(V.NUMERO_ORDEM_COMPRA,",
         "              V.ANO_ORDEM_COMPRA), 1, 40) PRAZO_PAGAMENTO",
         "  FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE V",
         "  LEFT JOIN KORVA_MAT.ORDEM_COMPRA O ON O.ANO_ORDEM_COMPRA = V.ANO_ORDEM_COMPRA",
         "       AND O.NUMERO_ORDEM_COMPRA = V.NUMERO_ORDEM_COMPRA",
         " WHERE V.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada",
         " ORDER BY V.ANO_ORDEM_COMPRA, V.NUMERO_ORDEM_COMPRA"});
    // The key has three parts because an order is identified by year and number together, and the
    // same order may be linked to several invoices. The order's date, value and payment terms come
    // from the join and are left out of the written columns.
    atualizacao(Upd_Ordem_Compra_Entregue, "Upd_Ordem_Compra_Entregue", "KORVA_MAT.ORDEM_COMPRA_ENTREGUE",
                "SEQUENCIAL_NOTA_ENTRADA;ANO_ORDEM_COMPRA;NUMERO_ORDEM_COMPRA",
                {"SEQUENCIAL_NOTA_ENTRADA", "ANO_ORDEM_COMPRA", "NUMERO_ORDEM_COMPRA", "NUMERO_ORDEM", "CODIGO_EMPENHO"});
    Q_Ordem_Compra_Entregue->UpdateObject = Upd_Ordem_Compra_Entregue.get();
    Q_DistribuicaoCusto =
        consulta("Q_DistribuicaoCusto",
                 {"SELECT /*PRG #1754*/ C.*, E.DESCRICAO DESCRICAO_EMPENHO, O.DESCRICAO DESCRICAO_OBJETO_CUSTO",
                  "  FROM KORVA_MAT.NOTA_ENTRADA_CUSTO C",
                  "  LEFT JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = C.CODIGO_EMPENHO",
                  "  LEFT JOIN KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = C.CODIGO_OBJETO_CUSTO",
                  " WHERE C.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada", " ORDER BY C.ID_NOTA_ENTRADA_CUSTO"});
    // C.* brings the stored row and the joins add two descriptions. Only the seven columns listed
    // here go back to the table, so changing an account or centre means changing its code, and the
    // description follows when the query is read again.
    atualizacao(Upd_DistribuicaoCusto, "Upd_DistribuicaoCusto", "KORVA_MAT.NOTA_ENTRADA_CUSTO", "ID_NOTA_ENTRADA_CUSTO",
                {"ID_NOTA_ENTRADA_CUSTO", "SEQUENCIAL_NOTA_ENTRADA", "CODIGO_EMPENHO", "CODIGO_OBJETO_CUSTO",
                 "CONTA_CONTABIL", "VALOR", "ORIGEM"});
    Q_DistribuicaoCusto->UpdateObject = Upd_DistribuicaoCusto.get();
    // Gives one row even when the invoice has no cost lines. With a total of 1000 and lines of 300
    // and 250 it answers 550 distributed and 450 to distribute; with no lines, 0 and 1000. MAX is
    // needed because the join repeats the invoice's total on each cost line. It reads the
    // database, so lines still cached in Q_DistribuicaoCusto are not counted until they are saved.
    Q_Total_Custo =
        consulta("Q_Total_Custo",
                 {"SELECT /*PRG #1754*/ NVL(SUM(C.VALOR), 0) DISTRIBUIDO,",
                  "       MAX(N.VALOR_TOTAL) - NVL(SUM(C.VALOR), 0) A_DISTRIBUIR", "  FROM KORVA_MAT.NOTA_ENTRADA N",
                  "  LEFT JOIN KORVA_MAT.NOTA_ENTRADA_CUSTO C ON C.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA",
                  " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada"});
    Q_Titulo_Pagar = consulta("Q_Titulo_Pagar", {"SELECT /*PRG #1754*/ T.*", "  FROM KORVA_FIN.V_TITULO_PAGAR T",
                                                 " WHERE T.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada",
                                                 " ORDER BY T.DATA_VENCIMENTO, T.SEQUENCIAL_TITULO_PAGAR"});
    // The rows are read from the view V_TITULO_PAGAR but written to the table TITULO_PAGAR. A
    // column that exists in the view and not in the table can be shown in the grid, but must not
    // be added to this list.
    atualizacao(Upd_Titulo_Pagar, "Upd_Titulo_Pagar", "KORVA_FIN.TITULO_PAGAR", "SEQUENCIAL_TITULO_PAGAR",
                {"SEQUENCIAL_TITULO_PAGAR", "CODIGO_EMPRESA", "CODIGO_FORNECEDOR", "DATA_EMISSAO", "DATA_VENCIMENTO",
                 "NUMERO_TITULO", "SEQUENCIAL_NOTA_ENTRADA", "VALOR", "ORIGEM"});
    Q_Titulo_Pagar->UpdateObject = Upd_Titulo_Pagar.get();
    Q_Titulo_Compensacao =
        consulta("Q_Titulo_Compensacao", {"SELECT /*PRG #1754*/ C.*", "  FROM KORVA_FIN.TITULO_RECEBER_COMPENSACAO C",
                                          " WHERE C.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada"});
    atualizacao(Up_Titulo_Compensacao, "Up_Titulo_Compensacao", "KORVA_FIN.TITULO_RECEBER_COMPENSACAO",
                "ID_TITULO_RECEBER_COMPENSACAO",
                {"ID_TITULO_RECEBER_COMPENSACAO", "SEQUENCIAL_NOTA_ENTRADA", "NUMERO_TITULO", "VALOR_COMPENSADO"});
    Q_Titulo_Compensacao->UpdateObject = Up_Titulo_Compensacao.get();
    // The notes come twice: OBSERVACOES in full, which is the stored column, and OBSERVACAO,
    // padded or cut to 50 characters for the grid. An edit has to go to OBSERVACOES, because the
    // short one is not written. The inner join leaves out a row whose asset no longer exists.
    Q_HistoricoEquip = consulta(
        "Q_HistoricoEquip",
        {"SELECT /*PRG #1754*/ H.ID_HISTORICO_NOTA_EQUIPAMENTO, H.ID_BEM, H.SEQUENCIAL_NOTA_ENTRADA, H.OBSERVACOES,",
         "       B.DESCRICAO, B.CODIGO_BEM, RPAD(H.OBSERVACOES, 50) OBSERVACAO",
         "  FROM KORVA_MAT.HISTORICO_NOTA_EQUIPAMENTO H", " INNER JOIN KORVA_FIS.BEM B ON B.ID_BEM = H.ID_BEM",
         " WHERE H.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada", " ORDER BY H.ID_HISTORICO_NOTA_EQUIPAMENTO"});
    atualizacao(Upd_HistoricoEquip, "Upd_HistoricoEquip", "KORVA_MAT.HISTORICO_NOTA_EQUIPAMENTO",
                "ID_HISTORICO_NOTA_EQUIPAMENTO",
                {"ID_HISTORICO_NOTA_EQUIPAMENTO", "SEQUENCIAL_NOTA_ENTRADA", "ID_BEM", "OBSERVACOES"});
    Q_HistoricoEquip->UpdateObject = Upd_HistoricoEquip.get();
    Q_NotaEntradaInvoice = consulta(
        "Q_NotaEntradaInvoice",
        {"SELECT /*PRG #1754*/ NI.ID_NOTA_ENTRADA_INVOICE, NI.SEQUENCIAL_NOTA_ENTRADA, NI.ID_INVOICE, NI.VALOR_DESPESA,",
         "       I.NUMERO_INVOICE, O.ID_ORDEM_VENDA, O.DESCRICAO, O.CODIGO_EMPRESA",
         "  FROM KORVA_MAT.NOTA_ENTRADA_INVOICE NI", " LEFT JOIN KORVA_VEN.INVOICE I ON I.ID_INVOICE = NI.ID_INVOICE",
         " LEFT JOIN KORVA_VEN.ORDEM_VENDA O ON O.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA",
         " WHERE NI.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada", " ORDER BY NI.ID_NOTA_ENTRADA_INVOICE"});
    // NUMERO_INVOICE and the sales order's columns are looked up through ID_INVOICE and are not
    // stored on the link. What is saved is the pair of keys and the expense value.
    atualizacao(Upd_NotaEntradaInvoice, "Upd_NotaEntradaInvoice", "KORVA_MAT.NOTA_ENTRADA_INVOICE",
                "ID_NOTA_ENTRADA_INVOICE",
                {"ID_NOTA_ENTRADA_INVOICE", "SEQUENCIAL_NOTA_ENTRADA", "ID_INVOICE", "VALOR_DESPESA"});
    Q_NotaEntradaInvoice->UpdateObject = Upd_NotaEntradaInvoice.get();
    // Looks up one import invoice by its key and returns the same four descriptive columns that
    // Q_NotaEntradaInvoice joins. The join here is an inner one, so an import invoice without a
    // sales order gives no row. It is bound by :id_invoice and is not part of ConjuntosFilhos.
    Q_Invoice = consulta("Q_Invoice", {"SELECT /*PRG #1754*/ I.NUMERO_INVOICE, O.ID_ORDEM_VENDA, O.DESCRICAO,",
                                       "       O.CODIGO_EMPRESA", "  FROM KORVA_VEN.INVOICE I",
                                       " INNER JOIN KORVA_VEN.ORDEM_VENDA O ON O.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA",
                                       " WHERE I.ID_INVOICE = :id_invoice"});
    q_DocumentosRelacionados =
        consulta("q_DocumentosRelacionados", {"SELECT /*PRG #1754*/ D.*,",
                                              // The kind in words; a document an imported XML named but the store lacks says so.
                                              "       DECODE(D.TIPO, 'E', 'Entrada', 'S', 'Saída', 'R', 'Recebimento',",
                                              "              'P', 'Nota Fiscal Produtor', 'C', 'CT-e', 'I', 'Inconsistência')"
                                              " DESCRICAO_TIPO,",
                                              "       CASE WHEN D.TIPO = 'I' THEN CASE WHEN D.ESPECIE = 'NFP' THEN 'NFP não"
                                              " encontrada' ELSE 'nfe não encontrada' END END DESCRICAO_FORNECEDOR,",
                                              // An exit invoice's freight is what its sales order pays the carrier.
                                              "       CASE WHEN D.TIPO = 'S' THEN (SELECT PD.VALOR_FRETE_PAGAR"
                                              " FROM KORVA_MAT.NOTA_SAIDA S JOIN KORVA_VEN.PEDIDO PD ON"
                                              " PD.SEQUENCIAL_PEDIDO = S.SEQUENCIAL_PEDIDO WHERE S.SEQUENCIAL_NOTA_SAIDA ="
                                              " D.NOTA_SAIDA_RELACIONADA) ELSE D.VALOR_FRETE END VALOR_FRETE_DOCUMENTO,",
                                              "       CAST(NULL AS VARCHAR2(60)) DESCRICAO_NOTA,",
                                              "       CAST(NULL AS VARCHAR2(100)) DESC_PROPRIEDADE_RURAL",
                                              "  FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS D",
                                              " WHERE D.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada",
                                              " ORDER BY D.ID_NOTA_ENTRADA_DOCUMENTOS"});
    // Writes the stored columns, including the several keys of which a row uses the one that fits
    // its kind: entry invoice, exit invoice, producer's invoice, cattle receipt or CT-e. The
    // computed freight is left out, so VALOR_FRETE keeps its own value even where the grid shows
    // the sales order's.
    atualizacao(UPD_DocumentosRelacionados, "UPD_DocumentosRelacionados", "KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS",
                "ID_NOTA_ENTRADA_DOCUMENTOS",
                {"ID_NOTA_ENTRADA_DOCUMENTOS", "SEQUENCIAL_NOTA_ENTRADA", "TIPO", "NUMERO", "SERIE",
                 "CLIENTE_FORNECEDOR", "DATA_EMISSAO", "VALOR_RATEIO", "CODIGO_FORNECEDOR", "NUMERO_DOCUMENTO",
                 "ESPECIE", "CHAVE_ACESSO", "DATA_ENTRADA", "SEQUENCIAL_ROMANEIO", "NOTA_ENTRADA_RELACIONADA",
                 "NOTA_SAIDA_RELACIONADA", "ID_NOTA_FISCAL_PRODUTOR", "ID_RECEBIMENTO_GADO", "ID_CTE", "VALOR_TOTAL",
                 "VALOR_FRETE", "CODIGO_ENTIDADE", "NP_MODELO_DOCUMENTO_FISCAL", "NP_ID_ENTIDADE",
                 "NP_ID_PROPRIEDADE_RURAL"});
    q_DocumentosRelacionados->UpdateObject = UPD_DocumentosRelacionados.get();
    // The invoice's own attachments and those of its payables: linked
    // directly (when the invoice lists no due dates and no cattle settlement
    // pays them), listed in its due dates, or of the cattle settlements that
    // include it.
    Q_NotaEntradaAnexos = consulta(
        "Q_NotaEntradaAnexos",
        {"SELECT /*PRG #1754*/ 'N' TIPO, 'Nota Entrada' ORIGEM, A.DESCRICAO, A.NOME_ARQUIVO,",
         "       A.ID_NOTA_ENTRADA_ANEXOS, A.SEQUENCIAL_NOTA_ENTRADA, A.ID_NOTA_ENTRADA_ANEXOS ID_ANEXO",
         "  FROM KORVA_MAT.NOTA_ENTRADA_ANEXOS A", " WHERE A.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada",
         "UNION ALL",
         "SELECT 'T', 'Título' || ' - ' || T.NUMERO_TITULO, TA.DESCRICAO, TA.NOME_ARQUIVO,",
         "       NULL, NULL, TA.ID_TITULO_PAGAR_ANEXOS", "  FROM KORVA_FIN.TITULO_PAGAR_ANEXOS TA",
         " INNER JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = TA.SEQUENCIAL_TITULO_PAGAR",
         " WHERE T.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada",
         "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V",
         "                    WHERE V.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada)",
         "   AND NOT EXISTS (SELECT 1 FROM KORVA_PEC.ACERTO_FORMA_PAGAMENTO AF",
         "                    WHERE AF.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)",
         "UNION ALL",
         "SELECT 'T', 'Título' || ' - ' || T.NUMERO_TITULO, TA.DESCRICAO, TA.NOME_ARQUIVO,",
         "       NULL, NULL, TA.ID_TITULO_PAGAR_ANEXOS", "  FROM KORVA_FIN.TITULO_PAGAR_ANEXOS TA",
         " INNER JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = TA.SEQUENCIAL_TITULO_PAGAR",
         " INNER JOIN KORVA_MAT.VENCIMENTOS_NOTA V ON V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR",
         " WHERE V.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada",
         "UNION ALL",
         "SELECT 'T', 'Título' || ' - ' || T.NUMERO_TITULO, TA.DESCRICAO, TA.NOME_ARQUIVO,",
         "       NULL, NULL, TA.ID_TITULO_PAGAR_ANEXOS", "  FROM KORVA_FIN.TITULO_PAGAR_ANEXOS TA",
         " INNER JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = TA.SEQUENCIAL_TITULO_PAGAR",
         " INNER JOIN KORVA_PEC.ACERTO_FORMA_PAGAMENTO AF ON AF.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR",
         " INNER JOIN KORVA_PEC.ACERTO_NOTA_FISCAL AN ON AN.ID_ACERTO = AF.ID_ACERTO",
         " WHERE AN.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada"});
    // These statements serve the invoice's own files, the rows with TIPO N. Rows with TIPO T
    // belong to payables and have a null ID_NOTA_ENTRADA_ANEXOS, so the key condition matches
    // nothing for them. To identify a file of either kind use ID_ANEXO together with TIPO, since
    // the two tables number their rows separately.
    atualizacao(UPD_NotaEntradaAnexos, "UPD_NotaEntradaAnexos", "KORVA_MAT.NOTA_ENTRADA_ANEXOS",
                "ID_NOTA_ENTRADA_ANEXOS",
                {"DESCRICAO", "NOME_ARQUIVO", "ID_NOTA_ENTRADA_ANEXOS", "SEQUENCIAL_NOTA_ENTRADA"});
    Q_NotaEntradaAnexos->UpdateObject = UPD_NotaEntradaAnexos.get();
    // The cattle orders linked to the invoice, with the breeder, farm and total taken from the
    // order. The left joins keep the link visible when one of those is missing. Three columns
    // belong to the link itself, and those are the ones Upd writes; the rest are for display.
    qryOrdCompAnimais = consulta(
        "qryOrdCompAnimais",
        {"SELECT /*PRG #1754*/ G.ID_NOTA_ENTRADA_ORD_COMP_GADO, G.SEQUENCIAL_NOTA_ENTRADA, G.ID_ORDEM_COMPRA_GADO,",
         "       ENT.NOME PECUARISTA, P.DESCRICAO PROPRIEDADE, O.VALOR_TOTAL",
         "  FROM KORVA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO G",
         "  LEFT JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = G.ID_ORDEM_COMPRA_GADO",
         "  LEFT JOIN KORVA_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL",
         "  LEFT JOIN KORVA_PEC.PECUARISTA E ON E.ID_ENTIDADE = O.ID_ENTIDADE",
         "  LEFT JOIN KORVA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = E.ID_ENTIDADE",
         " WHERE G.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada", " ORDER BY G.ID_NOTA_ENTRADA_ORD_COMP_GADO"});
    atualizacao(updOrdCompAnimais, "updOrdCompAnimais", "KORVA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO",
                "ID_NOTA_ENTRADA_ORD_COMP_GADO",
                {"ID_NOTA_ENTRADA_ORD_COMP_GADO", "SEQUENCIAL_NOTA_ENTRADA", "ID_ORDEM_COMPRA_GADO"});
    qryOrdCompAnimais->UpdateObject = updOrdCompAnimais.get();
    // The invoice's bulletins, through the sales order or, for credit and
    // no-refund returns, through the outgoing invoice.
    Q_BO = consulta(
        "Q_BO",
        {"SELECT /*PRG #1754*/ B.ID_BOLETIM_OCORRENCIA_DEV, B.DATA, B.SEQUENCIAL_PEDIDO,",
         "       CASE WHEN B.GERA_RECEPCAO_FISICA = 1 THEN 'Sim' ELSE 'Não' END DESC_RECEPCAO_FISICA,",
         "       NS.NOTA_SAIDA NF, CASE B.OPERACAO WHEN 'I' THEN 'Integral' WHEN 'P' THEN 'Parcial' END"
         " TIPO_DEVOLUCAO,",
         "       NS.DATA_EMISSAO",
         "  FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV B",
         " INNER JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO",
         " WHERE B.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada",
         "   AND B.OPERACAO <> 'R'",
         " UNION",
         "SELECT B.ID_BOLETIM_OCORRENCIA_DEV, B.DATA, B.SEQUENCIAL_PEDIDO,",
         "       CASE WHEN B.GERA_RECEPCAO_FISICA = 1 THEN 'Sim' ELSE 'Não' END DESC_RECEPCAO_FISICA,",
         "       NS.NOTA_SAIDA NF, CASE B.OPERACAO WHEN 'I' THEN 'Integral' WHEN 'P' THEN 'Parcial' END"
         " TIPO_DEVOLUCAO,",
         "       NS.DATA_EMISSAO",
         "  FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV B",
         " INNER JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = B.SEQUENCIAL_NOTA_SAIDA",
         " WHERE B.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada",
         "   AND B.OPERACAO <> 'R'",
         "   AND B.OPCAO_DEVOLUCAO IN ('C', 'N')"});
    // Fuel orders are read with no update object, so this list is not cached and changes to it do
    // not go out with the cached child rows. VIAGEM repeats the trip's key from the joined table
    // and stays null when the trip is not found.
    Q_OrdemAbastecimento = consulta(
        "Q_OrdemAbastecimento",
        {"SELECT /*PRG #1754*/ A.*, V.ID_CTE_VIAGEM VIAGEM, V.DATA_EMISSAO",
         "  FROM KORVA_FIS.CTE_VIAGEM_ABASTECIMENTO A",
         "  LEFT JOIN KORVA_FIS.CTE_VIAGEM V ON V.ID_CTE_VIAGEM = A.ID_CTE_VIAGEM",
         " WHERE A.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada",
         " ORDER BY A.CODIGO_ORDEM_ABASTECIMENTO"});
    // The CT-e freight letter that generated the invoice, with its CT-e and
    // the CT-e's issuing company.
    Q_CartaFrete = consulta(
        "Q_CartaFrete",
        {"SELECT /*PRG #1754*/ CTE.ID_CTE CHAVE_CTE, CTE.NUMERO_DOCUMENTO NUMERO_CTE,",
         "       CTE.VALOR_PRESTACAO_SERVICO_TOTAL VALOR_CTE, CF.SEQUENCIAL_CARTA_FRETE CHAVE_CARTA_FRETE,",
         "       TO_NUMBER(CTE.SERIE || CTE.NUMERO_DOCUMENTO) NUMERO_CARTA_FRETE,",
         "       CF.VALOR_SUBCONTRATADO VALOR_CARTA_FRETE, E.CODIGO_EMPRESA || ' - ' || E.RAZAO_SOCIAL EMPRESA_CTE",
         "  FROM KORVA_FIS.CTE_CARTA_FRETE CF", " INNER JOIN KORVA_FIS.CTE CTE ON CTE.ID_CTE = CF.ID_CTE",
         " INNER JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = CTE.CODIGO_EMPRESA",
         " WHERE CF.SEQUENCIAL_CARTA_FRETE = :sequencial_carta_frete"});
    // Answers by having rows or not: one row per item that is a live animal, as long as the
    // company's parameter ENVIA_GTA_XML is 1. An empty result means the transit guide is not asked
    // for. It reads saved items and the saved company, so items still in the cache do not count.
    Q_ExigeGTA = consulta(
        "Q_ExigeGTA",
        {"SELECT /*PRG #1754*/ I.SEQUENCIAL_ITEM_ENTRADA", "  FROM KORVA_MAT.ITEM_ENTRADA I",
         " INNER JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL",
         " INNER JOIN KORVA_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = M.ID_CLASSIFICACAO_FISCAL",
         " INNER JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA",
         " INNER JOIN KORVA_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = N.CODIGO_EMPRESA",
         " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada", "   AND CF.ANIMAL_VIVO = 1",
         "   AND P.ENVIA_GTA_XML = 1"});
    // Three queries read the same divergence table: the whole list here, then those of origin OC,
    // then those in situation R. ValidaNota rewrites these rows on the server, and none of the
    // queries notices by itself, so they have to be opened again after a validation.
    Q_Divergencias =
        consulta("Q_Divergencias", {"SELECT /*PRG #1754*/ D.*", "  FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA D",
                                    " WHERE D.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada",
                                    " ORDER BY D.ID_NOTA_ENTRADA_DIVERGENCIA"});
    Q_DivergenciaCompra =
        consulta("Q_DivergenciaCompra",
                 {"SELECT /*PRG #1754*/ D.*", "  FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA D",
                  " WHERE D.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada", "   AND D.ORIGEM = 'OC'"});
    Q_DivergenciaConsole =
        consulta("Q_DivergenciaConsole",
                 {"SELECT /*PRG #1754*/ D.*", "  FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA D",
                  " WHERE D.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada", "   AND D.SITUACAO = 'R'"});
    // The NVL defaults cover a null column, for example version 3.10 or a weight loss limit of 0,
    // but not a company without a row in KORVA_VEN.PARAMETROS: the result is then empty and the
    // reader has to check for it. A missing finance row is covered by the left join.
    // DEV_PERMITE_REGRA_FINANCEIRA is the one switch that defaults to 1.
    Q_Parametros = consulta(
        "Q_Parametros",
        {"SELECT /*PRG #1754*/ P.SERIE, P.ESPECIE, P.CONTROLA_NUMERACAO_NOTA,",
         "       NVL(P.LIMITE_QUEBRA_PESO, 0) LIMITE_QUEBRA_PESO, NVL(P.VERSAO_XML_NFE, '3.10') VERSAO_XML_NFE,",
         "       NVL(F.UTILIZA_COMPENSACAO_FINANCEIRA, 0) UTILIZA_COMPENSACAO_FINANCEIRA,",
         "       NVL(P.DEV_REGRA_FINANCEIRA, 0) DEV_REGRA_FINANCEIRA,",
         "       NVL(P.DEV_PERMITE_REGRA_FINANCEIRA, 1) DEV_PERMITE_REGRA_FINANCEIRA,",
         "       NVL(P.FECHAMENTO_FRETE_FATURAMENTO, 0) FECHAMENTO_FRETE_FATURAMENTO", "  FROM KORVA_VEN.PARAMETROS P",
         "  LEFT JOIN KORVA_FIN.PARAMETROS F ON F.CODIGO_EMPRESA = P.CODIGO_EMPRESA",
         " WHERE P.CODIGO_EMPRESA = :codigo_empresa"});
    Q_ParametrosFinanceiro = consulta("Q_ParametrosFinanceiro", {"SELECT /*PRG #1754*/ * FROM KORVA_FIN.PARAMETROS",
                                                                 " WHERE CODIGO_EMPRESA = :codigo_empresa"});
    Q_ParametrosEDoc = consulta("Q_ParametrosEDoc", {"SELECT /*PRG #1754*/ * FROM KORVA_NFE.PARAMETROS",
                                                     " WHERE CODIGO_EMPRESA = :codigo_empresa"});
    // Gives a row just when the category states a freight type or a transport modality; a type
    // made of blanks counts as none. An empty result therefore means that the category has no
    // suggestion. When the modality's own row is not found, its key stands in for the code.
    Q_ModalidadeTransporte = consulta(
        "Q_ModalidadeTransporte",
        {"SELECT /*PRG #1754*/ C.TIPO_FRETE, C.ID_MODALIDADE_TRANSPORTE,",
         "       NVL(M.CODIGO_MODALIDADE_TRANSPORTE, C.ID_MODALIDADE_TRANSPORTE) CODIGO_MODALIDADE_TRANSPORTE",
         "  FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA C",
         "  LEFT JOIN KORVA_MAT.MODALIDADE_TRANSPORTE M ON M.ID_MODALIDADE_TRANSPORTE = C.ID_MODALIDADE_TRANSPORTE",
         " WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = :sequencial_categoria_entrada",
         "   AND (TRIM(C.TIPO_FRETE) IS NOT NULL OR C.ID_MODALIDADE_TRANSPORTE IS NOT NULL)"});
    // Codes 0 and 1 come back as the letters C and F, the others as their number in text. The
    // first digit of the version decides the list: with 3.10 it is 3, which is not above 3, so the
    // six listed codes are offered; with 4.00 every code in the table is. The bind has to begin
    // with a digit, or TO_NUMBER fails.
    Q_ModalidadeFrete = consulta(
        "Q_ModalidadeFrete",
        {"SELECT /*PRG #1754*/ DECODE(M.CODIGO, 0, 'C', 1, 'F', TO_CHAR(M.CODIGO)) CODIGO,",
         "       M.CODIGO || ' - ' || SUBSTR(M.DESCRICAO, 1, 120) DESCRICAO",
         "  FROM KORVA_FIS.MODALIDADE_FRETE_NFE M",
         " WHERE M.CODIGO IN (0, 1, 2, 3, 4, 9) OR TO_NUMBER(SUBSTR(:versao_xml_nfe, 1, 1)) > 3",
         " ORDER BY M.CODIGO"});
    Q_UF = consulta("Q_UF", {"SELECT /*PRG #1754*/ UF, NOME FROM KORVA_MAT.ESTADO ORDER BY UF"});
    Q_Empenho = consulta("Q_Empenho", {"SELECT /*PRG #1754*/ CODIGO_EMPENHO, DESCRICAO FROM KORVA_GER.EMPENHO",
                                       " ORDER BY CODIGO_EMPENHO"});
    // The payment protocol: the invoice's payables with its supplier.
    Q_Protocolo = consulta(
        "Q_Protocolo", {"SELECT /*PRG #1754*/ T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.VALOR, N.NOTA_ENTRADA,",
                        "       N.DATA_EMISSAO, F.RAZAO_SOCIAL, F.CGC", "  FROM KORVA_FIN.TITULO_PAGAR T",
                        " INNER JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA",
                        "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR",
                        " WHERE T.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada", " ORDER BY T.DATA_VENCIMENTO"});
    Q_EspecieSerie = consulta("Q_EspecieSerie", {"SELECT /*PRG #1754*/ ESPECIE, SERIE FROM KORVA_VEN.PARAMETROS",
                                                 " WHERE CODIGO_EMPRESA = :codigo_empresa"});
    // Fixed choices that need no table. These two-letter codes are for the header's
    // TIPO_DOCUMENTOS_RELACIONADOS and are not the one-letter TIPO stored on each related
    // document, so comparing one with the other finds no match.
    Q_TipoDocRelacionados = consulta(
        "Q_TipoDocRelacionados",
        {"SELECT 'NE' TIPO, 'Nota Entrada' DESCRICAO FROM DUAL UNION ALL",
         "SELECT 'NS', 'Nota Saída' FROM DUAL UNION ALL", "SELECT 'RG', 'Recebimento de Gado' FROM DUAL UNION ALL",
         "SELECT 'NP', 'Nota Fiscal Produtor' FROM DUAL UNION ALL", "SELECT 'CT', 'CT-e' FROM DUAL"});
    qryTipoLigacao =
        consulta("qryTipoLigacao", {"SELECT CODIGO, DESCRICAO FROM KORVA_FIS.V_TIPO_LIGACAO ORDER BY CODIGO"});
    qryGrupoTensao =
        consulta("qryGrupoTensao", {"SELECT CODIGO, DESCRICAO FROM KORVA_FIS.V_GRUPO_TENSAO ORDER BY CODIGO"});
    // A count gives one row in every case, so the test is on QUANTIDADE being 0 and not on the
    // query being empty. Documents added in the grid and not yet saved are not included.
    Q_VerificaNotasReferenciadas =
        consulta("Q_VerificaNotasReferenciadas",
                 {"SELECT /*PRG #1754*/ COUNT(*) QUANTIDADE", "  FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS D",
                  " WHERE D.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada"});
    // The supplier's open advances (origin "A" or "T") of every supplier of
    // the same CNPJ or head office, in the company's group, beyond this
    // invoice's total.
    Qr_Ressarcimento = consulta(
        "Qr_Ressarcimento",
        {"SELECT /*PRG #1754*/ SALDO_ADIANTAMENTO, SALDO_ADIANTAMENTO - VALOR_NOTA SALDO_COMPENSAR,",
         "       SALDO_ADIANTAMENTO - VALOR_NOTA TOTAL_SALDO_COMPENSAR",
         "  FROM (SELECT SUM(NVL(T.VALOR_ABERTO, T.VALOR)) SALDO_ADIANTAMENTO, MAX(N.VALOR_TOTAL) VALOR_NOTA",
         "          FROM KORVA_MAT.NOTA_ENTRADA N",
         "         INNER JOIN KORVA_MAT.FORNECEDOR FN ON FN.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR",
         "         INNER JOIN KORVA_FIS.EMPRESA EN ON EN.CODIGO_EMPRESA = N.CODIGO_EMPRESA",
         "         INNER JOIN KORVA_FIN.TITULO_PAGAR T ON T.ORIGEM IN ('A', 'T')",
         "         INNER JOIN KORVA_MAT.FORNECEDOR FT ON FT.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR",
         "         INNER JOIN KORVA_FIS.EMPRESA ET ON ET.CODIGO_EMPRESA = T.CODIGO_EMPRESA",
         "         WHERE N.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada",
         "           AND (FT.CGC = FN.CGC OR FT.CGC = FN.CGC_MATRIZ OR FT.CGC_MATRIZ = FN.CGC",
         "                OR FT.CGC_MATRIZ = FN.CGC_MATRIZ)",
         "           AND (ET.CODIGO_EMPRESA = EN.CODIGO_EMPRESA OR SUBSTR(ET.CGC, 1, 10) = SUBSTR(EN.CGC, 1, 10))",
         "           AND NVL(T.VALOR_ABERTO, T.VALOR) > 0)", " WHERE SALDO_ADIANTAMENTO - VALOR_NOTA > 0"});

    // Comes last because it depends on the update objects assigned above and in the item and tax
    // methods. A listed query with an update object holds its changes until they are applied; one
    // without is left as it is. A new editable list needs both the object and a place in
    // ConjuntosFilhos, otherwise its changes are not held for the save.
    for (db::Query* q : ConjuntosFilhos())
        if (q->UpdateObject) q->CachedUpdates = true;
}

// The one list of the form's datasets, for work that has to be done over the whole group. It mixes
// editable lists, totals, parameters and lookups, so a caller has to test UpdateObject before
// treating one as editable. Valid after CriaConsultas has created them, since the pointers are
// used without a null test. Q_Invoice is left out, being opened for one import invoice at a time.
std::vector<db::Query*> TF_Nota_Entrada_Detalhe_Novo::ConjuntosFilhos() const {
    return {Q_Item_Entrada,
            Q_Grid_Tributacao,
            Q_Outra_Tributacao,
            Q_Frete_Nota,
            Q_Ordem_Compra_Entregue,
            Q_DistribuicaoCusto,
            Q_Total_Custo,
            Q_Titulo_Pagar,
            Q_Titulo_Compensacao,
            Q_HistoricoEquip,
            Q_NotaEntradaInvoice,
            q_DocumentosRelacionados,
            Q_NotaEntradaAnexos,
            qryOrdCompAnimais,
            Q_BO,
            Q_OrdemAbastecimento,
            Q_CartaFrete,
            Q_ExigeGTA,
            Q_Divergencias,
            Q_DivergenciaCompra,
            Q_DivergenciaConsole,
            Q_Parametros,
            Q_EspecieSerie,
            Q_TipoDocRelacionados,
            qryTipoLigacao,
            qryGrupoTensao,
            Q_VerificaNotasReferenciadas,
            Qr_Ressarcimento,
            Q_ParametrosFinanceiro,
            Q_ParametrosEDoc,
            Q_ModalidadeTransporte,
            Q_ModalidadeFrete,
            Q_UF,
            Q_Empenho,
            Q_Protocolo};
}

// ---------------------------------------------------------------- what the register asks

namespace {

// Editable (window colour) or fixed (menu colour).
void Libera(ui::Control* controle, bool liberado) {
    // State and colour change together so that a locked field also looks locked. Setting Enabled
    // alone on such a field would leave the background of its former state.
    controle->Enabled = liberado;
    controle->Color = liberado ? ui::clWindow : ui::clMenu;
}

}  // namespace

// Opens the editor on a new invoice. The same form serves one request after another, so the locks
// that AlteraNota left on company and dates are lifted first. That also undoes a company lock set
// earlier by FixaCategoriaEmpresa, but a category lock stays. The header pointer is passed on by
// reference, so NovoRegistro works on the caller's own variable.
void TF_Nota_Entrada_Detalhe_Novo::NovaNota(db::Query*& cabecalho) {
    empresaFixa_ = false;
    Libera(DBEdit5, true);
    b_empresa->Enabled = true;
    DBDateEdit1->Enabled = true;
    dbDataEmissao->Enabled = true;
    // Declared before the call so that it runs after it, whether NovoRegistro returns or throws.
    // Without it an error would leave the datasets locked for the next request.
    rtl::ScopeExit destrava([this] { TravaConjuntos(false); });
    NovoRegistro(cabecalho);
}

// Opens an existing invoice. The header has to be non-null and already on the invoice, because its
// party and return type are read here before AlteraRegistro takes over. The issue date is left as
// it stands, since the fixed fields are the company and the entry date.
void TF_Nota_Entrada_Detalhe_Novo::AlteraNota(db::Query*& cabecalho) {
    // Company and entry date of an existing invoice are fixed.
    empresaFixa_ = true;
    Libera(DBEdit5, false);
    b_empresa->Enabled = false;
    DBDateEdit1->Enabled = false;
    // The form keeps the tab of the previous invoice, so it is brought back to the items before
    // the next one is shown.
    PageControl1->ActivePage = TabSheetItens;
    // An invoice opened from the register is always edited with the editor on screen.
    vImportacaoSilenciosa = false;
    vIDEntidade = cabecalho->FieldByName("ID_ENTIDADE").Value();
    // The party controls are bound before the record is opened for editing, so that a return from
    // a customer shows the customer's columns from the start. DEVOLUCAO equal to 1 means the
    // customer; any other number means the supplier.
    HabilitaFornecedorOuCliente(static_cast<int>(cabecalho->FieldByName("DEVOLUCAO").AsInteger()));
    // A read-only editor gives the register its header back however it ends.
    rtl::ScopeExit destrava([this] { TravaConjuntos(false); });
    AlteraRegistro(cabecalho);
}

// Locks what is asked and never unlocks: a false argument leaves that field as it was. With (true,
// false) the category is fixed and the company untouched. The two flags record the lock apart from
// the controls, so the decision is not lost if a control's Enabled changes later. The search
// button goes with its field, or the value could still be changed through it.
void TF_Nota_Entrada_Detalhe_Novo::FixaCategoriaEmpresa(bool categoria, bool empresa) {
    if (categoria) {
        categoriaFixa_ = true;
        Libera(DBEdit28, false);
        b_categoria->Enabled = false;
    }
    if (empresa) {
        empresaFixa_ = true;
        Libera(DBEdit5, false);
        b_empresa->Enabled = false;
    }
}

// Switches the party controls between supplier and customer by changing their columns; the
// header's data source stays the same and must have both sets of columns. Only 1 selects the
// customer, so 0 or 2 shows the supplier. The number itself is kept in ModoParte, so values other
// than 1 can still be told apart. NovaNota does not call this, so the mode of the previous invoice
// stays until someone sets it.
void TF_Nota_Entrada_Detalhe_Novo::HabilitaFornecedorOuCliente(int Devolucao) {
    ModoParte = Devolucao;
    const bool cliente = Devolucao == 1;
    Label1->Caption = cliente ? "Cliente" : "Fornecedor";
    DBEdit1->DataField = cliente ? "CODIGO_CLIENTE" : "CODIGO_FORNECEDOR";
    DBEdtCNPJPessoa->DataField = cliente ? "CGC_CLIENTE" : "CGC_FORNECEDOR";
    DBText1->DataField = cliente ? "RAZAO_SOCIAL_CLIENTE" : "RAZAO_SOCIAL_FORNECEDOR";
}

}  // namespace korva
