// The design both e-document screens share: the record tabs, the selection
// and print-only panels, the command panel from one table, the progress log
// and the datasets whose statements are the same on both.
#include "edoc/common/U_eDocTela.h"

#include "edoc/common/U_eDocCanhotosPendentes.h"
#include "edoc/common/U_eDocChaveAcesso.h"
#include "edoc/common/U_eDocConferencia.h"
#include "edoc/common/U_eDocConferenciaCTe.h"
#include "edoc/common/U_eDocConsultas.h"
#include "edoc/common/U_eDocImpressao.h"
#include "edoc/common/U_eDocValePallet.h"
#include "edoc/common/U_eDocVoucher.h"
#include "edoc/common/U_eDocTX2NFe.h"
#include "edoc/common/U_eDocTermoCompromisso.h"
#include "frame/U_Consultas.h"
#include "frame/U_Transacao.h"
#include "platform/db/database.h"
#include "platform/rtl/scope.h"
#include "frame/U_KORVA.h"
#include "edoc/common/U_eDocAutorizadores.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

using desenho::Botao;
using desenho::CampoRotulado;

// The one-record view of a document: caption above each edit.
struct CampoFicha {
    // Becomes the component's name. ConstroiAbasDocumento also searches by it: the row named
    // "edtChaveAcesso" supplies the edit which that method returns.
    const char* nome;
    const char* rotulo;
    // Column read through the data source given to the builder, so the query behind it has to
    // select a column or alias of exactly this name.
    const char* campo;
    // Left, top and width in the tab. Height is not kept here.
    int l, t, w;
};

// Three rows of edits, 42 apart (tops 4, 46 and 88), with a gap of 6 between neighbours: "edtID"
// ends at 8 + 80 = 88 and "edtTipo" starts at 94. The clickable access key goes below them at top
// 132, so a fourth row would collide with it.
const CampoFicha kFichaNFe[] = {
    {"edtID", "ID", "ID_NOTA_FISCAL", 8, 4, 80},
    {"edtTipo", "Tipo", "TIPO", 94, 4, 70},
    {"edtDocumento", "Documento", "NUMERO_DOCUMENTO", 170, 4, 90},
    {"edtEntidade", "Entidade", "ID_ENTIDADE_DEST", 266, 4, 70},
    {"edtRazaoSocial", "Razão Social", "NOME_DEST", 342, 4, 300},
    {"edtDataEmissao", "Data Emissão", "DATA_EMISSAO", 648, 4, 90},
    {"edtValor", "Valor", "VALOR_TOTAL", 744, 4, 100},
    {"edtChaveAcesso", "Chave de Acesso", "CHAVE_ACESSO", 8, 46, 330},
    {"edtSituacao", "Situação", "SITUACAO_NOTA", 344, 46, 150},
    {"edtModo", "Modo", "MODO", 500, 46, 150},
    {"edtProtocolo", "Protocolo", "PROTOCOLO", 8, 88, 330},
    {"edtFeitoPor", "Feito por", "USUARIO_CRIACAO", 344, 88, 150},
};

// Bound to Q_NotasDestinadas. ConstroiNotasDestinadas writes the entity, date, value, SITUACAO,
// MODO, PROTOCOLO and USUARIO columns itself, while ID_NOTA_FISCAL, ESPECIE, NOTA_ENTRADA and
// CHAVE_ACESSO_NFE have to come in the column text its caller passes.
const CampoFicha kFichaDFe[] = {
    {"edtDFeID", "ID", "ID_NOTA_FISCAL", 8, 4, 80},
    {"edtDFeEspecie", "Espécie", "ESPECIE", 94, 4, 60},
    {"edtDFeNota", "Documento", "NOTA_ENTRADA", 160, 4, 90},
    {"edtDFeChave", "Chave de Acesso", "CHAVE_ACESSO_NFE", 256, 4, 330},
    {"edtDFeCodigo", "Entidade", "CODIGO_CLIENTE_FORNECEDOR", 8, 46, 80},
    {"edtDFeNome", "Razão Social", "NOME_CLIENTE_FORNECEDOR", 94, 46, 300},
    {"edtDFeEmissao", "Data Emissão", "DATA_EMISSAO", 400, 46, 90},
    {"edtDFeValor", "Valor", "VALOR_TOTAL", 496, 46, 100},
    {"edtDFeSituacao", "Situação", "SITUACAO", 8, 88, 150},
    {"edtDFeModo", "Modo", "MODO", 164, 88, 150},
    {"edtDFeProtocolo", "Protocolo", "PROTOCOLO", 320, 88, 120},
    {"edtDFeUsuario", "Feito por", "USUARIO", 446, 88, 150},
};

// A control of the command panel: a caption (rotulo) or a button, with the
// name, text, left edge and width each screen gives it ([0] the manager's,
// [1] the native one's).
struct ControlePainel {
    // Pointers to members of the form, so one static table can say which field receives each new
    // control. Each row fills either rotulo or botao and leaves the other null; ConstroiControles
    // takes a non-null rotulo as the sign of a caption.
    ui::Label* TeDocTela::*rotulo;
    ui::SpeedButton* TeDocTela::*botao;
    // Indexed by screen, like texto, l and w. The member that holds the control is the same for
    // both, so shared code works whatever name the control bears.
    const char* nome[2];
    const char* texto[2];
    int l[2];
    int t;
    // Zero in the caption rows, where it is not read.
    int w[2];
    // Applied to buttons only; a caption row's value has no effect.
    bool visivel;
};

using T = TeDocTela;
// The buttons sit in three rows, at tops 20, 50 and 96, with captions at 4 and 80. Several buttons
// start hidden and are shown by the tab that needs them. The two "Observações" buttons share one
// place (481, or 570 on the native screen), so at most one of them can be visible at a time.
const ControlePainel kPainelComandos[] = {
    {&T::lblOperacoes, nullptr, {"lblOperacoes", "Label15"}, {"Operações", "Operações"}, {14, 14}, 4, {0, 0}, true},
    {nullptr, &T::btnEnvia, {"btnEnvia", "btnEnvia"}, {"Envia", "Envia"}, {11, 11}, 20, {75, 75}, true},
    {nullptr, &T::btnResolve, {"btnResolve", "btnResolve"}, {"Resolve", "Resolve"}, {90, 90}, 20, {75, 75}, true},
    {nullptr, &T::btnCancela, {"btnCancela", "btnCancela"}, {"Cancela", "Cancela"}, {169, 169}, 20, {75, 75}, true},
    // On the second row: the manager's load, trip and MDF-e tabs put
    // "Imprime" at 274; the native DACTE and DAMDFE print buttons move left
    // over the first row.
    {nullptr, &T::btnInutiliza, {"btnInutiliza", "btnInutiliza"}, {"Inutiliza", "Inutiliza"}, {263, 360}, 50,
     {75, 75}, true},
    {nullptr, &T::btnReenvia, {"btnReenvia", "btnReenvia"}, {"Reenvia Email", "Reenvia Email"}, {11, 11}, 50,
     {90, 90}, true},
    {nullptr, &T::btnEncerra, {"btnEncerra", "btnEncerra"}, {"Encerra", "Encerra"}, {105, 105}, 50, {75, 75}, false},
    {nullptr, &T::btnInserirCondutor, {"btnInserirCondutor", "btnInserirCondutor"}, {"Condutor", "Inserir Condutor"},
     {184, 184}, 50, {75, 100}, false},
    {&T::LblDanfeDacte, nullptr, {"LblDanfeDacte", "LblDanfeDacte"}, {"DANFE", "DANFE"}, {350, 350}, 4, {0, 0}, true},
    {nullptr, &T::btnImprime, {"btnImprime", "btnImprime"}, {"Imprime", "Imprime"}, {351, 351}, 20, {75, 75}, true},
    {nullptr, &T::btnPreview, {"btnPreview", "btnPreview"}, {"Preview", "Preview"}, {430, 430}, 20, {75, 75}, true},
    {nullptr, &T::btnExporta, {"btnExporta", "btnExporta"}, {"Exporta XML", "Exporta XML"}, {509, 509}, 20, {75, 80},
     true},
    {&T::lblExtras, nullptr, {"lblExtras", "Label17"}, {"Extras", "Extras"}, {14, 14}, 80, {0, 0}, true},
    {nullptr, &T::btnDocumentos, {"btnDocumentos", "btnDocumentos"}, {"Documentos", "Documentos"}, {11, 11}, 96,
     {80, 80}, true},
    {nullptr, &T::BtnCertificados, {"BtnCertificados", "BtnCertificados"}, {"Certificados", "Certificados"}, {95, 95},
     96, {80, 80}, true},
    {nullptr, &T::btnComprovante, {"btnComprovante", "btnComprovante"}, {"Comprovantes", "Comprovantes"}, {179, 179},
     96, {85, 85}, true},
    {nullptr, &T::BtnMonitoramento, {"BtnMonitoramento", "BtnMonitoramento"}, {"Monitoramento", "Monitoramento"},
     {268, 268}, 96, {90, 90}, false},
    {nullptr, &T::btnTermoCompromisso, {"btnTermoCompromisso", "btnTermoCompromisso"},
     {"Termo Compromisso", "Termo Compromisso"}, {362, 362}, 96, {115, 115}, true},
    // The native screen's "Gerar Boleto" stands at 481, before these.
    {nullptr, &T::btnObservacoesRomaneio, {"btnObservacoesRomaneio", "btnObservacoesRomaneio"},
     {"Observações", "Observações"}, {481, 570}, 96, {80, 80}, false},
    {nullptr, &T::btnObservacoesCompraGado, {"btnObservacoesCompraGado", "btnObservacoesCompraGado"},
     {"Observações", "Observações"}, {481, 570}, 96, {80, 80}, false},
};

// The print-only panel: the print and cancel buttons go by other names on
// the native screen.
const ControlePainel kPainelImpressao[] = {
    {nullptr, &T::btnImprimePy, {"btnImprimePy", "btnImprimeNota"}, {"Imprime", "Imprime"}, {8, 8}, 20, {75, 75},
     true},
    {nullptr, &T::btnCancelaIntegralPy, {"btnCancelaIntegralPy", "BtnCancelaIntegral"}, {"Integral", "Integral"},
     {90, 90}, 20, {75, 75}, true},
    {nullptr, &T::btnCancelaFormularioPy, {"btnCancelaFormularioPy", "BtnCancelaFormulario"},
     {"Formulário", "Formulário"}, {169, 169}, 20, {75, 75}, true},
    {nullptr, &T::btnComprovantePy, {"btnComprovantePy", "btnComprovantePy"}, {"Comprovante", "Comprovante"},
     {248, 248}, 20, {85, 85}, true},
    {nullptr, &T::btnDocumentosPy, {"btnDocumentosPy", "btnDocumentosPy"}, {"Documentos", "Documentos"}, {337, 337},
     20, {85, 85}, true},
};

// Builds one panel from its table and stores each new control in the form member its row names. N
// is deduced from the array, so adding a row needs no other change. The index i must be 0 or 1;
// callers pass the test for Variante::Nativo, which converts to just those values.
template <size_t N>
void ConstroiControles(TeDocTela& tela, ui::Control* pai, const ControlePainel (&tabela)[N], int i) {
    for (const ControlePainel& c : tabela) {
        if (c.rotulo) {
            tela.*c.rotulo = desenho::Rotulo(&tela, pai, c.nome[i], c.texto[i], c.l[i], c.t);
            // A caption row has a null botao, so going on to the button code would write through a
            // null member pointer.
            continue;
        }
        ui::SpeedButton* b = Botao(&tela, pai, c.nome[i], c.texto[i], "", c.l[i], c.t, c.w[i], 25);
        // Only hides. A button marked visible keeps the state Botao gave it.
        if (!c.visivel) b->Visible = false;
        tela.*c.botao = b;
    }
}

}  // namespace

// Creates no control or query. The Constroi methods do that afterwards, and their order matters
// because several of them use what an earlier one made.
TeDocTela::TeDocTela(ui::Component* owner, const char* tela) : TF_Single_Form5(owner), TEdocIndisponivel(tela) {}

// Defined here and not inline, so the destructors of the members are instantiated in this unit,
// where the headers included above are known.
TeDocTela::~TeDocTela() = default;

// Creates the sales parameters and the four list queries. The lists get no statement here, so each
// needs its SQL before it is opened. Has to run before ConstroiGradeMDFe, which takes DS_MDFe, and
// before LigaEventosComuns, which hooks events on Q_Cte, Q_MDFe and Q_Viagem.
void TeDocTela::ConstroiConsultasComuns() {
    Q_ParametrosVendas = CriaConsulta(this, "Q_ParametrosVendas");
    // The monitoring column is 1 only when the flag is 1 and the integration layout is 'R'. A flag
    // of 1 with another layout gives 0, and so does a null flag. leParametrosVendas therefore
    // tests this one alias and need not look at the layout.
    Q_ParametrosVendas->SQL.SetText(
        "SELECT DECODE(NVL(P.UTILIZA_MONITORAMENTO_VIAGEM, 0), 1, DECODE(P.LAYOUT_INTEGRACAO, 'R', 1, 0), 0)"
        "         UTILIZA_MONITORAMENTO_VIAGEM,"
        "       P.IMPRIME_RECIBO_PGTO_ENTREGA, P.UTILIZA_NFE, P.INTEGRA_SAFE_TRACE, P.NAO_ENVIAR_TRANSP_OP_INTERMUN,"
        "       P.ID_DOCUMENTO_TERMO_COMPROMISSO, E.TIPO_PESSOA"
        "  FROM KORVA_VEN.PARAMETROS P"
        "  JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA"
        " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");

    // Makes a list query together with its named data source. With cached updates, an edit to a
    // row, such as setting its SEL mark, stays in memory and is not written to the tables.
    auto lista = [this](const char* nome, std::unique_ptr<db::DataSource>& fonte, const char* ds) {
        db::Query* q = CriaConsulta(this, nome);
        q->CachedUpdates = true;
        fonte = std::make_unique<db::DataSource>(q);
        fonte->Name = ds;
        return q;
    };
    Q_Cte = lista("Q_Cte", DS_Cte, "DS_Cte");
    Q_Viagem = lista("Q_Viagem", DS_Viagem, "DS_Viagem");
    Q_NFSe = lista("Q_NFSe", DS_NFSe, "DS_NFSe");
    Q_MDFe = lista("Q_MDFe", DS_MDFe, "DS_MDFe");
}

// Sets up the row of print preferences kept for an entity. The insert and update statements are
// filled in first, since ConsultaGravavel ties the query to Upd_UsuarioPreferencias.
void TeDocTela::ConstroiPreferenciaUsuario() {
    Upd_UsuarioPreferencias.Name = "Upd_UsuarioPreferencias";
    Upd_UsuarioPreferencias.InsertSQL.SetText(
        "INSERT INTO KORVA.USUARIO_PREFERENCIAS (ID_USUARIO_PREFERENCIAS, ID_ENTIDADE, UTILIZA_IMPRESSAO_EDOC,"
        " IMPRESSORA) VALUES (:ID_USUARIO_PREFERENCIAS, :ID_ENTIDADE, :UTILIZA_IMPRESSAO_EDOC, :IMPRESSORA)");
    // The OLD_ parameter carries the key as it was read, so the update finds its row even if the
    // key field was edited.
    Upd_UsuarioPreferencias.ModifySQL.SetText(
        "UPDATE KORVA.USUARIO_PREFERENCIAS SET ID_ENTIDADE = :ID_ENTIDADE,"
        " UTILIZA_IMPRESSAO_EDOC = :UTILIZA_IMPRESSAO_EDOC, IMPRESSORA = :IMPRESSORA"
        " WHERE ID_USUARIO_PREFERENCIAS = :OLD_ID_USUARIO_PREFERENCIAS");
    Q_UsuarioPreferencias = desenho::ConsultaGravavel(
        this, "Q_UsuarioPreferencias",
        "SELECT P.ID_USUARIO_PREFERENCIAS, P.UTILIZA_IMPRESSAO_EDOC, P.IMPRESSORA, P.ID_ENTIDADE"
        "  FROM KORVA.USUARIO_PREFERENCIAS P WHERE P.ID_ENTIDADE = :ID_ENTIDADE",
        Upd_UsuarioPreferencias, DS_UsuarioPreferencias);
    // The key comes from the sequence as soon as the row is inserted, so it is already there when
    // the row is posted. A cancelled insert merely leaves a gap in the numbers.
    Q_UsuarioPreferencias->AfterInsert = [](db::Dataset& d) {
        d.FieldByName("ID_USUARIO_PREFERENCIAS").SetValue(rtl::Variant(ProximoSequencial("KORVA.SQ_USUARIO_PREFERENCIAS")));
    };
    // Makes a Post reach the database at once. ApplyUpdates has to come first: it sends the
    // pending row, and CommitUpdates then clears the cache of changes already sent.
    Q_UsuarioPreferencias->AfterPost = [](db::Dataset& d) {
        d.ApplyUpdates();
        d.CommitUpdates();
    };
}

// Builds the e-document parameters query for one company. colunasExtras is pasted directly after
// the last column, so it must be either an empty string or text that begins with a comma; it must
// not be null, because a std::string is made from it. The finance parameters are left-joined, so a
// company without them still gets its row, with ENVIAR_EMAIL_BOLETO as 0.
void TeDocTela::ConstroiParametros(const char* colunasExtras) {
    Q_Parametros = CriaConsulta(this, "Q_Parametros");
    Q_Parametros->SQL.SetText(
        "SELECT P.EDOC_USUARIO, P.EDOC_HOST, P.EDOC_PORTA, P.EDOC_GRUPO, P.EDOC_SENHA, P.EDOC_SERIE_SCAN,"
        "       P.EDOC_MOTIVOS_CONTINGENCIA, P.EDOC_DELIMITADOR, KORVA.SO_NUMERO(E.CGC) CNPJ, P.IMPRESSORAS_EDOC,"
        "       P.VERSAO_CTE_MODAL,"
        // The same authorisers as the mode list: SVC-AN serves CE, PA and PI too.
        "       " + expressaoSvcNFe("E.UF") + " SVC,"
        "       NVL(P.QTD_DIAS_NOTIFICACAO, 50) QTD_DIAS_NOTIFICACAO, E.CIDADE,"
        "       NVL(PF.ENVIAR_EMAIL_BOLETO, 0) ENVIAR_EMAIL_BOLETO, P.CODIGO_EMPRESA,"
        "       NVL(P.IDENTIFICACAO_AMBIENTE_NFE, 2) IDENTIFICACAO_AMBIENTE_NFE, P.ID_CSRT_RESP_TECNICO,"
        "       NVL(P.ENVIA_HASH_RESP_TECNICO, 0) ENVIA_HASH_RESP_TECNICO,"
        "       NVL(P.ATIVA_CONTROLE_EPEC, 0) ATIVA_CONTROLE_EPEC,"
        "       NVL(P.CONTROLE_EPEC_INTERVALO, 0) CONTROLE_EPEC_INTERVALO" + std::string(colunasExtras) +
        "  FROM KORVA_NFE.PARAMETROS P"
        "  JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA"
        "  LEFT JOIN KORVA_FIN.PARAMETROS PF ON PF.CODIGO_EMPRESA = P.CODIGO_EMPRESA"
        " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
}

// Joins three pieces of SQL. colunas must begin with SELECT and end with a comma, because more
// columns follow it. juncoes must begin with a space or line break, because it is pasted right
// after the alias N, and it has to define the aliases C (customer) and F (supplier) used in the
// columns, plus the filter, if there is one.
void TeDocTela::ConstroiNotasDestinadas(const char* colunas, const char* juncoes) {
    // A null F.CGC means that no supplier was joined: the row then shows the customer's code and
    // name, otherwise the supplier's. Situation letters outside the list read "Desconhecida". MODO
    // and PROTOCOLO are constants, there so that the edits of kFichaDFe have a column to read.
    Q_NotasDestinadas = CriaConsultaEmCache(this, "Q_NotasDestinadas",
        std::string(colunas) +
        "       DECODE(F.CGC, NULL, N.CODIGO_CLIENTE, N.CODIGO_FORNECEDOR) CODIGO_CLIENTE_FORNECEDOR,"
        "       DECODE(F.CGC, NULL, C.NOME, F.RAZAO_SOCIAL) NOME_CLIENTE_FORNECEDOR,"
        "       N.DATA_EMISSAO, N.VALOR_TOTAL,"
        "       DECODE(N.SITUACAO, 'A', 'Aberta', 'F', 'Fechada', 'C', 'Cancelada', 'R', 'Denegada',"
        "              'D', 'Divergencias', 'V', 'Advertencias', 'O', 'Ag. Análise', 'L', 'Análisado',"
        "              'Desconhecida') SITUACAO,"
        "       'Importação DFe' MODO, '-' PROTOCOLO, N.USUARIO, N.CODIGO_EMPRESA"
        "  FROM KORVA_MAT.NOTA_ENTRADA N" +
        juncoes);
    // Made together with the query because ConstroiAbasDocumento binds the DFe edits to this
    // source. That method therefore has to run after this one.
    DS_NotasDestinadas = std::make_unique<db::DataSource>(Q_NotasDestinadas);
    DS_NotasDestinadas->Name = "DS_NotasDestinadas";
}

// Builds the manifest grid on its tab, so the tab (ConstroiAbasDocumento) and DS_MDFe
// (ConstroiConsultasComuns) must exist already. selecionarMDFe later reads the marks and ids from
// this grid.
void TeDocTela::ConstroiGradeMDFe(Variante v) {
    // The comparison turns into an index, 0 for the manager and 1 for the native screen. It picks
    // the width below, and for the issuer's entity the title as well.
    const int i = v == Variante::Nativo;
    const struct {
        const char* campo;
        const char* titulo;
        int largura[2];
    } colunas[] = {
        {"MODELO_CODIGO_DOCUMENTO", "Mod", {35, 35}}, {"ESPECIE", "Esp", {40, 35}},
        {"SERIE", "Série", {40, 40}}, {"NUMERO_MDFE", "Documento", {75, 75}}, {"ID_MDFE", "MDFe", {60, 60}},
        {"DESCRICAO_SITUACAO", "Situação", {110, 100}}, {"MODO", "Modo", {90, 80}},
        {"DESCRICAO_TIPO_EMITENTE", "Tipo MDFe", {150, 120}},
        {"EMITENTE_ID_ENTIDADE", i ? "EMITENTE_ID_ENTIDADE" : "Emitente", {60, 60}},
        {"EMITENTE_RAZAO_SOCIAL", "Emitente", {200, 200}}, {"VEICULO1_PLACA", "Placa", {70, 70}},
        {"DATA_EMISSAO", "Emissão", {80, 80}}, {"TOTAL_VALOR_MERCADORIA_TRANSP", "Valor Carga", {90, 90}},
        {"USUARIO_CRIACAO", "Usuário Criação", {100, 100}}, {"TOTAL_QUANTIDADE_DOC", "Qtd Doc.", {60, 60}},
        {"USUARIO_CANCELAMENTO", "Usuário Cancelamento", {120, 120}},
        {"DATA_CANCELAMENTO", "Data Cancelamento", {100, 110}}, {"CHAVE_ACESSO", "Chave Acesso", {290, 290}},
    };
    grdMDFe = desenho::Grade(this, TabSheetMDFe, "grdMDFe", DS_MDFe.get(), {desenho::ColunaMarca});
    // For example, "MODO" is 90 wide on the manager's screen and 80 on the native one.
    for (const auto& c : colunas) grdMDFe->AddColumn(c.campo, c.titulo, c.largura[i]);
    // The manifest's id and its issuer's entity go with each row, unseen.
    for (int k = 0; k < grdMDFe->ColumnCount(); ++k)
        if (grdMDFe->Columns(k)->FieldName == "ID_MDFE" || grdMDFe->Columns(k)->FieldName == "EMITENTE_ID_ENTIDADE")
            grdMDFe->Columns(k)->Visible = false;
}

// One query serves four kinds of document. Each branch filters on a key parameter, and a null
// parameter matches no row, so the caller sets the key of its document and leaves the others null.
// The entry and exit note branches share ID_NOTA_FISCAL and may both answer for the same number;
// TIPO ('ne' or 'ns') tells them apart.
void TeDocTela::ConstroiObservacoes() {
    // The dialog saves it itself: its edits stay in memory.
    Q_Observacoes = CriaConsultaEmCache(this, "Q_Observacoes",
        "SELECT /*30823*/ 'ne' TIPO, NE.OBSERVACOES_ADICIONAIS OBSERVACOES, NE.ID_NOTA_FISCAL ID"
        "  FROM KORVA_MAT.NOTA_ENTRADA NE WHERE NE.ID_NOTA_FISCAL = :ID_NOTA_FISCAL"
        " UNION ALL "
        "SELECT 'ns' TIPO, NS.OBSERVACOES_CORPO OBSERVACOES, NS.ID_NOTA_FISCAL ID"
        "  FROM KORVA_MAT.NOTA_SAIDA NS WHERE NS.ID_NOTA_FISCAL = :ID_NOTA_FISCAL"
        " UNION ALL "
        "SELECT 'ct' TIPO, CT.OBSERVACOES_GERAIS OBSERVACOES, CT.ID_CTE ID"
        "  FROM KORVA_FIS.CTE CT WHERE CT.ID_CTE = :ID_CTE"
        " UNION ALL "
        "SELECT 'mdf' TIPO, M.INFORMACAO_COMPLEMENTAR OBSERVACOES, M.ID_MDFE ID"
        "  FROM KORVA_FIS.MDFE M WHERE M.ID_MDFE = :ID_MDFE");
    DS_Observacoes = std::make_unique<db::DataSource>(Q_Observacoes);
    DS_Observacoes->Name = "DS_Observacoes";
}

// Builds the selection buttons, the tabs and the two one-record views, and returns the NF-e access
// key edit to the caller. Needs DS_NotasDestinadas, and has to come before ConstroiGradeMDFe,
// which places its grid on TabSheetMDFe. The data source nfe stays the caller's; the edits just
// bind to it.
ui::DBEdit* TeDocTela::ConstroiAbasDocumento(Variante v, db::DataSource* nfe) {
    // Hints on the three selection buttons appear on the native screen only; the manager's get an
    // empty hint.
    const bool dicas = v == Variante::Nativo;
    Panel4 = desenho::Painel(this, this, "Panel4", ui::Align::alTop, 30);
    b_SelecionarTodos =
        Botao(this, Panel4, "b_SelecionarTodos", "Selecionar Todos", dicas ? "Selecionar Todos" : "", 4, 4, 110, 22);
    b_DesmarcarTodos =
        Botao(this, Panel4, "b_DesmarcarTodos", "Desmarcar Todos", dicas ? "Desmarcar Todos" : "", 118, 4, 110, 22);
    b_InverterSelecao = Botao(this, Panel4, "b_InverterSelecao", "Inverter Seleção",
                              dicas ? "Inverter Seleção" : "", 232, 4, 110, 22);
    // Two component names but one member, so the methods that hide or wire this button do not care
    // which screen they run on.
    btnExportaRomaneioExcel = Botao(this, Panel4, v == Variante::Nativo ? "btnExportaRomaneioExcel" : "btnExportarExcel",
                                    "Exportar para Excel", "", 346, 4, 120, 22);

    PageControl1 = desenho::Cria<ui::PageControl>(this, this, "PageControl1");
    desenho::Alinhado(PageControl1, ui::Align::alTop, 196);
    // The tabs are created here whatever document is to be shown; abreAbaNFSe, mostraAbaMDFe and
    // mostraDocumentoImportado later hide those that do not apply.
    TabSheetNFe = desenho::Aba(this, PageControl1, "TabSheetNFe", "NFe");
    TabSheetCTe = desenho::Aba(this, PageControl1, "TabSheetCTe", "CTe");
    TabSheetNFSe = desenho::Aba(this, PageControl1, "TabSheetNFSe", "NFSe");
    TabSheetRomaneio = desenho::Aba(this, PageControl1, "TabSheetRomaneio", "Romaneio");
    TabSheetOrdemCompra = desenho::Aba(this, PageControl1, "TabSheetOrdemCompra", "Ordem de Compra");
    TabSheetViagem = desenho::Aba(this, PageControl1, "TabSheetViagem", "Viagem");
    TabSheetMDFe = desenho::Aba(this, PageControl1, "TabSheetMDFe", "MDFe");
    // This caption is provisional: mostraDocumentoImportado replaces it with NFe or CTe according
    // to the document's species.
    TabSheetDFe = desenho::Aba(this, PageControl1, "TabSheetDFe", " DFe ");

    ui::DBEdit* chave = nullptr;
    for (const CampoFicha& c : kFichaNFe) {
        ui::DBEdit* e = CampoRotulado(this, TabSheetNFe, c.nome, c.rotulo, nfe, c.campo, c.l, c.t, c.w);
        e->ReadOnly = true;
        // The name is wrapped in a std::string because comparing two char pointers would compare
        // addresses and not text.
        if (std::string(c.nome) == "edtChaveAcesso") chave = e;
    }
    // One menu serves the key texts of both tabs, so it has to be created before DBText4 and
    // DBText18, which receive it.
    ppChaveAcesso = MenuChaveAcesso(this, "ppChaveAcesso", "CopiarChaveAcesso1", CopiarChaveAcesso1);
    DBText4 = TextoChaveAcesso(this, TabSheetNFe, "DBText4", nfe, "CHAVE_ACESSO", 8, 132, 330, ppChaveAcesso);
    // Starts at 500, just right of "edtFeitoPor", which ends at 344 + 150 = 494.
    // mostraDocumentoImportado hides the group as a whole.
    GroupCancelamento = desenho::Cria<ui::GroupBox>(this, TabSheetNFe, "GroupCancelamento", 500, 84, 480, 64);
    GroupCancelamento->Caption = "Cancelamento";
    CampoRotulado(this, GroupCancelamento, "edtProtocoloCancelamento", "Protocolo", nfe, "PROTOCOLO_CANCELAMENTO_DATA",
                  8, 14, 250)
        ->ReadOnly = true;
    CampoRotulado(this, GroupCancelamento, "edtUsuarioCancelamento", "Usuário", nfe, "USUARIO_CANCELAMENTO", 266, 14,
                  150)
        ->ReadOnly = true;

    for (const CampoFicha& c : kFichaDFe)
        CampoRotulado(this, TabSheetDFe, c.nome, c.rotulo, DS_NotasDestinadas.get(), c.campo, c.l, c.t, c.w)->ReadOnly =
            true;
    DBText18 = TextoChaveAcesso(this, TabSheetDFe, "DBText18", DS_NotasDestinadas.get(), "CHAVE_ACESSO_NFE", 8, 132,
                                330, ppChaveAcesso);
    // Null only if kFichaNFe no longer has a row named "edtChaveAcesso".
    return chave;
}

// Built hidden. mostraPainelNFSe shows either this panel or Panel1, depending on whether the
// company issues the documents or only prints them.
void TeDocTela::ConstroiPainelImpressao(Variante v) {
    Pnl_Impressao = desenho::Painel(this, this, "Pnl_Impressao", ui::Align::alTop, 64);
    Pnl_Impressao->Visible = false;
    ConstroiControles(*this, Pnl_Impressao, kPainelImpressao, v == Variante::Nativo);
}

// Has to run before ConstroiComandosViagem, which adds buttons to Panel1. The height given here
// also counts later: mostraPainelNFSe subtracts it from the window when the panel is hidden.
void TeDocTela::ConstroiPainelComandos(Variante v, int altura) {
    Panel1 = desenho::Painel(this, this, "Panel1", ui::Align::alTop, altura);
    ConstroiControles(*this, Panel1, kPainelComandos, v == Variante::Nativo);
}

// The timer starts disabled, so it cannot fire before the caller has set its handler and enabled
// it. The form is its owner, so the caller must not delete it.
ui::Timer* TeDocTela::CriaTimer(const char* nome, int intervalo) {
    auto* t = new ui::Timer(this);
    t->Name = nome;
    t->Enabled = false;
    t->Interval = intervalo;
    return t;
}

// The group takes whatever room the top-aligned panels leave, and the log fills the group.
void TeDocTela::ConstroiProgresso() {
    GroupBoxProgresso = desenho::Grupo(this, this, "GroupBoxProgresso", "Progresso", ui::Align::alClient, 0);
    RichProgresso = desenho::Cria<ui::ColorLog>(this, GroupBoxProgresso, "RichProgresso");
    RichProgresso->Align = ui::Align::alClient;
    // A second name for the same control, not a second log: clearing one clears the other.
    MemoLog = RichProgresso;
}

// Hooks up the events common to both screens. It dereferences the controls and queries at once, so
// it has to run after they exist, among them Q_NFe, Q_OrdemCompra, Q_Romaneio and
// btnAtualizaStatus, which have to be in place as well as what the Constroi methods create.
void TeDocTela::LigaEventosComuns() {
    OnCreate = [this](ui::Component* s) { FormCreate(s); };
    OnShow = [this](ui::Component* s) { FormShow(s); };
    OnClose = [this](ui::Component* s, ui::CloseAction& a) { FormClose(s, a); };
    // These three lists share one handler because each has a VALOR_TOTAL column to format.
    for (db::Query* q : {Q_NFe, Q_OrdemCompra, Q_NotasDestinadas})
        q->AfterOpen = [this](db::Dataset& d) { Q_NFeAfterOpen(d); };
    Q_Romaneio->AfterOpen = [this](db::Dataset& d) { Q_RomaneioAfterOpen(d); };
    Q_Romaneio->AfterScroll = [this](db::Dataset& d) { Q_RomaneioAfterScroll(d); };
    Q_Cte->AfterOpen = [this](db::Dataset& d) { Q_CteAfterOpen(d); };
    Q_MDFe->AfterOpen = [this](db::Dataset& d) { Q_MDFeAfterOpen(d); };
    Q_Viagem->AfterScroll = [this](db::Dataset& d) { Q_ViagemAfterScroll(d); };
    PageControl1->OnChange = ui::Bind(this, &TeDocTela::PageControl1Change);
    // The table copies the button pointers as they are at this moment; a button created later
    // would not be wired. btnDocumentos and btnDocumentosPy map to the same command, so the two
    // panels behave alike there. The trip buttons are absent because ConstroiComandosViagem wires
    // its own.
    const struct {
        ui::SpeedButton* botao;
        void (TeDocTela::*comando)(ui::Component*);
    } comandos[] = {
        {b_SelecionarTodos, &TeDocTela::b_SelecionarTodosClick},
        {b_DesmarcarTodos, &TeDocTela::b_DesmarcarTodosClick},
        {b_InverterSelecao, &TeDocTela::b_InverterSelecaoClick},
        {btnExportaRomaneioExcel, &TeDocTela::btnExportaRomaneioExcelClick},
        {btnEnvia, &TeDocTela::btnEnviaClick},
        {btnResolve, &TeDocTela::btnResolveClick},
        {btnCancela, &TeDocTela::btnCancelaClick},
        {btnReenvia, &TeDocTela::btnReenviaClick},
        {btnInutiliza, &TeDocTela::btnInutilizaClick},
        {btnAtualizaStatus, &TeDocTela::btnAtualizaStatusClick},
        {btnExporta, &TeDocTela::btnExportaClick},
        {btnDocumentos, &TeDocTela::btnDocumentosClick},
        {btnDocumentosPy, &TeDocTela::btnDocumentosClick},
        {BtnCertificados, &TeDocTela::BtnCertificadosClick},
        {btnTermoCompromisso, &TeDocTela::btnTermoCompromissoClick},
        {BtnMonitoramento, &TeDocTela::BtnMonitoramentoClick},
        {btnEncerra, &TeDocTela::btnEncerraClick},
        {btnInserirCondutor, &TeDocTela::btnInserirCondutorClick},
    };
    for (const auto& c : comandos) c.botao->OnClick = ui::Bind(this, c.comando);
    // Both key texts open the shared menu through the same handler, which tells them apart by its
    // Sender.
    DBText4->OnClick = ui::Bind(this, &TeDocTela::DBText4Click);
    DBText18->OnClick = ui::Bind(this, &TeDocTela::DBText4Click);
    CopiarChaveAcesso1->OnClick = ui::Bind(this, &TeDocTela::CopiarChaveAcesso1Click);
}

// The mask groups thousands and keeps two decimals: 1234.5 shows as 1,234.50, with the separators
// of the locale. It is set after opening because the fields have to exist first.
void TeDocTela::Q_NFeAfterOpen(db::Dataset& DataSet) {
    FormataColunas(DataSet, {"VALOR_TOTAL"}, "#,0.00");
}

void TeDocTela::DBText4Click(ui::Component* Sender) { ppChaveAcesso->Popup(Sender); }

// The sender here is the menu item and not the key text that was clicked, so the menu itself is
// handed on.
void TeDocTela::CopiarChaveAcesso1Click(ui::Component*) { copiarChaveAcesso(*ppChaveAcesso); }

// Runs the base form's creation first, then sets the starting state. The billing date values are
// cleared here, so parametroControleDataFaturamento must be called after creation or its first two
// values are lost.
void TeDocTela::FormCreate(ui::Component* Sender) {
    TF_Single_Form5::FormCreate(Sender);
    // Keeps the original text of the statement. It has to be read before criaInclusaoPlugBoleto,
    // which hands out a pointer to this copy.
    FSQLPlugBoleto = Q_ParametrosPlugBoleto->SQL.Text();
    criaInclusaoPlugBoleto();
    FSemControle = false;
    vParametroDataFaturamento = 0;
    vDataFaturamento.clear();
    // Both flags start false, which lets recusaCancelamentoBloqueado pass until something sets
    // them.
    V_ValidaSigSifApuracaoFechamentoAbate = false;
    V_ExistGuiaRecolhimento = false;
    // The tab of imported documents stays hidden until mostraDocumentoImportado asks for it.
    TabSheetDFe->TabVisible = false;
}

// Packs what the boleto inclusion needs from this form. The pack holds raw pointers and callbacks
// that capture the form, so the object must not outlive it; keeping it in a member of the form
// sees to that. The log and the queries must already exist, because their pointers are copied
// here.
void TeDocTela::criaInclusaoPlugBoleto() {
    TelaPlugBoleto tela;
    tela.tela = this;
    tela.log = [this](const std::string& t, ui::TColor c) { exibirLog(t, c); };
    tela.progresso = RichProgresso;
    tela.parametros = Q_ParametrosPlugBoleto;
    // Passed by address and not copied, so the receiver sees the form's own string, including
    // later changes to it.
    tela.sqlParametros = &FSQLPlugBoleto;
    tela.romaneios = Q_Romaneio;
    tela.nfe = Q_NFe;
    // A tab counts as current only when it is both visible and the active page, the same rule
    // abaNFSeAtiva and abaMDFeAtiva follow.
    tela.abaRomaneio = [this] { return TabSheetRomaneio->TabVisible() && PageControl1->ActivePage() == TabSheetRomaneio; };
    tela.abaNFe = [this] { return TabSheetNFe->TabVisible() && PageControl1->ActivePage() == TabSheetNFe; };
    inclusaoPlugBoleto = std::make_unique<TInclusaoPlugBoleto>(std::move(tela));
}

// Gives the receipt code access to this form through callbacks instead of the form itself. They
// look up the controls and the query when called, so they follow later changes, and lblAmbiente
// and RichProgresso may still be null when the object is made. They capture the form and are valid
// only while it lives.
TelaCupom TeDocTela::telaCupom() {
    TelaCupom tela;
    tela.rotuloAmbiente = [this] { return lblAmbiente ? lblAmbiente->Caption() : std::string(); };
    tela.exibirLog = [this](const std::string& texto, ui::TColor cor) { exibirLog(texto, cor); };
    tela.parametros = [this] { return Q_Parametros; };
    tela.verificarCertificadoVencido = [this](const std::string& resposta) {
        return verificarCertificadoVencido(resposta);
    };
    tela.limparProgresso = [this] {
        if (RichProgresso) RichProgresso->Clear();
    };
    return tela;
}

// Prints the commitment term with the document configured in the sales parameters. If that query
// is already open its current row is used and origem is not consulted. If it is closed, it is
// opened for the company of origem, or for company 0 when origem is null.
void TeDocTela::imprimeTermoCompromisso(db::Dataset* origem) {
    if (!Q_ParametrosVendas->Active()) {
        Q_ParametrosVendas->ParamByName("CODIGO_EMPRESA")
            .SetValue(rtl::Variant(origem ? Numero(origem->FieldByName("CODIGO_EMPRESA")) : 0.0));
        Q_ParametrosVendas->Open();
    }
    // No parameter row and a row with an empty document id both end up as a value that fails the
    // test below.
    const rtl::Variant documento = Q_ParametrosVendas->IsEmpty()
                                       ? rtl::Variant::Null()
                                       : Q_ParametrosVendas->FieldByName("ID_DOCUMENTO_TERMO_COMPROMISSO").AsVariant();
    // The load selection is gathered only when a document is configured. List 1 is emptied first
    // so that ids from an earlier command do not join this print. The final call is made in either
    // case and receives the null value when nothing is configured.
    if (!documento.IsNullOrEmpty()) {
        LimpaClausulaIn(1);
        selecionarRomaneios();
    }
    ImprimeTermoCompromisso(documento);
}

bool TeDocTela::abaNFSeAtiva() { return TabSheetNFSe->TabVisible() && PageControl1->ActivePage() == TabSheetNFSe; }

bool TeDocTela::abaMDFeAtiva() { return TabSheetMDFe->TabVisible() && PageControl1->ActivePage() == TabSheetMDFe; }

// The selected service invoices go into Q_NFeSelecionada, the query named for the NF-e selection,
// so the result replaces whatever was selected there before.
db::Query* TeDocTela::selecionarNFSe() { return NFSe().selecionarNFSe(*Q_NFSe, *Q_NFeSelecionada); }

// Sets the status area to the fixed state of the NFS-e tab. The button doubles as the guard: it is
// disabled on entry and left disabled, so a repeated call returns at the first line until
// something enables the button again.
void TeDocTela::atualizarStatusNFSe() {
    if (!btnAtualizaStatus->Enabled()) return;
    btnAtualizaStatus->Enabled = false;
    try {
        verificarCertificadoVencido("");
        // The tab has no authority status to ask for: the labels are fixed
        // and the command stays off (its timer does not run).
        btnAtualizaStatus->Enabled = false;
        lblAmbiente->Caption = "Produção";
        // Index 0 exists only when the list has items, hence the count test.
        if (comboModo->Items.Count() > 0) comboModo->ItemIndex = 0;
        comboModo->Enabled = false;
        GroupBoxMotivoContingencia->Visible = false;
        lblStatusSefaz->Caption = "-";
        lblStatusScan->Caption = "-";
        TimerAtualizaStatus->Enabled = false;
    } catch (const rtl::EAbort&) {
        // EAbort is the silent cancel, so it passes unchanged. Wrapping it like the other
        // exceptions would turn a cancel into an error message.
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(e.what());
    }
}

// Switches the screen to one service invoice and returns whether it was found. When it was not,
// the user has been warned, but the tabs have already been switched and the other lists closed, so
// the caller cannot treat false as "nothing changed".
bool TeDocTela::abreAbaNFSe(int id_nota_fiscal) {
    for (ui::TabSheet* aba : {TabSheetMDFe, TabSheetCTe, TabSheetOrdemCompra, TabSheetRomaneio, TabSheetViagem,
                              TabSheetNFe, TabSheetDFe})
        aba->TabVisible = false;
    // Made visible before it becomes the active page; the other tabs have just been hidden.
    TabSheetNFSe->TabVisible = true;
    PageControl1->ActivePage = TabSheetNFSe;
    btnExportaRomaneioExcel->Visible = false;
    btnComprovante->Visible = false;
    // The company and the lists the commands work on are those of the notes.
    for (db::Query* q : {Q_NFe, Q_NotasDestinadas, Q_Romaneio, Q_OrdemCompra, Q_Cte, Q_Viagem, Q_MDFe}) q->Close();
    ReabrePor(Q_NFSe, "ID_NOTA_FISCAL", rtl::Variant(id_nota_fiscal));
    Panel4->Visible = true;
    if (!Q_NFSe->IsEmpty()) return true;
    ui::MessageDlg("Nenhum documento eletrônico (Próprio) a ser gerenciado", ui::MsgDlgType::mtWarning, ui::mbOK);
    return false;
}

// Shows the command panel when the documents are issued electronically and the print-only panel
// otherwise. acrescimo is the extra height the calling screen wants in either case.
void TeDocTela::mostraPainelNFSe(bool emite, int acrescimo) {
    Panel1->Visible = emite;
    Pnl_Impressao->Visible = !emite;
    if (emite) {
        Height = 600 + acrescimo;
        return;
    }
    // The hidden panel still reports its height, and the window shrinks by it. With a panel of 130
    // and no extra, the window becomes 607 - 130 = 477.
    Height = 607 + acrescimo - Panel1->Height();
    // Form cancelling is switched off on this tab; the other print-only buttons keep their state.
    btnCancelaFormularioPy->Enabled = false;
}

// Sends the status refresh to the method of the current tab. Tabs without a test of their own,
// such as loads or trips, fall through to the NF-e one. For a company with country code 5860 it
// does nothing; that is the same test by which habilitaComandosDocumentos picks the print-only
// buttons.
void TeDocTela::atualizarStatusFacade() {
    if (Numero(BuscaConfiguracao("CODIGO_PAIS_EMPRESA")) == 5860) return;
    try {
        if (abaMDFeAtiva())
            atualizarStatusMDFe();
        else if (abaCTeAtiva())
            atualizarStatusCTe();
        else if (abaNFSeAtiva())
            atualizarStatusNFSe();
        else
            atualizarStatusNFe();
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // A failed refresh ends as a red line in the log and goes no further, so the caller
        // carries on. Only EAbort gets out.
        exibirLog(e.what(), ui::clRed);
    }
}

// Turns the document commands on or off for the panel in use: habilitarBotoes handles the general
// case, and for country code 5860 the five print-only buttons are set directly.
void TeDocTela::habilitaComandosDocumentos(bool ligar) {
    if (Numero(BuscaConfiguracao("CODIGO_PAIS_EMPRESA")) != 5860) {
        habilitarBotoes(ligar, false);
        return;
    }
    for (ui::Control* c : std::initializer_list<ui::Control*>{btnImprimePy, btnCancelaIntegralPy, btnCancelaFormularioPy,
                                                               btnComprovantePy, btnDocumentosPy})
        c->Enabled = ligar;
}

// Puts the selected CT-e ids into list 16, opens the print dialog and then goes on to the freight
// letter step. The list is emptied first, outside the try, so a failure to empty it stops the
// command instead of mixing old ids with new ones.
void TeDocTela::imprimeDocumentosTransporte() {
    LimpaClausulaIn(16);
    try {
        db::Query* cte = selecionarCTe();
        for (cte->First(); !cte->Eof(); cte->Next()) InsereClausulaIn(16, cte->FieldByName("ID_CTE").AsVariant());
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception&) {
        // A CT-e that could not be listed is left out of the prints.
    }
    auto* f = ui::Create<TF_eDocImpressaoDocumentos>(this);
    F_eDocImpressaoDocumentos = f;
    {
        // Releases the dialog even if ShowModal throws. The global pointer is cleared before the
        // form is freed, so nobody can read it as a dangling pointer, and only if it still refers
        // to this dialog.
        rtl::ScopeExit libera([f] {
            if (F_eDocImpressaoDocumentos == f) F_eDocImpressaoDocumentos = nullptr;
            f->Free();
        });
        f->ShowModal();
    }
    // Reached only after the dialog has closed normally and been freed; an exception from it skips
    // this step.
    geraNotaEntradaCartaFrete();
}

// Asks for the certificate's expiry through executa, then fills the two labels. horizonte is the
// number of days that triggers the warning, soData drops the time of day, and cor is the label's
// colour when there is no warning. Failures other than EAbort are shown in a dialog and not passed
// on, so the screen can go on opening.
void TeDocTela::mostraVencimentoCertificado(const std::function<std::string(const gerenciador::Requisicao&)>& executa,
                                            gerenciador::Documento documento, int horizonte, bool soData,
                                            ui::TColor cor) {
    try {
        // Without a parameter row the request still goes out, with empty group, CNPJ and city.
        const bool comParametros = ComLinha(Q_Parametros);
        auto parametro = [&](const char* coluna) {
            return comParametros ? TextoAparado(Q_Parametros->FieldByName(coluna)) : std::string();
        };
        const std::string resposta = rtl::Trim(executa(
            gerenciador::modoCertificado(documento, parametro("EDOC_GRUPO"), parametro("CNPJ"), parametro("CIDADE"))));
        // Checked before the answer is used, so that an error text is not shown or parsed as a
        // date.
        validaException(resposta);
        if (resposta.empty()) {
            lblInfoCertificado->Caption = "Data de Validade do Certificado não encontrada!";
            return;
        }
        // Copy counts from 1, so this takes the ten characters of the DD/MM/YYYY part. The query
        // below still gets the full answer, because its mask expects the time as well.
        lblInfoDataCertificado->Caption = soData ? rtl::Copy(resposta, 1, 10) : resposta;
        // Red only while a warning stands: a later opening may find a renewed one.
        lblInfoDataCertificado->Font.Color = cor;
        // Counts by the database's clock and in whole days: both sides are truncated, so a
        // certificate that expires tomorrow gives 1 at any hour of today.
        const rtl::Variant dias =
            ValorConsulta("SELECT TRUNC(TO_DATE(:VENCIMENTO, 'DD/MM/YYYY HH24:MI:SS')) - TRUNC(SYSDATE) DIAS FROM DUAL",
                          {{"VENCIMENTO", rtl::Variant(resposta)}});
        // A null count is treated as 0 days left, which falls on the warning side for any positive
        // horizon.
        const int restam = dias.IsNullOrEmpty() ? 0 : static_cast<int>(dias.AsFloat());
        lblInfoCertificado->Caption = avisoVencimentoCertificado(restam, horizonte);
        // The limit itself is not red: with a horizon of 30, 29 days turn red and 30 do not. An
        // expired certificate gives a negative number and is red too.
        if (restam < horizonte) lblInfoDataCertificado->Font.Color = ui::clRed;
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ui::MessageDlg("Não foi possível localizar o certificado digital. Favor verifique o cadastro no Vovaviv oZer!\r" +
                           std::string(e.what()),
                       ui::MsgDlgType::mtError, ui::mbOK);
    }
}

// Tells the user about a failed cancellation and then throws, so it does not return normally and
// code after the call is not reached. A company with UTILIZA_NFE set is pointed to the log; for
// the others the dialog carries the error text itself.
void TeDocTela::falhaCancelamentoNFe(const std::string& texto) {
    // Opens the sales parameters only if they are still closed, for the company of the current
    // Q_Parametros row, so that query has to be open by then.
    if (!Q_ParametrosVendas->Active()) {
        Q_ParametrosVendas->ParamByName("CODIGO_EMPRESA")
            .SetValue(rtl::Variant(Numero(Q_Parametros->FieldByName("CODIGO_EMPRESA"))));
        Q_ParametrosVendas->Open();
    }
    if (Numero(Q_ParametrosVendas->FieldByName("UTILIZA_NFE")) != 0)
        ui::MessageDlg("Ocorreu um erro durante o cancelamento da NFe.\rVerifique a mensagem destacada em vermelho "
                       "no campo \"Progresso\" !",
                       ui::MsgDlgType::mtError, ui::mbOK);
    else
        ui::MessageDlg("Ocorreu um erro durante o cancelamento da NFe.\rSegue abaixo o erro retornado.\r" + texto,
                       ui::MsgDlgType::mtError, ui::mbOK);
    throw rtl::Exception(texto);
}

// Refuses a selection that mixes types 0 and 1. Three notes of type 0 pass; three of type 0 and
// one of type 1 do not. Other types are not counted, and an empty selection passes. The cursor is
// left at the end, so the caller has to go back to the first row before using the selection.
bool TeDocTela::umTipoDeNotaPorEnvio(db::Dataset& selecao) {
    int entradas = 0, devolucoes = 0;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        const int tipo = static_cast<int>(Numero(selecao.FieldByName("TIPO_DOCUMENTO")));
        if (tipo == 1) ++devolucoes;
        if (tipo == 0) ++entradas;
    }
    if (entradas == 0 || devolucoes == 0) return true;
    ui::MessageDlg("Por favor, selecione e envie primeiro a Nota de Entrada e depois a Nota de Devolução!",
                   ui::MsgDlgType::mtError, ui::mbOK);
    return false;
}

// Builds the two CT-e checking reports on the same queries. The header and the repeated block of
// the RCT come from the caller, because the screens differ there; the detail handler
// ppDetailBand4BeforePrint is shared with the DACTE.
void TeDocTela::ConstroiConferenciaCTe(std::function<void()> cabecalhoRCT,
                                       std::function<void(report::Band&)> blocoRCT) {
    // The queries are created first: the next line hooks an event on Q_DacteConferencia.
    CriaConsultasConferenciaCTe(this, Q_DacteConferencia, Q_DocDacte, Q_ServicoDacte, Q_DacteTransportador);
    Q_DacteConferencia->AfterOpen = [this](db::Dataset& d) { Q_DacteConferenciaAfterOpen(d); };
    DacteConferencia = std::make_unique<report::BandedReport>();
    ppImageDacte = MontaConferenciaCTe(
        *DacteConferencia, "DACTE",
        {"ppHeaderBand1", "ppImageDacte", "ppDetailBand4", "ppDetailBand6", [this] { ppHeaderBand1BeforePrint(); },
         [this] { ppDetailBand4BeforePrint(); }, [this](report::Band& b) { ppDetailBand6BeforePrint(b); }});
    ppRCT = std::make_unique<report::BandedReport>();
    // The builder returns the report's logo image. It is kept because ppRCTBeforePrint loads the
    // logo into it at the start of a run.
    ppImage4 = MontaConferenciaCTe(*ppRCT, "RCT",
                                   {"ppHeaderBand7", "ppImage4", "ppDetailBand15", "ppDetailBand16",
                                    std::move(cabecalhoRCT), [this] { ppDetailBand4BeforePrint(); }, std::move(blocoRCT)});
    ppRCT->BeforePrint = [this](report::BandedReport& s) { ppRCTBeforePrint(s); };
}

// Builds the NF-e and NFS-e checking reports. Both read Q_DanfeConferenciaFatura, which is
// dereferenced here and so must already exist. Each keeps its own logo image and its own band
// handlers.
void TeDocTela::ConstroiConferenciaNFe() {
    Relatorio = std::make_unique<report::BandedReport>();
    ppImage2 = MontaConferenciaNFe(
        *Relatorio, *Q_DanfeConferenciaFatura, [this] { ppGroupHeaderBand2BeforePrint(); },
        [this] { ppDetailBand2BeforePrint(); });
    Relatorio->BeforePrint = [this](report::BandedReport& s) { RelatorioBeforePrint(s); };
    RelatorioNFSe = std::make_unique<report::BandedReport>();
    ppImage5 = MontaConferenciaNFSe(
        *RelatorioNFSe, *Q_DanfeConferenciaFatura, [this] { ppGroupHeaderBand9BeforePrint(); },
        [this] { ppDetailBand19BeforePrint(); });
    RelatorioNFSe->BeforePrint = [this](report::BandedReport& s) { RelatorioNFSeBeforePrint(s); };
}

// Turns the marks in the grid into a dataset of the chosen manifests. The ids go to list 1, which
// is emptied first and is the one selecaoNaSituacaoDaOperacao counts over, so a new selection
// replaces the previous one. With no row marked, the list stays empty.
db::Query* TeDocTela::selecionarMDFe() {
    LimpaClausulaIn(1);
    for (int linha = 0; linha < grdMDFe->RowCount(); ++linha)
        if (grdMDFe->RowValue(linha, "SEL").AsString() == "1")
            InsereClausulaIn(1, rtl::Variant(Numero(grdMDFe->RowValue(linha, "ID_MDFE"))));
    // Closed and reopened because an open query would keep the rows of the previous selection.
    Q_MDFeSelecionado->Close();
    Q_MDFeSelecionado->Open();
    Q_MDFeSelecionado->First();
    return Q_MDFeSelecionado;
}

// Has to run before encerrarImpressaoDocumentos, which dereferences both reports. The returned
// images are kept so that the logo can be loaded when a run begins.
void TeDocTela::ConstroiVouchers() {
    ppVoucher = std::make_unique<report::BandedReport>();
    ppImage7 = MontaVoucher(*ppVoucher);
    ppVoucher->BeforePrint = [this](report::BandedReport& s) { ppVoucherBeforePrint(s); };
    ValePallet = std::make_unique<report::BandedReport>();
    ppImage9 = MontaValePallet(*ValePallet);
    ValePallet->BeforePrint = [this](report::BandedReport& s) { ValePalletBeforePrint(s); };
}

// The counter restarts with each run, so printing after a preview does not continue from the
// preview's count.
void TeDocTela::ppRCTBeforePrint(report::BandedReport&) {
    contadorImpressaoDacte = 0;
    CarregaLogotipoRelatorio(ppImage4);
}

void TeDocTela::ppVoucherBeforePrint(report::BandedReport&) { CarregaLogotipoRelatorio(ppImage7); }

void TeDocTela::ValePalletBeforePrint(report::BandedReport&) { CarregaLogotipoRelatorio(ppImage9); }

// Runs a change of mode and says whether it went through. On false the user has already seen the
// reason, so the caller only needs to restore its own state.
bool TeDocTela::trocaModo(const std::function<void()>& troca) {
    try {
        troca();
        return true;
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ui::MessageDlg(std::string("Problemas ao alterar Modo! Verifique a mensagem em vermelho no campo Progresso!\r") +
                           e.what(),
                       ui::MsgDlgType::mtError, ui::mbOK);
        return false;
    }
}

// Switches the screen to the manifest tab. The print and preview buttons are placed by the caller
// because the two screens lay them out differently. btnInutiliza is hidden, which frees its place
// on the second row.
void TeDocTela::mostraAbaMDFe(int esquerdaPreview, int esquerdaImprime) {
    for (ui::TabSheet* aba :
         {TabSheetCTe, TabSheetNFSe, TabSheetOrdemCompra, TabSheetRomaneio, TabSheetNFe, TabSheetViagem, TabSheetDFe})
        aba->TabVisible = false;
    TabSheetMDFe->TabVisible = true;
    PageControl1->ActivePage = TabSheetMDFe;
    Panel4->Visible = true;
    btnExportaRomaneioExcel->Visible = false;
    for (ui::Control* c : {btnEncerra, btnPreview, btnExporta}) c->Visible = true;
    for (ui::Control* c : {btnInserirCondutor, btnComprovante, btnInutiliza, btnDocumentos, btnTermoCompromisso,
                           BtnCertificados})
        c->Visible = false;
    LblDanfeDacte->Caption = "DAMDFE";
    // Set explicitly because mostraDocumentoImportado moves this caption to 14.
    LblDanfeDacte->Left = 350;
    btnPreview->Left = esquerdaPreview;
    btnImprime->Left = esquerdaImprime;
}

// Records the insurance of the selected CT-es. The refusal comes before the log is cleared, so a
// refused click leaves earlier messages in view. Here EAbort is swallowed like the rest: this is
// the end of the command, and a cancel simply finishes it.
void TeDocTela::btnAverbarSeguroClick(ui::Component*) {
    if (FSemControle) {
        ui::MessageDlg("Atenção! \"Não poder ser efetuada a Averbação do Documento Fiscal\"! Processo sem Controle.",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    RichProgresso->Clear();
    exibirLog("Iniciando processo de Averbação Seguro CTe...", ui::clBlack);
    try {
        db::Query* selecao = selecionarCTe();
        averbaSeguroSelecao(*selecao);
        // Marks the selection again, but only when the run came back normally; an escaping
        // exception skips it.
        remarcaSelecaoCTe(*selecao);
    } catch (const rtl::EAbort&) {
    } catch (const std::exception&) {
        // The run logs its own failures; what escapes it is dropped.
    }
}

// Adds the two trip buttons to Panel1, so that panel must exist. Their tops, 50 and 96, are those
// of the second and third button rows in kPainelComandos. Both start hidden and are wired here.
void TeDocTela::ConstroiComandosViagem(int esquerdaDesfazer, int esquerdaObservacoes) {
    btnDesfazerFaturamentoCTe = desenho::Botao(this, Panel1, "btnDesfazerFaturamentoCTe", "Desfazer Manifestação", "",
                                               esquerdaDesfazer, 50, 150, 25);
    btnDesfazerFaturamentoCTe->Visible = false;
    btnDesfazerFaturamentoCTe->OnClick = ui::Bind(this, &TeDocTela::btnDesfazerFaturamentoCTeClick);
    btnObservacoesViagem =
        desenho::Botao(this, Panel1, "btnObservacoesViagem", "Observações", "", esquerdaObservacoes, 96, 80, 25);
    btnObservacoesViagem->Visible = false;
    btnObservacoesViagem->OnClick = ui::Bind(this, &TeDocTela::btnObservacoesViagemClick);
}

// Checks the two blocks in turn, slaughter date first. With both flags false it returns without a
// message. It gives no result of its own, so a refusal reaches the caller only through Recusa.
void TeDocTela::recusaCancelamentoBloqueado() {
    if (V_ValidaSigSifApuracaoFechamentoAbate)
        Recusa("Atenção! Operação não permitida, Data de Abate está fechada na Apuração do Mapa de Abate SIGSIF. Caso "
               "seja necessário reabra a apuração.!",
               ui::MsgDlgType::mtWarning);
    if (V_ExistGuiaRecolhimento)
        Recusa("Atenção! Operação não permitida, Nota(s) de Entrada de Acerto selecionada(s) possui(em) Guia(s) de "
               "Recolhimento de ICMS vinculada(s). Deverá excluir todas as Guia Recolhimento ICMS Antes de prosseguir "
               "com o cancelamento.",
               ui::MsgDlgType::mtWarning);
}

// Returns null when nothing is selected. The user has been told by then, so the caller just stops.
db::Query* TeDocTela::selecaoComprovante() {
    db::Query* selecao = selecionarNFe();
    if (!selecao->IsEmpty()) return selecao;
    ui::MessageDlg("Nenhum Documento Selecionado para Impressão do Comprovante!", ui::MsgDlgType::mtWarning, ui::mbOK);
    return nullptr;
}

// Meant for after the printing, since the message says the other documents were printed. An empty
// list shows nothing.
void TeDocTela::avisaComprovantesRecusados(const std::vector<std::string>& recusadas) {
    if (recusadas.empty()) return;
    ui::MessageDlg("Os Documentos " + JuntaNumerosImpressao(recusadas) +
                       " não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!\r"
                       "OS outros Documentos Selecionados foram impressos!",
                   ui::MsgDlgType::mtWarning, ui::mbOK);
}

// Runs one statement in its own transaction. On failure the message is erro followed by the
// database's text; the prefixes passed end in \r, so the two stand on separate lines. EAbort
// passes without the prefix.
void TeDocTela::GravaNotaEnvio(const std::string& erro, const std::string& sql, const Binds& binds) {
    try {
        EmTransacao(db::Database::Get("Data_Base"), [&] { ExecutaComando(sql, binds); });
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(erro + e.what());
    }
}

// Shortcut for statements with a single parameter, which has to be called :id_nota in the SQL.
void TeDocTela::GravaNotaEnvio(const std::string& erro, const std::string& sql, double idNota) {
    GravaNotaEnvio(erro, sql, Binds{{"id_nota", rtl::Variant(idNota)}});
}

// Also records the database user as the one who transmitted. setarSituacaoNFeDigitacao sets the
// situation back to 'D' but leaves that user in place.
void TeDocTela::setarSituacaoNFeProcessamento(double id) {
    GravaNotaEnvio("Problemas ao setar a NFe em processamento\r",
                   "UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'P', USUARIO_TRANSMISSAO = TRIM(USER)"
                   " WHERE ID_NOTA_FISCAL = :id_nota",
                   id);
}

void TeDocTela::setarSituacaoNFeDigitacao(double id) {
    GravaNotaEnvio("Problemas ao setar a NFe em digitação\r",
                   "UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = :id_nota", id);
}

// Denial goes through the package procedure and not a plain update, so the rules it involves stay
// in the database.
void TeDocTela::setarSituacaoNFeDenegada(double id) {
    GravaNotaEnvio("Problemas ao setar a situação da NFe para Denegada!\r",
                   "BEGIN KORVA_NFE.PKG_NOTA_FISCAL.DENEGAR_NFE_FACADE(:id_nota); END;", id);
}

// Returns nothing: an error raised by the procedure is the negative answer, and it arrives as an
// exception.
void TeDocTela::validarRegraTransportadora(double id) {
    GravaNotaEnvio("Problemas na Validação\r", "BEGIN KORVA_NFE.PKG_NOTA_FISCAL.VALIDAREGRATRANSPORTADORA(:id_nota); END;",
                   id);
}

// Checks that the selection fits the command: 'E' (send) expects situation 'D', 'R' (resolve)
// expects 'P'. The documents counted are those in list 1, not the rows of selecionados, which is
// tested only for being empty; the selection method must therefore have filled that list just
// before.
bool TeDocTela::selecaoNaSituacaoDaOperacao(db::Dataset& selecionados, const std::string& operacao,
                                            const std::string& documento) {
    bool ok = true;
    if (selecionados.IsEmpty()) {
        ui::MessageDlg("Atenção! Selecione um " + documento + " para prosseguir! ", ui::MsgDlgType::mtWarning,
                       ui::mbOK);
        ok = false;
    }
    // The text also chooses the table: exactly "CTe" means CT-e, anything else is counted as a
    // manifest.
    const bool cte = documento == "CTe";
    // Counts the documents that do not fit. A null situation is read as a blank and so counts as
    // wrong. A CT-e must also be closed: when sending one closed in 'D', one open in 'D' and one
    // closed in 'P', the count is 2. Manifests have no such condition.
    const rtl::Variant fora = ValorConsulta(
        cte ? "SELECT COUNT(*) FROM KORVA_FIS.CTE C"
              " WHERE C.ID_CTE IN (SELECT CI.NUMERO FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = 1)"
              "   AND (NVL(C.SITUACAO, ' ') <> DECODE(:operacao, 'E', 'D', 'R', 'P') OR NVL(C.FECHADO, 0) = 0)"
            : "SELECT COUNT(*) FROM KORVA_FIS.MDFE M"
              " WHERE M.ID_MDFE IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 1)"
              "   AND NVL(M.SITUACAO_MDFE, ' ') <> DECODE(:operacao, 'E', 'D', 'R', 'P')",
        {{"operacao", rtl::Variant(operacao)}});
    if (Numero(fora) > 0) {
        ui::MessageDlg(operacao == "E" ? "Atenção! Somente é permitido enviar " + documento +
                                             (cte ? " fechado e" : "") + " em Digitação!\r"
                                             "Utilize o botão resolver caso tenha " + documento + " em Processamento."
                                       : "Atenção! Somente é permitido resolver " + documento +
                                             " em Processamento!\rUtilize o botão enviar caso tenha " + documento +
                                             " em Digitação.",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        ok = false;
    }
    return ok;
}

// Opens the tag query for one note and takes the access key from its result into nfe. extras adds
// the parameters particular to a screen. hash is both input and casualty: the caller's string is
// wiped, so it cannot be used again afterwards.
void TeDocTela::abreTagsNFe(TNFe& nfe, const std::string& impressora, const rtl::Variant& naoEnvia,
                            const std::string& ambiente, Binds extras, std::string& hash) {
    const rtl::Variant id(nfe.id_nota);
    // The tags are pasted into the IN list, so they must be literals already in quotes, as in the
    // three calls below. The answer is reduced to 1 or 0: five matching items still give 1.
    auto existe = [&](const char* tags) {
        return ValorConsulta(std::string("SELECT COUNT(*) FROM KORVA_NFE.ITEM_NOTA WHERE ID_NOTA_FISCAL = :ID"
                                         " AND TAG_ICMS IN (") + tags + ")",
                             {{"ID", id}})
                           .AsInteger() > 0
                   ? 1
                   : 0;
    };
    Binds binds = {{"id_nota", id},
                   {"existeCST900", rtl::Variant(existe("'900'"))},
                   {"existeCST51", rtl::Variant(existe("'051', '151', '251'"))},
                   {"existeCSTMonofasica", rtl::Variant(existe("'002', '015', '053'"))},
                   {"impressora_edoc", rtl::Variant(impressora)},
                   {"NAO_ENVIA_TRANSP", naoEnvia},
                   {"AMBIENTE", rtl::Variant(ambiente)},
                   {"hashCSRT", rtl::Variant(hash)},
                   {"SEM_VALOR_FISCAL", rtl::Variant(std::string(kSemValorFiscal))}};
    binds.insert(binds.end(), extras.begin(), extras.end());
    // Closed before the parameters change, so that the Open below runs with the new values.
    Q_TagsNFe->Close();
    LigaBinds(Q_TagsNFe->Params, binds);
    // Wiped once it has been bound and before the query runs, so it is gone even if Open throws.
    rtl::WipeSecret(hash);
    Q_TagsNFe->Open();
    // The identifier is the prefix "NFe" followed by the 44 digits of the key, so the copy starts
    // at position 4. No row, or a value of three characters or fewer, gives an empty key and the
    // exception below.
    nfe.chave_acesso = rtl::Copy(Q_TagsNFe->IsEmpty() ? std::string() : Texto(Q_TagsNFe->FieldByName("ID_A03")), 4, 44);
    if (rtl::Trim(nfe.chave_acesso).empty()) throw rtl::Exception("Atenção! A Chave de acesso não foi gerada corretamente!");
}

// Permission, selection and its check come before the question, so the user is not asked to
// confirm something that would then be refused. Null means the user answered no.
db::Query* TeDocTela::selecaoDesfazerCTe() {
    VerificaPermissaoFaturarCTe();
    db::Query* selecao = selecionarCTe();
    verificaSelecaoFaturamento(*selecao);
    if (ui::MessageDlg("Deseja desfazer o faturamento do(s) CTe(s) selecionado(s)?", ui::MsgDlgType::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return nullptr;
    return selecao;
}

// Refreshes the list and restores the marks, which the reopening discards. processados must be a
// different dataset, because lista is closed before the ids are read.
void TeDocTela::remarcaCTeNaLista(db::Dataset& lista, db::Dataset& processados) {
    lista.Close();
    lista.Open();
    for (processados.First(); !processados.Eof(); processados.Next()) {
        // A CT-e that the refreshed list no longer contains is skipped.
        if (!lista.Locate("ID_CTE", rtl::Variant(Numero(processados.FieldByName("ID_CTE"))))) continue;
        lista.Edit();
        lista.FieldByName("SEL").SetValue(rtl::Variant(1));
        lista.Post();
    }
}

// Call it after the form is created: FormCreate resets the first two values, though not the
// company.
void TeDocTela::parametroControleDataFaturamento(int pParametroDataFaturamento, const std::string& pDataFaturamento,
                                                 int pCodigoEmpresa) {
    vParametroDataFaturamento = pParametroDataFaturamento;
    vDataFaturamento = pDataFaturamento;
    vCodigoEmpresa = pCodigoEmpresa;
}

void TeDocTela::fncSetIdentificador(const std::string& pIdentificador) { vIdentificador = pIdentificador; }

// A new parameter value takes effect only when the query runs again, hence the close before and
// the open after.
void TeDocTela::ReabrePor(db::Query* q, const std::string& parametro, const rtl::Variant& valor) {
    q->Close();
    q->ParamByName(parametro).SetValue(valor);
    q->Open();
}

// Always rereads the parameters for the given company, unlike the methods that open the query only
// if it is closed; those then use the row loaded here. Without a row both switches are false.
void TeDocTela::leParametrosVendas(int empresa) {
    ReabrePor(Q_ParametrosVendas, "CODIGO_EMPRESA", rtl::Variant(empresa));
    utilizaSistemaMonitoramento =
        ComLinha(Q_ParametrosVendas) && Numero(Q_ParametrosVendas->FieldByName("UTILIZA_MONITORAMENTO_VIAGEM")) == 1;
    utilizaIntegracaoSafeTrace =
        ComLinha(Q_ParametrosVendas) && Numero(Q_ParametrosVendas->FieldByName("INTEGRA_SAFE_TRACE")) == 1;
}

// Describes the current row of Q_NFe. Without a row the result is a TNFe as constructed, so the
// caller has to allow for that.
TNFe TeDocTela::resultadoNFe() {
    TNFe nfe;
    if (ComLinha(Q_NFe)) {
        nfe.id_nota = static_cast<int>(Numero(Q_NFe->FieldByName("ID_NOTA_FISCAL")));
        nfe.situacao = Texto(Q_NFe->FieldByName("SITUACAO"));
        nfe.descricao_situacao = Texto(Q_NFe->FieldByName("SITUACAO_NOTA"));
    }
    return nfe;
}

// Reduces the screen to viewing an imported document: the issuing commands go, and preview, print
// and export stay. Q_NotasDestinadas has to be open on the document, as its species decides the
// captions.
void TeDocTela::mostraDocumentoImportado() {
    TabSheetNFe->TabVisible = false;
    TabSheetDFe->TabVisible = true;
    PageControl1->ActivePage = TabSheetDFe;
    comboModo->Enabled = false;
    Panel1->Visible = true;
    for (ui::Control* c : std::initializer_list<ui::Control*>{
             pnlVerificaCertificado, Pnl_Impressao, GroupCancelamento, GroupBoxEdoc, lblOperacoes, lblExtras, btnEnvia,
             btnResolve, btnComprovante, btnDocumentos, btnTermoCompromisso, btnEncerra, btnInutiliza, BtnCertificados,
             btnCancela, btnReenvia, BtnMonitoramento})
        c->Visible = false;
    for (ui::Control* c : {btnPreview, btnImprime, btnExporta}) c->Visible = true;
    const std::string especie = rtl::UpperCase(TextoAparado(Q_NotasDestinadas->FieldByName("ESPECIE")));
    // Any other species leaves both captions as they were.
    if (especie == "NFE") {
        LblDanfeDacte->Caption = "DANFE";
        TabSheetDFe->Caption = " NFe ";
    } else if (especie == "CTE") {
        LblDanfeDacte->Caption = "DACTE";
        TabSheetDFe->Caption = " CTe ";
    }
    // The three remaining buttons take the places of the hidden Envia, Resolve and Cancela: 11, 90
    // and 169, each 75 wide with a gap of 4. The width is set because the native screen creates
    // btnExporta at 80.
    LblDanfeDacte->Left = 14;
    btnImprime->Left = 11;
    btnPreview->Left = 90;
    btnExporta->Left = 169;
    btnExporta->Width = 75;
}

// Ends a print command with the voucher, the pending receipts and the pallet voucher. The query
// pointers are taken by reference, so the called functions can set the caller's own pointer. A
// voucher failure goes to the caller, unlike those of the two prints after it.
void TeDocTela::encerrarImpressaoDocumentos(db::Query*& voucher, db::Query*& valePallet, db::Query& relatorio,
                                            report::BandedReport& canhotos, double nota) {
    MostraVoucher(this, voucher, *ppVoucher, nota);
    for (int chave : {7, 8, 9}) LimpaClausulaIn(chave);
    // The command ends without the courtesy prints when they fail.
    try {
        MostraCanhotosPendentes(relatorio, canhotos);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception&) {
    }
    // A separate try, so that a failure in the pending receipts does not prevent the pallet
    // voucher.
    try {
        MostraValePallet(this, valePallet, *ValePallet, nota);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception&) {
    }
}

// Prints the documents of a selection one by one and reports the rest at the end. mdfe chooses the
// column names, as the two tables differ. imprime works on the current row and must not move the
// cursor, because the loop advances the same dataset.
void TeDocTela::imprimirSelecaoTransporte(db::Query& selecao, bool mdfe,
                                          const std::function<void(db::Query&)>& imprime) {
    std::vector<std::string> naoImpressos;
    bool impresso = false;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        // With FORMA_EMISSAO 1, situation 'P' is left out and listed, while 'A' and 'C' are
        // printed; 'E' is printed for a manifest but not for a CT-e. With any other form of
        // emission, 'P' is printed too.
        const std::string situacao = Texto(selecao.FieldByName(mdfe ? "SITUACAO_MDFE" : "SITUACAO"));
        // A document in contingency is printed whatever its situation; a
        // manifest also once closed.
        if (situacao != "A" && situacao != "C" && !(mdfe && situacao == "E") &&
            Numero(selecao.FieldByName("FORMA_EMISSAO")) == 1) {
            naoImpressos.push_back(Texto(selecao.FieldByName(mdfe ? "NUMERO_MDFE" : "NUMERO_DOCUMENTO")));
            continue;
        }
        imprime(selecao);
        impresso = true;
    }
    // Gets both results, since an empty list of refusals could also mean an empty selection. An
    // exception from imprime ends the loop and skips this message.
    MensagemResultadoImpressao(naoImpressos, impresso);
}

}  // namespace korva
