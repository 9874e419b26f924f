// The EPEC contingency dialog (see U_eDocContingenciaEPEC.h).
#include "edoc/common/U_eDocContingenciaEPEC.h"

#include <algorithm>
#include <string>

#include "edoc/common/U_eDocConsultas.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/C_Global_Form.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_Selecao_Grade.h"
#include "platform/db/database.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"

namespace korva {

TF_eDocContingenciaEPEC* F_eDocContingenciaEPEC = nullptr;

namespace {

struct epec_Coluna {
    const char* campo;
    const char* titulo;
    int largura;
};

const epec_Coluna kColunasEPEC[] = {
    {"MODELO", "Mod.", 40},
    {"ESPECIE", "Esp.", 40},
    {"SERIE", "Serie ", 45},
    {"NUMERO_DOCUMENTO", "Documento", 75},
    {"ID_NOTA_FISCAL", "Chave", 70},
    {"MODO", "Modo ", 110},
    {"SITUACAO_NOTA", "Situação", 110},
    {"CODIGO_ENTIDADE_DEST", "Destinatário", 80},
    {"NOME_DEST", "Razão Social", 200},
    {"DATA_EMISSAO", "Emissão", 80},
    {"DATA_SAIDA_ENTRADA", "Saída/Entrada", 90},
    {"VALOR_TOTAL", "Valor Total", 90},
    {"CATEGORIA", "Categoria ", 70},
    {"CRIACAO", "Usuário Criação", 150},
    {"CHAVE_ACESSO", "Chave de Acesso", 290},
};

}  // namespace

TF_eDocContingenciaEPEC::TF_eDocContingenciaEPEC(ui::Component* owner, DonoContingenciaEPEC dono)
    : TF_DetailGrid5(owner), dono_(std::move(dono)) {
    Name = "F_eDocContingenciaEPEC";
    Caption = "Documentos em Contingência EPEC não Autorizados";
    SetBounds(0, 0, 1000, 600);

    // The list: marks are posted into its cache and never written back.
    Q_Nota = CriaConsultaEmCache(this, "Q_Nota",
        "SELECT DECODE(NF.SITUACAO, 'P', 1, 'D', 1, 'R', 1, 0) SEL,"
        "       NVL((SELECT MD.CODIGO_MODELO_DOCUMENTO FROM KORVA_FIS.MODELO_DOCUMENTO_EFD MD"
        "             WHERE MD.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD), '55') MODELO,"
        "       NF.ESPECIE, NF.SERIE, NF.NUMERO_DOCUMENTO, NF.CATEGORIA, NF.ID_ENTIDADE_DEST, NF.NOME_DEST,"
        "       NF.DATA_EMISSAO, NF.DATA_SAIDA_ENTRADA, NF.VALOR_TOTAL, NF.ID_NOTA_FISCAL, NF.CHAVE_ACESSO,"
        "       NF.SITUACAO, NF.CODIGO_EMPRESA, NF.TIPO_DOCUMENTO, NF.FORMA_EMISSAO, NF.PESO_BRUTO, NF.ARQUIVO_NFE,"
        "       SUBSTR(KORVA_NFE.DESCRICAO_SITUACAO(NF.SITUACAO), 1, 100) SITUACAO_NOTA,"
        "       SUBSTR(KORVA_NFE.DESCRICAO_FORMA_EMISSAO(NF.FORMA_EMISSAO), 1, 100) MODO,"
        "       E.CODIGO_ENTIDADE CODIGO_ENTIDADE_DEST, E.NOME RAZAO,"
        "       NF.USUARIO_CRIACAO || ' ' || TO_CHAR(NF.DATA_CRIACAO, 'DD/MM/YYYY HH24:MI:SS') CRIACAO,"
        "       KORVA_NFE.PKG_NOTA_FISCAL.LINHA_DIGITAVEL_NOTA(NF.SEQUENCIAL_NOTA) LINHA_DIGITAVEL,"
        "       SUM(CASE WHEN NF.SITUACAO IN ('R', 'P') THEN 1 ELSE 0 END) OVER () QTD_ERROS,"
        "       SUM(CASE WHEN NF.SITUACAO = 'A' THEN 1 ELSE 0 END) OVER () QTD_AUTORIZADOS,"
        "       COUNT(*) OVER () QTD_TOTAL"
        "  FROM KORVA_NFE.NOTA_FISCAL NF"
        "  LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = NF.ID_ENTIDADE_DEST"
        " WHERE NF.FORMA_EMISSAO = 4"
        "   AND NF.CODIGO_EMPRESA = :CODIGO_EMPRESA"
        "   AND (NF.SITUACAO IN ('P', 'R')"
        "        OR NF.ID_NOTA_FISCAL IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 2))"
        " ORDER BY NF.NUMERO_DOCUMENTO");
    Q_Nota->ParamByName("CODIGO_EMPRESA").SetValue(rtl::Variant(dono_.codigoEmpresa));
    DS_Nota = std::make_unique<db::DataSource>(Q_Nota);
    DS_Nota->Name = "DS_Nota";
    Q_Nota->AfterOpen = [this](db::Dataset& d) { Q_NotaAfterOpen(d); };
    Q_Nota->AfterScroll = [this](db::Dataset& d) { Q_NotaAfterScroll(d); };

    // The toolbar: the base's record buttons give way to the run's.
    B_Novo->Visible = false;
    B_Sair->Visible = false;
    B_Grava->Caption = "&Transmitir";
    B_Grava->Hint = "Transmitir NFe";
    B_Grava->ShowHint = true;
    b_Resolver = CriaBotaoBarra(this, ToolBar1, "b_Resolver", "&Resolver", "Resolver NFe");
    b_localiza = CriaBotaoBarra(this, ToolBar1, "b_localiza", "&Localiza", "Localizar NFe");
    SpeedButton2 = CriaBotaoBarra(this, ToolBar1, "SpeedButton2", "&Sair", "Fechar a janela");

    ui::Panel* contadores = desenho::Painel(this, this, "PanelContadores", ui::Align::alTop, 28);
    desenho::Rotulo(this, contadores, "Label1", "Documentos Enviados:", 8, 7);
    lblTransmQTD = desenho::Rotulo(this, contadores, "lblTransmQTD", "0 / 0", 130, 7);
    desenho::Rotulo(this, contadores, "Label2", "Autorizados:", 250, 7);
    lblAutorizadosQTD = desenho::Rotulo(this, contadores, "lblAutorizadosQTD", "0", 322, 7);
    desenho::Rotulo(this, contadores, "Label3", "Com Erro:", 400, 7);
    lblErrosQTD = desenho::Rotulo(this, contadores, "lblErrosQTD", "0", 460, 7);
    lblErrosQTD->Font.Color = ui::clRed;
    for (ui::Label* l : {lblTransmQTD, lblAutorizadosQTD, lblErrosQTD}) l->Font.Style = ui::fsBold;

    ui::GroupBox* progresso = desenho::Grupo(this, this, "GroupBoxProgresso", "Progresso", ui::Align::alBottom, 150);
    RichProgresso = desenho::Cria<ui::ColorLog>(this, progresso, "RichProgresso");
    RichProgresso->Align = ui::Align::alClient;

    ui::Panel* rodape = desenho::Painel(this, this, "PanelRodape", ui::Align::alBottom, 34);
    b_SelecionarTodos = desenho::Comando(this, rodape, "b_SelecionarTodos", "Selecionar Todos", "", 8, 4, 120, 25);
    b_DesmarcarTodos = desenho::Comando(this, rodape, "b_DesmarcarTodos", "Desmarcar Todos", "", 134, 4, 120, 25);
    b_InverterSelecao = desenho::Comando(this, rodape, "b_InverterSelecao", "Inverter Seleção", "", 260, 4, 120, 25);
    btnExportaRomaneioExcel =
        desenho::Comando(this, rodape, "btnExportaRomaneioExcel", "Exportar para Excel", "", 386, 4, 130, 25);
    btnExportaRomaneioExcel->Visible = false;

    cxGridNFe = desenho::Cria<ui::Grid>(this, this, "cxGridNFe");
    cxGridNFe->Align = ui::Align::alClient;
    cxGridNFeTB = new ui::GridTableView(this);
    cxGridNFeTB->Name = "cxGridNFeTB";
    cxGridNFeTB->DataSource = DS_Nota.get();
    cxGridNFeTB->ShowGroupByBox = false;
    cxGridNFeTB->Inserting = false;
    cxGridNFeTB->Deleting = false;
    cxGridNFeTBSEL = cxGridNFeTB->CreateColumn("cxGridNFeTBSEL", "SEL", "");
    cxGridNFeTBSEL->Width = 24;
    cxGridNFeTBSEL->Properties.Kind = ui::EditKind::CheckBox;
    cxGridNFeTBSEL->Properties.ValueChecked = "1";
    cxGridNFeTBSEL->Properties.ValueUnchecked = "0";
    cxGridNFeTBSEL->Properties.ImmediatePost = true;
    for (const epec_Coluna& c : kColunasEPEC) {
        ui::GridColumn* col = cxGridNFeTB->CreateColumn(std::string("cxGridNFeTB") + c.campo, c.campo, c.titulo);
        col->Width = c.largura;
        col->Editing = false;
    }
    cxGridNFe->ActiveView = cxGridNFeTB;

    OnShow = [this](ui::Component* s) { FormShow(s); };
    B_Grava->OnClick = [this](ui::Component* s) { B_GravaClick(s); };
    b_Resolver->OnClick = [this](ui::Component* s) { b_ResolverClick(s); };
    b_localiza->OnClick = [this](ui::Component* s) { b_localizaClick(s); };
    SpeedButton2->OnClick = [this](ui::Component* s) { B_SairClick(s); };
    b_SelecionarTodos->OnClick = [this](ui::Component* s) { b_SelecionarTodosClick(s); };
    b_DesmarcarTodos->OnClick = [this](ui::Component* s) { b_DesmarcarTodosClick(s); };
    b_InverterSelecao->OnClick = [this](ui::Component* s) { b_InverterSelecaoClick(s); };
    btnExportaRomaneioExcel->OnClick = [this](ui::Component* s) { btnExportaRomaneioExcelClick(s); };
    FormCreate(this);
}

TF_eDocContingenciaEPEC::~TF_eDocContingenciaEPEC() {
    cxGridNFeTB->DataSource = nullptr;
    if (F_eDocContingenciaEPEC == this) F_eDocContingenciaEPEC = nullptr;
}

void TF_eDocContingenciaEPEC::FormCreate(ui::Component* Sender) {
    TF_DetailGrid5::FormCreate(Sender);
    vEnviandoSefaz = false;
    qtdEnvio = 0;
    // The first list holds only the pending notes.
    LimpaClausulaIn(2);
}

void TF_eDocContingenciaEPEC::FormShow(ui::Component* Sender) {
    TF_DetailGrid5::FormShow(Sender);
    Q_Nota->Close();
    Q_Nota->Open();
}

void TF_eDocContingenciaEPEC::mostraContador() {
    const int total = Q_Nota->Active() && !Q_Nota->IsEmpty()
                          ? static_cast<int>(Numero(Q_Nota->FieldByName("QTD_TOTAL")))
                          : 0;
    lblTransmQTD->Caption = std::to_string(qtdEnvio) + " / " + std::to_string(total);
}

void TF_eDocContingenciaEPEC::Q_NotaAfterOpen(db::Dataset& DataSet) {
    const bool linhas = !DataSet.IsEmpty();
    mostraContador();
    lblAutorizadosQTD->Caption =
        std::to_string(linhas ? static_cast<int>(Numero(DataSet.FieldByName("QTD_AUTORIZADOS"))) : 0);
    lblErrosQTD->Caption = std::to_string(linhas ? static_cast<int>(Numero(DataSet.FieldByName("QTD_ERROS"))) : 0);
}

// While the resolve walks the marked notes, each note it reaches counts
// once, however often the walk passes it.
void TF_eDocContingenciaEPEC::Q_NotaAfterScroll(db::Dataset& DataSet) {
    if (vEnviandoSefaz && !DataSet.IsEmpty() && !DataSet.Eof()) {
        alcancadas_.insert(static_cast<int>(Numero(DataSet.FieldByName("ID_NOTA_FISCAL"))));
        qtdEnvio = std::min(static_cast<int>(alcancadas_.size()),
                            static_cast<int>(Numero(DataSet.FieldByName("QTD_TOTAL"))));
    }
    mostraContador();
}

// ---- marks

void TF_eDocContingenciaEPEC::marcarNotas(int modo) {
    if (!Q_Nota->Active()) Q_Nota->Open();
    Q_Nota->First();
    cxGridNFeTB->FullExpand();
    PercorreLinhasVisiveis(*cxGridNFeTB, *Q_Nota, "ID_NOTA_FISCAL", [modo](db::Dataset& d) {
        const int atual = static_cast<int>(Numero(d.FieldByName("SEL")));
        MarcaLinha(d, modo == 2 ? (atual == 1 ? 0 : 1) : modo, "SEL");
    });
}

void TF_eDocContingenciaEPEC::b_SelecionarTodosClick(ui::Component*) { marcarNotas(1); }
void TF_eDocContingenciaEPEC::b_DesmarcarTodosClick(ui::Component*) { marcarNotas(0); }
void TF_eDocContingenciaEPEC::b_InverterSelecaoClick(ui::Component*) { marcarNotas(2); }

void TF_eDocContingenciaEPEC::btnExportaRomaneioExcelClick(ui::Component*) {
    if (Q_Nota->Active() && !Q_Nota->IsEmpty()) ExportaGridExcel(cxGridNFe);
}

// ---- the run

void TF_eDocContingenciaEPEC::B_GravaClick(ui::Component*) { processarNotas(false); }
void TF_eDocContingenciaEPEC::b_ResolverClick(ui::Component*) { processarNotas(true); }

void TF_eDocContingenciaEPEC::b_localizaClick(ui::Component*) {
    Q_Nota->Close();
    Q_Nota->Open();
}

void TF_eDocContingenciaEPEC::B_SairClick(ui::Component* Sender) {
    TF_DetailGrid5::B_SairClick(Sender);
    Close();
}

void TF_eDocContingenciaEPEC::habilitarControles(bool habilitar) {
    B_Grava->Enabled = habilitar;
    b_Resolver->Enabled = habilitar;
    cxGridNFeTBSEL->Editing = habilitar;
}

void TF_eDocContingenciaEPEC::adicionarProgresso(const std::string& texto, ui::TColor cor) {
    RichProgresso->Add(texto, cor, cor == ui::clBlack ? 0 : ui::fsBold);
}

void TF_eDocContingenciaEPEC::copiarProgressoTela() {
    RichProgresso->Clear();
    // Line by line, each in the owner's colour and style: its red lines are
    // the errors the clerk has to read.
    if (dono_.RichProgresso)
        for (const ui::ColorLog::Line& l : dono_.RichProgresso->AllLines()) RichProgresso->Add(l.Text, l.Color, l.Style);
    if (RichProgresso->CanFocus()) RichProgresso->SetFocus();
}

void TF_eDocContingenciaEPEC::processarNotas(bool regerar) {
    habilitarControles(false);
    vEnviandoSefaz = true;
    rtl::ScopeExit fim([this] {
        habilitarControles(true);
        vEnviandoSefaz = false;
        Q_Nota->SetFiltered(false);
        if (RichProgresso->CanFocus()) RichProgresso->SetFocus();
    });

    if (!Q_Nota->Active()) Q_Nota->Open();
    Q_Nota->First();
    LimpaClausulaIn(1);
    LimpaClausulaIn(10);
    for (; !Q_Nota->Eof(); Q_Nota->Next()) {
        if (Numero(Q_Nota->FieldByName("SEL")) != 1) continue;
        const int id = static_cast<int>(Numero(Q_Nota->FieldByName("ID_NOTA_FISCAL")));
        if (regerar) regerarNFe(id);
        InsereClausulaIn(1, rtl::Variant(id));
        InsereClausulaIn(2, rtl::Variant(id));
    }

    qtdEnvio = 0;
    alcancadas_.clear();
    RichProgresso->Clear();
    adicionarProgresso("Aguarde o processamento em vermelho", ui::clRed);

    if (dono_.Q_NFeSelecionada) {
        dono_.Q_NFeSelecionada->Close();
        dono_.Q_NFeSelecionada->Open();
    }
    // The resolve walks the list it is given: only the marked notes, so an
    // unmarked one is never transmitted.
    Q_Nota->SetFilter("SEL = 1");
    Q_Nota->SetFiltered(true);
    Q_Nota->First();
    alcancadas_.clear();
    qtdEnvio = 0;
    mostraContador();
    if (dono_.resolverNFeFacade) dono_.resolverNFeFacade(*Q_Nota);
    copiarProgressoTela();
    // The list read again: the authorised and the refused counted as they
    // now stand (the notes handled here stay listed, key 2).
    vEnviandoSefaz = false;
    Q_Nota->SetFiltered(false);
    Q_Nota->Close();
    Q_Nota->Open();
    adicionarProgresso("Processo Concluído", ui::clBlack);
}

// Each note regenerated is committed on its own when no transaction is open;
// inside the host's the block's COMMIT is left out and the work stays the
// host's to commit or roll back.
void TF_eDocContingenciaEPEC::regerarNFe(int id_nota_fiscal) {
    ExecutaComando(BlocoNaTransacao(db::Database::Get("Data_Base"),
        "DECLARE"
        "  v_origem VARCHAR2(3);"
        "BEGIN"
        "  KORVA.PKG_RPL.ENABLE_REPLICATION_MODE;"
        "  FOR nf IN (SELECT SEQUENCIAL_NOTA, ORIGEM FROM KORVA_NFE.NOTA_FISCAL"
        "              WHERE ID_NOTA_FISCAL = :p_id_nota_fiscal) LOOP"
        "    v_origem := TRIM(nf.ORIGEM);"
        "    KORVA_NFE.PKG_NOTA_FISCAL.GERAR_NFE(nf.SEQUENCIAL_NOTA, nf.ORIGEM, 1);"
        "    IF v_origem = 'F' THEN"
        "      FOR i IN (SELECT ID_ITEM_SAIDA_PRODUTO ITEM FROM KORVA_VEN.ITEM_SAIDA_PRODUTO"
        "                 WHERE SEQUENCIAL_NOTA_SAIDA = nf.SEQUENCIAL_NOTA) LOOP"
        "        KORVA_NFE.PKG_ITEM_NOTA.GERAR_ITEM_NFE(i.ITEM, nf.ORIGEM, 1);"
        "      END LOOP;"
        "    ELSIF v_origem = 'A' THEN"
        "      FOR i IN (SELECT SEQUENCIAL_ITEM_NOTA_SERVICO ITEM FROM KORVA_MAT.ITEM_NOTA_SERVICO"
        "                 WHERE SEQUENCIAL_NOTA_SAIDA = nf.SEQUENCIAL_NOTA) LOOP"
        "        KORVA_NFE.PKG_ITEM_NOTA.GERAR_ITEM_NFE(i.ITEM, nf.ORIGEM, 1);"
        "      END LOOP;"
        "    ELSIF v_origem = 'ES' THEN"
        "      FOR i IN (SELECT SEQUENCIAL_ITEM_ENTRADA ITEM FROM KORVA_MAT.ITEM_ENTRADA"
        "                 WHERE SEQUENCIAL_NOTA_ENTRADA = nf.SEQUENCIAL_NOTA) LOOP"
        "        KORVA_NFE.PKG_ITEM_NOTA.GERAR_ITEM_NFE(i.ITEM, nf.ORIGEM, 1);"
        "      END LOOP;"
        "    ELSIF v_origem = 'DS' THEN"
        "      FOR i IN (SELECT DI.ID_DEVOLUCAO_CLIENTE_ITEM ITEM FROM KORVA_VEN.DEVOLUCAO_CLIENTE_ITEM DI"
        "                  JOIN KORVA_VEN.DEVOLUCAO_CLIENTE_NOTA DN"
        "                    ON DN.ID_DEVOLUCAO_CLIENTE_NOTA = DI.ID_DEVOLUCAO_CLIENTE_NOTA"
        "                  JOIN KORVA_VEN.DEVOLUCAO_CLIENTE D ON D.ID_DEVOLUCAO_CLIENTE = DN.ID_DEVOLUCAO_CLIENTE"
        "                 WHERE D.SEQUENCIAL_NOTA_ENTRADA = nf.SEQUENCIAL_NOTA) LOOP"
        "        KORVA_NFE.PKG_ITEM_NOTA.GERAR_ITEM_NFE(i.ITEM, nf.ORIGEM, 1);"
        "      END LOOP;"
        "    ELSIF v_origem = 'DE' THEN"
        "      FOR i IN (SELECT ID.ID_ITEM_NOTA_DEVOLUCAO ITEM FROM KORVA_PEC.ITEM_NOTA_DEVOLUCAO ID"
        "                  JOIN KORVA_MAT.ENTRADA_NOTA_DEVOLUCAO EN"
        "                    ON EN.ID_ENTRADA_NOTA_DEVOLUCAO = ID.ID_ENTRADA_NOTA_DEVOLUCAO"
        "                  JOIN KORVA_MAT.NOTA_DEVOLUCAO ND ON ND.ID_NOTA_DEVOLUCAO = EN.ID_NOTA_DEVOLUCAO"
        "                 WHERE ND.SEQUENCIAL_NOTA_SAIDA = nf.SEQUENCIAL_NOTA) LOOP"
        "        KORVA_NFE.PKG_ITEM_NOTA.GERAR_ITEM_NFE(i.ITEM, nf.ORIGEM, 1);"
        "      END LOOP;"
        "    END IF;"
        // "FE" regenerates both the species items and the description items.
        "    IF v_origem IN ('FEA', 'FE') THEN"
        "      FOR i IN (SELECT ID_ITEM_ESPECIE_NOTA ITEM FROM KORVA_PEC.ITEM_ESPECIE_NOTA"
        "                 WHERE SEQUENCIAL_NOTA_ENTRADA = nf.SEQUENCIAL_NOTA) LOOP"
        "        KORVA_NFE.PKG_ITEM_NOTA.GERAR_ITEM_NFE(i.ITEM, nf.ORIGEM, 1);"
        "      END LOOP;"
        "    END IF;"
        "    IF v_origem IN ('FEM', 'FE') THEN"
        "      FOR i IN (SELECT ID_ITEM_DESCRICAO_NOTA ITEM FROM KORVA_PEC.ITEM_DESCRICAO_NOTA"
        "                 WHERE SEQUENCIAL_NOTA_ENTRADA = nf.SEQUENCIAL_NOTA) LOOP"
        "        KORVA_NFE.PKG_ITEM_NOTA.GERAR_ITEM_NFE(i.ITEM, nf.ORIGEM, 1);"
        "      END LOOP;"
        "    END IF;"
        "    COMMIT;"
        "  END LOOP;"
        // The notes that follow are not replicated changes either way.
        "  KORVA.PKG_RPL.DISABLE_REPLICATION_MODE;"
        "EXCEPTION WHEN OTHERS THEN"
        "  KORVA.PKG_RPL.DISABLE_REPLICATION_MODE;"
        "  RAISE;"
        "END;"),
        {{"p_id_nota_fiscal", rtl::Variant(id_nota_fiscal)}});
}

void mostrarContingenciaEPEC(ui::Component* dono, DonoContingenciaEPEC operacoes) {
    F_eDocContingenciaEPEC = new TF_eDocContingenciaEPEC(dono, std::move(operacoes));
    rtl::ScopeExit libera([] {
        if (F_eDocContingenciaEPEC) F_eDocContingenciaEPEC->Free();
        F_eDocContingenciaEPEC = nullptr;
    });
    F_eDocContingenciaEPEC->ShowModal();
}

}  // namespace korva
